/*
 * Builds the six pages of the preferences dialog as widget trees, without reading a setting or
 * connecting a signal. Small helpers create a control, give it an object name and place it in a
 * grid; the page builders put the grids into titled frames and the frames into one page widget. A
 * builder hands back nothing but the page, so the object names and the button ids are what other
 * code has to find the controls by. Controls are created without a parent and get one when their
 * layout is set on a frame or page.
 */
#include "shell/prefs/PreferencesPages.h"

#include "shell/MediaTypes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace kv::shell {

namespace {

// Hands the widget back with its own type, so that a control can be created, named and placed in
// one expression.
template <typename T> T* Named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QCheckBox* Check(const QString& name, const QString& caption) {
    return Named(new QCheckBox(caption), name);
}

QPushButton* Button(const QString& name, const QString& caption) {
    auto* button = Named(new QPushButton(caption), name);
    // A push button inside a dialog is auto-default unless told otherwise, and Enter in a text
    // field could then press a Browse or Delete button.
    button->setAutoDefault(false);
    return button;
}

// A caption at the start of `row` naming `field` (its access key moves there), the field beside
// it over `span` columns.
void AddLabelled(QGridLayout* grid, int row, const QString& caption, QWidget* field, int span) {
    auto* label = new QLabel(caption);
    // The buddy matters only for captions with an access key, such as "Media &Type:". A caption
    // without one, such as "Text Editor", is plain text beside its field.
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, 1, span);
}

// A caption, a path field and its Browse button, with the help line under them.
void AddPathRow(QGridLayout* grid, int row, const QString& caption, const QString& field,
                const QString& browse, const QString& help) {
    // Uses two grid rows, the given one and the next for the help line, so callers must step by
    // two: the General page passes 0, 2 and 4.
    AddLabelled(grid, row, caption, Named(new QLineEdit, field), 1);
    grid->addWidget(Button(browse, QStringLiteral("Browse")), row, 2);
    // Starting in column 1 lines the help up with the field, and the span of 2 lets it run on
    // under the Browse button.
    grid->addWidget(HelpLine(help), row + 1, 1, 1, 2);
}

// One row of check boxes that act as one choice: the checked one is the value. Each choice
// stands in the column of its caption (1 Preview, 2 (1:1), 3 Full Screen).
void AddChoiceRow(QGridLayout* grid, int row, const QString& caption, const QString& name,
                  const QStringList& choices, const QList<int>& columns) {
    grid->addWidget(new QLabel(caption), row, 0);
    // A QButtonGroup is exclusive by default: checking one box clears the others, and a click
    // cannot clear the checked one. With the grid as its parent the group belongs to the page's
    // object tree, where a recursive search by name reaches it and where it is deleted with the
    // page.
    auto* group = new QButtonGroup(grid);
    group->setObjectName(name + "Group");
    for (int i = 0; i < choices.size(); ++i) {
        // The number in the name and the group id are both the place within `choices`, not the
        // grid column. Reordering the choices therefore changes what an id means.
        QCheckBox* box = Check(QString("%1(%2)").arg(name).arg(i), choices[i]);
        group->addButton(box, i);
        // `columns` needs an entry for each choice, and column 0 is taken by the caption.
        grid->addWidget(box, row, columns[i]);
    }
}

QGroupBox* Frame(const QString& title, QLayout* layout) {
    auto* frame = new QGroupBox(title);
    // Setting the layout makes the frame the parent of the widgets already placed in it, so they
    // are owned from here on.
    frame->setLayout(layout);
    return frame;
}

QWidget* Page(const QString& name, QLayout* layout) {
    auto* page = Named(new QWidget, name);
    page->setLayout(layout);
    return page;
}

} // namespace

