#pragma once
// Print formats: named, stored sets of page and layout settings for one kind
// of printout. The base class with its page objects (background, page
// header and footer, margins), the list of formats, the transfer of the
// settings into a report link and back, the class table of every format
// class, and the process-wide storage of the print-format file.
#include <QString>
#include <QStringList>

#include <memory>

#include "foundation/MarletDataObjects.h"
#include "printing/ReportLayer.h"

class TZETDruckformat;
class TZETDruckformate;

// A scalar or string property of a print-format object: getter, a setter
// that calls Change only on a change, and the field with its initial value.
#define ZET_DRUCK_PROPERTY(Type, Name, ...)                                                   \
public:                                                                                       \
    Type Name() const { return F##Name; }                                                     \
    void Set##Name(Type Value)                                                                \
    {                                                                                         \
        if (F##Name != Value) {                                                               \
            F##Name = Value;                                                                  \
            Change();                                                                         \
        }                                                                                     \
    }                                                                                         \
                                                                                              \
private:                                                                                      \
    Type F##Name{__VA_ARGS__};

// An owned settings object: the getter gives it, the setter copies the given
// one into it with Assign.
#define ZET_DRUCK_OWNED(Type, Name)                                                           \
public:                                                                                       \
    Type* Name() const { return F##Name; }                                                    \
    void Set##Name(const Type* Value)                                                         \
    {                                                                                         \
        if (Value && Value != F##Name)                                                        \
            F##Name->Assign(Value);                                                           \
    }                                                                                         \
                                                                                              \
private:                                                                                      \
    Type* F##Name = nullptr;

// A font property (stored with VclFont); the setter copies the font.
#define ZET_DRUCK_FONT(Name)                                                                  \
public:                                                                                       \
    const platform::TFont& Name() const { return F##Name; }                                   \
    void Set##Name(const platform::TFont& Value)                                              \
    {                                                                                         \
        if (!(F##Name == Value)) {                                                            \
            F##Name = Value;                                                                  \
            Change();                                                                         \
        }                                                                                     \
    }                                                                                         \
                                                                                              \
private:                                                                                      \
    platform::TFont F##Name;

namespace druckformat_detail {

// The font of a new settings object: the platform's default font, whose
// colour is the system's window text colour.
platform::TFont DefaultFont();
platform::TFont MakeFont(const char* AName, int ASize, uint8_t AStyle, bool ABlack);
// Reads a font (kept when missing); a negative colour becomes black when asked.
platform::TFont ReadFont(TMarletDataObjectReader& AReader, const QString& ATag, const platform::TFont& ACurrent,
                         bool ABlackenSystemColor = true);
// Reads an owned object into AField (kept when missing) and keeps it owned by AOwner.
template <class T>
void ReadOwned(TMarletDataObjectReader& AReader, const QString& ATag, T*& AField, TMarletDataAbstractObject* AOwner)
{
    T* result = AReader.ReadDataObjectAs<T>(ATag, AField);
    if (result) {
        result->SetOwner(AOwner);
        AField = result;
    }
}
// A new owned object of class T.
template <class T>
T* NewOwned(TMarletDataAbstractObject* AOwner)
{
    return NewDataObject<T>(AOwner);
}
template <class T>
void FreeOwned(T*& AnObject)
{
    TMarletDataAbstractObject::Release(AnObject);
    AnObject = nullptr;
}

} // namespace druckformat_detail

// ---------------------------------------------------------------------------
// Page objects

class TZETReportBackground : public TMarletDataObject
{
    MARLET_DATA_CLASS(TZETReportBackground, TMarletDataObject, "TZETReportBackground")
    ZET_DRUCK_PROPERTY(TColor, BkColor, clWhite)
    ZET_DRUCK_PROPERTY(TdxBackgroundMode, Mode, TdxBackgroundMode::bmNone)
    ZET_DRUCK_PROPERTY(TdxPicturePaintMode, PictureMode, TdxPicturePaintMode::ppmCenter)
public:
    const platform::TBrush& Brush() const { return FBrush; }
    void SetBrush(const platform::TBrush& Value);
    // The picture, none when none is set.
    const platform::TGraphic* Picture() const { return FPicture.get(); }
    // Keeps a bitmap copied from APicture (an empty bitmap for none); the
    // picture it holds already changes nothing.
    void SetPicture(const platform::TGraphic* APicture);

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

    // To and from the report layer's background.
    void AssignTo(platform::TReportBackground& ABackground) const;
    void AssignFrom(const platform::TReportBackground& ABackground);

protected:
    TZETReportBackground() = default;

private:
    platform::TBrush FBrush;
    std::unique_ptr<platform::TGraphic> FPicture;
};

// The page header or footer: three titles with their vertical alignments.
class TZETReportPageTitle : public TMarletDataObject
{
    MARLET_ABSTRACT_DATA_CLASS(TZETReportPageTitle, TMarletDataObject, "TZETReportPageTitle")
    ZET_DRUCK_OWNED(TZETReportBackground, Background)
    ZET_DRUCK_FONT(Font)
    ZET_DRUCK_PROPERTY(TcxTextAlignY, LeftTextAlignY, TcxTextAlignY::taTop)
    ZET_DRUCK_PROPERTY(TcxTextAlignY, CenterTextAlignY, TcxTextAlignY::taTop)
    ZET_DRUCK_PROPERTY(TcxTextAlignY, RightTextAlignY, TcxTextAlignY::taTop)
public:
    const QStringList& LeftTitle() const { return FLeftTitle; }
    void SetLeftTitle(const QStringList& Value);
    const QStringList& CenterTitle() const { return FCenterTitle; }
    void SetCenterTitle(const QStringList& Value);
    const QStringList& RightTitle() const { return FRightTitle; }
    void SetRightTitle(const QStringList& Value);

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

    void AssignTo(platform::TReportPageTitle& ATitle) const;
    void AssignFrom(const platform::TReportPageTitle& ATitle);

protected:
    TZETReportPageTitle() = default;
    // The footer leaves out alignments of taCenterY and reads them as such.
    virtual bool IsFooter() const { return false; }

private:
    QStringList FLeftTitle;
    QStringList FCenterTitle;
    QStringList FRightTitle;
};

class TZETReportPageHeader : public TZETReportPageTitle
{
    MARLET_DATA_CLASS(TZETReportPageHeader, TZETReportPageTitle, "TZETReportPageHeader")
protected:
    TZETReportPageHeader() = default;
};

class TZETReportPageFooter : public TZETReportPageTitle
{
    MARLET_DATA_CLASS(TZETReportPageFooter, TZETReportPageTitle, "TZETReportPageFooter")
protected:
    TZETReportPageFooter() = default;
    bool IsFooter() const override { return true; }
};

class TZETReportPageMargins : public TMarletDataObject
{
    MARLET_DATA_CLASS(TZETReportPageMargins, TMarletDataObject, "TZETReportPageMargins")
    ZET_DRUCK_PROPERTY(int32_t, Bottom, 12700)
    ZET_DRUCK_PROPERTY(int32_t, Left, 12700)
    ZET_DRUCK_PROPERTY(int32_t, Right, 12700)
    ZET_DRUCK_PROPERTY(int32_t, Top, 12700)
public:
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETReportPageMargins() = default;
};

// ---------------------------------------------------------------------------
// The format base

// The answers of a format class's three class queries: the selection class
// that collects the objects, the plan class that may be selected, the report
// link class that builds the printout (named; the links register under the
// same names). All empty for the collective format.
struct TZETDruckformatKlassen
{
    const char* ComponentClass = nullptr;
    TMarletDataClass DataClass = nullptr;
    const char* ReportLinkClass = nullptr;
};

class TZETDruckformat : public TMarletDataObject
{
    MARLET_ABSTRACT_DATA_CLASS(TZETDruckformat, TMarletDataObject, "TZETDruckformat")
    ZET_DRUCK_PROPERTY(QString, Name)
    ZET_DRUCK_OWNED(TZETReportBackground, Background)
    ZET_DRUCK_PROPERTY(bool, CenterOnPageH, false)
    ZET_DRUCK_PROPERTY(bool, CenterOnPageV, false)
    ZET_DRUCK_PROPERTY(int32_t, DateFormat, 0)
    ZET_DRUCK_PROPERTY(int32_t, DMPaper, 0)
    ZET_DRUCK_PROPERTY(bool, Grayshading, false)
    ZET_DRUCK_PROPERTY(QString, NamePatternHeader)
    ZET_DRUCK_PROPERTY(QString, NamePatternCell)
    ZET_DRUCK_PROPERTY(TdxPrinterOrientation, PageOrientation, TdxPrinterOrientation::poPortrait)
    ZET_DRUCK_OWNED(TZETReportPageFooter, PageFooter)
    ZET_DRUCK_OWNED(TZETReportPageHeader, PageHeader)
    ZET_DRUCK_OWNED(TZETReportPageMargins, PageMargins)
    ZET_DRUCK_PROPERTY(int32_t, PageHeight, 0)
    ZET_DRUCK_PROPERTY(TdxPageOrder, PageOrder, TdxPageOrder::poOverThenDown)
    ZET_DRUCK_PROPERTY(int32_t, PageWidth, 0)
    ZET_DRUCK_PROPERTY(int32_t, PaperSource, 0)
    ZET_DRUCK_PROPERTY(bool, ReverseTitlesOnEvenPages, false)
    ZET_DRUCK_PROPERTY(int32_t, ScaleFactor, 100)
    ZET_DRUCK_PROPERTY(TdxScaleMode, ScaleMode, TdxScaleMode::smAdjust)
    ZET_DRUCK_PROPERTY(bool, Seitenumbruch, false)
    ZET_DRUCK_PROPERTY(bool, WordBreak, false)
    ZET_DRUCK_PROPERTY(int32_t, TimeFormat, 3)
    ZET_DRUCK_PROPERTY(bool, PrintLogo, false)
    ZET_DRUCK_PROPERTY(QString, LogoFileName)
    ZET_DRUCK_PROPERTY(TAlignment, LogoAlignment)
    ZET_DRUCK_PROPERTY(int32_t, CellLinePadding, 0)
    ZET_DRUCK_PROPERTY(int32_t, LeftPadding, 0)
    ZET_DRUCK_PROPERTY(int32_t, RightPadding, 0)
    ZET_DRUCK_PROPERTY(int32_t, TopPadding, 0)
    ZET_DRUCK_PROPERTY(int32_t, BottomPadding, 0)
public:
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

    // The class queries; a class that does not answer them raises the
    // abstract-call error.
    virtual const TZETDruckformatKlassen& Klassen() const;
    const char* ComponentClass() const { return Klassen().ComponentClass; }
    TMarletDataClass PlanDataClass() const { return Klassen().DataClass; }
    const char* ReportLinkClass() const { return Klassen().ReportLinkClass; }

    virtual void AssignToReportLink(platform::TReportLinkBase* AReportLink) const;
    virtual void AssignFromReportLink(const platform::TReportLinkBase* AReportLink);

    // The storage the format lives in (none for a copy made for a dialog).
    TZETDruckformate* Druckformate() const;

    // Drops every reference this format holds to AFormat (a format of the
    // same storage that is being freed); fields are set directly, without
    // Change.
    virtual void ForgetFormat(const TZETDruckformat* AFormat);

protected:
    TZETDruckformat() = default;
    // Initial values a subclass gives the base's switches, without Change.
    void InitSwitches(bool ASeitenumbruch, bool AWordBreak)
    {
        FSeitenumbruch = ASeitenumbruch;
        FWordBreak = AWordBreak;
    }
    // The release clean-up runs while the format still stands in its list.
    void BeforeDestruction() override;
};

class TZETDruckformatliste : public TMarletDataList
{
    MARLET_DATA_CLASS(TZETDruckformatliste, TMarletDataList, "TZETDruckformatliste")
public:
    TZETDruckformat* GetItem(int32_t Index) const override;
    // Print formats only: a file that puts anything else here is damaged.
    void InitProperties() override;

protected:
    TZETDruckformatliste() = default;
};

// ---------------------------------------------------------------------------
// The storage

// The release of the print-format file this program writes.
inline constexpr const char* ZETDruckformatRelease = "6.0.173";

class TZETDruckformate : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETDruckformate, TMarletDataStorage, "TZETDruckformate")
public:
    const QString& DataformatVersion() const { return FDataformatVersion; }
    void SetDataformatVersion(const QString& Value) { FDataformatVersion = Value; }
    TZETDruckformatliste* Formate() const { return FFormate; }
    QString TemplateFileName() const { return GetTemplateFileName(); }
    // The template path; empty: the installation's.
    void SetTemplateFileName(const QString& Value) { FTemplateFileName = Value; }

    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    QString GetDefaultFileName() const override;
    QString GetTemplateFileName() const override;

    // Loads the file (or the template); a damaged file is kept as "<name>.bak",
    // the storage then holds the built-in formats, and the reader's error
    // is passed on in German.
    void LoadFromFile(const QString& AFileName) override;
    using TMarletDataStorage::LoadFromFile;

    // True while the storage is cleared or destroyed: formats freed then do
    // not clean up references.
    bool IsReleasing() const;

protected:
    TZETDruckformate() = default;

private:
    QString FDataformatVersion;
    QString FTemplateFileName;
    TZETDruckformatliste* FFormate = nullptr;
};

// The process-wide print-format storage (nil before initialisation).
TZETDruckformate* GetDruckformate();

// Registers the print-format classes and creates the storage; frees it.
void InitializeDruckformate();
void FinalizeDruckformate();
