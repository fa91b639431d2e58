#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Scene.h"
#include "platform/tests/EngineFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;

// Draws whatever the test puts into `draw` during each GUI pass.
class Drawer : public Behaviour {
public:
    std::function<void()> draw;

protected:
    void OnGUI() override {
        if (draw) draw();
    }
};

class GuiTest : public PlatformTest::EngineFixture {
protected:
    Ref<Drawer> AddDrawer(std::function<void()> draw) {
        auto go = SceneObject::Create("gui");
        auto d = go->AddComponent<Drawer>();
        d->draw = std::move(draw);
        return d;
    }
    static std::vector<GuiCallKind> Kinds() {
        std::vector<GuiCallKind> out;
        for (const GuiCall& c : Gui::LastPass()) out.push_back(c.kind);
        return out;
    }
};

TEST_F(GuiTest, WindowFunctionsRunAfterEveryGuiCallbackReturned) {
    std::vector<std::string> order;
    Rect kept{10, 32, 300, 150};
    AddDrawer([&] {
        order.push_back("first callback");
        kept = Gui::Window(
            0, kept,
            [&](int32_t id) {
                order.push_back("window " + std::to_string(id));
                kept.width = 500;  // a change made here survives: the call already returned
            },
            "title");
        order.push_back("first callback returns");
    });
    AddDrawer([&] { order.push_back("second callback"); });
    Engine::Step(0.1f);
    EXPECT_THAT(order, ElementsAre("first callback", "first callback returns", "second callback", "window 0"));
    EXPECT_EQ(kept.width, 500);
    EXPECT_THAT(Kinds(), ElementsAre(GuiCallKind::Window, GuiCallKind::WindowFunction));
    EXPECT_EQ(Gui::LastPass()[0].text, String("title"));
    EXPECT_EQ(Gui::LastPass()[0].rect, (Rect{10, 32, 300, 150}));

    Gui::DragWindowBy(0, 5, -2);
    Engine::Step(0.1f);
    EXPECT_EQ(kept, (Rect{15, 30, 500, 150}));
}

TEST_F(GuiTest, SlidersKeepUntouchedValuesAndClampScriptedOnes) {
    std::vector<float> got;
    AddDrawer([&] {
        got.clear();
        got.push_back(Gui::HorizontalSlider(7.95f, 0.1f, 4));
        got.push_back(Gui::HorizontalSlider(2, 0.1f, 4));
    });
    Engine::Step(0.1f);
    Engine::Step(0.1f);
    EXPECT_THAT(got, ElementsAre(7.95f, 2.f));
    Gui::MoveSlider(1, 9);
    Engine::Step(0.1f);
    EXPECT_THAT(got, ElementsAre(7.95f, 4.f));
    Gui::MoveSlider(0, 0.5f);
    Engine::Step(0.1f);
    EXPECT_THAT(got, ElementsAre(0.5f, 2.f));
    Engine::Step(0.1f);  // a script applies once
    EXPECT_THAT(got, ElementsAre(7.95f, 2.f));
    EXPECT_EQ(Gui::LastPass()[0].lo, 0.1f);
    EXPECT_EQ(Gui::LastPass()[0].hi, 4.f);
}

TEST_F(GuiTest, ScriptedButtonsTogglesAndGrids) {
    std::vector<int> got;
    AddDrawer([&] {
        got.clear();
        got.push_back(Gui::Button("ok"));
        got.push_back(Gui::Button("ok", 64));
        got.push_back(Gui::Button("other"));
        got.push_back(Gui::Toggle(false, "show"));
        got.push_back(Gui::SelectionGrid(1, {"a", "b", "c"}, 2));
    });
    Engine::Step(0.1f);
    Engine::Step(0.1f);
    EXPECT_THAT(got, ElementsAre(0, 0, 0, 0, 1));
    Gui::PressButton("ok", 1);
    Gui::SetToggle("show", true);
    Gui::PickGridCell(0, 2);
    Engine::Step(0.1f);
    EXPECT_THAT(got, ElementsAre(0, 1, 0, 1, 2));
    Gui::PressButtonAt(2);
    Gui::PickGridCell(0, 5);  // no such cell: the selection stays
    Engine::Step(0.1f);
    EXPECT_THAT(got, ElementsAre(0, 0, 1, 0, 1));
    const GuiCall& second = Gui::LastPass()[1];
    EXPECT_EQ(second.maxWidth, 64);
    EXPECT_EQ(Gui::LastPass()[4].columns, 2);
    EXPECT_THAT(Gui::LastPass()[4].texts, ElementsAre(String("a"), String("b"), String("c")));
}

TEST_F(GuiTest, GroupsScaleAndNestingAreRecorded) {
    AddDrawer([&] {
        Gui::SetScale(2, 2);
        Gui::BeginVertical("box");
        Gui::BeginHorizontal();
        Gui::Label("x", 128);
        Gui::EndHorizontal();
        Gui::EndVertical();
        Gui::BeginHorizontal();  // left open
    });
    Engine::Step(0.1f);
    Engine::Step(0.1f);
    EXPECT_EQ(Gui::ScaleX(), 2);
    EXPECT_EQ(Gui::ScaleY(), 2);
    const auto& calls = Gui::LastPass();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[1].text, String("box"));
    EXPECT_EQ(calls[3].depth, 2);
    EXPECT_EQ(calls[5].depth, 0);
    EXPECT_EQ(Gui::LastPassOpenGroups(), 1);
}

TEST_F(GuiTest, AWindowFunctionErrorIsReportedAndThePassGoesOn) {
    int later = 0;
    AddDrawer([&] {
        Gui::Window(
            1, {}, [](int32_t) { throw FormatException("bad window"); }, "a");
        Gui::Window(
            2, {}, [&](int32_t) { ++later; }, "b");
    });
    Engine::Step(0.1f);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(ExceptionCount(), 1);
}

}  // namespace
