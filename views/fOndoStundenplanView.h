#pragma once
// The timetable screen of the viewer edition. It keeps the timetable view's
// grid, fill, navigation and ribbon handling and adds: published changes
// only, large headers for public displays and touch screens, touch gestures
// and zoom, a timer that returns to the deployment overview, the editing
// commands the user's rights on the plan server allow (room bookings, room
// changes, additional lessons, absences, resources), and it keeps the shown
// object and week in the options.
#include "views/fStundenplanView.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QAction;
class QGestureEvent;
class QMouseEvent;
class QResizeEvent;
class QTimer;
class TZETAenderung;
class TZETFehlzeit;
class TZETStammobjekt;
class TZETStammobjektliste;
class TZETRaum;
class TMarletDataList;
class TMarletObject;
enum class TZETScreenMode : uint8_t;
enum class TZETOndoStartView : uint8_t;

class TOndoStundenplanViewForm : public TStundenplanViewForm
{
    MARLET_FORM_CLASS(TOndoStundenplanViewForm, TStundenplanViewForm)
public:
    explicit TOndoStundenplanViewForm(QWidget* AOwner = nullptr);
    ~TOndoStundenplanViewForm() override;

    // The one timetable screen while it exists, nil otherwise.
    static TOndoStundenplanViewForm* Instance();
    // The object list and the plan object of the screen's view info, as last
    // published for the main window's timetable command (nil when none).
    static TZETStammobjektliste* PublishedPlanobjektListe();
    static TZETStammobjekt* PublishedPlanobjekt();

    // The base view's operations this screen extends.
    void PublishSelection() override;
    void ApplySkin() override;
    void UpdateCommands() override;
    void ApplyFonts() override;
    void ShowTermindetails() override;
    void SynchronizeRibbon() override;
    void UpdateContent(QObject* Sender) override;
    void RefreshContent() override;

    // The header's scale (1 in the normal header).
    double FontSizeFactor() const { return FFontSizeFactor; }
    // Zoom in percent of the span between the grid's smallest and largest font.
    void SetZoom(int32_t AValue);
    // Any mode but the standard one gives the large header.
    void FullScreen(TZETScreenMode AValue);
    // The header's caption (the main screen names a student with it).
    void SetCaption(const QString& AValue);
    QString Caption() const;
    // One plan per week / all objects side by side.
    void Stundenplan();
    void Uebersichtsplan();

    // The return to the overview.
    QTimer* BackTimer() const { return FBackTimer; }
    void RestartBackTimer();
    void StopBackTimer();
    void BackTimerTimer();
    void BackCommandClick();
    void SchedulerMouseDown();
    // Standard gestures: 1 left, 2 right, 3 up, 4 down.
    void FormGesture(int32_t AGestureID);
    // The standard gesture of a swipe by its angle (degrees, 0 to the right,
    // counter-clockwise).
    static int32_t SwipeGestureID(double AAngle);

    // The editing actions.
    void RessourcenBuchen();
    void NeueRaumbuchung();
    void NeuerZusatzunterricht();
    void NeueFehlzeit();
    void RaumAendern();
    void EintragBearbeiten();
    void EintragLoeschen();

    // The rights behind the editing commands (E: the focused entry).
    bool CanEditRooms() const;
    bool CanEditEntry(const TZETPlaneintrag* E) const;
    bool CanEditZusatzunterricht() const;
    bool CanEditFehlzeiten() const;
    // The teacher or class absence of the shown object that covers the
    // selection; nil when there is none.
    TZETFehlzeit* SelFehlzeit() const;

    // The flags UpdateCommands computes.
    bool RaumAenderungLoeschenEnabled() const { return FRaumAenderungLoeschenEnabled; }
    bool RaumbuchungLoeschenEnabled() const { return FRaumbuchungLoeschenEnabled; }
    bool RaumbuchungBearbeitenEnabled() const { return FRaumbuchungBearbeitenEnabled; }
    bool ZusatzunterrichtLoeschenEnabled() const { return FZusatzunterrichtLoeschenEnabled; }
    bool ZusatzunterrichtBearbeitenEnabled() const { return FZusatzunterrichtBearbeitenEnabled; }
    bool FehlzeitLoeschenEnabled() const { return FFehlzeitLoeschenEnabled; }
    bool FehlzeitBearbeitenEnabled() const { return FFehlzeitBearbeitenEnabled; }

    // The popup items this screen adds.
    QAction* RaumAendernPopUpCommand() const { return FRaumAendernPopUpCommand; }
    QAction* RessourcenPopUpCommand() const { return FRessourcenPopUpCommand; }
    QAction* RaumbuchungPopupCommand() const { return FRaumbuchungPopupCommand; }
    QAction* NeuerZusatzunterrichtPopUpCommand() const { return FNeuerZusatzunterrichtPopUpCommand; }
    QAction* NeueFehlzeitPopupCommand() const { return FNeueFehlzeitPopupCommand; }
    QAction* BearbeitenPopUpCommand() const { return FBearbeitenPopUpCommand; }
    QAction* LoeschenPopUpCommand() const { return FLoeschenPopUpCommand; }

