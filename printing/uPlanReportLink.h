#pragma once
// The report links that print plans and lists: what a print format moves
// into a link and takes back (the links own copies of the format's settings
// objects; their setters copy with Assign), the selections whose class picks
// the link, the registry of links, and the builders that turn plan entries
// into the plates of a timetable grid.
#include <functional>

#include "printing/MarletDxReportLink.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"

class TMarletDxReportGrid;
class TMarletDxReportGridPlate;
class TZETAufsicht;
class TZETDataObject;
class TZETLehrer;
class TMarletDxReportGridCells;
class TZETPlaneintrag;
class TZETPlanobjekt;
class TZETStammobjekt;
class TZETTeam;
class TZETTeamsliste;
class TZETPlanEintragListe;
class TMarletDxReportTable;
class TZETZeitrahmen;
class TZETZeitrahmenzeile;

// --- Selections -----------------------------------------------------------------

// The selection of plan-shaped printouts: its items are master-data objects.
class TZETPlanAuswahl : public TMarletDxReportLinkSelection
{
    MARLET_CLASS(TZETPlanAuswahl, TMarletDxReportLinkSelection)
public:
    // Raises platform::EInvalidCast for an item of another class.
    TZETStammobjekt* GetItem(int Index) const;
};

// The selections of the teacher time account and of the event lists hold
// plan objects.
class TZETLehrerSollIstVergleichAuswahl : public TMarletDxReportLinkSelection
{
    MARLET_CLASS(TZETLehrerSollIstVergleichAuswahl, TMarletDxReportLinkSelection)
public:
    TZETPlanobjekt* GetItem(int Index) const;
};
class TZETVeranstaltungslisteAuswahl : public TMarletDxReportLinkSelection
{
    MARLET_CLASS(TZETVeranstaltungslisteAuswahl, TMarletDxReportLinkSelection)
public:
    TZETPlanobjekt* GetItem(int Index) const;
};

// A selection class that only tells the printing which link to create.
#define ZET_AUSWAHL_CLASS(Class, Parent)                                                      \
    class Class : public Parent                                                               \
    {                                                                                         \
        MARLET_CLASS(Class, Parent)                                                           \
    };

ZET_AUSWAHL_CLASS(TZETKlassenEinzelplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETLehrerEinzelplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETRaumEinzelplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETFachEinzelplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETSchuelerEinzelplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETKlassenGesamtplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETLehrerGesamtplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETRaumGesamtplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETFachGesamtplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETAufsichtsPlanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETAufsichtsGesamtplanAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETKlassenVertretungslisteAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETLehrerVertretungslisteAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETVertretungslehrerlisteAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETTagesvertretungslisteNachKlassenAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETTagesvertretungslisteNachLehrerAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETTagesvertretungslisteNachStundenAuswahl, TZETPlanAuswahl)
ZET_AUSWAHL_CLASS(TZETKlassenVeranstaltungslisteAuswahl, TZETVeranstaltungslisteAuswahl)
ZET_AUSWAHL_CLASS(TZETLehrerVeranstaltungslisteAuswahl, TZETVeranstaltungslisteAuswahl)
ZET_AUSWAHL_CLASS(TZETRaumVeranstaltungslisteAuswahl, TZETVeranstaltungslisteAuswahl)
ZET_AUSWAHL_CLASS(TZETFachVeranstaltungslisteAuswahl, TZETVeranstaltungslisteAuswahl)
ZET_AUSWAHL_CLASS(TZETKurslisteAuswahl, TZETVeranstaltungslisteAuswahl)

// --- The link registry ----------------------------------------------------------

// One registered printout: the link class by name, the selection class it
// prints, the name of its design dialog and how to make the link.
struct TZETReportLinkRegistration
{
    const char* LinkClass = nullptr;
    TMarletClass SelectionClass = nullptr;
    const char* DesignDialog = nullptr;
    std::function<TMarletDxReportLink*()> Create;
};

