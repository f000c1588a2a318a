#pragma once
// The main window: opens plans from the command line, the start file or the
// open command, keeps the most-recent-file list, watches the plan file and
// the info-line file with its load timer, and is the hub of the window
// messages through which views and dialogs ask for the plan to be re-read or
// repainted.
#include "controls/fAbstractRibbonForm.h"
#include "controls/uColors.h"
#include "views/uViewHost.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QProgressDialog;
class QImage;
class QLabel;
class QMenu;
class QTimer;
class TCommandRegistry;
class TMainNavBar;
class TMainStatusPanel;
class TZETPlanobjekt;
class TZETViewInfo;
class TMarletDataMemorySnapshot;
class TMarletForm;
class TMarletFormContainer;
class TMarletMessageEvent;
class TOndoMainViewForm;
class TMarletRemoteClient;
class TMarletRemoteStorageServiceProxy;
class TMarletUpdateManager;
struct TGUID;

enum class TZETScreenMode : uint8_t;
enum class TZETOptionsTabs : uint8_t;
enum class TZETOndoStartView : uint8_t;
enum class TZETCalendarView : uint8_t;

// What the main window's command states depend on: the start mode, the
// connection, the user's rights and the options that hide views.
struct TMainCommandState
{
    bool Student = false;
    bool Connected = false;
    bool EditCalendarEvents = true;   // right "Tesmar.EditCalendarEvents" at level 2
    bool EditCalendarTasks = true;    // right "Tesmar.EditCalendarTasks" at level 2
    bool MayChangeOwnPassword = false;
    bool HasCurrentSchueler = false;
    bool NoTeacherSchedule = false;
    bool NoCalendar = false;
    bool NoStandIns = false;
    bool NoRessources = false;
};

// The value of a command-line switch: "-Name value", "-Name=value",
// "-Name:value" or "-Namevalue" (also with "--" or "/"), the name compared
// without case; empty when the switch is missing.
QString CommandLineSwitchValue(const QStringList& AArgs, const QString& AName);

// Sets visible and enabled of the main window's commands, navigation items,
// tabs and bars for a state.
void ApplyMainCommandStates(TCommandRegistry& ACommands, const TMainCommandState& AState);

class TMainForm : public TAbstractRibbonForm, private TSkinHost, private TZETViewHost
{
public:
    // Window messages the main window handles.
    static constexpr int32_t WM_UPDATECONTENT_VIEW = 1025;  // to a view: rebuild
    static constexpr int32_t WM_REFRESHCONTENT = 1026;      // to the views: repaint
    static constexpr int32_t WM_POSTUPDATECONTENT = 1028;
    static constexpr int32_t WM_POSTREFRESHCONTENT = 1029;
    static constexpr int32_t WM_RESTOREPLANBACKUP = 1030;
    static constexpr int32_t WM_SYNCHRONIZE = 1035;

    explicit TMainForm(QWidget* AOwner = nullptr);
    ~TMainForm() override;

    // The one main window while it exists.
    static TMainForm* Instance();

    // Plan opening
    void OpenFile();
    void OpenFile(const QString& AFileName);
    void LoadFile(const QString& AFileName);
    void CloseFile();
    bool CanCloseFile();
    QString PlanFileName() const;
    bool PlanFileOpen() const;

    // Most-recent-file list: full paths, the newest last.
    const QStringList& MRUFiles() const { return FMRUFiles; }
    void AddFileToMRU(const QString& APath);
    // Replaces the list (the list editor's OK).
    void SetMRUFiles(const QStringList& AFiles);

    // Load timer
    void UpdateLoadTimer();
    void LoadTimerTimer();
    QTimer* LoadTimer() const { return FLoadTimer; }
    void LoadInfoline();
    const QString& Infozeile() const { return FInfozeile; }

