#include "app/fMain.h"

#include "views/uOptions.h"
#include "views/ViewsShell.h"
#include "views/fOndoMainView.h"
#include "views/fOndoStundenplanView.h"
#include "views/uScheduler.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/uImagesModule.h"
#include "app/uStorageModule.h"
#include "app/fAboutDialog.h"
#include "app/fBemerkungDialog.h"
#include "app/fDownloadDialog.h"
#include "app/fUpdateAssist.h"
#include "app/fWelcomeView.h"
#include "app/uMainStatusPanel.h"
#include "app/uShellUser.h"
#include "calendar/fCalendarElementsView.h"
#include "calendar/fKalendereintragDialog.h"
#include "calendar/uCalendarUtils.h"
#include "controls/MarletCommands.h"
#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "controls/MarletProgressDialog.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/MarletUtils.h"
#include "foundation/TesmarPaths.h"
#include "legacy/uConvertFrom5.h"
#include "plan/uPlandaten_Plan.h"
#include "printing/uDruckformate.h"
#include "remote/MarletFileTransfer.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletWinInet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QProgressDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

MARLET_RESOURCESTRING(SMainHint, "Hinweis");
MARLET_RESOURCESTRING(SMainLoadError, "%s.\nDie Plandatei \"%s\" konnte nicht geladen werden.");
MARLET_RESOURCESTRING(SMainNoPlanHint,
                      "Es ist kein Plan geöffnet.\n\nEine Plandatei (.tesmar oder .tesmar.zip) öffnen Sie mit "
                      "\"Öffnen\" oben links oder im Menü \"Plan\"; dort stehen unter \"Zuletzt verwendete "
                      "Dateien\" auch die zuletzt geöffneten Pläne.");
MARLET_RESOURCESTRING(SMainFileNotExist, "Die Datei \"%s\" existiert nicht.");
MARLET_RESOURCESTRING(SMainOpenTitle, "Datei öffnen");
MARLET_RESOURCESTRING(SMainOpenFilter,
                      "Tesmar-Dateien (*.tesmar);;Komprimierte Tesmar-Dateien (*.tesmar.zip);;"
                      "tesmar 5-Dateien (*.zet);;Alle Dateien (*)");

TMainForm* gMainForm = nullptr;

TZETPlan* MainPlan()
{
    return GetPlan();
}

// The clean-up after a version-5 conversion shows the shell's progress
// dialog; its cancel button ends the clean-up.
class TMainCleanupProgress : public IZETCleanupProgress
{
public:
    explicit TMainCleanupProgress(QWidget* AOwner)
        : FDialog(AOwner)
    {
    }
    void Begin(const QString& ATitle, const QString& ALine, int64_t ATotal) override
    {
        FDialog.SetTitle(ATitle);
        FDialog.SetLine1(ALine);
        FDialog.SetTotal(std::max<int64_t>(ATotal, 1));
        FDialog.SetCompleted(0);
        FDialog.Start();
    }
    bool Step() override
    {
        FDialog.SetCompleted(std::min(FDialog.Completed() + 1, FDialog.Total()));
        QCoreApplication::processEvents();
        return FDialog.HasUserCanceled();
    }
    void End() override { FDialog.Stop(); }

private:
    TMarletProgressDialog FDialog;
};

// Plan files of version 5 are converted, not loaded.
bool MainIsZetFile(const QString& AFileName)
{
    return QFileInfo(AFileName).suffix().compare(QStringLiteral("zet"), Qt::CaseInsensitive) == 0;
}

// The UTC write time of a file as a day number and its size; 0 and -1 for a
// file that is missing.
void MainFileStamp(const QString& AFileName, double& AWriteTime, int64_t& ASize)
{
    if (!QFileInfo::exists(AFileName)) {
        AWriteTime = 0;
        ASize = -1;
        return;
    }
    AWriteTime = TMarletFileSystem::GetLastWriteTimeUtc(AFileName);
    ASize = TMarletFileSystem::GetSize(AFileName);
}

} // namespace

namespace fMain_ {

// Another plan is shown from the plan week of today, or from its first week
// when today lies outside it; the week of the plan before means nothing in it.
void SelectTodaysWeek(TOndoMainViewForm* AMainView)
{
    const TZETPlan* plan = GetPlan();
    int32_t week = GetAktuelleWoche(plan);
    if (week == 0 && GetPlanWochenAnzahl(plan) > 0)
        week = 1;
    GetOptions()->SetViewWeekIndex(week);
    SchedulerSelection().WeekIndex = week;
    if (AMainView)
        if (auto* view = dynamic_cast<TStundenplanViewForm*>(AMainView->EmbeddedScreen()))
            view->SetSelWeekIndex(week);
}

} // namespace fMain_

