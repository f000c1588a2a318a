/*
 * Builds column captions for three kinds of list and collects, splits and filters the plan entries
 * that fill them. GetVertretungen is the main path: it narrows the objects by team, has
 * SammleVertretungsplanEintraege clear and fill the list, appends class absences and supervisions,
 * applies the filter object and drops duplicates last. The functions work on one
 * TZETPlanEintragListe handed in by the caller. Of the collectors, only
 * SammleVertretungsplanEintraege clears it, so that one has to run before the appending ones.
 * Removal frees the entry, so no pointer to a removed entry may be kept.
 */
#include "plan/uPublishUtils.h"

#include <cmath>
#include <functional>
#include <memory>

#include "foundation/MarletI18n.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace uPublishUtils_ {

// Fixed caption words, used where a column has no designation of its own in the plan. SKuerzel and
// SName also serve as the second word behind a designation, see DKuerzel and DName.
MARLET_RESOURCESTRING(SKuerzel, "Kürzel");
MARLET_RESOURCESTRING(SName, "Name");
MARLET_RESOURCESTRING(SDatum, "Datum");
MARLET_RESOURCESTRING(STag, "Tag");
MARLET_RESOURCESTRING(SFehlt, "Fehlt");
MARLET_RESOURCESTRING(SVQualitaet, "VQualität");
MARLET_RESOURCESTRING(SMitteilung, "Mitteilung");
MARLET_RESOURCESTRING(SInfo, "Info");
MARLET_RESOURCESTRING(SArt, "Art");
MARLET_RESOURCESTRING(SZeit, "Zeit");
MARLET_RESOURCESTRING(SBemerkung, "Bemerkung");
MARLET_RESOURCESTRING(SStunden, "Stunden");
MARLET_RESOURCESTRING(SVLehrerart, "VLehrerart");
MARLET_RESOURCESTRING(SRest, "Rest");
MARLET_RESOURCESTRING(SID, "ID");
MARLET_RESOURCESTRING(SBlock, "Block");
MARLET_RESOURCESTRING(SSoll, "Soll");
MARLET_RESOURCESTRING(SIstW, "Ist/W");
MARLET_RESOURCESTRING(SIstJ, "Ist/J");
MARLET_RESOURCESTRING(SSchiene, "Schiene");
MARLET_RESOURCESTRING(SPeriode, "Periode");
MARLET_RESOURCESTRING(STermine, "Termine");
MARLET_RESOURCESTRING(SWochen, "Wochen");
MARLET_RESOURCESTRING(SNr, "Nr");
MARLET_RESOURCESTRING(STutor, "Tutor");
MARLET_RESOURCESTRING(SPruefung, "Prüfung");
MARLET_RESOURCESTRING(SFachstatus, "Fachstatus");
MARLET_RESOURCESTRING(SSchwerpunkt, "Schwerpunkt");
MARLET_RESOURCESTRING(SSchule, "Schule");
MARLET_RESOURCESTRING(SGebDatum, "Geb.Datum");
MARLET_RESOURCESTRING(SAdresse, "Adresse");
MARLET_RESOURCESTRING(SEmail, "E-Mail");
MARLET_RESOURCESTRING(SMobil, "Mobil");
MARLET_RESOURCESTRING(SPersonenNr, "Personen-Nr.");
MARLET_RESOURCESTRING(SKurswahl, "Kurswahl");
MARLET_RESOURCESTRING(SOperator, "Operator");
MARLET_RESOURCESTRING(SSchluessel, "Schlüssel");
MARLET_RESOURCESTRING(SBezeichnung, "Bezeichnung");
MARLET_RESOURCESTRING(SGrund, "Grund");

// Short form for the caption switches below. The default is an empty string, so a designation that
// the plan does not set gives an empty caption and not a fallback word.
QString D(const TZETPlan* Plan, uint8_t Index)
{
    return GetBezeichnung(Plan, Index, QString());
}

// Caption of a short-name column: a designation "Lehrer" at the index gives "Lehrer Kürzel".
QString DKuerzel(const TZETPlan* Plan, uint8_t Index)
{
    return D(Plan, Index) + QStringLiteral(" ") + platform::ResStr(SKuerzel);
}

