#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace kv::imaging {

// The three colour menus of the image window.
enum class ImageColourGroup { Reduce, Increase, Dither };

// The checked item of each group: dither 0-3, reduction 0-4, increase 0-3.
struct ImageColourChoices {
    int dither = 0;
    int reduce = 0;
    int increase = 0;
    bool operator==(const ImageColourChoices&) const = default;
};

// The choices after item `index` (not 0) of `group`: a reduction drops the increase and an
// increase drops the reduction; a dither keeps both. An index outside the group changes
// nothing.
ImageColourChoices ChooseImageColour(const ImageColourChoices& current, ImageColourGroup group,
                                     int index);
int ImageColourItemCount(ImageColourGroup group);
// "Reduce Colors: None", "Increase Colors: None", "DitherMethod: None".
QString NoneQuestionTitle(ImageColourGroup group);

// Zoom In item 0-6: 100, 200, 300, 400, 600, 800, 1000. Zoom Out item 0-6: 100 ÷ 1, 2, 3, 4,
// 6, 8, 10 in whole numbers (1:3 gives 33, 1:8 gives 12). Other items give 100.
int ZoomInPercent(int item);
int ZoomOutPercent(int item);

// Zoom In is offered unless the picture is scaled to the window or the window already fills
// the screen both ways.
bool ZoomInEnabled(bool autoScale, QSize window, QSize screen);

// The coordinates label: "(x,y)" while the pointer moves, "(x1,y1) - (x2,y2)" for a drag.
QString PointLabel(QPoint point);
QString DragLabel(QPoint start, QPoint end);

// The region a drag from `start` to `end` (picture pixels) selects: from the smaller corner,
// |dx| by |dy| pixels; nothing when its width or its height is zero.
std::optional<QRect> DraggedRegion(QPoint start, QPoint end);

// The page after a step of `delta` from `page`, kept within 1…pages.
int SteppedPage(int page, int delta, int pages);

} // namespace kv::imaging
