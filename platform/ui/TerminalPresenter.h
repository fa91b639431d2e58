#pragma once
// Shows a status label and a progress slider on the desktop's console, once a
// frame after the frame's updates. On a terminal the slider is a bar redrawn in
// place as the console's live line, with the label's text beside it, fitted to
// the terminal's width as it is at each frame (so it never wraps), and log
// lines scroll above it; otherwise (a pipe, a log file) each new label text is
// one plain line and the slider one line per tenth it crosses, so a redirected
// run stays short.
#include <memory>
#include <string>

#include "platform/engine/Console.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Widgets.h"

namespace Platform::UI {

class TerminalPresenter : public Behaviour {
public:
    Ref<Label> label;
    Ref<Slider> slider;

    // Where it draws (standard output's console unless set); the console being
    // a terminal or not decides the form.
    void SetOutput(std::shared_ptr<Console> console) { console_ = std::move(console); }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void DrawBar(float value, const std::string& text, int columns);
    void EndBar();

    std::shared_ptr<Console> console_;
    uint64_t shownVersion_ = ~uint64_t{0};
    bool barShown_ = false;
    int lastTenth_ = -1;
    float drawnValue_ = -1.0f;
    int drawnColumns_ = -1;
};

// The bar's line: "[####......]  40% text", at most `columns` - 1 columns wide
// (the last column is left free: writing there makes some terminals wrap). The
// bar is 30 marks when there is room and shrinks to 10 before the text is cut.
std::string BarLine(float value, const std::string& text, int columns);

}  // namespace Platform::UI
