/*
 * Supplies the desktop side of the service interfaces: message boxes through QMessageBox, and
 * screen sizes and colours through the application's style, palette and primary screen. Both
 * classes ask Qt anew at each call and keep no measurements, so a QApplication must exist by then.
 * The main window pointer is their one piece of state and helps decide what a box stands over. The
 * factory joins them with the instance lock, program starter, help engine and system facts, and
 * the caller owns the result.
 */
#include "platform/desktop/DesktopInstanceLock.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/Services.h"
#include "platform/desktop/SystemFacts.h"
#include "platform/desktop/help/DesktopHelpEngine.h"
#include "platform/desktop/launch/DesktopProgramStarter.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <vector>

namespace kv::platform {

namespace {

class DesktopPrompter final : public Prompter {
public:
    void SetMainWindow(QWidget* window) override { mainWindow_ = window; }

    int MessageBox(const QString& text, int style, const QString& title) override {
        QMessageBox box(Owner());
        box.setWindowTitle(title);
        box.setText(text);
        // The icon is a number in bits 4 to 7, not a set of flags: kExclamation (48) equals
        // kCritical | kQuestion, so the whole value is compared. kYesNo + kQuestion is 36, and 36
        // & 0xF0 gives 32. Zero leaves the box without an icon.
        switch (IconOf(style)) {
        case kCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case kQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case kExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case kInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        struct Button {
            QMessageBox::StandardButton standard;
            int reply;
        };
        // The order in this list is what the default-button number counts by; where the buttons
        // appear on screen is left to Qt. The default case keeps the list from being empty, which
        // the index below relies on.
        std::vector<Button> buttons;
        switch (ButtonsOf(style)) {
        case kOkCancel:
            buttons = {{QMessageBox::Ok, kReplyOk}, {QMessageBox::Cancel, kReplyCancel}};
            break;
        case kAbortRetryIgnore:
            buttons = {{QMessageBox::Abort, kReplyAbort},
                       {QMessageBox::Retry, kReplyRetry},
                       {QMessageBox::Ignore, kReplyIgnore}};
            break;
        case kYesNoCancel:
            buttons = {{QMessageBox::Yes, kReplyYes},
                       {QMessageBox::No, kReplyNo},
                       {QMessageBox::Cancel, kReplyCancel}};
            break;
        case kYesNo:
            buttons = {{QMessageBox::Yes, kReplyYes}, {QMessageBox::No, kReplyNo}};
            break;
        case kRetryCancel:
            buttons = {{QMessageBox::Retry, kReplyRetry}, {QMessageBox::Cancel, kReplyCancel}};
            break;
        default:
            buttons = {{QMessageBox::Ok, kReplyOk}};
            break;
        }
        for (const Button& b : buttons) {
            box.addButton(b.standard);
        }
        // The style counts from 0 and can ask for a button the set lacks, so the index is held to
        // the last one. kYesNo + kDefaultButton3 is 516: 516 >> 8 gives 2, two buttons allow at
        // most 1, and No becomes the default.
        const auto defaultIndex = std::min<std::size_t>(
            static_cast<std::size_t>(DefaultButtonOf(style)), buttons.size() - 1);
        box.setDefaultButton(buttons[defaultIndex].standard);
        // Esc answers Cancel where there is one, else the only button.
        for (const Button& b : buttons) {
            if (b.reply == kReplyCancel || buttons.size() == 1) {
                box.setEscapeButton(b.standard);
            }
        }
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const Button& b : buttons) {
            if (b.standard == clicked) {
                return b.reply;
            }
        }
        // Reached when the box ended without one of the listed buttons. Sets without a Cancel
        // button, such as kYesNo, can therefore still answer kReplyCancel.
        return buttons.size() == 1 ? buttons.front().reply : kReplyCancel;
    }

private:
    // A box stands over an open dialog; otherwise it belongs to the main window, so that it
    // is centred on it and not on the screen.
    QWidget* Owner() const {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            return modal;
        }
        if (mainWindow_ && mainWindow_->isVisible()) {
            return mainWindow_;
        }
        // May be null when no window of the program is active; the box then has no parent.
        return QApplication::activeWindow();
    }

    // Not owned. QPointer turns null when the window is destroyed, so Owner() moves on to the
    // active window instead of using a dead one.
    QPointer<QWidget> mainWindow_;
};

class DesktopScreenMetrics final : public ScreenMetrics {
public:
    double LogicalDpiX() const override { return Screen() ? Screen()->logicalDotsPerInchX() : 96; }
    double LogicalDpiY() const override { return Screen() ? Screen()->logicalDotsPerInchY() : 96; }
    int CaptionHeight() const override {
        return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    }
    int MenuHeight() const override {
        // A throwaway bar with one entry is measured, because an empty bar has no item whose
        // height could count.
        QMenuBar bar;
        bar.addMenu("&File");
        return bar.sizeHint().height();
    }
    int FrameWidth() const override {
        return QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    }
    QColor Highlight() const override { return QApplication::palette().color(QPalette::Highlight); }
    QColor HighlightText() const override {
        return QApplication::palette().color(QPalette::HighlightedText);
    }

private:
    // Null when no screen is present; the DPI methods then answer 96.
    static QScreen* Screen() { return QGuiApplication::primaryScreen(); }
};

} // namespace

// `sounds` is left null here, so the caller has to fill it before anything plays.
Services MakeDesktopServices(const QString& programHome) {
    Services services;
    services.prompter = std::make_unique<DesktopPrompter>();
    services.screen = std::make_unique<DesktopScreenMetrics>();
    services.instance = std::make_unique<DesktopInstanceLock>(programHome);
    services.starter = std::make_unique<DesktopProgramStarter>();
    services.help = std::make_unique<DesktopHelpEngine>(FindHelpDir());
    services.facts = MakeDesktopSystemFacts();
    return services;
}

} // namespace kv::platform
