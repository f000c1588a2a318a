#pragma once
// Driving the real program from outside, as a user meets it: a private X
// display (Xvfb) and a private session bus (dbus-daemon) per session, the
// program and its helpers as child processes, screenshots of the display,
// and a reading of the timetable grid from a screenshot by its colours
// alone (the program under test is never asked for its geometry).
//
// The expected content of the grid comes from plan logic run on the same
// plan file in this process.
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TZETDataObject;
class TZETPlan;

namespace acceptance {

// The programs built with the suite (set from the build's paths).
QString ViewerProgram();
QString ScreenshotProgram();
QString PlanServerProgram();
QString ExamplesFolder();

// Polls ACondition until it holds or ATimeoutMs pass; the event loop runs
// in between, so child processes' output and bus replies arrive.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs, int APollMs = 100);

class TAccessibleFocusEvents;

// One private display and session bus, and a home folder of their own for
// every program started in them; everything stops with the session.
class TDisplaySession
{
public:
    TDisplaySession();
    ~TDisplaySession();
    TDisplaySession(const TDisplaySession&) = delete;
    TDisplaySession& operator=(const TDisplaySession&) = delete;

    // Starts Xvfb and dbus-daemon; false (with Error()) when either fails.
    bool Start(int AWidth = 1280, int AHeight = 800);
    const QString& Error() const { return FError; }
    const QString& Display() const { return FDisplay; }
    const QString& BusAddress() const { return FBusAddress; }
    // A scratch folder that lives as long as the session.
    QString ScratchPath(const QString& AName) const;
    // The environment of the programs started in the session.
    QStringList Environment() const;

    // A screenshot of the whole display; a null image when it failed.
    QImage Screenshot() const;
    // Runs an X tool (xdotool, xwininfo) on the display; its standard output.
    QString RunXTool(const QString& AProgram, const QStringList& AArguments, int* AExitCode = nullptr) const;
    // Visible top-level windows whose title contains AText.
    QStringList WindowsTitled(const QString& AText) const;
    // A left click at a screen point and then keys (xdotool key names).
    void ClickAndType(int AX, int AY, const QStringList& AKeys) const;
    void TypeKeys(const QStringList& AKeys) const;
    // Gives the keyboard to the visible window whose title matches
    // ATitlePattern (an xdotool name pattern, matched without umlauts) and
    // types the keys; false when no such window shows. The focus and the
    // keys go in two calls: chained in one, xdotool types into the window
    // itself and gives up when the window closes on a key's press, and that
    // key stays held down on the display and repeats into the next window.
    bool TypeKeysInto(const QString& ATitlePattern, const QStringList& AKeys) const;

    // Calls a method of the viewer's automation interface on the session
    // bus; false when the call did not get a reply. AReply gets the first
    // value of the reply.
    bool CallAutomation(const QString& AMethod, const QList<QVariant>& AArguments, QVariant* AReply = nullptr) const;

    // Controls by their names, as a screen reader finds them: the programs
    // of the session publish their widgets on the accessibility bus (start
    // them with AccessibleEnvironment()). A window is found by a part of its
    // title (empty: any window of the session, a drop-down list too), a
    // control by its whole name and, where given, its role ("push button",
    // "page tab", "text", "list item", "check box", "combo box", ...); only
    // showing controls count. Each waits up to ATimeoutMs for the control.
    // The screen rectangle of the control (empty when not found).
    QRect ControlRect(const QString& AWindow, const QString& AName, const QString& ARole = QString(),
                      int ATimeoutMs = 30000) const;
    // A left click at the middle of the control, as the user clicks it.
    bool ClickControl(const QString& AWindow, const QString& AName, const QString& ARole = QString(),
                      int ATimeoutMs = 30000) const;
    // The text field clicked, its text selected and replaced by typed keys.
    bool TypeIntoField(const QString& AWindow, const QString& AName, const QString& AText,
                       int ATimeoutMs = 30000) const;
    // The names of the showing controls of a window (of every window when
    // AWindow is empty) with their roles, one per line, indented by depth:
    // for a failure's message.
    QString DescribeControls(const QString& AWindow) const;
    // The texts of the showing static texts (labels) of a window.
    QStringList LabelTexts(const QString& AWindow) const;
    // The non-empty names of the showing controls of a window, of the role
    // when one is given.
    QStringList ControlNames(const QString& AWindow, const QString& ARole = QString()) const;
    // Whether the control (found as above) is checked (a check box ticked).
    bool IsChecked(const QString& AWindow, const QString& AName, const QString& ARole = QString(),
                   int ATimeoutMs = 30000) const;
    // Whether a window of that title part is up on the accessibility bus.
    bool HasWindow(const QString& AWindow) const;
    // Whether the showing control (found as above, enabled or not) is
    // enabled; nullopt when it did not show within ATimeoutMs.
    std::optional<bool> IsEnabled(const QString& AWindow, const QString& AName, const QString& ARole = QString(),
                                  int ATimeoutMs = 30000) const;
    // The cell texts of every showing table of a window, row by row (rows
    // scrolled out of sight too), tables in the order of the walk: what a
    // screen reader reads out of a grid. Nullopt while no table shows.
    std::optional<std::vector<QStringList>> TableRows(const QString& AWindow) const;

