/*
 * Declares the settings behind printed lists as a tree of data objects: a format holds its title,
 * information and table objects, the table holds an ordered column list, and a column holds one
 * content number. The shared work sits in base classes that know contents as plain bytes. Macros
 * then stamp out thin typed classes for three families, so that a base method reaches the right
 * enumeration, caption and item class through virtual calls. Formats pass their settings to a
 * report link and take them back from it. Where one format refers to another without owning it,
 * ForgetFormat is the place to drop the pointer.
 */
#pragma once
// The list print formats, which lay out tables (the teacher time account,
// the event and course lists, the substitution lists), their title,
// information and table settings with the ordered columns, and the
// collective format that prints other formats in one job.
#include "plan/uPublishUtils.h"
#include "printing/uPlanDruckformate.h"

// Raised when a format cannot take part where it was asked to.
class EZETDruckformatError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// ---------------------------------------------------------------------------
// Columns

// A column of a list: its content (an ordinal of the family's enumeration),
// heading, width and whether equal values repeat.
class TZETListenSpalte : public TMarletDataObject
{
    // The content is kept as a bare ordinal because three enumerations share this class. The
    // derived class knows which enumeration the number belongs to, so an ordinal must not be
    // carried from a column of one family to a column of another, where the same number can name a
    // different content.
    MARLET_ABSTRACT_DATA_CLASS(TZETListenSpalte, TMarletDataObject, "TZETListenSpalte")
    ZET_DRUCK_PROPERTY(int32_t, Breite, 0)
    ZET_DRUCK_PROPERTY(bool, InhaltNichtWiederholen, false)
    ZET_DRUCK_PROPERTY(QString, Überschrift)
public:
    // Returns the raw number for code that works on any family. Code that knows the family uses
    // Inhalt() of the derived class, which casts this same value to the enumeration.
    uint8_t InhaltOrdinal() const { return FInhalt; }
    // A different content also takes its caption as the heading.
    void SetInhaltOrdinal(uint8_t Value);
    // The caption of the current content with the open plan.
    QString Name() const { return Caption(FInhalt); }
    // Takes the ordinal as a parameter instead of using the current content, so a caller can also
    // ask for the caption of a content the column does not have, for instance while running from 0
    // to InhaltCount() - 1.
    virtual QString Caption(uint8_t AnInhalt) const = 0;
    // The number of contents of the family.
    virtual int InhaltCount() const = 0;

    // A setting added to this class needs its line in each of these four overrides, or it gets
    // lost on copying, on starting afresh or on the way through the file.
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    // Protected here and in the derived classes, so outside code cannot build a column with a
    // plain new. The table makes one with NewDataObject in its NewSpalte, and a list is told its
    // item class through SetItemClass.
    TZETListenSpalte() = default;

private:
    // One byte, in line with the uint8_t casts of the typed SetInhalt. It leaves room for ordinals
    // 0 to 255, while the largest family below has 31 contents.
    uint8_t FInhalt = 0;
};

// Stamps out the column class of one family. The typed Inhalt and SetInhalt just cast and pass on
// to the ordinal methods, so a content set by its enumeration value also goes through
// SetInhaltOrdinal and its change of heading. The macro declares Caption without defining it, so a
// new family needs its own definition as well.
#define ZET_SPALTE_CLASS(Class, PublicName, InhaltType, CaptionFunction, Count)                \
    class Class : public TZETListenSpalte                                                     \
    {                                                                                         \
        MARLET_DATA_CLASS(Class, TZETListenSpalte, PublicName)                                \
    public:                                                                                   \
        InhaltType Inhalt() const { return InhaltType(InhaltOrdinal()); }                     \
        void SetInhalt(InhaltType Value) { SetInhaltOrdinal(uint8_t(Value)); }                \
        QString Caption(uint8_t AnInhalt) const override;                                     \
        int InhaltCount() const override { return Count; }                                    \
                                                                                              \
    protected:                                                                                \
        Class() = default;                                                                    \
    };

