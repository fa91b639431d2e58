#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Orvane.Core/runtime/MeshDeformer.h"
#include "Orvane.Core/tests/TestSupport.h"
#include "platform/engine/MeshFilter.h"

namespace {

using namespace Platform;

// The deformer's arithmetic, step by step in 32-bit float, as the reference
// the component's vertices must match exactly.
struct Reference {
    std::vector<Vector3> orig, disp, vel;
    float springForce = 20.f, damping = 5.f, uniformScale = 1.f;

    explicit Reference(const std::vector<Vector3>& v) : orig(v), disp(v), vel(v.size()) {}
    void Force(Vector3 localPoint, float force, float dt) {
        for (size_t i = 0; i < disp.size(); ++i) {
            const Vector3 p = (disp[i] - localPoint) * uniformScale;
            const float change = (force / (1.f + p.sqrMagnitude())) * dt;
            const float len = p.magnitude();
            vel[i] += (len > 0.00001f ? p / len : Vector3::zero()) * change;
        }
    }
    void Frame(float dt) {
        for (size_t i = 0; i < disp.size(); ++i) {
            const Vector3 d = (disp[i] - orig[i]) * uniformScale;
            Vector3 v = vel[i] - d * springForce * dt;
            v = v * (1.f - damping * dt);
            vel[i] = v;
            disp[i] += v * (dt / uniformScale);
        }
    }
};

::testing::AssertionResult Same(std::span<const Vector3> got, const std::vector<Vector3>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes " << got.size() << " " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i].x != want[i].x || got[i].y != want[i].y || got[i].z != want[i].z)
            return ::testing::AssertionFailure()
                   << "vertex " << i << ": (" << got[i].x << ", " << got[i].y << ", " << got[i].z << ") vs ("
                   << want[i].x << ", " << want[i].y << ", " << want[i].z << ")";
    return ::testing::AssertionSuccess();
}

const std::vector<Vector3> kRest = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}};

class MeshDeformerTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Build();
    }
    // A fresh object with a filter over the shared test mesh.
    void Build() {
        shared = Mesh::Create();
        shared->SetVertices(kRest);
        const std::vector<int32_t> tris = {0, 2, 1, 1, 2, 3};
        shared->SetTriangles(tris);
        go = SceneObject::Create("Blob");
        go->AddComponent<MeshFilter>()->SetSharedMesh(shared);
    }
    Ref<::MeshDeformer> Add(float uniformScale = 1.f) {
        auto d = go->AddComponent<::MeshDeformer>([&](::MeshDeformer& m) { m.uniformScale = uniformScale; });
        mesh = go->GetComponent<MeshFilter>()->sharedMesh();
        return d;
    }

    Ref<Mesh> shared, mesh;
    Ref<SceneObject> go;
};

TEST_F(MeshDeformerTest, AddingItToAnObjectWithoutAMeshFilterAddsOneFirst) {
    auto bare = SceneObject::Create("Bare");
    bare->AddComponent<::MeshDeformer>();
    const auto& comps = bare->Components();
    ASSERT_EQ(comps.size(), 3u);  // transform, filter, deformer
    EXPECT_TRUE(dynamic_cast<MeshFilter*>(comps[1].get()));
    Engine::Step(0.02f);  // an empty mesh steps without harm
    EXPECT_EQ(bare->GetComponent<MeshFilter>()->sharedMesh()->vertexCount(), 0);
}

TEST_F(MeshDeformerTest, AddedByItsTypeObjectItStillBringsItsMeshFilter) {
    const Type* type = TypeRegistry::FindByFullName("MeshDeformer");
    ASSERT_NE(type, nullptr);
    auto bare = SceneObject::Create("Bare");
    Ref<Component> d = bare->AddComponent(*type);
    EXPECT_EQ(d->GetType().FullName(), String("MeshDeformer"));
    EXPECT_TRUE(bare->GetComponent<MeshFilter>());
}

TEST_F(MeshDeformerTest, WithoutForcesTheVerticesStayAtRestAndAreWrittenBackEveryFrame) {
    Add();
    EXPECT_FALSE(mesh.SameObject(shared));
    for (int i = 0; i < 3; ++i) Engine::Step(0.02f);
    EXPECT_TRUE(Same(mesh->VerticesView(), kRest));
    EXPECT_EQ(mesh->vertexWriteCount(), 3);
    EXPECT_EQ(mesh->normalRecalcCount(), 3);
    EXPECT_EQ(shared->vertexWriteCount(), 1);
}

TEST_F(MeshDeformerTest, AForceAndTheSpringFollowTheArithmeticExactlyAndLeaveTheSharedMeshAlone) {
    auto d = Add();
    Reference ref(kRest);
    const float dt = 0.02f;
    Engine::Step(dt);
    ref.Frame(dt);
    d->AddDeformingForce({0.5f, 0.5f, -1.f}, 10.f);
    ref.Force({0.5f, 0.5f, -1.f}, 10.f, dt);
    for (int i = 0; i < 5; ++i) {
        Engine::Step(dt);
        ref.Frame(dt);
        ASSERT_TRUE(Same(mesh->VerticesView(), ref.disp)) << "frame " << i;
    }
    EXPECT_GT(mesh->VerticesView()[3].z, kRest[3].z);  // pushed away from the point
    EXPECT_TRUE(Same(shared->VerticesView(), kRest));
}

