/*
 * Builds the menu bar of an image window and carries out its commands on the window's ImageMan1
 * control. Menu items are kept in items_ under names such as "mnuZiF(3)", and later code enables
 * and ticks them by these names. Opened sets the state up for a new picture. The colour choices
 * live behind the choices and setChoices hooks, and the ticks are set from them by ShowChecks.
 * Commands that change the shown size end in FitWindow, which refits the window, tells the summary
 * and settles the zoom items. A left drag on the picture marks a region and offers to copy it.
 */
#include "imaging/ImageWindowCommands.h"

#include "platform/image/ImageMan.h"
#include "play/windows/frmIM.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

namespace kv::imaging {

namespace {

// Serves both as the What's This number of many items and as the argument of the help hook.
constexpr int kImageHelp = 1020;

// The hourglass for as long as a command runs, restored on every way out.
class Hourglass {
public:
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor twice for one that was set.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// The prefixes must be the ones BuildMenus gives to AddColourMenu, because ShowChecks builds item
// names from them.
const char* GroupPrefix(ImageColourGroup group) {
    switch (group) {
    case ImageColourGroup::Reduce:
        return "mnuRC";
    case ImageColourGroup::Increase:
        return "mnuIC";
    case ImageColourGroup::Dither:
        break;
    }
    return "mnuDith";
}

// Indexed("mnuRC", 2) gives "mnuRC(2)".
QString Indexed(const char* prefix, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(index);
}

} // namespace

// Being a child of the window, this object is deleted with it. ImageMan1 must exist by now, since
// its signals are connected here.
ImageWindowCommands::ImageWindowCommands(play::frmIM& window, ImageWindowHooks hooks)
    : QObject(&window), window_(window), hooks_(std::move(hooks)) {
    // The menus come before the connections, as Opened looks its items up without a null test.
    BuildMenus();
    image::ImageMan* image = window_.ImageMan1;
    connect(&window_, &play::frmIM::ImageOpened, this, &ImageWindowCommands::Opened);
    connect(image, &image::ImageMan::PictureMousePressed, this, &ImageWindowCommands::DragStarted);
    connect(image, &image::ImageMan::PictureMouseMoved, this, &ImageWindowCommands::DragMoved);
    connect(image, &image::ImageMan::PictureMouseReleased, this, &ImageWindowCommands::DragEnded);
}

// Gives null for an unknown name. The callers here use the result at once, so a name changed in
// BuildMenus must be changed at its lookups too.
QAction* ImageWindowCommands::Item(const QString& name) const {
    const auto found = items_.find(name);
    return found == items_.end() ? nullptr : found->second;
}

QMenu* ImageWindowCommands::AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    // The menu's own action is stored, so disabling it by name, as Opened does, closes off the
    // whole menu.
    items_[QLatin1String(name)] = menu->menuAction();
    menu->menuAction()->setObjectName(QLatin1String(name));
    return menu;
}

// A caption of "-" makes a separator, which is named and stored like the other items. A help
// number of 0 leaves the What's This text unset. Names must be unique, as a second item of the
// same name would take the first one's place in items_.
QAction* ImageWindowCommands::AddItem(QMenu* menu, const QString& name, const QString& caption,
                                      int help) {
    QAction* item =
        caption == QStringLiteral("-") ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(name);
    if (help != 0) {
        item->setWhatsThis(QString::number(help));
    }
    items_[name] = item;
    return item;
}

// The items are in no action group, so a click toggles just the clicked tick. ChooseColour
// therefore ends in ShowChecks on each of its paths, which puts the ticks of the three groups
// right.
void ImageWindowCommands::AddColourMenu(QMenu* edit, const char* name, const QString& caption,
                                        int help, ImageColourGroup group,
                                        const QStringList& captions, const char* prefix) {
    QMenu* sub = edit->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    sub->menuAction()->setObjectName(QLatin1String(name));
    items_[QLatin1String(name)] = sub->menuAction();
    for (int index = 0; index < captions.size(); ++index) {
        QAction* item = AddItem(sub, Indexed(prefix, index), captions[index], help);
        item->setCheckable(true);
        item->setChecked(index == 0);
        // triggered comes from using the item and not from setChecked, so ShowChecks can set ticks
        // without starting a command.
        connect(item, &QAction::triggered, this,
                [this, group, index] { ChooseColour(group, index); });
    }
}

void ImageWindowCommands::BuildMenus() {
    auto* bar = new QMenuBar;
    bar->setObjectName(QStringLiteral("frmIMMenus"));

    QMenu* file = AddMenu(bar, "mnuFile", QStringLiteral("&File"));
    QAction* saveAs =
        AddItem(file, QStringLiteral("mnuFile0(0)"), QStringLiteral("&Save As"), 1015);
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Without the hook the item is hidden. SetSaveAs may bring one later, so the slot looks at the
    // hook when it is used and not when it is connected.
    saveAs->setVisible(bool(hooks_.saveAs));
    connect(saveAs, &QAction::triggered, this, [this] {
        if (hooks_.saveAs) {
            Hourglass hourglass;
            hooks_.saveAs();
        }
    });
    connect(AddItem(file, QStringLiteral("mnuFile0(1)"), QStringLiteral("&Print"), 1010),
            &QAction::triggered, this, [this] {
                if (hooks_.print) {
                    hooks_.print();
                }
            });
    AddItem(file, QStringLiteral("mnuFile0(2)"), QStringLiteral("-"), 0);
    connect(
        AddItem(file, QStringLiteral("mnuFile0(3)"), QStringLiteral("&Restore Image"), kImageHelp),
        &QAction::triggered, this, &ImageWindowCommands::Restore);
    AddItem(file, QStringLiteral("mnuFile0(4)"), QStringLiteral("-"), 0);
    connect(AddItem(file, QStringLiteral("mnuFile0(5)"), QStringLiteral("&Close"), 0),
            &QAction::triggered, &window_, [this] { window_.close(); });

    QMenu* edit = AddMenu(bar, "mnuEdit", QStringLiteral("&Edit"));
    QAction* copy = AddItem(edit, QStringLiteral("mnuEditO(0)"), QStringLiteral("&Copy"), 1003);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, &ImageWindowCommands::Copy);
    AddItem(edit, QStringLiteral("mnuEditO(1)"), QStringLiteral("-"), 0);
    // The position of a caption is its choice value: Greyscale stands at 2 and is ticked when
    // choices.reduce is 2. ImageColourItemCount must not exceed the number of captions in a group,
    // or ShowChecks would look up an item that does not exist.
    AddColourMenu(edit, "mnuEditO(2)", QStringLiteral("R&educe Colors"), 1011,
                  ImageColourGroup::Reduce,
                  {QStringLiteral("&None"), QStringLiteral("&Black && White (1 Bit)"),
                   QStringLiteral("&Greyscale (8 Bit)"), QStringLiteral("&16 Colors (4 Bit)"),
                   QStringLiteral("&256 Colors (8 Bit)")},
                  "mnuRC");
    AddColourMenu(
        edit, "mnuEditO(3)", QStringLiteral("I&ncrease Colors"), 0, ImageColourGroup::Increase,
        {QStringLiteral("&None"), QStringLiteral("&16 Colors (4 Bit)"),
         QStringLiteral("&256 Colors (8 Bit)"), QStringLiteral("16 &Million Colors (24 Bit)")},
        "mnuIC");
    AddColourMenu(edit, "mnuEditO(4)", QStringLiteral("&DitherMethod"), 1002,
                  ImageColourGroup::Dither,
                  {QStringLiteral("&None"), QStringLiteral("B&ayer"), QStringLiteral("B&urkes"),
                   QStringLiteral("&Floyd-Steinberg")},
                  "mnuDith");
    // AddMenu puts menus on the bar only, so a submenu of this kind is named and stored by hand.
    QMenu* mirror = edit->addMenu(QStringLiteral("&Mirror"));
    mirror->menuAction()->setObjectName(QStringLiteral("mnuEditO(5)"));
    items_[QStringLiteral("mnuEditO(5)")] = mirror->menuAction();
    // Item number and value run opposite ways here: item 0, horizontal, sends 1, and item 1,
    // vertical, sends 0.
    connect(AddItem(mirror, QStringLiteral("mnuMirror(0)"), QStringLiteral("Flip &Horizontal"),
                    kImageHelp),
            &QAction::triggered, this, [this] { Mirror(1); });
    connect(AddItem(mirror, QStringLiteral("mnuMirror(1)"), QStringLiteral("Flip &Vertical"),
                    kImageHelp),
            &QAction::triggered, this, [this] { Mirror(0); });
    QMenu* rotate = edit->addMenu(QStringLiteral("&Rotate"));
    rotate->menuAction()->setObjectName(QStringLiteral("mnuEditO(6)"));
    items_[QStringLiteral("mnuEditO(6)")] = rotate->menuAction();
    const QString angles[] = {QStringLiteral("&90 Degrees"), QStringLiteral("&180 Degrees"),
                              QStringLiteral("&270 Degrees")};
    for (int index = 0; index < 3; ++index) {
        // Index 0 gives 90 degrees, 1 gives 180 and 2 gives 270.
        connect(AddItem(rotate, Indexed("mnuRotate", index), angles[index], kImageHelp),
                &QAction::triggered, this, [this, index] { Rotate(90 * (index + 1)); });
    }
    connect(AddItem(edit, QStringLiteral("mnuEditO(7)"), QStringLiteral("&Invert"), 0),
            &QAction::triggered, this, &ImageWindowCommands::Invert);
    AddItem(edit, QStringLiteral("mnuEditO(8)"), QStringLiteral("-"), 0);
    QAction* palette = AddItem(edit, QStringLiteral("mnuEditO(9)"), QStringLiteral("P&alette"), 0);
    palette->setCheckable(true);
    // The item has toggled itself already, and on is its new state.
    connect(palette, &QAction::triggered, this, [this](bool on) {
        if (hooks_.palette) {
            hooks_.palette(on);
        }
    });
    // The choices and the palette's state are held outside this object and may have changed since
    // the menu was last open, so the ticks are read again each time.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        ShowChecks();
        if (hooks_.paletteShown) {
            SetPaletteChecked(hooks_.paletteShown());
        }
    });

    QAction* info = bar->addAction(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("mnuInfo"));
    items_[QStringLiteral("mnuInfo")] = info;
    connect(info, &QAction::triggered, this, [this] {
        if (hooks_.showInfo) {
            hooks_.showInfo();
        }
    });

    QMenu* view = AddMenu(bar, "mnuView", QStringLiteral("&View"));
    connect(AddItem(view, QStringLiteral("mnuView0(0)"), QStringLiteral("Actual &View (1:1)"),
                    kImageHelp),
            &QAction::triggered, this, &ImageWindowCommands::ActualView);
    AddItem(view, QStringLiteral("mnuView0(1)"), QStringLiteral("-"), 0);
    QMenu* zoomIn = view->addMenu(QStringLiteral("Zoom &In"));
    zoomIn->menuAction()->setObjectName(QStringLiteral("mnuView0(2)"));
    items_[QStringLiteral("mnuView0(2)")] = zoomIn->menuAction();
    QMenu* zoomOut = view->addMenu(QStringLiteral("Zoom &Out"));
    zoomOut->menuAction()->setObjectName(QStringLiteral("mnuView0(3)"));
    items_[QStringLiteral("mnuView0(3)")] = zoomOut->menuAction();
    // The captions come from this list but the zoom from ZoomInPercent and ZoomOutPercent, which
    // get the index: item 5 reads 8:1 or 1:8 and sends 5. A change of the list must be matched
    // there.
    const int factors[] = {1, 2, 3, 4, 6, 8, 10};
    for (int index = 0; index < 7; ++index) {
        QAction* in = AddItem(zoomIn, Indexed("mnuZiF", index),
                              QStringLiteral("%1:1").arg(factors[index]), kImageHelp);
        QAction* out = AddItem(zoomOut, Indexed("mnuZoF", index),
                               QStringLiteral("1:%1").arg(factors[index]), kImageHelp);
        // The 1:1 entry is disabled in both menus; Actual View is the command that sets 100
        // percent.
        in->setEnabled(index != 0);
        out->setEnabled(index != 0);
        connect(in, &QAction::triggered, this, [this, index] { ZoomIn(index); });
        connect(out, &QAction::triggered, this, [this, index] { ZoomOut(index); });
    }
    QMenu* scale = view->addMenu(QStringLiteral("&AutoScale"));
    scale->menuAction()->setObjectName(QStringLiteral("mnuView0(4)"));
    items_[QStringLiteral("mnuView0(4)")] = scale->menuAction();
    const QString modes[] = {QStringLiteral("&None"), QStringLiteral("&Maintain Aspect Ratio"),
                             QStringLiteral("&Stretch to Fit")};
    // The index is the control's scale mode, which is why Opened and Restore can tick the item
    // equal to ScaleMode().
    for (int index = 0; index < 3; ++index) {
        QAction* item = AddItem(scale, Indexed("mnuScale1", index), modes[index], kImageHelp);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, index] { AutoScale(index); });
    }
    AddItem(view, QStringLiteral("mnuView0(5)"), QStringLiteral("-"), 0);
    QAction* next =
        AddItem(view, QStringLiteral("mnuView0(6)"), QStringLiteral("&Next Page"), kImageHelp);
    QAction* previous =
        AddItem(view, QStringLiteral("mnuView0(7)"), QStringLiteral("&Previous Page"), kImageHelp);
    // Paging stays off until Opened finds a picture with more than one page.
    next->setEnabled(false);
    previous->setEnabled(false);
    connect(next, &QAction::triggered, this, [this] { StepPage(1); });
    connect(previous, &QAction::triggered, this, [this] { StepPage(-1); });

    QAction* help = bar->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    items_[QStringLiteral("mnuHelp")] = help;
    connect(help, &QAction::triggered, this, [this] {
        if (hooks_.help) {
            hooks_.help(kImageHelp);
        }
    });
    QAction* main = bar->addAction(QStringLiteral("&KV"));
    main->setObjectName(QStringLiteral("mnuCM"));
    items_[QStringLiteral("mnuCM")] = main;
    connect(main, &QAction::triggered, this, [this] {
        if (hooks_.showMainWindow) {
            hooks_.showMainWindow();
        }
    });
    window_.SetMenuBar(bar);
}

