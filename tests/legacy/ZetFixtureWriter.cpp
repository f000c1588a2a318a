/*
 * Turns in-memory fixture structures into the byte layout of the legacy Zet format for a chosen
 * release. TValueWriter supplies the primitives, either raw little-endian numbers or values led by
 * a tag byte, and the record writers string them together. The stream carries no field names, so
 * the order of the calls is the format, and the release in TZetFile decides which fields appear
 * and how wide they are. WriteZet assembles a whole file from header, settings, code tables,
 * calendar and lists. It copies the list contents as finished bytes, so they must have been built
 * for the same release.
 */
#include "ZetFixtureWriter.h"

#include "legacy/Zet5Format.h"

#include <QFile>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zetfixture {

void TValueWriter::Raw1(uint8_t v)
{
    Data.append(char(v));
}

// Low byte first: 0x1234 becomes 34 12.
void TValueWriter::Raw2(uint16_t v)
{
    Raw1(uint8_t(v & 0xFF));
    Raw1(uint8_t(v >> 8));
}

void TValueWriter::Raw4(int32_t v)
{
    // The detour over unsigned keeps the shifts well defined for negative values: -2 becomes FE FF
    // FF FF.
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        Raw1(uint8_t(u >> (8 * i)));
}

void TValueWriter::Raw8(uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        Raw1(uint8_t(v >> (8 * i)));
}

void TValueWriter::RawDouble(double v)
{
    // Copies the bit pattern without breaking the aliasing rules. Raw8 then emits it by shifting,
    // so the result does not depend on the byte order of the host.
    uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    Raw8(u);
}

// Picks the narrowest tag that holds the value, so the encoded length varies: 127 becomes 02 7F,
// 128 becomes 03 80 00 and 40000 becomes 04 40 9C 00 00.
void TValueWriter::Int(int32_t v)
{
    if (v >= -128 && v <= 127)
        IntTag(2, v);
    else if (v >= -32768 && v <= 32767)
        IntTag(3, v);
    else
        IntTag(4, v);
}

// Lets a caller force a width that Int would not choose, for example tag 4 for a small number. The
// value has to fit the tag, as only its low bytes are written: tag 2 with 300 would leave 2C. Tags
// other than 2, 3 and 4 abort.
void TValueWriter::IntTag(uint8_t tag, int32_t v)
{
    Raw1(tag);
    if (tag == 2) {
        Raw1(uint8_t(int8_t(v)));
    } else if (tag == 3) {
        Raw2(uint16_t(int16_t(v)));
    } else if (tag == 4) {
        Raw4(v);
    } else {
        std::abort();
    }
}

// The tag is itself the value, so a Bool takes one byte and has no payload.
void TValueWriter::Bool(bool v)
{
    Raw1(v ? 9 : 8);
}

// The length field differs by tag in width and in unit. Ansi has a one-byte count, the others four
// raw bytes; Wide counts UTF-16 units, while the rest count encoded bytes. For "ä" the count is 1
// followed by E4 as Ansi, 1 followed by E4 00 as Wide, and 2 followed by C3 A4 as Utf8.
void TValueWriter::Str(const QString& s, TStrTag tag)
{
    Raw1(uint8_t(tag));
    switch (tag) {
    case TStrTag::Ansi: {
        const QByteArray b = Cp1252(s);
        // The count is a single byte. A longer text would wrap it, and a reader would then take
        // the rest of the text for the next fields.
        if (b.size() > 255)
            std::abort();
        Raw1(uint8_t(b.size()));
        Raw(b);
        break;
    }
    case TStrTag::LongAnsi: {
        const QByteArray b = Cp1252(s);
        Raw4(int32_t(b.size()));
        Raw(b);
        break;
    }
    case TStrTag::Wide:
        // A character outside the basic plane is two QChars, so it counts as two here, which
        // matches the units written below.
        Raw4(int32_t(s.size()));
        for (QChar c : s)
            Raw2(c.unicode());
        break;
    case TStrTag::Utf8: {
        const QByteArray b = s.toUtf8();
        Raw4(int32_t(b.size()));
        Raw(b);
        break;
    }
    }
}

// Takes eleven bytes with its tag, against nine for Double and Date and five for Single. The forms
// are not interchangeable even where the number is the same.
void TValueWriter::Float(double v)
{
    Raw1(5);
    Raw(Extended(v));
}

void TValueWriter::Double(double v)
{
    Raw1(21);
    RawDouble(v);
}

void TValueWriter::Int64(int64_t v)
{
    Raw1(19);
    Raw8(uint64_t(v));
}

void TValueWriter::Single(float v)
{
    Raw1(15);
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    Raw4(int32_t(u));
}

// Has the payload of RawDouble, but led by a tag. Many records mix both forms, so replacing one
// with the other shifts everything behind it by a byte.
void TValueWriter::Date(double v)
{
    Raw1(17);
    RawDouble(v);
}

// Unlike Str it writes no tag, only the length byte and the text. The limit of 255 applies to the
// UTF-8 bytes, not to the characters.
void TValueWriter::ShortStr(const QString& s)
{
    const QByteArray b = s.toUtf8();
    if (b.size() > 255)
        std::abort();
    Raw1(uint8_t(b.size()));
    Raw(b);
}

// Only the count is a tagged Int; the ids follow as four raw bytes each. The set {5, 300} becomes
// 02 02, then 05 00 00 00, then 2C 01 00 00.
void TValueWriter::LinkSet(const std::vector<int32_t>& ids)
{
    Int(int32_t(ids.size()));
    for (int32_t id : ids)
        Raw4(id);
}

