#pragma once
// Work on built plan entries: merging the entries of one block, dropping
// doubled subjects, the objects an entry names and the time frame it is
// shown in, and the tests the substitution proposals ask of entries.
#include <cstdint>

class TZETAenderung;
class TZETLehrer;
class TZETPlan;
class TZETPlaneintrag;
class TZETPlanEintragListe;
class TZETPlanobjektliste;
class TZETDataObject;
class TMarletDataList;
class TZETZeitrahmen;

// The parts SammlePlaneintragObjekte leaves out, or-ed together.
namespace PlaneintragObjekteOhne {
constexpr int32_t Klassen = 2;
constexpr int32_t Lehrer = 4;
constexpr int32_t Raeume = 8;
constexpr int32_t Schueler = 32;
constexpr int32_t Ressourcen = 64;
} // namespace PlaneintragObjekteOhne

// When Eintrag has no change, every entry after Index whose appointment has
// Eintrag's block identity is merged into it and deleted: both appointments
// go to Compressed, the object lists (effective, new and missing) are
// merged, the remarks joined. The later entries' changes are not carried.
void BlockeintraegeZusammenfassen(TZETPlaneintrag* Eintrag, int32_t Index, TZETPlanEintragListe* Liste);
// An earlier entry has the same subject and shares a teacher with it, or
// one of the two has none. False for the first entry and one without subject.
bool IstDoppelterFacheintrag(int32_t Index, const TZETPlanEintragListe* Liste);

// Merges into Liste the entry's classes, teachers and rooms with their
// missing ones, and with an appointment its resources and its lesson's
// students, each part unless Ausschluss names it (PlaneintragObjekteOhne).
void SammlePlaneintragObjekte(const TZETPlaneintrag* Eintrag, TMarletDataList* Liste, int32_t Ausschluss);
// A new list of them; the caller frees it.
TZETPlanobjektliste* GetPlaneintragObjekte(const TZETPlaneintrag* Eintrag, int32_t Ausschluss);
// A row of the time frame starts at the entry's start time of day (to the
// millisecond).
bool BeginntMitZeile(const TZETPlaneintrag* Planeintrag, const TZETZeitrahmen* Zeitrahmen);
// Of the entry's classes, teachers and rooms, the time frame of the first
// whose time frame has a row starting with the entry; else the plan's.
TZETZeitrahmen* GetPlaneintragZeitrahmenEx(const TZETPlan* Plan, const TZETPlaneintrag* Planeintrag);

// The object is among the entry's classes or teachers, among its rooms as
// a new one or one not missing, or among the resources of its lesson.
bool PlaneintragBetrifftObjekt(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt);
// The entry's appointment has a block identity that every entry of the
// list shares (true for an empty list).
bool IstGleicherBlockWieListe(const TZETPlaneintrag* Eintrag, const TZETPlanEintragListe* Liste);
// An earlier entry's appointment has the same short rooms text as that of
// the entry at Index.
bool HatVorherGleicheRaeume(int32_t Index, const TZETPlanEintragListe* Liste);
// The substitution readiness of the subject of the entry's appointment.
bool GetVertretungsbereitschaft(const TZETPlaneintrag* Eintrag);
// Same appointment, and the first entry lists the teacher.
bool IstGleicherTerminMitLehrer(const TZETLehrer* Lehrer, const TZETPlaneintrag* Eintrag1,
                                const TZETPlaneintrag* Eintrag2);
// Some entry releases the teacher (all classes absent, released by the
// change, or a room change that cancels), and none brings the teacher in,
// is unchanged or is an additional lesson.
bool IstNurFreigestellt(const TZETLehrer* Lehrer, const TZETPlanEintragListe* Liste);
// A substitution without appointment that marks an open gap.
bool IstOffeneFehlstelle(const TZETAenderung* Aenderung);