// Counterpart of DKuerzel for the long-name column: the same designation gives "Lehrer Name",
// which keeps the two columns apart when both are shown.
QString DName(const TZETPlan* Plan, uint8_t Index)
{
    return D(Plan, Index) + QStringLiteral(" ") + platform::ResStr(SName);
}

// Treats a null list like an empty one, so that callers can pass an entry's lists on without
// testing them first.
bool NichtLeer(const TMarletDataList* Liste)
{
    return Liste && Liste->Count() > 0;
}

// Removes (and frees) the entries that pass the test, from the front.
void EntferneWenn(TZETPlanEintragListe* Liste, const std::function<bool(const TZETPlaneintrag*)>& Test,
                  int32_t Ab = 0)
{
    if (!Liste)
        return;
    // The index moves on only when the entry stays, because after a deletion the next entry has
    // slid into position i. Entries before Ab are neither tested nor removed, which lets a caller
    // filter just what it has appended.
    for (int32_t i = Ab; i < Liste->Count();) {
        if (Test(Liste->GetItem(i)))
            Liste->Delete(i, true);
        else
            ++i;
    }
}

// Asks the data class registered for the object instead of using dynamic_cast, so the wanted class
// can be passed as a value. Derived classes count as well, and a null object is of no class.
bool IstTyp(const TMarletDataAbstractObject* O, TMarletDataClass AClass)
{
    return O && O->DataClass()->InheritsFrom(AClass);
}

// The Modus filter shared by the substitution and supervision lists.
bool PasstModus(const TZETAenderung* C, int32_t Modus)
{
    // Modes 2 and 3 split the changes into two disjoint halves: a change that passes in one is
    // refused in the other. Every other mode lets all changes through.
    if (Modus == 2)
        return IstOffeneAenderung(C, nullptr);
    if (Modus == 3)
        return !IstOffeneAenderung(C, nullptr);
    return true;
}

// False for a null change and for changes of another kind, since the cast then yields null.
// Entries without a change can therefore be tested directly.
bool IstGanztaegigeMitteilung(const TZETAenderung* C)
{
    const auto* m = dynamic_cast<const TZETMitteilung*>(C);
    return m && m->Ganztaegig();
}

// Whether a substitution's entry goes into the list.
bool VertretungListen(const TZETVertretung* V, const TZETPlaneintrag* E, int32_t Modus)
{
    // An entry that names a missing or new teacher, room or subject, or a new class, is listed
    // whatever its reason and mode. Missing classes alone do not count here; such an entry goes on
    // to the reason tests below.
    if (NichtLeer(E->FehlendeLehrer()) || NichtLeer(E->FehlendeRaeume()) || NichtLeer(E->FehlendeFaecher()) ||
        NichtLeer(E->NeueLehrer()) || NichtLeer(E->NeueKlassen()) || NichtLeer(E->NeueRaeume()) ||
        NichtLeer(E->NeueFaecher()))
        return true;
    using G = TZETFehlstellengrund;
    const G g = V->Fehlstellengrund();
    // Has to come before the next test, which accepts every vaTausch: the vmWeggezogen side of an
    // exchange is left out, while an exchange with any other mark is listed.
    if (V->Vertretungsmerkmal() == TZETVertretungsmerkmal::vmWeggezogen && g == G::vaTausch)
        return false;
    if (g == G::vaVerschoben || g == G::vaFreigestellt || g == G::vaFehlstelle || g == G::vaTausch)
        return true;
    if ((g == G::vaKlassenFehlzeit || g == G::vaWeggezogen || g == G::vaLehrerRaumTausch) && (Modus == 1 || Modus == 2))
        return false;
    // What arrives here is listed only for vaWeggezogen in modes 0 and 3. Other reasons, such as
    // vaKlassenFehlzeit or vaLehrerRaumTausch, end as false in every mode.
    return g == G::vaWeggezogen && (Modus == 0 || Modus == 3);
}

// Prefers the plan the object itself belongs to. A null object, one that is no TZETBasisObject, or
// one without a plan falls back to the global GetPlan().
const TZETPlan* PlanOf(const TZETDataObject* Objekt)
{
    if (const auto* basis = dynamic_cast<const TZETBasisObject*>(Objekt))
        if (basis->Plan())
            return basis->Plan();
    return GetPlan();
}

