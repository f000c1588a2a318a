#pragma once
// A message-box presenter for tests: collects the boxes instead of showing
// them and answers OK.
#include <QStringList>

#include <deque>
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
    // The answers of the next boxes, oldest first; without one, Answer.
    std::deque<QMessageBox::StandardButton> Answers;
    // The button texts of the last box.
    QList<QPair<QMessageBox::StandardButton, QString>> LastButtonTexts;
    // The button a box is answered with when Answers is empty.
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        Captions << Request.Caption;
        Texts << Request.Text;
        LastButtonTexts = Request.ButtonTexts;
        if (WhileShown)
            WhileShown();
        if (Answers.empty())
            return Answer;
        const QMessageBox::StandardButton answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

} // namespace testsupport
