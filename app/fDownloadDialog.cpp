/*
 * Downloads one address to a cache file while a modal window shows the progress, and shows the
 * error on a second page if that fails. ShowDownloadDialog sets the address before the modal loop
 * starts; the first show event then queues DownloadToCache. The download runs inside that one call
 * and reports to DownloadProgress, which handles pending events, so that the window repaints and a
 * click on the cancel button is noticed. The outcome is kept in FSuccess and FUserAbort, as the
 * modal result is mrCancel in both cases.
 */
#include "app/fDownloadDialog.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "remote/MarletURLDownload.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace fDownloadDialog_ {
MARLET_RESOURCESTRING(SDownloadCaption, "Download");
MARLET_RESOURCESTRING(SDownloadHeader, "Plandatei Download");
MARLET_RESOURCESTRING(SDownloadText, "Bitte warten Sie, während die Datei für tesmar-Ondo heruntergeladen wird.");
MARLET_RESOURCESTRING(SDownloadConnecting, "Verbindung mit Server aufbauen...");
MARLET_RESOURCESTRING(SDownloadRunning, "Download");
MARLET_RESOURCESTRING(SDownloadErrorHeader, "Fehler");
MARLET_RESOURCESTRING(SDownloadErrorText, "Beim Herunterladen der tesmar Plandatei trat der folgende Fehler auf:");
MARLET_RESOURCESTRING(SDownloadErrorHint, "Klicken Sie auf \"Abbrechen\".");
MARLET_RESOURCESTRING(SDownloadAborted, "Der Download wurde vorzeitig abgebrochen!");
MARLET_RESOURCESTRING(SDownloadCancel, "Abbrechen");
MARLET_RESOURCESTRING(SDownloadConfirm, "Bestätigen");
MARLET_RESOURCESTRING(SDownloadAskAbort, "Möchten Sie den Download vorzeitig abbrechen?");

QLabel* Header(const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}
} // namespace fDownloadDialog_

