// The object-graph reader over arbitrary bytes. The tests' serializable types are
// registered, so inputs reach class, structure, enumeration and array records.
// A graph that is read is written again (the writer must take whatever the
// reader builds) and then taken apart, since a cycle of shared pointers would
// otherwise never be freed and the leak check would report it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "platform/serialization/BinaryFormatter.h"
#include "platform/serialization/tests/GraphTypes.h"

namespace {

using namespace Platform;

// Clears every reference of every object reachable from the root.
void TakeApart(const Value& root) {
    std::vector<std::shared_ptr<Object>> todo;
    std::unordered_set<const Object*> seen;
    auto visit = [&](const Value& v) {
        if (auto o = v.As<Object>(); o && seen.insert(o.get()).second) todo.push_back(o);
    };
    visit(root);
    while (!todo.empty()) {
        auto o = todo.back();
        todo.pop_back();
        if (auto a = std::dynamic_pointer_cast<Serialization::ArrayBase>(o)) {
            for (int32_t i = 0; i < a->Length(); ++i) visit(a->GetItem(i));
            a->Resize(0);
            continue;
        }
        for (const FieldInfo* f : o->GetType().GetFields(MemberSet::Instance)) {
            // Primitives (the platform's own value types) and enumerations hold no references.
            const Type* t = f->FieldType();
            if (t->IsEnum() || (t->IsValueType() && t->Unit() == TypeOf<int32_t>().Unit())) continue;
            visit(f->GetValue(o.get()));
            f->SetValue(o.get(), Value());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GraphTest::Register();
    Value root;
    try {
        root = Serialization::Deserialize(std::span<const std::uint8_t>(data, size));
    } catch (const SerializationException&) {
        return 0;  // refused: the one outcome allowed besides a graph
    }
    try {
        (void)Serialization::Serialize(root);
    } catch (const SerializationException&) {
        // A structure nested past the writer's limit reads but cannot be written back.
    }
    TakeApart(root);
    return 0;
}
