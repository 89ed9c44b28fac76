#include "info/PanelFontTable.h"

#include "common/QStringPrinting.h"
#include "info/InfoTextFit.h"

#include <QFontMetrics>
#include <gtest/gtest.h>
#include <random>

namespace {

using kv::info::TabledTextWidthPixels;

int QtWidth(const QString& text) {
    return QFontMetrics(kv::info::InfoPanelFont()).horizontalAdvance(text);
}

QString Latin1Range(char16_t first, char16_t last) {
    QString text;
    for (char16_t c = first; c <= last; ++c) {
        text += QChar(c);
    }
    return text;
}

// Every printable Latin-1 character alone, and each beside each (the pairs that kern).
TEST(PanelFontTable, EveryLatin1CharacterAndPairIsAsWideAsQtMeasuresIt) {
    const QString latin1 =
        Latin1Range(0x20, 0x7E) + Latin1Range(0xA0, 0xAC) + Latin1Range(0xAE, 0xFF);
    for (const QChar first : latin1) {
        ASSERT_EQ(TabledTextWidthPixels(QString(first)), QtWidth(QString(first)))
            << static_cast<int>(first.unicode());
        for (const QChar second : latin1) {
            const QString pair = QString(first) + second;
            ASSERT_EQ(TabledTextWidthPixels(pair), QtWidth(pair)) << pair.toStdString();
        }
    }
}

// Values as programs write them, and random runs of the table's characters of every length
// around the wrap width, where the rounding of the sum decides.
TEST(PanelFontTable, TextsOfTheTableAreAsWideAsQtMeasuresThem) {
    const QString samples[] = {
        QStringLiteral("Copyright \u00A9 1995 Kestrel Works. All rights reserved."),
        QStringLiteral(
            "\u00C9ditions fran\u00E7aises \u2013 \u00AB Tous droits r\u00E9serv\u00E9s \u00BB"),
        QStringLiteral("\u0141\u00F3d\u017A \u2018Zak\u0142ad\u2019 \u201Cffi fl fi\u201D \u20AC "
                       "12,50\u2122\u2026"),
        QStringLiteral("AVATAR To Ty Yo LT. W. P.A.V. \"quoted\" (brackets) [AV] {Te}"),
    };
    for (const QString& sample : samples) {
        EXPECT_EQ(TabledTextWidthPixels(sample), QtWidth(sample)) << sample.toStdString();
    }
    const QString alphabet =
        Latin1Range(0x20, 0x7E) + Latin1Range(0xA0, 0xAC) + Latin1Range(0xAE, 0x17F) +
        QStringLiteral("\u2013\u2014\u2018\u2019\u201C\u201D\u2022\u2026\u20AC\u2122");
    // The same with the letters the font joins into ligatures (ff, fi, fl, ffi, ffl) among
    // the characters that kern against them.
    const QString joined = QStringLiteral("fffiilll\u201C\u2018\"'(AVTty. \u00E9\u00C9");
    std::mt19937 random(95);
    for (const QString& letters : {alphabet, joined}) {
        for (int i = 0; i < 3000; ++i) {
            QString text;
            const int length = 1 + static_cast<int>(random() % 80);
            for (int j = 0; j < length; ++j) {
                text += letters[static_cast<qsizetype>(random() % letters.size())];
            }
            ASSERT_EQ(TabledTextWidthPixels(text), QtWidth(text)) << text.toStdString();
        }
    }
}

// Scripts the table does not hold, control characters and characters of other fonts are not
// guessed: the caller measures them another way.
TEST(PanelFontTable, ACharacterOutsideTheTableLeavesTheWidthUnknown) {
    for (const QString& text : {QStringLiteral("\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"),
                                QStringLiteral("\u0420\u0443\u0441\u0441\u043A\u0438\u0439"),
                                QStringLiteral("\u65E5\u672C\u8A9E"), QStringLiteral("Tab\there"),
                                QStringLiteral("soft\u00ADhyphen"),
                                QStringLiteral("Latin then \u05E2\u05D1\u05E8\u05D9\u05EA")}) {
        EXPECT_EQ(TabledTextWidthPixels(text), std::nullopt) << text.toStdString();
    }
    EXPECT_EQ(TabledTextWidthPixels(QString()), 0);
}

} // namespace
