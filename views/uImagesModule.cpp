/*
 * Paints the program's small pictures and grid buttons in code instead of loading them from files.
 * The constructor of TImagesModule fills both lists and then registers the object, and the free
 * functions reach the lists through that registration. Both lists are addressed by number, so a
 * picture must stay at its index. Pointers to the lists become invalid with the module, which has
 * to outlive the controls that use them.
 */
#include "views/uImagesModule.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace uImagesModule_ {

TImagesModule* gImagesModule = nullptr;

// Must be greater than the highest number in ImageSmall, since PaintSmall writes by index without
// a range test. Gruppe is 148, so 149 is the least that fits.
constexpr int SmallCount = 149;
constexpr int SmallSize = 16;
constexpr int ButtonCount = 8;
constexpr int ButtonSize = 14;

QImage EmptyImage(int ASize)
{
    QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled before anything is painted on it.
    image.fill(Qt::transparent);
    return image;
}

QImage Draw(int ASize, const std::function<void(QPainter&)>& APaint)
{
    // Each picture gets its own image and painter, so pens, brushes and transformations set by one
    // APaint do not reach the next.
    QImage image = EmptyImage(ASize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    APaint(p);
    return image;
}

// A person: head and shoulders, with its left edge at AX.
void Person(QPainter& p, qreal AX, qreal AY, qreal AScale, const QColor& AColor)
{
    // At scale 1 the figure is 8 wide and 10 high. Schueler uses 3, 2 and 1.25, which covers x 3
    // to 13 and y 2 to 14.5 and so stays inside the 16 pixels.
    p.setPen(QPen(AColor.darker(160), 0.8));
    p.setBrush(AColor);
    p.drawEllipse(QRectF(AX + 2 * AScale, AY, 4 * AScale, 4 * AScale));
    QPainterPath body;
    body.moveTo(AX, AY + 10 * AScale);
    // The curve rises from the lower left to the lower right corner; closing the path adds the
    // straight bottom edge.
    body.cubicTo(AX, AY + 4.5 * AScale, AX + 8 * AScale, AY + 4.5 * AScale, AX + 8 * AScale, AY + 10 * AScale);
    body.closeSubpath();
    p.drawPath(body);
}

// A calendar sheet with a coloured top band.
void Sheet(QPainter& p, const QColor& ABand)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    // The half coordinates put a line one pixel wide exactly on a pixel row or column; on whole
    // numbers antialiasing would spread it over two.
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.setBrush(ABand);
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
}

