#pragma once

#include "platform/desktop/Services.h"
#include "platform/desktop/help/HelpIndex.h"

#include <QPointer>
#include <QString>
#include <optional>

namespace kv::platform {

class HelpWindow;

// The help engine of the desktop: one help window, made when help is first asked for and
// brought to the front by every later question. Topics are read from `helpDir`.
class DesktopHelpEngine final : public HelpEngine {
public:
    explicit DesktopHelpEngine(QString helpDir);
    ~DesktopHelpEngine() override;

    void ShowContents() override;
    void ShowKeywordSearch() override;
    void ShowHowToUseHelp() override;
    void ShowTopic(int context) override;

private:
    HelpWindow& Window();
    const HelpIndex& Index();

    QString helpDir_;
    std::optional<HelpIndex> index_;
    QPointer<HelpWindow> window_;
};

// The help folder of the program in `programDir`: share/kestrelvista95/help beside it in a
// build tree, ../share/kestrelvista95/help when installed; the first when neither is there.
QString FindHelpDir(const QString& programDir);
// The same for this program.
QString FindHelpDir();

} // namespace kv::platform
