/*
 * Reads, writes and edits the settings section of a version-5 plan file. Load takes the release of
 * the current file once, then walks the stream in one fixed order, taking or passing over fields
 * by that release; a field the release lacks keeps its earlier value or is derived from others.
 * Save follows the same order without branches, so a change to one must be matched in the other.
 * The accessors answer from the grids, rows and excluded weeks held in the object.
 */
#include "legacy/Eigenschaften50.h"

#include "foundation/MarletDateTime.h"
#include "legacy/Plandatei50.h"
#include "legacy/Zet5Format.h"
#include "legacy/ZetValueReader.h"
#include "legacy/unitSchluessel50.h"

#include <algorithm>
#include <cmath>
#include <climits>

namespace {

// Undoes Eigenschaft5Scramble one UTF-16 unit at a time. The cast to char16_t wraps modulo 65536,
// so a unit that leaves the range in one direction still returns to its old value in the other.
QString Eigenschaft5Descramble(const QString& s)
{
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = QChar(char16_t(s[i].unicode() - zet5::kScrambleOffset));
    return out;
}

QString Eigenschaft5Scramble(const QString& s)
{
    QString out(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = QChar(char16_t(s[i].unicode() + zet5::kScrambleOffset));
    return out;
}

TPlanraster Eigenschaft5Raster(const QByteArray& bytes)
{
    // Missing bytes (the 17-byte grids of releases 6 to 8) stay 0.
    const QByteArray b = bytes.leftJustified(20, '\0');
    TZetValueReader r(b);
    TPlanraster g;
    g.MinutenProStd = r.ReadRaw4();
    g.EinheitenProStd = r.ReadRaw4();
    g.StdProTag = r.ReadRaw4();
    g.Stundenbeginn = r.ReadRaw4();
    g.StdBezeichnung = r.ReadRaw4();
    return g;
}

void Eigenschaft5WriteRaster(TZetValueWriter& w, const TPlanraster& g)
{
    w.WriteRaw4(g.MinutenProStd);
    w.WriteRaw4(g.EinheitenProStd);
    w.WriteRaw4(g.StdProTag);
    w.WriteRaw4(g.Stundenbeginn);
    w.WriteRaw4(g.StdBezeichnung);
}

// The pair \r\n is replaced first, since replacing \r alone would turn it into two breaks. One
// closing break is dropped, so "a\r\nb\r\n" gives a and b. An empty text gives no lines, where
// split would give one empty line.
QStringList Eigenschaft5Lines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

void Eigenschaft5WriteStrings(TZetValueWriter& w, const QStringList& list)
{
    w.WriteInt(int32_t(list.size()));
    for (const QString& s : list)
        w.WriteStr(s);
}

// Releases 51 to 100: "Kuerzel;Schluessel" strings into a table of entries
// with negative IDs.
void Eigenschaft5ReadOldTable(TZetValueReader& r, TSchluesselVerzeichnis5& table)
{
    const QStringList items = r.ReadStrList();
    table.EraseAll();
    for (const QString& item : items) {
        TSchluesselEintrag5* e = table.NewEntry();
        e->SetNegativeID();
        e->FKuerzel = GetDelimitedItem(0, item, QLatin1Char(';'));
        e->FSchluessel = GetDelimitedItem(1, item, QLatin1Char(';'));
    }
}

} // namespace

// In the set 8 only bit 3 is set, so week 3 gives false and week 2 true. Weeks outside 0 to 63
// count as not excluded and must return before the shift, which is undefined for such counts. The
// one is widened to 64 bits to reach weeks from 32 on.
bool WeekTest(int32_t AWeek, uint64_t ASet)
{
    if (ASet == 0)
        return true;
    if (AWeek < 0 || AWeek > 63)
        return true;
    return (ASet & (uint64_t(1) << AWeek)) == 0;
}

// The byte blocks start as zeros in the widths that Load reads, and stay so where a release stores
// none. The validity begins and ends on the first day of the period.
TEigenschaft5::TEigenschaft5()
    : FAufsichtsZeiten(0)
    , FAufsichtsEnde(0)
{
    FZeitraumVon = std::floor(platform::Clock::Today());
    FZeitraumBis = FZeitraumVon + 365;
    FGueltigVon = FZeitraumVon;
    FGueltigBis = FZeitraumVon;
    FAutomatik.Mittagspause = QByteArray(12, '\0');
    FAutomatik.Restriktionen = QByteArray(22, '\0');
    FAutomatik.Prioritaeten = QByteArray(12, '\0');
    FDruckformateAuswahl = QByteArray(20, '\0');
}

// CurrentRelease5 must already give the release of the file behind r. Values are taken by
// position, so one read too many or too few shifts everything after it.
void TEigenschaft5::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    if (rel >= 12)
        FUserName = Eigenschaft5Descramble(r.ReadStr());
    if (rel >= 101)
        FUserSite = Eigenschaft5Descramble(r.ReadStr());
    if (rel >= 55)
        FPassword2 = Eigenschaft5Descramble(r.ReadStr());
    if (rel >= 100) {
        FProgramVersion = r.ReadStr();
        FProgramBuildDateStamp = r.ReadStr();
    }
    FMerkmale = r.ReadRaw1();
    FWochentagVon = uint8_t(r.ReadInt());
    FWochentagBis = uint8_t(r.ReadInt());
    FZeitraumVon = r.ReadRawDouble();
    FZeitraumBis = r.ReadRawDouble();
    if (rel >= 77) {
        FGueltigVon = r.ReadRawDouble();
        FGueltigBis = r.ReadRawDouble();
    } else {
        FGueltigVon = FZeitraumVon;
        FGueltigBis = FZeitraumBis;
    }
    if (rel >= 51)
        FLetzteArchivierung = r.ReadRawDouble();
    if (rel >= 117)
        FLetzteAenderungPlan = r.ReadRawDouble();
    FMitWochenbezug = r.ReadBool();
    // The week count is stored as a float from release 59 and as an integer from 19 to 58; before
    // that a new object keeps its 40.
    if (rel >= 59)
        FWochenAnzahl = r.ReadFloat();
    else if (rel >= 19)
        FWochenAnzahl = r.ReadInt();
    if (rel >= 19)
        FSollWochenbezogen = r.ReadBool();
    if (rel >= 64)
        FMitWertfaktoren = r.ReadBool();
    FVormittagBis = r.ReadInt();
    if (rel >= 9) {
        FPlanraster = Eigenschaft5Raster(r.ReadRaw(20));
        FAufsichtsraster = Eigenschaft5Raster(r.ReadRaw(20));
        // Read only to step over it; Save writes 0 in its place.
        r.ReadInt();
    } else if (rel >= 6) {
        FPlanraster = Eigenschaft5Raster(r.ReadRaw(17));
        FAufsichtsraster = Eigenschaft5Raster(r.ReadRaw(17));
        r.ReadInt();
    } else {
        FPlanraster.MinutenProStd = r.ReadInt();
        FPlanraster.EinheitenProStd = r.ReadInt();
        FPlanraster.StdProTag = r.ReadInt();
        FPlanraster.Stundenbeginn = r.ReadInt();
    }
    // Both grids are checked before their values are used, because the lesson count drives the row
    // loops of ConvertTo6 and the product in EinheitenProTag.
    for (const TPlanraster* g : {&FPlanraster, &FAufsichtsraster})
        if (g->StdProTag < 0 || g->StdProTag > zet5::kMaxLessonsPerDay)
            throw EReadError(QStringLiteral("Das Stundenraster der Plandatei ist beschädigt (%1 Stunden je Tag).")
                                 .arg(g->StdProTag));
    if (rel >= 73)
        FMinutenProAnzeigeStd = r.ReadInt();
    if (rel >= 8)
        FAufsichtsZeiten.Load(r);
    if (rel >= 109) {
        FAufsichtsEnde.Load(r);
    } else {
        // Without stored ends, each slot lasts the MinutenProStd of the supervision grid: a start
        // of 585 with 15 minutes ends at 600. The grid and the start times must be loaded by now.
        FAufsichtsEnde.SetSize(FAufsichtsZeiten.Size());
        for (int32_t i = 0; i < FAufsichtsZeiten.Size(); ++i)
            FAufsichtsEnde.SetValues(i, FAufsichtsZeiten.Values(i) + FAufsichtsraster.MinutenProStd);
    }
    FEinheit = r.ReadRaw1();
    // Before release 3 seven bytes are skipped here and FWochen keeps its value, which in a new
    // object is 0: no week excluded.
    if (rel >= 3)
        FWochen = r.ReadRaw8();
    else
        r.Skip(7);
    FStdSichtbarDefault = r.ReadInt();
    // Up to release 5 the grid above is read without this value, which comes here as a flag
    // instead.
    if (rel <= 5)
        FPlanraster.StdBezeichnung = r.ReadBool() ? 1 : 0;
    if (rel >= 101) {
        FLehrerSollBerechnung = r.ReadRaw1();
        FUnterrichtssummen = r.ReadRaw1();
    }
    if (rel >= 4) {
        FUmrechnungsfaktor = r.ReadFloat();
        FNachkommastellen = r.ReadInt();
    }
    if (rel >= 115) {
        FKursIstSchuelerMerkmal = r.ReadBool();
        FKontrollen = r.ReadRaw2();
    }
    FTitel = r.ReadStr();
    FKommentar = Eigenschaft5Lines(r.ReadStr());
    FKommentarAnzeigen = r.ReadBool();

