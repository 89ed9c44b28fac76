#include "common/PathText.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