// Every object of the list of the class, into a new referencing list.
TMarletDataPtr<TMarletDataList> ObjekteVom(const TMarletDataList* Quelle, TMarletDataClass AClass)
{
    // Created without ownership: the objects still belong to their source, and dropping the result
    // must not free them. A null source gives an empty list, never null.
    TMarletDataPtr<TMarletDataList> result(TMarletDataList::Create(false));
    for (int32_t i = 0; Quelle && i < Quelle->Count(); ++i)
        if (IstTyp(Quelle->Item(i), AClass))
            result->Add(Quelle->Item(i));
    return result;
}

// Looks at the entry's regular teachers only, not at its new or missing ones. One match is enough,
// and an entry without a teacher list never matches.
bool HatLehrerAus(const TZETPlaneintrag* E, const TMarletDataList* Objekte)
{
    for (int32_t i = 0; E->Lehrer() && i < E->Lehrer()->Count(); ++i)
        if (Objekte->Contains(E->Lehrer()->Item(i)))
            return true;
    return false;
}

// Two entries are the same when appointment, start, finish and change all agree. The times go
// through ZETCompareDateTimes rather than ==, and the change is compared by pointer, so equal
// times from two different changes remain two entries.
bool GleicherEintrag(const TZETPlaneintrag* A, const TZETPlaneintrag* B)
{
    return A->Termin() == B->Termin() && ZETCompareDateTimes(A->Start(), B->Start()) == 0 &&
           ZETCompareDateTimes(A->Finish(), B->Finish()) == 0 && A->Aenderung() == B->Aenderung();
}

} // namespace uPublishUtils_

namespace upu = uPublishUtils_;

QString GetBezeichnung(const TZETPlan* Plan, uint8_t Index, const QString& Vorgabe)
{
    if (!Plan)
        return Vorgabe;
    const TZETStringList* names = Plan->Einstellungen()->Bezeichnungen();
    // The index is checked against the count first, because the plan's list may be shorter than
    // the indexes asked for. An empty text counts as not set and gives way to the default.
    if (Index < names->Count() && !names->Strings(Index).isEmpty())
        return names->Strings(Index);
    return Vorgabe;
}

// Columns whose wording the plan can set go through upu::D with the designation index; the rest
// use fixed words. One index can serve two columns: 14 gives both the short-name and the long-name
// caption of the V teacher, as 2 and 17 do for the other two teacher pairs.
QString GetVertretungslisteSpaltenText(const TZETPlan* Plan, TZETVertretungslisteSpalteninhalt Inhalt)
{
    using I = TZETVertretungslisteSpalteninhalt;
    switch (Inhalt) {
    case I::siDatum: return platform::ResStr(upu::SDatum);
    case I::siTag: return platform::ResStr(upu::STag);
    case I::siPos: return upu::D(Plan, 10);
    case I::siVLehrerKuerzel: return upu::DKuerzel(Plan, 14);
    case I::siVLehrerLangname: return upu::DName(Plan, 14);
    case I::siFach: return upu::D(Plan, 6);
    case I::siRaum: return upu::D(Plan, 4);
    case I::siKlasse: return upu::D(Plan, 0);
    case I::siFehlt: return platform::ResStr(upu::SFehlt);
    case I::siVQualität: return platform::ResStr(upu::SVQualitaet);
    // The enumerator and its caption differ here: siMerkmal is headed "Mitteilung".
    case I::siMerkmal: return platform::ResStr(upu::SMitteilung);
    case I::siArt: return platform::ResStr(upu::SArt);
    case I::siZeit: return platform::ResStr(upu::SZeit);
    case I::siLehrerKuerzel: return upu::DKuerzel(Plan, 2);
    case I::siLehrerLangname: return upu::DName(Plan, 2);
    case I::siBemerkung: return platform::ResStr(upu::SBemerkung);
    case I::siVFach: return upu::D(Plan, 15);
    case I::siVRaum: return upu::D(Plan, 16);
    case I::siStunden: return platform::ResStr(upu::SStunden);
    case I::siOFach: return upu::D(Plan, 18);
    case I::siORaum: return upu::D(Plan, 19);
    case I::siOLehrerKuerzel: return upu::DKuerzel(Plan, 17);
    case I::siOLehrerLangname: return upu::DName(Plan, 17);
    case I::siVLehrerArt: return platform::ResStr(upu::SVLehrerart);
    // Leaves the switch for the return below, which also catches a stored value that matches no
    // enumerator. The switch has no default label, so a compiler can warn when a new enumerator is
    // not handled.
    case I::siInfo: break;
    }
    return platform::ResStr(upu::SInfo);
}

