#pragma once
// The root of the library's exception family. Every failure the system
// raises derives from EMarletException and carries a German message.
#include <QByteArray>
#include <QString>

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
