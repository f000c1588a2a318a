/*
 * Reads the master data of a plan (classes with their students, teachers, rooms, subjects,
 * periods, lesson tables and blocks) from the same release-dependent stream as the lessons. Each
 * Load first calls the one of its base type, if it uses one, and then takes its own fields in file
 * order, with the release deciding which of them are present. Lists get a loader in their
 * constructor that creates and fills one entry at a time. Codes that older releases store as
 * positions are turned into links through the current file's tables, which therefore have to be
 * loaded first.
 */
#include "legacy/Stammdaten50.h"

#include "legacy/Plandatei50.h"
#include "legacy/ZetValueReader.h"
#include "legacy/unitSchluessel50.h"

#include <cstring>

namespace {

// The largest teacher symbol taken from a file.
constexpr int32_t kMaxSymbolBytes = 16 << 20;

TSchluessel5* Stammdaten5Codes()
{
    return CurrentFile5() != nullptr ? CurrentFile5()->Schluessel.get() : nullptr;
}

// A subject status of old releases: a position (translated up to release 46).
void Stammdaten5OldStatus(TZetValueReader& r, int rel, TNodeLink& link, int fromRelease)
{
    // From release 101 the status is a normal link. Earlier it is a position: four bytes from 51,
    // one byte from 47, and before that one byte that needs translating. Below fromRelease nothing
    // is stored, so nothing may be read.
    if (rel >= 101) {
        link.Load(r);
        return;
    }
    if (rel < fromRelease)
        return;
    int64_t position = 0;
    if (rel >= 51)
        position = r.ReadRaw4();
    else if (rel >= 47)
        position = r.ReadRaw1();
    else
        position = MapFachstatusAlt(r.ReadRaw1());
    // The position has been consumed by now, so a file without code tables loses the status but
    // not its place in the stream.
    if (TSchluessel5* codes = Stammdaten5Codes())
        LinkToPosition(link, codes->Fachstati, position);
}

template<class T> TObjectContainer::TLoadItem Stammdaten5Loader()
{
    // The item belongs to the unique_ptr while it loads and is freed if Load throws; after
    // release() the caller owns it.
    return [](TZetValueReader& r) -> TObject5* {
        auto item = std::make_unique<T>();
        item->Load(r);
        return item.release();
    };
}

} // namespace

void TStammdatum5::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    TNode::Load(r);
    FIDNr = r.ReadInt();
    // Up to release 104 a number of 0 is turned into -1; from 105 on a 0 is kept as stored.
    if (rel <= 104 && FIDNr == 0)
        FIDNr = -1;
    if (rel >= 101)
        FCustomID = r.ReadInt();
    FKuerzel = r.ReadStr();
    FLangname = r.ReadStr();
}

void TPlanStammdatum5::Load(TZetValueReader& r)
{
    TStammdatum5::Load(r);
    FBemerkung = r.ReadStr();
    FLetzteAenderung = r.ReadRawDouble();
    if (CurrentRelease5() >= 101)
        FVPlanAenderung = r.ReadDate();
    FColor = uint32_t(r.ReadRaw4());
    // A stored colour of 0 is replaced, so 0 never remains as a colour after loading.
    if (FColor == 0)
        FColor = 0x1FFFFFFF;
    FElemente.Load(r);
}

// Relies on the lessons standing ahead of the blockings. Returns the index behind the last lesson,
// or -1 when there is nothing behind it: lesson, lesson, blocking gives 2, two lessons alone give
// -1, and two blockings alone give 0.
int TPlanStammdatum5::SperrungenStartIdx()
{
    if (FElemente.Size() == 0)
        return -1;
    for (int i = FElemente.Size() - 1; i >= 0; --i) {
        auto* element = dynamic_cast<TElement5*>(FElemente.GetNodes(i));
        if (element != nullptr && element->FArt == TElementArt::eaVeranstaltung)
            return i == FElemente.Size() - 1 ? -1 : i + 1;
    }
    return 0;
}

