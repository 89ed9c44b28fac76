/*
 * Reads the version resource of a program file and writes its values as info lines.
 * ReadVersionBlock fetches the block; ShowExeInfo then needs the fixed record for the version
 * numbers and the file type, and a translation for the strings. SelectStringTable settles that
 * translation once, and each string is looked up under it through QueryVersionString, which
 * answers "N/A" for what it cannot find. GetFileDescription follows the same path for a single
 * string.
 */
#include "info/ExeInfo.h"

#include "common/DisplayName.h"
#include "common/InfoText.h"
#include "common/PathBytes.h"
#include "info/FileTypeNames.h"
#include "info/LanguageNames.h"
#include "platform/formats/core/Bytes.h"
#include "platform/formats/exe/IconReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kv::info {

namespace {

using common::InfoLine;

// The fixed record's fields the panel shows, from its 52 bytes.
struct FixedFields {
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t fileType = 0;
};

// The size check covers all the reads below, the last of which ends at byte 40. Both a missing and
// a short record give nullopt, which callers treat as having no usable version.
std::optional<FixedFields> QueryFixedFields(const formats::VersionBlock& block) {
    const auto value = formats::VerQueryValue(block, "\\");
    if (!value || value->bytes.size() < 52) {
        return std::nullopt;
    }
    const std::uint8_t* p = value->bytes.data();
    return FixedFields{formats::GetU32LE(p + 8), formats::GetU32LE(p + 12),
                       formats::GetU32LE(p + 36)};
}

struct ValueRow {
    const char* label;
    const char* name; // nullptr: the language or the file type
};

constexpr std::array<ValueRow, 10> kValueRows = {{
    {"Comments: ", "Comments"},
    {"Company Name: ", "CompanyName"},
    {"File Description: ", "FileDescription"},
    {"Internal Name: ", "InternalName"},
    {"Language: ", nullptr},
    {"Original Filename: ", "OriginalFilename"},
    {"Legal Trademarks: ", "LegalTrademarks"},
    {"Product Name: ", "ProductName"},
    {"Product Version: ", "ProductVersion"},
    {"File Type: ", nullptr},
}};

// These indexes must follow the order of kValueRows. If a row moves without them, a null name goes
// to the string query and another row gets the wrong value.
constexpr std::size_t kLanguageRow = 4;
constexpr std::size_t kFileTypeRow = 9;

} // namespace

// For example 0x0003000A splits into 3 and 10.
QString FormatVersionWord(std::uint32_t word) {
    return QString::number(word >> 16) + QLatin1Char('.') + QString::number(word & 0xFFFF);
}

SelectedTranslation SelectTranslation(const formats::VersionBlock& block) {
    SelectedTranslation selected;
    const auto value = formats::VerQueryValue(block, "\\VarFileInfo\\Translation");
    if (!value) {
        return selected;
    }
    // Only whole four-byte pairs count, so 10 bytes give two pairs. With no whole pair the
    // defaults of SelectedTranslation stay.
    const std::size_t pairs = value->bytes.size() / 4;
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::uint8_t* p = value->bytes.data() + 4 * i;
        // The language comes first and the code page second, two bytes each.
        selected.translation = {formats::GetU16LE(p), formats::GetU16LE(p + 2)};
        if (selected.translation.language == 0x0409) {
            selected.languageName = QStringLiteral("U.S. English");
            break;
        }
        selected.languageName = LanguageName(selected.translation.language);
    }
    return selected;
}

SelectedTranslation SelectStringTable(const formats::VersionBlock& block) {
    SelectedTranslation selected = SelectTranslation(block);
    const auto tables = formats::QueryStringTables(block);
    const auto named = [&](const formats::Translation& t) {
        return t.language == selected.translation.language &&
               t.codePage == selected.translation.codePage;
    };
    // Language and code page must both match. If the list names a language whose only string table
    // has another code page, the first table is taken instead, so the strings can still be found.
    if (tables.empty() || std::any_of(tables.begin(), tables.end(), named)) {
        return selected;
    }
    selected.translation = tables.front();
    selected.languageName = LanguageName(selected.translation.language);
    return selected;
}

