#pragma once

#include "imaging/PrintGeometry.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kv::image {
class ImageMan;
}
namespace kv::platform {
class HelpEngine;
}

namespace kv::imaging {

// What the print dialog asks of the program.
struct PrintHooks {
    // A warning box with its sound.
    std::function<void(const QString& text, const QString& title)> warn;
    // F1 and the Help button show the dialog's topic; without it Help is disabled.
    platform::HelpEngine* help = nullptr;
};

// The printer to use: the system's default printer, or a PDF file beside the picture
// (`picturePath` with ".pdf") when no printer is installed.
std::unique_ptr<QPrinter> MakeImagePrinter(const QByteArray& picturePath);

// The result of a print: empty when the job was handed over, else what went wrong.
QString PrintImage(image::ImageMan& source, QPrinter& printer, PrintScale scale, double percent);

// "Print Image": the picture's printed size, the printing area, the scale choice and its
// percentage, the printer's setup; OK prints the picture centred on one page.
class frmPrint final : public QDialog {
    Q_OBJECT
public:
    frmPrint(image::ImageMan& source, const QByteArray& picturePath, PrintHooks hooks,
             QWidget* parent = nullptr);
    ~frmPrint() override;

    QPrinter& Printer() { return *printer_; }

    QLabel* lblImgWidth = nullptr;
    QLabel* lblImgHeight = nullptr;
    QLabel* lblPWidth = nullptr;
    QLabel* lblPHeight = nullptr;
    QLabel* lblPrinter = nullptr;
    QRadioButton* optScale = nullptr;
    QRadioButton* optFit = nullptr;
    QRadioButton* optNoScale = nullptr;
    QLineEdit* txtScale = nullptr;
    QPushButton* CmdCheck = nullptr;
    QPushButton* CmdSetup = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdCancel = nullptr;
    QPushButton* CmdHelp = nullptr;

protected:
    void done(int result) override;

private:
    void ShowPrinter();
    void ScaleChosen(bool scale);
    bool CheckScale();
    void Setup();
    void PrintAndClose();

    image::ImageMan& source_;
    PrintHooks hooks_;
    std::unique_ptr<QPrinter> printer_;
    int widthPx_ = 0;
    int heightPx_ = 0;
    int dpi_ = 300;
};

} // namespace kv::imaging
