/*
 * Builds the widgets of the information panel, fills its text box piece by piece and switches the
 * playback settings between still, timed and animated media. The constructor creates the widgets,
 * connects the sliders to the labels that show their values and ends in the still state. Later
 * state changes go through ApplySettingsState, which decides what is visible and enabled. ShowText
 * and EnableSettingsSliders run pending events on the way, so other slots can run before they
 * return.
 */
#include "info/InfoPanel.h"

#include "common/NumberFormat.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kv::info {

namespace {

// The parent owns the widget and deletes it, so the pointers kept in the panel need no delete of
// their own.
template <class T> T* Named(QWidget* parent, const QString& name) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

QLabel* SunkenPanel(QWidget* parent, const QString& name) {
    auto* panel = Named<QLabel>(parent, name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAlignment(Qt::AlignCenter);
    panel->setMinimumWidth(40);
    return panel;
}

QSlider* Slider(QWidget* parent, const QString& name, int minimum, int maximum) {
    auto* slider = Named<QSlider>(parent, name);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    // For a range starting at 1 the value is already there; for SldLoops, whose range starts at 0,
    // this line moves it to 1.
    slider->setValue(1);
    return slider;
}

// The text box keeps lines apart by paragraphs; a carriage return would show as a character.
QString AsBoxText(const QString& piece) {
    QString text = piece;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

InfoPanel::InfoPanel(QWidget* parent) : QWidget(parent) {
    Label8 = Named<QLabel>(this, QStringLiteral("Label8"));
    Label8->setText(QStringLiteral("File Information"));

    Text1 = Named<QPlainTextEdit>(this, QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    Text1->setFont(font);
    Text1->setTabStopDistance(kTabStopPixels);

    PanIcon = Named<QLabel>(this, QStringLiteral("PanIcon"));
    PanIcon->setFixedSize(32, 32);
    PanIcon->hide();

    auto* heading = new QHBoxLayout;
    heading->addWidget(Label8, 1);
    heading->addWidget(PanIcon);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(heading);
    layout->addWidget(Text1, 1);

    // The page is a child of the panel but not in its layout, so it stays hidden until the main
    // window has placed it; shown earlier, it would lie over the text box.
    AttributesPage = Named<QWidget>(this, QStringLiteral("AttributesPage"));
    auto* frame = new QGroupBox(QStringLiteral("Attributes"), AttributesPage);
    auto* boxes = new QVBoxLayout(frame);
    const QString captions[] = {QStringLiteral("&Read Only"), QStringLiteral("&Archive"),
                                QStringLiteral("H&idden"), QStringLiteral("&System")};
    // SetAttributeBoxes addresses the boxes by these indexes, so the order of the captions must
    // match the order of the flags there.
    for (int i = 0; i < 4; ++i) {
        Check3D1[i] = Named<QCheckBox>(frame, QStringLiteral("Check3D1(%1)").arg(i));
        Check3D1[i]->setText(captions[i]);
        boxes->addWidget(Check3D1[i]);
    }
    auto* pageLayout = new QVBoxLayout(AttributesPage);
    pageLayout->addWidget(frame);
    pageLayout->addStretch(1);
    AttributesPage->hide();

    SettingsArea = Named<QWidget>(this, QStringLiteral("SettingsArea"));
    CmdSample = Named<QPushButton>(SettingsArea, QStringLiteral("CmdSample"));
    CmdSample->setText(QStringLiteral("Sample"));
    AnimFrame = Named<QFrame>(SettingsArea, QStringLiteral("AnimFrame"));
    AnimFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    AnimFrame->setAutoFillBackground(true);
    PanLoop2 = SunkenPanel(SettingsArea, QStringLiteral("PanLoop2"));
    SldLoops2 = Slider(SettingsArea, QStringLiteral("SldLoops2"), 1, 99);
    PanSpeed = SunkenPanel(AnimFrame, QStringLiteral("PanSpeed"));
    PanLoop = SunkenPanel(AnimFrame, QStringLiteral("PanLoop"));
    PanDuration = SunkenPanel(AnimFrame, QStringLiteral("PanDuration"));
    SldSpeed = Slider(AnimFrame, QStringLiteral("SldSpeed"), 1, 1000);
    SldLoops = Slider(AnimFrame, QStringLiteral("SldLoops"), 0, 99);

    const std::pair<int, const char*> captionTexts[] = {
        {0, "Speed"}, {1, "Loops"}, {2, "Duration"},    {3, "Slow"},
        {4, "Fast"},  {5, "Loops"}, {11, "Frames/sec"},
    };
    for (const auto& [index, text] : captionTexts) {
        // Caption 5 belongs to SldLoops2, which is shown for timed media while AnimFrame is
        // hidden. As a child of that frame it could not appear, so it goes into SettingsArea.
        QWidget* owner = index == 5 ? SettingsArea : static_cast<QWidget*>(AnimFrame);
        QLabel* label = Named<QLabel>(owner, QStringLiteral("Label7(%1)").arg(index));
        label->setText(QString::fromLatin1(text));
        Label7[index] = label;
    }

    // Laid out to fit the width of the preview the frame stands over in the main window.
    auto* anim = new QGridLayout(AnimFrame);
    anim->setContentsMargins(4, 4, 4, 4);
    anim->setHorizontalSpacing(4);
    anim->setVerticalSpacing(2);
    anim->addWidget(Label7[0], 0, 0);
    anim->addWidget(Label7[11], 0, 2, Qt::AlignCenter);
    anim->addWidget(SldSpeed, 1, 0, 1, 2);
    anim->addWidget(PanSpeed, 1, 2);
    anim->addWidget(Label7[3], 2, 0, Qt::AlignLeft);
    anim->addWidget(Label7[4], 2, 1, Qt::AlignRight);
    anim->addWidget(Label7[1], 3, 0);
    anim->addWidget(SldLoops, 3, 1);
    anim->addWidget(PanLoop, 3, 2);
    anim->addWidget(Label7[2], 4, 0, 1, 2);
    anim->addWidget(PanDuration, 4, 2);

    auto* settings = new QGridLayout(SettingsArea);
    settings->addWidget(Label7[5], 0, 0);
    settings->addWidget(SldLoops2, 0, 1);
    settings->addWidget(PanLoop2, 0, 2);
    settings->addWidget(AnimFrame, 1, 0, 1, 3);
    settings->addWidget(CmdSample, 2, 0, 1, 3, Qt::AlignLeft);
    SettingsArea->hide();
    // The panels beside the sliders read what the sliders stand at, as the user moves them.
    connect(SldLoops2, &QSlider::valueChanged, PanLoop2,
            [this](int loops) { PanLoop2->setText(QString::number(loops)); });
    connect(SldLoops, &QSlider::valueChanged, PanLoop,
            [this](int loops) { PanLoop->setText(QString::number(loops)); });
    // The speed slider stands at ten times the frames per second.
    connect(SldSpeed, &QSlider::valueChanged, PanSpeed, [this](int speed) {
        // A slider value of 125 stands for 12.5 frames per second; dividing by 10.0 keeps the
        // fraction that an integer division would drop.
        PanSpeed->setText(common::FormatPattern(speed / 10.0, u"##.#0"));
        ShowAnimationDuration();
    });
    // The sliders got their values before the connections were made, so no signal has filled these
    // two labels yet.
    PanLoop2->setText(QString::number(SldLoops2->value()));
    PanLoop->setText(QString::number(SldLoops->value()));

    // Comes last because it touches the sliders, the panels and the captions, which must all exist
    // by now.
    StillMediaSettings();
}

void InfoPanel::ShowText(const QStringList& pieces) {
    if (pieces.isEmpty()) {
        Text1->clear();
        return;
    }
    Text1->setPlainText(AsBoxText(pieces.front()));
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // Clicks and timers can be handled here between two pieces, so the caller's list must stay
        // alive and unchanged until the last piece is in.
        QCoreApplication::processEvents();
        // Read-only mode bars only the user's edits, so a cursor on the document can still insert.
        // Using a separate cursor leaves the one the user placed in the box, and its selection, in
        // charge of the view.
        QTextCursor end(Text1->document());
        end.movePosition(QTextCursor::End);
        end.insertText(AsBoxText(pieces[i]));
    }
    QCoreApplication::processEvents();
}

void InfoPanel::ClearFileInfo() {
    Text1->clear();
    // A kind without its own routine (a full-screen picture or sound) leaves the heading of
    // the file before it: a cleared panel heads as a file panel.
    Label8->setText(QStringLiteral("File Information"));
    // Calling an empty std::function would throw, so a panel without a main window's handler skips
    // this step.
    if (onCleared) {
        onCleared();
    }
    PanIcon->hide();
    InfoShown = false;
}

void InfoPanel::SetAttributeBoxes(const AttributeFlags& flags) {
    Check3D1[0]->setChecked(flags.AttrReadOnly);
    Check3D1[1]->setChecked(flags.AttrArchive);
    Check3D1[2]->setChecked(flags.AttrHidden);
    Check3D1[3]->setChecked(flags.AttrSystem);
}

void InfoPanel::StillMediaSettings() {
    ApplySettingsState(SettingsState::Still);
}

void InfoPanel::TimedMediaSettings() {
    ApplySettingsState(SettingsState::Timed);
}

void InfoPanel::AnimationSettings() {
    ApplySettingsState(SettingsState::Animation);
}

void InfoPanel::ApplySettingsState(SettingsState state) {
    const bool timed = state == SettingsState::Timed;
    const bool animation = state == SettingsState::Animation;

    // SettingsArea itself is not touched: the state only chooses what it contains, and showing the
    // area is left to its owner.
    CmdSample->setVisible(timed || animation);
    AnimFrame->setVisible(animation);
    PanLoop2->setVisible(timed);
    // The label beside the slider follows through valueChanged, which is emitted only if the value
    // was not 1 already.
    SldLoops2->setValue(1);
    SldLoops2->setVisible(timed);
    SldLoops2->setEnabled(timed);
    for (QWidget* panel : {static_cast<QWidget*>(PanSpeed), static_cast<QWidget*>(PanLoop),
                           static_cast<QWidget*>(PanDuration)}) {
        panel->setVisible(animation);
    }
    for (QSlider* slider : {SldSpeed, SldLoops}) {
        slider->setVisible(animation);
        slider->setEnabled(animation);
    }
    // These indexes must be among those the constructor filled: for a missing one the map would
    // add a null pointer, which is then dereferenced.
    for (const int index : {0, 1, 2, 3, 4, 11}) {
        Label7[index]->setVisible(animation);
    }
    Label7[5]->setVisible(timed);
}

void InfoPanel::ShowAnimationDuration() {
    const int speed = SldSpeed->value();
    // The slider holds ten times the frame rate, hence the factor 10: 50 frames at a slider value
    // of 125 last 50 * 10 / 125 = 4 seconds. AnimationFrames is a plain field, so after setting it
    // this method must be called for the label to follow.
    PanDuration->setText(speed > 0 ? common::FormatPattern(AnimationFrames * 10.0 / speed, u"#0.00")
                                   : QString());
}

void InfoPanel::EnableSettingsSliders(CurrentPlayer player) {
    // Enabling does not show anything: which sliders are visible still depends on the last
    // settings state.
    SldLoops2->setEnabled(true);
    QCoreApplication::processEvents();
    if (IsAnimationPlayer(player)) {
        SldSpeed->setEnabled(true);
        SldLoops->setEnabled(true);
    }
}

} // namespace kv::info