QByteArray Extended(double v)
{
    // Sign and 15-bit exponent (bias 16383) in the top two bytes, below
    // them a 64-bit significand whose top bit is the integer bit.
    QByteArray out(10, '\0');
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss.
    uint16_t signExp = std::signbit(v) ? 0x8000 : 0;
    uint64_t mant = 0;
    const double a = std::fabs(v);
    if (std::isnan(a)) {
        // Infinity and NaN share the highest exponent and differ in the significand: infinity has
        // just the integer bit set, NaN the bit below it as well.
        signExp |= 0x7FFF;
        mant = 0xC000000000000000ull;
    } else if (std::isinf(a)) {
        signExp |= 0x7FFF;
        mant = 0x8000000000000000ull;
    } else if (a != 0) {
        int e = 0;
        const double frac = std::frexp(a, &e); // a = frac * 2^e, frac in [0.5, 1)
        // frac * 2^64 is exact for a double's 53 bits.
        mant = uint64_t(std::ldexp(frac, 64));
        // frexp returns a fraction below 1, but the format counts from an integer bit of 1, hence
        // e - 1. For 1.0 frexp gives 0.5 and e = 1, so the significand is 0x8000000000000000 and
        // the exponent 0x3FFF; the bytes are seven zeros, 80, FF, 3F.
        signExp |= uint16_t(e - 1 + 16383);
    }
    for (int i = 0; i < 8; ++i)
        out[i] = char(uint8_t(mant >> (8 * i)));
    out[8] = char(uint8_t(signExp & 0xFF));
    out[9] = char(uint8_t(signExp >> 8));
    return out;
}

// ASCII and 0xA0 to 0xFF have the same number in Unicode and in the code page and pass straight
// through. The others are searched in the table, whose index is the distance from 0x80: the en
// dash 0x2013 is at index 22 and becomes 0x96.
QByteArray Cp1252(const QString& s)
{
    // The code points of 0x80..0x9F in Windows-1252; 0 where the code page
    // leaves a byte undefined.
    static const char16_t high[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,
        0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
        0x0153, 0, 0x017E, 0x0178};
    QByteArray out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (high[i] != 0 && high[i] == u)
                found = i;
        // A character without a place in the code page ends the program instead of being replaced,
        // so a fixture with such text needs the Wide or Utf8 tag.
        if (found < 0)
            std::abort();
        out.append(char(0x80 + found));
    }
    return out;
}

// The colour needs both conditions: a table that has colours and a release from 110 on. It is a
// raw value without a tag.
QByteArray WriteEntry(const TEntry& e, bool colour, uint16_t release, TStrTag tag)
{
    TValueWriter w;
    w.Id(e.Id);
    w.Int(e.CustomId);
    w.Str(e.Kuerzel, tag);
    w.Str(e.Schluessel, tag);
    w.Str(e.Bezeichnung, tag);
    if (colour && release >= 110)
        w.Raw4(int32_t(e.Color));
    return w.Data;
}

