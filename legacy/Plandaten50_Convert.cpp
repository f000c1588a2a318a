// Version-5 lessons and blockings into the plan's events, appointments and
// time preferences; the blocks into the plan's blocks.
#include "legacy/Plandaten50.h"

#include "legacy/Eigenschaften50.h"
#include "legacy/Plandatei50.h"
#include "legacy/Stammdaten50.h"
#include "legacy/Zet5Format.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"

#include <algorithm>
#include <cmath>

namespace {

// Null when no file is current; callers then leave out times or use fallback values.
TEigenschaft5* Plandaten6Settings()
{
    return CurrentFile5() != nullptr ? CurrentFile5()->Eigenschaft.get() : nullptr;
}

// Yields null both for an unset link and for a node converted into some other type, so callers
// need just one check.
template<class T> T* Plandaten6Converted(TNodeLink& ALink)
{
    return dynamic_cast<T*>(ConvertedNode(ALink.Node()));
}

// Rails -2 and -1 are 6 and 5 in the plan.
int32_t Plandaten6Rail(int32_t rail)
{
    return rail == -2 ? 6 : rail == -1 ? 5 : rail;
}

// Lessons and units are added as fractions of a lesson and rounded once at the end. With 3 units
// per lesson and 45 minutes, 1 lesson and 1 unit give (1/3 + 1) * 45 = 60 minutes.
int32_t Plandaten6UnitsToMinutes(const TEigenschaft5& e, int32_t lessons, int32_t units)
{
    // A raster with zero or negative units per lesson counts as one unit, which keeps the division
    // defined.
    const int32_t perLesson = std::max(e.FPlanraster.EinheitenProStd, 1);
    const double minutes = (double(units) / perLesson + lessons) * e.FPlanraster.MinutenProStd;
    // The limit is applied to the double, before rounding, so that the result fits into 32 bits
    // even for extreme lesson counts.
    return int32_t(std::lround(std::clamp(minutes, -1440.0 * 366, 1440.0 * 366)));
}

// Minutes of a damaged file stay within what a clock time can take.
int32_t Plandaten6Clock(int64_t AMinutes)
{
    return int32_t(std::clamp<int64_t>(AMinutes, 0, 1440 * 366));
}

// Day numbers above 7 become 7, so the cast stays within 0 to 7.
TZETDay Plandaten6Day(uint8_t day)
{
    return TZETDay(std::min<int>(day, 7));
}

// Snaps an interval to the rows of the plan's lesson time frame.
void Plandaten6Snap(const TZETPlan* plan, double& start, double& end)
{
    const TZETZeitrahmen* frame = plan->Einstellungen()->Zeitrahmen();
    int32_t first = -1, last = -1;
    TZETDateTime from = 0, to = 0;
    GetZeitrahmenStunden(frame, first, last, start, end, from, to);
    // Start and end change together or not at all: when one of the rows is not found, the interval
    // keeps the times from the old raster.
    if (first >= 0 && last >= 0) {
        start = from;
        end = to;
    }
}

TZETPlan* Plandaten6Plan(TZETDataObject* object)
{
    return object != nullptr ? dynamic_cast<TZETPlan*>(object->Storage()) : nullptr;
}

} // namespace

