/*
 * Shows file attributes as four check boxes and hands the ticked ones back through a callback. The
 * constructor spreads the given bits over the boxes, and TickedBits gathers them again when OK is
 * clicked. Both directions go through kBoxBits, so that table, the captions and Check3D1 must keep
 * the same order. The dialog itself changes no file: that is left to the callback.
 */
#include "files/attributes/frmAttrQky.h"

#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/HelpContexts.h"
#include "platform/fs/Attributes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kv::files {

namespace {

// The bit of each box, in the order of the boxes.
constexpr unsigned kBoxBits[] = {fs::kAttrReadOnly, fs::kAttrArchive, fs::kAttrHidden,
                                 fs::kAttrSystem};

} // namespace

frmAttrQky::frmAttrQky(unsigned bits, const QString& driveSize, const QString& index,
                       std::function<void(unsigned bits)> apply, platform::HelpEngine* help,
                       QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)) {
    setObjectName(QStringLiteral("frmAttrQky"));
    setWindowTitle(QStringLiteral("Properties"));

    auto* frame = new QGroupBox(QStringLiteral("Attributes"), this);
    frame->setObjectName(QStringLiteral("Frame3D1"));
    auto* boxes = new QVBoxLayout(frame);
    const QString captions[] = {QStringLiteral("&Read Only"), QStringLiteral("&Archive"),
                                QStringLiteral("H&idden"), QStringLiteral("&System")};
    for (std::size_t i = 0; i < Check3D1.size(); ++i) {
        QCheckBox& box = Check3D1[i];
        // The controls are members, yet they also get a Qt parent. That is sound because members
        // are destroyed before the QDialog base, and each one leaves its parent's child list as it
        // goes, so the parent does not delete it again.
        box.setParent(frame);
        box.setObjectName(QStringLiteral("Check3D1(%1)").arg(i));
        box.setText(captions[i]);
        box.setChecked((bits & kBoxBits[i]) != 0);
        boxes->addWidget(&box);
    }

    DriveSize.setParent(this);
    DriveSize.setObjectName(QStringLiteral("DriveSize"));
    DriveSize.setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Keeps Qt from reading the summary as rich text, so characters such as "<" in it show as they
    // are.
    DriveSize.setTextFormat(Qt::PlainText);
    DriveSize.setText(driveSize);
    Label1.setParent(this);
    Label1.setObjectName(QStringLiteral("Label1"));
    Label1.setText(index);

    CmdOK.setObjectName(QStringLiteral("CmdOK"));
    CmdOK.setText(QStringLiteral("O&K"));
    CmdOK.setDefault(true);
    CmdCancel.setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel.setText(QStringLiteral("Cancel"));
    CmdHelp.setObjectName(QStringLiteral("CmdHelp"));
    CmdHelp.setText(QStringLiteral("Help"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {&CmdOK, &CmdCancel, &CmdHelp}) {
        button->setParent(this);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(&DriveSize);
    layout->addWidget(&Label1);

    connect(&CmdOK, &QPushButton::clicked, this, [this] {
        // The callback runs before accept(), so its work is finished by the time the dialog
        // reports Accepted. An empty callback is allowed, and OK then just closes the dialog.
        if (apply_) {
            apply_(TickedBits());
        }
        accept();
    });
    connect(&CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    platform::InstallDialogHelp(*this, CmdHelp, help, platform::help::kProperties);
}

unsigned frmAttrQky::TickedBits() const {
    // Starts from zero rather than from the constructor's bits, so a bit without a box is not
    // handed back. Read Only (1) and Hidden (2) ticked give 3.
    unsigned bits = 0;
    for (std::size_t i = 0; i < Check3D1.size(); ++i) {
        if (Check3D1[i].isChecked()) {
            bits |= kBoxBits[i];
        }
    }
    return bits;
}

} // namespace kv::files
