#pragma once
// The web view tests' fixture: a fresh engine and a fresh Java stand-in of the
// web view class for each test (one VM per process), a scene object holding a
// rect transform, a raw image and the component, and the stand-in's call log as
// text lines such as `_updateQELWebViewSize(1, 540, 960, 100, 100)`.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "QelWebView.Runtime/StandInPaths.h"
#include "QelWebView.Runtime/WebView.h"
#include "platform/core/Base64.h"
#include "platform/core/ToText.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/JavaTesting.h"
#include "platform/tests/EngineFixture.h"
#include "platform/tests/ImageFiles.h"

namespace WebViewTest {

inline const Platform::String kStandInClass("com.felcor.qel.engine.ui.webview.WebViewBridge");

inline void EnsureVm() {
    if (Platform::Java::JavaVm::IsRunning()) return;
    Platform::Java::VmSettings settings;
    settings.lookupPath = {QEL_WEBVIEW_STANDIN_JAR_PATH};
    settings.options = {"-Xmx256m", "-Djava.awt.headless=true"};
    Platform::Java::JavaVm::Start(settings);
}

inline std::string Base64Of(const std::vector<uint8_t>& bytes) {
    return Platform::String(Platform::Base64::Encode(bytes)).ToUtf8();
}

// {"code":c,"data":"<Base64 of bytes>"}
inline Platform::String BitmapText(int code, const std::vector<uint8_t>& bytes) {
    return Platform::String(nlohmann::json{{"code", code}, {"data", Base64Of(bytes)}}.dump());
}

class WebViewFixture : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EnsureVm();
        // A fresh loader forgets the stand-in class with its static state.
        Platform::Java::detail::ResetLookupLoader({QEL_WEBVIEW_STANDIN_JAR_PATH});
        standIn = Platform::Java::JavaClass::Find(kStandInClass);
    }
    void TearDown() override {
        // Messages still on their way must not reach the next test's engine.
        if (standIn) standIn->CallStatic("reset");
        EngineFixture::TearDown();
    }

    // A scene object with a rect transform, a raw image and the component; the
    // settings run before the component's creation callback.
    template <class Init = std::nullptr_t>
    Platform::Ref<Qel::UI::WebView> MakeWebView(const char* name = "Browser", Init init = nullptr) {
        object = Platform::SceneObject::Create(name);
        rect = object->AddComponent<Platform::RectTransform>();
        image = object->AddComponent<Platform::RawImage>();
        return object->AddComponent<Qel::UI::WebView>(init);
    }

    // A camera object; its world-to-screen matrix is the identity unless set.
    Platform::Ref<Platform::Camera> MakeCamera() {
        return Platform::SceneObject::Create("Camera")->AddComponent<Platform::Camera>();
    }

    void Frame() { Platform::Engine::Step(1.f / 60.f); }
    // Waits until the stand-in has handed its messages to the engine, then runs
    // the frame that delivers them.
    void Deliver() {
        standIn->CallStatic("flush");
        Frame();
    }

    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        const auto log = nlohmann::json::parse(standIn->CallStatic<Platform::String>("callLog").ToUtf8());
        for (const auto& call : log) {
            std::string line = call["method"].get<std::string>() + "(";
            bool first = true;
            for (const auto& a : call["args"]) {
                if (!first) line += ", ";
                first = false;
                if (a.is_number_float()) line += Platform::ToText(static_cast<float>(a.get<double>())).ToUtf8();
                else if (a.is_object()) line += a["float"].get<std::string>();
                else line += a.dump();
            }
            out.push_back(line + ")");
        }
        return out;
    }
    std::vector<std::string> Threads() const {
        std::vector<std::string> out;
        const auto log = nlohmann::json::parse(standIn->CallStatic<Platform::String>("callLog").ToUtf8());
        for (const auto& call : log) out.push_back(call["thread"].get<std::string>());
        return out;
    }
    void ClearCalls() { standIn->CallStatic("resetLog"); }

    nlohmann::json ViewState(int32_t id) const {
        const std::string s = standIn->CallStatic<Platform::String>("viewState", {id}).ToUtf8();
        return s.empty() ? nlohmann::json() : nlohmann::json::parse(s);
    }

    void ScriptReturn(const char* method, const char* value) {
        standIn->CallStatic("scriptReturn", {Platform::String(method), Platform::String(value)});
    }
    void ScriptThrow(const char* method, const char* message) {
        standIn->CallStatic("scriptThrow", {Platform::String(method), Platform::String(message)});
    }

    std::shared_ptr<Platform::Java::JavaClass> standIn;
    Platform::Ref<Platform::SceneObject> object;
    Platform::Ref<Platform::RectTransform> rect;
    Platform::Ref<Platform::RawImage> image;
};

}  // namespace WebViewTest
