#include "platform/tween/Tween.h"

#include <algorithm>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/engine/Engine.h"

namespace Platform::Tween {

// The hidden component that advances every tween once a frame, in its update.
// It is kept across loads, as tweens outlive the scene that started them.
class TweenRunner : public Behaviour {
public:
    static TweenRunner& Get() {
        auto found = SceneObject::FindObjectOfType<TweenRunner>();
        if (found) return *found;
        auto object = SceneObject::Create("[Tweens]");
        EngineObject::DontDestroyOnLoad(Ref<EngineObject>(object));
        return *object->AddComponent<TweenRunner>();
    }
    void Add(std::shared_ptr<Tweener> t) { tweens_.push_back(std::move(t)); }
    int Count() const {
        return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->active_; }));
    }

protected:
    void Update() override {
        const float dt = Time::deltaTime();
        // Callbacks may start tweens: walk a copy, sweep after.
        auto running = tweens_;
        for (auto& t : running) Advance(*t, dt);
        std::erase_if(tweens_, [](auto& t) { return !t->active_; });
    }

private:
    static void Advance(Tweener& t, float dt) {
        if (!t.active_) return;
        if (!t.target_) {
            t.active_ = false;
            return;
        }
        t.elapsed_ += dt;
        const bool done = t.duration_ <= 0 || t.elapsed_ >= t.duration_;
        const float k = done ? 1.0f : t.elapsed_ / t.duration_;
        t.target_->SetAlpha(t.from_ + (t.to_ - t.from_) * k);
        if (!done) return;
        t.active_ = false;
        if (auto cb = std::move(t.onComplete_)) cb();
    }

    std::vector<std::shared_ptr<Tweener>> tweens_;
};

std::shared_ptr<Tweener> Fade(const Ref<UI::FadingGroup>& group, float endAlpha, float duration) {
    if (!group) throw NullReferenceException();
    auto t = std::make_shared<Tweener>();
    t->target_ = group;
    t->from_ = group->alpha();
    t->to_ = endAlpha;
    t->duration_ = duration;
    TweenRunner::Get().Add(t);
    return t;
}

int ActiveCount() {
    auto found = SceneObject::FindObjectOfType<TweenRunner>();
    return found ? found->Count() : 0;
}

}  // namespace Platform::Tween
