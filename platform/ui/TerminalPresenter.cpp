#include "platform/ui/TerminalPresenter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Platform::UI {

namespace {

constexpr int kBarMarks = 30;
constexpr int kFewestBarMarks = 10;
// "[", "] ", "100%" and " " around the marks.
constexpr int kBarFrame = 8;

bool SliderShown(const Ref<Slider>& s) { return s && s->gameObject() && s->gameObject()->activeInHierarchy(); }

}  // namespace

std::string BarLine(float value, const std::string& text, int columns) {
    const float v = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    const int room = std::max(0, columns - 1);
    const int marks = std::clamp(room - kBarFrame - DisplayColumns(text),
                                 std::min(kFewestBarMarks, std::max(0, room - kBarFrame)), kBarMarks);
    const int filled = static_cast<int>(v * static_cast<float>(marks));
    std::string line = "[";
    line.append(static_cast<size_t>(filled), '#');
    line.append(static_cast<size_t>(marks - filled), '.');
    char percent[8];
    std::snprintf(percent, sizeof percent, "] %3d%% ", static_cast<int>(v * 100));
    line += percent;
    line += text;
    return std::string(FitColumns(line, room));
}

void TerminalPresenter::Awake() {
    if (!console_) console_ = Console::Stdout();
}

void TerminalPresenter::DrawBar(float value, const std::string& text, int columns) {
    console_->ShowLive(BarLine(value, text, columns));
    barShown_ = true;
}

void TerminalPresenter::EndBar() {
    if (!barShown_) return;
    console_->EndLive();
    barShown_ = false;
}

void TerminalPresenter::LateUpdate() {
    if (!console_) return;
    const bool textChanged = label && label->version() != shownVersion_;
    const std::string text = label ? label->text().ToUtf8() : std::string();
    if (label) shownVersion_ = label->version();

    if (SliderShown(slider)) {
        const float v = slider->value();
        if (console_->IsTerminal()) {
            // Asked each frame, so a resized terminal gets a bar of its new width.
            const int columns = console_->Columns();
            if (textChanged || !barShown_ || v != drawnValue_ || columns != drawnColumns_) DrawBar(v, text, columns);
            drawnValue_ = v;
            drawnColumns_ = columns;
            return;
        }
        const int tenth = static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 10);
        if (tenth != lastTenth_) {
            console_->WriteLine("progress " + std::to_string(tenth * 10) + "% " + text);
            lastTenth_ = tenth;
        }
        return;
    }
    lastTenth_ = -1;
    if (textChanged) {
        EndBar();
        console_->WriteLine(text);
    }
}

void TerminalPresenter::OnDestroy() {
    if (console_) EndBar();
}

}  // namespace Platform::UI
