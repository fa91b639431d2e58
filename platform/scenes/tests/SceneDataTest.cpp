#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RefReflection.h"
#include "platform/engine/Scene.h"
#include "platform/scenes/SceneData.h"
#include "platform/tests/EngineFixture.h"
#include "platform/tests/TempFolder.h"

using namespace Platform;

namespace SceneDataTypes {

enum class Mode : int32_t { Off = 0, Fast = 1, Slow = 2 };

// Records, in its creation callback, the settings it found.
struct Settings : Behaviour {
    bool flag = false;
    int32_t count = 0;
    uint8_t small = 0;
    int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    String label = "default";
    char16_t letter = u'a';
    Mode mode = Mode::Off;
    std::shared_ptr<Object> unsettable;

    struct Seen {
        std::string object;
        bool flag;
        int32_t count;
        std::string label;
        Mode mode;
    };
    static inline std::vector<Seen> awake;

protected:
    void Awake() override {
        awake.push_back(
            {gameObject()->GetName().ToUtf8(), flag, count, label.IsNull() ? "<null>" : label.ToUtf8(), mode});
    }
};

struct Marker : Behaviour {};
struct NotAComponent : Object {};

// Holds references to other objects of its scene; records what it found at creation.
struct Links : Behaviour {
    Ref<SceneObject> other;
    Ref<Marker> marker;
    Ref<Transform> place;
    static inline bool linkedAtAwake = false;

protected:
    void Awake() override { linkedAtAwake = other && marker && place; }
};

const bool registered = [] {
    CodeUnit& unit = TypeRegistry::LoadUnit("Tests.SceneData");
    TypeRegistry::Register<Mode>(unit, "SceneTests", "Mode").EnumValues({{0, "Off"}, {1, "Fast"}, {2, "Slow"}});
    TypeRegistry::Register<Settings>(unit, "SceneTests", "Settings")
        .Base<Behaviour>()
        .Field("flag", &Settings::flag, MemberFlags::Private)
        .Field("count", &Settings::count)
        .Field("small", &Settings::small)
        .Field("big", &Settings::big)
        .Field("ratio", &Settings::ratio)
        .Field("precise", &Settings::precise)
        .Field("label", &Settings::label)
        .Field("letter", &Settings::letter)
        .Field("mode", &Settings::mode)
        .Field("unsettable", &Settings::unsettable);
    TypeRegistry::Register<Marker>(unit, "SceneTests", "Marker").Base<Behaviour>();
    TypeRegistry::Register<NotAComponent>(unit, "SceneTests", "NotAComponent").Base<Object>();
    TypeRegistry::Register<Links>(unit, "SceneTests", "Links")
        .Base<Behaviour>()
        .Field("other", &Links::other)
        .Field("marker", &Links::marker)
        .Field("place", &Links::place);
    return true;
}();

}  // namespace SceneDataTypes

using SceneDataTypes::Mode;
using SceneDataTypes::Settings;

namespace {

class SceneDataTest : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Settings::awake.clear();
    }
    void Open(const char* name) {
        SceneManager::LoadScene(name);
        Engine::Step(0.02f);
    }
    // The message of the error Register raises for `json`, or "" when it raises none.
    template <class E>
    std::string ErrorOf(const std::string& json) {
        try {
            SceneData::Register("Broken", json);
        } catch (const E& e) {
            return e.Message().ToUtf8();
        }
        return "";
    }
};

}  // namespace

TEST_F(SceneDataTest, ObjectsAreBuiltWithNamesParentsActivityAndComponents) {
    SceneData::Register("Built", R"({"objects":[
        {"name":"Root","components":[{"type":"SceneTests.Marker"}]},
        {"name":"Child","parent":"Root","active":false,"components":[{"type":"SceneTests.Settings"}]},
        {"name":"Other","active":true}
    ]})");
    Open("Built");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), String("Built"));
    auto root = SceneObject::Find("Root");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->GetComponent<SceneDataTypes::Marker>());
    ASSERT_EQ(root->transform()->childCount(), 1);
    auto child = root->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(child->GetName(), String("Child"));
    EXPECT_FALSE(child->activeSelf());
    EXPECT_TRUE(child->GetComponent<Settings>());
    EXPECT_TRUE(Settings::awake.empty());  // an inactive object's components are not created yet
    EXPECT_TRUE(SceneObject::Find("Other"));
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 2);
}

