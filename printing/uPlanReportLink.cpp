/*
 * Connects print selections to the report links that print them, and fills report grids with the
 * coloured plates of a timetable or supervision plan. A registry pairs link classes with selection
 * classes, and a second list resolves selection classes from their names; both are process-wide
 * and have to be filled by the initialise function before a lookup can find the plan links.
 * Lookups prefer an exact class match and then fall back to an ancestor. The builders further down
 * are free functions that set a plate's colour and font first and add labels afterwards, because
 * label colours are derived from the plate.
 */
#include "printing/uPlanReportLink.h"

#include <algorithm>
#include <vector>

#include "controls/uColors.h"
#include "foundation/PlatformErrors.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Termine.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "printing/MarletDxReportGrid.h"
#include "views/uOptions.h"
#include "views/uPlanFarben.h"

namespace {

// The registrations in the order they were made (the ancestor rule takes
// the last one).
std::vector<TZETReportLinkRegistration>& LinkRegistry()
{
    // Built on the first call, so registering works from static initialisers in other units too,
    // whatever order they run in.
    static std::vector<TZETReportLinkRegistration> registry;
    return registry;
}

// The classes that can be found by name. InitializePlanReportLinks fills the list and
// FinalizePlanReportLinks empties it, so name lookups return null outside that span.
std::vector<TMarletClass>& SelectionClasses()
{
    static std::vector<TMarletClass> classes;
    return classes;
}

// A checked cast for selection items: null passes through as null, while an object of another type
// throws EInvalidCast instead of being returned as null. A caller can therefore take null to mean
// that there was no item.
template <class T>
T* CastSelectionItem(TMarletObject* AnItem)
{
    if (!AnItem)
        return nullptr;
    auto* item = dynamic_cast<T*>(AnItem);
    if (!item)
        throw platform::EInvalidCast();
    return item;
}

// The font of a label: the plate font in AColor and AStyle.
platform::TFont LabelFont(const platform::TFont& APlateFont, TColor AColor, uint8_t AStyle)
{
    // Works on a copy, so colour and style set for one label do not leak into the plate font that
    // the next label starts from.
    platform::TFont font = APlateFont;
    font.Color = int32_t(AColor);
    font.Style = AStyle;
    return font;
}

TMarletDxReportGridPlateLabel* AddInhaltLabel(TMarletDxReportGridPlate* APlate, const TZETPlanTermininhalt* AInhalt,
                                              int ALineOffset, const QString& AText)
{
    TMarletDxReportGridPlateLabel* label = APlate->AddLabel();
    label->SetText(AText);
    label->SetAlignment(AInhalt->Ausrichtung());
    label->SetLine(AInhalt->Zeile() + ALineOffset);
    label->SetFont(LabelFont(APlate->Font(), GetContrastTextColor(APlate->Color(), AInhalt->Schriftfarbe()),
                             AInhalt->Schriftstil()));
    return label;
}

// With FarbeAusPlan set the entry decides the colour and ATermin's own colour is just an input to
// that choice; otherwise ATermin's colour is used as it is.
TColor PlaneintragPlateColor(const TZETPlaneintrag* AEintrag, const TZETPlanTermin* ATermin)
{
    return ATermin->FarbeAusPlan() ? GetPlaneintragFarbe(AEintrag, ATermin->Farbe(), true) : ATermin->Farbe();
}

} // namespace

// ---------------------------------------------------------------------------
// Selections

TZETStammobjekt* TZETPlanAuswahl::GetItem(int Index) const
{
    // The base class qualifier is needed: an unqualified GetItem here would call this method again
    // without end.
    return CastSelectionItem<TZETStammobjekt>(TMarletDxReportLinkSelection::GetItem(Index));
}

// Accepts TZETPlanobjekt items, where TZETPlanAuswahl insists on TZETStammobjekt; an item of
// another type throws.
TZETPlanobjekt* TZETLehrerSollIstVergleichAuswahl::GetItem(int Index) const
{
    return CastSelectionItem<TZETPlanobjekt>(TMarletDxReportLinkSelection::GetItem(Index));
}

TZETPlanobjekt* TZETVeranstaltungslisteAuswahl::GetItem(int Index) const
{
    return CastSelectionItem<TZETPlanobjekt>(TMarletDxReportLinkSelection::GetItem(Index));
}

// ---------------------------------------------------------------------------
// Registry

