/*
 * Declares the entry classes of the statistics tables and the object that holds the tables. The
 * entries share an ID and a custom ID, and those derived from TBS_Eintrag5 add a minimum and a
 * maximum. TBS_Schluesselverzeichnis5 turns any of these classes into a loadable table, and
 * TESTATSchluessel5 owns the tables and reads them in file order.
 */
#pragma once
// The statistics code tables of a version-5 plan. They are read (the file
// holds them from release 101) but not converted.
#include "legacy/unitSchluessel50.h"

class TBS_SchluesselEintrag5 : public TNode
{
public:
    int32_t FCustomID = -1;
    virtual void Load(TZetValueReader& Reader) = 0;
};

class TBS_Eintrag5 : public TBS_SchluesselEintrag5
{
public:
    double FSollMin = 0, FSollMax = 0;
protected:
    // Protected and not an override of Load, so each derived class must still supply its own Load
    // and call this first.
    void LoadHead(TZetValueReader& Reader);
};

class TBS_Unterrichtsfach5 : public TBS_Eintrag5
{
public:
    TNodeLink FUnterrichtskategorie, FUnterrichtsfach;
    void Load(TZetValueReader& Reader) override;
};

class TBS_Unterrichtskategorie5 : public TBS_Eintrag5
{
public:
    TNodeLink FUnterrichtskategorie, FJahrgangsstufe, FUnterrichtsform;
    int32_t FLaufendeNr = 0;
    void Load(TZetValueReader& Reader) override;
};

class TBS_Jahrgangsstufe5 : public TBS_Eintrag5
{
public:
    TNodeLink FBildungsgang;
    int32_t FJahrgangsstufe = 0;
    bool FIstOberstufenJahrgang = false;
    void Load(TZetValueReader& Reader) override;
};

class TBS_Bildungsgang5 : public TBS_SchluesselEintrag5
{
public:
    TNodeLink FBildungsgang, FProfil;
    bool FIstSchulversuch = false;
    double FGueltigVon = -700000, FGueltigBis = -700000;
    void Load(TZetValueReader& Reader) override;
};

class TDienststellenReduktion5 : public TBS_SchluesselEintrag5
{
public:
    TNodeLink FLehrerSollSchluessel;
    double FStd = 0;
    double FGueltigVon = -700000, FGueltigBis = -700000;
    void Load(TZetValueReader& Reader) override;
};

// A table whose items are of one statistics entry class.
template<class T> class TBS_Schluesselverzeichnis5 : public TObjectContainer
{
public:
    // T needs a default constructor and a Load method. No save callback is set, as these tables
    // are only read.
    TBS_Schluesselverzeichnis5()
    {
        // The ID takes at least 4 bytes and the custom ID 2, which every entry class here begins
        // with.
        MinItemBytes = 6;
        OnLoadItem = [](TZetValueReader& Reader) -> TObject5* {
            auto item = std::make_unique<T>();
            item->Load(Reader);
            return item.release();
        };
    }
    T* Entry(int AIndex) const { return ItemAs<T>(AIndex); }
};

class TESTATSchluessel5
{
public:
    TESTATSchluessel5();
    ~TESTATSchluessel5();
    TESTATSchluessel5(const TESTATSchluessel5&) = delete;
    TESTATSchluessel5& operator=(const TESTATSchluessel5&) = delete;

    // This table and Schultypen hold ordinary code entries with three strings, so they use the
    // general table class, without colours.
    TSchluesselVerzeichnis5 BS_Faecher;
    TBS_Schluesselverzeichnis5<TBS_Bildungsgang5> BS_Bildungsgaenge;
    TBS_Schluesselverzeichnis5<TBS_Jahrgangsstufe5> BS_Jahrgangsstufen;
    TBS_Schluesselverzeichnis5<TBS_Unterrichtskategorie5> BS_Unterrichtskategorien;
    TBS_Schluesselverzeichnis5<TBS_Unterrichtsfach5> BS_Unterrichtsfaecher;
    TBS_Schluesselverzeichnis5<TDienststellenReduktion5> DienststellenReduktionen;
    TSchluesselVerzeichnis5 Schultypen;

    void Load(TZetValueReader& Reader);
};