    // Plan server
    // Logs in (the given credentials first, then the connect dialog) and
    // loads the server document; see the connect loop.
    void ConnectToServer(const QString& AUserName, const QString& APassword);
    // Loads a document of the server after checking the login right; false
    // when the right is missing or the server does not have it.
    bool LoadServerDocument(const TGUID& AFileID, const QString& AFileName);
    // Closes the server document and logs off; false when the user declines.
    bool DisconnectFromServer();
    // True while the last exchange with the server failed: the plan stays
    // open and the status bar says that the connection is lost.
    bool ConnectionLost() const { return FConnectionLost; }
    // What runs on the server now (shown in the status bar), empty when
    // nothing does.
    const QString& RemoteActivity() const { return FRemoteActivity; }
    // How long (ms) a call runs before a box offers to cancel it.
    static int RemoteCancelDelay;
    // The file that keeps the changes not yet sent for a server document
    // (when the program closed or the document went away before they
    // reached the server); they go out at the next connection to it.
    static QString UnsentChangesFile(const TGUID& AFileID);
    // Their folder; empty: the user's data folder (tests set their own).
    static QString UnsentChangesFolder;
    TMarletRemoteStorageServiceProxy* RemoteStorage() const { return FRemoteStorage.get(); }
    // The connect dialog (true on OK; then the login data, channel and
    // client hold the choice) and the server file dialog (true with a
    // document). Without them the login starts only from given credentials
    // and a document named in the login data or the server list.
    static std::function<bool()> OnExecuteConnectToServerDialog;
    // The server list dialog (true when the list changed and was saved).
    static std::function<bool()> OnExecuteManageServerDialog;
    static std::function<bool(TMarletRemoteClient* AClient, TGUID& AFileID, QString& AFileName)>
        OnExecuteServerFileOpenDialog;

    // Content and messages
    bool Connected() const;
    bool DoSynchronize(QObject* Sender);
    void Synchronize(QObject* Sender);
    void UpdateContent(QObject* Sender);
    void RefreshContent(QObject* Sender);
    void PostUpdateContent(QObject* Sender);
    void PostRefreshContent(QObject* Sender);
    void PostContent(QObject* Sender);
    void FormBroadcast(QObject* Sender, int32_t AMessage, intptr_t WParam, intptr_t LParam);
    void PlanChanged(QObject* Sender);
    void ApplySettings();
    void DisableCommands() {}

    // Plan backup around dialogs that change the plan in place.
    void CreatePlanBackup();
    void FreePlanBackup();
    void RestorePlanBackup();
    void PostFreePlanBackup(bool FreeOnly, QObject* Sender);
    bool HasPlanBackup() const { return FBackup != nullptr; }

    void UpdateCaption();
    void UpdateStatusBar();
    void UpdateCommands();
    TMainCommandState CommandState() const;

    // Commands, tabs and bars by name.
    TCommandRegistry* Commands() const { return FCommands.get(); }
    // The skin entries of "Farbschemata", in menu order.
    const std::vector<QAction*>& SkinActions() const { return FSkinActions; }
    void ApplySkinAndFonts();
    // How often the skin and fonts were really applied (for the tests).
    int32_t SkinApplications() const { return FSkinApplications; }
    // The image of a status panel (2 online, 3 offline, 14 remark; -1 none).
    int32_t StatusImage(int APanel) const;
    // The picture a status panel shows (null for none) and the panel.
    QImage StatusPicture(int APanel) const;
    QLabel* StatusPanel(int APanel) const;
    bool StatusBold(int APanel) const;
    // The navigation bar.
    QWidget* NavBar() const { return FNavBarWidget; }
    // The point size of one of the navigation bar's default styles: 6 the
    // group headers, 13 the links, 19 the collapse button; 0 for any other.
    qreal NavBarStyleFontSize(int AStyle) const;
    // The click on the remark panel of the status bar: the plan remark.
    void StatusRemarkClick();
    // Every show starts the group headers of the navigation bar at 9 points;
    // the skin and fonts then set them with the window font.
    void ResetNavBarGroupFont();

    // Screen modes
    void FullScreen(TZETScreenMode AValue);
    void StandardScreen();
    bool Borderless() const { return FBorderless; }
    void OpenOptions(TZETOptionsTabs AStartTab);
    // The options dialog on a page; true when confirmed. Set by the options
    // dialog; without it the options commands stay unavailable.
    static std::function<bool(TZETOptionsTabs AStartTab)> OnExecuteOptionsDialog;
    // The prompt for the full-screen password; true when confirmed.
    bool ConfirmFullScreenPassword();

