#include "platform/engine/MeshFilter.h"

namespace Platform {

Ref<Mesh> MeshFilter::mesh() {
    if (IsDestroyed()) throw NullReferenceException();
    if (instance_ && shared_ == instance_) return instance_;
    Mesh* source = shared_.get();
    instance_ = source ? source->Clone() : Mesh::Create();
    shared_ = instance_;
    return instance_;
}

}  // namespace Platform
