#pragma once

#include <QObject>
#include <functional>

namespace kv::shell {

// An event filter that hands the events of the objects it watches to a function; true from
// the function consumes the event.
class EventHook final : public QObject {
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;
    EventHook(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return handler_(watched, event) || QObject::eventFilter(watched, event);
    }

private:
    Handler handler_;
};

} // namespace kv::shell
