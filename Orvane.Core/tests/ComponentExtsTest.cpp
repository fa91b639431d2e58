#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Orvane.Core/extensions/ComponentExts.h"
#include "TestSupport.h"

using namespace Platform;
using Orvane::ComponentExts;

namespace {

class Mark : public Behaviour {};
class Extra : public Behaviour {};

const bool registered = [] {
    CodeUnit& unit = TypeRegistry::LoadUnit("Orvane.Core.Tests");
    TypeRegistry::Register<Mark>(unit, "ComponentExtsTest", "Mark").Base<Behaviour>();
    TypeRegistry::Register<Extra>(unit, "ComponentExtsTest", "Extra").Base<Behaviour>();
    return true;
}();

// P{Mark}: A{Mark}, H (the holder){Mark, Mark, Extra = receiver}, B (no Mark), Z (inactive){Mark};
// H -> K{Mark}
class ComponentExtsTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        p = Child("P", nullptr);
        p->AddComponent<Mark>();
        a = Child("A", p);
        a->AddComponent<Mark>();
        h = Child("H", p);
        first = h->AddComponent<Mark>();
        h->AddComponent<Mark>();
        receiver = h->AddComponent<Extra>();
        b = Child("B", p);
        z = Child("Z", p);
        z->AddComponent<Mark>();
        z->SetActive(false);
        k = Child("K", h);
        k->AddComponent<Mark>();
    }
    static Ref<SceneObject> Child(const char* name, const Ref<SceneObject>& parent) {
        auto go = SceneObject::Create(name);
        if (parent) go->TransformRef().SetParent(parent->transform());
        return go;
    }
    static Ref<SceneObject> HolderOf(const Ref<Mark>& m) { return m ? m->gameObject() : nullptr; }

    Ref<SceneObject> p, a, h, b, z, k;
    Ref<Mark> first;
    Ref<Extra> receiver;
};

TEST_F(ComponentExtsTest, LookupsStartAtTheHolder) {
    struct Case {
        const char* what;
        std::function<Ref<Mark>()> call;
        std::function<Ref<SceneObject>()> holder;
    };
    const std::vector<Case> cases = {
        {"below: the holder itself first", [&] { return ComponentExts::GetComponentInChildren<Mark>(receiver, "H"); },
         [&] { return h; }},
        {"below: a descendant", [&] { return ComponentExts::GetComponentInChildren<Mark>(receiver, "K"); },
         [&] { return k; }},
        {"below: not a peer", [&] { return ComponentExts::GetComponentInChildren<Mark>(receiver, "A"); },
         [] { return Ref<SceneObject>(); }},
        {"above: an ancestor", [&] { return ComponentExts::GetComponentInParent<Mark>(receiver, "P"); },
         [&] { return p; }},
        {"above: not a child", [&] { return ComponentExts::GetComponentInParent<Mark>(receiver, "K"); },
         [] { return Ref<SceneObject>(); }},
        {"peer: an inactive one by name", [&] { return ComponentExts::GetComponentInPeer<Mark>(receiver, "Z"); },
         [&] { return z; }},
        {"peer: the holder by name", [&] { return ComponentExts::GetComponentInPeer<Mark>(receiver, "H"); },
         [&] { return h; }},
        {"peer: a path below the parent", [&] { return ComponentExts::GetComponentInPeer<Mark>(receiver, "H/K"); },
         [&] { return k; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HolderOf(c.call()), c.holder());
    }
    EXPECT_EQ(ComponentExts::GetComponentInChildren<Mark>(receiver, "H"), first) << "the holder's first T";
    EXPECT_EQ(ComponentExts::GetComponentInChildren<Extra>(receiver, "H"), receiver) << "which can be the receiver";
}

TEST_F(ComponentExtsTest, GetOrAddFormsAddToTheFoundObject) {
    auto added = ComponentExts::GetOrAddComponentInPeer<Mark>(receiver, "B");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->gameObject(), b);
    EXPECT_EQ(ComponentExts::GetOrAddComponentInPeer<Mark>(receiver, "B"), added);
    EXPECT_FALSE(ComponentExts::GetOrAddComponentInPeer<Mark>(receiver, "nobody"));

    auto up = ComponentExts::GetOrAddComponentInParent<Extra>(receiver, "P");
    ASSERT_TRUE(up);
    EXPECT_EQ(up->gameObject(), p);
    auto down = ComponentExts::GetOrAddComponentInChildren<Extra>(receiver, "K");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->gameObject(), k);
    EXPECT_EQ(ComponentExts::GetOrAddComponentInChildren<Extra>(receiver, "H"), receiver);

    auto own = ComponentExts::GetOrAddComponent<Mark>(k->GetComponent<Mark>());
    EXPECT_EQ(own->gameObject(), k);
    auto fresh = ComponentExts::GetOrAddComponent(added, &TypeOf<Extra>());
    EXPECT_EQ(fresh->gameObject(), b);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Mark>(true).size(), 7u);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Extra>(true).size(), 4u);
}

