/*
 * Lets the user pick a program or a background picture in Qt's own file dialog. For a program, a
 * proxy model stands between the dialog and its file system model and asks the dialog which name
 * filter is chosen, so the list follows the filter. Whether a file is a program is asked of the
 * file system, not read from its name.
 */
#include "shell/prefs/PreferencesBrowse.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::shell {

namespace {

// The pattern lets every name through; the narrowing is done by the row test, which compares the
// dialog's chosen filter with this exact text.
const QString kProgramsFilter = QStringLiteral("Programs (*)");
const QString kAllFilesFilter = QStringLiteral("All Files (*)");

// Shows folders and programs while the "Programs" filter is chosen.
class ProgramFilter final : public QSortFilterProxyModel {
public:
    // The dialog is also the QObject parent, so it owns and deletes the proxy.
    explicit ProgramFilter(QFileDialog& dialog) : QSortFilterProxyModel(&dialog), dialog_(dialog) {}
    void Refresh() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (dialog_.selectedNameFilter() != kProgramsFilter) {
            return true;
        }
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) {
            return true;
        }
        const QModelIndex index = files->index(row, 0, parent);
        // Folders stay in the list so that the user can still walk to a program.
        return files->isDir(index) || IsProgramFile(QFile::encodeName(files->filePath(index)));
    }

private:
    QFileDialog& dialog_;
};

} // namespace

bool IsProgramFile(const QByteArray& path) {
    struct stat status {};
    // stat() follows links, so a link to a program counts and a dangling link fails here.
    if (path.isEmpty() || ::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    // The mode bits alone do not say who may run the file: one with mode 0700 that belongs to
    // another user passes the first test and fails access().
    return (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 &&
           ::access(path.constData(), X_OK) == 0;
}

QString BrowseWithFileDialog(QWidget* parent, BrowseKind kind, const QString& start) {
    QFileDialog dialog(parent);
    // A proxy model has an effect only in Qt's own dialog, not in the desktop's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!start.isEmpty()) {
        dialog.selectFile(start);
    }
    if (kind == BrowseKind::Program) {
        dialog.setWindowTitle(QStringLiteral("Programs"));
        dialog.setNameFilters({kProgramsFilter, kAllFilesFilter});
        auto* filter = new ProgramFilter(dialog);
        dialog.setProxyModel(filter);
        // The proxy cannot see the dialog's filter change, so each choice makes it test its rows
        // again.
        QObject::connect(&dialog, &QFileDialog::filterSelected, filter,
                         [filter] { filter->Refresh(); });
    } else {
        dialog.setWindowTitle(QStringLiteral("Background Options"));
        dialog.setNameFilters({
            QStringLiteral("All Picture Files (*.bmp *.dib *.wmf *.ico *.png *.jpg *.jpeg "
                           "*.gif *.webp)"),
            QStringLiteral("Bitmaps (*.bmp *.dib)"),
            QStringLiteral("Metafiles (*.wmf)"),
            QStringLiteral("Icons (*.ico)"),
            kAllFilesFilter,
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

} // namespace kv::shell
