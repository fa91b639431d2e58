#pragma once
// Methods a component offers to message delivery (Engine::SendMessage), declared
// per class:
//   const MessageTable* Messages() const override {
//       static const MessageTable t = MessageTable::Of<MyComp>({{"OnPing", &MyComp::OnPing}});
//       return &t;
//   }
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/core/String.h"
#include "platform/engine/Fwd.h"

namespace Platform {

class MessageTable {
public:
    using Target = std::function<void(Behaviour&, const String&)>;
    template <class C>
    static MessageTable Of(std::initializer_list<std::pair<const char*, void (C::*)(String)>> entries) {
        MessageTable t;
        for (const auto& [name, fn] : entries) {
            auto m = fn;
            t.entries_.emplace_back(String(name),
                                    [m](Behaviour& b, const String& arg) { (static_cast<C&>(b).*m)(arg); });
        }
        return t;
    }
    const Target* Find(const String& method) const {
        for (const auto& e : entries_)
            if (e.first == method) return &e.second;
        return nullptr;
    }

private:
    std::vector<std::pair<String, Target>> entries_;
};

}  // namespace Platform