namespace {

// Shifts each UTF-16 unit by a fixed offset, with the cast wrapping around at 65536. The callers
// write the result as Wide whatever f.StrTag says, because shifted units need not exist in the
// Ansi code page, where Cp1252 would abort.
QString ZfwScrambled(const QString& s)
{
    QString out;
    for (QChar c : s)
        out.append(QChar(char16_t(c.unicode() + zet5::kScrambleOffset)));
    return out;
}

// Writes the values as four bytes each and then cuts the block to the given length. With 20 bytes
// five values remain; with 17 it is four values and the low byte of the fifth.
void ZfwRaster(TValueWriter& w, const TRaster& r, int bytes)
{
    TValueWriter full;
    for (int32_t v : r)
        full.Raw4(v);
    w.Raw(full.Data.left(bytes));
}

void ZfwStrings(TValueWriter& w, const QStringList& list, TStrTag tag)
{
    w.Int(int32_t(list.size()));
    for (const QString& s : list)
        w.Str(s, tag);
}

// Fields that a release lacks leave no gap, so each condition has to sit exactly at its field's
// place in the stream. The thresholds do not rise from top to bottom, and sorting the blocks by
// release would change the layout.
void ZfwSettings(TValueWriter& w, const TZetFile& f)
{
    const TSettings& s = f.Settings;
    const int r = f.Release;
    const TStrTag t = f.StrTag;
    if (r >= 12)
        w.Str(ZfwScrambled(s.UserName), TStrTag::Wide);
    if (r >= 101)
        w.Str(ZfwScrambled(s.UserSite), TStrTag::Wide);
    if (r >= 55)
        w.Str(ZfwScrambled(s.Password2), TStrTag::Wide);
    if (r >= 100) {
        w.Str(s.ProgramVersion, t);
        w.Str(s.BuildStamp, t);
    }
    w.Raw1(s.Merkmale);
    w.Int(s.WochentagVon);
    w.Int(s.WochentagBis);
    w.RawDouble(s.ZeitraumVon);
    w.RawDouble(s.ZeitraumBis);
    if (r >= 77) {
        w.RawDouble(s.GueltigVon);
        w.RawDouble(s.GueltigBis);
    }
    if (r >= 51)
        w.RawDouble(s.LetzteArchivierung);
    if (r >= 117)
        w.RawDouble(s.LetzteAenderungPlan);
    w.Bool(s.MitWochenbezug);
    // Three layouts: a Float from 59, an Int from 19 to 58, which drops the fraction so that 2.5
    // becomes 2, and nothing before 19.
    if (r >= 59)
        w.Float(s.WochenAnzahl);
    else if (r >= 19)
        w.Int(int32_t(s.WochenAnzahl));
    if (r >= 19)
        w.Bool(s.SollWochenbezogen);
    if (r >= 64)
        w.Bool(s.MitWertfaktoren);
    w.Int(s.VormittagBis);
    if (r >= 9) {
        ZfwRaster(w, s.Planraster, 20);
        ZfwRaster(w, s.Aufsichtsraster, 20);
        w.Int(0);
    } else if (r >= 6) {
        ZfwRaster(w, s.Planraster, 17);
        ZfwRaster(w, s.Aufsichtsraster, 17);
        w.Int(0);
    } else {
        // Up to release 5 only the first four values of Planraster stand here, as tagged integers.
        // The fifth follows further down as a Bool, and Aufsichtsraster is not written at all.
        for (int i = 0; i < 4; ++i)
            w.Int(s.Planraster[size_t(i)]);
    }
    if (r >= 73)
        w.Int(s.MinutenProAnzeigeStd);
    if (r >= 8) {
        w.Int(int32_t(s.AufsichtsZeiten.size()));
        for (int32_t v : s.AufsichtsZeiten)
            w.Int(v);
    }
    if (r >= 109) {
        w.Int(int32_t(s.AufsichtsEnde.size()));
        for (int32_t v : s.AufsichtsEnde)
            w.Int(v);
    }
    w.Raw1(s.Einheit);
    // Releases 1 and 2 get filler instead of the eight-byte value, so setting Wochen has no effect
    // there.
    if (r >= 3)
        w.Raw8(s.Wochen);
    else
        w.Zeros(7);
    w.Int(s.StdSichtbarDefault);
    if (r <= 5)
        w.Bool(s.Planraster[4] != 0);
    if (r >= 101) {
        w.Raw1(s.LehrerSollBerechnung);
        w.Raw1(s.Unterrichtssummen);
    }
    if (r >= 4) {
        w.Float(s.Umrechnungsfaktor);
        w.Int(s.Nachkommastellen);
    }
    if (r >= 115) {
        w.Bool(s.KursIstSchuelerMerkmal);
        w.Raw2(s.Kontrollen);
    }
    w.Str(s.Titel, t);
    w.Str(s.Kommentar, t);
    w.Bool(s.KommentarAnzeigen);
    w.Int(int32_t(s.Rows.size()));
    for (const TRow& row : s.Rows) {
        w.Raw4(row.Start);
        w.Raw4(r >= 64 ? row.End : 0x7AAAAAAA); // before 64 the end is not taken
        w.Raw1(row.Doppel ? 1 : 0);
        w.Raw1(row.Aufsicht ? 1 : 0);
        if (r >= 64)
            w.Raw4(int32_t(row.Trennlinie));
    }
    if (r >= 60) {
        w.Int(int32_t(s.MarkLines.size()));
        for (const TMark& m : s.MarkLines) {
            w.Int(m.Row);
            w.Int(m.SubRow);
            w.Int(m.Color);
        }
    }
    // The upper bound matches WriteZet, which begins to write the separate code tables at release
    // 101.
    if (r >= 51 && r <= 100) {
        ZfwStrings(w, s.OldLessonTypes, t);
        ZfwStrings(w, s.OldSubjectStatuses, t);
    }
    if (r >= 65)
        ZfwStrings(w, s.Bezeichnungen, t);
    // This range ends one release later than the one of the two lists above, so release 101 still
    // has this string next to the new code tables.
    if (r >= 22 && r <= 101)
        w.Str(s.Dropped, t);
    for (int32_t v : s.Schuelervorgaben)
        w.Raw4(v);
    // The filter is written in both branches. Up to release 31 only filler follows it; the
    // strategy and the fields after it begin with 32.
    if (r <= 31) {
        w.Str(s.Filter, t);
        w.Zeros(41);
    } else {
        w.Str(s.Filter, t);
        w.Raw1(s.Strategie);
        for (int32_t v : s.Mittagspause)
            w.Raw4(v);
        // Cut and padded to exactly 22 bytes, since no count is written and the next field has to
        // start at a fixed distance. The print format selection below is treated the same way with
        // 20 bytes.
        w.Raw(s.Restriktionen.left(22).leftJustified(22, '\0'));
        if (r >= 54)
            for (int32_t v : s.Prioritaeten)
                w.Raw4(v);
    }
    w.Raw(s.DruckformateAuswahl.left(20).leftJustified(20, '\0'));
    w.Str(s.Jahrgang, t);
    if (r >= 5)
        for (int32_t v : s.Schuelervorgaben2)
            w.Int(v);
    if (r >= 43)
        w.Int(s.SchuelerTermineJeTag);
    if (r >= 53) {
        w.Int(s.Terminfarbe);
        w.Int(s.Farbverlauf);
    }
    if (r >= 102) {
        w.Bool(s.Dummy);
        w.Bool(s.LehrersymboleAnzeigen);
        w.Bool(s.PausenaufsichtenAnzeigen);
    }
    if (r >= 105) {
        w.Str(s.Skript11, t);
        w.Str(s.Skript12, t);
        w.Str(s.Skript13, t);
    }
    if (r >= 122)
        w.Int(s.CustomPlanID);
    if (r >= 123)
        w.Bool(s.NeueSollBerechnung);
}

void ZfwEntries(TValueWriter& w, const std::vector<TEntry>& list, bool colour, const TZetFile& f)
{
    w.Int(int32_t(list.size()));
    for (const TEntry& e : list)
        w.Raw(WriteEntry(e, colour, f.Release, f.StrTag));
}

// No table number is written, so a table is known by its position alone. The two later tables
// therefore have to be left out completely for older releases; an empty one would still write its
// count. Only the teachers' absence reasons ask for a colour.
void ZfwCodes(TValueWriter& w, const TZetFile& f)
{
    for (int i = 0; i < ctCodeTableCount; ++i) {
        if (i == ctFachschwerpunkte && f.Release < 106)
            continue;
        if (i == ctUnterrichtsmerkmale && f.Release < 121)
            continue;
        ZfwEntries(w, f.Codes[size_t(i)], i == ctFehlgruendeLehrer, f);
    }
}

// Raw and tagged doubles stand side by side here: the SollMin and SollMax limits go out as
// RawDouble, the Von and Bis dates as Date with a tag.
void ZfwEstat(TValueWriter& w, const TZetFile& f)
{
    const TEstat& e = f.Estat;
    ZfwEntries(w, e.Faecher, false, f);
    w.Int(int32_t(e.Bildungsgaenge.size()));
    for (const auto& x : e.Bildungsgaenge) {
        w.Id(x.Id);
        w.Int(x.CustomId);
        w.Link(x.Bildungsgang);
        w.Link(x.Profil);
        w.Bool(x.Schulversuch);
        w.Date(x.Von);
        w.Date(x.Bis);
    }
    w.Int(int32_t(e.Jahrgangsstufen.size()));
    for (const auto& x : e.Jahrgangsstufen) {
        w.Id(x.Id);
        w.Int(x.CustomId);
        w.RawDouble(x.SollMin);
        w.RawDouble(x.SollMax);
        w.Link(x.Bildungsgang);
        w.Int(x.Jahrgangsstufe);
        w.Bool(x.Oberstufe);
    }
    w.Int(int32_t(e.Kategorien.size()));
    for (const auto& x : e.Kategorien) {
        w.Id(x.Id);
        w.Int(x.CustomId);
        w.RawDouble(x.SollMin);
        w.RawDouble(x.SollMax);
        w.Link(x.Kategorie);
        w.Link(x.Jahrgangsstufe);
        w.Link(x.Form);
        w.Int(x.LaufendeNr);
    }
    w.Int(int32_t(e.Unterrichtsfaecher.size()));
    for (const auto& x : e.Unterrichtsfaecher) {
        w.Id(x.Id);
        w.Int(x.CustomId);
        w.RawDouble(x.SollMin);
        w.RawDouble(x.SollMax);
        w.Link(x.Kategorie);
        w.Link(x.Fach);
    }
    if (f.Release >= 80) {
        w.Int(int32_t(e.Reduktionen.size()));
        for (const auto& x : e.Reduktionen) {
            w.Id(x.Id);
            w.Int(x.CustomId);
            w.Link(x.SollSchluessel);
            w.Float(x.Std);
            w.Date(x.Von);
            w.Date(x.Bis);
        }
        ZfwEntries(w, e.Schultypen, false, f);
    }
}

void ZfwKalender(TValueWriter& w, const TZetFile& f)
{
    w.Int(int32_t(f.FreeTimes.size()));
    for (const TFreeTime& t : f.FreeTimes) {
        w.RawDouble(t.Von);
        w.RawDouble(t.Bis);
        w.Raw4(t.VonPos);
        w.Raw4(t.BisPos);
        w.Raw1(t.Art);
        w.Str(t.Bemerkung, f.StrTag);
    }
    // The weekend bytes follow without a count, unlike the free times above, so their number is a
    // fixed part of the layout.
    for (uint8_t b : f.Weekend)
        w.Raw1(b);
}

void ZfwVOption(TValueWriter& w, const TZetFile& f)
{
    ZfwStrings(w, f.VOption.Lehrer, f.StrTag);
    ZfwStrings(w, f.VOption.Klassen, f.StrTag);
    ZfwStrings(w, f.VOption.Raeume, f.StrTag);
    // Releases 26 to 109 have one more list followed by filler, which grows from 32 to 48 at
    // release 68.
    if (f.Release >= 26 && f.Release <= 109) {
        ZfwStrings(w, f.VOption.Dropped, f.StrTag);
        w.Zeros(f.Release <= 67 ? 32 : 48);
    }
    if (f.Release >= 40) {
        w.Raw4(int32_t(f.VOption.RaumAenderungFarbe));
        w.Raw4(int32_t(f.VOption.KlasseFehltFarbe));
    }
}

// Count and Items are written independently and not compared. The caller has to set Count to the
// number of records in Items, though a test may also choose a mismatch on purpose by setting them
// apart.
void ZfwList(TValueWriter& w, const TRawList& list)
{
    w.Int(list.Count);
    w.Raw(list.Items);
}

} // namespace

