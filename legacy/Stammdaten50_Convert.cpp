// The version-5 master data into the plan's classes, teachers, rooms and the
// rest of its master lists.
#include "legacy/Stammdaten50.h"

#include "foundation/PlatformGraphics.h"
#include "legacy/Eigenschaften50.h"
#include "legacy/Plandatei50.h"
#include "legacy/Zet5Format.h"
#include "legacy/unitSchluessel50.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"

#include <algorithm>
#include <cmath>

// The node families tried here each hold a Node6 of their own, so the type has to be found by
// casting in turn. A new kind of node that links may point to must be added here; otherwise its
// links silently resolve to null. Null also comes back for a known node that has no plan object
// yet.
TZETDataObject* ConvertedNode(TNode* ANode)
{
    if (ANode == nullptr)
        return nullptr;
    if (auto* s = dynamic_cast<TStammdatum5*>(ANode))
        return s->Node6;
    if (auto* k = dynamic_cast<TCustomSchluessel5*>(ANode))
        return k->Node6;
    if (auto* e = dynamic_cast<TElement5*>(ANode))
        return e->Node6;
    if (auto* t = dynamic_cast<TTermin5*>(ANode))
        return t->Node6;
    if (auto* b = dynamic_cast<TBlock5*>(ANode))
        return b->Node6;
    return nullptr;
}

namespace {

// Null when no version-5 file is current, which callers must expect: clock times then become 0 and
// supervisions get no time. The pointer belongs to the file and must not be kept beyond it.
TEigenschaft5* Stammdaten6Settings()
{
    return CurrentFile5() != nullptr ? CurrentFile5()->Eigenschaft.get() : nullptr;
}

QString Stammdaten6Custom(int32_t id)
{
    return id > 0 ? QString::number(id) : QString();
}

// Minutes of a damaged grid stay within what a clock time can take.
int32_t Stammdaten6Minutes(double AMinutes)
{
    // The limit is 366 days of minutes, 527040, which fits an int32_t; clamping before the cast
    // keeps huge values from overflowing it.
    return int32_t(std::clamp(AMinutes, 0.0, 1440.0 * 366));
}

// The item enters the list before its fields are set, so callers get an object that is already
// part of the plan and go on to fill it.
template<class T> T* Stammdaten6New(TZETDataList* list)
{
    auto* item = NewDataObject<T>(list);
    list->Add(item);
    return item;
}

} // namespace

double PosStartTime(int32_t APos)
{
    const TEigenschaft5* e = Stammdaten6Settings();
    if (e == nullptr)
        return 0;
    // A grid with zero units per lesson would divide by zero below; it is treated as one unit per
    // lesson.
    const int32_t u = std::max(e->FPlanraster.EinheitenProStd, 1);
    // A negative position is no lesson position either.
    const int32_t k = APos / u;
    // Lessons count from 1, so a quotient of 0 means no lesson, as does one beyond the lessons of
    // a day.
    if (k <= 0 || k > e->FPlanraster.StdProTag)
        return 0;
    // The table of lesson starts counts from 0, hence k - 1. A negative entry counts as 0 further
    // down.
    const int32_t start = e->GetStundenstart(k - 1);
    // The remainder is the unit within the lesson. With 4 units and 45 minutes per lesson,
    // position 9 is lesson 2, unit 1: 1 / 4 * 45 = 11.25, rounded to 11 minutes after that
    // lesson's start.
    const double unitMinutes = double(APos % u) / u * e->FPlanraster.MinutenProStd;
    return MinutenZuZeit(Stammdaten6Minutes(double(std::max(start, 0)) + std::round(unitMinutes)));
}

// Unlike the start, the end ignores the unit within the lesson: with 4 units per lesson, positions
// 8 to 11 all give the end of lesson 2, its start plus the full lesson length.
double PosEndTime(int32_t APos)
{
    const TEigenschaft5* e = Stammdaten6Settings();
    if (e == nullptr)
        return 0;
    const int32_t u = std::max(e->FPlanraster.EinheitenProStd, 1);
    const int32_t k = APos / u;
    if (k <= 0 || k > e->FPlanraster.StdProTag)
        return 0;
    // The sum is formed in double, so that large values from a damaged file cannot overflow an
    // integer before they are clamped.
    return MinutenZuZeit(
        Stammdaten6Minutes(double(std::max(e->GetStundenstart(k - 1), 0)) + double(e->FPlanraster.MinutenProStd)));
}