QString QueryVersionString(const formats::VersionBlock& block,
                           const formats::Translation& translation, const QString& name) {
    // The default translation gives a key such as \StringFileInfo\04090000\CompanyName.
    const std::string key =
        "\\StringFileInfo\\" + formats::TranslationKey(translation) + "\\" + name.toStdString();
    const auto value = formats::VerQueryValue(block, key);
    if (!value || !value->isText) {
        return QStringLiteral("N/A");
    }
    const std::string& text = value->text;
    // A std::string can hold zero bytes, so its own size could carry text past the terminator;
    // strlen stops at the first one.
    const QString shown =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(std::strlen(text.c_str())));
    return shown.isEmpty() ? QStringLiteral("N/A") : shown;
}

ExeInfoShown ShowExeInfo(InfoLines& lines, const std::optional<formats::VersionBlock>& block,
                         const TextMeasure& width) {
    const ExeInfoShown shown{QStringLiteral("File Information"),
                             SettingsAreaState::StillMediaSettings};
    if (!block) {
        lines.InfoLastLine = 3;
        return shown;
    }
    const auto fixed = QueryFixedFields(*block);
    // The empty result leaves the heading and the settings area unchanged, whereas a file with no
    // block at all still gets both.
    if (!fixed) {
        lines.InfoLastLine = 3;
        return {};
    }
    lines[4] = InfoLine(u"Version: ", 3,
                        FormatVersionWord(fixed->fileVersionMS) + QLatin1Char('.') +
                            FormatVersionWord(fixed->fileVersionLS));
    const QString fileType = FileTypeName(fixed->fileType);
    const SelectedTranslation selected = SelectStringTable(*block);

    const auto query = [&](const char* name) {
        return QueryVersionString(*block, selected.translation, QString::fromLatin1(name));
    };
    lines[5] = InfoLine(u"Copyright: ", 2, FitInfoText(query("LegalCopyright"), width));
    lines[6] = QString();
    lines[7] = QStringLiteral("\t\t- Version Information -");

    int line = 8;
    // `line` advances only when a row is written, so skipped rows leave no gaps. The prefix test
    // also drops a stored text that itself begins with "N/A".
    for (std::size_t row = 0; row < kValueRows.size(); ++row) {
        QString value;
        if (row == kLanguageRow) {
            value = selected.languageName;
        } else if (row == kFileTypeRow) {
            value = fileType;
        } else {
            value = query(kValueRows[row].name);
        }
        if (value.startsWith(QLatin1String("N/A"))) {
            continue;
        }
        lines[line++] = InfoLine(QString::fromLatin1(kValueRows[row].label), 2,
                                 FitInfoText(CutAtDoubleSpace(value), width));
    }
    // `line` is one past the last row written. With no rows this gives 7, the title line; with all
    // ten it gives 17.
    lines.InfoLastLine = line - 1;
    return shown;
}

std::optional<formats::VersionBlock> ReadVersionBlock(const QByteArray& path) {
    const auto source = formats::FileSource::Open(path.toStdString());
    if (!source) {
        return std::nullopt;
    }
    auto result = formats::GetFileVersionInfo(*source);
    if (result.block && result.block->bytes.size() > kVersionBlockLimit) {
        result.block->bytes.resize(kVersionBlockLimit);
    }
    // A member of a local is not moved automatically on return, so without std::move the block
    // would be copied.
    return std::move(result.block);
}

QString GetFileDescription(const QByteArray& path) {
    const auto block = ReadVersionBlock(path);
    // The file name stands in only when the block or its fixed record is missing. A resource that
    // merely lacks the description yields "N/A".
    if (!block || !QueryFixedFields(*block)) {
        return common::DisplayPath(common::FileNameOf(path));
    }
    return QueryVersionString(*block, SelectStringTable(*block).translation,
                              QStringLiteral("FileDescription"));
}

} // namespace kv::info
