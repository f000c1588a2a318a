#pragma once
// The root of the library's exception family. Every failure the system
// raises derives from EMarletException and carries a German message.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>

class EMarletException : public std::exception
{
public:
    explicit EMarletException(const QString& message = QString());
    ~EMarletException() override;

    const QString& Message() const { return FMessage; }
    void SetMessage(const QString& message);

    const char* what() const noexcept override;

private:
    QString FMessage;
    QByteArray FWhat;
};

// A failed system call. The message is "Systemfehler (Fehlercode: <code>).",
// CR LF, then the system's text for the code. The code is in the Windows
// numbering (platform/SystemErrors.h maps errno into it).
class EMarletWin32Error : public EMarletException
{
public:
    // Takes the calling thread's last error (errno).
    EMarletWin32Error();
    explicit EMarletWin32Error(int32_t AnErrorCode);

    int32_t ErrorCode() const { return FErrorCode; }
    const QString& ErrorMsg() const { return FErrorMsg; }

    // The message the two fields give: the format above.
    static QString FormatMessage(int32_t AnErrorCode, const QString& AnErrorMsg);

protected:
    // For descendants with a message of their own.
    EMarletWin32Error(int32_t AnErrorCode, const QString& message);

private:
    int32_t FErrorCode = 0;
    QString FErrorMsg;
};

// A second instance of a process-wide object.
class EMarletSingletonError : public EMarletException
{
public:
    explicit EMarletSingletonError(const QString& AClassName);
};

// An instance of a class that offers class-level operations only.
class EMarletStaticClassError : public EMarletException
{
public:
    explicit EMarletStaticClassError(const QString& AClassName);
};
