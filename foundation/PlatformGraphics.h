#pragma once
// Stand-ins for the platform's graphic objects that the binary format
// stores: bitmaps and icons as their file images, and the brush, pen and font
// records as the stored values (Windows colour layout 0x00BBGGRR or a system
// colour code, style ordinals as stored).
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

namespace platform {

enum class TGraphicClass { Bitmap, Icon };

class TGraphic
{
public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
    virtual ~TGraphic();

    virtual TGraphicClass GraphicClass() const = 0;
    bool IsEmpty() const { return FImage.isNull(); }
    const QImage& Image() const { return FImage; }
    void SetImage(const QImage& image) { FImage = image; }

    // The graphic's own file image (BMP for bitmaps, ICO for icons).
    QByteArray SaveToBytes() const;
    // Raises EStreamError when the bytes are not an image of this class.
    void LoadFromBytes(const QByteArray& bytes);

    static TGraphic* Create(TGraphicClass graphicClass);

private:
    QImage FImage;
};

class TBitmap : public TGraphic
{
public:
    TGraphicClass GraphicClass() const override { return TGraphicClass::Bitmap; }
};

class TIcon : public TGraphic
{
public:
    TGraphicClass GraphicClass() const override { return TGraphicClass::Icon; }
};

struct TBrush
{
    int32_t Color = 0x00FFFFFF;
    uint8_t Style = 0; // solid 0 … diagonal cross 7
    bool operator==(const TBrush&) const = default;
};

struct TPen
{
    int32_t Color = 0;
    uint8_t Mode = 4;  // the 16 raster modes, copy 4
    uint8_t Style = 0; // solid 0 … alternate 8
    int32_t Width = 1;
    bool operator==(const TPen&) const = default;
};

struct TFont
{
    QString Name;
    int32_t Color = 0;
    int32_t Size = 8;  // points
    uint8_t Style = 0; // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    bool operator==(const TFont&) const = default;
};

} // namespace platform
