// The main window's commands: the ribbon, the application menu and the
// quick-access bar over one command registry, the command states, the skin
// menu, the navigation bar, the screen modes, the caption and the status bar.
#include "app/fMain.h"

#include "app/fAboutDialog.h"
#include "app/fBemerkungDialog.h"
#include "app/fEigenschaftenDialog.h"
#include "app/fKlassenlehrerDialog.h"
#include "app/fKonferenzlisteDialog.h"
#include "app/fZeitpunktDialog.h"
#include "app/uMainStatusPanel.h"
#include "app/fPasswordDialog.h"
#include "views/fFullScreenPasswordDialog.h"
#include "views/uDialogUtils.h"
#include "views/uImagesModule.h"
#include "views/uScheduler.h"
#include "app/fSystemInfoDialog.h"
#include "views/uOptions.h"
#include "app/uShellUser.h"
#include "remote/MarletRemoteClient.h"
#include "remote/fChangePasswordDialog.h"
#include "remote/fSMSStatusDialog.h"
#include "app/fNamePatternDialog.h"
#include "app/fUpdateAssist.h"
#include "app/fWelcomeView.h"
#include "calendar/fCalendarView.h"
#include "calendar/fSyncFromCalAssist.h"
#include "calendar/fSyncMyCalAssist.h"
#include "calendar/fSyncToCalAssist.h"
#include "views/fEmergencyMessageDialog.h"
#include "views/fSendMessageDialog.h"
#include "remote/fServerInfoDialog.h"
#include "remote/uRemoteClient.h"
#include "controls/VclColors.h"
#include "controls/MarletCommands.h"
#include "controls/MarletPanels.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletUtils.h"
#include "foundation/TesmarPaths.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/fAuswahlDialog.h"
#include "printing/fDruckenDialog.h"
#include "printing/ReportDesignWindow.h"
#include "views/fOndoEinsatzplanView.h"
#include "views/fOndoMainView.h"
#include "views/fOndoStundenplanView.h"
#include "views/fStundenplanView.h"
#include "views/uScheduler.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScopeGuard>
#include <algorithm>
#include <QStatusBar>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace fMain_Commands_ {

MARLET_RESOURCESTRING(SCmdCaptionTitle, "Tesmar 6 ONDO");
// UpdateCaption fills the first placeholder with the program title and the second with the plan's
// file name, or with "Unbenannt" when there is none, which gives "Tesmar 6 ONDO - Unbenannt". A
// translation has to keep both placeholders in this order.
MARLET_RESOURCESTRING(SCmdCaptionOffline, "%s - %s");
// The arguments are the title, the server document's name and the server's name, in this order. A
// translation that swaps the placeholders would show the server's name as the document's.
MARLET_RESOURCESTRING(SCmdCaptionConnected, "%s - \"%s\" auf \"%s\"");
MARLET_RESOURCESTRING(SCmdUntitled, "Unbenannt");
MARLET_RESOURCESTRING(SCmdStundenplanFuer, "Stundenplan für");
// Only the start of a sentence. UpdateStatusBar appends a blank, the length of time and an
// exclamation mark, so the text must end without a blank or a full stop of its own. The same holds
// for the next text.
MARLET_RESOURCESTRING(SCmdGaltBisVor, "Dieser Plan galt bis vor");
MARLET_RESOURCESTRING(SCmdGiltErstIn, "Dieser Plan gilt erst in");
MARLET_RESOURCESTRING(SCmdOnline, "Online (angemeldet als %s)");
MARLET_RESOURCESTRING(SCmdOffline, "Offline");
MARLET_RESOURCESTRING(SCmdConnectionLost, "Verbindung zum Server verloren");
MARLET_RESOURCESTRING(SCmdConnectionLostHint, "Die Verbindung zum Tesmar SERVER ist verloren (angemeldet als %s). "
                                              "Der Plan bleibt geöffnet; Tesmar Ondo versucht es erneut.");
MARLET_RESOURCESTRING(SCmdHint, "Hinweis");
// The three SCmdNoUserID texts form one message box, put together in GotoMySchedule when neither a
// teacher nor a student is known for the user.
MARLET_RESOURCESTRING(SCmdNoUserID1, "Sie können von Tesmar nicht identifziert werden. ");
MARLET_RESOURCESTRING(SCmdNoUserID3,
                      "Geben Sie dazu im Dialog \"Optionen\" Ihr Kürzel ein bzw. prüfen Sie, ob in den Stammdaten bei "
                      "\"Lehrer\" in der Spalte \"Benutzername\" Ihr Anmeldenamen für den Tesmar SERVER korrekt "
                      "eingetragen ist.");
MARLET_RESOURCESTRING(SCmdNoUserID4, "Wenn Sie mit einem Tesmar SERVER verbunden sind, werden Sie über Ihren "
                                     "Benutzernamen, andernfalls über Ihr Kürzel identifziert.");
MARLET_RESOURCESTRING(SCmdPlan, "Plan");
MARLET_RESOURCESTRING(SCmdRecentFiles, "Zuletzt verwendete Dateien");
MARLET_RESOURCESTRING(SCmdNavWelcome, "Willkommen");
MARLET_RESOURCESTRING(SCmdNavSchedule, "Zeitplanung");

// Why a command cannot run yet.
MARLET_RESOURCESTRING(SCmdNoView, "Diese Ansicht gibt es noch nicht.");
MARLET_RESOURCESTRING(SCmdNoCourseChoice, "Die Fachwahl gibt es noch nicht.");
// Serves as the reason for both the connect and the manage command while their dialog hook is
// unset; see UpdateCommandAvailability.
MARLET_RESOURCESTRING(SCmdNoServer, "Die Verbindung zum Tesmar SERVER gibt es noch nicht.");
MARLET_RESOURCESTRING(SCmdNoOptions, "Der Dialog \"Optionen\" fehlt noch.");
MARLET_RESOURCESTRING(SCmdNoAddress, "Keine Adresse eingestellt.");

// Both addresses are process-wide because their setter is static and can run before a window
// exists. The help commands read them when they are triggered, and UpdateCommandAvailability keeps
// a command unavailable while its address is empty.
QString gManualAddress;
QString gSupportAddress;

// One command: name and caption.
struct TCmdDef
{
    // The key under which the registry knows the command. The menu, ribbon, skin and state tables,
    // the handlers and the views refer to the command by this exact spelling, so renaming one
    // means changing each of these places. It is converted as Latin-1 and should stay plain ASCII.
    const char* Name;
    // UTF-16, so that umlauts survive; "&" marks the keyboard shortcut letter. The captions of the
    // NavBarItem_ commands are also keys: the link list copies them, and SelectLink and
    // NavItemVisible in InstallOndoMainHost find a link by its exact caption. Two links must
    // therefore not share a caption.
    const char16_t* Caption;
};

// Every command of the main window.
const TCmdDef CmdDefs[] = {
    {"OpenFileCommand", u"&Öffnen"},
    {"EigenschaftenCommand", u"&Eigenschaften"},
    {"ExitCommand", u"Tesmar beenden"},
    {"TesmarOptionsCommand", u"Tesmar-Optionen"},
    {"OptionenCommand", u"Optionen"},
    {"ServerConnectCommand", u"Mit Server verbinden"},
    {"ServerDisconnectCommand", u"Von Server trennen"},
    {"ServerInfoCommand", u"Server-Informationen"},
    {"ServerManageCommand", u"Server verwalten"},
    {"ServerSynchronizeCommand", u"Von Server aktualisieren"},
    {"ChangePasswordCommand", u"Eigenes Kennwort ändern"},
    {"PrintCommand", u"Drucken"},
    {"SyncMyCalCommand", u"Meinen Kalender synchronisieren"},
    {"AuswahlCommand", u"Auswählen"},
    {"MyScheduleCommand", u"Mein Stundenplan"},
    {"FullScreenCommand", u"Vollbild"},
    {"ChangeViewCommand", u"Ansicht ändern"},
    {"UebersichtenCommand", u"Listen"},
    {"CalendarPrintCommand", u"Drucken"},
    {"ExpandAllCommand", u"Alle expandieren"},
    {"CollapseAllCommand", u"Alle schließen"},
    {"CopyToClipboardCommand", u"In Ablage kopieren"},
    {"ListeExportierenCommand", u"Exportieren"},
    {"SpaltenEinblendenCommand", u"Spalten ein-/ausblenden"},
    {"TagesansichtCommand", u"Tagesansicht"},
    {"ArbeitswochenansichtCommand", u"Arbeitswoche"},
    {"WochenansichtCommand", u"Wochenansicht"},
    {"ZeitplanansichtCommand", u"Zeitplan"},
    {"MonatsansichtCommand", u"Monatsansicht"},
    {"JahresansichtCommand", u"Jahresansicht"},
    {"CalendarOnlyCommand", u"Nur Kalender"},
    {"ZeitskalaCommand", u"Zeitskala"},
    {"ResourceViewCommand", u"Gruppieren"},
    {"GotoOtherCommand", u"Anzeigen"},
    {"CalendarBWCommand", u"Schwarz/Weiß"},
    {"KalenderNeuCommand", u"Neu"},
    {"KalenderTerminBearbeitenCommand", u"Bearbeiten"},
    {"KalenderTerminLoeschenCommand", u"Löschen"},
    {"CalendarSyncCommand", u"Synchronisieren"},
    {"CalendarExportCommand", u"Exportieren"},
    {"CalendarImportCommand", u"Importieren"},
    {"RaumAendernCommand", u"Raum ändern"},
    {"NeuCommand", u"Neu"},
    {"BearbeitenCommand", u"Bearbeiten"},
    {"LoeschenCommand", u"Löschen"},
    {"GotoKlasseCommand", u"Klassenplan"},
    {"GotoLehrerCommand", u"Lehrerplan"},
    {"GotoRaumCommand", u"Raumplan"},
    {"GotoAufsichtenCommand", u"Aufsichtsplan"},
    {"StundenplanEinPlanCommand", u"Ein Plan"},
    {"StundenplanUebersichtsplanCommand", u"Übersichtsplan"},
    {"PlanBWCommand", u"Schwarz/Weiß"},
    {"TermindetailsCommand", u"Termindetails"},
    {"SendEmailCommand", u"E-Mail senden"},
    {"SendMessageCommand", u"Mitteilung senden"},
    {"SendGroupMessageCommand", u"Gruppen benachrichtigen"},
    {"EmergencyMessageCommand", u"Notfall senden"},
    {"SMSLogCommand", u"SMS Protokoll"},
    {"HilfeManualCommand", u"Handbuch"},
    {"HilfeSupportCommand", u"Supportanfrage"},
    {"HilfeUpdateCommand", u"Auf Aktualisierung prüfen"},
    {"SystemInfoCommand", u"System Informationen"},
    {"HilfeAboutCommand", u"Info über Tesmar"},
    {"CalendarCommand", u"Kalender"},
    {"FloatCommand", u"Frei beweglich"},
    // drop-down entries
    {"FullScreenInteractCommand", u"Interaktives Vollbild"},
    {"FullScreenTouchPanelCommand", u"Interaktives Vollbild für Touch Screens"},
    {"FullScreenNoInteractCommand", u"Nicht interaktives Vollbild für Public Displays"},
    {"FullScreenOptionsCommand", u"Optionen"},
    {"SkinsCommand", u"Farbschemata"},
    {"KlassenlehrerlisteCommand", u"Kl&assenlehrerliste"},
    {"KonferenzlisteCommand", u"&Konferenzliste"},
    {"ZeitpunktCommand", u"Situation zum Zeitpunkt"},
    {"NeuerKalenderTerminCommand", u"Neues Ereignis"},
    {"NeueAufgabeCommand", u"Neue Aufgabe"},
    {"KalenderNeuesAllDayEventCommand", u"Neues ganztägiges Ereignis"},
    {"TerminDuplizierenCommand", u"Ereignis duplizeren"},
    {"SyncVonOutlookCommand", u"Externer Kalender -> Tesmar"},
    {"SyncNachOutlookCommand", u"Tesmar -> Externer Kalender"},
    {"NeueFehlzeitCommand", u"Neue Fehlzeit"},
    {"NeuerZusatzunterrichtCommand", u"Neuer Zusatzunterricht"},
    {"RaumbuchungCommand", u"Neue Raumbuchung"},
    {"AllWeeksCommand", u"Alle Wochen"},
    {"GotoPrevWeekCommand", u"Vorherige Woche"},
    {"GotoThisWeekCommand", u"Diese Woche"},
    {"GotoNextWeekCommand", u"Nächste Woche"},
    {"GotoWeekCommand", u"Woche"},
    {"GotoDateCommand", u"Datum"},
    {"GotoFirstPlanCommand", u"Erster Plan"},
    {"GotoPrevPlanCommand", u"Vorheriger Plan"},
    {"GotoNextPlanCommand", u"Nächster Plan"},
    {"GotoLastPlanCommand", u"Letzter Plan"},
    {"GotoWochenstartCommand", u"Wochenstart"},
    {"GotoPrevDayCommand", u"Vorheriger Tag"},
    {"GotoNextDayCommand", u"Nächster Tag"},
    {"GotoWochenendeCommand", u"Wochenende"},
    {"GotoOtherPositionCommand", u"Anderer Position"},
    {"ZeitskalaHourCommand", u"Stunde"},
    {"ZeitskalaDayCommand", u"Tag"},
    {"ZeitskalaWeekCommand", u"Woche"},
    {"ZeitskalaMonthCommand", u"Monat"},
    {"ZeitskalaQuarterCommand", u"Quartal"},
    {"ZeitskalaHalfYearCommand", u"Halbjahr"},
    {"ZeitskalaYearCommand", u"Jahr"},
    {"TimeStep5MinutesCommand", u"5 Minuten"},
    {"TimeStep6MinutesCommand", u"6 Minuten"},
    {"TimeStep10MinutesCommand", u"10 Minuten"},
    {"TimeStep15MinutesCommand", u"15 Minuten"},
    {"TimeStep30MinutesCommand", u"30 Minuten"},
    {"TimeStep60MinutesCommand", u"60 Minuten"},
    {"ResourceViewNoneCommand", u"Keine Gruppierung"},
    {"ResourceViewByDateCommand", u"Nach Datum"},
    {"ResourceViewByResourceCommand", u"Nach Planobjekt"},
    {"CalendarPreviewCommand", u"Vorschau"},
    {"CalendarReportCommand", u"Druckformat"},
    {"CalendarPageSetupCommand", u"Seite einrichten"},
    {"ViewPlanCommand", u"Planbereich"},
    {"ZeitplanLinksCommand", u"Detailbereich links"},
    {"ZeitplanRechtsCommand", u"Detailbereich rechts"},
    {"PlanUndVeranstaltungenViewCommand", u"Plan und Veranstaltungen"},
    {"NurPlanViewCommand", u"Nur Plan"},
    {"NurVeranstaltungenViewCommand", u"Nur Veranstaltungen"},
    // navigation-bar links
    {"NavBarItem_Stundenplan", u"Stundenplan"},
    {"NavBarItem_KlassenJetzt", u"Klassen jetzt"},
    {"NavBarItem_LehrerJetzt", u"Lehrer jetzt"},
    {"NavBarItem_RaeumeJetzt", u"Räume jetzt"},
    {"NavBarItem_Aufgaben", u"Aufgaben"},
    {"NavBarItem_Ereignisse", u"Ereignisse"},
    {"NavBarItem_Kalender", u"Kalender"},
    {"NavBarItem_Vertretungsplan", u"Vertretungsplan"},
    {"NavBarItem_RaumRessourcen", u"Raum-Ressourcen"},
    {"NavBarItem_Fachwahl", u"Fachwahl"},
};