TEST_F(SceneDataTest, SettingsAreInPlaceWhenTheCreationCallbackRuns) {
    SceneData::Register("Set", R"({"objects":[
        {"name":"A","components":[{"type":"SceneTests.Settings",
            "settings":{"flag":true,"count":-5,"small":255,"big":9007199254740993,"ratio":0.5,"precise":2.25,
                        "label":"hello","letter":"z","mode":"Slow"}}]},
        {"name":"B","components":[{"type":"SceneTests.Settings","settings":{"label":null,"mode":1}}]}
    ]})");
    Open("Set");
    ASSERT_EQ(Settings::awake.size(), 2u);
    EXPECT_EQ(Settings::awake[0].object, "A");
    EXPECT_TRUE(Settings::awake[0].flag);
    EXPECT_EQ(Settings::awake[0].count, -5);
    EXPECT_EQ(Settings::awake[0].label, "hello");
    EXPECT_EQ(Settings::awake[0].mode, Mode::Slow);
    EXPECT_EQ(Settings::awake[1].label, "<null>");
    EXPECT_EQ(Settings::awake[1].mode, Mode::Fast);
    auto a = SceneObject::Find("A")->GetComponent<Settings>();
    EXPECT_EQ(a->small, 255);
    EXPECT_EQ(a->big, 9007199254740993LL);
    EXPECT_EQ(a->ratio, 0.5f);
    EXPECT_EQ(a->precise, 2.25);
    EXPECT_EQ(a->letter, u'z');
}

TEST_F(SceneDataTest, ChildrenAreCreatedAfterTheirParentsInFileOrder) {
    SceneData::Register("Order", R"({"objects":[
        {"name":"P","components":[{"type":"SceneTests.Settings"}]},
        {"name":"C1","parent":"P","components":[{"type":"SceneTests.Settings"}]},
        {"name":"C2","parent":"C1","components":[{"type":"SceneTests.Settings"}]},
        {"name":"Q","components":[{"type":"SceneTests.Settings"}]}
    ]})");
    Open("Order");
    std::vector<std::string> order;
    order.reserve(Settings::awake.size());
    for (const auto& s : Settings::awake) order.push_back(s.object);
    EXPECT_EQ(order, (std::vector<std::string>{"P", "C1", "C2", "Q"}));
}

TEST_F(SceneDataTest, AnUnknownTypeOrFieldFailsNamingItAndRegistersNothing) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"objects":[{"name":"X","components":[{"type":"SceneTests.Missing"}]}]})",
         "Scene 'Broken': unknown component type 'SceneTests.Missing'."},
        {R"({"objects":[{"name":"X","components":[{"type":"SceneTests.Settings","settings":{"nope":1}}]}]})",
         "Scene 'Broken': unknown field 'nope' on component type 'SceneTests.Settings'."},
        {R"({"objects":[{"name":"X","components":[{"type":"SceneTests.NotAComponent"}]}]})",
         "Scene 'Broken': 'SceneTests.NotAComponent' is not a component type that can be added."},
        {R"({"objects":[{"name":"X","components":[{"type":"Engine.Transform"}]}]})",
         "Scene 'Broken': 'Engine.Transform' is not a component type that can be added."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf<ArgumentException>(c.json), c.message);
        EXPECT_FALSE(SceneManager::IsSceneRegistered("Broken"));
    }
}

TEST_F(SceneDataTest, AValueThatDoesNotFitItsFieldFailsNamingTheField) {
    const char* cases[][2] = {
        {R"("count":"3")", "count"},    {R"("count":2147483648)", "count"},
        {R"("count":1.5)", "count"},    {R"("small":-1)", "small"},
        {R"("small":256)", "small"},    {R"("flag":1)", "flag"},
        {R"("ratio":1e300)", "ratio"},  {R"("label":5)", "label"},
        {R"("letter":"ab")", "letter"}, {R"("mode":"Medium")", "mode"},
        {R"("mode":7)", "mode"},        {R"("big":18446744073709551615)", "big"},
    };
    for (const auto& [setting, field] : cases) {
        const std::string json =
            std::string(R"({"objects":[{"name":"X","components":[{"type":"SceneTests.Settings",)") + R"("settings":{)" +
            setting + "}}]}]}";
        const std::string message = ErrorOf<ArgumentException>(json);
        EXPECT_NE(message.find("field '" + std::string(field) + "' of 'SceneTests.Settings' cannot take the value"),
                  std::string::npos)
            << setting << " -> " << message;
    }
    EXPECT_NE(
        ErrorOf<ArgumentException>(
            R"({"objects":[{"name":"X","components":[{"type":"SceneTests.Settings","settings":{"unsettable":null}}]}]})")
            .find("has a type a scene cannot set"),
        std::string::npos);
    EXPECT_FALSE(SceneManager::IsSceneRegistered("Broken"));
}

