/*
 * Draws six tabs in two stacked rows and turns clicks and arrow keys into page changes. Both kinds
 * of input, like outside callers, go through SetCurrentPage, which has ClickTab work out the next
 * state and repaints and signals only when it differs. Painting and hit testing share TabRect, so
 * a tab is clicked where it is drawn.
 */
#include "shell/prefs/TwoRowTabs.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace kv::shell {

namespace {

constexpr int kBackRowShift = 14; // the back row stands this far to the right

} // namespace

TwoRowTabs::TwoRowTabs(QWidget* parent) : QWidget(parent) {
    // Without a focus policy the widget would get no key presses; this one accepts focus by Tab
    // key and by click.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int TwoRowTabs::RowHeight() const {
    return fontMetrics().height() + 10;
}

QSize TwoRowTabs::sizeHint() const {
    int widest = 0;
    for (int page = 0; page < kPreferencesPages; ++page) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(PageCaption(page)));
    }
    // All tabs are equally wide, so the widest caption plus 40 pixels sets the width for each.
    return {3 * (widest + 40) + kBackRowShift, 2 * RowHeight()};
}

QRect TwoRowTabs::TabRect(int page) const {
    const bool front = page / 3 == rows_.frontRow;
    const int shift = front ? 0 : kBackRowShift;
    // The shift is taken off first so that the back row still fits. At a width of 314 each tab is
    // 100 wide, and the last back tab runs from 214 to 314.
    const int tabWidth = (width() - kBackRowShift) / 3;
    const int left = shift + (page % 3) * tabWidth;
    return {left, front ? RowHeight() : 0, tabWidth, RowHeight()};
}

void TwoRowTabs::SetCurrentPage(int page) {
    const TabRows next = ClickTab(rows_, page);
    // This also catches a page out of range, for which ClickTab returns the state unchanged.
    if (next == rows_) {
        return;
    }
    // Stored before the signal, so a slot that calls Rows() sees the new page.
    rows_ = next;
    update();
    emit currentPageChanged(rows_.current);
}

void TwoRowTabs::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    // The back row first, so that the front row's tabs overlap its lower edge.
    for (const bool front : {false, true}) {
        const int row = front ? rows_.frontRow : 1 - rows_.frontRow;
        for (int column = 0; column < 3; ++column) {
            const int page = 3 * row + column;
            QStyleOptionTab tab;
            tab.initFrom(this);
            tab.shape = QTabBar::RoundedNorth;
            tab.rect = TabRect(page);
            tab.text = PageCaption(page);
            tab.position = column == 0   ? QStyleOptionTab::Beginning
                           : column == 2 ? QStyleOptionTab::End
                                         : QStyleOptionTab::Middle;
            // initFrom() copies the widget's focus state into each tab, so it is cleared here and
            // set again for the current one alone.
            tab.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            if (page == rows_.current) {
                tab.state |= QStyle::State_Selected;
                if (hasFocus()) {
                    tab.state |= QStyle::State_HasFocus;
                }
            }
            painter.drawControl(QStyle::CE_TabBarTab, tab);
            if (page == rows_.current && hasFocus()) {
                QStyleOptionFocusRect focus;
                focus.initFrom(this);
                focus.rect = tab.rect.adjusted(6, 5, -6, -4);
                painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
            }
        }
    }
}

void TwoRowTabs::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The front row first: it is drawn over the back row where the two meet.
    for (const bool front : {true, false}) {
        const int row = front ? rows_.frontRow : 1 - rows_.frontRow;
        for (int column = 0; column < 3; ++column) {
            const int page = 3 * row + column;
            if (TabRect(page).contains(event->position().toPoint())) {
                SetCurrentPage(page);
                return;
            }
        }
    }
}

void TwoRowTabs::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        // Left adds 5 instead of taking 1 away, so the remainder is never negative: from page 0 it
        // gives 5, and Right from page 5 gives 0.
        const int step = event->key() == Qt::Key_Right ? 1 : kPreferencesPages - 1;
        SetCurrentPage((rows_.current + step) % kPreferencesPages);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kv::shell
