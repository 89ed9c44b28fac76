/*
 * Builds small PE and NE programs in memory and checks what the version reader gets out of them.
 * Most tests follow one path: a VersionSpec goes through MakeProgram into file bytes, ReadBlock
 * turns these into a VersionBlock, and the query functions are asked about that block. Other tests
 * hand-build or damage the resource bytes first, to pin down limits, error texts and cut-off
 * input. The tests share no state, so they can run in any order.
 */
#include "platform/formats/exe/ExeVersionReader.h"

#include "fixtures/ExeFixtures.h"
#include "platform/formats/exe/ExeResources.h"

#include <gtest/gtest.h>

namespace kv::formats {
namespace {

namespace fx = fixtures::exe;
using fx::Bytes;

enum class Kind { Pe32, Pe64, Ne };

// Puts the version resource behind any extra resources and wraps them in the requested format. The
// string width follows the format: NE gets single-byte strings, both PE kinds get UTF-16.
Bytes MakeProgram(Kind kind, const fx::VersionSpec& shape,
                  std::vector<fx::ResourceSpec> extra = {}) {
    // Type 16 is the Windows resource type for version information. The reader has to find it by
    // that type, whatever else the file holds.
    extra.push_back({16, 1, fx::MakeVersionResource(shape, kind != Kind::Ne)});
    switch (kind) {
    case Kind::Ne:
        return fx::MakeNe(extra);
    case Kind::Pe64:
        return fx::MakePe(extra, {.pe64 = true});
    case Kind::Pe32:
        break;
    }
    return fx::MakePe(extra);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure the
// caller goes on with an empty block, and the reader's error text is already in the log.
VersionBlock ReadBlock(const Bytes& file) {
    MemorySource source(file);
    auto result = GetFileVersionInfo(source);
    EXPECT_TRUE(result.block.has_value()) << result.error;
    return result.block.value_or(VersionBlock{});
}

class ExeVersionFormats : public ::testing::TestWithParam<Kind> {};

TEST_P(ExeVersionFormats, FixedRecordTranslationsAndStringsAreFound) {
    fx::VersionSpec shape;
    // The shift binds tighter than the bitwise or, so this is 0x0003000A: major 3 in the high
    // half, minor 10 in the low half. With the next line it makes version 3.10.0.103.
    shape.fileVersionMS = 3u << 16 | 10;
    shape.fileVersionLS = 0u << 16 | 103;
    shape.productVersionMS = 4u << 16 | 0;
    shape.fileType = 2;
    shape.fileSubtype = 7;
    shape.fileFlags = 0x2;
    // Two languages share code page 0x04E4, which is 1252. Each pair has a string table below
    // whose name is the same two numbers in hexadecimal.
    shape.translations = {{0x0407, 0x04E4}, {0x0409, 0x04E4}};
    shape.tables = {{"040704E4", {{"CompanyName", "Turmfalke"}}},
                    {"040904E4", {{"CompanyName", "Kestrel Works"}, {"ProductName", "Vista"}}}};
    const Bytes file = MakeProgram(GetParam(), shape);
    const auto block = ReadBlock(file);
    EXPECT_EQ(block.wide, GetParam() != Kind::Ne);
    MemorySource source(file);
    // The size call must agree with the block that the full read returns, as a caller may ask for
    // the size alone.
    EXPECT_EQ(GetFileVersionInfoSize(source), block.bytes.size());
    // The fixed record alone takes 52 bytes, so a larger block shows that the strings and
    // translations came along.
    EXPECT_GT(block.bytes.size(), 52u);

    const auto fixed = QueryFixedFileInfo(block);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->signature, kFixedFileInfoSignature);
    EXPECT_EQ(fixed->fileVersionMS, 3u << 16 | 10);
    EXPECT_EQ(fixed->fileVersionLS, 103u);
    EXPECT_EQ(fixed->productVersionMS, 4u << 16);
    EXPECT_EQ(fixed->fileType, 2u);
    EXPECT_EQ(fixed->fileSubtype, 7u);
    EXPECT_EQ(fixed->fileFlags, 2u);
    // The test never sets fileOS, so this value comes from the fixture.
    EXPECT_EQ(fixed->fileOS, 0x00040004u);

    const auto pairs = QueryTranslations(block);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].language, 0x0407);
    EXPECT_EQ(pairs[0].codePage, 0x04E4);
    EXPECT_EQ(pairs[1].language, 0x0409);

