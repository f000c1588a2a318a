/*
 * Reads the statistics tables entry by entry, each Load taking its fields in file order.
 * TESTATSchluessel5::Load starts the tables one after another, and their callbacks create the
 * entries and call the matching Load. Nothing is written back or converted here, so the order of
 * the reads is the only description of the layout.
 */
#include "legacy/unitSchluesselESTAT50.h"

#include "legacy/Plandatei50.h"
#include "legacy/ZetValueReader.h"

// Reads the start shared by the entries with a minimum and a maximum; their Load methods must call
// it before reading their own fields.
void TBS_Eintrag5::LoadHead(TZetValueReader& Reader)
{
    TNode::Load(Reader);
    FCustomID = Reader.ReadInt();
    FSollMin = Reader.ReadRawDouble();
    FSollMax = Reader.ReadRawDouble();
}

void TBS_Unterrichtsfach5::Load(TZetValueReader& Reader)
{
    LoadHead(Reader);
    FUnterrichtskategorie.Load(Reader);
    FUnterrichtsfach.Load(Reader);
}

void TBS_Unterrichtskategorie5::Load(TZetValueReader& Reader)
{
    LoadHead(Reader);
    FUnterrichtskategorie.Load(Reader);
    FJahrgangsstufe.Load(Reader);
    FUnterrichtsform.Load(Reader);
    FLaufendeNr = Reader.ReadInt();
}

void TBS_Jahrgangsstufe5::Load(TZetValueReader& Reader)
{
    LoadHead(Reader);
    FBildungsgang.Load(Reader);
    FJahrgangsstufe = Reader.ReadInt();
    FIstOberstufenJahrgang = Reader.ReadBool();
}

void TBS_Bildungsgang5::Load(TZetValueReader& Reader)
{
    // This entry has no minimum and maximum, so it reads ID and custom ID itself instead of using
    // LoadHead.
    TNode::Load(Reader);
    FCustomID = Reader.ReadInt();
    FBildungsgang.Load(Reader);
    FProfil.Load(Reader);
    FIstSchulversuch = Reader.ReadBool();
    FGueltigVon = Reader.ReadDate();
    FGueltigBis = Reader.ReadDate();
}

void TDienststellenReduktion5::Load(TZetValueReader& Reader)
{
    TNode::Load(Reader);
    FCustomID = Reader.ReadInt();
    FLehrerSollSchluessel.Load(Reader);
    FStd = Reader.ReadFloat();
    FGueltigVon = Reader.ReadDate();
    FGueltigBis = Reader.ReadDate();
}

TESTATSchluessel5::TESTATSchluessel5() = default;

TESTATSchluessel5::~TESTATSchluessel5()
{
    ReleasingNodes = true;
    SuppressLinks = true;
    // The list type is spelled out because the tables are of different classes and their common
    // base can't be deduced.
    for (TObjectContainer* t : std::initializer_list<TObjectContainer*>{
             &BS_Faecher, &BS_Bildungsgaenge, &BS_Jahrgangsstufen, &BS_Unterrichtskategorien,
             &BS_Unterrichtsfaecher, &DienststellenReduktionen, &Schultypen})
        t->EraseAll();
    ReleasingNodes = false;
    SuppressLinks = false;
}

void TESTATSchluessel5::Load(TZetValueReader& Reader)
{
    BS_Faecher.Load(Reader);
    BS_Bildungsgaenge.Load(Reader);
    BS_Jahrgangsstufen.Load(Reader);
    BS_Unterrichtskategorien.Load(Reader);
    BS_Unterrichtsfaecher.Load(Reader);
    if (CurrentRelease5() >= 80) {
        DienststellenReduktionen.Load(Reader);
        Schultypen.Load(Reader);
    }
}
