#include "platform/ui/TerminalPresenter.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace Platform::UI {

namespace {

constexpr int kBarWidth = 30;

bool SliderShown(const Ref<Slider>& s) { return s && s->gameObject() && s->gameObject()->activeInHierarchy(); }

}  // namespace

void TerminalPresenter::Awake() {
    if (!out_) SetOutput(stdout, ::isatty(::fileno(stdout)) == 1);
}

void TerminalPresenter::DrawBar(float value, const std::string& text) {
    const float v = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    const int filled = static_cast<int>(v * kBarWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '.');
    // Carriage return and clear-to-end: the bar redraws in place.
    std::fprintf(out_, "\r\033[K[%s] %3d%% %s", bar.c_str(), static_cast<int>(v * 100), text.c_str());
    std::fflush(out_);
    barShown_ = true;
}

void TerminalPresenter::EndBar() {
    if (!barShown_) return;
    std::fputc('\n', out_);
    std::fflush(out_);
    barShown_ = false;
}

void TerminalPresenter::LateUpdate() {
    if (!out_) return;
    const bool textChanged = label && label->version() != shownVersion_;
    const std::string text = label ? label->text().ToUtf8() : std::string();
    if (label) shownVersion_ = label->version();

    if (SliderShown(slider)) {
        const float v = slider->value();
        if (terminal_) {
            if (textChanged || !barShown_ || v != drawnValue_) DrawBar(v, text);
            drawnValue_ = v;
            return;
        }
        const int tenth = static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 10);
        if (tenth != lastTenth_) {
            std::fprintf(out_, "progress %d%% %s\n", tenth * 10, text.c_str());
            std::fflush(out_);
            lastTenth_ = tenth;
        }
        return;
    }
    lastTenth_ = -1;
    if (textChanged) {
        EndBar();
        std::fprintf(out_, "%s\n", text.c_str());
        std::fflush(out_);
    }
}

void TerminalPresenter::OnDestroy() {
    if (out_) EndBar();
}

}  // namespace Platform::UI