// Drop-down menus: parent, then entries; "" starts a new group.
struct TCmdMenuDef
{
    // The command that receives the drop-down. It can itself be an entry of another menu, and
    // SkinsCommand, an entry here, gets its own submenu later from CreateSkinMenu.
    const char* Parent;
    // The strings behind an initializer_list live as long as the table only because the table is
    // brace-initialised as an aggregate at namespace scope. A definition filled in later by
    // assignment, or copied out of a temporary, would point at an array that is gone.
    std::initializer_list<const char*> Items;
};
// The entries are looked up in the registry, not created, so each name must also stand in CmdDefs.
// An entry that also sits on the ribbon, such as SpaltenEinblendenCommand, is the same action in
// both places and is hidden or disabled in both at once.
const TCmdMenuDef CmdMenus[] = {
    {"FullScreenCommand",
     {"FullScreenInteractCommand", "FullScreenTouchPanelCommand", "FullScreenNoInteractCommand", "",
      "FullScreenOptionsCommand"}},
    {"ChangeViewCommand", {"SkinsCommand", "", "OptionenCommand", "SpaltenEinblendenCommand"}},
    {"UebersichtenCommand", {"KlassenlehrerlisteCommand", "KonferenzlisteCommand", "", "ZeitpunktCommand"}},
    {"KalenderNeuCommand",
     {"NeuerKalenderTerminCommand", "NeueAufgabeCommand", "KalenderNeuesAllDayEventCommand", "",
      "TerminDuplizierenCommand"}},
    {"CalendarSyncCommand", {"SyncVonOutlookCommand", "SyncNachOutlookCommand"}},
    {"NeuCommand", {"NeueFehlzeitCommand", "NeuerZusatzunterrichtCommand", "RaumbuchungCommand"}},
    {"GotoOtherCommand",
     {"AllWeeksCommand", "GotoPrevWeekCommand", "GotoThisWeekCommand", "GotoNextWeekCommand", "GotoWeekCommand",
      "GotoDateCommand", "", "GotoFirstPlanCommand", "GotoPrevPlanCommand", "GotoNextPlanCommand",
      "GotoLastPlanCommand", "", "GotoWochenstartCommand", "GotoPrevDayCommand", "GotoNextDayCommand",
      "GotoWochenendeCommand", "", "GotoOtherPositionCommand"}},
    {"ZeitskalaCommand",
     {"ZeitskalaHourCommand", "ZeitskalaDayCommand", "ZeitskalaWeekCommand", "ZeitskalaMonthCommand",
      "ZeitskalaQuarterCommand", "ZeitskalaHalfYearCommand", "ZeitskalaYearCommand", "",
      "TimeStep5MinutesCommand", "TimeStep6MinutesCommand", "TimeStep10MinutesCommand",
      "TimeStep15MinutesCommand", "TimeStep30MinutesCommand", "TimeStep60MinutesCommand"}},
    {"ResourceViewCommand", {"ResourceViewNoneCommand", "ResourceViewByDateCommand", "ResourceViewByResourceCommand"}},
    {"CalendarPrintCommand", {"CalendarPreviewCommand", "CalendarReportCommand", "CalendarPageSetupCommand"}},
    {"ViewPlanCommand",
     {"ZeitplanLinksCommand", "ZeitplanRechtsCommand", "", "PlanUndVeranstaltungenViewCommand",
      "NurPlanViewCommand", "NurVeranstaltungenViewCommand"}},
};

// The ribbon: tab, then groups of (caption, bar, buttons); "" in the
// buttons starts a new button group.
struct TCmdGroupDef
{
    const char16_t* Caption;
    // The name under which the group is registered for showing and hiding. It is not unique:
    // BarManager_RessourcesBar, for example, stands on the calendar tab and on the timetable tab,
    // and BarManager_DatenansichtenBar on the three "Start" tabs.
    const char* Bar;
    std::initializer_list<const char*> Buttons;
};
struct TCmdTabDef
{
    // Tabs have to be addressed by this name and not by their caption, since three of them are
    // captioned "Start". SetTabVisible and FindTab take it.
    const char* Name;
    const char16_t* Caption;
    std::initializer_list<TCmdGroupDef> Groups;
};

// These macros expand to the bare comma-separated names inside the braces of a group, so tabs with
// the same group offer the same commands in the same order. They are undefined right after the
// table to keep them out of the rest of the file.
#define FMAIN_DATENANSICHTEN                                                                                         \
    "AuswahlCommand", "", "MyScheduleCommand", "FullScreenCommand", "ChangeViewCommand", "", "UebersichtenCommand"
#define FMAIN_RESSOURCEN "RaumAendernCommand", "NeuCommand", "BearbeitenCommand", "LoeschenCommand"
#define FMAIN_LISTE                                                                                                  \
    "CalendarPrintCommand", "ExpandAllCommand", "CollapseAllCommand", "CopyToClipboardCommand",                      \
    "ListeExportierenCommand", "SpaltenEinblendenCommand"

// The order here is the order of the tabs on the ribbon. The three "Start" tabs are alternatives
// for different screens: CreateCommands hides them all, the welcome page brings StartRibbonTab to
// the front, and student mode shows StundenplanRibbonTab.
const TCmdTabDef CmdTabs[] = {
    {"StartRibbonTab",
     u"Start",
     {{u"Aktuelle Ansicht", "BarManager_DatenansichtenBar", {FMAIN_DATENANSICHTEN}},
      {u"Liste", "BarManager_ListBar", {FMAIN_LISTE}}}},
    {"CalendarRibbonTab",
     u"Start",
     {{u"Hauptansicht", "BarManager_DatenansichtenBar", {FMAIN_DATENANSICHTEN}},
      {u"Kalenderansicht",
       "BarManager_KalenderAnsichtBar",
       {"TagesansichtCommand", "ArbeitswochenansichtCommand", "WochenansichtCommand", "ZeitplanansichtCommand",
        "MonatsansichtCommand", "JahresansichtCommand", "", "CalendarOnlyCommand", "ZeitskalaCommand",
        "ResourceViewCommand", "GotoOtherCommand", "CalendarBWCommand", "CalendarPrintCommand"}},
      {u"Einträge",
       "BarManager_KalenderEventsBar",
       {"KalenderNeuCommand", "KalenderTerminBearbeitenCommand", "KalenderTerminLoeschenCommand", "",
        "CalendarSyncCommand", "CalendarExportCommand", "CalendarImportCommand"}},
      {u"Termin", "BarManager_RessourcesBar", {FMAIN_RESSOURCEN}},
      // The task and entries pages print and export their list here; the
      // time view hides the group.
      {u"Liste", "BarManager_ListBar", {FMAIN_LISTE}}}},
    {"StundenplanRibbonTab",
     u"Start",
     {{u"Aktuelle Ansicht", "BarManager_DatenansichtenBar", {FMAIN_DATENANSICHTEN}},
      {u"Stundenplan",
       "BarManager_PlanansichtBar",
       {"GotoKlasseCommand", "GotoLehrerCommand", "GotoRaumCommand", "GotoAufsichtenCommand", "",
        "StundenplanEinPlanCommand", "StundenplanUebersichtsplanCommand", "GotoOtherCommand", "PlanBWCommand",
        "TermindetailsCommand"}},
      {u"Eintrag", "BarManager_RessourcesBar", {FMAIN_RESSOURCEN}}}},
    {"PublizierenRibbonTab",
     u"Publizieren",
     {{u"Veröffentlichen",
       "BarManager_CommunicateBar",
       {"PrintCommand", "", "SendEmailCommand", "SendMessageCommand", "SendGroupMessageCommand",
        "EmergencyMessageCommand", "SMSLogCommand", "SyncMyCalCommand"}}}},
    {"HelpRibbonTab",
     u"Hilfe",
     {{u"Hilfe",
       "BarManager_HilfeBar",
       {"HilfeManualCommand", "HilfeSupportCommand", "HilfeUpdateCommand", "", "SystemInfoCommand",
        "HilfeAboutCommand"}}}},
};
#undef FMAIN_DATENANSICHTEN
#undef FMAIN_RESSOURCEN
#undef FMAIN_LISTE

// The skin menu: caption and skin number, in menu order.
struct TCmdSkinDef
{
    const char* Caption;
    // The number stored in the options, which is not the position in the menu: Coffee (11) stands
    // before Africa (10). It is cast to uint8_t on its way to the options, so it must stay between
    // 0 and 255.
    int32_t Skin;
};
const TCmdSkinDef CmdSkins[] = {{"Standard", 0},     {"Blackboard", 1}, {"Silverlight", 2}, {"Balticgrey", 3},
                                {"Pacificblue", 4},  {"Summertime", 5}, {"Springtime", 6},  {"Valentine", 7},
                                {"XMas", 8},         {"Modern", 9},     {"Coffee", 11},     {"Africa", 10}};

