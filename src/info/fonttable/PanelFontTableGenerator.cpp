// Writes the advance widths and pair adjustments of the information panel's font, as Qt
// measures them (in 1/64 pixel), for the characters of the table and the ligatures the font
// makes of them: the information mode then measures a value without starting Qt's GUI. Run
// off screen at build time.
#include "info/InfoTextFit.h"
#include "info/PanelFontCharacters.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int Sixtyfourths(qreal pixels) {
    return static_cast<int>(std::lround(pixels * 64));
}

qsizetype GlyphCount(const QString& text) {
    QTextLayout layout(text, kv::info::InfoPanelFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        glyphs += run.glyphIndexes().size();
    }
    return glyphs;
}

// The runs of two and three characters the font draws as one glyph.
std::vector<QString> Ligatures(const std::vector<char16_t>& characters) {
    std::vector<QString> pairs;
    for (const char16_t first : characters) {
        for (const char16_t second : characters) {
            const QString pair = QString(QChar(first)) + QChar(second);
            if (GlyphCount(pair) == 1) {
                pairs.push_back(pair);
            }
        }
    }
    std::vector<QString> ligatures = pairs;
    for (const QString& pair : pairs) {
        for (const char16_t c : characters) {
            for (const QString& triple : {pair + QChar(c), QString(QChar(c)) + pair}) {
                if (GlyphCount(triple) == 1 &&
                    std::find(ligatures.begin(), ligatures.end(), triple) == ligatures.end()) {
                    ligatures.push_back(triple);
                }
            }
        }
    }
    return ligatures;
}

QByteArray Literal(const QString& text) {
    QByteArray literal = "u\"";
    for (const QChar c : text) {
        literal += QByteArray("\\u") + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return literal + '"';
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    const QFontMetricsF metrics(kv::info::InfoPanelFont());
    const std::vector<char16_t> characters = kv::info::PanelFontCharacters();
    std::vector<QString> ligatures = Ligatures(characters);
    // The longest first: a run is matched against them in this order.
    std::stable_sort(ligatures.begin(), ligatures.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // The units a text is measured in: the characters, then the ligatures.
    std::vector<QString> units;
    for (const char16_t c : characters) {
        units.push_back(QString(QChar(c)));
    }
    units.insert(units.end(), ligatures.begin(), ligatures.end());
    std::vector<int> advances;
    for (const QString& unit : units) {
        advances.push_back(Sixtyfourths(metrics.horizontalAdvance(unit)));
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by PanelFontTableGenerator from the installed font.\n");
    std::fprintf(out, "constexpr const char16_t* kPanelFontLigatures[] = {\n");
    for (const QString& ligature : ligatures) {
        std::fprintf(out, "    %s,\n", Literal(ligature).constData());
    }
    std::fprintf(out, "    nullptr,\n};\n");
    std::fprintf(out, "constexpr int kPanelFontAdvances[] = {\n");
    for (const int advance : advances) {
        std::fprintf(out, "    %d,\n", advance);
    }
    std::fprintf(out, "};\n");
    // Only the pairs of units whose width is not the sum of their own widths.
    std::fprintf(out, "constexpr PanelFontPair kPanelFontPairs[] = {\n");
    int pairs = 0;
    for (std::size_t first = 0; first < units.size(); ++first) {
        for (std::size_t second = 0; second < units.size(); ++second) {
            const QString pair = units[first] + units[second];
            if (pair.size() > 2 && GlyphCount(pair) != 2) {
                continue; // a run the font joins otherwise; never measured as these two
            }
            const int adjustment =
                Sixtyfourths(metrics.horizontalAdvance(pair)) - advances[first] - advances[second];
            if (adjustment != 0) {
                std::fprintf(out, "    {%zu, %zu, %d},\n", first, second, adjustment);
                ++pairs;
            }
        }
    }
    if (pairs == 0) {
        std::fprintf(out, "    {0, 0, 0},\n");
    }
    std::fprintf(out, "};\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