void TPlanStammdatum5::AddKurs(TNode* ALesson)
{
    // The negative result covers an empty list as well as one that ends with a lesson; in both
    // cases the new lesson goes to the end.
    const int at = SperrungenStartIdx();
    if (at < 0)
        FElemente.Add(ALesson);
    else
        FElemente.Insert(at, ALesson);
}

TStammdaten5::TStammdaten5(TFactory AFactory, int32_t AMinItemBytes)
    : FFactory(std::move(AFactory))
{
    MinItemBytes = AMinItemBytes;
    // The loader holds the address of this list and asks its factory for each item, so the list
    // must stay where it was constructed. The factory's pointer is owned here until it is released
    // to the caller.
    OnLoadItem = [this](TZetValueReader& r) -> TObject5* {
        std::unique_ptr<TStammdatum5> item(FFactory());
        item->Load(r);
        return item.release();
    };
}

void TKurswahl5::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    FFach.Load(r);
    Stammdaten5OldStatus(r, rel, FFachstatus, 5);
    TSchluessel5* codes = Stammdaten5Codes();
    // As with lessons, the first status entry counts as no status up to release 113.
    if (rel <= 113 && codes != nullptr && codes->Fachstati.Count() > 0 &&
        FFachstatus.Node() == codes->Fachstati.Entry(0))
        FFachstatus.SetNode(nullptr);
    FKursNr = r.ReadRaw4();
    if (rel >= 116) {
        FUnterrichtsart.Load(r);
    } else {
        // The byte is read before the tables are checked, so the reads that follow stay aligned
        // even without them.
        const uint8_t position = r.ReadRaw1();
        if (codes != nullptr)
            LinkToPosition(FUnterrichtsart, codes->Unterrichtsarten, position);
    }
    if (rel >= 6)
        FKurs.Load(r);
    if (rel >= 18)
        FMerkmale = r.ReadRaw1();
    if (rel >= 107) {
        FSchwerpunkt.Load(r);
        FKursMerkmale = r.ReadStr();
    }
}

TSchueler5::TSchueler5()
{
    // Subject link, status, course number, lesson type: at least 9 bytes.
    FKurswahlen.MinItemBytes = 9;
    FKurswahlen.OnLoadItem = Stammdaten5Loader<TKurswahl5>();
}

void TSchueler5::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    FIDNr = r.ReadInt();
    FNachname = r.ReadStr();
    FVorname = r.ReadStr();
    if (rel >= 11)
        FMatrikelNr = r.ReadStr();
    FKurswahlen.Load(r);
    if (rel >= 16) {
        FMerkmale = r.ReadInt();
        FStundentafel.Load(r);
    }
    if (rel >= 18)
        FLerngruppe = r.ReadInt();
    if (rel >= 24) {
        FSchluessel = r.ReadStr();
        FBemerkung = r.ReadStr();
    }
    if (rel >= 67)
        FSchulNr = r.ReadStr();
    // Up to release 68 the string read into FMatrikelNr is used as FSchulNr, and FMatrikelNr ends
    // up empty.
    if (rel <= 68) {
        FSchulNr = FMatrikelNr;
        FMatrikelNr.clear();
    }
    if (rel >= 104)
        FTutor.Load(r);
    if (rel >= 119)
        FCustomID = r.ReadInt();
}

TKlasse5::TKlasse5()
{
    FSchueler.MinItemBytes = 6;
    // Each student gets its class before loading. The address of the class is kept, so a class
    // must not move once it has students or a loader.
    FSchueler.OnLoadItem = [this](TZetValueReader& r) -> TObject5* {
        auto student = std::make_unique<TSchueler5>();
        student->FJahrgang = this;
        student->Load(r);
        return student.release();
    };
}