TEST_F(MeshDeformerTest, TheWorldPointIsTakenIntoTheObjectsLocalSpace) {
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetLocalScale({2, 2, 2});
    go->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
    auto d = Add();
    const Vector3 local{0.5f, 0.5f, -1.f};
    const Vector3 world = go->transform()->TransformPoint(local);
    Reference ref(kRest);
    Engine::Step(0.02f);
    ref.Frame(0.02f);
    d->AddDeformingForce(world, 4.f);
    ref.Force(go->transform()->InverseTransformPoint(world), 4.f, 0.02f);
    Engine::Step(0.02f);
    ref.Frame(0.02f);
    EXPECT_TRUE(Same(mesh->VerticesView(), ref.disp));
    EXPECT_NEAR(go->transform()->InverseTransformPoint(world).z, local.z, 1e-5f);
}

TEST_F(MeshDeformerTest, AVertexAtTheForcesPointGetsNoPush) {
    auto d = Add();
    Engine::Step(0.02f);
    d->AddDeformingForce(kRest[0] + Vector3{0.000005f, 0, 0}, 100.f);
    Engine::Step(0.02f);
    EXPECT_EQ(mesh->VerticesView()[0].x, kRest[0].x);
    EXPECT_EQ(mesh->VerticesView()[0].y, kRest[0].y);
    EXPECT_NE(mesh->VerticesView()[1].x, kRest[1].x);
}

TEST_F(MeshDeformerTest, DampingTimesFrameTimeOfOneClearsTheVelocityEachFrame) {
    auto d = Add();
    d->damping = 50.f;  // 50 x 0.02 = 1
    Engine::Step(0.02f);
    d->AddDeformingForce({0.5f, 0.5f, -1.f}, 10.f);
    for (int i = 0; i < 3; ++i) Engine::Step(0.02f);
    EXPECT_TRUE(Same(mesh->VerticesView(), kRest));
}

TEST_F(MeshDeformerTest, WithTimeScaleZeroAForceChangesNothing) {
    auto d = Add();
    Time::SetTimeScale(0.f);
    Engine::Step(0.02f);
    d->AddDeformingForce({0.5f, 0.5f, -1.f}, 10.f);
    Time::SetTimeScale(1.f);
    for (int i = 0; i < 3; ++i) Engine::Step(0.02f);
    EXPECT_TRUE(Same(mesh->VerticesView(), kRest));
}

TEST_F(MeshDeformerTest, AForceAddedTwiceInOneFrameAddsTwoVelocityChanges) {
    auto twice = Add();
    Engine::Step(0.02f);
    twice->AddDeformingForce({0.5f, 0.5f, -1.f}, 3.f);
    twice->AddDeformingForce({0.5f, 0.5f, -1.f}, 3.f);
    Engine::Step(0.02f);
    const std::vector<Vector3> after(mesh->VerticesView().begin(), mesh->VerticesView().end());

    Engine::Reset();
    Build();
    auto once = Add();
    Engine::Step(0.02f);
    once->AddDeformingForce({0.5f, 0.5f, -1.f}, 6.f);
    Engine::Step(0.02f);
    EXPECT_TRUE(Same(mesh->VerticesView(), after));
}

TEST_F(MeshDeformerTest, AUniformScaleOfZeroOrNotFiniteKeepsTheMeshFiniteAndStillWritesItBack) {
    for (float scale : {0.f, INFINITY, NAN}) {
        Engine::Reset();
        Build();
        auto d = Add(scale);
        Engine::Step(0.02f);
        d->AddDeformingForce({0.5f, 0.5f, -1.f}, 10.f);
        Engine::Step(0.02f);
        Engine::Step(0.f);
        EXPECT_TRUE(Same(mesh->VerticesView(), kRest)) << scale;
        EXPECT_EQ(mesh->normalRecalcCount(), 3) << scale;
        d->uniformScale = 1.f;  // back to a usable scale: it moves again, without NaN
        d->AddDeformingForce({0.5f, 0.5f, -1.f}, 10.f);
        Engine::Step(0.02f);
        for (Vector3 v : mesh->VerticesView()) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z)) << scale;
    }
}

TEST_F(MeshDeformerTest, AForceOrPointThatIsNotFiniteIsIgnoredAndLaterForcesStillMoveTheMesh) {
    const struct {
        Vector3 point;
        float force = 0.f;
    } cases[] = {
        {{0.5f, 0.5f, -1.f}, NAN}, {{0.5f, 0.5f, -1.f}, INFINITY}, {{0.5f, 0.5f, -1.f}, -INFINITY},
        {{NAN, 0.5f, -1.f}, 10.f}, {{0.5f, INFINITY, -1.f}, 10.f}, {{0.5f, 0.5f, -INFINITY}, 10.f},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        Build();
        auto d = Add();
        Engine::Step(0.02f);
        d->AddDeformingForce(c.point, c.force);
        Engine::Step(0.02f);
        const std::string label = "point (" + std::to_string(c.point.x) + ", " + std::to_string(c.point.y) + ", " +
                                  std::to_string(c.point.z) + ") force " + std::to_string(c.force);
        EXPECT_TRUE(Same(mesh->VerticesView(), kRest)) << label;
        d->AddDeformingForce({0.5f, 0.5f, -1.f}, 10.f);
        Engine::Step(0.02f);
        EXPECT_GT(mesh->VerticesView()[3].z, kRest[3].z) << label;
        for (Vector3 v : mesh->VerticesView()) EXPECT_TRUE(std::isfinite(v.x + v.y + v.z)) << label;
    }
}

TEST_F(MeshDeformerTest, AForceBeforeCreationIsANullReference) {
    go->SetActive(false);
    auto d = Add();
    EXPECT_THROW(d->AddDeformingForce({0, 0, 0}, 1.f), NullReferenceException);
    go->SetActive(true);
    EXPECT_NO_THROW(d->AddDeformingForce({0, 0, 0}, 1.f));
}

}  // namespace