void ImageWindowCommands::SetSaveAs(std::function<void()> saveAs) {
    hooks_.saveAs = std::move(saveAs);
    // Only visibility changes here. Whether the item is enabled is decided in Opened, apart from
    // this.
    Item(QStringLiteral("mnuFile0(0)"))->setVisible(bool(hooks_.saveAs));
}

void ImageWindowCommands::SetPaletteChecked(bool on) {
    Item(QStringLiteral("mnuEditO(9)"))->setChecked(on);
}

// Runs for each picture the window reports as opened, so nothing from the one before may remain:
// the inversion, a drag in progress, the ticks and the paging items are set anew.
void ImageWindowCommands::Opened() {
    image::ImageMan& image = *window_.ImageMan1;
    drawn_ = window_.OpenOptions().drawnKind;
    inverted_ = false;
    dragging_ = false;
    // True from the start unless the picture is of a drawn kind. Summary passes this value on,
    // while the first summary below is given false directly.
    edited_ = !drawn_;
    Item(QStringLiteral("mnuFile0(0)"))->setEnabled(!drawn_);
    Item(QStringLiteral("mnuFile0(1)"))->setEnabled(!drawn_);
    for (int index = 0; index < 3; ++index) {
        // The tick follows the mode the control really has, whichever way it was set.
        Item(Indexed("mnuScale1", index))->setChecked(index == image.ScaleMode());
    }
    const bool pages = !drawn_ && image.PageCount() > 1;
    Item(QStringLiteral("mnuView0(6)"))->setEnabled(pages);
    Item(QStringLiteral("mnuView0(7)"))->setEnabled(pages);
    ShowChecks();
    const bool show = hooks_.autoPlayActive && hooks_.autoPlayActive();
    // While auto play is active these menus are disabled. Help is not in the list and stays as it
    // is.
    for (const char* menu : {"mnuFile", "mnuEdit", "mnuInfo", "mnuView", "mnuCM"}) {
        Item(QLatin1String(menu))->setEnabled(!show);
    }
    if (hooks_.paletteShown) {
        SetPaletteChecked(hooks_.paletteShown());
    }
    ZoomRule();
    if (hooks_.refreshPalette) {
        hooks_.refreshPalette();
    }
    if (hooks_.showSummary) {
        hooks_.showSummary(false);
    }
}