    // The rows: 14 bytes from release 64, 10 before.
    const int32_t rowBytes = rel >= 64 ? 14 : 10;
    const int32_t rows = r.ReadCount(rowBytes);
    FRowInfos.clear();
    FRowInfos.reserve(size_t(rows));
    for (int32_t i = 0; i < rows; ++i) {
        TRowInfo row;
        row.Stundenstart = r.ReadRaw4();
        // Read in every release to keep the position, though before 64 the value is replaced:
        // start 480 with 45 minutes per lesson gives 525.
        const int32_t end = r.ReadRaw4();
        // Older releases stored no end; a damaged start must not overflow it.
        row.Stundenende = rel >= 64 ? end
                                    : int32_t(std::clamp<int64_t>(int64_t(row.Stundenstart) + FPlanraster.MinutenProStd,
                                                                  INT32_MIN, INT32_MAX));
        row.DoppelStd = r.ReadRaw1() != 0;
        row.Aufsicht = r.ReadRaw1() != 0;
        if (rel >= 64)
            row.Trennlinie = uint32_t(r.ReadRaw4());
        FRowInfos.push_back(row);
    }
    if (rel >= 60) {
        const int32_t marks = r.ReadCount(6);
        FMarkLines.clear();
        for (int32_t i = 0; i < marks; ++i) {
            TMarkLine m;
            m.FRow = r.ReadInt();
            m.FSubRow = r.ReadInt();
            m.FColor = uint32_t(r.ReadInt());
            FMarkLines.push_back(m);
        }
    }
    TSchluessel5* codes = CurrentFile5() != nullptr ? CurrentFile5()->Schluessel.get() : nullptr;
    if (rel < 105 && codes != nullptr)
        codes->InitRaumarten(true);
    if (rel <= 50) {
        if (codes != nullptr)
            codes->Initialisieren();
    } else if (rel <= 100) {
        // Releases 51 to 100 hold both tables in the stream, so they must be read even without a
        // current file; scratch then takes the entries and is thrown away.
        TSchluessel5 scratch;
        TSchluessel5& target = codes != nullptr ? *codes : scratch;
        Eigenschaft5ReadOldTable(r, target.Unterrichtsarten);
        Eigenschaft5ReadOldTable(r, target.Fachstati);
    }
    if (rel >= 65)
        FBezeichnungen = r.ReadStrList();
    if (rel >= 22 && rel <= 101)
        r.ReadStr();
    for (TSchuelervorgabe& v : FSchuelervorgaben) {
        v.Minimal = r.ReadRaw4();
        v.Maximal = r.ReadRaw4();
        v.Durchschnitt = r.ReadRaw4();
    }
    // Up to release 31 this block has another shape and is passed over, so FAutomatik keeps its
    // values.
    if (rel <= 31) {
        r.ReadStr();
        r.Skip(41);
    } else {
        FAutomatik.Filter = r.ReadStr();
        FAutomatik.Strategie = r.ReadRaw1();
        FAutomatik.Mittagspause = r.ReadRaw(12);
        FAutomatik.Restriktionen = r.ReadRaw(22);
        if (rel >= 54)
            FAutomatik.Prioritaeten = r.ReadRaw(12);
    }
    FDruckformateAuswahl = r.ReadRaw(20);
    FJahrgang = r.ReadStr();
    // From release 5 the same three sets come a second time, as integers, and replace the raw
    // values read above.
    if (rel >= 5)
        for (TSchuelervorgabe& v : FSchuelervorgaben) {
            v.Minimal = r.ReadInt();
            v.Maximal = r.ReadInt();
            v.Durchschnitt = r.ReadInt();
        }
    if (rel >= 43)
        FSchuelerTermineJeTag = r.ReadInt();
    if (rel >= 53) {
        FTerminfarbe = r.ReadInt();
        FFarbverlauf = r.ReadInt();
    }
    if (rel >= 102) {
        FDummy = r.ReadBool();
        FLehrersymboleAnzeigen = r.ReadBool();
        FPausenaufsichtenAnzeigen = r.ReadBool();
    }
    if (rel >= 105) {
        FSkript11 = r.ReadStr();
        FSkript12 = r.ReadStr();
        FSkript13 = r.ReadStr();
    }
    if (rel >= 122)
        FCustomPlanID = r.ReadInt();
    if (rel >= 123)
        FNeueSollBerechnung = r.ReadBool();
}

