#pragma once
// Every typed read of the binary reader, in rounds while it can read: what
// the reader fuzz targets run over their input. Each failure must be one of
// the library's errors.
#include "foundation/MarletClasses.h"
#include "foundation/MarletExceptions.h"
#include "foundation/PlatformGraphics.h"

namespace fuzzreaders {

inline void ReadEverything(TMarletReader& r)
{
    try {
        for (int round = 0; round < 4 && r.CanRead(); ++round) {
            r.ReadBoolean();
            r.ReadByte();
            r.ReadShortInt();
            r.ReadChar();
            r.ReadWord();
            r.ReadSmallInt();
            r.ReadLongWord();
            r.ReadColor();
            r.ReadInt64();
            r.ReadSingle();
            r.ReadDouble();
            r.ReadDateTime();
            r.ReadExtended();
            r.ReadComp();
            r.ReadCurrency();
            r.ReadGuid();
            r.ReadString();
            r.ReadAnsiString();
            r.ReadUtf8String();
            r.ReadStrings();
            r.ReadSignature("ZET");
            r.ReadBinary();
            r.ReadBinaryBytes();
            r.ReadGraphic(round % 2 ? platform::TGraphicClass::Icon : platform::TGraphicClass::Bitmap);
            r.ReadBrush();
            r.ReadPen();
            r.ReadFont();
        }
    } catch (const EMarletException&) {
    }
}

} // namespace fuzzreaders