TEST_F(SceneDataTest, JsonThatIsNoSceneAssetIsAFormatError) {
    std::string deep(100000, '[');
    const std::string cases[] = {
        "",
        "not json",
        "[]",
        R"({"objects":{}})",
        R"({"things":[]})",
        R"({"objects":[],"extra":1})",
        R"({"objects":[5]})",
        R"({"objects":[{"active":true}]})",
        R"({"objects":[{"name":3}]})",
        R"({"objects":[{"name":"A","colour":"red"}]})",
        R"({"objects":[{"name":"A","active":"yes"}]})",
        R"({"objects":[{"name":"A","parent":"Nobody"}]})",
        R"({"objects":[{"name":"A","parent":"A"}]})",
        R"({"objects":[{"name":"A"},{"name":"A"},{"name":"B","parent":"A"}]})",
        R"({"objects":[{"name":"A","components":{}}]})",
        R"({"objects":[{"name":"A","components":[{"settings":{}}]}]})",
        R"({"objects":[{"name":"A","components":[{"type":"SceneTests.Marker","settings":[]}]}]})",
        deep,
    };
    for (const auto& json : cases) {
        EXPECT_NE(ErrorOf<FormatException>(json), "") << json.substr(0, 80);
        EXPECT_FALSE(SceneManager::IsSceneRegistered("Broken"));
    }
}

TEST_F(SceneDataTest, ASceneFileIsRegisteredUnderTheGivenName) {
    const PlatformTest::TempFolder dir;
    const std::string path = (dir / "scene-data-test.json").string();
    std::ofstream(path) << R"({"objects":[{"name":"FromFile","components":[{"type":"SceneTests.Marker"}]}]})";
    SceneData::RegisterFile("FileScene", path);
    std::remove(path.c_str());
    Open("FileScene");
    EXPECT_TRUE(SceneObject::Find("FromFile"));
    EXPECT_THROW(SceneData::RegisterFile("Missing", (dir / "no-such-scene.json").string()), FileNotFoundException);
}

TEST_F(SceneDataTest, ReferencesNameObjectsOfTheSceneAndAreSetBeforeCreation) {
    SceneData::Register("Linked", R"({"objects":[
        {"name":"Holder","components":[{"type":"SceneTests.Links",
            "settings":{"other":"Later","marker":"Later","place":"Holder"}}]},
        {"name":"Later","components":[{"type":"SceneTests.Marker"}]}]})");
    SceneDataTypes::Links::linkedAtAwake = false;
    Open("Linked");
    EXPECT_TRUE(SceneDataTypes::Links::linkedAtAwake);
    auto links = SceneObject::Find("Holder")->GetComponent<SceneDataTypes::Links>();
    EXPECT_TRUE(links->other == SceneObject::Find("Later"));
    EXPECT_TRUE(links->marker == SceneObject::Find("Later")->GetComponent<SceneDataTypes::Marker>());
}

TEST_F(SceneDataTest, AReferenceToNoObjectOrTheWrongOneFailsNamingIt) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"objects":[{"name":"H","components":[{"type":"SceneTests.Links","settings":{"other":"Gone"}}]}]})",
         "Scene 'Broken': field 'other' of 'SceneTests.Links' names 'Gone', which is no object of the scene."},
        {R"({"objects":[{"name":"H","components":[{"type":"SceneTests.Links","settings":{"marker":"H"}}]}]})",
         "Scene 'Broken': field 'marker' of 'SceneTests.Links' needs a 'SceneTests.Marker' on 'H', which it does not "
         "hold."},
        {R"({"objects":[{"name":"H","components":[{"type":"SceneTests.Links","settings":{"other":"D"}}]},
                        {"name":"D"},{"name":"D"}]})",
         "Scene 'Broken': field 'other' of 'SceneTests.Links' names 'D', which several objects are."},
        {R"({"objects":[{"name":"H","components":[{"type":"SceneTests.Links","settings":{"other":5}}]}]})",
         "Scene 'Broken': field 'other' of 'SceneTests.Links' needs the name of an object of the scene."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf<ArgumentException>(c.json), c.message);
        EXPECT_FALSE(SceneManager::IsSceneRegistered("Broken"));
    }
}