void TKlasse5::Load(TZetValueReader& r)
{
    TPlanStammdatum5::Load(r);
    const int rel = CurrentRelease5();
    if (rel >= 51)
        FMerkmale = r.ReadStr();
    if (rel >= 67)
        FSchulNr = r.ReadStr();
    FKursmodus = r.ReadRaw1();
    // The three sets are stored in the order kaKurs, kaLK, kaGK. The enum value picks the slot, so
    // the order of these lines follows the file and not the enum.
    FBloecke[size_t(TKursart::kaKurs)].Load(r);
    FBloecke[size_t(TKursart::kaLK)].Load(r);
    FBloecke[size_t(TKursart::kaGK)].Load(r);
    FSchueler.Load(r);
    FLehrer1.Load(r);
    FLehrer2.Load(r);
    FRaum.Load(r);
    FAbteilung.Load(r);
    if (rel >= 10)
        FPeriode.Load(r);
    FIntegrKlasse.Load(r);
    FStundentafel.Load(r);
    // An entry takes 12 bytes, three values of four bytes each.
    const int32_t infos = r.ReadCount(12);
    FBlockInfos.clear();
    for (int32_t i = 0; i < infos; ++i) {
        TBlockInfo5 info;
        info.Std = r.ReadRaw4();
        info.StdAnzahl = r.ReadRaw4();
        info.Color = uint32_t(r.ReadRaw4());
        FBlockInfos.push_back(info);
    }
    if (rel >= 13)
        FSchuelerzahl = r.ReadInt();
    if (rel >= 6)
        FMerkmalFlags = r.ReadRaw1();
    // The length of the array decides how many bytes are consumed, so changing its size would
    // shift the fields after it.
    for (int32_t& v : FAutomParam)
        v = r.ReadRaw4();
    // Before release 22 no level is stored. Bit 1 of the flags read above then stands for level
    // 11; otherwise FStufe keeps its default.
    if (rel >= 22)
        FStufe = r.ReadRaw1();
    else if ((FMerkmalFlags & 1) != 0)
        FStufe = 11;
    if (rel >= 101) {
        FBildungsgang.Load(r);
        FSchulform.Load(r);
        FSchulstelle.Load(r);
        FGebaeude.Load(r);
        FAssoziierteKlasse.Load(r);
    }
    if (rel >= 121)
        FKursMerkmal.Load(r);
    // Up to release 57 the course mode is renumbered: 1 becomes 2, and 0 becomes 1 if the class
    // has blocks of kind kaKurs. The else keeps a 0 from being raised twice. The blocks must be
    // loaded before this point.
    if (rel <= 57) {
        if (FKursmodus == 0 && FBloecke[size_t(TKursart::kaKurs)].Size() > 0)
            FKursmodus = 1;
        else if (FKursmodus == 1)
            FKursmodus = 2;
    }
}

void TLehrer5SollEintrag::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    FStd = r.ReadFloat();
    FSchluessel.Load(r);
    if (rel >= 22)
        FStatistik = r.ReadStr();
    FBemerkung = r.ReadStr();
    // The fields of release 101 stand ahead of those of release 80 in the stream. Releases 80 to
    // 100 have only the second group, so the two conditions must not be merged or swapped.
    if (rel >= 101) {
        FCustomID = r.ReadInt();
        FGrund.Load(r);
        FSchulzweig.Load(r);
        FDienststelle.Load(r);
        FAnDienststelle = r.ReadBool();
        FAusDrittsystem = r.ReadBool();
        FGueltigVon = r.ReadDate();
        FGueltigBis = r.ReadDate();
        FArt1.Load(r);
        FArt2.Load(r);
    }
    if (rel >= 80) {
        FDienststellenReduktion.Load(r);
        FSchultyp.Load(r);
    }
}

void TFehlzeit5::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    FVonDatum = r.ReadRawDouble();
    FBisDatum = r.ReadRawDouble();
    if (rel >= 28) {
        FVonPos = r.ReadInt();
        FBisPos = r.ReadInt();
    }
    if (rel >= 110) {
        FFehlgrund.Load(r);
    } else {
        // Before release 110 the reason is a one-byte position, which is consumed even when there
        // is no table to look it up in.
        const uint8_t position = r.ReadRaw1();
        if (TSchluessel5* codes = Stammdaten5Codes())
            LinkToPosition(FFehlgrund, codes->FehlgruendeLehrer, position);
    }
    FVerrechnen = r.ReadBool();
}

