#pragma once
// The prompt for the password of a plan-server user name that the start
// was given without one: the password prompt with its own caption and text,
// where OK needs only a non-empty text. The password stays in memory only.
#include "views/fFullScreenPasswordDialog.h"

class TServerPasswordDialog : public TFullScreenPasswordDialog
{
    MARLET_FORM_CLASS(TServerPasswordDialog, TFullScreenPasswordDialog)
public:
    explicit TServerPasswordDialog(QWidget* AOwner = nullptr);
    void SetUserName(const QString& AUserName);

protected:
    bool IsPassword(const QString& AText) const override;
};

// True with the typed password when the prompt was closed with OK.
bool ExecuteServerPasswordDialog(const QString& AUserName, QString& APassword);