    // Both tables hold a CompanyName. Asking with each pair in turn proves that the pair selects
    // the table, rather than the first match winning.
    EXPECT_EQ(QueryStringValue(block, pairs[1], "CompanyName").value_or("?"), "Kestrel Works");
    EXPECT_EQ(QueryStringValue(block, pairs[0], "CompanyName").value_or("?"), "Turmfalke");
    EXPECT_EQ(QueryStringValue(block, pairs[1], "ProductName").value_or("?"), "Vista");
    // A name missing from the chosen table is not looked up in the other one, although that one
    // has a ProductName.
    EXPECT_FALSE(QueryStringValue(block, pairs[0], "ProductName"));
    // Language 0x0409 exists, but only with code page 0x04E4. The pair must match as a whole, so
    // code page 0 finds nothing.
    EXPECT_FALSE(QueryStringValue(block, {0x0409, 0}, "CompanyName"));
}

INSTANTIATE_TEST_SUITE_P(Formats, ExeVersionFormats,
                         ::testing::Values(Kind::Pe32, Kind::Pe64, Kind::Ne), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite.
                             return std::string(info.param == Kind::Pe32   ? "Pe32"
                                                : info.param == Kind::Pe64 ? "Pe32Plus"
                                                                           : "Ne");
                         });

TEST(ExeVersionReader, LayoutNamesTheExecutableFormat) {
    const fx::VersionSpec shape;
    for (auto [kind, format] :
         {std::pair{Kind::Pe32, ExeFormat::Pe32}, std::pair{Kind::Pe64, ExeFormat::Pe32Plus},
          std::pair{Kind::Ne, ExeFormat::Ne}}) {
        const Bytes file = MakeProgram(kind, shape);
        MemorySource source(file);
        const auto layout = ReadExeLayout(source);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->format, format);
        // Relative virtual addresses belong to PE; an NE file has none to map.
        if (format != ExeFormat::Ne) {
            // Sixteen bytes into the section in memory must be sixteen bytes into it in the file.
            // The fallback of 0 makes a failed mapping show up as a wrong offset.
            EXPECT_EQ(RvaToOffset(*layout, fx::kPeResourceRva + 16, 16).value_or(0),
                      fx::kPeResourceFileOffset + 16);
            // 64 KiB past the start of the resource section no longer belongs to it, so there is
            // no offset to give.
            EXPECT_FALSE(RvaToOffset(*layout, fx::kPeResourceRva + 0x10000, 1));
            EXPECT_FALSE(RvaToOffset(*layout, 0x10, 1)); // below every section
        }
    }
}

TEST(ExeVersionReader, PeStringsAreUtf16AndNeStringsAreWindowsLatin) {
    fx::VersionSpec shape;
    const std::string text = "\xC2\xA9 1995 Caf\xC3\xA9 \xE2\x82\xAC\xE2\x84\xA2";
    shape.tables = {{"040904E4", {{"LegalCopyright", text}}}};
    for (Kind kind : {Kind::Pe32, Kind::Ne}) {
        const auto block = ReadBlock(MakeProgram(kind, shape));
        EXPECT_EQ(QueryStringValue(block, {0x409, 0x4E4}, "LegalCopyright").value_or("?"), text);
    }
    // Beyond the 16-bit plane in a PE string: a surrogate pair.
    shape.tables = {{"040904E4", {{"Comments", "note \xF0\x9F\x8E\xB5"}}}};
    // The character is U+1F3B5, stored as the units D83C DFB5. Decoding the halves one by one
    // would not give these four UTF-8 bytes. Windows-1252 has no code for it, so only a PE is
    // tried.
    const auto block = ReadBlock(MakeProgram(Kind::Pe32, shape));
    EXPECT_EQ(QueryStringValue(block, {0x409, 0x4E4}, "Comments").value_or("?"),
              "note \xF0\x9F\x8E\xB5");
}