TLehrer5::TLehrer5()
    : FAufsichten(nullptr)
{
    // Supervisions are loaded from release 7 on, when appointments already store their teacher, so
    // FAufsichten above needs no owner link.
    FFaecher.MinItemBytes = 6;
    FFaecher.OnLoadItem = [](TZetValueReader& r) -> TObject5* {
        auto entry = std::make_unique<TLehrer5FachEintrag>();
        entry->FFach.Load(r);
        entry->FBefaehigung = r.ReadInt();
        return entry.release();
    };
    FSollListe.MinItemBytes = 6;
    FSollListe.OnLoadItem = Stammdaten5Loader<TLehrer5SollEintrag>();
    // Two dates of 8 bytes each, the reason and the flag make up the smallest entry.
    FFehlzeiten.MinItemBytes = 18;
    FFehlzeiten.OnLoadItem = Stammdaten5Loader<TFehlzeit5>();
}

void TLehrer5::Load(TZetValueReader& r)
{
    TPlanStammdatum5::Load(r);
    const int rel = CurrentRelease5();
    // Up to release 24 there is no separate surname; the long name holds it and is moved over,
    // which leaves FLangname empty.
    if (rel <= 24) {
        FNachname = FLangname;
        FLangname.clear();
    } else {
        FNachname = r.ReadStr();
        FVorname = r.ReadStr();
    }
    if (rel >= 103)
        FTitel = r.ReadStr();
    if (rel >= 112)
        FGeschlecht = r.ReadRaw1();
    if (rel >= 120)
        FKategorie = r.ReadRaw1();
    // Old files store bare subject links. Each becomes an entry of its own so that later code sees
    // one form; its FBefaehigung keeps the default.
    if (rel <= 21) {
        TNodeLinkSet subjects;
        subjects.Load(r);
        for (int i = 0; i < subjects.Size(); ++i) {
            auto* entry = new TLehrer5FachEintrag;
            entry->FFach.SetNodeID(subjects.GetNodeIDs(i));
            FFaecher.Add(entry);
        }
    } else {
        FFaecher.Load(r);
    }
    FAbteilungen.Load(r);
    FSollListe.Load(r);
    FRaum.Load(r);
    for (int32_t& v : FAutomParam)
        v = r.ReadRaw4();
    if (rel >= 6) {
        if (rel >= 26)
            FFehlzeiten.Load(r);
        // The count may be smaller than the array: releases 27 to 67 store 8 values, and the other
        // four months keep their defaults. It must not exceed 12.
        auto readMonths = [&r](std::array<int32_t, 12>& months, int count) {
            for (int i = 0; i < count; ++i)
                months[size_t(i)] = r.ReadRaw4();
        };
        if (rel >= 68)
            readMonths(FVStatistik, 12);
        else if (rel >= 27)
            readMonths(FVStatistik, 8);
        else
            r.Skip(4);
        readMonths(FPlusEinheiten, 12);
        readMonths(FMinusEinheiten, 12);
    }
    if (rel >= 7)
        FAufsichten.Load(r);
    if (rel >= 67)
        FSchulNr = r.ReadStr();
    if (rel >= 101) {
        FLehrerart.Load(r);
        const int32_t n = r.ReadCount(1);
        // The limit of 16 << 20, or 16777216 bytes, is checked before the picture itself is read,
        // so a damaged length is noticed first.
        if (n > kMaxSymbolBytes)
            r.Invalid();
        const QByteArray image = r.ReadRaw(n);
        // A picture the image reader cannot take stays empty: the teacher
        // comes over without a symbol.
        if (!image.isEmpty())
            FSymbol.loadFromData(image);
    }
}

void TRaum5::Load(TZetValueReader& r)
{
    TPlanStammdatum5::Load(r);
    const int rel = CurrentRelease5();
    if (rel >= 105) {
        FRaumArt.Load(r);
    } else {
        // Before release 105 the room type is a one-byte position in the table of room types.
        const uint8_t position = r.ReadRaw1();
        if (TSchluessel5* codes = Stammdaten5Codes())
            LinkToPosition(FRaumArt, codes->Raumarten, position);
    }
    FAbteilung.Load(r);
    FGebaeude.Load(r);
    if (rel >= 101)
        FLehrer.Load(r);
    FKapazitaet = r.ReadInt();
}