void RegisterReportLink(const TZETReportLinkRegistration& ARegistration)
{
    // Appends without looking for duplicates. Position matters, because the ancestor and name
    // lookups let later entries win. The vector may reallocate here, so a pointer obtained earlier
    // from FindReportLinkRegistration must not be used after this call.
    LinkRegistry().push_back(ARegistration);
}

// Removes the entries that match both link class and selection class. The link name alone would be
// too broad: TZETTagesvertretungslisteReportLink is registered for three selections, and removing
// one must leave the other two.
void UnregisterReportLink(const char* ALinkClass, TMarletClass ASelectionClass)
{
    auto& registry = LinkRegistry();
    // remove_if keeps the remaining entries in their order, which the ancestor rule depends on.
    // The names are compared by content, so the caller's string need not be the same pointer that
    // was registered.
    registry.erase(std::remove_if(registry.begin(), registry.end(),
                                  [&](const TZETReportLinkRegistration& r) {
                                      return qstrcmp(r.LinkClass, ALinkClass) == 0
                                             && r.SelectionClass == ASelectionClass;
                                  }),
                   registry.end());
}

// Finds the registration for a selection class, or null if neither the class nor an ancestor is
// registered. The result points into the registry vector and is valid until the next registration
// or removal.
const TZETReportLinkRegistration* FindReportLinkRegistration(TMarletClass ASelectionClass)
{
    if (!ASelectionClass)
        return nullptr;
    const auto& registry = LinkRegistry();
    // The exact pass has to come first. The entry for the base class TZETPlanAuswahl stands near
    // the end of the list, so the backward pass alone could pick it for a derived selection that
    // has its own, earlier entry.
    for (const TZETReportLinkRegistration& r : registry)
        if (r.SelectionClass == ASelectionClass)
            return &r;
    // Scans from the back, so among several registered ancestors the latest registration wins,
    // even if another one is closer in the class hierarchy.
    for (auto it = registry.rbegin(); it != registry.rend(); ++it)
        if (ASelectionClass->InheritsFrom(it->SelectionClass))
            return &*it;
    return nullptr;
}

// Creates the link for a selection by its runtime class and attaches the selection to it. The
// result is null for a null selection, for a class without a registration and for a registration
// without a creator. The caller owns the returned link.
std::unique_ptr<TMarletDxReportLink> CreateReportLink(TMarletDxReportLinkSelection* ASelection)
{
    const TZETReportLinkRegistration* r = ASelection ? FindReportLinkRegistration(ASelection->ClassInfo()) : nullptr;
    if (!r || !r->Create)
        return nullptr;
    // The new link goes into the unique_ptr before SetComponent runs, so it is freed if that call
    // throws.
    std::unique_ptr<TMarletDxReportLink> link(r->Create());
    link->SetComponent(ASelection);
    return link;
}

// Creates a link from its class name, without attaching a selection as CreateReportLink does. A
// null name gives null.
std::unique_ptr<TMarletDxReportLink> CreateReportLinkByName(const char* ALinkClass)
{
    const auto& registry = LinkRegistry();
    // An entry without a creator is skipped rather than ending the search, so an earlier entry of
    // the same name can still serve. Where one link class is registered for several selections,
    // the last of them matches, which makes no difference as long as they create the same type.
    for (auto it = registry.rbegin(); it != registry.rend(); ++it)
        if (ALinkClass && qstrcmp(it->LinkClass, ALinkClass) == 0 && it->Create)
            return std::unique_ptr<TMarletDxReportLink>(it->Create());
    return nullptr;
}

// The name must match exactly, including upper and lower case; an unknown name gives null.
TMarletClass FindSelectionClass(const QString& AClassName)
{
    for (TMarletClass c : SelectionClasses())
        if (c->Name() == AClassName)
            return c;
    return nullptr;
}

std::unique_ptr<TMarletDxReportLinkSelection> CreateSelection(const QString& AClassName)
{
    TMarletClass c = FindSelectionClass(AClassName);
    if (!c)
        return nullptr;
    // The static_cast checks nothing at run time, so a class may be put into SelectionClasses only
    // if it descends from TMarletDxReportLinkSelection.
    return std::unique_ptr<TMarletDxReportLinkSelection>(static_cast<TMarletDxReportLinkSelection*>(c->Create()));
}

