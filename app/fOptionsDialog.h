#pragma once
// The options dialog "Tesmar Optionen": the per-user options, the school's
// owner details of the site information and the view colours, page by page
// with the page list on the left. Every control edits one stored value; the
// dialog fills them when it opens and writes them back only when it is
// closed with OK and every check passed. Stored passwords are never put into
// a box: a password box stays empty, says by its placeholder that a password
// is stored, and an empty pair keeps it ("Entfernen" clears it).
#include "controls/fAbstractDialog.h"
#include "views/uOptions.h"

#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QTabWidget;

// A colour box: shows its Windows colour value and picks a new one.
class TOptionsColorBox : public QPushButton
{
public:
    explicit TOptionsColorBox(QWidget* AParent);
    int32_t Value() const { return FValue; }
    void SetValue(int32_t AValue);
    std::function<void()> OnChange;

private:
    int32_t FValue = 0;
};

class TOptionsDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TOptionsDialog, TAbstractDialog)
public:
    // One control and the stored value it edits; Key is the option key (or
    // the owner field, or the colour) it stands for.
    struct TBinding
    {
        QString Page;
        QString Key;
        QWidget* Control = nullptr;
        std::function<void()> Load;
        std::function<void()> Store;
    };
    // Two masked boxes of one password.
    struct TPasswordPair
    {
        QString Key;
        QLineEdit* Box = nullptr;
        QLineEdit* Confirm = nullptr;
        QPushButton* Clear = nullptr;
        bool Stored = false;
        bool Cleared = false;
        std::function<bool()> IsSet;
        std::function<void(const QString&)> Set;
    };

    explicit TOptionsDialog(QWidget* AOwner = nullptr);
    // Keeps the page shown while the page list is still there.
    ~TOptionsDialog() override;

    // Selects the page of a start tab (optDefault keeps the current one).
    void SelectStartPage(TZETOptionsTabs ATab);
    // Selects a page by its caption; false when there is none.
    bool SelectPage(const QString& ACaption);
    QString ActivePage() const;
    QStringList PageCaptions() const;

    const std::vector<TBinding>& Bindings() const { return FBindings; }
    const std::vector<TPasswordPair>& PasswordPairs() const { return FPasswords; }
    // The control of a key, or nullptr.
    QWidget* Control(const QString& AKey) const;
    TPasswordPair* PasswordPair(const QString& AKey);

    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    QLabel* MissingDataPanel() const { return FMissingData; }
    QComboBox* LandBox() const { return FLand; }
    QComboBox* RegionBox() const { return FRegion; }
    QRadioButton* StartModeButton(TTesmarStartFileMode AMode) const;
    QLineEdit* StartFileBox() const { return FStartFile; }

    // Fills every control from the stored values (what showing it does).
    void Fill();
    // The OK road: checks, writes and saves; false (with the page of the
    // fault shown) when the dialog must stay open.
    bool ApplyAndSave();

    // "Land"/"Region" and the other enabling rules.
    void UpdateControlStates();

    // "Notfallmitteilung senden" and "SMS senden": the emergency message
    // and the send-message dialogs.
    void EmergencyButtonClick();
    void SMSSendenButtonClick();

protected:
    void LoadControls() override;
    void UpdateControls() override { UpdateControlStates(); }

private:
    QWidget* AddPage(const QString& ACaption);
    void AddBinding(QWidget* AControl, const QString& AKey, std::function<void()> ALoad,
                    std::function<void()> AStore);
    void FillRegionList();
    bool CheckPasswords();
    void StoreStartMode();
    bool SaveAll();
    void BuildMeineDaten();
    void BuildPlandatei();
    void BuildPlananzeige();
    void BuildTermine();
    void BuildFarben();
    void BuildKalender();
    void BuildBezeichnungen();
    void BuildKommunikation();
    void BuildVollbild();
    void BuildEinstellungen();
    void BuildAnsicht();
    void BuildVertretungsplan();
    void BuildInfozeile();
    void BuildJetzt();

    QListWidget* FPageList = nullptr;
    QStackedWidget* FPages = nullptr;
    QWidget* FCurrentPage = nullptr;
    QString FCurrentCaption;
    std::vector<TBinding> FBindings;
    std::vector<TPasswordPair> FPasswords;
    QPushButton* FOkButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    QLabel* FMissingData = nullptr;
    QComboBox* FLand = nullptr;
    QComboBox* FRegion = nullptr;
    QLabel* FRegionLabel = nullptr;
    QButtonGroup* FStartModes = nullptr;
    QLineEdit* FStartFile = nullptr;
    QPushButton* FStartFileButton = nullptr;
    QWidget* FServerLogin = nullptr;
    QLabel* FInfolineSample = nullptr;
    std::vector<std::function<void()>> FColorResets;
};

// Shows the options dialog on a start page; true when it was closed with OK.
bool ShowOptionsDialog(TZETOptionsTabs AStartTab);
// At start: options older than FileVersionID 6010 lack the owner details,
// so the dialog opens on "Meine Daten" first; false when it was cancelled
// (the program then ends). True at once for newer options.
bool ShowFirstStartOptions();
// The 249 countries of "Land"; "Deutschland" is entry 46.
const QStringList& OptionsCountryList();
// The German states of "Region", in the box's order.
const QStringList& OptionsRegionList();