QString GetVeranstaltungslisteSpaltenText(const TZETPlan* Plan, TZETVeranstaltungslisteSpalteninhalt Inhalt)
{
    using I = TZETVeranstaltungslisteSpalteninhalt;
    switch (Inhalt) {
    case I::vsiRest: return platform::ResStr(upu::SRest);
    // vsiNr is headed "ID", whereas the caption "Nr" belongs to vsiZeile further down.
    case I::vsiNr: return platform::ResStr(upu::SID);
    case I::vsiBlock: return platform::ResStr(upu::SBlock);
    case I::vsiKlasse: return upu::D(Plan, 0);
    case I::vsiLehrer: return upu::D(Plan, 2);
    case I::vsiFach: return upu::D(Plan, 6);
    case I::vsiRaum: return upu::D(Plan, 4);
    case I::vsiRaeume: return upu::D(Plan, 5);
    case I::vsiSoll: return platform::ResStr(upu::SSoll);
    // Both duration columns share designation 11 and differ only in the suffix: "Dauer" becomes
    // "Dauer/W" here and "Dauer/J" in the next case.
    case I::vsiDauerW: return upu::D(Plan, 11) + QStringLiteral("/W");
    case I::vsiDauerJ: return upu::D(Plan, 11) + QStringLiteral("/J");
    case I::vsiIstW: return platform::ResStr(upu::SIstW);
    case I::vsiIstJ: return platform::ResStr(upu::SIstJ);
    case I::vsiSchueler: return upu::D(Plan, 8);
    case I::vsiSchiene: return platform::ResStr(upu::SSchiene);
    case I::vsiPeriode: return platform::ResStr(upu::SPeriode);
    case I::vsiTermine: return platform::ResStr(upu::STermine);
    case I::vsiWochen: return platform::ResStr(upu::SWochen);
    case I::vsiZeile: return platform::ResStr(upu::SNr);
    case I::vsiTutor: return platform::ResStr(upu::STutor);
    case I::vsiPruefung: return platform::ResStr(upu::SPruefung);
    case I::vsiFachstatus: return platform::ResStr(upu::SFachstatus);
    case I::vsiSchwerpunkt: return platform::ResStr(upu::SSchwerpunkt);
    case I::vsiSchulnummer: return platform::ResStr(upu::SSchule);
    case I::vsiGebDatum: return platform::ResStr(upu::SGebDatum);
    case I::vsiAdresse: return platform::ResStr(upu::SAdresse);
    case I::vsiEmail: return platform::ResStr(upu::SEmail);
    case I::vsiMobil: return platform::ResStr(upu::SMobil);
    case I::vsiPersonenNr: return platform::ResStr(upu::SPersonenNr);
    case I::vsiKurswahl: return platform::ResStr(upu::SKurswahl);
    // Same pattern as siInfo above: this column and any unknown value end at the return after the
    // switch.
    case I::vsiBemerkung: break;
    }
    return platform::ResStr(upu::SBemerkung);
}

// The plan parameter is unnamed because all captions here are fixed words; it keeps the signature
// in line with the other two caption functions.
QString GetLehrerSollIstSpaltenText(const TZETPlan*, TZETLehrerSollIstVergleichSpalteninhalt Inhalt)
{
    using I = TZETLehrerSollIstVergleichSpalteninhalt;
    switch (Inhalt) {
    case I::lsivKuerzel: return platform::ResStr(upu::SKuerzel);
    case I::lsivOperator: return platform::ResStr(upu::SOperator);
    case I::lsivStunden: return platform::ResStr(upu::SStunden);
    case I::lsivSchluessel: return platform::ResStr(upu::SSchluessel);
    case I::lsivBezeichnung: return platform::ResStr(upu::SBezeichnung);
    case I::lsivGrund: return platform::ResStr(upu::SGrund);
    case I::lsivBemerkung: break;
    }
    return platform::ResStr(upu::SBemerkung);
}

