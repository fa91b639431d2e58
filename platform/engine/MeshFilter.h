#pragma once
// The component that holds an object's mesh (one per object). `mesh()` is the
// object's own copy: the first access clones the shared mesh (or makes an empty
// mesh when there is none) and puts the clone in its place; later accesses
// return that clone. The mesh that was shared is never changed through it.
#include "platform/engine/Mesh.h"
#include "platform/engine/Scene.h"

namespace Platform {

class MeshFilter final : public Component {
public:
    bool OnePerObject() const override { return true; }

    Ref<Mesh> sharedMesh() const { return shared_; }
    void SetSharedMesh(const Ref<Mesh>& m) { shared_ = m; }
    Ref<Mesh> mesh();
    void SetMesh(const Ref<Mesh>& m) { shared_ = instance_ = m; }

private:
    Ref<Mesh> shared_, instance_;
};

}  // namespace Platform
