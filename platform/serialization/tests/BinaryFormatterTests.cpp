#include <gtest/gtest.h>

#include "platform/serialization/BinaryFormatter.h"

TEST(BinaryFormatter, AnEmptyInputIsNotAStream) {
    EXPECT_THROW(Platform::Serialization::Deserialize({}), Platform::SerializationException);
}
