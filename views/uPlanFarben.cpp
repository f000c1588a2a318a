/*
 * Picks colours for appointments, absences and plan entries by combining the objects' own colours
 * with the user's scheme. The rules build on one another: an entry without a change can fall back
 * to its appointment's colour, which in turn may ask the subject rules, with a default passed down
 * for the case that nothing is found. GetAenderungsFarbe stands apart and yields frame colour,
 * text and text colour of a changed entry. The replaceable state is GQuelle, which
 * SetAenderungsFarbenQuelle sets and GetAenderungsFarbe reads.
 */
#include "views/uPlanFarben.h"

#include "controls/uColors.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Anwenden.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uSchluessel.h"
#include "foundation/MarletContainers.h"
#include "views/uOptions.h"

namespace uPlanFarben_ {

// Both members may be empty. GetAenderungsFarbe tests them separately, so a source can replace
// just the colour or just the text.
TAenderungsFarbenQuelle GQuelle;

// Scheduler colour 3 of the options: the frame of a change that counts as new.
TColor NeueAenderungSchedulerFarbe()
{
    // Index 3 is the fourth entry, so a list of three colours gives clNone, as do missing options.
    const TMarletIntegerArray* colors = GetOptions() ? GetOptions()->SchedulerColors() : nullptr;
    return colors && colors->Count() > 3 ? TColor(colors->GetValue(3)) : clNone;
}

// The scheme in force, or one with the defaults before the scheme is loaded.
const TZETColors& SchemeColors()
{
    // Colors() is asked on every call, so the defaults below are no longer used once a scheme
    // exists. They are built at most once.
    if (const TZETColors* colors = Colors())
        return *colors;
    static TZETColors* defaults = NewDataObject<TZETColors>();
    return *defaults;
}

// AFarbe stands in for a missing reason only. A reason's own colour is returned as it is, and the
// caller passes it through ColorOrDefault.
TColor FarbeDesGrundes(const TZETFarbSchluessel* AGrund, TColor AFarbe)
{
    return AGrund ? AGrund->Farbe() : AFarbe;
}

const TZETPlanobjekt* ErstesObjekt(const TMarletDataList* AListe)
{
    if (!AListe || AListe->Count() == 0)
        return nullptr;
    // Only the first item counts: if it is not a TZETPlanobjekt the result is null, and later
    // items are not tried.
    return dynamic_cast<const TZETPlanobjekt*>(AListe->GetItem(0));
}

} // namespace uPlanFarben_

TColor GetFehlzeitFarbe(const TZETFehlzeit* AFehlzeit)
{
    // An absence without any reason carries this start value into ColorOrDefault. A null AFehlzeit
    // fails all three casts and takes the last return.
    TColor farbe = 0x3C14DC;
    const TZETColors& scheme = uPlanFarben_::SchemeColors();
    if (const auto* lehrer = dynamic_cast<const TZETLehrerfehlzeit*>(AFehlzeit)) {
        if (lehrer->Fehlgrund())
            farbe = lehrer->Fehlgrund()->Farbe();
        else if (lehrer->KlassenFehlzeit())
            farbe = uPlanFarben_::FarbeDesGrundes(lehrer->KlassenFehlzeit()->Fehlgrund(), farbe);
    } else if (const auto* klasse = dynamic_cast<const TZETKlassenfehlzeit*>(AFehlzeit)) {
        farbe = uPlanFarben_::FarbeDesGrundes(klasse->Fehlgrund(), farbe);
    } else if (const auto* raum = dynamic_cast<const TZETRaumfehlzeit*>(AFehlzeit)) {
        farbe = uPlanFarben_::FarbeDesGrundes(raum->Fehlgrund(), farbe);
        return ColorOrDefault(farbe, scheme.RoomChangeColor);
    }
    return ColorOrDefault(farbe, scheme.AbsenceColor);
}

TColor GetFachFarbe(const TZETTermin* ATermin, TColor ADefault)
{
    const TZETVeranstaltung* v = ATermin ? ATermin->Veranstaltung() : nullptr;
    if (v && v->Fach())
        return ColorOrDefault(v->Fach()->Farbe(), ADefault);
    return ADefault;
}

TColor GetFachHintergrundFarbe(const TZETTermin* ATermin, TColor ADefault)
{
    const TZETVeranstaltung* v = ATermin ? ATermin->Veranstaltung() : nullptr;
    // An unflagged subject yields ADefault, which lets GetTerminFarbe send an object's colour
    // through here unchanged.
    if (v && v->Fach() && v->Fach()->Hintergrundfarbe())
        return ColorOrDefault(v->Fach()->Farbe(), ADefault);
    return ADefault;
}

TColor GetTerminFarbe(const TZETTermin* ATermin, TColor ADefault)
{
    if (!ATermin)
        return ADefault;
    const TZETPlan* plan = ATermin->Plan();
    // A missing plan or missing settings count as 0, the plain default.
    const int32_t art = plan && plan->Einstellungen() ? plan->Einstellungen()->Terminfarbe() : 0;
    switch (art) {
    case 0:
        return ADefault;
    case 1:
        return GetFachFarbe(ATermin, ADefault);
    case 2:
    case 3:
    case 4: {
        // With setting 3, for example, the first teacher's colour goes in as the default of
        // GetFachHintergrundFarbe: a flagged subject replaces it, any other leaves it. An empty
        // list still gets the subject check, with ADefault behind it.
        const TMarletDataList* liste = art == 2   ? static_cast<const TMarletDataList*>(ATermin->Klassen())
                                       : art == 3 ? static_cast<const TMarletDataList*>(ATermin->Lehrer())
                                                  : static_cast<const TMarletDataList*>(ATermin->Raeume());
        // A subject flagged as background colour wins over the object's.
        if (const TZETPlanobjekt* objekt = uPlanFarben_::ErstesObjekt(liste))
            return ColorOrDefault(GetFachHintergrundFarbe(ATermin, objekt->Farbe()), ADefault);
        return GetFachHintergrundFarbe(ATermin, ADefault);
    }
    case 5: {
        // An appointment's time window is that of its lesson.
        const TZETVeranstaltung* v = ATermin->Veranstaltung();
        return v && v->Zeitraum() ? ColorOrDefault(v->Zeitraum()->Farbe(), ADefault) : ADefault;
    }
    default:
        return GetFachHintergrundFarbe(ATermin, ADefault);
    }
}

