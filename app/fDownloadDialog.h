#pragma once
// A cache download in a small modal window: progress while it runs, the
// error on a page of its own when it fails.
#include "controls/fAbstractForm.h"

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TMarletURLDownload;
enum class TMarletURLDownloadStatus;

class TDownloadDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TDownloadDialog, TAbstractForm)
public:
    explicit TDownloadDialog(QWidget* AOwner = nullptr);

    QString FSetupURL;
    QString FSetupFileName;
    bool FUserAbort = false;
    bool FSuccess = false;

    QStackedWidget* Pages() const { return FPages; }
    QLabel* StatusLabel() const { return FStatusLabel; }
    QLabel* ErrorLabel() const { return FErrorLabel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QPushButton* CancelButton() const { return FCancelButton; }

    void DownloadToCache();
    void CancelButtonClick();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void DownloadProgress(TMarletURLDownload* Sender, uint32_t ATransferred, uint32_t AExpected,
                          TMarletURLDownloadStatus AStatus, bool& AUserAbort);
    void ShowError(const QString& AMessage);

    QStackedWidget* FPages;
    QLabel* FStatusLabel;
    QLabel* FErrorLabel;
    QProgressBar* FProgressBar;
    QPushButton* FCancelButton;
    bool FStarted = false;
};

// Downloads the address into the cache with the dialog; true with the cache
// file's name when it succeeded.
bool ShowDownloadDialog(const QString& AnAddress, QString& ACacheFileName);
