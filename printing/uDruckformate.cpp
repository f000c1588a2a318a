/*
 * Keeps the settings of a print format in a small tree of data objects and moves them along three
 * routes: from object to object, to and from the file, and to and from a report link. Copying and
 * taking over from a link go through setters, which report a change, while reading from the file
 * and initialising set the plain fields directly. The owned background, header, footer and margin
 * objects are made in InitProperties, and the other methods use them without a null check until
 * FreeProperties. The fallback used for a missing tag and the default given to the writer form
 * pairs that have to be changed together.
 */
#include "printing/uDruckformate.h"

#include <QFile>
#include <QFileInfo>

#include "controls/SchedGrd2.h"
#include "foundation/MarletI18n.h"
#include "foundation/PlatformErrors.h"
#include "foundation/TesmarPaths.h"
#include "printing/MarletDxReportLink.h"
#include "printing/uPlanReportLink.h"

namespace druckformat_detail {

platform::TFont DefaultFont()
{
    return {QStringLiteral("Tahoma"), clWindowText, 8, 0};
}

platform::TFont MakeFont(const char* AName, int ASize, uint8_t AStyle, bool ABlack)
{
    return {QString::fromLatin1(AName), ABlack ? clBlack : clWindowText, ASize, AStyle};
}

// The colour test runs on the result whether or not the tag was there. A font still at
// DefaultFont, with the system's window text colour, therefore comes back black even from a file
// without that tag, unless the caller switches the replacement off.
platform::TFont ReadFont(TMarletDataObjectReader& AReader, const QString& ATag, const platform::TFont& ACurrent,
                         bool ABlackenSystemColor)
{
    platform::TFont font = AReader.ReadVclFont(ATag, ACurrent);
    if (ABlackenSystemColor && font.Color < 0)
        font.Color = clBlack;
    return font;
}

} // namespace druckformat_detail

using namespace druckformat_detail;

namespace {

MARLET_RESOURCESTRING(SDruckformatAbstract, "Die Druckformatklasse %s hat keine Auswahl und keinen Bericht.");

// The file holds the ordinal of an enumerator as one byte. Reordering the enumerators would change
// the meaning of files already written, and an ordinal above 255 would not fit.
template <class E>
uint8_t Ord(E AValue)
{
    return static_cast<uint8_t>(AValue);
}

} // namespace

// ---------------------------------------------------------------------------
// TZETReportBackground

void TZETReportBackground::SetBrush(const platform::TBrush& Value)
{
    if (FBrush == Value)
        return;
    FBrush = Value;
    Change();
}

void TZETReportBackground::SetPicture(const platform::TGraphic* APicture)
{
    // Identity decides here, not content: another graphic object with the same image still
    // replaces the bitmap and reports a change.
    if (APicture && APicture == FPicture.get())
        return;
    auto bitmap = std::make_unique<platform::TBitmap>();
    if (APicture)
        bitmap->SetImage(APicture->Image());
    FPicture = std::move(bitmap);
    Change();
}

void TZETReportBackground::Assign(const TMarletObject* AnObject)
{
    // A null pointer or an object of another class gives null in the cast and leaves this object
    // as it is. The other Assign methods work in the same way.
    const auto* source = dynamic_cast<const TZETReportBackground*>(AnObject);
    if (!source || source == this)
        return;
    SetBkColor(source->FBkColor);
    SetBrush(source->FBrush);
    SetMode(source->FMode);
    if (source->FPicture)
        SetPicture(source->FPicture.get());
    else if (FPicture) {
        // SetPicture(nullptr) would not do here, as it leaves an empty bitmap behind. FPicture
        // would then be set, and WriteProperties would write a graphic for a background that has
        // none.
        FPicture.reset();
        Change();
    }
    SetPictureMode(source->FPictureMode);
}

void TZETReportBackground::InitProperties()
{
    TMarletDataObject::InitProperties();
    FBkColor = clWhite;
    FBrush = platform::TBrush();
    FMode = TdxBackgroundMode::bmNone;
    FPicture.reset();
    FPictureMode = TdxPicturePaintMode::ppmCenter;
}

