#include <gtest/gtest.h>

#include "platform/core/Reflection.h"

TEST(OrvaneCoreUnit, IsLoaded) { EXPECT_NE(Platform::TypeRegistry::FindUnit("Orvane.Core"), nullptr); }
