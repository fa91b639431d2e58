#pragma once
// The engine's meshes: vertex positions, normals and triangles (three vertex
// indices each). Reads of the arrays return copies; writes copy into the mesh's
// own storage, which keeps its memory while the vertex count stays the same.
// Counters of vertex writes and normal recalculations are kept for tests.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/math/Vector3.h"

namespace Platform {

class Mesh final : public Asset {
public:
    static Ref<Mesh> Create();
    // A new mesh with this one's arrays, named after it with " Instance".
    Ref<Mesh> Clone() const;

    int32_t vertexCount() const noexcept { return static_cast<int32_t>(vertices_.size()); }
    std::vector<Vector3> vertices() const { return vertices_; }
    std::span<const Vector3> VerticesView() const noexcept { return vertices_; }
    // Fewer vertices than the triangles use raises ArgumentException; the mesh is unchanged.
    void SetVertices(std::span<const Vector3> vertices);
    std::vector<Vector3> normals() const { return normals_; }
    std::span<const Vector3> NormalsView() const noexcept { return normals_; }
    std::vector<int32_t> triangles() const { return triangles_; }
    // A count that is not a multiple of 3, or an index outside the vertices,
    // raises ArgumentException; the mesh is unchanged.
    void SetTriangles(std::span<const int32_t> triangles);
    // Each vertex's normal: the normalised sum of the face normals of its triangles.
    void RecalculateNormals();

    int32_t vertexWriteCount() const noexcept { return vertexWrites_; }
    int32_t normalRecalcCount() const noexcept { return normalRecalcs_; }

private:
    Mesh() = default;
    std::vector<Vector3> vertices_, normals_;
    std::vector<int32_t> triangles_;
    int32_t maxIndex_ = -1;
    int32_t vertexWrites_ = 0, normalRecalcs_ = 0;
};

}  // namespace Platform
