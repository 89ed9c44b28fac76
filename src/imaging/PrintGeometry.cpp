/*
 * Does the arithmetic of printing a picture: pixels become twips through the resolution, and the
 * printed size becomes a rectangle on the page. The resolution passed in must not be 0, which
 * PrintDpi sees to.
 */
#include "imaging/PrintGeometry.h"

#include "common/Wildcard.h"

#include <cmath>

namespace kv::imaging {

QString InchesText(double inches) {
    QString text = QString::number(inches, 'f', 2);
    // "###.00" shows no leading zero.
    if (text.startsWith(QStringLiteral("0."))) {
        text.remove(0, 1);
    } else if (text.startsWith(QStringLiteral("-0."))) {
        text.remove(1, 1);
    }
    return text + QLatin1Char('"');
}

int PrintDpi(int reportedDpi) {
    return reportedDpi > 0 ? reportedDpi : 300;
}

std::optional<double> CheckPercentage(const QString& text) {
    // Letters are refused before the conversion, so "1e3" is not taken as 1000.
    if (common::MatchesWildcard(text, u"*[;-?a-zA-Z[ ]*") ||
        common::MatchesWildcard(text, u"*]*")) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Written as a negation so that a NaN fails too.
    if (!ok || !(value > 0.0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QSize PrintedSizeTwips(QSize pixels, int dpi, QSize page, PrintScale scale, double percent) {
    // 600 pixels at 300 dpi give 600 * 1440 / 300 = 2880 twips, or two inches.
    const double natural[2] = {double(pixels.width()) * kTwipsPerInch / dpi,
                               double(pixels.height()) * kTwipsPerInch / dpi};
    double factor = 1.0;
    switch (scale) {
    case PrintScale::DontScale:
        break;
    case PrintScale::Scale:
        factor = percent / 100.0;
        break;
    case PrintScale::FitToPage:
        // Both sides are divisors below; the empty size tells the caller there is nothing to
        // print.
        if (natural[0] <= 0.0 || natural[1] <= 0.0) {
            return QSize();
        }
        // 2880 by 1440 on a page of 11520 by 14400 has ratios 4 and 10; taking 4 gives 11520 by
        // 5760.
        factor = std::min(page.width() / natural[0], page.height() / natural[1]);
        break;
    }
    return QSize(static_cast<int>(std::lround(natural[0] * factor)),
                 static_cast<int>(std::lround(natural[1] * factor)));
}

PrintRect CentredPrintRect(QSize printed, QSize page) {
    const int centreX = page.width() / 2;
    const int centreY = -(page.height() / 2);
    // Half the height is added for the top because y points up: 2880 by 1440 on 11520 by 14400
    // gives left 4320, top -6480, right 7200, bottom -7920.
    return {centreX - printed.width() / 2, centreY + printed.height() / 2,
            centreX + printed.width() / 2, centreY - printed.height() / 2};
}

} // namespace kv::imaging
