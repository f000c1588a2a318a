/*
 * Holds the master records of a version-5 plan between reading and conversion. The Load methods
 * take values from a reader, and references to other records stay TNodeLink or TNodeLinkSet
 * members. Conversion runs in two passes over a TStammdaten5: Create6 makes a blank plan object
 * per entry and keeps it in Node6, then ConvertTo6 fills it and follows links through
 * ConvertedNode. Lists that refer to each other must therefore all have passed Create6 before one
 * of them is converted, or the links come out null. Students form a later pass, because their
 * course choices look for classes and courses already in the plan.
 */
#pragma once
// The master data of a version-5 plan: classes, teachers, rooms, supervision
// areas, departments, buildings, periods, target-change keys, subjects,
// subject combinations, curricula, students with their course choices and
// the course blocks.
#include "legacy/Plandaten50.h"
#include "legacy/Toolbox.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <functional>

class TZETDataObject;
class TZETDataList;
class TZETStammobjekt;
class TZETPlanobjekt;
class TZETPlan;
class TKlasse5;

class TStammdatum5 : public TNode
{
public:
    // Null until Create6 has run, and TStammdaten5::ConvertTo6 passes over entries where it still
    // is. The target list owns the object, so this pointer must not be deleted from here.
    TZETDataObject* Node6 = nullptr;
    // -1 stands for no number and is handed to the plan as 0.
    int32_t FIDNr = -1;
    // Only values above zero reach the plan, as text; -1 and 0 leave the target's custom id unset.
    int32_t FCustomID = -1;
    QString FKuerzel, FLangname;

    virtual void Load(TZetValueReader& Reader);
    // The common part into a master object of the plan.
    void ConvertStammdatumTo6(TZETStammobjekt* ATarget) const;
    // The object's own conversion into its Node6.
    virtual void ConvertTo6(TZETPlan* APlan);
};

class TPlanStammdatum5 : public TStammdatum5
{
public:
    QString FBemerkung;
    double FLetzteAenderung = 0;
    double FVPlanAenderung = -700000;
    uint32_t FColor = 0x1FFFFFFF;
    TNodeLinkSet FElemente;

    void Load(TZetValueReader& Reader) override;
    void ConvertPlanStammdatumTo6(TZETPlanobjekt* ATarget) const;
    int SperrungenStartIdx();
    void AddKurs(TNode* ALesson);
    int IndexOfKurs(TNode* ALesson) { return FElemente.IndexOf(ALesson); }
};

// A list of master objects of one class.
class TStammdaten5 : public TObjectContainer
{
public:
    using TFactory = std::function<TStammdatum5*()>;
    explicit TStammdaten5(TFactory AFactory, int32_t AMinItemBytes = 8);
    TStammdatum5* Entry(int AIndex) const { return ItemAs<TStammdatum5>(AIndex); }
    template<class T> T* EntryAs(int AIndex) const { return ItemAs<T>(AIndex); }

    // A new object of the target class per item, owned by and appended to
    // the target list, kept in the item's Node6.
    void Create6(TZETDataList* ATarget, TZETDataObject* (*AMake)(TZETDataList*));
    // Every item's own conversion.
    void ConvertTo6(TZETPlan* APlan);
    // The class list only: every class's students.
    void ConvertSchuelerTo6(TZETPlan* APlan);

private:
    TFactory FFactory;
};

class TKurswahl5 : public TObject5
{
public:
    TNodeLink FFach, FFachstatus, FUnterrichtsart, FKurs, FSchwerpunkt;
    // The second way to the course: used together with subject and lesson type when FKurs leads to
    // no converted course. -1 means there is no number to search by.
    int32_t FKursNr = -1;
    uint8_t FMerkmale = 0; // bit 0: fixed
    QString FKursMerkmale;

    void Load(TZetValueReader& Reader);
};

// Keeps no Node6, so nothing can find a student's plan object through ConvertedNode. Converting
// the same student twice would add a second one to the plan.
class TSchueler5 : public TObject5
{
public:
    TSchueler5();
    int32_t FIDNr = -1, FCustomID = -1;
    QString FNachname, FVorname, FMatrikelNr;
    // The conversion does not read this pointer; it takes the class from the argument that
    // ConvertSchuelerTo6 passes in.
    TKlasse5* FJahrgang = nullptr;
    TObjectContainer FKurswahlen;
    int32_t FMerkmale = 0;
    TNodeLink FStundentafel, FTutor;
    int32_t FLerngruppe = -1;
    QString FSchluessel, FBemerkung, FSchulNr;

