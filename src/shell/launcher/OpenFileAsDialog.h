#pragma once

#include <QComboBox>
#include <QDialog>
#include <QList>
#include <QString>
#include <utility>

namespace kv::shell {

class MediaTypeTable;

// The types "Open File As..." offers: "(Default)" (row 0), then the code of every row but
// "*.*", each with its row.
QList<std::pair<QString, int>> OpenAsChoices(const MediaTypeTable& table);

// Asks which type a file is to be run as. The list starts on the file's own type.
class OpenFileAsDialog final : public QDialog {
public:
    OpenFileAsDialog(const MediaTypeTable& table, const QByteArray& path, QWidget* parent);
    // The row chosen in the list.
    int ChosenType() const;

private:
    QComboBox types_;
};

} // namespace kv::shell
