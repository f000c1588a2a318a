/*
 * Leads the user through downloading and starting an update on four stacked pages: welcome,
 * download, ready and error. ExecuteUpdateAssist creates the form, gives it an update manager and
 * shows it only when the manager reports an update. The download runs inside the click on Next;
 * its progress callback keeps the window responsive and passes the user's abort on to the manager.
 * The form owns the manager, and its modal result tells the caller whether the setup was launched.
 */
#include "app/fUpdateAssist.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/TesmarPaths.h"
#include "platform/Registry.h"
#include "remote/MarletUpdate.h"
#include "views/uOptions.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fUpdateAssist_ {
MARLET_RESOURCESTRING(SUpdateCaption, "Tesmar-Ondo Update");
MARLET_RESOURCESTRING(SWelcomeHeader, "Update verfügbar");
MARLET_RESOURCESTRING(SWelcomeText, "Eine neue Version von Tesmar-Ondo steht zum Download bereit. Dieser Assistent "
                                    "hilft Ihnen dabei, das Update herunterzuladen und auszuführen.");
MARLET_RESOURCESTRING(SWelcomeHint, "Klicken Sie auf \"Weiter\", um fortzufahren.");
MARLET_RESOURCESTRING(SDownloadHeader, "Update wird geladen");
MARLET_RESOURCESTRING(SDownloadText, "Bitte warten Sie, während das Update für Tesmar-Ondo heruntergeladen wird.");
MARLET_RESOURCESTRING(SConnecting, "Verbindung mit Server aufbauen...");
MARLET_RESOURCESTRING(SDownload, "Download");
MARLET_RESOURCESTRING(SReadyHeader, "Update bereit");
MARLET_RESOURCESTRING(SReadyText, "Das Update für Tesmar-Ondo wurde erfolgreich heruntergeladen und kann nun "
                                  "gestartet werden.");
MARLET_RESOURCESTRING(SReadyHint, "Klicken Sie auf \"Starten\".");
MARLET_RESOURCESTRING(SErrorHeader, "Fehler");
MARLET_RESOURCESTRING(SErrorText, "Beim Herunterladen des Updates für von Tesmar-Ondo trat der folgende Fehler auf:");
MARLET_RESOURCESTRING(SErrorHint, "Klicken Sie auf \"Abbrechen\".");
MARLET_RESOURCESTRING(SAborted, "Der Download wurde vorzeitig abgebrochen!");
MARLET_RESOURCESTRING(SBack, "< &Zurück");
MARLET_RESOURCESTRING(SNext, "&Weiter >");
MARLET_RESOURCESTRING(SStart, "&Starten");
MARLET_RESOURCESTRING(SCancel, "Abbrechen");
MARLET_RESOURCESTRING(SNoUpdate, "Es ist keine aktualisierte Version von Tesmar-Ondo verfügbar.");
MARLET_RESOURCESTRING(SAskAbort, "Möchten Sie den Asisstenten vorzeitig schließen?");

// Builds one page with a bold header and the given widgets below it, from top to bottom. The
// widgets may come without a parent: the page becomes their parent and deletes them. Labels get
// word wrap here, so long error messages also fit the width.
QWidget* Page(QWidget* AParent, const QString& AHeader, const QList<QWidget*>& AWidgets)
{
    auto* page = new QWidget(AParent);
    auto* layout = new QVBoxLayout(page);
    auto* header = new QLabel(AHeader, page);
    QFont font = header->font();
    font.setBold(true);
    // Scales with the user's font: 10 points become 13.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    header->setFont(font);
    layout->addWidget(header);
    for (QWidget* w : AWidgets) {
        w->setParent(page);
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setWordWrap(true);
        layout->addWidget(w);
    }
    layout->addStretch(1);
    return page;
}
} // namespace fUpdateAssist_

