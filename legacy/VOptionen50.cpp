/*
 * Fills the substitution options from the value stream, in a fixed order of reads that depends on
 * the file's release.
 */
#include "legacy/VOptionen50.h"

#include "legacy/Plandatei50.h"
#include "legacy/ZetValueReader.h"

void TVOptionen5::Load(TZetValueReader& Reader)
{
    const int rel = CurrentRelease5();
    FLehrerBemerkung = Reader.ReadStrList();
    FKlassenBemerkung = Reader.ReadStrList();
    FRaumbemerkung = Reader.ReadStrList();
    // Releases 26 to 109 store more here; it is read past so that the next value lines up.
    if (rel >= 26 && rel <= 109) {
        Reader.ReadStrList();
        Reader.Skip(rel <= 67 ? 32 : 48);
    }
    if (rel >= 40) {
        FRaumAenderungFarbe = uint32_t(Reader.ReadRaw4());
        FKlasseFehltFarbe = uint32_t(Reader.ReadRaw4());
    }
}
