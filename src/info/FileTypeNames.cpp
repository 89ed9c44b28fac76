/*
 * Turns a version resource's file type number into English text; 0 gives "N/A", while 6 and
 * numbers above 7 give an empty text, so the two cases stay distinct.
 */
#include "info/FileTypeNames.h"

namespace kv::info {

QString FileTypeName(std::uint32_t fileType) {
    switch (fileType) {
    case 0:
        return QStringLiteral("N/A");
    case 1:
        return QStringLiteral("Application");
    case 2:
        return QStringLiteral("Dynamic Link Library");
    case 3:
        return QStringLiteral("Device Driver");
    case 4:
        return QStringLiteral("Font Resource");
    case 5:
        return QStringLiteral("Virtual Device");
    case 7:
        return QStringLiteral("Static Link Library");
    default:
        return {};
    }
}

} // namespace kv::info