void TZETReportBackground::FreeProperties()
{
    FPicture.reset();
    TMarletDataObject::FreeProperties();
}

void TZETReportBackground::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FBkColor = AReader.ReadLongInt(QStringLiteral("BkColor"));
    FBrush = AReader.ReadVclBrush(QStringLiteral("Brush"), FBrush);
    FMode = TdxBackgroundMode(AReader.ReadByte(QStringLiteral("Mode")));
    // Ownership passes through the reader: FPicture gives up its picture, and the pointer that
    // comes back, whether the same, a new one or null, is owned again by the reset below.
    platform::TGraphic* picture =
        AReader.ReadVclGraphic(QStringLiteral("Graphic"), platform::TGraphicClass::Bitmap, FPicture.release());
    FPicture.reset(picture);
    FPictureMode = TdxPicturePaintMode(AReader.ReadByte(QStringLiteral("PictureMode")));
}

void TZETReportBackground::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("BkColor"), FBkColor);
    AWriter.WriteVclBrush(QStringLiteral("Brush"), FBrush);
    AWriter.WriteByte(QStringLiteral("Mode"), Ord(FMode));
    // Without a picture no tag is written at all, which keeps "no picture" distinct from an empty
    // bitmap.
    if (FPicture)
        AWriter.WriteVclGraphic(QStringLiteral("Graphic"), FPicture.get());
    AWriter.WriteByte(QStringLiteral("PictureMode"), Ord(FPictureMode));
}

void TZETReportBackground::AssignTo(platform::TReportBackground& ABackground) const
{
    ABackground.BkColor = FBkColor;
    ABackground.Brush = FBrush;
    ABackground.Mode = FMode;
    // A null image stands for "no picture" in the report layer, and AssignFrom tests for it with
    // isNull.
    ABackground.Picture = FPicture ? FPicture->Image() : QImage();
    ABackground.PictureMode = FPictureMode;
}

void TZETReportBackground::AssignFrom(const platform::TReportBackground& ABackground)
{
    SetBkColor(ABackground.BkColor);
    SetBrush(ABackground.Brush);
    SetMode(ABackground.Mode);
    if (!ABackground.Picture.isNull()) {
        // A local bitmap is enough, because SetPicture copies the image into a bitmap of its own.
        platform::TBitmap bitmap;
        bitmap.SetImage(ABackground.Picture);
        SetPicture(&bitmap);
    }
    SetPictureMode(ABackground.PictureMode);
}

// ---------------------------------------------------------------------------
// Page header and footer

void TZETReportPageTitle::SetLeftTitle(const QStringList& Value)
{
    if (FLeftTitle != Value) {
        FLeftTitle = Value;
        Change();
    }
}

void TZETReportPageTitle::SetCenterTitle(const QStringList& Value)
{
    if (FCenterTitle != Value) {
        FCenterTitle = Value;
        Change();
    }
}

void TZETReportPageTitle::SetRightTitle(const QStringList& Value)
{
    if (FRightTitle != Value) {
        FRightTitle = Value;
        Change();
    }
}

void TZETReportPageTitle::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETReportPageTitle*>(AnObject);
    if (!source || source == this)
        return;
    SetBackground(source->FBackground);
    SetFont(source->FFont);
    SetLeftTitle(source->FLeftTitle);
    SetLeftTextAlignY(source->FLeftTextAlignY);
    SetCenterTitle(source->FCenterTitle);
    SetCenterTextAlignY(source->FCenterTextAlignY);
    SetRightTitle(source->FRightTitle);
    SetRightTextAlignY(source->FRightTextAlignY);
}

