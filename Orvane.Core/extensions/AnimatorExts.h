#pragma once
// Extension operations on the animation controller, receiver first. Only
// GetCrossFadeProgress takes a layer; the others read layer 0. A missing
// receiver raises NullReferenceException; a layer the controller does not
// have raises its ArgumentOutOfRangeException.
#include <cstdint>

#include "platform/engine/Animator.h"

namespace Orvane {

class AnimatorExts {
public:
    // 1 outside a cross-fade; during one, the fraction of the current loop of
    // the state being faded from (its normalised time modulo 1, keeping the
    // sign, so a negative time gives (-1, 0]) - not how far the fade has come.
    static float GetCrossFadeProgress(const Platform::Ref<Platform::Animator>& self, int32_t layer = 0);
    // Whether layer 0's current state has this name or full path name.
    static bool IsAnimationPlaying(const Platform::Ref<Platform::Animator>& self,
                                   const Platform::String& animationName);
    // The first clip of layer 0's current state, or "" when it has none.
    static Platform::String GetCurrentClipName(const Platform::Ref<Platform::Animator>& self);
    // Layer 0's current normalised time, not wrapped: 2.5 is half-way through the third loop.
    static float CurrentNormalizedTime(const Platform::Ref<Platform::Animator>& self);
};

}  // namespace Orvane