std::function<void(const QString& AStep)> TMainForm::OnStep;

TMainForm::TMainForm(QWidget* AOwner) : TAbstractRibbonForm(AOwner)
{
    gMainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    // What the views and their dialogs ask of the main window.
    TViewsShell& views = ViewsShell();
    views.UpdateContent = [this](QObject* Sender) { UpdateContent(Sender); };
    views.RefreshContent = [this](QObject* Sender) { RefreshContent(Sender); };
    views.PostUpdateContent = [this](QObject* Sender) { PostUpdateContent(Sender); };
    views.PostRefreshContent = [this](QObject* Sender) { PostRefreshContent(Sender); };
    views.CreatePlanBackup = [this] { CreatePlanBackup(); };
    views.PostFreePlanBackup = [this](bool FreeOnly, QObject* Sender) { PostFreePlanBackup(FreeOnly, Sender); };
    // The entries list edits through the calendar entry editor.
    ExecuteKalendereintragDialogHook() = ExecuteKalendereintragDialog;
    views.MainWindow = [this] { return static_cast<QWidget*>(this); };
    views.Storage = [] {
        TStorageModule* module = StorageModule();
        return module ? module->Storage() : nullptr;
    };
    if (TStorageModule* module = StorageModule())
        SetStorage(module->Storage());
    SetStorageKey(QStringLiteral("OndoAppForm"));
    SetStorePlacement(true);
    SetStoreComponents(true);
    // At a scale factor of 2 the 1024 pixels are wider than many screens.
    SetFitToScreen(true);
    resize(1024, 720);

    CreateCommands();
    SetMainCommands(FCommands.get());
    SetViewHost(this);
    InstallOndoMainHost();

    // Navigation bar left of the form container, both on the client panel.
    FClientPanel = new QWidget(this);
    FClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    FClientPanel->setAttribute(Qt::WA_StyledBackground);
    auto* client = new QHBoxLayout(FClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(CreateNavBar(FClientPanel));
    FFormContainer = new TMarletFormContainer(FClientPanel);
    FFormContainer->SetColor(clWindow);
    client->addWidget(FFormContainer, 1);
    FNoPlanHint = new QLabel(platform::ResStr(SMainNoPlanHint), FFormContainer);
    FNoPlanHint->setObjectName(QStringLiteral("NoPlanHint"));
    FNoPlanHint->setAlignment(Qt::AlignCenter);
    FNoPlanHint->setWordWrap(true);
    FNoPlanHint->setMargin(40);
    FNoPlanHint->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    {
        QFont font = FNoPlanHint->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        FNoPlanHint->setFont(font);
    }
    FNoPlanHint->lower();
    FFormContainer->installEventFilter(this);
    setCentralWidget(FClientPanel);
    const int widths[4] = {200, 200, 280, 20};
    for (int i = 0; i < 4; ++i) {
        FStatusPanels[i] = new TMainStatusPanel(this);
        FStatusPanels[i]->setFixedWidth(widths[i]);
        FStatusPanels[i]->SetPreferredWidth(widths[i]);
        statusBar()->addWidget(FStatusPanels[i], 0);
    }
    // The connection panel gives way to a narrow window, down to 20.
    FStatusPanels[2]->setMinimumWidth(20);
    FStatusPanels[2]->setSizePolicy(QSizePolicy::Preferred, FStatusPanels[2]->sizePolicy().verticalPolicy());
    FStatusPanels[3]->setCursor(Qt::PointingHandCursor);
    FStatusPanels[3]->OnClick = [this] { StatusRemarkClick(); };
    FLoadTimer = new QTimer(this);
    connect(FLoadTimer, &QTimer::timeout, this, [this] { LoadTimerTimer(); });
    CreateRemoteStorage();

    OnLoadProperties = [this](TMarletDxRibbonForm*) { LoadFormProps(); };
    OnSaveProperties = [this](TMarletDxRibbonForm*) { SaveFormProps(); };
    OnCloseQuery = [this](TMarletDxRibbonForm*, bool& CanClose) {
        // In full screen a set full-screen password must be given first.
        FClosing = true;
        CanClose = (!FBorderless || ConfirmFullScreenPassword()) && CanCloseFile();
        FClosing = false;
    };
}

TMainForm::~TMainForm()
{
    Shutdown();
    if (MainCommands() == FCommands.get())
        SetMainCommands(nullptr);
    if (SkinHost() == static_cast<TSkinHost*>(this))
        SetSkinHost(nullptr);
    if (gMainForm == this) {
        gMainForm = nullptr;
        ViewsShell() = TViewsShell();
        TOndoMainViewForm::Host() = TOndoMainViewForm::THost();
        // Keep what the main view put there for the header.
        TOndoStundenplanViewForm::THost& screen = TOndoStundenplanViewForm::Host();
        screen.Mode = nullptr;
        screen.EinsatzplanView = nullptr;
        screen.GotoEinsatzplan = nullptr;
        screen.OpenOptions = nullptr;
        screen.LockUpdate = nullptr;
    }
}

TMainForm* TMainForm::Instance()
{
    return gMainForm;
}

void TMainForm::Step(const QString& AName)
{
    if (OnStep)
        OnStep(AName);
}

void TMainForm::DoCreate()
{
    TAbstractRibbonForm::DoCreate();
    Step(QStringLiteral("Create"));
    UpdateCaption();
    ShowSplash();
    FStarting = true;
    FAppClose = false;
    FPlanWriteTime = FInfoWriteTime = 0;
    FPlanFileSize = FInfoFileSize = 0;
    FInfozeile.clear();
}

// ---------------------------------------------------------------------------
// First show

void TMainForm::showEvent(QShowEvent* AEvent)
{
    ResetNavBarGroupFont();
    TAbstractRibbonForm::showEvent(AEvent);
    if (FStarting && !AEvent->spontaneous())
        FirstShow();
}

void TMainForm::FirstShow()
{
    if (!FStarting)
        return;
    Step(QStringLiteral("ApplySettings"));
    ApplySettings();
    Step(QStringLiteral("LoadDruckformate"));
    LoadDruckformate();
    Step(QStringLiteral("OpenCommandLineFile"));
    OpenCommandLineFile();
    Step(QStringLiteral("StartServerLogin"));
    StartServerLogin();
    Step(QStringLiteral("OpenStartFile"));
    OpenStartFile();
    if (PlanFileOpen() || Connected()) {
        UpdateLoadTimer();
    } else {
        Step(QStringLiteral("CreateNewFile"));
        MainPlan()->CreateNewFile();
    }
    FreeInfoWindow();
    Step(QStringLiteral("LoadInfoline"));
    LoadInfoline();
    if (GetOptions()->AutoUpdate()) {
        Step(QStringLiteral("AutoUpdate"));
        if (SilentUpdateCheck()) {
            // The started setup replaces the program: the start ends here.
            FStarting = false;
            Step(QStringLiteral("Terminate"));
            if (OnTerminate)
                OnTerminate();
            else
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
    }
    // The first start after an update (or without options) greets with the
    // welcome page whatever the start view options say.
    FUpdated = CompareVersions(::ProductVersion(), GetOptions()->ProductVersion()) > 0;
    Step(QStringLiteral("OpenStartView"));
    OpenStartView();
    UpdateCaption();
    UpdateStatusBar();
    UpdateCommands();
    FStarting = false;
    Step(QStringLiteral("Started"));
}

std::function<std::unique_ptr<TMarletUpdateManager>()> TMainForm::OnCreateUpdateManager;
std::function<void()> TMainForm::OnTerminate;

bool TMainForm::SilentUpdateCheck()
{
    try {
        return ExecuteUpdateAssist(true, OnCreateUpdateManager ? OnCreateUpdateManager() : nullptr);
    } catch (const std::exception&) {
        // No network, no or unreadable update information: the silent check
        // stays silent and the start goes on.
        return false;
    }
}

void TMainForm::LoadDruckformate()
{
    TZETDruckformate* formats = GetDruckformate();
    if (!formats)
        return;
    try {
        formats->LoadFromFile(formats->FileName());
    } catch (const EMarletException& e) {
        // The built-in formats stand in and the file is kept beside; the
        // start goes on.
        statusBar()->showMessage(e.Message(), 15000);
    }
}

void TMainForm::OpenStartView()
{
    const TTesmarOptions* options = GetOptions();
    if ((FStarting && FUpdated) || (!PlanFileOpen() && !Connected())) {
        WelcomeView();
        return;
    }
    FMode = options->StartModus();
    ShowOndoStartView();
    switch (FMode) {
    case TZETScreenMode::smKiosk:
    case TZETScreenMode::smPublicDisplay:
    case TZETScreenMode::smTouchScreen:
        if (options->OndoStartView() != TZETOndoStartView::svDefault
            || options->StartView() != TZETStartView::vWillkommen)
            FullScreen(FMode);
        break;
    default: break;
    }
}

void TMainForm::OpenCommandLineFile()
{
    if (PlanFileOpen())
        return;
    const QStringList args = QCoreApplication::arguments();
    QString file;
    // The first parameter that is not a switch (or a switch's value).
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg.startsWith(QLatin1Char('-')) || arg.startsWith(QLatin1Char('/'))) {
            const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
            if (name.compare(QStringLiteral("UserName"), Qt::CaseInsensitive) == 0
                || name.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0)
                ++i;
            if (!QFileInfo(arg).isAbsolute() || !QFileInfo::exists(arg))
                continue;
        }
        file = arg;
        break;
    }
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const TMarletWaitCursorScope waitCursor;
    LoadFile(QFileInfo(file).absoluteFilePath());
}