// Without a choices hook the defaults of ImageColourChoices are shown. In a group the item equal
// to the choice is ticked and the others are cleared: with reduce at 3, "mnuRC(3)" alone stays
// ticked in its group.
void ImageWindowCommands::ShowChecks() {
    const ImageColourChoices choices = hooks_.choices ? hooks_.choices() : ImageColourChoices{};
    const std::pair<ImageColourGroup, int> groups[] = {
        {ImageColourGroup::Reduce, choices.reduce},
        {ImageColourGroup::Increase, choices.increase},
        {ImageColourGroup::Dither, choices.dither}};
    for (const auto& [group, chosen] : groups) {
        for (int index = 0; index < ImageColourItemCount(group); ++index) {
            Item(Indexed(GroupPrefix(group), index))->setChecked(index == chosen);
        }
    }
}

void ImageWindowCommands::ApplyChoices() {
    const ImageColourChoices choices = hooks_.choices ? hooks_.choices() : ImageColourChoices{};
    image::ImageMan& image = *window_.ImageMan1;
    // The dither method is set first, so it is in place when the reduction and the increase are
    // applied. A choice of 0 means that step is left out.
    image.SetDitherMethod(choices.dither);
    if (choices.reduce != 0) {
        image.SetColourReduction(choices.reduce);
    }
    if (choices.increase != 0) {
        image.SetColourIncrease(choices.increase);
    }
}