// Each value must go out in the encoding Load uses for it at release 122, raw or not, including
// the fields that older releases lack.
void TEigenschaft5::Save(TZetValueWriter& w) const
{
    w.WriteStr(Eigenschaft5Scramble(FUserName));
    w.WriteStr(Eigenschaft5Scramble(FUserSite));
    w.WriteStr(Eigenschaft5Scramble(FPassword2));
    w.WriteStr(FProgramVersion);
    w.WriteStr(FProgramBuildDateStamp);
    w.WriteRaw1(FMerkmale);
    w.WriteInt(FWochentagVon);
    w.WriteInt(FWochentagBis);
    w.WriteRawDouble(FZeitraumVon);
    w.WriteRawDouble(FZeitraumBis);
    w.WriteRawDouble(FGueltigVon);
    w.WriteRawDouble(FGueltigBis);
    w.WriteRawDouble(FLetzteArchivierung);
    w.WriteRawDouble(FLetzteAenderungPlan);
    w.WriteBool(FMitWochenbezug);
    w.WriteFloat(FWochenAnzahl);
    w.WriteBool(FSollWochenbezogen);
    w.WriteBool(FMitWertfaktoren);
    w.WriteInt(FVormittagBis);
    Eigenschaft5WriteRaster(w, FPlanraster);
    Eigenschaft5WriteRaster(w, FAufsichtsraster);
    w.WriteInt(0);
    w.WriteInt(FMinutenProAnzeigeStd);
    FAufsichtsZeiten.Save(w);
    FAufsichtsEnde.Save(w);
    w.WriteRaw1(FEinheit);
    w.WriteRaw8(FWochen);
    w.WriteInt(FStdSichtbarDefault);
    w.WriteRaw1(FLehrerSollBerechnung);
    w.WriteRaw1(FUnterrichtssummen);
    w.WriteFloat(FUmrechnungsfaktor);
    w.WriteInt(FNachkommastellen);
    w.WriteBool(FKursIstSchuelerMerkmal);
    w.WriteRaw2(FKontrollen);
    w.WriteStr(FTitel);
    w.WriteStr(FKommentar.join(QStringLiteral("\r\n")));
    w.WriteBool(FKommentarAnzeigen);
    w.WriteInt(int32_t(FRowInfos.size()));
    for (const TRowInfo& row : FRowInfos) {
        w.WriteRaw4(row.Stundenstart);
        w.WriteRaw4(row.Stundenende);
        w.WriteRaw1(row.DoppelStd ? 1 : 0);
        w.WriteRaw1(row.Aufsicht ? 1 : 0);
        w.WriteRaw4(int32_t(row.Trennlinie));
    }
    w.WriteInt(int32_t(FMarkLines.size()));
    for (const TMarkLine& m : FMarkLines) {
        w.WriteInt(m.FRow);
        w.WriteInt(m.FSubRow);
        w.WriteInt(int32_t(m.FColor));
    }
    Eigenschaft5WriteStrings(w, FBezeichnungen);
    for (const TSchuelervorgabe& v : FSchuelervorgaben) {
        w.WriteRaw4(v.Minimal);
        w.WriteRaw4(v.Maximal);
        w.WriteRaw4(v.Durchschnitt);
    }
    w.WriteStr(FAutomatik.Filter);
    w.WriteRaw1(FAutomatik.Strategie);
    // The last argument also cuts longer blocks, so each takes exactly its width and the fields
    // after it stay in place; padding alone would let 13 bytes through.
    w.WriteRaw(FAutomatik.Mittagspause.leftJustified(12, '\0', true));
    w.WriteRaw(FAutomatik.Restriktionen.leftJustified(22, '\0', true));
    w.WriteRaw(FAutomatik.Prioritaeten.leftJustified(12, '\0', true));
    w.WriteRaw(FDruckformateAuswahl.leftJustified(20, '\0', true));
    w.WriteStr(FJahrgang);
    for (const TSchuelervorgabe& v : FSchuelervorgaben) {
        w.WriteInt(v.Minimal);
        w.WriteInt(v.Maximal);
        w.WriteInt(v.Durchschnitt);
    }
    w.WriteInt(FSchuelerTermineJeTag);
    w.WriteInt(FTerminfarbe);
    w.WriteInt(FFarbverlauf);
    w.WriteBool(FDummy);
    w.WriteBool(FLehrersymboleAnzeigen);
    w.WriteBool(FPausenaufsichtenAnzeigen);
    w.WriteStr(FSkript11);
    w.WriteStr(FSkript12);
    w.WriteStr(FSkript13);
    w.WriteInt(FCustomPlanID);
}