TEST_F(ComponentExtsTest, PeerComponentsLeaveTheHolderOutByDefault) {
    auto holders = [](const std::vector<Ref<Mark>>& v) {
        std::vector<Ref<SceneObject>> out;
        out.reserve(v.size());
        for (const auto& m : v) out.push_back(m->gameObject());
        return out;
    };
    using V = std::vector<Ref<SceneObject>>;
    EXPECT_EQ(holders(ComponentExts::GetComponentsInPeer<Mark>(receiver)), (V{a}));
    const auto withSelf = ComponentExts::GetComponentsInPeer<Mark>(receiver, true);
    EXPECT_EQ(holders(withSelf), (V{a, h}));
    EXPECT_EQ(withSelf[1], first);
}

TEST_F(ComponentExtsTest, RemovingTheReceiverItselfReturnsItAndItStaysUsableUntilTheEndOfTheFrame) {
    Ref<Mark> self = first;
    EXPECT_EQ(ComponentExts::TryRemoveComponent<Mark>(self), self);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->GetName(), String("H"));
    EXPECT_EQ(ComponentExts::GetComponentsInPeer<Mark>(self).size(), 1u);
    Engine::Step(0.01f);
    EXPECT_FALSE(self);
    EXPECT_EQ(h->GetComponents<Mark>().size(), 1u) << "only the first went";
}

TEST_F(ComponentExtsTest, RemovalFormsWorkOnTheHolderAndReturnTheReceiver) {
    EXPECT_EQ(ComponentExts::TryRemoveComponent(receiver, &TypeOf<Mark>()), receiver);
    Engine::Step(0.01f);
    EXPECT_EQ(h->GetComponents<Mark>().size(), 1u);
    EXPECT_EQ(ComponentExts::TryRemoveComponent(receiver, String("Mark")), receiver);
    Engine::Step(0.01f);
    EXPECT_EQ(h->GetComponents<Mark>().size(), 0u);

    h->AddComponent<Mark>();
    h->AddComponent<Mark>();
    EXPECT_EQ(ComponentExts::TryRemoveComponents<Mark>(receiver), receiver);
    Engine::Step(0.01f);
    EXPECT_EQ(h->GetComponents<Mark>().size(), 0u);
    EXPECT_TRUE(receiver);

    EXPECT_EQ(ComponentExts::TryRemoveComponents<void>(receiver, &TypeOf<Extra>()), receiver);
    EXPECT_TRUE(receiver);
    Engine::Step(0.01f);
    EXPECT_FALSE(receiver);
    EXPECT_TRUE(a->GetComponent<Mark>()) << "peers are untouched";
}

TEST_F(ComponentExtsTest, MissingReceiverOrRootHolderRaises) {
    auto rootMark = p->GetComponent<Mark>();
    EXPECT_THROW(ComponentExts::GetComponentInPeer<Mark>(rootMark, "P"), NullReferenceException);
    EXPECT_THROW(ComponentExts::GetOrAddComponentInPeer<Extra>(rootMark, "P"), NullReferenceException);
    EXPECT_THROW(ComponentExts::GetComponentsInPeer<Mark>(rootMark), NullReferenceException);
    EXPECT_FALSE(p->GetComponent<Extra>());

    Ref<Mark> dead = k->GetComponent<Mark>();
    EngineObject::DestroyImmediate(dead);
    Ref<Mark> target;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"GetOrAddComponent<T>", [&] { ComponentExts::GetOrAddComponent<Mark>(target); }},
        {"GetOrAddComponent(type)", [&] { ComponentExts::GetOrAddComponent(target, &TypeOf<Mark>()); }},
        {"GetComponentInParent", [&] { ComponentExts::GetComponentInParent<Mark>(target, "P"); }},
        {"GetOrAddComponentInParent", [&] { ComponentExts::GetOrAddComponentInParent<Mark>(target, "P"); }},
        {"GetComponentInChildren", [&] { ComponentExts::GetComponentInChildren<Mark>(target, "K"); }},
        {"GetOrAddComponentInChildren", [&] { ComponentExts::GetOrAddComponentInChildren<Mark>(target, "K"); }},
        {"GetComponentInPeer", [&] { ComponentExts::GetComponentInPeer<Mark>(target, "A"); }},
        {"GetOrAddComponentInPeer", [&] { ComponentExts::GetOrAddComponentInPeer<Mark>(target, "A"); }},
        {"GetComponentsInPeer", [&] { ComponentExts::GetComponentsInPeer<Mark>(target, true); }},
        {"TryRemoveComponent<T>", [&] { ComponentExts::TryRemoveComponent<Mark>(target); }},
        {"TryRemoveComponent(type)", [&] { ComponentExts::TryRemoveComponent(target, &TypeOf<Mark>()); }},
        {"TryRemoveComponent(name)", [&] { ComponentExts::TryRemoveComponent(target, String("Mark")); }},
        {"TryRemoveComponents<T>", [&] { ComponentExts::TryRemoveComponents<Mark>(target); }},
        {"TryRemoveComponents<T>(type)", [&] { ComponentExts::TryRemoveComponents<int>(target, &TypeOf<Mark>()); }},
    };
    for (const Ref<Mark>& r : {dead, Ref<Mark>()}) {
        target = r;
        for (const auto& [what, call] : calls) {
            SCOPED_TRACE(what);
            EXPECT_THROW(call(), NullReferenceException);
        }
    }
    EXPECT_EQ(SceneObject::FindObjectsOfType<Mark>(true).size(), 5u);
}

}  // namespace
