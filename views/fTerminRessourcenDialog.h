#pragma once
// Books resources (projectors, laptop trolleys and the like) for one plan
// entry of a lesson: the entry's details, what is assigned to it, and the
// resources that may still be booked with what occupies them. Every add,
// replace and remove changes the entry's assignment in the plan at once
// (and so goes into the change log); there is nothing to confirm.
#include "controls/fAbstractForm.h"

class QComboBox;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidgetItem;
class TMarletDataObject;
class TMarletListView;
class TZETPlaneintrag;
class TZETPlanobjekt;
class TZETRessource;

class TTerminRessourcenDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TTerminRessourcenDialog, TAbstractForm)
public:
    explicit TTerminRessourcenDialog(QWidget* AOwner = nullptr);

    // The entry (not owned) and the object whose plan it was taken from.
    TZETPlaneintrag* Planeintrag() const { return FPlaneintrag; }
    TZETPlanobjekt* Planobjekt() const { return FPlanobjekt; }
    void SetPlaneintrag(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt);

    TMarletListView* ValueList() const { return FValueList; }
    TMarletListView* AuswahlListView() const { return FAuswahlListView; }
    TMarletListView* RessourcenListView() const { return FRessourcenListView; }
    QComboBox* KategorieComboBox() const { return FKategorieComboBox; }
    QComboBox* MerkmalComboBox() const { return FMerkmalComboBox; }
    QPushButton* HinzufuegenButton() const { return FHinzufuegenButton; }
    QPushButton* ErsetzenButton() const { return FErsetzenButton; }
    QPushButton* EntfernenButton() const { return FEntfernenButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    QTabWidget* AuswahlPageControl() const { return FAuswahlPageControl; }
    QTabWidget* RessourcenPageControl() const { return FRessourcenPageControl; }
    bool RessourcenTabVisible() const;

    // Fills the filters and everything else (run when the dialog shows).
    void FormShow();
    void FullRefresh();
    void RessourcenFilterChange();
    void UpdateButtons();
    void HinzufuegenButtonClick();
    void ErsetzenButtonClick();
    void EntfernenButtonClick();

    // The image of an item by the object's kind, and its state image: 0
    // when the object is busy elsewhere in the entry's span, else -1.
    static int32_t ItemImageIndex(const QTreeWidgetItem* AItem);
    static int32_t ItemStateIndex(const QTreeWidgetItem* AItem);
    // Whether the current user may book the resource (offline: every one).
    static bool MayBook(const TZETRessource* ARessource);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void FillAssigned();
    void FillAvailable();
    TMarletDataObject* SelectedAssigned() const;
    TZETRessource* SelectedResource() const;

    TZETPlaneintrag* FPlaneintrag = nullptr;
    TZETPlanobjekt* FPlanobjekt = nullptr;
    bool FShown = false;
    int32_t FFilling = 0;
    // Kept with the placement: the choice's width, the assigned list's height.
    int32_t FAuswahlBreite = -1;
    int32_t FRessourcenHoehe = -1;

    QSplitter* FSplitter = nullptr;
    QSplitter* FLeftSplitter = nullptr;
    TMarletListView* FValueList = nullptr;
    TMarletListView* FAuswahlListView = nullptr;
    TMarletListView* FRessourcenListView = nullptr;
    QTabWidget* FAuswahlPageControl = nullptr;
    QTabWidget* FRessourcenPageControl = nullptr;
    QComboBox* FKategorieComboBox = nullptr;
    QComboBox* FMerkmalComboBox = nullptr;
    QPushButton* FHinzufuegenButton = nullptr;
    QPushButton* FErsetzenButton = nullptr;
    QPushButton* FEntfernenButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};

// Shows the dialog for the entry; true exactly when it was closed with
// "Schließen" (the close box gives false; the bookings stay either way).
bool ExecuteTerminRessourcenDialog(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt);
