#pragma once

#include "shell/pictures/PictureButton.h"
#include "shell/pictures/PictureClip.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

namespace kv::shell {

// One button of a bar: the number it is known by, and its three pictures in `strip`
// (cell 3 * picture released, 3 * picture + 1 pressed, 3 * picture + 2 greyed).
struct BarButton {
    int index = 0;
    const PictureClip* strip = nullptr;
    int picture = 0;
    bool gapBefore = false; // a little room before it: it starts a group
};

// A row of picture buttons, each following a command's action: enabled or greyed as the
// action is, triggering it when clicked, hidden while it has no action (or its action is
// hidden). The buttons are named `name(index)`.
class ButtonBar final : public QWidget {
    Q_OBJECT
public:
    ButtonBar(const QString& name, std::vector<BarButton> buttons, QWidget* parent = nullptr);

    // The action button `index` follows; null hides the button. An index the bar does not
    // have is left alone.
    void SetAction(int index, QAction* action);
    QAction* Action(int index) const;
    // Null for an index the bar does not have.
    PictureButton* Button(int index) const;
    std::vector<int> Indexes() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    struct Item {
        BarButton entry;
        PictureButton* button = nullptr;
        QPointer<QAction> action;
        QMetaObject::Connection changed;
        QMetaObject::Connection gone;
    };
    Item* Find(int index);
    const Item* Find(int index) const;
    void Follow(Item& item);
    void Arrange();

    std::vector<Item> items_;
};

} // namespace kv::shell
