/*
 * Rebuilds lessons, blockings and appointments from a binary stream whose layout depends on the
 * file's release. TElementListe5 reads a kind number, creates the matching element and lets it
 * load itself; the element reads its links and then its appointments, which TTermine5 creates one
 * by one. The stream carries no field names, so reads must keep their order, and bytes that a
 * release stores but nobody needs still have to be consumed. Release, code tables and the ID
 * counter come from the current file, so the tables must be loaded before lessons that refer to
 * them by position.
 */
#include "legacy/Plandaten50.h"

#include "legacy/Plandatei50.h"
#include "legacy/Stammdaten50.h"
#include "legacy/ZetValueReader.h"
#include "legacy/unitSchluessel50.h"

namespace {

// ID, element link, position, duration, flags, rail, week, room.
constexpr int32_t kTerminBytes = 4 + 9 + 8 + 1 + 2 + 2 + 4;

TSchluessel5* Plandaten5Codes()
{
    return CurrentFile5() != nullptr ? CurrentFile5()->Schluessel.get() : nullptr;
}

// The lesson type of old releases: a position, or a translated number.
void Plandaten5OldLessonType(TNodeLink& link, int release, int32_t value)
{
    TSchluessel5* codes = Plandaten5Codes();
    if (codes == nullptr)
        return;
    // Up to release 19 the value is raised by one before it is translated, and the mask keeps it
    // within a byte: a stored 255 becomes 0. Releases 20 to 46 translate it unshifted, 47 to 50
    // need only the second mapping, and later values are positions already.
    int position = value;
    if (release <= 19)
        position = MapUnterrichtsart(MapUnterrichtsartAlt((value + 1) & 0xFF));
    else if (release <= 46)
        position = MapUnterrichtsart(MapUnterrichtsartAlt(value & 0xFF));
    else if (release <= 50)
        position = MapUnterrichtsart(value);
    // A position outside the table falls back to entry 0. With an empty table LinkToPosition
    // rejects 0 too, so the link stays as it was.
    if (position < 0 || position >= codes->Unterrichtsarten.Count())
        position = 0;
    LinkToPosition(link, codes->Unterrichtsarten, position);
}

} // namespace

void LinkToPosition(TNodeLink& ALink, const TSchluesselVerzeichnis5& ATable, int64_t APosition)
{
    if (APosition >= 0 && APosition < ATable.Count())
        ALink.SetNode(ATable.Entry(int(APosition)));
}

int32_t SwapOldRail(int32_t ARail)
{
    if (CurrentRelease5() > 32)
        return ARail;
    return ARail == -2 ? -1 : ARail == -1 ? -2 : ARail;
}

void TTermin5::Load(TZetValueReader& r, const TNodeLink* AOwnerTeacher)
{
    const int rel = CurrentRelease5();
    if (rel >= 6) {
        TNode::Load(r);
        if (ID() == 0 && CurrentFile5() != nullptr) {
            // Appointments stored without an ID get numbers of their own;
            // a node of the file that has the number takes it over.
            SetID(CurrentFile5()->NextAppointmentID());
            MarkGenerated();
        }
    }
    FElement.Load(r);
    FPos.Tag = r.ReadRaw1();
    FPos.Std = r.ReadRaw4();
    FPos.Ein = r.ReadRaw4();
    FDauer.Std = r.ReadRaw4();
    FDauer.Ein = r.ReadRaw4();
    FMerkmale = r.ReadRaw1();
    FSchiene = SwapOldRail(r.ReadInt());
    FWoche = r.ReadInt();
    FRaum.Load(r);
    if (rel >= 4)
        FLehrer.Load(r);
    else if (AOwnerTeacher != nullptr)
        FLehrer.SetNodeID(AOwnerTeacher->NodeID());
    if (rel >= 7)
        FBereich.Load(r);
}

TTermine5::TTermine5(const TNodeLink* AOwnerTeacher)
{
    MinItemBytes = kTerminBytes;
    // The address of the teacher link is captured, not its ID, so the ID is looked up when an
    // appointment is read. TElement5::Load therefore has to load FLehrer before FTermine.
    OnLoadItem = [AOwnerTeacher](TZetValueReader& r) -> TObject5* {
        auto item = std::make_unique<TTermin5>();
        item->Load(r, AOwnerTeacher);
        return item.release();
    };
}

TElement5::TElement5()
    : FTermine(&FLehrer)
{
}

TElement5::~TElement5() = default;

int TElement5::IndexOfKlasse(TNode* AKlasse)
{
    return FKlassen.IndexOf(AKlasse);
}

