// The boot flow's small types: constants and version state, the compliance
// responder, the splash skip and the boot analytics records.
#include <gtest/gtest.h>

#include <thread>

#include "AOT/AOTQelResponser.h"
#include "AOT/AotConstants.h"
#include "AOT/ShuShuAOT.h"
#include "AOT/SkipSplash.h"
#include "platform/core/Reflection.h"
#include "platform/engine/LoadHooks.h"
#include "platform/engine/SplashScreen.h"
#include "platform/engine/ThreadPool.h"
#include "platform/tests/EngineFixture.h"

using namespace Platform;

namespace {

class BootTypesTest : public PlatformTest::EngineFixture {};

TEST_F(BootTypesTest, ConstantsAndTheSharedMetadataList) {
    EXPECT_STREQ(AotConstants::MAIN_PACK_BUNDLE_KEY, "Main");
    EXPECT_STREQ(AotConstants::MAIN_PACK_ASSET_KEY, "maingame");
    EXPECT_STREQ(AotConstants::CatalogueVersionFilePath, "opv/catalogVerison.txt");
    auto& list = AotConstants::AotMetaAssemblyFiles();
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list[1], "Orvane.Core");
    EXPECT_EQ(&list, &AotConstants::AotMetaAssemblyFiles());
    list.push_back("extra");
    EXPECT_EQ(AotConstants::AotMetaAssemblyFiles().back(), "extra");
    list.pop_back();
    EXPECT_TRUE(AotConstants::CatalogueVersion.IsNull());
    EXPECT_TRUE(AotConstants::State.IsNull());
}

TEST_F(BootTypesTest, EveryComplianceMessageRaisesOncePerSubscriber) {
    auto object = SceneObject::Create("AOTQelResponser");
    object->AddComponent<AOTQelResponser>();
    Engine::SendMessage("AOTQelResponser", "OnComplianceCallback", "");
    Engine::Step(0.02f);  // no subscriber: nothing, no error
    int a = 0, b = 0;
    Delegate<void()> da([&] { ++a; }), db([&] { ++b; });
    AOTQelResponser::OnQELComplianceEvent += da;
    AOTQelResponser::OnQELComplianceEvent += db;
    for (const char* text : {"", "x", "{\"ok\":true}"})
        Engine::SendMessage("AOTQelResponser", "OnComplianceCallback", text);
    Engine::Step(0.02f);
    AOTQelResponser::OnQELComplianceEvent -= da;
    AOTQelResponser::OnQELComplianceEvent -= db;
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(BootTypesTest, TheSplashHookReturnsAtOnceAndAWorkerStopsTheSplashImmediately) {
    LoadHooks::Clear();
    SplashScreen::Reset();
    RegisterAotLoadHooks();
    LoadHooks::Run(LoadHookPoint::BeforeSplashScreen);
    EXPECT_TRUE(SplashScreen::Show(30.0));
    ThreadPool::WaitIdle();
    auto stops = SplashScreen::Stops();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].behavior, SplashScreenStopBehavior::StopImmediate);
    EXPECT_NE(stops[0].thread, std::this_thread::get_id());
    LoadHooks::Clear();
    SplashScreen::Reset();
}

TEST_F(BootTypesTest, AnalyticsRecordsSerialiseInFieldOrderAndSendNothing) {
    Qel::ShuShuAOT::InitializationEndEvent init;
    init.is_success = true;
    init.initialization_error_reason = "";
    EXPECT_EQ(Qel::detail::ToJson(init), R"({"is_success":true,"initialization_error_reason":""})");
    Qel::ShuShuAOT::ReceiveHotUpdateEvent receive;
    receive.receive_error_reason = "net down";
    receive.hot_update_package_version = "1.2";
    EXPECT_EQ(Qel::detail::ToJson(receive),
              R"({"is_success":false,"receive_error_reason":"net down","hot_update_package_version":"1.2"})");
    Qel::ShuShuAOT::HotUpdateEndEvent end;
    end.is_success = true;
    end.hot_update_package_version = "1.2";
    EXPECT_EQ(Qel::detail::ToJson(end),
              R"({"is_success":true,"hot_update_package_version":"1.2","hot_update_error_reason":null})");
    // Texts are escaped as JSON readers read them back; other scripts stay as they are.
    Qel::ShuShuAOT::InitializationEndEvent odd;
    odd.initialization_error_reason = "say \"no\"\n\t\x01 更新\\";
    EXPECT_EQ(Qel::detail::ToJson(odd),
              R"({"is_success":false,"initialization_error_reason":"say \"no\"\n\t\u0001 更新\\"})");
    const size_t before = sink_->Entries().size();
    Qel::ShuShuAOT::LogInitializationEnd(init);
    Qel::ShuShuAOT::LogReceiveHotUpdate(receive);
    Qel::ShuShuAOT::LogHotUpdateEnd(end);
    EXPECT_EQ(sink_->Entries().size(), before);
}

TEST_F(BootTypesTest, TheUnitsTypesAreRegisteredByTheirNames) {
    for (const char* name : {"AotConstants", "AppStage", "AOTQelResponser", "SkipSplash", "Qel.ShuShuAOT",
                             "Qel.ShuShuAOT+HotUpdateEndEvent"})
        EXPECT_NE(TypeRegistry::FindByFullName(name), nullptr) << name;
}

}  // namespace
