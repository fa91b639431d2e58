#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/tests/CorePrinters.h"
#include "platform/tests/FrameTrace.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using PlatformTest::g_trace;

class Marker : public Behaviour {
public:
    void Awake() override { g_trace.push_back(GetName().ToUtf8() + ":Awake"); }
    void Start() override { g_trace.push_back(GetName().ToUtf8() + ":Start"); }
    void OnDestroy() override { g_trace.push_back(GetName().ToUtf8() + ":OnDestroy"); }
};

class EngineScene : public PlatformTest::TraceFixture {
protected:
    void SetUp() override {
        TraceFixture::SetUp();
        SceneManager::RegisterScene("Menu", [] { SceneObject::Create("menu")->AddComponent<Marker>(); });
        SceneManager::RegisterScene("Game", [] {
            g_trace.push_back("build Game");
            SceneObject::Create("game")->AddComponent<Marker>();
        });
        SceneManager::sceneLoaded() += [](Scene s, LoadSceneMode m) {
            g_trace.push_back("loaded " + s.name().ToUtf8() + (m == LoadSceneMode::Single ? " single" : " additive"));
        };
    }
    static Ref<SceneObject> Marked(const char* name) {
        Ref<SceneObject> go = SceneObject::Create(name);
        go->AddComponent<Marker>();
        return go;
    }
};

TEST_F(EngineScene, ALoadIsQueuedAndFinishedAtTheStartOfTheNextFrame) {
    Ref<SceneObject> old = Marked("old");
    g_trace.clear();
    SceneManager::LoadScene("Game");
    EXPECT_TRUE(old);
    EXPECT_THAT(g_trace, IsEmpty());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), String("Untitled"));

    Engine::Step(0.125f);
    EXPECT_TRUE(old.IsMissing());
    // The old scene goes first; the new one's objects start in the same frame.
    EXPECT_THAT(g_trace, ElementsAre("old:OnDestroy", "build Game", "game:Awake", "loaded Game single", "game:Start"));
    Scene active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.name(), String("Game"));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(active.rootCount(), 1);
    EXPECT_EQ(SceneObject::Find("game")->scene(), active);
    EXPECT_FALSE(SceneManager::GetSceneByName("Untitled").IsValid());
}

TEST_F(EngineScene, ASingleLoadKeepsOnlyWhatIsKeptAcrossLoads) {
    Ref<SceneObject> kept = Marked("kept");
    Ref<SceneObject> keptChild = Marked("keptChild");
    keptChild->transform()->SetParent(kept->transform());
    Ref<SceneObject> viaChild = Marked("viaChild");
    Ref<SceneObject> viaChildKid = Marked("viaChildKid");
    viaChildKid->transform()->SetParent(viaChild->transform());
    Ref<SceneObject> lost = Marked("lost");
    EngineObject::DontDestroyOnLoad(kept);
    EngineObject::DontDestroyOnLoad(viaChildKid->GetComponent<Marker>());  // keeps its whole hierarchy
    g_trace.clear();

    SceneManager::LoadScene("Game");
    Engine::Step(0.125f);
    SceneManager::LoadScene("Menu");
    Engine::Step(0.125f);

    EXPECT_TRUE(kept);
    EXPECT_TRUE(keptChild);
    EXPECT_TRUE(viaChild);
    EXPECT_TRUE(viaChildKid);
    EXPECT_TRUE(lost.IsMissing());
    EXPECT_TRUE(SceneObject::Find("game").IsMissing());
    EXPECT_THAT(g_trace, ::testing::Contains("game:OnDestroy"));
    EXPECT_THAT(g_trace, ::testing::Not(::testing::Contains("kept:OnDestroy")));

    // The kept scene is loaded as far as finding goes, but is not one of the listed scenes.
    Scene keep = SceneManager::KeepAcrossLoadsScene();
    EXPECT_TRUE(keep.IsValid());
    EXPECT_TRUE(keep.isLoaded());
    EXPECT_EQ(keep.rootCount(), 2);
    EXPECT_EQ(kept->scene(), keep);
    EXPECT_EQ(keptChild->scene(), keep);
    EXPECT_EQ(SceneObject::Find("kept/keptChild"), keptChild);
    EXPECT_EQ(SceneObject::Find("viaChildKid"), viaChildKid);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Marker>().size(), 5u);  // four kept, one menu
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0).name(), String("Menu"));
}

TEST_F(EngineScene, AnAdditiveLoadKeepsTheActiveSceneAndItsObjects) {
    Ref<SceneObject> old = Marked("old");
    Scene first = SceneManager::GetActiveScene();
    SceneManager::LoadScene("Game", LoadSceneMode::Additive);
    Engine::Step(0.125f);
    EXPECT_TRUE(old);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    Scene game = SceneManager::GetSceneByName("Game");
    ASSERT_TRUE(game.IsValid());
    EXPECT_EQ(SceneObject::Find("game")->scene(), game);
    EXPECT_THAT(g_trace, ::testing::Contains("loaded Game additive"));

    // New objects go to the active scene; a single load then clears both.
    EXPECT_TRUE(SceneManager::SetActiveScene(game));
    EXPECT_EQ(SceneObject::Create("late")->scene(), game);
    SceneManager::LoadScene("Menu");
    Engine::Step(0.125f);
    EXPECT_TRUE(old.IsMissing());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(game.IsValid());
    EXPECT_EQ(game.rootCount(), 0);
}

TEST_F(EngineScene, QueuedLoadsFinishInOrder) {
    SceneManager::LoadScene("Menu");
    SceneManager::LoadScene("Game", LoadSceneMode::Additive);
    Engine::Step(0.125f);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), String("Menu"));
    EXPECT_TRUE(SceneObject::Find("menu"));
    EXPECT_TRUE(SceneObject::Find("game"));
    EXPECT_THAT(g_trace, ::testing::IsSupersetOf({"loaded Menu single", "loaded Game additive"}));
}

TEST_F(EngineScene, UnregisteredNamesAreRefusedAtTheCall) {
    EXPECT_FALSE(SceneManager::IsSceneRegistered("Nowhere"));
    EXPECT_THROW(SceneManager::LoadScene("Nowhere"), ArgumentException);
    EXPECT_THROW(SceneManager::LoadScene(String()), ArgumentNullException);
    EXPECT_THROW(SceneManager::RegisterScene("", [] {}), ArgumentNullException);
    Ref<SceneObject> go = SceneObject::Create("go");
    Engine::Step(0.125f);
    EXPECT_TRUE(go);  // nothing was queued
    EXPECT_TRUE(SceneManager::IsSceneRegistered("Menu"));
}

TEST_F(EngineScene, CreatedScenesAndActiveScene) {
    Scene extra = SceneManager::CreateScene("Extra");
    EXPECT_TRUE(extra.IsValid());
    EXPECT_EQ(extra.rootCount(), 0);
    EXPECT_THROW(SceneManager::CreateScene("Extra"), InvalidOperationException);
    EXPECT_THROW(SceneManager::GetSceneAt(2), ArgumentOutOfRangeException);
    EXPECT_FALSE(SceneManager::SetActiveScene(Scene()));
    EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::KeepAcrossLoadsScene()));
    ASSERT_TRUE(SceneManager::SetActiveScene(extra));
    Ref<SceneObject> go = SceneObject::Create("inExtra");
    EXPECT_EQ(go->scene(), extra);
    EXPECT_EQ(extra.GetRootGameObjects().front(), go);
    EngineObject::DestroyImmediate(go);
    EXPECT_EQ(extra.rootCount(), 0);
}

}  // namespace
