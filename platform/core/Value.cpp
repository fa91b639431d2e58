#include "platform/core/Value.h"

#include <cmath>
#include <typeinfo>

#include "platform/core/NumberFormat.h"
#include "platform/core/ToText.h"

namespace Platform {

namespace {
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// The shortest round-trip text lives with the rest of number formatting.
String FloatText(float v) { return NumberFormat::Shortest(v); }

String DoubleText(double v) { return NumberFormat::Shortest(v); }

String ToText(const std::exception& e) {
    if (auto p = dynamic_cast<const Exception*>(&e)) return p->ToString();
    return String("System.Exception: ") + String(e.what());
}

bool operator==(const Value& a, const Value& b) {
    if (a.v_.index() != b.v_.index()) return false;
    if (auto pa = std::get_if<std::shared_ptr<Object>>(&a.v_)) {
        const auto& pb = std::get<std::shared_ptr<Object>>(b.v_);
        return pa->get() == pb.get() || (*pa)->Equals(*pb);
    }
    if (auto pa = std::get_if<float>(&a.v_)) {  // the platform: NaN equals NaN
        float x = *pa, y = std::get<float>(b.v_);
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (auto pa = std::get_if<double>(&a.v_)) {
        double x = *pa, y = std::get<double>(b.v_);
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return a.v_ == b.v_;
}

String Value::ToString() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return String::Empty(); },
                          [](bool b) { return ToText(b); },
                          [](char16_t c) { return ToText(c); },
                          [](float f) { return ToText(f); },
                          [](double d) { return ToText(d); },
                          [](const String& s) { return s; },
                          [](const EnumBox& e) {
                              String n = e.type->EnumName(e.raw);
                              return n.IsNull() ? String(fmt::format("{}", e.raw)) : n;
                          },
                          [](const std::shared_ptr<Object>& o) { return o->ToString(); },
                          [](auto i) { return String(fmt::format("{}", i)); },
                      },
                      v_);
}

const Type* Value::GetType() const {
    return std::visit(Overloaded{
                          [](std::monostate) -> const Type* { return nullptr; },
                          [](const EnumBox& e) -> const Type* { return e.type; },
                          [](const std::shared_ptr<Object>& o) -> const Type* { return &o->GetType(); },
                          [](const auto& x) -> const Type* { return &TypeRegistry::Of(typeid(x)); },
                      },
                      v_);
}

}  // namespace Platform