namespace {

// Builds a registration whose creator makes a TLink. Nothing ties the string ALinkClass to the
// template argument, so both must be kept equal by hand: CreateReportLinkByName searches by the
// string but gets whatever TLink is. The creator returns a raw pointer, which the two create
// functions wrap in a unique_ptr at once.
template <class TLink>
TZETReportLinkRegistration Registration(const char* ALinkClass, TMarletClass ASelection, const char* ADialog)
{
    return {ALinkClass, ASelection, ADialog, [] { return new TLink(); }};
}

// The single source for both registering and unregistering, built anew on each call. An entry
// added here is therefore also removed at shutdown without further work. The order counts, because
// later entries win in the ancestor and name lookups.
std::vector<TZETReportLinkRegistration> PlanLinkRegistrations()
{
    return {
        Registration<TZETKlassenVertretungslisteReportLink>("TZETKlassenVertretungslisteReportLink",
                                                            TZETKlassenVertretungslisteAuswahl::StaticClassInfo(),
                                                            "TVertretungslisteDruckformatDialog"),
        Registration<TZETLehrerVertretungslisteReportLink>("TZETLehrerVertretungslisteReportLink",
                                                           TZETLehrerVertretungslisteAuswahl::StaticClassInfo(),
                                                           "TVertretungslisteDruckformatDialog"),
        Registration<TZETVertretungslehrerlisteReportLink>("TZETVertretungslehrerlisteReportLink",
                                                           TZETVertretungslehrerlisteAuswahl::StaticClassInfo(),
                                                           "TVertretungslisteDruckformatDialog"),
        Registration<TZETTagesvertretungslisteReportLink>(
            "TZETTagesvertretungslisteReportLink", TZETTagesvertretungslisteNachKlassenAuswahl::StaticClassInfo(),
            "TVertretungslisteDruckformatDialog"),
        Registration<TZETTagesvertretungslisteReportLink>(
            "TZETTagesvertretungslisteReportLink", TZETTagesvertretungslisteNachLehrerAuswahl::StaticClassInfo(),
            "TVertretungslisteDruckformatDialog"),
        Registration<TZETTagesvertretungslisteReportLink>(
            "TZETTagesvertretungslisteReportLink", TZETTagesvertretungslisteNachStundenAuswahl::StaticClassInfo(),
            "TVertretungslisteDruckformatDialog"),
        Registration<TZETKlassenVeranstaltungslisteReportLink>("TZETKlassenVeranstaltungslisteReportLink",
                                                               TZETKlassenVeranstaltungslisteAuswahl::StaticClassInfo(),
                                                               "TVeranstaltungslisteDruckformatDialog"),
        Registration<TZETLehrerVeranstaltungslisteReportLink>("TZETLehrerVeranstaltungslisteReportLink",
                                                              TZETLehrerVeranstaltungslisteAuswahl::StaticClassInfo(),
                                                              "TVeranstaltungslisteDruckformatDialog"),
        Registration<TZETRaumVeranstaltungslisteReportLink>("TZETRaumVeranstaltungslisteReportLink",
                                                            TZETRaumVeranstaltungslisteAuswahl::StaticClassInfo(),
                                                            "TVeranstaltungslisteDruckformatDialog"),
        Registration<TZETFachVeranstaltungslisteReportLink>("TZETFachVeranstaltungslisteReportLink",
                                                            TZETFachVeranstaltungslisteAuswahl::StaticClassInfo(),
                                                            "TVeranstaltungslisteDruckformatDialog"),
        Registration<TZETKurslisteReportLink>("TZETKurslisteReportLink", TZETKurslisteAuswahl::StaticClassInfo(),
                                              "TKurslisteDruckformatDialog"),
        Registration<TZETLehrerSollIstVergleichReportLink>("TZETLehrerSollIstVergleichReportLink",
                                                           TZETLehrerSollIstVergleichAuswahl::StaticClassInfo(),
                                                           "TLehrerSollIstVergleichDruckformatDialog"),
        Registration<TZETKlassenEinzelplanReportLink>("TZETKlassenEinzelplanReportLink",
                                                      TZETKlassenEinzelplanAuswahl::StaticClassInfo(),
                                                      "TKlassenPlanDruckformatDialog"),
        Registration<TZETLehrerEinzelplanReportLink>("TZETLehrerEinzelplanReportLink",
                                                     TZETLehrerEinzelplanAuswahl::StaticClassInfo(),
                                                     "TLehrerPlanDruckformatDialog"),
        Registration<TZETRaumEinzelplanReportLink>("TZETRaumEinzelplanReportLink",
                                                   TZETRaumEinzelplanAuswahl::StaticClassInfo(),
                                                   "TRaumPlanDruckformatDialog"),
        Registration<TZETFachEinzelplanReportLink>("TZETFachEinzelplanReportLink",
                                                   TZETFachEinzelplanAuswahl::StaticClassInfo(),
                                                   "TFachPlanDruckformatDialog"),
        Registration<TZETSchuelerEinzelplanReportLink>("TZETSchuelerEinzelplanReportLink",
                                                       TZETSchuelerEinzelplanAuswahl::StaticClassInfo(),
                                                       "TKlassenPlanDruckformatDialog"),
        Registration<TZETKlassenGesamtplanReportLink>("TZETKlassenGesamtplanReportLink",
                                                      TZETKlassenGesamtplanAuswahl::StaticClassInfo(),
                                                      "TKlassenPlanDruckformatDialog"),
        Registration<TZETLehrerGesamtplanReportLink>("TZETLehrerGesamtplanReportLink",
                                                     TZETLehrerGesamtplanAuswahl::StaticClassInfo(),
                                                     "TLehrerPlanDruckformatDialog"),
        Registration<TZETRaumGesamtplanReportLink>("TZETRaumGesamtplanReportLink",
                                                   TZETRaumGesamtplanAuswahl::StaticClassInfo(),
                                                   "TRaumPlanDruckformatDialog"),
        Registration<TZETFachGesamtplanReportLink>("TZETFachGesamtplanReportLink",
                                                   TZETFachGesamtplanAuswahl::StaticClassInfo(),
                                                   "TFachPlanDruckformatDialog"),
        // Registered for the base class: the supervision-plan format names
        // TZETAufsichtsPlanAuswahl, which finds it by the ancestor rule.
        Registration<TZETAufsichtsplanReportLink>("TZETAufsichtsplanReportLink", TZETPlanAuswahl::StaticClassInfo(),
                                                  "TAufsichtsPlanDruckformatDialog"),
        Registration<TZETAufsichtsGesamtplanReportLink>("TZETAufsichtsGesamtplanReportLink",
                                                        TZETAufsichtsGesamtplanAuswahl::StaticClassInfo(),
                                                        "TAufsichtsPlanDruckformatDialog"),
    };
}

} // namespace

