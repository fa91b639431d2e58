#include <gtest/gtest.h>

#include "platform/core/Errors.h"
#include "platform/core/String.h"

using Platform::String;

TEST(String, NullAndEmptyDiffer) {
    EXPECT_TRUE(String().IsNull());
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_FALSE(String("").IsNull());
    EXPECT_NE(String(), String(""));
    EXPECT_THROW(String().Length(), Platform::NullReferenceException);
}
