#include "Orvane.Core/utility/EngineScene.h"

using namespace Platform;

namespace Orvane::Utility {

Ref<SceneObject> EngineScene::FindSceneSceneObject(const String& sceneName,
                                                   const Func<bool(Ref<SceneObject>)>& condition) {
    const std::vector<Ref<SceneObject>> roots = Hierarchy::GetRootObjects(SceneManager::GetSceneByName(sceneName));
    if (!condition) throw ArgumentNullException("match");
    for (const auto& root : roots)
        if (condition(root)) return root;
    return nullptr;
}

bool EngineScene::IsSceneLoaded(const String& sceneName) {
    const Scene scene = SceneManager::GetSceneByName(sceneName);
    return scene.IsValid() && scene.isLoaded();
}

Ref<Transform> EngineScene::Peer(const Ref<Transform>& go, const String& peerNode) {
    Transform* parent = go->ParentRaw();
    if (!parent) throw NullReferenceException();
    return parent->Find(peerNode);
}

std::vector<Ref<Transform>> EngineScene::Peers(const Ref<Transform>& go, bool includeSrc) {
    return Orvane::detail::ActivePeers(*go, includeSrc);
}

Ref<Transform> EngineScene::Parent(const Ref<Transform>& go, const String& parentNode) {
    const auto above = Hierarchy::GetComponentsInParent<Transform>(*go, false);
    return Algorithm::Find(above, [&](const Ref<Transform>& t) { return t->OwnerRaw()->GetName() == parentNode; });
}

bool EngineScene::IsPath(const String& path) {
    if (path.IsNull()) throw NullReferenceException();
    return path.IndexOf(u'\\') >= 0 || path.IndexOf(u'/') >= 0;
}

}  // namespace Orvane::Utility