void TMainForm::OpenStartFile()
{
    if (PlanFileOpen() || Connected())
        return;
    QString startFile = GetOptions()->StartFile();
    if (startFile.isEmpty())
        return;
    // An https address counts like an http one (decided against the
    // original's ftp and http only).
    const QString scheme = startFile.section(QLatin1Char(':'), 0, 0);
    if (GetOptions()->StartFileMode() == TTesmarStartFileMode::spmFix && startFile.contains(QLatin1Char(':'))
        && (scheme.compare(QStringLiteral("ftp"), Qt::CaseInsensitive) == 0
            || scheme.compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0
            || scheme.compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0)) {
        // The download dialog fetches the newest copy into the download
        // cache; when that fails (it says why), the start goes on without.
        QString local;
        if (!ShowDownloadDialog(startFile, local))
            return;
        startFile = local;
    }
    if (!QFileInfo::exists(startFile))
        return;
    const TMarletWaitCursorScope waitCursor;
    LoadFile(startFile);
}

// ---------------------------------------------------------------------------
// Plan opening

QString TMainForm::PlanFileName() const
{
    return MainPlan()->FileName();
}

bool TMainForm::PlanFileOpen() const
{
    return !MainPlan()->FileName().isEmpty();
}

void TMainForm::CloseFile()
{
    FLoadTimer->stop();
    AddFileToMRU(PlanFileName());
    MainPlan()->CloseFile();
    MainPlan()->SetFileName(QString());
}

