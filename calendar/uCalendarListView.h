#pragma once
// What the calendar's list pages (the task list and the entries list) have
// in common: a tool bar of named commands whose disabled ones say why, a
// read-only grid of whole rows, and the yes/no question before deleting.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <initializer_list>
#include <memory>

class QAction;
class QToolBar;
class QWidget;
class TMarletMsgBox;

// The lists' grid: typing searches the title column from the row after the
// focused one (the letters typed in quick succession as one text), never
// stopping on a row that cannot be selected, such as a group caption.
class TCalendarListGrid : public QTableView
{
public:
    TCalendarListGrid(int ASearchColumn, QWidget* AParent);
    void keyboardSearch(const QString& ASearch) override;

private:
    int FSearchColumn;
    QString FTyped;
    QElapsedTimer FLastKey;
};

struct TCalendarListCommand
{
    const char* Name;   // the action's object name
    const char* Text;   // UTF-8
    std::function<void()> Handler;
};

// A tool bar with one action per command, in the given order.
QToolBar* CreateCalendarListToolBar(QWidget* AParent, std::initializer_list<TCalendarListCommand> ACommands);
// The tool bar's action of that name, nil when none.
QAction* FindCalendarListCommand(const QToolBar* AToolBar, const QString& AName);
// Enables the command; a disabled one gets AReason as its tool tip.
void SetCalendarListCommand(QAction* AnAction, bool AEnabled, const QString& AReason);
// Whole rows, several at a time, no editing, no grid lines, no popup menu.
void InitCalendarListGrid(QTableView* AGrid);
// The grid's scroll bars take the colours of the options' skin, as the
// timetable grid's do; without a skin they keep the native style.
void ApplyCalendarListSkin(QTableView* AGrid);
// A yes/no question with No as its default, caption "Bestätigen".
std::unique_ptr<TMarletMsgBox> CreateLoeschenMsgBox(const QStringList& ALines);
