// The panel font measured by Qt; apart from the wrapping, which needs no GUI library.
#include "info/InfoTextFit.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>

namespace kv::info {

QFont InfoPanelFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    return font;
}

int TextWidthPixels(const QString& text) {
    if (text.isEmpty() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return 0;
    }
    return QFontMetrics(InfoPanelFont()).horizontalAdvance(text);
}

} // namespace kv::info
