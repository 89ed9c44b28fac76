#pragma once

#include <QSize>
#include <QString>
#include <optional>

namespace kv::imaging {

inline constexpr int kTwipsPerInch = 1440;

// How the picture is sized on the page.
enum class PrintScale { Scale, FitToPage, DontScale };

// A length in inches as the dialog shows it: "###.00" and the inch sign ("2.00\"", ".50\"").
QString InchesText(double inches);

// The picture's resolution for printing: a picture that reports none is measured at 300.
int PrintDpi(int reportedDpi);

// The percentage field: a positive number; nothing for text with a letter, a space, any of
// ";<=>?", a "[" or a "]", or a value of 0 or less (the "Illegal numeric entry." cases).
std::optional<double> CheckPercentage(const QString& text);

// The printed size in twips of a `pixels` picture at `dpi` on a printable area of `page`
// twips: its natural size, fitted to the page with the aspect kept (the smaller ratio of the
// two), or scaled by `percent`.
QSize PrintedSizeTwips(QSize pixels, int dpi, QSize page, PrintScale scale, double percent);

// The print rectangle, centred on the page, in twips on a page whose y axis points up (the
// page's top at 0, positions below it negative).
struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const PrintRect&) const = default;
};
PrintRect CentredPrintRect(QSize printed, QSize page);

} // namespace kv::imaging
