// Images with their palettes and property items, and encoder parameter
// lists.
#include "controls/MarletGdiPlus_Internal.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>

namespace MarletGdiPlus_ {

// Implements images, palettes, property items and encoder parameter lists over QImage. Loading or
// creating an image builds a TNativeImage, which WrapImage hands to a TGPImageImpl that owns it
// from then on. Pixel access goes through Img(), which first ends any painting on the native's
// canvas and then yields the active frame. Saving looks up an encoder by its class ID, takes the
// quality from a parameter list and writes the active frame. Failures are reported through
// GdipCheck, and the code after such a call relies on it not returning for a failing status.
TNativeImage::TNativeImage() : Frames(1) {}

// Copies all frames, the active index and the properties, but not Canvas, which stays null: the
// painter belongs to the original. Callers settle the source first, as Clone does, so that no
// unfinished painting is missed.
TNativeImage::TNativeImage(const TNativeImage& other)
    : TNativeObject(other), Frames(other.Frames), Active(other.Active), RawFormat(other.RawFormat),
      PixelFormat(other.PixelFormat), Properties(other.Properties), PropertyOrder(other.PropertyOrder)
{
    // Copying the vector only shares the pixel data between the QImages; detaching gives the copy
    // its own pixels at once instead of at the first write.
    for (QImage& f : Frames)
        f.detach();
}

// Canvas is the last member declared and would be destroyed first anyway; the explicit reset keeps
// that order if the members are ever rearranged.
TNativeImage::~TNativeImage()
{
    // The painter goes before the pixels it paints on.
    Canvas.reset();
}

void TNativeImage::Settle()
{
    // Only the painting ends here; the canvas object stays. Code that switches frames or replaces
    // the pixels must also reset Canvas.
    if (Canvas)
        Canvas->EndPaint();
}

namespace {

// Derives the reported format from what Qt holds. It is stored in PixelFormat when an image is
// loaded or wrapped, not worked out again on each query.
TGPPixelFormat GdipPixelFormatOf(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return PixelFormat1bppIndexed;
    // Qt has no 4-bit format, so the size of the colour table decides: 16 colours report as 4bpp,
    // 17 as 8bpp.
    case QImage::Format_Indexed8: return image.colorCount() <= 16 ? PixelFormat4bppIndexed : PixelFormat8bppIndexed;
    case QImage::Format_Grayscale16: return PixelFormat16bppGrayScale;
    case QImage::Format_RGB555: return PixelFormat16bppRGB555;
    case QImage::Format_RGB16: return PixelFormat16bppRGB565;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888: return PixelFormat24bppRGB;
    case QImage::Format_RGB32: return PixelFormat32bppRGB;
    case QImage::Format_ARGB32_Premultiplied: return PixelFormat32bppPARGB;
    default: return image.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat32bppRGB;
    }
}

// Picks the Qt format that stores a requested format. 4bpp and 8bpp both become Indexed8, one byte
// a pixel, so the caller has to remember which was asked for. A format without a counterpart
// yields Format_Invalid, which TGPImage::Create turns into InvalidParameter.
QImage::Format GdipQFormatOf(TGPPixelFormat format)
{
    switch (format) {
    case PixelFormat1bppIndexed: return QImage::Format_Mono;
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed: return QImage::Format_Indexed8;
    case PixelFormat16bppGrayScale: return QImage::Format_Grayscale16;
    case PixelFormat16bppRGB555: return QImage::Format_RGB555;
    case PixelFormat16bppRGB565: return QImage::Format_RGB16;
    case PixelFormat24bppRGB: return QImage::Format_RGB888;
    case PixelFormat32bppRGB: return QImage::Format_RGB32;
    case PixelFormat32bppARGB: return QImage::Format_ARGB32;
    case PixelFormat32bppPARGB: return QImage::Format_ARGB32_Premultiplied;
    default: return QImage::Format_Invalid;
    }
}

// Maps Qt's format name, in either case and with the short spellings jpg and tif. An unknown name
// gives ImageFormatUndefined rather than an error, so the image still loads.
TGUID GdipRawFormatOf(const QByteArray& format)
{
    const QByteArray f = format.toLower();
    if (f == "png") return ImageFormatPNG;
    if (f == "bmp") return ImageFormatBMP;
    if (f == "jpeg" || f == "jpg") return ImageFormatJPEG;
    if (f == "gif") return ImageFormatGIF;
    if (f == "tiff" || f == "tif") return ImageFormatTIFF;
    return ImageFormatUndefined;
}

// Reads every frame of an image; the status of the library on failure.
TNativeImage* GdipReadImage(QImageReader& reader)
{
    CheckStarted();
    // The unique_ptr frees the half-built image if a check below raises; release() at the end
    // passes ownership to the caller.
    auto image = std::make_unique<TNativeImage>();
    // The constructor supplies one null frame, which has to go or it would stay as frame 0 ahead
    // of the frames read.
    image->Frames.clear();
    const QByteArray format = reader.format();
    for (;;) {
        QImage frame = reader.read();
        // A failed read ends the loop. If earlier frames were read they are kept and the load
        // succeeds; only an image without a single frame is an error.
        if (frame.isNull())
            break;
        image->Frames.push_back(frame);
        if (!reader.jumpToNextImage())
            break;
    }
    if (image->Frames.empty()) {
        const QImageReader::ImageReaderError error = reader.error();
        if (error == QImageReader::FileNotFoundError)
            GdipCheck(TGPStatus::FileNotFound);
        if (error == QImageReader::UnsupportedFormatError)
            GdipCheck(TGPStatus::UnknownImageFormat);
        GdipCheck(TGPStatus::OutOfMemory); // what the library reports for a damaged file
    }
    image->RawFormat = GdipRawFormatOf(format);
    // The first frame alone decides the format reported for the whole image.
    image->PixelFormat = GdipPixelFormatOf(image->Frames[0]);
    return image.release();
}

} // namespace

