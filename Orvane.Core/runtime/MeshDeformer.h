#pragma once
// Soft-body deformation of an object's mesh: AddDeformingForce pushes the
// vertices near a world point away from it, and every frame each vertex springs
// back to its rest position with damping (in scaled frame time). The component
// needs a mesh filter, which the engine adds with it when missing; it deforms
// the object's own copy of the mesh. Call AddDeformingForce only after the
// component's creation (NullReferenceException before). A uniformScale of 0 or
// not finite stops the movement (the mesh is still written back each frame)
// instead of turning every vertex into NaN; a force or point that is not finite
// is ignored for the same reason.
#include <vector>

#include "platform/engine/Mesh.h"
#include "platform/engine/Scene.h"
#include "platform/math/Vector3.h"

class MeshDeformer : public Platform::Behaviour {
public:
    MeshDeformer() = default;

    float springForce = 20.f;
    float damping = 5.f;
    // Scale between the mesh's local space and the space the forces act in.
    float uniformScale = 1.f;

    void AddDeformingForce(Platform::Vector3 point, float force);

protected:
    void AddRequiredComponents(Platform::SceneObject& object) const override;
    void Awake() override;
    void Update() override;

private:
    void AddForceToVertex(int32_t i, Platform::Vector3 point, float force, float dt);
    // The fields and the frame time as one step reads them.
    struct Coefficients {
        float springForce, damping, uniformScale, dt;
    };
    void UpdateVertex(int32_t i, const Coefficients& c);
    bool ScaleUsable() const;

    Platform::Ref<Platform::Mesh> deformingMesh;
    std::vector<Platform::Vector3> originalVertices;
    std::vector<Platform::Vector3> displacedVertices;
    std::vector<Platform::Vector3> vertexVelocities;
    bool created = false;
};
