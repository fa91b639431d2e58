#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Orvane.Core/runtime/DebugWindow.h"
#include "Orvane.Core/runtime/DebugWindowBase.h"
#include "TestSupport.h"
#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Application.h"
#include "platform/engine/Gui.h"

namespace Orvane {
// Reads the window's private state.
struct DebugWindowProbe {
    static Platform::Rect Rect(const DebugWindow& w) { return w.windowRect; }
    static float Scale(const DebugWindow& w) { return w.windowScale; }
    static float TempScale(const DebugWindow& w) { return w.tempWindowScale; }
    static float& TempScaleRef(DebugWindow& w) { return w.tempWindowScale; }
    static float Interval(const DebugWindow& w) { return w.wndDataRefreshInterval; }
    static float RectWidth(const DebugWindow& w) { return w.rectWidth; }
    static float RectHeight(const DebugWindow& w) { return w.rectHeight; }
    static bool Shown(const DebugWindow& w) { return w.wndMinimize; }
    static const std::vector<Platform::String>& Names(const DebugWindow& w) { return w.debugWndNames; }
    static int32_t& SelectedPage(DebugWindow& w) { return w.selectedWndIndex; }
};
}  // namespace Orvane

// A game unit: its own window class and its pages.
namespace DebugPages {

std::vector<std::string> log;

struct GameDebugWindow : Orvane::DebugWindow {};

struct Stats : Orvane::DebugWindowBase {
    void OnRefreshData() override { log.push_back("Stats refresh"); }
    void OnGUI(Platform::Rect r) override { log.push_back("Stats gui " + std::to_string(static_cast<int>(r.width))); }
};
struct AbstractPage : Orvane::DebugWindowBase {
    virtual void Nothing() = 0;
};
struct Network : Orvane::DebugWindowBase {
    void OnRefreshData() override { log.push_back("Network refresh"); }
    void OnGUI(Platform::Rect) override { log.push_back("Network gui"); }
};
namespace Other {
struct Stats : Orvane::DebugWindowBase {  // same short name: left out
    void OnRefreshData() override { log.push_back("Other.Stats refresh"); }
};
}  // namespace Other

bool registered = [] {
    using namespace Platform;
    CodeUnit& u = TypeRegistry::LoadUnit("Tests.DebugPages");
    TypeRegistry::Register<GameDebugWindow>(u, "Game", "GameDebugWindow").Base<Orvane::DebugWindow>();
    TypeRegistry::Register<Stats>(u, "Game", "Stats").Base<Orvane::DebugWindowBase>();
    TypeRegistry::Register<AbstractPage>(u, "Game", "AbstractPage").Base<Orvane::DebugWindowBase>();
    TypeRegistry::Register<Network>(u, "Game", "Network").Base<Orvane::DebugWindowBase>();
    TypeRegistry::Register<Other::Stats>(u, "Game.Other", "Stats").Base<Orvane::DebugWindowBase>();
    return true;
}();

}  // namespace DebugPages

namespace {

using namespace Platform;
using Orvane::DebugWindow;
using Orvane::DebugWindowProbe;
using ::testing::ElementsAre;

const GuiCall* Find(GuiCallKind kind, const std::string& text = "", int occurrence = 0) {
    for (const GuiCall& c : Gui::LastPass())
        if (c.kind == kind && (text.empty() || c.text.ToUtf8() == text) && occurrence-- == 0) return &c;
    return nullptr;
}
std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const GuiCall& c : Gui::LastPass())
        if (c.kind == GuiCallKind::Label) out.push_back(c.text.ToUtf8());
    return out;
}

class DebugWindowTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1000, 500);
        DebugPages::log.clear();
    }
    template <class W = DebugWindow>
    W& Add() {
        auto go = SceneObject::Create("debug");
        Ref<W> w = go->AddComponent<W>();
        return *w;
    }
    // One frame whose GUI pass first applies `script`.
    static void Frame(const std::function<void()>& script = nullptr, float dt = 0.1f) {
        if (script) script();
        Engine::Step(dt);
    }
    static void ShowSettings() {
        Frame([] { Gui::SetToggle("<b>显示debugWindow</b>", true); });
        Frame([] { Gui::PickGridCell(0, 1); });
    }
};

TEST_F(DebugWindowTest, AFreshWindowIsSizedFromTheScreenAndHidden) {
    DebugWindow& w = Add();
    EXPECT_EQ(DebugWindowProbe::Rect(w), (Rect{10, 32, 300, 150}));
    EXPECT_EQ(DebugWindowProbe::RectWidth(w), 300);
    EXPECT_EQ(DebugWindowProbe::RectHeight(w), 150);
    EXPECT_EQ(DebugWindowProbe::Scale(w), 2);
    EXPECT_EQ(DebugWindowProbe::TempScale(w), 2);
    Frame();
    EXPECT_EQ(Gui::ScaleX(), 2);
    const auto& calls = Gui::LastPass();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].kind, GuiCallKind::Space);
    EXPECT_EQ(calls[1].value, 16);
    EXPECT_EQ(calls[2].text, String("<b>显示debugWindow</b>"));
    EXPECT_EQ(calls[3].text, String("重置界面"));
    EXPECT_EQ(Find(GuiCallKind::Window), nullptr);
    // A second window on the same object is refused.
    EXPECT_THROW(w.gameObject()->AddComponent<DebugWindow>(), InvalidOperationException);
}