// --- Substitution lists ---------------------------------------------------------

bool SammleVertretungsplanEintraege(const TZETPlan* Plan, const TMarletDataList* Objekte,
                                    TZETPlanEintragListe* Liste, bool MitAufsichten, bool MitKlassenFehlen,
                                    bool NurVeroeffentlichte, int32_t Modus, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Liste)
        return false;
    // The list is emptied before the plan is checked, so a null plan leaves an empty list behind
    // and not the entries of an earlier call.
    Liste->Clear();
    if (!Plan)
        return false;
    const TZETAenderungsliste* changes = Plan->Aenderungen();
    // The search gives the first index worth looking at; std::max turns a negative result into 0,
    // so the scan then starts at the first change.
    for (int32_t i = std::max(0, FindErsteAenderungOhneFreistellung(Plan, Von, Bis)); i < changes->Count(); ++i) {
        TZETAenderung* c = changes->GetItem(i);
        // Ending the loop here relies on the changes being ordered by start: once one starts after
        // Bis, all later ones do too. A change starting exactly at Bis is still examined.
        if (ZETCompareDateTimes(c->Start(), Bis) > 0)
            break;
        // A null object list means no restriction by object, unlike an empty team result in
        // GetVertretungen, which ends the call there.
        if (Objekte && !AenderungBetrifftListe(c, Objekte))
            continue;
        if (NurVeroeffentlichte && !IstAenderungVeroeffentlicht(c))
            continue;
        if (!ZeitraeumeUeberschneiden(c->Start(), c->Ende(), Von, Bis))
            continue;
        if (!MitKlassenFehlen && AenderungKlassenFehlen(c))
            continue;
        if (!upu::PasstModus(c, Modus))
            continue;
        if (auto* v = dynamic_cast<TZETVertretung*>(c)) {
            if (IstFachOhneVertretung(v))
                continue;
            // The entry is built first and judged afterwards, because VertretungListen needs its
            // missing and new lists. The unique_ptr frees an entry that is not listed; release()
            // hands a listed one over to the list.
            std::unique_ptr<TZETPlaneintrag> e(ErzeugeAenderungsPlaneintragOhneTermin(v, nullptr));
            if (e && upu::VertretungListen(v, e.get(), Modus))
                Liste->Add(e.release());
        } else if (dynamic_cast<TZETAufsichtsVertretung*>(c)) {
            // A supervision change needs both an affected object and its supervision; without
            // either it gives no entry.
            if (MitAufsichten && GetAenderungsObjekt(c) && c->Aufsicht())
                AddAenderungsPlaneintragOhneTermin(c, Liste, nullptr);
        } else if (dynamic_cast<TZETZusatzunterricht*>(c)) {
            AddAenderungsPlaneintragOhneTermin(c, Liste, nullptr);
        } else if (dynamic_cast<TZETRaumaenderung*>(c)) {
            if (GetAenderungsObjekt(c))
                AddAenderungsPlaneintragOhneTermin(c, Liste, nullptr);
        } else if (dynamic_cast<TZETMitteilung*>(c)) {
            // All-day messages never become entries here, and mode 1 leaves out the others too. A
            // change of a kind not named in this chain is passed over silently.
            if (!upu::IstGanztaegigeMitteilung(c) && Modus != 1)
                AddAenderungsPlaneintragOhneTermin(c, Liste, nullptr);
        }
    }
    return Liste->Count() > 0;
}

