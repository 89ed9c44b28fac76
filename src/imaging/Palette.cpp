/*
 * Shows the picture's palette in a window of its own, as a swatch grid and, when expanded, a text
 * listing. Each showing reads the picture once into tables_, and the grid, the listing and the
 * clipboard image are all made from that copy. The expanded state decides both the window's width
 * and whether the listing is filled. Closing the window stores its position, which the next
 * showing uses.
 */
#include "imaging/Palette.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>

namespace kv::imaging {

namespace {
constexpr int kGap = 6;
constexpr int kHeadingHeight = 16;
} // namespace

Palette::Palette(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Palette"));
    setWindowTitle(QStringLiteral("Palette"));
    Menus = new QMenuBar(this);
    Menus->setObjectName(QStringLiteral("PaletteMenus"));
    // Keeps the bar inside the window, because LayOut uses its height as the offset of everything
    // below it.
    Menus->setNativeMenuBar(false);
    mnuClip = Menus->addAction(QStringLiteral("&Clipboard"));
    mnuClip->setObjectName(QStringLiteral("mnuClip"));
    mnuExpand = Menus->addAction(QStringLiteral("Expand"));
    mnuExpand->setObjectName(QStringLiteral("mnuExpand"));
    connect(mnuClip, &QAction::triggered, this, &Palette::CopyGrid);
    connect(mnuExpand, &QAction::triggered, this, &Palette::ToggleExpand);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedSize(kGridSide, kGridSide);
    // Created after Picture1, so it is stacked above the grid it is laid across.
    lblOverflow = new QLabel(QStringLiteral("Palette > 256"), this);
    lblOverflow->setObjectName(QStringLiteral("lblOverflow"));
    lblOverflow->setAlignment(Qt::AlignCenter);
    lblOverflow->hide();

    const QFont fixed = [] {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(10);
        return font;
    }();
    lblHeading = new QLabel(QString::fromLatin1(kListingHeading), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setFont(fixed);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFont(fixed);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->viewport()->setContentsMargins(0, 0, 0, 0);
    // With no margins and the heading's own font, the listing's columns line up under the heading.
    Text1->document()->setDocumentMargin(0);
    // Once the listing has the focus, keys go to it first, so the filter is what lets Escape close
    // the window from there.
    Text1->installEventFilter(this);
    Text1->hide();
    lblHeading->hide();
    Picture1->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    LayOut();
}

void Palette::LayOut() {
    const int menu = Menus->sizeHint().height();
    const int width = expanded_ ? kExpandedWidth : kCollapsedWidth;
    const int height = menu + kGap + kGridSide + kGap;
    setFixedSize(width, height);
    Menus->setGeometry(0, 0, width, menu);
    // Centred in the collapsed width even when expanded, so the grid stays put: (148 - 118) / 2
    // leaves 15 pixels on each side.
    const int gridLeft = (kCollapsedWidth - kGridSide) / 2;
    Picture1->move(gridLeft, menu + kGap);
    // A strip 20 pixels high across the middle of the grid: its top is 118 / 2 - 10 = 49 pixels
    // below the grid's top.
    lblOverflow->setGeometry(0, menu + kGap + kGridSide / 2 - 10, kCollapsedWidth, 20);
    const int textLeft = kCollapsedWidth;
    lblHeading->setGeometry(textLeft, menu + kGap, kExpandedWidth - textLeft - 2, kHeadingHeight);
    Text1->setGeometry(textLeft, menu + kGap + kHeadingHeight, kExpandedWidth - textLeft - 2,
                       kGridSide - kHeadingHeight);
}

void Palette::ShowPaletteWindow() {
    Text1->clear();
    // An unset source counts as no picture and gives an all-black table.
    tables_ = ReadImagePalette(source ? source() : nullptr);
    lblOverflow->setVisible(tables_.overflow);
    Picture1->setPixmap(QPixmap::fromImage(PaletteGrid(tables_)));
    if (expanded_) {
        Text1->setPlainText(PaletteListing(tables_));
    }
    // Only a hidden window is placed, so a refresh leaves it where the user moved it.
    if (!isVisible()) {
        if (lastPosition_) {
            move(*lastPosition_);
        } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
    raise();
}

void Palette::RefreshPaletteWindow() {
    if (isVisible()) {
        ShowPaletteWindow();
    }
}

void Palette::ToggleExpand() {
    expanded_ = !expanded_;
    Text1->setVisible(expanded_);
    lblHeading->setVisible(expanded_);
    mnuExpand->setText(expanded_ ? QStringLiteral("Close") : QStringLiteral("Expand"));
    LayOut();
    if (expanded_) {
        // Pending events, such as the repaint at the new width, are handled before the text is
        // built. Handlers run in here may replace tables_, which is read only afterwards.
        QApplication::processEvents();
        Text1->setPlainText(PaletteListing(tables_));
    }
}

void Palette::CopyGrid() {
    // The overflow label is a separate widget and is not copied: a picture of too many colours
    // gives black swatches in a white margin.
    QGuiApplication::clipboard()->setImage(PaletteGrid(tables_));
}

void Palette::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The base handler is not called, so without forwardKeys the key ends here.
    if (forwardKeys) {
        forwardKeys(event->key(), event->modifiers());
    }
}

bool Palette::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // The listing is read-only: copying and moving about are all it takes.
        const bool copy = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll);
        const bool move = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                          key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
                          key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                          key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        // True stops the key before Text1 handles it; false lets it through.
        return !(copy || move);
    }
    return QWidget::eventFilter(watched, event);
}

void Palette::closeEvent(QCloseEvent* event) {
    // Taken while the window is still up, for ShowPaletteWindow to restore.
    lastPosition_ = pos();
    QWidget::closeEvent(event);
    if (event->isAccepted()) {
        QApplication::processEvents();
        // Qt hides the window only after this handler returns, so it still counts as visible while
        // listeners of Closed run.
        emit Closed();
    }
}

} // namespace kv::imaging
