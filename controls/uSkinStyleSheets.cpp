// Style sheets that give scroll bars and tab sets the colours of a skin,
// shared by the timetable grid, the views' tab sets and the ribbon.
#include "controls/uSkinStyleSheets.h"

#include "controls/uColors.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryDir>

#include <map>

namespace uSkinStyleSheets_ {

// The values index the file names in ArrowImage, and SkinScrollBarStyleSheet casts its loop
// counter to them, so both name arrays must keep this order.
enum class TArrow { Up, Down, Left, Right };

// Style sheets draw arrow glyphs only from image files; the few a session
// needs (four directions in the glyph colours of the skins shown) are made
// once into a folder of their own that goes with the program.
QString ArrowImage(TArrow AArrow, TColor AColor)
{
    // QTemporaryDir removes its folder when destroyed. It is static because the style sheets refer
    // to the images by path and need the files after this call.
    static QTemporaryDir folder;
    static std::map<std::pair<int, TColor>, QString> made;
    // The key holds the colour after ColorToRGB, so TColor values with the same result share one
    // entry.
    const auto key = std::make_pair(int(AArrow), ColorToRGB(AColor));
    if (auto it = made.find(key); it != made.end())
        return it->second;
    if (!folder.isValid())
        return QString();
    static const char* const names[] = {"up", "down", "left", "right"};
    const QString colorName = platform::ColorToCssName(AColor).mid(1);
    const QString path = QDir(folder.path()).filePath(QStringLiteral("arrow-%1-%2.png")
                                                          .arg(QLatin1String(names[int(AArrow)]), colorName));
    QImage image(7, 7, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before the antialiased edges are blended
    // into it.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(platform::ColorToCssName(AColor)));
        QPolygonF triangle;
        // Each triangle has a base of 7 and a height of 4. Since y grows downwards, the upward one
        // has its tip at 1.5 and its base at 5.5.
        switch (AArrow) {
        case TArrow::Up: triangle << QPointF(0, 5.5) << QPointF(7, 5.5) << QPointF(3.5, 1.5); break;
        case TArrow::Down: triangle << QPointF(0, 1.5) << QPointF(7, 1.5) << QPointF(3.5, 5.5); break;
        case TArrow::Left: triangle << QPointF(5.5, 0) << QPointF(5.5, 7) << QPointF(1.5, 3.5); break;
        case TArrow::Right: triangle << QPointF(1.5, 0) << QPointF(1.5, 7) << QPointF(5.5, 3.5); break;
        }
        painter.drawPolygon(triangle);
    }
    // A failed save is not entered in the map, so the next call tries again.
    if (!image.save(path))
        return QString();
    made.emplace(key, path);
    return path;
}

} // namespace uSkinStyleSheets_

namespace platform {

QString SkinScrollBarStyleSheet(const TSkinControlColors& C)
{
    // The 17 pixel margins keep room at both ends for the arrow buttons, which are placed from the
    // margin edge. Margin and button size must change together, or the buttons would cover the
    // track or leave a gap. One arg call fills %1 to %5 in the order Groove, Handle, HandleHot,
    // Frame, Button; a pressed arrow button takes the handle colour.
    QString sheet = QStringLiteral(
                        "QScrollBar { background: %1; border: none; }"
                        "QScrollBar:vertical { width: 17px; margin: 17px 0 17px 0; }"
                        "QScrollBar:horizontal { height: 17px; margin: 0 17px 0 17px; }"
                        "QScrollBar::handle { background: %2; border: 1px solid %4; border-radius: 3px; }"
                        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %3; }"
                        "QScrollBar::handle:vertical { min-height: 20px; margin: 1px 2px; }"
                        "QScrollBar::handle:horizontal { min-width: 20px; margin: 2px 1px; }"
                        "QScrollBar::add-line, QScrollBar::sub-line { background: %5; border: none; "
                        "subcontrol-origin: margin; }"
                        "QScrollBar::add-line:pressed, QScrollBar::sub-line:pressed { background: %2; }"
                        "QScrollBar::add-line:vertical { height: 17px; subcontrol-position: bottom; }"
                        "QScrollBar::sub-line:vertical { height: 17px; subcontrol-position: top; }"
                        "QScrollBar::add-line:horizontal { width: 17px; subcontrol-position: right; }"
                        "QScrollBar::sub-line:horizontal { width: 17px; subcontrol-position: left; }"
                        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                        .arg(ColorToCssName(C.Groove), ColorToCssName(C.Handle), ColorToCssName(C.HandleHot),
                             ColorToCssName(C.Frame), ColorToCssName(C.Button));
    static const char* const arrows[] = {"up-arrow", "down-arrow", "left-arrow", "right-arrow"};
    for (int i = 0; i < 4; ++i) {
        const QString image = uSkinStyleSheets_::ArrowImage(uSkinStyleSheets_::TArrow(i), C.Glyph);
        // An empty path drops only this arrow's rule; the rest of the sheet still applies.
        if (!image.isEmpty())
            sheet += QStringLiteral("QScrollBar::%1 { image: url(%2); width: 7px; height: 7px; }")
                         .arg(QLatin1String(arrows[i]), image);
    }
    return sheet;
}

QString SkinTabSetStyleSheet(const TSkinControlColors& AColors, const QString& ATabSize)
{
    // ATabSize lands as %7 directly before the padding rule, so a size rule in it must end with
    // its own semicolon. The hover rule excludes the selected tab, which thus keeps its own
    // background under the mouse.
    return QStringLiteral("QTabBar { background: transparent; }"
                          "QTabBar::tab { background: %1; color: %2; border: 1px solid %5; %7 "
                          "padding: 4px; margin-right: 1px; }"
                          "QTabBar::tab:selected { background: %3; color: %4; }"
                          "QTabBar::tab:hover:!selected { background: %6; }")
        .arg(ColorToCssName(AColors.Tab), ColorToCssName(AColors.TabText), ColorToCssName(AColors.TabSelected),
             ColorToCssName(AColors.TabSelectedText), ColorToCssName(AColors.Frame),
             ColorToCssName(AColors.HandleHot), ATabSize);
}

} // namespace platform
