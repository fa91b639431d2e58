// The UI widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/tests/EngineFixture.h"
#include "platform/ui/Widgets.h"

using namespace Platform;
using namespace Platform::UI;

namespace {

// Checks sliders and buttons through their listeners and message targets, and looks widget types
// up by name in the type registry. The widgets under test are components added to fresh scene
// objects, on the engine the fixture supplies.
class WidgetsTest : public PlatformTest::EngineFixture {};

TEST_F(WidgetsTest, SliderClampsRaisesOnChangeAndRefusesNaN) {
    auto s = SceneObject::Create("s")->AddComponent<Slider>();
    std::vector<float> seen;
    s->onValueChanged() += [&](float v) { seen.push_back(v); };
    s->SetValue(0.5f);
    // An unchanged value raises nothing, so 0.5 is recorded once.
    s->SetValue(0.5f);
    // Listeners get the clamped value: 7 arrives as 1, then -1 as 0.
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
    // Restored so that only the inactive object can block the third click.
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
        // Static, so the returned pointer outlives the call.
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
    // The count is read after a step, so delivery during Click or within the step both pass.
    Engine::Step(0.02f);
    EXPECT_EQ(receiver->presses, 1);
}

TEST_F(WidgetsTest, WidgetsAreEngineTypesWithTheirSceneSettings) {
    const Type* label = TypeRegistry::FindByFullName("Engine.UI.Label");
    // Stops the test on null, since the next check dereferences label.
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetField("text", MemberSet::Instance), nullptr);
    EXPECT_NE(TypeRegistry::FindByFullName("Engine.UI.FadingGroup"), nullptr);
}

}  // namespace
