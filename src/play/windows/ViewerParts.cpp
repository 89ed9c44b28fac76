/*
 * Loads a picture from disk into memory and brings a viewer window to the front.
 */
#include "play/windows/ViewerParts.h"

#include "platform/desktop/WindowEffect.h"

#include <QWidget>
#include <fstream>
#include <iterator>

namespace kv::play {

QImage ReadPictureFile(const QByteArray& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in) {
        return {};
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No format is named, so Qt detects it from the bytes; undecodable or empty content gives a
    // null image.
    return QImage::fromData(QByteArray::fromStdString(bytes));
}

void ShowViewer(QWidget* window, int steps, bool effects) {
    platform::ShowWithEffect(window, steps, false, effects);
    // Raising changes the stacking order only; activating asks for the keyboard focus.
    window->raise();
    window->activateWindow();
}

} // namespace kv::play
