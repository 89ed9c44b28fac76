#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace kv::files {

// The two confirm dialogs of a copy or move, "Confirm File Copy" (CFC_Msg) and "Confirm File
// Replace" (CFR_Msg), with Yes, Yes to All, No and Cancel. exec() answers an OperationReply:
// Enter is Yes, Esc and closing are Cancel.
class ConfirmFileDialog final : public QDialog {
public:
    enum class Kind { kCopy, kReplace };
    ConfirmFileDialog(Kind kind, QWidget* parent);

    // Confirm File Copy: "Copy File: " `source`, "To:" `target` (op "Move": "Move File: ").
    void ShowCopy(const QString& op, const QString& source, const QString& target);
    // Confirm File Replace: the existing target and the file that replaces it, each with its
    // size and time.
    void ShowReplace(const QString& target, const QString& targetFacts, const QString& source,
                     const QString& sourceFacts);

    void reject() override;

private:
    QLabel* Label(const char* name, const QString& text = {});

    QLabel* first_ = nullptr; // Label2 ("Copy File: ") or the replace heading
    QLabel* upper_ = nullptr; // CF_lbl or RF_lbl
    QLabel* upperFacts_ = nullptr;
    QLabel* lower_ = nullptr; // TF_lbl or WF_lbl
    QLabel* lowerFacts_ = nullptr;
};

} // namespace kv::files
