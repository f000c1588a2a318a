#pragma once
// The main window: opens plans from the command line, the start file or the
// open command, keeps the most-recent-file list, watches the plan file and
// the info-line file with its load timer, and is the hub of the window
// messages through which views and dialogs ask for the plan to be re-read or
// repainted.
#include "controls/fAbstractRibbonForm.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QTimer;
class TMarletDataMemorySnapshot;
class TMarletForm;
class TMarletFormContainer;
class TMarletMessageEvent;

enum class TZETScreenMode : uint8_t;

class TMainForm : public TAbstractRibbonForm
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

    // Load timer
    void UpdateLoadTimer();
    void LoadTimerTimer();
    QTimer* LoadTimer() const { return FLoadTimer; }
    void LoadInfoline();
    const QString& Infozeile() const { return FInfozeile; }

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

    TMarletFormContainer* FormContainer() const { return FFormContainer; }
    std::vector<TMarletForm*>& FloatFormsList() { return FFloatFormsList; }
    TZETScreenMode Mode() const { return FMode; }
    bool Starting() const { return FStarting; }
    bool AppClose() const { return FAppClose; }
    QString StatusText(int APanel) const;

    // The first-show sequence (also run by the first showEvent).
    void FirstShow();
    // The destruction steps before the window goes.
    void Shutdown();

    // Records each start-up and shut-down step by name (tests).
    static std::function<void(const QString& AStep)> OnStep;

protected:
    void DoCreate() override;
    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void Step(const QString& AName);
    void HandleMessage(TMarletMessageEvent* AMessage);
    void OpenCommandLineFile();
    void OpenStartFile();
    void AfterLoadFile();
    void ReloadFile();
    void RebuildMRUMenu();
    void BroadcastRefresh(QObject* Sender);
    void LoadFormProps();
    void SaveFormProps();

    int64_t FPlanFileSize = 0;
    double FPlanWriteTime = 0;
    int64_t FInfoFileSize = 0;
    double FInfoWriteTime = 0;
    bool FUpdated = false;
    bool FAppClose = false;
    bool FStarting = true;
    bool FShutdown = false;
    std::unique_ptr<TMarletDataMemorySnapshot> FBackup;
    std::vector<TMarletForm*> FFloatFormsList;
    TZETScreenMode FMode{};
    QString FInfozeile;
    QStringList FMRUFiles;

    QMenu* FApplicationMenu = nullptr;
    QMenu* FMRUMenu = nullptr;
    TMarletFormContainer* FFormContainer = nullptr;
    QLabel* FStatusPanels[4] = {};
    QTimer* FLoadTimer = nullptr;
};
