/*
 * Models a plan format as a tree of small settings objects: the format owns axes, title, separator
 * lines and cell settings, the cell owns a contents object, and that object owns the individual
 * text lines. The tree gets its starting values through InitProperties, is copied through Assign,
 * stored and restored through WriteProperties and ReadProperties, and released through
 * FreeProperties in the classes that own objects. AssignToReportLink and AssignFromReportLink
 * carry the settings between a format and a report link. Two branches, single plans and overall
 * plans, refine the common format, and the concrete kinds at the end mainly add their own initial
 * settings, class queries and display name.
 */
#pragma once
// The plan print formats, which lay out timetable grids, and the settings
// objects they own: the contents of an appointment cell, the cell itself,
// supervision labels, title, information line, remark, day axis, time axis
// and separator lines. The plan report links own the same settings objects.
#include "foundation/MarletDateTime.h"
#include "printing/uDruckformate.h"

// Pointers to these two are all the header needs, so the incomplete types suffice. Code that
// follows such a pointer or converts it to TZETDruckformat needs the full definition.
class TZETLehrerSollIstVergleichDruckformat;
class TZETVeranstaltungslisteDruckformat;

// The enumerators count from 0 in the order written, so kifKuerzel is 0 and kifLangname is 1. The
// content line classes start with FormatType(0), so the first enumerator of this and the next
// three enums is the default, and reordering them would silently change it.
enum class TZETPlanKlasseninhaltformat : uint8_t { kifKuerzel, kifLangname };
enum class TZETPlanLehrerinhaltformat : uint8_t { lifKuerzel, lifLangname };
enum class TZETPlanRauminhaltformat : uint8_t { rifKuerzel, rifLangname };
enum class TZETPlanFachinhaltformat : uint8_t { fifKuerzel, fifLangname };
// The last two values combine the position with the start time or with the time span. The time
// axis starts with zlfPos.
enum class TZETPlanZeitachsenFormat : uint8_t { zlfPos, zlfAnfangszeit, zlfZeitraum, zlfPosAnfangszeit, zlfPosZeitraum };
enum class TZETUeberschriftLayout : uint8_t { hKuerzel, hBezeichnung, hKuerzelBezeichnung };
enum class TZETGesamtplanFormat : uint8_t { gpfTageStdLinks, gpfTageObenStdLinks, gpfTageStdOben };

// One kind of text of a plan entry in a cell: whether and how it is printed.
class TZETPlanTermininhalt : public TMarletDataObject
{
    // Sichtbar starts as false and Zeile as 0, so a line has to be switched on and given its row
    // explicitly; ShowContents of the plan format does this for three lines at a time.
    MARLET_DATA_CLASS(TZETPlanTermininhalt, TMarletDataObject, "EinzelplanTerminInhalt")
    ZET_DRUCK_PROPERTY(TAlignment, Ausrichtung)
    ZET_DRUCK_PROPERTY(TColor, Schriftfarbe, clBlack)
    ZET_DRUCK_PROPERTY(uint8_t, Schriftstil, 0)
    ZET_DRUCK_PROPERTY(bool, Sichtbar, false)
    ZET_DRUCK_PROPERTY(int32_t, Zeile, 0)
public:
    // The parameter is the general base type, so the signature does not guarantee that the source
    // is a content line.
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    // Forms a pair with WriteProperties: a property handled in just one of the two would be lost
    // or missing after saving and loading.
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanTermininhalt() = default;
    // The source is typed as the common base, so a line of another kind fits as well. Through this
    // pointer the Format of the derived content classes cannot be reached; they have to copy it
    // themselves.
    void AssignLine(const TZETPlanTermininhalt* ASource);
};

// A content line with the choice between short and long name.
#define ZET_PLAN_INHALT_CLASS(Class, PublicName, FormatType)                                  \
    class Class : public TZETPlanTermininhalt                                                 \
    {                                                                                         \
        MARLET_DATA_CLASS(Class, TZETPlanTermininhalt, PublicName)                            \
        ZET_DRUCK_PROPERTY(FormatType, Format, FormatType(0))                                 \
    public:                                                                                   \
        void Assign(const TMarletObject* AnObject) override;                                  \
        void InitProperties() override;                                                       \
        void ReadProperties(TMarletDataObjectReader& AReader) override;                       \
        void WriteProperties(TMarletDataObjectWriter& AWriter) override;                      \
                                                                                              \
    protected:                                                                                \
        Class() = default;                                                                    \
    };