void PaintSmall(std::vector<QImage>& AList)
{
    using namespace ImageSmall;
    // AList must already have its full size: set replaces an entry and does not append. Numbers
    // that are not set here keep the transparent image from the constructor.
    auto set = [&AList](int32_t AIndex, const std::function<void(QPainter&)>& APaint) {
        AList[size_t(AIndex)] = Draw(SmallSize, APaint);
    };
    set(MehrEintraege, [](QPainter& p) {
        // Two sheets behind each other with a plus.
        p.setPen(QPen(QColor(80, 80, 80), 1));
        p.setBrush(QColor(225, 225, 225));
        // The rear sheet comes first, because the front one painted after it has to cover the
        // overlap.
        p.drawRect(QRectF(4.5, 1.5, 10, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 4.5, 10, 9));
        p.setPen(QPen(QColor(30, 110, 30), 2));
        p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 11.5));
        p.drawLine(QPointF(4, 9), QPointF(9, 9));
    });
    set(Block, [](QPainter& p) {
        // Two links of a chain.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(40, 90, 170), 2));
        p.drawRoundedRect(QRectF(1.5, 5, 8, 6), 3, 3);
        p.drawRoundedRect(QRectF(6.5, 5, 8, 6), 3, 3);
    });
    set(Online, [](QPainter& p) {
        p.setPen(QPen(QColor(20, 110, 30), 1));
        p.setBrush(QColor(60, 180, 75));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5.5)}));
    });
    set(Offline, [](QPainter& p) {
        p.setPen(QPen(QColor(100, 100, 100), 1));
        p.setBrush(QColor(190, 190, 190));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(QColor(180, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    });
    set(Attribut, [](QPainter& p) {
        // A small flag.
        p.setPen(QPen(QColor(80, 80, 80), 1.2));
        p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 15));
        p.setBrush(QColor(230, 120, 20));
        // The outline is switched off after the pole is drawn, so that the pennant is a plain
        // filled triangle.
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(14, 5), QPointF(4, 9)}));
    });
    set(Entfall, [](QPainter& p) {
        p.setPen(QPen(QColor(200, 20, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
    });
    set(Wochen, [](QPainter& p) {
        Sheet(p, QColor(40, 110, 200));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 110, 200));
        // The sum of row and column picks squares in a chequered pattern: columns 0 and 2 in the
        // upper row, column 1 in the lower, so three of six are drawn.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                if ((row + col) % 2 == 0)
                    p.drawRect(QRectF(3.5 + col * 3.5, 7.5 + row * 3.5, 2.5, 2.5));
    });
    set(Einmalig, [](QPainter& p) {
        Sheet(p, QColor(200, 60, 40));
        p.setPen(QPen(QColor(60, 60, 60), 1.6));
        p.drawLine(QPointF(8, 7), QPointF(8, 13));
        p.drawLine(QPointF(6.5, 8.5), QPointF(8, 7));
    });
    set(Integriert, [](QPainter& p) {
        // Two overlapping rings.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(130, 60, 170), 1.8));
        p.drawEllipse(QRectF(1.5, 3.5, 8, 8));
        p.drawEllipse(QRectF(6.5, 3.5, 8, 8));
    });
    set(Bemerkung, [](QPainter& p) {
        // A note with a folded corner and lines of text.
        p.setPen(QPen(QColor(150, 120, 20), 1));
        p.setBrush(QColor(255, 230, 110));
        p.drawPolygon(QPolygonF({QPointF(2.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5), QPointF(13.5, 14.5),
                                 QPointF(2.5, 14.5)}));
        p.setPen(QPen(QColor(120, 90, 10), 1));
        // The added 0.5 gives lines at 6.5, 9.5 and 12.5, in the middle of a pixel row.
        for (int y : {6, 9, 12})
            p.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
    });
    set(Datei, [](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 110), 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(9.5, 1.5), QPointF(12.5, 4.5), QPointF(12.5, 14.5),
                                 QPointF(3.5, 14.5)}));
        p.setBrush(QColor(60, 120, 200));
        p.drawRect(QRectF(5.5, 8.5, 5, 4));
    });
    set(Klasse, [](QPainter& p) {
        // The two outer figures are painted first, at x 0.5 to 6.5 and 9.5 to 15.5. The larger
        // middle one, from 4 to 12, then overlaps both and stands in front.
        Person(p, 0.5, 4, 0.75, QColor(110, 150, 220));
        Person(p, 9.5, 4, 0.75, QColor(110, 150, 220));
        Person(p, 4, 2, 1.0, QColor(40, 90, 190));
    });
    set(Lehrer, [](QPainter& p) {
        // A person before a board.
        p.setPen(QPen(QColor(30, 80, 40), 1));
        p.setBrush(QColor(60, 130, 70));
        p.drawRect(QRectF(6.5, 1.5, 8.5, 6));
        Person(p, 1, 4, 1.15, QColor(200, 120, 40));
    });
    set(Raum, [](QPainter& p) {
        // A door in its frame.
        p.setPen(QPen(QColor(90, 60, 30), 1));
        p.setBrush(QColor(200, 160, 110));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setBrush(QColor(150, 100, 50));
        p.drawRect(QRectF(5.5, 3.5, 5, 11));
        p.setBrush(QColor(240, 210, 80));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(8.5, 8.5, 1.6, 1.6));
    });
    set(Ressource, [](QPainter& p) {
        // A projector: a box with a lens.
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(170, 170, 180));
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 7), 1.5, 1.5);
        p.setBrush(QColor(70, 150, 220));
        p.drawEllipse(QRectF(8.5, 6.5, 5, 5));
        p.drawLine(QPointF(4, 12.5), QPointF(3, 15));
        p.drawLine(QPointF(12, 12.5), QPointF(13, 15));
    });
    set(Schueler, [](QPainter& p) { Person(p, 3, 2, 1.25, QColor(230, 150, 40)); });
    set(Gruppe, [](QPainter& p) {
        Person(p, 0.5, 3, 0.95, QColor(120, 180, 110));
        Person(p, 7, 3, 0.95, QColor(60, 140, 60));
    });
}

