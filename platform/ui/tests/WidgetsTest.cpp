// The UI widgets and the terminal presenter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/tests/EngineFixture.h"
#include "platform/ui/TerminalPresenter.h"
#include "platform/ui/Widgets.h"

using namespace Platform;
using namespace Platform::UI;

namespace {

class WidgetsTest : public PlatformTest::EngineFixture {};

TEST_F(WidgetsTest, SliderClampsRaisesOnChangeAndRefusesNaN) {
    auto s = SceneObject::Create("s")->AddComponent<Slider>();
    std::vector<float> seen;
    s->onValueChanged() += [&](float v) { seen.push_back(v); };
    s->SetValue(0.5f);
    s->SetValue(0.5f);
    s->SetValue(7.0f);
    s->SetValue(-1.0f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.0f}));
    EXPECT_THROW(s->SetValue(std::nanf("")), ArgumentException);
}

TEST_F(WidgetsTest, AButtonClicksOnlyWhenActiveEnabledAndInteractable) {
    auto object = SceneObject::Create("b");
    auto b = object->AddComponent<Button>();
    int clicks = 0;
    b->onClick() += [&] { ++clicks; };
    b->Click();
    b->interactable = false;
    b->Click();
    b->interactable = true;
    object->SetActive(false);
    b->Click();
    EXPECT_EQ(clicks, 1);
}

class ClickReceiver : public Behaviour {
public:
    int presses = 0;
    void OnPress(String) { ++presses; }
    const MessageTable* Messages() const override {
        static const MessageTable t = MessageTable::Of<ClickReceiver>({{"OnPress", &ClickReceiver::OnPress}});
        return &t;
    }
};

TEST_F(WidgetsTest, AButtonsSceneBindingSendsItsMethodToTheTarget) {
    auto target = SceneObject::Create("Target");
    auto receiver = target->AddComponent<ClickReceiver>();
    auto b = SceneObject::Create("b")->AddComponent<Button>();
    b->clickTarget = target;
    b->clickMethod = "OnPress";
    b->Click();
    Engine::Step(0.02f);
    EXPECT_EQ(receiver->presses, 1);
}

TEST_F(WidgetsTest, WidgetsAreEngineTypesWithTheirSceneSettings) {
    const Type* label = TypeRegistry::FindByFullName("Engine.UI.Label");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetField("text", MemberSet::Instance), nullptr);
    EXPECT_NE(TypeRegistry::FindByFullName("Engine.UI.FadingGroup"), nullptr);
}

// Draws into a memory file and hands back what was written.
class PresenterTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        out_ = open_memstream(&buf_, &len_);
        auto o = SceneObject::Create("ui");
        label_ = o->AddComponent<Label>();
        sliderObject_ = SceneObject::Create("slider");
        slider_ = sliderObject_->AddComponent<Slider>();
    }
    void TearDown() override {
        WidgetsTest::TearDown();
        std::fclose(out_);
        std::free(buf_);
    }
    Ref<TerminalPresenter> Presenter(bool terminal) {
        return SceneObject::Create("p")->AddComponent<TerminalPresenter>([&](TerminalPresenter& p) {
            p.SetOutput(out_, terminal);
            p.label = label_;
            p.slider = slider_;
        });
    }
    std::string Written() {
        std::fflush(out_);
        return std::string(buf_, len_);
    }
    std::FILE* out_ = nullptr;
    char* buf_ = nullptr;
    size_t len_ = 0;
    Ref<Label> label_;
    Ref<SceneObject> sliderObject_;
    Ref<Slider> slider_;
};

TEST_F(PresenterTest, PlainOutputPrintsEachNewTextAndEachTenthOfProgress) {
    Presenter(false);
    sliderObject_->SetActive(false);
    label_->SetText("checking");
    Engine::Step(0.02f);
    Engine::Step(0.02f);
    sliderObject_->SetActive(true);
    for (float v : {0.01f, 0.05f, 0.12f, 0.13f, 0.5f}) {
        slider_->SetValue(v);
        label_->SetText("loading");
        Engine::Step(0.02f);
    }
    EXPECT_EQ(Written(), "checking\nprogress 0% loading\nprogress 10% loading\nprogress 50% loading\n");
}

TEST_F(PresenterTest, OnATerminalTheBarRedrawsInPlace) {
    Presenter(true);
    slider_->SetValue(0.5f);
    label_->SetText("half");
    Engine::Step(0.02f);
    Engine::Step(0.02f);  // nothing changed: nothing drawn
    std::string w = Written();
    EXPECT_EQ(w.find('\n'), std::string::npos);
    EXPECT_NE(w.find("\r\033[K[###############...............]  50% half"), std::string::npos);
    EXPECT_EQ(w.rfind('\r'), w.find('\r'));
}

}  // namespace
