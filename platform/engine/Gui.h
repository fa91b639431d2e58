#pragma once
// The immediate-mode GUI of the headless engine. Components draw from their GUI
// callback (frame step 9); nothing is rendered. Every call of a pass is recorded,
// and scripted input for the next pass stands in for the user: press a button by
// its text or order, set a toggle, move a slider, pick a grid cell, drag a window.
//
// A window call returns its rectangle at once (moved by a scripted drag) and
// keeps its window function; the functions of all windows drawn in a pass run
// at the end of that pass, after every component's GUI callback has returned.
// A slider returns the value it was given, even outside its range, unless a
// script moves it; a scripted value is clamped to the range.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/String.h"
#include "platform/math/Rect.h"

namespace Platform {

enum class GuiCallKind {
    Scale,          // value = x scale, lo = y scale, hi = z scale
    Space,          // value = pixels
    Toggle,         // text, selected = value shown (0/1), result = returned (0/1)
    Button,         // text, maxWidth, result = pressed (0/1)
    Label,          // text, maxWidth
    Slider,         // value, lo, hi, result = returned value
    SelectionGrid,  // texts, columns, selected, result = returned index
    BeginHorizontal,
    EndHorizontal,
    BeginVertical,  // text = style name
    EndVertical,
    Window,          // id, rect, text = title
    WindowFunction,  // id: the window function of window `id` starts
    DragWindow,      // rect
};

struct GuiCall {
    GuiCallKind kind = GuiCallKind::Space;
    String text;
    std::vector<String> texts;
    float value = 0, lo = 0, hi = 0, maxWidth = -1, result = 0;
    int32_t id = 0, columns = 0, selected = 0;
    Rect rect;
    int32_t depth = 0;  // open groups around the call
};

class Gui {
public:
    static constexpr float NoMaxWidth = -1;

    // Scale of everything drawn after it, from the screen's top-left corner.
    static void SetScale(float x, float y, float z = 1);
    static void Space(float pixels);
    static bool Toggle(bool value, const String& text);
    static bool Button(const String& text, float maxWidth = NoMaxWidth);
    static void Label(const String& text, float maxWidth = NoMaxWidth);
    static float HorizontalSlider(float value, float lo, float hi);
    static int32_t SelectionGrid(int32_t selected, const std::vector<String>& texts, int32_t columns);
    static void BeginHorizontal();
    static void EndHorizontal();
    static void BeginVertical(const String& style = nullptr);
    static void EndVertical();
    static Rect Window(int32_t id, Rect rect, std::function<void(int32_t)> function, const String& title);
    // Inside a window function: the strip, in window coordinates, by which it is dragged.
    static void DragWindow(Rect area);

    // ---- the engine's side ----
    static void BeginPass();
    // Runs the window functions of the pass; an error is reported like a callback's.
    static void EndPass();
    // Drops recordings, scripts and the scale (engine reset).
    static void Reset();

    // ---- observation and scripted input (tests, the app) ----
    // The calls of the last finished pass, in call order.
    static const std::vector<GuiCall>& LastPass();
    // The scale last set, (1, 1, 1) before any.
    static float ScaleX();
    static float ScaleY();
    // Groups left open at the end of the last pass (0 when balanced).
    static int32_t LastPassOpenGroups();
    // Scripts for the next pass; each applies once.
    static void PressButton(const String& text, int32_t occurrence = 0);
    static void PressButtonAt(int32_t order);
    static void SetToggle(const String& text, bool value);
    static void MoveSlider(int32_t order, float value);
    static void PickGridCell(int32_t gridOrder, int32_t index);
    static void DragWindowBy(int32_t id, float dx, float dy);
};

}  // namespace Platform
