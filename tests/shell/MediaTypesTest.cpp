#include "shell/MediaTypes.h"

#include <gtest/gtest.h>

using namespace kv::shell;

TEST(MediaTypeTable, RowsInTheirFixedOrder) {
    MediaTypeTable table;
    ASSERT_EQ(table.MediaTypeCount(), 24);
    EXPECT_EQ(table.Pattern(1), "*.AVI");
    EXPECT_EQ(table.Caption(1), "AVI    Video for Windows");
    EXPECT_EQ(table.Pattern(3), "*.KVB");
    EXPECT_EQ(table.Caption(15), "MPG  MPEG - Hardware Assisted");
    EXPECT_EQ(table.Caption(20), "TIF    TIFF 5.0 Image");
    EXPECT_EQ(table.Pattern(24), "*.*");
    EXPECT_EQ(table.Caption(24), "*.*       All Files");
    EXPECT_EQ(table.ShortCode(7), "FLC");
    EXPECT_EQ(table.Pattern(25), "");
}

TEST(MediaTypeTable, CombinedPatternAndItsHalves) {
    MediaTypeTable table;
    const QString all = table.FilterPattern(0);
    EXPECT_EQ(all.size(), 137);
    EXPECT_EQ(all.split(';').size(), 23);
    EXPECT_FALSE(all.contains("*.*"));
    EXPECT_TRUE(all.startsWith("*.AVI;*.BMP;*.KVB;"));
    EXPECT_TRUE(all.endsWith(";*.WPG"));

    const QString first = table.Pattern(-1);
    EXPECT_EQ(first.size(), 119);
    EXPECT_TRUE(first.endsWith("*.TIF"));
    const QString second = table.Pattern(-2);
    EXPECT_EQ(second, "*.WAV;*.WMF;*.WPG");
    EXPECT_EQ(second.size(), 17);
    EXPECT_EQ(first + ";" + second, all);
}

TEST(MediaTypeTable, FilterCaptions) {
    MediaTypeTable table;
    EXPECT_EQ(table.FilterCaption(0), " All Multimedia...");
    EXPECT_EQ(table.FilterCaption(2), "*.BMP");
    EXPECT_EQ(table.FilterCaption(24), "*.*");
}

TEST(MediaKindOf, ExtensionsAndTheirKinds) {
    struct Case {
        const char* extension;
        MediaKind kind;
    };
    const Case cases[] = {
        {"WAV", MediaKind::KindWave},      {"mid", MediaKind::KindMidi},
        {"Rmi", MediaKind::KindMidi},      {"BMP", MediaKind::KindImage},
        {"pic", MediaKind::KindImage},     {"WMF", MediaKind::KindImage},
        {"jpg", MediaKind::KindImage},     {"AVI", MediaKind::KindVideo},
        {"MOV", MediaKind::KindVideo},     {"mpg", MediaKind::KindVideo},
        {"FLI", MediaKind::KindAnimation}, {"flc", MediaKind::KindAnimation},
        {"KVB", MediaKind::KindBatch},     {"TXT", MediaKind::KindNone},
        {"", MediaKind::KindNone},         {"JPEG", MediaKind::KindNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaKindOf(c.extension), c.kind) << c.extension;
    }
    EXPECT_EQ(MediaKindOfPath("/pics/holiday.Pic"), MediaKind::KindImage);
    EXPECT_EQ(MediaKindOfPath("/pics.dir/README"), MediaKind::KindNone);
    EXPECT_EQ(MediaKindOfPath("/batches/DEFAULT.KVB"), MediaKind::KindBatch);
}