void TMainForm::OpenFile()
{
    if (!CanCloseFile())
        return;
    const QString name = QFileDialog::getOpenFileName(this, platform::ResStr(SMainOpenTitle), QString(),
                                                      platform::ResStr(SMainOpenFilter));
    if (name.isEmpty())
        return;
    const TMarletWaitCursorScope waitCursor;
    // A version-5 file replaces the open plan only once it has been
    // converted: the plan stays open until then.
    if (!MainIsZetFile(name))
        CloseFile();
    LoadFile(name);
}

void TMainForm::OpenFile(const QString& AFileName)
{
    if (!QFileInfo::exists(AFileName)) {
        ShowInfoMessage(platform::ResStr(SMainHint), platform::ResFormat(SMainFileNotExist, AFileName));
        return;
    }
    if (!CanCloseFile())
        return;
    const TMarletWaitCursorScope waitCursor;
    LoadFile(AFileName);
}

void TMainForm::LoadFile(const QString& AFileName)
{
    if (MainIsZetFile(AFileName)) {
        ImportZetFile(AFileName);
        return;
    }
    AddFileToMRU(PlanFileName());
    // A load makes every plan object anew.
    FPlanobjekt = nullptr;
    TZETPlan* plan = MainPlan();
    auto failed = [&](const QString& AMessage) {
        // The box puts its own full stop after the reason.
        QString reason = AMessage.trimmed();
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        ShowInfoMessage(platform::ResStr(SMainHint), platform::ResFormat(SMainLoadError, reason, AFileName));
        plan->Clear();
        plan->SetFileName(QString());
    };
    try {
        // A zipped plan keeps its own name, so that the load timer watches
        // the file that is really on disk.
        if (QFileInfo(AFileName).suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0) {
            plan->Clear();
            plan->LoadFromZipFile(AFileName);
            plan->SetFileName(AFileName);
        } else {
            plan->LoadFromFile(AFileName);
        }
        // The file just opened heads the list at once, not only once the
        // next one is opened.
        AddFileToMRU(AFileName);
        if (AFileName != FLoadedFile)
            fMain_::SelectTodaysWeek(EmbeddedOndoMainView());
        FLoadedFile = AFileName;
    } catch (const EMarletException& error) {
        failed(error.Message());
    } catch (const std::exception& error) {
        failed(QString::fromUtf8(error.what()));
    }
    AfterLoadFile();
}

