// The substitution lists: a table of changes per class, teacher or
// substitute teacher over a date range, and the daily list of all selected
// classes, one table a school day. The cell texts depend on the column kind
// and on the kind of the entry's change.
#include <cmath>

#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uPublishUtils.h"
#include "printing/MarletDxReportTable.h"
#include "printing/uPlanReportLink.h"

namespace {

// Stands in the subject columns of the object lists, where a message has no subject to show. The
// daily list leaves those cells without the word.
MARLET_RESOURCESTRING(SVlMitteilung, "Mitteilung");
MARLET_RESOURCESTRING(SVlAufsicht, "Aufsicht");
MARLET_RESOURCESTRING(SVlHeute, "Heute");
MARLET_RESOURCESTRING(SVlMorgen, "Morgen");

// The kind of an entry's change, as the cell texts tell them apart.
enum class TVlArt { Mitteilung, Zusatz, Raum, Aufsicht, Sonst };

// The first matching cast decides. A null AAenderung fails each cast and ends as Sonst, so Sonst
// also covers an entry without a change, not just a substitution. Callers that need a real
// TZETVertretung must cast again.
TVlArt VlArtDerAenderung(const TZETAenderung* AAenderung)
{
    if (dynamic_cast<const TZETMitteilung*>(AAenderung))
        return TVlArt::Mitteilung;
    if (dynamic_cast<const TZETZusatzunterricht*>(AAenderung))
        return TVlArt::Zusatz;
    if (dynamic_cast<const TZETRaumaenderung*>(AAenderung))
        return TVlArt::Raum;
    if (dynamic_cast<const TZETAufsichtsVertretung*>(AAenderung))
        return TVlArt::Aufsicht;
    return TVlArt::Sonst;
}

// The objects of one class among the message's new objects.
QString VlNeueObjekte(const TZETAenderung* AAenderung, const TMarletDataClassInfo* AClass, bool AKurz,
                    const QString& APattern)
{
    // A null change gives an empty text. AClass picks the objects out of the mixed new list, so a
    // message can fill the room, class and teacher columns from the same list.
    return AAenderung ? GetObjektlistenText(AAenderung->Neu(), AKurz, APattern, AClass) : QString();
}

// Gives an empty text unless the change is additional teaching, since the new subject and the
// course data are read from that type.
QString VlFachKursText(const TZETAenderung* AAenderung)
{
    const auto* z = dynamic_cast<const TZETZusatzunterricht*>(AAenderung);
    return z ? GetFachKursText(z->NeuesFach(), z->Kursart(), z->KursNr()) : QString();
}

// AFont is a copy, so the font kept in the table settings does not change when its colour is
// adapted to one background.
platform::TFont VlContrastFont(platform::TFont AFont, TColor ABack)
{
    AFont.Color = int32_t(GetContrastTextColor(ABack, clBlack));
    return AFont;
}

// The link's selection as plan logic reads it.
class TVlSelection : public platform::TPrintSelection
{
public:
    // Keeps just the pointer, so the selection must outlive this adapter.
    explicit TVlSelection(const TMarletDxReportLinkSelection* ASelection) : FSelection(ASelection) {}
    int32_t Count() const override { return FSelection ? FSelection->Count() : 0; }
    // Unlike Count, this does not test FSelection for null. The index must be below Count, which
    // is 0 without a selection. An item of another type comes back as null.
    TZETDataObject* GetItem(int32_t Index) const override
    {
        return dynamic_cast<TZETDataObject*>(FSelection->GetItem(Index));
    }

private:
    const TMarletDxReportLinkSelection* FSelection;
};

} // namespace

