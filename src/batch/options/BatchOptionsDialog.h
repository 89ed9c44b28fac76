#pragma once

#include "batch/options/BatchContext.h"
#include "batch/options/BatchOptions.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

namespace kv::image {
class ImageMan;
}

namespace kv::batch {

// "Process" of the batch list: the options dialog in batch mode over `entries` (full paths in
// list order); OK runs the batch, and the dialog shows again after each run until Cancel.
void OpenBatchOptions(BatchContext& context, QWidget* parent,
                      const std::vector<QByteArray>& entries, const QString& batchName);

// Save As of one picture: the options dialog for the picture `image` shows (read from
// `sourcePath`). True when a file was written. The shown picture is not changed.
bool SaveImageAs(BatchContext& context, QWidget* parent, const image::ImageMan& image,
                 const QByteArray& sourcePath);

// "Undo last rename": puts the names of the last batch rename back and tells what did not go
// back. True when every name went back.
bool UndoLastRename(BatchContext& context, QWidget* parent);

// The start field's caption ("Start from (Decimal):") and the step's ("Increment by (Dec):").
QString StartCaption(bool hexadecimal);
QString StepCaption(bool hexadecimal, bool decreasing);
// A counter field's text when the counter moves into the extension: its last 3 characters.
QString CounterTextForExtension(const QString& text);

// The dialog frmSave, "Save As Options".
class frmSave final : public QDialog {
public:
    enum class Mode { kBatch, kSingleImage };

    frmSave(Mode mode, BatchContext& context, QWidget* parent);

    // Batch mode.
    void SetBatch(const std::vector<QByteArray>& entries, const QString& batchName);
    // Single-image mode.
    void SetImage(const image::ImageMan* image, const QByteArray& sourcePath);

    // The options the controls show (the target folder included).
    BatchOptions Options() const;
    QByteArray TargetDir() const { return target_; }
    // Makes `folder` the target; false when it cannot be read.
    bool ChangeTarget(const QByteArray& folder);
    bool Saved() const { return saved_; }

    void accept() override;
    void reject() override;

private:
    void Build();
    void LoadOptions(const BatchOptions& options);
    void UpdateEnabling();
    void UpdateFormat();
    void BaseOrDirectionChanged();
    void CounterPlaceChanged();
    void FillDrives();
    void FillFiles();
    void RunBatchFromDialog();
    void SaveSingleImage();

    Mode mode_;
    BatchContext& context_;
    std::vector<QByteArray> entries_;
    const image::ImageMan* image_ = nullptr;
    QByteArray sourcePath_;
    QByteArray target_;
    bool saved_ = false;
    bool filling_ = false;

    QLabel* batchHeading_ = nullptr; // Label1(0)
    QLabel* batchName_ = nullptr;    // Label1(10)
    QCheckBox* saveAs_ = nullptr;
    QCheckBox* rename_ = nullptr;
    QCheckBox* prompt_ = nullptr;
    QCheckBox* longNames_ = nullptr;
    QComboBox* format_ = nullptr;
    QGroupBox* jpegFrame_ = nullptr;
    QSlider* jpegQuality_ = nullptr;
    QLabel* jpegValue_ = nullptr;
    QGroupBox* tiffFrame_ = nullptr;
    QCheckBox* append_ = nullptr;
    QCheckBox* compress_ = nullptr;
    QRadioButton* tiffChoice_[4] = {};
    QGroupBox* renameFrame_ = nullptr;
    QRadioButton* keepName_ = nullptr;      // OptRename(0)
    QRadioButton* useBase_ = nullptr;       // OptRename(1)
    QLineEdit* basePattern_ = nullptr;      // Text2
    QRadioButton* extension_[3] = {};       // ChkOrigName(0..2)
    QLineEdit* extensionPattern_ = nullptr; // Text5
    QCheckBox* counter_ = nullptr;
    QLabel* startLabel_ = nullptr;
    QLineEdit* start_ = nullptr;      // Text3
    QLineEdit* step_ = nullptr;       // Text4
    QRadioButton* place_[2] = {};     // ChkUseName(0) in the name, (1) in the extension
    QRadioButton* base_[2] = {};      // ChkBase(0) decimal, (1) hexadecimal
    QCheckBox* decreasing_ = nullptr; // ChkInc
    QComboBox* drives_ = nullptr;     // Drive1
    QListWidget* folders_ = nullptr;  // Dir1
    QListWidget* files_ = nullptr;    // File1
    QLabel* path_ = nullptr;          // lblPath
    QLineEdit* fileName_ = nullptr;   // Text1
    bool lastHex_ = false;
};

} // namespace kv::batch
