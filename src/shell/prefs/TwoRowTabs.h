#pragma once

#include "shell/prefs/TabRows.h"

#include <QRect>
#include <QWidget>

namespace kv::shell {

// Two rows of three tabs drawn in the style's tab shapes: the front row joins the page below,
// the back row stands above it, shifted right as stacked tabs are.
class TwoRowTabs : public QWidget {
    Q_OBJECT
public:
    explicit TwoRowTabs(QWidget* parent = nullptr);

    const TabRows& Rows() const { return rows_; }
    void SetCurrentPage(int page);
    // Where the tab of `page` is drawn now.
    QRect TabRect(int page) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int RowHeight() const;
    TabRows rows_;
};

} // namespace kv::shell
