#pragma once

#include "play/windows/ViewerLayout.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;

namespace kv::play {

// The pieces of a viewer window's caption: `DisplayName` and `PlayState`.
struct CaptionParts {
    QString displayName;
    QString playState = QStringLiteral("Stopped");
};

// What the separate windows need of the session to lay themselves out and show.
struct ViewerContext {
    ViewerScreen screen;
    bool effects = false; // the opening effect
};

// The three playback options of the animation control.
struct AnimationOptions {
    bool loadIntoMemory = false;
    bool colourCycling = false;
    bool useAllColours = false;
};

// A picture file read by its byte path (icons, backdrops); null when it does not read.
QImage ReadPictureFile(const QByteArray& path);

// Shows `window` with the opening effect when `effects` is on.
void ShowViewer(QWidget* window, int steps, bool effects);

} // namespace kv::play