void TZETReportPageTitle::InitProperties()
{
    TMarletDataObject::InitProperties();
    // The background has to exist before anything else is called: Assign, AssignTo and AssignFrom
    // all go through this pointer.
    FBackground = NewOwned<TZETReportBackground>(this);
    FFont = DefaultFont();
    FLeftTitle.clear();
    FCenterTitle.clear();
    FRightTitle.clear();
    FLeftTextAlignY = FCenterTextAlignY = FRightTextAlignY = TcxTextAlignY::taTop;
}

void TZETReportPageTitle::FreeProperties()
{
    FreeOwned(FBackground);
    TMarletDataObject::FreeProperties();
}

void TZETReportPageTitle::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    ReadOwned(AReader, QStringLiteral("Background"), FBackground, this);
    FFont = ReadFont(AReader, QStringLiteral("Font"), FFont);
    // A missing alignment means taCenterY in a footer, while a header takes the reader's own
    // fallback. A new footer, however, starts with taTop from InitProperties, so the value before
    // reading and the value of a missing tag differ.
    auto alignment = [&](const char* ATag) {
        const QString tag = QString::fromLatin1(ATag);
        return IsFooter() ? TcxTextAlignY(AReader.ReadByte(tag, Ord(TcxTextAlignY::taCenterY)))
                          : TcxTextAlignY(AReader.ReadByte(tag));
    };
    AReader.ReadStringArray(QStringLiteral("LeftTitle"), FLeftTitle);
    FLeftTextAlignY = alignment("LeftTextAlignY");
    AReader.ReadStringArray(QStringLiteral("CenterTitle"), FCenterTitle);
    FCenterTextAlignY = alignment("CenterTextAlignY");
    AReader.ReadStringArray(QStringLiteral("RightTitle"), FRightTitle);
    FRightTextAlignY = alignment("RightTextAlignY");
}

void TZETReportPageTitle::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteDataObject(QStringLiteral("Background"), FBackground);
    AWriter.WriteVclFont(QStringLiteral("Font"), FFont);
    // The counterpart of the lambda in ReadProperties. A footer title at taCenterY is left out and
    // read back as taCenterY, whereas one at taTop differs from the default and is written.
    // Changing the default on one side only would shift the titles of stored footers.
    auto alignment = [&](const char* ATag, TcxTextAlignY AValue) {
        const QString tag = QString::fromLatin1(ATag);
        if (IsFooter())
            AWriter.WriteByte(tag, Ord(AValue), Ord(TcxTextAlignY::taCenterY));
        else
            AWriter.WriteByte(tag, Ord(AValue));
    };
    AWriter.WriteStringArray(QStringLiteral("LeftTitle"), FLeftTitle);
    alignment("LeftTextAlignY", FLeftTextAlignY);
    AWriter.WriteStringArray(QStringLiteral("CenterTitle"), FCenterTitle);
    alignment("CenterTextAlignY", FCenterTextAlignY);
    AWriter.WriteStringArray(QStringLiteral("RightTitle"), FRightTitle);
    alignment("RightTextAlignY", FRightTextAlignY);
}

// Writes into the caller's structure and leaves this object unchanged, so a const format can fill
// any number of links.
void TZETReportPageTitle::AssignTo(platform::TReportPageTitle& ATitle) const
{
    FBackground->AssignTo(ATitle.Background);
    ATitle.Font = FFont;
    ATitle.LeftTitle = FLeftTitle;
    ATitle.CenterTitle = FCenterTitle;
    ATitle.RightTitle = FRightTitle;
    ATitle.LeftTextAlignY = FLeftTextAlignY;
    ATitle.CenterTextAlignY = FCenterTextAlignY;
    ATitle.RightTextAlignY = FRightTextAlignY;
}

// The opposite direction uses the setters, so that only values that really differ are reported.
// The background is filled in place and stays the same owned object.
void TZETReportPageTitle::AssignFrom(const platform::TReportPageTitle& ATitle)
{
    FBackground->AssignFrom(ATitle.Background);
    SetFont(ATitle.Font);
    SetLeftTitle(ATitle.LeftTitle);
    SetCenterTitle(ATitle.CenterTitle);
    SetRightTitle(ATitle.RightTitle);
    SetLeftTextAlignY(ATitle.LeftTextAlignY);
    SetCenterTextAlignY(ATitle.CenterTextAlignY);
    SetRightTextAlignY(ATitle.RightTextAlignY);
}

