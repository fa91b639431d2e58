#include "platform/engine/Gui.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/engine/Log.h"

namespace Platform {

namespace {

struct Scripts {
    std::vector<std::pair<String, int32_t>> buttonsByText;
    std::vector<int32_t> buttonsByOrder;
    std::vector<std::pair<String, bool>> toggles;
    std::map<int32_t, float> sliders;
    std::map<int32_t, int32_t> grids;
    std::map<int32_t, std::pair<float, float>> drags;
};

struct Deferred {
    int32_t id;
    std::function<void(int32_t)> function;
};

struct GuiState {
    std::vector<GuiCall> current, last;
    std::vector<Deferred> windows;
    int32_t depth = 0, lastOpen = 0;
    int32_t buttons = 0, sliders = 0, grids = 0;
    std::map<String, int32_t> buttonTexts;
    Scripts next, active;
    float scale[3] = {1, 1, 1};
};

GuiState& G() {
    static GuiState s;
    return s;
}

GuiCall& Record(GuiCallKind kind) {
    GuiState& g = G();
    GuiCall c;
    c.kind = kind;
    c.depth = g.depth;
    g.current.push_back(std::move(c));
    return g.current.back();
}

}  // namespace

void Gui::SetScale(float x, float y, float z) {
    GuiCall& c = Record(GuiCallKind::Scale);
    c.value = x;
    c.lo = y;
    c.hi = z;
    G().scale[0] = x;
    G().scale[1] = y;
    G().scale[2] = z;
}

void Gui::Space(float pixels) { Record(GuiCallKind::Space).value = pixels; }

bool Gui::Toggle(bool value, const String& text) {
    GuiState& g = G();
    bool result = value;
    auto& toggles = g.active.toggles;
    auto it = std::find_if(toggles.begin(), toggles.end(), [&](const auto& t) { return t.first == text; });
    if (it != toggles.end()) {
        result = it->second;
        toggles.erase(it);
    }
    GuiCall& c = Record(GuiCallKind::Toggle);
    c.text = text;
    c.selected = value ? 1 : 0;
    c.result = result ? 1.f : 0.f;
    return result;
}

bool Gui::Button(const String& text, float maxWidth) {
    GuiState& g = G();
    const int32_t order = g.buttons++;
    const int32_t occurrence = g.buttonTexts[text]++;
    bool pressed = false;
    auto& byText = g.active.buttonsByText;
    auto it = std::find(byText.begin(), byText.end(), std::make_pair(text, occurrence));
    if (it != byText.end()) {
        pressed = true;
        byText.erase(it);
    }
    auto& byOrder = g.active.buttonsByOrder;
    if (auto o = std::find(byOrder.begin(), byOrder.end(), order); o != byOrder.end()) {
        pressed = true;
        byOrder.erase(o);
    }
    GuiCall& c = Record(GuiCallKind::Button);
    c.text = text;
    c.maxWidth = maxWidth;
    c.result = pressed ? 1.f : 0.f;
    return pressed;
}

void Gui::Label(const String& text, float maxWidth) {
    GuiCall& c = Record(GuiCallKind::Label);
    c.text = text;
    c.maxWidth = maxWidth;
}

float Gui::HorizontalSlider(float value, float lo, float hi) {
    GuiState& g = G();
    const int32_t order = g.sliders++;
    float result = value;  // untouched: unchanged, even outside the range
    if (auto it = g.active.sliders.find(order); it != g.active.sliders.end()) {
        result = std::clamp(it->second, lo, hi);
        g.active.sliders.erase(it);
    }
    GuiCall& c = Record(GuiCallKind::Slider);
    c.value = value;
    c.lo = lo;
    c.hi = hi;
    c.result = result;
    return result;
}

int32_t Gui::SelectionGrid(int32_t selected, const std::vector<String>& texts, int32_t columns) {
    GuiState& g = G();
    const int32_t order = g.grids++;
    int32_t result = selected;
    if (auto it = g.active.grids.find(order); it != g.active.grids.end()) {
        if (it->second >= 0 && it->second < static_cast<int32_t>(texts.size())) result = it->second;
        g.active.grids.erase(it);
    }
    GuiCall& c = Record(GuiCallKind::SelectionGrid);
    c.texts = texts;
    c.columns = columns;
    c.selected = selected;
    c.result = static_cast<float>(result);
    return result;
}

void Gui::BeginHorizontal() {
    Record(GuiCallKind::BeginHorizontal);
    ++G().depth;
}

void Gui::EndHorizontal() {
    --G().depth;
    Record(GuiCallKind::EndHorizontal);
}

void Gui::BeginVertical(const String& style) {
    Record(GuiCallKind::BeginVertical).text = style;
    ++G().depth;
}

void Gui::EndVertical() {
    --G().depth;
    Record(GuiCallKind::EndVertical);
}

Rect Gui::Window(int32_t id, Rect rect, std::function<void(int32_t)> function, const String& title) {
    GuiState& g = G();
    GuiCall& c = Record(GuiCallKind::Window);
    c.id = id;
    c.rect = rect;
    c.text = title;
    if (auto it = g.active.drags.find(id); it != g.active.drags.end()) {
        rect.x += it->second.first;
        rect.y += it->second.second;
        g.active.drags.erase(it);
    }
    if (function) g.windows.push_back({id, std::move(function)});
    return rect;
}

void Gui::DragWindow(Rect area) { Record(GuiCallKind::DragWindow).rect = area; }

void Gui::BeginPass() {
    GuiState& g = G();
    g.current.clear();
    g.windows.clear();
    g.depth = 0;
    g.buttons = g.sliders = g.grids = 0;
    g.buttonTexts.clear();
    g.active = std::move(g.next);
    g.next = Scripts{};
}

void Gui::EndPass() {
    GuiState& g = G();
    // Window functions may draw further windows; those run too, in order.
    for (size_t i = 0; i < g.windows.size(); ++i) {
        Deferred w = std::move(g.windows[i]);
        Record(GuiCallKind::WindowFunction).id = w.id;
        try {
            w.function(w.id);
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    g.windows.clear();
    g.lastOpen = g.depth;
    g.last = std::move(g.current);
    g.current.clear();
    g.active = Scripts{};
}

void Gui::Reset() { G() = GuiState{}; }

const std::vector<GuiCall>& Gui::LastPass() { return G().last; }
float Gui::ScaleX() { return G().scale[0]; }
float Gui::ScaleY() { return G().scale[1]; }
int32_t Gui::LastPassOpenGroups() { return G().lastOpen; }

void Gui::PressButton(const String& text, int32_t occurrence) { G().next.buttonsByText.emplace_back(text, occurrence); }
void Gui::PressButtonAt(int32_t order) { G().next.buttonsByOrder.push_back(order); }
void Gui::SetToggle(const String& text, bool value) { G().next.toggles.emplace_back(text, value); }
void Gui::MoveSlider(int32_t order, float value) { G().next.sliders[order] = value; }
void Gui::PickGridCell(int32_t gridOrder, int32_t index) { G().next.grids[gridOrder] = index; }
void Gui::DragWindowBy(int32_t id, float dx, float dy) { G().next.drags[id] = {dx, dy}; }

}  // namespace Platform