// Commands the main window handles itself that are ready, and those whose
// work comes later (with the reason).
struct TCmdPending
{
    const char* Name;
    // A pointer to the resource string rather than its text, so the text is fetched at each
    // refresh and not while the program's static data is still being set up.
    const platform::ResString* Reason;
};
// Applied after CmdReady in UpdateCommandAvailability, so a command that stands in both tables
// stays unavailable with the reason given here. A command that becomes ready has to leave this
// table as well as enter the other.
const TCmdPending CmdPending[] = {
    // The navigation's screens that are still to come.
    {"NavBarItem_Fachwahl", &SCmdNoCourseChoice},
};
// Commands that run without a later part of the program.
const char* const CmdReady[] = {"OpenFileCommand",
                                "PrintCommand",
                                "ServerDisconnectCommand",
                                "ServerSynchronizeCommand",
                                "ServerInfoCommand",
                                "SMSLogCommand",
                                "SendGroupMessageCommand",
                                "EmergencyMessageCommand",
                                "ChangePasswordCommand",
                                "ExitCommand",
                                "FullScreenCommand",
                                "FullScreenInteractCommand",
                                "FullScreenTouchPanelCommand",
                                "FullScreenNoInteractCommand",
                                "ChangeViewCommand",
                                "SkinsCommand",
                                "UebersichtenCommand",
                                "EigenschaftenCommand",
                                "KlassenlehrerlisteCommand",
                                "KonferenzlisteCommand",
                                "ZeitpunktCommand",
                                "SystemInfoCommand",
                                "HilfeAboutCommand",
                                "MyScheduleCommand",
                                "AuswahlCommand",
                                "CalendarCommand",
                                "NavBarItem_Kalender",
                                "NavBarItem_Aufgaben",
                                "NavBarItem_Ereignisse",
                                "NavBarItem_Stundenplan",
                                "NavBarItem_KlassenJetzt",
                                "NavBarItem_LehrerJetzt",
                                "NavBarItem_RaeumeJetzt",
                                "NavBarItem_Vertretungsplan",
                                "NavBarItem_RaumRessourcen",
                                "MRUListCommand",
                                "SyncMyCalCommand",
                                "SyncNachOutlookCommand",
                                "SyncVonOutlookCommand"};

// The point size of a widget's font; a font given in pixels is converted
// at the widget's resolution.
qreal CmdFontPointSize(const QWidget* AWidget)
{
    // Qt reports a point size of -1 for a font that was set in pixels, which is why the size is
    // tested before it is used.
    const QFont font = AWidget->font();
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A point is 1/72 inch, so 16 pixels at 96 dots per inch give 16 * 72 / 96 = 12 points. The
    // test of the resolution keeps the division from running on zero.
    if (font.pixelSize() > 0 && AWidget->logicalDpiY() > 0)
        return font.pixelSize() * 72.0 / AWidget->logicalDpiY();
    // Reached when the font has neither a usable point size nor a usable pixel size; the
    // application font then decides, so that the caller still gets something it can add a point
    // to.
    return QApplication::font().pointSizeF();
}

// The picture of the small image list, empty without the images module.
QImage CmdSmallImage(int32_t AIndex)
{
    // The index -1, which FStatusImages uses for "no picture", ends in the empty image just like
    // an index past the end of the list. UpdateStatusBar can therefore pass its numbers on without
    // testing them.
    const std::vector<QImage>* images = SmallImages();
    if (!images || AIndex < 0 || AIndex >= int32_t(images->size()))
        return QImage();
    return (*images)[size_t(AIndex)];
}

} // namespace fMain_Commands_

// ---------------------------------------------------------------------------
// Navigation bar: a welcome group and the schedule group with its links.

class TMainNavBar : public QWidget
{
public:
    // The commands must already be in the registry, because each link is built from its command's
    // action and follows it from then on. The bar keeps no state of its own about what is allowed:
    // hiding or disabling the command changes the link.
    TMainNavBar(TCommandRegistry* ACommands, QWidget* AParent) : QWidget(AParent)
    {
        using namespace fMain_Commands_;
        // The object names set in this constructor are the selectors of the style sheet in
        // SetSkinName. Renaming a widget here without changing the sheet leaves it uncoloured.
        setObjectName(QStringLiteral("NavBar"));
        // A plain QWidget subclass does not paint the background of a style sheet unless this
        // attribute is set.
        setAttribute(Qt::WA_StyledBackground);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        FCollapseButton = new QToolButton(this);
        FCollapseButton->setAutoRaise(true);
        FCollapseButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(FCollapseButton, &QToolButton::clicked, this, [this] { SetCollapsed(!FCollapsed); });
        layout->addWidget(FCollapseButton);
        FToolBox = new QToolBox(this);
        // The page order is part of the contract with the window: the welcome page is group 0 and
        // the links are group 1. CreateNavBar tells the two apart by index, and the stored
        // ActiveGroupIndex uses the same numbers.
        auto* welcome = new QWidget(FToolBox);
        welcome->setObjectName(QStringLiteral("NavBarGroup_Welcome"));
        FToolBox->addItem(welcome, platform::ResStr(SCmdNavWelcome));
        FLinks = new QListWidget(FToolBox);
        FLinks->setObjectName(QStringLiteral("NavBarGroup_Schedule"));
        FLinks->setFrameShape(QFrame::NoFrame);
        FToolBox->addItem(FLinks, platform::ResStr(SCmdNavSchedule));
        layout->addWidget(FToolBox, 1);
        // The order of the names sets the row numbers, and the selected row is stored as a number
        // by SaveNavBarState. Inserting a link in the middle makes a stored selection point at
        // another link; adding it at the end does not.
        for (const char* name :
             {"NavBarItem_Stundenplan", "NavBarItem_KlassenJetzt", "NavBarItem_LehrerJetzt", "NavBarItem_RaeumeJetzt",
              "NavBarItem_Aufgaben", "NavBarItem_Ereignisse", "NavBarItem_Kalender", "NavBarItem_Vertretungsplan",
              "NavBarItem_RaumRessourcen", "NavBarItem_Fachwahl"}) {
            QAction* action = ACommands->Command(QString::fromLatin1(name));
            auto* item = new QListWidgetItem(action->text(), FLinks);
            // The click handler finds the action through these pairs, since a list item knows
            // nothing of its command.
            FItems.push_back({item, action});
            const auto follow = [item, action] {
                // The row is hidden and not removed, so the row numbers of the other links stay as
                // they are. The caption is not refreshed here: a link keeps the text its action
                // had when the bar was built.
                item->setHidden(!action->isVisible());
                // Without the enabled flag the item falls under the "item:disabled" rule of the
                // style sheet, and without the selectable flag it cannot become the chosen link.
                item->setFlags(action->isEnabled() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
                item->setToolTip(action->toolTip());
            };
            // The state the command has now, then every change of it.
            follow();
            connect(action, &QAction::changed, this, follow);
        }
        // A click runs the command itself, so a link, a menu entry and a ribbon button for the
        // same command share the handler set in ConnectCommands. Only a real click comes here;
        // selecting a row from code does not emit this signal and therefore opens no view.
        connect(FLinks, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
            for (const auto& entry : FItems)
                if (entry.first == AItem && entry.second->isEnabled())
                    entry.second->trigger();
        });
        // The tool box also emits this when the page is changed from code, not only on a click.
        // SetActiveGroupIndex blocks the signal for that reason.
        connect(FToolBox, &QToolBox::currentChanged, this, [this](int AIndex) {
            if (OnGroupClick)
                OnGroupClick(AIndex);
        });
        // The flag is already false; the call is made for its side effects, the arrow on the
        // button and the fixed width of 166.
        SetCollapsed(false);
    }

    bool Collapsed() const { return FCollapsed; }
    // Collapsing changes only the shown width and leaves FWidth alone, so the bar returns to its
    // earlier size: with FWidth at 200 it goes to 28 and back to 200. The button stays visible in
    // both states, as it is the way back.
    void SetCollapsed(bool Value)
    {
        FCollapsed = Value;
        FToolBox->setVisible(!Value);
        FCollapseButton->setText(Value ? QStringLiteral("»") : QStringLiteral("«"));
        setFixedWidth(Value ? 28 : FWidth);
    }
    int ExpandedWidth() const { return FWidth; }
    void SetExpandedWidth(int Value)
    {
        // Keeps a stored or given width usable: 20 becomes 60 and 2000 becomes 600. While the bar
        // is collapsed the value is only remembered, and SetCollapsed(false) applies it.
        FWidth = std::clamp(Value, 60, 600);
        if (!FCollapsed)
            setFixedWidth(FWidth);
    }
    int ActiveGroupIndex() const { return FToolBox->currentIndex(); }
    void SetActiveGroupIndex(int Value)
    {
        // Without the blocker, restoring the stored group or following a view would count as a
        // click on the header and send the window to the welcome page or the timetable. With the
        // two groups the index is limited to 0 and 1, so a stored 5 opens the links.
        const QSignalBlocker block(FToolBox);
        FToolBox->setCurrentIndex(std::clamp(Value, 0, FToolBox->count() - 1));
    }
    // Qt reports row -1 when nothing is current. That is returned as 0, so what gets stored is a
    // row number that SetSelectedLinkIndex accepts.
    int SelectedLinkIndex() const { return std::max(0, FLinks->currentRow()); }
    void SetSelectedLinkIndex(int Value)
    {
        // A number outside the list, for instance from settings written with more links, leaves
        // the selection as it is.
        if (Value >= 0 && Value < FLinks->count())
            FLinks->setCurrentRow(Value);
    }
    QListWidget* Links() const { return FLinks; }

