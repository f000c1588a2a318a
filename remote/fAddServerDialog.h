#pragma once
// The properties dialog for an entry that is not yet in the server list.
#include "remote/fEditServerDialog.h"

class TAddServerDialog : public TEditServerDialog
{
    MARLET_FORM_CLASS(TAddServerDialog, TEditServerDialog)
public:
    explicit TAddServerDialog(QWidget* AOwner = nullptr);

protected:
    bool IsNewEntry() const override { return true; }
    void LoadControls() override;
};

// True with a new entry that was added to the server list.
bool ExecuteAddServerDialog(TZETServer*& AServer);