void AbsenceTimes(int32_t AVonPos, int32_t ABisPos, double AVonDatum, double ABisDatum, double& AStart,
                  double& AEnd)
{
    // The plain dates are the answer for whole-day absences and for a missing grid; they are
    // replaced only further down.
    AStart = AVonDatum;
    AEnd = ABisDatum;
    const TEigenschaft5* e = Stammdaten6Settings();
    if (e == nullptr)
        return;
    const int32_t u = std::max(e->FPlanraster.EinheitenProStd, 1);
    const int32_t k = AVonPos / u;
    // The from position alone decides whether clock times are added, for both ends of the absence.
    if (k > 0 && k <= e->FPlanraster.StdProTag) {
        AStart = AVonDatum + PosStartTime(AVonPos);
        AEnd = ABisDatum + PosEndTime(ABisPos);
    }
}

void TStammdatum5::ConvertStammdatumTo6(TZETStammobjekt* ATarget) const
{
    // The plan receives 0 where version 5 has -1 for no number.
    ATarget->SetHalvikID(FIDNr == -1 ? 0 : FIDNr);
    if (FCustomID > 0)
        ATarget->SetCustomID(Stammdaten6Custom(FCustomID));
    ATarget->SetKuerzel(FKuerzel);
    ATarget->SetBezeichnung(FLangname);
}

void TStammdatum5::ConvertTo6(TZETPlan*)
{
}

void TPlanStammdatum5::ConvertPlanStammdatumTo6(TZETPlanobjekt* ATarget) const
{
    ConvertStammdatumTo6(ATarget);
    ATarget->SetBemerkung(FBemerkung);
    // The cast keeps the bits of the colour; the default 0x1FFFFFFF fits into the signed type
    // unchanged.
    ATarget->SetFarbe(int32_t(FColor));
}

// Only creates and links, without copying a value, so that references between lists can be
// resolved in either direction afterwards. A second call would append new objects and turn Node6
// away from the first ones.
void TStammdaten5::Create6(TZETDataList* ATarget, TZETDataObject* (*AMake)(TZETDataList*))
{
    for (int i = 0; i < Count(); ++i) {
        TZETDataObject* object = AMake(ATarget);
        Entry(i)->Node6 = object;
        ATarget->Add(object);
    }
}

// Entries without a plan object are passed over. The order within the list does not matter, since
// links need only the Node6 of their target and not its filled fields.
void TStammdaten5::ConvertTo6(TZETPlan* APlan)
{
    for (int i = 0; i < Count(); ++i)
        if (Entry(i)->Node6 != nullptr)
            Entry(i)->ConvertTo6(APlan);
}

// Separate from the class conversion because a student's choices may refer to courses and
// teachers, whose plan objects must exist by then. Entries that are no classes are skipped, so the
// call does nothing on other lists.
void TStammdaten5::ConvertSchuelerTo6(TZETPlan* APlan)
{
    for (int i = 0; i < Count(); ++i) {
        auto* klasse = dynamic_cast<TKlasse5*>(Entry(i));
        if (klasse == nullptr)
            continue;
        for (int j = 0; j < klasse->FSchueler.Count(); ++j)
            klasse->FSchueler.ItemAs<TSchueler5>(j)->ConvertTo6(APlan, klasse->Node6);
    }
}

// Null covers three cases alike: an empty link, a target without a plan object, and a plan object
// of another class than T. Callers hand the null on to a setter or test it before adding to a
// list.
template<class T> T* Converted(TNodeLink& ALink)
{
    return dynamic_cast<T*>(ConvertedNode(ALink.Node()));
}