// Must run before links or selections are looked up by class or name. The class list is replaced
// but the registrations are appended, so pair each call with FinalizePlanReportLinks; otherwise
// the registry holds the plan entries twice.
void InitializePlanReportLinks()
{
    // This list is wider than the registrations: TZETVeranstaltungslisteAuswahl and
    // TZETAufsichtsPlanAuswahl can be created by name although neither has an entry of its own. A
    // new selection class has to be added here as well as registered, or CreateSelection returns
    // null for it.
    SelectionClasses() = {
        TZETPlanAuswahl::StaticClassInfo(),
        TZETLehrerSollIstVergleichAuswahl::StaticClassInfo(),
        TZETVeranstaltungslisteAuswahl::StaticClassInfo(),
        TZETKlassenEinzelplanAuswahl::StaticClassInfo(),
        TZETLehrerEinzelplanAuswahl::StaticClassInfo(),
        TZETRaumEinzelplanAuswahl::StaticClassInfo(),
        TZETFachEinzelplanAuswahl::StaticClassInfo(),
        TZETSchuelerEinzelplanAuswahl::StaticClassInfo(),
        TZETKlassenGesamtplanAuswahl::StaticClassInfo(),
        TZETLehrerGesamtplanAuswahl::StaticClassInfo(),
        TZETRaumGesamtplanAuswahl::StaticClassInfo(),
        TZETFachGesamtplanAuswahl::StaticClassInfo(),
        TZETAufsichtsPlanAuswahl::StaticClassInfo(),
        TZETAufsichtsGesamtplanAuswahl::StaticClassInfo(),
        TZETKlassenVertretungslisteAuswahl::StaticClassInfo(),
        TZETLehrerVertretungslisteAuswahl::StaticClassInfo(),
        TZETVertretungslehrerlisteAuswahl::StaticClassInfo(),
        TZETTagesvertretungslisteNachKlassenAuswahl::StaticClassInfo(),
        TZETTagesvertretungslisteNachLehrerAuswahl::StaticClassInfo(),
        TZETTagesvertretungslisteNachStundenAuswahl::StaticClassInfo(),
        TZETKlassenVeranstaltungslisteAuswahl::StaticClassInfo(),
        TZETLehrerVeranstaltungslisteAuswahl::StaticClassInfo(),
        TZETRaumVeranstaltungslisteAuswahl::StaticClassInfo(),
        TZETFachVeranstaltungslisteAuswahl::StaticClassInfo(),
        TZETKurslisteAuswahl::StaticClassInfo(),
    };
    for (const TZETReportLinkRegistration& r : PlanLinkRegistrations())
        RegisterReportLink(r);
}

