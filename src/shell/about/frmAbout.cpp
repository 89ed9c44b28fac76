#include "shell/about/frmAbout.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <vector>

namespace kv::shell {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 250;

// The tab distance that puts every value of the report in one column: a label followed by k
// TABs must end its last TAB at the widest run of TABs. The smallest such distance, or a
// plain one when the font allows none.
qreal ReportTabStop(const QString& report, const QFontMetricsF& metrics) {
    struct Label {
        qreal width;
        int tabs;
    };
    std::vector<Label> labels;
    int column = 0;
    for (const QString& line : report.split(QStringLiteral("\r\n"))) {
        const auto tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0) {
            continue;
        }
        int tabs = 0;
        while (tab + tabs < line.size() && line[tab + tabs] == QLatin1Char('\t')) {
            ++tabs;
        }
        labels.push_back({metrics.horizontalAdvance(line.left(tab)), tabs});
        column = std::max(column, tabs);
    }
    for (int distance = 8; distance <= 400; ++distance) {
        const bool fits = std::all_of(labels.begin(), labels.end(), [&](const Label& label) {
            return static_cast<int>(label.width / distance) == column - label.tabs;
        });
        if (fits) {
            return distance;
        }
    }
    return metrics.averageCharWidth() * 10;
}

} // namespace

frmAbout::frmAbout(const QString& report, bool systemInformation, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Kestrelvista 95"));
    setFixedSize(kWidth, kHeight);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ImgIcon"));
    icon->setGeometry(12, 10, 48, 48);
    icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    auto* name = new QLabel(QStringLiteral("Kestrelvista 95"), this);
    name->setObjectName(QStringLiteral("LblProduct"));
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    name->setGeometry(72, 10, kWidth - 84, 28);
    auto* line = new QLabel(QStringLiteral("Multimedia file manager"), this);
    line->setObjectName(QStringLiteral("LblLine"));
    line->setGeometry(72, 38, kWidth - 84, 20);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("Text1"));
    text_->setReadOnly(true);
    text_->setFocusPolicy(Qt::NoFocus);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setGeometry(12, 66, kWidth - 24, 132);
    text_->setTabStopDistance(ReportTabStop(report, QFontMetricsF(text_->font())));
    // The report's lines end in CR LF; the box shows lines.
    text_->setPlainText(QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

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
