/*
 * Builds the messages of the exception family and keeps each one twice, as a QString and as UTF-8
 * bytes. SetMessage() writes both, so what() can hand out a pointer without converting anything.
 * The system error class adds the code and the text looked up for it.
 */
#include "foundation/MarletExceptions.h"

#include "platform/SystemErrors.h"

EMarletException::EMarletException(const QString& message)
{
    SetMessage(message);
}

EMarletException::~EMarletException() = default;

void EMarletException::SetMessage(const QString& message)
{
    FMessage = message;
    FWhat = message.toUtf8();
}

const char* EMarletException::what() const noexcept
{
    // The pointer stays valid until the next SetMessage() or the end of the object.
    return FWhat.constData();
}

EMarletWin32Error::EMarletWin32Error() : EMarletWin32Error(platform::LastWindowsError())
{
}

EMarletWin32Error::EMarletWin32Error(int32_t AnErrorCode)
    : FErrorCode(AnErrorCode), FErrorMsg(platform::SystemErrorText(AnErrorCode))
{
    // Set in the body because both fields are initialised only after the base class.
    SetMessage(FormatMessage(FErrorCode, FErrorMsg));
}

EMarletWin32Error::EMarletWin32Error(int32_t AnErrorCode, const QString& message)
    : EMarletException(message), FErrorCode(AnErrorCode), FErrorMsg(platform::SystemErrorText(AnErrorCode))
{
}

QString EMarletWin32Error::FormatMessage(int32_t AnErrorCode, const QString& AnErrorMsg)
{
    // Filled in one pass, so that a "%" in the system text stays as it is.
    return QStringLiteral("Systemfehler (Fehlercode: %1).\r\n%2").arg(QString::number(AnErrorCode), AnErrorMsg);
}

EMarletSingletonError::EMarletSingletonError(const QString& AClassName)
    : EMarletException(QStringLiteral("Eine zweite Instanz der Klasse \"%1\" ist nicht erlaubt.").arg(AClassName))
{
}

EMarletStaticClassError::EMarletStaticClassError(const QString& AClassName)
    : EMarletException(QStringLiteral("Eine Instanz der Klasse \"%1\" darf nicht abgelegt werden.").arg(AClassName))
{
}
