/*
 * Records which watched button the mouse is over and lets the window's timer show or hide one
 * shared label. The event filter notes the target in hovered_ and hoveredButton_; on a button
 * press it hides the tip at once. Tick hands that record to rule_ and carries out the step it
 * returns. While the timer is stopped Tick does nothing, though the filter goes on recording.
 */
#include "shell/buttons/HoverTips.h"

#include <QEvent>
#include <algorithm>

namespace kv::shell {

namespace {

constexpr int kGap = 2; // between the button and its tip

} // namespace

HoverTips::HoverTips(QWidget& window, QTimer& timer)
    : QObject(&window), window_(window), timer_(timer), label_(new QLabel(&window)) {
    windowActive = [this] { return window_.isActiveWindow(); };
    label_->setObjectName("TipLabel");
    label_->setStyleSheet(
        "QLabel { color: black; background: rgb(255,255,225); border: 1px solid black; "
        "padding: 1px 3px; }");
    // Without this the label would take the mouse from a button it lies over, and the button would
    // get a Leave.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->hide();
    connect(&timer_, &QTimer::timeout, this, &HoverTips::Tick);
}

void HoverTips::Watch(QWidget& button, TipGroup group, int index) {
    buttons_[&button] = TipTarget{group, index, &button};
    button.installEventFilter(this);
    // The map is keyed by address, so the entry must go with the button, or a later object at the
    // same address would be taken for it.
    connect(&button, &QObject::destroyed, this, [this](QObject* gone) { buttons_.erase(gone); });
}

void HoverTips::WatchList(QWidget& list) {
    list.installEventFilter(this);
}

bool HoverTips::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    const auto button = buttons_.find(watched);
    if (type == QEvent::MouseButtonPress && button != buttons_.end()) {
        // A pressed button starts its command: its tip goes.
        HideTip();
        // False passes the event on, so the button still gets its press.
        return false;
    }
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseMove) {
        return false;
    }
    if (button == buttons_.end()) {
        // A list: the mouse over it is over no button.
        if (type != QEvent::Leave) {
            hovered_ = {};
            hoveredButton_ = nullptr;
        }
    } else if (type == QEvent::Leave) {
        // Cleared only if the record still names this button, so its Leave cannot wipe out another
        // button noted since.
        if (hovered_ == button->second) {
            hovered_ = {};
            hoveredButton_ = nullptr;
        }
    } else {
        hovered_ = button->second;
        hoveredButton_ = static_cast<QWidget*>(watched);
    }
    return false;
}

void HoverTips::Tick() {
    if (!TipsOn()) {
        return;
    }
    switch (rule_.Tick(windowActive(), hovered_, TipShown())) {
    case TipStep::Keep:
        break;
    case TipStep::Hide:
        label_->clear();
        label_->hide();
        break;
    case TipStep::Show:
        ShowTip();
        break;
    }
}

// The label is sized before it is placed, since both limits depend on its size. If it is wider
// than the window, the upper limit for x is held at 0, as std::clamp needs a low bound no greater
// than the high one. If the button is gone, the tip goes to the top left corner.
void HoverTips::ShowTip() {
    label_->setText(ShowToolTip(hovered_.group, hovered_.index));
    label_->adjustSize();
    // Just below the button, kept inside the window; above it when there is no room below.
    QPoint where(0, 0);
    if (hoveredButton_) {
        const QRect button(hoveredButton_->mapTo(&window_, QPoint(0, 0)), hoveredButton_->size());
        where = {button.left(), button.bottom() + 1 + kGap};
        // QRect::bottom is the last row inside, hence the + 1: a button at 300 with height 26 ends
        // at 325 and its tip starts at 328. With a tip 18 high in a window of 340, 346 is too low,
        // so it goes to 300 - 2 - 18 = 280.
        if (where.y() + label_->height() > window_.height()) {
            where.setY(button.top() - kGap - label_->height());
        }
    }
    where.setX(std::clamp(where.x(), 0, std::max(0, window_.width() - label_->width())));
    label_->move(where);
    label_->show();
    label_->raise();
}

void HoverTips::HideTip() {
    label_->clear();
    label_->hide();
    // Resets the count but not the last target, so the tip stays away until the hovered target
    // changes.
    rule_.Reset();
}

void HoverTips::SetTipsOn(bool on) {
    if (on) {
        timer_.start();
    } else {
        timer_.stop();
        HideTip();
    }
}

} // namespace kv::shell
