#include "common/PathText.h"

#include "QStringPrinting.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"

#include <gtest/gtest.h>

namespace {

using kv::common::DisplayPath;
using kv::common::FormatSize;
using kv::common::ShortenPath;

struct ShortenCase {
    const char16_t* path;
    const char16_t* expected;
};

constexpr ShortenCase kShortenCases[] = {
    // Forty characters stand whole; forty-one are cut.
    {u"/home/kv/pictures/summer2026/beach/a.bmp", u"/home/kv/pictures/summer2026/beach/a.bmp"},
    {u"/home/kv/pictures/summer2026/beach/ab.bmp", u"/home/kv/pictures/.../beach/ab.bmp"},
    {u"", u""},
    {u"/", u"/"},
    // A separator at character 15 counts; one at character 14 does not.
    {u"/home/someone1/a/b/c/d/e/f/g/h/holiday/x.bmp", u"/home/someone1/.../holiday/x.bmp"},
    {u"/home/someone/a/b/c/d/e/f/g/h/holiday/x.bmp", u"/home/someone/a/.../holiday/x.bmp"},
    // The first cut would fall on or after the second-last separator: whole.
    {u"/abcdefghijklmnopqrstu/vwxyz/abcdefghijklm.bmp",
     u"/abcdefghijklmnopqrstu/vwxyz/abcdefghijklm.bmp"},
    {u"/h/abcdefghijklmnopqrstuvwxyz/abcdefghij.bmp",
     u"/h/abcdefghijklmnopqrstuvwxyz/abcdefghij.bmp"},
    // No separator from character 15 on, or a single one: whole.
    {u"/home/abcdefghijklmnopqrstuvwxyz0123456789.bmp",
     u"/home/abcdefghijklmnopqrstuvwxyz0123456789.bmp"},
    {u"abcdefghijklmnopqrstuvwxyz0123456789abcdefgh",
     u"abcdefghijklmnopqrstuvwxyz0123456789abcdefgh"},
    // Cutting one or two characters for "..." would lengthen the text: whole.
    {u"/abcdefghijklmnopqrstu/v/w/abcdefghijklmnopq.bmp",
     u"/abcdefghijklmnopqrstu/v/w/abcdefghijklmnopq.bmp"},
    {u"/abcdefghijklmnopqrstu/vw/x/abcdefghijklmnop.bmp",
     u"/abcdefghijklmnopqrstu/vw/x/abcdefghijklmnop.bmp"},
    // Three characters give way to "..." at the same length.
    {u"/abcdefghijklmnopqrstu/vwx/y/abcdefghijklmno.bmp",
     u"/abcdefghijklmnopqrstu/.../y/abcdefghijklmno.bmp"},
    // A directory text with its trailing separator keeps its last piece.
    {u"/media/kv/CAMERA_CARD/DCIM/100MEDIA/holiday/", u"/media/kv/CAMERA_CARD/.../holiday/"},
};

TEST(ShortenPath, CutsLongPathsBetweenTheirSeparators) {
    for (const ShortenCase& c : kShortenCases) {
        const QString path = QString::fromUtf16(c.path);
        const QString shortened = ShortenPath(path);
        EXPECT_EQ(shortened, QString::fromUtf16(c.expected)) << path.toStdString();
        EXPECT_LE(shortened.size(), path.size()) << path.toStdString();
    }
}

TEST(ShortenPath, NeverLengthensAnyPath) {
    // Every placement of separators in a 44-character path of "x" and "/".
    for (int first = 0; first < 44; ++first) {
        for (int second = first + 1; second < 44; ++second) {
            for (int third = second + 1; third < 44; ++third) {
                QString path(44, QLatin1Char('x'));
                path[first] = u'/';
                path[second] = u'/';
                path[third] = u'/';
                const QString shortened = ShortenPath(path);
                ASSERT_LE(shortened.size(), path.size()) << path.toStdString();
                if (shortened != path) {
                    ASSERT_TRUE(shortened.contains(u"...")) << path.toStdString();
                    ASSERT_TRUE(path.endsWith(shortened.sliced(shortened.indexOf(u"...") + 3)));
                }
            }
        }
    }
}

struct SizeCase {
    qint64 bytes;
    const char16_t* expected;
};

constexpr SizeCase kSizeCases[] = {
    {0, u"KB"},
    {511, u"KB"},
    {512, u"1KB"},
    {1023, u"1KB"},
    {1024, u"1KB"},
    {1457664, u"1,424KB"},
    {104857600, u"102,400KB"},
    {1024000000, u"1,000,000KB"},
    {1024000001, u"977MB"},
    {500107862016, u"476,940MB"},
    {2000398934016, u"1,907,729MB"},
    {4000787030016, u"3,815,448MB"},
};

TEST(FormatSize, UsesKilobytesUpToTheLimitThenMegabytes) {
    for (const SizeCase& c : kSizeCases) {
        EXPECT_EQ(FormatSize(c.bytes), QString::fromUtf16(c.expected)) << c.bytes;
    }
}

struct DisplayCase {
    const char* bytes;
    const char16_t* shown;
};

constexpr DisplayCase kDisplayCases[] = {
    {"/home/kv/a.bmp", u"/home/kv/a.bmp"},
    {"/home/kv/\xC3\x96lbild.bmp", u"/home/kv/\u00D6lbild.bmp"},
    // A byte that is not UTF-8 stands in octal; the rest of the name is kept.
    {"caf\xE9.bmp", u"caf\\351.bmp"},
    {"\xFF\xFE", u"\\377\\376"},
    // Overlong forms, surrogates and a cut-off sequence are bytes, not characters.
    {"\xC0\xAF", u"\\300\\257"},
    {"\xED\xA0\x80", u"\\355\\240\\200"},
    {"a\xE2\x82", u"a\\342\\202"},
    // Controls are escaped C-style or in octal, a backslash doubled.
    {"two\nlines.wav", u"two\\nlines.wav"},
    {"tab\there.wav", u"tab\\there.wav"},
    {"cr\r.wav", u"cr\\r.wav"},
    {"\x1B[31mred.bmp", u"\\033[31mred.bmp"},
    {"del\x7F.bmp", u"del\\177.bmp"},
    {"c1\xC2\x85.bmp", u"c1\\302\\205.bmp"},
    {"back\\slash", u"back\\\\slash"},
    // Directional formatting characters cannot turn the rest of the line around.
    {"evil\xE2\x80\xAEpmb.exe", u"evil\\342\\200\\256pmb.exe"},
    {"iso\xE2\x81\xA7x", u"iso\\342\\201\\247x"},
    {"mark\xE2\x80\x8F", u"mark\\342\\200\\217"},
    {"ar\xD8\x9C", u"ar\\330\\234"},
    {"para\xE2\x80\xA9x", u"para\\342\\200\\251x"},
    // Right-to-left letters themselves are names like any other.
    {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.bmp", u"\u05E9\u05DC\u05D5\u05DD.bmp"},
    {"emoji\xF0\x9F\x8E\xA8.png", u"emoji\U0001F3A8.png"},
};

TEST(DisplayPath, EscapesWhatCannotBeShownOnOneLine) {
    for (const DisplayCase& c : kDisplayCases) {
        EXPECT_EQ(DisplayPath(QByteArrayView(c.bytes)), QString::fromUtf16(c.shown))
            << QByteArray(c.bytes).toHex().toStdString();
    }
}

TEST(DisplayPath, KeepsEmbeddedNulBytesVisible) {
    const QByteArray bytes("a\0b", 3);
    EXPECT_EQ(DisplayPath(bytes), u"a\\000b");
}

TEST(PathBytes, CleansAndSplitsPathsWithoutDecodingThem) {
    const std::pair<const char*, const char*> clean[] = {
        {"/home/kv/", "/home/kv"},
        {"/home//kv/./pics/..", "/home/kv"},
        {"/..", "/"},
        {"/", "/"},
        {"/a/caf\xE9/../b\xFF", "/a/b\xFF"},
        {"../x/./y", "../x/y"},
        {"", "."},
    };
    for (const auto& [path, expected] : clean) {
        EXPECT_EQ(kv::common::CleanPath(path), QByteArray(expected)) << path;
    }
    EXPECT_EQ(kv::common::WithSlash("/a"), QByteArray("/a/"));
    EXPECT_EQ(kv::common::WithSlash("/"), QByteArray("/"));
    EXPECT_EQ(kv::common::WithoutSlash("/a/"), QByteArray("/a"));
    EXPECT_EQ(kv::common::WithoutSlash("/"), QByteArray("/"));
    EXPECT_EQ(kv::common::DirectoryOf("/x/caf\xE9.bmp"), QByteArray("/x/"));
    EXPECT_EQ(kv::common::FileNameOf("/x/caf\xE9.bmp"), QByteArray("caf\xE9.bmp"));
    EXPECT_EQ(kv::common::ExtensionOf("/x.y/caf\xE9.jpeg"), QStringLiteral("JPEG"));
    EXPECT_EQ(kv::common::ExtensionOf("/x.y/README"), QString());
}

} // namespace
