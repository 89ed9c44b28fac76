/*
 * Checks the information panel as a widget: which controls it holds, which of them a kind of media
 * shows, and how text and attributes reach them. StillMediaSettings, TimedMediaSettings and
 * AnimationSettings switch one shared set of controls, so the tests go through the transitions
 * between them as well as the end results. Slider moves have to reach the read-only panels beside
 * them. Text arrives as the pieces made by JoinGroups and has to come out as separate lines with
 * their values aligned. Each test builds its own panel, and just the column test shows it on
 * screen.
 */
#include "info/InfoPanel.h"

#include "common/QStringPrinting.h"
#include "info/InfoLines.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

using namespace kv::info;

// Looks a control up by object name among all descendants of the panel. The result is null when no
// child has both the name and the type T, and a class derived from T also matches, so asking for
// QFrame finds a QLabel too.
template <class T> T* Find(const InfoPanel& panel, const char* name) {
    return panel.findChild<T*>(QString::fromLatin1(name));
}

TEST(InfoPanel, ControlsCarryTheirNames) {
    InfoPanel panel;
    const auto* text = Find<QPlainTextEdit>(panel, "Text1");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(text->font().pixelSize(), 13);
    ASSERT_NE(Find<QLabel>(panel, "Label8"), nullptr);
    EXPECT_EQ(Find<QLabel>(panel, "Label8")->text(), QStringLiteral("File Information"));
    ASSERT_NE(Find<QLabel>(panel, "PanIcon"), nullptr);
    // isHidden() reports the state of the child itself. isVisible() would be false for all
    // controls here, because the panel is not shown.
    EXPECT_TRUE(Find<QLabel>(panel, "PanIcon")->isHidden());

    const char* boxes[][2] = {{"Check3D1(0)", "&Read Only"},
                              {"Check3D1(1)", "&Archive"},
                              {"Check3D1(2)", "H&idden"},
                              {"Check3D1(3)", "&System"}};
    for (const auto& [name, caption] : boxes) {
        const auto* box = Find<QCheckBox>(panel, name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->text(), QString::fromLatin1(caption));
    }
    for (const char* name : {"CmdSample"}) {
        EXPECT_NE(Find<QPushButton>(panel, name), nullptr) << name;
    }
    for (const char* name : {"SldLoops2", "SldSpeed", "SldLoops"}) {
        EXPECT_NE(Find<QSlider>(panel, name), nullptr) << name;
    }
    for (const char* name :
         {"AnimFrame", "PanLoop2", "PanSpeed", "PanLoop", "PanDuration", "Label7(0)", "Label7(1)",
          "Label7(2)", "Label7(3)", "Label7(4)", "Label7(5)", "Label7(11)"}) {
        EXPECT_NE(Find<QFrame>(panel, name), nullptr) << name;
    }
}

// Which controls a settings state shows, in the order of the list below.
struct SettingsCase {
    const char* state;
    // Pointer to the member function that enters the state, so that one loop can run all pairs of
    // states.
    void (InfoPanel::*apply)();
    // Entry i belongs to kSettingsControls[i]. Adding or moving a control means changing the
    // names, this size and all rows of kSettings together.
    std::array<bool, 15> shown;
};

constexpr const char* kSettingsControls[] = {
    "CmdSample", "AnimFrame",   "PanLoop2",  "SldLoops2", "PanSpeed",
    "PanLoop",   "PanDuration", "SldSpeed",  "SldLoops",  "Label7(0)",
    "Label7(1)", "Label7(2)",   "Label7(3)", "Label7(4)", "Label7(5)",
};

const SettingsCase kSettings[] = {
    {"still",
     &InfoPanel::StillMediaSettings,
     {false, false, false, false, false, false, false, false, false, false, false, false, false,
      false, false}},
    {"timed",
     &InfoPanel::TimedMediaSettings,
     {true, false, true, true, false, false, false, false, false, false, false, false, false, false,
      true}},
    {"animation",
     &InfoPanel::AnimationSettings,
     {true, true, false, false, true, true, true, true, true, true, true, true, true, true, false}},
};