TEST_F(DebugWindowTest, ModulesTabOfTheFrameworkWindowHasOnlyTheIntervalRow) {
    DebugWindow& w = Add();
    Frame([] { Gui::SetToggle("<b>显示debugWindow</b>", true); });
    EXPECT_TRUE(DebugWindowProbe::Shown(w));
    EXPECT_TRUE(DebugWindowProbe::Names(w).empty());  // Orvane.Core defines no page
    const GuiCall* window = Find(GuiCallKind::Window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text, String("<b>DebugWindow</b>"));
    ASSERT_NE(Find(GuiCallKind::DragWindow), nullptr);
    EXPECT_EQ(Find(GuiCallKind::DragWindow)->rect, (Rect{0, 0, FLT_MAX, 25}));
    const GuiCall* tabs = Find(GuiCallKind::SelectionGrid);
    ASSERT_NE(tabs, nullptr);
    EXPECT_THAT(tabs->texts, ElementsAre(String("模块"), String("设置")));
    EXPECT_EQ(tabs->columns, 2);
    EXPECT_THAT(Labels(), ElementsAre("数据刷新间隔1秒: "));
    EXPECT_EQ(Find(GuiCallKind::SelectionGrid, "", 1), nullptr);
    EXPECT_EQ(Gui::LastPassOpenGroups(), 0);

    // The interval slider stores tenths, ties to even.
    const std::vector<std::pair<float, float>> drags = {{2.349f, 2.3f}, {0.25f, 0.2f}, {50, 10}};
    for (const auto& [to, stored] : drags) {
        Frame([to = to] { Gui::MoveSlider(0, to); });  // a copy: clang before 16 cannot capture a structured binding
        EXPECT_FLOAT_EQ(DebugWindowProbe::Interval(w), stored) << to;
    }
    Frame();
    EXPECT_THAT(Labels(), ElementsAre("数据刷新间隔10秒: "));
}

TEST_F(DebugWindowTest, PagesComeFromTheUnitOfTheRunTimeClassAndRefreshAfterTheInterval) {
    auto& w = Add<DebugPages::GameDebugWindow>();
    Frame(nullptr, 0.25f);  // Start: discovery
    EXPECT_THAT(DebugWindowProbe::Names(w), ElementsAre(String("Stats"), String("Network")));
    for (int frame = 2; frame <= 4; ++frame) Frame(nullptr, 0.25f);
    EXPECT_TRUE(DebugPages::log.empty());  // 1.0 is not past an interval of 1
    Frame(nullptr, 0.25f);
    EXPECT_THAT(DebugPages::log, ElementsAre("Stats refresh", "Network refresh"));

    DebugPages::log.clear();
    Frame([] { Gui::SetToggle("<b>显示debugWindow</b>", true); });
    EXPECT_THAT(DebugPages::log, ElementsAre("Stats gui 300"));
    const GuiCall* pages = Find(GuiCallKind::SelectionGrid, "", 1);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->columns, 4);
    DebugPages::log.clear();
    Frame([] { Gui::PickGridCell(1, 1); });
    EXPECT_THAT(DebugPages::log, ElementsAre("Network gui"));
}

