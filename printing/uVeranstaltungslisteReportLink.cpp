// The event lists (a table of lessons per class, teacher, room or subject,
// a teacher's ending with the sum of target and planned hours), the course
// list (the students of a course or of a year level), the comparers that
// order courses, and the teacher time account, which the teacher's event
// list and single plan append.
#include <QCollator>

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uPlaneintraege_Kurswahlen.h"
#include "plan/uPlaneintraege_Termine.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uPublishUtils.h"
#include "plan/uSchluessel.h"
#include "plan/uStatistik.h"
#include "printing/MarletDxReportTable.h"
#include "printing/uPlanReportLink.h"

namespace {

MARLET_RESOURCESTRING(SVaSumme, "Summe");
// AddVeranstaltungsliste fills the two %s from left to right by plain text replacement, the target
// first and the planned hours second, so a translation has to keep that order.
MARLET_RESOURCESTRING(SVaSollIst, "Soll: %s Ist: %s");
MARLET_RESOURCESTRING(SVaJahrgang, "Jahrgang %d");
MARLET_RESOURCESTRING(SVaSchueler, "Schüler");
MARLET_RESOURCESTRING(SVaSchuelerinnen, "Schülerinnen");
// Labels of the five closing rows of the time account. The formulas in them match what
// AddLehrerZeitkonto computes, so a change to a row's calculation needs a change here too.
MARLET_RESOURCESTRING(SZkAnrechnungen, "Anrechnungen");
MARLET_RESOURCESTRING(SZkSoll, "Pflicht - Anrechnungen = Soll");
MARLET_RESOURCESTRING(SZkIst, "Ist");
MARLET_RESOURCESTRING(SZkIstAnrechnungen, "Ist + Anrechnungen");
MARLET_RESOURCESTRING(SZkSaldo, "Ist + Anrechnungen - Pflicht");

// Takes the font by value, so recolouring it leaves the font held by the table settings untouched.
platform::TFont VaContrastFont(platform::TFont AFont, TColor ABack)
{
    AFont.Color = int32_t(GetContrastTextColor(ABack, clBlack));
    return AFont;
}

// One heading plate per column with the table's heading settings.
template <class TSpalten>
void AddVaHeadings(TMarletDxReportTable* ATable, const TZETListenTabelle* ATabelle, const TSpalten* ASpalten)
{
    // Plates are added in column order, which puts heading c above the cells that AddVaCell places
    // in column c. The template parameter lets the event list, the course list and the time
    // account share this code despite their different column list types.
    TMarletDxReportTableColHeader* header = ATable->AddColHeader();
    for (int32_t c = 0; c < ASpalten->Count(); ++c) {
        TMarletDxReportTableColHeaderPlate* plate = header->AddPlate();
        plate->SetFont(VaContrastFont(ATabelle->ÜberschriftSchriftart(), ATabelle->ÜberschriftHintergrundfarbe()));
        plate->SetColor(ATabelle->ÜberschriftHintergrundfarbe());
        plate->SetAlignment(ATabelle->ÜberschriftAusrichtung());
        plate->SetText(ASpalten->GetItem(c)->Überschrift());
    }
}

// A cell of a list table: the row colour (the heading colour for a sum
// cell), the table font in a readable colour, the column's width when the
// widths are the user's.
TMarletDxReportTablePlate* AddVaCell(TMarletDxReportTable* ATable, const TZETListenTabelle* ATabelle,
                                     const TZETListenSpalte* ASpalte, int ACol, int ARow, const QString& AText,
                                     bool ASumme, bool ARechts, bool AWordBreak)
{
    TMarletDxReportTablePlate* plate = ATable->Cells()->AddPlate(ACol, ARow);
    plate->SetWordBreak(AWordBreak);
    // With user-defined widths the column's own width in millimetres applies and automatic sizing
    // is switched off; otherwise the stored width is ignored.
    if (ATabelle->SpaltenbreiteBenutzerdefiniert()) {
        plate->SetWidthInMM(ASpalte->Breite());
        plate->SetAutoWidth(false);
    } else {
        plate->SetAutoWidth(true);
    }
    // Rows count from 0, so row 0 gets Hintergrundfarbe1, row 1 Hintergrundfarbe2, row 2
    // Hintergrundfarbe1 again. A sum cell leaves this alternation and takes the heading colour.
    const TColor back = ASumme ? ATabelle->ÜberschriftHintergrundfarbe()
                               : (ARow % 2 == 1 ? ATabelle->Hintergrundfarbe2() : ATabelle->Hintergrundfarbe1());
    plate->SetColor(back);
    plate->SetText(AText);
    // The text colour is derived from the background just chosen, so a change to the choice of
    // colour above carries over to the font.
    plate->SetFont(VaContrastFont(ATabelle->Schriftart(), back));
    plate->SetAlignment(ARechts ? TAlignment::taRightJustify : TAlignment::taLeftJustify);
    return plate;
}

// Gives null for a null object as well as for one that is not a TZETBasisObject, since
// dynamic_cast passes null through. Callers therefore need no test of their own before asking.
const TZETPlan* VaPlanOf(const TMarletObject* AObjekt)
{
    const auto* basis = dynamic_cast<const TZETBasisObject*>(AObjekt);
    return basis ? basis->Plan() : nullptr;
}

// A missing list, a missing item and an item not in the list all end as a negative index, which
// VaMapped then turns into a sort rank.
int32_t VaIndex(const TMarletDataList* AListe, const TMarletDataAbstractObject* AItem)
{
    return AListe && AItem ? AListe->IndexOf(AItem) : -1;
}

// AMissing decides where items without an index sort: 9999 puts them behind the entries of any
// shorter list, -1 before the first entry, and 0 level with the first entry.
int32_t VaMapped(int32_t AIndex, int32_t AMissing)
{
    return AIndex < 0 ? AMissing : AIndex;
}

// A null list and an empty list are treated alike, so callers test just the returned pointer.
template <class TList>
const TMarletDataAbstractObject* VaFirst(const TList* AListe)
{
    return AListe && AListe->Count() > 0 ? AListe->GetItem(0) : nullptr;
}

// The index of a course's first object: ANone when it has none, AMissing
// when it is not found in the plan's list.
template <class TList>
int32_t VaFirstIndex(const TList* AObjekte, const TMarletDataList* APlanListe, int32_t ANone, int32_t AMissing)
{
    // With ANone 0 and AMissing 9999, a course without classes ranks as 0, one whose first class
    // is fourth in the plan as 3, and one whose class the plan's list does not hold as 9999.
    const TMarletDataAbstractObject* first = VaFirst(AObjekte);
    if (!first)
        return ANone;
    return VaMapped(VaIndex(APlanListe, first), AMissing);
}

// Read-only access to a course for the comparers. It accepts null or an object of another type:
// the index methods then return -1 or the caller's ANone and the label is empty, so the comparers
// can subtract without checks.
struct TVaKurs
{
    // V has to stay declared before Plan. Members are initialised in the order of declaration, and
    // Plan is computed from V.
    const TZETVeranstaltung* V = nullptr;
    const TZETPlan* Plan = nullptr;
    explicit TVaKurs(const TMarletObject* AItem) : V(dynamic_cast<const TZETVeranstaltung*>(AItem)), Plan(VaPlanOf(V)) {}
    int32_t Fachstatus() const
    {
        return V && Plan ? VaIndex(Plan->Verzeichnisse()->Fachstatus(), V->Fachstatus()) : -1;
    }
    int32_t Kursart() const
    {
        return V && Plan ? VaIndex(Plan->Verzeichnisse()->Unterrichtsarten(), V->Unterrichtsart()) : -1;
    }
    int32_t Fach() const { return V && Plan ? VaIndex(Plan->Faecher(), V->Fach()) : -1; }
    QString Label() const { return V ? GetVeranstaltungsKursText(V) : QString(); }
    // Without a course the result is ANone. With a course that has a class but no plan, the lookup
    // has no list to search and the result is AMissing.
    int32_t Klasse(int32_t ANone, int32_t AMissing) const
    {
        return V ? VaFirstIndex(V->Klassen(), Plan ? Plan->Klassen() : nullptr, ANone, AMissing) : ANone;
    }
    int32_t Lehrer(int32_t ANone, int32_t AMissing) const
    {
        return V ? VaFirstIndex(V->Lehrer(), Plan ? Plan->Lehrer() : nullptr, ANone, AMissing) : ANone;
    }
};

// The first key that differs decides.
int32_t VaCompareKeys(std::initializer_list<int32_t> AKeys)
{
    // The keys are differences of ranks, listed from most to least important: {0, -3, 5} gives -3.
    // The list is built before the call, so later keys are computed even when an earlier one
    // already decides.
    for (int32_t k : AKeys)
        if (k != 0)
            return k;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// The comparers

TZETSortList* TZETSortList::Instance()
{
    // A function-local static is created on the first call and shared by later callers. The
    // comparers are const and keep no state between calls.
    static TZETSortList instance;
    return &instance;
}

// Orders by subject status, then by kind of lesson, then by the subject's abbreviation in the
// user's locale. The first parameter is ignored.
void TZETSortList::OnKurswahlFachstatusCompare(const TMarletObject*, const TMarletObject* Item1,
                                               const TMarletObject* Item2, int32_t& Result) const
{
    const auto* a = dynamic_cast<const TZETKurswahl*>(Item1);
    const auto* b = dynamic_cast<const TZETKurswahl*>(Item2);
    // Both choices are looked up in one plan, that of the first item or, if that is not a
    // TZETKurswahl, of the second. This keeps the two indexes comparable, because they are
    // positions in the same list.
    const TZETPlan* plan = VaPlanOf(a ? a : b);
    auto status = [&](const TZETKurswahl* k) {
        // A choice without a known status goes to the end: status 2 against none gives 2 - 9999 =
        // -9997, so the item with a status comes first.
        return VaMapped(k && plan ? VaIndex(plan->Verzeichnisse()->Fachstatus(), k->Fachstatus()) : -1, 9999);
    };
    auto art = [&](const TZETKurswahl* k) {
        return VaMapped(k && plan ? VaIndex(plan->Verzeichnisse()->Unterrichtsarten(), k->Unterrichtsart()) : -1, 9999);
    };
    Result = VaCompareKeys({status(a) - status(b), art(a) - art(b)});
    if (Result == 0)
        Result = QString::localeAwareCompare(a ? GetKuerzel(a->Fach()) : QString(), b ? GetKuerzel(b->Fach()) : QString());
}

// Uses the two keys of OnKurswahlFachstatusCompare in reverse order, but ranks a missing value as
// 0, level with the first list entry, rather than last. There is no comparison by text, so choices
// with equal keys yield 0.
void TZETSortList::OnKurswahlKursartCompare(const TMarletObject*, const TMarletObject* Item1,
                                            const TMarletObject* Item2, int32_t& Result) const
{
    const auto* a = dynamic_cast<const TZETKurswahl*>(Item1);
    const auto* b = dynamic_cast<const TZETKurswahl*>(Item2);
    const TZETPlan* plan = VaPlanOf(a ? a : b);
    auto status = [&](const TZETKurswahl* k) {
        return VaMapped(k && plan ? VaIndex(plan->Verzeichnisse()->Fachstatus(), k->Fachstatus()) : -1, 0);
    };
    auto art = [&](const TZETKurswahl* k) {
        return VaMapped(k && plan ? VaIndex(plan->Verzeichnisse()->Unterrichtsarten(), k->Unterrichtsart()) : -1, 0);
    };
    Result = VaCompareKeys({art(a) - art(b), status(a) - status(b)});
}

// Orders courses by status, then kind of lesson, then label. Here each course reads the indexes
// from its own plan, and unknown values sort last.
void TZETSortList::OnKursFachstatusCompare(const TMarletObject*, const TMarletObject* Item1,
                                           const TMarletObject* Item2, int32_t& Result) const
{
    const TVaKurs a(Item1), b(Item2);
    Result = VaCompareKeys({VaMapped(a.Fachstatus(), 9999) - VaMapped(b.Fachstatus(), 9999),
                            VaMapped(a.Kursart(), 9999) - VaMapped(b.Kursart(), 9999)});
    if (Result == 0)
        Result = QString::localeAwareCompare(a.Label(), b.Label());
}

// The same keys as in OnKursFachstatusCompare with the first two exchanged, so the kind of lesson
// groups the courses and the status orders them within a group.
void TZETSortList::OnKursKursartCompare(const TMarletObject*, const TMarletObject* Item1, const TMarletObject* Item2,
                                        int32_t& Result) const
{
    const TVaKurs a(Item1), b(Item2);
    Result = VaCompareKeys({VaMapped(a.Kursart(), 9999) - VaMapped(b.Kursart(), 9999),
                            VaMapped(a.Fachstatus(), 9999) - VaMapped(b.Fachstatus(), 9999)});
    if (Result == 0)
        Result = QString::localeAwareCompare(a.Label(), b.Label());
}

// Groups by the subject's position in the plan, not by its name, then by kind of lesson. The label
// and after it the first class and first teacher separate courses that are still equal.
void TZETSortList::OnKursFachCompare(const TMarletObject*, const TMarletObject* Item1, const TMarletObject* Item2,
                                     int32_t& Result) const
{
    const TVaKurs a(Item1), b(Item2);
    Result = VaCompareKeys({VaMapped(a.Fach(), 9999) - VaMapped(b.Fach(), 9999),
                            VaMapped(a.Kursart(), 9999) - VaMapped(b.Kursart(), 9999)});
    if (Result == 0)
        Result = QString::localeAwareCompare(a.Label(), b.Label());
    // In these last keys a course without a class or teacher ranks as 0, together with the plan's
    // first entry, while one not found in the plan's list goes to the end.
    if (Result == 0)
        Result = VaCompareKeys({a.Klasse(0, 9999) - b.Klasse(0, 9999), a.Lehrer(0, 9999) - b.Lehrer(0, 9999)});
}

// Orders by the first teacher of each course; further teachers have no influence. Courses without
// a teacher rank 9999 and therefore follow the others. AddVeranstaltungsliste uses this order for
// the list of a class.
void TZETSortList::OnKursLehrerCompare(const TMarletObject*, const TMarletObject* Item1, const TMarletObject* Item2,
                                       int32_t& Result) const
{
    const TVaKurs a(Item1), b(Item2);
    Result = VaCompareKeys({a.Lehrer(9999, 9999) - b.Lehrer(9999, 9999), VaMapped(a.Fach(), 9999) - VaMapped(b.Fach(), 9999),
                            VaMapped(a.Kursart(), 9999) - VaMapped(b.Kursart(), 9999)});
    if (Result == 0)
        Result = QString::localeAwareCompare(a.Label(), b.Label());
    // As the last key, a class missing from the plan's list ranks -1 and so precedes a course
    // without a class, which ranks 0.
    if (Result == 0)
        Result = a.Klasse(0, -1) - b.Klasse(0, -1);
}

// Orders by the first class. A course without one ranks -1 and comes first: against a course of
// the class with index 3 the key is -1 - 3 = -4. AddVeranstaltungsliste uses this order for
// teachers, rooms and subjects.
void TZETSortList::OnKursKlassenCompare(const TMarletObject*, const TMarletObject* Item1, const TMarletObject* Item2,
                                        int32_t& Result) const
{
    const TVaKurs a(Item1), b(Item2);
    Result = VaCompareKeys({a.Klasse(-1, -1) - b.Klasse(-1, -1), VaMapped(a.Fach(), 9999) - VaMapped(b.Fach(), 9999),
                            VaMapped(a.Kursart(), 9999) - VaMapped(b.Kursart(), 9999)});
    if (Result == 0)
        Result = QString::localeAwareCompare(a.Label(), b.Label());
    // Courses without a teacher come last among those equal in class, subject, kind of lesson and
    // label.
    if (Result == 0)
        Result = a.Lehrer(9999, 9999) - b.Lehrer(9999, 9999);
}

// ---------------------------------------------------------------------------
// The teacher time account

void TZETLehrerSollIstVergleichReportLink::Assign(const platform::TReportLinkBase* Source)
{
    // The base class copies its part first, whatever kind of link Source is. The settings below
    // follow if Source is a time account link too, and are skipped for null, for another kind and
    // for the object itself.
    TMarletDxReportLink::Assign(Source);
    const auto* link = dynamic_cast<const TZETLehrerSollIstVergleichReportLink*>(Source);
    if (!link || link == this)
        return;
    SetBemerkung(link->Bemerkung());
    SetInfos(link->Infos());
    SetNamePatternHeader(link->NamePatternHeader());
    SetTabelle(link->Tabelle());
    SetTitel(link->Titel());
}

// Adds one table for each teacher in the selection, in selection order; entries of another type
// are passed over.
void TZETLehrerSollIstVergleichReportLink::AddReportObjects()
{
    const TMarletDxReportLinkSelection* auswahl = Component();
    if (!auswahl)
        return;
    for (int i = 0; i < auswahl->Count(); ++i)
        if (auto* lehrer = dynamic_cast<TZETLehrer*>(auswahl->GetItem(i)))
            AddLehrerZeitkonto(this, lehrer, Druckformat(), false, false, Bemerkung());
}

// Prints one teacher's account: first the single changes to the target hours, then five computed
// rows. It serves the account's own link as well as lists that append it. The own link supplies
// the column table itself; for other links AFormat has to, and without a table or teacher nothing
// is added to the report.
void AddLehrerZeitkonto(TMarletDxReportLink* ALink, TZETLehrer* ALehrer,
                        const TZETLehrerSollIstVergleichDruckformat* AFormat, bool APageBreak, bool AUsePageBreak,
                        const TZETPlanBemerkung* ABemerkung)
{
    using I = TZETLehrerSollIstVergleichSpalteninhalt;
    auto* kontoLink = dynamic_cast<TZETLehrerSollIstVergleichReportLink*>(ALink);
    QString muster;
    bool pageBreak = false;
    if (kontoLink) {
        muster = kontoLink->NamePatternHeader();
        pageBreak = kontoLink->Seitenumbruch();
    } else if (dynamic_cast<TZETEinzelplanReportLink*>(ALink) || dynamic_cast<TZETVeranstaltungslisteReportLink*>(ALink)) {
        // The cast relies on both link classes tested above being derived from
        // TZETNamePatternLink. A new kind of link added to the condition has to be derived from it
        // as well.
        muster = static_cast<TZETNamePatternLink*>(ALink)->NamePatternHeader();
        pageBreak = ALink->Seitenumbruch();
    }
    // For the account's own link its table wins even when AFormat is given, whereas the title font
    // further down prefers AFormat.
    const TZETLehrerSollIstVergleichTabelle* tabelle =
        kontoLink ? kontoLink->Tabelle() : (AFormat ? AFormat->Tabelle() : nullptr);
    if (!tabelle || !ALehrer)
        return;
    const TZETPlan* plan = ALehrer->Plan();
    // Number of decimals for the hours in this table, taken from the plan's settings; without a
    // plan the hours are printed with none.
    const int32_t stellen = plan ? plan->Einstellungen()->Nachkommastellen() : 0;

    TMarletDxReportTable* table = ALink->AddTable();
    // A caller that places the account behind another table dictates the break through APageBreak;
    // otherwise the link's setting read above applies.
    table->SetPageBreak(AUsePageBreak ? APageBreak : pageBreak);
    table->Title()->SetText(GetObjektMustertext(ALehrer, muster));
    if (AFormat)
        table->Title()->SetFont(AFormat->Titel()->Schriftart());
    else if (kontoLink)
        table->Title()->SetFont(kontoLink->Titel()->Schriftart());
    if (ABemerkung) {
        table->Header()->SetText(ABemerkung->Text());
        table->Header()->SetFont(ABemerkung->Schriftart());
    }

    const TZETLehrerSollIstVergleichSpalten* spalten = tabelle->Spalten();
    const TZETLehrerSollAenderungsListe* soll = ALehrer->LehrerSoll();
    const int32_t n = soll ? soll->Count() : 0;
    TMarletDxReportTableCells* cells = table->Cells();
    cells->SetColCount(spalten->Count());
    // The changes take rows 0 to n - 1 and the computed values rows n to n + 4. With three changes
    // the count is 9, the changes fill rows 0 to 2 and the results rows 3 to 7.
    cells->SetRowCount(n + 6);
    AddVaHeadings(table, tabelle, spalten);
    // Wrapping is a setting of the account's own link; an account appended to another list is
    // printed without it.
    const bool wordBreak = kontoLink && kontoLink->WordBreak();

    for (int32_t i = 0; i < n; ++i) {
        const TZETLehrerSollAenderung* e = soll->GetItem(i);
        const TZETLehrerSollAenderungsSchluessel* key = e->SollSchluessel();
        for (int32_t c = 0; c < spalten->Count(); ++c) {
            const auto* spalte = static_cast<const TZETLehrerSollIstVergleichSpalte*>(spalten->GetItem(c));
            QString text;
            bool rechts = false;
            // A content without a case here leaves the text empty, but the cell is still added, so
            // the row's colour runs through.
            switch (spalte->Inhalt()) {
            case I::lsivKuerzel: text = GetSchluesselKuerzel(key); break;
            case I::lsivOperator:
                text = GetSollAenderungsOperator(key);
                rechts = true;
                break;
            case I::lsivStunden:
                text = FormatFloatDigits(stellen, e->StdAnzahl());
                rechts = true;
                break;
            case I::lsivSchluessel: text = GetSchluesselCode(key); break;
            case I::lsivBezeichnung: text = GetSchluesselBezeichnung(key); break;
            case I::lsivGrund: text = GetKuerzel(e->Aenderungsgrund()); break;
            case I::lsivBemerkung: text = e->Bemerkung(); break;
            }
            AddVaCell(table, tabelle, spalte, c, i, text, false, rechts, wordBreak);
        }
    }

    TZETStatistik* statistik = ZETStatistik();
    // The three figures come from the shared statistics object, not from adding up the rows above.
    // The table therefore does not check that the listed changes lead to the same target.
    const double pflicht = statistik->CalculateLehrerPflicht(ALehrer);
    const double sollWert = statistik->CalculateLehrerSoll(ALehrer);
    const double ist =
        statistik->CalculateLehrerGeplant(ALehrer, false, plan && plan->Einstellungen()->LehrerWertFaktoren());
    // The credited hours are derived as the difference between duty and target. With a duty of 25,
    // a target of 22 and 23 planned hours, the five rows read 3, 22, 23, 26 and 1, the last being
    // the surplus.
    const double anrechnungen = pflicht - sollWert;
    struct TZeile
    {
        platform::ResString Label;
        double Wert;
    };
    // The order of this array is the order of the printed rows. The loop bound 5 and the test for
    // index 4 below depend on it and have to be adjusted with it.
    const TZeile zeilen[] = {
        {SZkAnrechnungen, anrechnungen},
        {SZkSoll, pflicht - anrechnungen},
        {SZkIst, ist},
        {SZkIstAnrechnungen, ist + anrechnungen},
        {SZkSaldo, ist + anrechnungen - pflicht},
    };
    for (int32_t k = 0; k < 5; ++k) {
        const int32_t row = n + k;
        for (int32_t c = 0; c < spalten->Count(); ++c) {
            const auto* spalte = static_cast<const TZETLehrerSollIstVergleichSpalte*>(spalten->GetItem(c));
            switch (spalte->Inhalt()) {
            case I::lsivKuerzel:
                AddVaCell(table, tabelle, spalte, c, row, platform::ResStr(zeilen[k].Label), true, false, wordBreak);
                break;
            // The operator column shows an equals sign, marking the row as a result where the rows
            // above show the operator of a change.
            case I::lsivOperator:
                AddVaCell(table, tabelle, spalte, c, row, QStringLiteral("="), true, true, wordBreak);
                break;
            case I::lsivStunden: {
                TMarletDxReportTablePlate* plate = AddVaCell(table, tabelle, spalte, c, row,
                                                             FormatFloatDigits(stellen, zeilen[k].Wert), true, true,
                                                             wordBreak);
                // The balance in the last row is printed larger by a factor of 1.2, rounded to a
                // whole size: 10 becomes 12, and 9 gives 10.8 and becomes 11. The changed font has
                // to be set on the plate again to take effect.
                if (k == 4) {
                    platform::TFont font = plate->Font();
                    font.Size = int(std::lround(font.Size * 1.2));
                    plate->SetFont(font);
                }
                break;
            }
            // Columns without a value still get an empty sum cell, so the heading colour covers
            // the full width of the row.
            default: AddVaCell(table, tabelle, spalte, c, row, QString(), true, false, wordBreak); break;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The event list

void TZETVeranstaltungslisteReportLink::Assign(const platform::TReportLinkBase* Source)
{
    // The name pattern base copies its part for any source. The list settings follow if Source is
    // an event list link other than this one.
    TZETNamePatternLink::Assign(Source);
    const auto* link = dynamic_cast<const TZETVeranstaltungslisteReportLink*>(Source);
    if (!link || link == this)
        return;
    SetBemerkung(link->Bemerkung());
    SetInfos(link->Infos());
    SetNamePatternHeader(link->NamePatternHeader());
    SetNamePatternCell(link->NamePatternCell());
    SetStufe(link->Stufe());
    SetTabelle(link->Tabelle());
    SetTitel(link->Titel());
    SetZeitkonto(link->Zeitkonto());
    SetZeitkontoAufNeuerSeite(link->ZeitkontoAufNeuerSeite());
    SetZusatzinfos(link->Zusatzinfos());
}

// Adds one list for each plan object selected and skips entries of other types. The two false
// arguments leave the page break to the link's own setting.
void TZETVeranstaltungslisteReportLink::AddReportObjects()
{
    const TMarletDxReportLinkSelection* auswahl = Component();
    if (!auswahl)
        return;
    for (int i = 0; i < auswahl->Count(); ++i)
        if (const auto* objekt = dynamic_cast<const TZETPlanobjekt*>(auswahl->GetItem(i)))
            AddVeranstaltungsliste(this, objekt, Druckformat(), Bemerkung(), false, false);
}

// Builds the lesson table of one class, teacher, room or subject and returns it, or null when
// there is no column table or no object. Links other than the event list can use it too if they
// pass AFormat, from which the columns are then taken.
TMarletDxReportTable* AddVeranstaltungsliste(TMarletDxReportLink* ALink, const TZETPlanobjekt* AObjekt,
                                             const TZETVeranstaltungslisteDruckformat* AFormat,
                                             const TZETPlanBemerkung* ABemerkung, bool APageBreak,
                                             bool AUsePageBreak)
{
    using I = TZETVeranstaltungslisteSpalteninhalt;
    auto* listLink = dynamic_cast<TZETVeranstaltungslisteReportLink*>(ALink);
    const auto* patternLink = dynamic_cast<const TZETNamePatternLink*>(ALink);
    // A link that is no TZETNamePatternLink leaves the pattern empty, and GetObjektMustertext is
    // called with that empty pattern.
    const QString muster = patternLink ? patternLink->NamePatternHeader() : QString();
    const TZETVeranstaltungslisteTabelle* tabelle =
        listLink ? listLink->Tabelle() : (AFormat ? AFormat->Tabelle() : nullptr);
    if (!tabelle || !AObjekt)
        return nullptr;
    const TZETPlan* plan = AObjekt->Plan();
    const auto* klasse = dynamic_cast<const TZETKlasse*>(AObjekt);
    // The object's own type selects the variant: a class enables the target columns, a teacher the
    // sum row and the time account. The const is removed because AddLehrerZeitkonto takes a
    // modifiable teacher.
    auto* lehrer = dynamic_cast<TZETLehrer*>(const_cast<TZETPlanobjekt*>(AObjekt));

    TMarletDxReportTable* table = ALink->AddTable();
    table->SetPageBreak(AUsePageBreak ? APageBreak : ALink->Seitenumbruch());
    table->Title()->SetText(GetObjektMustertext(AObjekt, muster));
    if (AFormat)
        table->Title()->SetFont(AFormat->Titel()->Schriftart());
    else if (listLink)
        table->Title()->SetFont(listLink->Titel()->Schriftart());
    // The info text is an option of the event list link; tables built for other links leave the
    // header as it is.
    if (listLink && listLink->Zusatzinfos()) {
        table->Header()->SetText(GetPlanobjektInfoText(AObjekt, muster));
        table->Header()->SetFont(listLink->Infos()->Schriftart());
    }
    // The remark goes below the table here, after any text the footer already holds and separated
    // by a line break. The time account puts its remark into the header.
    if (ABemerkung) {
        QString footer = table->Footer()->Text();
        if (!footer.isEmpty())
            footer += QLatin1Char('\n');
        table->Footer()->SetText(footer + ABemerkung->Text());
        table->Footer()->SetFont(ABemerkung->Schriftart());
    }

    // The lessons are sorted in a copy of the pointers, so the object's own list keeps its order.
    // An object without a list gives a table without lesson rows.
    std::vector<const TZETVeranstaltung*> lessons;
    if (const TZETVeranstaltungsliste* liste = AObjekt->Veranstaltungen())
        for (int32_t i = 0; i < liste->Count(); ++i)
            lessons.push_back(liste->GetItem(i));
    const TZETSortList* sort = TZETSortList::Instance();
    // A class's list is grouped by teacher, since the class is the same throughout; the others are
    // grouped by class. The comparers report three-way results, which become the less-than test
    // the sort needs. Lessons that compare equal keep their order from the object's list.
    std::stable_sort(lessons.begin(), lessons.end(), [&](const TZETVeranstaltung* a, const TZETVeranstaltung* b) {
        int32_t result = 0;
        if (klasse)
            sort->OnKursLehrerCompare(nullptr, a, b, result);
        else
            sort->OnKursKlassenCompare(nullptr, a, b, result);
        return result < 0;
    });

    const TZETVeranstaltungslisteSpalten* spalten = tabelle->Spalten();
    const int32_t n = int32_t(lessons.size());
    TMarletDxReportTableCells* cells = table->Cells();
    cells->SetColCount(spalten->Count());
    // Rows 0 to n - 1 hold the lessons, and for a teacher row n holds the sum.
    cells->SetRowCount(n + 3);
    AddVaHeadings(table, tabelle, spalten);
    const bool wordBreak = listLink && listLink->WordBreak();
    const TZETZeitrahmen* zeitrahmen = AObjekt->Timeframe();
    const TZETStatistikArt art = plan ? plan->Einstellungen()->StatistikArt() : TZETStatistikArt{};
    // Whether the teachers' value factors enter the planned hours. It is used both for the single
    // lessons and for the sum, so the two follow the same setting.
    const bool wertfaktoren = plan && plan->Einstellungen()->LehrerWertFaktoren();
    TZETStatistik* statistik = ZETStatistik();

    for (int32_t r = 0; r < n; ++r) {
        const TZETVeranstaltung* v = lessons[size_t(r)];
        for (int32_t c = 0; c < spalten->Count(); ++c) {
            const auto* spalte = static_cast<const TZETVeranstaltungslisteSpalte*>(spalten->GetItem(c));
            QString text;
            bool rechts = false;
            switch (spalte->Inhalt()) {
            case I::vsiRest: text = FormatDauer(zeitrahmen, GetVeranstaltungsStunden(v, AObjekt, 2, 0)); break;
            case I::vsiNr: text = v->VeranstaltungsNr(); break;
            case I::vsiBlock: text = v->BlockID(); break;
            case I::vsiKlasse: text = GetObjektlistenText(v->Klassen(), true); break;
            case I::vsiLehrer: text = GetObjektlistenText(v->Lehrer(), true); break;
            case I::vsiFach: text = GetVeranstaltungsKursText(v) + QLatin1Char(' '); break;
            case I::vsiRaum: text = v->Raum(); break;
            case I::vsiRaeume: text = GetObjektlistenText(v->Raeume(), true); break;
            // The target is looked up in the lesson table of a class, so lists of teachers, rooms
            // and subjects keep this column but leave it blank.
            case I::vsiSoll:
                if (klasse)
                    text = FormatStunden(true, GetStundentafelSoll(klasse, v, true));
                rechts = true;
                break;
            case I::vsiDauerW:
                text = FormatDauer(zeitrahmen, GetVeranstaltungsStunden(v, AObjekt, 0, 0));
                rechts = true;
                break;
            // The same class target as in vsiSoll, converted by AufStatistikWochenRechnen with the
            // plan's settings.
            case I::vsiDauerJ:
                if (klasse)
                    text = FormatStunden(true, AufStatistikWochenRechnen(plan, GetStundentafelSoll(klasse, v, true)));
                rechts = true;
                break;
            // Planned hours of this lesson from the point of view of the listed object. This
            // column follows the plan's value factor setting, while vsiIstJ passes false for it.
            case I::vsiIstW:
                text = FormatFloatDigits(3, statistik->FaktorIst(AObjekt, v, art, true, wertfaktoren));
                rechts = true;
                break;
            case I::vsiIstJ:
                text = FormatStunden(true, AufStatistikWochenRechnen(plan, statistik->FaktorIst(AObjekt, v, art, true, false)));
                rechts = true;
                break;
            case I::vsiSchueler: text = QString::number(GetSchuelerAnzahl(v)); break;
            case I::vsiSchiene: text = GetSchienenText(v->Schiene()); break;
            case I::vsiPeriode: text = GetKuerzel(v->Periode()); break;
            case I::vsiTermine: text = GetTermineText(AObjekt, v, true); break;
            case I::vsiWochen: text = GetVeranstaltungsWochenText(v); break;
            case I::vsiBemerkung: text = v->Bemerkung(); break;
            // Numbers the rows after sorting, so the printed numbers run from 1 without gaps.
            case I::vsiZeile: text = QStringLiteral("%1.").arg(r + 1); break;
            // A content that the event list does not support continues with the next column and
            // adds no cell at all. The course list, in contrast, prints an empty cell in such a
            // case.
            default: continue;
            }
            AddVaCell(table, tabelle, spalte, c, r, text, false, rechts, wordBreak);
        }
    }

    // The sum row exists for teachers alone, because the target and planned totals are calculated
    // per teacher.
    if (lehrer) {
        QString sollIst = platform::ResStr(SVaSollIst);
        // Each pass replaces the first %s still present, so the target fills the first and the
        // planned hours the second. If a translation has fewer placeholders, the surplus value is
        // dropped.
        for (const QString& wert :
             {FormatFloatDigits(3, statistik->CalculateLehrerSoll(lehrer)),
              FormatFloatDigits(3, statistik->CalculateLehrerGeplant(lehrer, false, wertfaktoren))}) {
            const qsizetype at = sollIst.indexOf(QStringLiteral("%s"));
            if (at >= 0)
                sollIst.replace(at, 2, wert.trimmed());
        }
        // The sum text appears in the vsiIstW column and its label in the row number column. A
        // table without these columns still gets the coloured row, but without the corresponding
        // text.
        for (int32_t c = 0; c < spalten->Count(); ++c) {
            const auto* spalte = static_cast<const TZETVeranstaltungslisteSpalte*>(spalten->GetItem(c));
            if (spalte->Inhalt() == I::vsiIstW)
                AddVaCell(table, tabelle, spalte, c, n, sollIst, true, true, wordBreak);
            else if (spalte->Inhalt() == I::vsiZeile)
                AddVaCell(table, tabelle, spalte, c, n, platform::ResStr(SVaSumme), true, false, wordBreak);
            else
                AddVaCell(table, tabelle, spalte, c, n, QString(), true, false, wordBreak);
        }
    }

    // The account follows if the link is the teacher variant, has an account format and the plan
    // does not withhold it through TeacherPrivacy. listLink is used without a separate null test,
    // so the teacher variant has to remain derived from the event list link.
    if (dynamic_cast<TZETLehrerVeranstaltungslisteReportLink*>(ALink) && lehrer && listLink->Zeitkonto()
        && !(plan && plan->Einstellungen()->TeacherPrivacy())) {
        // With an account attached, the page break settings move: the list table now takes the
        // choice made for the account, replacing the value set at its creation, and the account
        // table receives the link's general setting.
        table->SetPageBreak(listLink->ZeitkontoAufNeuerSeite());
        AddLehrerZeitkonto(ALink, lehrer, listLink->Zeitkonto(), ALink->Seitenumbruch(), true, ABemerkung);
    }
    // The caller gets the lesson table even when an account was added behind it.
    return table;
}

// ---------------------------------------------------------------------------
// The course list

void TZETKurslisteReportLink::AddReportObjects()
{
    using I = TZETVeranstaltungslisteSpalteninhalt;
    // Makes one table for each course in the selection. A null entry is not an error: it stands
    // for the whole year level given by Stufe().
    const TMarletDxReportLinkSelection* auswahl = Component();
    if (!auswahl)
        return;
    const TZETVeranstaltungslisteTabelle* tabelle = Tabelle();
    const TZETVeranstaltungslisteSpalten* spalten = tabelle->Spalten();
    TZETStatistik* statistik = ZETStatistik();
    // The year level's entry reads the plan of the courses beside it, else
    // the open plan.
    const TZETPlan* fallbackPlan = nullptr;
    // A null entry has no plan of its own, so the first selected object with a plan provides it.
    // This is settled before the main loop, so the year level may also come first in the
    // selection.
    for (int i = 0; i < auswahl->Count() && !fallbackPlan; ++i)
        fallbackPlan = VaPlanOf(auswahl->GetItem(i));
    if (!fallbackPlan)
        fallbackPlan = GetPlan();

    for (int i = 0; i < auswahl->Count(); ++i) {
        const auto* kurs = dynamic_cast<const TZETVeranstaltung*>(auswahl->GetItem(i));
        // Skips objects that are not courses but lets null through, which is then handled as the
        // year level.
        if (!kurs && auswahl->GetItem(i))
            continue;
        const TZETPlan* plan = kurs ? kurs->Plan() : fallbackPlan;
        if (!plan)
            continue;
        // The first class stands for the course in the title, the hours and the time frame. It is
        // null for a year level and for a course without classes, and the hour columns then stay
        // empty.
        const TZETKlasse* klasse =
            kurs && kurs->Klassen() && kurs->Klassen()->Count() > 0 ? kurs->Klassen()->GetItem(0) : nullptr;

        TMarletDxReportTable* table = AddTable();
        table->SetPageBreak(Seitenumbruch());
        table->Title()->SetFont(Titel()->Schriftart());
        table->Header()->SetFont(Infos()->Schriftart());
        QString kopf;
        const QString schueler = platform::ResStr(SVaSchueler) + QStringLiteral(": ");
        const QString schuelerinnen = platform::ResStr(SVaSchuelerinnen) + QStringLiteral(": ");
        std::vector<const TZETSchueler*> liste;
        if (kurs) {
            QString klassenText;
            // A name pattern set by the user takes precedence; the heading layout of the table
            // decides just when the pattern is empty.
            if (!NamePatternHeader().isEmpty()) {
                klassenText = GetObjektMustertext(klasse, NamePatternHeader());
            } else {
                switch (tabelle->ÜberschriftLayout()) {
                case TZETUeberschriftLayout::hBezeichnung: klassenText = GetObjektBezeichnung(klasse); break;
                case TZETUeberschriftLayout::hKuerzelBezeichnung: klassenText = GetKuerzelUndName(klasse); break;
                default: klassenText = GetKuerzel(klasse); break;
                }
            }
            table->Title()->SetText(GetVeranstaltungsKursText(kurs) + QStringLiteral("  (") + klassenText
                                    + QLatin1Char(')'));
            // The header joins teachers and counts with slashes, in the form "teacher / Schüler:
            // 12 / Schülerinnen: 14". The arguments 1 and 2 select the group that belongs to each
            // label.
            kopf = GetObjektlistenText(kurs->Lehrer(), false, NamePatternHeader());
            kopf = AppendWithSeparator(kopf, schueler + QString::number(GetSchuelerAnzahlNachGeschlecht(kurs, 1)),
                                       QStringLiteral(" / "));
            kopf = AppendWithSeparator(kopf,
                                       schuelerinnen + QString::number(GetSchuelerAnzahlNachGeschlecht(kurs, 2)),
                                       QStringLiteral(" / "));
            if (const TZETSchuelerliste* s = kurs->Schueler())
                for (int32_t k = 0; k < s->Count(); ++k)
                    liste.push_back(s->GetItem(k));
        } else {
            // The level number is inserted by text replacement, and a copy is made for it because
            // replace changes the string it is called on.
            table->Title()->SetText(QString(platform::ResStr(SVaJahrgang)).replace(QStringLiteral("%d"),
                                                                                   QString::number(Stufe())));
            kopf = schueler + QString::number(GetStufeSchuelerAnzahlNachGeschlecht(plan, Stufe(), 1));
            kopf = AppendWithSeparator(
                kopf, schuelerinnen + QString::number(GetStufeSchuelerAnzahlNachGeschlecht(plan, Stufe(), 2)),
                QStringLiteral(" / "));
            // Gathers the students class by class in plan order, taking the classes of the wanted
            // level that have a student list. The sort further down puts them into one common
            // order.
            for (int32_t k = 0; k < plan->Klassen()->Count(); ++k) {
                const TZETKlasse* kl = plan->Klassen()->GetItem(k);
                if (kl->Stufe() != Stufe() || !kl->Schueler())
                    continue;
                for (int32_t j = 0; j < kl->Schueler()->Count(); ++j)
                    liste.push_back(kl->Schueler()->GetItem(j));
            }
        }
        // The remark is placed after the counts, with a carriage return as separator.
        table->Header()->SetText(AppendWithSeparator(kopf, Bemerkung()->Text(), QStringLiteral("\r")));

        const TZETZeitrahmen* zeitrahmen = klasse ? klasse->Timeframe() : nullptr;
        const TZETStatistikArt art = plan->Einstellungen()->StatistikArt();
        // Supplies the text of one column for one student, both as sort key and for printing, so
        // the order follows what is shown. Columns that describe the course are empty for a year
        // level; those that describe the student work in both cases. It captures locals by
        // reference and is valid within this pass of the loop.
        auto zelle = [&](TZETVeranstaltungslisteSpalteninhalt AInhalt, const TZETSchueler* S, int32_t j) -> QString {
            const bool k = kurs != nullptr;
            switch (AInhalt) {
            case I::vsiRest: return k && klasse ? FormatDauer(zeitrahmen, GetVeranstaltungsStunden(kurs, klasse, 2, 0)) : QString();
            case I::vsiNr:
                return k ? (S->HalvikID() == 0 ? QStringLiteral("hhhhh") : QString::number(S->HalvikID())) : QString();
            case I::vsiBlock: return k ? kurs->BlockID() : QString();
            case I::vsiLehrer: return k ? GetObjektlistenText(kurs->Lehrer(), false, NamePatternCell()) : QString();
            case I::vsiFach: return k ? GetVeranstaltungsKursText(kurs) : QString();
            case I::vsiRaum: return k ? kurs->Raum() : QString();
            case I::vsiRaeume: return k ? GetObjektlistenText(kurs->Raeume(), true) : QString();
            case I::vsiSoll: return k && klasse ? FormatStunden(true, GetStundentafelSoll(klasse, kurs, true)) : QString();
            case I::vsiDauerJ:
                return k && klasse
                           ? FormatStunden(true, AufStatistikWochenRechnen(plan, GetStundentafelSoll(klasse, kurs, true)))
                           : QString();
            case I::vsiDauerW: return k && klasse ? FormatDauer(zeitrahmen, GetVeranstaltungsStunden(kurs, klasse, 0, 0)) : QString();
            // Here the planned hours are formatted as lesson hours and value factors are left out,
            // unlike the vsiIstW column of the event list, which follows the plan's setting.
            case I::vsiIstW:
                return k && klasse ? FormatStunden(true, statistik->FaktorIst(klasse, kurs, art, true, false)) : QString();
            case I::vsiIstJ:
                return k && klasse ? FormatStunden(true, AufStatistikWochenRechnen(
                                                             plan, statistik->FaktorIst(klasse, kurs, art, true, false)))
                                   : QString();
            case I::vsiSchiene: return k ? GetSchienenText(kurs->Schiene()) : QString();
            case I::vsiPeriode: return k ? GetKuerzel(kurs->Periode()) : QString();
            case I::vsiTermine: return k ? GetTermineText(klasse, kurs, true) : QString();
            case I::vsiWochen: return k ? GetVeranstaltungsWochenText(kurs) : QString();
            // The student's own columns start here. They need no course, but S must not be null.
            case I::vsiKlasse: return GetKuerzel(S->Klasse());
            case I::vsiSchueler: return GetSchuelerName(S, false);
            case I::vsiBemerkung: return S->Bemerkung();
            case I::vsiZeile: return QStringLiteral("%1.").arg(j + 1);
            case I::vsiTutor: return S->Tutor() ? GetLehrerMustertext(S->Tutor(), NamePatternCell()) : QString();
            case I::vsiPruefung: return S->Pruefung();
            case I::vsiSchulnummer: return S->Schulnummer();
            case I::vsiEmail: return S->Email();
            case I::vsiMobil: return S->Telefon();
            case I::vsiPersonenNr: return S->SchuelerNr();
            case I::vsiFachstatus:
            case I::vsiSchwerpunkt: {
                // Status and emphasis belong to the student's choice of this course, so both need
                // that choice to be found first. Without one, as in a year level, the cell is
                // empty.
                const TZETKurswahl* wahl = k ? FindKurswahlZuKurs(S, kurs) : nullptr;
                if (!wahl)
                    return QString();
                return AInhalt == I::vsiFachstatus ? GetKuerzel(wahl->Fachstatus()) : GetKuerzel(wahl->Fachschwerpunkt());
            }
            case I::vsiGebDatum: return GetDatumKurzText(S->GebDatum());
            case I::vsiAdresse: return GetAdresseText(S);
            case I::vsiKurswahl: return GetKurswahlText(S);
            }
            return QString();
        };

        // The students in the order of the first column's text (the second
        // when the first numbers the rows) and their names.
        if (spalten->Count() > 0) {
            // Column used for sorting. If the first column numbers the rows, the second is taken,
            // since a number given before sorting says nothing about the student. If there is no
            // second column, -1 leaves the name as the sole key.
            int32_t keyCol = 0;
            if (static_cast<const TZETVeranstaltungslisteSpalte*>(spalten->GetItem(0))->Inhalt() == I::vsiZeile)
                keyCol = spalten->Count() > 1 ? 1 : -1;
            std::vector<std::pair<QString, const TZETSchueler*>> keyed;
            // The keys are built once per student ahead of the sort, which avoids recomputing cell
            // texts in each comparison.
            for (size_t j = 0; j < liste.size(); ++j) {
                QString key;
                if (keyCol >= 0)
                    key = zelle(static_cast<const TZETVeranstaltungslisteSpalte*>(spalten->GetItem(keyCol))->Inhalt(),
                                liste[j], int32_t(j));
                // The name is appended directly to the column text and decides where that text is
                // equal. If the first column shows the course, which is the same for each student,
                // the list is ordered by name.
                keyed.emplace_back(key + GetSchuelerName(liste[j], false), liste[j]);
            }
            // Compares by the rules of the locale and ignores case. Numeric mode is not switched
            // on, so digits compare as characters and "10" comes before "9".
            QCollator collator;
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [&](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
            // The sorted order is written back to liste, because the output loop below reads from
            // there.
            for (size_t j = 0; j < keyed.size(); ++j)
                liste[j] = keyed[j].second;
        }

        table->Cells()->SetColCount(spalten->Count());
        // One row per student and no sum row; a course without students gives a table with
        // headings alone.
        table->Cells()->SetRowCount(int32_t(liste.size()));
        AddVaHeadings(table, tabelle, spalten);
        // Now j is the position in the sorted list, so a row number column counts 1., 2., 3. in
        // printed order. Cells are left-aligned and wrapped throughout, independent of the
        // column's content.
        for (int32_t j = 0; j < int32_t(liste.size()); ++j)
            for (int32_t c = 0; c < spalten->Count(); ++c) {
                const auto* spalte = static_cast<const TZETVeranstaltungslisteSpalte*>(spalten->GetItem(c));
                AddVaCell(table, tabelle, spalte, c, j, zelle(spalte->Inhalt(), liste[size_t(j)], j), false, false,
                          true);
            }
    }
}
