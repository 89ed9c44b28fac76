#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

namespace kv::test {

// Once a modal dialog is up, hands it to `act`; the dialogs come in the order given.
class DialogScript {
public:
    void Then(std::function<void(QDialog&)> act) { steps_.push_back(std::move(act)); }
    void Start() { Poll(); }
    bool Done() const { return steps_.empty(); }
    QStringList seen;

private:
    void Poll() {
        QTimer::singleShot(10, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible() && !steps_.empty() && dialog != last_) {
                last_ = dialog;
                seen.push_back(dialog->objectName());
                auto step = std::move(steps_.front());
                steps_.pop_front();
                step(*dialog);
            } else if (dialog != last_) {
                last_ = nullptr;
            }
            if (!steps_.empty()) {
                Poll();
            }
        });
    }
    std::deque<std::function<void(QDialog&)>> steps_;
    // Cleared when that dialog goes: the next one may be made at the same address (dialogs on
    // the stack of calls made one after the other).
    QPointer<QDialog> last_;
};

} // namespace kv::test