// Gives the settings block alone, without the file header, through the same code that WriteZet
// uses, so both yield identical bytes for the same input.
QByteArray WriteSettings(const TZetFile& f)
{
    TValueWriter w;
    ZfwSettings(w, f);
    return w.Data;
}

QByteArray WriteZet(const TZetFile& f)
{
    TValueWriter w;
    // Header: short string of at most 10 characters in 11 bytes, release,
    // release date.
    const QByteArray name = f.Name.left(10);
    // The length byte holds the real length while the text always fills ten bytes: ABC becomes 03
    // 41 42 43 and seven zeros.
    w.Raw1(uint8_t(name.size()));
    w.Raw(name.leftJustified(10, '\0'));
    w.Raw2(f.Release);
    w.RawDouble(f.ReleaseDate);
    if (f.Release >= 24) {
        w.Raw1(f.Encrypted);
        // Without a value of its own the file gets the regular check value. A fixture can supply
        // other bytes in Check, which are cut or padded to eight so that the fields behind stay in
        // place.
        if (f.Check.isEmpty())
            w.Raw(QByteArray(reinterpret_cast<const char*>(zet5::kCheckValue), 8));
        else
            w.Raw(f.Check.left(8).leftJustified(8, '\0'));
    }
    w.RawDouble(f.StampFirst);
    w.RawDouble(f.StampLast);
    w.Raw4(f.StampDummy);
    // The text exists in this one release only, hence the comparison for equality.
    if (f.Release == 29)
        w.Str(f.Release29Text, f.StrTag);

    ZfwSettings(w, f);
    if (f.Release >= 101) {
        ZfwCodes(w, f);
        ZfwEstat(w, f);
    }
    ZfwKalender(w, f);
    // Relies on the enumerators from lsKlassen to lsElemente being consecutive and in file order.
    // The lists after them are written one by one because they depend on the release.
    for (int i = lsKlassen; i <= lsElemente; ++i)
        ZfwList(w, f.Lists[size_t(i)]);
    if (f.Release >= 5)
        ZfwList(w, f.Lists[lsFachkombinationen]);
    if (f.Release >= 26) {
        ZfwVOption(w, f);
        ZfwList(w, f.Lists[lsKlassenVE]);
        ZfwList(w, f.Lists[lsLehrerVE]);
        ZfwList(w, f.Lists[lsRaumVE]);
    }
    if (f.Release >= 45)
        ZfwList(w, f.Lists[lsZurueckVE]);
    if (f.Release >= 75)
        ZfwList(w, f.Lists[lsAnrechen]);
    // Appended without a count, so a fixture can place arbitrary bytes behind the last list.
    w.Raw(f.Trailer);
    return w.Data;
}

// Reads hex text in which a # starts a comment up to the end of the line. A file that cannot be
// opened gives an empty array, just like a file without any digits, so callers cannot tell the two
// apart.
QByteArray ReadHexFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray hex;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int hash = line.indexOf('#');
        hex.append(hash < 0 ? line : line.left(hash));
    }
    // simplified turns tabs and carriage returns into spaces, which are then removed, so digits
    // may be grouped freely. fromHex skips other characters that are not hex digits without
    // reporting them.
    hex = hex.simplified().replace(' ', QByteArray());
    return QByteArray::fromHex(hex);
}

bool SaveBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // write returns the number of bytes taken or -1, so the comparison covers both an error and a
    // short write.
    return file.write(bytes) == bytes.size();
}

} // namespace zetfixture

