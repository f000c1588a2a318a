#pragma once
// The runtime's integer conversions of texts: optional leading blanks and
// sign, then decimal digits up to the end of the text. The raising forms
// throw platform::EConvertError "'x' ist kein gültiger Integerwert.".
#include <QString>

#include <cstdint>

namespace platform {

bool TryStrToInt(const QString& text, int32_t& result);
int32_t StrToInt(const QString& text);
int32_t StrToIntDef(const QString& text, int32_t def);
// Unsigned 32-bit: no minus sign.
bool TryStrToUInt(const QString& text, uint32_t& result);
uint32_t StrToUInt(const QString& text);

} // namespace platform