// Gives the control the file again, which drops the edits, and then applies the current choices. A
// caller that wants other choices must store them through setChoices first.
void ImageWindowCommands::Reload() {
    image::ImageMan& image = *window_.ImageMan1;
    // Zoom and scale mode are read before the file is set again, so the view can be put back
    // afterwards.
    const int zoom = image.Zoom();
    const int scale = image.ScaleMode();
    image.SetFileName(window_.ImagePath());
    // Cleared even when loading fails, as the inversion belonged to the earlier picture.
    inverted_ = false;
    if (!image.IsLoaded()) {
        return;
    }
    if (!drawn_) {
        ApplyChoices();
    }
    image.SetZoom(zoom);
    image.SetScaleMode(drawn_ ? 1 : scale);
}

void ImageWindowCommands::ChooseColour(ImageColourGroup group, int index) {
    // The click has already changed the tick although nothing will be done, so ShowChecks puts it
    // back.
    if (drawn_ || !window_.ImageMan1->IsLoaded()) {
        ShowChecks();
        return;
    }
    Hourglass hourglass;
    const ImageColourChoices current = hooks_.choices ? hooks_.choices() : ImageColourChoices{};
    // Index 0 is None in each of the three groups. It takes the picture back to the file, so the
    // user is asked first; a missing askYesNo hook counts as no.
    if (index == 0) {
        const bool yes =
            hooks_.askYesNo &&
            hooks_.askYesNo(QStringLiteral("About to Restore Image.\nAll edits will be lost.  "
                                           "Continue?"),
                            NoneQuestionTitle(group));
        if (!yes) {
            ShowChecks();
            return;
        }
        if (hooks_.setChoices) {
            // Must come before Reload, which reads the choices back through the hook. The choices
            // still standing in the other groups are then applied to the fresh picture.
            hooks_.setChoices(ChooseImageColour(current, group, 0));
        }
        Reload();
        FitWindow();
        ShowChecks();
        Summary();
        if (hooks_.refreshPalette) {
            hooks_.refreshPalette();
        }
        return;
    }
    // Built from the full set of choices, so the other groups are carried through
    // ChooseImageColour together with the new value.
    const ImageColourChoices next = ChooseImageColour(current, group, index);
    if (hooks_.setChoices) {
        hooks_.setChoices(next);
    }
    image::ImageMan& image = *window_.ImageMan1;
    image.SetDitherMethod(next.dither);
    switch (group) {
    case ImageColourGroup::Dither:
        // After a change of method the standing reduction and increase are applied again. When
        // both are 0, only the method is set.
        if (next.reduce != 0) {
            image.SetColourReduction(next.reduce);
        }
        if (next.increase != 0) {
            image.SetColourIncrease(next.increase);
        }
        break;
    case ImageColourGroup::Reduce:
        image.SetColourReduction(next.reduce);
        edited_ = true;
        break;
    case ImageColourGroup::Increase:
        image.SetColourIncrease(next.increase);
        edited_ = true;
        break;
    }
    image.Refresh();
    ShowChecks();
    Summary();
    if (hooks_.refreshPalette) {
        hooks_.refreshPalette();
    }
}