TEST(ExeVersionReader, TextDecodersHandleOddInput) {
    // The unit 0xD800 is the first half of a pair, but 0x0041 follows instead of a second half.
    // The half becomes U+FFFD and the "A" must survive. The length passed below counts bytes, not
    // units.
    const std::uint8_t loneHalf[] = {0x00, 0xD8, 'A', 0};
    EXPECT_EQ(Utf16LeToUtf8(loneHalf, 4), "\xEF\xBF\xBD"
                                          "A");
    // 0x80 is the euro sign and 0xE9 is é. 0x81 has no character in Windows-1252 and passes
    // through as U+0081 instead of being dropped.
    const std::uint8_t latin[] = {0x80, 0x81, 0xE9};
    EXPECT_EQ(Windows1252ToUtf8(latin, 3), "\xE2\x82\xAC\xC2\x81\xC3\xA9");
}

// One path and the answer expected for it. When found is false, the other two expectations are not
// looked at.
struct QueryCase {
    const char* path;
    bool found;
    const char* text; // expected text, or null for a binary value
    // Size of the raw value, with the terminating zero for text: "Sample Tool" has 11 characters,
    // so (11 + 1) * 2 = 24.
    std::size_t bytes;
};

TEST(ExeVersionReader, QueryPathsWorkLikeTheSystemCall) {
    const auto block = ReadBlock(MakeProgram(Kind::Pe32, fx::VersionSpec{}));
    // The rows cover the rules for paths: an empty path means the root, case does not matter, and
    // doubled or trailing backslashes are ignored. The translation value is 4 bytes because the
    // default shape has one pair of two 16-bit numbers.
    const QueryCase cases[] = {
        {"\\", true, nullptr, 52},
        {"", true, nullptr, 52},
        {"\\VarFileInfo\\Translation", true, nullptr, 4},
        {"\\varfileinfo\\TRANSLATION", true, nullptr, 4},
        {"\\StringFileInfo\\040904E4\\FileDescription", true, "Sample Tool", 24},
        {"\\stringfileinfo\\040904e4\\filedescription", true, "Sample Tool", 24},
        {"\\StringFileInfo\\\\040904E4\\CompanyName\\", true, "Kestrel Works", 28},
        {"\\StringFileInfo\\040904E4\\InternalName", false, nullptr, 0},
        {"\\StringFileInfo\\04090000\\CompanyName", false, nullptr, 0},
        {"\\StringFileInfo\\040904E4", false, nullptr, 0}, // a table has no value of its own
        {"\\Nothing", false, nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto value = VerQueryValue(block, c.path);
        ASSERT_EQ(value.has_value(), c.found) << c.path;
        // An expected miss ends here, since there is no value to look into.
        if (!value) {
            continue;
        }
        EXPECT_EQ(value->bytes.size(), c.bytes) << c.path;
        EXPECT_EQ(value->isText, c.text != nullptr) << c.path;
        if (c.text) {
            EXPECT_EQ(value->text, c.text) << c.path;
        }
    }
}

TEST(ExeVersionReader, StringsWithOddLengthFieldsStillReadAsText) {
    // Some resource compilers count string values in bytes, or mark them binary.
    const Bytes byBytes = fx::Utf16Le("Doubled");
    // The bytes are UTF-16 text, but the node below is flagged as binary. The reader must still
    // return them as a string.
    const Bytes binary = fx::Utf16Le("Untyped");
    // A wide string's length field normally counts 16-bit units. Giving bytes doubles it, so a
    // reader that believed it would run on past the string into the next node.
    const Bytes table =
        fx::VersionNode("040904E4", {}, 0, true,
                        {fx::VersionNode("CompanyName", byBytes,
                                         static_cast<unsigned>(byBytes.size()), true, {}, true),
                         fx::VersionNode("ProductName", binary,
                                         static_cast<unsigned>(binary.size()), false, {}, true)},
                        true);
    // The tree is built from the inside out, because each node's bytes contain those of its
    // children.
    const Bytes info = fx::VersionNode("StringFileInfo", {}, 0, true, {table}, true);
    const Bytes fixed = fx::FixedInfo({});
    const Bytes resource = fx::VersionNode("VS_VERSION_INFO", fixed, 52, false, {info}, true);
    const auto block = ReadBlock(fx::MakePe({{16, 1, resource}}));
    EXPECT_EQ(QueryStringValue(block, {0x409, 0x4E4}, "CompanyName").value_or("?"), "Doubled");
    EXPECT_EQ(QueryStringValue(block, {0x409, 0x4E4}, "ProductName").value_or("?"), "Untyped");
}

// Language first, then code page, each padded to four digits. The result names a string table, so
// a lost leading zero would make the lookup miss.
TEST(ExeVersionReader, TranslationKeysAreEightUpperCaseDigits) {
    EXPECT_EQ(TranslationKey({0x0409, 0x04E4}), "040904E4");
    EXPECT_EQ(TranslationKey({0x0407, 0x04E4}), "040704E4");
    EXPECT_EQ(TranslationKey({0x0409, 0}), "04090000");
    EXPECT_EQ(TranslationKey({0xFFFF, 0xABCD}), "FFFFABCD");
}

TEST(ExeVersionReader, MissingTranslationListGivesNoPairs) {
    fx::VersionSpec shape;
    // Without the list a caller must guess the pair. The strings stay reachable as long as the
    // guess matches the table's name.
    shape.withTranslations = false;
    shape.tables = {{"04090000", {{"CompanyName", "Plain"}}}};
    const auto block = ReadBlock(MakeProgram(Kind::Pe32, shape));
    EXPECT_TRUE(QueryTranslations(block).empty());
    EXPECT_EQ(QueryStringValue(block, {0x409, 0}, "CompanyName").value_or("?"), "Plain");
}

TEST(ExeVersionReader, FixedRecordWithoutSignatureIsRefused) {
    fx::VersionSpec shape;
    // Only the typed query checks the signature. The raw root value is still found, and the
    // strings are not affected by a bad fixed record.
    shape.signature = 0x12345678;
    const auto block = ReadBlock(MakeProgram(Kind::Pe32, shape));
    EXPECT_FALSE(QueryFixedFileInfo(block));
    EXPECT_TRUE(VerQueryValue(block, "\\"));
    EXPECT_EQ(QueryStringValue(block, {0x409, 0x4E4}, "CompanyName").value_or("?"),
              "Kestrel Works");
}

// The error text is compared as a whole, so changing a message in the reader means changing it in
// the cases below.
struct ErrorCase {
    const char* name;
    Bytes file;
    const char* error;
};

class ExeVersionErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ExeVersionErrors, FilesWithoutAVersionResourceSayWhy) {
    MemorySource source(GetParam().file);
    const auto result = GetFileVersionInfo(source);
    EXPECT_FALSE(result.block);
    EXPECT_EQ(result.error, GetParam().error);
    // The size call has no error text to give; zero is its only sign of failure.
    EXPECT_EQ(GetFileVersionInfoSize(source), 0u);
}