// Works on the object Create6 left in Node6 and does nothing if that is not a class. Links to
// teachers, rooms and other classes need only Create6 to have run on their lists.
void TKlasse5::ConvertTo6(TZETPlan*)
{
    auto* k = dynamic_cast<TZETKlasse*>(Node6);
    if (k == nullptr)
        return;
    ConvertPlanStammdatumTo6(k);
    if (FKursmodus == 2)
        k->SetModus(TZETKlassenmodus::cmCourse);
    k->SetAttribute(FMerkmale);
    k->SetLehrer1(Converted<TZETLehrer>(FLehrer1));
    k->SetLehrer2(Converted<TZETLehrer>(FLehrer2));
    k->SetRaum(Converted<TZETRaum>(FRaum));
    k->SetTeam(Converted<TZETTeam>(FAbteilung));
    k->SetPeriode(Converted<TZETPeriode>(FPeriode));
    k->SetStundentafel(Converted<TZETStundentafel>(FStundentafel));
    k->SetBildungsgang(Converted<TZETBildungsgang>(FBildungsgang));
    k->SetSchulform(Converted<TZETSchulform>(FSchulform));
    k->SetSchulstelle(Converted<TZETSchulstelle>(FSchulstelle));
    k->SetKursmerkmal(Converted<TZETVeranstaltungsmerkmal>(FKursMerkmal));
    k->SetGebaeude(Converted<TZETGebaeude>(FGebaeude));
    // The integrated class of version 5 is the class whose entries the
    // class's plan shows too: it goes where the plan keeps that.
    k->SetIntegrierteKlasse(Converted<TZETKlasse>(FIntegrKlasse));
    k->SetAssoziierteKlasse(Converted<TZETKlasse>(FAssoziierteKlasse));
    k->SetSchuelerAnzahl(FSchuelerzahl);
    k->SetStufe(TZETKlassenstufe(FStufe));
    k->SetJahressummen((FMerkmalFlags & 1) != 0);
    k->SetSchulnummer(FSchulNr);
    k->SetWochentage(6);
    // The indices follow the order noted at FAutomParam: 1 and 2 are the lesson limits, 3 and 4
    // the earliest and latest break lesson, and 5 the length of the break. With the defaults a day
    // has 1 to 16 lessons.
    k->SetMinStdAnzahl(FAutomParam[1]);
    k->SetMaxStdAnzahl(FAutomParam[2]);
    k->SetMittagspauseDauer(FAutomParam[5]);
    k->SetMittagspauseMinStd(FAutomParam[3]);
    k->SetMittagspauseMaxStd(FAutomParam[4]);
}

