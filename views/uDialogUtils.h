#pragma once
// Free routines of the views and editing dialogs: plan values to editor
// values and back, the check of an entered time span against the planning
// period, fillers of lists and editors from plan lists and code tables,
// the detail rows of a plan entry, image indexes of plan objects, master
// objects found (or made) by their code, and phone numbers made fit for SMS.
// They read the one open plan and the program's options.
#include <QString>

class TZETStammobjekt;
class TZETStammobjektliste;
class TMarletDataList;

// ---------------------------------------------------------------------------
// Master objects from text

// The object of the list with the code (exact, ignoring case and blanks).
// When none has it and the user may edit master data of the list's kind,
// asks whether to create it; on Yes a class, teacher, room, subject, group,
// building or supervision area is made with that code, added to the list
// and the views are refreshed. An empty code gives ADefault; a missing
// right or any answer but Yes gives nil; a list kind that cannot be made
// gives ADefault.
TZETStammobjekt* FindOrCreateStammobjekt(const QString& ACode, TZETStammobjektliste* AList,
                                         TZETStammobjekt* ADefault);
// Clears AResult and adds the object of every comma-separated code of AText
// (the first CSV record) that FindOrCreateStammobjekt finds. With AMayCreate
// false missing codes are skipped without a question.
void ParseStammobjektListe(TZETStammobjektliste* AList, const QString& AText, TMarletDataList* AResult,
                           bool AMayCreate = true);