// Takes out just the plan registrations, matched by link and selection class, so entries that
// others registered under different pairs stay. The class list, by contrast, is emptied
// completely.
void FinalizePlanReportLinks()
{
    for (const TZETReportLinkRegistration& r : PlanLinkRegistrations())
        UnregisterReportLink(r.LinkClass, r.SelectionClass);
    SelectionClasses().clear();
}

// ---------------------------------------------------------------------------
// The plan link base

TZETPlanReportLink::TZETPlanReportLink() = default;

// Copies the settings of another link. The base class goes first and takes what it knows from the
// source; the plan settings follow only if the source is a plan link as well. A new property of
// this class needs a line here, or it is lost when a link is assigned.
void TZETPlanReportLink::Assign(const platform::TReportLinkBase* Source)
{
    TZETNamePatternLink::Assign(Source);
    // The cast gives null for a null source and for other link types, and both end here with just
    // the base part done. Assigning a link to itself stops here too.
    const auto* link = dynamic_cast<const TZETPlanReportLink*>(Source);
    if (!link || link == this)
        return;
    SetBemerkung(link->Bemerkung());
    SetInfos(link->Infos());
    SetMittagstrennlinie(link->Mittagstrennlinie());
    SetNamePatternHeader(link->NamePatternHeader());
    SetNamePatternCell(link->NamePatternCell());
    SetTagesachse(link->Tagesachse());
    SetTagestrennlinie(link->Tagestrennlinie());
    SetTermin(link->Termin());
    SetTitel(link->Titel());
    SetTrennlinien(link->Trennlinien());
    SetZeitachse(link->Zeitachse());
    SetKopfzeile(link->Kopfzeile());
}

// ---------------------------------------------------------------------------
// Shared builders

TZETZeitachsenTexte ReportZeitachsenTexte(TZETPlanZeitachsenFormat AFormat, const TZETZeitrahmenzeile* AZeile)
{
    // Gives the time axis texts of one row as pieces for a first and an optional second part. With
    // Bezeichnung 3 and times printed as 8:00 and 8:45, zlfPos yields Erste "3 ", zlfZeitraum
    // yields Erste "8:00 " and " 8:45 ", and zlfPosZeitraum yields Erste "3 " with Zweite "8:00 "
    // and " 8:45 ". AZeile may be null.
    TZETZeitachsenTexte texte;
    // The blanks are part of the texts: the start has one behind it and the end has one on both
    // sides. Without a row both stay empty, with no stray blanks.
    const QString start = AZeile ? GetUhrzeitText(AZeile->Start()) + QStringLiteral(" ") : QString();
    const QString ende = AZeile ? QStringLiteral(" ") + GetUhrzeitText(AZeile->Ende()) + QStringLiteral(" ") : QString();
    switch (AFormat) {
    case TZETPlanZeitachsenFormat::zlfPos:
    case TZETPlanZeitachsenFormat::zlfPosAnfangszeit:
    case TZETPlanZeitachsenFormat::zlfPosZeitraum:
        // Without a row an empty piece is still added, so Erste has exactly one element for these
        // three formats.
        texte.Erste << (AZeile ? AZeile->Bezeichnung() + QStringLiteral(" ") : QString());
        texte.AlleSeiten = AFormat == TZETPlanZeitachsenFormat::zlfPos;
        break;
    case TZETPlanZeitachsenFormat::zlfAnfangszeit:
        texte.Erste << start;
        break;
    case TZETPlanZeitachsenFormat::zlfZeitraum:
        // Here a missing row leaves Erste with no elements at all, unlike the other formats, which
        // add one empty piece. Code that reads Erste must not assume a first element.
        if (AZeile)
            texte.Erste << start << ende;
        texte.AlleSeiten = true;
        break;
    }
    // Depends on the format alone, so a missing row reports a second part just like a real one,
    // although Zweite is then empty.
    texte.MitZweiter = AFormat == TZETPlanZeitachsenFormat::zlfPosAnfangszeit
                       || AFormat == TZETPlanZeitachsenFormat::zlfPosZeitraum;
    if (texte.MitZweiter && AZeile) {
        texte.Zweite << start;
        if (AFormat == TZETPlanZeitachsenFormat::zlfPosZeitraum)
            texte.Zweite << ende;
    }
    return texte;
}