bool SammleAufsichtsEintraege(const TMarletDataList* Lehrerliste, int32_t Modus, TZETPlanEintragListe* Liste,
                              TZETDateTime Von, TZETDateTime Bis)
{
    // Unlike SammleVertretungsplanEintraege this appends and does not clear. The result at the end
    // therefore speaks for the whole list, including entries that were there before the call.
    if (!Liste || !Lehrerliste || Lehrerliste->Count() == 0)
        return false;
    // The plan is taken from the first teacher alone, so all teachers in the list are expected to
    // belong to the same plan.
    const TZETPlan* plan = upu::PlanOf(dynamic_cast<const TZETDataObject*>(Lehrerliste->Item(0)));
    const TZETAenderungsliste* changes = plan ? plan->Aenderungen() : nullptr;
    for (int32_t i = std::max(0, FindErsteAenderung(plan, Von, Bis)); changes && i < changes->Count(); ++i) {
        TZETAenderung* c = changes->GetItem(i);
        if (ZETCompareDateTimes(c->Start(), Bis) > 0)
            break;
        if (!dynamic_cast<TZETAufsichtsVertretung*>(c) || !ZeitraeumeUeberschneiden(c->Start(), c->Ende(), Von, Bis))
            continue;
        if (AenderungKlassenFehlen(c) || !upu::PasstModus(c, Modus) || !AenderungBetrifftListe(c, Lehrerliste))
            continue;
        if (GetAenderungsObjekt(c) && c->Aufsicht())
            AddAenderungsPlaneintragOhneTermin(c, Liste, nullptr);
    }
    return Liste->Count() > 0;
}

// Appends the regular plan entries of each class for the time of its absences, so the list shows
// which lessons the absences touch. The result again covers the whole list and not just what was
// added.
bool SammleKlassenFehlzeitEintraege(const TMarletDataList* Klassenliste, TZETPlanEintragListe* Liste,
                                    bool Zuschneiden, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Liste)
        return false;
    constexpr int32_t Kappe = 8000000;
    for (int32_t i = 0; Klassenliste && i < Klassenliste->Count(); ++i) {
        const auto* klasse = dynamic_cast<const TZETKlasse*>(Klassenliste->Item(i));
        const TZETFehlzeitenliste* absences = klasse ? klasse->Fehlzeiten() : nullptr;
        for (int32_t j = 0; absences && j < absences->Count(); ++j) {
            const TZETFehlzeit* f = absences->GetItem(j);
            if (!ZeitraeumeUeberschneiden(f->Start(), f->Ende(), Von, Bis))
                continue;
            TZETDateTime s = f->Start(), e = f->Ende();
            // With clipping, a class absence is cut to the asked range: an absence from the 3rd to
            // the 8th asked for the 5th to the 12th gives the 5th to the 8th. Any other kind of
            // absence in the class's list takes the full range from Von to Bis. Without clipping
            // the absence's own times are used, which may reach beyond the range.
            if (Zuschneiden) {
                if (dynamic_cast<const TZETKlassenfehlzeit*>(f)) {
                    s = std::max(s, Von);
                    e = std::min(e, Bis);
                } else {
                    s = Von;
                    e = Bis;
                }
            }
            GetObjektPlaneintraege(klasse, true, false, s, e, Liste, nullptr, false, Kappe, false, false);
        }
    }
    return Liste->Count() > 0;
}

