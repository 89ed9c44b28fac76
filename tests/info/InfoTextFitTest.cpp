#include "info/InfoTextFit.h"

#include "common/QStringPrinting.h"
#include "info/FourCC.h"

#include <QFontInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace kv::info;

// Seven pixels a character: easy to reason about which pieces are too wide (40 characters
// and more).
int SevenPerChar(const QString& text) {
    return static_cast<int>(text.size()) * 7;
}

const QString kTabs = QStringLiteral("\r\n\t\t\t");

// A comment of 120 characters in words of varying length.
QString LongComment() {
    QString text;
    const char* words[] = {"Produced", "for",  "the",      "regional", "archive", "of",   "moving",
                           "images",   "with", "restored", "colour",   "and",     "sound"};
    for (int i = 0; text.size() < 120; ++i) {
        if (!text.isEmpty()) {
            text += QLatin1Char(' ');
        }
        text += QLatin1String(words[i % std::size(words)]);
    }
    return text.left(120);
}

TEST(TextWidthPixels, MeasuresInDejaVuSansAtThirteenPixels) {
    const QFontInfo info(InfoPanelFont());
    EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(info.pixelSize(), 13);

    EXPECT_EQ(TextWidthPixels(QString()), 0);
    const int one = TextWidthPixels(QStringLiteral("0"));
    // DejaVu Sans digits are 1303/2048 em wide: a little over 8 pixels at 13 pixels.
    EXPECT_GE(one, 7);
    EXPECT_LE(one, 9);
    EXPECT_GT(TextWidthPixels(QStringLiteral("WWWW")), TextWidthPixels(QStringLiteral("iiii")));
    const int ten = TextWidthPixels(QStringLiteral("0000000000"));
    EXPECT_GE(ten, 80);
    EXPECT_LE(ten, 86);
}

TEST(FitInfoText, KeepsValuesUpTo275PixelsAndWrapsWiderOnes) {
    const QString words = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota");
    const struct {
        int pixels;
        bool wrapped;
    } cases[] = {{0, false}, {100, false}, {275, false}, {276, true}, {2000, true}};
    for (const auto& c : cases) {
        const auto fixed = [&](const QString& text) { return text == words ? c.pixels : 10; };
        const QString fitted = FitInfoText(words, fixed);
        EXPECT_EQ(fitted != words, c.wrapped) << c.pixels;
        EXPECT_EQ(QString(fitted).remove(kTabs), words) << c.pixels;
    }
}

TEST(WrapInfoText, BreaksEachPieceAtItsFirstSpaceFromPosition35) {
    const QString comment = LongComment();
    ASSERT_EQ(comment.size(), 120);
    const QString wrapped = WrapInfoText(comment, SevenPerChar);

    const QStringList pieces = wrapped.split(kTabs);
    ASSERT_EQ(pieces.size(), 4);
    EXPECT_EQ(pieces.join(QString()), comment);
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        // Each piece ends at the first space at or after position 35 of what was left.
        EXPECT_TRUE(piece.endsWith(QLatin1Char(' '))) << piece.toStdString();
        EXPECT_GE(piece.size(), 35) << piece.toStdString();
        EXPECT_EQ(piece.indexOf(QLatin1Char(' '), 34), piece.size() - 1) << piece.toStdString();
    }
    EXPECT_LE(SevenPerChar(pieces.last()), kInfoTextMaxPixels);
    // The space after "archive" is at position 34, one too early.
    EXPECT_EQ(pieces.first(), QStringLiteral("Produced for the regional archive of "));
}

TEST(WrapInfoText, WithThePanelFontEveryContinuationStartsWithThreeTabs) {
    const QString comment = LongComment();
    const QString fitted = FitInfoText(comment);
    ASSERT_NE(fitted, comment);
    const QStringList pieces = fitted.split(QStringLiteral("\r\n"));
    ASSERT_GE(pieces.size(), 3);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i].startsWith(QStringLiteral("\t\t\t"))) << pieces[i].toStdString();
        EXPECT_NE(pieces[i].at(3), QLatin1Char('\t'));
    }
    EXPECT_LE(TextWidthPixels(pieces.last().mid(3)), kInfoTextMaxPixels);
    EXPECT_GT(TextWidthPixels(pieces[pieces.size() - 2].mid(3) + pieces.last().mid(3)),
              kInfoTextMaxPixels);
}

TEST(WrapInfoText, PieceWithoutALateSpaceEndsTheWrapping) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        // No space at or after position 35 at all: nothing to break.
        {"a b c ddddddddddddddddddddddddddddddddddddddddddddddddddd",
         "a b c ddddddddddddddddddddddddddddddddddddddddddddddddddd"},
        // The remainder is too wide but cannot be broken: it follows whole.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa "
         "\r\n\t\t\tbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
        // A space exactly at position 35 is a break; a trailing break leaves no empty line.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa "},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa \r\n\t\t\tb"},
        // A space at position 34 is too early.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbb cc",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbb \r\n\t\t\tcc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WrapInfoText(QString::fromLatin1(c.value), SevenPerChar),
                  QString::fromLatin1(c.expected));
    }
}

TEST(CutAtDoubleSpace, EndsTheValueAtTwoSpacesWithOneSpaceKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"Kestrel Tools  Build 12", "Kestrel Tools "},
        {"Kestrel Tools Build 12", "Kestrel Tools Build 12"},
        {"  leading", " "},
        {"trailing   ", "trailing "},
        {"", ""},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(CutAtDoubleSpace(QString::fromLatin1(value)), QString::fromLatin1(expected));
    }
}

TEST(FourCCText, SmallValuesAreNumbersOthersTheirCharactersLowestByteFirst) {
    const std::pair<std::uint32_t, QString> cases[] = {
        {0u, QStringLiteral("0")},
        {1u, QStringLiteral("1")},
        {2u, QStringLiteral("2")},
        {9'999'999u, QStringLiteral("9999999")},
        {0xFFFFFFFFu, QStringLiteral("-1")},
        {0x64697663u, QStringLiteral("cvid")},
        {0x44495643u, QStringLiteral("CVID")},
        {0x4D41524Du, QStringLiteral("MRAM")},
        {0x41004242u, QStringLiteral("BBA")},               // a zero byte gives nothing
        {0x00989680u, QString::fromLatin1("\x80\x96\x98")}, // 10,000,000 is past the numbers
        {0xC1424344u, QString::fromLatin1("DCB\xC1")},      // negative as a signed value
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(FourCCText(code), text) << code;
    }
}

} // namespace
