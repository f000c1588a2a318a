// Version-5 calendar, substitution options and day-to-day records into the
// plan's calendar entries, reasons, absences, changes and totals.
#include "legacy/VElemente50.h"

#include "legacy/Eigenschaften50.h"
#include "legacy/Kalenderdaten50.h"
#include "legacy/Plandatei50.h"
#include "legacy/Plandaten50.h"
#include "legacy/Stammdaten50.h"
#include "legacy/VOptionen50.h"
#include "legacy/Zet5Format.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"

#include <cmath>

namespace {

template<class T> T* VElemente6Converted(TNodeLink& ALink)
{
    // Leads from a version-5 link to the object its node was converted into. The cast gives null
    // when that object is of another class, so callers test the result before relying on it.
    return dynamic_cast<T*>(ConvertedNode(ALink.Node()));
}

template<class T> T* VElemente6New(TZETDataList* list)
{
    auto* item = NewDataObject<T>(list);
    // The object joins the list while still empty, and the caller fills it afterwards.
    list->Add(item);
    return item;
}

// Not "no date" and not before the timetable starts.
bool VElemente6InPlan(const TZETPlan* plan, double date)
{
    return date != zet5::kNoDate && !(date < plan->Einstellungen()->StundenplanZeitraumVon());
}

template<class T> void VElemente6Reasons(const QStringList& texts, TZETSchluesselverzeichnis* list)
{
    for (const QString& text : texts) {
        auto* reason = VElemente6New<T>(list);
        // Version 5 has just one text per reason, which serves as both short code and name.
        reason->SetKuerzel(text);
        reason->SetBezeichnung(text);
    }
}

} // namespace

void TKalender5::ConvertTo6(TZETPlan* APlan) const
{
    if (FFreizeiten.Count() == 0)
        return;
    TZETKalenderEintragList* entries = APlan->Kalender()->Eintraege();
    // Entries are added before they have a start date, so sorting is off during the loop and done
    // once at the end.
    entries->SetSorted(false);
    const double planStart = APlan->Einstellungen()->StundenplanZeitraumVon();
    for (int i = 0; i < FFreizeiten.Count(); ++i) {
        const TFreizeit5* f = FFreizeiten.Entry(i);
        // Leaves out weekends, periods with an unset date (0 or kNoDate) and those that begin
        // before the timetable. A holiday from day 100 to 110 is dropped whole if the timetable
        // starts on day 105.
        if (f->FVonDatum == 0 || f->FVonDatum == zet5::kNoDate || f->FBisDatum == 0 ||
            f->FBisDatum == zet5::kNoDate || f->FVonDatum < planStart || f->FArt == TFreizeitArt::faWochenende)
            continue;
        auto* entry = VElemente6New<TZETKalendereintrag>(entries);
        entry->SetUnterrichtsfrei(true);
        QString title = f->FBemerkung;
        // The remark takes precedence; the name of the kind is a substitute for an empty one.
        if (title.isEmpty()) {
            switch (f->FArt) {
            case TFreizeitArt::faFerien: title = QStringLiteral("Ferien"); break;
            case TFreizeitArt::faFeiertag: title = QStringLiteral("Feiertag"); break;
            case TFreizeitArt::faFrei: title = QStringLiteral("Frei"); break;
            case TFreizeitArt::faEreignis: title = QStringLiteral("Ereignis"); break;
            default: break;
            }
        }
        entry->SetAnzeige(title);
        entry->SetGanztaegig(true);
        entry->SetStart(std::floor(f->FVonDatum));
        // The end is exclusive: a holiday on day 100 alone runs from 100 to 101.
        entry->SetEnde(std::floor(f->FBisDatum) + 1);
    }
    entries->SetSorted(true);
    entries->Sort();
}

void TVOptionen5::CreateConvertTo6(TZETPlan* APlan) const
{
    TZETVerzeichnisse* v = APlan->Verzeichnisse();
    // The three lists of remark texts become the reasons for teachers, classes and rooms, in that
    // order.
    VElemente6Reasons<TZETLehrerfehlgrund>(FLehrerBemerkung, v->Lehrerfehlgruende());
    VElemente6Reasons<TZETKlassenfehlgrund>(FKlassenBemerkung, v->Klassenfehlgruende());
    VElemente6Reasons<TZETRaumfehlgrund>(FRaumbemerkung, v->Raumfehlgruende());
}