// Turns a position in the lesson raster into clock times. Room, teacher and Node6 are set first
// because they do not depend on the settings; without settings the method ends there.
void TTermin5::ConvertTo6(TZETTermin* A)
{
    Node6 = A;
    if (auto* room = Plandaten6Converted<TZETRaum>(FRaum))
        A->Raeume()->Add(room);
    if (auto* teacher = Plandaten6Converted<TZETLehrer>(FLehrer))
        A->Lehrer()->Add(teacher);
    const TEigenschaft5* e = Plandaten6Settings();
    TZETPlan* plan = Plandaten6Plan(A);
    if (e == nullptr)
        return;
    const int32_t n = e->FPlanraster.StdProTag;
    // An appointment without a day or with a lesson outside the raster stays unplaced: it gets no
    // start and end, but its planned duration, rail and attributes are still set below.
    if (FPos.Tag != 0 && FPos.Std > 0 && FPos.Std <= n) {
        // Lesson numbers count from 1, the raster rows from 0. A negative start time from the
        // raster is treated as midnight.
        const int32_t rowStart = std::max(e->GetStundenstart(FPos.Std - 1), 0);
        const int32_t startMinutes = Plandaten6Clock(int64_t(rowStart) + Plandaten6UnitsToMinutes(*e, 0, FPos.Ein));
        const int32_t duration = Plandaten6UnitsToMinutes(*e, FDauer.Std, FDauer.Ein);
        double start = MinutenZuZeit(startMinutes);
        double end = 0;
        if (FDauer.Ein == 0) {
            // Whole lessons end with the last row they cover, so breaks in between are included.
            // Lesson 3 with a duration of 2 gives row 3 + 2 - 2 = 3, which is the fourth lesson.
            // The clamp keeps an overlong or zero duration inside the day.
            const auto lastRow = int32_t(std::clamp<int64_t>(int64_t(FPos.Std) + FDauer.Std - 2, 0, n - 1));
            end = MinutenZuZeit(std::max(e->GetStundenende(lastRow), 0));
        } else {
            // A duration with units ends that many minutes after the start.
            end = MinutenZuZeit(Plandaten6Clock(int64_t(startMinutes) + duration));
        }
        // A day has 1440 minutes. If the row start plus the duration goes past that, the end is
        // set to the end of the day's last lesson instead.
        if (int64_t(rowStart) + duration > 1440)
            end = MinutenZuZeit(std::max(e->GetStundenende(n - 1), 0));
        // Snapping works on plain times of day, so it has to come before the date is merged in.
        if (plan != nullptr)
            Plandaten6Snap(plan, start, end);
        // An appointment of a particular week gets real dates from week and weekday. Week 0 recurs
        // weekly and keeps just the weekday; the same path is taken when the appointment belongs
        // to no plan.
        if (FWoche != 0 && plan != nullptr) {
            const double day = GetWochentagDatum(plan, FWoche, Plandaten6Day(FPos.Tag));
            start = MergeDateTime(day, start);
            end = MergeDateTime(day, end);
        } else {
            A->SetWochentag(Plandaten6Day(FPos.Tag));
        }
        A->SetStart(start);
        A->SetEnde(end);
    }
    A->SetSollDauer(float(Plandaten6UnitsToMinutes(*e, FDauer.Std, FDauer.Ein)));
    A->SetSchiene(Plandaten6Rail(FSchiene));
    // The bits have other values in the plan: tm5_Fix stays 1, tm5_Generiert moves from 4 to 8. A
    // value of 5 thus becomes 9.
    uint8_t attributes = 0;
    if ((FMerkmale & tm5_Fix) != 0)
        attributes |= 1;
    if ((FMerkmale & tm5_Generiert) != 0)
        attributes |= 8;
    A->SetAttribute(attributes);
    A->SetIntern(FIntern);
}

// Counterpart of ConvertTo6 for blocked times: start and end come from the same raster and are
// snapped alike, but the result is a time preference with a first and last weekday instead of an
// appointment.
void TTermin5::ConvertToSperrung(TZETZeitpraeferenz* Z)
{
    Node6 = Z;
    const TEigenschaft5* e = Plandaten6Settings();
    TZETPlan* plan = Plandaten6Plan(Z);
    if (e != nullptr && FPos.Tag != 0 && FPos.Std > 0) {
        const int32_t n = e->FPlanraster.StdProTag;
        if (FPos.Std <= n) {
            const int32_t rowStart = std::max(e->GetStundenstart(FPos.Std - 1), 0);
            double start = MinutenZuZeit(Plandaten6Clock(int64_t(rowStart) + Plandaten6UnitsToMinutes(*e, 0, FPos.Ein)));
            double end = MinutenZuZeit(std::max(e->GetStundenende(FPos.Std - 1), 0));
            if (plan != nullptr)
                Plandaten6Snap(plan, start, end);
            Z->SetStart(start);
            Z->SetEnde(end);
        }
        if (FWoche != 0 && plan != nullptr) {
            const double day = GetWochentagDatum(plan, FWoche, Plandaten6Day(FPos.Tag));
            Z->SetStart(MergeDateTime(day, Z->Start()));
            Z->SetEnde(MergeDateTime(day, Z->Ende()));
        } else {
            // A weekly blocking covers a single day, so first and last weekday are equal.
            Z->SetWochenstart(Plandaten6Day(FPos.Tag));
            Z->SetWochenende(Plandaten6Day(FPos.Tag));
        }
    }
    Z->SetSchiene(Plandaten6Rail(FSchiene));
    Z->SetSystemCreated((FMerkmale & tm5_Generiert) != 0);
}