// ---------------------------------------------------------------------------
// Margins

void TZETReportPageMargins::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETReportPageMargins*>(AnObject);
    if (!source || source == this)
        return;
    SetBottom(source->FBottom);
    SetLeft(source->FLeft);
    SetRight(source->FRight);
    SetTop(source->FTop);
}

void TZETReportPageMargins::InitProperties()
{
    TMarletDataObject::InitProperties();
    // The same 12700 stands in the field initialisers, here, and as the default when reading and
    // writing. A margin left out on saving gets its value from the reader, so changing one place
    // alone would alter the margins of existing files.
    FBottom = FLeft = FRight = FTop = 12700;
}

void TZETReportPageMargins::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FBottom = AReader.ReadLongInt(QStringLiteral("Bottom"), 12700);
    FLeft = AReader.ReadLongInt(QStringLiteral("Left"), 12700);
    FRight = AReader.ReadLongInt(QStringLiteral("Right"), 12700);
    FTop = AReader.ReadLongInt(QStringLiteral("Top"), 12700);
}

void TZETReportPageMargins::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("Bottom"), FBottom, 12700);
    AWriter.WriteLongInt(QStringLiteral("Left"), FLeft, 12700);
    AWriter.WriteLongInt(QStringLiteral("Right"), FRight, 12700);
    AWriter.WriteLongInt(QStringLiteral("Top"), FTop, 12700);
}

// ---------------------------------------------------------------------------
// TZETDruckformat

void TZETDruckformat::Assign(const TMarletObject* AnObject)
{
    const auto* s = dynamic_cast<const TZETDruckformat*>(AnObject);
    if (!s || s == this)
        return;
    // The name is copied along with the settings, so a copy carries the name of its source until
    // the caller gives it another.
    SetName(s->FName);
    // This setter and those for the footer, header and margins copy the contents into the objects
    // this format already owns; the two formats never share one.
    SetBackground(s->FBackground);
    SetCenterOnPageH(s->FCenterOnPageH);
    SetCenterOnPageV(s->FCenterOnPageV);
    SetDateFormat(s->FDateFormat);
    SetDMPaper(s->FDMPaper);
    SetGrayshading(s->FGrayshading);
    SetNamePatternHeader(s->FNamePatternHeader);
    SetNamePatternCell(s->FNamePatternCell);
    SetPageOrientation(s->FPageOrientation);
    SetPageFooter(s->FPageFooter);
    SetPageHeader(s->FPageHeader);
    SetPageMargins(s->FPageMargins);
    SetPageHeight(s->FPageHeight);
    SetPageOrder(s->FPageOrder);
    SetPageWidth(s->FPageWidth);
    SetPaperSource(s->FPaperSource);
    SetReverseTitlesOnEvenPages(s->FReverseTitlesOnEvenPages);
    SetScaleFactor(s->FScaleFactor);
    SetScaleMode(s->FScaleMode);
    SetSeitenumbruch(s->FSeitenumbruch);
    SetWordBreak(s->FWordBreak);
    SetTimeFormat(s->FTimeFormat);
    SetPrintLogo(s->FPrintLogo);
    SetLogoFileName(s->FLogoFileName);
    SetLogoAlignment(s->FLogoAlignment);
    SetCellLinePadding(s->FCellLinePadding);
    SetLeftPadding(s->FLeftPadding);
    SetRightPadding(s->FRightPadding);
    SetTopPadding(s->FTopPadding);
    SetBottomPadding(s->FBottomPadding);
}