// Fills the teacher and also creates the objects that hang on it: subjects, supervisions, target
// changes, absences and monthly totals. The areas need their Node6 beforehand, and the plan's
// settings must already hold the timetable period, which steps 8 and 9 read.
void TLehrer5::ConvertTo6(TZETPlan* APlan)
{
    auto* t = dynamic_cast<TZETLehrer*>(Node6);
    if (t == nullptr)
        return;
    const TEigenschaft5* settings = Stammdaten6Settings();
    // 1.
    ConvertPlanStammdatumTo6(t);
    t->SetVorname(FVorname);
    t->SetNachname(FNachname);
    t->SetTitel(FTitel);
    t->SetSchulnummer(FSchulNr);
    t->SetGeschlecht(FGeschlecht);
    // Without a picture the symbol is left alone, so no empty bitmap is set.
    if (!FSymbol.isNull()) {
        platform::TBitmap symbol;
        symbol.SetImage(FSymbol);
        t->SetSymbol(&symbol);
    }
    t->SetRaum(Converted<TZETRaum>(FRaum));
    t->SetLehrertyp(Converted<TZETLehrertyp>(FLehrerart));
    // 2.
    for (int i = 0; i < FFaecher.Count(); ++i) {
        auto* entry = FFaecher.ItemAs<TLehrer5FachEintrag>(i);
        auto* fach = Stammdaten6New<TZETLehrerfach>(t->Faecher());
        fach->SetFach(Converted<TZETFach>(entry->FFach));
        // The old qualification value becomes the lower level of the subject entry; no upper level
        // is set.
        fach->SetStufeVon(entry->FBefaehigung);
    }
    // 3.
    for (int i = 0; i < FAbteilungen.Size(); ++i)
        if (auto* team = dynamic_cast<TZETTeam*>(ConvertedNode(FAbteilungen.GetNodes(i))))
            t->Teams()->Add(team);
    // 4. Supervisions go to the supervision list of their area; one
    // without an area has no place in the plan and is left out.
    for (int i = 0; i < FAufsichten.Count(); ++i) {
        TTermin5* a = FAufsichten.Entry(i);
        auto* area = Converted<TZETAufsichtsbereich>(a->FBereich);
        if (area == nullptr)
            continue;
        auto* duty = Stammdaten6New<TZETAufsicht>(area->Aufsichten());
        // Kept on the version-5 entry so that ConvertedNode can resolve later links to this
        // supervision.
        a->Node6 = duty;
        const int32_t slot = a->FPos.Std;
        // Slots count from 1, and 0 means no time. The two time tables are checked against their
        // own sizes as well, because they may be shorter than the grid says. If a check fails, the
        // duty is still created, but without times or weekday.
        if (settings != nullptr && slot != 0 && slot <= settings->FAufsichtsraster.StdProTag &&
            slot <= settings->FAufsichtsZeiten.Size() && slot <= settings->FAufsichtsEnde.Size()) {
            double start = MinutenZuZeit(settings->FAufsichtsZeiten.Values(slot - 1));
            double end = MinutenZuZeit(settings->FAufsichtsEnde.Values(slot - 1));
            // A duty with a week happens once and gets full dates: the day comes from week and
            // weekday, and the clock times are merged into it. Without a week it recurs, so it
            // keeps bare clock times and a weekday. Days above 7 are cut to 7 before the cast.
            if (a->FWoche != 0) {
                const double day = GetWochentagDatum(APlan, a->FWoche, TZETDay(std::min<int>(a->FPos.Tag, 7)));
                start = MergeDateTime(day, start);
                end = MergeDateTime(day, end);
            } else {
                duty->SetWochentag(TZETDay(std::min<int>(a->FPos.Tag, 7)));
            }
            duty->SetStart(start);
            duty->SetEnde(end);
        }
        duty->SetLehrer(t);
        // The duty sits in the area's list since its creation; here the teacher's own list gets it
        // too, so both sides find it.
        t->Aufsichten()->Add(duty);
    }
    // 5.
    for (int i = 0; i < FSollListe.Count(); ++i) {
        auto* s = FSollListe.ItemAs<TLehrer5SollEintrag>(i);
        auto* key = s->FSchluessel.NodeAs<TLehrer5Schluessel>();
        if (key != nullptr && key->FOperator >= 4 && key->FOperator <= 7)
            continue;
        auto* change = Stammdaten6New<TZETLehrerSollAenderung>(t->LehrerSoll());
        if (s->FCustomID > 0)
            change->SetCustomID(Stammdaten6Custom(s->FCustomID));
        change->SetStdAnzahl(float(s->FStd));
        change->SetSollSchluessel(Converted<TZETLehrerSollAenderungsSchluessel>(s->FSchluessel));
        change->SetBemerkung(s->FBemerkung);
        change->SetAenderungsgrund(Converted<TZETLehrerSollAenderungsgrund>(s->FGrund));
        change->SetSchulzweig(Converted<TZETSchulzweig>(s->FSchulzweig));
        change->SetAnDienststelle(s->FAnDienststelle);
        change->SetAusDrittsystem(s->FAusDrittsystem);
        // An open bound is left as the new object has it, rather than written as a date.
        if (s->FGueltigVon != zet5::kNoDate)
            change->SetGueltigVon(s->FGueltigVon);
        if (s->FGueltigBis != zet5::kNoDate)
            change->SetGueltigBis(s->FGueltigBis);
        change->SetSollArt1(Converted<TZETLehrerSollAenderungsArt>(s->FArt1));
        change->SetSollArt2(Converted<TZETLehrerSollAenderungsArt>(s->FArt2));
        change->SetSchultyp(Converted<TZETSchultyp>(s->FSchultyp));
    }
    // 6, 7.
    if (settings != nullptr) {
        const int32_t d = settings->FWochentagBis - settings->FWochentagVon;
        // Minimum and maximum get the same number. With FWochentagVon 1 and FWochentagBis 6, d is
        // 5, and a value of 1 sets both to 4. A value of 5 or more, such as the default 7, sets
        // neither.
        if (FAutomParam[0] > 0 && FAutomParam[0] < d) {
            t->SetMinWochentage(d - FAutomParam[0]);
            t->SetMaxWochentage(d - FAutomParam[0]);
        }
    }
    t->SetMinStdAnzahl(FAutomParam[1]);
    t->SetMaxStdAnzahl(FAutomParam[2]);
    t->SetMittagspauseMinStd(FAutomParam[3]);
    t->SetMittagspauseMaxStd(FAutomParam[4]);
    t->SetMittagspauseDauer(FAutomParam[5]);
    t->SetMaxSpringStdAnzahl(FAutomParam[6]);
    // 8. Absences that end after the timetable starts.
    const double planStart = APlan->Einstellungen()->StundenplanZeitraumVon();
    const double planEnd = APlan->Einstellungen()->StundenplanZeitraumBis();
    for (int i = 0; i < FFehlzeiten.Count(); ++i) {
        auto* f = FFehlzeiten.ItemAs<TFehlzeit5>(i);
        // An absence ending exactly on the start date is left out, too. The negated comparison
        // also drops an end date that is not a number.
        if (!(f->FBisDatum > planStart))
            continue;
        double start = 0, end = 0;
        AbsenceTimes(f->FVonPos, f->FBisPos, f->FVonDatum, f->FBisDatum, start, end);
        // AbsenceTimes may have added a clock time to a missing date; floor takes it off again,
        // also for negative values, so the comparison still recognises it.
        if (std::floor(start) == zet5::kNoDate || std::floor(end) == zet5::kNoDate)
            continue;
        auto* absence = Stammdaten6New<TZETLehrerfehlzeit>(APlan->Fehlzeiten());
        absence->SetStart(start);
        absence->SetEnde(end);
        absence->SetVerrechnung(f->FVerrechnen);
        absence->SetBemerkung(QString());
        absence->SetFehlgrund(Converted<TZETLehrerfehlgrund>(f->FFehlgrund));
        absence->SetLehrer(t);
        absence->SetModified(0);
        // The absence was created in the plan's list; the teacher's list needs its own entry for
        // it.
        t->Fehlzeiten()->Add(absence);
    }
    // 9. Monthly totals, plus then minus; the first of each pass starts at
    // the timetable start.
    for (int pass = 0; pass < 2; ++pass) {
        const std::array<int32_t, 12>& values = pass == 0 ? FPlusEinheiten : FMinusEinheiten;
        bool first = true;
        int year = 0, month = 0, day = 0;
        platform::DecodeDate(planStart, year, month, day);
        // Counting starts from the first of the month, so that adding months never meets a day
        // that a shorter month lacks.
        const double firstMonth = platform::EncodeDate(year, month, 1);
        // The cap of 1200 months, a hundred years, ends the loop when a damaged file gives an end
        // date far in the future.
        for (int step = 0; step < 1200; ++step) {
            const double m = platform::IncMonth(firstMonth, step);
            if (!(m < planEnd))
                break;
            platform::DecodeDate(m, year, month, day);
            const int32_t value = values[size_t(month - 1)];
            // Months without a value produce no total and leave the first flag standing. With a
            // start on 15 August, 0 for August and 5 for September, the September total is
            // therefore dated 15 August; later ones are dated the first of their month.
            if (value == 0)
                continue;
            auto* total = NewDataObject<TZETAnrechnung>(APlan->Anrechnungen());
            total->SetFehlzeit(nullptr);
            total->SetLehrer(t);
            const double start = first ? planStart : m;
            first = false;
            total->SetStart(start);
            total->SetEnde(start + 1);
            total->SetBemerkung(QStringLiteral("Version 5"));
            total->SetStunden(pass == 0 ? float(value) : -float(value));
            // Handed over only once it is complete, unlike the items from Stammdaten6New, which
            // join their list while still blank.
            AddAnrechnung(total);
        }
    }
}