TDownloadDialog::TDownloadDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fDownloadDialog_;
    setObjectName(QStringLiteral("DownloadDialog"));
    setWindowTitle(platform::ResStr(SDownloadCaption));
    auto* layout = new QVBoxLayout(this);
    FPages = new QStackedWidget(this);
    auto* download = new QWidget(FPages);
    auto* downloadLayout = new QVBoxLayout(download);
    downloadLayout->addWidget(Header(platform::ResStr(SDownloadHeader), download));
    auto* text = new QLabel(platform::ResStr(SDownloadText), download);
    text->setWordWrap(true);
    downloadLayout->addWidget(text);
    FStatusLabel = new QLabel(platform::ResStr(SDownloadConnecting), download);
    downloadLayout->addWidget(FStatusLabel);
    FProgressBar = new QProgressBar(download);
    downloadLayout->addWidget(FProgressBar);
    downloadLayout->addStretch(1);
    auto* error = new QWidget(FPages);
    auto* errorLayout = new QVBoxLayout(error);
    errorLayout->addWidget(Header(platform::ResStr(SDownloadErrorHeader), error));
    auto* errorText = new QLabel(platform::ResStr(SDownloadErrorText), error);
    errorText->setWordWrap(true);
    errorLayout->addWidget(errorText);
    FErrorLabel = new QLabel(error);
    FErrorLabel->setWordWrap(true);
    errorLayout->addWidget(FErrorLabel);
    errorLayout->addWidget(new QLabel(platform::ResStr(SDownloadErrorHint), error));
    errorLayout->addStretch(1);
    // Page 0 is the progress, page 1 the error; DownloadToCache and ShowError select them by these
    // numbers.
    FPages->addWidget(download);
    FPages->addWidget(error);
    layout->addWidget(FPages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FCancelButton = new QPushButton(platform::ResStr(SDownloadCancel), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);
    resize(420, 220);
    connect(FCancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
}

void TDownloadDialog::showEvent(QShowEvent* AEvent)
{
    TAbstractForm::showEvent(AEvent);
    if (FStarted)
        return;
    // Set before the download is queued, so that showing the dialog again does not start a second
    // one.
    FStarted = true;
    // After the window is up, so that the progress shows.
    QTimer::singleShot(0, this, [this] { DownloadToCache(); });
}

void TDownloadDialog::ShowError(const QString& AMessage)
{
    FErrorLabel->setText(AMessage);
    FPages->setCurrentIndex(1);
}

void TDownloadDialog::DownloadToCache()
{
    using namespace fDownloadDialog_;
    FPages->setCurrentIndex(0);
    bool ok = false;
    try {
        // An address refused here leaves ok false and ends on the error page with the text of
        // SDownloadAborted.
        if (TMarletURLDownload::IsDownloadURL(FSetupURL)) {
            TMarletURLDownload download;
            download.URL = FSetupURL;
            download.OnProgress = [this](TMarletURLDownload* ASender, uint32_t ADone, uint32_t AExpected,
                                         TMarletURLDownloadStatus AStatus, bool& AAbort) {
                DownloadProgress(ASender, ADone, AExpected, AStatus, AAbort);
            };
            download.DeleteCache();
            ok = download.DownloadToCacheFile(FSetupFileName);
        }
    } catch (const EMarletException& e) {
        // The exception's own message is shown; returning here keeps the general text below from
        // replacing it.
        ShowError(e.Message());
        return;
    }
    if (ok) {
        FSuccess = true;
        SetModalResult(mrCancel);
        return;
    }
    // After the user's abort the window is already closing, so no error is shown.
    if (!FUserAbort)
        ShowError(platform::ResStr(SDownloadAborted));
}

void TDownloadDialog::DownloadProgress(TMarletURLDownload*, uint32_t ATransferred, uint32_t AExpected,
                                       TMarletURLDownloadStatus, bool& AUserAbort)
{
    // The progress bar takes int, so larger counts are cut: an expected size of 3000000000 becomes
    // 2147483647. An expected size of 0 makes the range 0 to 0, which Qt shows as a busy bar.
    FProgressBar->setRange(0, int(std::min<uint32_t>(AExpected, INT32_MAX)));
    FProgressBar->setValue(int(std::min<uint32_t>(ATransferred, INT32_MAX)));
    FStatusLabel->setText(platform::ResStr(fDownloadDialog_::SDownloadRunning));
    // A click on the cancel button is handled within this call, question included. FUserAbort is
    // read only afterwards, so a "yes" is passed on to the download by this same progress report.
    QCoreApplication::processEvents();
    AUserAbort = FUserAbort;
}

void TDownloadDialog::CancelButtonClick()
{
    using namespace fDownloadDialog_;
    TMarletMsgBox box;
    box.Caption = platform::ResStr(SDownloadConfirm);
    box.Icon = TMarletMsgBoxIcon::mbiQuestion;
    box.Buttons = TMarletMsgBoxBtns::mbbYesNo;
    box.DefaultButton = 2;
    box.SetMsgText({platform::ResStr(SDownloadAskAbort)});
    if (box.Execute() != TMarletMsgBoxResult::mbrYes)
        return;
    // The running download learns of the abort through this flag when DownloadProgress returns;
    // the modal result only ends the dialog's loop.
    FUserAbort = true;
    SetModalResult(mrCancel);
}

bool ShowDownloadDialog(const QString& AnAddress, QString& ACacheFileName)
{
    std::unique_ptr<TDownloadDialog> dialog(TMarletForm::CreateForm<TDownloadDialog>(nullptr));
    dialog->FSetupURL = AnAddress;
    dialog->ShowModal();
    // Without success the name is emptied, whatever the download left in FSetupFileName, so the
    // caller gets no name for a failed or aborted download.
    ACacheFileName = dialog->FSuccess ? dialog->FSetupFileName : QString();
    return dialog->FSuccess;
}