void ConvertRaumVE5To6(TRaumVEListe5& AList, TZETPlan* APlan)
{
    TZETFehlzeitenliste* L = APlan->Fehlzeiten();
    const double planStart = APlan->Einstellungen()->StundenplanZeitraumVon();
    for (int i = 0; i < AList.Count(); ++i) {
        TRaumVE5* r = AList.Entry(i);
        auto* room = VElemente6Converted<TZETRaum>(r->FRaum);
        // The last day counts here, not the first, so an absence that began before the timetable
        // but reaches into it is kept. Without a converted room there is nothing to attach it to.
        if (r->FBisDatum < planStart || room == nullptr)
            continue;
        double start = 0, end = 0;
        AbsenceTimes(r->FVonPos, r->FBisPos, r->FVonDatum, r->FBisDatum, start, end);
        // The times may carry a time of day, so the day part is what gets compared with kNoDate.
        if (std::floor(start) == zet5::kNoDate || std::floor(end) == zet5::kNoDate)
            continue;
        auto* absence = VElemente6New<TZETRaumfehlzeit>(L);
        absence->SetStart(start);
        absence->SetEnde(end);
        absence->SetRaum(room);
        // Null when the record names no replacement room or its link leads to no converted room.
        absence->SetNeuerRaum(VElemente6Converted<TZETRaum>(r->FNeuerRaum));
        absence->SetBemerkung(r->FBemerkung);
        absence->SetModified(0);
        // The absence is entered twice, in the plan's list and in the room's own, and both entries
        // point to the same object.
        room->Fehlzeiten()->Add(absence);
    }
}

void ConvertKlassenVE5To6(TKlassenVEListe5& AList, TZETPlan* APlan)
{
    TZETFehlzeitenliste* L = APlan->Fehlzeiten();
    const double planStart = APlan->Einstellungen()->StundenplanZeitraumVon();
    for (int i = 0; i < AList.Count(); ++i) {
        TKlassenVE5* k = AList.Entry(i);
        auto* klasse = VElemente6Converted<TZETKlasse>(k->FKlasse);
        // The same limits as for rooms: the absence must reach into the timetable and its class
        // must have been converted.
        if (k->FBisDatum < planStart || klasse == nullptr)
            continue;
        double start = 0, end = 0;
        AbsenceTimes(k->FVonPos, k->FBisPos, k->FVonDatum, k->FBisDatum, start, end);
        if (std::floor(start) == zet5::kNoDate || std::floor(end) == zet5::kNoDate)
            continue;
        auto* absence = VElemente6New<TZETKlassenfehlzeit>(L);
        absence->SetStart(start);
        absence->SetEnde(end);
        absence->SetKlasse(klasse);
        absence->SetBemerkung(k->FBemerkung);
        absence->SetModified(0);
        // As with rooms, the class gets the absence in its own list besides the plan's.
        klasse->Fehlzeiten()->Add(absence);
    }
}

void ConvertZurueckVE5To6(TZurueckVEListe5& AList, TZETPlan* APlan)
{
    const TEigenschaft5* e = CurrentFile5() != nullptr ? CurrentFile5()->Eigenschaft.get() : nullptr;
    // Units per lesson from the file's grid. Without a file or with a value of 0 or less, 1 is
    // used, which also keeps the division below from dividing by zero.
    const int32_t units = e != nullptr && e->FPlanraster.EinheitenProStd > 0 ? e->FPlanraster.EinheitenProStd : 1;
    for (int i = 0; i < AList.Count(); ++i) {
        TZurueckVE5* z = AList.Entry(i);
        auto* teacher = VElemente6Converted<TZETLehrer>(z->FLehrer);
        if (teacher == nullptr || !VElemente6InPlan(APlan, z->FDatum))
            continue;
        auto* total = VElemente6New<TZETAnrechnung>(APlan->Anrechnungen());
        total->SetStart(std::floor(z->FDatum));
        // The total covers exactly one day, with an exclusive end.
        total->SetEnde(std::floor(z->FDatum) + 1);
        total->SetLehrer(teacher);
        // Hours given back are deducted, hence the minus sign. With 4 units per lesson, 6 units
        // become -1.5 hours.
        total->SetStunden(-float(z->FEinheiten) / float(units));
        total->SetBemerkung(z->FInfo);
    }
}

