// The shared test main: the same start-up the program runs, in a fixed
// environment (offscreen platform, German locale, Berlin time unless the
// caller chose a zone), so that tests see what users see.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include <cstdlib>
#include <ctime>

#include "foundation/FoundationInit.h"
#ifdef ONDO_HAS_PLAN
#include "plan/PlanInit.h"
#endif
#ifdef ONDO_HAS_CONTROLS
#include "controls/ControlsInit.h"
#endif
#ifdef ONDO_HAS_REMOTE
#include "remote/RemoteInit.h"
#endif
#ifdef ONDO_HAS_VIEWS
#include "views/ViewsInit.h"
#endif
#ifdef ONDO_HAS_PRINTING
#include "printing/PrintingInit.h"
#endif
#ifdef ONDO_HAS_APP
#include "app/AppInit.h"
#endif

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Europe/Berlin", 0);
    tzset();
    setenv("LANG", "de_DE.UTF-8", 1);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    // The libraries start in link order and stop in reverse order.
    InitializeFoundation();
#ifdef ONDO_HAS_PLAN
    InitializePlan();
#endif
#ifdef ONDO_HAS_CONTROLS
    InitializeControls();
#endif
#ifdef ONDO_HAS_REMOTE
    InitializeRemote();
#endif
#ifdef ONDO_HAS_VIEWS
    InitializeViews();
#endif
#ifdef ONDO_HAS_PRINTING
    InitializePrinting();
#endif
#ifdef ONDO_HAS_APP
    InitializeApp();
#endif
    const int result = RUN_ALL_TESTS();
#ifdef ONDO_HAS_APP
    FinalizeApp();
#endif
#ifdef ONDO_HAS_PRINTING
    FinalizePrinting();
#endif
#ifdef ONDO_HAS_VIEWS
    FinalizeViews();
#endif
#ifdef ONDO_HAS_REMOTE
    FinalizeRemote();
#endif
#ifdef ONDO_HAS_CONTROLS
    FinalizeControls();
#endif
#ifdef ONDO_HAS_PLAN
    FinalizePlan();
#endif
    FinalizeFoundation();
    return result;
}