void PaintButtons(std::vector<QImage>& AList)
{
    const QColor ink(50, 60, 80);
    auto pen = [&ink](qreal AWidth) { return QPen(ink, AWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); };
    // Zoom: a double arrow along the axis, pointing out (plus) or in (minus).
    auto zoom = [&](bool AHorizontal, bool APlus) {
        return Draw(ButtonSize, [&](QPainter& p) {
            p.setPen(pen(1.4));
            p.setBrush(Qt::NoBrush);
            // The arrow is described once, lying flat. Shifting and turning by 90 degrees maps a
            // point (x, y) to (14 - y, x), so the shaft from (2, 7) to (12, 7) becomes one from
            // (7, 2) to (7, 12).
            if (!AHorizontal) {
                p.translate(ButtonSize, 0);
                p.rotate(90);
            }
            p.drawLine(QPointF(2, 7), QPointF(12, 7));
            // The sign of d turns the arrow heads. For plus the left tip is at 2 with its ends at
            // 5, so it points outwards; for minus the tip is at 5 with its ends at 2, so it points
            // inwards. The right head mirrors this at 12 and 9.
            const qreal d = APlus ? -3 : 3;
            const qreal left = APlus ? 2 : 5, right = APlus ? 12 : 9;
            p.drawPolyline(QPolygonF({QPointF(left - d, 4), QPointF(left, 7), QPointF(left - d, 10)}));
            p.drawPolyline(QPolygonF({QPointF(right + d, 4), QPointF(right, 7), QPointF(right + d, 10)}));
        });
    };
    // Font size: a letter A, small or large, with a minus or plus.
    auto font = [&](bool APlus) {
        return Draw(ButtonSize, [&](QPainter& p) {
            p.setPen(pen(1.3));
            const qreal top = APlus ? 1.5 : 5, bottom = 12.5, half = APlus ? 4 : 2.8;
            const qreal cx = 5.5;
            p.drawPolyline(QPolygonF({QPointF(cx - half, bottom), QPointF(cx, top), QPointF(cx + half, bottom)}));
            // The crossbar lies at 0.62 of the letter's height, where the legs are 0.62 of their
            // full spread apart, so its ends meet the legs. For the large A that is y 8.32, from x
            // 3.02 to 7.98.
            const qreal bar = top + (bottom - top) * 0.62;
            p.drawLine(QPointF(cx - half * 0.62, bar), QPointF(cx + half * 0.62, bar));
            p.drawLine(QPointF(10, 4), QPointF(13, 4));
            if (APlus)
                p.drawLine(QPointF(11.5, 2.5), QPointF(11.5, 5.5));
        });
    };
    // Entries 0 and 1 stay transparent, so that a button's ordinal can be used directly as the
    // index.
    AList.assign(size_t(ButtonCount), EmptyImage(ButtonSize));
    AList[2] = zoom(true, false);
    AList[3] = zoom(true, true);
    AList[4] = zoom(false, false);
    AList[5] = zoom(false, true);
    AList[6] = font(false);
    AList[7] = font(true);
}

} // namespace uImagesModule_

TImagesModule::TImagesModule()
{
    using namespace uImagesModule_;
    // The list has to be sized before PaintSmall runs; PaintButtons sizes its own list.
    FImageListSmall.assign(size_t(SmallCount), EmptyImage(SmallSize));
    PaintSmall(FImageListSmall);
    PaintButtons(FImagePlanButtons);
    // Registered last, when both lists are complete. A second module would take the place of the
    // first.
    gImagesModule = this;
}

TImagesModule::~TImagesModule()
{
    // Only the registered module withdraws itself, so destroying an older one leaves a newer one
    // in place.
    if (uImagesModule_::gImagesModule == this)
        uImagesModule_::gImagesModule = nullptr;
}

TImagesModule* ImagesModule()
{
    return uImagesModule_::gImagesModule;
}

const std::vector<QImage>* SmallImages()
{
    const TImagesModule* module = ImagesModule();
    return module ? module->ImageListSmall() : nullptr;
}

QIcon SmallImageIcon(int32_t AIndex)
{
    const std::vector<QImage>* list = SmallImages();
    if (!list || AIndex < 0 || AIndex >= int32_t(list->size()))
        return QIcon();
    // The conversion goes through QPixmap, which needs a running GUI application, unlike the
    // QImage lists themselves.
    return QIcon(QPixmap::fromImage((*list)[size_t(AIndex)]));
}
