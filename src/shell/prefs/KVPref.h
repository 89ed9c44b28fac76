#pragma once

#include "settings/InitOptions.h"
#include "settings/LauncherDigits.h"
#include "shell/prefs/PreferencesBrowse.h"

#include <QDialog>
#include <array>

class QStackedWidget;

namespace kv::app {
class Session;
}

namespace kv::shell {

class TwoRowTabs;

// The help topic of the preferences.
inline constexpr int kPreferencesHelpContext = 1009;

// A check box of the dialog and the Init field it stands for: checked exactly when the field
// holds `value`. Boxes of one field form one choice; with none of them checked the field is 0.
struct InitCheckBox {
    const char* objectName;
    int settings::InitOptions::*field;
    int value;
};
extern const std::array<InitCheckBox, 26> kInitCheckBoxes;

// "Kestrelvista 95 Preferences": the settings the user sees, on six pages in two rows of tabs.
// The controls are filled from the session's settings; OK puts them back and writes them,
// Cancel leaves everything as it was.
class KVPref : public QDialog {
    Q_OBJECT
public:
    KVPref(app::Session& session, QWidget* parent = nullptr);

    // True once OK has put the values into the settings and written them.
    bool Wrote() const { return wrote_; }
    // Chooses files for the Browse buttons; a test gives its own.
    BrowseFunction browse = BrowseWithFileDialog;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename T> T* Control(const QString& name) const;
    void Fill();
    void FillMouseTestList();
    void WireControls();
    void ShowCover();
    void Browse(const QString& field, BrowseKind kind);
    // The chosen file's name, unless it does not read as text (then a message and nothing).
    QString KeepableChoice(const QString& chosen);
    void AddProgram();
    void DeleteProgram();
    void ShowLauncherType(int position);
    void KeepLauncherType();
    void MouseTest(int button);
    void Ok();
    void StoreValues();

    app::Session& session_;
    TwoRowTabs* tabs_;
    QStackedWidget* pages_;
    settings::LauncherDigits launcherDigits_{};
    std::array<QString, settings::kLauncherPositions + 1> launcherPrograms_;
    int launcherShown_ = 0; // the position whose values the Launcher page shows
    bool confirmTouched_ = false;
    bool wrote_ = false;
};

} // namespace kv::shell
