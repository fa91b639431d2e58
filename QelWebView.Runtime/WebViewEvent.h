#pragma once
// The face of a component's event that game code sees: add and remove only.
// Raising stays with the component that owns the event list.
#include "platform/core/Delegate.h"

namespace Qel::UI {

template <class Arg>
class WebViewEvent {
public:
    using Handler = Platform::Delegate<void(Arg)>;
    explicit WebViewEvent(Platform::Event<void(Arg)>& e) noexcept : e_(&e) {}
    WebViewEvent(const WebViewEvent&) = delete;
    WebViewEvent& operator=(const WebViewEvent&) = delete;
    WebViewEvent& operator+=(const Handler& h) {
        e_->Add(h);
        return *this;
    }
    WebViewEvent& operator-=(const Handler& h) {
        e_->Remove(h);
        return *this;
    }

private:
    Platform::Event<void(Arg)>* e_;
};

}  // namespace Qel::UI
