#pragma once
// A progress window for long operations: the caller starts it, sets its
// lines and progress as the work goes on, polls Cancel between steps and
// stops it.
#include "platform/TSet.h"

#include <QString>

#include <cstdint>
#include <memory>

class QProgressDialog;
class QWidget;

enum class TMarletProgressDialogFlag {
    pdfNormal,
    pdfModal,
    pdfAutoTime,
    pdfNoTime,
    pdfNoMinimize,
    pdfNoProgressBar,
    pdfMarqueeProgress,
    pdfNoCancel
};
using TMarletProgressDialogFlags = TSet<TMarletProgressDialogFlag, uint8_t>;

class TMarletProgressDialog
{
public:
    explicit TMarletProgressDialog(QWidget* AOwner = nullptr);
    ~TMarletProgressDialog();
    TMarletProgressDialog(const TMarletProgressDialog&) = delete;
    TMarletProgressDialog& operator=(const TMarletProgressDialog&) = delete;

    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value);
    const QString& Line1() const { return FLines[0]; }
    void SetLine1(const QString& Value) { SetLine(0, Value); }
    const QString& Line2() const { return FLines[1]; }
    void SetLine2(const QString& Value) { SetLine(1, Value); }
    const QString& Line3() const { return FLines[2]; }
    void SetLine3(const QString& Value) { SetLine(2, Value); }
    const QString& CancelMessage() const { return FCancelMessage; }
    void SetCancelMessage(const QString& Value);
    int64_t Total() const { return FTotal; }
    void SetTotal(int64_t Value);
    int64_t Completed() const { return FCompleted; }
    void SetCompleted(int64_t Value);
    TMarletProgressDialogFlags Flags() const { return FFlags; }
    void SetFlags(TMarletProgressDialogFlags Value) { FFlags = Value; }

    void Start();
    void Stop();
    bool IsActive() const { return FDialog != nullptr; }
    bool HasUserCanceled() const;

    // The window while active (for tests and the caller's placement).
    QProgressDialog* Dialog() const { return FDialog; }
    // How often the shown lines were replaced while active.
    int32_t LineUpdates() const { return FLineUpdates; }

private:
    void SetLine(int Index, const QString& Value);
    void ShowLines();
    void ShowProgress();

    QWidget* FOwner;
    QString FTitle;
    QString FLines[3];
    QString FCancelMessage;
    int64_t FTotal = 100;
    int64_t FCompleted = 0;
    TMarletProgressDialogFlags FFlags{TMarletProgressDialogFlag::pdfModal};
    QProgressDialog* FDialog = nullptr;
    int32_t FLineUpdates = 0;
};
