// By-name reflection lookups fed arbitrary names: types by full name, code units
// by name, and members by name on every registered type. Lookups only: the
// by-name creation and invocation reach every registered type and must never
// be fed outside input. A name that matches nothing gives null; several
// same-named properties or methods raise AmbiguousMatchException.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Orvane.Core/utility/Assembly.h"
#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/core/String.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

template <class F>
void AmbiguityAllowed(F&& f) {
    try {
        f();
    } catch (const Platform::AmbiguousMatchException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Platform;
    using Orvane::Utility::Assembly;
    const String name(Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size)));

    const Type* t = Assembly::GetType(name);
    Check(t == TypeRegistry::FindByFullName(name) || String::IsNullOrEmpty(name));
    if (t) Check(t->FullName() == name);
    const CodeUnit* unit = Assembly::GetAssembly(name);
    if (unit) Check(unit->Name() == name && TypeRegistry::FindUnit(name) == unit);
    (void)Orvane::MemberNameOf(name.ToUtf8().c_str());

    for (const CodeUnit* u : TypeRegistry::CodeUnits()) {
        if (const Type* found = u->FindType(name)) Check(found->FullName() == name && found->Unit() == u);
        for (const Type* type : u->Types())
            for (MemberSet set : {MemberSet::All, MemberSet::Instance, MemberSet::Static}) {
                if (const FieldInfo* f = type->GetField(name, set)) Check(f->Name() == name);
                AmbiguityAllowed([&] {
                    if (const PropertyInfo* p = type->GetProperty(name, set)) Check(p->Name() == name);
                });
                AmbiguityAllowed([&] {
                    if (const MethodInfo* m = type->GetMethod(name, set)) Check(m->Name() == name);
                });
            }
    }
    return 0;
}
