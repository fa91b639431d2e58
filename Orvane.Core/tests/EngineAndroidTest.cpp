#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvane.Core/utility/Engine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/java/BuildPaths.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaErrors.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/JavaTesting.h"
#include "platform/tests/EngineFixture.h"

namespace {

using Orvane::Utility::Engine;
using Platform::String;
using Platform::SystemLanguage;
using Platform::Java::JavaClass;
using Platform::Java::JavaObjectHandle;
using Platform::Java::JValue;

class QuitInFrame : public Platform::Behaviour {
public:
    int frames = 0;

protected:
    void Update() override {
        if (++frames == 2) Engine::Quit();
    }
};

class EngineAndroidTest : public PlatformTest::EngineFixture {};

TEST_F(EngineAndroidTest, QuitEndsTheFrameLoopAfterTheFrameThatAskedForIt) {
    auto q = Platform::SceneObject::Create("quitter")->AddComponent<QuitInFrame>();
    EXPECT_FALSE(Platform::Application::IsQuitRequested());
    const int32_t frames = Platform::Engine::Run(100);
    EXPECT_TRUE(Platform::Application::IsQuitRequested());
    EXPECT_EQ(q->frames, 2);
    EXPECT_EQ(frames, 2);
}

TEST_F(EngineAndroidTest, LeavingTheAppQuitsOffThePhone) {
    Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer);
    Engine::OnApplicationQuit();
    EXPECT_TRUE(Platform::Application::IsQuitRequested());
}

// The phone's classes played by the desktop stand-ins, on the process's one VM.
class PhoneHelpers : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (!Platform::Java::JavaVm::IsRunning())
            Platform::Java::JavaVm::Start({.classPath = {},
                                           .lookupPath = {ORVANE_DESKTOP_PHONE_JAR_PATH},
                                           .options = {"-Xmx256m"},
                                           .bridgeJar = {}});
        Platform::Java::detail::ResetLookupLoader({ORVANE_DESKTOP_PHONE_JAR_PATH});
        log = JavaClass::Find("com.felcor.qel.engine.desktop.PhoneLog");
        locale = JavaClass::Find("java.util.Locale");
        savedLocale = locale->CallStatic<JavaObjectHandle>("getDefault");
    }
    void TearDown() override {
        locale->CallStatic("setDefault", {JValue(savedLocale)});
        Platform::Java::detail::TrackReleases(false);
        EngineFixture::TearDown();
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (int32_t i = 0, n = log->CallStatic<int32_t>("size"); i < n; ++i)
            out.push_back(log->CallStatic<String>("entry", {i}).ToUtf8());
        return out;
    }
    JavaObjectHandle Activity() const {
        return JavaClass::Find(Engine::PlayerClassName)->GetStatic<JavaObjectHandle>(Engine::CurrentActivityField);
    }
    void SetDeviceLanguage(const char* tag) { locale->CallStatic("setDefault", {JValue(locale->New({String(tag)}))}); }
    // The references OpenSetting must release, in the order it did; the
    // intents that addCategory and setFlags return are released at once, before.
    static std::vector<std::string> RequiredReleases() {
        std::vector<std::string> out;
        for (const auto& r : Platform::Java::detail::ReleaseLog())
            if (r == "object android.content.Intent" || r == "object android.net.Uri" || r == "class android.net.Uri" ||
                r == "object android.app.Activity" || r == "class com.felcor.qel.engine.OrvanePlayer")
                out.push_back(r);
        while (out.size() > 5) out.erase(out.begin());
        return out;
    }

    std::shared_ptr<JavaClass> log, locale;
    JavaObjectHandle savedLocale;
};