// Page width and height are left at 0, which marks a format that has not taken a page from a link
// yet; AssignToReportLink tests for that.
void TZETDruckformat::InitProperties()
{
    TMarletDataObject::InitProperties();
    FBackground = NewOwned<TZETReportBackground>(this);
    FPageFooter = NewOwned<TZETReportPageFooter>(this);
    FPageHeader = NewOwned<TZETReportPageHeader>(this);
    FPageMargins = NewOwned<TZETReportPageMargins>(this);
    // A new format starts with 3, but a file without the tag gives 2. The writer's default is 2 as
    // well, so the 3 of a new format is stored explicitly.
    FTimeFormat = 3;
    FScaleFactor = 100;
}

void TZETDruckformat::FreeProperties()
{
    FreeOwned(FBackground);
    FreeOwned(FPageFooter);
    FreeOwned(FPageHeader);
    FreeOwned(FPageMargins);
    TMarletDataObject::FreeProperties();
}

// Makes the other formats of the same storage drop their references to this one before it goes, as
// they would otherwise keep a pointer to a freed object. A copy outside a storage has nobody to
// tell. While the whole storage is being released the walk is skipped, because the other formats
// are going too.
void TZETDruckformat::BeforeDestruction()
{
    if (TZETDruckformate* storage = Druckformate(); storage && !storage->IsReleasing()) {
        TZETDruckformatliste* list = storage->Formate();
        // The list is walked by index, so an override of ForgetFormat must not remove or reorder
        // formats in it.
        for (int32_t i = 0; list && i < list->Count(); ++i)
            if (TZETDruckformat* other = list->GetItem(i); other != this)
                other->ForgetFormat(this);
    }
    TMarletDataObject::BeforeDestruction();
}

// The base class holds no references to other formats, so it has nothing to drop; a subclass with
// such a field has to override this.
void TZETDruckformat::ForgetFormat(const TZETDruckformat*) {}

// Null for a format outside a print-format storage; BeforeDestruction depends on that to leave
// such copies alone.
TZETDruckformate* TZETDruckformat::Druckformate() const
{
    return DataCast<TZETDruckformate>(Storage());
}

void TZETDruckformat::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FName = AReader.ReadString(QStringLiteral("Name"));
    ReadOwned(AReader, QStringLiteral("Background"), FBackground, this);
    FCenterOnPageH = AReader.ReadBoolean(QStringLiteral("CenterOnPageH"), false);
    FCenterOnPageV = AReader.ReadBoolean(QStringLiteral("CenterOnPageV"), false);
    // Here, as for PrintLogo and LogoFileName below, a missing tag keeps the present value, so an
    // initial value set by a subclass survives. Most other scalar settings fall back to a fixed
    // value instead.
    FDateFormat = AReader.ReadByte(QStringLiteral("DateFormat"), uint8_t(FDateFormat));
    FDMPaper = AReader.ReadLongInt(QStringLiteral("DMPaper"), 1);
    FGrayshading = AReader.ReadBoolean(QStringLiteral("Grayshading"), false);
    FNamePatternHeader = AReader.ReadString(QStringLiteral("NamePatternHeader"), QString());
    FNamePatternCell = AReader.ReadString(QStringLiteral("NamePatternCell"), QString());
    FPageOrientation = TdxPrinterOrientation(AReader.ReadByte(QStringLiteral("PageOrientation"), 0));
    ReadOwned(AReader, QStringLiteral("PageFooter"), FPageFooter, this);
    ReadOwned(AReader, QStringLiteral("PageHeader"), FPageHeader, this);
    ReadOwned(AReader, QStringLiteral("PageMargins"), FPageMargins, this);
    // Together with the width of 210000 this is A4 in thousandths of a millimetre: 297 mm gives
    // 297000. A missing tag therefore means A4, while the 0 of a format without a page differs
    // from the default and has to be written to be told apart.
    FPageHeight = AReader.ReadLongInt(QStringLiteral("PageHeight"), 297000);
    FPageOrder = TdxPageOrder(AReader.ReadByte(QStringLiteral("PageOrder"), 0));
    FPageWidth = AReader.ReadLongInt(QStringLiteral("PageWidth"), 210000);
    FPaperSource = AReader.ReadByte(QStringLiteral("PaperSource"), 7);
    FReverseTitlesOnEvenPages = AReader.ReadBoolean(QStringLiteral("ReverseTitlesOnEvenPages"), false);
    FScaleFactor = AReader.ReadLongInt(QStringLiteral("ScaleFactor"), 100);
    FScaleMode = TdxScaleMode(AReader.ReadByte(QStringLiteral("ScaleMode"), 0));
    FSeitenumbruch = AReader.ReadBoolean(QStringLiteral("Seitenumbruch"), false);
    FWordBreak = AReader.ReadBoolean(QStringLiteral("WordBreak"), false);
    FTimeFormat = AReader.ReadByte(QStringLiteral("TimeFormat"), 2);
    FPrintLogo = AReader.ReadBoolean(QStringLiteral("PrintLogo"), FPrintLogo);
    FLogoFileName = AReader.ReadString(QStringLiteral("LogoFileName"), FLogoFileName);
    FLogoAlignment = TAlignment(AReader.ReadByte(QStringLiteral("LogoAlignment"), 0));
    FCellLinePadding = AReader.ReadLongInt(QStringLiteral("CellLinePadding"), 0);
    FLeftPadding = AReader.ReadLongInt(QStringLiteral("LeftPadding"), 0);
    FRightPadding = AReader.ReadLongInt(QStringLiteral("RightPadding"), 0);
    FTopPadding = AReader.ReadLongInt(QStringLiteral("TopPadding"), 0);
    FBottomPadding = AReader.ReadLongInt(QStringLiteral("BottomPadding"), 0);
}

