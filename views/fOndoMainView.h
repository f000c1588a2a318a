#pragma once
// The central screen of the viewer edition. It embeds one screen at a time
// (the timetable screen, and the further screens as they come) in a
// container of its own, which frees the old screen on every swap. Beside it stands a
// right-hand panel with the analog clock, a find field and one button per
// screen; above it a header bar with titles, logo and digital clock for the
// full-screen modes; below it the info line. It lays itself out for the main
// window's screen mode and answers the find field by showing the plan of the
// master object whose code or name was typed.
#include "controls/VclColors.h"
#include "views/fTesmarView.h"

#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QSplitter;
class QTimer;
class TMarletButton;
class TMarletClock;
class TMarletDataList;
class TMarletFormContainer;
class TMarletPanel;
class TStundenplanViewForm;
class TZETKlasse;
class TZETPlanobjekt;
class TZETStammobjekt;
class TZETZeitrahmen;
enum class TZETScreenMode : uint8_t;
enum class TZETOndoStartView : uint8_t;

// What the clock's sweep sector shows at a moment: whether there is one, the
// time of day it reaches and its colour.
struct TOndoSweepSector
{
    bool Show = false;
    double Time = 0;
    TColor Color = clNone;
};
// The sector for the time frame at ANow (a date with time): the rest of the
// lesson under way, else (with APausen) the time to the first lesson when it
// begins within the hour or the rest of the break under way.
TOndoSweepSector OndoSweepSector(const TZETZeitrahmen* AZeitrahmen, double ANow, bool AStunden, bool APausen);

class TOndoMainViewForm : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TOndoMainViewForm, TTesmarViewForm)
public:
    // Show the plan of the object in lParam.
    static constexpr int32_t WM_GOTOPLANOBJEKT = 1032; // WM_USER + 8
    static constexpr int32_t ButtonCount = 8;

    explicit TOndoMainViewForm(QWidget* AOwner = nullptr);
    ~TOndoMainViewForm() override;

    // The one main view while it exists, nil otherwise.
    static TOndoMainViewForm* Instance();

    // What the view asks of the main window. The main window fills these in
    // while it exists; unset members do nothing (the mode is then the
    // standard one and no link is selected).
    struct THost
    {
        std::function<TZETScreenMode()> Mode;
        std::function<void(TZETScreenMode)> SetMode;
        // Leaves the full screen (after the full-screen password).
        std::function<void()> StandardScreen;
        // Embeds this view where needed and shows a deployment kind on it.
        std::function<void(TZETOndoStartView)> EinsatzplanView;
        // Shows an object's plan through the main window.
        std::function<void(TZETPlanobjekt*)> ShowPlan;
        // The main window's current plan object.
        std::function<void(TZETPlanobjekt*)> SetPlanobjekt;
        // The selection dialog without a preselected object.
        std::function<void()> Auswahl;
        // The selected link of the navigation group "Zeitplanung" (its
        // caption; empty for none) and its selection.
        std::function<QString()> SelectedLink;
        std::function<void(const QString&)> SelectLink;
        // Makes the navigation bar show a group.
        std::function<void(int32_t)> ShowNavBarGroup;
        // Whether the navigation item of that caption is visible.
        std::function<bool(const QString&)> NavItemVisible;
        // The info line's text.
        std::function<QString()> Infozeile;
        // The calendar screen's class (it lives above this library); none:
        // the calendar link keeps the screen shown.
        TMarletFormClass CalendarScreen = nullptr;
    };
    static THost& Host();

    // Screens.
    void StundenplanView();
    void VertretungsplanView();
    void KalenderView();
    void RessourcenView();
    void GotoPlan(TZETPlanobjekt* APlanobjekt);
    void ShowStudent(TZETKlasse* AKlasse, const QString& ASchuelername);
    void EinsatzplanView(TZETOndoStartView AStartView);
    void GotoEinsatzplan(TZETOndoStartView AStartView);
    void GotoKlasse();
    void GotoLehrer();
    void GotoRaum();
    void BeginAutom();
    void StopAutom();

    // Screen modes and content.
    void FullScreen(TZETScreenMode AValue);
    void StandardScreen();
    void UpdateInfoline();
    bool HeaderVisible() const;
    TMarletFormContainer* GetFormContainer() const { return FFormContainer; }
    // The embedded screen, nil when none is.
    QWidget* EmbeddedScreen() const;
    void UpdateButtons();
    void UpdateHeaderControls();
    void UpdateEmbeddedContent();
    void RefreshEmbeddedContent();
    void LayoutFullScreen(TZETScreenMode AValue);
    void LayoutStandardScreen();
    void UpdateContent(QObject* Sender) override;
    void RefreshContent() override;

    // The find: true when an object was found (a plan object or not).
    bool FindPlanobjekt(const QString& AText, bool AShowDialog);
    // "Suchen": the field's text, or in touch-screen mode the keyboard
    // prompt's.
    void FindButtonClick();
    // The handler of the clock's sector.
    void GetSweepAngleTime(double& ATime);

    // The controls, read by tests.
    TMarletPanel* HeaderPanel() const { return FHeaderPanel; }
    QLabel* LogoImage() const { return FLogoImage; }
    QLabel* Header1Label() const { return FHeader1Label; }
    QLabel* Header2Label() const { return FHeader2Label; }
    QLabel* ClockLabel() const { return FClockLabel; }
    QWidget* RightPanel() const { return FRightPanel; }
    QSplitter* Splitter() const { return FSplitter; }
    QLabel* StatusLabel() const { return FStatusLabel; }
    TMarletClock* NewClock() const { return FNewClock; }
    QWidget* SuchenPanel() const { return FSuchenPanel; }
    QLineEdit* FindEdit() const { return FFindEdit; }
    QWidget* ButtonsPanel() const { return FButtonsPanel; }
    TMarletButton* FindButton() const { return FButtons[0]; }
    TMarletButton* KalenderViewButton() const { return FButtons[1]; }
    TMarletButton* StundenplanViewButton() const { return FButtons[2]; }
    TMarletButton* VertretungsplanButton() const { return FButtons[3]; }
    TMarletButton* LehrerAktuellButton() const { return FButtons[4]; }
    TMarletButton* KlassenAktuellButton() const { return FButtons[5]; }
    TMarletButton* RaeumeAktuellButton() const { return FButtons[6]; }
    TMarletButton* RessourcenButton() const { return FButtons[7]; }
    TMarletButton* Button(int32_t AIndex) const { return FButtons[AIndex]; }
    TMarletPanel* InfolinePanel() const { return FInfolinePanel; }
    QLabel* InfolineLabel() const { return FInfolineLabel; }
    QTimer* ClockTimer() const { return FClockTimer; }
    int32_t BorderWidth() const { return FBorderWidth; }
    int32_t ButtonHeight() const { return FButtonHeight; }

    // The keyboard find prompt of the touch-screen mode (tests put their own
    // in): true and the text when it was confirmed.
    static std::function<bool(QString& AText)> OnExecuteKeyboardFind;

