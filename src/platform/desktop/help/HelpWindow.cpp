/*
 * Builds the help window and keeps its parts in step. The contents tree, the keyword list and the
 * search results store a file name in each topic row, and choosing a row leads to ShowTopicFile,
 * which loads the file into the view or writes a notice there. Links, Back and Forward change the
 * view directly, so its sourceChanged signal leads to TopicShown, which updates the window title
 * and the tree's current row. The constructor makes the pages and the view before it connects the
 * signals whose handlers use them.
 */
#include "platform/desktop/help/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace kv::platform {

namespace {

// Item data under this role is the topic's file name, in the tree and in both lists; the visible
// text is only a title or keyword.
constexpr int kFileRole = Qt::UserRole;

// File names, folder names and problem texts pass through here before they join the notice's HTML,
// so that a "<" or "&" in them is shown and not read as markup.
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

HelpWindow::HelpWindow(QString helpDir, HelpIndex index)
    : helpDir_(std::move(helpDir)), index_(std::move(index)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Kestrelvista 95 Help"));
    resize(860, 620);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("HelpTabs"));
    // The order of these calls fixes the page numbers 0, 1 and 2, which the currentChanged handler
    // and the Show...Tab methods use as plain numbers. A page put in between means changing them
    // all.
    tabs_->addTab(BuildContentsPage(), QStringLiteral("&Contents"));
    tabs_->addTab(BuildIndexPage(), QStringLiteral("&Index"));
    tabs_->addTab(BuildSearchPage(), QStringLiteral("&Search"));

    auto* home = new QPushButton(QStringLiteral("C&ontents"));
    home->setObjectName(QStringLiteral("HelpContentsButton"));
    back_ = new QPushButton(QStringLiteral("&Back"));
    back_->setObjectName(QStringLiteral("HelpBack"));
    // Nothing has been visited yet; from here on the view's backwardAvailable and forwardAvailable
    // signals switch the two buttons.
    back_->setEnabled(false);
    forward_ = new QPushButton(QStringLiteral("&Forward"));
    forward_->setObjectName(QStringLiteral("HelpForward"));
    forward_->setEnabled(false);
    for (QPushButton* button : {home, back_, forward_}) {
        button->setAutoDefault(false);
    }
    view_ = new QTextBrowser;
    view_->setObjectName(QStringLiteral("HelpTopicView"));
    // Relative names in a topic, such as those of its pictures, are looked up in the help folder.
    view_->setSearchPaths({helpDir_});
    view_->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(home);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(view_);

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 600});
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(splitter);

    // F1 in the help window is help on help.
    auto* helpOnHelp = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpOnHelp, &QShortcut::activated, this, [this] { ShowTopicFile(kHowToUseHelpTopic); });
    // A click on the Index or Search tab puts the typing where it is meant.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            indexText_->setFocus();
        } else if (page == 2) {
            searchText_->setFocus();
        }
    });
    connect(home, &QPushButton::clicked, this, [this] { ShowTopicFile(kContentsTopic); });
    connect(back_, &QPushButton::clicked, view_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, view_, &QTextBrowser::forward);
    connect(view_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(view_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    // This catches the topic changes that do not come through ShowTopicFile, such as a followed
    // link or the Back button.
    connect(view_, &QTextBrowser::sourceChanged, this,
            [this](const QUrl& url) { TopicShown(url); });
}

QWidget* HelpWindow::BuildContentsPage() {
    contents_ = new QTreeWidget;
    contents_->setObjectName(QStringLiteral("HelpContentsTree"));
    contents_->setHeaderHidden(true);
    // Holds the path from a top-level item down to the last one added, so parents[d] is the latest
    // item at depth d. For the depths 0, 1, 1, 3 the second and third entries become children of
    // the first; the 3 is cut to 2, as only two levels exist by then, and that entry goes under
    // the third.
    std::vector<QTreeWidgetItem*> parents;
    for (const HelpIndex::ContentsEntry& entry : index_.contents) {
        const auto depth =
            std::min<std::size_t>(static_cast<std::size_t>(entry.depth), parents.size());
        // Drops the items at this depth and below, which leaves the new item's parent at the back.
        parents.resize(depth);
        auto* item =
            depth == 0 ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.title);
        item->setData(0, kFileRole, entry.file);
        parents.push_back(item);
    }
    contents_->expandAll();
    const auto open = [this](QTreeWidgetItem* item) {
        if (item) {
            ShowTopicFile(item->data(0, kFileRole).toString());
        }
    };
    // A click opens a topic at once, and activation serves the keyboard. Where one click causes
    // both signals, the same file is just shown again.
    connect(contents_, &QTreeWidget::itemActivated, this, open);
    connect(contents_, &QTreeWidget::itemClicked, this, open);
    return contents_;
}