    // View switching. WelcomeView is the start view while no plan is open
    // (at start, and when the plan closed): the welcome page.
    void WelcomeView();
    // The welcome page ("Willkommen") in the form container, with the start
    // tab in front.
    void ShowWelcomePage();
    void StundenplanView(TZETPlanobjekt* AItem = nullptr);
    void VertretungsplanView();
    void RessourcenView();
    void KalenderView();
    // The calendar screen on one of its pages.
    void KalenderView(TZETCalendarView APage);
    void EinsatzplanView(TZETOndoStartView AValue);
    void FachwahlView() {}
    void ShowPlan(TZETPlanobjekt* APlanobjekt);
    // The plan of the student the automation interface passed in (its class
    // and courses), captioned with the student's name.
    void ShowHalvikSchuelerPlan(const QString& ASchuelername);
    void GotoPlan() { ShowPlan(nullptr); }
    void GotoStundenplanView(TZETPlanobjekt* APlanobjekt) { ShowPlan(APlanobjekt); }
    void GotoMySchedule();
    void Auswahl(TZETViewInfo* ADefault);
    void FloatEmbeddedForm();
    void CloseAllFloatForms();
    // The viewer's main view, embedded first when it is not; and the one
    // embedded now (nil when another view is).
    TOndoMainViewForm* OndoMainView();
    TOndoMainViewForm* EmbeddedOndoMainView() const;
    // The plan object last shown through the main view's go-to message.
    TZETPlanobjekt* Planobjekt() const { return FPlanobjekt; }

    // The web addresses of the manual and the support (settings).
    static void SetHelpAddresses(const QString& AManual, const QString& ASupport);

    TMarletFormContainer* FormContainer() const { return FFormContainer; }
    std::vector<TMarletForm*>& FloatFormsList() { return FFloatFormsList; }
    TZETScreenMode Mode() const { return FMode; }
    bool Starting() const { return FStarting; }
    bool AppClose() const { return FAppClose; }
    QString StatusText(int APanel) const;

    // The first-show sequence (also run by the first showEvent).
    void FirstShow();
    // Loads the print-format file (or its template) into the process-wide storage.
    void LoadDruckformate();
    // The destruction steps before the window goes.
    void Shutdown();

    // Records each start-up and shut-down step by name (tests).
    static std::function<void(const QString& AStep)> OnStep;
    // The manager of the silent update check at start (option AutoUpdate);
    // unset, the one of the settings.
    static std::function<std::unique_ptr<TMarletUpdateManager>()> OnCreateUpdateManager;
    // Ends the program after a started setup; unset, the application's
    // event loop is asked to quit.
    static std::function<void()> OnTerminate;

protected:
    void DoCreate() override;
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void Step(const QString& AName);
    void HandleMessage(TMarletMessageEvent* AMessage);
    void OpenCommandLineFile();
    void StartServerLogin();
    // One attempt of the connect loop; true when the loop is done.
    bool TryConnect(bool& AAutomatic, const QString& AUserName, const QString& APassword);
    void CreateRemoteStorage();
    void FreeRemoteStorage();
    void SetConnectionLost(bool AValue);
    // The frame of a call to the plan server: the status bar says what
    // runs, the window keeps painting while the call waits, and after
    // RemoteCancelDelay a modal box offers to cancel.
    void BeginRemoteCall(const QString& AText);
    void EndRemoteCall();
    void RemoteWait(bool& Abort);
    // Writes the unsent changes of the open document to its file (nothing
    // when there are none); false when that fails.
    bool KeepUnsentChanges();
    // Plays kept changes back onto the plan just loaded; they are sent with
    // the next round, and those that no longer fit are named to the user.
    void PlayBackUnsentChanges(const QByteArray& AZippedLog);
    // Loads the document again after a conflict, keeping the changes that
    // were not sent.
    void ReloadKeepingChanges();
    // The document is gone from the server: says so and goes offline.
    void LoseServerDocument();
    // Closes the document and the session (also when the server is gone).
    void DropConnection();
    void OpenStartView();
    // The silent update check of the start; true when a setup was started.
    bool SilentUpdateCheck();
    // Once pending events ran: the welcome page when no plan is open any
    // more (a closed server document, a plan that failed to load).
    void PostWelcomeWhenNoPlan();
    // The start view the options choose (the timetable while the other
    // start views are not there yet).
    void ShowOndoStartView();
    void ShowStartView();
    void OpenStartFile();
    // Converts a version-5 plan file into the open plan.
    void ImportZetFile(const QString& AFileName);
    void AfterLoadFile();
    void ReloadFile();
    void RebuildMRUMenu();
    void BroadcastRefresh(QObject* Sender);
    void LoadFormProps();
    void SaveFormProps();
    void CreateCommands();
    void CreateGotoMenus();
    void CreateSkinMenu();
    QWidget* CreateNavBar(QWidget* AParent);
    void ConnectCommands();
    void UpdateCommandAvailability();
    void LoadNavBarState();
    void SaveNavBarState();
    // What the viewer's main view asks of this window.
    void InstallOndoMainHost();

