/*
 * Drives the help engine through its real window, and checks the F1 handler of dialogs and the
 * search for the help folder. The window tests ask the engine for a topic or a search, then find
 * the window's widgets by object name and read what they show. They work on the installed topics,
 * so expected file names, titles and keywords follow the help texts. The dialog test uses a
 * scripted engine that only records what it was asked.
 */
#include "platform/desktop/ScriptedServices.h"
#include "platform/desktop/help/ContextHelp.h"
#include "platform/desktop/help/DesktopHelpEngine.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kv::platform;

namespace {

QList<QWidget*> HelpWindows() {
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Hidden windows are left out, since a closed Qt window can live on unseen.
        if (widget->objectName() == QLatin1String("HelpWindow") && widget->isVisible()) {
            found << widget;
        }
    }
    return found;
}

class HelpWindowTest : public ::testing::Test {
protected:
    // Expects exactly one visible help window in the whole application. Without one the
    // expectation fails and the placeholder is returned, so callers still get a valid reference.
    QWidget& Window() {
        const auto windows = HelpWindows();
        EXPECT_EQ(windows.size(), 1);
        return *windows.value(0, &placeholder);
    }
    // Searches all descendants of the window by both type and object name, so T has to match the
    // widget's class.
    template <typename T> T* Find(const char* name) {
        auto* found = Window().findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Reads the address the view has loaded, so it also follows changes made by links, Back and
    // Forward.
    QString ShownFile() {
        return QFileInfo(Find<QTextBrowser>("HelpTopicView")->source().toLocalFile()).fileName();
    }
    QStringList ItemList(const char* list) {
        QStringList texts;
        auto* widget = Find<QListWidget>(list);
        // The widget test ends the loop at once when the list was not found, which gives an empty
        // result.
        for (int i = 0; widget && i < widget->count(); ++i) {
            texts << widget->item(i)->text();
        }
        return texts;
    }
    // The entries of a list as one readable text.
    std::string Items(const char* list) { return ItemList(list).join('|').toStdString(); }

    DesktopHelpEngine engine{QStringLiteral(KV_HELP_DIR)};
    QWidget placeholder;
};

TEST_F(HelpWindowTest, AContextShowsItsTopicAndAnUnknownOneTheContents) {
    engine.ShowTopic(1009);
    EXPECT_EQ(ShownFile(), "preferences.html");
    EXPECT_EQ(Window().windowTitle(), "Kestrelvista 95 Help - Preferences");
    // The contents follow the topic shown.
    auto* tree = Find<QTreeWidget>("HelpContentsTree");
    // The tree selects the entry of the topic shown, though nobody clicked in it.
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "Preferences");
    EXPECT_TRUE(tree->currentItem()->isSelected());
    // No topic has this number, so the contents stand in for it.
    engine.ShowTopic(4242);
    EXPECT_EQ(ShownFile(), "contents.html");
    engine.ShowTopic(1);
    EXPECT_EQ(ShownFile(), "contents.html");
    engine.ShowHowToUseHelp();
    EXPECT_EQ(ShownFile(), "how-to-use-help.html");
    // Still the one window, now with a way back.
    EXPECT_EQ(HelpWindows().size(), 1);
    // So far the window went from preferences.html to contents.html and on to
    // how-to-use-help.html. One step back therefore shows the contents, and Forward returns to the
    // last topic.
    auto* back = Find<QPushButton>("HelpBack");
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(ShownFile(), "contents.html");
    ASSERT_TRUE(Find<QPushButton>("HelpForward")->isEnabled());
    Find<QPushButton>("HelpForward")->click();
    EXPECT_EQ(ShownFile(), "how-to-use-help.html");
}

TEST_F(HelpWindowTest, F1InTheHelpWindowShowsHowToUseHelp) {
    engine.ShowTopic(1015);
    QApplication::setActiveWindow(&Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    // The key goes to the topic view, a child widget, so the window has to answer F1 that arrives
    // there too.
    QTest::keyClick(Find<QTextBrowser>("HelpTopicView"), Qt::Key_F1);
    EXPECT_EQ(ShownFile(), "how-to-use-help.html");
}

TEST_F(HelpWindowTest, AClosedWindowComesBackForTheNextQuestion) {
    engine.ShowContents();
    Window().close();
    EXPECT_TRUE(HelpWindows().isEmpty());
    // The request after closing has to bring up a visible window again, or Window() would find
    // none.
    engine.ShowTopic(1015);
    EXPECT_EQ(ShownFile(), "save-as.html");
}

TEST_F(HelpWindowTest, TheContentsTreeOpensItsTopics) {
    engine.ShowContents();
    EXPECT_EQ(Find<QTabWidget>("HelpTabs")->currentIndex(), 0);
    auto* tree = Find<QTreeWidget>("HelpContentsTree");
    // The search has to be recursive, as this entry lies below another and a plain search sees
    // only the top level. Exactly one match is needed for items[0] to be the right one.
    const auto items = tree->findItems("Labelling a Disk", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    EXPECT_NE(items[0]->parent(), nullptr);
    // Emitting the signal stands in for a mouse click and needs no position on the screen.
    emit tree->itemClicked(items[0], 0);
    EXPECT_EQ(ShownFile(), "label-disk.html");
    // A link followed in the topic moves the contents along.
    auto* view = Find<QTextBrowser>("HelpTopicView");
    // The name is resolved against the current topic's address, as a relative link would be, so
    // label-disk.html is replaced by image-window.html in the same folder.
    view->setSource(view->source().resolved(QUrl("image-window.html")));
    EXPECT_EQ(ShownFile(), "image-window.html");
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0).toStdString(), "The Image Window");
}