// The last argument is what InhaltCount returns. It is typed in by hand, so it has to grow with
// the enumeration. Counted from 0, a value of 7 gives the ordinals 0 to 6, 31 gives 0 to 30 and 25
// gives 0 to 24.
ZET_SPALTE_CLASS(TZETLehrerSollIstVergleichSpalte, "LehrerSollIstVergleichSpalte",
                 TZETLehrerSollIstVergleichSpalteninhalt, GetLehrerSollIstSpaltenText, 7)
ZET_SPALTE_CLASS(TZETVeranstaltungslisteSpalte, "VeranstaltungslisteSpalte", TZETVeranstaltungslisteSpalteninhalt,
                 GetVeranstaltungslisteSpaltenText, 31)
ZET_SPALTE_CLASS(TZETVertretungslisteSpalte, "VertretungslisteSpalte", TZETVertretungslisteSpalteninhalt,
                 GetVertretungslisteSpaltenText, 25)

class TZETListenSpalten : public TMarletDataList
{
    // Family-neutral view of a column list: shared code sees the items as TZETListenSpalte, and
    // the typed lists below fix the class of column that belongs in them.
    MARLET_ABSTRACT_DATA_CLASS(TZETListenSpalten, TMarletDataList, "TZETListenSpalten")
public:
    // Narrows the return type of the inherited accessor, and the typed lists narrow it once more.
    // Such covariant return types need the column classes to be complete at this point, so the
    // columns have to stay declared above the lists.
    TZETListenSpalte* GetItem(int32_t Index) const override;
    // Takes a bare ordinal, so the answer has a meaning just for an ordinal of this list's own
    // family. The typed Contains of the derived lists accepts the enumeration and casts it, which
    // shuts out a mix-up at compile time.
    bool ContainsInhalt(uint8_t AnInhalt) const;

protected:
    TZETListenSpalten() = default;
};