void ConvertAnrechenStd5To6(TAnrechenStunden5& AList, TZETPlan* APlan)
{
    // Credited hours of other master objects (classes, rooms, subjects) have
    // no teacher to credit and no total of their own in the plan: they are
    // left out.
    for (int i = 0; i < AList.Count(); ++i) {
        TAnrechenStd5* a = AList.Entry(i);
        auto* teacher = VElemente6Converted<TZETLehrer>(a->FStammdatum);
        // The cast to TZETLehrer is what filters out the other master objects. A record of zero
        // hours would change no total and is skipped as well.
        if (teacher == nullptr || a->FStd == 0 || !VElemente6InPlan(APlan, a->FDatum))
            continue;
        auto* total = VElemente6New<TZETAnrechnung>(APlan->Anrechnungen());
        total->SetStart(std::floor(a->FDatum));
        total->SetEnde(std::floor(a->FDatum) + 1);
        total->SetLehrer(teacher);
        // FStd counts whole hours, so it is neither divided by the units nor negated, unlike the
        // hours given back.
        total->SetStunden(float(a->FStd));
    }
}

namespace {

// One record on its way into a change. A and B are the converted appointments of FTermin and
// FVTermin, null if there is none. Start and End are the interval of the change itself, OtherStart
// and OtherEnd the opposite one; ConvertLehrerVE5To6 decides which is which.
struct TVElemente6Change
{
    TLehrerVE5* R;
    TZETTermin* A;
    TZETTermin* B;
    double Start, End, OtherStart, OtherEnd;
};

// Fills what the kinds of change have in common. Callers run it first and then overwrite or add
// what is special to their kind.
void VElemente6Common(TZETAenderung* c, const TVElemente6Change& x)
{
    c->SetATermin(x.A);
    c->SetStart(x.Start);
    c->SetEnde(x.End);
    c->SetModified(0);
    c->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
    c->SetInformation(x.R->FInfo);
    c->SetMitteilung(QString());
    c->SetBemerkung(x.R->FBemerkung);
    c->SetNeuesFach(VElemente6Converted<TZETFach>(x.R->FVFach));
    auto* klasse = VElemente6Converted<TZETKlasse>(x.R->FVKlasse);
    auto* teacher = VElemente6Converted<TZETLehrer>(x.R->FVLehrer);
    auto* room = VElemente6Converted<TZETRaum>(x.R->FVRaum);
    // What is entered as new depends on the class of the change: class, teacher and room for
    // additional lessons, teacher and room for a substitution, the teacher alone for a
    // supervision, and just the room for the rest. Links without a converted object add nothing.
    TZETPlanobjektliste* neu = c->Neu();
    if (dynamic_cast<TZETZusatzAenderung*>(c) != nullptr) {
        if (klasse != nullptr)
            neu->Add(klasse);
        if (teacher != nullptr)
            neu->Add(teacher);
        if (room != nullptr)
            neu->Add(room);
    } else if (dynamic_cast<TZETVertretung*>(c) != nullptr) {
        if (teacher != nullptr)
            neu->Add(teacher);
        if (room != nullptr)
            neu->Add(room);
    } else if (dynamic_cast<TZETAufsichtsVertretung*>(c) != nullptr) {
        if (teacher != nullptr)
            neu->Add(teacher);
    } else if (room != nullptr) {
        neu->Add(room);
    }
}

TZETVertretungsentfall* VElemente6Cancellation(TZETPlan* plan, const char* code)
{
    // Null if the plan has no cancellation reason with this short code.
    return dynamic_cast<TZETVertretungsentfall*>(
        plan->Verzeichnisse()->Vertretungsentfaelle()->FindKuerzel(QString::fromLatin1(code)));
}

// The version-5 appointment behind a converted one, for its teacher and room.
TTermin5* VElemente6Source(TNodeLink& link)
{
    return link.NodeAs<TTermin5>();
}

void VElemente6Substitution(TZETPlan* plan, TZETAenderungsliste* C, TVElemente6Change x)
{
    // The change record comes by value, since A and B may be rearranged below without touching the
    // caller's copy.
    TLehrerVE5* R = x.R;
    auto* V = VElemente6New<TZETVertretung>(C);
    VElemente6Common(V, x);
    V->SetNeuerTermin(x.B);
    // The absent teacher is the one of the original lesson, so it is taken from the version-5
    // appointment; FVLehrer is the substitute.
    if (TTermin5* source = VElemente6Source(R->FTermin))
        if (auto* teacher = VElemente6Converted<TZETLehrer>(source->FLehrer))
            V->SetFehlzeit(FindFehlzeit(teacher, nullptr, false, x.Start, x.End, nullptr));
    // Has to follow the search for an absence: a lesson brought forward counts as moved only if no
    // absence of its teacher was found. Otherwise an ordinary teacher record is put down to the
    // absence, and an exempted one to the exemption.
    if (R->FArt == TVElementArt::vea_Lehrer)
        V->SetFehlstellengrund(R->FEinsatzArt == TEinsatzArt::v_Vorgezogen && V->Fehlzeit() == nullptr
                                   ? TZETFehlstellengrund::vaVerschoben
                                   : TZETFehlstellengrund::vaLehrerFehlzeit);
    else
        V->SetFehlstellengrund(TZETFehlstellengrund::vaFreigestellt);
    switch (R->FEinsatzArt) {
    case TEinsatzArt::v_Stillarbeit:
        V->SetVertretungsentfall(VElemente6Cancellation(plan, "Selbst"));
        break;
    case TEinsatzArt::v_Vorgezogen:
        // Without a target appointment the lesson itself is the one being moved, so it takes the
        // place of B and A becomes empty. V keeps the appointment that VElemente6Common gave it;
        // the exchange affects just the call of ErzeugeVerlegung.
        if (V->NeuerTermin() == nullptr) {
            x.B = x.A;
            x.A = nullptr;
        }
        V->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmVorgezogen);
        break;
    case TEinsatzArt::v_FreiStd:
        V->SetVertretungsentfall(VElemente6Cancellation(plan, "Frei"));
        break;
    case TEinsatzArt::v_LFreigestellt:
    case TEinsatzArt::v_RaumAenderung:
        V->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmAenderung);
        break;
    case TEinsatzArt::v_Anstatt:
        // Replaces the reason chosen above when no other appointment is given up for this one.
        if (V->NeuerTermin() == nullptr)
            V->SetFehlstellengrund(TZETFehlstellengrund::vaVerschoben);
        V->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmVorgezogen);
        break;
    default:
        // Without a substitute the mark stays as it was created.
        if (V->Vertreter() != nullptr)
            V->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmAenderung);
        break;
    }
    // Four uses describe the substitute teacher rather than the lesson; three of them have a mark
    // of their own here, and the rest get vlmKein.
    const TZETVertretungslehrermerkmal teacherMark =
        R->FEinsatzArt == TEinsatzArt::v_Zusaetzlich ? TZETVertretungslehrermerkmal::vlmZusaetzlich
        : R->FEinsatzArt == TEinsatzArt::v_Mehrfach  ? TZETVertretungslehrermerkmal::vlmMehrfach
        : R->FEinsatzArt == TEinsatzArt::v_Freigestellt ? TZETVertretungslehrermerkmal::vlmFreigestellt
                                                         : TZETVertretungslehrermerkmal::vlmKein;
    V->SetVertretungslehrermerkmal(teacherMark);
    // A move also needs its opposite side. B goes with the other interval and A with that of V, so
    // both pairs must be passed in this order. For v_Anstatt without a target appointment B is
    // null and V stands alone.
    if ((R->FEinsatzArt == TEinsatzArt::v_Vorgezogen || R->FEinsatzArt == TEinsatzArt::v_Anstatt) &&
        x.B != nullptr) {
        TZETVertretung* target = nullptr;
        TZETVertretung* source = nullptr;
        ErzeugeVerlegung(plan, V, x.B, x.A, x.OtherStart, x.OtherEnd, x.Start, x.End, target, source, teacherMark,
                         nullptr, false, false, false);
        // The information text stays on V and is not repeated on the source side.
        if (source != nullptr)
            source->SetInformation(QString());
        if (target != nullptr)
            target->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
    }
    V->SetKonflikt(R->FWiderspruch);
    V->SetVertretungslehrerart(VElemente6Converted<TZETVertretungslehrerart>(R->FVertretungslehrerart));
    V->SetVertretungsqualitaet(VElemente6Converted<TZETVertretungsqualitaet>(R->FVertretungsqualitaet));
    V->SetFehlgrund(VElemente6Converted<TZETFehlgrund>(R->FVGrund));
}

} // namespace