void TRaum5::ConvertTo6(TZETPlan*)
{
    auto* r = dynamic_cast<TZETRaum*>(Node6);
    if (r == nullptr)
        return;
    ConvertPlanStammdatumTo6(r);
    r->SetRaumtyp(Converted<TZETRaumtyp>(FRaumArt));
    // Tested first because the team is added to a list, where a null entry would stay; the single
    // links below it may be null.
    if (auto* team = Converted<TZETTeam>(FAbteilung))
        r->Teams()->Add(team);
    r->SetGebaeude(Converted<TZETGebaeude>(FGebaeude));
    r->SetLehrer(Converted<TZETLehrer>(FLehrer));
    r->SetKapazitaet(FKapazitaet);
}

// Takes over the common part and the rooms; the remark and colour of the version-5 area are not
// passed on. Supervisions are not touched here, since the teachers add them to the area's list.
void TBereich5::ConvertTo6(TZETPlan* APlan)
{
    auto* b = dynamic_cast<TZETAufsichtsbereich*>(Node6);
    if (b == nullptr)
        return;
    ConvertStammdatumTo6(b);
    // The area gets the first time frame of the plan, so the frames must exist before this runs;
    // with none, the area stays without one.
    if (APlan->Zeitrahmen()->Count() > 0)
        b->SetZeitrahmen(APlan->Zeitrahmen()->GetItem(0));
    for (int i = 0; i < FRaeume.Size(); ++i)
        if (auto* room = dynamic_cast<TZETRaum*>(ConvertedNode(FRaeume.GetNodes(i))))
            b->Raeume()->Add(room);
}

