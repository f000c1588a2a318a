/*
 * Holds the version-5 day-to-day records between reading and conversion. A TVElementListe5 creates
 * and loads its records through the handler set in its constructor, and the matching Convert
 * function then walks that list and adds the results to a TZETPlan. The fields are public because
 * the converters read them directly.
 */
#pragma once
// The day-to-day records of a version-5 plan: substitutions and other
// changes, class and room absences, hours given back and credited hours.
#include "legacy/Toolbox.h"

#include <QString>

#include <cstdint>

class TZETPlan;

class TVElement5 : public TNode
{
public:
    QString FInfo, FBemerkung;
    virtual void Load(TZetValueReader& Reader);
};

// The numeric values are the bytes in the file, so the order is fixed. Load uses vea_Aufsicht as
// the upper limit, so it has to stay the last one.
enum class TVElementArt : uint8_t {
    vea_Lehrer, vea_Raum, vea_LFreigestellt, vea_Bemerkung, vea_Zusatzunterricht, vea_Aufsicht
};

// Also stored as a byte; v_Keine is both the upper limit in Load and the fallback for larger
// values.
enum class TEinsatzArt : uint8_t {
    v_xxxxUebernehmen, v_LehrerRaumTausch, v_Stillarbeit, v_Vorgezogen, v_Zusaetzlich, v_FreiStd,
    v_LFreigestellt, v_Weggezogen, v_RaumAenderung, v_Mehrfach, v_Freigestellt, v_Tausch, v_Anstatt, v_Keine
};

class TLehrerVE5 : public TVElement5
{
public:
    TVElementArt FArt = TVElementArt::vea_Lehrer;
    // Date and position of the lesson itself; FVDatum and FVAbsPos hold those of the target.
    double FDatum = 0;
    int32_t FAbsPos = 0;
    TNodeLink FTermin;
    TEinsatzArt FEinsatzArt = TEinsatzArt::v_Keine;
    int32_t FZusatzstdAnteil = 0, FFehlstdAnteil = 0;
    TNodeLink FVUnterrichtsart;
    int32_t FVKursNr = 0;
    TNodeLink FVKlasse, FVFach, FVLehrer, FVRaum, FVGrund;
    bool FWiderspruch = false;
    double FVDatum = 0;
    int32_t FVAbsPos = 0;
    TNodeLink FVTermin, FKlassenVE, FLehrerVE, FVertretungslehrerart, FVertretungsqualitaet;

    void Load(TZetValueReader& Reader) override;
};

class TRaumVE5 : public TVElement5
{
public:
    TRaumVE5();
    TNodeLink FRaum, FNeuerRaum;
    double FVonDatum = 0, FBisDatum = 0;
    int32_t FVonPos = 0, FBisPos = 0;
    void Load(TZetValueReader& Reader) override;
};

class TKlassenVE5 : public TVElement5
{
public:
    TKlassenVE5();
    TNodeLink FKlasse;
    double FVonDatum = 0, FBisDatum = 0;
    int32_t FVonPos = 0, FBisPos = 0;
    TNodeLinkSet FBegleitLehrer;
    void Load(TZetValueReader& Reader) override;
};

class TZurueckVE5 : public TVElement5
{
public:
    TZurueckVE5();
    double FDatum = 0;
    // Starts at 1 rather than 0 until Load replaces it.
    uint8_t FMonat = 1;
    int32_t FEinheiten = 0;
    TNodeLink FLehrer, FKlassenVE;
    void Load(TZetValueReader& Reader) override;
};

class TAnrechenStd5 : public TObject5
{
public:
    TAnrechenStd5();
    double FDatum = 0;
    int32_t FPos = 0;
    TNodeLink FStammdatum;
    int32_t FStd = 0;
    void Load(TZetValueReader& Reader);
};

// One list of records of one class.
template<class T> class TVElementListe5 : public TObjectContainer
{
public:
    explicit TVElementListe5(int32_t AMinItemBytes)
    {
        MinItemBytes = AMinItemBytes;
        OnLoadItem = [](TZetValueReader& Reader) -> TObject5* {
            // The unique_ptr frees the record if Load throws; release then hands it to the
            // container, which deletes it later.
            auto item = std::make_unique<T>();
            item->Load(Reader);
            return item.release();
        };
    }
    // Null if the item is of another class; an index out of range throws, because Item uses at().
    T* Entry(int AIndex) const { return ItemAs<T>(AIndex); }
};

using TLehrerVEListe5 = TVElementListe5<TLehrerVE5>;
using TKlassenVEListe5 = TVElementListe5<TKlassenVE5>;
using TRaumVEListe5 = TVElementListe5<TRaumVE5>;
using TZurueckVEListe5 = TVElementListe5<TZurueckVE5>;
using TAnrechenStunden5 = TVElementListe5<TAnrechenStd5>;

// The records into the plan (absences, changes, totals).
void ConvertRaumVE5To6(TRaumVEListe5& AList, TZETPlan* APlan);
void ConvertKlassenVE5To6(TKlassenVEListe5& AList, TZETPlan* APlan);
void ConvertLehrerVE5To6(TLehrerVEListe5& AList, TZETPlan* APlan);
void ConvertZurueckVE5To6(TZurueckVEListe5& AList, TZETPlan* APlan);
void ConvertAnrechenStd5To6(TAnrechenStunden5& AList, TZETPlan* APlan);
