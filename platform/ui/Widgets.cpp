#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RefReflection.h"
#include "platform/ui/TerminalPresenter.h"

namespace Platform::UI {

void Slider::SetValue(float v) {
    if (std::isnan(v)) throw ArgumentException("A slider value must be a number.", "value");
    float clamped = std::clamp(v, minValue, maxValue);
    if (clamped == value_) return;
    value_ = clamped;
    if (!onValueChanged_.Empty()) onValueChanged_.Invoke(value_);
}

void FadingGroup::SetAlpha(float a) {
    if (std::isnan(a)) throw ArgumentException("An alpha must be a number.", "alpha");
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (!onClick_.Empty()) onClick_.Invoke();
    if (clickTarget && !String::IsNullOrEmpty(clickMethod))
        Engine::SendMessage(clickTarget->GetName(), clickMethod, "");
}

namespace {

// The widgets are engine types, so scenes made as data can name them and set
// their fields.
void RegisterTypes(CodeUnit& unit) {
    TypeRegistry::Register<Label>(unit, "Engine.UI", "Label").Base<Behaviour>().Field("text", &Label::text_);
    TypeRegistry::Register<Slider>(unit, "Engine.UI", "Slider")
        .Base<Behaviour>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue);
    TypeRegistry::Register<Image>(unit, "Engine.UI", "Image").Base<Behaviour>();
    TypeRegistry::Register<FadingGroup>(unit, "Engine.UI", "FadingGroup")
        .Base<Behaviour>()
        .Field("alpha", &FadingGroup::alpha_);
    TypeRegistry::Register<Button>(unit, "Engine.UI", "Button")
        .Base<Behaviour>()
        .Field("interactable", &Button::interactable)
        .Field("clickTarget", &Button::clickTarget)
        .Field("clickMethod", &Button::clickMethod);
    TypeRegistry::Register<TerminalPresenter>(unit, "Engine.UI", "TerminalPresenter")
        .Base<Behaviour>()
        .Field("label", &TerminalPresenter::label)
        .Field("slider", &TerminalPresenter::slider);
}

[[maybe_unused]] const bool registered = [] {
    RegisterTypes(TypeRegistry::LoadUnit("Engine.UI"));
    return true;
}();

}  // namespace

}  // namespace Platform::UI
