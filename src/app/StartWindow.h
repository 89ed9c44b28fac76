#pragma once

#include <QWidget>

namespace kv::app {

// Shown while the program loads; it has no caption of its own.
class StartWindow final : public QWidget {
    Q_OBJECT
public:
    StartWindow(const QString& appTitle, int height);
};

} // namespace kv::app
