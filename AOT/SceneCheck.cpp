#include "AOT/SceneCheck.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "AOT/AOTQelResponser.h"
#include "AOT/AotConstants.h"
#include "AOT/BootContent.h"
#include "AOT/HotUpdateController.h"
#include "AOT/ShuShuAOT.h"
#include "Orvane.Core/utility/Debug.h"
#include "Orvane.Core/utility/Engine.h"
#include "QelBridge/IAPBridge.h"
#include "platform/content/AssetCatalogue.h"
#include "platform/content/WebRequest.h"
#include "platform/core/ToText.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/interp/CodeUnitLoader.h"
#include "platform/interp/Metadata.h"
#include "platform/io/Path.h"
#include "platform/json/Json.h"
#include "platform/tween/Tween.h"

using namespace Platform;
using Orvane::DebugColor;
using Orvane::Utility::Debug;
using Platform::Content::AssetCatalogue;
using Platform::Content::OperationStatus;

namespace {

// The texts of the flow, as UTF-8.
constexpr const char* kChecking = "正在检测更新...";
constexpr const char* kFailed = "更新失败，请检查网络或修复后重启";

void Info(const String& text) { Log::Write(LogType::Log, text); }

// Joins like the platform's path join: a separator unless the folder already ends in one.
String JoinPath(const String& folder, const char* name) {
    std::string f = folder.IsNull() ? std::string() : folder.ToUtf8();
    if (!f.empty() && f.back() != '/') f.push_back('/');
    return String(f + name);
}

// A missing key (or a value of another kind) leaves its field absent. Text
// that is no JSON object gives no record, as an unreadable file: the boot goes on.
std::shared_ptr<AppStage> ParseAppStage(const String& text) {
    try {
        return Json::ParseRecord<AppStage>(text);
    } catch (const Json::ParseError&) {
        return nullptr;
    }
}

String HotfixKey(const String& name) { return String(detail::kHotfixKeyPrefix) + name + String(".dll.bytes"); }
String AotKey(const String& name) { return String(detail::kAotKeyPrefix) + name + String(".dll.bytes"); }

// An asset's bytes, or (error set) why the catalogue could not give them.
struct AssetRead {
    std::vector<uint8_t> bytes;
    String error;
};

AssetRead ReadAsset(const String& key) {
    auto op = AssetCatalogue::LoadTextAssetAsync(Value(key));
    op.WaitForCompletion();
    // The handle is kept, as the flow never releases it.
    if (!op.IsValid()) return {{}, String("the asset catalogue is not set up")};
    if (op.Status() != OperationStatus::Succeeded) return {{}, op.OperationException()};
    return {op.Result().bytes, nullptr};
}

}  // namespace

std::vector<uint8_t> SceneCheck::ReadBytesFromCatalogue(const String& key) { return ReadAsset(HotfixKey(key)).bytes; }

std::vector<uint8_t> SceneCheck::ReadAotFromCatalogue(const String& key) { return ReadAsset(AotKey(key)).bytes; }

