#pragma once
// Block infos of parallel courses: per block, its courses, students,
// members, weekly hours and how far the course sizes are from their
// targets. One list (KursBlockInfoliste) serves the whole program.
#include <QString>

#include <cstdint>

#include "foundation/MarletLists.h"

class TMarletDataList;
class TZETBlock;
class TZETKlasse;
class TZETVeranstaltung;

class TZETKursBlockInfo : public TMarletObject
{
    MARLET_CLASS(TZETKursBlockInfo, TMarletObject)
public:
    TZETKursBlockInfo();
    ~TZETKursBlockInfo() override;
    TZETKursBlockInfo(const TZETKursBlockInfo&) = delete;
    TZETKursBlockInfo& operator=(const TZETKursBlockInfo&) = delete;

    // The lessons of the block (references).
    TMarletDataList* Kurse = nullptr;
    // The plan's block of the same name, or nil.
    TZETBlock* Block = nullptr;
    // Students (references; not filled here).
    TMarletDataList* Bewerber = nullptr;
    // Classes and teachers of the courses (references, each once).
    TMarletDataList* Members = nullptr;
    int32_t SchuelerAnzahl = 0;
    // The block id, or a course name for a course without block id.
    QString Name;
    double Temperature = 0;
    double Wertung = 0;
    float Wochenstunden = 0;

    // Every course from ABlockIndex on moves one place up.
    void ArrangeIndex(int32_t ABlockIndex);
    // Each course's block index becomes its position in Kurse.
    void InitIndex();
    void ClearSchueler();
    // The courses leave the block; Kurse is emptied.
    void ClearKurse();
    // The sum of the courses' target sizes, rounded.
    int32_t Optimum() const;
    // The sum of the courses' distances from their target sizes.
    int32_t Abweichung() const;
};

// Owns its infos.
class TZETKursBlockInfoliste : public TMarletArrayList
{
    MARLET_CLASS(TZETKursBlockInfoliste, TMarletArrayList)
public:
    TZETKursBlockInfoliste() = default;

    // Raises platform::EInvalidCast for an item that is not a block info.
    TZETKursBlockInfo* GetItem(int32_t Index) const override;

    // Adds the blocks of the class's lessons and the still missing blocks of its grade.
    void DoPrepare(const TZETKlasse* AKlasse);
    // The blocks of a grade, sorted.
    void Prepare(int32_t AStufe);
    // The blocks of every lesson of the plan, sorted.
    void PrepareAll();
    int32_t IndexOfKurs(const TZETVeranstaltung* V) const;
    int32_t BlockIndex(const TZETVeranstaltung* V) const;
    TZETKursBlockInfo* FindBlockID(const QString& ABlockID) const;
    TZETKursBlockInfo* FindBlock(const TZETBlock* ABlock) const;
    int32_t GetBlockMaxKurseCount() const;
    int32_t GetBlockCount(int32_t ABand) const;
    // Gives every info a block of the grade: existing blocks move to the
    // grade, infos without one get a new block of the plan.
    void CreateBlockFrame(int32_t AStufe);

    // Infos with the higher band first, then by name.
    void SortiereInfos();
};

// The program-wide list; exists between InitializeBlockUtils and FinalizeBlockUtils.
TZETKursBlockInfoliste* KursBlockInfoliste();
void InitializeBlockUtils();
void FinalizeBlockUtils();