// Each use declares a complete class whose Format has its own enum type, so a teacher format
// cannot be assigned to a class line by mistake. The initial value FormatType(0) becomes
// kifKuerzel here and lifKuerzel in the next one. The macro ends with a semicolon, so none follows
// the call.
ZET_PLAN_INHALT_CLASS(TZETPlanKlasseninhalt, "EinzelplanKlassenInhalt", TZETPlanKlasseninhaltformat)
ZET_PLAN_INHALT_CLASS(TZETPlanLehrerinhalt, "EinzelplanLehrerInhalt", TZETPlanLehrerinhaltformat)
ZET_PLAN_INHALT_CLASS(TZETPlanRauminhalt, "EinzelplanRaumInhalt", TZETPlanRauminhaltformat)
ZET_PLAN_INHALT_CLASS(TZETPlanFachinhalt, "EinzelplanFachInhalt", TZETPlanFachinhaltformat)

class TZETPlanTermininhalte : public TMarletDataObject
{
    // Owns twelve lines: the first four can switch between short and long name, the other eight
    // are plain lines. They share the base TZETPlanTermininhalt, which lets ShowContents take any
    // of them. After adding a line, check all five overrides below, since each covers one stage of
    // its life.
    MARLET_DATA_CLASS(TZETPlanTermininhalte, TMarletDataObject, "EinzelplanTermininhalte")
    ZET_DRUCK_OWNED(TZETPlanKlasseninhalt, Klasse)
    ZET_DRUCK_OWNED(TZETPlanLehrerinhalt, Lehrer)
    ZET_DRUCK_OWNED(TZETPlanRauminhalt, Raum)
    ZET_DRUCK_OWNED(TZETPlanFachinhalt, Fach)
    ZET_DRUCK_OWNED(TZETPlanTermininhalt, Woche)
    ZET_DRUCK_OWNED(TZETPlanTermininhalt, Veranstaltung)
    ZET_DRUCK_OWNED(TZETPlanTermininhalt, Block)
    ZET_DRUCK_OWNED(TZETPlanTermininhalt, Periode)
    ZET_DRUCK_OWNED(TZETPlanTermininhalt, Zeit)
    ZET_DRUCK_OWNED(TZETPlanTermininhalt, Titel)
    ZET_DRUCK_OWNED(TZETPlanTermininhalt, Bemerkung)
    ZET_DRUCK_OWNED(TZETPlanTermininhalt, Befristung)
    ZET_DRUCK_PROPERTY(bool, WordBreak, false)
public:
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanTermininhalte() = default;
};

class TZETPlanTermin : public TMarletDataObject
{
    // Schriftart is the one font of the cell: the content lines carry a colour and a style but no
    // font of their own. Anything that concerns a single kind of text belongs in Inhalte, anything
    // that concerns the whole cell belongs here.
    MARLET_DATA_CLASS(TZETPlanTermin, TMarletDataObject, "EinzelplanTermin")
    ZET_DRUCK_PROPERTY(int32_t, Breite, 30)
    ZET_DRUCK_PROPERTY(int32_t, Hoehe, 20)
    ZET_DRUCK_PROPERTY(bool, BlockungenZusammenfassen, false)
    ZET_DRUCK_PROPERTY(TColor, Farbe, clWhite)
    ZET_DRUCK_PROPERTY(bool, FarbeAusPlan, true)
    ZET_DRUCK_PROPERTY(TColor, FarbeKeinTermin, 0xF0CAA6)
    ZET_DRUCK_PROPERTY(bool, FixeBreite, true)
    ZET_DRUCK_OWNED(TZETPlanTermininhalte, Inhalte)
    ZET_DRUCK_FONT(Schriftart)
    ZET_DRUCK_PROPERTY(TColor, SperrungenFarbe, clGray)
    ZET_DRUCK_PROPERTY(bool, SperrungenSichtbar, true)
    ZET_DRUCK_PROPERTY(bool, KeineSchatteneintraege, false)
    ZET_DRUCK_PROPERTY(bool, ZeitBeiBedarf, false)
    ZET_DRUCK_PROPERTY(int32_t, Zeitgleiche, 0)
public:
    void Assign(const TMarletObject* AnObject) override;
    // Release runs down two levels: the cell owns Inhalte, and Inhalte in turn owns its twelve
    // lines, which it releases in its own FreeProperties.
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanTermin() = default;
};