void TAbteilung5::ConvertTo6(TZETPlan*)
{
    if (auto* t = dynamic_cast<TZETTeam*>(Node6))
        ConvertStammdatumTo6(t);
}

void TGebaeude5::ConvertTo6(TZETPlan*)
{
    if (auto* g = dynamic_cast<TZETGebaeude*>(Node6)) {
        ConvertStammdatumTo6(g);
        g->SetWegzeit(FWegzeit);
    }
}

void TPeriode5::ConvertTo6(TZETPlan*)
{
    auto* p = dynamic_cast<TZETPeriode*>(Node6);
    if (p == nullptr)
        return;
    ConvertStammdatumTo6(p);
    TZETWeeks weeks;
    // The 57 weeks are tested singly and collected in a set of the plan's own, because the packed
    // version-5 value is not passed on.
    for (int j = 0; j <= 56; ++j)
        if (WeekTest(j, FWochen))
            weeks.Include(j);
    p->SetWochen(weeks);
    // A factor without a denominator counts as its numerator.
    p->SetFaktor(float(FFaktor.Nenner == 0 ? FFaktor.Zaehler : FFaktor.Zaehler / FFaktor.Nenner));
}

// Sets code and name itself instead of calling ConvertStammdatumTo6, so the version-5 number FIDNr
// is not carried over.
void TLehrer5Schluessel::ConvertTo6(TZETPlan*)
{
    auto* k = dynamic_cast<TZETLehrerSollAenderungsSchluessel*>(Node6);
    if (k == nullptr)
        return;
    if (FCustomID > 0)
        k->SetCustomID(Stammdaten6Custom(FCustomID));
    k->SetKuerzel(FKuerzel);
    k->SetBezeichnung(FLangname);
    // FOperator is the index: 2 gives "+", 9 gives "D", while 0 and 8 are blank. A value outside 0
    // to 9 becomes an empty string rather than reading past the table, so a new sign needs the
    // limit below raised as well.
    static const char* const operators[] = {"", "P", "+", "-", "=", "S", "I", "A", "", "D"};
    k->SetOperator(FOperator >= 0 && FOperator <= 9 ? QString::fromLatin1(operators[FOperator]) : QString());
    k->SetFaktor(FFaktor);
    if (FGueltigVon != zet5::kNoDate)
        k->SetGueltigVon(FGueltigVon);
    if (FGueltigBis != zet5::kNoDate)
        k->SetGueltigBis(FGueltigBis);
    k->SetKategorie(FESTATKategorie);
}