void TBereich5::Load(TZetValueReader& r)
{
    TPlanStammdatum5::Load(r);
    FRaeume.Load(r);
    if (CurrentRelease5() >= 7)
        FAufsichten.Load(r);
}

void TGebaeude5::Load(TZetValueReader& r)
{
    TStammdatum5::Load(r);
    if (CurrentRelease5() >= 31)
        FWegzeit = r.ReadInt();
}

void TPeriode5::Load(TZetValueReader& r)
{
    TStammdatum5::Load(r);
    const int rel = CurrentRelease5();
    FWochen = r.ReadRaw8();
    // Takes the four bytes as the bit pattern of a float. memcpy does this without the undefined
    // behaviour of a pointer cast, and the value is then widened to double.
    auto single = [&r]() {
        const uint32_t bits = uint32_t(r.ReadRaw4());
        float v = 0;
        std::memcpy(&v, &bits, 4);
        return double(v);
    };
    if (rel >= 33) {
        FFaktor.Zaehler = single();
        FFaktor.Nenner = single();
    } else if (rel == 32) {
        // Release 32 already has a float as numerator but still a two-byte integer as denominator,
        // as in the lessons' factors.
        FFaktor.Zaehler = single();
        FFaktor.Nenner = r.ReadRaw2();
    } else {
        FFaktor.Zaehler = r.ReadRaw2();
        FFaktor.Nenner = r.ReadRaw2();
    }
    if (rel >= 34) {
        FFaktor2.Zaehler = single();
        FFaktor2.Nenner = single();
    }
}

void TLehrer5Schluessel::Load(TZetValueReader& r)
{
    TStammdatum5::Load(r);
    const int rel = CurrentRelease5();
    FOperator = r.ReadInt();
    FFaktor = r.ReadFloat();
    if (rel >= 101) {
        FGueltigVon = r.ReadDate();
        FGueltigBis = r.ReadDate();
        FESTATKategorie = r.ReadInt();
    }
    if (rel >= 121)
        FLetzteAenderung = r.ReadDate();
}

void TFach5::Load(TZetValueReader& r)
{
    TPlanStammdatum5::Load(r);
    const int rel = CurrentRelease5();
    // A start release of 0 means that the subject's status is read in every release, unlike a
    // student's choice, which has it from release 5.
    Stammdaten5OldStatus(r, rel, FFachstatus, 0);
    if (rel >= 16) {
        // Only the low eight bits of the stored number are kept.
        FKategorie = uint8_t(r.ReadInt());
        FAufgabenbereich = r.ReadInt();
    }
    FHintergrundfarbe = r.ReadBool();
    FNachmittagsstdMin = r.ReadInt();
    FNachmittagsstdMax = r.ReadInt();
    FFachfolgeKlassen = r.ReadInt();
    FRaeume.Load(r);
    // Up to release 66 the key is in the short string form; reading it in the other form would
    // misplace the link set that follows.
    FSchluessel = rel <= 66 ? r.ReadShortStr() : r.ReadStr();
    FSollSchluessel.Load(r);
}

void TFachkombination5::Load(TZetValueReader& r)
{
    TStammdatum5::Load(r);
    for (TNodeLinkSet& set : FFaecher)
        set.Load(r);
}

