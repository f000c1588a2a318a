/*
 * Converts a graphic to and from its file bytes, with GraphicClass choosing the ICO or BMP format
 * for both directions.
 */
#include "foundation/PlatformGraphics.h"

#include "foundation/PlatformErrors.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace platform {

TGraphic::~TGraphic() = default;

QByteArray TGraphic::SaveToBytes() const
{
    // An empty graphic gives no bytes, and LoadFromBytes raises an error for such input.
    if (FImage.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, GraphicClass() == TGraphicClass::Icon ? "ico" : "bmp");
    if (!writer.write(FImage))
        throw EStreamError(QStringLiteral("Grafik konnte nicht gespeichert werden."));
    return bytes;
}

void TGraphic::LoadFromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, GraphicClass() == TGraphicClass::Icon ? "ico" : "bmp");
    QImage image = reader.read();
    if (image.isNull())
        throw EStreamError(QStringLiteral("Ungültiges Grafikformat"));
    // Assigned only after decoding succeeded, so a failed load keeps the previous image.
    FImage = image;
}

// The caller owns the returned object.
TGraphic* TGraphic::Create(TGraphicClass graphicClass)
{
    if (graphicClass == TGraphicClass::Icon)
        return new TIcon;
    return new TBitmap;
}

} // namespace platform