    // The default styles whose font the window sets: the group headers, the
    // links and the collapse button.
    static constexpr int StyleGroupHeader = 6;
    static constexpr int StyleItem = 13;
    static constexpr int StyleHeader = 19;
    // Maps a style number to the widgets that carry its font, so setting and reading a size use
    // the same mapping. An unknown number gives an empty list, which makes SetStyleFontSize do
    // nothing and StyleFontSize return 0.
    std::vector<QWidget*> StyleWidgets(int AStyle) const
    {
        std::vector<QWidget*> widgets;
        switch (AStyle) {
        case StyleGroupHeader:
            // QToolBox has no access to its page headers, but it creates them as buttons that are
            // its direct children. Searching only that level leaves out buttons that lie deeper,
            // inside a page.
            for (QAbstractButton* button :
                 FToolBox->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
                widgets.push_back(button);
            break;
        case StyleItem: widgets.push_back(FLinks); break;
        case StyleHeader: widgets.push_back(FCollapseButton); break;
        default: break;
        }
        return widgets;
    }
    void SetStyleFontSize(int AStyle, qreal APoints)
    {
        for (QWidget* widget : StyleWidgets(AStyle)) {
            // The font is copied, changed in size and set again, so that the family and the weight
            // of the widget are kept.
            QFont font = widget->font();
            font.setPointSizeF(APoints);
            widget->setFont(font);
        }
    }
    qreal StyleFontSize(int AStyle) const
    {
        // Only the first widget is asked. SetStyleFontSize gives the widgets of one style the same
        // size, so the first one speaks for all of them.
        const std::vector<QWidget*> widgets = StyleWidgets(AStyle);
        return widgets.empty() ? 0 : widgets.front()->font().pointSizeF();
    }

    void SetSkinName(const QString& AName)
    {
        const platform::TSkinColors colors = platform::SkinColorsByName(AName);
        // A link whose command is not available is drawn half way between
        // text and face, as the ribbon draws its unavailable commands.
        const QColor face = ColorToQColor(colors.RibbonFace), text = ColorToQColor(colors.RibbonText);
        // Each channel is the mean of the two colours: a face value of 240 and a text value of 40
        // give 140. The grey therefore follows the skin and keeps its contrast on both dark and
        // light faces.
        const QColor grey((face.red() + text.red()) / 2, (face.green() + text.green()) / 2,
                          (face.blue() + text.blue()) / 2);
        // The sheet replaces the one set before, so changing skins does not pile up rules. The
        // three values go through one call of arg, which fills the placeholders in a single pass.
        setStyleSheet(QStringLiteral("#NavBar, #NavBar QToolBox, #NavBar QListWidget, #NavBarGroup_Welcome "
                                     "{ background: %1; color: %2; } "
                                     "#NavBar QListWidget::item:disabled { color: %3; }")
                          .arg(platform::ColorToCssName(colors.RibbonFace), platform::ColorToCssName(colors.RibbonText),
                               grey.name()));
    }

    // Called with the group's index when the user opens a group. It may be empty, and it is not
    // called for changes made through SetActiveGroupIndex.
    std::function<void(int AGroup)> OnGroupClick;

private:
    QToolButton* FCollapseButton;
    QToolBox* FToolBox;
    QListWidget* FLinks;
    // The link items with their actions, in row order. The items belong to the list widget and the
    // actions come from the command registry, so nothing is freed through this list.
    std::vector<std::pair<QListWidgetItem*, QAction*>> FItems;
    bool FCollapsed = false;
    // The width when expanded, kept while the bar is collapsed. LoadNavBarState falls back to the
    // same 166 when nothing is stored; the two values should change together.
    int FWidth = 166;
};

// Needs CreateCommands to have run, because the bar looks up its commands while it is being built
// and the registry is dereferenced here.
QWidget* TMainForm::CreateNavBar(QWidget* AParent)
{
    FNavBar = new TMainNavBar(FCommands.get(), AParent);
    // Opening a header is a command of its own: the first group shows the welcome page, the other
    // one goes to the timetable. The links inside the second group do not pass through here.
    FNavBar->OnGroupClick = [this](int AGroup) {
        if (AGroup == 0)
            ShowWelcomePage();
        else
            GotoPlan();
    };
    // The same object, held as a plain QWidget. The header only forward-declares TMainNavBar, so
    // code outside this source file can use the bar as a widget through this pointer but not
    // through FNavBar.
    FNavBarWidget = FNavBar;
    return FNavBar;
}

// ---------------------------------------------------------------------------
// Building the commands

std::function<bool(TZETOptionsTabs)> TMainForm::OnExecuteOptionsDialog;

// Only stores the addresses. A window that is already open changes the state of its two help
// commands at its next UpdateCommandAvailability.
void TMainForm::SetHelpAddresses(const QString& AManual, const QString& ASupport)
{
    fMain_Commands_::gManualAddress = AManual;
    fMain_Commands_::gSupportAddress = ASupport;
}

// Builds the whole command surface in a fixed order: first the commands, then the menus that point
// to them, then the application menu and the ribbon, and last the handlers and the availability.
// Each step looks up by name what an earlier one registered, so moving a step forward would ask
// for commands that do not exist yet.
void TMainForm::CreateCommands()
{
    using namespace fMain_Commands_;
    FCommands = std::make_unique<TCommandRegistry>(this);
    FCommands->SetRibbon(Ribbon());
    // All commands are added before any menu is built, because a menu entry may name a command
    // that stands further down in the table. The drop-down entries, for example, come after the
    // buttons that open them.
    for (const TCmdDef& def : CmdDefs)
        FCommands->Add(QString::fromLatin1(def.Name), QString::fromUtf16(def.Caption));
    for (const TCmdMenuDef& def : CmdMenus) {
        QAction* parent = FCommands->Command(QString::fromLatin1(def.Parent));
        auto* menu = new QMenu(this);
        for (const char* item : def.Items) {
            // An empty name is a separator and must not reach the registry as a command name.
            if (!*item)
                menu->addSeparator();
            else
                menu->addAction(FCommands->Command(QString::fromLatin1(item)));
        }
        // A disabled entry says why in its tool tip.
        menu->setToolTipsVisible(true);
        parent->setMenu(menu);
    }
    // The plan buttons and the skin entry get their drop-downs in methods of their own, since
    // their entries come from the plan's objects and the skin table and not from command names.
    CreateGotoMenus();
    CreateSkinMenu();

    // The application menu: commands, then the most-recent-file list.
    FApplicationMenu = new QMenu(this);
    // Uses the same convention as the menu table: an empty name is a separator. The trailing one
    // sets off the list of recent files, which is added by hand below because it is a submenu and
    // not a command of CmdDefs.
    const char* const appMenu[] = {"OpenFileCommand", "", "ServerConnectCommand", "ServerDisconnectCommand",
                                   "ServerInfoCommand", "ServerManageCommand", "ServerSynchronizeCommand",
                                   "ChangePasswordCommand", "", "PrintCommand", "SyncMyCalCommand", "",
                                   "EigenschaftenCommand", ""};
    for (const char* item : appMenu) {
        if (!*item)
            FApplicationMenu->addSeparator();
        else
            FApplicationMenu->addAction(FCommands->Command(QString::fromLatin1(item)));
    }
    FApplicationMenu->setToolTipsVisible(true);
    FMRUMenu = FApplicationMenu->addMenu(platform::ResStr(SCmdRecentFiles));
    FMRUMenu->setToolTipsVisible(true);
    FMRUMenu->menuAction()->setObjectName(QStringLiteral("MRUListCommand"));
    // The submenu's own action joins the registry under a name, so the command tables can treat it
    // like a command: CmdReady makes it available and ApplyMainCommandStates hides it in student
    // mode.
    FCommands->Register(QStringLiteral("MRUListCommand"), FMRUMenu->menuAction());
    FApplicationMenu->addSeparator();
    FApplicationMenu->addAction(FCommands->Command(QStringLiteral("TesmarOptionsCommand")));
    FApplicationMenu->addAction(FCommands->Command(QStringLiteral("ExitCommand")));
    Ribbon()->SetApplicationMenu(platform::ResStr(SCmdPlan), FApplicationMenu);

    for (const TCmdTabDef& tab : CmdTabs) {
        // AddTab and AddGroup return the numbers by which the ribbon knows the new parts. The
        // group's number is registered under its bar name, so that later code can show or hide it
        // without knowing the number.
        const int32_t index = Ribbon()->AddTab(QString::fromLatin1(tab.Name), QString::fromUtf16(tab.Caption));
        for (const TCmdGroupDef& group : tab.Groups) {
            const int32_t g = Ribbon()->AddGroup(index, QString::fromUtf16(group.Caption));
            FCommands->AddBarGroup(QString::fromLatin1(group.Bar), g);
            // Empty entries have no command behind them and are passed over, so they never reach
            // the lookup.
            for (const char* button : group.Buttons)
                if (*button)
                    Ribbon()->AddAction(g, FCommands->Command(QString::fromLatin1(button)), true);
        }
    }
    for (const char* name : {"OpenFileCommand", "ServerSynchronizeCommand", "PrintCommand"})
        Ribbon()->AddQuickAccess(FCommands->Command(QString::fromLatin1(name)));
    // The three "Start" tabs are shown by the views that use them.
    for (const char* name : {"StartRibbonTab", "CalendarRibbonTab", "StundenplanRibbonTab"})
        FCommands->SetTabVisible(QString::fromLatin1(name), false);
    // The grouping button stands in the calendar tab's table but starts hidden.
    FCommands->Command(QStringLiteral("ResourceViewCommand"))->setVisible(false);
    // The list bar shows while a list view lives (it shows the bar itself).
    FCommands->SetBarVisible(QStringLiteral("BarManager_ListBar"), false);
    // The ribbon's first three tabs have just been hidden, so a tab that stays visible has to be
    // put in front.
    Ribbon()->SetActiveTab(FCommands->FindTab(QStringLiteral("PublizierenRibbonTab")));
    // The handlers come before the availability. Both go through all the names set up above,
    // including MRUListCommand, which exists only since the application menu was built.
    ConnectCommands();
    UpdateCommandAvailability();
}

void TMainForm::CreateGotoMenus()
{
    // The drop-downs of the plan buttons list the plan's objects of their
    // kind when they open; a pick shows that object's plan. The buttons
    // themselves keep their own command (a split button).
    struct TGotoMenu
    {
        const char* Command;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        // Each one picks the list of the plan it is given, so the table never holds on to a plan.
        const TMarletDataList* (*List)(const TZETPlan* APlan);
    };
    static const TGotoMenu menus[] = {
        {"GotoKlasseCommand", [](const TZETPlan* P) -> const TMarletDataList* { return P->Klassen(); }},
        {"GotoLehrerCommand", [](const TZETPlan* P) -> const TMarletDataList* { return P->Lehrer(); }},
        {"GotoRaumCommand", [](const TZETPlan* P) -> const TMarletDataList* { return P->Raeume(); }},
        {"GotoAufsichtenCommand", [](const TZETPlan* P) -> const TMarletDataList* { return P->Aufsichtsbereiche(); }},
    };
    for (const TGotoMenu& def : menus) {
        QAction* command = FCommands->Command(QString::fromLatin1(def.Command));
        auto* menu = new QMenu(this);
        // The menu's name is derived from the command: "GotoKlasseCommand" becomes
        // "GotoKlassePopup".
        menu->setObjectName(QString::fromLatin1(def.Command).replace(QStringLiteral("Command"), QStringLiteral("Popup")));
        const auto list = def.List;
        // Filled each time the menu opens, from the plan that is current at that moment. A menu
        // filled once at start would list objects of a plan that has since been closed or loaded
        // again.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, list] {
            FillGotoPopupMenu(menu, list(GetPlan()), nullptr, [this](TZETStammobjekt* AObject) {
                // The menu hands back the general base type. Only an entry that really is a plan
                // object has a plan to show; for any other the pick does nothing.
                if (auto* objekt = dynamic_cast<TZETPlanobjekt*>(AObject))
                    GotoStundenplanView(objekt);
            });
        });
        command->setMenu(menu);
        // A QAction with a menu would otherwise count as a pure drop-down. ConnectCommands sets no
        // handler for these four commands, so the click on the button itself is left to the view
        // that binds them.
        command->setProperty("SplitButton", true);
    }
}

void TMainForm::CreateSkinMenu()
{
    using namespace fMain_Commands_;
    QAction* skins = FCommands->Command(QStringLiteral("SkinsCommand"));
    auto* menu = new QMenu(this);
    auto* group = new QActionGroup(menu);
    // At most one skin is marked at a time. The group belongs to the menu and goes with it.
    group->setExclusive(true);
    for (const TCmdSkinDef& def : CmdSkins) {
        QAction* action = menu->addAction(QString::fromLatin1(def.Caption));
        action->setCheckable(true);
        // The number is kept in the action so that UpdateCommands can find the entry for the
        // current skin without going back to the table.
        action->setData(def.Skin);
        group->addAction(action);
        FSkinActions.push_back(action);
        // The choice is written to the options first and the content updated afterwards, so that
        // whatever reads the skin during the update sees the new one. The number is captured by
        // value, as the loop variable is gone by then.
        connect(action, &QAction::triggered, this, [this, skin = def.Skin] {
            GetOptions()->SetSkin(uint8_t(skin));
            UpdateContent(nullptr);
        });
    }
    skins->setMenu(menu);
}

