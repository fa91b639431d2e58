// A well-formed code unit: an interface and a class that implements it.
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/interp/CodeUnitEntry.h"

namespace InterpGood {

struct IGadget {
    virtual ~IGadget() = default;
    virtual int Size() const = 0;
};

struct Gadget : Platform::Object, IGadget {
    int32_t size = 7;
    int Size() const override { return size; }
};

void RegisterTypes(Platform::CodeUnit& unit) {
    using Platform::TypeRegistry;
    TypeRegistry::Register<IGadget>(unit, "InterpGood", "IGadget").Flags(Platform::TypeFlags::Interface);
    TypeRegistry::Register<Gadget>(unit, "InterpGood", "Gadget")
        .Base<Platform::Object>()
        .Implements<IGadget>()
        .Field("size", &Gadget::size);
}

}  // namespace InterpGood

ORVANE_CODE_UNIT("Tests.Interp.Good", InterpGood::RegisterTypes)