// Gives Sunday the 7 so that it sorts behind the other days. These keep their enum value, so the
// ISO numbering holds as long as the enum counts Monday as 1 up to Saturday as 6.
int ReportIsoTag(TMarletDayOfWeek ATag)
{
    return ATag == TMarletDayOfWeek::Sunday ? 7 : int(ATag);
}

// Reads a colour from the scheduler colours in the options. Missing options, a missing colour list
// and an index outside 0 to Count - 1 all give clNone, so callers need no check of their own
// before asking.
TColor ReportSchedulerColor(int32_t N)
{
    const TTesmarOptions* options = GetOptions();
    if (!options || !options->SchedulerColors() || N < 0 || N >= options->SchedulerColors()->Count())
        return clNone;
    return TColor(options->SchedulerColors()->GetValue(N));
}

// The font arrives by value, so the caller's font keeps its colour. The colour already in it is
// the wanted one, which GetContrastTextColor weighs against ABack.
platform::TFont ReportContrastFont(platform::TFont AFont, TColor ABack)
{
    AFont.Color = int32_t(GetContrastTextColor(ABack, TColor(AFont.Color)));
    return AFont;
}

// Places one plan entry in the grid, either as a single plate or split into plates of length 1.
// ALength counts cells along the time axis, which runs down the rows if AVertikal is set and
// across the columns otherwise.
void AddPlaneintragPlates(TMarletDxReportGrid* AGrid, const TZETDataObject* AObjekt, const TZETPlaneintrag* AEintrag,
                          bool AAlleWochen, bool AVertikal, const QString& ANamePattern, const TZETPlanTermin* ATermin,
                          int ALength, int ATag, int ACol, int ARow)
{
    const TColor color = PlaneintragPlateColor(AEintrag, ATermin);
    const bool wordBreak = ATermin->Inhalte()->WordBreak();
    // Creates and fills one plate. Split plates of an entry all get the same tag and the full set
    // of labels, so each of them can be read and identified by itself.
    auto add = [&](int ACol2, int ARow2, int ALength2) {
        TMarletDxReportGridPlate* plate = AGrid->Cells()->AddPlate(ACol2, ARow2, 0, ALength2);
        plate->SetTag(ATag);
        plate->SetWordBreak(wordBreak);
        plate->SetColor(color);
        FillPlaneintragPlate(AObjekt, AEintrag, plate, AAlleWochen, ANamePattern, ATermin);
    };
    // Zero means one plate spanning the whole length; any other value goes on to the split below.
    if (ATermin->Zeitgleiche() == 0) {
        add(ACol, ARow, ALength);
        return;
    }
    // With ACol 2, ARow 4 and ALength 3, the vertical case fills rows 4, 5 and 6 of column 2, the
    // horizontal case columns 2, 3 and 4 of row 4. A length of zero or less adds no plate.
    for (int i = 0; i < ALength; ++i) {
        if (AVertikal)
            add(ACol, ARow + i, 1);
        else
            add(ACol + i, ARow, 1);
    }
}

