#pragma once
// The management of the print formats: the list with its commands, the
// dialogs for a new format, a duplicate and a new name, the contents of a
// collective format, and the import of a print-format file.
#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TMarletFormStorage;
class TZETDruckformat;
class TZETSammeldruckformat;

// The name dialogs: a new format (with its type), a duplicate, a new name.
class TDruckformatNameDialog : public QDialog
{
public:
    enum class TModus { Neu, Kopie, Umbenennen };
    TDruckformatNameDialog(TModus AModus, TZETDruckformat* ADruckformat, QWidget* AParent = nullptr);

    QLineEdit* NameEdit = nullptr;
    QComboBox* TypComboBox = nullptr; // the new-format dialog only
    QLabel* TypDisplayLabel = nullptr; // the other two
    QPushButton* OKButton = nullptr;
    // The new format or the copy after OK; the renamed format.
    TZETDruckformat* Druckformat() const { return FDruckformat; }

    // Creates, copies or renames, saves the storage and closes.
    void accept() override;

private:
    TModus FModus;
    TZETDruckformat* FDruckformat;
};

class TSammeldruckformatDialog : public QDialog
{
public:
    explicit TSammeldruckformatDialog(TZETSammeldruckformat* ASammeldruckformat, QWidget* AParent = nullptr);

    QTreeWidget* LeftListView = nullptr;
    QTreeWidget* RightListView = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* UpButton = nullptr;
    QPushButton* DownButton = nullptr;

    void Hinzufuegen();
    void Entfernen();
    void Hoch();
    void Runter();
    void UpdateButtons();
    // The contained formats become those of the left list, in order.
    void accept() override;

private:
    TZETSammeldruckformat* FSammeldruckformat;
};

class TDruckformateDialog : public QDialog
{
public:
    explicit TDruckformateDialog(QWidget* AParent = nullptr);
    // Keeps the window's placement (when it was shown) under "Druckformate".
    ~TDruckformateDialog() override;

    QTreeWidget* ListView = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* RenameButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* EditButton = nullptr;
    QPushButton* ImportButton = nullptr;
    QPushButton* RefreshButton = nullptr;

    TZETDruckformat* Selected() const;
    void Refill();
    void UpdateButtons();
    // The commands; the name and confirmation dialogs are shown modally.
    void Delete();
    void Import(const QString& AFileName);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    std::unique_ptr<TMarletFormStorage> FPlacement;
    bool FPlaced = false;
};

bool ExecuteNewDruckformatDialog(TZETDruckformat*& ADruckformat, QWidget* AParent = nullptr);
bool ExecuteCopyDruckformatDialog(TZETDruckformat* ADruckformat, TZETDruckformat*& ACopy, QWidget* AParent = nullptr);
bool ExecuteRenameDruckformatDialog(TZETDruckformat* ADruckformat, QWidget* AParent = nullptr);
bool ExecuteSammeldruckformatDialog(TZETSammeldruckformat* ASammeldruckformat, QWidget* AParent = nullptr);
// Edits a format: a collective format in its dialog; the others need the
// design windows (EditDruckformatAvailable says whether a format has one).
void EditDruckformat(TZETDruckformat* ADruckformat, QWidget* AParent = nullptr);
bool EditDruckformatAvailable(const TZETDruckformat* ADruckformat);
void ExecuteDruckformateDialog(QWidget* AParent = nullptr);
// Imports a print-format file into the process-wide storage: a format of
// the same identity is overwritten, the others are added; the storage is
// saved and loaded again so that references among them resolve. An
// unreadable file raises before anything is imported.
void ImportDruckformate(const QString& AFileName);
