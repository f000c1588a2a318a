#pragma once
// Calendar entries of the plan to and from iCalendar files. Both directions
// carry start, end, all-day, title, place (the first line of the address),
// description, the lesson-free flag, the category by abbreviation and the
// class by GUID. An event's UID is the entry's GUID, so that importing a file
// again updates the entries it made instead of adding them twice. Tasks are
// neither exported nor imported.
#include <QString>

#include <cstdint>

class TMarletICalendar;
class TZETKalenderEintragList;

// What an import did.
struct TICalImportErgebnis
{
    int32_t Neu = 0;           // entries created
    int32_t Aktualisiert = 0;  // entries found by UID and overwritten
    int32_t Uebersprungen = 0; // components that could not be read, and tasks, journals, free-busy
    int32_t Ausserhalb = 0;    // events outside the plan's timetable range
};

// One event per entry of AList, in list order.
void KalendereintraegeToICalendar(TMarletICalendar* ACalendar, const TZETKalenderEintragList* AList);
// Saves the entries to AFileName; an empty list writes no file. True when a
// file was written.
bool ExportKalendereintraege(const TZETKalenderEintragList* AList, const QString& AFileName);
// The plan calendar's entries and those of every visible, loaded additional
// calendar of the options, in one file; nothing is written when there are
// none. True when a file was written.
bool ExportKalender(const QString& AFileName);
// Reads the file (AFileType names its encoding) into AList: every event that
// overlaps the plan's timetable range. Returns the number of entries
// created; AResult, when given, gets the whole account.
int32_t ImportKalendereintraege(TZETKalenderEintragList* AList, const QString& AFileName, const QString& AFileType,
                                TICalImportErgebnis* AResult = nullptr);
// The text of the views' message box "Import beendet".
QString ICalImportErgebnisText(const TICalImportErgebnis& AResult);
// True when S is a GUID in its braced text form.
bool IsGUIDText(const QString& S);
