// The terminal presenter: plain lines on a pipe; on a terminal a bar that fits
// the width and stays below the log lines. What a terminal shows is read back
// through a small model of one (rows of a given width that wrap).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/tests/EngineFixture.h"
#include "platform/ui/TerminalPresenter.h"
#include "platform/ui/Widgets.h"

using namespace Platform;
using namespace Platform::UI;

namespace {

// What a terminal shows: rows of cells that text fills and wraps at the right
// edge, with carriage return, line feed and clear-to-end-of-row. A narrower
// terminal cuts its rows (it does not reflow them).
class Screen {
public:
    explicit Screen(int columns) : columns_(columns) { rows_.emplace_back(Width()); }

    void Resize(int columns) {
        columns_ = columns;
        for (auto& r : rows_) r.resize(Width());
        col_ = std::min(col_, columns_);
    }
    void Feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            if (bytes.compare(i, 3, "\033[K") == 0) {
                for (int c = col_; c < columns_; ++c) rows_[row_][static_cast<size_t>(c)].clear();
                i += 3;
                continue;
            }
            if (bytes[i] == '\r' || bytes[i] == '\n') {
                if (bytes[i++] == '\r') col_ = 0;
                else NewRow();
                continue;
            }
            size_t n = 1;
            while (i + n < bytes.size() && (static_cast<unsigned char>(bytes[i + n]) & 0xC0) == 0x80) ++n;
            Put(bytes.substr(i, n));
            i += n;
        }
    }
    // The rows as text, without trailing blanks and blank rows at the end.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (const auto& r : rows_) {
            std::string text;
            for (const auto& c : r)
                if (c != kRightHalf) text += c.empty() ? std::string(" ") : c;
            while (!text.empty() && text.back() == ' ') text.pop_back();
            out.push_back(text);
        }
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }

private:
    // The cell a wide character covers beside its own.
    inline static const std::string kRightHalf = std::string(1, '\0');

    size_t Width() const { return static_cast<size_t>(columns_); }
    void NewRow() {
        ++row_;
        col_ = 0;
        if (row_ == rows_.size()) rows_.emplace_back(Width());
    }
    void Put(const std::string& ch) {
        const int w = DisplayColumns(ch);
        if (col_ + w > columns_) NewRow();
        rows_[row_][static_cast<size_t>(col_)] = ch;
        for (int k = 1; k < w; ++k) rows_[row_][static_cast<size_t>(col_) + static_cast<size_t>(k)] = kRightHalf;
        col_ += w;
    }

    int columns_;
    std::vector<std::vector<std::string>> rows_;
    size_t row_ = 0;
    int col_ = 0;
};

// A memory stream behind a console whose width a test sets, and the screen of
// a terminal that shows it.
struct Terminal {
    explicit Terminal(bool terminal, int width = 80) : columns(width), screen(width) {
        out = open_memstream(&buf, &len);
        console = std::make_shared<Console>(out, terminal, [this] { return columns; });
    }
    ~Terminal() {
        std::fclose(out);
        std::free(buf);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    std::string Written() {
        std::fflush(out);
        return std::string(buf, len);
    }
    void Resize(int width) {
        Rows();
        columns = width;
        screen.Resize(width);
    }
    std::vector<std::string> Rows() {
        const std::string all = Written();
        screen.Feed(all.substr(fed));
        fed = all.size();
        return screen.Rows();
    }

    int columns;
    Screen screen;
    size_t fed = 0;
    std::FILE* out = nullptr;
    char* buf = nullptr;
    size_t len = 0;
    std::shared_ptr<Console> console;
};

// The download's progress text: wide characters take two columns each.
const std::string kProgress =
    "\xE6\xAD\xA3\xE5\x9C\xA8\xE4\xB8\x8B\xE8\xBD\xBD\xE7\x9B\xB8\xE5\xBA\x94\xE8\xB5\x84\xE6\xBA\x90(5.0MB/10.0MB)";

class TerminalPresenterTest : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        label_ = SceneObject::Create("ui")->AddComponent<Label>();
        sliderObject_ = SceneObject::Create("slider");
        slider_ = sliderObject_->AddComponent<Slider>();
    }
    void TearDown() override {
        EngineFixture::TearDown();  // the presenters end their bars first
        terminals_.clear();
    }
    Terminal& NewTerminal(bool terminal, int columns = 80) {
        return *terminals_.emplace_back(std::make_unique<Terminal>(terminal, columns));
    }
    Ref<TerminalPresenter> Presenter(const Terminal& t) {
        return SceneObject::Create("p")->AddComponent<TerminalPresenter>([&](TerminalPresenter& p) {
            p.SetOutput(t.console);
            p.label = label_;
            p.slider = slider_;
        });
    }
    void Show(float value, const std::string& text) {
        slider_->SetValue(value);
        label_->SetText(String(text));
        Engine::Step(0.02f);
    }

    Ref<Label> label_;
    Ref<SceneObject> sliderObject_;
    Ref<Slider> slider_;
    std::vector<std::unique_ptr<Terminal>> terminals_;
};

