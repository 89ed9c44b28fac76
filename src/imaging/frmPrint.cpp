/*
 * Runs the print dialog and the printing itself. One printer object serves the dialog from start
 * to end, so what the setup dialog changes in it shows in the labels and holds for the print. OK
 * turns the chosen option into a scale and a percentage and passes them to PrintImage, which
 * answers with an empty text for success or with the message to show. A failure leaves the dialog
 * open for another try.
 */
#include "imaging/frmPrint.h"

#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"
#include "platform/image/ImageMan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <optional>

namespace kv::imaging {

namespace {

const QString kErrorTitle = QStringLiteral("Print Image Error");

// Where the dialog was when it last closed in this run.
std::optional<QPoint>& LastPosition() {
    // Static, so it outlives the dialog: done() writes it and the next constructor reads it. It is
    // empty until a dialog has closed once.
    static std::optional<QPoint> position;
    return position;
}

QString PdfNameFor(const QByteArray& picturePath) {
    QByteArray pdf = picturePath;
    const int slash = pdf.lastIndexOf('/');
    const int dot = pdf.lastIndexOf('.');
    // The dot must follow at least one character of the file name. /a/pic.bmp becomes /a/pic.pdf,
    // but /a/.pic keeps its whole name and becomes /a/.pic.pdf, and the dot in /a.b/pic is left
    // alone. Without a slash the index is -1, and the test still holds.
    if (dot > slash + 1) {
        pdf.truncate(dot);
    }
    pdf += ".pdf";
    // The printer takes a name as text: a name that text cannot carry goes to the home folder.
    const QString name = QFile::decodeName(pdf);
    // Encoding the name again must give the same bytes; otherwise the decoding lost something and
    // the name would point to a different file. An empty path would leave nothing but the
    // extension.
    if (picturePath.isEmpty() || QFile::encodeName(name) != pdf) {
        return QDir::homePath() + QStringLiteral("/picture.pdf");
    }
    return name;
}

QSize PageTwips(const QPrinter& printer) {
    // This is the area inside the margins, so pictures are fitted to and centred in that area and
    // not the whole sheet.
    const QRectF page = printer.pageRect(QPrinter::Inch);
    // The casts round down, so the result does not exceed the real area: 8.27 inches are 11908.8
    // twips and give 11908.
    return QSize(static_cast<int>(page.width() * kTwipsPerInch),
                 static_cast<int>(page.height() * kTwipsPerInch));
}

} // namespace

std::unique_ptr<QPrinter> MakeImagePrinter(const QByteArray& picturePath) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // With no printer installed the job becomes a PDF file, named after the picture.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(PdfNameFor(picturePath));
    }
    return printer;
}

QString PrintImage(image::ImageMan& source, QPrinter& printer, PrintScale scale, double percent) {
    const QSize pixels(source.PixelWidth(), source.PixelHeight());
    const int dpi = PrintDpi(source.XResolution());
    const QSize page = PageTwips(printer);
    const QSize printed = PrintedSizeTwips(pixels, dpi, page, scale, percent);
    // Tested before the painter starts a job. It also catches sizes that round to nothing: one
    // pixel at 300 dpi is 4.8 twips, and at 10 percent the 0.48 left rounds to 0.
    if (printed.isEmpty()) {
        return QStringLiteral("The picture has no size to print.");
    }
    const PrintRect rect = CentredPrintRect(printed, page);
    // The rectangle is handed over before Print is called; its vertical positions are negative, as
    // CentredPrintRect counts them down from the page's top.
    source.SetPrintRect(rect.left, rect.top, rect.right, rect.bottom);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return QStringLiteral("The printer could not start the page.");
    }
    const bool drawn = source.Print(painter);
    // end() stands first in the condition so that the job is closed even when the drawing failed.
    if (!painter.end() || !drawn) {
        return QStringLiteral("The picture could not be printed.");
    }
    // Checked on the disk, and only after end(), which is what finishes the file.
    if (printer.outputFormat() == QPrinter::PdfFormat &&
        !QFileInfo(printer.outputFileName()).isFile()) {
        return QStringLiteral("The PDF file %1 was not written.").arg(printer.outputFileName());
    }
    return QString();
}

