#pragma once

#include "shell/buttons/HoverTipRule.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>

namespace kv::shell {

// The hover tips of a window's buttons. The buttons report the mouse entering and leaving
// them; the window's hover timer (its ticks, see HoverTipRule) shows and hides the tip
// label. The tips are on while that timer runs.
class HoverTips final : public QObject {
    Q_OBJECT
public:
    HoverTips(QWidget& window, QTimer& timer);

    // `button` shows the tip of `index` in `group` while the mouse is over it.
    void Watch(QWidget& button, TipGroup group, int index);
    // The mouse over `list` is over nothing that has a tip.
    void WatchList(QWidget& list);

    // One tick of the timer; the timer calls it, tests may call it themselves.
    void Tick();
    // Clears the tip and moves it out of view (a command started, a button was pressed).
    void HideTip();
    // Starts or stops the timer; a shown tip goes when the tips are turned off.
    void SetTipsOn(bool on);
    bool TipsOn() const { return timer_.isActive(); }

    const QLabel& Label() const { return *label_; }
    bool TipShown() const { return !label_->isHidden(); }
    const TipTarget& Hovered() const { return hovered_; }
    int IdleTicks() const { return rule_.IdleTicks(); }

    // Whether the window is the active one; by default asked of the window itself.
    std::function<bool()> windowActive;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTip();

    QWidget& window_;
    QTimer& timer_;
    QLabel* label_;
    HoverTipRule rule_;
    TipTarget hovered_;
    QPointer<QWidget> hoveredButton_;
    std::map<const QObject*, TipTarget> buttons_;
};

} // namespace kv::shell
