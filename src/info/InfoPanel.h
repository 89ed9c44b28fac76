#pragma once

#include "info/CurrentPlayer.h"
#include "info/FileAttributes.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace kv::info {

// The information panel of the main window: the heading and the text box of the information
// tab, the attribute boxes of the attributes tab, the executable's icon and the
// playback-settings area beside the panel. The main window owns it and places
// `AttributesPage` and `SettingsArea` in its own tabs and layout; the panel itself holds the
// heading, the text box and the icon.
class InfoPanel : public QWidget {
    Q_OBJECT

public:
    explicit InfoPanel(QWidget* parent = nullptr);

    // The distance between tab stops in Text1: every label of the information blocks with
    // its own number of TABs reaches the same value column.
    static constexpr int kTabStopPixels = 66;

    QLabel* Label8;
    QPlainTextEdit* Text1;
    QLabel* PanIcon;

    QWidget* AttributesPage;
    std::array<QCheckBox*, 4> Check3D1;

    QWidget* SettingsArea;
    QPushButton* CmdSample;
    QFrame* AnimFrame;
    QLabel* PanLoop2;
    QSlider* SldLoops2;
    QLabel* PanSpeed;
    QLabel* PanLoop;
    QLabel* PanDuration;
    QSlider* SldSpeed;
    QSlider* SldLoops;
    std::map<int, QLabel*> Label7; // the captions 0 to 5 and 11

    bool InfoShown = false;

    // The main window's part of clearing: back to the information tab when one of the file
    // tabs shows, and the tab labels 1 and 2 hidden.
    std::function<void()> onCleared;

    // Puts the pieces of JoinGroups into Text1: the first replaces the text, each further one
    // is appended after pending messages have run, so a long block fills visibly.
    void ShowText(const QStringList& pieces);

    // Empties Text1, hides the icon, and the panel counts as not shown.
    void ClearFileInfo();

    // Ticks the four attribute boxes from the flags.
    void SetAttributeBoxes(const AttributeFlags& flags);

    // The playback-settings area for still pictures, for sound, video and movies, and for
    // animations. Every state puts the loop slider SldLoops2 back to 1.
    void StillMediaSettings();
    void TimedMediaSettings();
    void AnimationSettings();

    // When playback has ended: the loop slider comes back, and for an animation its speed and
    // loop sliders too.
    void EnableSettingsSliders(CurrentPlayer player);

    // The animation's frames, set by its information; PanDuration shows how long a play of them
    // lasts at the speed the speed slider stands at, in seconds.
    int AnimationFrames = 0;
    void ShowAnimationDuration();

private:
    enum class SettingsState { Still, Timed, Animation };
    void ApplySettingsState(SettingsState state);
};

} // namespace kv::info