namespace zetfixture {

namespace {

// The common start of the master data records. ZfwPlanMaster extends it for those with a timetable
// of their own, and the simpler records call it directly, so a change here shifts the fields of
// them all.
void ZfwMaster(TValueWriter& w, const TMaster& m, const TZetFile& f)
{
    w.Id(m.Id);
    w.Int(m.IDNr);
    if (f.Release >= 101)
        w.Int(m.CustomId);
    w.Str(m.Kuerzel, f.StrTag);
    w.Str(m.Langname, f.StrTag);
}

// The first change date is a raw double, whereas the second, present from release 101, is a tagged
// Date.
void ZfwPlanMaster(TValueWriter& w, const TPlanMaster& m, const TZetFile& f)
{
    ZfwMaster(w, m, f);
    w.Str(m.Bemerkung, f.StrTag);
    w.RawDouble(m.LetzteAenderung);
    if (f.Release >= 101)
        w.Date(m.VPlanAenderung);
    w.Raw4(int32_t(m.Color));
    w.LinkSet(m.Elemente);
}

// The same four bytes as TValueWriter::Single, but without the tag in front.
void ZfwRawSingle(TValueWriter& w, float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    w.Raw4(int32_t(u));
}

// The integer form drops the fraction, so 1.5 becomes 1. Both forms are tagged, unlike
// ZfwRawSingle.
void ZfwSingleOrInt(TValueWriter& w, float v, bool single)
{
    if (single)
        w.Single(v);
    else
        w.Int(int32_t(v));
}

} // namespace

// Also embedded by WriteTeacher and WriteElement, which put a count before the appointments but no
// length before each one. A reader finds the next appointment only by knowing which fields the
// release has.
QByteArray WriteAppointment(const TAppointment& a, const TZetFile& f)
{
    const int r = f.Release;
    TValueWriter w;
    if (r >= 6)
        w.Id(a.Id);
    w.Link(a.Element);
    w.Raw1(a.Tag);
    w.Raw4(a.Std);
    w.Raw4(a.Ein);
    w.Raw4(a.DauerStd);
    w.Raw4(a.DauerEin);
    w.Raw1(a.Merkmale);
    w.Int(a.Schiene);
    w.Int(a.Woche);
    w.Link(a.Raum);
    if (r >= 4)
        w.Link(a.Lehrer);
    if (r >= 7)
        w.Link(a.Bereich);
    return w.Data;
}

QByteArray WriteClass(const TClass& c, const TZetFile& f)
{
    const int r = f.Release;
    TValueWriter w;
    ZfwPlanMaster(w, c, f);
    if (r >= 51)
        w.Str(c.Merkmale, f.StrTag);
    if (r >= 67)
        w.Str(c.SchulNr, f.StrTag);
    w.Raw1(c.Kursmodus);
    w.LinkSet(c.Kurs);
    w.LinkSet(c.LK);
    w.LinkSet(c.GK);
    w.Int(int32_t(c.Students.size()));
    for (const TStudent& s : c.Students) {
        w.Int(s.IDNr);
        w.Str(s.Nachname, f.StrTag);
        w.Str(s.Vorname, f.StrTag);
        if (r >= 11)
            w.Str(s.MatrikelNr, f.StrTag);
        w.Int(int32_t(s.Choices.size()));
        for (const TStudentChoice& k : s.Choices) {
            w.Link(k.Fach);
            // Four layouts for one value: a Link from 101, four raw bytes from 51, one byte from
            // 5, and nothing before. The one-byte form keeps only the low eight bits.
            if (r >= 101)
                w.Link(k.Fachstatus);
            else if (r >= 51)
                w.Raw4(k.Fachstatus);
            else if (r >= 5)
                w.Raw1(uint8_t(k.Fachstatus));
            w.Raw4(k.KursNr);
            if (r >= 116)
                w.Link(k.Unterrichtsart);
            else
                w.Raw1(uint8_t(k.Unterrichtsart));
            if (r >= 6)
                w.Link(k.Kurs);
            if (r >= 18)
                w.Raw1(k.Merkmale);
            if (r >= 107) {
                w.Link(k.Schwerpunkt);
                w.Str(k.KursMerkmale, f.StrTag);
            }
        }
        if (r >= 16) {
            w.Int(s.Merkmale);
            w.Link(s.Stundentafel);
        }
        if (r >= 18)
            w.Int(s.Lerngruppe);
        if (r >= 24) {
            w.Str(s.Schluessel, f.StrTag);
            w.Str(s.Bemerkung, f.StrTag);
        }
        if (r >= 67)
            w.Str(s.SchulNr, f.StrTag);
        if (r >= 104)
            w.Link(s.Tutor);
        if (r >= 119)
            w.Int(s.CustomId);
    }
    w.Link(c.Lehrer1);
    w.Link(c.Lehrer2);
    w.Link(c.Raum);
    w.Link(c.Abteilung);
    if (r >= 10)
        w.Link(c.Periode);
    w.Link(c.IntegrKlasse);
    w.Link(c.Stundentafel);
    w.Int(0); // no block infos
    if (r >= 13)
        w.Int(c.Schuelerzahl);
    if (r >= 6)
        w.Raw1(c.MerkmalFlags);
    // No count is written here, so the number of values is fixed by the layout. The same goes for
    // this field in WriteTeacher.
    for (int32_t v : c.Autom)
        w.Raw4(v);
    if (r >= 22)
        w.Raw1(c.Stufe);
    if (r >= 101) {
        w.Link(c.Bildungsgang);
        w.Link(c.Schulform);
        w.Link(c.Schulstelle);
        w.Link(c.Gebaeude);
        w.Link(c.AssoziierteKlasse);
    }
    if (r >= 121)
        w.Link(c.KursMerkmal);
    return w.Data;
}

QByteArray WriteTeacher(const TTeacher& t, const TZetFile& f)
{
    const int r = f.Release;
    TValueWriter w;
    ZfwPlanMaster(w, t, f);
    if (r >= 25) {
        w.Str(t.Nachname, f.StrTag);
        w.Str(t.Vorname, f.StrTag);
    }
    if (r >= 103)
        w.Str(t.Titel, f.StrTag);
    if (r >= 112)
        w.Raw1(t.Geschlecht);
    if (r >= 120)
        w.Raw1(t.Kategorie);
    // Up to release 21 a subject is just an id, so a LinkSet is enough. Later each subject also
    // has a number, and id and number alternate, which a LinkSet cannot express; the numbers are
    // lost in the older layout.
    if (r <= 21) {
        std::vector<int32_t> ids;
        for (const auto& s : t.Faecher)
            ids.push_back(s.first);
        w.LinkSet(ids);
    } else {
        w.Int(int32_t(t.Faecher.size()));
        for (const auto& s : t.Faecher) {
            w.Link(s.first);
            w.Int(s.second);
        }
    }
    w.LinkSet(t.Abteilungen);
    w.Int(int32_t(t.Soll.size()));
    for (const TSollEntry& s : t.Soll) {
        w.Float(s.Std);
        w.Link(s.Schluessel);
        if (r >= 22)
            w.Str(s.Statistik, f.StrTag);
        w.Str(s.Bemerkung, f.StrTag);
        if (r >= 101) {
            w.Int(s.CustomId);
            w.Link(s.Grund);
            w.Link(s.Schulzweig);
            w.Link(s.Dienststelle);
            w.Bool(s.AnDienststelle);
            w.Bool(s.AusDrittsystem);
            w.Date(s.Von);
            w.Date(s.Bis);
            w.Link(s.Art1);
            w.Link(s.Art2);
        }
        // This block stands behind the one for release 101 although it came with a lower number.
        // The position in the stream counts, not the order of the thresholds.
        if (r >= 80) {
            w.Link(s.Reduktion);
            w.Link(s.Schultyp);
        }
    }
    w.Link(t.Raum);
    for (int32_t v : t.Autom)
        w.Raw4(v);
    // Before release 6 the whole block is missing: absences, statistics and the plus and minus
    // values.
    if (r >= 6) {
        if (r >= 26) {
            w.Int(int32_t(t.Absences.size()));
            for (const TTeacherAbsence& a : t.Absences) {
                w.RawDouble(a.Von);
                w.RawDouble(a.Bis);
                if (r >= 28) {
                    w.Int(a.VonPos);
                    w.Int(a.BisPos);
                }
                if (r >= 110)
                    w.Link(a.Grund);
                else
                    w.Raw1(uint8_t(a.Grund));
                w.Bool(a.Verrechnen);
            }
        }
        // From 68 on all statistics values are written, from 27 to 67 only the first eight, and
        // from 6 to 26 filler takes their place.
        if (r >= 68) {
            for (int32_t v : t.Statistik)
                w.Raw4(v);
        } else if (r >= 27) {
            for (int i = 0; i < 8; ++i)
                w.Raw4(t.Statistik[size_t(i)]);
        } else {
            w.Zeros(4);
        }
        for (int32_t v : t.Plus)
            w.Raw4(v);
        for (int32_t v : t.Minus)
            w.Raw4(v);
    }
    // Starts with the same release in which WriteAppointment begins to write the area.
    if (r >= 7) {
        w.Int(int32_t(t.Aufsichten.size()));
        for (const TAppointment& a : t.Aufsichten)
            w.Raw(WriteAppointment(a, f));
    }
    if (r >= 67)
        w.Str(t.SchulNr, f.StrTag);
    if (r >= 101) {
        w.Link(t.Lehrerart);
        w.Int(int32_t(t.Symbol.size()));
        w.Raw(t.Symbol);
    }
    return w.Data;
}

QByteArray WriteRoom(const TRoom& room, const TZetFile& f)
{
    TValueWriter w;
    ZfwPlanMaster(w, room, f);
    if (f.Release >= 105)
        w.Link(room.RaumArt);
    else
        w.Raw1(uint8_t(room.RaumArt));
    w.Link(room.Abteilung);
    w.Link(room.Gebaeude);
    if (f.Release >= 101)
        w.Link(room.Lehrer);
    w.Int(room.Kapazitaet);
    return w.Data;
}

QByteArray WriteArea(const TArea& a, const TZetFile& f)
{
    TValueWriter w;
    ZfwPlanMaster(w, a, f);
    w.LinkSet(a.Raeume);
    if (f.Release >= 7)
        w.LinkSet(a.Aufsichten);
    return w.Data;
}

QByteArray WriteDepartment(const TMaster& m, const TZetFile& f)
{
    TValueWriter w;
    ZfwMaster(w, m, f);
    return w.Data;
}

// The walking time is a separate argument rather than part of the master data, and it is ignored
// before release 31.
QByteArray WriteBuilding(const TMaster& m, int32_t wegzeit, const TZetFile& f)
{
    TValueWriter w;
    ZfwMaster(w, m, f);
    if (f.Release >= 31)
        w.Int(wegzeit);
    return w.Data;
}

QByteArray WritePeriod(const TPeriod& p, const TZetFile& f)
{
    TValueWriter w;
    ZfwMaster(w, p, f);
    w.Raw8(p.Wochen);
    // The fraction changes width in two steps. Both parts are two-byte integers up to 31, only the
    // numerator is a single in 32, and both are singles from 33, giving 4, 6 and 8 bytes. The
    // integer form drops any fraction.
    if (f.Release >= 33) {
        ZfwRawSingle(w, p.Zaehler);
        ZfwRawSingle(w, p.Nenner);
    } else if (f.Release == 32) {
        ZfwRawSingle(w, p.Zaehler);
        w.Raw2(uint16_t(p.Nenner));
    } else {
        w.Raw2(uint16_t(p.Zaehler));
        w.Raw2(uint16_t(p.Nenner));
    }
    if (f.Release >= 34) {
        ZfwRawSingle(w, p.Zaehler2);
        ZfwRawSingle(w, p.Nenner2);
    }
    return w.Data;
}

QByteArray WriteKey(const TKey& k, const TZetFile& f)
{
    TValueWriter w;
    ZfwMaster(w, k, f);
    w.Int(k.Operator);
    w.Float(k.Faktor);
    if (f.Release >= 101) {
        w.Date(k.Von);
        w.Date(k.Bis);
        w.Int(k.Kategorie);
    }
    if (f.Release >= 121)
        w.Date(k.LetzteAenderung);
    return w.Data;
}

QByteArray WriteSubject(const TSubject& s, const TZetFile& f)
{
    const int r = f.Release;
    TValueWriter w;
    ZfwPlanMaster(w, s, f);
    if (r >= 101)
        w.Link(s.Fachstatus);
    else if (r >= 51)
        w.Raw4(s.Fachstatus);
    else
        w.Raw1(uint8_t(s.Fachstatus));
    if (r >= 16) {
        w.Int(s.Kategorie);
        w.Int(s.Aufgabenbereich);
    }
    w.Bool(s.Hintergrundfarbe);
    w.Int(s.NachmittagMin);
    w.Int(s.NachmittagMax);
    w.Int(s.Fachfolge);
    w.LinkSet(s.Raeume);
    // Up to release 66 the key is an untagged short string in UTF-8, so f.StrTag has no influence
    // on it.
    if (r <= 66)
        w.ShortStr(s.Schluessel);
    else
        w.Str(s.Schluessel, f.StrTag);
    w.Link(s.SollSchluessel);
    return w.Data;
}

QByteArray WriteCombination(const TCombination& c, const TZetFile& f)
{
    TValueWriter w;
    ZfwMaster(w, c, f);
    // The number of sets is not written, only each set with its own count, so a reader has to know
    // how many there are.
    for (const auto& set : c.Sets)
        w.LinkSet(set);
    return w.Data;
}

QByteArray WriteCurriculum(const TCurriculum& c, const TZetFile& f)
{
    const int r = f.Release;
    TValueWriter w;
    ZfwMaster(w, c, f);
    w.Int(int32_t(c.Entries.size()));
    for (const TCurriculumEntry& e : c.Entries) {
        w.Link(e.Fach);
        if (r >= 101)
            w.Link(e.Unterrichtsart);
        else if (r >= 51)
            w.Raw4(e.Unterrichtsart);
        else if (r >= 23)
            w.Raw1(uint8_t(e.Unterrichtsart));
        // Releases 15 to 18 hold whole hours in four bytes plus filler, so 7.5 becomes 7. Both
        // older and newer releases have the full double.
        if (r >= 15 && r <= 18) {
            w.Raw4(int32_t(e.SollStd));
            w.Zeros(4);
        } else {
            w.RawDouble(e.SollStd);
        }
        if (r >= 101) {
            w.RawDouble(e.SollMin);
            w.RawDouble(e.SollMax);
        }
        if (r >= 56)
            w.RawDouble(e.SollDifferenz);
        if (r >= 62) {
            w.RawDouble(e.WertFaktor);
            w.Str(e.Bemerkung, f.StrTag);
        }
        if (r >= 101) {
            // Fixed placeholders for fields the fixture does not model. They must still be
            // written, or the next entry would start too early.
            for (int i = 0; i < 6; ++i)
                w.Link(-1);
            w.Bool(false);
        }
    }
    if (r >= 101) {
        w.Link(c.Bildungsgang);
        w.Link(c.Profil);
        w.Int(c.Jahrgangsstufe);
    }
    if (r >= 118)
        w.Raw1(c.Einheit);
    return w.Data;
}

QByteArray WriteBlock(const TBlock& b, const TZetFile& f)
{
    TValueWriter w;
    w.Id(b.Id);
    // The number ends with release 71 and the name begins with 70, so releases 70 and 71 have
    // both.
    if (f.Release <= 71)
        w.Int(b.Number);
    if (f.Release >= 6) {
        w.Raw1(b.Kursart);
        w.Link(b.Jahrgang);
    }
    w.LinkSet(b.Kopplung);
    if (f.Release >= 70)
        w.Str(b.Name, f.StrTag);
    return w.Data;
}

// Writes two kinds of element, told apart by the leading integer: 1 for a blocking, which ends
// after the remark, and 0 for a full lesson. Some fields changed their place between releases, so
// they appear twice below under opposite conditions.
QByteArray WriteElement(const TLesson& l, const TZetFile& f)
{
    const int r = f.Release;
    TValueWriter w;
    w.Int(l.Blocking ? 1 : 0);
    w.Id(l.Id);
    // In release 1 the block link stands much further down, behind the lesson type, and is left
    // out entirely for a blocking.
    if (r >= 2)
        w.Link(l.Block);
    // From 113 the subject belongs to the common part, so a blocking has it too. Up to 112 it
    // comes after the early return and only full lessons carry it.
    if (r >= 113)
        w.Link(l.Fach);
    // The single class runs until 112 and the class set starts with 61, so releases 61 to 112
    // contain both.
    if (r <= 112)
        w.Link(l.SingleClass);
    if (r >= 61)
        w.LinkSet(l.Klassen);
    w.Link(l.Lehrer);
    w.Link(l.Raum);
    w.Int(int32_t(l.Termine.size()));
    for (const TAppointment& a : l.Termine)
        w.Raw(WriteAppointment(a, f));
    w.Link(l.Periode);
    if (r >= 3)
        w.Raw8(l.Wochen);
    else
        w.Zeros(7);
    w.Int(l.Schiene);
    w.Int(l.Schema);
    w.Str(l.Bemerkung, f.StrTag);
    if (l.Blocking)
        return w.Data;
    if (r <= 112)
        w.Link(l.Fach);
    if (r >= 101)
        w.Link(l.Fachstatus);
    else if (r >= 51)
        w.Raw4(l.Fachstatus);
    else
        w.Raw1(uint8_t(l.Fachstatus));
    w.Int(l.KursNr);
    // The older form is a tagged Int here, whereas the subject status just above uses raw bytes.
    if (r >= 101)
        w.Link(l.Unterrichtsart);
    else
        w.Int(l.Unterrichtsart);
    if (r == 1)
        w.Link(l.Block);
    w.Raw1(l.Flags);
    if (r >= 21) {
        w.Str(l.XLehrer, f.StrTag);
        w.Str(l.XRaum, f.StrTag);
    }
    w.LinkSet(l.Raeume);
    w.Int(l.Schuelerzahl);
    if (r >= 57) {
        w.Int(l.SchuelerMin);
        w.Int(l.SchuelerMax);
    }
    // Numerators become singles with release 32 and denominators with 33, the same steps as in
    // WritePeriod. Release 32 therefore mixes both forms within each fraction.
    ZfwSingleOrInt(w, l.KlassenZ, r >= 32);
    ZfwSingleOrInt(w, l.KlassenN, r >= 33);
    ZfwSingleOrInt(w, l.LehrerZ, r >= 32);
    ZfwSingleOrInt(w, l.LehrerN, r >= 33);
    // Before release 48 a single zero byte stands here, so PosMerkmale has no effect on older
    // files.
    if (r >= 48)
        w.Raw2(l.PosMerkmale);
    else
        w.Raw1(0);
    w.Int(l.Fachfolge);
    w.Raw1(l.EckPos);
    w.Raw1(l.TagesPos);
    w.Raw1(l.TageZulaessig);
    w.Raw4(l.DauerStd);
    w.Raw4(l.DauerEin);
    w.Int(l.VonStunde);
    w.Int(l.BisStunde);
    if (r >= 52)
        w.Str(l.Nr, f.StrTag);
    if (r >= 71) {
        w.RawDouble(l.VonDatum);
        w.RawDouble(l.BisDatum);
    }
    if (r >= 79)
        w.Str(l.SchulNr, f.StrTag);
    if (r >= 81)
        w.Link(l.Gebaeude);
    if (r >= 108)
        w.Str(l.Differenzierung, f.StrTag);
    if (r >= 121) {
        w.Link(l.Form);
        w.Link(l.Kategorie);
        w.Link(l.Schulform);
        w.Link(l.Merkmal);
        w.Str(l.Intern, f.StrTag);
        w.Str(l.Merkmale, f.StrTag);
    }
    if (r >= 124)
        w.Link(l.Schwerpunkt);
    return w.Data;
}

} // namespace zetfixture

