#pragma once
// The code tables of a version-5 plan (reasons, kinds, forms, categories).
#include "legacy/Toolbox.h"

#include <QString>

#include <cstdint>

class TZETSchluessel;

class TCustomSchluessel5 : public TNode
{
public:
    TZETSchluessel* Node6 = nullptr;
    int32_t FCustomID = -1;
};

class TSchluesselEintrag5 : public TCustomSchluessel5
{
public:
    QString FKuerzel, FSchluessel, FBezeichnung;

    virtual void Load(TZetValueReader& Reader);
    virtual void Save(TZetValueWriter& Writer) const;
    // Copies the entry into a code-table entry of the plan.
    virtual void ConvertTo6(TZETSchluessel* ATarget) const;
};

class TFarbSchluesselEintrag5 : public TSchluesselEintrag5
{
public:
    uint32_t FColor = 0x008000;

    void Load(TZetValueReader& Reader) override;
    void Save(TZetValueWriter& Writer) const override;
    void ConvertTo6(TZETSchluessel* ATarget) const override;
};

class TSchluesselVerzeichnis5 : public TObjectContainer
{
public:
    explicit TSchluesselVerzeichnis5(const QString& AName = QString(), bool AColourEntries = false);

    QString Name;
    bool ColourEntries() const { return FColourEntries; }
    TSchluesselEintrag5* Entry(int AIndex) const { return ItemAs<TSchluesselEintrag5>(AIndex); }
    // A new entry appended to the table.
    TSchluesselEintrag5* NewEntry();

private:
    bool FColourEntries = false;
};

class TSchluessel5
{
public:
    TSchluessel5();
    ~TSchluessel5();
    TSchluessel5(const TSchluessel5&) = delete;
    TSchluessel5& operator=(const TSchluessel5&) = delete;

    TSchluesselVerzeichnis5 AenderungsgruendeRaeume, Bildungsgaenge, Dienststellen, Fachstati, Fachschwerpunkte,
        FehlgruendeKlassen, FehlgruendeLehrer, Lehrerarten, Lehrbereiche, LehrerSollIstAenderungsgruende, Profile,
        Raumarten, Schulformen, Schulstellen, Schulzweige, Unterrichtsmerkmale, Unterrichtsarten,
        Unterrichtsformen, Unterrichtskategorien, Vertretungslehrerarten, Vertretungsqualitaeten;

    // The tables in file order, each with the release it is present from.
    void Load(TZetValueReader& Reader);

    void InitRaumarten(bool ANegativeID);
    void InitUnterrichtsarten(bool ANegativeID);
    void InitFachstati(bool ANegativeID);
    void InitFehlgruendeLehrer(bool ANegativeID);
    void Initialisieren();
};

// Old small numbers of subject statuses and lesson types into positions of
// the tables above (input taken modulo 128; unlisted numbers give 0).
int MapFachstatusAlt(int AValue);
int MapUnterrichtsartAlt(int AValue);
int MapUnterrichtsart(int AValue);

class TZETSchluesselverzeichnis;
class TZETVerzeichnisse;

// Converts a version-5 table into a plan table: an empty table leaves the
// target as it is, any other replaces it whole with new entries of the
// given class (made by AMake, owned by the target).
void CreateConvertTo6(const TSchluesselVerzeichnis5& ATable, TZETSchluesselverzeichnis* ATarget,
                      TZETSchluessel* (*AMake)(TZETSchluesselverzeichnis*));
// All 21 tables into the plan's code tables.
void ConvertSchluessel5To6(const TSchluessel5& ATables, TZETVerzeichnisse* ATarget);
