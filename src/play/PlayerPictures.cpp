/*
 * Paints the sound and transport pictures in code, each into a new pixmap of fixed size.
 * SoundPicture draws a wave or a pair of notes; TransportPicture reduces a cell number to an ink
 * colour and a button number, and DrawGlyph paints the shape for that button.
 */
#include "play/PlayerPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace kv::play {

namespace {

// `at` is the centre of the note's head; the stem rises 26 pixels from just inside its right edge.
void DrawNote(QPainter& painter, QPointF at) {
    painter.drawEllipse(at, 6, 4.5);
    painter.drawLine(at + QPointF(5.5, 0), at + QPointF(5.5, -26));
    painter.drawLine(at + QPointF(5.5, -26), at + QPointF(14, -20));
}

void DrawGlyph(QPainter& painter, int button) {
    QPolygonF right{{4, 3}, {12, 7.5}, {4, 12}};
    QPolygonF left{{11, 3}, {3, 7.5}, {11, 12}};
    switch (button) {
    case 0:
        painter.drawPolygon(right);
        break;
    case 1:
        painter.drawRect(QRectF(4, 4, 7, 7));
        break;
    case 2:
        painter.drawRect(QRectF(2, 3, 2, 9));
        painter.drawPolygon(QPolygonF{{12, 3}, {5, 7.5}, {12, 12}});
        break;
    case 3:
        painter.drawPolygon(left);
        break;
    case 4:
        painter.drawPolygon(right);
        break;
    case 5:
        painter.drawPolygon(QPolygonF{{3, 3}, {10, 7.5}, {3, 12}});
        painter.drawRect(QRectF(11, 3, 2, 9));
        break;
    // Button 6 arrives here and gets the two bars of pause.
    default:
        painter.drawRect(QRectF(4, 3, 2.5, 9));
        painter.drawRect(QRectF(8.5, 3, 2.5, 9));
        break;
    }
}

} // namespace

QPixmap SoundPicture(int cell) {
    QPixmap picture(80, 60);
    picture.fill(QColor(0, 0, 128));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::white);
    if (cell == 1) {
        // A wave form.
        QPainterPath wave;
        wave.moveTo(6, 30);
        for (int x = 6; x <= 74; ++x) {
            // t runs from 0 to 1 as x goes from 6 to 74. The sine makes three full swings while
            // its envelope shrinks from 18 to about 7 pixels.
            const double t = (x - 6) / 68.0;
            wave.lineTo(x, 30 - 18 * std::sin(t * 6 * 3.14159) * (1 - t * 0.6));
        }
        // With the white brush left on, the open path would be filled as well as outlined.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(wave);
    } else {
        DrawNote(painter, {26, 44});
        DrawNote(painter, {48, 40});
        if (cell == 2) {
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(60, 8, 14, 12));
        }
    }
    return picture;
}

QPixmap TransportPicture(int cell) {
    QPixmap picture(15, 15);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool greyed = cell >= 0 && cell <= 5;
    const QColor ink = greyed ? QColor(128, 128, 128) : QColor(0, 0, 0);
    painter.setPen(ink);
    painter.setBrush(ink);
    // Cell 13 becomes glyph 6, a greyed cell is its own button number, and an enabled cell such as
    // 9 gives button 2.
    const int button = cell == 13 ? 6 : (greyed ? cell : cell - 7);
    DrawGlyph(painter, button);
    return picture;
}

} // namespace kv::play
