#pragma once
// Tests over plan entries that the substitution proposals ask: whether a
// teacher's entries at a time belong to the covered block, repeat a room
// already listed, are a presence duty, are the covered appointment itself,
// or only release the teacher.
#include <cstdint>

class TZETLehrer;
class TZETPlaneintrag;
class TZETPlanEintragListe;

// False when the entry has no appointment or its appointment no block id;
// else every entry of the list has an appointment with that block id (true
// for an empty list).
bool IstGleicherBlockWieListe(const TZETPlaneintrag* Eintrag, const TZETPlanEintragListe* Liste);
// An earlier entry of the list (walking back from Index - 1, entries without
// appointment skipped) has an appointment with the same short rooms text as
// the entry at Index; false for Index 0 and an entry without appointment.
bool HatVorherGleicheRaeume(int32_t Index, const TZETPlanEintragListe* Liste);
// The subject of the entry's appointment is a presence duty.
bool GetVertretungsbereitschaft(const TZETPlaneintrag* Eintrag);
// Both entries have the same appointment and the first lists the teacher.
bool IstGleicherTerminMitLehrer(const TZETLehrer* Lehrer, const TZETPlaneintrag* Eintrag1,
                                const TZETPlaneintrag* Eintrag2);
// Some entry releases the teacher (a substitution for absent classes that
// are all absent, a release that names the teacher as missing, a room change
// with a cancellation reason) and no entry brings the teacher in, has no
// change or is an additional lesson.
bool IstNurFreigestellt(const TZETLehrer* Lehrer, const TZETPlanEintragListe* Liste);