class TZETPlanAufsichten : public TMarletDataObject
{
    // Used by the two teacher plan formats, which each own a separate instance. Sichtbar starts as
    // false, so supervision labels are off until switched on. It owns no further settings objects
    // and so does not override FreeProperties.
    MARLET_DATA_CLASS(TZETPlanAufsichten, TMarletDataObject, "PlanAufsichten")
    ZET_DRUCK_PROPERTY(TAlignment, Ausrichtung)
    ZET_DRUCK_PROPERTY(TColor, Farbe, clYellow)
    ZET_DRUCK_FONT(Schriftart)
    ZET_DRUCK_PROPERTY(bool, Sichtbar, false)
public:
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanAufsichten() = default;
};

// A settings object of one font ("Schriftart").
class TZETPlanSchrift : public TMarletDataObject
{
    // The abstract variant of the macro matches the pure virtual InitialFont below: objects exist
    // only of derived classes that supply a font.
    MARLET_ABSTRACT_DATA_CLASS(TZETPlanSchrift, TMarletDataObject, "TZETPlanSchrift")
    ZET_DRUCK_FONT(Schriftart)
public:
    void Assign(const TMarletObject* AnObject) override;
    // InitialFont is pure virtual here, so the starting font can be asked for only once the object
    // is fully constructed. A call from this class's constructor could not reach the derived
    // override, which is why such setup belongs in InitProperties and not in the constructor.
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanSchrift() = default;
    // The font of a new object.
    virtual platform::TFont InitialFont() const = 0;
    // Whether a system colour read for the font becomes black.
    virtual bool BlackenSystemColor() const { return true; }
};

// FontExpr is pasted into the body of InitialFont and evaluated anew on each call. Its commas are
// harmless while they stand inside the parentheses of a function call; a bare comma would split
// the macro argument. Parent may itself be a class made by this macro.
#define ZET_FONT_SETTINGS_CLASS(Class, Parent, PublicName, FontExpr)                           \
    class Class : public Parent                                                               \
    {                                                                                         \
        MARLET_DATA_CLASS(Class, Parent, PublicName)                                          \
    protected:                                                                                \
        Class() = default;                                                                    \
        platform::TFont InitialFont() const override { return FontExpr; }                     \
    };

// TZETPlanKopfzeile derives from TZETPlanTitel and must therefore follow it. It can stand wherever
// a title is expected, yet InitialFont is virtual, so even through a title pointer it yields the
// font made with 10 and not the one made with 12.
ZET_FONT_SETTINGS_CLASS(TZETPlanTitel, TZETPlanSchrift, "EinzelplanTitel",
                        druckformat_detail::MakeFont("Arial", 12, 1, true))
ZET_FONT_SETTINGS_CLASS(TZETPlanKopfzeile, TZETPlanTitel, "EinzelplanKopfzeile",
                        druckformat_detail::MakeFont("Arial", 10, 1, true))
ZET_FONT_SETTINGS_CLASS(TZETPlanInfos, TZETPlanSchrift, "EinzelplanInfos",
                        druckformat_detail::MakeFont("Arial", 8, 0, true))

class TZETPlanBemerkung : public TZETPlanSchrift
{
    // Written out because the font macro leaves no room for further members. It overrides none of
    // Assign, ReadProperties and WriteProperties, and the inherited ones cannot see the private
    // FText; that is what keeps the text out of files and copies.
    MARLET_DATA_CLASS(TZETPlanBemerkung, TZETPlanSchrift, "PlanBemerkung")
public:
    // The remark of one printout, set by the report link; neither stored nor copied.
    const QString& Text() const { return FText; }
    // Replaces the whole text. An Assign from another remark leaves the old text in place, so an
    // object used for a second printout needs a new call.
    void SetText(const QString& Value) { FText = Value; }

protected:
    TZETPlanBemerkung() = default;
    platform::TFont InitialFont() const override { return druckformat_detail::MakeFont("Arial", 8, 0, true); }

private:
    // Text() returns a reference to this member: it shows the new content after SetText and must
    // not outlive the object.
    QString FText;
};