// Width and height stay the same, so a repaint is enough and the window is not refitted.
void ImageWindowCommands::Mirror(int value) {
    window_.ImageMan1->SetMirror(value);
    window_.ImageMan1->Refresh();
}

void ImageWindowCommands::Rotate(int degrees) {
    window_.ImageMan1->SetRotation(degrees);
    // Half a turn keeps the size. After 90 or 270 degrees a picture of 640 x 480 reads 480 x 640,
    // so the label and the window have to follow.
    if (degrees == 180) {
        window_.ImageMan1->Refresh();
        return;
    }
    // Width and height changed places.
    window_.Label2->setText(QStringLiteral("%1 x %2")
                                .arg(window_.ImageMan1->PixelWidth())
                                .arg(window_.ImageMan1->PixelHeight()));
    FitWindow();
}

// The control is told 0 or 1 rather than to toggle, so the state is kept here. Code that sets the
// file again must clear it, or the next click would send 0 to a picture that is not inverted.
void ImageWindowCommands::Invert() {
    inverted_ = !inverted_;
    window_.ImageMan1->SetInvert(inverted_ ? 1 : 0);
    window_.ImageMan1->Refresh();
    if (hooks_.refreshPalette) {
        hooks_.refreshPalette();
    }
}

// The scale mode is left as it is; only the scroll position and the zoom are reset.
void ImageWindowCommands::ActualView() {
    window_.ImageMan1->SetScrollPosition({0, 0});
    window_.ImageMan1->SetZoom(100);
    FitWindow();
}

