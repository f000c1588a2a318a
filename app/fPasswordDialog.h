#pragma once
// The prompt for the options password, which guards the options dialog: the
// full-screen password prompt with its own text and check.
#include "views/fFullScreenPasswordDialog.h"

class TPasswordDialog : public TFullScreenPasswordDialog
{
    MARLET_FORM_CLASS(TPasswordDialog, TFullScreenPasswordDialog)
public:
    explicit TPasswordDialog(QWidget* AOwner = nullptr);

protected:
    bool IsPassword(const QString& AText) const override;
};

// True when the options-password prompt was closed with OK.
bool ExecutePasswordDialog();