// A 64-byte DOS header whose fields after "MZ" stay zero, including the offset at 0x3C that would
// lead to a PE or NE header. resize fills only the added bytes 64 to 199 with 0x90.
Bytes DosProgram() {
    Bytes file(0x40, 0);
    file[0] = 'M';
    file[1] = 'Z';
    file.resize(200, 0x90);
    return file;
}

// The looping case does contain a version resource, but its directory leads back into itself. The
// search has to give up with an ordinary error instead of running forever.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExeVersionErrors,
    ::testing::Values(ErrorCase{"Empty", {}, "Not a Windows program"},
                      ErrorCase{"Text", Bytes(100, 'x'), "Not a Windows program"},
                      ErrorCase{"DosOnly", DosProgram(), "A DOS program without Windows resources"},
                      ErrorCase{"PeWithoutVersion", fx::MakePe(fx::IconResources({{}})),
                                "The file has no version resource"},
                      ErrorCase{"NeWithoutVersion", fx::MakeNe(fx::IconResources({{}})),
                                "The file has no version resource"},
                      ErrorCase{"LoopingDirectory",
                                fx::MakePe({{16, 1, fx::MakeVersionResource({}, true)}},
                                           {.loopingDirectory = true}),
                                "The file has no version resource"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExeVersionReader, RootLongerThanTheResourceIsCutToIt) {
    Bytes resource = fx::MakeVersionResource({}, true);
    const std::size_t real = resource.size();
    // The first 16 bits of a node are its total length, so the root now claims 65520 bytes.
    fx::Set16(resource, 0, 0xFFF0); // claims far more than is there
    const auto block = ReadBlock(fx::MakePe({{16, 1, resource}}));
    EXPECT_LE(block.bytes.size(), real + 8); // the resource and its padding only
    EXPECT_TRUE(QueryFixedFileInfo(block));
    EXPECT_EQ(QueryStringValue(block, {0x409, 0x4E4}, "CompanyName").value_or("?"),
              "Kestrel Works");
}

TEST(ExeVersionReader, ZeroLengthNodeEndsTheWalk) {
    // 40 is the root's 6-byte header plus "VS_VERSION_INFO" and its zero as 16 units, 38 bytes,
    // rounded up to a multiple of 4. A length of zero would never move the walk forward, so it
    // must stop there. That also hides the translations, which come after the strings.
    Bytes resource = fx::MakeVersionResource({}, true);
    // The first child (StringFileInfo) starts after the 52-byte record: at 40 + 52.
    fx::Set16(resource, 92, 0);
    const auto block = ReadBlock(fx::MakePe({{16, 1, resource}}));
    EXPECT_TRUE(QueryFixedFileInfo(block));
    EXPECT_FALSE(QueryStringValue(block, {0x409, 0x4E4}, "CompanyName"));
    EXPECT_TRUE(QueryTranslations(block).empty());
}

TEST(ExeVersionReader, EveryTruncationGivesABlockOrAnError) {
    for (Kind kind : {Kind::Pe32, Kind::Ne}) {
        const Bytes file = MakeProgram(kind, fx::VersionSpec{});
        // Runs up to and including the full length, so the undamaged file is tested by the same
        // rule.
        for (std::size_t length = 0; length <= file.size(); ++length) {
            const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
            MemorySource source(prefix);
            const auto result = GetFileVersionInfo(source);
            // The two sides differ only when exactly one of them holds: a block without an error,
            // or an error without a block.
            ASSERT_TRUE(result.block.has_value() != !result.error.empty()) << length;
            if (result.block) {
                // Whatever part is there may be queried safely.
                QueryFixedFileInfo(*result.block);
                const auto pairs = QueryTranslations(*result.block);
                // The default shape has a single pair, so a cut block may lose it but must not
                // yield more.
                EXPECT_LE(pairs.size(), 1u);
            }
        }
    }
}

TEST(ExeVersionReader, StringTablesAreListedByTheirKeys) {
    fx::VersionSpec shape;
    shape.tables = {{"040904E4", {{"ProductName", "a"}}},
                    {"bogus", {{"ProductName", "b"}}},
                    {"0407abcd", {{"ProductName", "c"}}}};
    for (const bool wide : {true, false}) {
        // The block is put together directly from resource bytes, with no program around it, as
        // only the walk over the tables matters here.
        const VersionBlock block{fx::MakeVersionResource(shape, wide), wide};
        const auto tables = QueryStringTables(block);
        // "bogus" is not eight hexadecimal digits and is left out. "0407abcd" counts, and comes
        // back in upper case because the key is made anew from the numbers.
        ASSERT_EQ(tables.size(), 2u) << wide;
        EXPECT_EQ(TranslationKey(tables[0]), "040904E4");
        EXPECT_EQ(TranslationKey(tables[1]), "0407ABCD");
    }
    shape.tables.clear();
    // Neither a resource without string tables nor an empty block is an error; both give an empty
    // list.
    EXPECT_TRUE(QueryStringTables({fx::MakeVersionResource(shape, true), true}).empty());
    EXPECT_TRUE(QueryStringTables({}).empty());
}

} // namespace
} // namespace kv::formats