void TMainForm::UpdateNoPlanHint()
{
    if (!FNoPlanHint)
        return;
    FNoPlanHint->setGeometry(FFormContainer->rect());
    FNoPlanHint->setVisible(!FFormContainer->EmbeddedForm());
    FNoPlanHint->lower();
}

bool TMainForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FFormContainer) {
        if (AEvent->type() == QEvent::Resize)
            UpdateNoPlanHint();
        // The container takes the screen as a child first and names it as its
        // screen afterwards: look once the embedding is done.
        else if (AEvent->type() == QEvent::ChildAdded || AEvent->type() == QEvent::ChildRemoved)
            QTimer::singleShot(0, this, [this] { UpdateNoPlanHint(); });
    }
    return TAbstractRibbonForm::eventFilter(AWatched, AEvent);
}

void TMainForm::ImportZetFile(const QString& AFileName)
{
    // The conversion builds a plan of its own and hands it over only when it
    // succeeded; on failure the open plan, its objects and its name stay.
    const QString previous = PlanFileName();
    TZETCleanupResult cleanup = TZETCleanupResult::crDone;
    try {
        TMainCleanupProgress progress(this);
        cleanup = ConvertFrom5(AFileName, MainPlan(), &progress);
    } catch (const EMarletException& error) {
        ShowInfoMessage(platform::ResStr(SMainHint), platform::ResFormat(SMainLoadError, error.Message(), AFileName));
        return;
    } catch (const std::exception& error) {
        ShowInfoMessage(platform::ResStr(SMainHint),
                        platform::ResFormat(SMainLoadError, QString::fromUtf8(error.what()), AFileName));
        return;
    }
    AddFileToMRU(previous);
    FPlanobjekt = nullptr;
    // The views show the new plan only now that the conversion and its
    // clean-up are over; then the clean-up says how it ended.
    AfterLoadFile();
    ShowInfoMessage(QStringLiteral("Tesmar"), TZETCleanup::ResultMessage(cleanup));
}

void TMainForm::AfterLoadFile()
{
    UpdateLoadTimer();
    UpdateCaption();
    RefreshContent(nullptr);
    // A plan opened while no screen is up (the first plan of the session,
    // through "Öffnen") brings up the start view, as a plan given at the
    // start does; before, the window went on saying that no plan was open.
    // So does one opened while the welcome page stands in for the missing
    // plan, unless the page opened it itself (its message then brings the
    // timetable).
    const bool welcome = dynamic_cast<TWelcomeViewForm*>(FFormContainer->EmbeddedForm()) && !FOpeningExample;
    if (!FStarting && (!FFormContainer->EmbeddedForm() || welcome) && PlanFileOpen())
        OpenStartView();
    PostWelcomeWhenNoPlan();
    UpdateCommands();
    ShowPlanRemark(MainPlan()->Einstellungen());
}

void TMainForm::ReloadFile()
{
    const QString name = PlanFileName();
    if (!name.isEmpty())
        OpenFile(name);
}

// ---------------------------------------------------------------------------
// Most-recent-file list

void TMainForm::AddFileToMRU(const QString& APath)
{
    if (APath.isEmpty() || GetOptions()->StartModus() == TZETScreenMode::smStudent)
        return;
    FMRUFiles.removeAll(APath);
    FMRUFiles.append(APath);
    RebuildMRUMenu();
}

void TMainForm::SetMRUFiles(const QStringList& AFiles)
{
    FMRUFiles = AFiles;
    RebuildMRUMenu();
}