void TStundentafel5Eintrag::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    FFach.Load(r);
    if (rel >= 101) {
        FUnterrichtsart.Load(r);
    } else if (rel >= 23) {
        // Releases 23 to 46 need both mappings, 47 to 50 only the second, and from 51 the
        // four-byte value is a position as it stands. Before 23 no lesson type is stored at all.
        int64_t position = 0;
        if (rel >= 51)
            position = r.ReadRaw4();
        else if (rel >= 47)
            position = MapUnterrichtsart(r.ReadRaw1());
        else
            position = MapUnterrichtsart(MapUnterrichtsartAlt(r.ReadRaw1()));
        if (TSchluessel5* codes = Stammdaten5Codes()) {
            // A position outside the table becomes 0, the same fallback that lessons of old
            // releases use.
            if (position < 0 || position >= codes->Unterrichtsarten.Count())
                position = 0;
            LinkToPosition(FUnterrichtsart, codes->Unterrichtsarten, position);
        }
    }
    // Releases 15 to 18 hold a four-byte integer and four further bytes, the same 8 bytes that the
    // double takes in the other releases.
    if (rel >= 15 && rel <= 18) {
        FSollStd = r.ReadRaw4();
        r.Skip(4);
    } else {
        FSollStd = r.ReadRawDouble();
    }
    if (rel >= 101) {
        FSollMin = r.ReadRawDouble();
        FSollMax = r.ReadRawDouble();
    }
    if (rel >= 56)
        FSollDifferenz = r.ReadRawDouble();
    if (rel >= 62) {
        FWertFaktor = r.ReadRawDouble();
        FBemerkung = r.ReadStr();
    }
    if (rel >= 101) {
        FUnterrichtsform.Load(r);
        FUnterrichtskategorie.Load(r);
        FLehrbereich.Load(r);
        FESTAT_BS_Unterrichtsfach.Load(r);
        FESTAT_BS_Unterrichtskategorie.Load(r);
        FESTAT_BS_Jahrgangsstufe.Load(r);
        FESTAT_Neu = r.ReadBool();
    }
}

TStundentafel5::TStundentafel5()
{
    FFaecherliste.MinItemBytes = 12;
    FFaecherliste.OnLoadItem = Stammdaten5Loader<TStundentafel5Eintrag>();
}

void TStundentafel5::Load(TZetValueReader& r)
{
    TStammdatum5::Load(r);
    const int rel = CurrentRelease5();
    FFaecherliste.Load(r);
    if (rel >= 101) {
        FBildungsgang.Load(r);
        FProfil.Load(r);
        FJahrgangsstufe = r.ReadInt();
    }
    if (rel >= 118)
        FEinheit = r.ReadRaw1();
}

void TBlock5::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    TNode::Load(r);
    int32_t number = 0;
    // Up to release 71 a block is known by a number, which becomes its name at the end: 3 gives
    // "3". In releases 70 and 71 a name is stored as well; it is read to keep the position and
    // then replaced.
    if (rel <= 71)
        number = r.ReadInt();
    if (rel >= 6) {
        const uint8_t kind = r.ReadRaw1();
        // A kind above kaLK is treated as kaKurs, so FKursart holds a valid value when it picks a
        // set of the class.
        FKursart = kind <= uint8_t(TKursart::kaLK) ? TKursart(kind) : TKursart::kaKurs;
        FJahrgang.Load(r);
    }
    FKopplung.Load(r);
    if (rel >= 70)
        FName = r.ReadStr();
    if (rel <= 71)
        FName = QString::number(number);
}

// A block of a class is named by its place in the class's set for its kind, counted from 1: the
// second kaLK block is "LK 2", the second kaKurs block just "2". The name is worked out on each
// call, so it changes if the set is reordered. Without a class the stored name is used.
QString TBlock5::BlockName()
{
    auto* klasse = FJahrgang.NodeAs<TKlasse5>();
    if (klasse == nullptr)
        return FName;
    const int n = klasse->GetBloecke(FKursart).IndexOf(this) + 1;
    switch (FKursart) {
    case TKursart::kaGK:
        return QStringLiteral("GK %1").arg(n);
    case TKursart::kaLK:
        return QStringLiteral("LK %1").arg(n);
    default:
        return QString::number(n);
    }
}

QString TBlock5::BlockFullName()
{
    auto* klasse = FJahrgang.NodeAs<TKlasse5>();
    // Puts the class's abbreviation in front, so that "LK 2" of a class 12 becomes "12 LK 2" and
    // blocks of different classes can be told apart.
    return klasse != nullptr ? klasse->FKuerzel + QLatin1Char(' ') + BlockName() : BlockName();
}

TBlockliste5::TBlockliste5()
{
    MinItemBytes = 6;
    OnLoadItem = Stammdaten5Loader<TBlock5>();
}