TColor GetEintragTerminFarbe(const TZETPlaneintrag* AEintrag, TColor ADefault)
{
    return AEintrag && AEintrag->Termin() ? GetTerminFarbe(AEintrag->Termin(), ADefault) : ADefault;
}

TColor GetPlaneintragFarbe(const TZETPlaneintrag* AEintrag, TColor ADefault, bool ByTermin)
{
    // ByTermin matters for unchanged entries only. For a changed one the kind of change decides,
    // and the appointment's colour is not asked.
    const TZETAenderung* aenderung = AEintrag ? AEintrag->Aenderung() : nullptr;
    if (!aenderung)
        return ByTermin ? GetEintragTerminFarbe(AEintrag, ADefault) : ADefault;
    const TZETColors& scheme = uPlanFarben_::SchemeColors();
    TColor farbe;
    if (dynamic_cast<const TZETMitteilung*>(aenderung))
        farbe = scheme.MessageColor;
    else if (dynamic_cast<const TZETZusatzunterricht*>(aenderung))
        farbe = scheme.AdditionalLessonColor;
    else if (IstRaumaenderung(aenderung))
        farbe = scheme.RoomChangeColor;
    else
        farbe = scheme.LessonChangeColor;
    return ColorOrDefault(farbe, ADefault);
}

TColor GetLehrerEintragFarbe(const TZETLehrer* ALehrer, TZETPlaneintrag* AEintrag, bool White)
{
    // This writes to the entry: an unchanged one gets its shadow flag recomputed before the flag
    // is read below, while a changed one keeps the flag it has. AEintrag must not be null.
    if (!AEintrag->Aenderung())
        AEintrag->SetShadow(IstEntfall(ALehrer, AEintrag, false, true));
    TColor farbe = clNone;
    if (AEintrag->Shadow())
        farbe = GetPlaneintragFarbe(AEintrag, 0x0000FF, true);
    else if (dynamic_cast<const TZETMitteilung*>(AEintrag->Aenderung()))
        farbe = GetPlaneintragFarbe(AEintrag, 0x00FFFF, true);
    // clNone means that neither case applied or that no colour came out of it; White then decides
    // between white and the appointment's colour.
    if (farbe != clNone)
        return farbe;
    return White ? clWhite : GetEintragTerminFarbe(AEintrag, uPlanFarben_::SchemeColors().EventColor);
}

void SetAenderungsFarbenQuelle(TAenderungsFarbenQuelle AQuelle)
{
    // Replaces both functions at once; a default-constructed source brings back both defaults.
    uPlanFarben_::GQuelle = std::move(AQuelle);
}

bool GetAenderungsFarbe(const TZETDataObject* AObject, const TZETPlaneintrag* AEintrag, bool ForObject,
                        QString& AText, TColor& ATextColor, TColor& AColor)
{
    AText.clear();
    AColor = clNone;
    const TZETAenderung* aenderung = AEintrag ? AEintrag->Aenderung() : nullptr;
    // ATextColor is not written on this path, so callers must not use it after an unchanged entry.
    if (!aenderung)
        return false;
    const TZETColors& scheme = uPlanFarben_::SchemeColors();
    // The order decides: a message or additional lesson keeps its own colour even when it is new,
    // while a new room change gets the colour for new changes. That colour is used as delivered,
    // without DarkenColor.
    if (dynamic_cast<const TZETMitteilung*>(aenderung))
        AColor = DarkenColor(scheme.MessageColor, -50);
    else if (dynamic_cast<const TZETZusatzunterricht*>(aenderung))
        AColor = DarkenColor(scheme.AdditionalLessonColor, -50);
    else if (IstNeuesDatum(AEintrag->Modified()))
        AColor = uPlanFarben_::GQuelle.NeueAenderungFarbe ? uPlanFarben_::GQuelle.NeueAenderungFarbe()
                                                          : uPlanFarben_::NeueAenderungSchedulerFarbe();
    else if (IstRaumaenderung(aenderung))
        AColor = DarkenColor(scheme.RoomChangeColor, -50);
    else
        AColor = ColorOrDefault(DarkenColor(scheme.LessonChangeColor, -50), clRed);
    if (uPlanFarben_::GQuelle.AenderungsText) {
        AText = uPlanFarben_::GQuelle.AenderungsText(AObject, AEintrag, ForObject);
    } else if (ForObject) {
        AText = GetPlaneintragAenderungsTextMitKennzeichen(AEintrag, AObject);
    } else {
        const auto* basis = dynamic_cast<const TZETBasisObject*>(AObject);
        // The object's own plan is preferred; GetPlan() serves objects that have none or are no
        // TZETBasisObject.
        AText = GetPlaneintragAenderungsText(basis && basis->Plan() ? basis->Plan() : GetPlan(), AEintrag, AObject);
    }
    // Must follow the choice of AColor, which it contrasts with. The colours are set even if the
    // text is empty and the result false.
    ATextColor = GetContrastTextColor(AColor, clBlack);
    return !AText.isEmpty();
}