protected:
    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void DoCreate() override;

private:
    void CreateControls();
    TZETScreenMode Mode() const;
    QString SelectedLink() const;
    void SelectLink(const QString& ALink);
    // Embeds a screen class; the old screen goes unless it is of that class.
    QWidget* EmbedScreen(TMarletFormClass AClass, bool AShow);
    // The timetable screen, embedded first when it is not.
    TStundenplanViewForm* EmbedTimetable(bool AShow);
    void ForTimetable(void (TStundenplanViewForm::*AOperation)());
    void EmbeddedContent(bool AUpdate);
    bool FindInList(const QString& AText, const TMarletDataList* AList, bool AByCodeOnly, bool AByStart);
    void ArrangeHeader(int32_t ALogoAlignment, int32_t ALogoWidth);
    void ApplyButtonLayout(int32_t AHeight, int32_t AFontSize, int32_t AFindTopMargin);
    void UpdateClockVisibility();
    void UpdateSweepSector();

    TMarletPanel* FHeaderPanel = nullptr;
    QLabel* FLogoImage = nullptr;
    QLabel* FHeader1Label = nullptr;
    QLabel* FHeader2Label = nullptr;
    QLabel* FClockLabel = nullptr;
    QLabel* FImgPicture = nullptr;
    QWidget* FClientPanel = nullptr;
    TMarletFormContainer* FFormContainer = nullptr;
    QWidget* FRightPanel = nullptr;
    QSplitter* FSplitter = nullptr;
    QLabel* FStatusLabel = nullptr;
    TMarletClock* FNewClock = nullptr;
    // While set, a find step compares whole key texts only.
    bool FExactOnly = false;
    QWidget* FSuchenPanel = nullptr;
    QLineEdit* FFindEdit = nullptr;
    QWidget* FButtonsPanel = nullptr;
    TMarletButton* FButtons[ButtonCount] = {};
    TMarletPanel* FInfolinePanel = nullptr;
    QLabel* FInfolineLabel = nullptr;
    QTimer* FClockTimer = nullptr;
    QTimer* FSweepTimer = nullptr;
    int32_t FBorderWidth = 8;
    int32_t FButtonHeight = 36;
    int32_t FRightPanelWidth = 185;
};
