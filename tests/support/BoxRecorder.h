#pragma once
// A message-box presenter for tests: collects the boxes instead of showing
// them and answers OK.
#include <QStringList>

#include "foundation/MarletMsgBox.h"

namespace testsupport {

class TBoxRecorder : public platform::MessageBoxPresenter
{
public:
    QStringList Texts;
    QStringList Captions;
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Captions << Request.Caption;
        Texts << Request.Text;
        return QMessageBox::Ok;
    }
};

} // namespace testsupport
