#pragma once
// The task list: the tasks of the plan calendar and of every loaded
// additional calendar that the user may see, read-only, coloured by state
// and priority. It runs as the full list of the calendar screen's page
// "Aufgaben" and as the task pane of the time view; from the pane a task can
// be dragged onto the scheduler, where it becomes a calendar entry.
//
// The commands ("Neue Aufgabe", "Bearbeiten", "Löschen", "Duplizieren") are
// the view's own actions (Command), shown in its tool bar; a screen that has
// ribbon buttons for them triggers these actions. They follow the focus and
// the right "Tesmar.EditCalendarTasks" at level 2, and a disabled one says
// why in its tool tip.
#include "calendar/uCalendarListView.h"
#include "views/fTesmarListForm.h"

#include "controls/VclColors.h"

#include <QMimeData>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>

class QToolBar;
class TAufgabenDS;
class TCalendarAufgabenViewForm;
class TMarletMsgBox;
class TZETAufgabe;

// The grid layouts of the full list and of the pane.
extern const char* const STaskListLayoutKey;
extern const char* const STaskPaneLayoutKey;
// Sets the layout key of the next task list created (the full list's key or
// the pane's); the calendar views call it before they create the list.
void SetTaskListLayoutKey(bool AFullList);
QString TaskListLayoutKey();

// What a drag from the task pane carries: the list it started from and the
// task. Other widgets see the format MimeType holding the task's GUID.
class TAufgabeDragObject : public QMimeData
{
public:
    static const char* const MimeType;
    TAufgabeDragObject(TCalendarAufgabenViewForm* AFromObject, TZETAufgabe* AAufgabe);

    TCalendarAufgabenViewForm* FromObject() const { return FFromObject; }
    TZETAufgabe* Aufgabe() const { return FAufgabe; }

private:
    QPointer<TCalendarAufgabenViewForm> FFromObject;
    TZETAufgabe* FAufgabe;
};

// The task of a drag, nil when AData is none of ours or the task is no
// longer among the tasks the user may see (a drag outlives nothing, but the
// pointer is checked all the same).
TZETAufgabe* DraggedAufgabe(const QMimeData* AData);

// The grid of the list: starts the drags of the pane.
class TAufgabenGrid : public TCalendarListGrid
{
public:
    explicit TAufgabenGrid(TCalendarAufgabenViewForm* AForm, QWidget* AParent = nullptr);

protected:
    void startDrag(Qt::DropActions ASupportedActions) override;

private:
    TCalendarAufgabenViewForm* FForm;
};

class TCalendarAufgabenViewForm : public TTesmarListForm
{
    MARLET_FORM_CLASS(TCalendarAufgabenViewForm, TTesmarListForm)
public:
    // The command names, as the main window's commands are called.
    static const char* const NeueAufgabeCommand;
    static const char* const BearbeitenCommand;
    static const char* const LoeschenCommand;
    static const char* const DuplizierenCommand;

    explicit TCalendarAufgabenViewForm(QWidget* AOwner = nullptr);
    ~TCalendarAufgabenViewForm() override;

    // The instance that exists, nil when none.
    static TCalendarAufgabenViewForm* Current();

    // Whether this list is the time view's pane (its layout key is the
    // pane's): only the pane starts drags.
    bool IsPane() const { return FPane; }
    const QString& GridViewLayout() const { return FGridViewLayout; }
    QTableView* ElementsGrid() const { return FGrid; }
    TAufgabenDS* DataSource() const { return FDataSource.get(); }
    QToolBar* ToolBar() const { return FToolBar; }
    QAction* Command(const QString& AName) const;
    TMarletMsgBox* LoeschenMsgBox() const { return FLoeschenMsgBox.get(); }

    // The task of the focused row, nil when none is focused.
    TZETAufgabe* Aufgabe() const;
    // Focuses the row of the task; false when it is not listed.
    bool FocusAufgabe(const TZETAufgabe* AAufgabe);
    // The row of a task, -1 when it is not listed.
    int32_t RowOf(const TZETAufgabe* AAufgabe) const;

    void NeueAufgabe();
    void AufgabeBearbeiten();
    // Deletes the selected tasks after the question.
    void AufgabenLoeschen();
    // Copies the focused task into its calendar and focuses the copy.
    void AufgabeDuplizieren();

    void UpdateContent(QObject* Sender = nullptr) override;
    // The printout: headed "Aufgaben", its page settings kept as "CalendarTasksGrid".
    QString ListTitle() const override;
    QString PrintSettingsName() const override;
    // Reloads the additional calendars, then UpdateContent.
    void RefreshContent() override;
    void UpdateCommands();

    // The drag object of the focused task (nil when none is focused).
    std::unique_ptr<TAufgabeDragObject> CreateDragObject();

    // The colours of a task's data cell on the background ABackground:
    // cancelled on the button face, completed on the window background,
    // overdue in scheduler colour 25 on its own background, any other on
    // scheduler colour 24 in a colour that contrasts with it.
    static void CellColors(const TZETAufgabe* AAufgabe, TColor ABackground, TColor& ABack, TColor& AFont);

    // The rights check; the signed-in user's rights unless a caller (a test)
    // puts another in.
    std::function<bool(const QString& APolicy, int32_t ALevel)> HasRight;
    // Runs a drag (QDrag::exec by default); tests take the object instead.
    std::function<void(std::unique_ptr<TAufgabeDragObject> AnObject)> OnStartDrag;

private:
    bool MayEdit() const;
    void StoreLayout();

    bool FPane = false;
    QString FGridViewLayout;
    TAufgabenGrid* FGrid;
    QToolBar* FToolBar;
    std::unique_ptr<TAufgabenDS> FDataSource;
    class TColorModel;
    TColorModel* FColorModel;
    std::unique_ptr<TMarletMsgBox> FLoeschenMsgBox;
};