void ConvertLehrerVE5To6(TLehrerVEListe5& AList, TZETPlan* APlan)
{
    TZETAenderungsliste* C = APlan->Aenderungen();
    const TZETZeitrahmen* frame = APlan->Einstellungen()->Zeitrahmen();
    const TEigenschaft5* e = CurrentFile5() != nullptr ? CurrentFile5()->Eigenschaft.get() : nullptr;
    const int32_t units = e != nullptr && e->FPlanraster.EinheitenProStd > 0 ? e->FPlanraster.EinheitenProStd : 1;
    // Times are fractions of a day: 45 minutes, used when there is no time frame, are 45 / 1440 =
    // 0.03125.
    const double lessonDays = (frame != nullptr ? frame->MinutenProStd() : 45) / 1440.0;
    for (int i = 0; i < AList.Count(); ++i) {
        TLehrerVE5* R = AList.Entry(i);
        // The date of the lesson decides, even if the target lies on another day.
        if (!VElemente6InPlan(APlan, R->FDatum))
            continue;
        TVElemente6Change x{R, VElemente6Converted<TZETTermin>(R->FTermin), VElemente6Converted<TZETTermin>(R->FVTermin),
                            0, 0, 0, 0};
        // 2. The lesson interval.
        const int32_t k = R->FAbsPos / units;
        const int32_t lessons = e != nullptr ? e->FPlanraster.StdProTag : 0;
        // FAbsPos counts units, so with 4 units per lesson position 13 gives k = 3. If the day has
        // at least 3 lessons, the start time of the position is added to the day. When k is 0 or
        // beyond the day, the stored date is used unchanged.
        const double s = k > 0 && k <= lessons ? std::floor(R->FDatum) + PosStartTime(R->FAbsPos) : R->FDatum;
        const double en = s + lessonDays;
        // 3. The target interval; a record without one keeps the lesson
        // interval for both.
        double vs = s, ve = en;
        const int32_t vk = R->FVAbsPos / units;
        // The target interval needs a time frame, a row within it and a date; vs and ve are
        // replaced together so that the length stays one lesson.
        if (frame != nullptr && vk <= frame->Zeilen()->Count() && R->FVDatum != zet5::kNoDate) {
            vs = MergeDateTime(R->FVDatum, PosStartTime(R->FVAbsPos));
            ve = vs + lessonDays;
        }
        // 4.
        if (R->FEinsatzArt == TEinsatzArt::v_Vorgezogen) {
            // For a lesson brought forward the change lies at the target. If the lesson is on day
            // 100 and the target on day 98, Start falls on 98 and OtherStart on 100; in the other
            // cases it is the reverse.
            x.Start = vs, x.End = ve, x.OtherStart = s, x.OtherEnd = en;
        } else {
            x.Start = s, x.End = en, x.OtherStart = vs, x.OtherEnd = ve;
        }
        // 5.
        switch (R->FArt) {
        case TVElementArt::vea_Lehrer:
        case TVElementArt::vea_LFreigestellt:
            if (R->FEinsatzArt == TEinsatzArt::v_LehrerRaumTausch) {
                // A swap takes two appointments. If one is missing, the record produces no change.
                if (x.A != nullptr && x.B != nullptr)
                    ErzeugeTausch(APlan, x.A, x.B, x.Start, x.End, x.OtherStart, x.OtherEnd, true, true);
            } else {
                VElemente6Substitution(APlan, C, x);
            }
            break;
        case TVElementArt::vea_Raum: {
            auto* c = VElemente6New<TZETRaumaenderung>(C);
            VElemente6Common(c, x);
            // The absence belongs to the room the lesson was planned in, not to the new room from
            // FVRaum.
            if (TTermin5* source = VElemente6Source(R->FTermin))
                if (auto* room = VElemente6Converted<TZETRaum>(source->FRaum))
                    c->SetFehlzeit(FindFehlzeit(room, nullptr, false, x.Start, x.End, nullptr));
            break;
        }
        case TVElementArt::vea_Bemerkung:
            // A remark needs nothing beyond the common fields.
            VElemente6Common(VElemente6New<TZETMitteilung>(C), x);
            break;
        case TVElementArt::vea_Zusatzunterricht: {
            auto* c = VElemente6New<TZETZusatzunterricht>(C);
            VElemente6Common(c, x);
            c->SetKursNr(R->FVKursNr);
            // The course type is set only when the link leads to a converted one; the course
            // number is taken over in either case.
            if (auto* type = VElemente6Converted<TZETUnterrichtsart>(R->FVUnterrichtsart))
                c->SetKursart(type);
            break;
        }
        case TVElementArt::vea_Aufsicht: {
            auto* c = VElemente6New<TZETAufsichtsVertretung>(C);
            VElemente6Common(c, x);
            auto* duty = VElemente6Converted<TZETAufsicht>(R->FTermin);
            // Here FTermin leads to a supervision duty, which replaces the appointment set by
            // VElemente6Common.
            c->SetATermin(duty);
            if (duty != nullptr) {
                // The duty supplies the times of day and the record the day, so the lesson
                // interval set before is overwritten. Without a duty that interval remains.
                const double day = std::floor(x.Start);
                c->SetStart(MergeDateTime(day, duty->Start()));
                c->SetEnde(MergeDateTime(day, duty->Ende()));
            }
            if (c->Lehrer() != nullptr)
                c->SetFehlzeit(FindFehlzeit(c->Lehrer(), nullptr, false, x.Start, x.End, nullptr));
            break;
        }
        }
    }
}