void TElement5::Load(TZetValueReader& r)
{
    const int rel = CurrentRelease5();
    TNode::Load(r);
    if (rel >= 2)
        FBlock.Load(r);
    if (rel >= 113)
        FFach.Load(r);
    // The single link is stored up to release 112 and has to be consumed there, though it is used
    // only up to release 60; from 61 on the set FKlassen follows it.
    if (rel <= 112) {
        TNodeLink single(false);
        single.Load(r);
        if (rel <= 60 && single.NodeID() != -1) {
            // The element's only class; the classes are read before the
            // elements, so it is known here.
            FKlassen.AddID(single.NodeID());
            // The class gets the element as well, unless it already lists it. AddKurs puts a
            // lesson ahead of the class's trailing blockings, while a blocking simply goes to the
            // end.
            if (auto* klasse = dynamic_cast<TPlanStammdatum5*>(single.Node());
                klasse != nullptr && klasse->FElemente.IndexOf(this) < 0) {
                if (FArt == TElementArt::eaVeranstaltung)
                    klasse->AddKurs(this);
                else
                    klasse->FElemente.Add(this);
            }
        }
    }
    if (rel >= 61)
        FKlassen.Load(r);
    FLehrer.Load(r);
    FRaum.Load(r);
    FTermine.Load(r);
    FPeriode.Load(r);
    // Releases 1 and 2 have 7 bytes here instead of the 8-byte week mask; they are passed over and
    // FWochen stays 0.
    if (rel >= 3)
        FWochen = r.ReadRaw8();
    else
        r.Skip(7);
    FSchiene = SwapOldRail(r.ReadInt());
    FSchema = r.ReadInt();
    FBemerkung = r.ReadStr();
}

void TVeranstaltung5::Load(TZetValueReader& r)
{
    TElement5::Load(r);
    const int rel = CurrentRelease5();
    TSchluessel5* codes = Plandaten5Codes();
    if (rel <= 112)
        FFach.Load(r);
    if (rel >= 101) {
        FFachstatus.Load(r);
    } else {
        int64_t position = 0;
        if (rel >= 51)
            position = r.ReadRaw4();
        else if (rel >= 47)
            position = r.ReadRaw1();
        else
            position = MapFachstatusAlt(r.ReadRaw1());
        if (codes != nullptr)
            LinkToPosition(FFachstatus, codes->Fachstati, position);
    }
    // Up to release 113 the first status entry counts as no status, so a link to it is cleared.
    if (rel <= 113 && codes != nullptr && codes->Fachstati.Count() > 0 &&
        FFachstatus.Node() == codes->Fachstati.Entry(0))
        FFachstatus.SetNode(nullptr);
    FKursNr = r.ReadInt();
    if (rel >= 101)
        FUnterrichtsart.Load(r);
    else
        Plandaten5OldLessonType(FUnterrichtsart, rel, r.ReadInt());
    if (rel == 1)
        FBlock.Load(r);
    uint8_t oldFlags = 0;
    if (rel >= 46)
        FFlags = r.ReadRaw1();
    else
        oldFlags = r.ReadRaw1();
    if (rel >= 21) {
        FXLehrerKuerzel = r.ReadStr();
        FXRaumKuerzel = r.ReadStr();
    }
    FRaeume.Load(r);
    FSchuelerzahl = r.ReadInt();
    if (rel >= 57) {
        FSchuelerMin = r.ReadInt();
        FSchuelerMax = r.ReadInt();
    }
    // The factors changed type in two steps: release 32 stores the numerator as a single but the
    // denominator still as an integer.
    FKlassenFaktor.Zaehler = rel >= 32 ? r.ReadSingle() : r.ReadInt();
    FKlassenFaktor.Nenner = rel >= 33 ? r.ReadSingle() : r.ReadInt();
    FLehrerFaktor.Zaehler = rel >= 32 ? r.ReadSingle() : r.ReadInt();
    FLehrerFaktor.Nenner = rel >= 33 ? r.ReadSingle() : r.ReadInt();
    if (rel >= 48)
        FPosMerkmale = r.ReadRaw2();
    else
        r.Skip(1);
    FFachfolgeKlassen = r.ReadInt();
    FEckPos = r.ReadRaw1();
    FTagesPos = r.ReadRaw1();
    FTageZulaessig = r.ReadRaw1();
    FDauer.Std = r.ReadRaw4();
    FDauer.Ein = r.ReadRaw4();
    FVonStunde = r.ReadInt();
    FBisStunde = r.ReadInt();
    if (rel >= 52)
        FNr = r.ReadStr();
    if (rel >= 71) {
        FVonDatum = r.ReadRawDouble();
        FBisDatum = r.ReadRawDouble();
    }
    if (rel >= 79)
        FSchulNr = r.ReadStr();
    if (rel >= 81)
        FGebaeude.Load(r);
    if (rel >= 108)
        FDifferenzierung = r.ReadStr();
    if (rel >= 121) {
        FUnterrichtsform.Load(r);
        FKategorie.Load(r);
        FSchulform.Load(r);
        FMerkmal.Load(r);
        FIntern = r.ReadStr();
        FMerkmale = r.ReadStr();
    }
    if (rel >= 124)
        FSchwerpunkt.Load(r);
    // This bit moves over last, when FPosMerkmale is settled. Such files store no FPosMerkmale, so
    // the default 2 + 4 stays and the result with va_Beifach is 2 + 4 + 64 = 70.
    if (rel <= 45 && (oldFlags & 0x08) != 0)
        FPosMerkmale |= va_Beifach;
}

TElementListe5::TElementListe5()
{
    MinItemBytes = 2;
}

void TElementListe5::Load(TZetValueReader& r)
{
    const int32_t n = r.ReadCount(MinItemBytes);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t kind = r.ReadInt();
        std::unique_ptr<TElement5> element;
        if (kind == 0)
            element = std::make_unique<TVeranstaltung5>();
        else if (kind == 1)
            element = std::make_unique<TSperrung5>();
        else
            continue;
        element->Load(r);
        Add(element.release());
    }
}
