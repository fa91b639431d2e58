#pragma once
// A page of the debug window. The window makes one page of every concrete class
// derived from this one in the code unit of the window's own run-time class.
#include "platform/core/Object.h"
#include "platform/engine/Gui.h"

namespace Orvane {

class DebugWindowBase : public Platform::Object {
public:
    DebugWindowBase() = default;
    // Abstract, yet both operations keep their empty defaults.
    ~DebugWindowBase() override = 0;
    // On every page each time the refresh interval has passed.
    virtual void OnRefreshData() {}
    // On the selected page while the modules tab is drawn, with the window's rectangle.
    virtual void OnGUI(Platform::Rect wndRect) { (void)wndRect; }
};

}  // namespace Orvane
