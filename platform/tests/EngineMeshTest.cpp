#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/MeshFilter.h"
#include "platform/tests/EngineFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;

class EngineMesh : public PlatformTest::EngineFixture {
protected:
    static Ref<Mesh> Quad() {
        Ref<Mesh> m = Mesh::Create();
        m->SetName("Quad");
        const std::vector<Vector3> v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        m->SetVertices(v);
        const std::vector<int32_t> t = {0, 2, 1, 1, 2, 3};
        m->SetTriangles(t);
        return m;
    }
};

class NeedsFilter : public Behaviour {
public:
    bool sawFilterInAwake = false;

protected:
    void AddRequiredComponents(SceneObject& go) const override { RequireComponent<MeshFilter>(go); }
    void Awake() override { sawFilterInAwake = static_cast<bool>(gameObject()->GetComponent<MeshFilter>()); }
};

TEST_F(EngineMesh, VertexReadsAreCopiesAndWritesAreCounted) {
    Ref<Mesh> m = Quad();
    std::vector<Vector3> v = m->vertices();
    v[0] = {5, 5, 5};
    EXPECT_EQ(m->VerticesView()[0], Vector3(0, 0, 0));
    m->SetVertices(v);
    EXPECT_EQ(m->VerticesView()[0], Vector3(5, 5, 5));
    EXPECT_EQ(m->vertexWriteCount(), 2);
}

TEST_F(EngineMesh, WritingTheSameVertexCountKeepsTheStorage) {
    Ref<Mesh> m = Quad();
    const Vector3* before = m->VerticesView().data();
    std::vector<Vector3> v(4, Vector3{2, 2, 2});
    m->SetVertices(v);
    EXPECT_EQ(m->VerticesView().data(), before);
}

TEST_F(EngineMesh, NormalsOfAFlatQuadFaceAlongTheWindingAndAreCounted) {
    Ref<Mesh> m = Quad();
    m->RecalculateNormals();
    for (Vector3 n : m->NormalsView()) EXPECT_EQ(n, Vector3(0, 0, -1));
    EXPECT_EQ(m->normalRecalcCount(), 1);
}

TEST_F(EngineMesh, BadTrianglesAndTooFewVerticesAreRefusedAndChangeNothing) {
    Ref<Mesh> m = Quad();
    const std::vector<int32_t> notThrees = {0, 1};
    const std::vector<int32_t> outside = {0, 1, 4};
    EXPECT_THROW(m->SetTriangles(notThrees), ArgumentException);
    EXPECT_THROW(m->SetTriangles(outside), ArgumentException);
    const std::vector<Vector3> three(3);
    EXPECT_THROW(m->SetVertices(three), ArgumentException);
    EXPECT_EQ(m->vertexCount(), 4);
    EXPECT_EQ(m->triangles().size(), 6u);
}

TEST_F(EngineMesh, TheFiltersOwnMeshIsOneCloneAndTheSharedMeshStaysUntouched) {
    Ref<Mesh> shared = Quad();
    auto go = SceneObject::Create("A");
    Ref<MeshFilter> f = go->AddComponent<MeshFilter>();
    f->SetSharedMesh(shared);
    Ref<Mesh> own = f->mesh();
    ASSERT_TRUE(own);
    EXPECT_FALSE(own.SameObject(shared));
    EXPECT_EQ(own->GetName(), String("Quad Instance"));
    EXPECT_TRUE(f->sharedMesh() == own);
    EXPECT_TRUE(f->mesh() == own);
    const std::vector<Vector3> moved(4, Vector3{9, 9, 9});
    own->SetVertices(moved);
    EXPECT_EQ(shared->VerticesView()[0], Vector3(0, 0, 0));
    EXPECT_EQ(shared->vertexWriteCount(), 1);
}

TEST_F(EngineMesh, AFilterWithoutAMeshGivesANewEmptyMesh) {
    auto go = SceneObject::Create("A");
    Ref<Mesh> own = go->AddComponent<MeshFilter>()->mesh();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->vertexCount(), 0);
}

TEST_F(EngineMesh, ARequiredComponentIsAddedFirstAndOnlyWhenMissing) {
    auto go = SceneObject::Create("A");
    Ref<NeedsFilter> n = go->AddComponent<NeedsFilter>();
    EXPECT_TRUE(n->sawFilterInAwake);
    EXPECT_EQ(go->GetComponents<MeshFilter>().size(), 1u);
    go->AddComponent<NeedsFilter>();
    EXPECT_EQ(go->GetComponents<MeshFilter>().size(), 1u);
}

TEST_F(EngineMesh, AssetsLiveUntilDestroyedAndDestroyIsDeferredToTheFrameEnd) {
    const size_t before = Asset::LiveCount();
    Ref<Mesh> m = Mesh::Create();
    EXPECT_EQ(Asset::LiveCount(), before + 1);
    EngineObject::Destroy(m);
    EXPECT_TRUE(m);
    Engine::Step(0.1f);
    EXPECT_FALSE(m);
    EXPECT_EQ(Asset::LiveCount(), before);
}

TEST_F(EngineMesh, ResetDropsEveryAsset) {
    Ref<Mesh> m = Mesh::Create();
    Engine::Reset();
    EXPECT_FALSE(m);
    EXPECT_EQ(Asset::LiveCount(), 0u);
}

}  // namespace
