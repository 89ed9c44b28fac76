/*
 * Builds a row of picture buttons and keeps each in step with the QAction given to it. SetAction
 * connects the action's change and destruction signals, and both lead to Follow, which sets the
 * enabled state, the picture cells and the visibility. When the visibility changes, Follow calls
 * Arrange, which places the shown buttons from left to right and resizes the bar. Clicks go the
 * other way: the action is looked up at the moment of the click and triggered. The lambdas hold a
 * button's index and go through Find, not a pointer into items_.
 */
#include "shell/buttons/ButtonBar.h"

namespace kv::shell {

namespace {

constexpr int kGroupGap = 6;

} // namespace

ButtonBar::ButtonBar(const QString& name, std::vector<BarButton> buttons, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    items_.reserve(buttons.size());
    for (const BarButton& entry : buttons) {
        // An entry without a strip gets this shared empty one; being static, it outlives the loop
        // and the constructor.
        static const PictureClip kNoPictures;
        auto* button = new PictureButton(entry.strip ? *entry.strip : kNoPictures, this);
        button->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(entry.index));
        // Hidden explicitly, so isVisibleTo(this) is false and the bar has width 0 until Follow
        // shows a button.
        button->hide();
        const int index = entry.index;
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            if (QAction* action = Action(index)) {
                action->trigger();
            }
        });
        items_.push_back(Item{entry, button, nullptr, {}, {}});
    }
    Arrange();
}

ButtonBar::Item* ButtonBar::Find(int index) {
    for (Item& item : items_) {
        if (item.entry.index == index) {
            return &item;
        }
    }
    return nullptr;
}

const ButtonBar::Item* ButtonBar::Find(int index) const {
    return const_cast<ButtonBar*>(this)->Find(index);
}

void ButtonBar::SetAction(int index, QAction* action) {
    Item* item = Find(index);
    if (!item) {
        return;
    }
    // The former action must be let go first, or its later changes would still reach this button.
    // On the first call both connections are empty and disconnecting them does nothing.
    disconnect(item->changed);
    disconnect(item->gone);
    item->action = action;
    if (action) {
        item->changed = connect(action, &QAction::changed, this, [this, index] {
            if (Item* followed = Find(index)) {
                Follow(*followed);
            }
        });
        item->gone = connect(action, &QObject::destroyed, this, [this, index] {
            if (Item* followed = Find(index)) {
                followed->action = nullptr;
                // With the action null, Follow greys and hides the button.
                Follow(*followed);
            }
        });
    }
    Follow(*item);
}

QAction* ButtonBar::Action(int index) const {
    const Item* item = Find(index);
    return item ? item->action.data() : nullptr;
}

PictureButton* ButtonBar::Button(int index) const {
    const Item* item = Find(index);
    return item ? item->button : nullptr;
}

std::vector<int> ButtonBar::Indexes() const {
    std::vector<int> indexes;
    for (const Item& item : items_) {
        indexes.push_back(item.entry.index);
    }
    return indexes;
}

void ButtonBar::Follow(Item& item) {
    QAction* action = item.action.data();
    const bool shown = action && action->isVisible();
    const bool enabled = shown && action->isEnabled();
    // Three cells a picture: picture 4 has 12 released, 13 pressed and 14 greyed. A disabled
    // button gets the greyed cell for both states.
    const int first = 3 * item.entry.picture;
    item.button->setEnabled(enabled);
    item.button->SetCell(enabled ? first : first + 2, enabled ? first + 1 : first + 2);
    // isVisibleTo leaves out whether the bar itself is on screen, so this also works before the
    // window is first shown; isVisible would be false for every button then.
    if (shown != item.button->isVisibleTo(this)) {
        item.button->setVisible(shown);
        Arrange();
    }
}

void ButtonBar::Arrange() {
    int x = 0;
    bool first = true;
    for (const Item& item : items_) {
        if (!item.button->isVisibleTo(this)) {
            continue;
        }
        // The first shown button gets no gap, so the row starts at x = 0 even when the buttons
        // before a group are hidden. sizeHint repeats this rule and must stay in step with it.
        if (item.entry.gapBefore && !first) {
            x += kGroupGap;
        }
        item.button->move(x, 0);
        x += item.button->width();
        first = false;
    }
    updateGeometry();
    resize(sizeHint());
}

QSize ButtonBar::sizeHint() const {
    int width = 0;
    int height = 0;
    bool first = true;
    for (const Item& item : items_) {
        // Hidden buttons count for the height, so the bar keeps its height whichever buttons are
        // shown.
        height = std::max(height, item.button->height());
        if (!item.button->isVisibleTo(this)) {
            continue;
        }
        if (item.entry.gapBefore && !first) {
            width += kGroupGap;
        }
        width += item.button->width();
        first = false;
    }
    return {width, height};
}

} // namespace kv::shell
