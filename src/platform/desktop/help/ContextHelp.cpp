/*
 * Ties F1 and a Help button to one topic of the help engine.
 */
#include "platform/desktop/help/ContextHelp.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QWidget>

namespace kv::platform {

void InstallContextHelp(QWidget& dialog, platform::HelpEngine& help, int context) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    shortcut->setObjectName(QStringLiteral("ContextHelp(%1)").arg(context));
    // Limits the key to this dialog and its children, so several dialogs can each have their own
    // topic.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The engine is held by reference and must outlive the dialog; the connection ends when the
    // dialog is destroyed.
    QObject::connect(shortcut, &QShortcut::activated, &dialog,
                     [&help, context] { help.ShowTopic(context); });
}

void InstallDialogHelp(QWidget& dialog, QAbstractButton& button, platform::HelpEngine* help,
                       int context) {
    if (!help) {
        button.setEnabled(false);
        return;
    }
    InstallContextHelp(dialog, *help, context);
    QObject::connect(&button, &QAbstractButton::clicked, &dialog,
                     [help, context] { help->ShowTopic(context); });
}

} // namespace kv::platform
