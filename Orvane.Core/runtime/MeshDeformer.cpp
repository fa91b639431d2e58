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

void MeshDeformer::UpdateVertex(int32_t i, const Coefficients& c) {
    const auto k = static_cast<size_t>(i);
    const Vector3 displacement = (displacedVertices[k] - originalVertices[k]) * c.uniformScale;
    Vector3 velocity = vertexVelocities[k] - displacement * c.springForce * c.dt;
    velocity = velocity * (1.f - c.damping * c.dt);
    vertexVelocities[k] = velocity;
    displacedVertices[k] += velocity * (c.dt / c.uniformScale);
}

void MeshDeformer::AddDeformingForce(Vector3 point, float force) {
    if (!created) throw NullReferenceException();  // the arrays exist from creation on
    point = transform()->InverseTransformPoint(point);
    // Any of these would make the velocities, and from then on every vertex, NaN.
    if (!std::isfinite(uniformScale) || !std::isfinite(force) || !IsFinite(point)) return;
    const float dt = Time::deltaTime();
    for (size_t i = 0; i < displacedVertices.size(); ++i) AddForceToVertex(static_cast<int32_t>(i), point, force, dt);
}

void MeshDeformer::AddForceToVertex(int32_t i, Vector3 point, float force, float dt) {
    const auto k = static_cast<size_t>(i);
    const Vector3 pointToVertex = (displacedVertices[k] - point) * uniformScale;
    const float attenuatedForce = force / (1.f + pointToVertex.sqrMagnitude());
    const float velocityChange = attenuatedForce * dt;
    vertexVelocities[k] += pointToVertex.normalized() * velocityChange;
}
