#include "foundation/MarletExceptions.h"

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
    return FWhat.constData();
}
