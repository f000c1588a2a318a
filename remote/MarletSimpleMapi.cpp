/*
 * Hands a prepared mail to an external composer program and reports the outcome as a mail
 * interface code. Send checks the attachments, starts the program with the arguments from
 * ComposerArguments and waits in a local event loop until it ends. The exit code is then
 * translated, and anything but success or an ignored abort is raised as EMarletMapiError. Which
 * program is started is a process-wide setting that SetComposer replaces.
 */
#include "remote/MarletSimpleMapi.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>

namespace {

// Leading goes in front of the arguments of the mail, so a program that needs its own first
// arguments can stand in as composer.
struct MapiComposer
{
    QString Program = QStringLiteral("xdg-email");
    QStringList Leading;
};

MapiComposer& TheMapiComposer()
{
    static MapiComposer composer;
    return composer;
}

// The exit codes of xdg-email in the result codes of the mail interface.
uint32_t MapiFromComposerExit(int AExitCode)
{
    switch (AExitCode) {
    case 0:
        return MarletSimpleMapi::SUCCESS_SUCCESS;
    case 2: // a file does not exist
        return MarletSimpleMapi::MAPI_E_ATTACHMENT_NOT_FOUND;
    case 3: // no mail program: like a system without a mail provider
        // Sharing the abort code means that, with IgnoreUserAbort set, a missing mail program ends
        // Send without an exception.
        return MarletSimpleMapi::MAPI_E_USER_ABORT;
    case 5: // a file cannot be read
        return MarletSimpleMapi::MAPI_E_ATTACHMENT_OPEN_FAILURE;
    default: // 1 syntax, 4 the action failed, anything else
        return MarletSimpleMapi::MAPI_E_FAILURE;
    }
}

} // namespace

namespace MarletSimpleMapi {

// Codes without a case, among them 0 and 7, give "Unknown error."
QString ErrorText(uint32_t ACode)
{
    switch (ACode) {
    case 1: return QStringLiteral("The user canceled one of the dialog boxes.");
    case 2: return QStringLiteral("One or more unspecified errors occurred.");
    case 3: return QStringLiteral("There was no default logon, and the user failed to log on successfully when the logon dialog box was displayed.");
    case 4: return QStringLiteral("An attachment could not be written to a temporary file because there was not enough space on the disk.");
    case 5: return QStringLiteral("There was insufficient memory to proceed.");
    case 6: return QStringLiteral("Access denied.");
    case 8: return QStringLiteral("The user had too many sessions open simultaneously.");
    case 9: return QStringLiteral("There were too many file attachments in the message.");
    case 10: return QStringLiteral("There were too many recipients of the message.");
    case 11: return QStringLiteral("An attachment could not be located at the specified path. Either the drive letter was invalid, the path was not found on that drive, or the file was not found in that path.");
    case 12: return QStringLiteral("The specified attachment could not be opened.");
    case 13: return QStringLiteral("An attachment could not be written to a temporary file. Check directory permissions.");
    case 14: return QStringLiteral("The recipient could not be resolved to any address. The recipient might not exist or might be unknown.");
    case 15: return QStringLiteral("The recipient type in the message was invalid.");
    case 16: return QStringLiteral("A matching message could not be found.");
    case 17: return QStringLiteral("An invalid message identifier.");
    case 18: return QStringLiteral("The text in the message was too large.");
    case 19: return QStringLiteral("An invalid session handle.");
    case 20: return QStringLiteral("Type not supported.");
    case 21: return QStringLiteral("The recipient requested has not been or could not be resolved to a unique address list entry.");
    case 22: return QStringLiteral("Message in use.");
    case 23: return QStringLiteral("Network failure.");
    case 24: return QStringLiteral("The value of the EditFields parameter was outside the range of 0 through 4.");
    case 25: return QStringLiteral("One or more of the recipients in the address list was not valid.");
    case 26: return QStringLiteral("The operation was not supported by the underlying messaging system.");
    default: return QStringLiteral("Unknown error.");
    }
}

// Replaces program and leading arguments together, so arguments from an earlier call do not
// linger. An empty program name brings back "xdg-email". The change takes effect with the next
// Send.
void SetComposer(const QString& AProgram, const QStringList& ALeadingArguments)
{
    TheMapiComposer() = MapiComposer{AProgram.isEmpty() ? QStringLiteral("xdg-email") : AProgram,
                                     ALeadingArguments};
}

} // namespace MarletSimpleMapi