void TMainForm::ConnectCommands()
{
    // Binds a handler by command name. The connection has the window as its context and ends with
    // it, and the wrapper drops the "checked" argument of the signal, so the handlers need no
    // parameter.
    auto on = [this](const char* AName, std::function<void()> AHandler) {
        connect(FCommands->Command(QString::fromLatin1(AName)), &QAction::triggered, this,
                [AHandler = std::move(AHandler)] { AHandler(); });
    };
    on("OpenFileCommand", [this] { OpenFile(); });
    // Ends the program by closing the window, so the menu entry passes the same close handling as
    // the window's own button.
    on("ExitCommand", [this] { close(); });
    // The message dialog's pattern button opens the name-pattern editor.
    TSendMessageDialog::SetNamePatternEditor([](const QString& APattern, QString& AResult) {
        EditNamePattern(APattern, AResult);
        return true;
    });
    // So do the print formats' design windows.
    platform::SetReportNamePatternEditor([](const QString& APattern) {
        QString result;
        EditNamePattern(APattern, result);
        return result;
    });
    on("TesmarOptionsCommand", [this] { OpenOptions(TZETOptionsTabs::optDefault); });
    // On the calendar screen the options open on their calendar page, and
    // "Mein Stundenplan" shows the user's calendar.
    // The deployment matrix opens them on the full-screen page, where its
    // settings are.
    on("OptionenCommand", [this] {
        // The calendar counts as shown as soon as its instance exists, while the matrix must also
        // be visible. The calendar is asked first, so it wins when both are there.
        const TOndoEinsatzplanViewForm* matrix = TOndoEinsatzplanViewForm::Instance();
        OpenOptions(TCalendarViewForm::Instance()   ? TZETOptionsTabs::optKalender
                    : matrix && matrix->isVisible() ? TZETOptionsTabs::optVollbild
                                                    : TZETOptionsTabs::optDefault);
    });
    on("FullScreenOptionsCommand", [this] { OpenOptions(TZETOptionsTabs::optVollbild); });
    on("FullScreenInteractCommand", [this] { FullScreen(TZETScreenMode::smKiosk); });
    on("FullScreenNoInteractCommand", [this] { FullScreen(TZETScreenMode::smPublicDisplay); });
    on("FullScreenTouchPanelCommand", [this] { FullScreen(TZETScreenMode::smTouchScreen); });
    on("AuswahlCommand", [this] {
        // On the calendar screen the choice is the calendar's object.
        if (TCalendarViewForm* screen = TCalendarViewForm::Instance())
            screen->Auswahl(nullptr);
        else
            Auswahl(nullptr);
    });
    on("MyScheduleCommand", [this] {
        // The calendar screen has its own idea of "mine", so this command shows two different
        // things depending on the screen. AuswahlCommand above makes the same distinction.
        if (TCalendarViewForm* screen = TCalendarViewForm::Instance())
            screen->MeinKalenderView();
        else
            GotoMySchedule();
    });
    on("CalendarCommand", [this] { KalenderView(); });
    on("ServerSynchronizeCommand", [this] { Synchronize(nullptr); });
    // Empty credentials mean that nothing can be tried automatically, so the login starts with the
    // connect dialog.
    on("ServerConnectCommand", [this] { ConnectToServer(QString(), QString()); });
    on("ServerManageCommand", [] {
        // The hook is filled from outside and may be empty; the command is then also marked
        // unavailable, and this test covers a call that arrives anyway.
        if (OnExecuteManageServerDialog)
            OnExecuteManageServerDialog();
    });
    on("ServerDisconnectCommand", [this] { DisconnectFromServer(); });
    on("ServerInfoCommand", [] {
        // The application's error box shows what the server did not answer.
        try {
            // Exceptions must not leave a handler called by Qt, because its event loop does not
            // pass them on. The program's own exceptions carry a ready message, while the text of
            // the standard ones is in the local 8-bit encoding and has to be converted.
            ExecuteServerInfoDialog();
        } catch (const EMarletException& error) {
            ShowErrorMessage(error.Message());
        } catch (const std::exception& error) {
            ShowErrorMessage(QString::fromLocal8Bit(error.what()));
        }
    });
    on("SMSLogCommand", [] {
        ExecuteSMSStatusDialog(SMSAccountFromOptions());
    });
    // The calendar wizards; after an import the views show the new entries.
    on("SyncNachOutlookCommand", [] { ExecuteSyncToCalAssist(); });
    on("SyncMyCalCommand", [] { ExecuteSyncMyCalAssist(); });
    on("SyncVonOutlookCommand", [this] {
        // Only a finished import changes the plan's entries; a cancelled assistant leaves the
        // views as they are. The two export assistants need no update for the same reason.
        if (ExecuteSyncFromCalAssist())
            UpdateContent(this);
    });
    on("SendGroupMessageCommand", [] { ExecuteSendMessageDialog(nullptr); });
    on("HilfeUpdateCommand", [this] {
        // A started setup replaces the program: it ends.
        try {
            if (ExecuteUpdateAssist(false))
                close();
        } catch (const EMarletException& error) {
            ShowErrorMessage(error.Message());
        }
    });
    on("EmergencyMessageCommand", [] { ExecuteEmergencyMessageDialog(); });
    on("ChangePasswordCommand", [] { ExecuteChangePasswordDialog(); });
    on("SystemInfoCommand", [] { ExecuteSysteminfoDialog(); });
    on("EigenschaftenCommand", [] { ShowEigenschaftenDialog(0, true); });
    on("KlassenlehrerlisteCommand", [] { ShowKlassenlehrerDialog(); });
    on("KonferenzlisteCommand", [] { ShowKonferenzlisteDialog(); });
    on("ZeitpunktCommand", [] { ShowZeitpunktDialog(platform::Clock::Now()); });
    on("PrintCommand", [this] { ExecuteDruckenDialog(this); });
    on("HilfeAboutCommand", [] {
        // ShowAbout returns before the window is released in the next call, so the order of the
        // two must stay.
        ShowAbout();
        FreeInfoWindow();
    });
    // The address is read when the command runs and not when it is connected, so one set later
    // still applies. Strict parsing turns a malformed address into an invalid URL instead of a
    // repaired guess.
    on("HilfeManualCommand",
       [] { platform::Desktop().OpenUrl(QUrl(fMain_Commands_::gManualAddress, QUrl::StrictMode)); });
    on("HilfeSupportCommand",
       [] { platform::Desktop().OpenUrl(QUrl(fMain_Commands_::gSupportAddress, QUrl::StrictMode)); });
    on("FloatCommand", [this] { FloatEmbeddedForm(); });
    on("NavBarItem_Stundenplan", [this] { GotoPlan(); });
    // The three "now" links open the same view and differ only in the kind of object it lists,
    // which is passed as a start view value.
    on("NavBarItem_KlassenJetzt", [this] { EinsatzplanView(TZETOndoStartView::svKlasseneinsatz); });
    on("NavBarItem_LehrerJetzt", [this] { EinsatzplanView(TZETOndoStartView::svLehrereinsatz); });
    on("NavBarItem_RaeumeJetzt", [this] { EinsatzplanView(TZETOndoStartView::svRaumeinsatz); });
    on("NavBarItem_Vertretungsplan", [this] { VertretungsplanView(); });
    on("NavBarItem_RaumRessourcen", [this] { RessourcenView(); });
    on("NavBarItem_Fachwahl", [this] { FachwahlView(); });
    on("NavBarItem_Kalender", [this] { KalenderView(TZETCalendarView::cvKalender); });
    on("NavBarItem_Aufgaben", [this] { KalenderView(TZETCalendarView::cvAufgabe); });
    on("NavBarItem_Ereignisse", [this] { KalenderView(TZETCalendarView::cvEreignisse); });
}

void TMainForm::UpdateCommandAvailability()
{
    using namespace fMain_Commands_;
    // Commands the views bind while they are shown wait for their view.
    for (const QString& name : FCommands->Names())
        if (!FCommands->Command(name)->property(ViewBoundCommandProperty).toBool())
            FCommands->SetUnavailable(name, platform::ResStr(SCmdNoView));
    // Availability is built in layers and the last one wins. The loop before this one gives the
    // "no view" reason to each command that no view has bound; this one clears it for the commands
    // the window handles itself. PrintCommand, for instance, is first blocked and then released
    // within the same call.
    for (const char* name : CmdReady)
        FCommands->SetUnavailable(QString::fromLatin1(name), QString());
    // Runs after the ready list on purpose of order: a reason set here is not cleared again by a
    // later step unless the command is also named below.
    for (const TCmdPending& pending : CmdPending)
        FCommands->SetUnavailable(QString::fromLatin1(pending.Name), pending.Reason->Text());

    // Connecting from the menu needs the connect dialog.
    FCommands->SetUnavailable(QStringLiteral("ServerConnectCommand"),
                              OnExecuteConnectToServerDialog ? QString() : platform::ResStr(SCmdNoServer));
    // The dialog hooks are static and can be set after the window was built. Since they are asked
    // again at every refresh, the command becomes available at the next one.
    FCommands->SetUnavailable(QStringLiteral("ServerManageCommand"),
                              OnExecuteManageServerDialog ? QString() : platform::ResStr(SCmdNoServer));
    // An empty text means available, so one string decides for all three ways into the options
    // dialog.
    const QString noOptions = OnExecuteOptionsDialog ? QString() : platform::ResStr(SCmdNoOptions);
    for (const char* name : {"TesmarOptionsCommand", "OptionenCommand", "FullScreenOptionsCommand"})
        FCommands->SetUnavailable(QString::fromLatin1(name), noOptions);
    // Follows the same rule with the test turned round: an empty address yields the reason, a set
    // one yields the empty text that releases the command.
    FCommands->SetUnavailable(QStringLiteral("HilfeManualCommand"),
                              gManualAddress.isEmpty() ? platform::ResStr(SCmdNoAddress) : QString());
    FCommands->SetUnavailable(QStringLiteral("HilfeSupportCommand"),
                              gSupportAddress.isEmpty() ? platform::ResStr(SCmdNoAddress) : QString());
}

// ---------------------------------------------------------------------------
// Command states

void ApplyMainCommandStates(TCommandRegistry& ACommands, const TMainCommandState& AState)
{
    // Both helpers work on the registry passed in and not on the window, so this function touches
    // nothing but the registry, its ribbon and the state it was given.
    auto show = [&ACommands](std::initializer_list<const char*> ANames, bool AVisible) {
        for (const char* name : ANames)
            ACommands.SetVisible(QString::fromLatin1(name), AVisible);
    };
    auto enable = [&ACommands](const char* AName, bool AEnabled) {
        ACommands.SetEnabled(QString::fromLatin1(AName), AEnabled);
    };
    // Shared by the two branches below, so that what student mode hides is exactly what normal
    // mode shows again.
    const char* const serverCommands[] = {"ServerConnectCommand", "ServerSynchronizeCommand", "ServerInfoCommand",
                                          "ServerDisconnectCommand", "ChangePasswordCommand",
                                          "ServerManageCommand"};
    // Student mode is a complete set of its own and returns early. It works with visibility alone;
    // the enabled states further down are not touched, since the commands they concern are hidden
    // or left to the views.
    if (AState.Student) {
        show({"NavBarItem_Kalender", "NavBarItem_Aufgaben", "NavBarItem_Ereignisse", "NavBarItem_LehrerJetzt",
              "NavBarItem_RaumRessourcen"},
             false);
        // The course choice is the one link that belongs to student mode, and only when the user
        // was matched to a student of the plan. Normal mode hides it without asking.
        show({"NavBarItem_Fachwahl"}, AState.HasCurrentSchueler);
        ACommands.SetTabVisible(QStringLiteral("StartRibbonTab"), false);
        ACommands.SetTabVisible(QStringLiteral("CalendarRibbonTab"), false);
        ACommands.SetTabVisible(QStringLiteral("PublizierenRibbonTab"), false);
        ACommands.SetTabVisible(QStringLiteral("StundenplanRibbonTab"), true);
        // The other "Start" tabs and the publishing tab were just hidden, so the timetable tab is
        // put in front. A registry can be without a ribbon, in which case there is no tab to
        // activate.
        if (TMarletRibbon* ribbon = ACommands.Ribbon())
            ribbon->SetActiveTab(ACommands.FindTab(QStringLiteral("StundenplanRibbonTab")));
        ACommands.SetBarVisible(QStringLiteral("BarManager_RessourcesBar"), false);
        show({"OpenFileCommand", "SyncMyCalCommand", "GotoLehrerCommand", "UebersichtenCommand",
              "HilfeSupportCommand", "PrintCommand", "AuswahlCommand", "FullScreenCommand", "SendMessageCommand",
              "SendEmailCommand"},
             false);
        for (const char* name : serverCommands)
            ACommands.SetVisible(QString::fromLatin1(name), false);
        show({"MRUListCommand"}, false);
        return;
    }
    // The function is called again and again on the same registry, so normal mode has to bring
    // back explicitly what student mode hid. What a view or the welcome page controls is left
    // alone: FullScreenCommand is not mentioned here, and a refresh while the welcome page hides
    // it does not bring it back.
    show({"NavBarItem_Kalender", "NavBarItem_Aufgaben", "NavBarItem_Ereignisse", "NavBarItem_LehrerJetzt",
          "NavBarItem_RaumRessourcen"},
         true);
    show({"NavBarItem_Fachwahl"}, false);
    ACommands.SetTabVisible(QStringLiteral("PublizierenRibbonTab"), true);
    ACommands.SetBarVisible(QStringLiteral("BarManager_RessourcesBar"), true);
    show({"OpenFileCommand", "SyncMyCalCommand", "UebersichtenCommand", "HilfeSupportCommand", "PrintCommand",
          "AuswahlCommand"},
         true);
    for (const char* name : serverCommands)
        ACommands.SetVisible(QString::fromLatin1(name), true);
    // From here on the options narrow what was just shown. The later call wins, so these lines
    // must stay below the general ones.
    show({"GotoLehrerCommand"}, !AState.NoTeacherSchedule);
    enable("NeuerKalenderTerminCommand", AState.EditCalendarEvents);
    enable("KalenderNeuesAllDayEventCommand", AState.EditCalendarEvents);
    enable("NeueAufgabeCommand", AState.EditCalendarTasks);
    // The calendar links need both options to be off. With NoTeacherSchedule set and NoCalendar
    // not set the result is false, so hiding the teachers' schedules also takes away the calendar,
    // the tasks and the events.
    const bool calendar = !AState.NoCalendar && !AState.NoTeacherSchedule;
    show({"NavBarItem_LehrerJetzt"}, !AState.NoTeacherSchedule);
    show({"NavBarItem_Kalender", "NavBarItem_Aufgaben", "NavBarItem_Ereignisse"}, calendar);
    show({"NavBarItem_Vertretungsplan"}, !AState.NoStandIns);
    show({"NavBarItem_RaumRessourcen"}, !AState.NoRessources);
    show({"MRUListCommand"}, true);
    // Connecting is offered only while offline, and the commands that need a session only while
    // online. Managing the server list works in both states.
    enable("ServerConnectCommand", !AState.Connected);
    enable("ServerSynchronizeCommand", AState.Connected);
    enable("ServerInfoCommand", AState.Connected);
    enable("ServerDisconnectCommand", AState.Connected);
    // Two conditions: there must be a session, and the account must be allowed to change its
    // password.
    enable("ChangePasswordCommand", AState.Connected && AState.MayChangeOwnPassword);
    enable("ServerManageCommand", true);
}

