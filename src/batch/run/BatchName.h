#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kv::batch {

// The longest name a file system of today takes, in bytes.
inline constexpr int kLongNameBytes = 255;

// How new names are made from old ones.
struct NameRules {
    bool useBasePattern = false;
    QByteArray basePattern; // "*" keeps the tail of the old name
    int extensionMode = 1;  // ExtensionMode
    QByteArray extensionPattern;
    // Save-as: the extension is the format's own, whatever the extension mode says.
    bool saveAs = false;
    QByteArray formatExtension;
    // Names of up to 255 bytes, split at their last dot, instead of 8.3 names.
    bool longNames = false;
};

// One new name in the making.
struct NameRecord {
    QByteArray base;
    QByteArray extension;
    QByteArray newName;
    QString error; // why the counter does not fit
};

// What the name check says: accepted, refused with a message, or refused without one (the
// message is then empty).
struct NameVerdict {
    bool refused = false;
    QString message;
};

// The name check of a new file name. 8.3 names: empty ("No File name choosen."), one of
// ; < = > ? [ ] or a blank, a second dot or fewer than 5 characters with a dot (no message),
// more than 8 characters before the dot or without one ("FileName too long"). Long names:
// empty, or longer than 255 bytes ("FileName too long"). Both: "/", NUL, CR, LF, "." and ".."
// ("That file name is illegal."); `extensionTest` asks for one of the save-as extensions
// (no message).
NameVerdict CheckBatchName(const QByteArray& name, bool extensionTest, bool longNames);

// The base and extension of `fileName` made by the rules, and the new name from them.
NameRecord MakeBatchName(const QByteArray& fileName, const NameRules& rules);

// Adds counter text `counter` to the record's name part or extension. Returns true when it
// does not fit (the record's error says why); the record is then unchanged.
bool ApplyCounter(const QByteArray& counter, bool inName, const NameRules& rules,
                  NameRecord* record);

// The base followed by "." and the extension, or the base alone without an extension.
QByteArray JoinName(const QByteArray& base, const QByteArray& extension);

// `text` cut on the right to at most `bytes` bytes, never inside a UTF-8 character.
QByteArray CutToBytes(const QByteArray& text, qsizetype bytes);

} // namespace kv::batch