    // TSkinHost
    int32_t OptionsSkin() const override;
    void SetOptionsSkin(int32_t ASkin) override;
    void SetOptionsColorScheme(int32_t AScheme) override;
    void SetRibbonColorSchemeName(const QString& AName) override;
    void SetNavBarSkinName(const QString& AName) override;

    // TZETViewHost
    std::vector<TMarletForm*>& HostFloatFormsList() override { return FFloatFormsList; }
    void HostDisableCommands() override { DisableCommands(); }

    int64_t FPlanFileSize = 0;
    double FPlanWriteTime = 0;
    int64_t FInfoFileSize = 0;
    double FInfoWriteTime = 0;
    bool FUpdated = false;
    bool FAppClose = false;
    bool FStarting = true;
    bool FShutdown = false;
    // While the close query runs: a plan closed then brings no welcome page.
    bool FClosing = false;
    // While the welcome page opens an example: the page stays, its own
    // message opens the timetable.
    bool FOpeningExample = false;
    std::unique_ptr<TMarletDataMemorySnapshot> FBackup;
    std::vector<TMarletForm*> FFloatFormsList;
    TZETScreenMode FMode{};
    QString FInfozeile;
    QStringList FMRUFiles;
    // The file of the last successful load: another one starts at today's
    // week, a reload of the same one keeps the week shown.
    QString FLoadedFile;
    TZETPlanobjekt* FPlanobjekt = nullptr;

    QMenu* FApplicationMenu = nullptr;
    QMenu* FMRUMenu = nullptr;
    TMarletFormContainer* FFormContainer = nullptr;
    // Says how to open a plan while the container holds no screen.
    class QLabel* FNoPlanHint = nullptr;
    void UpdateNoPlanHint();
    TMainStatusPanel* FStatusPanels[4] = {};
    int32_t FStatusImages[4] = {-1, -1, -1, -1};
    QTimer* FLoadTimer = nullptr;
    std::unique_ptr<TCommandRegistry> FCommands;
    std::vector<QAction*> FSkinActions;
    TMainNavBar* FNavBar = nullptr;
    QWidget* FNavBarWidget = nullptr;
    QWidget* FClientPanel = nullptr;
    QString FNavBarSkinName;
    QString FAppliedSkinKey;
    int32_t FSkinApplications = 0;
    bool FBorderless = false;
    // The document open on the server and the server's name, while connected.
    QString FServerDocumentName;
    QString FServerName;
    std::unique_ptr<TMarletRemoteStorageServiceProxy> FRemoteStorage;
    bool FConnectionLost = false;
    bool FSynchronizing = false;
    // A round waits for a modal window to close; one retry is pending.
    bool FSyncDeferred = false;
    QString FRemoteActivity;
    int FRemoteCalls = 0;
    bool FRemoteCancel = false;
    qint64 FRemoteSince = 0;
    std::unique_ptr<QProgressDialog> FRemoteProgress;
};
