/*
 * Brings the foundation units up and down through two fixed lists of calls. Both lists name the
 * same units, the second being the mirror of the first, so a unit can rely on those listed before
 * it during its whole life. Neither function checks for a repeated call or keeps a state of its
 * own.
 */
#include "foundation/FoundationInit.h"

#include "foundation/MarletClassReg.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletComInit.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletMatrix.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletLists.h"
#include "foundation/MarletMaps.h"
#include "foundation/MarletSets.h"
#include "foundation/MarletSysInfo.h"
#include "foundation/MarletSockets.h"
#include "foundation/MarletDataStorage.h"
#include "foundation/MarletTypes.h"
#include "foundation/MarletUtils.h"
#include "foundation/TesmarPaths.h"

// Each unit that registers classes or creates process-wide objects adds its
// own Initialize/Finalize pair here, in dependency order. Finalisation runs
// in reverse order.

void InitializeFoundation()
{
    // Class registration starts first and ends last, so it is there while the other units start
    // and finish.
    InitializeMarletClassReg();
    InitializeMarletMaps();
    InitializeMarletSets();
    InitializeMarletLists();
    InitializeMarletTypes();
    InitializeMarletUtils();
    InitializeMarletMatrix();
    InitializeMarletContainers();
    InitializeMarletFileSystem();
    InitializeMarletSysInfo();
    InitializeMarletI18n();
    InitializeMarletLogs();
    InitializeTesmarPaths();
    InitializeMarletDataObjects();
    InitializeMarletComInit();
    InitializeMarletSockets();
    MarletDataStorage::InitializeMarletDataStorage();
}

// A unit added to InitializeFoundation needs its call here at the mirrored place, or it would
// outlive something it depends on.
void FinalizeFoundation()
{
    MarletDataStorage::FinalizeMarletDataStorage();
    FinalizeMarletSockets();
    FinalizeMarletComInit();
    FinalizeMarletDataObjects();
    FinalizeTesmarPaths();
    FinalizeMarletLogs();
    FinalizeMarletI18n();
    FinalizeMarletSysInfo();
    FinalizeMarletFileSystem();
    FinalizeMarletContainers();
    FinalizeMarletMatrix();
    FinalizeMarletUtils();
    FinalizeMarletTypes();
    FinalizeMarletLists();
    FinalizeMarletSets();
    FinalizeMarletMaps();
    FinalizeMarletClassReg();
}