// Values equal to the given default can be left out, since ReadProperties supplies them again: a
// scale factor of 100 comes back as 100 from a file without the tag. A new setting needs the same
// tag and the same default in both methods, and a line in Assign to reach copies.
void TZETDruckformat::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Name"), FName);
    AWriter.WriteDataObject(QStringLiteral("Background"), FBackground);
    AWriter.WriteBoolean(QStringLiteral("CenterOnPageH"), FCenterOnPageH, false);
    AWriter.WriteBoolean(QStringLiteral("CenterOnPageV"), FCenterOnPageV, false);
    // The field is an int32_t but is stored as one byte, as are PaperSource and TimeFormat. Only 0
    // to 255 survive saving; 256 would come back as 0.
    AWriter.WriteByte(QStringLiteral("DateFormat"), uint8_t(FDateFormat), 0);
    AWriter.WriteLongInt(QStringLiteral("DMPaper"), FDMPaper, 1);
    AWriter.WriteBoolean(QStringLiteral("Grayshading"), FGrayshading, false);
    AWriter.WriteString(QStringLiteral("NamePatternHeader"), FNamePatternHeader);
    AWriter.WriteString(QStringLiteral("NamePatternCell"), FNamePatternCell);
    AWriter.WriteByte(QStringLiteral("PageOrientation"), Ord(FPageOrientation), 0);
    AWriter.WriteDataObject(QStringLiteral("PageFooter"), FPageFooter);
    AWriter.WriteDataObject(QStringLiteral("PageHeader"), FPageHeader);
    AWriter.WriteDataObject(QStringLiteral("PageMargins"), FPageMargins);
    AWriter.WriteLongInt(QStringLiteral("PageHeight"), FPageHeight, 297000);
    AWriter.WriteByte(QStringLiteral("PageOrder"), Ord(FPageOrder), 0);
    AWriter.WriteLongInt(QStringLiteral("PageWidth"), FPageWidth, 210000);
    AWriter.WriteByte(QStringLiteral("PaperSource"), uint8_t(FPaperSource), 7);
    AWriter.WriteBoolean(QStringLiteral("ReverseTitlesOnEvenPages"), FReverseTitlesOnEvenPages, false);
    AWriter.WriteLongInt(QStringLiteral("ScaleFactor"), FScaleFactor, 100);
    AWriter.WriteByte(QStringLiteral("ScaleMode"), Ord(FScaleMode), 0);
    AWriter.WriteBoolean(QStringLiteral("Seitenumbruch"), FSeitenumbruch, false);
    AWriter.WriteBoolean(QStringLiteral("WordBreak"), FWordBreak, false);
    AWriter.WriteByte(QStringLiteral("TimeFormat"), uint8_t(FTimeFormat), 2);
    AWriter.WriteBoolean(QStringLiteral("PrintLogo"), FPrintLogo, false);
    AWriter.WriteString(QStringLiteral("LogoFileName"), FLogoFileName, QString());
    AWriter.WriteByte(QStringLiteral("LogoAlignment"), Ord(FLogoAlignment), 0);
    AWriter.WriteLongInt(QStringLiteral("CellLinePadding"), FCellLinePadding, 0);
    AWriter.WriteLongInt(QStringLiteral("LeftPadding"), FLeftPadding, 0);
    AWriter.WriteLongInt(QStringLiteral("RightPadding"), FRightPadding, 0);
    AWriter.WriteLongInt(QStringLiteral("TopPadding"), FTopPadding, 0);
    AWriter.WriteLongInt(QStringLiteral("BottomPadding"), FBottomPadding, 0);
}