QWidget* HelpLine(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // Taking the muted colour by its palette role keeps the line in step with the colour scheme in
    // use.
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    // Scaled from the label's own font, so a 10 point font gives 9 points and a larger one grows
    // with it.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

QWidget* BuildGeneralPage() {
    auto* programs = new QGridLayout;
    AddPathRow(programs, 0, QStringLiteral("Text Editor"), "TxtEditor", "CmdBrowseEditor",
               "Select the default text editor for the Editor Button under the Kestrelvista 95 "
               "Menu Bar.");
    AddPathRow(programs, 2, QStringLiteral("On-Line Browser"), "TxtOnLine", "CmdBrowseOnLine",
               "Select the default Web Browser for the On-Line Button to the right of the Main "
               "View Screen.");
    AddPathRow(programs, 4, QStringLiteral("Audio Control"), "TxtAudio", "CmdBrowseAudio",
               "Select the default audio controller for the Audio Button to the right of the "
               "Main View Screen.");
    // The path fields take the spare width; the captions and the Browse buttons keep their own.
    programs->setColumnStretch(1, 1);

    auto* options = new QGridLayout;
    // The access keys on this page are T, S, E, F, M and R. Keep them distinct: a key shared by
    // two boxes would only move the focus between them instead of toggling one.
    options->addWidget(Check("ChkTooltips", QStringLiteral("Show &Tool Tips")), 0, 0);
    options->addWidget(Check("ChkSound", QStringLiteral("Program &Sounds")), 1, 0);
    options->addWidget(Check("ChkEffects", QStringLiteral("Opening &Effects")), 2, 0);
    options->addWidget(Check("ChkConfirm", QStringLiteral("Con&firm Delete/Replace")), 0, 1);
    options->addWidget(Check("ChkConfirmCopy", QStringLiteral("Confirm Copy/&Move")), 1, 1);
    options->addWidget(Check("ChkMoveToTrash", QStringLiteral("Delete to T&rash")), 2, 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(Frame(QStringLiteral("Programs"), programs));
    layout->addWidget(Frame(QStringLiteral("Options"), options));
    // The stretch takes the spare height, so the frames stay together at the top when the page is
    // taller than they are.
    layout->addStretch();
    return Page("PageGeneral", layout);
}

QWidget* BuildViewerPage() {
    auto* viewing = new QGridLayout;
    const QStringList three = {QStringLiteral("Preview"), QStringLiteral("(1:1)"),
                               QStringLiteral("Full Screen")};
    AddChoiceRow(viewing, 0, QStringLiteral("Images"), "ChkImage", three, {1, 2, 3});
    AddChoiceRow(viewing, 1, QStringLiteral("Video"), "ChkVideo", three, {1, 2, 3});
    // Animation has no Preview and Audio has no (1:1), so their ids differ from the rows above.
    // Full Screen is id 2 for Images and Video but id 1 here, as "ChkAnimation(1)" and
    // "ChkAudio(1)", although it stands in column 3 in all four rows.
    AddChoiceRow(viewing, 2, QStringLiteral("Animation"), "ChkAnimation",
                 {QStringLiteral("(1:1)"), QStringLiteral("Full Screen")}, {2, 3});
    AddChoiceRow(viewing, 3, QStringLiteral("Audio"), "ChkAudio",
                 {QStringLiteral("Preview"), QStringLiteral("Full Screen")}, {1, 3});
    viewing->addWidget(Check("ChkMV", QStringLiteral("&View Screen On at Start")), 4, 0, 1, 4);
    viewing->addWidget(HelpLine("Preview allows you to see the multimedia element within the "
                                "Main View Screen.  Viewing at (1:1) displays the element in a "
                                "separate window, or choose Full Screen."),
                       5, 0, 1, 4);
    // Column 3 is the last one used, so the spare width goes to the right and the choice columns
    // stay close together.
    viewing->setColumnStretch(3, 1);

    auto* size = new QGridLayout;
    const QStringList stretch = {QStringLiteral("Stretch to Fit"),
                                 QStringLiteral("Stretch/Maintain Aspect Ratio")};
    // The two boxes of a row get no button group here, unlike the viewing sizes above. The page
    // itself thus allows neither to be checked, a state that an exclusive group would not let the
    // user return to by clicking.
    for (int row = 0; row < 2; ++row) {
        const QString name = row == 0 ? QStringLiteral("ChkImageFS") : QStringLiteral("ChkVideoFS");
        size->addWidget(new QLabel(row == 0 ? QStringLiteral("Images") : QStringLiteral("Video")),
                        row, 0);
        for (int i = 0; i < 2; ++i) {
            // The names run from "ChkImageFS(0)" to "ChkVideoFS(1)": the word gives the row and
            // the number gives the kind of stretch.
            size->addWidget(Check(QString("%1(%2)").arg(name).arg(i), stretch[i]), row, 1 + i);
        }
    }
    size->addWidget(HelpLine("Viewing at (1:1) will center the multimedia element.  Stretch to "
                             "Fit fills the screen and distorts the element.  Maintain Aspect "
                             "Ratio will make it as large as possible."),
                    2, 0, 1, 3);
    size->setColumnStretch(2, 1);

    auto* background = new QGridLayout;
    auto* picture = Named(new QLineEdit, "TxtCover");
    background->addWidget(picture, 0, 0, 1, 3);
    background->addWidget(Button("CmdBrowseCover", QStringLiteral("Browse")), 0, 3);
    // Set up as in AddChoiceRow, but by hand, because this row has no caption and its boxes begin
    // in column 0. "ChkCover(2)" has id 2 and stands for Stretch to Fit.
    auto* modes = new QButtonGroup(background);
    modes->setObjectName("ChkCoverGroup");
    const QStringList modeCaptions = {QStringLiteral("(1:1)"), QStringLiteral("Wallpaper"),
                                      QStringLiteral("Stretch to Fit")};
    for (int i = 0; i < 3; ++i) {
        QCheckBox* box = Check(QString("ChkCover(%1)").arg(i), modeCaptions[i]);
        modes->addButton(box, i);
        background->addWidget(box, 1, i);
    }
    background->addWidget(HelpLine("Select (1:1) to center your Background Image, or choose "
                                   "Wallpaper.  Stretch to Fit fills the screen and distorts "
                                   "the image, slowing down the display of other elements."),
                          2, 0, 1, 4);
    // Column 2 also lies under the picture field, which spans columns 0 to 2, so the field widens
    // with the page while Browse keeps its size.
    background->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(Frame(QStringLiteral("Select Viewing Size"), viewing));
    layout->addWidget(Frame(QStringLiteral("Full Screen Size Options"), size));
    layout->addWidget(Frame(QStringLiteral("Full Screen Background Options"), background));
    layout->addStretch();
    return Page("PageViewer", layout);
}

QWidget* BuildMousePage() {
    auto* choice = new QVBoxLayout;
    // Radio buttons with the same parent already exclude each other; the group adds the ids, 0 for
    // launching and 1 for playing, so that the choice can be read as one number.
    auto* group = new QButtonGroup(choice);
    group->setObjectName("OptMouseGroup");
    const QStringList captions = {QStringLiteral("Launch &Application"),
                                  QStringLiteral("&Play/Preview Element")};
    for (int i = 0; i < 2; ++i) {
        auto* option = Named(new QRadioButton(captions[i]), QString("OptMouse(%1)").arg(i));
        group->addButton(option, i);
        choice->addWidget(option);
    }
    choice->addWidget(HelpLine(QStringLiteral("Launches associated application or editor.")));
    choice->addWidget(
        HelpLine(QStringLiteral("A single-click with Button-2 will do the opposite action.")));

    auto* test = new QVBoxLayout;
    // The list is created empty; its rows have to come from the code that uses the page.
    auto* list = Named(new QListWidget, "File1");
    list->setMinimumHeight(120);
    test->addWidget(list);

    auto* layout = new QVBoxLayout;
    layout->addWidget(Frame(QStringLiteral("A Double-Click will:"), choice));
    // The stretch factor of 1 gives this frame the spare height, so this page needs no stretch at
    // its end and the list grows with the dialog.
    layout->addWidget(Frame(QStringLiteral("TEST Mouse Below"), test), 1);
    return Page("PageMouse", layout);
}

QWidget* BuildAutoPlayPage() {
    auto* sliders = new QGridLayout;
    // Each name must begin with a prefix of exactly three letters, because the loop cuts that many
    // to build the name of the value label.
    const struct {
        const char* name;
        const char* caption;
    } rows[] = {
        {"SldWav", "Audio - Wave"}, {"SldMid", "Audio - Sequencer"}, {"SldImage", "Image Delay"},
        {"SldAvi", "Video"},        {"SldFlc", "Animation"},
    };
    int row = 0;
    for (const auto& entry : rows) {
        auto* slider = Named(new QSlider(Qt::Horizontal), entry.name);
        // The lowest value is 1, so a slider can never yield zero.
        slider->setRange(1, 99);
        // Page Up, Page Down and a click beside the handle move by 5; the arrow keys keep the
        // default step of 1.
        slider->setPageStep(5);
        // Skipping three characters turns "SldWav" into "PanWav", which pairs each slider with its
        // label by name.
        auto* value = Named(new QLabel, QString("Pan") + (entry.name + 3));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignCenter);
        // Room for the text of the highest value, with 12 pixels to spare, so the column does not
        // change its width while a slider moves from one digit to two.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance("99 Seconds") + 12);
        AddLabelled(sliders, row, QString::fromLatin1(entry.caption), slider, 1);
        sliders->addWidget(value, row, 2);
        ++row;
    }
    sliders->setColumnStretch(1, 1);
    // After the loop `row` is the number of sliders, 5, so the two check boxes land in rows 5 and
    // 6. Another entry in the table moves them down by itself.
    sliders->addWidget(Check("ChkAPLoop", QStringLiteral("&Continuous AutoPLAY")), row, 0, 1, 2);
    sliders->addWidget(Check("ChkAP", QStringLiteral("Confirm Action on &AutoPLAY Events")),
                       row + 1, 0, 1, 3);

    auto* animation = new QVBoxLayout;
    // The numbers run against the order on screen: the top box is 2 and the bottom one is 0. Code
    // that reads them must go by name, not by position. There is no group, so the three can be
    // combined freely.
    animation->addWidget(Check("ChkAnim(2)", QStringLiteral("&Use All Colors")));
    animation->addWidget(Check("ChkAnim(1)", QStringLiteral("&Color Cycling OK")));
    animation->addWidget(Check("ChkAnim(0)", QStringLiteral("Load into &Memory")));
    animation->addStretch();

    // The background picture of the Viewer page, shown here for the shows.
    auto* cover = new QGridLayout;
    auto* image = Named(new QLabel, "ImgCover");
    // A QLabel's size hint follows its picture, so without a fixed size the frame would grow or
    // shrink with each image shown.
    image->setFixedSize(96, 72);
    image->setFrameShape(QFrame::Panel);
    image->setFrameShadow(QFrame::Sunken);
    image->setAlignment(Qt::AlignCenter);
    // The picture spans both rows, which leaves the text at its right above the Clear button.
    cover->addWidget(image, 0, 0, 2, 1);
    auto* shown = Named(new QLabel, "LblCover");
    shown->setWordWrap(true);
    shown->setMinimumWidth(120);
    cover->addWidget(shown, 0, 1);
    cover->addWidget(Button("CmdClearCover", QStringLiteral("C&lear")), 1, 1,
                     Qt::AlignLeft | Qt::AlignBottom);
    cover->setColumnStretch(1, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(Frame(QStringLiteral("Animation"), animation));
    // The background frame takes the spare width, which gives the wrapped text beside the picture
    // more room.
    lower->addWidget(Frame(QStringLiteral("AutoPLAY Background"), cover), 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(Frame(QStringLiteral("Presentation Controls"), sliders));
    layout->addLayout(lower);
    layout->addStretch();
    return Page("PageAutoPLAY", layout);
}

QWidget* BuildProgramPage() {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Current Program List")), 0, 0, 1, 3);
    auto* list = Named(new QListWidget, "List1");
    grid->addWidget(list, 1, 0, 1, 3);
    AddLabelled(grid, 2, QStringLiteral("Edit Program &Name:"), Named(new QLineEdit, "TxtFN"), 2);
    // This field spans one column where the name field above spans two, which leaves column 2 free
    // for Browse.
    AddLabelled(grid, 3, QStringLiteral("Default Program &Path:"), Named(new QLineEdit, "TxtPath"),
                1);
    grid->addWidget(Button("CmdBrowse", QStringLiteral("&Browse")), 3, 2);
    auto* buttons = new QHBoxLayout;
    // The leading stretch pushes Add and Delete to the right edge.
    buttons->addStretch();
    buttons->addWidget(Button("CmdAdd", QStringLiteral("&Add")));
    buttons->addWidget(Button("CmdDelete", QStringLiteral("&Delete")));
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(Frame(QStringLiteral("Edit Program List"), grid));
    return Page("PageProgram", layout);
}

QWidget* BuildLauncherPage(const MediaTypeTable& types) {
    auto* grid = new QGridLayout;
    grid->addWidget(Check("ChkAssoc", QStringLiteral("Associate Custom &Editor for Media "
                                                     "Elements")),
                    0, 0, 1, 3);
    auto* list = Named(new QComboBox, "Combo1");
    // Counting from 1 leaves out row 0 of the table, and a row whose launcher position is not
    // above zero is left out as well.
    for (int row = 1; row < types.MediaTypeCount(); ++row) {
        if (types.LauncherPosition(row) > 0) {
            // The table row travels as item data because it differs from the place in the list. If
            // row 1 is listed it is item 0, and each row skipped before an item widens the gap, so
            // the current index must not be used as a row.
            list->addItem(types.Caption(row), row);
        }
    }
    AddLabelled(grid, 1, QStringLiteral("Media &Type:"), list, 2);
    AddLabelled(grid, 2, QStringLiteral("P&rogram:"), Named(new QLineEdit, "TxtAssoc"), 1);
    grid->addWidget(Button("CmdBrowseAssoc", QStringLiteral("Br&owse")), 2, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // With this button the access keys of the page are E, T, R, O and S, again without a repeat.
    buttons->addWidget(Button("CmdDefault", QStringLiteral("&System Default")));
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(HelpLine("A type whose editor is not associated opens with the program the "
                             "desktop chooses for it."),
                    4, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout;
    layout->addWidget(Frame(QStringLiteral("Launcher"), grid));
    layout->addStretch();
    return Page("PageLauncher", layout);
}

} // namespace kv::shell