// Gathers everything the command states depend on into one value. The rules in
// ApplyMainCommandStates then need neither the window nor the options, and can be run on a state
// put together by hand.
TMainCommandState TMainForm::CommandState() const
{
    const TTesmarOptions* options = GetOptions();
    TShellUser* user = ShellUser();
    TMainCommandState state;
    // Student mode comes from the start mode in the options and not from FMode, so switching to a
    // full screen and back does not change which commands are offered.
    state.Student = options->StartModus() == TZETScreenMode::smStudent;
    state.Connected = Connected();
    state.EditCalendarEvents = user->HasRight(QStringLiteral("Tesmar.EditCalendarEvents"), 2);
    state.EditCalendarTasks = user->HasRight(QStringLiteral("Tesmar.EditCalendarTasks"), 2);
    state.MayChangeOwnPassword = user->MayChangeOwnPassword();
    state.HasCurrentSchueler = user->CurrentSchueler() != nullptr;
    state.NoTeacherSchedule = options->NoTeacherSchedule();
    state.NoCalendar = options->NoCalendar();
    state.NoStandIns = options->NoStandIns();
    state.NoRessources = options->NoRessources();
    return state;
}

void TMainForm::UpdateCommands()
{
    // The registry exists only between CreateCommands and the window's shutdown; refreshes that
    // arrive outside that time have nothing to do.
    if (!FCommands)
        return;
    UpdateNoPlanHint();
    // The availability is settled before the states. Both are worked out afresh at each call, so
    // the result does not depend on what changed since the last one.
    UpdateCommandAvailability();
    ApplyMainCommandStates(*FCommands, CommandState());
    const int32_t skin = GetOptions()->Skin();
    // Setting the mark from code does not emit "triggered", so this does not run the handler that
    // stores a skin and updates the content.
    for (QAction* action : FSkinActions)
        action->setChecked(action->data().toInt() == skin);
}

// ---------------------------------------------------------------------------
// Skin and fonts

int32_t TMainForm::OptionsSkin() const
{
    return GetOptions()->Skin();
}

void TMainForm::SetOptionsSkin(int32_t ASkin)
{
    GetOptions()->SetSkin(uint8_t(ASkin));
}

void TMainForm::SetOptionsColorScheme(int32_t AScheme)
{
    GetOptions()->SetColorScheme(uint8_t(AScheme));
}

void TMainForm::SetRibbonColorSchemeName(const QString& AName)
{
    Ribbon()->SetColorSchemeName(AName);
}

void TMainForm::SetNavBarSkinName(const QString& AName)
{
    // The name is kept even when the bar does not exist yet.
    FNavBarSkinName = AName;
    if (FNavBar)
        FNavBar->SetSkinName(AName);
}

void TMainForm::ApplySkinAndFonts()
{
    using namespace fMain_Commands_;
    SetSkinHost(this);
    // Every refresh asks for this; the style sheets and fonts are set again
    // only when the skin or the window font changed since.
    const QString applied = QStringLiteral("%1|%2|%3|%4")
                                .arg(GetOptions()->Skin())
                                .arg(font().toString())
                                .arg(quintptr(FNavBar))
                                .arg(quintptr(FClientPanel));
    // The key joins the skin number, the window font and the addresses of the bar and the client
    // panel. The addresses are in it so that a newly created bar or panel is styled even though
    // skin and font are the same as before.
    if (applied == FAppliedSkinKey)
        return;
    // Stored before the skin is applied. If applying it leads back here with the same skin and
    // font, the inner call finds the key equal and returns at once.
    FAppliedSkinKey = applied;
    ++FSkinApplications;
    ApplySkin();
    // The window and its client panel take the accent colour.
    if (FClientPanel) {
        FClientPanel->setStyleSheet(QStringLiteral("#ClientPanel { background: %1; }").arg(platform::ColorToCssName(AccentColor)));
    }
    FFormContainer->SetColor(AccentColor);
    // The number in the options becomes a name here, and the navigation bar and the status bar
    // both take their colours from that name.
    const QString skin = GetSkinNameByIndex(GetOptions()->Skin());
    if (FNavBar)
        FNavBar->SetSkinName(skin);
    const platform::TSkinColors colors = platform::SkinColorsByName(skin);
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar { background: %1; } QStatusBar QLabel { color: %2; }")
                                   .arg(platform::ColorToCssName(colors.StatusBarFace), platform::ColorToCssName(colors.StatusBarText)));
    // The ribbon, the application menu and the navigation bar's headers and
    // links one point above the window font.
    const qreal size = CmdFontPointSize(this) + 1;
    // The size starts from the window's own font, which is not changed here. Applying the skin
    // again therefore gives the same result: a window at 9 points gives 10 each time and does not
    // grow.
    QFont font = this->font();
    font.setPointSizeF(size);
    Ribbon()->setFont(font);
    FApplicationMenu->setFont(font);
    if (FNavBar)
        for (int style : {TMainNavBar::StyleItem, TMainNavBar::StyleGroupHeader, TMainNavBar::StyleHeader})
            FNavBar->SetStyleFontSize(style, size);
}

qreal TMainForm::NavBarStyleFontSize(int AStyle) const
{
    return FNavBar ? FNavBar->StyleFontSize(AStyle) : 0;
}

void TMainForm::ResetNavBarGroupFont()
{
    if (FNavBar)
        FNavBar->SetStyleFontSize(TMainNavBar::StyleGroupHeader, 9);
}

// ---------------------------------------------------------------------------
// Navigation-bar state

void TMainForm::LoadNavBarState()
{
    // Without a storage the bar simply keeps the defaults it was built with.
    TMarletStorage* storage = Storage();
    if (!storage || !FNavBar)
        return;
    // The key lies below the one of the window. SaveNavBarState builds the same path and uses the
    // same four value names, so a change on one side has to be made on the other too.
    const QString key = StorageKey() + QStringLiteral("\\OndoNavBar");
    // Damaged or outdated numbers need no test here, because the setters of the bar limit them to
    // their valid range or ignore them.
    FNavBar->SetExpandedWidth(storage->ReadInteger(key, QStringLiteral("Width"), 166));
    FNavBar->SetCollapsed(storage->ReadBoolean(key, QStringLiteral("Collapsed"), false));
    // The welcome group is empty until the welcome view is there: a first
    // start opens the group with the links, not an empty pane.
    FNavBar->SetActiveGroupIndex(storage->ReadInteger(key, QStringLiteral("ActiveGroupIndex"), 1));
    // Restores only the highlighted row. It does not count as a click, so loading the state opens
    // no view.
    FNavBar->SetSelectedLinkIndex(storage->ReadInteger(key, QStringLiteral("GroupSchedulerSelectedLinkIndex"), 0));
}

void TMainForm::SaveNavBarState()
{
    TMarletStorage* storage = Storage();
    if (!storage || !FNavBar)
        return;
    const QString key = StorageKey() + QStringLiteral("\\OndoNavBar");
    storage->WriteBoolean(key, QStringLiteral("Collapsed"), FNavBar->Collapsed());
    // Stores the expanded width and not the current one. A bar that was 200 wide and is saved
    // while collapsed comes back at 200 when it is expanded, not at 28.
    storage->WriteInteger(key, QStringLiteral("Width"), FNavBar->ExpandedWidth());
    storage->WriteInteger(key, QStringLiteral("ActiveGroupIndex"), FNavBar->ActiveGroupIndex());
    storage->WriteInteger(key, QStringLiteral("GroupSchedulerSelectedLinkIndex"), FNavBar->SelectedLinkIndex());
}

// ---------------------------------------------------------------------------
// Screen modes

bool TMainForm::ConfirmFullScreenPassword()
{
    const TTesmarOptions* options = GetOptions();
    // Without a password in the options there is nothing to ask and leaving is allowed at once.
    if (options->Password().isEmpty())
        return true;
    return ExecuteFullScreenPasswordDialog();
}

void TMainForm::FullScreen(TZETScreenMode AValue)
{
    // Painting is held back until the bars, the frame and the view have all changed, so the steps
    // in between do not show. The calls must stay paired, and any new early return between them
    // would leave the window frozen.
    setUpdatesEnabled(false);
    FMode = AValue;
    // The full-screen size is not one to come back to at the next start, so the placement is not
    // recorded until StandardScreen turns it on again.
    SetStorePlacement(false);
    if (FNavBar)
        FNavBar->hide();
    Ribbon()->hide();
    // A public display shows the plan only; the other full-screen modes keep
    // the status bar for the people who use them.
    statusBar()->setVisible(AValue != TZETScreenMode::smPublicDisplay);
    // Recorded only on the way out of the normal window. Going from one full-screen mode straight
    // to another would otherwise overwrite the size to return to with that of the screen.
    if (!FBorderless)
        setProperty("ondoNormalGeometry", geometry());
    FBorderless = true;
    // Asked before the flags change, because setWindowFlags hides a visible window. It has to be
    // shown again afterwards, while a window that was not visible yet only gets its state set.
    const bool visible = isVisible();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (visible)
        showMaximized();
    else
        setWindowState(Qt::WindowMaximized);
    // Without a window manager maximising does nothing; the full screen
    // still covers the screen.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->geometry());
    // The view adapts last, when the window already has its final size and FMode its new value.
    // When another form is embedded there is nothing to adapt; a main view created later is laid
    // out by OndoMainView.
    if (TOndoMainViewForm* view = EmbeddedOndoMainView())
        view->FullScreen(AValue);
    setUpdatesEnabled(true);
}

void TMainForm::StandardScreen()
{
    // Makes the call harmless in a normal window, which matters because Escape leads here in every
    // mode.
    if (!FBorderless)
        return;
    // Asked before anything is changed, so a declined prompt leaves the full screen exactly as it
    // was.
    if (!ConfirmFullScreenPassword())
        return;
    setUpdatesEnabled(false);
    SetStorePlacement(true);
    if (FNavBar)
        FNavBar->show();
    Ribbon()->show();
    FBorderless = false;
    // As in FullScreen, changing the flags hides the window, so its visibility is remembered
    // first.
    const bool visible = isVisible();
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    statusBar()->show();
    setWindowState(Qt::WindowNoState);
    // Shown first, then placed: the window comes back with the size it had
    // before the full screen, not the screen's.
    if (visible)
        showNormal();
    // The rectangle that FullScreen stored on entry. An invalid one means that none was recorded,
    // and the window then keeps the place the system gave it.
    if (const QRect normal = property("ondoNormalGeometry").toRect(); normal.isValid())
        setGeometry(normal);
    // The mode is back to standard before the view is told, so a view that asks its host for the
    // mode gets the new answer.
    FMode = TZETScreenMode::smStandard;
    if (TOndoMainViewForm* view = EmbeddedOndoMainView())
        view->StandardScreen();
    setUpdatesEnabled(true);
}

void TMainForm::keyPressEvent(QKeyEvent* AEvent)
{
    // The key is used up here even in a normal window, where StandardScreen returns at once; the
    // base class never sees Escape.
    if (AEvent->key() == Qt::Key_Escape) {
        StandardScreen();
        AEvent->accept();
        return;
    }
    TAbstractRibbonForm::keyPressEvent(AEvent);
}

void TMainForm::OpenOptions(TZETOptionsTabs AStartTab)
{
    // The password protects every way into the dialog, since all the options commands pass through
    // this method. A declined prompt ends it before the dialog is built.
    if (!GetOptions()->OptionsPassword().isEmpty() && !ExecutePasswordDialog())
        return;
    // A missing hook and a cancelled dialog are treated alike: nothing was changed, so nothing is
    // read again.
    if (!OnExecuteOptionsDialog || !OnExecuteOptionsDialog(AStartTab))
        return;
    // Confirmed options can affect the look, the info line and the interval of the load timer, so
    // all three are brought up to date.
    RefreshContent(nullptr);
    LoadInfoline();
    UpdateLoadTimer();
}