TEST_F(TerminalPresenterTest, PlainOutputPrintsEachNewTextAndEachTenthOfProgress) {
    Terminal& pipe = NewTerminal(false);
    Presenter(pipe);
    sliderObject_->SetActive(false);
    label_->SetText("checking");
    Engine::Step(0.02f);
    Engine::Step(0.02f);
    sliderObject_->SetActive(true);
    for (float v : {0.01f, 0.05f, 0.12f, 0.13f, 0.5f}) Show(v, "loading");
    EXPECT_EQ(pipe.Written(), "checking\nprogress 0% loading\nprogress 10% loading\nprogress 50% loading\n");
}

TEST_F(TerminalPresenterTest, OnATerminalTheBarRedrawsInPlace) {
    Terminal& tty = NewTerminal(true);
    Presenter(tty);
    Show(0.5f, "half");
    Engine::Step(0.02f);  // nothing changed: nothing drawn
    std::string w = tty.Written();
    EXPECT_EQ(w.find('\n'), std::string::npos);
    EXPECT_NE(w.find("\r\033[K[###############...............]  50% half"), std::string::npos);
    EXPECT_EQ(w.rfind('\r'), w.find('\r'));
}

// Widths a terminal may have while the bar runs, the first and the one it has
// from the middle of the download on: the bar is one row at every step.
TEST_F(TerminalPresenterTest, TheBarFitsTheTerminalsWidthAndLeavesNoStaleRows) {
    struct Case {
        int firstColumns, columns;
        std::string text;
    };
    const Case cases[] = {
        {80, 80, kProgress}, {40, 40, kProgress}, {40, 40, std::string(60, 'x')}, {20, 20, kProgress},
        {9, 9, "x"},         {80, 40, kProgress}, {40, 100, kProgress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstColumns) + " then " + std::to_string(c.columns) + " columns: " + c.text);
        Terminal& tty = NewTerminal(true, c.firstColumns);
        auto presenter = Presenter(tty);
        std::string lastRow;
        for (int step = 1; step <= 10; ++step) {
            if (step == 6) tty.Resize(c.columns);
            Show(static_cast<float>(step) / 10.0f, c.text);
            const auto rows = tty.Rows();
            ASSERT_EQ(rows.size(), 1u) << "step " << step << ":\n" << tty.Written();
            lastRow = rows[0];
            EXPECT_LE(DisplayColumns(lastRow), tty.columns - 1) << lastRow;
            EXPECT_EQ(lastRow.rfind('[', 0), 0u) << lastRow;
        }
        EXPECT_NE(lastRow.find("100%"), std::string::npos) << lastRow;
        EngineObject::DestroyImmediate(presenter->gameObject());
    }
}

TEST_F(TerminalPresenterTest, ALogLineTakesTheBarsRowAndTheBarIsDrawnAgainBelowIt) {
    Terminal& tty = NewTerminal(true, 40);
    auto console = std::make_shared<ConsoleSink>(false, tty.console);
    Log::AddSink(console);
    Presenter(tty);
    Show(0.5f, kProgress);
    Log::Info("Asset catalogue: retrying");
    Log::Warning("second line");
    Show(0.6f, kProgress);
    Log::RemoveSink(console);
    const auto rows = tty.Rows();
    ASSERT_EQ(rows.size(), 3u) << tty.Written();
    EXPECT_EQ(rows[0], "Asset catalogue: retrying");
    EXPECT_EQ(rows[1], "Warning: second line");
    EXPECT_EQ(rows[2].rfind("[######....]  60% ", 0), 0u) << rows[2];
}

TEST_F(TerminalPresenterTest, WhenTheBarEndsItStaysAsALineAndTheTextFollowsBelow) {
    Terminal& tty = NewTerminal(true, 40);
    Presenter(tty);
    Show(1.0f, "done");
    sliderObject_->SetActive(false);
    label_->SetText("failed");
    Engine::Step(0.02f);
    const auto rows = tty.Rows();
    ASSERT_EQ(rows.size(), 2u) << tty.Written();
    EXPECT_EQ(rows[0].rfind("[##########", 0), 0u) << rows[0];
    EXPECT_EQ(rows[1], "failed");
}

}  // namespace
