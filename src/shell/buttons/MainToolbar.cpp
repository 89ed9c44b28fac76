/*
 * Builds the main window's toolbar from three picture files: two button bars and the view panel on
 * one strip, with their buttons registered for hover tips. The first bar's indexes are command
 * codes already; the second bar counts from 0, so kSecondBarFirstCode is added wherever a tip or
 * an action is looked up for it. The bars' buttons stay hidden until SetCommandActions gives them
 * actions. DrawPicturesAhead is static and works from the same file names, so it can run before a
 * toolbar exists.
 */
#include "shell/buttons/MainToolbar.h"

#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <cstdio>

namespace kv::shell {

namespace {

constexpr const char* kMainBarFile = "rcBB.svg";
constexpr const char* kSecondBarFile = "rcBB2.svg";
constexpr const char* kViewPanelFile = "PicClip3.svg";

// The entries hold pointers to the strips, not copies of them.
std::vector<BarButton> MainBarButtons(const PictureClip& rcBB, const PictureClip& rcBB2) {
    // Groups: the file commands, the image's own, information and search, the two views,
    // the batch, opening with another program.
    std::vector<BarButton> buttons;
    for (int code = 0; code <= 11; ++code) {
        const bool startsGroup = code == 5 || code == 7 || code == 9 || code == 11;
        buttons.push_back({code, &rcBB, code, startsGroup});
    }
    // The code and the picture differ here: command 16 uses picture 4 of the second strip, cells
    // 12 to 14, right after the four pictures of the second bar.
    buttons.push_back({MainToolbar::kOpenFileAsCode, &rcBB2, 4, true});
    return buttons;
}

std::vector<BarButton> SecondBarButtons(const PictureClip& rcBB2) {
    std::vector<BarButton> buttons;
    for (int i = 0; i < 4; ++i) {
        buttons.push_back({i, &rcBB2, i, i == 2});
    }
    return buttons;
}

QFrame* Separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

MainToolbar::MainToolbar(const QString& picturesFolder, QMainWindow& window, QTimer& hoverTimer)
    : QToolBar(&window) {
    setObjectName("FM1Toolbar");
    setMovable(false);
    setFloatable(false);
    // PreventContextMenu stops the right click here, where NoContextMenu would pass it on to the
    // main window and its menu of toolbars.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Keeps the toolbar out of the main window's own list of toolbars, from which it could be
    // switched off.
    toggleViewAction()->setVisible(false);

    const QDir dir(picturesFolder);
    bool loaded = rcBB.Load(dir.filePath(QLatin1String(kMainBarFile)), {28, 26});
    // Load stands to the left of && so that it runs even after an earlier failure; the other way
    // round, one bad file would leave the later strips unloaded.
    loaded = rcBB2.Load(dir.filePath(QLatin1String(kSecondBarFile)), {28, 26}) && loaded;
    loaded = PicClip3.Load(dir.filePath(QLatin1String(kViewPanelFile)), {24, 22}) && loaded;
    // A failure is only reported; the toolbar is built all the same.
    if (!loaded) {
        std::fprintf(stderr, "kestrelvista95: the toolbar pictures in %s did not load\n",
                     qUtf8Printable(picturesFolder));
    }

    auto* strip = new QWidget(this);
    strip->setObjectName("FM1ToolbarStrip");
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(6);
    BButton = new ButtonBar("BButton", MainBarButtons(rcBB, rcBB2), strip);
    BButton2 = new ButtonBar("BButton2", SecondBarButtons(rcBB2), strip);
    Panel = new ViewPanel(PicClip3, strip);
    row->addWidget(BButton, 0, Qt::AlignVCenter);
    row->addWidget(Separator(strip));
    row->addWidget(BButton2, 0, Qt::AlignVCenter);
    row->addWidget(Separator(strip));
    row->addWidget(Panel, 0, Qt::AlignVCenter);
    row->addStretch(1);
    addWidget(strip);

    // The tips are a child of the window and their label lies in it, so a tip can appear below the
    // toolbar's edge.
    Tips = new HoverTips(window, hoverTimer);
    // A picture button is read out by its tip.
    const auto watch = [this](QWidget& button, TipGroup group, int index) {
        Tips->Watch(button, group, index);
        button.setAccessibleName(ShowToolTip(group, index));
    };
    // Indexes lists only buttons the bar has, so Button cannot return null here.
    for (int code : BButton->Indexes()) {
        watch(*BButton->Button(code), TipGroup::MainBar, code);
    }
    for (int i : BButton2->Indexes()) {
        // Button 0 of the second bar is code 12, whose tip is "Text Editor".
        watch(*BButton2->Button(i), TipGroup::MainBar, kSecondBarFirstCode + i);
    }
    watch(*Panel->Image4, TipGroup::ViewPanel, 0);
    watch(*Panel->Image5, TipGroup::ViewPanel, 1);
}

void MainToolbar::DrawPicturesAhead(const QString& picturesFolder) {
    const QDir dir(picturesFolder);
    for (const char* file : {kMainBarFile, kSecondBarFile, kViewPanelFile}) {
        DrawStripAhead(dir.filePath(QLatin1String(file)));
    }
}

// `actions` is indexed by command code. The first bar takes 0 to 11 and 16, the second 12 to 15,
// so each of the 17 slots is used once; a null entry hides its button.
void MainToolbar::SetCommandActions(const std::array<QAction*, 17>& actions) {
    for (int code : BButton->Indexes()) {
        BButton->SetAction(code, actions[static_cast<std::size_t>(code)]);
    }
    for (int i : BButton2->Indexes()) {
        BButton2->SetAction(i, actions[static_cast<std::size_t>(kSecondBarFirstCode + i)]);
    }
}

} // namespace kv::shell
