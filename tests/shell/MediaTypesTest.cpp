/*
 * Checks the table of media types and the functions that sort file names into kinds. Rows are
 * numbered from 1, row 0 stands for the combined filter, and -1 and -2 give that filter in two
 * halves. Extensions are matched without regard to case, and long spellings are folded into one
 * short form. For listing files, a filter pattern is first widened by ListingPatterns and then
 * split and matched piece by piece, so the pattern kept in settings never changes.
 */
#include "shell/MediaTypes.h"

#include "platform/fs/Listing.h"

#include <gtest/gtest.h>
#include <string>

using namespace kv::shell;

namespace {

// The combined pattern of the stored rows, as settings written by earlier runs know it.
const QString kStoredCombined =
    "*.AVI;*.BMP;*.KVB;*.DCX;*.DIB;*.EPS;*.FLC;*.FLI;*.GIF;*.ICO;*.IMG;*.JPG;*.MID;*.MOV;*.MPG;"
    "*.PCX;*.RLE;*.RMI;*.TGA;*.TIF;*.WAV;*.WMF;*.WPG";

// The launcher position is a separate number from the row, and 0 means the row has none.
struct RowCase {
    int row;
    const char* pattern;
    const char* caption;
    const char* code;
    int launcher;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.row;
}

class MediaTypeRows : public ::testing::TestWithParam<RowCase> {};

// A row outside the table gives empty texts and launcher position 0 instead of failing. Row -3 is
// tested because -1 and -2 have a meaning of their own, which makes it the first negative number
// without one.
TEST_P(MediaTypeRows, KeepTheirPlacePatternCaptionAndLauncherPosition) {
    const auto& c = GetParam();
    const MediaTypeTable table;
    EXPECT_EQ(table.Pattern(c.row), c.pattern);
    EXPECT_EQ(table.Caption(c.row), c.caption);
    EXPECT_EQ(table.ShortCode(c.row), c.code);
    EXPECT_EQ(table.FilterPattern(c.row), c.pattern);
    EXPECT_EQ(table.LauncherPosition(c.row), c.launcher);
}

// Up to row 23 the launcher position equals the row; PNG and WEBP sit one higher than their rows.
INSTANTIATE_TEST_SUITE_P(
    Rows, MediaTypeRows,
    ::testing::Values(RowCase{1, "*.AVI", "AVI    Video for Windows", "AVI", 1},
                      RowCase{3, "*.KVB", "KVB  Kestrelvista Batch File", "KVB", 3},
                      RowCase{7, "*.FLC", "FLC   Autodesk Animation", "FLC", 7},
                      RowCase{12, "*.JPG", "JPG   JPEG 24-Bit Image", "JPG", 12},
                      RowCase{15, "*.MPG", "MPG  MPEG - Hardware Assisted", "MPG", 15},
                      RowCase{20, "*.TIF", "TIF    TIFF 5.0 Image", "TIF", 20},
                      RowCase{23, "*.WPG", "WPG  WordPerfect Graphic", "WPG", 23},
                      // Added rows skip launcher position 24, a stored digit nobody reads.
                      RowCase{24, "*.PNG", "PNG   Portable Network Graphics", "PNG", 25},
                      RowCase{25, "*.WEBP", "WEBP WebP Image", "WEBP", 26},
                      RowCase{26, "*.*", "*.*       All Files", "*.*", 0},
                      RowCase{27, "", "", "", 0}, RowCase{-3, "", "", "", 0}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the minus sign has to be
        // spelled out.
        return info.param.row < 0 ? std::string("Minus3") : "Row" + std::to_string(info.param.row);
    });

TEST(MediaTypeTable, StoredRowsComeFirstAndAllFilesStaysLast) {
    const MediaTypeTable table;
    ASSERT_EQ(table.MediaTypeCount(), 26);
    EXPECT_EQ(table.Pattern(table.MediaTypeCount()), "*.*");
    QStringList stored;
    // Joining the stored rows in order must rebuild the old combined text exactly, so a new type
    // may not be inserted between them.
    for (int row = 1; row <= kStoredMediaTypeRows; ++row) {
        stored << table.Pattern(row);
    }
    EXPECT_EQ(stored.join(';'), kStoredCombined);
}

TEST(MediaTypeTable, CombinedPatternExtendsTheStoredOneAndItsHalvesStaySplitAfterTif) {
    const MediaTypeTable table;
    // 23 patterns of 5 characters and 22 separators make 137.
    EXPECT_EQ(kStoredCombined.size(), 137);
    const QString all = table.FilterPattern(0);
    EXPECT_EQ(all, kStoredCombined + ";*.PNG;*.WEBP");
    EXPECT_FALSE(all.contains("*.*"));

    const QString first = table.Pattern(-1);
    // The 20 patterns up to TIF take 100 characters and 19 separators, 119 in all. With the other
    // two, the checks below keep both halves under 120 characters and make sure nothing is lost
    // where they are cut.
    EXPECT_EQ(first.size(), 119);
    EXPECT_TRUE(first.endsWith("*.TIF"));
    const QString second = table.Pattern(-2);
    EXPECT_EQ(second, "*.WAV;*.WMF;*.WPG;*.PNG;*.WEBP");
    EXPECT_LT(second.size(), 120);
    EXPECT_EQ(first + ";" + second, all);
}

TEST(MediaTypeTable, FilterCaptions) {
    const MediaTypeTable table;
    // Row 0 has a label of its own with a leading space; the other rows tested show their bare
    // pattern.
    EXPECT_EQ(table.FilterCaption(0), " All Multimedia...");
    EXPECT_EQ(table.FilterCaption(2), "*.BMP");
    EXPECT_EQ(table.FilterCaption(24), "*.PNG");
    EXPECT_EQ(table.FilterCaption(26), "*.*");
}

struct KindCase {
    const char* extension;
    MediaKind kind;
    const char* canonical;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.extension;
}

class MediaKinds : public ::testing::TestWithParam<KindCase> {};

// The canonical form is upper case, with aliases folded together: jpeg, JPE and jfif all give JPG.
// RMI keeps its own form although it shares a kind with MID. An unknown extension is only put in
// upper case, so jpegx gives JPEGX and no kind, and an empty one stays empty.
TEST_P(MediaKinds, FollowTheTypeOfTheExtension) {
    const auto& c = GetParam();
    EXPECT_EQ(MediaKindOf(c.extension), c.kind);
    EXPECT_EQ(CanonicalExtension(c.extension), c.canonical);
    // The same answer must come from a whole path. The empty case turns into a name that ends in a
    // dot.
    EXPECT_EQ(MediaKindOfPath(QStringLiteral("/media/file.") + c.extension), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, MediaKinds,
    ::testing::Values(
        KindCase{"WAV", MediaKind::KindWave, "WAV"}, KindCase{"wave", MediaKind::KindWave, "WAV"},
        KindCase{"mid", MediaKind::KindMidi, "MID"}, KindCase{"Midi", MediaKind::KindMidi, "MID"},
        KindCase{"Rmi", MediaKind::KindMidi, "RMI"}, KindCase{"BMP", MediaKind::KindImage, "BMP"},
        KindCase{"jpg", MediaKind::KindImage, "JPG"}, KindCase{"jpeg", MediaKind::KindImage, "JPG"},
        KindCase{"JPE", MediaKind::KindImage, "JPG"}, KindCase{"jfif", MediaKind::KindImage, "JPG"},
        KindCase{"tiff", MediaKind::KindImage, "TIF"}, KindCase{"pic", MediaKind::KindImage, "PIC"},
        KindCase{"pict", MediaKind::KindImage, "PIC"}, KindCase{"png", MediaKind::KindImage, "PNG"},
        KindCase{"WebP", MediaKind::KindImage, "WEBP"},
        KindCase{"WMF", MediaKind::KindImage, "WMF"}, KindCase{"AVI", MediaKind::KindVideo, "AVI"},
        KindCase{"MOV", MediaKind::KindVideo, "MOV"}, KindCase{"qt", MediaKind::KindVideo, "MOV"},
        KindCase{"mpg", MediaKind::KindVideo, "MPG"}, KindCase{"mpeg", MediaKind::KindVideo, "MPG"},
        KindCase{"MPE", MediaKind::KindVideo, "MPG"}, KindCase{"m1v", MediaKind::KindVideo, "MPG"},
        KindCase{"m2v", MediaKind::KindVideo, "MPG"}, KindCase{"vob", MediaKind::KindVideo, "MPG"},
        KindCase{"FLI", MediaKind::KindAnimation, "FLI"},
        KindCase{"flc", MediaKind::KindAnimation, "FLC"},
        KindCase{"KVB", MediaKind::KindBatch, "KVB"}, KindCase{"TXT", MediaKind::KindNone, "TXT"},
        KindCase{"jpegx", MediaKind::KindNone, "JPEGX"}, KindCase{"", MediaKind::KindNone, ""}),
    [](const auto& info) {
        const std::string e = info.param.extension;
        // An empty test name is not allowed, so the empty extension needs a word in its place.
        return e.empty() ? std::string("Empty") : e;
    });

TEST(MediaKindOf, PathsAndNamesWithoutExtensions) {
    EXPECT_EQ(MediaKindOfPath("/pics/holiday.Pic"), MediaKind::KindImage);
    // The dot belongs to the directory, so the file itself has no extension.
    EXPECT_EQ(MediaKindOfPath("/pics.dir/README"), MediaKind::KindNone);
    EXPECT_EQ(MediaKindOfPath("/batches/DEFAULT.KVB"), MediaKind::KindBatch);
    // MediaKindOf takes a file name as well as a bare extension.
    EXPECT_EQ(MediaKindOf("photo.JPEG"), MediaKind::KindImage);
}

struct ListingCase {
    const char* name;
    int row;
    bool listed;
};

// The row is printed too, because one name appears under several rows.
void PrintTo(const ListingCase& c, std::ostream* os) {
    *os << c.name << " under row " << c.row;
}

class FilterListing : public ::testing::TestWithParam<ListingCase> {};

// The listing matches long spellings through their type; the stored pattern is unchanged.
TEST_P(FilterListing, MatchesLongSpellingsThroughTheirType) {
    const auto& c = GetParam();
    const MediaTypeTable table;
    // Row 12 gives *.JPG, which widens to include *.JPEG, so photo.jpeg is listed there. Row 20
    // widens to *.TIF and *.TIFF and leaves it out. Having a media kind is not enough to be
    // listed: apple.pict counts as an image, but no pattern in the combined filter covers it.
    const std::string patterns = ListingPatterns(table.FilterPattern(c.row)).toStdString();
    bool matched = false;
    for (const std::string& piece : kv::fs::SplitPatternList(patterns)) {
        matched = matched || kv::fs::MatchesDosPattern(c.name, piece);
    }
    EXPECT_EQ(matched, c.listed);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FilterListing,
    ::testing::Values(ListingCase{"photo.jpeg", 0, true}, ListingCase{"photo.JFIF", 0, true},
                      ListingCase{"scan.tiff", 0, true}, ListingCase{"clip.mpeg", 0, true},
                      ListingCase{"clip.m2v", 0, true}, ListingCase{"song.midi", 0, true},
                      ListingCase{"movie.qt", 0, true}, ListingCase{"shot.png", 0, true},
                      ListingCase{"shot.webp", 0, true}, ListingCase{"notes.txt", 0, false},
                      ListingCase{"apple.pict", 0, false}, ListingCase{"photo.jpeg", 12, true},
                      ListingCase{"photo.jpg", 12, true}, ListingCase{"photo.jpeg", 20, false},
                      ListingCase{"scan.tiff", 20, true}, ListingCase{"clip.vob", 15, true},
                      ListingCase{"shot.png", 24, true}, ListingCase{"shot.webp", 24, false},
                      ListingCase{"notes.txt", 26, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == '.') {
                ch = '_';
            }
        }
        // Dots are not allowed in test names, and the row keeps repeated names apart: photo.jpeg
        // under row 12 becomes photo_jpeg_Row12.
        return name + "_Row" + std::to_string(info.param.row);
    });

TEST(ListingPatterns, StoredPiecesStayAndAliasesFollowTheirType) {
    EXPECT_EQ(ListingPatterns("*.JPG"), "*.JPG;*.JPEG;*.JPE;*.JFIF;*.JIF");
    // Blanks around a piece are dropped, and the aliases come directly after their own type, ahead
    // of the next piece.
    EXPECT_EQ(ListingPatterns(" *.TIF ;*.BMP"), "*.TIF;*.TIFF;*.BMP");
    EXPECT_EQ(ListingPatterns("*.*"), "*.*");
    // Only a plain star with a known extension is widened; a piece with other wildcards passes
    // through as it is.
    EXPECT_EQ(ListingPatterns("A*.JPG?"), "A*.JPG?");
    EXPECT_EQ(ListingPatterns(""), "");
}

} // namespace
