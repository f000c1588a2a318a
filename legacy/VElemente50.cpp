/*
 * Reads the day-to-day records of a version-5 file field by field, in the order in which they are
 * stored. The release number of the file decides which fields are present and in what form, so a
 * read that is moved or wrongly guarded shifts everything after it. Records based on TVElement5
 * read their common part first and then their own fields. Fields that a release does not hold keep
 * their initial values.
 */
#include "legacy/VElemente50.h"

#include "foundation/MarletDateTime.h"
#include "legacy/Plandatei50.h"
#include "legacy/Plandaten50.h"
#include "legacy/ZetValueReader.h"
#include "legacy/unitSchluessel50.h"

#include <cmath>

namespace {

double VElemente5Today()
{
    return std::floor(platform::Clock::Today());
}

} // namespace

void TVElement5::Load(TZetValueReader& r)
{
    // Older records have no node part and start directly with the two texts.
    if (CurrentRelease5() >= 42)
        TNode::Load(r);
    FInfo = r.ReadStr();
    FBemerkung = r.ReadStr();
}

void TLehrerVE5::Load(TZetValueReader& r)
{
    TVElement5::Load(r);
    const int rel = CurrentRelease5();
    // Without a current file the code positions below are still read, to keep the stream in step,
    // but not linked.
    TSchluessel5* codes = CurrentFile5() != nullptr ? CurrentFile5()->Schluessel.get() : nullptr;
    if (rel >= 39) {
        const uint8_t art = r.ReadRaw1();
        // The byte is checked before the cast: 5 is still vea_Aufsicht, while 6 and above become
        // vea_Lehrer.
        FArt = art <= uint8_t(TVElementArt::vea_Aufsicht) ? TVElementArt(art) : TVElementArt::vea_Lehrer;
    }
    const uint8_t use = r.ReadRaw1();
    FEinsatzArt = use <= uint8_t(TEinsatzArt::v_Keine) ? TEinsatzArt(use) : TEinsatzArt::v_Keine;
    // Up to release 49 the kind follows from the use and replaces whatever was read for it above.
    if (rel <= 49 && FEinsatzArt == TEinsatzArt::v_LFreigestellt)
        FArt = TVElementArt::vea_LFreigestellt;
    FDatum = r.ReadDate();
    if (rel >= 41)
        FAbsPos = r.ReadRaw4();
    FTermin.Load(r);
    FVFach.Load(r);
    FVLehrer.Load(r);
    FVRaum.Load(r);
    if (rel >= 70) {
        FVKlasse.Load(r);
        // Releases 70 to 100 store a position in the code list; from 101 on it is a link.
        if (rel <= 100) {
            const int32_t position = r.ReadInt();
            if (codes != nullptr)
                LinkToPosition(FVUnterrichtsart, codes->Unterrichtsarten, position);
        } else {
            FVUnterrichtsart.Load(r);
        }
        FVKursNr = r.ReadInt();
    }
    if (rel <= 109) {
        const uint8_t position = r.ReadRaw1();
        if (codes != nullptr)
            LinkToPosition(FVGrund, codes->FehlgruendeLehrer, position);
    } else {
        FVGrund.Load(r);
    }
    // Four bytes that are not used. Their limit is 110, not 109, so release 110 has both the
    // reason as a link and these bytes.
    if (rel <= 110)
        r.Skip(4);
    FWiderspruch = r.ReadBool();
    FVDatum = r.ReadDate();
    if (rel >= 35)
        FVAbsPos = r.ReadRaw4();
    if (rel >= 45)
        FZusatzstdAnteil = r.ReadRaw4();
    if (rel >= 36)
        FFehlstdAnteil = r.ReadRaw4();
    FVTermin.Load(r);
    if (rel >= 42)
        FKlassenVE.Load(r);
    if (rel >= 46)
        FLehrerVE.Load(r);
    if (rel >= 101) {
        FVertretungslehrerart.Load(r);
        FVertretungsqualitaet.Load(r);
    }
    // Done last, since it needs the final kind and overrides the use read from the file.
    if (rel <= 75 && FArt == TVElementArt::vea_Zusatzunterricht)
        FEinsatzArt = TEinsatzArt::v_Zusaetzlich;
}

TRaumVE5::TRaumVE5()
    : FVonDatum(VElemente5Today())
    , FBisDatum(VElemente5Today())
{
}

void TRaumVE5::Load(TZetValueReader& r)
{
    TVElement5::Load(r);
    const int rel = CurrentRelease5();
    FVonDatum = r.ReadRawDouble();
    FBisDatum = r.ReadRawDouble();
    // Before release 28 there are no positions, and both stay 0.
    if (rel >= 28) {
        FVonPos = r.ReadInt();
        FBisPos = r.ReadInt();
    }
    FRaum.Load(r);
    if (rel >= 37)
        FNeuerRaum.Load(r);
}

TKlassenVE5::TKlassenVE5()
    : FVonDatum(VElemente5Today())
    , FBisDatum(VElemente5Today())
{
}

void TKlassenVE5::Load(TZetValueReader& r)
{
    TVElement5::Load(r);
    const int rel = CurrentRelease5();
    FVonDatum = r.ReadRawDouble();
    FBisDatum = r.ReadRawDouble();
    if (rel >= 28) {
        FVonPos = r.ReadInt();
        FBisPos = r.ReadInt();
    }
    FKlasse.Load(r);
    FBegleitLehrer.Load(r);
}

TZurueckVE5::TZurueckVE5()
    : FDatum(VElemente5Today())
{
}

void TZurueckVE5::Load(TZetValueReader& r)
{
    TVElement5::Load(r);
    const int rel = CurrentRelease5();
    FDatum = r.ReadDate();
    // The oldest releases store two dates; the second one replaces the first, and both must be
    // read.
    if (rel <= 27)
        FDatum = r.ReadDate();
    FMonat = r.ReadRaw1();
    FEinheiten = r.ReadRaw4();
    FLehrer.Load(r);
    if (rel >= 45)
        FKlassenVE.Load(r);
}

TAnrechenStd5::TAnrechenStd5()
    : FDatum(VElemente5Today())
{
}

void TAnrechenStd5::Load(TZetValueReader& r)
{
    // There is no common part to read first, as this class does not derive from TVElement5.
    FStammdatum.Load(r);
    FDatum = r.ReadRawDouble();
    FPos = r.ReadInt();
    FStd = r.ReadInt();
}
