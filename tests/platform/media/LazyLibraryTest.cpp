/*
 * Checks that a LazyLibrary opens nothing until a symbol is asked for, then tries its names in
 * order.
 */
#include "platform/media/LazyLibrary.h"

#include <gtest/gtest.h>

using kv::media::LazyLibrary;

TEST(LazyLibrary, OpensOnTheFirstSymbolAndTakesTheFirstNameThatOpens) {
    LazyLibrary library{"libkv-not-there.so.9", "libm.so.6"};
    EXPECT_FALSE(library.Loaded());
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(library.Symbol("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_TRUE(library.Loaded());
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    // An unknown symbol gives null even though the library is open.
    EXPECT_EQ(library.Symbol("kv_no_such_function"), nullptr);
}

TEST(LazyLibrary, AMissingLibraryGivesNoSymbols) {
    LazyLibrary library{"libkv-not-there.so.9"};
    EXPECT_EQ(library.Symbol("cos"), nullptr);
    EXPECT_FALSE(library.Loaded());
}