TUpdateAssistForm::TUpdateAssistForm(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fUpdateAssist_;
    setObjectName(QStringLiteral("UpdateAssistForm"));
    setWindowTitle(platform::ResStr(SUpdateCaption));
    FPages = new QStackedWidget(this);
    FProgressLabel = new QLabel(platform::ResStr(SConnecting));
    FProgressBar = new QProgressBar;
    FErrorLabel = new QLabel;
    // ShowPage uses the TPage value as the index in this stack, so the pages must be added in the
    // order of those values.
    FPages->addWidget(Page(FPages, platform::ResStr(SWelcomeHeader),
                           {new QLabel(platform::ResStr(SWelcomeText)), new QLabel(platform::ResStr(SWelcomeHint))}));
    FPages->addWidget(Page(FPages, platform::ResStr(SDownloadHeader),
                           {new QLabel(platform::ResStr(SDownloadText)), FProgressLabel, FProgressBar}));
    FPages->addWidget(Page(FPages, platform::ResStr(SReadyHeader),
                           {new QLabel(platform::ResStr(SReadyText)), new QLabel(platform::ResStr(SReadyHint))}));
    FPages->addWidget(Page(FPages, platform::ResStr(SErrorHeader),
                           {new QLabel(platform::ResStr(SErrorText)), FErrorLabel,
                            new QLabel(platform::ResStr(SErrorHint))}));
    FBackButton = new QPushButton(platform::ResStr(SBack), this);
    FNextButton = new QPushButton(platform::ResStr(SNext), this);
    FStartButton = new QPushButton(platform::ResStr(SStart), this);
    FCancelButton = new QPushButton(platform::ResStr(SCancel), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {FBackButton, FNextButton, FStartButton, FCancelButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    resize(480, 260);
    connect(FBackButton, &QPushButton::clicked, this, [this] { ShowPage(pgWelcome); });
    connect(FNextButton, &QPushButton::clicked, this, [this] { NextButtonClick(); });
    connect(FStartButton, &QPushButton::clicked, this, [this] { StartButtonClick(); });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    // Needs all four buttons, as it sets the enabled state of each.
    ShowPage(pgWelcome);
}

TUpdateAssistForm::~TUpdateAssistForm() = default;

// Takes ownership of the manager and hooks the form into its progress reports. AManager must not
// be null, since the callback is set on it at once. The callback captures the form, so the manager
// must not report progress after the form is gone.
void TUpdateAssistForm::SetUpdateManager(std::unique_ptr<TMarletUpdateManager> AManager)
{
    FManager = std::move(AManager);
    FManager->OnDownloadProgress = [this](void*, int64_t ATotal, int64_t ADone, bool& AAbort) {
        // The bar takes int, so 64-bit sizes are capped at 2147483647 before the cast, which could
        // otherwise give a negative number.
        FProgressBar->setRange(0, int(std::min<int64_t>(ATotal, INT32_MAX)));
        FProgressBar->setValue(int(std::min<int64_t>(ADone, INT32_MAX)));
        FProgressLabel->setText(platform::ResStr(fUpdateAssist_::SDownload));
        // The download occupies the click handler of Next; without this call the window would not
        // repaint and a click on Cancel would wait until the download ended.
        QCoreApplication::processEvents();
        // Read after the events were handled, so a cancel confirmed just now stops the download
        // with this very report.
        AAbort = FUserAbort;
    };
}

// Switches the page and derives the button states from it. Next works only on the welcome page, so
// events handled during a download cannot start a second one; Start works only once the download
// has succeeded.
void TUpdateAssistForm::ShowPage(TPage APage)
{
    FPages->setCurrentIndex(APage);
    FBackButton->setEnabled(false);
    FNextButton->setEnabled(APage == pgWelcome);
    FStartButton->setEnabled(APage == pgReady);
    FCancelButton->setEnabled(true);
}

// Runs the whole download before it returns. Success leads to the ready page; a false result, also
// when there is no manager, counts as aborted, and an EMarletException supplies its own message
// for the error page.
void TUpdateAssistForm::NextButtonClick()
{
    ShowPage(pgDownload);
    try {
        if (FManager && FManager->DownloadUpdate()) {
            ShowPage(pgReady);
            return;
        }
        FErrorLabel->setText(platform::ResStr(fUpdateAssist_::SAborted));
    } catch (const EMarletException& error) {
        FErrorLabel->setText(error.Message());
    }
    // The form may have been closed while the progress callback handled events; a hidden form
    // keeps its page.
    if (isVisible())
        ShowPage(pgError);
}

// Hides the assistant before the launch and sets a modal result in both outcomes, so that the
// hidden form does not keep ShowModal waiting.
void TUpdateAssistForm::StartButtonClick()
{
    hide();
    if (FManager && FManager->LaunchUpdate()) {
        SetModalResult(mrOk);
        return;
    }
    // A setup that does not verify is never started; the user is told why.
    ShowErrorMessage(FManager ? FManager->LaunchError() : QString());
    SetModalResult(mrCancel);
}

void TUpdateAssistForm::CancelButtonClick()
{
    TMarletMsgBox box;
    box.Caption = QStringLiteral("Bestätigen");
    box.Icon = TMarletMsgBoxIcon::mbiQuestion;
    box.Buttons = TMarletMsgBoxBtns::mbbYesNo;
    box.DefaultButton = 2;
    box.SetMsgText({platform::ResStr(fUpdateAssist_::SAskAbort)});
    // Anything but a clear Yes, such as closing the box, leaves the assistant and a running
    // download as they are.
    if (box.Execute() != TMarletMsgBoxResult::mbrYes)
        return;
    // The flag reaches a running download through the next progress report; the modal result alone
    // would not stop it.
    FUserAbort = true;
    SetModalResult(mrCancel);
}

// Builds the manager used when the caller brings none. A package address in the options takes
// precedence over the default address; without options the default applies.
std::unique_ptr<TMarletUpdateManager> CreateUpdateManagerFromSettings()
{
    auto manager = std::make_unique<TMarletUpdateManager>(QStringLiteral("Tesmar6"));
    manager->ProductVersion = OndoProductVersion();
    const QString package = GetOptions() ? GetOptions()->AutoUpdatePackage() : QString();
    manager->UpdateURL = package.isEmpty() ? GetDefaultUpdateInfoURL() : package;
    platform::Registry registry(platform::RegistryScope::LocalMachine, true);
    // The key is stored as Base64 text and decoded to bytes here. When the registry key cannot be
    // opened, PublicKey keeps the value the manager was created with.
    if (registry.OpenKey(QStringLiteral("\\Software\\Korbel Systems\\Tesmar 6\\Ondo"), false))
        manager->PublicKey =
            QByteArray::fromBase64(registry.ReadString(QStringLiteral("UpdatePublicKey")).value_or(QString()).toLatin1());
    return manager;
}

// Returns true only when the setup was launched; no update, a cancel and a failed launch all give
// false. A manager passed in replaces the one built from the settings.
bool ExecuteUpdateAssist(bool Silent, std::unique_ptr<TMarletUpdateManager> AManager)
{
    std::unique_ptr<TUpdateAssistForm> form(TMarletForm::CreateForm<TUpdateAssistForm>(nullptr));
    form->SetUpdateManager(AManager ? std::move(AManager) : CreateUpdateManagerFromSettings());
    // The check comes before the form is shown, so without an update the user never sees the
    // assistant.
    if (form->UpdateManager()->CheckForUpdate())
        return form->ShowModal() == mrOk;
    // Silent suppresses only this message; an update that was found opens the assistant in either
    // case.
    if (!Silent) {
        TMarletMsgBox box;
        box.Caption = QStringLiteral("Tesmar");
        box.Icon = TMarletMsgBoxIcon::mbiInformation;
        box.Buttons = TMarletMsgBoxBtns::mbbOK;
        box.SetMsgText({platform::ResStr(fUpdateAssist_::SNoUpdate)});
        box.Execute();
    }
    return false;
}