// Only the start decides: when it is unset the end is overwritten too, and the validity dates stay
// as they are.
void TEigenschaft5::InitZeitraum()
{
    if (FZeitraumVon == zet5::kNoDate) {
        FZeitraumVon = std::floor(platform::Clock::Today());
        FZeitraumBis = FZeitraumVon + 365;
    }
}

// Keeps one row per lesson. Going from 6 to 8 appends two rows with zero times, going from 6 to 4
// drops the last two, and a negative value counts as 0.
void TEigenschaft5::SetStdProTag(int32_t AValue)
{
    FPlanraster.StdProTag = AValue < 0 ? 0 : AValue;
    FRowInfos.resize(size_t(FPlanraster.StdProTag));
}

// Counts the school days with both ends included. A week that wraps past day 7 needs 7 more: 1 to
// 6 gives 6, while 6 to 2 gives 2 - 6 + 8 = 4, the days 6, 7, 1 and 2.
int32_t TEigenschaft5::TagMax() const
{
    return FWochentagBis < FWochentagVon ? FWochentagBis - FWochentagVon + 8 : FWochentagBis - FWochentagVon + 1;
}

// Both limits are tested because Load takes the row count and StdProTag from separate values. The
// result -1 marks a lesson without a row, so check for it before calculating with the time.
int32_t TEigenschaft5::GetStundenstart(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= FPlanraster.StdProTag || AIndex >= int32_t(FRowInfos.size()))
        return -1;
    return FRowInfos[size_t(AIndex)].Stundenstart;
}

int32_t TEigenschaft5::GetStundenende(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= FPlanraster.StdProTag || AIndex >= int32_t(FRowInfos.size()))
        return -1;
    return FRowInfos[size_t(AIndex)].Stundenende;
}

int32_t TEigenschaft5::Aufsichtsbeginn() const
{
    return FAufsichtsZeiten.Size() > 0 ? FAufsichtsZeiten.Values(0) : 0;
}

bool TEigenschaft5::GetWoche(int32_t AWeek) const
{
    return WeekTest(AWeek, FWochen);
}

// The set holds exclusions, so true clears the bit and false sets it. From an empty set,
// SetWoche(3, false) makes it 8 and GetWoche(3) then gives false. Weeks outside 0 to 63 are
// ignored.
void TEigenschaft5::SetWoche(int32_t AWeek, bool AValue)
{
    if (AWeek < 0 || AWeek > 63)
        return;
    if (AValue)
        FWochen &= ~(uint64_t(1) << AWeek);
    else
        FWochen |= uint64_t(1) << AWeek;
}