bool GetVertretungen(const TZETPlan* Plan, const TMarletDataList* Objekte, TZETPlanEintragListe* Liste,
                     const TZETDataObject* Filterobjekt, const TMarletDataList* Teams, bool MitAufsichten,
                     bool MitKlassenfehlzeiten, bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Liste)
        return false;
    TMarletDataPtr<TZETStammobjektliste> objects(FilterNachTeams(Objekte, Teams));
    // When no object is left after the team filter, the list comes back as it was passed in,
    // because clearing happens only in the collecting call below.
    if (!objects || objects->Count() == 0)
        return Liste->Count() > 0;
    // This call clears the list, so it has to stay ahead of the appending calls. Mode 3 takes only
    // changes that are no longer open.
    SammleVertretungsplanEintraege(Plan, objects.get(), Liste, MitAufsichten, MitKlassenfehlzeiten,
                                   NurVeroeffentlichte, 3, Von, Bis);
    // The first object decides whether the whole selection is treated as classes or as teachers.
    // For other kinds, such as rooms, neither of the two additions below applies.
    const TZETDataObject* first = objects->GetItem(0);
    const bool klassen = dynamic_cast<const TZETKlasse*>(first) != nullptr;
    const bool lehrer = dynamic_cast<const TZETLehrer*>(first) != nullptr;
    if (MitKlassenfehlzeiten && Plan) {
        if (klassen) {
            TMarletDataPtr<TMarletDataList> classes = upu::ObjekteVom(objects.get(), TZETKlasse::StaticDataClass());
            SammleKlassenFehlzeitEintraege(classes.get(), Liste, true, Von, Bis);
        } else if (lehrer) {
            // Of the class absences only the lessons of the listed teachers.
            const int32_t ab = Liste->Count();
            // Teachers have no class absences of their own, so those of all classes in the plan
            // are collected and then reduced to lessons held by a listed teacher. Starting at ab
            // protects the substitution entries gathered before, which must not be judged by that
            // test.
            SammleKlassenFehlzeitEintraege(Plan->Klassen(), Liste, true, Von, Bis);
            upu::EntferneWenn(Liste, [&](const TZETPlaneintrag* e) { return !upu::HatLehrerAus(e, objects.get()); },
                              ab);
        }
    }
    if (MitAufsichten && Plan) {
        if (lehrer) {
            TMarletDataPtr<TMarletDataList> teachers = upu::ObjekteVom(objects.get(), TZETLehrer::StaticDataClass());
            SammleAufsichtsEintraege(teachers.get(), 3, Liste, Von, Bis);
        } else if (klassen) {
            // For classes the supervision changes of all the plan's teachers are taken, not just
            // those of teachers tied to the listed classes.
            SammleAufsichtsEintraege(Plan->Lehrer(), 3, Liste, Von, Bis);
        }
    }
    if (Filterobjekt)
        upu::EntferneWenn(Liste,
                          [Filterobjekt](const TZETPlaneintrag* e) { return !PlaneintragEnthaeltRaumOderKlasse(Filterobjekt, e); });
    // The collectors can deliver the same change twice, for example a supervision from both the
    // main and the supervision pass. Each entry is compared with those before it and the earlier
    // one stays: for A, B, A the third is deleted at i = 2 and the loop ends. The effort grows
    // with the square of the list length.
    for (int32_t i = 1; i < Liste->Count();) {
        bool doppelt = false;
        for (int32_t j = 0; j < i && !doppelt; ++j)
            doppelt = upu::GleicherEintrag(Liste->GetItem(j), Liste->GetItem(i));
        if (doppelt)
            Liste->Delete(i, true);
        else
            ++i;
    }
    return Liste->Count() > 0;
}

bool GetObjektVertretungen(const TZETDataObject* Objekt, TZETPlanEintragListe* Liste,
                           const TZETDataObject* Filterobjekt, const TMarletDataList* Teams, bool MitAufsichten,
                           bool MitKlassenfehlzeiten, bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis)
{
    if (!Objekt)
        return Liste && Liste->Count() > 0;
    TMarletDataPtr<TMarletDataList> objects(TMarletDataList::Create(false));
    // The const_cast is needed only because the list takes non-const pointers. The list does not
    // own its items, so the caller's object outlives it.
    objects->Add(const_cast<TZETDataObject*>(Objekt));
    return GetVertretungen(upu::PlanOf(Objekt), objects.get(), Liste, Filterobjekt, Teams, MitAufsichten,
                           MitKlassenfehlzeiten, NurVeroeffentlichte, Von, Bis);
}

// --- Splitting and filters --------------------------------------------------------

