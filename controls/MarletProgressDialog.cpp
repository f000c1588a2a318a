/*
 * Keeps the title, lines and figures of a long operation and mirrors them into a QProgressDialog
 * between Start and Stop. The setters work at any time: without a window they only store, and
 * Start then shows what was stored. Start and HasUserCanceled run the event loop, since the
 * working caller doesn't return to it, so other handlers may run inside these calls.
 */
#include "controls/MarletProgressDialog.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
// The bar counts in ten-thousandths: the 64-bit progress reaches the window
// as the low 32 bits of each figure, like the 32-bit progress call did.
constexpr int kProgressSteps = 10000;
} // namespace

TMarletProgressDialog::TMarletProgressDialog(QWidget* AOwner) : FOwner(AOwner) {}

TMarletProgressDialog::~TMarletProgressDialog()
{
    Stop();
}

void TMarletProgressDialog::SetTitle(const QString& Value)
{
    if (Value == FTitle)
        return;
    FTitle = Value;
    if (FDialog)
        FDialog->setWindowTitle(FTitle);
}

void TMarletProgressDialog::SetLine(int Index, const QString& Value)
{
    // Index must be 0 to 2, which the three public setters guarantee; it isn't checked here.
    if (Value == FLines[Index])
        return;
    FLines[Index] = Value;
    if (FDialog)
        ShowLines();
}

void TMarletProgressDialog::SetCancelMessage(const QString& Value)
{
    if (Value == FCancelMessage)
        return;
    FCancelMessage = Value;
    // The message is visible only after a cancel, so before that storing it is enough.
    if (FDialog && FDialog->wasCanceled())
        ShowLines();
}

void TMarletProgressDialog::SetTotal(int64_t Value)
{
    if (Value == FTotal)
        return;
    FTotal = Value;
    if (FDialog)
        ShowProgress();
}

void TMarletProgressDialog::SetCompleted(int64_t Value)
{
    if (Value == FCompleted)
        return;
    FCompleted = Value;
    if (FDialog)
        ShowProgress();
}

void TMarletProgressDialog::ShowLines()
{
    // Needs an existing window. Empty lines are left out instead of leaving gaps, and after a
    // cancel the message, if there is one, replaces them all.
    QStringList lines;
    for (const QString& line : FLines)
        if (!line.isEmpty())
            lines.append(line);
    if (FDialog->wasCanceled() && !FCancelMessage.isEmpty())
        lines = QStringList{FCancelMessage};
    FDialog->setLabelText(lines.join(QLatin1Char('\n')));
    ++FLineUpdates;
}

void TMarletProgressDialog::ShowProgress()
{
    if (FFlags.Contains(TMarletProgressDialogFlag::pdfMarqueeProgress)) {
        // A range from 0 to 0 makes Qt show a busy bar without a figure.
        FDialog->setRange(0, 0);
        return;
    }
    const uint32_t total = uint32_t(uint64_t(FTotal));
    const uint32_t completed = uint32_t(uint64_t(FCompleted));
    FDialog->setRange(0, kProgressSteps);
    // Total 200 and completed 50 give 50 * 10000 / 200 = 2500 steps. The product is formed in 64
    // bits, where a 32-bit figure times 10000 fits; a total of 0 gives 0, and completed beyond
    // total stops at 10000.
    const uint64_t steps = total == 0 ? 0 : std::min<uint64_t>(uint64_t(completed) * kProgressSteps / total,
                                                              uint64_t(kProgressSteps));
    FDialog->setValue(int(steps));
}

void TMarletProgressDialog::Start()
{
    if (FDialog)
        return;
    FDialog = new QProgressDialog(FOwner);
    FDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // Without these two the dialog would close or reset itself on reaching the maximum; it has to
    // stay until Stop.
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
    FDialog->setMinimumDuration(0);
    // Window modality blocks the owner's window, so without an owner the whole application is
    // blocked instead.
    if (FFlags.Contains(TMarletProgressDialogFlag::pdfModal))
        FDialog->setWindowModality(FOwner ? Qt::WindowModal : Qt::ApplicationModal);
    if (FFlags.Contains(TMarletProgressDialogFlag::pdfNoCancel))
        FDialog->setCancelButton(nullptr);
    if (FFlags.Contains(TMarletProgressDialogFlag::pdfNoMinimize))
        FDialog->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    if (!FTitle.isEmpty())
        FDialog->setWindowTitle(FTitle);
    ShowLines();
    if (FFlags.Contains(TMarletProgressDialogFlag::pdfNoProgressBar))
        FDialog->setRange(0, 0);
    else
        ShowProgress();
    FDialog->show();
    // Lets the window appear before the caller goes on working.
    QApplication::processEvents();
}

void TMarletProgressDialog::Stop()
{
    if (!FDialog)
        return;
    FDialog->hide();
    delete FDialog;
    // Cleared so that IsActive turns false, a second Stop does nothing and Start can build a new
    // window.
    FDialog = nullptr;
}

bool TMarletProgressDialog::HasUserCanceled() const
{
    if (!FDialog)
        return false;
    // A click on Cancel may still be waiting in the queue; it has to be handled before the flag is
    // read.
    QApplication::processEvents();
    return FDialog->wasCanceled();
}