// errno is read as the argument of the other constructor, before any text is built that could
// change it.
EMarletMapiError::EMarletMapiError() : EMarletMapiError(uint32_t(errno))
{
}

// The exception text joins code and description, while ErrorCode and ErrorMsg keep them apart for
// callers that need only one. Code 12 gives "MAPI-Error (Code: 12)." with the attachment text on
// the next line.
EMarletMapiError::EMarletMapiError(uint32_t AErrorCode)
    : EMarletException(QStringLiteral("MAPI-Error (Code: %1).\r\n%2")
                           .arg(AErrorCode)
                           .arg(MarletSimpleMapi::ErrorText(AErrorCode))),
      FErrorCode(AErrorCode), FErrorMsg(MarletSimpleMapi::ErrorText(AErrorCode))
{
}

TMarletMapiSendMail::TMarletMapiSendMail(QObject* AOwner) : QObject(AOwner)
{
}

TMarletMapiSendMail::~TMarletMapiSendMail() = default;

QStringList TMarletMapiSendMail::ComposerArguments() const
{
    // Every value follows its option, so that no recipient, subject or
    // text is read as an option of its own.
    QStringList args{QStringLiteral("--utf8")};
    // Repeats the option for each entry and drops blank ones: the entries " x " and "" under
    // "--to" give just "--to" and "x". Without the test an empty line would become an empty
    // recipient.
    const auto add = [&args](const char* AOption, const QStringList& AList) {
        for (const QString& line : AList)
            if (!line.trimmed().isEmpty())
                args << QLatin1String(AOption) << line.trimmed();
    };
    add("--to", Recipients);
    add("--cc", CcRecipients);
    add("--bcc", BccRecipients);
    if (!Subject.isEmpty())
        args << QStringLiteral("--subject") << Subject;
    // The lines travel as one argument, "a" and "b" as "a\nb". A body with a single empty line
    // joins to nothing and is left out altogether.
    const QString body = Body.join(QLatin1Char('\n'));
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    // Filled from the last line to the first, as the mail interface does.
    for (qsizetype i = Attachments.size() - 1; i >= 0; --i)
        args << QStringLiteral("--attach") << Attachments.at(i);
    return args;
}

// Blocks its caller but not the application: events are still handled while the composer runs.
void TMarletMapiSendMail::Send()
{
    uint32_t result = MarletSimpleMapi::SUCCESS_SUCCESS;
    // The files are tested before anything is started, so a bad path raises an error without
    // opening a compose window. The first failing file decides the code, and a directory counts as
    // not found.
    for (const QString& path : Attachments) {
        const QFileInfo info(path);
        if (!info.isFile()) {
            result = MarletSimpleMapi::MAPI_E_ATTACHMENT_NOT_FOUND;
            break;
        }
        if (!info.isReadable()) {
            result = MarletSimpleMapi::MAPI_E_ATTACHMENT_OPEN_FAILURE;
            break;
        }
    }
    if (result == MarletSimpleMapi::SUCCESS_SUCCESS) {
        const MapiComposer composer = TheMapiComposer();
        QProcess process;
        process.setProgram(composer.Program);
        process.setArguments(composer.Leading + ComposerArguments());
        // The composer's error output goes to that of this process and its normal output is
        // dropped, so no pipe needs reading here.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        // Handlers of the application run inside this loop. The object has to outlive it, since
        // IgnoreUserAbort is read afterwards.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // A program that fails to start never emits finished, so this has to end the loop. After a
        // crash finished still follows, and quitting on other errors could end the wait too early.
        QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError AError) {
            if (AError == QProcess::FailedToStart)
                loop.quit();
        });
        process.start();
        // A start that fails at once has already emitted its signal. Calling quit before exec has
        // no effect, so entering the loop then would wait forever.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        // Comes first because exit status and exit code mean nothing for a process that never ran;
        // its default code of 0 would pass for success.
        if (process.error() == QProcess::FailedToStart)
            result = MarletSimpleMapi::MAPI_E_USER_ABORT; // no composer: no mail provider
        else if (process.exitStatus() == QProcess::CrashExit)
            result = MarletSimpleMapi::MAPI_E_FAILURE;
        else
            result = MapiFromComposerExit(process.exitCode());
    }
    // An abort is silent only while IgnoreUserAbort is set; otherwise it is raised like any other
    // failure.
    if (result == MarletSimpleMapi::SUCCESS_SUCCESS ||
        (result == MarletSimpleMapi::MAPI_E_USER_ABORT && IgnoreUserAbort))
        return;
    throw EMarletMapiError(result);
}
