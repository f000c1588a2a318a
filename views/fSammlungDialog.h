#pragma once
// The collection editor: which classes, teachers, rooms and subjects belong
// to a collection, one check box per list and per object. Changes take
// effect at once.
#include "controls/fAbstractDialog.h"

class QKeyEvent;
class QPushButton;
class QTreeView;
class TSammlungDataSource;
class TZETViewInfo;

class TSammlungDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TSammlungDialog, TAbstractDialog)
public:
    explicit TSammlungDialog(QWidget* AOwner = nullptr);

    // The collection (not owned) over the open plan's four lists.
    void SetSammlung(TZETViewInfo* ASammlung);
    TSammlungDataSource* DataSource() const { return FDataSource; }
    QTreeView* SammlungTreeList() const { return FTree; }
    QPushButton* CloseButton() const { return FCloseButton; }
    void AlleExpandieren();
    void AlleSchliessen();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    TSammlungDataSource* FDataSource;
    QTreeView* FTree;
    QPushButton* FCloseButton;
};

// Shows the editor on the collection ("Schließen" closes it); true on OK.
bool ExecuteSammlungDialog(TZETViewInfo* ASammlung);
