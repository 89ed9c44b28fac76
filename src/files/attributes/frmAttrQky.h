#pragma once

#include "platform/desktop/Services.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>

namespace kv::files {

// The properties dialog: the four attribute boxes of one file or a selection, the
// selection's summary and its index. OK hands the ticked bits (read-only 1, hidden 2,
// system 4, archive 32) to `apply` and closes with Accepted; Cancel closes with Rejected and
// changes nothing.
class frmAttrQky final : public QDialog {
    Q_OBJECT
public:
    frmAttrQky(unsigned bits, const QString& driveSize, const QString& index,
               std::function<void(unsigned bits)> apply, platform::HelpEngine* help,
               QWidget* parent = nullptr);

    // Read Only, Archive, Hidden, System.
    std::array<QCheckBox, 4> Check3D1;
    QLabel DriveSize;
    QLabel Label1;
    QPushButton CmdOK;
    QPushButton CmdCancel;
    QPushButton CmdHelp;

    // The bits the boxes show.
    unsigned TickedBits() const;

private:
    std::function<void(unsigned)> apply_;
};

} // namespace kv::files
