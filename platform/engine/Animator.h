#pragma once
// The headless animation controller: per layer, the state it plays (during a
// cross-fade, the state faded from), the state it fades to, and the clips of
// the current state. Nothing is animated; tests and game code place states,
// times and clips with the setters.
#include <cstdint>
#include <vector>

#include "platform/core/String.h"
#include "platform/engine/Scene.h"

namespace Platform {

struct AnimatorStateInfo {
    String name;                // the state's own name
    String fullPathName;        // "Layer.State"
    int32_t shortNameHash = 0;  // Animator::StringToHash(name); 0 when there is no state
    int32_t fullPathHash = 0;
    // Elapsed play time over the state's length: the integer part counts
    // completed loops, the fraction is the position in the current one.
    float normalizedTime = 0.f;

    // True for the state's name or its full path name.
    bool IsName(const String& n) const { return shortNameHash != 0 && (n == name || n == fullPathName); }
};

struct AnimatorClipInfo {
    String clipName;
    float weight = 1.f;
};

class Animator final : public Behaviour {
public:
    // A 32-bit hash of a name (FNV-1a over its UTF-8 bytes), never 0.
    static int32_t StringToHash(const String& name);

    int32_t layerCount() const noexcept { return static_cast<int32_t>(layers_.size()); }
    // "Base Layer" for layer 0 and "Layer <n>" for the others unless set.
    String GetLayerName(int32_t layer) const;

    // Each raises ArgumentOutOfRangeException outside [0, layerCount).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int32_t layer) const;
    // Outside a cross-fade its short name hash is 0.
    AnimatorStateInfo GetNextAnimatorStateInfo(int32_t layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int32_t layer) const;

    // ---- Placing states (one layer to begin with) ----
    void SetLayerCount(int32_t count);
    void SetLayerName(int32_t layer, const String& name);
    void SetCurrentState(int32_t layer, const String& stateName, float normalizedTime);
    void SetNormalizedTime(int32_t layer, float normalizedTime);
    // Starts a cross-fade towards `stateName`; ClearNextState ends it.
    void SetNextState(int32_t layer, const String& stateName, float normalizedTime = 0.f);
    void ClearNextState(int32_t layer);
    void SetCurrentClips(int32_t layer, std::vector<String> clipNames);

private:
    struct Layer {
        String name;
        AnimatorStateInfo current, next;
        std::vector<AnimatorClipInfo> clips;
    };
    Layer& At(int32_t layer);
    const Layer& At(int32_t layer) const;
    AnimatorStateInfo MakeState(int32_t layer, const String& stateName, float normalizedTime) const;

    std::vector<Layer> layers_ = std::vector<Layer>(1);
};

}  // namespace Platform
