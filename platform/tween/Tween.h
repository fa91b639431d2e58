#pragma once
// Tweening: a fading group's alpha moved to a target over scaled game time
// (linear, the default easing), then a completion callback. A time scale of 0
// freezes every tween. A tween whose target is destroyed ends without its
// callback; Kill ends it the same way.
#include <functional>
#include <memory>

#include "platform/engine/Ref.h"
#include "platform/ui/Widgets.h"

namespace Platform::Tween {

class Tweener;
std::shared_ptr<Tweener> Fade(const Ref<UI::FadingGroup>& group, float endAlpha, float duration);

class Tweener {
public:
    // The callback runs once, in the frame in which the tween reaches its end.
    Tweener& OnComplete(std::function<void()> callback) {
        onComplete_ = std::move(callback);
        return *this;
    }
    void Kill() noexcept { active_ = false; }
    bool IsActive() const noexcept { return active_; }
    float Elapsed() const noexcept { return elapsed_; }

private:
    friend class TweenRunner;
    friend std::shared_ptr<Tweener> Fade(const Ref<UI::FadingGroup>&, float, float);
    Ref<UI::FadingGroup> target_;
    float from_ = 0, to_ = 0, duration_ = 0, elapsed_ = 0;
    bool active_ = true;
    std::function<void()> onComplete_;
};

// Starts the fade from the group's current alpha; a duration <= 0 reaches the
// end in the next frame. A missing group raises NullReferenceException.
std::shared_ptr<Tweener> Fade(const Ref<UI::FadingGroup>& group, float endAlpha, float duration);

// Tweens running now (tests).
int ActiveCount();

}  // namespace Platform::Tween