std::vector<uint8_t> SceneCheck::ReadBytesFromResource(const String& key) {
    // The app's built-in resources are files of its read-only folder; a key
    // names one of them and never a file elsewhere.
    const String name = key + String(".dll");
    if (!IO::Path::StaysBelow(name))
        throw ArgumentException(String("The key names a file outside the app's resources."), String("key"));
    const String path = JoinPath(Application::streamingAssetsPath(), "Resources/AotDlls/Android/");
    std::ifstream in((path + name).ToUtf8(), std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SceneCheck::Awake() {
    Info("[test] scene check 开始！");
    AOTQelResponser::OnQELComplianceEvent += Delegate<void()>::Bind<&SceneCheck::OnQELComplianceEvent>(this);
    complianceDone = Qel::ComplianceBridge::GetComplianceState();
    Info(String("[test] 合规情况 complianceDone: ") + ToText(complianceDone));
    _textTip->SetText(kChecking);
    _btnClear->SetActive(false);
    sliderLoading->gameObject()->SetActive(false);
    splash->gameObject()->SetActive(true);
    controller_ = HotUpdateController::Instance();
    controller_->CatalogCheckSuccess += Delegate<void(String, int64_t)>::Bind<&SceneCheck::CatalogCheckSuccess>(this);
    controller_->CatalogUpdateErrorEvent += Delegate<void(String)>::Bind<&SceneCheck::CatalogUpdateErrorEvent>(this);
    controller_->CatalogUpdateCompleteEvent += Delegate<void()>::Bind<&SceneCheck::CatalogUpdateCompleteEvent>(this);
    controller_->CatalogAssetDownloadingEvent +=
        Delegate<void(float, String)>::Bind<&SceneCheck::CatalogAssetDownloadingEvent>(this);
    if (complianceDone) {
        Info("[test] 用户已同意合规 直接 LoadVersion");
        LoadVersion(Delegate<void()>::Bind<&SceneCheck::StartTask>(this));
    } else {
        Info("[test] 等待合规结果回调!");
    }
}

void SceneCheck::OnQELComplianceEvent() {
    if (complianceDone) {
        Info("[test] qel回调 OnQELComplianceEvent 已合规，直接return");
        return;
    }
    Info("[test] qel回调 OnQELComplianceEvent 用户同意合规， 开始 LoadVersion");
    complianceDone = true;
    LoadVersion(Delegate<void()>::Bind<&SceneCheck::StartTask>(this));
}

void SceneCheck::LoadVersion(Action callback) {  // NOLINT(performance-unnecessary-value-param): public AOT signature
    const String filePath = JoinPath(Application::streamingAssetsPath(), AotConstants::CatalogueVersionFilePath);
    Info(String("[test] LoadVersion, filePath: ") + filePath);
    Ref<SceneCheck> self(this);
    Content::WebRequest::GetText(filePath, [self, callback](const Content::WebResponse& r) {
        // The scene may be gone by the time the text arrives.
        if (!self) return;
        // The boot goes on without a version; the warning says why it has none.
        if (!r.ok) {
            Log::Write(LogType::Warning, String("[test] LoadVersion: the version file cannot be read: ") + r.error);
        } else if (const auto stage = ParseAppStage(r.text); !stage) {
            Log::Write(LogType::Warning, String("[test] LoadVersion: the version file is not a JSON object"));
        } else {
            AotConstants::CatalogueVersion = stage->Version;
            AotConstants::State = stage->Stage;
        }
        callback();
    });
}

void SceneCheck::StartTask() {
    Info("[test] StartTask");
    if (!AotConstants::State.IsNull() && AotConstants::State.ToLowerInvariant() == String("dev"))
        Debug::LogInfo(String("Catalogue版本号: ") + ToText(AotConstants::CatalogueVersion), DebugColor::cyan);
    Ref<SceneCheck> self(this);
    Orvane::Utility::Engine::AddDelayTask(0.3f, [self] {
        if (!self) return;
        self->spine->SetActive(true);
        Orvane::Utility::Engine::AddDelayTask(self->splashDisplayTime, [self] {
            if (!self) return;
            self->spine->SetActive(false);
            Tween::Fade(self->splash, 0.0f, 0.3f)->OnComplete([self] {
                if (self) self->StartUpdateAsset();
            });
        });
    });
}

void SceneCheck::StartUpdateAsset() {
    Info("[test] StartUpdateAsset!!");
    Qel::ShuShuAOT::InitializationEndEvent e;
    e.is_success = true;
    e.initialization_error_reason = "";
    Qel::ShuShuAOT::LogInitializationEnd(e);
    HotUpdateController::Instance()->StartCatalogAllUpdate();
}

void SceneCheck::CatalogCheckSuccess(String /*formatBytes*/, int64_t downloadLength) {
    Info("[test] CatalogCheckSuccess!!!");
    if (downloadLength >= 1) sliderLoading->gameObject()->SetActive(true);
    Qel::ShuShuAOT::ReceiveHotUpdateEvent e;
    e.is_success = true;
    e.receive_error_reason = "";
    e.hot_update_package_version = AotConstants::CatalogueVersion;
    Qel::ShuShuAOT::LogReceiveHotUpdate(e);
}

void SceneCheck::CatalogAssetDownloadingEvent(float precent, String msg) {
    sliderLoading->SetValue(precent);
    _textTip->SetText(std::move(msg));
}

void SceneCheck::ShowFailure() {
    _textTip->SetText(kFailed);
    sliderLoading->gameObject()->SetActive(false);
    _btnClear->SetActive(true);
}

void SceneCheck::StopBoot(const String& why) {
    Log::Write(LogType::Error, why);
    ShowFailure();
}

void SceneCheck::CatalogUpdateErrorEvent(String msg) {
    Log::Write(LogType::Error, String("[CatalogUpdateErrorEvent]") + msg);
    ShowFailure();
    Qel::ShuShuAOT::ReceiveHotUpdateEvent receive;
    receive.is_success = false;
    receive.receive_error_reason = msg;
    receive.hot_update_package_version = AotConstants::CatalogueVersion;
    Qel::ShuShuAOT::LogReceiveHotUpdate(receive);
    Qel::ShuShuAOT::HotUpdateEndEvent end;
    end.is_success = false;
    end.hot_update_package_version = AotConstants::CatalogueVersion;
    end.hot_update_error_reason = msg;
    Qel::ShuShuAOT::LogHotUpdateEnd(end);
}

void SceneCheck::CatalogUpdateCompleteEvent() {
    Info("[test] CatalogUpdateCompleteEvent!!!");
    Qel::ShuShuAOT::HotUpdateEndEvent e;
    e.is_success = true;
    e.hot_update_package_version = AotConstants::CatalogueVersion;
    Qel::ShuShuAOT::LogHotUpdateEnd(e);
    LoadMetadataForAOTAssemblies();
    StartGame();
}

void SceneCheck::LoadMetadataForAOTAssemblies() {
    Info("[test] LoadMetadataForAOTAssemblies");
    const auto mode = Interp::MetadataMode::SuperSet;
    for (const std::string& name : AotConstants::AotMetaAssemblyFiles()) {
        const auto read = ReadAsset(AotKey(String(name)));
        // Metadata is a supplement: the loop goes on, but the reason is not lost.
        if (!read.error.IsNull())
            Log::Write(LogType::Warning,
                       String("LoadMetadataForAOTAssembly:") + String(name) + String(" cannot be read: ") + read.error);
        const auto ret = Interp::LoadMetadata(read.bytes, mode);
        Info(String("LoadMetadataForAOTAssembly:") + String(name) + String(". mode:") + String(Interp::ToName(mode)) +
             String(" ret:") + String(Interp::ToName(ret)));
    }
}

void SceneCheck::StartGame() {
    Info("[test] StartGame!!!");
    for (const char* name : detail::kGameUnits)
        if (!LoadGameUnit(name)) return;
    auto login = AssetCatalogue::LoadSceneAsync("Login", LoadSceneMode::Single, true, 100);
    StartRoutine(WatchLogin(login));
}

// A missing or broken unit must not leave the user on a progress text: nothing
// further is loaded and the clear button is the way on.
bool SceneCheck::LoadGameUnit(const char* name) {
    const auto read = ReadAsset(HotfixKey(name));
    String why = read.error;
    if (why.IsNull()) {
        try {
            Interp::LoadCodeUnit(read.bytes);
            return true;
        } catch (const std::exception& e) {
            why = String(e.what());
        }
    }
    StopBoot(String("[test] StartGame: code unit ") + String(name) + String(" could not be loaded: ") + why);
    return false;
}

// Once "Login" opens, the boot scene and this routine go with it; a scene that
// cannot be opened ends the boot on the failure screen instead.
Routine SceneCheck::WatchLogin(Content::Operation<Content::SceneInstance> login) {
    co_yield WaitUntil([login] { return login.IsDone(); });
    if (login.Status() == OperationStatus::Succeeded) co_return;
    const String why = login.IsValid() ? login.OperationException() : String("the asset catalogue is not set up");
    AssetCatalogue::Release(login);
    StopBoot(String("[test] StartGame: scene Login could not be opened: ") + why);
}

void SceneCheck::OnBtnClear() {
    AssetCatalogue::CleanBundleCache();
    Orvane::Utility::Engine::Quit();
}

const MessageTable* SceneCheck::Messages() const {
    static const MessageTable table = MessageTable::Of<SceneCheck>({{"OnBtnClear", &SceneCheck::OnBtnClearMessage}});
    return &table;
}

void SceneCheck::OnDestroy() {
    // Only a controller that is still alive: the destruction step never makes one.
    if (controller_) {
        controller_->CatalogCheckSuccess -=
            Delegate<void(String, int64_t)>::Bind<&SceneCheck::CatalogCheckSuccess>(this);
        controller_->CatalogUpdateErrorEvent -=
            Delegate<void(String)>::Bind<&SceneCheck::CatalogUpdateErrorEvent>(this);
        controller_->CatalogUpdateCompleteEvent -=
            Delegate<void()>::Bind<&SceneCheck::CatalogUpdateCompleteEvent>(this);
        controller_->CatalogAssetDownloadingEvent -=
            Delegate<void(float, String)>::Bind<&SceneCheck::CatalogAssetDownloadingEvent>(this);
    }
    AOTQelResponser::OnQELComplianceEvent -= Delegate<void()>::Bind<&SceneCheck::OnQELComplianceEvent>(this);
}
