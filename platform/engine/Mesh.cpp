#include "platform/engine/Mesh.h"

#include <algorithm>

namespace Platform {

Ref<Mesh> Mesh::Create() { return Adopt(std::shared_ptr<Mesh>(new Mesh())); }

Ref<Mesh> Mesh::Clone() const {
    auto m = std::shared_ptr<Mesh>(new Mesh());
    m->SetName(GetName() + String(" Instance"));
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->triangles_ = triangles_;
    m->maxIndex_ = maxIndex_;
    return Adopt(std::move(m));
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    if (static_cast<int64_t>(vertices.size()) <= maxIndex_)
        throw ArgumentException("The mesh's triangles use more vertices than given.", "vertices");
    vertices_.assign(vertices.begin(), vertices.end());
    ++vertexWrites_;
}

void Mesh::SetTriangles(std::span<const int32_t> triangles) {
    if (triangles.size() % 3 != 0) throw ArgumentException("Triangles come in threes of indices.", "triangles");
    int32_t maxIndex = -1;
    for (int32_t i : triangles) {
        if (i < 0 || i >= vertexCount())
            throw ArgumentException("A triangle index lies outside the mesh's vertices.", "triangles");
        maxIndex = std::max(maxIndex, i);
    }
    triangles_.assign(triangles.begin(), triangles.end());
    maxIndex_ = maxIndex;
}

void Mesh::RecalculateNormals() {
    normals_.resize(vertices_.size());
    std::fill(normals_.begin(), normals_.end(), Vector3::zero());
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const auto a = static_cast<size_t>(triangles_[t]), b = static_cast<size_t>(triangles_[t + 1]),
                   c = static_cast<size_t>(triangles_[t + 2]);
        const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (Vector3& n : normals_) n = n.normalized();
    ++normalRecalcs_;
}

}  // namespace Platform
