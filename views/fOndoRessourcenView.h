#pragma once
// The viewer's "Raum-Ressourcen" screen: one room's resources, and beside
// them every other available resource with its state. Resources move into
// the room by name, by their 13-character barcode or by selected rows, and
// out again by the button of their row; a move changes the resource's
// current room in the plan.
#include "views/fTesmarListForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
class TRessourcenEinsatzDataSource;
class TZETRaum;
class TZETRessource;
class TZETViewInfo;

class TOndoRessourcenViewForm : public TTesmarListForm
{
    MARLET_FORM_CLASS(TOndoRessourcenViewForm, TTesmarListForm)
public:
    static const QString LayoutKey;

    explicit TOndoRessourcenViewForm(QWidget* AOwner = nullptr);
    ~TOndoRessourcenViewForm() override;
    static TOndoRessourcenViewForm* Instance();

    void UpdateContent(QObject* Sender) override;
    void RefreshContent() override;
    void UpdateListCommands() override;
    // The printed list is the resources list, under its heading.
    QString ListTitle() const override;

    TZETRaum* Raum() const;
    void ShowRaum(TZETRaum* ARaum);
    void GotoPrev();
    void GotoNext();
    void ChooseRoom();
    // The resource whose barcode is the field's text (13 characters), chosen
    // in the name box; otherwise the choice is cleared.
    void ChooseByBarcode();
    TZETRessource* ChosenRessource() const;
    void AddResources();
    void RemoveResource(TZETRessource* ARessource);

    QTableView* RessourcenGridView() const { return FRessourcenGrid; }
    TRessourcenEinsatzDataSource* DataSource() const { return FDataSource; }
    QTableView* RoomGridView() const { return FRoomGrid; }
    QStandardItemModel* RoomModel() const { return FRoomModel; }
    QComboBox* NameComboBox() const { return FNameComboBox; }
    QLineEdit* BarcodeTextEdit() const { return FBarcodeEdit; }
    QLabel* MarkiertLabel() const { return FMarkiertLabel; }
    QPushButton* AddButton() const { return FAddButton; }
    QPushButton* HeaderButton() const { return FHeaderButton; }
    QLabel* FooterLabel() const { return FFooterLabel; }

protected:
    void InitListView() override;

private:
    void SelectStartRoom();
    void FillResources();
    void FillRoomResources();
    void Moved();

    TZETViewInfo* FViewInfo = nullptr; // owned
    TRessourcenEinsatzDataSource* FDataSource = nullptr;
    QTableView* FRessourcenGrid = nullptr;
    QTableView* FRoomGrid = nullptr;
    QStandardItemModel* FRoomModel = nullptr;
    QToolButton* FPrevButton = nullptr;
    QToolButton* FNextButton = nullptr;
    QPushButton* FHeaderButton = nullptr;
    QComboBox* FNameComboBox = nullptr;
    QLineEdit* FBarcodeEdit = nullptr;
    QLabel* FMarkiertLabel = nullptr;
    QPushButton* FAddButton = nullptr;
    QLabel* FFooterLabel = nullptr;
    bool FFilling = false;
    // Without a stored layout the resources' columns take the width of
    // their content once they are first filled.
    bool FColumnsSized = false;
};
