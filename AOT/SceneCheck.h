#pragma once
// The boot scene's flow: wait for consent, read the content version file, play
// the splash sequence, run the full content update with a status line and a
// progress bar, hand the interpreter the platform units' metadata, load the
// four game code units and open "Login". A failed update (or a game unit or a
// "Login" scene that cannot be loaded: an error entry naming it and why) shows a
// fixed text and the clear button, which cleans the downloaded content and
// quits. Main thread only.
#include <cstdint>
#include <vector>

#include "platform/content/AssetCatalogue.h"
#include "platform/core/String.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Widgets.h"

class HotUpdateController;

class SceneCheck : public Platform::Behaviour {
public:
    SceneCheck() = default;

    // Scene settings, in this order.
    Platform::Ref<Platform::SceneObject> _btnClear;
    Platform::Ref<Platform::UI::Label> _textTip;
    Platform::Ref<Platform::UI::Slider> sliderLoading;
    Platform::Ref<Platform::UI::FadingGroup> splash;
    float splashDisplayTime = 2.0f;
    Platform::Ref<Platform::SceneObject> spine;
    Platform::Ref<Platform::UI::Image> bg;

private:
    bool complianceDone = false;

public:
    // The bytes of a game code unit / a metadata blob from the catalogue; an
    // empty block when there is no such asset or its bundle failed its check.
    static std::vector<uint8_t> ReadBytesFromCatalogue(const Platform::String& key);
    static std::vector<uint8_t> ReadAotFromCatalogue(const Platform::String& key);
    // The bytes of a built-in resource of the app package; empty when missing.
    // A key that is rooted or climbs out of the resource folder ("../"):
    // ArgumentException, nothing read.
    static std::vector<uint8_t> ReadBytesFromResource(const Platform::String& key);

    // Bound to the clear button.
    void OnBtnClear();

    bool ComplianceDone() const noexcept { return complianceDone; }
    const Platform::MessageTable* Messages() const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend void RegisterSceneCheckType(Platform::CodeUnit& unit);
    void OnQELComplianceEvent();
    void LoadVersion(Platform::Action callback);
    void StartTask();
    void StartUpdateAsset();
    void CatalogCheckSuccess(Platform::String formatBytes, int64_t downloadLength);
    void CatalogAssetDownloadingEvent(float precent, Platform::String msg);
    void CatalogUpdateErrorEvent(Platform::String msg);
    void CatalogUpdateCompleteEvent();
    static void LoadMetadataForAOTAssemblies();
    void StartGame();
    bool LoadGameUnit(const char* name);
    Platform::Routine WatchLogin(Platform::Content::Operation<Platform::Content::SceneInstance> login);
    void ShowFailure();
    // The error entry, then the failure screen.
    void StopBoot(const Platform::String& why);
    // The clear button's scene binding arrives as a message.
    void OnBtnClearMessage(Platform::String) { OnBtnClear(); }

    // The controller subscribed to at creation; unsubscribed only while alive.
    Platform::Ref<HotUpdateController> controller_;
};