// Writes the contents of one entry onto a plate: first a change notice if there is one, then
// either a message or the content items that are switched on. Each item sits on the line
// configured for it, so the order of the calls does not decide the layout.
void FillPlaneintragPlate(const TZETDataObject* AObjekt, const TZETPlaneintrag* AEintrag,
                          TMarletDxReportGridPlate* APlate, bool AAlleWochen, const QString& ANamePattern,
                          const TZETPlanTermin* ATermin)
{
    // Colour and font come before all labels, since both LabelFont and the contrast colour read
    // them back from the plate.
    APlate->SetColor(PlaneintragPlateColor(AEintrag, ATermin));
    APlate->SetFont(ATermin->Schriftart());
    const TZETPlanTermininhalte* inhalte = ATermin->Inhalte();
    int offset = 0;

    QString changeText;
    TColor changeTextColor = clBlack;
    TColor lineColor = clBlack;
    // The call fills the three variables passed to it, and its result says whether there is a
    // change to show. The notice uses the plate font's own style, as no content item belongs to
    // it.
    if (GetAenderungsFarbe(AObjekt, AEintrag, true, changeText, changeTextColor, lineColor)) {
        TMarletDxReportGridPlateLabel* label = APlate->AddLabel();
        label->SetText(changeText);
        label->SetLine(0);
        label->SetFont(LabelFont(APlate->Font(), GetContrastTextColor(APlate->Color(), changeTextColor),
                                 uint8_t(APlate->Font().Style)));
        TMarletDxReportGridPlateLine* line = APlate->AddLine();
        line->SetColor(lineColor);
        line->SetLine(0);
        offset = 1;
    }

    // A message replaces the normal contents. It borrows the place and style of the time item,
    // whether or not that item is visible, and an empty message leaves the plate without it. An
    // entry with no change gives null in the cast and continues below.
    if (const auto* mitteilung = dynamic_cast<const TZETMitteilung*>(AEintrag->Aenderung())) {
        if (!mitteilung->Mitteilung().isEmpty())
            AddInhaltLabel(APlate, inhalte->Zeit(), offset, mitteilung->Mitteilung());
        return;
    }

    // May be null, so items that read it, or are meant for real appointments, test it first.
    // Subject, class, teacher and room work from the entry and need no such test.
    const TZETTermin* termin = AEintrag->Termin();
    const auto* stamm = dynamic_cast<const TZETStammobjekt*>(AObjekt);
    const TZETZeitrahmen* zeitrahmen = stamm ? stamm->Timeframe() : nullptr;
    // True if the start or the end does not fall on a row border of the object's time frame. With
    // rows 8:00 to 8:45 and 8:45 to 9:30, an entry from 8:00 to 9:00 is off the grid because of
    // its end. Without a time frame it stays false.
    const bool offRow = zeitrahmen
                        && (FindZeitrahmenzeileByGrenze(zeitrahmen, AEintrag->Start()) == -1
                            || FindZeitrahmenzeileByGrenze(zeitrahmen, AEintrag->Finish()) == -1);
    // Off the grid the time is printed even when switched off, because the position on the plan no
    // longer tells it.
    if (inhalte->Zeit()->Sichtbar() || offRow)
        AddInhaltLabel(APlate, inhalte->Zeit(), offset, GetZeitspanneText(AEintrag->Start(), AEintrag->Finish()));
    if (inhalte->Block()->Sichtbar()) {
        const QString block = GetPlaneintragBlockID(AEintrag);
        if (!block.isEmpty())
            AddInhaltLabel(APlate, inhalte->Block(), offset, block);
    }
    if (inhalte->Veranstaltung()->Sichtbar() && termin) {
        const QString nr = GetPlaneintragVeranstaltungsNr(AEintrag);
        if (!nr.isEmpty())
            AddInhaltLabel(APlate, inhalte->Veranstaltung(), offset, nr);
    }
    // The comparison with fifKuerzel selects the short form. This item and the class, teacher and
    // room items add their label even if the text is empty, while block and number leave it out.
    if (inhalte->Fach()->Sichtbar())
        AddInhaltLabel(APlate, inhalte->Fach(), offset,
                       GetPlaneintragFaecherText(AEintrag,
                                                 inhalte->Fach()->Format() == TZETPlanFachinhaltformat::fifKuerzel));
    if (inhalte->Klasse()->Sichtbar())
        AddInhaltLabel(
            APlate, inhalte->Klasse(), offset,
            GetPlaneintragKlassenText(AEintrag, inhalte->Klasse()->Format() == TZETPlanKlasseninhaltformat::kifKuerzel));
    if (inhalte->Lehrer()->Sichtbar())
        AddInhaltLabel(APlate, inhalte->Lehrer(), offset,
                       GetPlaneintragLehrerText(
                           AEintrag, inhalte->Lehrer()->Format() == TZETPlanLehrerinhaltformat::lifKuerzel, ANamePattern));
    if (inhalte->Raum()->Sichtbar())
        AddInhaltLabel(
            APlate, inhalte->Raum(), offset,
            GetPlaneintragRaeumeText(AEintrag, inhalte->Raum()->Format() == TZETPlanRauminhaltformat::rifKuerzel));
    if (inhalte->Periode()->Sichtbar() && termin)
        if (const TZETPeriode* periode = termin->GetPeriode())
            AddInhaltLabel(APlate, inhalte->Periode(), offset, periode->Kuerzel());
    // The weeks are named only if the appointment does not take place in all weeks of its plan.
    if (inhalte->Woche()->Sichtbar() && termin && !IstAlleWochen(termin->Plan(), termin->Weeks()))
        AddInhaltLabel(APlate, inhalte->Woche(), offset, GetTerminWochenText(termin, AAlleWochen));
    // AAlleWochen decides here whether the validity is printed at all, whereas for the weeks above
    // it is merely passed on to the text function.
    if (AAlleWochen && termin && inhalte->Befristung()->Sichtbar()) {
        const QString text = GetGueltigkeitText(termin);
        if (!text.isEmpty())
            AddInhaltLabel(APlate, inhalte->Befristung(), offset, text);
    }
    if (inhalte->Titel()->Sichtbar() && termin)
        AddInhaltLabel(APlate, inhalte->Titel(), offset, GetPlaneintragInfo(AEintrag));
    if (inhalte->Bemerkung()->Sichtbar() && termin) {
        const QString text = GetPlaneintragBemerkung(AEintrag);
        if (!text.isEmpty())
            AddInhaltLabel(APlate, inhalte->Bemerkung(), offset, text);
    }
}