// Reached only by a format class without its own answers. ComponentClass, PlanDataClass and
// ReportLinkClass all come through here, so each of them throws for such a class, with the class
// name in the message.
const TZETDruckformatKlassen& TZETDruckformat::Klassen() const
{
    throw platform::EAbstractError(platform::ResFormat(SDruckformatAbstract, QString::fromLatin1(DataClass()->ClassName)));
}

// Virtual, so that a subclass can pass on further settings of its own kind of link. A null link is
// ignored.
void TZETDruckformat::AssignToReportLink(platform::TReportLinkBase* AReportLink) const
{
    if (!AReportLink)
        return;
    AReportLink->SetDateFormat(FDateFormat);
    AReportLink->SetTimeFormat(FTimeFormat);
    // This is the link's own page taken by reference, so the assignments below change the link at
    // once.
    platform::TReportPrinterPage& page = AReportLink->RealPrinterPage();
    page.CenterOnPageH = FCenterOnPageH;
    page.CenterOnPageV = FCenterOnPageV;
    page.DMPaper = FDMPaper;
    page.GrayShading = FGrayshading;
    page.Orientation = FPageOrientation;
    page.PageOrder = FPageOrder;
    // A format that never took a page from a link holds no paper size: the
    // paper of its code stands in, else the link keeps its own.
    if (FPageWidth > 0 && FPageHeight > 0) {
        page.PageSize = QSize(FPageWidth, FPageHeight);
    } else if (const QPageSize size = platform::DMPaperToPageSize(FDMPaper); size.isValid()) {
        // The size is converted from millimetres to thousandths and rounded by adding 0.5 before
        // the cast cuts off the fraction. A sheet 215.9 mm wide gives 215900 even if the product
        // comes out slightly below that.
        const QSizeF mm = size.size(QPageSize::Millimeter);
        page.PageSize = QSize(int(mm.width() * 1000 + 0.5), int(mm.height() * 1000 + 0.5));
    }
    page.PaperSource = FPaperSource;
    page.ReverseTitlesOnEvenPages = FReverseTitlesOnEvenPages;
    page.ScaleFactor = 100;
    page.ScaleMode = FScaleMode;
    FPageFooter->AssignTo(page.PageFooter);
    FPageHeader->AssignTo(page.PageHeader);
    // The values are matched by position, in the order left, top, right, bottom. That differs from
    // the alphabetical order used in the margins class.
    page.Margins = {FPageMargins->Left(), FPageMargins->Top(), FPageMargins->Right(), FPageMargins->Bottom()};
    // The settings from here on exist only on certain kinds of link, so the cast decides whether
    // they apply. This test and the one for name patterns are independent: a link may pass both,
    // one or neither.
    if (auto* link = dynamic_cast<TMarletDxReportLink*>(AReportLink)) {
        link->SetPrintLogo(FPrintLogo);
        link->SetLogoFileName(FLogoFileName);
        link->SetLogoAlignment(FLogoAlignment);
        link->SetCellLinePadding(FCellLinePadding);
        link->SetLeftPadding(FLeftPadding);
        link->SetRightPadding(FRightPadding);
        link->SetTopPadding(FTopPadding);
        link->SetBottomPadding(FBottomPadding);
        link->SetWordBreak(FWordBreak);
        link->SetSeitenumbruch(FSeitenumbruch);
    }
    if (auto* link = dynamic_cast<TZETNamePatternLink*>(AReportLink)) {
        link->SetNamePatternHeader(FNamePatternHeader);
        link->SetNamePatternCell(FNamePatternCell);
    }
}