class TZETPlanTagesachse : public TMarletDataObject
{
    // The initial range from Monday to Saturday spans six days and leaves out Sunday. Format is a
    // text pattern here, unlike the enum of the same name in the time axis.
    MARLET_DATA_CLASS(TZETPlanTagesachse, TMarletDataObject, "EinzelplanTagesachse")
    ZET_DRUCK_PROPERTY(TAlignment, Ausrichtung)
    ZET_DRUCK_PROPERTY(TMarletDayOfWeek, ErsterTag, TMarletDayOfWeek::Monday)
    ZET_DRUCK_PROPERTY(QString, Format, QStringLiteral("dd"))
    ZET_DRUCK_PROPERTY(TColor, Hintergrund, 0xF0CAA6)
    ZET_DRUCK_PROPERTY(TMarletDayOfWeek, LetzterTag, TMarletDayOfWeek::Saturday)
    ZET_DRUCK_FONT(Schriftart)
public:
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanTagesachse() = default;
};

class TZETPlanZeitachse : public TMarletDataObject
{
    // The end of the axis is given by a lower and an upper limit. With the initial values both are
    // 10, so the axis runs from position 1 to 10 with no leeway; raising PositionBisMax alone
    // opens a range for the end.
    MARLET_DATA_CLASS(TZETPlanZeitachse, TMarletDataObject, "EinzelplanZeitachse")
    ZET_DRUCK_PROPERTY(TAlignment, Ausrichtung)
    ZET_DRUCK_PROPERTY(TColor, Farbe, 0xF0CAA6)
    ZET_DRUCK_PROPERTY(TZETPlanZeitachsenFormat, Format, TZETPlanZeitachsenFormat::zlfPos)
    ZET_DRUCK_PROPERTY(int32_t, PositionBisMax, 10)
    ZET_DRUCK_PROPERTY(int32_t, PositionBisMin, 10)
    ZET_DRUCK_PROPERTY(int32_t, PositionVon, 1)
    ZET_DRUCK_FONT(Schriftart)
public:
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanZeitachse() = default;
};

class TZETPlanTrennlinie : public TMarletDataObject
{
    // One class serves three roles in the plan format: Mittagstrennlinie, Tagestrennlinie and
    // Trennlinien. An initial value changed here therefore affects all three, so a difference
    // meant for one role belongs in the owning format.
    MARLET_DATA_CLASS(TZETPlanTrennlinie, TMarletDataObject, "EinzelplanTrennlinie")
    ZET_DRUCK_PROPERTY(bool, Sichtbar, true)
    ZET_DRUCK_PROPERTY(TColor, Farbe, clBlack)
    ZET_DRUCK_PROPERTY(int32_t, Position, 0)
public:
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanTrennlinie() = default;
};

// ---------------------------------------------------------------------------
// Plan formats

class TZETPlanDruckformat : public TZETDruckformat
{
    // Holds what single and overall plans have in common, including nine owned settings objects.
    // Three of them share the type TZETPlanTrennlinie, so the compiler will not notice if two are
    // mixed up in a copy or read step.
    MARLET_DATA_CLASS(TZETPlanDruckformat, TZETDruckformat, "TZETPlanDruckformat")
    ZET_DRUCK_OWNED(TZETPlanBemerkung, Bemerkung)
    ZET_DRUCK_OWNED(TZETPlanInfos, Infos)
    ZET_DRUCK_OWNED(TZETPlanTrennlinie, Mittagstrennlinie)
    ZET_DRUCK_OWNED(TZETPlanTagesachse, Tagesachse)
    ZET_DRUCK_OWNED(TZETPlanTrennlinie, Tagestrennlinie)
    ZET_DRUCK_OWNED(TZETPlanTermin, Termin)
    ZET_DRUCK_OWNED(TZETPlanTitel, Titel)
    ZET_DRUCK_OWNED(TZETPlanTrennlinie, Trennlinien)
    ZET_DRUCK_OWNED(TZETPlanZeitachse, Zeitachse)
    ZET_DRUCK_PROPERTY(bool, Zusatzinfos, true)
public:
    // Must copy the contents of the owned objects and not their pointers: if two formats shared
    // one object, both would release it in FreeProperties.
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // Leaves the format unchanged and writes into the link. The link owns settings objects of the
    // same types, so contents pass over while ownership stays on each side. Derived formats
    // override this to add their own settings to the common ones.
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    // The reverse direction: the link is only read and the format changes. A setting handled in
    // one direction only would be lost on a round trip, so keep both methods in step.
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;

protected:
    TZETPlanDruckformat() = default;
    // Makes three content lines visible in lines 0, 1 and 2 of each cell.
    void ShowContents(TZETPlanTermininhalt* ALine0, TZETPlanTermininhalt* ALine1, TZETPlanTermininhalt* ALine2);
};

