/*
 * Turns remark lines into HTML with clickable addresses and shows them in a modal, read-only
 * dialog. ShowPlanRemark decides from the plan settings whether to show anything,
 * ExecuteBemerkungDialog creates the dialog and keeps a second one from opening, and
 * RemarkLinesToHtml finds the addresses with AddressPattern and builds each link target with
 * AddressUrl. A clicked link comes back to OpenAddress, which passes only four URL schemes on to
 * the desktop.
 */
#include "app/fBemerkungDialog.h"

#include "app/uStorageModule.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Einstellungen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace fBemerkungDialog_ {
MARLET_RESOURCESTRING(SBemerkungCaption, "Bemerkung");
MARLET_RESOURCESTRING(SBemerkungOK, "OK");

// Set while a remark dialog is shown, so that a reload behind it does not
// stack a second one on top.
bool gBemerkungShowing = false;

// Built on the first call and then reused. The greedy run takes in trailing punctuation and then
// backs up until the last character class matches.
const QRegularExpression& AddressPattern()
{
    // A web address with its scheme or starting with "www.", or a mail
    // address; a trailing full stop, comma or bracket is not part of it.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?:(?:https?|ftp)://|www\.)[^\s<>"]*[^\s<>".,;:!?)\]]|)"
                       R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QUrl AddressUrl(const QString& AText)
{
    // An '@' inside an address that has a scheme, as in a user part, does not make it a mail
    // address.
    if (AText.contains(QLatin1Char('@')) && !AText.contains(QStringLiteral("://")))
        return QUrl(QStringLiteral("mailto:") + AText);
    if (AText.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + AText);
    return QUrl(AText);
}

} // namespace fBemerkungDialog_

QString RemarkLinesToHtml(const QStringList& ALines)
{
    using namespace fBemerkungDialog_;
    QStringList lines;
    for (const QString& line : ALines) {
        QString html;
        // End of the previous match. An address at characters 5 to 19 of a 25-character line gives
        // the text 0 to 4, the link and, with last = 20, the text 20 to 24.
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = AddressPattern().globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            html += line.mid(last, match.capturedStart() - last).toHtmlEscaped();
            const QString address = match.captured();
            // Both values go into one arg call: the encoded address can itself hold "%2F", and a
            // second arg call would take its "%2" for a place marker.
            html += QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(AddressUrl(address).toString(QUrl::FullyEncoded).toHtmlEscaped(), address.toHtmlEscaped());
            last = match.capturedEnd();
        }
        html += line.mid(last).toHtmlEscaped();
        lines << html;
    }
    return QStringLiteral("<p style=\"white-space: pre-wrap\">") + lines.join(QStringLiteral("<br>"))
           + QStringLiteral("</p>");
}

TBemerkungDialog::TBemerkungDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fBemerkungDialog_;
    setWindowTitle(platform::ResStr(SBemerkungCaption));
    if (TStorageModule* module = StorageModule())
        SetStorage(module->Storage());
    SetStorageKey(QStringLiteral("BemerkungDialog"));
    SetStorePlacement(true);
    auto* layout = new QVBoxLayout(this);
    FMemo = new QTextBrowser(this);
    FMemo->setObjectName(QStringLiteral("Memo"));
    FMemo->setReadOnly(true);
    // The browser must not load the link itself; it still emits anchorClicked, which leads to
    // OpenAddress.
    FMemo->setOpenLinks(false);
    FMemo->setOpenExternalLinks(false);
    layout->addWidget(FMemo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOKButton = new QPushButton(platform::ResStr(SBemerkungOK), this);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    buttons->addWidget(FOKButton);
    layout->addLayout(buttons);
    resize(480, 320);
    connect(FMemo, &QTextBrowser::anchorClicked, this, [](const QUrl& AUrl) { OpenAddress(AUrl); });
    connect(FOKButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

void TBemerkungDialog::SetLines(const QStringList& ALines)
{
    FMemo->setHtml(RemarkLinesToHtml(ALines));
}

void TBemerkungDialog::OpenAddress(const QUrl& AUrl)
{
    // Only what the remark's addresses can be; never a local file or a
    // program.
    const QString scheme = AUrl.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")
        || scheme == QLatin1String("mailto"))
        platform::Desktop().OpenUrl(AUrl);
}

bool HasPlanRemark(const TZETEinstellungen* ASettings)
{
    if (!ASettings)
        return false;
    const TZETStringList* lines = ASettings->Bemerkung();
    // Two empty lines count as a remark, a single empty one does not.
    return lines->Count() > 1 || (lines->Count() == 1 && !lines->Strings(0).isEmpty());
}

void ExecuteBemerkungDialog(const QStringList& ALines)
{
    using namespace fBemerkungDialog_;
    if (gBemerkungShowing)
        return;
    // The destructor resets the flag even if showing the dialog throws. Declared before the
    // dialog, it is destroyed after it, so the flag holds until the dialog is gone.
    struct TShowing
    {
        TShowing() { gBemerkungShowing = true; }
        ~TShowing() { gBemerkungShowing = false; }
    } showing;
    std::unique_ptr<TBemerkungDialog> dialog(TMarletForm::CreateForm<TBemerkungDialog>());
    dialog->SetLines(ALines);
    dialog->ShowModal();
}

void ShowPlanRemark(const TZETEinstellungen* ASettings)
{
    if (ASettings && ASettings->ZeigeBemerkung() && HasPlanRemark(ASettings))
        ExecuteBemerkungDialog(ASettings->Bemerkung()->Lines());
}