namespace zetfixture {

namespace {

// Shared start of the change, absence and hours-back records. Before release 42 such a record has
// no id and begins with the info text.
void ZfwRecordHead(TValueWriter& w, int32_t id, const QString& info, const QString& remark, const TZetFile& f)
{
    if (f.Release >= 42)
        w.Id(id);
    w.Str(info, f.StrTag);
    w.Str(remark, f.StrTag);
}

} // namespace

QByteArray WriteChange(const TChangeRecord& c, const TZetFile& f)
{
    const int r = f.Release;
    TValueWriter w;
    ZfwRecordHead(w, c.Id, c.Info, c.Bemerkung, f);
    if (r >= 39)
        w.Raw1(c.Art);
    w.Raw1(c.Einsatz);
    w.Date(c.Datum);
    if (r >= 41)
        w.Raw4(c.AbsPos);
    w.Link(c.Termin);
    w.Link(c.VFach);
    w.Link(c.VLehrer);
    w.Link(c.VRaum);
    if (r >= 70) {
        w.Link(c.VKlasse);
        // Within the block added with release 70 the lesson type is an Int up to 100 and a Link
        // afterwards.
        if (r <= 100)
            w.Int(c.VArt);
        else
            w.Link(c.VArt);
        w.Int(c.VKursNr);
    }
    // The reason turns from one byte into a Link with release 110, as it does for the absences in
    // WriteTeacher.
    if (r <= 109)
        w.Raw1(uint8_t(c.VGrund));
    else
        w.Link(c.VGrund);
    // The filler goes on for one release longer than the one-byte reason, so release 110 has both
    // the Link and the filler.
    if (r <= 110)
        w.Zeros(4);
    w.Bool(c.Widerspruch);
    w.Date(c.VDatum);
    if (r >= 35)
        w.Raw4(c.VAbsPos);
    if (r >= 45)
        w.Raw4(c.Zusatz);
    if (r >= 36)
        w.Raw4(c.Fehl);
    w.Link(c.VTermin);
    if (r >= 42)
        w.Link(c.KlassenVE);
    if (r >= 46)
        w.Link(c.LehrerVE);
    if (r >= 101) {
        w.Link(c.VLArt);
        w.Link(c.VQual);
    }
    return w.Data;
}

namespace {

// Room and class absences share their start up to the absent object.
void ZfwAbsenceHead(TValueWriter& w, const TAbsenceRecord& a, const TZetFile& f)
{
    ZfwRecordHead(w, a.Id, a.Info, a.Bemerkung, f);
    w.RawDouble(a.Von);
    w.RawDouble(a.Bis);
    // Without these positions an older absence is bounded by its two dates alone. Teacher absences
    // gain them with the same release.
    if (f.Release >= 28) {
        w.Int(a.VonPos);
        w.Int(a.BisPos);
    }
    w.Link(a.Object);
}

} // namespace

QByteArray WriteRoomAbsence(const TAbsenceRecord& a, const TZetFile& f)
{
    TValueWriter w;
    ZfwAbsenceHead(w, a, f);
    // Before release 37 the new room is dropped and the record ends with the absent object.
    if (f.Release >= 37)
        w.Link(a.NewRoom);
    return w.Data;
}

QByteArray WriteClassAbsence(const TAbsenceRecord& a, const TZetFile& f)
{
    TValueWriter w;
    ZfwAbsenceHead(w, a, f);
    w.LinkSet(a.Begleiter);
    return w.Data;
}

QByteArray WriteHoursBack(const THoursBack& h, const TZetFile& f)
{
    TValueWriter w;
    ZfwRecordHead(w, h.Id, h.Info, h.Bemerkung, f);
    w.Date(h.Datum);
    // Up to release 27 the layout has two dates here. The fixture holds only one, so both get the
    // same value.
    if (f.Release <= 27)
        w.Date(h.Datum);
    w.Raw1(h.Monat);
    w.Raw4(h.Einheiten);
    w.Link(h.Lehrer);
    if (f.Release >= 45)
        w.Link(h.KlassenVE);
    return w.Data;
}

// The layout is the same for all releases; the unnamed parameter just keeps the signature in line
// with the other record writers. There is no record head either, so neither id nor texts are
// written.
QByteArray WriteCredit(const TCredit& c, const TZetFile&)
{
    TValueWriter w;
    w.Link(c.Stammdatum);
    w.RawDouble(c.Datum);
    w.Int(c.Pos);
    w.Int(c.Std);
    return w.Data;
}

} // namespace zetfixture