TEST_F(HelpWindowTest, TheKeywordIndexFindsTopics) {
    engine.ShowKeywordSearch();
    EXPECT_EQ(Find<QTabWidget>("HelpTabs")->currentIndex(), 1);
    // No topic had been shown yet, so the search opens beside the contents topic.
    EXPECT_EQ(ShownFile(), "contents.html");
    auto* text = Find<QLineEdit>("HelpIndexText");
    // Sent key by key, so the list has to narrow as the user types.
    QTest::keyClicks(text, "burk");
    EXPECT_EQ(Items("HelpIndexList"), "Burkes");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(ShownFile(), "dither-method.html");

    // Setting the text emits textChanged but not textEdited, so the list has to follow changes
    // that were not typed as well.
    text->setText("hidden");
    const QStringList hidden = ItemList("HelpIndexList");
    EXPECT_GE(hidden.size(), 2);
    for (const QString& keyword : hidden) {
        EXPECT_TRUE(keyword.contains("hidden", Qt::CaseInsensitive)) << keyword.toStdString();
    }
    // Nothing was picked in the list, yet the button has to open an entry. Which one is left open;
    // only the change away from the earlier topic is checked.
    Find<QPushButton>("HelpIndexDisplay")->click();
    EXPECT_NE(ShownFile(), "dither-method.html");
}

TEST_F(HelpWindowTest, TheFullTextSearchFindsAWordOfATopicBody) {
    engine.ShowContents();
    Find<QTabWidget>("HelpTabs")->setCurrentIndex(2);
    Find<QLineEdit>("HelpSearchText")->setText("meminfo");
    Find<QPushButton>("HelpSearchButton")->click();
    // The results list titles, not file names.
    EXPECT_EQ(Items("HelpSearchResults"), "About Kestrelvista 95");
    auto* results = Find<QListWidget>("HelpSearchResults");
    emit results->itemClicked(results->item(0));
    EXPECT_EQ(ShownFile(), "about.html");

    Find<QLineEdit>("HelpSearchText")->setText("xylophone");
    Find<QPushButton>("HelpSearchButton")->click();
    // The notice is an entry of the results list itself, so an unsuccessful search leaves one line
    // there.
    EXPECT_EQ(Items("HelpSearchResults"), "No topic holds these words.");
}

TEST(HelpWithoutTopics, ShowsANoticeNamingTheFolder) {
    DesktopHelpEngine engine(QStringLiteral("/nonexistent/kv-help"));
    // The window opens even without topics, and its text names the folder that was tried.
    engine.ShowTopic(1009);
    const auto windows = HelpWindows();
    ASSERT_EQ(windows.size(), 1);
    auto* view = windows[0]->findChild<QTextBrowser*>("HelpTopicView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->toPlainText().contains("/nonexistent/kv-help"));
}

TEST(ContextHelp, F1AnywhereInTheDialogShowsItsTopic) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit;
    layout->addWidget(edit);
    ScriptedHelpEngine help;
    // The field is already in the dialog here, and the dialog alone is passed, so its children
    // have to be covered through it.
    InstallContextHelp(dialog, help, 1009);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    // The first key goes to the field and the second to the dialog itself. Two records in all mean
    // that a key from the field is not answered a second time on its way up to the dialog.
    QTest::keyClick(edit, Qt::Key_F1);
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(help.asked.join('|').toStdString(), "topic 1009|topic 1009");
    // Other keys must not ask for help, so the count stays at 2.
    QTest::keyClick(edit, Qt::Key_F2);
    EXPECT_EQ(help.asked.size(), 2);
}

} // namespace

namespace {

TEST(FindHelpDir, BesideTheProgramOrInTheInstalledShareFolder) {
    kv::test::TestDir tree;
    const auto path = [&](const char* relative) {
        return QString::fromStdString((tree.path() / relative).string());
    };
    tree.MakeDir("build/share/kestrelvista95/help");
    tree.MakeDir("usr/bin");
    tree.MakeDir("usr/share/kestrelvista95/help");
    tree.MakeDir("bare");
    // For "build" the share folder lies inside the program's own folder. For "usr/bin" it does
    // not, so the one beside "bin" is taken.
    EXPECT_EQ(FindHelpDir(path("build")).toStdString(),
              path("build/share/kestrelvista95/help").toStdString());
    EXPECT_EQ(FindHelpDir(path("usr/bin")).toStdString(),
              path("usr/share/kestrelvista95/help").toStdString());
    // Neither place exists here; the first candidate is returned all the same, so callers cannot
    // take the result as proof that the folder is there.
    EXPECT_EQ(FindHelpDir(path("bare")).toStdString(),
              path("bare/share/kestrelvista95/help").toStdString());
}

} // namespace