class TGPColorPaletteImpl final : public IGPColorPalette
{
public:
    // Makes one zeroed block: 8 bytes of header, then 4 bytes an entry. A count of 16 takes 72
    // bytes. A negative count becomes 0, and a count of 0 still reserves one entry, 12 bytes in
    // all. FCount must be declared before FData, because the allocation size uses it.
    explicit TGPColorPaletteImpl(int32_t count)
        : FCount(std::max(0, count)),
          FData(static_cast<TGPNativeColorPalette*>(std::calloc(1, 8 + 4 * size_t(std::max(1, FCount)))))
    {
        if (!FData)
            GdipCheck(TGPStatus::OutOfMemory);
        FData->Count = FCount;
        FEntries = FData->Entries;
    }
    ~TGPColorPaletteImpl() override { std::free(FData); }
    TGPPaletteFlags GetFlags() const override { return TGPPaletteFlags::FromBits(FData->Flags); }
    void SetFlags(TGPPaletteFlags Value) override { FData->Flags = Value.Bits(); }
    int32_t GetCount() const override { return FData->Count; }
    uint32_t GetEntry(int32_t Index) const override
    {
        GdipCheckIndex(Index, GetCount());
        return FEntries[Index];
    }
    void SetEntry(int32_t Index, uint32_t Value) override
    {
        GdipCheckIndex(Index, GetCount());
        FEntries[Index] = Value;
    }
    // Points into the palette's own block, so it is valid only while this object lives, as is the
    // pointer from GetNativePalette. Access through it skips the index check of GetEntry and
    // SetEntry.
    uint32_t* GetEntryArray() override { return FEntries; }
    TGPNativeColorPalette* GetNativePalette() override { return FData; }

private:
    int32_t FCount;
    TGPNativeColorPalette* FData;
    uint32_t* FEntries = nullptr;
};

class TGPPropertyItemImpl final : public IGPPropertyItem
{
public:
    // A native item, followed by its value bytes when there are any.
    explicit TGPPropertyItemImpl(uint32_t valueBytes = 0)
        : FData(static_cast<TGPNativePropertyItem*>(std::calloc(1, sizeof(TGPNativePropertyItem) + valueBytes)))
    {
        if (!FData)
            GdipCheck(TGPStatus::OutOfMemory);
        if (valueBytes)
            FData->Value = reinterpret_cast<uint8_t*>(FData) + sizeof(TGPNativePropertyItem);
    }
    ~TGPPropertyItemImpl() override { std::free(FData); }
    uint32_t GetId() const override { return FData->Id; }
    void SetId(uint32_t Value) override { FData->Id = Value; }
    uint32_t GetLength() const override { return FData->Length; }
    void SetLength(uint32_t Value) override { FData->Length = Value; }
    uint16_t GetValueType() const override { return FData->ValueType; }
    void SetValueType(uint16_t Value) override { FData->ValueType = Value; }
    void* GetValue() const override { return FData->Value; }
    // Stores the pointer as it is: the bytes are neither copied nor freed here, so they stay the
    // caller's and must outlive their use through this item.
    void SetValue(void* Value) override { FData->Value = Value; }
    TGPNativePropertyItem* GetNativeItem() override { return FData; }

private:
    TGPNativePropertyItem* FData;
};

// ---------------------------------------------------------------------------
// Encoder parameters

