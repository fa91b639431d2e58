#include <gtest/gtest.h>

#include "platform/io/Wildcard.h"

using Platform::IO::MatchesPattern;

namespace {

TEST(IoWildcard, StarAndQuestionMarkMatchCaseSensitively) {
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool match;
    };
    const Case cases[] = {
        {u"a.txt", u"*.txt", true},   {u"a.TXT", u"*.txt", false}, {u"a.txt", u"?.txt", true},
        {u"ab.txt", u"?.txt", false}, {u"abc", u"a*c", true},      {u"ac", u"a*c", true},
        {u"abcbc", u"a*bc", true},    {u"abcb", u"a*bc", false},   {u"noext", u".", true},
        {u"noext", u"*.*", true},     {u"noext", u"*", true},      {u"noext", u"", true},
        {u"a.txt", u"a.txt", true},   {u"a.txt", u"b.txt", false}, {u"x\\y", u"x\\*", true},
        {u"[a]", u"[a]", true},       {u"a", u"[a]", false},       {u"a.tx", u"*.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match);
}

}  // namespace