TEST(InfoPanel, SettingsStatesShowTheirControls) {
    InfoPanel panel;
    // Each state from each other state, so nothing depends on where it started.
    for (const auto& from : kSettings) {
        for (const auto& to : kSettings) {
            SCOPED_TRACE(testing::Message() << from.state << " -> " << to.state);
            (panel.*from.apply)();
            // Moves the loop slider off 1, so that the check below proves the new state sets it
            // back rather than finding it untouched.
            panel.SldLoops2->setValue(7);
            (panel.*to.apply)();
            for (std::size_t i = 0; i < std::size(kSettingsControls); ++i) {
                const auto* control = Find<QWidget>(panel, kSettingsControls[i]);
                ASSERT_NE(control, nullptr);
                EXPECT_EQ(!control->isHidden(), to.shown[i]) << kSettingsControls[i];
            }
            // This label is not among the fifteen names, so it is compared with entry 1,
            // AnimFrame, whose visibility it shares.
            EXPECT_EQ(!panel.Label7.at(11)->isHidden(), to.shown[1]); // with the animation frame
            EXPECT_EQ(panel.SldLoops2->value(), 1);
            // A state enables the sliders it shows and disables those it hides: "timed" leaves
            // SldLoops2 usable, "animation" the other two.
            EXPECT_EQ(panel.SldLoops2->isEnabled(), to.shown[3]);
            EXPECT_EQ(panel.SldSpeed->isEnabled(), to.shown[7]);
            EXPECT_EQ(panel.SldLoops->isEnabled(), to.shown[8]);
        }
    }
}

TEST(InfoPanel, EnableSettingsSlidersBringsBackTheAnimationSlidersOnlyForAnimations) {
    struct Case {
        CurrentPlayer player;
        bool animationSliders;
    };
    const Case cases[] = {{CurrentPlayer::WindowAnimation, true},
                          {CurrentPlayer::FullScreenAnimation, true},
                          {CurrentPlayer::PreviewVideo, false},
                          {CurrentPlayer::NoPlayer, false}};
    for (const auto& c : cases) {
        InfoPanel panel;
        panel.AnimationSettings();
        // AnimationSettings has just enabled two of these sliders. Without switching them off
        // first, the checks could pass even if EnableSettingsSliders did nothing.
        for (QSlider* slider : {panel.SldLoops2, panel.SldSpeed, panel.SldLoops}) {
            slider->setEnabled(false);
        }
        panel.EnableSettingsSliders(c.player);
        // SldLoops2 comes back for all four players, even though it is hidden in the animation
        // state. Enabling therefore follows the player passed in and not what is on screen.
        EXPECT_TRUE(panel.SldLoops2->isEnabled());
        EXPECT_EQ(panel.SldSpeed->isEnabled(), c.animationSliders);
        EXPECT_EQ(panel.SldLoops->isEnabled(), c.animationSliders);
    }
}

TEST(InfoPanel, ThePanelsBesideTheSlidersReadWhereTheUserMovedThem) {
    InfoPanel panel;
    panel.TimedMediaSettings();
    EXPECT_EQ(panel.PanLoop2->text(), "1");
    // Moves the handle by one step, as an arrow key does. Starting from 1, two steps of 1 give 3.
    panel.SldLoops2->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    panel.SldLoops2->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(panel.PanLoop2->text(), "3");
    panel.AnimationSettings();
    panel.SldLoops->setSliderPosition(5);
    EXPECT_EQ(panel.PanLoop->text(), "5");
    // Ten times the frames per second: 143 is 14.3 frames a second, and 24 frames last 1.68 s.
    panel.AnimationFrames = 24;
    // The move is what writes both texts, so the frame count has to be in place before it.
    // Duration is 24 * 10 / 143 = 1.678, shown as 1.68.
    panel.SldSpeed->setSliderPosition(143);
    EXPECT_EQ(panel.PanSpeed->text(), "14.30");
    EXPECT_EQ(panel.PanDuration->text(), "1.68");
}

TEST(InfoPanel, ShowTextPutsEveryGroupInTheBoxAsLines) {
    InfoPanel panel;
    InfoLines lines;
    for (int i = 0; i <= 22; ++i) {
        lines[i] = QStringLiteral("line %1").arg(i);
    }
    // Puts text in the box first: the final comparison then fails if ShowText appends to old
    // content instead of replacing it.
    panel.ShowText(QStringList{QStringLiteral("old")});
    // Rows 0-7, 8-14, 15-21 and 22 make four pieces. Those after the first bring their own leading
    // break, so ShowText must not add another, or blank lines would appear between groups.
    const QStringList pieces = JoinGroups(lines, 22);
    ASSERT_EQ(pieces.size(), 4);
    panel.ShowText(pieces);
    QStringList expected;
    for (int i = 0; i <= 22; ++i) {
        expected << QStringLiteral("line %1").arg(i);
    }
    // The rows were joined with "\r\n", but toPlainText() separates blocks with "\n". A pair
    // counted as two breaks would also raise the block count above 23.
    EXPECT_EQ(panel.Text1->toPlainText(), expected.join(QLatin1Char('\n')));
    EXPECT_EQ(panel.Text1->document()->blockCount(), 23);
}

