// The bridge manager: one kept across loads, a second destroys itself, and
// the obsolete analytics shortcut.
#include "QelBridge/QelBridgeManager.h"
#include "QelBridge/tests/SdkFixture.h"
#include "platform/engine/Engine.h"

namespace {

using namespace Qel;
using Platform::SceneObject;
using Platform::String;

class BridgeManager : public QelTest::SdkFixture {};

TEST_F(BridgeManager, TheFirstManagerIsKeptAcrossLoadsAndASecondDestroysOnlyItself) {
    EXPECT_FALSE(QelBridgeManager::Instance());
    auto first = SceneObject::Create("Bridge");
    auto m1 = first->AddComponent<QelBridgeManager>();
    EXPECT_EQ(QelBridgeManager::Instance().get(), m1.get());
    EXPECT_EQ(first->scene(), Platform::SceneManager::KeepAcrossLoadsScene());

    auto second = SceneObject::Create("Later");
    auto other = second->AddComponent<Platform::Behaviour>();
    auto m2 = second->AddComponent<QelBridgeManager>();
    Platform::Engine::Step(0.01f);
    EXPECT_FALSE(m2);
    EXPECT_TRUE(second);
    EXPECT_TRUE(other);
    EXPECT_EQ(QelBridgeManager::Instance().get(), m1.get());
}

TEST_F(BridgeManager, InstanceTestsMissingOnceTheEngineDestroyedTheManager) {
    auto obj = SceneObject::Create("Bridge");
    obj->AddComponent<QelBridgeManager>();
    Platform::EngineObject::DestroyImmediate(obj);
    EXPECT_FALSE(QelBridgeManager::Instance());
    EXPECT_THROW(QelBridgeManager::Instance()->GetName(), Platform::NullReferenceException);
    // A destroyed manager no longer blocks a new one.
    auto next = SceneObject::Create("Bridge2")->AddComponent<QelBridgeManager>();
    EXPECT_EQ(QelBridgeManager::Instance().get(), next.get());
}

TEST_F(BridgeManager, TheObsoleteShortcutSendsAThinkingDataEvent) {
    // The shortcut is marked obsolete for games; its own test is the one caller meant to use it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    QelBridgeManager::LogThinkingDataEvent(String("purchase"), String("{\"v\":1}"));
#pragma GCC diagnostic pop
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].cls, "AnalyticsBridgeHelper");
    EXPECT_EQ(calls[0].method, "logEvent");
    EXPECT_EQ(calls[0].args[0],
              String(R"({"ombrixName":"thinkingdata","eventType":"purchase","eventParam":"{\"v\":1}"})"));
}

}  // namespace
