#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace kv::shell {

// "About Kestrelvista 95": the product name, the report in `Text1`, and the button panel
// `PanEx1(3)` with `CmdSys` (enabled when a system-information program is there) and `CmdOK`.
// Enter, Esc and Space close it; Alt+K is OK, Alt+S Sys Info.
class frmAbout final : public QDialog {
    Q_OBJECT
public:
    frmAbout(const QString& report, bool systemInformation, QWidget* parent);

signals:
    void systemInformationRequested();

private:
    QPlainTextEdit* text_ = nullptr;
};

} // namespace kv::shell
