// The program: unit initialisations in link order, the modules and the main
// window, the message loop, and the finalisations in reverse order.
#include "app/fMain.h"
#include "app/fOptionsDialog.h"
#include "app/uAutomation.h"
#include "app/uStorageModule.h"
#include "foundation/FoundationInit.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "plan/PlanInit.h"
#if __has_include("controls/ControlsInit.h")
#include "controls/ControlsInit.h"
#define ONDO_MAIN_CONTROLS 1
#endif
#if __has_include("remote/RemoteInit.h")
#include "remote/RemoteInit.h"
#include "remote/fConnectToServerDialog.h"
#include "remote/fManageServerDialog.h"
#include "remote/fServerFileOpenDialog.h"
#define ONDO_MAIN_REMOTE 1
#endif
#include "views/ViewsInit.h"
#include "views/uImagesModule.h"
#include "printing/PrintingInit.h"
#include "app/AppInit.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "ondo: Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt).\n"
                             "Ohne Anzeige starten: QT_QPA_PLATFORM=offscreen ondo PLANDATEI\n"
                             "oder unter Xvfb: xvfb-run ondo PLANDATEI\n");
        return 2;
    }
    QApplication application(argc, argv);
    // For the acceptance tests and for looking at a given day: ONDO_CLOCK
    // (an ISO 8601 date-time, e.g. 2025-11-04T07:55:00) sets the program's
    // clock, which then runs on from there.
    platform::Clock::SetRunningFromEnvironment("ONDO_CLOCK");
    // The program speaks German whatever the system's locale: day and month
    // names, number and date formats follow the texts.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt's own dialogs and buttons speak German too (without the
    // translations installed they stay English, and the program runs on).
    InstallQtTranslations();
    QApplication::setApplicationName(QStringLiteral("Tesmar 6 Ondo"));
    // No display name: the window system would append it to every caption,
    // and the main window's caption names the product already.
    // The desktop finds the launcher and the icon the installation put in
    // place by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("de.korbelsystems.TesmarOndo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("de.korbelsystems.TesmarOndo")));

    InitializeFoundation();
    InitializePlan();
#ifdef ONDO_MAIN_CONTROLS
    InitializeControls();
#endif
#ifdef ONDO_MAIN_REMOTE
    InitializeRemote();
#endif
    InitializeViews();
    InitializePrinting();
    InitializeApp();
#ifdef ONDO_MAIN_REMOTE
    // The connect road of the main window runs through the server dialogs.
    TMainForm::OnExecuteConnectToServerDialog = [] { return ExecuteConnectToServerDialog(); };
    TMainForm::OnExecuteServerFileOpenDialog = ExecuteServerFileOpenDialog;
    TMainForm::OnExecuteManageServerDialog = [] { return ExecuteManageServerDialog(); };
#endif
    TMainForm::OnExecuteOptionsDialog = ShowOptionsDialog;

    int result = 0;
    {
        TStorageModule storage;
        TImagesModule images;
        // Cancelling the owner details of old options ends the start.
        if (ShowFirstStartOptions()) {
            auto* mainForm = TMainForm::CreateForm<TMainForm>();
            mainForm->show();
            // Other programs drive the viewer over the session bus; without one
            // (or with another viewer holding the name) it runs without.
            PublishTesmarAutomation();
            result = QApplication::exec();
            delete mainForm;
        }
    }

    FinalizeApp();
    FinalizePrinting();
    FinalizeViews();
#ifdef ONDO_MAIN_REMOTE
    FinalizeRemote();
#endif
#ifdef ONDO_MAIN_CONTROLS
    FinalizeControls();
#endif
    FinalizePlan();
    FinalizeFoundation();
    return result;
}
