#pragma once
// Shows a status label and a progress slider on the desktop's terminal, once a
// frame after the frame's updates. On a terminal the slider is a bar redrawn in
// place with the label's text beside it; otherwise (a pipe, a log file) each new
// label text is one plain line and the slider one line per tenth it crosses, so
// a redirected run stays short.
#include <cstdio>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/ui/Widgets.h"

namespace Platform::UI {

class TerminalPresenter : public Behaviour {
public:
    Ref<Label> label;
    Ref<Slider> slider;

    // Where it draws; a terminal or not decides the form (tests set both).
    void SetOutput(std::FILE* out, bool terminal) {
        out_ = out;
        terminal_ = terminal;
    }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void DrawBar(float value, const std::string& text);
    void EndBar();

    std::FILE* out_ = nullptr;
    bool terminal_ = false;
    uint64_t shownVersion_ = ~uint64_t{0};
    bool barShown_ = false;
    int lastTenth_ = -1;
    float drawnValue_ = -1.0f;
};

}  // namespace Platform::UI
