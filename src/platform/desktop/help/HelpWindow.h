#pragma once

#include "platform/desktop/help/HelpIndex.h"
#include "platform/desktop/help/HelpTopics.h"

#include <QWidget>
#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QUrl;

namespace kv::platform {

// The help window: the contents, the keyword index and the full-text search in tabs beside
// the topic view, with Back and Forward through the topics seen.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    HelpWindow(QString helpDir, HelpIndex index);

    // Shows `file` of the help folder (a topic that is not there shows a notice instead).
    void ShowTopicFile(const QString& file);
    // True once a topic (or the notice of a missing one) is shown.
    bool ShowsATopic() const;
    void ShowIndexTab();
    void ShowSearchTab();
    void ShowContentsTab();
    // Shown, brought to the front and given the keyboard.
    void BringToFront();

private:
    QWidget* BuildContentsPage();
    QWidget* BuildIndexPage();
    QWidget* BuildSearchPage();
    void FillKeywords(const QString& typed);
    void RunSearch();
    void OpenIndexSelection();
    void TopicShown(const QUrl& url);

    QString helpDir_;
    HelpIndex index_;
    std::optional<std::vector<HelpTopicText>> topics_; // read at the first search
    QTabWidget* tabs_ = nullptr;
    QTreeWidget* contents_ = nullptr;
    QLineEdit* indexText_ = nullptr;
    QListWidget* indexList_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QListWidget* searchResults_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* forward_ = nullptr;
    QTextBrowser* view_ = nullptr;
};

} // namespace kv::platform