// Returns one string per plate to put into the cell, not one per cell. An empty string still makes
// a coloured plate without text, while an empty list makes no plate. AEintrag must not be null;
// AObjekt is null for the daily list. ATagesliste selects between the two layouts wherever their
// wording differs.
QStringList GetVertretungslisteZelltexte(TZETVertretungslisteSpalteninhalt AInhalt, const TZETPlaneintrag* AEintrag,
                                         const TZETDataObject* AObjekt, bool ATagesliste,
                                         const QString& ANamePatternCell)
{
    using I = TZETVertretungslisteSpalteninhalt;
    const TZETAenderung* a = AEintrag->Aenderung();
    const TVlArt art = VlArtDerAenderung(a);
    // Exactly one of the five flags is true. V also holds when there is no change at all, so a
    // branch on V must not dereference a.
    const bool M = art == TVlArt::Mitteilung, Z = art == TVlArt::Zusatz, R = art == TVlArt::Raum,
               A = art == TVlArt::Aufsicht, V = art == TVlArt::Sonst;
    // Stays null for an entry without a change and for other kinds of change, which leaves the
    // quality and teacher kind columns empty.
    const auto* vertretung = V ? dynamic_cast<const TZETVertretung*>(a) : nullptr;
    const TMarletDataClassInfo* raeume = TZETRaum::StaticDataClass();
    const TMarletDataClassInfo* klassen = TZETKlasse::StaticDataClass();
    const TMarletDataClassInfo* lehrer = TZETLehrer::StaticDataClass();
    // The plan is looked up in three steps: the entry's appointment, then its change, then the
    // listed object. It can still be null afterwards, for example in the daily list, where AObjekt
    // is null and the third step finds nothing.
    const TZETPlan* plan = AEintrag->Termin() ? AEintrag->Termin()->Plan() : nullptr;
    if (!plan && a)
        plan = a->Plan();
    if (const auto* basis = dynamic_cast<const TZETBasisObject*>(AObjekt); !plan && basis)
        plan = basis->Plan();
    const QString leer;
    auto text = [](const QString& S) { return QStringList{S}; };

    switch (AInhalt) {
    case I::siDatum:
        return text(platform::FormatDateTime(QStringLiteral("ddddd"), AEintrag->Start()));
    case I::siTag:
        return text(platform::FormatDateTime(QStringLiteral("ddd"), AEintrag->Start()));
    // The one column that can give two strings. In an object list, an entry of kind Sonst gets its
    // lesson text and then the name of the lesson at its start, so FillTable adds two plates to
    // the same cell. Messages, additional teaching, room changes and supervisions get one, as does
    // the whole daily list.
    case I::siPos: {
        QStringList out{GetPlaneintragStundenText(AEintrag)};
        if (!ATagesliste && V) {
            const TZETZeitrahmen* zeitrahmen = plan ? plan->Einstellungen()->Zeitrahmen() : nullptr;
            out << GetStundenBezeichnung(zeitrahmen, AEintrag->Start());
        }
        return out;
    }
    // The daily list prints the start time alone, the object list the span from start to finish.
    case I::siZeit:
        return text(ATagesliste ? platform::FormatDateTime(QStringLiteral("hh:nn"), AEintrag->Start())
                                : GetZeitspanneText(AEintrag->Start(), AEintrag->Finish()));
    case I::siMerkmal:
        return text(a ? a->Mitteilung() : leer);
    case I::siInfo:
        return text(a ? a->Information() : leer);
    case I::siBemerkung:
        return text(a ? a->Bemerkung() : leer);
    // The daily list asks for the missing text whatever the change is and uses the cell's name
    // pattern. The object list leaves the cell empty for messages and additional teaching and
    // passes an empty pattern.
    case I::siFehlt:
        if (ATagesliste)
            return text(GetPlaneintragFehlendeText(AEintrag, ANamePatternCell));
        return text(M || Z ? leer : GetPlaneintragFehlendeText(AEintrag, QString()));
    case I::siVLehrerKuerzel:
    // Both teacher columns share this branch. The short form passes an empty pattern, so the name
    // pattern acts on the long form alone.
    case I::siVLehrerLangname: {
        const bool kurz = AInhalt == I::siVLehrerKuerzel;
        const QString muster = kurz ? QString() : ANamePatternCell;
        // A room change leaves the substitute empty in an object list, but in the daily list it
        // goes on to the new teachers below.
        if (M || (R && !ATagesliste))
            return text(leer);
        // Additional teaching takes the entry's teachers here instead of its new teachers.
        if (Z)
            return text(GetPlaneintragLehrerText(AEintrag, kurz, muster));
        return text(GetPlaneintragNeueLehrerText(AEintrag, kurz, muster));
    }
    // The order M, A, Z matters for the last return: what reaches it is a room change or kind
    // Sonst, whose subjects come from the entry itself.
    case I::siFach:
        if (M)
            return text(ATagesliste ? leer : platform::ResStr(SVlMitteilung));
        if (A)
            return text(ATagesliste ? leer : platform::ResStr(SVlAufsicht));
        if (Z)
            return text(VlFachKursText(a));
        return text(GetPlaneintragFaecherText(AEintrag, true));
    // A message has its rooms among the new objects of the change, and a supervision has a place
    // instead of rooms, so both are handled before the general room text.
    case I::siRaum:
        if (M)
            return text(VlNeueObjekte(a, raeume, true, QString()));
        if (A)
            return text(GetPlaneintragOrtText(AEintrag));
        return text(GetPlaneintragRaeumeText(AEintrag, true));
    case I::siKlasse:
        if (M)
            return text(VlNeueObjekte(a, klassen, true, QString()));
        if (A)
            return text(leer);
        return text(GetPlaneintragKlassenText(AEintrag, true));
    case I::siVQualität:
        return text(vertretung ? GetKuerzel(vertretung->Vertretungsqualitaet()) : leer);
    // The daily list passes a null object, because its rows do not belong to one listed object.
    // The plan passed here may be null too.
    case I::siArt:
        return text(M ? leer
                      : GetPlaneintragAenderungsHinweis(plan, AEintrag, ATagesliste ? nullptr : AObjekt, false));
    case I::siLehrerKuerzel:
    case I::siLehrerLangname: {
        const bool kurz = AInhalt == I::siLehrerKuerzel;
        const QString muster = kurz ? QString() : ANamePatternCell;
        if (M)
            return text(VlNeueObjekte(a, lehrer, kurz, muster));
        return text(GetPlaneintragLehrerText(AEintrag, kurz, muster));
    }
    // Filled for room changes and kind Sonst, which includes an entry without a change. The room
    // column below follows the same rule.
    case I::siVFach:
        return text(R || V ? GetPlaneintragVertretungsFachText(AEintrag, true) : leer);
    case I::siVRaum:
        return text(R || V ? GetPlaneintragNeueRaeumeText(AEintrag, true) : leer);
    // An empty list, not an empty text: the cell gets no plate and therefore no background colour
    // from FillTable.
    case I::siStunden:
        return {};
    // Differs from siFach in the last step: a room change keeps the subjects text, while kind
    // Sonst uses the single subject text.
    case I::siOFach:
        if (M)
            return text(ATagesliste ? leer : platform::ResStr(SVlMitteilung));
        // The two lists differ in more than wording here: the daily list gets no plate for a
        // supervision, the object list an empty coloured one.
        if (A)
            return ATagesliste ? QStringList() : text(leer);
        if (Z)
            return text(VlFachKursText(a));
        if (R)
            return text(GetPlaneintragFaecherText(AEintrag, true));
        return text(GetPlaneintragFachText(AEintrag, true));
    // The original room comes from another source for each kind. Additional teaching reads the
    // rooms out of the change's original objects, a message out of its new ones, and a room change
    // uses the entry's own rooms.
    case I::siORaum:
        if (M)
            return text(VlNeueObjekte(a, raeume, true, QString()));
        if (Z)
            return text(a ? GetObjektlistenText(a->Original(), true, QString(), raeume) : leer);
        if (R)
            return text(GetPlaneintragRaeumeText(AEintrag, true));
        if (A)
            return text(GetPlaneintragOrtText(AEintrag));
        return text(GetPlaneintragOriginalRaeumeText(AEintrag, true));
    // Messages show the teachers from their new objects, the same text as in the plain teacher
    // columns. The other kinds ask the entry for its original teachers.
    case I::siOLehrerKuerzel:
    case I::siOLehrerLangname: {
        const bool kurz = AInhalt == I::siOLehrerKuerzel;
        const QString muster = kurz ? QString() : ANamePatternCell;
        if (M)
            return text(VlNeueObjekte(a, lehrer, kurz, muster));
        return text(GetPlaneintragOriginalLehrerText(AEintrag, kurz, muster));
    }
    case I::siVLehrerArt:
        return text(vertretung ? GetKuerzel(vertretung->Vertretungslehrerart()) : leer);
    }
    // Reached for a column kind that has no case above; the cell then stays without a plate.
    return {};
}

