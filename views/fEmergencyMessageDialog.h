#pragma once
// The emergency message ("Notfallmitteilung senden"): one prepared alarm
// text to every teacher and, unless excluded, every student of the plan,
// by SMS and by e-mail. The text is kept in the options between uses.
#include "views/fSendMessageDialog.h"

class TEmergencyMessageDialog : public TMessageDialogBase
{
    MARLET_FORM_CLASS(TEmergencyMessageDialog, TMessageDialogBase)
public:
    explicit TEmergencyMessageDialog(QWidget* AOwner = nullptr);
    ~TEmergencyMessageDialog() override;

    QCheckBox* SchuelerNichtCheckBox() const { return FSchuelerNichtCheckBox; }
    QLabel* HeaderPanel() const { return FHeaderPanel; }

    // Every close writes the text back to the options, a cancel included.
    bool CloseQuery() override;

protected:
    bool GreyFocusedRow() const override { return true; }
    void RunSending(const TCounts& ACounts) override;
    void Activate() override;

private:
    void StoreMessage();

    QCheckBox* FSchuelerNichtCheckBox;
    QLabel* FHeaderPanel;
};

void ExecuteEmergencyMessageDialog();