TEST(InfoPanel, ClearFileInfoEmptiesTheBoxHidesTheIconAndTellsTheWindow) {
    InfoPanel panel;
    int told = 0;
    panel.onCleared = [&] { ++told; };
    panel.ShowText(QStringList{QStringLiteral("File Name: \t\ta.exe")});
    // The icon starts hidden and InfoShown is set by hand below, so both must be on before the
    // call for the checks after it to mean anything.
    panel.PanIcon->show();
    panel.InfoShown = true;
    panel.ClearFileInfo();
    EXPECT_TRUE(panel.Text1->toPlainText().isEmpty());
    EXPECT_TRUE(panel.PanIcon->isHidden());
    EXPECT_FALSE(panel.InfoShown);
    EXPECT_EQ(told, 1);
}

TEST(InfoPanel, AttributeBoxesFollowTheFlags) {
    InfoPanel panel;
    panel.SetAttributeBoxes({true, false, true, false});
    EXPECT_TRUE(panel.Check3D1[0]->isChecked());
    EXPECT_FALSE(panel.Check3D1[1]->isChecked());
    EXPECT_TRUE(panel.Check3D1[2]->isChecked());
    EXPECT_FALSE(panel.Check3D1[3]->isChecked());
    // The exact opposite of the first call, so each box is seen both being ticked and being
    // cleared. The flags come in the order of the boxes: read only, archive, hidden, system.
    panel.SetAttributeBoxes({false, true, false, true});
    EXPECT_FALSE(panel.Check3D1[0]->isChecked());
    EXPECT_TRUE(panel.Check3D1[1]->isChecked());
    EXPECT_FALSE(panel.Check3D1[2]->isChecked());
    EXPECT_TRUE(panel.Check3D1[3]->isChecked());
}

// The labels of the information blocks, each with its own number of TABs, read as one column
// of values in the box.
TEST(InfoPanel, TabAlignedValuesStartInOneColumn) {
    InfoPanel panel;
    // cursorRect() below depends on the layout of the text, so the panel gets a real size and is
    // shown before anything is measured.
    panel.resize(900, 600);
    panel.show();
    // Short labels need more tabs to reach the same stop: "Path: " takes three, "Compression
    // Quality: " one. A change of font, tab distance or label wording can push a value to another
    // stop.
    const std::pair<const char*, int> labels[] = {
        {"File Name: ", 2},
        {"Path: ", 3},
        {"File Size: ", 3},
        {"Last Change: ", 2},
        {"Duration: ", 3},
        {"Sequencer Format: ", 2},
        {"Compression Quality: ", 1},
        {"Legal Trademarks: ", 2},
        {"Video: ", 3},
        {"Frames/sec: ", 2},
        {"Audio Data Size: ", 2},
        {"Width: ", 3},
    };
    QStringList text;
    for (const auto& [label, tabs] : labels) {
        text << QString::fromLatin1(label) + QString(tabs, QLatin1Char('\t')) +
                    QStringLiteral("value");
    }
    panel.ShowText(QStringList{text.join(QStringLiteral("\r\n"))});
    std::vector<int> columns;
    for (QTextBlock block = panel.Text1->document()->begin(); block.isValid();
         block = block.next()) {
        QTextCursor cursor(block);
        // block.position() is the offset of the line in the whole document, so adding the index
        // within the line gives the document position that the cursor needs.
        cursor.setPosition(block.position() + block.text().indexOf(QStringLiteral("value")));
        columns.push_back(panel.Text1->cursorRect(cursor).left());
    }
    // Must stop the test on a mismatch, since the loop below uses the same index for columns and
    // labels.
    ASSERT_EQ(columns.size(), std::size(labels));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i], columns[0]) << labels[i].first;
    }
}

} // namespace