// GetItem goes straight to TMarletDataList and narrows the item with CheckedDataCast. The using
// line is needed because the typed Contains would otherwise hide the Contains of the base list.
// The public name is the class name itself through #Class, so renaming a class here also changes
// its public name.
#define ZET_SPALTEN_CLASS(Class, SpalteClass, InhaltType)                                     \
    class Class : public TZETListenSpalten                                                    \
    {                                                                                         \
        MARLET_DATA_CLASS(Class, TZETListenSpalten, #Class)                                   \
    public:                                                                                   \
        SpalteClass* GetItem(int32_t Index) const override                                    \
        {                                                                                     \
            return CheckedDataCast<SpalteClass>(TMarletDataList::GetItem(Index));             \
        }                                                                                     \
        bool Contains(InhaltType AnInhalt) const { return ContainsInhalt(uint8_t(AnInhalt)); } \
        using TMarletDataList::Contains;                                                      \
                                                                                              \
    protected:                                                                                \
        Class() = default;                                                                    \
    };

// Pairs each list with the column class and the enumeration of its own family. The table classes
// further down repeat the pairing and must agree with it, because the item class set there is the
// one GetItem casts to here.
ZET_SPALTEN_CLASS(TZETLehrerSollIstVergleichSpalten, TZETLehrerSollIstVergleichSpalte,
                  TZETLehrerSollIstVergleichSpalteninhalt)
ZET_SPALTEN_CLASS(TZETVeranstaltungslisteSpalten, TZETVeranstaltungslisteSpalte, TZETVeranstaltungslisteSpalteninhalt)
ZET_SPALTEN_CLASS(TZETVertretungslisteSpalten, TZETVertretungslisteSpalte, TZETVertretungslisteSpalteninhalt)

// ---------------------------------------------------------------------------
// Title, information and table settings

#define ZET_LIST_FONT_CLASS(Class, PublicName, FontExpr)                                      \
    class Class : public TZETPlanSchrift                                                      \
    {                                                                                         \
        MARLET_DATA_CLASS(Class, TZETPlanSchrift, PublicName)                                 \
    protected:                                                                                \
        Class() = default;                                                                    \
        platform::TFont InitialFont() const override { return FontExpr; }                     \
    };

ZET_LIST_FONT_CLASS(TZETLehrerSollIstVergleichTitel, "LehrerSollIstVergleichTitel",
                    druckformat_detail::MakeFont("Arial", 12, 1, false))
ZET_LIST_FONT_CLASS(TZETLehrerSollIstVergleichInfos, "LehrerSollIstVergleichInfos",
                    druckformat_detail::MakeFont("Arial", 8, 0, false))
ZET_LIST_FONT_CLASS(TZETVeranstaltungslisteTitel, "VeranstaltungslisteTitel",
                    druckformat_detail::MakeFont("Arial", 12, 1, false))
ZET_LIST_FONT_CLASS(TZETVeranstaltungslisteInfos, "VeranstaltungslisteInfos",
                    druckformat_detail::MakeFont("Arial", 8, 0, false))
ZET_LIST_FONT_CLASS(TZETVertretungslisteTitel, "VertretungslisteTitel",
                    druckformat_detail::MakeFont("Arial", 12, 1, false))

// The table settings of a list; the three families store different keys.
class TZETListenTabelle : public TMarletDataObject
{
    // Holds the settings of the three families side by side. Familie() tells the shared code which
    // family it works for, so a setting can be present in memory for a family that has no key for
    // it.
    MARLET_ABSTRACT_DATA_CLASS(TZETListenTabelle, TMarletDataObject, "TZETListenTabelle")
    ZET_DRUCK_PROPERTY(TAlignment, Ausrichtung)
    ZET_DRUCK_PROPERTY(bool, DoppelstundenExpandieren, true)
    ZET_DRUCK_PROPERTY(bool, AutoOffset, true)
    ZET_DRUCK_PROPERTY(TColor, Hintergrundfarbe1, clWhite)
    ZET_DRUCK_PROPERTY(TColor, Hintergrundfarbe2, clWhite)
    ZET_DRUCK_PROPERTY(bool, KlassenausfallInfo, false)
    ZET_DRUCK_PROPERTY(bool, Aufsichten, false)
    ZET_DRUCK_FONT(Schriftart)
    ZET_DRUCK_PROPERTY(bool, SpaltenbreiteBenutzerdefiniert, false)
    ZET_DRUCK_PROPERTY(TAlignment, ÜberschriftAusrichtung)
    ZET_DRUCK_PROPERTY(TColor, ÜberschriftHintergrundfarbe, clWhite)
    ZET_DRUCK_PROPERTY(TZETUeberschriftLayout, ÜberschriftLayout, TZETUeberschriftLayout::hKuerzel)
    ZET_DRUCK_FONT(ÜberschriftSchriftart)
public:
    // Gives the list as its family-neutral type, and null as long as no list has been made.
    // Spalten() of a derived table returns the same pointer through an unchecked static_cast, so
    // the list held here must be one that NewSpalten of that very class made.
    TZETListenSpalten* SpaltenListe() const { return FSpalten; }

    // FreeProperties is overridden here but not in the column class, because the table holds a
    // separate object, its column list, while a column has plain values alone.
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETListenTabelle() = default;
    enum class TFamilie { Zeitkonto, Veranstaltungsliste, Vertretungsliste };
    // These three methods are what a derived table has to supply: the family, the kind of list and
    // the kind of column. As they are pure virtual here, the constructor of this base cannot reach
    // the derived versions, so the list has to be made later, on the complete object.
    virtual TFamilie Familie() const = 0;
    virtual TZETListenSpalten* NewSpalten() = 0;
    // The column is created without an owner argument, unlike the list, which is given the table.
    // Putting it into the list is left to the caller.
    virtual TZETListenSpalte* NewSpalte() = 0;

private:
    TZETListenSpalten* FSpalten = nullptr;
};

// NewSpalten sets the item class before the pointer leaves the method, so no caller sees a list
// without one. The two class arguments must come from the same family, which the macro does not
// check.
#define ZET_TABELLE_CLASS(Class, PublicName, SpaltenClass, SpalteClass, FamilyValue)           \
    class Class : public TZETListenTabelle                                                    \
    {                                                                                         \
        MARLET_DATA_CLASS(Class, TZETListenTabelle, PublicName)                               \
    public:                                                                                   \
        SpaltenClass* Spalten() const { return static_cast<SpaltenClass*>(SpaltenListe()); }   \
                                                                                              \
    protected:                                                                                \
        Class() = default;                                                                    \
        TFamilie Familie() const override { return TFamilie::FamilyValue; }                   \
        TZETListenSpalten* NewSpalten() override                                              \
        {                                                                                     \
            auto* list = NewDataList<SpaltenClass>(this, true);                               \
            list->SetItemClass(SpalteClass::StaticDataClass());                               \
            return list;                                                                      \
        }                                                                                     \
        TZETListenSpalte* NewSpalte() override { return NewDataObject<SpalteClass>(); }        \
    };

// The last argument becomes the TFamilie value and has to match the column classes beside it:
// Zeitkonto goes with the columns of LehrerSollIstVergleich, the family with 7 contents.
ZET_TABELLE_CLASS(TZETLehrerSollIstVergleichTabelle, "LehrerSollIstVergleichTabelle",
                  TZETLehrerSollIstVergleichSpalten, TZETLehrerSollIstVergleichSpalte, Zeitkonto)
ZET_TABELLE_CLASS(TZETVeranstaltungslisteTabelle, "VeranstaltungslisteTabelle", TZETVeranstaltungslisteSpalten,
                  TZETVeranstaltungslisteSpalte, Veranstaltungsliste)
ZET_TABELLE_CLASS(TZETVertretungslisteTabelle, "VertretungslisteTabelle", TZETVertretungslisteSpalten,
                  TZETVertretungslisteSpalte, Vertretungsliste)

class TZETVertretungslisteInfos : public TMarletDataObject
{
    // The other two families make do with a font for their information part and derive it from
    // TZETPlanSchrift. This one also has switches and headings, so it is a data object with its
    // own reading and writing.
    MARLET_DATA_CLASS(TZETVertretungslisteInfos, TMarletDataObject, "VertretungslisteInfos")
    ZET_DRUCK_PROPERTY(bool, FehlendeKlassen, false)
    ZET_DRUCK_PROPERTY(QString, FehlendeKlassenUeberschrift)
    ZET_DRUCK_PROPERTY(bool, FehlendeLehrer, false)
    ZET_DRUCK_PROPERTY(QString, FehlendeLehrerUeberschrift)
    ZET_DRUCK_PROPERTY(bool, LehrerLangnamen, false)
    ZET_DRUCK_FONT(Schriftart)
public:
    // There is no FreeProperties among these, since switches, texts and the font are held as
    // values and not as separate objects.
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETVertretungslisteInfos() = default;
};

// ---------------------------------------------------------------------------
// List formats

class TZETLehrerSollIstVergleichDruckformat : public TZETDruckformat
{
    // The three parts are owned data objects, hence FreeProperties next to InitProperties. A
    // teacher's single plan or event list can refer to a format of this class, but it then holds a
    // pointer and not a copy.
    MARLET_DATA_CLASS(TZETLehrerSollIstVergleichDruckformat, TZETDruckformat, "LehrerSollIstVergleich")
    ZET_DRUCK_OWNED(TZETLehrerSollIstVergleichInfos, Infos)
    ZET_DRUCK_OWNED(TZETLehrerSollIstVergleichTabelle, Tabelle)
    ZET_DRUCK_OWNED(TZETLehrerSollIstVergleichTitel, Titel)
public:
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // The pair carries the settings to the link and back. A setting handled in one direction alone
    // would be lost when a format is written to a link and taken from it again.
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;
    // Returns a reference, so the definition needs an object that outlives the call, such as the
    // function-local static used by the plan formats.
    const TZETDruckformatKlassen& Klassen() const override;
    QString GetDisplayClassName() const override;

protected:
    TZETLehrerSollIstVergleichDruckformat() = default;
};

class TZETVeranstaltungslisteDruckformat : public TZETDruckformat
{
    // Common base of the class, room, subject, teacher and course lists. It carries the settings,
    // while the derived classes supply the selection and the display name. Of these only the
    // teacher list adds settings of its own.
    MARLET_ABSTRACT_DATA_CLASS(TZETVeranstaltungslisteDruckformat, TZETDruckformat,
                               "TZETVeranstaltungslisteDruckformat")
    ZET_DRUCK_OWNED(TZETVeranstaltungslisteInfos, Infos)
    ZET_DRUCK_OWNED(TZETVeranstaltungslisteTabelle, Tabelle)
    ZET_DRUCK_OWNED(TZETVeranstaltungslisteTitel, Titel)
    ZET_DRUCK_PROPERTY(bool, Zusatzinfos, false)
public:
    // There is a getter but no setter, and the field is private, so the derived lists can read the
    // value but not change it.
    bool Kontoinfos() const { return FKontoinfos; }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;

protected:
    TZETVeranstaltungslisteDruckformat() = default;

private:
    bool FKontoinfos = false;
};

// For formats that differ from their parent just in what Klassen and GetDisplayClassName return.
// The macro adds no fields, so copying, reading and writing are inherited unchanged. A format with
// a setting of its own has to be written out, as the teacher event list is.
#define ZET_LIST_FORMAT_CLASS(Class, Parent, PublicName)                                      \
    class Class : public Parent                                                               \
    {                                                                                         \
        MARLET_DATA_CLASS(Class, Parent, PublicName)                                          \
    public:                                                                                   \
        const TZETDruckformatKlassen& Klassen() const override;                               \
        QString GetDisplayClassName() const override;                                         \
                                                                                              \
    protected:                                                                                \
        Class() = default;                                                                    \
    };

// TZETKurslisteDruckformat at the end of this group derives from the class list and not from the
// common base. A cast to TZETKlassenVeranstaltungslisteDruckformat therefore succeeds for course
// lists too, and code that must tell them apart has to test for the course list first.
ZET_LIST_FORMAT_CLASS(TZETKlassenVeranstaltungslisteDruckformat, TZETVeranstaltungslisteDruckformat,
                      "KlassenVeranstaltungsliste")
ZET_LIST_FORMAT_CLASS(TZETRaumVeranstaltungslisteDruckformat, TZETVeranstaltungslisteDruckformat,
                      "RaumVeranstaltungsliste")
ZET_LIST_FORMAT_CLASS(TZETFachVeranstaltungslisteDruckformat, TZETVeranstaltungslisteDruckformat,
                      "FachVeranstaltungsliste")
ZET_LIST_FORMAT_CLASS(TZETKurslisteDruckformat, TZETKlassenVeranstaltungslisteDruckformat, "Kursliste")

class TZETLehrerVeranstaltungslisteDruckformat : public TZETVeranstaltungslisteDruckformat
{
    // Zeitkonto is declared as a plain property and not as an owned part: it points to a format
    // held elsewhere, so this class has no FreeProperties of its own.
    MARLET_DATA_CLASS(TZETLehrerVeranstaltungslisteDruckformat, TZETVeranstaltungslisteDruckformat,
                      "LehrerVeranstaltungsliste")
    ZET_DRUCK_PROPERTY(TZETLehrerSollIstVergleichDruckformat*, Zeitkonto, nullptr)
    ZET_DRUCK_PROPERTY(bool, ZeitkontoAufNeuerSeite, false)
public:
    void Assign(const TMarletObject* AnObject) override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;
    // Needed because Zeitkonto may point to the very format that is going away, and a pointer left
    // behind would dangle.
    void ForgetFormat(const TZETDruckformat* AFormat) override;
    const TZETDruckformatKlassen& Klassen() const override;
    QString GetDisplayClassName() const override;

protected:
    TZETLehrerVeranstaltungslisteDruckformat() = default;
};

class TZETVertretungslisteDruckformat : public TZETDruckformat
{
    // Common base of the substitution lists. The remark reuses the plan formats' class
    // TZETPlanBemerkung, so a change to that class reaches these lists too.
    MARLET_ABSTRACT_DATA_CLASS(TZETVertretungslisteDruckformat, TZETDruckformat, "TZETVertretungslisteDruckformat")
    ZET_DRUCK_OWNED(TZETPlanBemerkung, Bemerkung)
    ZET_DRUCK_OWNED(TZETVertretungslisteInfos, Infos)
    ZET_DRUCK_PROPERTY(bool, HeuteMorgen, false)
    ZET_DRUCK_OWNED(TZETVertretungslisteTabelle, Tabelle)
    ZET_DRUCK_OWNED(TZETVertretungslisteTitel, Titel)
public:
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;

protected:
    TZETVertretungslisteDruckformat() = default;
};

class TZETTagesvertretungslisteDruckformat : public TZETVertretungslisteDruckformat
{
    // Adds no members. It gives the three day lists a common type, so that one cast separates them
    // from the lists that derive directly from TZETVertretungslisteDruckformat.
    MARLET_ABSTRACT_DATA_CLASS(TZETTagesvertretungslisteDruckformat, TZETVertretungslisteDruckformat,
                               "TZETTagesvertretungslisteDruckformat")
protected:
    TZETTagesvertretungslisteDruckformat() = default;
};

// The public names do not simply follow the class names: "Klassenvertretungsliste" has a small v
// where the class has a capital one. Files name the classes by these strings, so they have to stay
// as they are spelt.
ZET_LIST_FORMAT_CLASS(TZETKlassenVertretungslisteDruckformat, TZETVertretungslisteDruckformat,
                      "Klassenvertretungsliste")
ZET_LIST_FORMAT_CLASS(TZETLehrerVertretungslisteDruckformat, TZETVertretungslisteDruckformat,
                      "Lehrervertretungsliste")
ZET_LIST_FORMAT_CLASS(TZETVertretungslehrerlisteDruckformat, TZETVertretungslisteDruckformat,
                      "Vertretungslehrerliste")
ZET_LIST_FORMAT_CLASS(TZETTagesvertretungslisteNachKlassenDruckformat, TZETTagesvertretungslisteDruckformat,
                      "TagesvertretungslisteNachKlassen")
ZET_LIST_FORMAT_CLASS(TZETTagesvertretungslisteNachLehrerDruckformat, TZETTagesvertretungslisteDruckformat,
                      "TagesvertretungslisteNachLehrer")
ZET_LIST_FORMAT_CLASS(TZETTagesvertretungslisteNachStundenDruckformat, TZETTagesvertretungslisteDruckformat,
                      "TagesvertretungslisteNachStunden")

// ---------------------------------------------------------------------------
// The collective format

class TZETSammeldruckformat : public TZETDruckformat
{
    MARLET_DATA_CLASS(TZETSammeldruckformat, TZETDruckformat, "Sammeldruckformat")
public:
    // The contained formats, in printing order (references, not owned).
    TZETDruckformatliste* Formate() const { return FFormate; }
    // Adds a format; one that a collection cannot print (a list format, a
    // collection, none) raises EZETDruckformatError and is not added.
    void AddFormat(TZETDruckformat* AFormat);
    // Empty when the format can be printed as part of a collection, else
    // the reason.
    static QString CheckSammelbar(const TZETDruckformat* AFormat);
    // The reason the collection cannot be printed (empty when it can).
    QString CheckPrintable() const;

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // The entries are references, so a format that goes away has to leave the list as well, or the
    // collection would later reach for an object that is gone.
    void ForgetFormat(const TZETDruckformat* AFormat) override;
    const TZETDruckformatKlassen& Klassen() const override;
    QString GetDisplayClassName() const override;

protected:
    TZETSammeldruckformat() = default;

private:
    // Starts as null, so the result of Formate() must not be used before the list has been made.
    TZETDruckformatliste* FFormate = nullptr;
};

// Registers the print-format classes and the settings classes they own with
// the data-class registry, so that files name them by their public names.
// The column lists and the header-line font are read into objects that
// exist already and need no entry.
void RegisterDruckformatKlassen();
// A new format of each concrete class, named by its display class name:
// the formats that stand in when the print-format file cannot be read.
void CreateBuiltInDruckformate(TZETDruckformatliste* AList);