// ---------------------------------------------------------------------------
// View switching. The viewer's main view holds the screens; of them the
// timetable is there, and a screen that is not there yet leaves the one
// shown (the timetable when none is).

void TMainForm::WelcomeView()
{
    ShowWelcomePage();
}

void TMainForm::PostWelcomeWhenNoPlan()
{
    // Later, so that a plan opened right after closing the last one (the
    // open command closes the server document first) brings no page.
    QTimer::singleShot(0, this, [this] {
        // The tests run when the timer fires and not when it was set, so they see what happened in
        // between. A page that is already embedded is left alone, and the window as the timer's
        // context keeps the call from running after it is gone.
        if (FStarting || FAppClose || FClosing || PlanFileOpen() || Connected()
            || dynamic_cast<TWelcomeViewForm*>(FFormContainer->EmbeddedForm()))
            return;
        ShowWelcomePage();
    });
}

void TMainForm::ShowWelcomePage()
{
    // Remembers whether the page was already there. A second call then reuses it and only
    // refreshes its hint and the tabs, and the handler for its destruction is not connected twice.
    const bool existed = dynamic_cast<TWelcomeViewForm*>(FFormContainer->EmbeddedForm()) != nullptr;
    if (!existed)
        FFormContainer->CreateEmbeddedForm(TWelcomeViewForm::StaticFormClass(), false, true);
    // Asked again from the container instead of trusting the creation, which also covers the case
    // that no page could be embedded.
    auto* view = dynamic_cast<TWelcomeViewForm*>(FFormContainer->EmbeddedForm());
    if (!view)
        return;
    // The hint explains how to open a plan, so it is left empty as soon as one is open or a server
    // is connected.
    view->SetHint(PlanFileOpen() || Connected() ? QString() : FNoPlanHint->text());
    view->OnOpenExample = [this](const QString& AFileName) {
        FOpeningExample = true;
        // The guard clears the flag on every way out, also when loading throws. A flag left set
        // would make later loads look as if they came from the welcome page.
        const auto reset = qScopeGuard([this] { FOpeningExample = false; });
        LoadFile(AFileName);
    };
    view->OnOpenTimetable = [this] { StundenplanView(nullptr); };
    if (!existed)
        connect(view, &QObject::destroyed, this, [this] {
            // The page can also go because the window itself is closing; by then the registry may
            // be gone or about to go, and there is nothing left to restore.
            if (FAppClose || !FCommands)
                return;
            // What the page hid comes back with the next view.
            FCommands->SetTabVisible(QStringLiteral("StartRibbonTab"), false);
            FCommands->SetVisible(QStringLiteral("FullScreenCommand"), true);
            // Works out the states the page had overridden from the current options and the
            // connection, instead of putting back remembered values that may be out of date.
            UpdateCommands();
        });
    // The start tab in front; what belongs to the timetable and the calendar
    // goes while the page is shown.
    FCommands->SetTabVisible(QStringLiteral("StartRibbonTab"), true);
    // The start tab is made visible and put in front before the other two are hidden, so the
    // active tab is not the one that disappears.
    if (TMarletRibbon* ribbon = FCommands->Ribbon())
        ribbon->SetActiveTab(FCommands->FindTab(QStringLiteral("StartRibbonTab")));
    FCommands->SetTabVisible(QStringLiteral("StundenplanRibbonTab"), false);
    FCommands->SetTabVisible(QStringLiteral("CalendarRibbonTab"), false);
    FCommands->SetVisible(QStringLiteral("FullScreenCommand"), false);
    FCommands->SetVisible(QStringLiteral("SpaltenEinblendenCommand"), false);
    FCommands->SetVisible(QStringLiteral("AuswahlCommand"), true);
}

TOndoMainViewForm* TMainForm::EmbeddedOndoMainView() const
{
    // Null both for an empty container and for one that holds another form, such as the welcome
    // page. Callers must test the result.
    return dynamic_cast<TOndoMainViewForm*>(FFormContainer->EmbeddedForm());
}

// Gives the embedded main view and creates it when needed, which replaces what the container held.
// Use EmbeddedOndoMainView to look without changing the screen.
TOndoMainViewForm* TMainForm::OndoMainView()
{
    if (TOndoMainViewForm* view = EmbeddedOndoMainView())
        return view;
    FFormContainer->CreateEmbeddedForm(TOndoMainViewForm::StaticFormClass(), false, true);
    TOndoMainViewForm* view = EmbeddedOndoMainView();
    // A view created while the window is already in full screen missed the call that FullScreen
    // makes, so it is laid out for the mode here.
    if (view && FBorderless)
        view->LayoutFullScreen(FMode);
    return view;
}

namespace fMain_Commands_ {
// Runs a screen switch on the main view; without a screen afterwards the
// timetable stands in.
void CmdOndoScreen(TOndoMainViewForm* AView, const std::function<void(TOndoMainViewForm*)>& ASwitch)
{
    // The main view may not have come about; then there is no screen to switch.
    if (!AView)
        return;
    ASwitch(AView);
    // Asked after the switch, so the timetable comes in only when the view is left with no screen
    // at all. When the wanted screen is not there but another one is shown, that one stays.
    if (!AView->EmbeddedScreen())
        AView->StundenplanView();
}
} // namespace fMain_Commands_

void TMainForm::VertretungsplanView()
{
    fMain_Commands_::CmdOndoScreen(OndoMainView(), [](TOndoMainViewForm* V) { V->VertretungsplanView(); });
}

void TMainForm::RessourcenView()
{
    fMain_Commands_::CmdOndoScreen(OndoMainView(), [](TOndoMainViewForm* V) { V->RessourcenView(); });
}

void TMainForm::KalenderView()
{
    fMain_Commands_::CmdOndoScreen(OndoMainView(), [](TOndoMainViewForm* V) { V->KalenderView(); });
}

void TMainForm::KalenderView(TZETCalendarView APage)
{
    // The screen is opened first, since the page can only be chosen on an existing calendar. When
    // the timetable had to stand in for it, there is no instance and the page is ignored.
    KalenderView();
    if (TCalendarViewForm* screen = TCalendarViewForm::Instance())
        screen->MakeActive(APage);
}

void TMainForm::EinsatzplanView(TZETOndoStartView AValue)
{
    fMain_Commands_::CmdOndoScreen(OndoMainView(), [AValue](TOndoMainViewForm* V) { V->EinsatzplanView(AValue); });
}

void TMainForm::StundenplanView(TZETPlanobjekt* AItem)
{
    TOndoMainViewForm* view = OndoMainView();
    if (!view)
        return;
    if (AItem) {
        // The object becomes the selection the timetable views share.
        TZETSchedulerSelection& selection = SchedulerSelection();
        // Pointer and ID are set together and before the screen is switched, so a timetable that
        // is built by the switch already finds the new selection.
        selection.Objekt = AItem;
        selection.ObjektID = AItem->ID();
    }
    view->StundenplanView();
    // Comes after the switch, because the view needs its timetable in place to go to the object.
    // Without an object the timetable keeps its own choice.
    if (AItem)
        view->GotoPlan(AItem);
}

void TMainForm::ShowPlan(TZETPlanobjekt* APlanobjekt)
{
    // Without an object this means "show the timetable", whatever was on the screen. With one, the
    // timetable is opened only when the main view is missing; otherwise the view itself decides
    // how to show the object.
    if (!EmbeddedOndoMainView() || !APlanobjekt)
        StundenplanView(nullptr);
    if (TOndoMainViewForm* view = EmbeddedOndoMainView(); view && APlanobjekt)
        view->GotoPlan(APlanobjekt);
}

void TMainForm::InstallOndoMainHost()
{
    // The views know the window only through these callbacks. The host is shared and the callbacks
    // capture this window, so they must not be called once it has been destroyed.
    TOndoMainViewForm::THost& host = TOndoMainViewForm::Host();
    host.Mode = [this] { return FMode; };
    // Only records the mode. The frame, the bars and the view stay as they are; FullScreen and
    // StandardScreen are the calls that change them.
    host.SetMode = [this](TZETScreenMode AMode) { FMode = AMode; };
    host.StandardScreen = [this] { StandardScreen(); };
    host.EinsatzplanView = [this](TZETOndoStartView AValue) { EinsatzplanView(AValue); };
    host.ShowPlan = [this](TZETPlanobjekt* AObject) { ShowPlan(AObject); };
    host.SetPlanobjekt = [this](TZETPlanobjekt* AObject) { FPlanobjekt = AObject; };
    host.Auswahl = [this] { Auswahl(nullptr); };
    host.Infozeile = [this] { return FInfozeile; };
    host.CalendarScreen = TCalendarViewForm::StaticFormClass();
    TCalendarViewForm::IsAppClosing = [this] { return FAppClose; };
    host.SelectedLink = [this] {
        // The current row and the selected one are different things in Qt: a row can stay current
        // after its selection was cleared. Both are tested, so a cleared list answers with an
        // empty caption.
        const QListWidgetItem* item = FNavBar ? FNavBar->Links()->currentItem() : nullptr;
        return item && item->isSelected() ? item->text() : QString();
    };
    host.SelectLink = [this](const QString& ALink) {
        if (!FNavBar)
            return;
        QListWidget* links = FNavBar->Links();
        // Links are found by their whole caption, which is why the captions of the links have to
        // be distinct.
        const QList<QListWidgetItem*> found = links->findItems(ALink, Qt::MatchExactly);
        // An empty or unknown caption clears the selection, so no link claims to be the current
        // view. Neither branch emits a click, so a view can mark its link without being opened
        // again.
        if (ALink.isEmpty() || found.isEmpty()) {
            links->clearSelection();
            links->setCurrentRow(-1);
        } else {
            links->setCurrentItem(found.front());
            found.front()->setSelected(true);
        }
    };
    host.ShowNavBarGroup = [this](int32_t AGroup) {
        // The bar blocks its own signal here, so a view that brings its group to the front does
        // not trigger the header's action.
        if (FNavBar)
            FNavBar->SetActiveGroupIndex(AGroup);
    };
    // What the viewer's timetable screen asks of this window.
    TOndoStundenplanViewForm::THost& screen = TOndoStundenplanViewForm::Host();
    screen.Mode = [this] { return FMode; };
    screen.EinsatzplanView = [this](TZETOndoStartView AValue) { EinsatzplanView(AValue); };
    // The object handed over is not used: which matrix opens depends on the start view in the
    // options alone.
    screen.GotoEinsatzplan = [this](TZETStammobjekt*) { EinsatzplanView(GetOptions()->OndoStartView()); };
    screen.OpenOptions = [this] { OpenOptions(TZETOptionsTabs::optDefault); };
    screen.LockUpdate = [this](const std::function<void()>& AWork) {
        // Every start needs its stop. The lock is released on the error path as well and the
        // exception passed on, since a lock left behind would keep the window from updating.
        UpdateLock()->Start(this);
        try {
            AWork();
        } catch (...) {
            UpdateLock()->Stop();
            throw;
        }
        UpdateLock()->Stop();
    };
    host.NavItemVisible = [this](const QString& ACaption) {
        for (const QString& name : FCommands->Names())
            if (name.startsWith(QStringLiteral("NavBarItem_"))) {
                // Only the navigation commands are compared, because captions repeat across the
                // registry: CalendarCommand and NavBarItem_Kalender are both called "Kalender". A
                // caption without a link counts as not visible.
                const QAction* action = FCommands->Command(name);
                if (action->text() == ACaption)
                    return action->isVisible();
            }
        return false;
    };
}

