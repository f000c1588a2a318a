#pragma once
// A message-box presenter for tests: collects the boxes instead of showing
// them and answers OK.
#include <QStringList>

#include <functional>

#include "foundation/MarletMsgBox.h"

namespace testsupport {

class TBoxRecorder : public platform::MessageBoxPresenter
{
public:
    QStringList Texts;
    QStringList Captions;
    // Runs while a box is up, as the user interface would go on meanwhile.
    std::function<void()> WhileShown;
    // The button every box is answered with.
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Captions << Request.Caption;
        Texts << Request.Text;
        if (WhileShown)
            WhileShown();
        return Answer;
    }
};

} // namespace testsupport
