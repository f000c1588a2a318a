// Feeds arbitrary bytes to the reader of version-5 plan files (".zet"). A
// file that fails must raise the component's error and leave the file object
// as a new one (the default code tables, no plan data, no stream); the node
// registry must be empty once the file object is gone. A file that reads
// is converted into a plan as well: the conversion may refuse it, but must
// neither crash nor leave nodes behind.
#include <QTemporaryDir>

#include "foundation/FoundationInit.h"
#include "fuzz/FuzzPlans.h"
#include "legacy/ObjectNet.h"
#include "legacy/Plandatei50.h"
#include "legacy/uConvertFrom5.h"
#include "plan/uPlandaten.h"
#include "plan/PlanInit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("plan.zet"));
    if (!fuzzplans::WriteInput(name, data, size))
        return 0;
    {
        TPlandatei50 file;
        const TCurrentFile5Scope current(&file);
        file.SetName(name);
        bool loaded = false;
        try {
            file.Load(true);
            loaded = true;
        } catch (const EMarletException&) {
            if (file.HasStream() || file.Schluessel->Unterrichtsarten.Count() != 29 ||
                file.Kalender->FFreizeiten.Count() != 0 || file.Klassenliste->Count() != 0)
                abort();
        }
        if (file.HasStream())
            abort();
        if (loaded) {
            TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
            try {
                ConvertTo6(file, plan.get());
            } catch (const EMarletException&) {
            }
        }
        file.Reset();
    }
    if (TNodes::Count() != 0 || TLinks::Count() != 0)
        abort();
    return 0;
}