TEST_F(DebugWindowTest, SettingsTabScalesAndResizes) {
    DebugWindow& w = Add();
    ShowSettings();
    EXPECT_THAT(Labels(), ElementsAre("窗口缩放倍数:2", "Width 300", "Height 150"));
    // The untouched width slider keeps 300, below its range.
    EXPECT_EQ(DebugWindowProbe::RectWidth(w), 300);
    const GuiCall* box = Find(GuiCallKind::BeginVertical);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, String("box"));
    EXPECT_EQ(Find(GuiCallKind::Button, "缩小")->maxWidth, 64);
    EXPECT_EQ(Find(GuiCallKind::Button, "更改尺寸")->maxWidth, 128);

    // The scale slider alone changes nothing on screen; the buttons step from it.
    Frame([] { Gui::MoveSlider(0, 2.34f); });
    EXPECT_FLOAT_EQ(DebugWindowProbe::TempScale(w), 2.3f);
    EXPECT_EQ(DebugWindowProbe::Scale(w), 2);
    Frame([] { Gui::PressButton("放大"); });
    EXPECT_FLOAT_EQ(DebugWindowProbe::Scale(w), 2.4f);
    Frame();
    EXPECT_FLOAT_EQ(Gui::ScaleX(), 2.4f);

    // Limits: 0.1 below; 8 above, beyond the slider's end of 4.
    DebugWindowProbe::TempScaleRef(w) = 0.1f;
    Frame([] { Gui::PressButton("缩小"); });
    EXPECT_FLOAT_EQ(DebugWindowProbe::Scale(w), 0.1f);
    EXPECT_FLOAT_EQ(DebugWindowProbe::TempScale(w), 0.1f);
    DebugWindowProbe::TempScaleRef(w) = 7.95f;
    Frame([] { Gui::PressButton("放大"); });
    EXPECT_FLOAT_EQ(DebugWindowProbe::Scale(w), 8);
    EXPECT_FLOAT_EQ(DebugWindowProbe::TempScale(w), 8);
    Frame();
    EXPECT_FLOAT_EQ(DebugWindowProbe::TempScale(w), 8);  // the untouched slider keeps it

    // Width and height sliders, then the size button; the position stays.
    Frame([] {
        Gui::MoveSlider(1, 640.6f);
        Gui::MoveSlider(2, 480.5f);
    });
    EXPECT_EQ(DebugWindowProbe::RectWidth(w), 641);
    EXPECT_EQ(DebugWindowProbe::RectHeight(w), 480);  // the tie goes to the even one
    EXPECT_EQ(DebugWindowProbe::Rect(w).width, 300);
    Gui::DragWindowBy(0, 40, 8);
    Frame([] { Gui::PressButton("更改尺寸"); });
    EXPECT_EQ(DebugWindowProbe::Rect(w), (Rect{50, 40, 641, 480}));
    EXPECT_EQ(Gui::LastPassOpenGroups(), 0);
}

TEST_F(DebugWindowTest, ResetRestoresLayoutButKeepsTheShownFlag) {
    DebugWindow& w = Add();
    ShowSettings();
    Frame([] { Gui::PressButton("放大"); });
    Frame([] {
        Gui::DragWindowBy(0, 100, 100);
        Gui::MoveSlider(1, 900);
    });
    Frame([] { Gui::PressButton("更改尺寸"); });
    ASSERT_NE(DebugWindowProbe::Rect(w), (Rect{10, 32, 300, 150}));
    Frame([] { Gui::PressButton("重置界面"); });
    EXPECT_EQ(DebugWindowProbe::Rect(w), (Rect{10, 32, 300, 150}));
    EXPECT_EQ(DebugWindowProbe::Scale(w), 2);
    EXPECT_EQ(DebugWindowProbe::TempScale(w), 2);
    EXPECT_EQ(DebugWindowProbe::Interval(w), 1);
    EXPECT_TRUE(DebugWindowProbe::Shown(w));
}

TEST_F(DebugWindowTest, APageErrorIsNotCaughtByTheWindow) {
    struct Failing : Orvane::DebugWindowBase {
        void OnRefreshData() override { throw FormatException("page"); }
    };
    struct FailingWindow : DebugWindow {};
    static const bool once = [] {
        CodeUnit& u = TypeRegistry::LoadUnit("Tests.DebugPages.Failing");
        TypeRegistry::Register<FailingWindow>(u, "Game", "FailingWindow").Base<DebugWindow>();
        TypeRegistry::Register<Failing>(u, "Game", "Failing").Base<Orvane::DebugWindowBase>();
        return true;
    }();
    (void)once;
    Add<FailingWindow>();
    Frame(nullptr, 0.6f);
    Frame(nullptr, 0.6f);  // 1.2 > 1: the refresh fails, the engine reports it
    EXPECT_EQ(ExceptionCount(), 1);
    Frame(nullptr, 0.6f);  // the timer was already reset
    EXPECT_EQ(ExceptionCount(), 1);
}

// A page index the grid did not produce (set from outside, or left from a
// longer page list) is an error of the tab, never a read past the page list.
TEST_F(DebugWindowTest, AnOutOfRangePageIndexRaisesInsteadOfReadingPastThePages) {
    auto& w = Add<DebugPages::GameDebugWindow>();
    Frame();  // Start: two pages
    ASSERT_EQ(DebugWindowProbe::Names(w).size(), 2u);
    Frame([] { Gui::SetToggle("<b>显示debugWindow</b>", true); });
    const int before = ExceptionCount();
    for (const int32_t bad : {2, 7, -1}) {
        DebugWindowProbe::SelectedPage(w) = bad;
        DebugPages::log.clear();
        Frame();
        EXPECT_TRUE(DebugPages::log.empty()) << bad;
    }
    EXPECT_EQ(ExceptionCount(), before + 3);
    DebugWindowProbe::SelectedPage(w) = 1;
    Frame();
    EXPECT_THAT(DebugPages::log, ElementsAre("Network gui"));
}

}  // namespace