void RegisterReportLink(const TZETReportLinkRegistration& ARegistration);
void UnregisterReportLink(const char* ALinkClass, TMarletClass ASelectionClass);
// The registration for a selection class: the one registered for exactly
// that class, else the last one registered for one of its ancestors; null
// when there is none.
const TZETReportLinkRegistration* FindReportLinkRegistration(TMarletClass ASelectionClass);
// A new link for the selection (bound to it), or null when no link prints
// the selection's class. The caller owns the link.
std::unique_ptr<TMarletDxReportLink> CreateReportLink(TMarletDxReportLinkSelection* ASelection);
// A new link of the named link class (the last one registered under that
// name), bound to no selection; null for a link class not registered.
std::unique_ptr<TMarletDxReportLink> CreateReportLinkByName(const char* ALinkClass);
// A selection class by its name (a print format's ComponentClass); null
// for an unknown name.
TMarletClass FindSelectionClass(const QString& AClassName);
// A new selection of the named class, null for an unknown name.
std::unique_ptr<TMarletDxReportLinkSelection> CreateSelection(const QString& AClassName);

// Registers the selections and every link (printing start-up) and drops
// them again.
void InitializePlanReportLinks();
void FinalizePlanReportLinks();

// A link whose cells and headings follow name patterns.
class TZETNamePatternLink : public TMarletDxReportLink
{
public:
    const QString& NamePatternHeader() const { return FNamePatternHeader; }
    virtual void SetNamePatternHeader(const QString& Value) { FNamePatternHeader = Value; }
    const QString& NamePatternCell() const { return FNamePatternCell; }
    void SetNamePatternCell(const QString& Value) { FNamePatternCell = Value; }

private:
    QString FNamePatternHeader;
    QString FNamePatternCell;
};

