#pragma once
// The read-only details of a plan entry seen from a plan object: its rows,
// its dates, what collides with it and the resources its lesson asks for.
// A lesson with a web or mail address offers to open it.
#include "controls/fAbstractDialog.h"

#include <cstdint>

class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class TMarletListView;
class TZETPlaneintrag;
class TZETPlanobjekt;

class TTerminDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TTerminDialog, TAbstractDialog)
public:
    // The pages of the times panel.
    static constexpr int ZeitkonfliktePage = 0;
    static constexpr int WiederholungPage = 1;
    static constexpr int RessourcenplanungPage = 2;

    explicit TTerminDialog(QWidget* AOwner = nullptr);

    // The entry shown (not owned; it is recomputed when the dialog opens).
    void SetPlaneintrag(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt);

    TMarletListView* ValueList() const { return FValueList; }
    QSplitter* Splitter() const { return FSplitter; }
    QTabWidget* ZeitenPanel() const { return FZeitenPanel; }
    TMarletListView* ConflictList() const { return FConflictList; }
    QPlainTextEdit* Memo() const { return FMemo; }
    TMarletListView* ResGeplantListView() const { return FResGeplantListView; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* DetailsButton() const { return FDetailsButton; }
    bool PageVisible(int APage) const;

    // Recomputes the entry and offers the lesson's link.
    void FormActivate();
    // Fills rows, dates, caption, resources and collisions.
    void FormShow();
    // Opens the lesson's link (web and mail addresses only) and closes.
    void DetailsButtonClick();

protected:
    void LoadControls() override;

private:
    TMarletListView* FValueList;
    QSplitter* FSplitter;
    QTabWidget* FZeitenPanel;
    TMarletListView* FConflictList;
    QPlainTextEdit* FMemo;
    TMarletListView* FResGeplantListView;
    QPushButton* FOkButton;
    QPushButton* FDetailsButton;
    TZETPlaneintrag* FPlaneintrag = nullptr;
    TZETPlanobjekt* FPlanobjekt = nullptr;
    int32_t FZeitenPanelHoehe = -1;
};

// Shows the details of the entry seen from the object; true when closed
// with OK ("Schließen").
bool ExecuteTerminDialog(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt);
