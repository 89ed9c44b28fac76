#include "shell/about/frmAbout.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <vector>

namespace kv::shell {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 250;

// The report aligns its values with runs of TABs made for another font. Shown here, each run
// is one TAB to a stop just past the widest label, so the values stand in one column in
// whatever font the box has.
struct AlignedReport {
    QString text;
    qreal tabStop = 0;
};

AlignedReport AlignReport(const QString& report, const QFontMetricsF& metrics) {
    static const QRegularExpression tabs(QStringLiteral("\\t+"));
    AlignedReport aligned;
    QStringList lines = report.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        const auto tab = line.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            aligned.tabStop = std::max(aligned.tabStop, metrics.horizontalAdvance(line.left(tab)));
            line.replace(tabs, QStringLiteral("\t"));
        }
    }
    aligned.tabStop += metrics.averageCharWidth() * 2;
    aligned.text = lines.join(QLatin1Char('\n'));
    return aligned;
}

} // namespace

frmAbout::frmAbout(const QString& report, bool systemInformation, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Kestrelvista 95"));
    setFixedSize(kWidth, kHeight);
    // Modal to its window only, so that the help it opens stays usable beside it.
    if (parent) {
        setWindowModality(Qt::WindowModal);
    }

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ImgIcon"));
    icon->setGeometry(12, 10, 48, 48);
    const QIcon programIcon = QApplication::windowIcon();
    icon->setPixmap(programIcon.pixmap(48, 48));
    // Without the program's icon (not installed) the name takes its place.
    const int textLeft = programIcon.isNull() ? 12 : 72;
    icon->setVisible(!programIcon.isNull());
    auto* name = new QLabel(QStringLiteral("Kestrelvista 95"), this);
    name->setObjectName(QStringLiteral("LblProduct"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    name->setGeometry(textLeft, 10, kWidth - textLeft - 12, 28);
    auto* line = new QLabel(QStringLiteral("Multimedia file manager"), this);
    line->setObjectName(QStringLiteral("LblLine"));
    line->setGeometry(textLeft, 38, kWidth - textLeft - 12, 20);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    text_->setReadOnly(true);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setGeometry(12, 66, kWidth - 24, 132);
    const AlignedReport aligned = AlignReport(report, QFontMetricsF(text_->font()));
    text_->setTabStopDistance(aligned.tabStop);
    text_->setPlainText(aligned.text);

    // A lower, shorter panel when there is no system-information program.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanEx1(3)"));
    panel->setGeometry(systemInformation ? QRect(12, 205, kWidth - 24, 33)
                                         : QRect(12, 220, kWidth - 24, 18));
    const int buttonHeight = systemInformation ? 29 : 18;
    const int buttonTop = (panel->height() - buttonHeight) / 2;
    auto* sys = new QPushButton(QStringLiteral("&Sys Info..."), panel);
    sys->setObjectName(QStringLiteral("CmdSys"));
    sys->setGeometry(panel->width() - 2 * 104, buttonTop, 100, buttonHeight);
    sys->setEnabled(systemInformation);
    sys->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("O&K"), panel);
    ok->setObjectName(QStringLiteral("CmdOK"));
    ok->setGeometry(panel->width() - 100, buttonTop, 100, buttonHeight);
    ok->setDefault(true);
    ok->setFocus();

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(sys, &QPushButton::clicked, this, &frmAbout::systemInformationRequested);
    // Space is OK wherever the focus is, as Enter and Esc are.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space, &QShortcut::activated, this, &QDialog::accept);

    // Centred on the screen it opens on.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace kv::shell