class TGPEncoderParametersImpl final : public IGPEncoderParameters,
                                       public std::enable_shared_from_this<TGPEncoderParametersImpl>
{
public:
    ~TGPEncoderParametersImpl() override
    {
        std::free(FValues);
        std::free(FNativeParams);
    }
    int32_t GetCount() const override { return FParamCount; }
    // Value is recomputed on each call because the value block may move when Add enlarges it. The
    // returned pointer, and the Value in it, should be used before the next Add, which can move
    // both arrays.
    TGPNativeEncoderParameter* GetParam(int32_t Index) override
    {
        GdipCheckIndex(Index, FParamCount);
        // The value pointer of a parameter addresses the current block.
        TGPNativeEncoderParameter& p = FParams[size_t(Index)];
        p.Value = static_cast<uint8_t*>(FValues) + FOffsets[size_t(Index)];
        return &p;
    }
    // Builds a contiguous native copy of the list and keeps it until Add or Clear sets FModified.
    // The list owns the block, and a rebuild frees the one returned before.
    TGPNativeEncoderParameters* GetNativeParams() override
    {
        if (!FNativeParams || FModified) {
            std::free(FNativeParams);
            FNativeParams = static_cast<TGPNativeEncoderParameters*>(
                std::calloc(1, sizeof(TGPNativeEncoderParameters) +
                                   sizeof(TGPNativeEncoderParameter) * size_t(std::max(0, FParamCount))));
            if (!FNativeParams)
                GdipCheck(TGPStatus::OutOfMemory);
            FNativeParams->Count = uint32_t(FParamCount);
            // Going through GetParam fills in the current Value address; a plain copy of FParams
            // could carry a null or outdated pointer.
            for (int32_t i = 0; i < FParamCount; ++i)
                FNativeParams->Parameter[i] = *GetParam(i);
            FModified = false;
        }
        return FNativeParams;
    }
    std::unique_ptr<TGPEncoderParameterEnumerator> GetEnumerator() override
    {
        // shared_from_this needs the list to be owned by a shared_ptr already, which is why lists
        // are made with make_shared.
        return std::make_unique<TGPEncoderParameterEnumerator>(shared_from_this());
    }
    // Resets the counts but keeps both buffers, so later parameters reuse the space from offset 0.
    void Clear() override
    {
        FParamCount = 0;
        FValueSize = 0;
        FModified = true;
    }
    void Add(const TGUID& Guid, uint32_t Value) override { Add(Guid, 1, &Value, 4); }
    void Add(const TGUID& Guid, const std::vector<uint32_t>& Values) override
    {
        Add(Guid, uint32_t(Values.size()), Values.data(), 4);
    }
    void Add(const TGUID& Guid, uint8_t Value) override { Add(Guid, 1, &Value, 1); }
    void Add(const TGUID& Guid, const std::vector<uint8_t>& Values) override
    {
        Add(Guid, uint32_t(Values.size()), Values.data(), 1);
    }
    void Add(const TGUID& Guid, uint16_t Value) override { Add(Guid, 1, &Value, 3); }
    void Add(const TGUID& Guid, const std::vector<uint16_t>& Values) override
    {
        Add(Guid, uint32_t(Values.size()), Values.data(), 3);
    }
    void Add(const TGUID& Guid, int32_t Value) override { Add(Guid, 1, &Value, 4); }
    void Add(const TGUID& Guid, const std::vector<int32_t>& Values) override
    {
        Add(Guid, uint32_t(Values.size()), Values.data(), 4);
    }
    void AddLongWord(const TGUID& Guid, uint32_t Value) override { Add(Guid, 1, &Value, 4); }
    // Keeps the low 32 bits of each number and stores them as type 4: 0x100000005 becomes 5, and
    // -1 becomes 0xFFFFFFFF.
    void Add(const TGUID& Guid, const std::vector<int64_t>& Values) override
    {
        std::vector<uint32_t> low;
        for (int64_t v : Values)
            low.push_back(uint32_t(v));
        Add(Guid, uint32_t(low.size()), low.data(), 4);
    }
    void Add(const TGUID& Guid, const QString& Value) override
    {
        GDIP_ASSERT(!Value.isEmpty());
        // The text in the system's 8-bit code page with its terminator.
        QByteArray bytes = Value.toLocal8Bit();
        bytes.append('\0');
        // The count includes the terminator: the text "ab" is stored as 3 values of type 2.
        Add(Guid, uint32_t(bytes.size()), bytes.constData(), 2);
    }
    // Types 1 and 7 both hold single bytes; Undefined changes only the type recorded with them.
    void Add(const TGUID& Guid, uint8_t Value, bool Undefined) override { Add(Guid, 1, &Value, Undefined ? 7 : 1); }
    void Add(const TGUID& Guid, const std::vector<uint8_t>& Values, bool Undefined) override
    {
        Add(Guid, uint32_t(Values.size()), Values.data(), Undefined ? 7 : 1);
    }
    void AddRational(const TGUID& Guid, uint32_t Numerator, uint32_t Denominator) override
    {
        const uint32_t v[2] = {Numerator, Denominator};
        // One value of type 5 is a pair of 32-bit numbers, so the count is 1 although 8 bytes are
        // stored.
        Add(Guid, 1, v, 5);
    }
    void AddRational(const TGUID& Guid, const std::vector<uint32_t>& Numerators,
                     const std::vector<uint32_t>& Denominators) override
    {
        GDIP_ASSERT(Numerators.size() == Denominators.size());
        std::vector<uint32_t> v;
        for (size_t i = 0; i < Numerators.size(); ++i) {
            v.push_back(Numerators[i]);
            v.push_back(Denominators[i]);
        }
        // The count is the number of pairs, not of 32-bit numbers: three fractions give a count of
        // 3, six entries in v and 24 bytes.
        Add(Guid, uint32_t(Numerators.size()), v.data(), 5);
    }
    void AddRange(const TGUID& Guid, uint32_t RangeBegin, uint32_t RangeEnd) override
    {
        const uint32_t v[2] = {RangeBegin, RangeEnd};
        Add(Guid, 1, v, 6);
    }
    void AddRange(const TGUID& Guid, const std::vector<int64_t>& RangesBegin,
                  const std::vector<int64_t>& RangesEnd) override
    {
        GDIP_ASSERT(RangesBegin.size() == RangesEnd.size());
        std::vector<uint32_t> v;
        for (size_t i = 0; i < RangesBegin.size(); ++i) {
            // Both ends are cut to their low 32 bits, since a type 6 value is two 32-bit numbers.
            v.push_back(uint32_t(RangesBegin[i]));
            v.push_back(uint32_t(RangesEnd[i]));
        }
        Add(Guid, uint32_t(RangesBegin.size()), v.data(), 6);
    }
    // The other overloads all end here. It appends the value bytes to one shared block and records
    // the parameter with its offset. NumberOfValues counts elements of ValueType, so Values must
    // hold that number times the element size in bytes.
    void Add(const TGUID& Guid, uint32_t NumberOfValues, const void* Values, uint32_t ValueType) override
    {
        uint32_t elementSize = 1;
        switch (ValueType) {
        case 1: case 2: case 7: elementSize = 1; break;
        case 3: elementSize = 2; break;
        case 4: elementSize = 4; break;
        case 5: case 6: elementSize = 8; break;
        case 8: elementSize = 16; break;
        // An unknown type raises before anything in the list has changed.
        default: GDIP_ASSERT(false);
        }
        FModified = true;
        // The vector's size is the capacity and FParamCount the part in use. FOffsets is resized
        // along with FParams so that one index serves both.
        if (size_t(FParamCount) == FParams.size()) {
            FParams.resize(FParams.size() + 4);
            FOffsets.resize(FParams.size());
        }
        const size_t bytes = size_t(NumberOfValues) * elementSize;
        if (FValueSize + bytes > FValueAllocated) {
            // The extra 64 bytes save reallocations for small values: a first 4-byte value
            // allocates 68 bytes, which hold 17 such values before the block has to grow again.
            const size_t wanted = FValueSize + bytes + 64;
            // The result goes to a separate variable because a failed realloc leaves the old block
            // allocated; FValues must still point to it so that the destructor can free it.
            void* grown = std::realloc(FValues, wanted);
            if (!grown)
                GdipCheck(TGPStatus::OutOfMemory);
            FValues = grown;
            FValueAllocated = wanted;
        }
        // An empty vector may pass a null pointer, which memcpy must not receive even for 0 bytes.
        if (bytes)
            std::memcpy(static_cast<uint8_t*>(FValues) + FValueSize, Values, bytes);
        TGPNativeEncoderParameter& p = FParams[size_t(FParamCount)];
        p.Guid = Guid;
        p.NumberOfValues = NumberOfValues;
        p.ValueType = ValueType;
        // The address is filled in by GetParam, from the offset saved below.
        p.Value = nullptr;
        FOffsets[size_t(FParamCount)] = FValueSize;
        FValueSize += bytes;
        // Counted last, so a failed allocation above leaves the existing parameters as they were.
        ++FParamCount;
    }
    void AddRationalRange(const TGUID& Guid, uint32_t Numerator1, uint32_t Denominator1, uint32_t Numerator2,
                          uint32_t Denominator2) override
    {
        const uint32_t v[4] = {Numerator1, Denominator1, Numerator2, Denominator2};
        // A single type 8 value is all four numbers, 16 bytes: the first fraction, then the
        // second.
        Add(Guid, 1, v, 8);
    }
    void AddRationalRange(const TGUID& Guid, const std::vector<uint32_t>& Numerators1,
                          const std::vector<uint32_t>& Denominators1, const std::vector<uint32_t>& Numerators2,
                          const std::vector<uint32_t>& Denominators2) override
    {
        GDIP_ASSERT(Numerators1.size() == Denominators1.size() && Numerators1.size() == Numerators2.size() &&
                    Numerators1.size() == Denominators2.size());
        std::vector<uint32_t> v;
        for (size_t i = 0; i < Numerators1.size(); ++i) {
            v.push_back(Numerators1[i]);
            v.push_back(Denominators1[i]);
            v.push_back(Numerators2[i]);
            v.push_back(Denominators2[i]);
        }
        Add(Guid, uint32_t(Numerators1.size()), v.data(), 8);
    }

    // The capacity of the parameter array (it grows by four).
    size_t Capacity() const { return FParams.size(); }

private:
    // Slots for parameters; those from FParamCount on are spare or left over from before a Clear.
    std::vector<TGPNativeEncoderParameter> FParams;
    // Start of each parameter's bytes within FValues. Offsets stay right when the block moves,
    // where addresses would not.
    std::vector<size_t> FOffsets;
    int32_t FParamCount = 0;
    // The values of all parameters, packed end to end without alignment. FValueSize is the number
    // of bytes used and FValueAllocated the number reserved.
    void* FValues = nullptr;
    size_t FValueSize = 0;
    size_t FValueAllocated = 0;
    TGPNativeEncoderParameters* FNativeParams = nullptr;
    // Set when the list changes, so that GetNativeParams rebuilds its block.
    bool FModified = false;
};

