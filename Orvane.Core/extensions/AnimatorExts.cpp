#include "Orvane.Core/extensions/AnimatorExts.h"

#include <cmath>

using namespace Platform;

namespace Orvane {

float AnimatorExts::GetCrossFadeProgress(const Ref<Animator>& self, int32_t layer) {
    Animator& a = *self;
    if (a.GetNextAnimatorStateInfo(layer).shortNameHash == 0) return 1.0f;
    return std::fmod(a.GetCurrentAnimatorStateInfo(layer).normalizedTime, 1.0f);
}

bool AnimatorExts::IsAnimationPlaying(const Ref<Animator>& self, const String& animationName) {
    return self->GetCurrentAnimatorStateInfo(0).IsName(animationName);
}

String AnimatorExts::GetCurrentClipName(const Ref<Animator>& self) {
    const auto clips = self->GetCurrentAnimatorClipInfo(0);
    return clips.empty() ? String::Empty() : clips.front().clipName;
}

float AnimatorExts::CurrentNormalizedTime(const Ref<Animator>& self) {
    return self->GetCurrentAnimatorStateInfo(0).normalizedTime;
}

}  // namespace Orvane