// ---------------------------------------------------------------------------
// The link

TZETVertretungslisteReportLink::TZETVertretungslisteReportLink()
    : FTeamliste(NewDataList<TZETTeamsliste>(nullptr, false))
{
}

TZETVertretungslisteReportLink::~TZETVertretungslisteReportLink() = default;

// The base part is copied from whatever source is given. The list settings follow only when the
// source is a substitution list link too, and assigning a link to itself stops before them.
void TZETVertretungslisteReportLink::Assign(const platform::TReportLinkBase* Source)
{
    TMarletDxReportLink::Assign(Source);
    const auto* link = dynamic_cast<const TZETVertretungslisteReportLink*>(Source);
    if (!link || link == this)
        return;
    SetBemerkung(link->Bemerkung());
    SetInfos(link->Infos());
    SetNamePatternHeader(link->NamePatternHeader());
    SetNamePatternCell(link->NamePatternCell());
    SetTabelle(link->Tabelle());
    SetTitel(link->Titel());
    SetHeuteMorgen(link->HeuteMorgen());
}

// Turns the entries into rows in the order they arrive, so callers must filter, split and sort
// before the call. ATagesliste and AObjekt belong together: the daily list passes true with null,
// the object lists pass false with their object.
void TZETVertretungslisteReportLink::FillTable(TMarletDxReportTable* ATable, const TZETPlanEintragListe* AEintraege,
                                               const TZETDataObject* AObjekt, bool ATagesliste) const
{
    const TZETVertretungslisteTabelle* tabelle = Tabelle();
    const TZETVertretungslisteSpalten* spalten = tabelle->Spalten();
    const int32_t n = spalten->Count();
    TMarletDxReportTableCells* cells = ATable->Cells();
    // The grid gets its size before any cell is touched; the loops below address columns 0 to n -
    // 1 and rows 0 to Count - 1.
    cells->SetColCount(n);
    cells->SetRowCount(AEintraege->Count());
    cells->SetAutoOffset(tabelle->AutoOffset());

    TMarletDxReportTableColHeader* header = ATable->AddColHeader();
    for (int32_t c = 0; c < n; ++c) {
        // The cast is unchecked and relies on the column collection holding nothing but
        // TZETVertretungslisteSpalte items.
        const auto* spalte = static_cast<const TZETVertretungslisteSpalte*>(spalten->GetItem(c));
        TMarletDxReportTableColHeaderPlate* plate = header->AddPlate();
        plate->SetFont(VlContrastFont(tabelle->ÜberschriftSchriftart(), tabelle->ÜberschriftHintergrundfarbe()));
        plate->SetColor(tabelle->ÜberschriftHintergrundfarbe());
        plate->SetAlignment(tabelle->ÜberschriftAusrichtung());
        plate->SetText(spalte->Überschrift());
        cells->GetCol(c)->SetNoTextRepeating(spalte->InhaltNichtWiederholen());
    }

    for (int32_t r = 0; r < AEintraege->Count(); ++r) {
        const TZETPlaneintrag* eintrag = AEintraege->Items(r);
        // Rows alternate from the first one: rows 0, 2 and 4 take Hintergrundfarbe1, rows 1, 3 and
        // 5 take Hintergrundfarbe2.
        const TColor back = r % 2 == 0 ? tabelle->Hintergrundfarbe1() : tabelle->Hintergrundfarbe2();
        for (int32_t c = 0; c < n; ++c) {
            const auto* spalte = static_cast<const TZETVertretungslisteSpalte*>(spalten->GetItem(c));
            // The returned list lives until the loop ends, so the reference to its strings stays
            // valid. Two strings mean two plates at the same column and row.
            for (const QString& text :
                 GetVertretungslisteZelltexte(spalte->Inhalt(), eintrag, AObjekt, ATagesliste, NamePatternCell())) {
                TMarletDxReportTablePlate* plate = cells->AddPlate(c, r);
                plate->SetWordBreak(true);
                // A user-defined width applies to the plate only with automatic width off, so the
                // two settings are switched together.
                if (tabelle->SpaltenbreiteBenutzerdefiniert()) {
                    plate->SetWidthInMM(spalte->Breite());
                    plate->SetAutoWidth(false);
                } else {
                    plate->SetAutoWidth(true);
                }
                plate->SetColor(back);
                plate->SetText(text);
                // The text colour is worked out from the row's background, so neighbouring rows
                // may differ in it although they share one font setting.
                plate->SetFont(VlContrastFont(tabelle->Schriftart(), back));
            }
        }
    }
}

