/*
 * Shows how far a file operation has come and lets the user cancel it. Start ties the window to
 * the caller's cancel flag and shows it; ShowFiles and ShowBlocks then update it as the operation
 * goes on. The flag is the one way back to the operation: nothing here stops the work, and the
 * flag must outlive the window's use of it.
 */
#include "files/copy/StatusDialog.h"

#include "common/NumberFormat.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::files {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // File names are shown as they are; without this a name that looks like HTML would be drawn as
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

StatusDialog::StatusDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Status_Msg"));
    setWindowModality(Qt::ApplicationModal);

    label2_ = MakeLabel(this, "Label2");
    source_ = MakeLabel(this, "CF_lbl");
    label3_ = MakeLabel(this, "Label3", QStringLiteral("To:"));
    target_ = MakeLabel(this, "TF_lbl");
    percent_ = MakeLabel(this, "StatusPan", QStringLiteral("0%"));
    percent_->setAlignment(Qt::AlignCenter);
    total_ = MakeLabel(this, "total");

    auto* grid = new QGridLayout;
    grid->addWidget(label2_, 0, 0);
    grid->addWidget(source_, 0, 1);
    grid->addWidget(label3_, 1, 0);
    grid->addWidget(target_, 1, 1);
    grid->setColumnStretch(1, 1);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(2);
    for (int i = 0; i < kBlocks; ++i) {
        auto* block = new QFrame(this);
        block->setObjectName(QStringLiteral("StatusPic(%1)").arg(i));
        block->setFixedSize(12, 16);
        block->setAutoFillBackground(true);
        QPalette lit = block->palette();
        lit.setColor(QPalette::Window, palette().color(QPalette::Highlight));
        block->setPalette(lit);
        QSizePolicy keepPlace = block->sizePolicy();
        // A hidden block keeps its room in the strip, so the strip does not change its width as
        // blocks light up.
        keepPlace.setRetainSizeWhenHidden(true);
        block->setSizePolicy(keepPlace);
        block->setVisible(false);
        blocks_[i] = block;
        strip->addWidget(block);
    }
    strip->addStretch();

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CmdCancel"));
    connect(cancel, &QPushButton::clicked, this, &StatusDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(total_);
    bottom->addStretch();
    bottom->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(percent_);
    layout->addLayout(strip);
    layout->addLayout(bottom);
    // Each block takes 14 pixels, 12 wide plus 2 of spacing, so 26 of them need 364; with 40 added
    // the minimum is 404.
    setMinimumWidth(26 * 14 + 40);
}

void StatusDialog::Start(const QString& caption, const QString& fileLabel, qint64 totalBytes,
                         std::atomic<bool>* cancel) {
    cancel_ = cancel;
    setWindowTitle(caption);
    label2_->setText(fileLabel);
    total_->setText(QStringLiteral("Total ") +
                    common::FormatPattern(totalBytes, u"###,###,###,##0") +
                    QStringLiteral(" bytes"));
    ShowBlocks(0, 0);
    show();
    raise();
}

void StatusDialog::ShowFiles(const QString& source, const QString& target) {
    source_->setText(source);
    target_->setText(target);
    // Brings the window back if it was hidden, but not after Cancel, when the flag is set.
    if (!isVisible() && !(cancel_ && cancel_->load())) {
        show();
    }
}

void StatusDialog::ShowBlocks(int lit, int percent) {
    for (int i = 0; i < kBlocks; ++i) {
        // With `lit` at 13, blocks 0 to 12 show and 13 to 25 do not; 0 hides them all.
        blocks_[i]->setVisible(i < lit);
    }
    percent_->setText(QString::number(percent) + QLatin1Char('%'));
}

void StatusDialog::HideTargetLines() {
    // Nothing here shows these lines again, so a window used for a delete stays without them.
    label2_->hide();
    label3_->hide();
    target_->hide();
}

void StatusDialog::reject() {
    if (cancel_) {
        cancel_->store(true);
    }
    total_->clear();
    hide();
}

} // namespace kv::files