void SplitPlaneintraege(const TZETDataObject*, TZETPlanEintragListe* Liste)
{
    if (!Liste)
        return;
    // The count is fixed before the loop because copies are appended to the same list; they
    // already cover one row each and must not be visited again.
    const int32_t n0 = Liste->Count();
    for (int32_t i = 0; i < n0; ++i) {
        TZETPlaneintrag* e = Liste->GetItem(i);
        const TZETZeitrahmen* z = GetPlaneintragZeitrahmen(e);
        if (!z)
            continue;
        const int32_t a = GetZeitrahmenzeileIndex(z, e->Start());
        // One minute is taken off so that an entry ending exactly where the next row begins does
        // not count as reaching into it. With rows 8:00-8:45 and 8:45-9:30, an entry from 8:00 to
        // 9:30 is looked up at 9:29, giving a = 0 and n = 1.
        const int32_t n = GetZeitrahmenzeileIndex(z, AddMinuten(e->Finish(), -1));
        // An entry starting outside the rows, lying within one row, or whose end is not found
        // stays as it is.
        if (a < 0 || a >= n)
            continue;
        // The whole part of a date-time is the day; the row times are added to it as fractions of
        // a day. All parts therefore fall on the day on which the entry starts.
        const double tag = std::floor(e->Start());
        // The original keeps its start and becomes the first part; in the example above it shrinks
        // to 8:00-8:45. The copies then get full row times, so an entry ending in the middle of a
        // row gets a last part that runs to the end of that row.
        e->SetFinish(tag + GetZeileEnde(z, a));
        for (int32_t j = a + 1; j <= n; ++j) {
            auto* copy = new TZETPlaneintrag();
            copy->Assign(e);
            copy->SetStart(tag + GetZeileStart(z, j));
            copy->SetFinish(tag + GetZeileEnde(z, j));
            // The list takes over the copy. Parts are appended at the end, so the list is no
            // longer in time order afterwards.
            Liste->Add(copy);
        }
    }
}

void FilterPlaneintraegeNachObjekt(uint8_t Modus, const TZETDataObject* Objekt, TZETPlanEintragListe* Liste)
{
    const TZETDataObject* o = Objekt;
    // The matching entries are the ones removed, not the ones kept. A mode other than 0, 1 or 2
    // leaves the list unchanged.
    switch (Modus) {
    case 2:
        upu::EntferneWenn(Liste, [o](const TZETPlaneintrag* e) { return e->FehlendeLehrer()->Contains(o); });
        break;
    case 1:
        upu::EntferneWenn(Liste, [o](const TZETPlaneintrag* e) { return e->NeueLehrer()->Contains(o); });
        break;
    case 0:
        upu::EntferneWenn(Liste, [o](const TZETPlaneintrag* e) {
            const TZETAenderung* c = e->Aenderung();
            return e->FehlendeKlassen()->Contains(o) && !dynamic_cast<const TZETZusatzunterricht*>(c) &&
                   !dynamic_cast<const TZETMitteilung*>(c);
        });
        break;
    default:
        break;
    }
}

void EntferneGanztaegigeMitteilungen(TZETPlanEintragListe* Liste)
{
    upu::EntferneWenn(Liste, [](const TZETPlaneintrag* e) { return upu::IstGanztaegigeMitteilung(e->Aenderung()); });
}

void EntferneNichtKlassenEintraege(TZETPlanEintragListe* Liste)
{
    upu::EntferneWenn(Liste, [](const TZETPlaneintrag* e) {
        const TZETAenderung* c = e->Aenderung();
        // Entries without a change, supervisions and messages stay even when they name no class.
        // Any other entry goes only if its regular, new and missing class lists are all empty.
        if (!c || dynamic_cast<const TZETAufsichtsVertretung*>(c) || dynamic_cast<const TZETMitteilung*>(c))
            return false;
        return !upu::NichtLeer(e->Klassen()) && !upu::NichtLeer(e->NeueKlassen()) &&
               !upu::NichtLeer(e->FehlendeKlassen());
    });
}

void EntferneFehlendeKlassen(TZETPlanEintragListe* Liste)
{
    // Messages are spared because they can still matter to a class that is absent.
    upu::EntferneWenn(Liste, [](const TZETPlaneintrag* e) {
        return e->KlasseFehlt() && !dynamic_cast<const TZETMitteilung*>(e->Aenderung());
    });
}

void EntferneFehlendeKlassenAusserAuswahl(const platform::TPrintSelection* Auswahl, TZETPlanEintragListe* Liste)
{
    // Without a selection nothing is removed at all, so a null pointer does not mean an empty
    // selection.
    if (!Auswahl)
        return;
    upu::EntferneWenn(Liste, [Auswahl](const TZETPlaneintrag* e) {
        // An entry with an absent class survives if at least one of its classes is selected.
        // Messages get no exception here, unlike in EntferneFehlendeKlassen.
        return e->KlasseFehlt() && !AuswahlEnthaeltEines(Auswahl, e->Klassen());
    });
}
