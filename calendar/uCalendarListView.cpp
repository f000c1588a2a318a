/*
 * Supplies the parts shared by list pages: a table that jumps to the row whose text begins with
 * what was typed, a tool bar built from named commands, and a delete question. A page builds its
 * tool bar from the command list, then looks the actions up by object name to switch them on or
 * off. The setup and skin functions work on a grid that is passed in, and the skin can be applied
 * again when the options change.
 */
#include "calendar/uCalendarListView.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

#include "controls/uColors.h"
#include "controls/uSkinStyleSheets.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "views/uOptions.h"

namespace uCalendarListView_ {
MARLET_RESOURCESTRING(SClBestaetigen, "Bestätigen");
} // namespace uCalendarListView_

TCalendarListGrid::TCalendarListGrid(int ASearchColumn, QWidget* AParent)
    : QTableView(AParent), FSearchColumn(ASearchColumn)
{
}

void TCalendarListGrid::keyboardSearch(const QString& ASearch)
{
    const QAbstractItemModel* list = model();
    // An empty list must leave here, because the search below takes row numbers modulo the row
    // count.
    if (!list || ASearch.isEmpty() || list->rowCount() == 0)
        return;
    if (!FLastKey.isValid() || FLastKey.elapsed() > QApplication::keyboardInputInterval())
        FTyped.clear();
    // Restarted with every key, so the interval counts from the last letter, not from the first.
    FLastKey.start();
    // A new search starts after the focused row, so that the same letter
    // again finds the next row; a longer text may still fit the focused row.
    const bool fresh = FTyped.isEmpty();
    FTyped += ASearch;
    const int rows = list->rowCount();
    const int focused = currentIndex().isValid() ? currentIndex().row() : -1;
    const int from = fresh ? focused + 1 : std::max(focused, 0);
    for (int i = 0; i < rows; ++i) {
        // The modulo wraps the search past the last row: with 5 rows and row 4 focused, a fresh
        // search starts at 5, so it looks at row 0 first and at row 4 last.
        const QModelIndex cell = list->index((from + i) % rows, FSearchColumn);
        if ((list->flags(cell) & Qt::ItemIsSelectable)
            && cell.data().toString().startsWith(FTyped, Qt::CaseInsensitive)) {
            setCurrentIndex(cell);
            return;
        }
    }
}

QToolBar* CreateCalendarListToolBar(QWidget* AParent, std::initializer_list<TCalendarListCommand> ACommands)
{
    auto* bar = new QToolBar(AParent);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const TCalendarListCommand& c : ACommands) {
        QAction* a = bar->addAction(QString::fromUtf8(c.Text));
        a->setObjectName(QString::fromLatin1(c.Name));
        // AParent is the context object, so the handler is no longer called once that widget is
        // destroyed. The connection keeps its own copy of the handler, as the command list may be
        // a temporary.
        QObject::connect(a, &QAction::triggered, AParent, c.Handler);
    }
    return bar;
}

QAction* FindCalendarListCommand(const QToolBar* AToolBar, const QString& AName)
{
    for (QAction* a : AToolBar->actions())
        if (a->objectName() == AName)
            return a;
    return nullptr;
}

void SetCalendarListCommand(QAction* AnAction, bool AEnabled, const QString& AReason)
{
    // Null is accepted, so the result of FindCalendarListCommand can be passed on unchecked.
    if (!AnAction)
        return;
    AnAction->setEnabled(AEnabled);
    AnAction->setToolTip(AEnabled ? QString() : AReason);
}

void InitCalendarListGrid(QTableView* AGrid)
{
    AGrid->setObjectName(QStringLiteral("ElementsGrid"));
    AGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    AGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AGrid->setShowGrid(false);
    AGrid->setContextMenuPolicy(Qt::NoContextMenu);
    AGrid->verticalHeader()->setDefaultSectionSize(AGrid->fontMetrics().height() + 6);
    AGrid->horizontalHeader()->setStretchLastSection(true);
    AGrid->horizontalHeader()->setHighlightSections(false);
}

void ApplyCalendarListSkin(QTableView* AGrid)
{
    const QString skin = GetOptions() ? GetSkinNameByIndex(GetOptions()->Skin()) : QString();
    const QString sheet =
        skin.isEmpty() ? QString() : platform::SkinScrollBarStyleSheet(platform::SkinControlColorsByName(skin));
    // Setting a style sheet makes Qt restyle the widget, so an unchanged one is not set again; an
    // empty one takes an earlier skin off.
    for (QScrollBar* bar : {AGrid->verticalScrollBar(), AGrid->horizontalScrollBar()})
        if (bar->styleSheet() != sheet)
            bar->setStyleSheet(sheet);
}

std::unique_ptr<TMarletMsgBox> CreateLoeschenMsgBox(const QStringList& ALines)
{
    auto box = std::make_unique<TMarletMsgBox>();
    box->Buttons = TMarletMsgBoxBtns::mbbYesNo;
    box->Icon = TMarletMsgBoxIcon::mbiQuestion;
    box->Caption = platform::ResStr(uCalendarListView_::SClBestaetigen);
    box->DefaultButton = 2;
    box->SetMsgText(ALines);
    return box;
}
