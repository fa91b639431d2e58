#include "Orvane.Core/runtime/DebugWindow.h"

#include <algorithm>

#include "Orvane.Core/utility/Assembly.h"
#include "platform/core/Numeric.h"
#include "platform/core/ToText.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"

using namespace Platform;

namespace Orvane {

namespace {

float Round(float v) { return static_cast<float>(Numeric::RoundHalfEven(v)); }

float RoundTenths(float v) { return Round(v * 10.0f) / 10.0f; }

}  // namespace

DebugWindow::DebugWindow() = default;

void DebugWindow::Awake() { InitWindow(); }

void DebugWindow::Start() { DiscoverPages(); }

void DebugWindow::InitWindow() {
    rectWidth = 0.3f * static_cast<float>(Screen::width());
    rectHeight = 0.3f * static_cast<float>(Screen::height());
    windowRect = Rect{10, 32, rectWidth, rectHeight};
    windowScale = tempWindowScale = 2;
    wndDataRefreshInterval = 1;
}

void DebugWindow::DiscoverPages() {
    // Only the unit of this window's own run-time class is searched, so the
    // framework's plain window has no pages; a game unit's subclass brings its own.
    const auto pages = Utility::Assembly::GetDerivedTypeInstances(&TypeOf<DebugWindowBase>(), GetType().Unit());
    debugWndNames.clear();
    debugWndDict.clear();
    for (const auto& obj : pages) {
        auto page = std::dynamic_pointer_cast<DebugWindowBase>(obj);
        const String name = obj->GetType().Name();
        // Two page classes with one short name: the first keeps it, in the grid and the map alike.
        if (std::find(debugWndNames.begin(), debugWndNames.end(), name) != debugWndNames.end()) continue;
        debugWndNames.push_back(name);
        debugWndDict.emplace_back(name, std::move(page));
    }
}

void DebugWindow::Update() {
    currentTime += Time::deltaTime();
    if (currentTime > wndDataRefreshInterval) {
        currentTime = 0;
        for (const auto& [name, page] : debugWndDict) page->OnRefreshData();
    }
}

void DebugWindow::OnGUI() {
    Gui::SetScale(windowScale, windowScale, 1);
    Gui::Space(16);
    wndMinimize = Gui::Toggle(wndMinimize, "<b>显示debugWindow</b>");
    if (Gui::Button("重置界面")) InitWindow();
    if (wndMinimize)
        windowRect = Gui::Window(
            0, windowRect, [this](int32_t id) { DrawWindow(id); }, "<b>DebugWindow</b>");
}

void DebugWindow::DrawWindow(int32_t windowId) {
    (void)windowId;
    Gui::DragWindow(dragRect);
    Gui::Space(16);
    selectedTabIndex = Gui::SelectionGrid(selectedTabIndex, tabNames, 2);
    if (selectedTabIndex == 0) DrawModuleTab();
    else if (selectedTabIndex == 1) DrawSettingTab();
}

void DebugWindow::DrawModuleTab() {
    Gui::BeginHorizontal();
    Gui::Label(String("数据刷新间隔") + ToText(wndDataRefreshInterval) + String("秒: "), 128);
    wndDataRefreshInterval = RoundTenths(Gui::HorizontalSlider(wndDataRefreshInterval, 0.1f, 10));
    Gui::EndHorizontal();
    if (debugWndNames.empty()) return;
    selectedWndIndex = Gui::SelectionGrid(selectedWndIndex, debugWndNames, 4);
    // The grid keeps whatever index it was given, so a stale or foreign one
    // arrives here unchanged: it raises as the page list's own indexer would.
    if (selectedWndIndex < 0 || static_cast<size_t>(selectedWndIndex) >= debugWndDict.size())
        throw ArgumentOutOfRangeException(
            "index", String("Index was out of range. Must be non-negative and less than the size of the collection."));
    debugWndDict[static_cast<size_t>(selectedWndIndex)].second->OnGUI(windowRect);
}

void DebugWindow::DrawSettingTab() {
    Gui::Space(16);
    Gui::BeginVertical("box");
    Gui::BeginHorizontal();
    Gui::Label(String("窗口缩放倍数:") + ToText(tempWindowScale), 128);
    if (Gui::Button("缩小", 64)) {
        const float s = std::max(tempWindowScale - 0.1f, 0.1f);
        windowScale = tempWindowScale = s;
    }
    tempWindowScale = RoundTenths(Gui::HorizontalSlider(tempWindowScale, 0.1f, 4));
    if (Gui::Button("放大", 64)) {
        const float s = std::min(tempWindowScale + 0.1f, 8.0f);
        windowScale = tempWindowScale = s;
    }
    Gui::EndHorizontal();
    Gui::Space(8);
    Gui::BeginHorizontal();
    Gui::Label(String("Width ") + ToText(rectWidth), 128);
    rectWidth = Round(Gui::HorizontalSlider(rectWidth, 320, 2000));
    Gui::EndHorizontal();
    Gui::BeginHorizontal();
    Gui::Label(String("Height ") + ToText(rectHeight), 128);
    rectHeight = Round(Gui::HorizontalSlider(rectHeight, 320, 2000));
    Gui::EndHorizontal();
    if (Gui::Button("更改尺寸", 128)) {
        windowRect.width = rectWidth;
        windowRect.height = rectHeight;
    }
    Gui::EndVertical();
}

}  // namespace Orvane