frmPrint::frmPrint(image::ImageMan& source, const QByteArray& picturePath, PrintHooks hooks,
                   QWidget* parent)
    : QDialog(parent), source_(source), hooks_(std::move(hooks)),
      printer_(MakeImagePrinter(picturePath)) {
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Image"));

    auto* sizeBox = new QGroupBox(QStringLiteral("Printed Image Size"), this);
    auto* sizeGrid = new QGridLayout(sizeBox);
    lblImgWidth = new QLabel(sizeBox);
    lblImgWidth->setObjectName(QStringLiteral("lblImgWidth"));
    lblImgHeight = new QLabel(sizeBox);
    lblImgHeight->setObjectName(QStringLiteral("lblImgHeight"));
    sizeGrid->addWidget(new QLabel(QStringLiteral("Width:"), sizeBox), 0, 0);
    sizeGrid->addWidget(lblImgWidth, 0, 1);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Height:"), sizeBox), 1, 0);
    sizeGrid->addWidget(lblImgHeight, 1, 1);

    auto* areaBox = new QGroupBox(QStringLiteral("Printing Area"), this);
    auto* areaGrid = new QGridLayout(areaBox);
    lblPWidth = new QLabel(areaBox);
    lblPWidth->setObjectName(QStringLiteral("lblPWidth"));
    lblPHeight = new QLabel(areaBox);
    lblPHeight->setObjectName(QStringLiteral("lblPHeight"));
    lblPrinter = new QLabel(areaBox);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPrinter->setWordWrap(true);
    areaGrid->addWidget(new QLabel(QStringLiteral("Width:"), areaBox), 0, 0);
    areaGrid->addWidget(lblPWidth, 0, 1);
    areaGrid->addWidget(new QLabel(QStringLiteral("Height:"), areaBox), 1, 0);
    areaGrid->addWidget(lblPHeight, 1, 1);
    areaGrid->addWidget(lblPrinter, 2, 0, 1, 2);

    auto* scaleBox = new QGroupBox(QStringLiteral("Scale Options"), this);
    auto* scaleGrid = new QGridLayout(scaleBox);
    optScale = new QRadioButton(QStringLiteral("Scale"), scaleBox);
    optScale->setObjectName(QStringLiteral("optScale"));
    optFit = new QRadioButton(QStringLiteral("Fit to Page"), scaleBox);
    optFit->setObjectName(QStringLiteral("optFit"));
    optNoScale = new QRadioButton(QStringLiteral("Don't Scale"), scaleBox);
    optNoScale->setObjectName(QStringLiteral("optNoScale"));
    txtScale = new QLineEdit(QStringLiteral("100"), scaleBox);
    txtScale->setObjectName(QStringLiteral("txtScale"));
    CmdCheck = new QPushButton(QStringLiteral("&Check"), scaleBox);
    CmdCheck->setObjectName(QStringLiteral("CmdCheck"));
    // Push buttons in a QDialog are auto-default, so one with the focus would take the Enter key.
    // Turning this off here and on the other buttons leaves Enter to CmdOK.
    CmdCheck->setAutoDefault(false);
    scaleGrid->addWidget(optScale, 0, 0);
    scaleGrid->addWidget(txtScale, 0, 1);
    scaleGrid->addWidget(new QLabel(QStringLiteral("%"), scaleBox), 0, 2);
    scaleGrid->addWidget(CmdCheck, 0, 3);
    scaleGrid->addWidget(optFit, 1, 0, 1, 4);
    scaleGrid->addWidget(optNoScale, 2, 0, 1, 4);

    CmdSetup = new QPushButton(QStringLiteral("&Setup Printer"), this);
    CmdSetup->setObjectName(QStringLiteral("CmdSetup"));
    CmdSetup->setAutoDefault(false);
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    CmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setAutoDefault(false);
    CmdHelp = new QPushButton(QStringLiteral("Help"), this);
    CmdHelp->setObjectName(QStringLiteral("CmdHelp"));
    CmdHelp->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdSetup);
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    buttons->addWidget(CmdHelp);
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(sizeBox);
    boxes->addWidget(areaBox);
    layout->addLayout(boxes);
    layout->addWidget(scaleBox);
    layout->addLayout(buttons);

    connect(optScale, &QRadioButton::toggled, this, [this](bool on) {
        // A change of option fires toggled twice, for the button going off and for the one coming
        // on; only the latter counts.
        if (on) {
            ScaleChosen(true);
        }
    });
    for (QRadioButton* other : {optFit, optNoScale}) {
        connect(other, &QRadioButton::toggled, this, [this](bool on) {
            if (on) {
                ScaleChosen(false);
            }
        });
    }
    // The result is dropped: this button only shows the new size or the warning, and PrintAndClose
    // does its own check.
    connect(CmdCheck, &QPushButton::clicked, this, [this] { CheckScale(); });
    connect(CmdSetup, &QPushButton::clicked, this, &frmPrint::Setup);
    connect(CmdOK, &QPushButton::clicked, this, &frmPrint::PrintAndClose);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    platform::InstallDialogHelp(*this, *CmdHelp, hooks_.help, platform::help::kPrintImage);
    // The OK caption carries no mnemonic, so the key is attached by hand. It goes through click()
    // and takes the same path as the mouse.
    auto* altK = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_K), this);
    connect(altK, &QShortcut::activated, CmdOK, &QPushButton::click);

    widthPx_ = source_.PixelWidth();
    heightPx_ = source_.PixelHeight();
    dpi_ = PrintDpi(source_.XResolution());
    // Without a width both labels stay blank. PrintDpi gives at least 1, so the divisions are
    // defined.
    if (widthPx_ != 0) {
        lblImgWidth->setText(InchesText(double(widthPx_) / dpi_));
        lblImgHeight->setText(InchesText(double(heightPx_) / dpi_));
    }
    // Must come after the connections: going from unchecked to checked fires toggled, and that
    // handler greys the percentage field and disables CmdCheck.
    optNoScale->setChecked(true);
    ShowPrinter();

    adjustSize();
    // Fixed only once the labels have their texts, since the size hint depends on them.
    setFixedSize(sizeHint());
    if (LastPosition()) {
        move(*LastPosition());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

frmPrint::~frmPrint() = default;

void frmPrint::ShowPrinter() {
    // Read from the printer on each call, because the setup dialog may have changed the paper or
    // the margins.
    const QSize page = PageTwips(*printer_);
    lblPWidth->setText(InchesText(double(page.width()) / kTwipsPerInch));
    lblPHeight->setText(InchesText(double(page.height()) / kTwipsPerInch));
    if (printer_->outputFormat() == QPrinter::PdfFormat) {
        lblPrinter->setText(QStringLiteral("To the PDF file ") + printer_->outputFileName());
    } else {
        lblPrinter->setText(QStringLiteral("On ") + printer_->printerName());
    }
}

void frmPrint::ScaleChosen(bool scale) {
    txtScale->setEnabled(scale);
    QPalette palette = txtScale->palette();
    // Set for all colour groups, so the field shows this grey while disabled and black again when
    // enabled.
    palette.setColor(QPalette::Text, scale ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0));
    txtScale->setPalette(palette);
    CmdCheck->setEnabled(scale);
}

