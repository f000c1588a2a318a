#pragma once
// The colours the plan views give appointments, absences and plan entries.
// The rules need both the plan objects and the user's colour scheme, so they
// live here, above the plan and the controls libraries.
#include "controls/VclColors.h"

#include <QString>

#include <functional>

class TZETDataObject;
class TZETFehlzeit;
class TZETLehrer;
class TZETPlaneintrag;
class TZETTermin;

// The colour of an absence: the colour of its reason (a teacher absence
// without one takes that of its class absence); without a colour the room
// change colour for room absences, else the absence colour of the scheme.
TColor GetFehlzeitFarbe(const TZETFehlzeit* AFehlzeit);
// The subject colour of the appointment's lesson, else ADefault.
TColor GetFachFarbe(const TZETTermin* ATermin, TColor ADefault);
// As GetFachFarbe, but only for a subject flagged as background colour.
TColor GetFachHintergrundFarbe(const TZETTermin* ATermin, TColor ADefault);
// The appointment colour chosen by the plan setting Terminfarbe.
TColor GetTerminFarbe(const TZETTermin* ATermin, TColor ADefault);
// GetTerminFarbe of the entry's appointment; ADefault without one.
TColor GetEintragTerminFarbe(const TZETPlaneintrag* AEintrag, TColor ADefault);
// A changed entry: the scheme colour of its change kind; an unchanged one
// the appointment colour when ByTermin, else ADefault.
TColor GetPlaneintragFarbe(const TZETPlaneintrag* AEintrag, TColor ADefault, bool ByTermin);
// The colour of a teacher's entry in the teacher's plan.
TColor GetLehrerEintragFarbe(const TZETLehrer* ALehrer, TZETPlaneintrag* AEintrag, bool White);

// Replaces what GetAenderungsFarbe takes by default: the options' colour of
// changes that count as new (scheduler colour 3), and the change texts of an
// entry from plan logic (with ForObject the text with the object's marker).
struct TAenderungsFarbenQuelle
{
    std::function<TColor()> NeueAenderungFarbe;
    std::function<QString(const TZETDataObject* AObject, const TZETPlaneintrag* AEintrag, bool ForObject)>
        AenderungsText;
};
void SetAenderungsFarbenQuelle(TAenderungsFarbenQuelle AQuelle);

// The frame colour, text and text colour of a changed entry; false for an
// unchanged entry or an empty text.
bool GetAenderungsFarbe(const TZETDataObject* AObject, const TZETPlaneintrag* AEintrag, bool ForObject,
                        QString& AText, TColor& ATextColor, TColor& AColor);