    void Load(TZetValueReader& Reader);
    void ConvertTo6(TZETPlan* APlan, TZETDataObject* AKlasse);
};

struct TBlockInfo5
{
    int32_t Std = 0, StdAnzahl = 0;
    uint32_t Color = 0x1FFFFFFF;
};

// The values serve as indices into TKlasse5::FBloecke, so their order matters and a fourth kind
// would need a larger array there.
enum class TKursart : uint8_t { kaKurs, kaGK, kaLK };

class TKlasse5 : public TPlanStammdatum5
{
public:
    TKlasse5();
    QString FMerkmale, FSchulNr;
    // Only the value 2 changes the mode of the plan's class; with 0 or 1 the new object keeps the
    // mode it was created with.
    uint8_t FKursmodus = 0; // kmStandard, kmKurse, kmGewichtet
    std::array<TNodeLinkSet, 3> FBloecke;
    TObjectContainer FSchueler;
    TNodeLink FLehrer1, FLehrer2, FRaum, FAbteilung, FIntegrKlasse, FAssoziierteKlasse, FStundentafel, FPeriode,
        FGebaeude, FBildungsgang, FSchulform, FSchulstelle, FKursMerkmal;
    int32_t FSchuelerzahl = 0;
    std::vector<TBlockInfo5> FBlockInfos;
    uint8_t FStufe = 0;
    std::array<int32_t, 6> FAutomParam{6, 1, 16, 0, 0, 0}; // Wochentage, min, max, pause min, max, Dauer
    // Bit 0 switches the yearly totals of the plan's class on.
    uint8_t FMerkmalFlags = 0;

    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
    // The kind is the index: kaKurs gives set 0, kaGK set 1 and kaLK set 2. The result is a
    // reference, so changes go straight into the class.
    TNodeLinkSet& GetBloecke(TKursart AKind) { return FBloecke[size_t(AKind)]; }
};

class TLehrer5FachEintrag : public TObject5
{
public:
    TNodeLink FFach;
    int32_t FBefaehigung = 0;
};

// One change to a teacher's target hours. Whether it reaches the plan depends on its key in
// FSchluessel: operators 4 to 7 drop the entry, while an entry without a key is kept.
class TLehrer5SollEintrag : public TObject5
{
public:
    int32_t FCustomID = -1;
    TNodeLink FArt1, FArt2, FSchluessel, FGrund, FSchulzweig, FDienststelle, FDienststellenReduktion, FSchultyp;
    double FStd = 1.0;
    QString FStatistik, FBemerkung;
    bool FAnDienststelle = true, FAusDrittsystem = false;
    // Each bound is optional on its own; one equal to zet5::kNoDate is not set on the plan's
    // change.
    double FGueltigVon = -700000, FGueltigBis = -700000;

    void Load(TZetValueReader& Reader);
};

class TFehlzeit5 : public TObject5
{
public:
    double FVonDatum = 0, FBisDatum = 0;
    // Positions count grid units, not lessons. With 4 units per lesson, lesson 3 begins at 12, and
    // 0 to 3 belong to no lesson.
    int32_t FVonPos = 0, FBisPos = 0;
    TNodeLink FFehlgrund;
    bool FVerrechnen = false;

    void Load(TZetValueReader& Reader);
};

