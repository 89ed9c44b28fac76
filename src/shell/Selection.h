#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace kv::shell {

// Which list holds the program's current selection.
enum ActiveListKind { kNoList = 0, kFileList = 1, kFoundFiles = 2, kBatchList = 3 };

// The main window's selection, on which every command acts. Names are full paths as stored
// on disk: bytes with their case, decoded only to be shown.
struct Selection {
    int ActiveList = kNoList;
    QList<QByteArray> SelectedNames;
    std::vector<int> SelectedIndices;
    int SelectedCount = 0;
    qint64 SelectedBytes = 0;
    QByteArray CurrentFile;
    QByteArray LastShownFile;
    int ClickButton = 1;

    void Clear() {
        SelectedNames.clear();
        SelectedIndices.clear();
        SelectedCount = 0;
        SelectedBytes = 0;
        CurrentFile.clear();
    }
};

// " Selected 3 file(s) (6 bytes)"
QString SelectionSummary(int count, qint64 bytes);
// "Index: 5" for the entry at list index 4.
QString IndexText(int listIndex);
// " Total 12 file(s) (1,234 bytes)"
QString DirectoryTotals(int count, qint64 bytes);
// " /home/ 12KB free, 2,861MB total": the free text is "0KB free, " for a full drive.
QString DriveSpaceLine(const QString& drive, quint64 freeBytes, quint64 totalBytes);

} // namespace kv::shell
