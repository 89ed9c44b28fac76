/*
 * Collects the machine report and the system-information command before the About box is built,
 * since the box takes the report text and whether a command exists. The box only signals that its
 * button was clicked; starting the program and reporting a failure happen here.
 */
#include "shell/about/About.h"

#include "app/Session.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/WindowEffect.h"
#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"
#include "shell/about/AboutReport.h"
#include "shell/about/SystemInformationProgram.h"
#include "shell/about/frmAbout.h"

#include <cstring>

namespace kv::shell {

void ShowAbout(app::Session& session, QWidget* parent) {
    const QString report = AboutReportText(*session.services.facts, session.app.TwipsPerPixelX,
                                           session.app.TwipsPerPixelY);
    const auto command = FindSystemInformationProgram(
        qgetenv("PATH"), session.settings.windowsIni.msInfoPath.toUtf8());
    frmAbout box(report, command.has_value(), parent);
    platform::InstallContextHelp(box, *session.services.help, platform::help::kAbout);
    // The lambda holds references to locals. The box is declared after the command and so is
    // destroyed first, taking the connection with it.
    QObject::connect(&box, &frmAbout::systemInformationRequested, &box, [&] {
        // The command is dereferenced unchecked: the box enables its button only when has_value()
        // was true.
        const int error = session.services.starter->Start(command->argv, command->workingDir);
        if (error != 0) {
            session.services.prompter->MessageBox(
                QStringLiteral("The system information program could not be started:\n%1")
                    .arg(QString::fromLocal8Bit(std::strerror(error))),
                platform::kExclamation, session.app.AppTitle);
        }
    });
    platform::ShowWithEffect(&box, 20, true, session.EffectsOn());
}

} // namespace kv::shell
