#pragma once
// The import of version-5 plan files: reading, conversion into the current
// plan model, and the hand-over to the open plan.
#include "legacy/uCleanUp.h"

#include <QString>

class TPlandatei50;
class TZETPlan;

// Builds APlan from the loaded file: master objects first, so that every
// link finds its converted object, then settings, calendar, lessons,
// students, blocks, the teachers' details and the day-to-day records. The
// file must be the current one. The clean-up runs last, reporting to ASink
// (nil: no progress shown).
TZETCleanupResult ConvertTo6(TPlandatei50& AFile, TZETPlan* APlan, IZETCleanupProgress* ASink = nullptr);

// Reads AFileName and converts it into a new plan; only when both succeed
// does the new plan replace the content of APlan (the open plan), which then
// takes the file's name with the extension "tesmar". A file that cannot be
// read or converted raises, and APlan stays as it was. The result tells
// whether the user cancelled the clean-up (the plan is then converted but
// only partly cleaned up).
TZETCleanupResult ConvertFrom5(const QString& AFileName, TZETPlan* APlan, IZETCleanupProgress* ASink = nullptr);