class TZETEinzelplanDruckformat : public TZETPlanDruckformat
{
    // Veranstaltungsliste is declared as a plain property and not as an owned object: it refers to
    // another format, and nullptr means that none is attached. That is why this class overrides
    // ForgetFormat but not FreeProperties. Its five own values start with the defaults given in
    // their declarations, as it has no InitProperties of its own.
    MARLET_ABSTRACT_DATA_CLASS(TZETEinzelplanDruckformat, TZETPlanDruckformat, "TZETEinzelplanDruckformat")
    ZET_DRUCK_PROPERTY(TZETUeberschriftLayout, UeberschriftLayout, TZETUeberschriftLayout::hKuerzel)
    ZET_DRUCK_PROPERTY(TZETVeranstaltungslisteDruckformat*, Veranstaltungsliste, nullptr)
    ZET_DRUCK_PROPERTY(bool, VeranstaltungslisteAufNeuerSeite, false)
    ZET_DRUCK_PROPERTY(bool, Legende, false)
    ZET_DRUCK_PROPERTY(bool, LegendeNextPage, false)
public:
    void Assign(const TMarletObject* AnObject) override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;
    // Lets go of the reference to the given format, so that Veranstaltungsliste does not keep
    // pointing to an object that is gone. The parameter serves to identify the format and is
    // const, so it is not changed here.
    void ForgetFormat(const TZETDruckformat* AFormat) override;

protected:
    TZETEinzelplanDruckformat() = default;
};

class TZETGesamtplanDruckformat : public TZETPlanDruckformat
{
    // Adds a single value to the common format and refers to no other format, so unlike the single
    // plans it needs neither FreeProperties nor ForgetFormat.
    MARLET_ABSTRACT_DATA_CLASS(TZETGesamtplanDruckformat, TZETPlanDruckformat, "TZETGesamtplanDruckformat")
    ZET_DRUCK_PROPERTY(TZETGesamtplanFormat, Format, TZETGesamtplanFormat::gpfTageStdLinks)
public:
    void Assign(const TMarletObject* AnObject) override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;

protected:
    TZETGesamtplanDruckformat() = default;
};

// A concrete plan format: its class queries and its display class name.
#define ZET_PLAN_FORMAT_CLASS(Class, Parent, PublicName)                                      \
    class Class : public Parent                                                               \
    {                                                                                         \
        MARLET_DATA_CLASS(Class, Parent, PublicName)                                          \
    public:                                                                                   \
        void InitProperties() override;                                                       \
        const TZETDruckformatKlassen& Klassen() const override;                               \
        QString GetDisplayClassName() const override;                                         \
                                                                                              \
    protected:                                                                                \
        Class() = default;                                                                    \
    };

