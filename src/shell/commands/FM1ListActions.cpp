// What the lists, the launch button and the viewer windows' keys do in the main window: the
// view screen rule, the mouse rules, the launch command and the list keys.
#include "app/Session.h"
#include "shell/FM1.h"
#include "shell/commands/CommandCodes.h"
#include "shell/commands/EventHook.h"
#include "shell/commands/SelectionKeys.h"
#include "shell/launcher/LauncherChoice.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kv::shell {

namespace {

bool IsOpen(info::CurrentPlayer player) {
    return player != info::CurrentPlayer::NoPlayer && player != info::CurrentPlayer::InfoOnly;
}

} // namespace

void FM1::ConnectListKeysAndMouse() {
    connect(&CmdLaunch, &QPushButton::clicked, this, &FM1::LaunchCurrentFile);
    button2Action = [this](int list, int row) {
        QByteArray path;
        if (list == kFileList && row >= 0 && row < fileModel_.rowCount()) {
            path = session_.currentDir + QByteArray::fromStdString(fileModel_.Entry(row).name);
        } else if (list == kFoundFiles || list == kBatchList) {
            const QListWidget& widget = list == kFoundFiles ? lstFoundFiles : LstBatch;
            if (const QListWidgetItem* item = widget.item(row)) {
                const QVariant stored = item->data(Qt::UserRole);
                path = stored.isValid() ? stored.toByteArray() : QFile::encodeName(item->text());
            }
        }
        if (!path.isEmpty()) {
            RunListAction(Button2Action(mouseOption_), path);
        }
    };
    auto* hook = new EventHook(this, [this](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                !session_.selection.CurrentFile.isEmpty()) {
                RunListAction(DoubleClickAction(mouseOption_), session_.selection.CurrentFile);
                return true;
            }
            return false;
        }
        if (watched != &File1 || event->type() != QEvent::KeyPress) {
            return false;
        }
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (CmdLaunch.isEnabled()) {
                LaunchCurrentFile();
            }
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The selection the key makes counts as made with button 1.
            session_.selection.ClickButton = 1;
            return false;
        case Qt::Key_Delete:
            FileCommand(kDelete);
            return true;
        default:
            return false;
        }
    });
    File1.installEventFilter(hook);
    for (QWidget* list : {File1.viewport(), lstFoundFiles.viewport(), LstBatch.viewport()}) {
        list->installEventFilter(hook);
    }
}

void FM1::SetViewScreen(bool on) {
    viewScreen_ = on;
}

void FM1::RunListAction(ListAction action, const QByteArray& path) {
    if (action == ListAction::Launch) {
        LaunchFile(path);
    } else {
        OpenAndPlay(path);
    }
}

void FM1::OpenAndPlay(const QByteArray& path) {
    if (!player_) {
        return;
    }
    // Shown as a selection shows it, unless it is the element already open.
    if (!IsOpen(player_->Current()) || session_.playback.CurrentPath != path) {
        if (!player_->ShowMediaFile(path)) {
            return;
        }
        session_.selection.LastShownFile = path;
    }
    if (routes.playElement && IsOpen(player_->Current())) {
        routes.playElement();
    }
}

void FM1::LaunchCurrentFile() {
    LaunchFile(session_.selection.CurrentFile);
}

void FM1::LaunchFile(const QByteArray& path) {
    if (path.isEmpty()) {
        return;
    }
    if (beforeLaunch) {
        beforeLaunch();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (player_ && player_->Current() != info::CurrentPlayer::NoPlayer) {
        CloseMedia();
        // Nothing is shown now: choosing the file again opens it again.
        session_.selection.LastShownFile.clear();
    }
    QApplication::restoreOverrideCursor();
    if (routes.runFile) {
        routes.runFile(path, MediaTypeIndexOf(session_.mediaTypes, path));
    }
}

void FM1::ForwardViewerKeys(int key, Qt::KeyboardModifiers modifiers) {
    (void)modifiers;
    if (IsSelectionKey(key)) {
        QAbstractItemView* list = session_.selection.ActiveList == kFoundFiles ? &lstFoundFiles
                                  : session_.selection.ActiveList == kBatchList
                                      ? static_cast<QAbstractItemView*>(&LstBatch)
                                      : &File1;
        if (!list->model()) {
            return;
        }
        const int current = list->currentIndex().row();
        const int row = MovedRow(key, current, list->model()->rowCount(), PageRows(*list));
        // At the end of the list the key moves nothing and the element stays.
        if (row < 0 || (row == current && list->selectionModel()->isRowSelected(row))) {
            return;
        }
        // The viewer that had the key closes; the selection then moves as the key moves it in
        // the main window, and the new file opens.
        CloseMedia();
        session_.selection.LastShownFile.clear();
        session_.selection.ClickButton = 1;
        SelectRow(*list, row);
        return;
    }
    int code = -1;
    switch (key) {
    case Qt::Key_Delete:
        code = kDelete;
        break;
    case Qt::Key_F7:
        code = kMove;
        break;
    case Qt::Key_F8:
        code = kCopy;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CmdLaunch.isEnabled()) {
            LaunchCurrentFile();
        }
        return;
    default:
        return;
    }
    // A command the main window cannot run now leaves the viewer as it is.
    const QAction* action = CommandAction[static_cast<std::size_t>(code)];
    if (!action || !action->isEnabled()) {
        return;
    }
    CloseMedia();
    session_.selection.LastShownFile.clear();
    FileCommand(code);
}

} // namespace kv::shell