// Builds one table for each selected object that still has entries after filtering. The same
// method serves the class, teacher and substitute lists; the dynamic type of the link decides
// which filter runs.
void TZETVertretungslisteReportLink::AddReportObjects()
{
    const TMarletDxReportLinkSelection* auswahl = Component();
    if (!auswahl)
        return;
    const bool lehrerListe = dynamic_cast<const TZETLehrerVertretungslisteReportLink*>(this) != nullptr;
    const bool vertreterListe = dynamic_cast<const TZETVertretungslehrerlisteReportLink*>(this) != nullptr;
    const bool klassenausfall = Tabelle()->KlassenausfallInfo();
    // Supervisions are asked for in the two teacher lists alone; a class list ignores that table
    // setting.
    const bool mitAufsichten = (lehrerListe || vertreterListe) && Tabelle()->Aufsichten();
    const TZETVertretungslisteInfos* infos = Infos();
    // Times are cut off so that whole days count. With Von 45000.75 and Bis 45002.5 the days are
    // 45000 to 45002, and the query below ends at 45003, which takes in the last day completely.
    const double von = std::floor(Von());
    const double bis = std::floor(Bis());
    const TVlSelection selection(auswahl);

    for (int i = 0; i < auswahl->Count(); ++i) {
        const auto* objekt = dynamic_cast<const TZETStammobjekt*>(auswahl->GetItem(i));
        if (!objekt)
            continue;
        TZETPlanEintragListe eintraege;
        GetObjektVertretungen(objekt, &eintraege, nullptr, Teamliste(), mitAufsichten, klassenausfall, false, von,
                              bis + 1);
        EntferneGanztaegigeMitteilungen(&eintraege);
        if (lehrerListe || vertreterListe) {
            // The first argument tells the filter which role to match: 1 for the teacher list, 2
            // for the substitute list and 0 for the class list further down.
            FilterPlaneintraegeNachObjekt(lehrerListe ? 1 : 2, objekt, &eintraege);
            if (!klassenausfall)
                EntferneFehlendeKlassenAusserAuswahl(&selection, &eintraege);
        } else if (!klassenausfall) {
            // With class absence information switched on, a class list keeps its entries
            // unfiltered.
            FilterPlaneintraegeNachObjekt(0, objekt, &eintraege);
        }
        // Checked after the filters, so an object whose entries were all removed gets no empty
        // table.
        if (eintraege.Count() == 0)
            continue;
        // Splitting goes before sorting, so that the single lessons it yields are put in order as
        // well.
        if (Tabelle()->DoppelstundenExpandieren())
            SplitPlaneintraege(objekt, &eintraege);
        eintraege.SortDateTime();

        TMarletDxReportTable* table = AddTable();
        table->SetPageBreak(Seitenumbruch());
        table->Title()->SetText(GetObjektAnzeigetext(objekt, true, NamePatternHeader()));
        table->Title()->SetFont(Titel()->Schriftart());
        QString kopf, mitteilungen;
        // Comparing doubles is exact here because both were cut to whole days. For a longer range
        // both texts stay empty: the header then holds just the date text and the footer just the
        // remark.
        if (von == bis) {
            table->Header()->SetFont(infos->Schriftart());
            GetTagesMitteilungen(objekt->Plan(), objekt, infos->FehlendeLehrer(), von, von + 1,
                                 infos->FehlendeKlassen(), false, infos->FehlendeLehrerUeberschrift(),
                                 infos->FehlendeKlassenUeberschrift(), kopf, mitteilungen, NamePatternCell());
        }
        table->Header()->SetText(AppendWithSeparator(GetDatumBisText(von, bis), kopf, QStringLiteral("\r")));
        const QString footer = AppendWithSeparator(mitteilungen, Bemerkung()->Text(), QStringLiteral("\r"));
        // Without messages and remark the footer is left untouched.
        if (!footer.isEmpty()) {
            table->Footer()->SetFont(Bemerkung()->Schriftart());
            table->Footer()->SetText(footer);
        }
        FillTable(table, &eintraege, objekt, false);
    }
}