// Fills the parts that an event shares with any element. Classes, teachers and rooms must have
// been converted before, since a link without a converted node is silently left out.
void TElement5::ConvertTo6(TZETVeranstaltung* E)
{
    E->SetFach(Plandaten6Converted<TZETFach>(FFach));
    // Only a block without a class hands its name over here. Blocks of a class are handled later
    // by TBlockliste5::CreateConvertTo6, which sets the identifier from the new block.
    if (auto* block = FBlock.NodeAs<TBlock5>(); block != nullptr && block->FJahrgang.Node() == nullptr)
        E->SetBlockIdent(block->FName);
    for (int i = 0; i < FKlassen.Size(); ++i)
        if (auto* klasse = dynamic_cast<TZETKlasse*>(ConvertedNode(FKlassen.GetNodes(i))))
            E->Klassen()->Add(klasse);
    if (auto* teacher = Plandaten6Converted<TZETLehrer>(FLehrer))
        E->Lehrer()->Add(teacher);
    if (auto* room = Plandaten6Converted<TZETRaum>(FRaum))
        E->Raeume()->Add(room);
    for (int i = 0; i < FTermine.Count(); ++i) {
        auto* a = NewDataObject<TZETTermin>(E->Termine());
        FTermine.Entry(i)->ConvertTo6(a);
        // Numbers follow the stored order, starting at 1, because the list is sorted only after
        // this loop.
        if (!E->BlockID().isEmpty())
            a->SetBlockID(MakeNummerierterName(E->BlockID(), i + 1));
        E->Termine()->Add(a);
    }
    ErneuereBlock(E);
    E->Termine()->Sort();
    E->SetPeriode(Plandaten6Converted<TZETPeriode>(FPeriode));
    TZETWeeks weeks;
    // The week mask is unpacked for weeks 1 to 56, the same range that KlassenFaktor counts.
    for (int n = 1; n <= 56; ++n)
        if (WeekTest(n, FWochen))
            weeks.Include(n);
    E->SetWochen(weeks);
    E->SetSchiene(Plandaten6Rail(FSchiene));
    E->SetBemerkung(FBemerkung);
}

// The blocking is attached to one object only: the first class, else the teacher, else the room.
// If none of them has a converted node, the blocking is dropped.
void TElement5::ConvertToSperrung()
{
    TZETPlanobjekt* target = nullptr;
    if (FKlassen.Size() > 0)
        target = dynamic_cast<TZETPlanobjekt*>(ConvertedNode(FKlassen.GetNodes(0)));
    if (target == nullptr)
        target = Plandaten6Converted<TZETPlanobjekt>(FLehrer);
    if (target == nullptr)
        target = Plandaten6Converted<TZETPlanobjekt>(FRaum);
    if (target == nullptr)
        return;
    for (int i = 0; i < FTermine.Count(); ++i) {
        TTermin5* a = FTermine.Entry(i);
        // An appointment without day or lesson blocks nothing, so no preference is created for it.
        if (a->FPos.Tag == 0 || a->FPos.Std <= 0)
            continue;
        auto* z = NewDataObject<TZETZeitpraeferenz>(target->Zeitpraeferenzen());
        z->SetTyp(1);
        target->Zeitpraeferenzen()->Add(z);
        a->ConvertToSperrung(z);
    }
}

// The stored factor counts unless it is to be calculated. Then the period's factor has priority,
// and without a period it is the share of school weeks in which the lesson takes place: 20 marked
// weeks of 40 give 20/40.
TFaktor TVeranstaltung5::KlassenFaktor()
{
    if ((FPosMerkmale & va_FaktorAutomBerechnen) == 0)
        return FKlassenFaktor;
    if (auto* period = FPeriode.NodeAs<TPeriode5>())
        return period->FFaktor;
    TFaktor f;
    // No marked weeks means no restriction, so the default of 1/1 is returned instead of a zero
    // factor.
    if (FWochen == 0)
        return f;
    const TEigenschaft5* e = Plandaten6Settings();
    f.Zaehler = 0;
    // Weeks that the settings do not count are left out of the numerator. Without settings each
    // marked week counts, and the denominator is 40.
    for (int n = 1; n <= 56; ++n)
        if ((e == nullptr || e->GetWoche(n)) && WeekTest(n, FWochen))
            f.Zaehler += 1;
    f.Nenner = e != nullptr ? e->FWochenAnzahl : 40;
    return f;
}

