#include "Core/String.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(StringTest, NullAndEmptyTextDifferInBufferOnly)
{
    const String fromNull(static_cast<const char*>(nullptr));
    const String fromEmpty("");
    EXPECT_EQ(fromNull.Length(), 0u);
    EXPECT_EQ(fromNull.CStr(), nullptr);
    EXPECT_EQ(fromNull.Capacity(), 0u);
    EXPECT_EQ(fromEmpty.Length(), 0u);
    ASSERT_NE(fromEmpty.CStr(), nullptr);
    EXPECT_EQ(fromEmpty.Capacity(), 1u);
    EXPECT_TRUE(fromNull == fromEmpty);
    EXPECT_STREQ(SafeCStr(fromNull), "");
}