void ImageWindowCommands::ZoomIn(int item) {
    // Read before the zoom and the refit, either of which may move it. The same values are put
    // back afterwards and are not scaled to the new zoom.
    const QPoint scroll = window_.ImageMan1->ScrollPosition();
    window_.ImageMan1->SetZoom(ZoomInPercent(item));
    FitWindow();
    window_.ImageMan1->SetScrollPosition(scroll);
}

void ImageWindowCommands::ZoomOut(int item) {
    const QPoint scroll = window_.ImageMan1->ScrollPosition();
    window_.ImageMan1->SetZoom(ZoomOutPercent(item));
    FitWindow();
    window_.ImageMan1->SetScrollPosition(scroll);
}

void ImageWindowCommands::AutoScale(int mode) {
    // With no action group, a click on the ticked mode would clear its tick; the loop sets all
    // three from the mode.
    for (int index = 0; index < 3; ++index) {
        Item(Indexed("mnuScale1", index))->setChecked(index == mode);
    }
    window_.ImageMan1->SetScaleMode(mode);
    window_.ImageMan1->Refresh();
    // Whether Zoom In is enabled depends on the scale mode, so it is worked out again after the
    // change.
    ZoomRule();
}

void ImageWindowCommands::StepPage(int delta) {
    image::ImageMan& image = *window_.ImageMan1;
    const int page = SteppedPage(image.Page(), delta, image.PageCount());
    // The same page means there is nowhere to step to, and 0 is taken as no page. Leaving here
    // avoids the hourglass and a needless refit.
    if (page == image.Page() || page == 0) {
        return;
    }
    Hourglass hourglass;
    image.SetPage(page);
    window_.Label2->setText(
        QStringLiteral("%1 x %2").arg(image.PixelWidth()).arg(image.PixelHeight()));
    FitWindow();
    if (hooks_.refreshPalette) {
        hooks_.refreshPalette();
    }
}

