/*
 * Connects the image window's commands, the palette and printing to the session and the main
 * window. The constructor fills the callbacks through which these parts reach each other, and most
 * of the work then runs from them. ShownImage chooses the picture that printing and the palette
 * use, going by the current player at that moment. PaletteChosen and ShowPaletteChecks keep the
 * check marks in both windows in step with the palette, also when it is closed by itself.
 */
#include "app/ImagingWiring.h"

#include "app/Session.h"
#include "imaging/ImageWindowCommands.h"
#include "imaging/Palette.h"
#include "imaging/frmPrint.h"
#include "info/ImageInfo.h"
#include "platform/desktop/MessageStyle.h"
#include "play/windows/frmIM.h"
#include "shell/FM1.h"

#include <QAction>
#include <QEvent>

namespace kv::app {

namespace {

bool IsWindowImage(info::CurrentPlayer player) {
    return player == info::CurrentPlayer::WindowImage ||
           player == info::CurrentPlayer::WindowImagePict;
}

bool IsPreviewImage(info::CurrentPlayer player) {
    return player == info::CurrentPlayer::PreviewImage ||
           player == info::CurrentPlayer::PreviewImagePict;
}

// Runs `hidden` when the watched window is hidden.
class HideWatch final : public QObject {
public:
    // The filter is a child of the window it watches, so it is deleted with it and the caller
    // keeps no pointer. It only listens: the event still reaches the window.
    HideWatch(QWidget& window, std::function<void()> hidden)
        : QObject(&window), hidden_(std::move(hidden)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && hidden_) {
            hidden_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> hidden_;
};

} // namespace

ImagingWiring::ImagingWiring(Session& session, shell::FM1& window, image::ImageMan& previewImage,
                             play::frmIM& imageWindow)
    : session_(session), window_(window), previewImage_(previewImage), imageWindow_(imageWindow),
      palette_(std::make_unique<imaging::Palette>()) {
    imaging::ImageWindowHooks hooks;
    hooks.autoPlayActive = [this] { return session_.playback.AutoPLAYActive; };
    hooks.askYesNo = [this](const QString& text, const QString& title) {
        if (session_.settings.windowsIni.soundsOn) {
            window_.PlaySound(platform::kQuestion);
        }
        // The question belongs to the image window, over which it is asked.
        session_.services.prompter->SetMainWindow(&imageWindow_);
        const int reply = session_.services.prompter->MessageBox(
            text, platform::kYesNo | platform::kQuestion, title);
        // The prompter is shared by the session, so the main window is put back as soon as the
        // answer is in; otherwise later questions would belong to the image window.
        session_.services.prompter->SetMainWindow(&window_);
        return reply == platform::kReplyYes;
    };
    hooks.print = [this] { PrintShownImage(); };
    hooks.palette = [this](bool on) { PaletteChosen(on); };
    hooks.paletteShown = [this] { return palette_->isVisible(); };
    hooks.refreshPalette = [this] { palette_->RefreshPaletteWindow(); };
    hooks.showInfo = [this] { window_.ShowFileInfo(true); };
    hooks.showSummary = [this](bool edited) {
        info::ShowImageSummary(*imageWindow_.Label2, *imageWindow_.ImageMan1, 0, edited);
    };
    hooks.showMainWindow = [this] {
        if (window_.isMinimized()) {
            window_.showNormal();
        }
        window_.show();
        window_.raise();
        window_.activateWindow();
    };
    hooks.help = [this](int context) {
        if (session_.services.help) {
            session_.services.help->ShowTopic(context);
        }
    };
    hooks.choices = [this] {
        const auto& init = session_.settings.init;
        return imaging::ImageColourChoices{init.ditherMethod, init.colourReduction,
                                           init.colourIncrease};
    };
    // Stores the choices in the settings, from which the callback above reads them again, so the
    // two windows share one set of values.
    hooks.setChoices = [this](const imaging::ImageColourChoices& choices) {
        auto& init = session_.settings.init;
        init.ditherMethod = choices.dither;
        init.colourReduction = choices.reduce;
        init.colourIncrease = choices.increase;
        // The main window's colour menus show the same choices.
        const std::pair<const char*, int> groups[] = {
            {"mnuRC", choices.reduce}, {"mnuIC", choices.increase}, {"mnuDith", choices.dither}};
        for (const auto& [prefix, chosen] : groups) {
            // Each group has items numbered 0 to 4, and the one equal to the choice is checked
            // while the others are cleared. With reduce at 2, mnuRC(2) is checked and mnuRC(0),
            // (1), (3) and (4) are not. A choice outside that range leaves the group without a
            // mark, and an item the menu lacks is skipped.
            for (int index = 0; index < 5; ++index) {
                if (QAction* item = window_.menus.Item(
                        QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(index))) {
                    item->setChecked(index == chosen);
                }
            }
        }
    };
    commands_ = new imaging::ImageWindowCommands(imageWindow_, std::move(hooks));

    // Looks the picture up at each call instead of keeping a pointer, as the current player and
    // its picture change while the palette is open.
    palette_->source = [this]() -> const image::ImageMan* { return ShownImage(); };
    palette_->forwardKeys = [this](int key, Qt::KeyboardModifiers modifiers) {
        window_.ForwardViewerKeys(key, modifiers);
    };
    // Clears the marks when the palette closes without a menu command. The palette is also the
    // context object, so the connection ends with it.
    QObject::connect(palette_.get(), &imaging::Palette::Closed, palette_.get(),
                     [this] { ShowPaletteChecks(false); });

    // The palette shows the image window's picture: it goes when that window does.
    new HideWatch(imageWindow_, [this] {
        if (palette_->isVisible()) {
            palette_->close();
        }
    });

    window_.printImage = [this] { PrintShownImage(); };
    window_.togglePalette = [this] {
        // The item's check mark is taken as the state wanted. Without the item, the palette is
        // switched to the opposite of what it is now.
        const QAction* item = window_.menus.Item(QStringLiteral("mnuO(11)"));
        PaletteChosen(item ? item->isChecked() : !palette_->isVisible());
    };
}

// Both callbacks capture this object and the window can outlive it, so they are emptied here to
// keep a later menu command from calling into a destroyed object.
ImagingWiring::~ImagingWiring() {
    window_.printImage = nullptr;
    window_.togglePalette = nullptr;
}

void ImagingWiring::SetSaveAs(std::function<void()> saveAs) {
    commands_->SetSaveAs(std::move(saveAs));
}

// The current player and a loaded picture both have to agree. Neither picture stands in for the
// other: if the image window is current but has nothing loaded, the result is null even when the
// preview holds a picture. Callers have to expect null, for example while no picture is current.
image::ImageMan* ImagingWiring::ShownImage() const {
    const info::CurrentPlayer current = session_.playback.CurrentPlayer;
    if (IsWindowImage(current) && imageWindow_.ImageMan1->IsLoaded()) {
        return imageWindow_.ImageMan1;
    }
    if (IsPreviewImage(current) && previewImage_.IsLoaded()) {
        return &previewImage_;
    }
    return nullptr;
}

void ImagingWiring::PrintShownImage() {
    image::ImageMan* source = ShownImage();
    if (!source) {
        return;
    }
    imaging::PrintHooks hooks;
    hooks.warn = [this](const QString& text, const QString& title) {
        if (session_.settings.windowsIni.soundsOn) {
            window_.PlaySound(platform::kExclamation);
        }
        session_.services.prompter->MessageBox(text, platform::kExclamation, title);
    };
    hooks.help = session_.services.help.get();
    // The dialog belongs to the window whose picture is printed. The casts give both branches the
    // common type QWidget*, which the conditional expression needs.
    QWidget* owner = IsWindowImage(session_.playback.CurrentPlayer)
                         ? static_cast<QWidget*>(&imageWindow_)
                         : static_cast<QWidget*>(&window_);
    imaging::frmPrint dialog(*source, session_.playback.CurrentPath, std::move(hooks), owner);
    // Runs until the dialog is closed, so the local dialog, and the picture it was given by
    // reference, are in use for all of that time.
    dialog.exec();
}

void ImagingWiring::PaletteChosen(bool on) {
    // The marks are set first and in both windows, whichever one the command came from. Switching
    // off a palette that is already hidden does nothing more than clear them.
    ShowPaletteChecks(on);
    if (on) {
        palette_->ShowPaletteWindow();
    } else if (palette_->isVisible()) {
        palette_->close();
    }
}

void ImagingWiring::ShowPaletteChecks(bool on) {
    if (QAction* item = window_.menus.Item(QStringLiteral("mnuO(11)"))) {
        // setChecked emits toggled but not triggered, so setting the mark here does not count as
        // the user choosing the item.
        item->setChecked(on);
    }
    commands_->SetPaletteChecked(on);
}

} // namespace kv::app