    // A pop-up menu is a window of its own that the programs do not list
    // among their windows; a screen reader meets it through the focus, as
    // the keyboard walks its entries. ListenToFocus asks the programs of
    // the session to report focus changes (false without an accessibility
    // bus); from then on FocusedMenu gives the entries of the menu whose
    // entry last took the focus: each entry's name and whether it is
    // enabled, in the menu's order (empty while none took it).
    struct TMenuEntry
    {
        QString Name;
        bool Enabled = false;
    };
    bool ListenToFocus() const;
    std::vector<TMenuEntry> FocusedMenu() const;

private:
    QString AccessibilityConnection() const;
    mutable std::unique_ptr<TAccessibleFocusEvents> FFocusEvents;
    QTemporaryDir FScratch;
    std::unique_ptr<QProcess> FXvfb;
    std::unique_ptr<QProcess> FBus;
    QString FDisplay;
    QString FBusAddress;
    QString FError;
    QString FBusName;
    mutable QString FAccessBusName;
};

// The environment entries that make a Qt program publish its widgets on
// the session's accessibility bus.
QStringList AccessibleEnvironment();

// A child program in a session, stopped (terminated, then killed) when it goes.
class TChildProgram
{
public:
    TChildProgram(const TDisplaySession& ASession, const QString& AProgram, const QStringList& AArguments,
                  const QStringList& AExtraEnvironment = {});
    ~TChildProgram();
    bool Started() const;
    bool Running() const;
    qint64 Pid() const;
    // Peak resident memory of the running program in bytes (0 when unknown).
    int64_t PeakMemory() const;
    void Stop();
    QString Output() const;
    // Writes to the program's standard input and closes it.
    void Write(const QByteArray& AData);
    // One line of the program's output (empty after ATimeoutMs).
    QString ReadLine(int ATimeoutMs);

private:
    std::unique_ptr<QProcess> FProcess;
};

// ---------------------------------------------------------------------------
// Reading the grid

// The cells of the timetable grid on a screenshot: the x ranges of its
// columns (the row header first, then one per plan day) and the y ranges of
// its rows (the column header first, then one per time unit).
struct TGridRange
{
    int From = 0;
    int To = 0; // inclusive
    int Centre() const { return (From + To) / 2; }
    int Size() const { return To - From + 1; }
};

struct TGridPicture
{
    std::vector<TGridRange> Columns;
    std::vector<TGridRange> Rows;
    bool Found() const { return Columns.size() >= 2 && Rows.size() >= 2; }
    int DayCount() const { return int(Columns.size()) - 1; }
    int UnitCount() const { return int(Rows.size()) - 1; }
};

// Finds the grid by its header colour (the band of the column headers and
// the strip of the row headers) and the lines between its cells.
TGridPicture LocateGrid(const QImage& AImage, QRgb AHeaderColor);

// One item the plan says the object's grid shows: its day column, first
// unit row and rows spanned; Checked is false where the grid's tabs or
// calendar may hide it; a changed entry carries its change colour.
struct TExpectedItem
{
    int Day = 0;
    int Row = 0;
    int Height = 1;
    bool Checked = true;
    bool Changed = false;
    QRgb ChangeColor = 0;
    QString Text;
};

struct TExpectedPlan
{
    std::vector<TExpectedItem> Items;
    int Week = 0;
    // Day columns and unit rows the plan's time frame has.
    int Days = 0;
    int Units = 0;
    // Cells the grid may mark without an item (lesson-free days), by day
    // and unit row; neither required free nor taken.
    std::vector<std::vector<bool>> Marked;
};

// The week the timetable opens on: today's plan week, else the first.
int ShownWeek(const TZETPlan* APlan);
// The items of the object's timetable in the plan week, with published
// changes, as the viewer's start view shows them.
TExpectedPlan ExpectedItems(const TZETDataObject* AObject, int AWeek);

// The free-cell, header and today-header colours of the viewer's default
// colour scheme.
QRgb FreeCellColor();
QRgb HeaderColor();
QRgb TodayColor();

// Compares the picture with the plan: every checked item's cells hold an
// item (not the free-cell colour), every cell that no item of the plan
// touches is free, and every changed item shows its change colour in its
// caption. The mismatches, one line each (empty: the picture is right).
QStringList CompareGrid(const QImage& AImage, const TGridPicture& AGrid, const TExpectedPlan& APlan);

// A screen point in a free cell of the picture (from the plan), for a click
// that selects no entry; false when every cell is taken.
bool FreeCellPoint(const TGridPicture& AGrid, const TExpectedPlan& APlan, int& AX, int& AY);

// The first checked, unchanged item that no other item of its day shares a
// row with, so that a click in its cells selects it and nothing else; null
// when there is none.
const TExpectedItem* LessonAloneInItsCells(const TExpectedPlan& APlan);

} // namespace acceptance