// Makes one table a day instead of one per object. The selected objects go into the query
// together, and the type of the selection decides the sort order.
void TZETTagesvertretungslisteReportLink::AddReportObjects()
{
    const TMarletDxReportLinkSelection* auswahl = Component();
    if (!auswahl)
        return;
    const TZETPlan* plan = nullptr;
    TMarletDataPtr<TMarletDataList> objekte(TMarletDataList::Create(false));
    for (int i = 0; i < auswahl->Count(); ++i) {
        auto* objekt = dynamic_cast<TZETStammobjekt*>(auswahl->GetItem(i));
        if (!objekt)
            continue;
        // The first usable object supplies the plan for the entire report. The link's own plan is
        // the fallback for a selection without such objects.
        if (!plan)
            plan = objekt->Plan();
        objekte->Add(objekt);
    }
    if (!plan)
        plan = GetPlan();
    if (!plan)
        return;
    const bool nachKlassen = dynamic_cast<const TZETTagesvertretungslisteNachKlassenAuswahl*>(auswahl) != nullptr;
    const bool nachLehrer = dynamic_cast<const TZETTagesvertretungslisteNachLehrerAuswahl*>(auswahl) != nullptr;
    const TZETVertretungslisteInfos* infos = Infos();
    const double heute = std::floor(platform::Clock::Now());
    // The end is exclusive: Bis 45002.5 gives 45003, so day 45002 is still printed.
    const double ende = std::floor(Bis()) + 1;

    double d = std::floor(Von());
    // The first pass takes the day of Von itself, whether or not it is a school day; later days
    // come from AddUnterrichtstage. The value 0 serves as the end mark.
    while (d < ende && d != 0) {
        TZETPlanEintragListe eintraege;
        GetVertretungen(plan, objekte.get(), &eintraege, nullptr, Teamliste(), Tabelle()->Aufsichten(),
                        Tabelle()->KlassenausfallInfo(), false, d, d + 1);
        QString kopf, mitteilungen;
        // The returned text decides below whether a day without entries still gets a table; kopf
        // and mitteilungen go to the header and footer separately.
        const QString beides = GetTagesMitteilungen(plan, nullptr, infos->FehlendeLehrer(), d, d + 1,
                                                    infos->FehlendeKlassen(), false,
                                                    infos->FehlendeLehrerUeberschrift(),
                                                    infos->FehlendeKlassenUeberschrift(), kopf, mitteilungen,
                                                    NamePatternHeader());
        EntferneGanztaegigeMitteilungen(&eintraege);
        if (nachKlassen)
            EntferneNichtKlassenEintraege(&eintraege);
        // Evaluated after the removals above. A day with messages but no remaining entries gets a
        // table with title, header and footer; a day with neither is left out.
        if (eintraege.Count() > 0 || !beides.isEmpty()) {
            if (Tabelle()->DoppelstundenExpandieren())
                SplitPlaneintraege(dynamic_cast<const TZETDataObject*>(objekte->Count() > 0 ? objekte->Item(0) : nullptr), &eintraege);
            // Sorting by class or by substitute groups the rows first; any other selection gets
            // plain date and time order.
            if (nachKlassen)
                eintraege.SortKlasseDateTime();
            else if (nachLehrer)
                eintraege.SortVertreterDateTime();
            else
                eintraege.SortDateTime();
            TMarletDxReportTable* table = AddTable();
            QString tag = platform::FormatDateTime(QStringLiteral("dddd"), d);
            // The word replaces the weekday name, and the date still follows it. With heute 45000,
            // day 45001 is titled with SVlMorgen.
            if (HeuteMorgen() && d == heute)
                tag = platform::ResStr(SVlHeute);
            else if (HeuteMorgen() && d == heute + 1)
                tag = platform::ResStr(SVlMorgen);
            table->Title()->SetText(tag + QLatin1Char(' ') + platform::FormatDateTime(QStringLiteral("dd.mm.yyyy"), d));
            table->Title()->SetFont(Titel()->Schriftart());
            table->SetPageBreak(Seitenumbruch());
            table->Header()->SetFont(infos->Schriftart());
            table->Header()->SetText(kopf);
            if (!mitteilungen.isEmpty() || !Bemerkung()->Text().isEmpty()) {
                table->Footer()->SetFont(Bemerkung()->Schriftart());
                table->Footer()->SetText(AppendWithSeparator(mitteilungen, Bemerkung()->Text(), QStringLiteral("\r")));
            }
            // Skipped for a day that has messages alone, so its table stays without column headers
            // and rows.
            if (eintraege.Count() > 0)
                FillTable(table, &eintraege, nullptr, true);
        }
        // A school day not later than the last one ends the loop as 0 does.
        const double naechster = std::floor(AddUnterrichtstage(plan, 1, d, 0));
        d = naechster > d ? naechster : 0;
    }
}
