#pragma once
// The base of embedded views whose content is one list (a table or a tree):
// while such a view exists it serves the main window's list commands
// ("Alle expandieren", "Alle schließen", "In Ablage kopieren",
// "Exportieren", "Spalten ein-/ausblenden", and "Drucken" with "Vorschau",
// "Seite einrichten" and "Druckformat") on its list, and the list bar
// shows. The printout comes from the printing library, which sits above
// this one and installs it in Printing().
#include "views/fTesmarView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QListWidget;

class TTesmarListForm : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TTesmarListForm, TTesmarViewForm)
public:
    // The list commands, in the list bar's order.
    static const char* const ListCommands[5];
    // The print commands: "Drucken" and its menu.
    static const char* const PrintCommands[4];

    // The list printout: print with the print dialog, preview, page setup
    // and the print format's design window. Without them the print commands
    // stay off with their reason.
    struct TListPrinting
    {
        std::function<void(TTesmarListForm& AForm)> Print;
        std::function<void(TTesmarListForm& AForm)> Preview;
        std::function<void(TTesmarListForm& AForm)> PageSetup;
        std::function<void(TTesmarListForm& AForm)> Design;
    };
    static TListPrinting& Printing();

    explicit TTesmarListForm(QWidget* AOwner = nullptr);
    ~TTesmarListForm() override;

    QAbstractItemView* Grid() const { return FGrid; }
    void SetGrid(QAbstractItemView* AGrid);

    // Run at creation, before the commands are bound; empty here.
    virtual void InitListView() {}
    // Enables the list commands exactly when a list is set (expanding and
    // collapsing for a tree, copying with a selection). Views call it when
    // their state changes.
    virtual void UpdateListCommands();
    virtual bool ListFlag() const { return false; }
    // The title of the printout; the window title here.
    virtual QString ListTitle() const { return windowTitle(); }
    // The key of the printout's page settings below "LinkSettings": the
    // view's object name unless a view keeps them under a name of its own.
    virtual QString PrintSettingsName() const;

    // The commands' actions on the list.
    void ExportList();
    void CustomizeColumns();
    void CopyListToClipboard();
    void ExpandAllGroups();
    void CollapseAllGroups();
    void PrintList();
    void PreviewList();
    void PageSetupList();
    void DesignList();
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
    QMetaObject::Connection FSelectionConnection;
};