// These eight kinds add no data, so copying, storing and the report link exchange come unchanged
// from the parent. The macro only declares InitProperties, Klassen and GetDisplayClassName; a new
// kind needs a definition of each as well as a line here. The parent chosen decides whether it is
// a single or an overall plan.
ZET_PLAN_FORMAT_CLASS(TZETKlassenEinzelplanDruckformat, TZETEinzelplanDruckformat, "KlassenEinzelplan")
ZET_PLAN_FORMAT_CLASS(TZETKlassenGesamtplanDruckformat, TZETGesamtplanDruckformat, "KlassenGesamtplan")
ZET_PLAN_FORMAT_CLASS(TZETRaumEinzelplanDruckformat, TZETEinzelplanDruckformat, "RaumEinzelplan")
ZET_PLAN_FORMAT_CLASS(TZETRaumGesamtplanDruckformat, TZETGesamtplanDruckformat, "RaumGesamtplan")
ZET_PLAN_FORMAT_CLASS(TZETFachEinzelplanDruckformat, TZETEinzelplanDruckformat, "FachEinzelplan")
ZET_PLAN_FORMAT_CLASS(TZETFachGesamtplanDruckformat, TZETGesamtplanDruckformat, "FachGesamtplan")
ZET_PLAN_FORMAT_CLASS(TZETSchuelerEinzelplanDruckformat, TZETEinzelplanDruckformat, "SchuelerEinzelplan")
ZET_PLAN_FORMAT_CLASS(TZETAufsichtsGesamtplanDruckformat, TZETGesamtplanDruckformat, "AufsichtsGesamtplan")

class TZETLehrerEinzelplanDruckformat : public TZETEinzelplanDruckformat
{
    // Mixes both kinds of relation: Aufsichten is owned, while LehrerSollIstVergleich merely
    // refers to another format and may be nullptr. With data of its own, the class cannot use the
    // macro above and overrides the copy, storage and link methods itself.
    MARLET_DATA_CLASS(TZETLehrerEinzelplanDruckformat, TZETEinzelplanDruckformat, "LehrerEinzelplan")
    ZET_DRUCK_OWNED(TZETPlanAufsichten, Aufsichten)
    ZET_DRUCK_PROPERTY(TZETLehrerSollIstVergleichDruckformat*, LehrerSollIstVergleich, nullptr)
    ZET_DRUCK_PROPERTY(bool, LehrerSollIstVergleichAufNeuerSeite, false)
public:
    void Assign(const TMarletObject* AnObject) override;
    // Concerns Aufsichten besides the objects of the base format. LehrerSollIstVergleich must not
    // be released here, because it belongs to someone else.
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;
    // Two references are at stake: LehrerSollIstVergleich here and Veranstaltungsliste in the base
    // class. The base version has to run too, or the inherited one could be left dangling.
    void ForgetFormat(const TZETDruckformat* AFormat) override;
    const TZETDruckformatKlassen& Klassen() const override;
    QString GetDisplayClassName() const override;

protected:
    TZETLehrerEinzelplanDruckformat() = default;
};

class TZETLehrerGesamtplanDruckformat : public TZETGesamtplanDruckformat
{
    // Declares Aufsichten again because the teacher single plan sits in the other branch, and the
    // nearest common base, TZETPlanDruckformat, has no supervision labels. A change to how they
    // are copied, stored or passed to a link usually concerns both classes.
    MARLET_DATA_CLASS(TZETLehrerGesamtplanDruckformat, TZETGesamtplanDruckformat, "LehrerGesamtplan")
    ZET_DRUCK_OWNED(TZETPlanAufsichten, Aufsichten)
public:
    void Assign(const TMarletObject* AnObject) override;
    // The supervision labels come on top of the nine objects of TZETPlanDruckformat, so the
    // inherited release is still needed.
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void AssignToReportLink(platform::TReportLinkBase* AReportLink) const override;
    void AssignFromReportLink(const platform::TReportLinkBase* AReportLink) override;
    const TZETDruckformatKlassen& Klassen() const override;
    QString GetDisplayClassName() const override;

protected:
    TZETLehrerGesamtplanDruckformat() = default;
};

// The supervision single plan: a file of a release before 6.0.167 stored it
// in a form no longer read, so it comes back with its initial settings.
class TZETAufsichtsplanDruckformat : public TZETEinzelplanDruckformat
{
    // Adds no data and overrides reading but not writing: files are written in the form of any
    // single plan, and the special case exists on loading alone.
    MARLET_DATA_CLASS(TZETAufsichtsplanDruckformat, TZETEinzelplanDruckformat, "Aufsichtsplan")
public:
    // Has to leave a complete, usable format, since for the older files these settings are the
    // final result and not just a starting point that reading then overwrites.
    void InitProperties() override;
    // The limit is exclusive: a file of release 6.0.167 itself is already read in the normal way.
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    const TZETDruckformatKlassen& Klassen() const override;
    QString GetDisplayClassName() const override;

protected:
    TZETAufsichtsplanDruckformat() = default;
};