// Takes the settings over through the setters, so a link that changed nothing in a scalar setting
// reports nothing for it. An override in a subclass has to call this one as well, or the shared
// settings are not taken over.
void TZETDruckformat::AssignFromReportLink(const platform::TReportLinkBase* AReportLink)
{
    if (!AReportLink)
        return;
    SetDateFormat(AReportLink->DateFormat());
    SetTimeFormat(AReportLink->TimeFormat());
    const platform::TReportPrinterPage& page = AReportLink->RealPrinterPage();
    FBackground->AssignFrom(page.Background);
    SetCenterOnPageH(page.CenterOnPageH);
    SetCenterOnPageV(page.CenterOnPageV);
    SetDMPaper(page.DMPaper);
    SetGrayshading(page.GrayShading);
    SetPageOrientation(page.Orientation);
    // From here on the format holds a paper size of its own. If both sides are above 0, the next
    // AssignToReportLink uses them and no longer derives the size from the paper code.
    SetPageHeight(page.PageSize.height());
    SetPageOrder(page.PageOrder);
    SetPageWidth(page.PageSize.width());
    SetPaperSource(page.PaperSource);
    SetReverseTitlesOnEvenPages(page.ReverseTitlesOnEvenPages);
    SetScaleMode(page.ScaleMode);
    FPageFooter->AssignFrom(page.PageFooter);
    FPageHeader->AssignFrom(page.PageHeader);
    // The owned margins object stays in place and only its values change, so pointers obtained
    // from PageMargins remain valid.
    FPageMargins->SetLeft(page.Margins.Left);
    FPageMargins->SetTop(page.Margins.Top);
    FPageMargins->SetRight(page.Margins.Right);
    FPageMargins->SetBottom(page.Margins.Bottom);
    // The same two tests as in AssignToReportLink. With a link of another kind the logo, padding,
    // break and name pattern settings keep the values the format already has.
    if (auto* link = dynamic_cast<const TMarletDxReportLink*>(AReportLink)) {
        SetPrintLogo(link->PrintLogo());
        SetLogoFileName(link->LogoFileName());
        SetLogoAlignment(link->LogoAlignment());
        SetCellLinePadding(link->CellLinePadding());
        SetLeftPadding(link->LeftPadding());
        SetRightPadding(link->RightPadding());
        SetTopPadding(link->TopPadding());
        SetBottomPadding(link->BottomPadding());
        SetWordBreak(link->WordBreak());
        SetSeitenumbruch(link->Seitenumbruch());
    }
    if (auto* link = dynamic_cast<const TZETNamePatternLink*>(AReportLink)) {
        SetNamePatternHeader(link->NamePatternHeader());
        SetNamePatternCell(link->NamePatternCell());
    }
}

// ---------------------------------------------------------------------------

TZETDruckformat* TZETDruckformatliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETDruckformat>(TMarletDataList::GetItem(Index));
}

void TZETDruckformatliste::InitProperties()
{
    TMarletDataList::InitProperties();
    // The item class is the abstract base, as the entries belong to its various subclasses. It is
    // set after the base initialisation, so that the list's own setup cannot replace it.
    SetItemClass(TZETDruckformat::StaticDataClass());
}
