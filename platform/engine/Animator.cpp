#include "platform/engine/Animator.h"

#include <string>

#include "platform/core/Errors.h"

namespace Platform {

int32_t Animator::StringToHash(const String& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name.ToUtf8()) {
        h ^= c;
        h *= 16777619u;
    }
    return h == 0 ? 1 : static_cast<int32_t>(h);
}

Animator::Layer& Animator::At(int32_t layer) {
    if (layer < 0 || layer >= layerCount())
        throw ArgumentOutOfRangeException("layerIndex", "The layer index is out of the animator's layers.");
    return layers_[static_cast<size_t>(layer)];
}

const Animator::Layer& Animator::At(int32_t layer) const { return const_cast<Animator*>(this)->At(layer); }

String Animator::GetLayerName(int32_t layer) const {
    const Layer& l = At(layer);
    if (!l.name.IsNull()) return l.name;
    return layer == 0 ? String("Base Layer") : String("Layer " + std::to_string(layer));
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int32_t layer) const { return At(layer).current; }

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int32_t layer) const { return At(layer).next; }

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int32_t layer) const { return At(layer).clips; }

void Animator::SetLayerCount(int32_t count) {
    if (count < 1) throw ArgumentOutOfRangeException("count", "An animator has at least one layer.");
    layers_.resize(static_cast<size_t>(count));
}

void Animator::SetLayerName(int32_t layer, const String& name) { At(layer).name = name; }

AnimatorStateInfo Animator::MakeState(int32_t layer, const String& stateName, float normalizedTime) const {
    if (stateName.IsNull()) throw ArgumentNullException("stateName");
    AnimatorStateInfo s;
    s.name = stateName;
    s.fullPathName = GetLayerName(layer) + String(".") + stateName;
    s.shortNameHash = StringToHash(stateName);
    s.fullPathHash = StringToHash(s.fullPathName);
    s.normalizedTime = normalizedTime;
    return s;
}

void Animator::SetCurrentState(int32_t layer, const String& stateName, float normalizedTime) {
    At(layer).current = MakeState(layer, stateName, normalizedTime);
}

void Animator::SetNormalizedTime(int32_t layer, float normalizedTime) {
    At(layer).current.normalizedTime = normalizedTime;
}

void Animator::SetNextState(int32_t layer, const String& stateName, float normalizedTime) {
    At(layer).next = MakeState(layer, stateName, normalizedTime);
}

void Animator::ClearNextState(int32_t layer) { At(layer).next = AnimatorStateInfo{}; }

void Animator::SetCurrentClips(int32_t layer, std::vector<String> clipNames) {
    Layer& l = At(layer);
    l.clips.clear();
    for (auto& n : clipNames) l.clips.push_back({std::move(n), 1.f});
}

}  // namespace Platform