void TFach5::ConvertTo6(TZETPlan*)
{
    auto* f = dynamic_cast<TZETFach*>(Node6);
    if (f == nullptr)
        return;
    ConvertPlanStammdatumTo6(f);
    f->SetFachstatus(Converted<TZETFachstatus>(FFachstatus));
    f->SetFachkategorie(TZETFachkategorie(FKategorie));
    f->SetAufgabenbereich(FAufgabenbereich);
    f->SetHintergrundfarbe(FHintergrundfarbe);
    f->SetMinNachmittagsStdAnzahl(FNachmittagsstdMin);
    f->SetMaxNachmittagsStdAnzahl(FNachmittagsstdMax);
    f->SetFachfolge(FFachfolgeKlassen);
    f->SetSchluessel(FSchluessel);
    auto* key = FSollSchluessel.NodeAs<TLehrer5Schluessel>();
    // The same operators 4 to 7 that keep a teacher's target change out of the plan keep the
    // subject's key out. The subject then has no link, just as when no key is given.
    if (key != nullptr && !(key->FOperator >= 4 && key->FOperator <= 7))
        f->SetLehrerSollSchluessel(Converted<TZETLehrerSollAenderungsSchluessel>(FSollSchluessel));
}

namespace {

// Finds a lesson type by its place in the plan's directory, counted from 0, so the directory must
// be filled and in its expected order before. A directory that is too short gives null; a negative
// position is not tested for.
TZETUnterrichtsart* Stammdaten6LessonTypeAt(TZETPlan* plan, int position)
{
    TZETSchluesselverzeichnis* types = plan->Verzeichnisse()->Unterrichtsarten();
    return position < types->Count() ? dynamic_cast<TZETUnterrichtsart*>(types->GetItem(position)) : nullptr;
}

} // namespace

// A subject combination has no counterpart of its own in the plan and becomes a curriculum with
// one entry per subject.
void TFachkombination5::ConvertTo6(TZETPlan* APlan)
{
    auto* s = dynamic_cast<TZETStundentafel*>(Node6);
    if (s == nullptr)
        return;
    ConvertStammdatumTo6(s);
    // Replaces the code just set by the common part. The prefix tells these curricula from the
    // real ones: "Ma" becomes "FW_Ma".
    s->SetKuerzel(QStringLiteral("FW_") + FKuerzel);
    auto add = [&](TNodeLinkSet& set, int typePosition) {
        for (int i = 0; i < set.Size(); ++i) {
            auto* entry = Stammdaten6New<TZETStundentafelEintrag>(s->Eintraege());
            entry->SetFach(dynamic_cast<TZETFach*>(ConvertedNode(set.GetNodes(i))));
            entry->SetUnterrichtsart(Stammdaten6LessonTypeAt(APlan, typePosition));
        }
    };
    // With 4, 3 and 2 subjects in sets 0, 1 and 2, the curriculum gets 2 entries of the lesson
    // type at position 1, then 3 of the type at position 2, and the 4 of set 0 are ignored. Set 0
    // counts only when the other two are empty.
    if (FFaecher[2].Size() > 0 || FFaecher[1].Size() > 0) {
        add(FFaecher[2], 1);
        add(FFaecher[1], 2);
    } else {
        add(FFaecher[0], 0);
    }
}

