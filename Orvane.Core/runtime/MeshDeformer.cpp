#include "Orvane.Core/runtime/MeshDeformer.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/MeshFilter.h"

using namespace Platform;

void MeshDeformer::AddRequiredComponents(SceneObject& object) const { RequireComponent<MeshFilter>(object); }

void MeshDeformer::Awake() {
    deformingMesh = GetComponent<MeshFilter>()->mesh();
    originalVertices = deformingMesh->vertices();
    displacedVertices.resize(originalVertices.size());
    for (size_t i = 0; i < originalVertices.size(); ++i) displacedVertices[i] = originalVertices[i];
    vertexVelocities.assign(originalVertices.size(), Vector3::zero());
    created = true;
}

namespace {
bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

bool MeshDeformer::ScaleUsable() const { return uniformScale != 0.f && std::isfinite(uniformScale); }

// Inline, so that the per-frame loop takes it in: an exported function of a
// shared library is called through the linkage table (another library could
// stand in for it), which here would be a call per vertex.
inline void MeshDeformer::UpdateVertex(int32_t i, const Coefficients& c) {
    const auto k = static_cast<size_t>(i);
    const Vector3 displacement = (displacedVertices[k] - originalVertices[k]) * c.uniformScale;
    Vector3 velocity = vertexVelocities[k] - displacement * c.springForce * c.dt;
    velocity = velocity * (1.f - c.damping * c.dt);
    // The position first: the compiler cannot tell that the arrays never overlap,
    // and after the velocity's store would read the position again.
    displacedVertices[k] += velocity * (c.dt / c.uniformScale);
    vertexVelocities[k] = velocity;
}

void MeshDeformer::Update() {
    // The step divides by the scale; 0 (or an infinity) would make every vertex NaN for good.
    if (ScaleUsable()) {
        // Copied once: the loop's stores could otherwise alias the fields and stop its optimisation.
        const Coefficients c{springForce, damping, uniformScale, Time::deltaTime()};
        for (size_t i = 0; i < displacedVertices.size(); ++i) UpdateVertex(static_cast<int32_t>(i), c);
    }
    deformingMesh->SetVertices(displacedVertices);
    deformingMesh->RecalculateNormals();
}

// Inline for the same reason as UpdateVertex.
inline void MeshDeformer::AddForceToVertex(int32_t i, Vector3 point, float force, float dt) {
    const auto k = static_cast<size_t>(i);
    const Vector3 pointToVertex = (displacedVertices[k] - point) * uniformScale;
    const float attenuatedForce = force / (1.f + pointToVertex.sqrMagnitude());
    const float velocityChange = attenuatedForce * dt;
    vertexVelocities[k] += pointToVertex.normalized() * velocityChange;
}

void MeshDeformer::AddDeformingForce(Vector3 point, float force) {
    if (!created) throw NullReferenceException();  // the arrays exist from creation on
    point = transform()->InverseTransformPoint(point);
    // Any of these would make the velocities, and from then on every vertex, NaN.
    if (!std::isfinite(uniformScale) || !std::isfinite(force) || !IsFinite(point)) return;
    const float dt = Time::deltaTime();
    for (size_t i = 0; i < displacedVertices.size(); ++i) AddForceToVertex(static_cast<int32_t>(i), point, force, dt);
}