QWidget* HelpWindow::BuildIndexPage() {
    auto* page = new QWidget;
    auto* label = new QLabel(QStringLiteral("&Type the first letters of a word:"));
    indexText_ = new QLineEdit;
    indexText_->setObjectName(QStringLiteral("HelpIndexText"));
    label->setBuddy(indexText_);
    indexList_ = new QListWidget;
    indexList_->setObjectName(QStringLiteral("HelpIndexList"));
    auto* display = new QPushButton(QStringLiteral("&Display"));
    display->setObjectName(QStringLiteral("HelpIndexDisplay"));
    display->setAutoDefault(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(indexText_);
    layout->addWidget(indexList_);
    layout->addWidget(display, 0, Qt::AlignRight);
    // An empty text matches every keyword, so the list starts full.
    FillKeywords({});
    connect(indexText_, &QLineEdit::textChanged, this, &HelpWindow::FillKeywords);
    connect(indexText_, &QLineEdit::returnPressed, this, &HelpWindow::OpenIndexSelection);
    connect(display, &QPushButton::clicked, this, &HelpWindow::OpenIndexSelection);
    // Unlike in the other two tabs, a plain click here only selects; Return, Display or activation
    // opens the topic.
    connect(indexList_, &QListWidget::itemActivated, this, &HelpWindow::OpenIndexSelection);
    return page;
}

QWidget* HelpWindow::BuildSearchPage() {
    auto* page = new QWidget;
    auto* label = new QLabel(QStringLiteral("&Words to find in the topics:"));
    searchText_ = new QLineEdit;
    searchText_->setObjectName(QStringLiteral("HelpSearchText"));
    label->setBuddy(searchText_);
    auto* search = new QPushButton(QStringLiteral("&Find"));
    search->setObjectName(QStringLiteral("HelpSearchButton"));
    search->setAutoDefault(false);
    searchResults_ = new QListWidget;
    searchResults_->setObjectName(QStringLiteral("HelpSearchResults"));
    auto* row = new QHBoxLayout;
    row->addWidget(searchText_);
    row->addWidget(search);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addWidget(searchResults_);
    // The search runs on Return or Find and not at each key, unlike the keyword list.
    connect(searchText_, &QLineEdit::returnPressed, this, &HelpWindow::RunSearch);
    connect(search, &QPushButton::clicked, this, &HelpWindow::RunSearch);
    const auto open = [this](QListWidgetItem* item) {
        if (item) {
            ShowTopicFile(item->data(kFileRole).toString());
        }
    };
    connect(searchResults_, &QListWidget::itemActivated, this, open);
    connect(searchResults_, &QListWidget::itemClicked, this, open);
    return page;
}

void HelpWindow::FillKeywords(const QString& typed) {
    indexList_->clear();
    for (const HelpIndex::Keyword& keyword : KeywordsMatching(index_, typed)) {
        auto* item = new QListWidgetItem(keyword.text, indexList_);
        item->setData(kFileRole, keyword.file);
    }
    if (indexList_->count() > 0) {
        // The best match is chosen at once, so Return in the text field opens it. With no match
        // there is no current item, and OpenIndexSelection does nothing.
        indexList_->setCurrentRow(0);
    }
}

void HelpWindow::OpenIndexSelection() {
    if (QListWidgetItem* item = indexList_->currentItem()) {
        ShowTopicFile(item->data(kFileRole).toString());
    }
}

void HelpWindow::RunSearch() {
    // The topics are read and converted once and kept for the window's life, so files changed
    // later are not noticed.
    if (!topics_) {
        topics_ = LoadHelpTopics(helpDir_);
    }
    searchResults_->clear();
    const auto hits = SearchHelpTopics(*topics_, searchText_->text());
    for (const HelpSearchHit& hit : hits) {
        auto* item = new QListWidgetItem(hit.title, searchResults_);
        item->setData(kFileRole, hit.file);
    }
    // A blank query leaves the list empty without a word. One such as "?!" is not blank but holds
    // no words to look for, so it gets the message.
    if (hits.empty() && !searchText_->text().trimmed().isEmpty()) {
        auto* item =
            new QListWidgetItem(QStringLiteral("No topic holds these words."), searchResults_);
        // Without flags the row can be neither selected nor activated; it stands for no file.
        item->setFlags(Qt::NoItemFlags);
    } else if (!hits.empty()) {
        searchResults_->setCurrentRow(0);
    }
}

void HelpWindow::ShowTopicFile(const QString& file) {
    const QString path = QDir(helpDir_).filePath(file);
    // Checked first, so that a missing file gives an explanation in place of an empty view.
    if (!QFileInfo(path).isFile()) {
        QString notice = QStringLiteral("<h1>Help topic missing</h1><p>The help topic %1 is not in "
                                        "the help folder %2.</p>")
                             .arg(Escaped(file), Escaped(QDir::toNativeSeparators(helpDir_)));
        // When the index itself could not be read, this is where the reader learns why.
        for (const QString& problem : index_.problems) {
            notice += QStringLiteral("<p>%1</p>").arg(Escaped(problem));
        }
        view_->setHtml(notice);
        setWindowTitle(QStringLiteral("Kestrelvista 95 Help"));
        return;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    view_->setSource(url);
    // Called here as well as by the signal, so that the title and tree are right even if the view
    // counts the source as unchanged, for instance after a notice reset the title.
    TopicShown(url);
}

void HelpWindow::TopicShown(const QUrl& url) {
    const QString title = view_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Kestrelvista 95 Help")
                                   : QStringLiteral("Kestrelvista 95 Help - %1").arg(title));
    // The contents follow the topic shown, wherever it was reached from (the view's source
    // is not yet the new one while it tells of the change).
    const QString file = QFileInfo(url.toLocalFile()).fileName();
    // The first entry with this file is marked; a topic that is not in the contents leaves the
    // current row as it was.
    for (QTreeWidgetItemIterator it(contents_); *it; ++it) {
        if ((*it)->data(0, kFileRole).toString() == file) {
            // The row moves because the view changed, so the tree's signals are held back and
            // cannot be taken for a user's choice.
            const QSignalBlocker quiet(contents_);
            contents_->setCurrentItem(*it);
            break;
        }
    }
}

bool HelpWindow::ShowsATopic() const {
    // The document is asked and not the source, since a notice is set as HTML and has no source of
    // its own.
    return !view_->document()->isEmpty();
}

void HelpWindow::ShowIndexTab() {
    tabs_->setCurrentIndex(1);
    // currentChanged is not sent when this tab is already in front, so the focus is set here too.
    // With the old text selected, typing replaces it.
    indexText_->setFocus();
    indexText_->selectAll();
}

void HelpWindow::ShowSearchTab() {
    tabs_->setCurrentIndex(2);
    searchText_->setFocus();
    searchText_->selectAll();
}

void HelpWindow::ShowContentsTab() {
    tabs_->setCurrentIndex(0);
}

void HelpWindow::BringToFront() {
    if (isMinimized()) {
        // Only the minimized bit is cleared, so a maximized window comes back maximized. show()
        // alone would leave it minimized.
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
}

} // namespace kv::platform