TFaktor TVeranstaltung5::LehrerFaktor()
{
    // The teacher has a factor of its own as soon as one of the two bits is missing. Only when
    // both are set does it follow the period or the class factor.
    if ((FPosMerkmale & va_FaktorAutomBerechnen) == 0 || (FPosMerkmale & va_GleicherFaktor) == 0)
        return FLehrerFaktor;
    if (auto* period = FPeriode.NodeAs<TPeriode5>())
        return period->FFaktor;
    return KlassenFaktor();
}

void TVeranstaltung5::ConvertTo6(TZETVeranstaltung* E)
{
    // The shared part has to run first, because the band below is chosen from the event's classes,
    // which are added there.
    TElement5::ConvertTo6(E);
    TZETPlan* plan = Plandaten6Plan(E);
    E->SetFachstatus(Plandaten6Converted<TZETFachstatus>(FFachstatus));
    E->SetUnterrichtsart(Plandaten6Converted<TZETUnterrichtsart>(FUnterrichtsart));
    E->SetKursNr(FKursNr);
    // The band is set only when the first class is a course: LK gives 1, GK gives 2, and other
    // lesson types leave it unchanged. TBlockliste5::CreateConvertTo6 uses the same numbers.
    if (E->Unterrichtsart() != nullptr && E->Klassen()->Count() > 0 &&
        E->Klassen()->GetItem(0)->Modus() == TZETKlassenmodus::cmCourse) {
        const QString key = E->Unterrichtsart()->Schluessel();
        if (key == QLatin1String("LK"))
            E->SetBand(1);
        else if (key == QLatin1String("GK"))
            E->SetBand(2);
    }
    E->SetUnterrichtsform(Plandaten6Converted<TZETUnterrichtsform>(FUnterrichtsform));
    E->SetEigeneKategorie(Plandaten6Converted<TZETVeranstaltungskategorie>(FKategorie));
    E->SetSchulform(Plandaten6Converted<TZETSchulform>(FSchulform));
    E->SetFachschwerpunkt(Plandaten6Converted<TZETFachschwerpunkt>(FSchwerpunkt));
    E->SetRaum(FXRaumKuerzel);
    for (int i = 0; i < FRaeume.Size(); ++i)
        if (auto* room = dynamic_cast<TZETRaum*>(ConvertedNode(FRaeume.GetNodes(i))))
            E->Raeume()->Add(room);
    E->SetSchuelerAnzahl(0);
    E->SetMaxSchuelerAnzahl(FSchuelerMax);
    E->SetMinSchuelerAnzahl(FSchuelerMin);
    // A factor without a denominator counts as its numerator.
    auto ratio = [](const TFaktor& f) { return float(f.Nenner == 0 ? f.Zaehler : f.Zaehler / f.Nenner); };
    E->SetKlassenfaktor(ratio(KlassenFaktor()));
    E->SetLehrerfaktor(ratio(LehrerFaktor()));
    E->SetEckStdPosition(TZETEckStdPosition(std::min<int>(FEckPos, 3)));
    // Values of 3 and more are ignored, so the event keeps the position it was created with. The
    // corner position above is limited to 3 instead.
    if (FTagesPos < 3)
        E->SetTagesposition(TZETTagesposition(FTagesPos));
    E->SetVeranstaltungsattribute(TZETVeranstaltungsattribute::FromBits(FPosMerkmale));
    E->SetMyFachfolge(FFachfolgeKlassen);
    if (FVonDatum != zet5::kNoDate)
        E->SetGueltigVon(FVonDatum);
    if (FBisDatum != zet5::kNoDate)
        E->SetGueltigBis(FBisDatum);
    E->SetIntern(FIntern);
    E->SetDifferenzierung(FDifferenzierung);
    E->SetAttribute(FMerkmale);
    // This comes after SetFachstatus above and replaces that status. The entry is looked up by its
    // key and created once when the plan lacks it, so later lessons find the same one.
    if ((FPosMerkmale & va_Beifach) != 0 && plan != nullptr) {
        TZETSchluesselverzeichnis* statuses = plan->Verzeichnisse()->Fachstatus();
        auto* status = dynamic_cast<TZETFachstatus*>(statuses->FindSchluessel(QStringLiteral("Beifach")));
        if (status == nullptr) {
            status = NewDataObject<TZETFachstatus>(statuses);
            status->SetKuerzel(QStringLiteral("Beifach"));
            status->SetSchluessel(QStringLiteral("Beifach"));
            statuses->Add(status);
        }
        E->SetFachstatus(status);
    }
}