void TMainForm::ShowOndoStartView()
{
    const TTesmarOptions* options = GetOptions();
    // The viewer's own start view is asked first, and only values without a case here fall through
    // to the general start view in ShowStartView.
    switch (options->OndoStartView()) {
    case TZETOndoStartView::svMyPlan: GotoMySchedule(); break;
    case TZETOndoStartView::svVertretungsplan: VertretungsplanView(); break;
    case TZETOndoStartView::svRaumRessourcen: RessourcenView(); break;
    case TZETOndoStartView::svLehrereinsatz:
    case TZETOndoStartView::svKlasseneinsatz:
    case TZETOndoStartView::svRaumeinsatz: EinsatzplanView(options->OndoStartView()); break;
    default: ShowStartView(); break;
    }
    // The views that are not there yet leave the container empty; the
    // timetable stands in for them.
    // So does it for the welcome page that stood in while no plan was open.
    const TOndoMainViewForm* ondo = EmbeddedOndoMainView();
    // The timetable steps in for an empty container, for the welcome page, and for a main view
    // without a screen. The supervision plan is left out: ShowStartView does nothing for it, and
    // the container is then meant to stay as it is.
    if ((!FFormContainer->EmbeddedForm() || dynamic_cast<TWelcomeViewForm*>(FFormContainer->EmbeddedForm())
         || (ondo && !ondo->EmbeddedScreen()))
        && options->StartView() != TZETStartView::vAufsichtsplan)
        StundenplanView(nullptr);
    // Runs after the choice of the view, so the update reaches the screen that ended up in the
    // container.
    UpdateContent(nullptr);
}

void TMainForm::ShowStartView()
{
    // This is the general setting, used when the viewer's own start view named nothing that
    // ShowOndoStartView handles.
    switch (GetOptions()->StartView()) {
    case TZETStartView::vStundenplan: StundenplanView(nullptr); break;
    case TZETStartView::vAufsichtsplan: break; // needs an object, and none is given
    case TZETStartView::vKalender: KalenderView(); break;
    case TZETStartView::vVertretungsplan: VertretungsplanView(); break;
    case TZETStartView::vRessourcenplan: RessourcenView(); break;
    default:
        // With a plan open the viewer starts on its timetable, which the
        // start view then brings (the welcome page stands in only while no
        // plan is open, or when the user asks for it).
        break;
    }
}

void TMainForm::ShowHalvikSchuelerPlan(const QString& ASchuelername)
{
    TOndoMainViewForm* view = EmbeddedOndoMainView();
    if (!view) {
        StundenplanView(nullptr);
        // Asked again after the timetable was opened, since that is what creates the main view.
        view = EmbeddedOndoMainView();
    }
    if (!view)
        return;
    // The student's plan is drawn by the timetable, so any other screen gives way first. One that
    // is already there is reused.
    if (!dynamic_cast<TStundenplanViewForm*>(view->EmbeddedScreen()))
        view->StundenplanView();
    view->BeginAutom();
    // The student data come from outside through the automation interface. Without them, or
    // without a class, the timetable stays open but shows no student.
    if (const TZETSchuelerInfo* info = SchuelerInfo(); info && info->Klasse)
        view->ShowStudent(info->Klasse, ASchuelername);
}

void TMainForm::GotoMySchedule()
{
    using namespace fMain_Commands_;
    TShellUser* user = ShellUser();
    // The teacher is asked first, so a user who is matched to both sees the teacher's plan. A user
    // matched to neither gets a message on how to be recognised, and the screen does not change.
    if (TZETLehrer* lehrer = user->CurrentLehrer()) {
        ShowPlan(lehrer);
    } else if (TZETSchueler* schueler = user->CurrentSchueler()) {
        ShowPlan(schueler);
    } else {
        TMarletMsgBox box;
        box.Caption = platform::ResStr(SCmdHint);
        box.Icon = TMarletMsgBoxIcon::mbiInformation;
        box.SetMsgText({platform::ResStr(SCmdNoUserID1), QString(), platform::ResStr(SCmdNoUserID3),
                        platform::ResStr(SCmdNoUserID4)});
        box.Execute();
    }
}

void TMainForm::Auswahl(TZETViewInfo* ADefault)
{
    // Objects can be chosen in the normal window and in the two full-screen modes that are
    // operated by hand. A public display and any other mode ignore the command, even when it
    // arrives by another way than the hidden ribbon.
    if (FMode != TZETScreenMode::smStandard && FMode != TZETScreenMode::smKiosk
        && FMode != TZETScreenMode::smTouchScreen)
        return;
    if (!GetPlan())
        return;
    TZETViewInfo* chosen = nullptr;
    // The dialog has to be confirmed and also to deliver a choice; either one missing leaves the
    // current plan on the screen.
    if (!ExecuteAuswahlDialog(ADefault ? ADefault->Stammobjekt() : nullptr, nullptr, chosen) || !chosen)
        return;
    // Of several chosen objects the first one is shown.
    TZETPlanobjekt* objekt = chosen->Planobjekt();
    // The list is used only when the choice names no single plan object, and its count is tested
    // before the first entry is read.
    if (!objekt && chosen->StammobjektListe()->Count() > 0)
        objekt = DataCast<TZETPlanobjekt>(chosen->StammobjektListe()->GetItem(0));
    if (objekt)
        ShowPlan(objekt);
}

void TMainForm::FloatEmbeddedForm()
{
    // Within the viewer's main view it is its screen that floats.
    TOndoMainViewForm* ondo = EmbeddedOndoMainView();
    // The form leaves its container without being destroyed, and from here on FFloatFormsList is
    // what keeps track of it. With nothing embedded there is nothing to float.
    TMarletForm* form = (ondo ? ondo->GetFormContainer() : FFormContainer)->ExtractEmbeddedForm();
    if (!form)
        return;
    FFloatFormsList.push_back(form);
    // Without a parent the form becomes a window of its own. Qt hides a widget whose parent or
    // flags change, so show has to come last.
    form->setParent(nullptr);
    form->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    form->show();
}

void TMainForm::CloseAllFloatForms()
{
    while (!FFloatFormsList.empty()) {
        TMarletForm* form = FFloatFormsList.front();
        // The entry leaves the list before its form is freed, and the loop asks the list anew each
        // time. It therefore holds no position or pointer that freeing a form could make invalid.
        FFloatFormsList.erase(FFloatFormsList.begin());
        TMarletForm::FreeForm(form);
    }
}

// ---------------------------------------------------------------------------
// Caption and status bar

void TMainForm::UpdateCaption()
{
    using namespace fMain_Commands_;
    const QString title = platform::ResStr(SCmdCaptionTitle);
    // A connected window is named after the server document and the server; the name of a local
    // file is not looked at then.
    if (Connected()) {
        setWindowTitle(platform::ResFormat(SCmdCaptionConnected, title, FServerDocumentName, FServerName));
        return;
    }
    // The bare file name is shown without its folder, and a plan without a file appears as
    // "Unbenannt".
    const QString file = PlanFileName();
    setWindowTitle(platform::ResFormat(SCmdCaptionOffline, title,
                                       file.isEmpty() ? platform::ResStr(SCmdUntitled) : QFileInfo(file).fileName()));
}

void TMainForm::UpdateStatusBar()
{
    using namespace fMain_Commands_;
    const TTesmarOptions* options = GetOptions();
    const TZETPlan* plan = GetPlan();
    const TZETEinstellungen* settings = plan->Einstellungen();
    QString panel0;
    QString panel1;
    // In student mode the plan's title and validity are shown only while connected; offline, the
    // first two panels stay empty.
    if (options->StartModus() != TZETScreenMode::smStudent || Connected()) {
        // Dates are counted in days, and 0 stands for a date that is not set. That is why both
        // limits are tested against 0 before a text is made from them.
        const double von = settings->GueltigVon();
        const double bis = settings->GueltigBis();
        QStringList parts{settings->Stundenplantitel(), GetPlanausgabeText(settings->Stundenplanvariante())};
        if (von != 0)
            parts << platform::ResStr(SCmdStundenplanFuer) + QStringLiteral(": ") + GetDatumBisText(von, bis);
        // Drops the parts that have no text, so that the join does not leave a comma with nothing
        // beside it.
        parts.removeAll(QString());
        panel0 = parts.join(QStringLiteral(", "));
        const double today = platform::Clock::Today();
        // Outside [start, end]; without an end every day after the start is.
        if (today < von || today > bis) {
            QFont font = FStatusPanels[1]->font();
            font.setBold(true);
            FStatusPanels[1]->setFont(font);
            // The lengths are differences in days: an end of 45000 and today at 45003 give 3 days
            // past, a start of 45010 and today at 45000 give 10 days to come. Without an end the
            // outer test is true for every day, but this test for 0 keeps the plan from being
            // called expired.
            if (bis != 0 && today > bis)
                panel1 = platform::ResStr(SCmdGaltBisVor) + QLatin1Char(' ') + GetZeitdauerText(int32_t(today - bis))
                         + QLatin1Char('!');
            else if (von != 0 && today < von)
                panel1 = platform::ResStr(SCmdGiltErstIn) + QLatin1Char(' ') + GetZeitdauerText(int32_t(von - today))
                         + QLatin1Char('!');
        }
    }
    FStatusPanels[0]->SetPanelText(panel0);
    FStatusPanels[1]->SetPanelText(panel1);
    // The first two panels are as wide as their text needs (at least their
    // own width, at most half the window), so that "Stundenplan für: ..."
    // is not cut on a window that has room for it.
    for (int i : {0, 1}) {
        TMainStatusPanel* status = FStatusPanels[i];
        // The 16 pixels leave some room around the text.
        const int wanted = status->fontMetrics().horizontalAdvance(status->text()) + 16;
        // A window 1000 wide allows up to 500, so a text that wants 640 gets 500. At 300 wide the
        // half would be 150, below the minimum; the inner max raises the upper limit to 200,
        // because std::clamp requires that it is not below the lower one.
        const int width = std::clamp(wanted, 200, std::max(200, this->width() / 2));
        status->setFixedWidth(width);
        status->SetPreferredWidth(width);
    }
    if (Connected()) {
        // The client can be missing, so the name is then left empty instead of being asked for.
        const QString user = RemoteClient() ? RemoteClient()->UserName() : QString();
        FStatusPanels[2]->setText(FConnectionLost ? platform::ResStr(SCmdConnectionLost)
                                                  : platform::ResFormat(SCmdOnline, user));
        FStatusPanels[2]->setToolTip(FConnectionLost ? platform::ResFormat(SCmdConnectionLostHint, user) : QString());
        // A lost connection still counts as connected, because the plan stays open, but it shows
        // the offline picture so that the state is visible at a glance.
        FStatusImages[2] = FConnectionLost ? ImageSmall::Offline : ImageSmall::Online;
    } else {
        QString text = platform::ResStr(SCmdOffline);
        TShellUser* user = ShellUser();
        // Offline, the name in brackets tells whom the program takes the user for: the teacher's
        // short name first, else the student's user name. With neither, the panel says only that
        // it is offline.
        if (const TZETLehrer* lehrer = user->CurrentLehrer())
            text += QStringLiteral(" (") + lehrer->Kuerzel() + QLatin1Char(')');
        else if (const TZETSchueler* schueler = user->CurrentSchueler())
            text += QStringLiteral(" (") + schueler->Username() + QLatin1Char(')');
        FStatusPanels[2]->setText(text);
        // Clears the hint that a lost connection may have left behind.
        FStatusPanels[2]->setToolTip(QString());
        FStatusImages[2] = ImageSmall::Offline;
    }
    // A running call says what it waits for.
    if (!FRemoteActivity.isEmpty())
        FStatusPanels[2]->setText(FRemoteActivity);
    // Set at every refresh, also back to -1, so the picture goes away when the next plan has no
    // remark.
    FStatusImages[3] = HasPlanRemark(settings) ? ImageSmall::Bemerkung : -1;
    for (int i : {2, 3})
        FStatusPanels[i]->SetImage(CmdSmallImage(FStatusImages[i]));
}

void TMainForm::StatusRemarkClick()
{
    // Whatever the plan settings say about showing it after a load.
    const TZETEinstellungen* settings = GetPlan()->Einstellungen();
    // Tests the same condition that shows the picture, so a click on the panel without one opens
    // nothing.
    if (HasPlanRemark(settings))
        ExecuteBemerkungDialog(settings->Bemerkung()->Lines());
}

int32_t TMainForm::StatusImage(int APanel) const
{
    // The four panels are numbered 0 to 3. Any other number gives the answer for "no picture", and
    // the three methods below also accept any number in this way.
    return APanel >= 0 && APanel < 4 ? FStatusImages[APanel] : -1;
}

QImage TMainForm::StatusPicture(int APanel) const
{
    return APanel >= 0 && APanel < 4 ? FStatusPanels[APanel]->Image() : QImage();
}

QLabel* TMainForm::StatusPanel(int APanel) const
{
    return APanel >= 0 && APanel < 4 ? FStatusPanels[APanel] : nullptr;
}

bool TMainForm::StatusBold(int APanel) const
{
    return APanel >= 0 && APanel < 4 && FStatusPanels[APanel]->font().bold();
}