// A settings object the link owns: read it, or copy another into it.
#define ZET_LINK_OWNED(Type, Name)                                                            \
public:                                                                                       \
    Type* Name() const { return F##Name.get(); }                                              \
    void Set##Name(const Type* Value)                                                         \
    {                                                                                         \
        if (Value && Value != F##Name.get())                                                  \
            F##Name->Assign(Value);                                                           \
    }                                                                                         \
                                                                                              \
private:                                                                                      \
    TMarletDataPtr<Type> F##Name{NewDataObject<Type>()};

#define ZET_LINK_VALUE(Type, Name, ...)                                                       \
public:                                                                                       \
    Type Name() const { return F##Name; }                                                     \
    void Set##Name(Type Value) { F##Name = Value; }                                           \
                                                                                              \
private:                                                                                      \
    Type F##Name{__VA_ARGS__};

class TZETPlanReportLink : public TZETNamePatternLink
{
    ZET_LINK_OWNED(TZETPlanBemerkung, Bemerkung)
    ZET_LINK_OWNED(TZETPlanInfos, Infos)
    ZET_LINK_OWNED(TZETPlanTrennlinie, Mittagstrennlinie)
    ZET_LINK_OWNED(TZETPlanTagesachse, Tagesachse)
    ZET_LINK_OWNED(TZETPlanTrennlinie, Tagestrennlinie)
    ZET_LINK_OWNED(TZETPlanTermin, Termin)
    ZET_LINK_OWNED(TZETPlanTitel, Titel)
    ZET_LINK_OWNED(TZETPlanTrennlinie, Trennlinien)
    ZET_LINK_OWNED(TZETPlanZeitachse, Zeitachse)
    ZET_LINK_OWNED(TZETPlanKopfzeile, Kopfzeile)
    ZET_LINK_VALUE(bool, AlleWochen, false)
    ZET_LINK_VALUE(double, Von, 0)
    ZET_LINK_VALUE(double, Bis, 0)
    ZET_LINK_VALUE(bool, Vertretungsplaninfos, false)
    ZET_LINK_VALUE(TZETTeam*, Team, nullptr)
public:
    TZETPlanReportLink();
    void Assign(const platform::TReportLinkBase* Source) override;
    TZETPlanAuswahl* Auswahl() const { return dynamic_cast<TZETPlanAuswahl*>(Component()); }
};

// --- The shared builders ----------------------------------------------------------

// The ISO number of a weekday (Monday 1 … Sunday 7).
int ReportIsoTag(TMarletDayOfWeek ATag);
// The options' scheduler colour N as stored; clNone when there is none.
TColor ReportSchedulerColor(int32_t N);
// The font with its colour made readable on ABack.
platform::TFont ReportContrastFont(platform::TFont AFont, TColor ABack);

// The time-axis texts of a time-frame row (null: an empty plate) in the
// axis format: the lines of the first heading and whether it keeps all four
// sides; for the formats with the position and its times (MitZweiter) the
// start time, or the start and end lines, of the heading after it.
struct TZETZeitachsenTexte
{
    QStringList Erste;
    bool AlleSeiten = false;
    bool MitZweiter = false;
    QStringList Zweite;
};
TZETZeitachsenTexte ReportZeitachsenTexte(TZETPlanZeitachsenFormat AFormat, const TZETZeitrahmenzeile* AZeile);

// Places one plan entry of AObjekt in the grid at (ACol, ARow) over ALength
// slots: one plate, or one plate a slot (down with AVertikal, else across)
// when the appointment settings print simultaneous entries one by one.
void AddPlaneintragPlates(TMarletDxReportGrid* AGrid, const TZETDataObject* AObjekt, const TZETPlaneintrag* AEintrag,
                          bool AAlleWochen, bool AVertikal, const QString& ANamePattern, const TZETPlanTermin* ATermin,
                          int ALength, int ATag, int ACol, int ARow);
// Fills a plate with the entry's texts as the appointment contents say.
void FillPlaneintragPlate(const TZETDataObject* AObjekt, const TZETPlaneintrag* AEintrag,
                          TMarletDxReportGridPlate* APlate, bool AAlleWochen, const QString& ANamePattern,
                          const TZETPlanTermin* ATermin);
// The teacher label of a supervision duty on a plate; with AMitVertretung a
// substitution of the duty between AVon and ABis is shown.
void AddAufsichtLabel(const TZETAufsicht* AAufsicht, bool AMitVertretung, TMarletDxReportGridPlate* APlate,
                      const QString& ANamePattern, const TZETPlanTermin* ATermin, double AVon, double ABis);
// A supervision duty's plate at (ACol, ARow) over ALength slots: the
// teacher's colour when the format takes colours from the plan (else the
// format's), and its teacher label as AddAufsichtLabel gives it.
void AddAufsichtPlate(TMarletDxReportGridCells* ACells, int ACol, int ARow, int ALength, const TZETAufsicht* AAufsicht,
                      bool AMitVertretung, const QString& ANamePattern, const TZETPlanTermin* ATermin, double AVon,
                      double ABis);
// The teacher's supervision duties as grid labels, ASettings' font, colour
// and alignment: for ATage days from plan day AErsterTag (0 = Monday) of the
// week beginning AWochenbeginn and ASlots slots a day from slot AShift, the
// duty found in each slot (or its substitution, with AVertretungsplaninfos
// in a dated plan). APlace gives the label's column and row for the day and
// slot index.
void AddLehrerAufsichtLabels(const TZETLehrer* ALehrer, TMarletDxReportGridCells* ACells,
                             const TZETPlanAufsichten* ASettings, bool AAlleWochen, bool AVertretungsplaninfos,
                             double AWochenbeginn, int AErsterTag, int ATage, int32_t AShift, int32_t ASlots,
                             const std::function<void(int, int32_t, int&, int&)>& APlace);

// One timetable grid per selected object and week.
class TZETEinzelplanReportLink : public TZETPlanReportLink
{
    ZET_LINK_VALUE(bool, Zusatzinfos, true)
    ZET_LINK_VALUE(TZETUeberschriftLayout, UeberschriftLayout, TZETUeberschriftLayout::hKuerzel)
    ZET_LINK_VALUE(TZETVeranstaltungslisteDruckformat*, Veranstaltungsliste, nullptr)
    ZET_LINK_VALUE(bool, VeranstaltungslisteAufNeuerSeite, true)
    ZET_LINK_VALUE(bool, Legende, false)
    ZET_LINK_VALUE(bool, LegendeNextPage, false)
public:
    void Assign(const platform::TReportLinkBase* Source) override;

protected:
    void AddReportObjects() override;
    // The supervision labels of a teacher (only the teacher link has them).
    virtual void AddAufsichten(const TZETStammobjekt* AObjekt, TMarletDxReportGrid* AGrid, double AWochenbeginn);
    // Whether the grid of the object carries supervision labels.
    virtual bool MitAufsichten(const TZETStammobjekt* AObjekt) const;
    // The reports that follow an object's weeks; ALast is the last object added.
    virtual void AddFolgeberichte(const TZETStammobjekt* AObjekt, TMarletDxReportObject* ALast, bool ALegendeZuletzt);
    // The event list of an object after its plan (built with the event lists).
    void AddVeranstaltungslisteFor(const TZETStammobjekt* AObjekt, bool APageBreak);

private:
    void AddSperrungen(const TZETStammobjekt* AObjekt, TMarletDxReportGrid* AGrid, double AWochenbeginn);
};

class TZETKlassenEinzelplanReportLink : public TZETEinzelplanReportLink
{
};
class TZETRaumEinzelplanReportLink : public TZETEinzelplanReportLink
{
};
class TZETFachEinzelplanReportLink : public TZETEinzelplanReportLink
{
};
class TZETSchuelerEinzelplanReportLink : public TZETEinzelplanReportLink
{
};

class TZETLehrerEinzelplanReportLink : public TZETEinzelplanReportLink
{
    ZET_LINK_OWNED(TZETPlanAufsichten, Aufsichten)
    ZET_LINK_VALUE(TZETLehrerSollIstVergleichDruckformat*, LehrerSollIstVergleich, nullptr)
    ZET_LINK_VALUE(bool, LehrerSollIstVergleichAufNeuerSeite, false)
public:
    void Assign(const platform::TReportLinkBase* Source) override;

protected:
    void AddAufsichten(const TZETStammobjekt* AObjekt, TMarletDxReportGrid* AGrid, double AWochenbeginn) override;
    bool MitAufsichten(const TZETStammobjekt* AObjekt) const override;
    void AddFolgeberichte(const TZETStammobjekt* AObjekt, TMarletDxReportObject* ALast, bool ALegendeZuletzt) override;
};

// One grid per supervision area and week, a plate per duty with its
// teacher; the event-list, legend and information-line settings are not
// used.
class TZETAufsichtsplanReportLink : public TZETEinzelplanReportLink
{
protected:
    void AddReportObjects() override;
};

// The timetables of all selected objects side by side in one grid: days
// and slots on the left (gpfTageStdLinks), days over the objects with the
// slots on the left (gpfTageObenStdLinks), or a row per object under the
// days and slots (gpfTageStdOben, a grid a week).
class TZETGesamtplanReportLink : public TZETPlanReportLink
{
    ZET_LINK_VALUE(TZETGesamtplanFormat, Format, TZETGesamtplanFormat::gpfTageStdLinks)
    ZET_LINK_VALUE(bool, Zusatzinfos, true)
public:
    void Assign(const platform::TReportLinkBase* Source) override;
    // Whether the layout is one this link builds.
    static bool FormatGebaut(TZETGesamtplanFormat AFormat)
    {
        return AFormat == TZETGesamtplanFormat::gpfTageStdLinks
               || AFormat == TZETGesamtplanFormat::gpfTageObenStdLinks
               || AFormat == TZETGesamtplanFormat::gpfTageStdOben;
    }

protected:
    void AddReportObjects() override;

private:
    void AddTageStdLinks(const TZETPlan* APlan, const TZETZeitrahmen* AZeitrahmen);
    void AddTageObenStdLinks(const TZETPlan* APlan, const TZETZeitrahmen* AZeitrahmen);
    void AddTageStdOben(const TZETPlan* APlan, const TZETZeitrahmen* AZeitrahmen);
    // A grid with the format's footer, edge and cell settings.
    TMarletDxReportGrid* AddGesamtGrid();
    // The object's entries from AVon to ABis (every week when AlleWochen),
    // with blocks merged and shadow entries dropped as the format says.
    void LadeGesamtEintraege(const TZETStammobjekt* AObjekt, double AVon, double ABis,
                             TZETPlanEintragListe* AEintraege);
    // The blockings of every object and day from AErsterTag on, ADayPosCount
    // slots a day; APlace gives the plate's column and row for the object
    // index, the day and the slot row.
    void AddGesamtSperrungen(TMarletDxReportGrid* AGrid, double AErsterTag, int32_t ADayPosCount,
                             const std::function<void(int, int, int32_t, int&, int&)>& APlace);

protected:
    // The supervision labels of every object for the days from the Monday
    // AWochenbeginn + the first day, ADayPosCount slots a day; APlace as for
    // the blockings. Only teachers have them.
    virtual void AddGesamtAufsichten(TMarletDxReportGrid*, double /*AWochenbeginn*/, int32_t /*ADayPosCount*/,
                                     const std::function<void(int, int, int32_t, int&, int&)>& /*APlace*/)
    {
    }
};

class TZETKlassenGesamtplanReportLink : public TZETGesamtplanReportLink
{
};
class TZETRaumGesamtplanReportLink : public TZETGesamtplanReportLink
{
};
class TZETFachGesamtplanReportLink : public TZETGesamtplanReportLink
{
};

class TZETLehrerGesamtplanReportLink : public TZETGesamtplanReportLink
{
    ZET_LINK_OWNED(TZETPlanAufsichten, Aufsichten)
public:
    void Assign(const platform::TReportLinkBase* Source) override;

protected:
    void AddGesamtAufsichten(TMarletDxReportGrid* AGrid, double AWochenbeginn, int32_t ADayPosCount,
                             const std::function<void(int, int, int32_t, int&, int&)>& APlace) override;
};

// The supervision duties of all selected areas in one grid, in the layouts
// of the overall plan: a plate per duty showing its teacher (and, in a dated
// week, the substitute); no blockings, labels or separator lines.
class TZETAufsichtsGesamtplanReportLink : public TZETPlanReportLink
{
    ZET_LINK_VALUE(TZETGesamtplanFormat, Format, TZETGesamtplanFormat::gpfTageStdLinks)
public:
    void Assign(const platform::TReportLinkBase* Source) override;

protected:
    void AddReportObjects() override;

private:
    // The duties of every area in the week beginning AWoche (every week when
    // AlleWochen); APlace gives a duty's column and row for the area index,
    // the day index and the slot row and may shorten its length, or refuses
    // it.
    void AddBereichsAufsichten(TMarletDxReportGrid* AGrid, double AWoche,
                               const std::function<bool(int, int, int32_t, int32_t&, int&, int&)>& APlace);
};

class TZETLehrerSollIstVergleichReportLink : public TMarletDxReportLink
{
    // The teacher time account: a table per selected teacher of the target
    // entries and the summary rows that compare obligation, accountings,
    // target and actual hours.
    ZET_LINK_OWNED(TZETPlanBemerkung, Bemerkung)
    ZET_LINK_VALUE(TZETLehrerSollIstVergleichDruckformat*, Druckformat, nullptr)
    ZET_LINK_OWNED(TZETLehrerSollIstVergleichInfos, Infos)
    ZET_LINK_OWNED(TZETLehrerSollIstVergleichTabelle, Tabelle)
    ZET_LINK_OWNED(TZETLehrerSollIstVergleichTitel, Titel)
    ZET_LINK_VALUE(QString, NamePatternHeader)
    ZET_LINK_VALUE(TZETTeam*, Team, nullptr)
    ZET_LINK_VALUE(double, Von, 0)
    ZET_LINK_VALUE(double, Bis, 0)
public:
    void Assign(const platform::TReportLinkBase* Source) override;
    TZETLehrerSollIstVergleichAuswahl* Auswahl() const
    {
        return dynamic_cast<TZETLehrerSollIstVergleichAuswahl*>(Component());
    }

protected:
    void AddReportObjects() override;
};

// The time account of a teacher as one table of ALink (a time-account,
// single-plan or event-list link gives its name pattern and page break;
// AUsePageBreak takes APageBreak instead). The title font comes from
// AFormat, the table settings from the link when it is a time-account link,
// else from AFormat; the remark is the table's header.
void AddLehrerZeitkonto(TMarletDxReportLink* ALink, TZETLehrer* ALehrer,
                        const TZETLehrerSollIstVergleichDruckformat* AFormat, bool APageBreak, bool AUsePageBreak,
                        const TZETPlanBemerkung* ABemerkung);

// The event list: a table per selected class, teacher, room or subject of
// its lessons; a teacher's ends with the sum row.
class TZETVeranstaltungslisteReportLink : public TZETNamePatternLink
{
    ZET_LINK_OWNED(TZETPlanBemerkung, Bemerkung)
    ZET_LINK_VALUE(TZETVeranstaltungslisteDruckformat*, Druckformat, nullptr)
    ZET_LINK_OWNED(TZETVeranstaltungslisteInfos, Infos)
    ZET_LINK_VALUE(int32_t, Stufe, 0)
    ZET_LINK_OWNED(TZETVeranstaltungslisteTabelle, Tabelle)
    ZET_LINK_VALUE(TZETTeam*, Team, nullptr)
    ZET_LINK_OWNED(TZETVeranstaltungslisteTitel, Titel)
    ZET_LINK_VALUE(TZETUeberschriftLayout, UeberschriftLayout, TZETUeberschriftLayout::hKuerzel)
    ZET_LINK_VALUE(double, Von, 0)
    ZET_LINK_VALUE(double, Bis, 0)
    ZET_LINK_VALUE(bool, Zusatzinfos, false)
    ZET_LINK_VALUE(TZETLehrerSollIstVergleichDruckformat*, Zeitkonto, nullptr)
    ZET_LINK_VALUE(bool, ZeitkontoAufNeuerSeite, false)
public:
    void Assign(const platform::TReportLinkBase* Source) override;
    TZETVeranstaltungslisteAuswahl* Auswahl() const
    {
        return dynamic_cast<TZETVeranstaltungslisteAuswahl*>(Component());
    }

protected:
    void AddReportObjects() override;
};

// The event list of one object as a table of ALink: an event-list link
// gives its own name pattern, table settings and information line, another
// link (a single plan) its name pattern and AFormat's table settings. The
// page break is APageBreak when AUsePageBreak is set, else the link's.
// Returns the table (the last one added when a time account follows).
TMarletDxReportTable* AddVeranstaltungsliste(TMarletDxReportLink* ALink, const TZETPlanobjekt* AObjekt,
                                             const TZETVeranstaltungslisteDruckformat* AFormat,
                                             const TZETPlanBemerkung* ABemerkung, bool APageBreak,
                                             bool AUsePageBreak);

class TZETKlassenVeranstaltungslisteReportLink : public TZETVeranstaltungslisteReportLink
{
};
class TZETLehrerVeranstaltungslisteReportLink : public TZETVeranstaltungslisteReportLink
{
};
class TZETRaumVeranstaltungslisteReportLink : public TZETVeranstaltungslisteReportLink
{
};
class TZETFachVeranstaltungslisteReportLink : public TZETVeranstaltungslisteReportLink
{
};

// The students of selected courses, or of the year level Stufe for an
// empty item of the selection.
class TZETKurslisteReportLink : public TZETVeranstaltungslisteReportLink
{
protected:
    void AddReportObjects() override;
};

// The comparers that order course choices and courses (result below 0:
// the first item goes first). Index of X means its place in the plan's
// list of X; a missing reference counts as the comparer says.
class TZETSortList
{
public:
    static TZETSortList* Instance();
    void OnKurswahlFachstatusCompare(const TMarletObject* Sender, const TMarletObject* Item1,
                                     const TMarletObject* Item2, int32_t& Result) const;
    void OnKurswahlKursartCompare(const TMarletObject* Sender, const TMarletObject* Item1,
                                  const TMarletObject* Item2, int32_t& Result) const;
    void OnKursFachstatusCompare(const TMarletObject* Sender, const TMarletObject* Item1,
                                 const TMarletObject* Item2, int32_t& Result) const;
    void OnKursKursartCompare(const TMarletObject* Sender, const TMarletObject* Item1, const TMarletObject* Item2,
                              int32_t& Result) const;
    void OnKursFachCompare(const TMarletObject* Sender, const TMarletObject* Item1, const TMarletObject* Item2,
                           int32_t& Result) const;
    void OnKursLehrerCompare(const TMarletObject* Sender, const TMarletObject* Item1, const TMarletObject* Item2,
                             int32_t& Result) const;
    void OnKursKlassenCompare(const TMarletObject* Sender, const TMarletObject* Item1, const TMarletObject* Item2,
                              int32_t& Result) const;
};

// The substitution lists: per object over a date range (classes, teachers,
// substitute teachers) or, by TZETTagesvertretungslisteReportLink, per
// school day for all selected objects.
class TZETVertretungslisteReportLink : public TMarletDxReportLink
{
    ZET_LINK_OWNED(TZETPlanBemerkung, Bemerkung)
    ZET_LINK_OWNED(TZETVertretungslisteInfos, Infos)
    ZET_LINK_VALUE(bool, HeuteMorgen, false)
    ZET_LINK_VALUE(QString, NamePatternHeader)
    ZET_LINK_VALUE(QString, NamePatternCell)
    ZET_LINK_OWNED(TZETVertretungslisteTabelle, Tabelle)
    ZET_LINK_OWNED(TZETVertretungslisteTitel, Titel)
    ZET_LINK_VALUE(double, Von, 0)
    ZET_LINK_VALUE(double, Bis, 0)
public:
    TZETVertretungslisteReportLink();
    ~TZETVertretungslisteReportLink() override;
    void Assign(const platform::TReportLinkBase* Source) override;
    // The teams that restrict the objects (empty: all).
    TZETTeamsliste* Teamliste() const { return FTeamliste.get(); }
    TZETPlanAuswahl* Auswahl() const { return dynamic_cast<TZETPlanAuswahl*>(Component()); }

protected:
    void AddReportObjects() override;
    // Adds the column headings and the rows of AEintraege to ATable.
    void FillTable(TMarletDxReportTable* ATable, const TZETPlanEintragListe* AEintraege, const TZETDataObject* AObjekt,
                   bool ATagesliste) const;

private:
    TMarletDataPtr<TZETTeamsliste> FTeamliste;
};

class TZETKlassenVertretungslisteReportLink : public TZETVertretungslisteReportLink
{
};
class TZETLehrerVertretungslisteReportLink : public TZETVertretungslisteReportLink
{
};
class TZETVertretungslehrerlisteReportLink : public TZETVertretungslisteReportLink
{
};

class TZETTagesvertretungslisteReportLink : public TZETVertretungslisteReportLink
{
protected:
    void AddReportObjects() override;
};

// The texts of one cell of a substitution list for the column kind and the
// entry: empty when the cell gets no plate, else one text a plate (the
// position of a substitution in a per-object list has a second plate with
// the slot name). ATagesliste picks the daily list's texts; AObjekt is the
// listed object of a per-object list.
QStringList GetVertretungslisteZelltexte(TZETVertretungslisteSpalteninhalt AInhalt, const TZETPlaneintrag* AEintrag,
                                         const TZETDataObject* AObjekt, bool ATagesliste,
                                         const QString& ANamePatternCell);