// Goes further than Reload: the choices return to those the picture was opened with, and zoom,
// scroll position and scale mode are reset as well. If the file cannot be loaded, it stops before
// the choices are touched.
void ImageWindowCommands::Restore() {
    Hourglass hourglass;
    image::ImageMan& image = *window_.ImageMan1;
    image.SetFileName(window_.ImagePath());
    if (!image.IsLoaded()) {
        return;
    }
    const play::ImageOpenOptions& options = window_.OpenOptions();
    if (hooks_.setChoices) {
        // Stored before ApplyChoices, which reads them back through the hook.
        hooks_.setChoices({options.dither, options.reduce, options.increase});
    }
    inverted_ = false;
    if (!drawn_) {
        ApplyChoices();
        image.SetScaleMode(0);
    } else {
        // A drawn kind gets scale mode 1 and has no colour choices applied; other pictures start
        // at mode 0.
        image.SetScaleMode(1);
    }
    image.SetScrollPosition({0, 0});
    image.SetZoom(100);
    window_.Label2->setText(
        QStringLiteral("%1 x %2").arg(image.PixelWidth()).arg(image.PixelHeight()));
    for (int index = 0; index < 3; ++index) {
        Item(Indexed("mnuScale1", index))->setChecked(index == image.ScaleMode());
    }
    FitWindow();
    ShowChecks();
    if (hooks_.refreshPalette) {
        hooks_.refreshPalette();
    }
}

void ImageWindowCommands::Copy() {
    image::ImageMan& image = *window_.ImageMan1;
    // An empty selection makes the copy take the whole picture, where DragEnded sets a region
    // first to copy just that.
    image.SetSelection(QRect());
    image.CopyToClipboard();
}

// The order matters: ZoomRule reads the window's size, so it has to come after the fit.
void ImageWindowCommands::FitWindow() {
    window_.FitImageWindow();
    Summary();
    ZoomRule();
}

// Zoom In depends on whether scaling is on and on the window's size against the screen. Zoom Out
// is enabled here in every case.
void ImageWindowCommands::ZoomRule() {
    const bool in =
        ZoomInEnabled(window_.ImageMan1->ScaleMode() != 0, window_.size(), window_.ScreenSize());
    Item(QStringLiteral("mnuView0(2)"))->setEnabled(in);
    Item(QStringLiteral("mnuView0(3)"))->setEnabled(true);
}

void ImageWindowCommands::Summary() {
    if (hooks_.showSummary) {
        hooks_.showSummary(edited_);
    }
}

void ImageWindowCommands::DragStarted(QPoint point, Qt::MouseButton button) {
    if (button != Qt::LeftButton) {
        return;
    }
    // Only a left press gets this far, so DragMoved shows a region for a left drag and a plain
    // point for other movement.
    dragging_ = true;
    dragStart_ = point;
    window_.Label1->setText(DragLabel(point, point));
}

void ImageWindowCommands::DragMoved(QPoint point) {
    window_.Label1->setText(dragging_ ? DragLabel(dragStart_, point) : PointLabel(point));
}

void ImageWindowCommands::DragEnded(QPoint point, Qt::MouseButton button) {
    if (button != Qt::LeftButton || !dragging_) {
        return;
    }
    // Cleared before events are processed and the question is asked, so mouse moves arriving
    // meanwhile show a plain point and do not stretch the finished region.
    dragging_ = false;
    window_.Label1->setText(DragLabel(dragStart_, point));
    const std::optional<QRect> region = DraggedRegion(dragStart_, point);
    // With no region there is nothing to select or to ask about.
    if (!region) {
        return;
    }
    image::ImageMan& image = *window_.ImageMan1;
    image.SetSelection(*region);
    // The label and the selection frame are painted before the question.
    QApplication::processEvents();
    // A missing hook counts as no, so nothing reaches the clipboard without a yes.
    const bool yes = hooks_.askYesNo && hooks_.askYesNo(QStringLiteral("Copy the selected region "
                                                                       "to Clipboard?"),
                                                        QStringLiteral("Copy to Clipboard"));
    if (yes) {
        image.CopyToClipboard();
    }
    // The selection goes whatever the answer was; it is needed only for the question and the copy.
    image.SetSelection(QRect());
}

} // namespace kv::imaging