void TStundentafel5::ConvertTo6(TZETPlan*)
{
    auto* s = dynamic_cast<TZETStundentafel*>(Node6);
    if (s == nullptr)
        return;
    ConvertStammdatumTo6(s);
    // Values above 3 are cut to 3 before the cast, so a damaged file cannot produce a larger enum
    // value.
    s->SetUnterrichtseinheit(TZETUnterrichtseinheit(std::min<int>(FEinheit, 3)));
    for (int i = 0; i < FFaecherliste.Count(); ++i) {
        auto* e = FFaecherliste.ItemAs<TStundentafel5Eintrag>(i);
        auto* entry = Stammdaten6New<TZETStundentafelEintrag>(s->Eintraege());
        if (e->FCustomID > 0)
            entry->SetCustomID(Stammdaten6Custom(e->FCustomID));
        entry->SetFach(Converted<TZETFach>(e->FFach));
        entry->SetUnterrichtsart(Converted<TZETUnterrichtsart>(e->FUnterrichtsart));
        entry->SetSollStdAnzahl(float(e->FSollStd));
        entry->SetMinSollStdAnzahl(float(e->FSollMin));
        entry->SetMaxSollStdAnzahl(float(e->FSollMax));
        entry->SetSollDifferenz(float(e->FSollDifferenz));
        entry->SetWertfaktor(float(e->FWertFaktor));
        entry->SetBemerkung(e->FBemerkung);
        entry->SetUnterrichtsform(Converted<TZETUnterrichtsform>(e->FUnterrichtsform));
        entry->SetVeranstaltungskategorie(Converted<TZETVeranstaltungskategorie>(e->FUnterrichtskategorie));
        entry->SetLehrbereich(Converted<TZETLehrbereich>(e->FLehrbereich));
    }
    s->SetBildungsgang(Converted<TZETBildungsgang>(FBildungsgang));
    s->SetProfil(Converted<TZETProfil>(FProfil));
    s->SetKlassenstufe(FJahrgangsstufe);
}

// Creates the student directly, without a Create6 pass. If the class has no plan object, the
// student is still added, with no class, and the search for courses by number is skipped.
void TSchueler5::ConvertTo6(TZETPlan* APlan, TZETDataObject* AKlasse)
{
    auto* klasse = dynamic_cast<TZETKlasse*>(AKlasse);
    auto* s = Stammdaten6New<TZETSchueler>(APlan->Schueler());
    s->SetKlasse(klasse);
    s->SetHalvikID(FIDNr == -1 ? 0 : FIDNr);
    if (FCustomID > 0)
        s->SetCustomID(Stammdaten6Custom(FCustomID));
    s->SetNachname(FNachname);
    s->SetVorname(FVorname);
    s->SetSchuelerNr(FMatrikelNr);
    s->SetLerngruppe(FLerngruppe);
    s->SetSchluessel(FSchluessel);
    s->SetBemerkung(FBemerkung);
    s->SetSchulnummer(FSchulNr);
    s->SetTutor(Converted<TZETLehrer>(FTutor));
    for (int i = 0; i < FKurswahlen.Count(); ++i) {
        auto* w = FKurswahlen.ItemAs<TKurswahl5>(i);
        auto* k = Stammdaten6New<TZETKurswahl>(s->Kurswahlen());
        auto* fach = Converted<TZETFach>(w->FFach);
        auto* art = Converted<TZETUnterrichtsart>(w->FUnterrichtsart);
        k->SetFach(fach);
        k->SetFachstatus(Converted<TZETFachstatus>(w->FFachstatus));
        k->SetFachschwerpunkt(Converted<TZETFachschwerpunkt>(w->FSchwerpunkt));
        k->SetUnterrichtsart(art);
        k->SetAttribute(w->FKursMerkmale);
        k->SetKursNr(w->FKursNr);
        // The direct link comes first and gives null unless the course has already been converted.
        k->SetKurs(Converted<TZETVeranstaltung>(w->FKurs));
        k->SetFix((w->FMerkmale & 1) != 0);
        k->SetGewaehlt(TZETGewaehlt::FromBits(0x7E));
        // The fallback when the link gave no course: the class is searched for subject, lesson
        // type and course number. It needs a class and a number, so -1 leaves the choice without a
        // course.
        if (klasse != nullptr && k->Kurs() == nullptr && w->FKursNr != -1) {
            k->SetKurs(FindKlassenKurs(klasse, fach, art, w->FKursNr));
            // Only a course found by its number gets the student entered here, and only after the
            // search has succeeded; for a course reached through the link this call is not made.
            if (k->Kurs() != nullptr)
                AddSchuelerZuKurs(s, klasse, fach, art, w->FKursNr);
        }
    }
}
