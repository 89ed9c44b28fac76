/*
 * Plays the opening effect and then shows the window. ShowWithEffect works out the target
 * rectangle, steps a temporary pane through the sizes from EffectRectangles, and drops the pane
 * before the real window appears. It runs on the calling thread and returns after the last step,
 * or for a modal dialog after the dialog closes.
 */
#include "platform/desktop/WindowEffect.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kv::platform {

namespace {

// The growing rectangle: a bare top-level that paints itself in one colour.
class EffectPane final : public QWidget {
public:
    explicit EffectPane(const QColor& colour)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus),
          colour_(colour) {
        // Together with WindowDoesNotAcceptFocus this leaves the focus where it was while the pane
        // grows.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), colour_);
    }

private:
    QColor colour_;
};

int RoundHalfUp(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

} // namespace

std::vector<QRect> EffectRectangles(const QRect& window, int steps) {
    std::vector<QRect> rectangles;
    if (steps <= 0) {
        return rectangles;
    }
    // Halves are cut the same way here and in the loop, so the last rectangle matches the window
    // exactly. A width of 101 in 4 steps gives 25, 51, 76 and 101.
    const QPoint centre(window.left() + window.width() / 2, window.top() + window.height() / 2);
    for (int i = 1; i <= steps; ++i) {
        const int width = RoundHalfUp(static_cast<double>(window.width()) * i / steps);
        const int height = RoundHalfUp(static_cast<double>(window.height()) * i / steps);
        rectangles.emplace_back(centre.x() - width / 2, centre.y() - height / 2, width, height);
    }
    return rectangles;
}

int ShowWithEffect(QWidget* window, int steps, bool modal, bool effects) {
    if (effects && steps > 0) {
        // Where the window will stand: its own geometry once it has been placed.
        QRect target = window->frameGeometry();
        // A window without a size yet is measured by its size hint at its current position.
        if (target.isEmpty()) {
            target = QRect(window->pos(), window->sizeHint());
        }
        EffectPane pane(window->palette().color(window->backgroundRole()));
        for (const QRect& r : EffectRectangles(target, steps)) {
            pane.setGeometry(r);
            if (!pane.isVisible()) {
                pane.show();
            }
            pane.repaint();
            // Lets the window system catch up between steps; clicks and keys stay queued until the
            // effect is over.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    if (modal) {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            return dialog->exec();
        }
        // Other widgets have no exec(): they block input to the other windows, but the call
        // returns 0 at once. The modality must be set before show() to take effect.
        window->setWindowModality(Qt::ApplicationModal);
    }
    window->show();
    return 0;
}

WindowMetrics ReadWindowMetrics(const ScreenMetrics& screen) {
    return {screen.CaptionHeight(), screen.MenuHeight(), screen.FrameWidth(), screen.Highlight(),
            screen.HighlightText()};
}

} // namespace kv::platform
