#pragma once
// The base of embedded views whose content is one list (a table or a tree):
// while such a view exists it serves the main window's list commands
// ("Alle expandieren", "Alle schließen", "In Ablage kopieren",
// "Exportieren", "Spalten ein-/ausblenden") on its list, and the list bar
// shows. Printing a list waits for the list printouts: "Drucken" stays with
// its reason.
#include "views/fTesmarView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <vector>

class QListWidget;

class TTesmarListForm : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TTesmarListForm, TTesmarViewForm)
public:
    // The list commands, in the list bar's order.
    static const char* const ListCommands[5];

    explicit TTesmarListForm(QWidget* AOwner = nullptr);
    ~TTesmarListForm() override;

    QAbstractItemView* Grid() const { return FGrid; }
    void SetGrid(QAbstractItemView* AGrid);

    // Run at creation, before the commands are bound; empty here.
    virtual void InitListView() {}
    // Enables the list commands exactly when a list is set. Views call it
    // when their state changes.
    virtual void UpdateListCommands();
    virtual bool ListFlag() const { return false; }

    // The commands' actions on the list.
    void ExportList();
    void CustomizeColumns();
    void CopyListToClipboard();
    void ExpandAllGroups();
    void CollapseAllGroups();
    // The open column chooser, nil when none is shown.
    QDialog* ColumnsDialog() const { return FColumnsDialog; }

protected:
    void DoCreate() override;

private:
    void BindCommands();
    void ReleaseCommands();

    QPointer<QAbstractItemView> FGrid;
    QPointer<QDialog> FColumnsDialog;
    std::vector<QPointer<QAction>> FBound;
    std::vector<QMetaObject::Connection> FConnections;
};
