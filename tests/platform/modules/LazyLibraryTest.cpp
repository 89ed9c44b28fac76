/*
 * Checks a library handle that tries a list of names and opens nothing until a symbol is asked
 * for. Symbol() drives the loading and Loaded() reports it, while Installed() only looks for the
 * file.
 */
#include "platform/modules/LazyLibrary.h"

#include "support/TestDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

using kv::modules::LazyLibrary;

TEST(LazyLibrary, OpensOnTheFirstSymbolAndTakesTheFirstNameThatOpens) {
    LazyLibrary library{"libkv-not-there.so.9", "libm.so.6"};
    EXPECT_FALSE(library.Loaded());
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(library.Symbol("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_TRUE(library.Loaded());
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    // A name the library lacks gives null even though the library itself is open.
    EXPECT_EQ(library.Symbol("kv_no_such_function"), nullptr);
}

TEST(LazyLibrary, AMissingLibraryGivesNoSymbols) {
    LazyLibrary library{"libkv-not-there.so.9"};
    EXPECT_EQ(library.Symbol("cos"), nullptr);
    EXPECT_FALSE(library.Loaded());
}

TEST(LazyLibrary, InstalledLooksForTheFileWithoutOpeningIt) {
    kv::test::TestDir dir;
    dir.Write("libkv-fake.so.1", "not a library");
    const std::string where = dir.path().string();
    // The file holds plain text that no loader would accept, so a true answer here can only come
    // from finding its name.
    LazyLibrary present({"libkv-fake.so.1"}, where.c_str());
    EXPECT_TRUE(present.Installed());
    EXPECT_FALSE(present.Loaded());

    LazyLibrary absent({"libkv-other.so.1"}, where.c_str());
    EXPECT_FALSE(absent.Installed());

    // The loader's own path is looked in too.
    LazyLibrary onPath({"libkv-fake.so.1"});
    // The same object answers differently once the variable is set, so the first negative answer
    // must not be remembered.
    EXPECT_FALSE(onPath.Installed());
    ::setenv("LD_LIBRARY_PATH", ("/nowhere:" + where).c_str(), 1);
    EXPECT_TRUE(onPath.Installed());
    ::unsetenv("LD_LIBRARY_PATH");
}
