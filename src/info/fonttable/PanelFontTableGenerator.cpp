// Writes the advance widths and pair adjustments of the information panel's font, as Qt
// measures them (in 1/64 pixel), for the characters of the table: the information mode then
// measures a value without starting Qt's GUI. Run off screen at build time.
#include "info/InfoTextFit.h"
#include "info/PanelFontCharacters.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int Sixtyfourths(qreal pixels) {
    return static_cast<int>(std::lround(pixels * 64));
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
    std::vector<int> advances;
    for (const char16_t c : characters) {
        advances.push_back(Sixtyfourths(metrics.horizontalAdvance(QString(QChar(c)))));
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by PanelFontTableGenerator from the installed font.\n");
    std::fprintf(out, "constexpr int kPanelFontAdvances[] = {\n");
    for (const int advance : advances) {
        std::fprintf(out, "    %d,\n", advance);
    }
    std::fprintf(out, "};\n");
    // Only the pairs whose width is not the sum of their characters' widths.
    std::fprintf(out, "constexpr PanelFontPair kPanelFontPairs[] = {\n");
    int pairs = 0;
    for (std::size_t first = 0; first < characters.size(); ++first) {
        for (std::size_t second = 0; second < characters.size(); ++second) {
            const QString pair = QString(QChar(characters[first])) + QChar(characters[second]);
            const int adjustment =
                Sixtyfourths(metrics.horizontalAdvance(pair)) - advances[first] - advances[second];
            if (adjustment != 0) {
                std::fprintf(out, "    {0x%04X, 0x%04X, %d},\n", characters[first],
                             characters[second], adjustment);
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