class TLehrer5 : public TPlanStammdatum5
{
public:
    TLehrer5();
    QString FNachname, FVorname, FTitel;
    TObjectContainer FFaecher;
    TNodeLinkSet FAbteilungen;
    TObjectContainer FSollListe;
    TNodeLink FRaum, FLehrerart;
    std::array<int32_t, 7> FAutomParam{7, 1, 16, 0, 0, 0, 4}; // Wochentage, min, max, pause min, max, Dauer, springen
    TObjectContainer FFehlzeiten;
    TObjectContainer FPraesenzzeiten; // never holds data
    // One slot per calendar month in the plus and minus arrays, January at index 0, so March is
    // read from index 2. Plus values are booked as they are and minus values with the sign turned.
    std::array<int32_t, 12> FVStatistik{}, FPlusEinheiten{}, FMinusEinheiten{};
    // The supervisions reach the plan from here, teacher by teacher, and not from the list of the
    // area.
    TTermine5 FAufsichten;
    QString FSchulNr;
    QImage FSymbol;
    uint8_t FGeschlecht = 0, FKategorie = 0;

    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

class TRaum5 : public TPlanStammdatum5
{
public:
    TNodeLink FRaumArt, FAbteilung, FLehrer, FGebaeude;
    int32_t FKapazitaet = 0;

    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

class TBereich5 : public TPlanStammdatum5
{
public:
    // The conversion of the area reads the rooms only; its duties are added when the teachers are
    // converted.
    TNodeLinkSet FRaeume, FAufsichten;

    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

class TAbteilung5 : public TStammdatum5
{
public:
    void ConvertTo6(TZETPlan* APlan) override;
};

class TGebaeude5 : public TStammdatum5
{
public:
    int32_t FWegzeit = 0;
    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

class TPeriode5 : public TStammdatum5
{
public:
    // One week set packed into 64 bits; the conversion asks for weeks 0 to 56.
    uint64_t FWochen = 0;
    TFaktor FFaktor, FFaktor2;
    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

class TLehrer5Schluessel : public TStammdatum5
{
public:
    // An index from 0 to 9 into the operator signs of the conversion. Values 4 to 7 also keep
    // target-change entries and subject links that use the key out of the plan.
    int32_t FOperator = 0;
    double FFaktor = 0;
    double FGueltigVon = -700000, FGueltigBis = -700000;
    QString FSchluessel;
    int32_t FESTATKategorie = 0;
    double FLetzteAenderung = 0;
    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

class TFach5 : public TPlanStammdatum5
{
public:
    TNodeLink FFachstatus, FSollSchluessel;
    uint8_t FKategorie = 0;
    int32_t FAufgabenbereich = 0;
    bool FHintergrundfarbe = false;
    int32_t FNachmittagsstdMin = 0, FNachmittagsstdMax = 0, FFachfolgeKlassen = 0;
    TNodeLinkSet FRaeume;
    QString FSchluessel;
    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

class TFachkombination5 : public TStammdatum5
{
public:
    // Sets 1 and 2 belong together and take precedence: set 0 is converted only when both of them
    // are empty.
    std::array<TNodeLinkSet, 3> FFaecher;
    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

class TStundentafel5Eintrag : public TObject5
{
public:
    int32_t FCustomID = -1;
    TNodeLink FFach, FUnterrichtsart, FUnterrichtsform, FUnterrichtskategorie, FLehrbereich,
        FESTAT_BS_Unterrichtsfach, FESTAT_BS_Unterrichtskategorie, FESTAT_BS_Jahrgangsstufe;
    double FSollStd = 1.0, FSollMin = 0, FSollMax = 0, FSollDifferenz = 0, FWertFaktor = 1.0;
    QString FBemerkung;
    bool FESTAT_Neu = false;
    void Load(TZetValueReader& Reader);
};

class TStundentafel5 : public TStammdatum5
{
public:
    TStundentafel5();
    TObjectContainer FFaecherliste;
    TNodeLink FProfil, FBildungsgang;
    int32_t FJahrgangsstufe = 0;
    uint8_t FEinheit = 0;
    void Load(TZetValueReader& Reader) override;
    void ConvertTo6(TZETPlan* APlan) override;
};

// A node with a Node6 of its own, which lets ConvertedNode resolve links to a block like links to
// master data.
class TBlock5 : public TNode
{
public:
    TNodeLinkSet FKopplung;
    TNodeLink FJahrgang;
    TKursart FKursart = TKursart::kaKurs;
    int32_t FMaxEinheiten = 0;
    QString FName;
    int32_t FTag = 0;
    TZETDataObject* Node6 = nullptr;

    void Load(TZetValueReader& Reader);
    QString BlockName();
    QString BlockFullName();
};

class TBlockliste5 : public TObjectContainer
{
public:
    TBlockliste5();
    TBlock5* Entry(int AIndex) const { return ItemAs<TBlock5>(AIndex); }
    void CreateConvertTo6(TZETPlan* APlan);
};

// The plan object a version-5 node was converted into, or none.
TZETDataObject* ConvertedNode(TNode* ANode);

// Clock times of grid positions (units from the lesson grid of the current
// file's settings).
double PosStartTime(int32_t APos);
// Both functions return 0 for a position outside the lessons or when no settings are loaded, so a
// caller cannot tell that from midnight.
double PosEndTime(int32_t APos);
// AStart and AEnd are always written: with the bare dates at least, and with clock times added
// when the from position lies in a lesson.
void AbsenceTimes(int32_t AVonPos, int32_t ABisPos, double AVonDatum, double ABisDatum, double& AStart,
                  double& AEnd);
