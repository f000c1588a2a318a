#pragma once
// The entries list: every calendar entry the user may see, of the plan
// calendar and of every loaded additional calendar (also those hidden in the
// time view), read-only, sorted by start. A filter line keeps the rows that
// contain its text in any column. The entries can be exported to an
// iCalendar file ("Exportieren") and, as the table shows them, through the
// list export (the list form's "Liste exportieren").
//
// The commands are the view's own actions (Command) in its tool bar, named
// as the main window's commands; a screen with ribbon buttons for them
// triggers these actions. New entries and editing need the calendar entry
// editor, which the program hands in through ExecuteKalendereintragDialogHook;
// without it those commands stay disabled and say why.
#include "views/fTesmarListForm.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class QSortFilterProxyModel;
class QTableView;
class QToolBar;
class TKalendereintraegeDS;
class TMarletMsgBox;
class TZETDataObject;
class TZETKalendereintrag;

// The calendar entry editor: edits ATermin (nil: a new entry), seen from
// APlanobjekt, over AStart .. AEnd; ANeu gets a created entry; true on OK.
using TExecuteKalendereintragDialog = std::function<bool(TZETKalendereintrag* ATermin, TZETDataObject* APlanobjekt,
                                                         TZETKalendereintrag*& ANeu, double AStart, double AEnd,
                                                         bool AAllDay)>;
// Empty until the editor's unit or the program sets it.
TExecuteKalendereintragDialog& ExecuteKalendereintragDialogHook();

// The groups of the "Start" column, relative to today, in date order; a
// week starts on Monday. Yesterday, today and tomorrow are groups of their
// own, also where they lie in the last or the next week.
enum class TStartGruppe {
    sgOhneDatum,            // "Kein Datum": start 0
    sgAelter,               // "Älter": before last week
    sgLetzteWoche,          // "Letzte Woche"
    sgFrueherDieseWoche,    // "Früher in dieser Woche"
    sgGestern,              // "Gestern"
    sgHeute,                // "Heute"
    sgMorgen,               // "Morgen"
    sgSpaeterDieseWoche,    // "Später in dieser Woche"
    sgNaechsteWoche,        // "Nächste Woche"
    sgSpaeter               // "Später": after next week
};
TStartGruppe GetStartGruppe(double AStart, double AHeute);
QString GetStartGruppeText(TStartGruppe AGruppe);

class TCalendarElementsViewForm : public TTesmarListForm
{
    MARLET_FORM_CLASS(TCalendarElementsViewForm, TTesmarListForm)
public:
    static const char* const LayoutKey;
    // The command names.
    static const char* const NeuesEreignisCommand;
    static const char* const NeuesGanztaegigesEreignisCommand;
    static const char* const BearbeitenCommand;
    static const char* const LoeschenCommand;
    static const char* const DuplizierenCommand;
    static const char* const ExportierenCommand;
    static const char* const SpaltenCommand;

    explicit TCalendarElementsViewForm(QWidget* AOwner = nullptr);
    ~TCalendarElementsViewForm() override;

    // The instance that exists, nil when none.
    static TCalendarElementsViewForm* Instance();

    QTableView* ElementsGrid() const { return FGrid; }
    TKalendereintraegeDS* DataSource() const { return FDataSource.get(); }
    QLineEdit* FilterEdit() const { return FFilter; }
    QToolBar* ToolBar() const { return FToolBar; }
    QAction* Command(const QString& AName) const;
    TMarletMsgBox* TermineLoeschenMsgBox() const { return FTermineLoeschenMsgBox.get(); }

    // The rows are grouped by their start relative to today (the default):
    // each group begins with a caption row that spans the grid and holds no
    // entry. Off, the rows stand without captions.
    bool GroupByStart() const;
    void SetGroupByStart(bool AValue);

    // The grid's rows as shown (filtered, sorted, with the group captions)
    // and their entries (nil for a caption row).
    int32_t RowCount() const;
    TZETKalendereintrag* EntryAt(int32_t ARow) const;
    // The shown row of the entry, -1 when it is not shown.
    int32_t RowOf(const TZETKalendereintrag* AEintrag) const;
    // The entry of the focused row, nil when none.
    TZETKalendereintrag* FocusedEintrag() const;
    bool FocusEintrag(const TZETKalendereintrag* AEintrag);

    void UpdateContent(QObject* Sender = nullptr) override;
    // The printout: headed "Ereignisse", its page settings kept as "CalendarElementsGrid".
    QString ListTitle() const override;
    QString PrintSettingsName() const override;
    // Reloads the additional calendars, then UpdateContent.
    void RefreshContent() override;
    void UpdateCommands();

    void NeuesEreignis(bool AAllDay);
    void Bearbeiten();
    // Deletes the selected rows after the question; every loaded additional
    // calendar is saved.
    void Loeschen();
    void Duplizieren();
    // Writes the shown rows' entries into an iCalendar file chosen in the
    // save dialog; false when cancelled, empty or not written (an error box
    // says why).
    bool Exportieren();

    // The rights check; the signed-in user's rights unless a caller (a test)
    // puts another in.
    std::function<bool(const QString& APolicy, int32_t ALevel)> HasRight;
    // The save dialog of Exportieren: the file name, empty when cancelled.
    std::function<QString(QWidget* AParent)> OnSaveICalendar;

private:
    bool MayEdit() const;
    // The caption rows span the grid.
    void SpanCaptions();
    void StoreLayout();

    QToolBar* FToolBar;
    QLineEdit* FFilter;
    QTableView* FGrid = nullptr;
    std::unique_ptr<TKalendereintraegeDS> FDataSource;
    class TElementsModel;
    TElementsModel* FModel;
    class TGroupModel;
    TGroupModel* FGroups = nullptr;
    std::unique_ptr<TMarletMsgBox> FTermineLoeschenMsgBox;
    std::unique_ptr<TMarletMsgBox> FExportMsgBox;
};