// ---------------------------------------------------------------------------
// Image

class TGPImageImpl final : public TGdiplusBase<IGPImage, TNativeImage>
{
public:
    using TGdiplusBase::TGdiplusBase;

    // Gives the active frame with its painting ended. The reference is writable even though the
    // method is const. Without a native object, Native() reports InvalidParameter.
    QImage& Img() const
    {
        Native()->Settle();
        return Native()->Image();
    }

    TGPImageType GetType() const override { return ImageTypeBitmap; }
    uint32_t GetWidth() const override { return uint32_t(Img().width()); }
    uint32_t GetHeight() const override { return uint32_t(Img().height()); }
    // Qt keeps dots per metre as a whole number, so the result is seldom exact: 3780 gives 96.012
    // dots per inch.
    float GetHorizontalResolution() const override { return float(Img().dotsPerMeterX() * 0.0254); }
    float GetVerticalResolution() const override { return float(Img().dotsPerMeterY() * 0.0254); }
    uint32_t GetFlags() const override
    {
        const QImage& img = Img();
        uint32_t flags = 0;
        if (img.hasAlphaChannel())
            flags |= 0x2; // has alpha
        flags |= img.isGrayscale() ? 0x40 : 0x10; // grey or RGB colour space
        // Images made in memory carry ImageFormatMemoryBMP; anything else came from a file or
        // stream, even when its format was not recognised.
        if (Native()->RawFormat != ImageFormatMemoryBMP)
            flags |= 0x1000 | 0x2000; // resolution and pixel size from the file
        return flags;
    }
    void GetRawFormat(TGUID& Format) const override { Format = Native()->RawFormat; }
    TGPPixelFormat GetPixelFormat() const override { return Native()->PixelFormat; }
    // Returns a copy of the active frame's colour table; changes reach the image only through
    // SetPalette. An image without a table gives an empty palette with no flags.
    IGPColorPalettePtr GetPalette() const override
    {
        const QList<QRgb> table = Img().colorTable();
        auto palette = std::make_shared<TGPColorPaletteImpl>(int32_t(table.size()));
        bool alpha = false, grey = true;
        for (int i = 0; i < table.size(); ++i) {
            palette->GetEntryArray()[i] = table[i];
            alpha = alpha || qAlpha(table[i]) != 255;
            grey = grey && qRed(table[i]) == qGreen(table[i]) && qGreen(table[i]) == qBlue(table[i]);
        }
        TGPPaletteFlags flags;
        if (alpha) flags.Include(TGPPaletteFlag::PaletteFlagsHasAlpha);
        // An empty table leaves grey at its initial true, hence the extra test.
        if (grey && !table.isEmpty()) flags.Include(TGPPaletteFlag::PaletteFlagsGrayScale);
        palette->SetFlags(flags);
        return palette;
    }
    void SetPalette(const IGPColorPalettePtr& Palette) override
    {
        GDIP_ASSERT(Palette);
        QImage& img = Img();
        if (img.format() != QImage::Format_Indexed8 && img.format() != QImage::Format_Mono &&
            img.format() != QImage::Format_MonoLSB)
            GdipCheck(TGPStatus::InvalidParameter); // only indexed images have a palette
        QList<QRgb> table;
        for (int32_t i = 0; i < Palette->GetCount(); ++i)
            table.append(Palette->GetEntry(i));
        img.setColorTable(table);
    }
    // Lists ids in the order they were first set, which the Properties map, sorted by id, cannot
    // provide.
    IGPArrayPtr<uint32_t> GetPropertyIdList() const override
    {
        const std::vector<uint32_t>& ids = Native()->PropertyOrder;
        auto a = TGPArray<uint32_t>::Create(int32_t(ids.size()));
        if (!ids.empty())
            std::copy(ids.begin(), ids.end(), a->GetItemPtr());
        return a;
    }
    IGPArrayPtr<IGPPropertyItemPtr> GetAllPropertyItems() const override
    {
        const std::vector<uint32_t>& ids = Native()->PropertyOrder;
        auto a = TGPArray<IGPPropertyItemPtr>::Create(int32_t(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            a->SetItem(int32_t(i), GetPropertyItem(ids[i]));
        return a;
    }
    IGPImagePtr Clone() const override
    {
        Native()->Settle();
        return WrapImage(new TNativeImage(*Native()));
    }
    void Save(const QString& Filename, const TGPImageCodecInfo* Format, const IGPEncoderParametersPtr& Params) override
    {
        GDIP_ASSERT(Format);
        Save(Filename, &Format->Clsid, Params);
    }
    void Save(const QString& Filename, const TGUID* Encoder, const IGPEncoderParametersPtr& Params) override
    {
        GDIP_ASSERT(Encoder);
        QFile file(Filename);
        if (!file.open(QIODevice::WriteOnly))
            GdipCheck(TGPStatus::Win32Error);
        SaveTo(&file, *Encoder, Params);
        file.close();
    }
    void Save(IStream* Stream, const TGPImageCodecInfo* Format, const IGPEncoderParametersPtr& Params) override
    {
        GDIP_ASSERT(Format);
        Save(Stream, &Format->Clsid, Params);
    }
    void Save(IStream* Stream, const TGUID* Encoder, const IGPEncoderParametersPtr& Params) override
    {
        GDIP_ASSERT(Encoder);
        // The stream must already be open for writing. It is left open, since it belongs to the
        // caller.
        if (!Stream || !Stream->isWritable())
            GdipCheck(TGPStatus::InvalidParameter);
        SaveTo(Stream, *Encoder, Params);
    }
    void SaveAdd(const IGPEncoderParametersPtr& Params) override
    {
        GDIP_ASSERT(Params);
        // The encoders of this system write single frames.
        GdipCheck(TGPStatus::NotImplemented);
    }
    // Checks its arguments first, so a nil image gives InvalidParameter and not NotImplemented.
    void SaveAdd(const IGPImagePtr& NewImage, const IGPEncoderParametersPtr& Params) override
    {
        GDIP_ASSERT(Params);
        if (!NewImage)
            GdipCheck(TGPStatus::InvalidParameter);
        GdipCheck(TGPStatus::NotImplemented);
    }
    TGPSizeF GetPhysicalDimension() const override
    {
        return TGPSizeF{float(Img().width()), float(Img().height())};
    }
    void GetBounds(TGPRectF& SrcRect, TGPUnit& SrcUnit) const override
    {
        SrcRect = TGPRectF{0, 0, float(Img().width()), float(Img().height())};
        SrcUnit = TGPUnit::UnitPixel;
    }
    IGPImagePtr GetThumbnailImage(uint32_t ThumbWidth, uint32_t ThumbHeight, TGPGetThumbnailImageAbort Callback,
                                  void* CallbackData) const override
    {
        // The callback is asked once, before any work; a true result aborts.
        if (Callback && Callback(CallbackData))
            GdipCheck(TGPStatus::Aborted);
        // Without a size the library takes 120 pixels, keeping the aspect.
        uint32_t w = ThumbWidth, h = ThumbHeight;
        // One missing side is enough to replace both. A 400 by 300 image has aspect 1.333 and
        // gives 120 by 90; 300 by 400 gives 90 by 120. The lower limit of 1 keeps very long images
        // from rounding to a side of 0, as 1000 by 2 would.
        if (w == 0 || h == 0) {
            const double aspect = double(Img().width()) / std::max(1, Img().height());
            w = aspect >= 1 ? 120 : uint32_t(std::max(1L, std::lround(120 * aspect)));
            h = aspect >= 1 ? uint32_t(std::max(1L, std::lround(120 / aspect))) : 120;
        }
        auto* thumb = new TNativeImage;
        thumb->Frames[0] = Img().convertToFormat(QImage::Format_ARGB32).scaled(int(w), int(h), Qt::IgnoreAspectRatio,
                                                                               Qt::SmoothTransformation);
        thumb->RawFormat = ImageFormatMemoryBMP;
        thumb->PixelFormat = PixelFormat32bppPARGB;
        return WrapImage(thumb);
    }
    IGPArrayPtr<TGUID> GetFrameDimensionsList() const override
    {
        auto a = TGPArray<TGUID>::Create(1);
        a->SetItem(0, Native()->RawFormat == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage);
        return a;
    }
    // Accepts the page and the time dimension alike, whichever GetFrameDimensionsList names, and
    // gives the same count for both.
    uint32_t GetFrameCount(const TGUID& DimensionID) const override
    {
        if (DimensionID != FrameDimensionPage && DimensionID != FrameDimensionTime)
            GdipCheck(TGPStatus::InvalidParameter);
        return uint32_t(Native()->Frames.size());
    }
    void SelectActiveFrame(const TGUID& DimensionID, uint32_t FrameIndex) override
    {
        if (DimensionID != FrameDimensionPage && DimensionID != FrameDimensionTime)
            GdipCheck(TGPStatus::InvalidParameter);
        if (FrameIndex >= Native()->Frames.size())
            GdipCheck(TGPStatus::InvalidParameter);
        // The canvas belongs to the frame being left, so its painting ends and it is dropped
        // before Active changes. The checks come first, so a bad index disturbs neither.
        Native()->Settle();
        Native()->Canvas.reset();
        Native()->Active = FrameIndex;
    }
    void RotateFlip(TGPRotateFlipType RotateFlipType) override
    {
        if (RotateFlipType < 0 || RotateFlipType > 7)
            GdipCheck(TGPStatus::InvalidParameter);
        QImage& img = Img();
        // The canvas must go before the frame it paints on is replaced below.
        Native()->Canvas.reset();
        QImage result = img;
        // The remainder by 4 is the number of clockwise quarter turns, and values from 4 up add a
        // left-right mirror afterwards. Type 5 turns by 90 degrees and then mirrors; type 6 turns
        // by 180 and mirrors, which amounts to a top-bottom flip.
        if (RotateFlipType % 4)
            result = result.transformed(QTransform().rotate(90.0 * (RotateFlipType % 4)));
        if (RotateFlipType >= 4)
            result = result.mirrored(true, false);
        img = result;
    }
    // Returns an independent copy; changing the item does not affect the image until it is passed
    // to SetPropertyItem.
    IGPPropertyItemPtr GetPropertyItem(uint32_t PropId) const override
    {
        const auto it = Native()->Properties.find(PropId);
        if (it == Native()->Properties.end())
            GdipCheck(TGPStatus::PropertyNotFound);
        const QByteArray& value = it->second.second;
        auto item = std::make_shared<TGPPropertyItemImpl>(uint32_t(value.size()));
        item->SetId(PropId);
        item->SetLength(uint32_t(value.size()));
        item->SetValueType(it->second.first);
        // An item without bytes has a null Value, so there is nothing to copy into.
        if (!value.isEmpty())
            std::memcpy(item->GetValue(), value.constData(), size_t(value.size()));
        return item;
    }
    void SetPropertyItem(const IGPPropertyItemPtr& Item) override
    {
        GDIP_ASSERT(Item);
        if (Item->GetLength() && !Item->GetValue())
            GdipCheck(TGPStatus::InvalidParameter);
        const uint32_t id = Item->GetId();
        // Copies the bytes, so the item and its buffer may go away afterwards.
        QByteArray value(static_cast<const char*>(Item->GetValue()), int(Item->GetLength()));
        // Tested before the assignment, because operator[] would insert the id and make it look
        // known. Replacing a value keeps the id's place in the order.
        if (Native()->Properties.find(id) == Native()->Properties.end())
            Native()->PropertyOrder.push_back(id);
        Native()->Properties[id] = {Item->GetValueType(), value};
    }
    void RemovePropertyItem(uint32_t PropId) override
    {
        // An unknown id fails here, before the order list is touched.
        if (Native()->Properties.erase(PropId) == 0)
            GdipCheck(TGPStatus::PropertyNotFound);
        std::vector<uint32_t>& order = Native()->PropertyOrder;
        order.erase(std::remove(order.begin(), order.end(), PropId), order.end());
    }
    // Only the JPEG encoder gets an entry, the quality range 0 to 100; other class IDs get an
    // empty list.
    IGPEncoderParametersPtr GetEncoderParameterList(const TGUID& ClsidEncoder) const override
    {
        auto list = std::make_shared<TGPEncoderParametersImpl>();
        const TGPImageCodecInfo* jpeg = GetEncoderInfo(QStringLiteral("image/jpeg"));
        if (jpeg && ClsidEncoder == jpeg->Clsid)
            list->AddRange(EncoderQuality, 0, 100); // the quality the encoder takes
        return list;
    }
    TGPColor GetPixel(int32_t X, int32_t Y) const override
    {
        const QImage& img = Img();
        if (X < 0 || Y < 0 || X >= img.width() || Y >= img.height())
            GdipCheck(TGPStatus::InvalidParameter);
        return TGPColor(img.pixel(X, Y));
    }
    void SetPixel(int32_t X, int32_t Y, TGPColor Color) override
    {
        QImage& img = Img();
        if (X < 0 || Y < 0 || X >= img.width() || Y >= img.height())
            GdipCheck(TGPStatus::InvalidParameter);
        if (img.format() == QImage::Format_Indexed8 || img.format() == QImage::Format_Mono ||
            img.format() == QImage::Format_MonoLSB)
            GdipCheck(TGPStatus::InvalidParameter); // indexed pixels are set through the palette
        img.setPixel(X, Y, Color.FArgb);
    }
    // Converts to ARGB32 whatever the frame's own format, so callers deal with one layout.
    QImage ToQImage() const override { return Img().convertToFormat(QImage::Format_ARGB32); }

private:
    void SaveTo(QIODevice* device, const TGUID& encoder, const IGPEncoderParametersPtr& params)
    {
        QByteArray format;
        // Finds the encoder's Qt format name by class ID; the name stays empty when none matches.
        for (const TGPImageCodecInfo& info : GetImageEncoders())
            if (info.Clsid == encoder)
                format = info.CodecName.toLatin1();
        if (format.isEmpty())
            GdipCheck(TGPStatus::FileNotFound); // no such encoder
        QImageWriter writer(device, format);
        if (params) {
            for (int32_t i = 0; i < params->GetCount(); ++i) {
                const TGPNativeEncoderParameter* p = params->GetParam(i);
                // Only a quality given as one 32-bit value is used; other parameters are passed
                // over without an error.
                if (p->Guid == EncoderQuality && p->ValueType == 4 && p->NumberOfValues == 1) {
                    uint32_t quality = 0; // values lie packed, not aligned
                    std::memcpy(&quality, p->Value, sizeof quality);
                    // The limit is applied while the number is still unsigned: 250 becomes 100,
                    // and 0xFFFFFFFF also becomes 100 instead of turning into -1, which
                    // QImageWriter takes as its default quality.
                    writer.setQuality(int(std::min<uint32_t>(quality, 100)));
                }
            }
        }
        if (!writer.write(Img()))
            GdipCheck(TGPStatus::Win32Error);
    }
};

// Takes ownership: the wrapper deletes the native when its last reference goes.
IGPImagePtr WrapImage(TNativeImage* native)
{
    return std::make_shared<TGPImageImpl>(native);
}

} // namespace MarletGdiPlus_

IGPImagePtr TGPImage::Create(const QString& Filename, bool /*UseEmbeddedColorManagement*/)
{
    MarletGdiPlus_::CheckStarted();
    // Tested up front so that a missing file reports FileNotFound without relying on the reader's
    // error code.
    if (!QFile::exists(Filename))
        GdipCheck(TGPStatus::FileNotFound);
    QImageReader reader(Filename);
    return MarletGdiPlus_::WrapImage(MarletGdiPlus_::GdipReadImage(reader));
}

IGPImagePtr TGPImage::Create(IStream* Stream, bool /*UseEmbeddedColorManagement*/)
{
    MarletGdiPlus_::CheckStarted();
    if (!Stream || !Stream->isReadable())
        GdipCheck(TGPStatus::InvalidParameter);
    QImageReader reader(Stream);
    return MarletGdiPlus_::WrapImage(MarletGdiPlus_::GdipReadImage(reader));
}

IGPImagePtr TGPImage::FromFile(const QString& Filename, bool UseEmbeddedColorManagement)
{
    return Create(Filename, UseEmbeddedColorManagement);
}

IGPImagePtr TGPImage::FromStream(IStream* Stream, bool UseEmbeddedColorManagement)
{
    return Create(Stream, UseEmbeddedColorManagement);
}

IGPImagePtr TGPImage::Create(const QImage& Image)
{
    MarletGdiPlus_::CheckStarted();
    if (Image.isNull())
        GdipCheck(TGPStatus::InvalidParameter);
    auto* native = new MarletGdiPlus_::TNativeImage;
    // A deep copy, so the new image does not share pixels with the caller's.
    native->Frames[0] = Image.copy();
    native->RawFormat = ImageFormatMemoryBMP;
    native->PixelFormat = MarletGdiPlus_::GdipPixelFormatOf(Image);
    return MarletGdiPlus_::WrapImage(native);
}

IGPImagePtr TGPImage::Create(int32_t Width, int32_t Height, TGPPixelFormat Format)
{
    MarletGdiPlus_::CheckStarted();
    const QImage::Format qformat = MarletGdiPlus_::GdipQFormatOf(Format);
    if (Width <= 0 || Height <= 0 || qformat == QImage::Format_Invalid)
        GdipCheck(TGPStatus::InvalidParameter);
    QImage image(Width, Height, qformat);
    if (image.isNull())
        GdipCheck(TGPStatus::OutOfMemory);
    // Only an indexed image whose colour table is still empty gets the ramp.
    if (image.colorCount() == 0 && (qformat == QImage::Format_Indexed8 || qformat == QImage::Format_Mono)) {
        // A grey ramp, as the library gives new indexed bitmaps.
        const int n = qformat == QImage::Format_Mono ? 2 : Format == PixelFormat4bppIndexed ? 16 : 256;
        QList<QRgb> table;
        for (int i = 0; i < n; ++i) {
            // Spreads the greys evenly from 0 to 255: 16 entries go in steps of 17 (0, 17, 34 up
            // to 255), and with 256 entries each grey equals its index.
            const int v = n == 1 ? 0 : i * 255 / (n - 1);
            table.append(qRgb(v, v, v));
        }
        image.setColorTable(table);
    }
    // A new QImage has undefined pixels. Zero means colour index 0 in indexed formats, black in
    // RGB formats and full transparency in ARGB formats.
    image.fill(0);
    auto* native = new MarletGdiPlus_::TNativeImage;
    native->Frames[0] = image;
    native->RawFormat = ImageFormatMemoryBMP;
    // Keeps the format as requested, since the Qt format alone does not tell 4bpp from 8bpp.
    native->PixelFormat = Format;
    return MarletGdiPlus_::WrapImage(native);
}

IGPColorPalettePtr TGPColorPalette::Create(int32_t Count)
{
    return std::make_shared<MarletGdiPlus_::TGPColorPaletteImpl>(Count);
}

// The new item is all zero with a null Value; the caller supplies the buffer through SetValue and
// keeps ownership of it.
IGPPropertyItemPtr TGPPropertyItem::Create()
{
    return std::make_shared<MarletGdiPlus_::TGPPropertyItemImpl>();
}

IGPEncoderParametersPtr TGPEncoderParameters::Create()
{
    return std::make_shared<MarletGdiPlus_::TGPEncoderParametersImpl>();
}
