#pragma once
// The engine's UI widgets, each a component on a scene object: a label's text,
// a slider's value (0..1), an image's colour, a fading group's alpha and a
// button's click handlers. Headless: they hold their state and raise their
// events; the terminal presenter (TerminalPresenter.h) shows a label and a
// slider on the desktop.
#include "platform/core/Delegate.h"
#include "platform/core/String.h"
#include "platform/engine/Scene.h"
#include "platform/math/Color.h"

namespace Platform::UI {

class Label : public Behaviour {
public:
    const String& text() const noexcept { return text_; }
    void SetText(String text) {
        text_ = std::move(text);
        ++version_;
    }
    // Bumped on every SetText, so a presenter sees a change even to the same text.
    uint64_t version() const noexcept { return version_; }

    String text_ = "";  // scene setting

private:
    uint64_t version_ = 0;
};

class Slider : public Behaviour {
public:
    float value() const noexcept { return value_; }
    // Clamped to [minValue, maxValue]; a NaN is refused with ArgumentException.
    void SetValue(float v);
    Event<void(float)>& onValueChanged() { return onValueChanged_; }

    float minValue = 0.0f;  // scene settings
    float maxValue = 1.0f;

private:
    float value_ = 0.0f;
    Event<void(float)> onValueChanged_;
};

class Image : public Behaviour {
public:
    Color color = Color(1, 1, 1, 1);  // scene setting
};

// A group whose alpha multiplies the alpha of everything below it.
class FadingGroup : public Behaviour {
public:
    float alpha() const noexcept { return alpha_; }
    // Clamped to [0, 1].
    void SetAlpha(float a);

    float alpha_ = 1.0f;  // scene setting
};

class Button : public Behaviour {
public:
    // The click handlers, run in order by a click.
    Event<void()>& onClick() { return onClick_; }
    // A press of the button: its handlers run when it is active and enabled,
    // then the scene's binding, if any, is sent as a message.
    void Click();
    bool interactable = true;  // scene setting
    // The scene's binding: a click sends `clickMethod` (with an empty text) to
    // the components of `clickTarget`, as the engine's message delivery does.
    Ref<SceneObject> clickTarget;
    String clickMethod;

private:
    Event<void()> onClick_;
};

}  // namespace Platform::UI