// Adds one plate for a supervision duty. The colour must be set before AddAufsichtLabel, which
// reads it back to choose a legible text colour.
void AddAufsichtPlate(TMarletDxReportGridCells* ACells, int ACol, int ARow, int ALength, const TZETAufsicht* AAufsicht,
                      bool AMitVertretung, const QString& ANamePattern, const TZETPlanTermin* ATermin, double AVon,
                      double ABis)
{
    TMarletDxReportGridPlate* plate = ACells->AddPlate(ACol, ARow, 0, ALength);
    const TZETLehrer* lehrer = AAufsicht->Lehrer();
    // The teacher's colour needs both FarbeAusPlan and an assigned teacher; a duty without one
    // takes ATermin's colour. ReportSchedulerColor(1) serves as the default for the teacher's
    // colour and may itself be clNone.
    plate->SetColor(ATermin->FarbeAusPlan() && lehrer ? ColorOrDefault(TColor(lehrer->Farbe()), ReportSchedulerColor(1))
                                                      : ATermin->Farbe());
    plate->SetFont(ATermin->Schriftart());
    AddAufsichtLabel(AAufsicht, AMitVertretung, plate, ANamePattern, ATermin, AVon, ABis);
}

// Writes the teacher of a duty as one label. For teacher A the text is "A" without a substitution,
// "+B (A)" if B steps in, and "(A)" if a substitution exists but names nobody. A duty without a
// teacher gets an empty label.
void AddAufsichtLabel(const TZETAufsicht* AAufsicht, bool AMitVertretung, TMarletDxReportGridPlate* APlate,
                      const QString& ANamePattern, const TZETPlanTermin* ATermin, double AVon, double ABis)
{
    const TZETLehrer* lehrer = AAufsicht->Lehrer();
    const TZETAufsichtsVertretung* vertretung = nullptr;
    // A substitution is looked up for the assigned teacher within AVon to ABis, so without a
    // teacher there is nothing to search for and the plain case applies.
    if (AMitVertretung && lehrer)
        vertretung = FindAufsichtsVertretung(AAufsicht->Plan(), lehrer, AAufsicht, AVon, ABis);
    const TZETPlanLehrerinhalt* inhalt = ATermin->Inhalte()->Lehrer();
    const bool kurz = inhalt->Format() == TZETPlanLehrerinhaltformat::lifKuerzel;
    const QString text = lehrer ? GetObjektAnzeigetext(lehrer, kurz, ANamePattern) : QString();
    TMarletDxReportGridPlateLabel* label = APlate->AddLabel();
    if (!vertretung)
        label->SetText(text);
    else if (const TZETLehrer* neu = vertretung->Lehrer())
        label->SetText(QStringLiteral("+") + GetObjektAnzeigetext(neu, kurz, ANamePattern) + QStringLiteral(" (")
                       + text + QStringLiteral(")"));
    else
        label->SetText(QStringLiteral("(") + text + QStringLiteral(")"));
    // Of the teacher item, format and alignment are used here; font, style and the preferred text
    // colour come from ATermin's Schriftart, unlike the labels made by AddInhaltLabel.
    label->SetAlignment(inhalt->Ausrichtung());
    platform::TFont font = ATermin->Schriftart();
    font.Color = int32_t(GetContrastTextColor(APlate->Color(), TColor(font.Color)));
    label->SetFont(font);
}