// Has to run before TBlockliste5::CreateConvertTo6, which reaches the events through Node6.
// Blockings create no event and leave Node6 null, so the blocks skip them.
void TElementListe5::CreateConvertTo6(TZETPlan* APlan)
{
    TZETVeranstaltungsliste* events = APlan->Veranstaltungen();
    for (int i = 0; i < Count(); ++i) {
        TElement5* element = Entry(i);
        if (element->FArt == TElementArt::eaVeranstaltung) {
            auto* event = NewDataObject<TZETVeranstaltung>(events);
            events->Add(event);
            element->Node6 = event;
            // ConvertTo6 is not virtual. Without the cast a lesson would get only the shared part
            // and lose its status, factors and dates.
            if (auto* lesson = dynamic_cast<TVeranstaltung5*>(element))
                lesson->ConvertTo6(event);
            else
                element->ConvertTo6(event);
        } else if (element->FArt == TElementArt::eaSperrung) {
            element->ConvertToSperrung();
        }
    }
}

// Creates a block for each entry whose class was converted, then ties the coupled lessons to it.
// Blocks without such a class are passed over; their name reaches the events through
// TElement5::ConvertTo6.
void TBlockliste5::CreateConvertTo6(TZETPlan* APlan)
{
    for (int i = 0; i < Count(); ++i) {
        TBlock5* b5 = Entry(i);
        auto* klasse = dynamic_cast<TZETKlasse*>(ConvertedNode(b5->FJahrgang.Node()));
        if (klasse == nullptr)
            continue;
        auto* block = NewDataObject<TZETBlock>(APlan->Blockungen());
        APlan->Blockungen()->Add(block);
        b5->Node6 = block;
        // 1. The level: the class's own, else a level its abbreviation names.
        if (klasse->Stufe() != 0)
            block->SetStufe(klasse->Stufe());
        else if (klasse->Kuerzel().contains(QLatin1String("11")))
            block->SetStufe(11);
        else if (klasse->Kuerzel().contains(QLatin1String("12")))
            block->SetStufe(12);
        else if (klasse->Kuerzel().contains(QLatin1String("13")))
            block->SetStufe(13);
        // 2, 3.
        if (b5->FKursart == TKursart::kaGK)
            block->SetBand(2);
        else if (b5->FKursart == TKursart::kaLK)
            block->SetBand(1);
        block->SetMaxStdAnzahl(b5->FMaxEinheiten);
        block->SetName(b5->BlockFullName());
        block->SetIntern(b5->FTag);
        // 4. The coupled lessons' appointments at one time share a block ID.
        int counter = 0;
        for (int j = 0; j < b5->FKopplung.Size(); ++j) {
            auto* element = dynamic_cast<TElement5*>(b5->FKopplung.GetNodes(j));
            TZETVeranstaltung* e = element != nullptr ? element->Node6 : nullptr;
            if (e == nullptr)
                continue;
            e->SetBlock(block);
            e->SetBlockIdent(block->Name());
            // The block takes its lesson type from the first coupled entry only; if that one has
            // no event, none is set here.
            if (j == 0)
                block->Set_Art(e->Unterrichtsart());
            for (int k = 0; k < e->Termine()->Count(); ++k) {
                TZETTermin* a = e->Termine()->GetItem(k);
                // An ID already given means that an earlier lesson of the block covered this time.
                // Two lessons on Monday with the same start thus use up one number, not two.
                if (!a->BlockID().isEmpty())
                    continue;
                ++counter;
                a->SetBlockID(MakeNummerierterName(e->BlockID(), counter));
                // Passes the new ID on to appointments that have the same weekday and exactly the
                // same start, in the coupled lessons including this one. Those that already carry
                // an ID keep it.
                for (int m = 0; m < b5->FKopplung.Size(); ++m) {
                    auto* other = dynamic_cast<TElement5*>(b5->FKopplung.GetNodes(m));
                    if (other == nullptr || other->Node6 == nullptr)
                        continue;
                    TZETTerminliste* list = other->Node6->Termine();
                    for (int q = 0; q < list->Count(); ++q) {
                        TZETTermin* b = list->GetItem(q);
                        if (b != a && b->BlockID().isEmpty() && b->Wochentag() == a->Wochentag() &&
                            b->Start() == a->Start())
                            b->SetBlockID(a->BlockID());
                    }
                }
            }
            ErneuereBlock(e);
        }
    }
}