TEST_F(PhoneHelpers, OpenSettingStartsTheAppDetailsScreenOfThisPackage) {
    Engine::OpenSetting();
    EXPECT_THAT(Calls(), ::testing::ElementsAre(
                             "instance android.app.Activity.getPackageName()",
                             "static android.net.Uri.fromParts(String:package, String:com.felcor.qel.app, null)",
                             "new android.content.Intent.<init>(String:android.settings.APPLICATION_DETAILS_SETTINGS, "
                             "object:android.net.Uri)",
                             "instance android.content.Intent.addCategory(String:android.intent.category.DEFAULT)",
                             "instance android.content.Intent.setFlags(int:268435456)",
                             "instance android.app.Activity.startActivity(object:android.content.Intent)"));
    auto intent = Activity()->Call<JavaObjectHandle>("lastStartedForTests");
    ASSERT_TRUE(intent);
    EXPECT_EQ(intent->Call<String>("getAction"), String("android.settings.APPLICATION_DETAILS_SETTINGS"));
    auto data = intent->Call<JavaObjectHandle>("getData");
    EXPECT_EQ(data->Call<String>("getScheme"), String("package"));
    EXPECT_EQ(data->Call<String>("getSchemeSpecificPart"), String("com.felcor.qel.app"));
    EXPECT_TRUE(data->Call<String>("getFragment").IsNull());
    EXPECT_EQ(intent->Call<String>("getCategories"), String("android.intent.category.DEFAULT"));
    EXPECT_EQ(intent->Call<int32_t>("getFlags"), 0x10000000);
}

TEST_F(PhoneHelpers, OpenSettingReleasesItsReferencesInReverseOrderAlsoWhenAStepFails) {
    const int64_t live = Platform::Java::detail::LiveHandles();
    Platform::Java::detail::TrackReleases(true);
    Engine::OpenSetting();
    const std::vector<std::string> order{"object android.content.Intent", "object android.net.Uri",
                                         "class android.net.Uri", "object android.app.Activity",
                                         "class com.felcor.qel.engine.OrvanePlayer"};
    EXPECT_EQ(RequiredReleases(), order);
    EXPECT_EQ(Platform::Java::detail::LiveHandles(), live);

    log->CallStatic("scriptThrow", {String("android.app.Activity.startActivity")});
    Platform::Java::detail::TrackReleases(true);
    try {
        Engine::OpenSetting();
        FAIL() << "no error";
    } catch (const Platform::Java::JavaException& e) {
        EXPECT_EQ(e.JavaMessage(), String("startActivity refused"));
    }
    EXPECT_EQ(RequiredReleases(), order);
    EXPECT_EQ(Platform::Java::detail::LiveHandles(), live);
}

TEST_F(PhoneHelpers, OpenSettingFailingEarlyReleasesWhatItMadeSoFar) {
    log->CallStatic("scriptThrow", {String("android.net.Uri.fromParts")});
    Platform::Java::detail::TrackReleases(true);
    EXPECT_THROW(Engine::OpenSetting(), Platform::Java::JavaException);
    EXPECT_EQ(RequiredReleases(), (std::vector<std::string>{"class android.net.Uri", "object android.app.Activity",
                                                            "class com.felcor.qel.engine.OrvanePlayer"}));
}

TEST_F(PhoneHelpers, LeavingTheAppOnThePhoneMovesItsTaskToTheBackground) {
    Platform::Application::SetPlatform(Platform::RuntimePlatform::Android);
    Engine::OnApplicationQuit();
    EXPECT_FALSE(Platform::Application::IsQuitRequested());
    EXPECT_THAT(Calls(), ::testing::ElementsAre("instance android.app.Activity.moveTaskToBack(boolean:true)"));
}

TEST_F(PhoneHelpers, TheDeviceLanguageIsReadByItsEnglishNameWithTheEnginesValueAsFallback) {
    Platform::Application::SetSystemLanguage(SystemLanguage::Korean);
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"zh", SystemLanguage::Chinese}, {"en", SystemLanguage::English},
        {"de", SystemLanguage::German},  {"nb", SystemLanguage::Korean},  // "Norwegian Bokmål": no such member
        {"sw", SystemLanguage::Korean},                                   // Swahili is no member
        {"und", SystemLanguage::Korean},                                  // no language: an empty name
    };
    for (const auto& [tag, expected] : cases) {
        SCOPED_TRACE(tag);
        SetDeviceLanguage(tag);
        EXPECT_EQ(Engine::GetLanguage(), expected);
    }
}

TEST_F(PhoneHelpers, AMissingPhoneClassReachesTheCaller) {
    Platform::Java::detail::ResetLookupLoader({});
    EXPECT_THROW(Engine::OpenSetting(), Platform::Java::ClassNotFoundException);
    Platform::Application::SetPlatform(Platform::RuntimePlatform::Android);
    EXPECT_THROW(Engine::OnApplicationQuit(), Platform::Java::ClassNotFoundException);
    EXPECT_EQ(ExceptionCount(), 0);  // nothing is logged
}

}  // namespace
