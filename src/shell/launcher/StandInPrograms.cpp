/*
 * Replaces the stored default programs of another system with ones found on this desktop. The
 * caller asks IsOldSystemDefault whether a setting is such a default, then FindStandIn walks the
 * list from StandIns and returns the first program on the search path. When that comes back empty,
 * NoStandInMessage supplies the text for the user.
 */
#include "shell/launcher/StandInPrograms.h"

#include "platform/desktop/launch/ProgramFiles.h"

namespace kv::shell {

bool IsOldSystemDefault(const QString& program) {
    static const QStringList defaults = {QStringLiteral("notepad.exe"),
                                         QStringLiteral("wordpad.exe"),
                                         QStringLiteral("sndvol32.exe")};
    // The whole value is compared, so " Notepad.EXE " counts but a path ending in notepad.exe does
    // not.
    return defaults.contains(program.trimmed(), Qt::CaseInsensitive);
}

QList<QList<QByteArray>> StandIns(ButtonProgram button) {
    switch (button) {
    case ButtonProgram::TextEditor:
        // The editors the desktops of this system bring, the lighter ones after them.
        return {{"gnome-text-editor"}, {"gedit"},   {"kate"},  {"kwrite"},
                {"mousepad"},          {"pluma"},   {"xed"},   {"featherpad"},
                {"l3afpad"},           {"leafpad"}, {"geany"}, {"xedit"}};
    case ButtonProgram::OnLineViewer:
        // The system's choice of browser first, then the browsers themselves.
        return {{"x-www-browser"},    {"firefox-esr"}, {"firefox"}, {"chromium"},
                {"epiphany-browser"}, {"epiphany"},    {"falkon"},  {"konqueror"}};
    case ButtonProgram::AudioController:
        // Entries after the first are arguments passed on unchanged: gnome-control-center is
        // opened on its "sound" panel. The order is the order of preference.
        return {{"pavucontrol"},
                {"pavucontrol-qt"},
                {"pwvucontrol"},
                {"mate-volume-control"},
                {"gnome-control-center", "sound"},
                {"xfce4-mixer"}};
    }
    return {};
}

QList<QByteArray> FindStandIn(ButtonProgram button, const QByteArray& searchPath) {
    // Each vector is taken by value because its first entry is overwritten with the full path.
    // With only kate and geany installed, the text editor is kate, which comes earlier in the
    // list. Every vector needs at least one entry for front().
    for (QList<QByteArray> argv : StandIns(button)) {
        const QByteArray found = platform::FindOnPath(argv.front(), searchPath);
        if (!found.isEmpty()) {
            argv.front() = found;
            return argv;
        }
    }
    return {};
}

QString NoStandInMessage(ButtonProgram button) {
    switch (button) {
    case ButtonProgram::TextEditor:
        return QStringLiteral("No text editor was found on this system.\nChoose one as the "
                              "Text Editor on the General page of the Preferences.");
    case ButtonProgram::OnLineViewer:
        return QStringLiteral("No web browser was found on this system.\nChoose one as the "
                              "On-Line Browser on the General page of the Preferences.");
    case ButtonProgram::AudioController:
        return QStringLiteral("No volume control (such as pavucontrol) was found on this "
                              "system.\nChoose one as the Audio Control on the General page "
                              "of the Preferences.");
    }
    // Reached only by a value outside the enumeration; a new button needs its case here and in
    // StandIns.
    return {};
}

} // namespace kv::shell
