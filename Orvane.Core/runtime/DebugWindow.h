#pragma once
// The on-screen debug window: a toggle and a reset button in the top-left corner
// and, while shown, a draggable window with a modules tab (the debug pages) and a
// settings tab (GUI scale and window size).
#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

#include "Orvane.Core/runtime/DebugWindowBase.h"
#include "platform/core/String.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Scene.h"

namespace Orvane {

class DebugWindow : public Platform::Behaviour {
public:
    DebugWindow();
    bool OnePerObject() const override { return true; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    friend struct DebugWindowProbe;  // tests observe the private state

    void InitWindow();
    void DiscoverPages();
    void DrawWindow(int32_t windowId);
    void DrawModuleTab();
    void DrawSettingTab();

    float wndDataRefreshInterval = 1;
    float currentTime = 0;
    Platform::Rect windowRect;
    Platform::Rect dragRect{0, 0, FLT_MAX, 25};
    float windowScale = 0;
    float tempWindowScale = 0;
    int32_t selectedWndIndex = 0;
    int32_t selectedTabIndex = 0;
    std::vector<Platform::String> debugWndNames;
    // In discovery order, which is the order pages are refreshed in.
    std::vector<std::pair<Platform::String, std::shared_ptr<DebugWindowBase>>> debugWndDict;
    float rectWidth = 0;
    float rectHeight = 0;
    std::vector<Platform::String> tabNames{"模块", "设置"};
    bool wndMinimize = false;  // true while the window is shown, despite the name (a name games bind to)
};

}  // namespace Orvane