    // What the screen asks of the main window beyond ViewsShell.h. The main
    // window fills these in while it exists; unset members do nothing (the
    // mode is then the standard one).
    struct THost
    {
        std::function<TZETScreenMode()> Mode;
        // Switch the main screen to one of its deployment views.
        std::function<void(TZETOndoStartView)> EinsatzplanView;
        std::function<void(TZETStammobjekt*)> GotoEinsatzplan;
        std::function<void()> OpenOptions;
        // Whether the main screen shows a header of its own.
        std::function<bool()> MainHeaderVisible;
        // Runs AWork under the main window's update lock.
        std::function<void(const std::function<void()>& AWork)> LockUpdate;
        // Makes the navigation bar's scheduling group active with its first link.
        std::function<void()> ShowScheduleNavigation;
    };
    static THost& Host();

    // The editing dialogs, installed by their units (tests put their own in);
    // nil: the action does nothing. Each returns whether it was confirmed.
    struct TDialogs
    {
        // ATermin: the booking (nil for a new one; the new one on OK).
        std::function<bool(TZETAenderung*& ATermin, bool AEditable, TZETStammobjekt* APlanobjekt, double AStart,
                           double AFinish)>
            Raumbuchung;
        std::function<bool(TZETAenderung*& ATermin, TZETStammobjekt* APlanobjekt, TZETFehlzeit* AFehlzeit,
                           bool ASetPublic, double AStart, double AFinish)>
            Zusatzunterricht;
        std::function<bool(TZETFehlzeit*& AFehlzeit, TZETStammobjekt* APlanobjekt, TZETTermin* ATermin,
                           bool APlanobjektChange, double AStart, double AFinish)>
            Fehlzeit;
        // Pick one object of AList (AObject: the pick on OK).
        std::function<bool(const QString& ACaption, TMarletDataList* AList, TMarletObject*& AObject,
                           TZETPlaneintrag* APlaneintrag, TMarletDataList* AExceptList)>
            Auswaehlen;
        std::function<bool(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt)> TerminRessourcen;
        std::function<void(TZETTermin* ATermin)> MailTermin;
        std::function<void(TZETStammobjekt* AObject)> SendMessage;
    };
    static TDialogs& Dialogs();
    // The program's own dialogs, which Dialogs holds at start.
    static TDialogs DefaultDialogs();

protected:
    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void BindRibbonCommands() override;

private:
    void CreateOndoControls();
    void PrepareView();
    void ApplyNormalHeader();
    void ApplyLargeHeader();
    // The large header on public displays and touch screens, else the normal one.
    void ApplyHeaderByMode();
    void FormShowOndo();
    void SaveViewState();
    TZETScreenMode ScreenMode() const;
    void GestureEvent(QGestureEvent* AEvent);
    // Yes on the confirmation box with the text.
    bool Bestaetigen(const QStringList& AText) const;
    // Tells the main window to synchronise and rebuild after an edit.
    void Finished();
    // The plan changes behind the actions; false when nothing changed.
    bool AendereRaum(TZETPlaneintrag* AEntry, TZETRaum* ARaum);
    bool LoescheAenderung(TZETAenderung* AAenderung);
    bool LoescheFehlzeit(TZETFehlzeit* AFehlzeit);

    double FFontSizeFactor = 1.0;
    bool FOndoShown = false;
    QTimer* FBackTimer = nullptr;
    int32_t FDefaultFontSize = 8;
    int32_t FZoom = 0;
    int32_t FPinchZoom = 0;

    bool FRaumAenderungLoeschenEnabled = false;
    bool FRaumbuchungLoeschenEnabled = false;
    bool FRaumbuchungBearbeitenEnabled = false;
    bool FZusatzunterrichtLoeschenEnabled = false;
    bool FZusatzunterrichtBearbeitenEnabled = false;
    bool FFehlzeitLoeschenEnabled = false;
    bool FFehlzeitBearbeitenEnabled = false;

    QAction* FRaumAendernPopUpCommand = nullptr;
    QAction* FRessourcenPopUpCommand = nullptr;
    QAction* FRaumbuchungPopupCommand = nullptr;
    QAction* FNeuerZusatzunterrichtPopUpCommand = nullptr;
    QAction* FNeueFehlzeitPopupCommand = nullptr;
    QAction* FBearbeitenPopUpCommand = nullptr;
    QAction* FLoeschenPopUpCommand = nullptr;
    std::vector<QMetaObject::Connection> FOndoConnections;
};