void TMainForm::RebuildMRUMenu()
{
    FMRUMenu->clear();
    for (const QString& path : std::as_const(FMRUFiles)) {
        QAction* action = FMRUMenu->addAction(SmallImageIcon(ImageSmall::Datei), QFileInfo(path).fileName());
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, path] { OpenFile(path); });
    }
}

void TMainForm::LoadFormProps()
{
    TMarletStorage* storage = Storage();
    if (!storage)
        return;
    const QString key = StorageKey() + QStringLiteral("\\MRU");
    const int32_t count = storage->ReadInteger(key, QStringLiteral("Count"), 0);
    for (int32_t i = 0; i < count; ++i)
        AddFileToMRU(storage->ReadString(key, QStringLiteral("File%1").arg(i), QString()));
    LoadNavBarState();
}

void TMainForm::SaveFormProps()
{
    TMarletStorage* storage = Storage();
    if (!storage)
        return;
    const QString key = StorageKey() + QStringLiteral("\\MRU");
    storage->WriteInteger(key, QStringLiteral("Count"), int32_t(FMRUFiles.size()));
    for (qsizetype i = 0; i < FMRUFiles.size(); ++i)
        storage->WriteString(key, QStringLiteral("File%1").arg(i), FMRUFiles[i]);
    SaveNavBarState();
}

// ---------------------------------------------------------------------------
// Load timer

void TMainForm::UpdateLoadTimer()
{
    const TTesmarOptions* options = GetOptions();
    const bool reload = options->Reload() && (Connected() || PlanFileOpen());
    const bool infoline =
        options->ShowInfoline() && options->ReloadInfoline() && !options->InfolineFilename().isEmpty();
    if (!reload && !infoline) {
        FLoadTimer->stop();
        return;
    }
    if (PlanFileOpen())
        MainFileStamp(PlanFileName(), FPlanWriteTime, FPlanFileSize);
    FLoadTimer->setInterval(std::max(1, options->ReloadEvery()) * 60000);
    FLoadTimer->start();
}

void TMainForm::LoadTimerTimer()
{
    const TTesmarOptions* options = GetOptions();
    if (Connected()) {
        DoSynchronize(FLoadTimer);
    } else if (options->Reload() && PlanFileOpen()) {
        double writeTime = 0;
        int64_t size = 0;
        MainFileStamp(PlanFileName(), writeTime, size);
        if (size >= 0 && (writeTime != FPlanWriteTime || size != FPlanFileSize)) {
            FPlanWriteTime = writeTime;
            FPlanFileSize = size;
            ReloadFile();
        }
    }
    const QString infoFile = options->InfolineFilename();
    if (options->ShowInfoline() && options->ReloadInfoline() && !infoFile.isEmpty() && QFileInfo::exists(infoFile)) {
        double writeTime = 0;
        int64_t size = 0;
        MainFileStamp(infoFile, writeTime, size);
        if (writeTime != FInfoWriteTime || size != FInfoFileSize) {
            FInfoWriteTime = writeTime;
            FInfoFileSize = size;
            LoadInfoline();
        }
    }
}

void TMainForm::LoadInfoline()
{
    FInfozeile.clear();
    const TTesmarOptions* options = GetOptions();
    QFile file(options->InfolineFilename());
    // A missing info-line file leaves the line empty.
    if (options->ShowInfoline() && !options->InfolineFilename().isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(64 * 1024);
        auto encoding = QStringConverter::encodingForData(bytes);
        QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
        QString text = decoder(bytes);
        if (decoder.hasError())
            text = QString::fromLatin1(bytes);
        FInfozeile = text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    }
    if (TOndoMainViewForm* view = EmbeddedOndoMainView())
        view->UpdateInfoline();
}

// ---------------------------------------------------------------------------
// Content and messages

void TMainForm::Synchronize(QObject* Sender)
{
    PostMarletMessage(this, WM_SYNCHRONIZE, 0, intptr_t(Sender));
}

void TMainForm::PlanChanged(QObject* Sender)
{
    MainPlan()->SortLists();
    BroadcastRefresh(Sender);
}

void TMainForm::BroadcastRefresh(QObject* Sender)
{
    ApplySettings();
    FormBroadcast(this, WM_REFRESHCONTENT, 0, intptr_t(Sender));
}

void TMainForm::UpdateContent(QObject* Sender)
{
    if (!DoSynchronize(Sender))
        BroadcastRefresh(Sender);
}

