#pragma once
// Errors of the runtime layer beneath the library: number and date
// conversions, index ranges and type casts. The library's own units raise
// these where the runtime itself would fail, so that callers can tell a
// malformed value from a failure of the component that read it.
#include "foundation/MarletExceptions.h"

namespace platform {

// A text that is not a number, a date or a time of the expected form, or
// values that do not make a valid date or time.
class EConvertError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// An index or a size outside the valid range.
class ERangeError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// A value of another class than the one asked for.
class EInvalidCast : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// A stream that cannot read, write, seek or grow as asked.
class EStreamError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// A property name that a class does not publish, or an access of the wrong
// kind.
class EPropertyError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// A call of an operation that the class leaves abstract, or the creation of
// a class that cannot be created.
class EAbstractError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// The message of a text that is not an integer.
inline QString InvalidIntegerText(const QString& text)
{
    return QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(text);
}

} // namespace platform