bool frmPrint::CheckScale() {
    const std::optional<double> percent = CheckPercentage(txtScale->text());
    if (!percent) {
        if (hooks_.warn) {
            hooks_.warn(QStringLiteral("Illegal numeric entry."), kErrorTitle);
        }
        return false;
    }
    // Worked out from the pixels and not from the label, so repeated checks do not add up: 600
    // pixels at 300 dpi and 50 percent show 1.00 inch however often the button is pressed.
    lblImgWidth->setText(InchesText(double(widthPx_) / dpi_ * *percent / 100.0));
    lblImgHeight->setText(InchesText(double(heightPx_) / dpi_ * *percent / 100.0));
    return true;
}

void frmPrint::Setup() {
    QPrintDialog dialog(printer_.get(), this);
    dialog.setObjectName(QStringLiteral("PrinterSetup"));
    // The dialog works on printer_ itself, so accepting it only calls for fresh labels.
    if (dialog.exec() == QDialog::Accepted) {
        ShowPrinter();
    }
}

void frmPrint::PrintAndClose() {
    // Stands when neither of the other two options is checked. The percentage matters only for
    // Scale; PrintedSizeTwips ignores it otherwise.
    PrintScale scale = PrintScale::DontScale;
    double percent = 100.0;
    if (optScale->isChecked()) {
        // The field is read again because its text may have changed since the last check, or never
        // been checked.
        const std::optional<double> checked = CheckPercentage(txtScale->text());
        if (!checked) {
            if (hooks_.warn) {
                hooks_.warn(QStringLiteral("Illegal numeric entry."), kErrorTitle);
            }
            return;
        }
        scale = PrintScale::Scale;
        percent = *checked;
    } else if (optFit->isChecked()) {
        scale = PrintScale::FitToPage;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString failure = PrintImage(source_, *printer_, scale, percent);
    // Restored before the result is looked at, so the wait cursor does not stay over a warning. Qt
    // stacks these cursors, so each one set needs one restore.
    QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        if (hooks_.warn) {
            hooks_.warn(failure, kErrorTitle);
        }
        // Leaves without accept(), so the user can pick another printer or scale.
        return;
    }
    accept();
}

void frmPrint::done(int result) {
    // accept() and reject() both end in done(), so OK and Cancel alike store the position, and
    // they do so before the base class hides the dialog.
    LastPosition() = pos();
    QDialog::done(result);
}

} // namespace kv::imaging
