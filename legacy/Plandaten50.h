#pragma once
// Lessons and blockings of a version-5 plan with their appointments; the
// teachers keep their supervisions as appointments too.
#include "legacy/Toolbox.h"

#include <QString>

#include <cstdint>

class TZETDataObject;
class TZETTermin;
class TZETVeranstaltung;
class TZETVeranstaltungsliste;
class TZETZeitpraeferenz;
class TZETPlan;

struct TPosition
{
    uint8_t Tag = 0;  // 0 none, 1 Monday ... 7 Sunday
    int32_t Std = 0;  // lesson, from 1
    int32_t Ein = 0;  // unit within the lesson
};

struct TDauer
{
    int32_t Std = 1;
    int32_t Ein = 0;
};

struct TFaktor
{
    double Zaehler = 1;
    double Nenner = 1;
};

enum class TElementArt : uint8_t { eaVeranstaltung, eaSperrung, eaAufsicht };

// Bits of TTermin5::FMerkmale.
inline constexpr uint8_t tm5_Fix = 1, tm5_NichtTeilbar = 2, tm5_Generiert = 4, tm5_Extern = 8;
// Bits of TVeranstaltung5::FPosMerkmale.
inline constexpr uint16_t va_RaumFix = 1, va_FaktorAutomBerechnen = 2, va_GleicherFaktor = 4,
                          va_VerschiedeneLehrer = 8, va_Jahressumme = 16, va_DauerUnabhaengig = 32,
                          va_Beifach = 64, va_AufgestocktAlt = 128, va_DoppelStdZwingend = 256;

class TTermin5 : public TNode
{
public:
    TZETDataObject* Node6 = nullptr;
    TPosition FPos;
    TDauer FDauer;
    int32_t FSchiene = 0;
    int32_t FWoche = 0;
    TNodeLink FRaum, FLehrer, FBereich, FElement;
    uint8_t FMerkmale = 0;
    QString FIntern;

    // AOwnerTeacher: the teacher link of the owning element, for files that
    // store no teacher of their own.
    void Load(TZetValueReader& Reader, const TNodeLink* AOwnerTeacher);
    void ConvertTo6(TZETTermin* ATarget);
    void ConvertToSperrung(TZETZeitpraeferenz* ATarget);
};

class TTermine5 : public TObjectContainer
{
public:
    explicit TTermine5(const TNodeLink* AOwnerTeacher = nullptr);
    TTermin5* Entry(int AIndex) const { return ItemAs<TTermin5>(AIndex); }
};

class TElement5 : public TNode
{
public:
    TElement5();
    ~TElement5() override;

    int32_t FCustomID = -1;
    TElementArt FArt = TElementArt::eaSperrung;
    TNodeLink FFach, FLehrer, FRaum, FPeriode, FBlock, FKopplungsPartner;
    TNodeLinkSet FKlassen;
    TTermine5 FTermine;
    int32_t FSchema = 0;
    uint64_t FWochen = 0;
    int32_t FSchiene = 0;
    QString FBemerkung;
    TZETVeranstaltung* Node6 = nullptr;

    virtual void Load(TZetValueReader& Reader);
    int IndexOfKlasse(TNode* AKlasse);
    void AddKlasse(TNode* AKlasse);

    // The lesson part of the conversion into an event of the plan.
    void ConvertTo6(TZETVeranstaltung* ATarget);
    // A blocking: time preferences of its first class, teacher or room.
    void ConvertToSperrung();
};

class TSperrung5 : public TElement5
{
public:
    TSperrung5() { FArt = TElementArt::eaSperrung; }
};

class TVeranstaltung5 : public TElement5
{
public:
    TVeranstaltung5() { FArt = TElementArt::eaVeranstaltung; }

    TNodeLink FFachstatus, FUnterrichtsart, FUnterrichtsform, FKategorie, FSchulform, FSchwerpunkt, FGebaeude,
        FMerkmal;
    int32_t FKursNr = 0;
    QString FDifferenzierung, FMerkmale;
    TDauer FDauer{0, 0};
    QString FXLehrerKuerzel, FXRaumKuerzel;
    TNodeLinkSet FRaeume;
    uint8_t FFlags = 0;
    int32_t FSchuelerzahl = 0, FSchuelerMin = 0, FSchuelerMax = 0;
    TFaktor FKlassenFaktor, FLehrerFaktor;
    uint16_t FPosMerkmale = va_FaktorAutomBerechnen | va_GleicherFaktor;
    int32_t FFachfolgeKlassen = 0;
    uint8_t FEckPos = 0, FTagesPos = 0, FTageZulaessig = 0;
    int32_t FVonStunde = 1, FBisStunde = 6;
    QString FNr;
    double FVonDatum = -700000, FBisDatum = -700000;
    QString FSchulNr, FIntern;

    void Load(TZetValueReader& Reader) override;
    TFaktor KlassenFaktor();
    TFaktor LehrerFaktor();
    void ConvertTo6(TZETVeranstaltung* ATarget);
};

class TElementListe5 : public TObjectContainer
{
public:
    TElementListe5();
    TElement5* Entry(int AIndex) const { return ItemAs<TElement5>(AIndex); }
    void Load(TZetValueReader& Reader);
    void CreateConvertTo6(TZETPlan* APlan);
};

// Sets a link to the entry at a position of a code table, when the position
// is within it.
class TSchluesselVerzeichnis5;
void LinkToPosition(TNodeLink& ALink, const TSchluesselVerzeichnis5& ATable, int64_t APosition);
// Rails -2 and -1 of files up to release 32 are the other way round.
int32_t SwapOldRail(int32_t ARail);