void TMainForm::RefreshContent(QObject* Sender)
{
    (void)Sender;
    ApplySettings();
    FormBroadcast(this, WM_REFRESHCONTENT, 0, 0);
}

void TMainForm::PostUpdateContent(QObject* Sender)
{
    PostMarletMessage(this, WM_POSTUPDATECONTENT, 0, intptr_t(Sender));
}

void TMainForm::PostRefreshContent(QObject* Sender)
{
    PostMarletMessage(this, WM_POSTREFRESHCONTENT, 0, intptr_t(Sender));
}

void TMainForm::PostContent(QObject*)
{
    ApplySettings();
}

void TMainForm::FormBroadcast(QObject*, int32_t AMessage, intptr_t WParam, intptr_t LParam)
{
    if (FAppClose)
        return;
    if (TMarletForm* embedded = FFormContainer->EmbeddedForm())
        SendMarletMessage(embedded, AMessage, WParam, LParam);
    for (TMarletForm* form : FFloatFormsList)
        SendMarletMessage(form, AMessage, WParam, LParam);
}

void TMainForm::ApplySettings()
{
    if (FAppClose)
        return;
    ApplySkinAndFonts();
    ShellUser()->UpdateCurrentUser();
    GetOptions()->ResolveReferences();
    UpdateCaption();
    UpdateStatusBar();
    UpdateCommands();
}

bool TMainForm::event(QEvent* AEvent)
{
    if (AEvent->type() == TMarletMessageEvent::EventType()) {
        HandleMessage(static_cast<TMarletMessageEvent*>(AEvent));
        return true;
    }
    return TAbstractRibbonForm::event(AEvent);
}

void TMainForm::HandleMessage(TMarletMessageEvent* AMessage)
{
    auto* sender = reinterpret_cast<QObject*>(AMessage->LParam);
    switch (AMessage->Msg) {
    case WM_POSTUPDATECONTENT: UpdateContent(sender); break;
    case WM_POSTREFRESHCONTENT: RefreshContent(sender); break;
    case WM_RESTOREPLANBACKUP: RestorePlanBackup(); break;
    case WM_SYNCHRONIZE: DoSynchronize(sender); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Plan backup

void TMainForm::CreatePlanBackup()
{
    FBackup = std::make_unique<TMarletDataMemorySnapshot>(MainPlan());
    FBackup->Request();
}

void TMainForm::FreePlanBackup()
{
    FBackup.reset();
}

void TMainForm::RestorePlanBackup()
{
    if (!FBackup)
        return;
    {
        const TMarletWaitCursorScope waitCursor;
        FBackup->Rollback();
    }
    // The plan's objects are new: the participants of the additional
    // calendars find theirs again by ID.
    VerbindeZusatzkalenderTeilnehmer();
    RefreshContent(nullptr);
    FreePlanBackup();
}

void TMainForm::PostFreePlanBackup(bool FreeOnly, QObject* Sender)
{
    if (FreeOnly)
        FreePlanBackup();
    else
        PostMarletMessage(this, WM_RESTOREPLANBACKUP, intptr_t(Sender), 0);
}

// ---------------------------------------------------------------------------
// Caption, status bar, commands

QString TMainForm::StatusText(int APanel) const
{
    return APanel >= 0 && APanel < 4 ? FStatusPanels[APanel]->text() : QString();
}

// ---------------------------------------------------------------------------
// Shut-down

void TMainForm::Shutdown()
{
    if (FShutdown)
        return;
    FShutdown = true;
    // A splash still up (a window that was never shown) goes with the window.
    FreeInfoWindow();
    Step(QStringLiteral("Destroy"));
    FAppClose = true;
    CloseAllFloatForms();
    FBackup.reset();
    FFormContainer->FreeEmbeddedForm();
    AddFileToMRU(PlanFileName());
    TTesmarOptions* options = GetOptions();
    if (options->StartFileMode() == TTesmarStartFileMode::spmLast)
        options->SetStartFile(PlanFileName());
    Step(QStringLiteral("SaveOptions"));
    try {
        options->SaveToFile();
    } catch (const std::exception&) {
        // The options file may be read-only; the program still closes.
    }
    FreeRemoteStorage();
    if (ViewHost() == static_cast<TZETViewHost*>(this))
        SetViewHost(nullptr);
    BeforeDestruction();
}
