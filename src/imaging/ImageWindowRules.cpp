/*
 * Works out the image window's menu and mouse rules as plain functions: values go in, a new value
 * comes out, and nothing is kept between calls. Numbers outside a menu's range are absorbed here,
 * giving unchanged choices or 100 percent. The colour rule takes its range from the item count
 * function, and the drag label joins two point labels.
 */
#include "imaging/ImageWindowRules.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace kv::imaging {

ImageColourChoices ChooseImageColour(const ImageColourChoices& current, ImageColourGroup group,
                                     int index) {
    if (index < 0 || index >= ImageColourItemCount(group)) {
        return current;
    }
    ImageColourChoices next = current;
    switch (group) {
    case ImageColourGroup::Dither:
        next.dither = index;
        break;
    case ImageColourGroup::Reduce:
        next.reduce = index;
        // Item 0 clears only its own group: choosing reduction 0 leaves an increase of 2 alone,
        // while reduction 3 sets it to 0.
        if (index != 0) {
            next.increase = 0;
        }
        break;
    case ImageColourGroup::Increase:
        next.increase = index;
        if (index != 0) {
            next.reduce = 0;
        }
        break;
    }
    return next;
}

int ImageColourItemCount(ImageColourGroup group) {
    return group == ImageColourGroup::Reduce ? 5 : 4;
}

QString NoneQuestionTitle(ImageColourGroup group) {
    switch (group) {
    case ImageColourGroup::Reduce:
        return QStringLiteral("Reduce Colors: None");
    case ImageColourGroup::Increase:
        return QStringLiteral("Increase Colors: None");
    case ImageColourGroup::Dither:
        break;
    }
    return QStringLiteral("DitherMethod: None");
}

namespace {
constexpr std::array<int, 7> kZoomFactors = {1, 2, 3, 4, 6, 8, 10};
}

int ZoomInPercent(int item) {
    if (item < 0 || item >= static_cast<int>(kZoomFactors.size())) {
        return 100;
    }
    return 100 * kZoomFactors[static_cast<std::size_t>(item)];
}

int ZoomOutPercent(int item) {
    if (item < 0 || item >= static_cast<int>(kZoomFactors.size())) {
        return 100;
    }
    // Whole-number division drops the fraction: item 4 divides by 6 and gives 16.
    return 100 / kZoomFactors[static_cast<std::size_t>(item)];
}

bool ZoomInEnabled(bool autoScale, QSize window, QSize screen) {
    if (autoScale) {
        return false;
    }
    // Both sides must reach the screen's, so a window of full width but half height can still zoom
    // in.
    return !(window.width() >= screen.width() && window.height() >= screen.height());
}

QString PointLabel(QPoint point) {
    return QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y());
}

QString DragLabel(QPoint start, QPoint end) {
    return PointLabel(start) + QStringLiteral(" - ") + PointLabel(end);
}

std::optional<QRect> DraggedRegion(QPoint start, QPoint end) {
    if (start.x() == end.x() || start.y() == end.y()) {
        return std::nullopt;
    }
    // The direction of the drag does not matter: (10,50) to (4,20) gives the region at (4,20), 6
    // wide and 30 high.
    return QRect(QPoint(std::min(start.x(), end.x()), std::min(start.y(), end.y())),
                 QSize(std::abs(end.x() - start.x()), std::abs(end.y() - start.y())));
}

int SteppedPage(int page, int delta, int pages) {
    // std::clamp needs its lower bound not above the upper one, so a page count below 1 must leave
    // first.
    if (pages < 1) {
        return 0;
    }
    return std::clamp(page + delta, 1, pages);
}

} // namespace kv::imaging
