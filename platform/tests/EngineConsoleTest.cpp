// The console's column counts, by which the terminal presenter fits its bar.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Console.h"

using namespace Platform;

namespace {

TEST(Console, ColumnsCountWideCharactersTwiceAndMarksNotAtAll) {
    struct Case {
        const char* text;
        int columns;
    };
    const Case cases[] = {
        {"", 0},
        {"progress 50%", 12},
        {"\xE6\xAD\xA3\xE5\x9C\xA8", 4},  // two CJK ideographs
        {"\xEF\xBC\xA1", 2},              // a full-width Latin letter
        {"e\xCC\x81", 1},                 // e and a combining acute accent
        {"\xE2\x80\xA6", 1},              // an ellipsis
        {"a\xFF"
         "b",
         3},  // a broken byte shows as one mark
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayColumns(c.text), c.columns) << c.text;
}

TEST(Console, FittingNeverCutsACharacterInTwo) {
    const std::string wide = "\xE6\xAD\xA3\xE5\x9C\xA8x";  // 2 + 2 + 1 columns
    EXPECT_EQ(FitColumns(wide, 0), "");
    EXPECT_EQ(FitColumns(wide, 1), "");
    EXPECT_EQ(FitColumns(wide, 3), "\xE6\xAD\xA3");
    EXPECT_EQ(FitColumns(wide, 5), wide);
    EXPECT_EQ(FitColumns("e\xCC\x81z", 1), "e\xCC\x81");
}

}  // namespace
