/*
 * Groups the plan's lessons by block into infos and keeps these in a list that can be searched,
 * sorted and counted. Prepare collects one grade and PrepareAll the whole plan: both empty the
 * list, gather lessons through GetBlockVeranstaltungen, number them with InitIndex and sort at the
 * end. CreateBlockFrame works on a list filled beforehand and adds plan blocks for infos that have
 * none. The infos only refer to lessons, yet numbering, clearing and CreateBlockFrame change the
 * lessons and blocks of the plan itself.
 */
#include "plan/uBlockUtils.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/MarletI18n.h"
#include "foundation/PlatformErrors.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace uBlockUtils_ {

MARLET_RESOURCESTRING(SKeineKursBlockInfo, "Das Element %d der Liste ist keine Blockinfo.");

TZETKursBlockInfoliste* GlobaleListe = nullptr;

TZETVeranstaltung* KursAt(const TZETKursBlockInfo* Info, int32_t I)
{
    return CheckedDataCast<TZETVeranstaltung>(Info->Kurse->Item(I));
}

int32_t StudentsOf(const TZETVeranstaltung* V)
{
    return V->Schueler() ? V->Schueler()->Count() : 0;
}

// Falls back to the current plan when the object is no TZETBasisObject or has no plan of its own;
// the result can still be null.
const TZETPlan* PlanOf(const TZETDataObject* Objekt)
{
    if (const auto* basis = dynamic_cast<const TZETBasisObject*>(Objekt))
        if (basis->Plan())
            return basis->Plan();
    return GetPlan();
}

TZETBlock* PlanBlock(const TZETPlan* Plan, const QString& Name)
{
    return Plan && !Name.isEmpty() ? Plan->Blockungen()->FindBlock(Name) : nullptr;
}

// The test for duplicates comes before the sum, so a lesson met twice is counted once.
// SchuelerAnzahl adds up course sizes, not distinct students: courses of 12 and 15 give 27 even if
// one student attends both.
void AddKurs(TZETKursBlockInfo* Info, TZETVeranstaltung* V)
{
    if (Info->Kurse->Contains(V))
        return;
    Info->SchuelerAnzahl += StudentsOf(V);
    Info->Kurse->Add(V);
}

// Step shared by DoPrepare and CreateBlockFrame: the grade's lessons of the block.
void FuelleMitStufenkursen(TZETKursBlockInfo* Info, const TZETPlan* Plan, int32_t AStufe)
{
    // A lesson shared by two classes of the grade turns up once per class; AddKurs keeps only the
    // first. Without a plan nothing is added, but the courses already there are still numbered.
    for (int32_t i = 0; Plan && i < Plan->Klassen()->Count(); ++i) {
        const TZETKlasse* k = Plan->Klassen()->GetItem(i);
        if (k->Stufe() != AStufe)
            continue;
        for (int32_t j = 0; j < k->Veranstaltungen()->Count(); ++j) {
            TZETVeranstaltung* v = k->Veranstaltungen()->GetItem(j);
            if (v->BlockID() == Info->Name)
                AddKurs(Info, v);
        }
    }
    Info->InitIndex();
}

// DoPrepare and PrepareAll start no info from such a lesson. FuelleMitStufenkursen does not ask,
// so there the lesson still joins through its block id.
bool Ignoriert(const TZETVeranstaltung* V)
{
    return V->Veranstaltungsattribute().Contains(TZETVeranstaltungsattribut::vmIgnoriereAutomatik);
}

} // namespace uBlockUtils_

namespace ubu = uBlockUtils_;

// --- TZETKursBlockInfo ---------------------------------------------------------

TZETKursBlockInfo::TZETKursBlockInfo()
    : Kurse(TMarletDataList::Create(false)), Bewerber(TMarletDataList::Create(false)),
      Members(TMarletDataList::Create(false))
{
}

TZETKursBlockInfo::~TZETKursBlockInfo()
{
    TMarletDataDeleter()(Kurse);
    TMarletDataDeleter()(Bewerber);
    TMarletDataDeleter()(Members);
}

// Opens a gap for a course to be inserted. It goes by the index stored in the lesson, not by the
// position in Kurse: indexes 0, 1, 2 with ABlockIndex 1 become 0, 2, 3, and 1 is free.
void TZETKursBlockInfo::ArrangeIndex(int32_t ABlockIndex)
{
    for (int32_t i = 0; i < Kurse->Count(); ++i) {
        TZETVeranstaltung* v = ubu::KursAt(this, i);
        if (v->BlockIndex() >= ABlockIndex)
            v->SetBlockIndex(v->BlockIndex() + 1);
    }
}

// The index is stored in the lesson, so building another list with the same lessons overwrites it.
// Call this after Kurse has been filled.
void TZETKursBlockInfo::InitIndex()
{
    for (int32_t i = 0; i < Kurse->Count(); ++i)
        ubu::KursAt(this, i)->SetBlockIndex(i);
}

void TZETKursBlockInfo::ClearSchueler()
{
    for (int32_t i = 0; i < Kurse->Count(); ++i) {
        TZETVeranstaltung* v = ubu::KursAt(this, i);
        // Each round takes one student out; the bound only guards the loop.
        for (int32_t rounds = ubu::StudentsOf(v); rounds > 0 && ubu::StudentsOf(v) > 0; --rounds)
            EntferneSchuelerAusKurs(v->Schueler()->GetItem(0), v, false);
    }
}

void TZETKursBlockInfo::ClearKurse()
{
    // The ids must be reset before Kurse is emptied, because Kurse is the way to the lessons.
    for (int32_t i = 0; i < Kurse->Count(); ++i)
        SetzeVeranstaltungBlockID(ubu::KursAt(this, i), QString(), false);
    Kurse->Clear();
}

int32_t TZETKursBlockInfo::Optimum() const
{
    // Rounding happens once, after adding: three targets of 12.5 would make 37.5 and give 38,
    // while rounding each first would give 39.
    float sum = 0;
    for (int32_t i = 0; i < Kurse->Count(); ++i)
        sum += ubu::KursAt(this, i)->Optimum();
    return int32_t(std::lround(sum));
}

int32_t TZETKursBlockInfo::Abweichung() const
{
    int32_t sum = 0;
    // Absolute values keep courses from cancelling out: deviations of +3 and -3 give 6, not 0.
    for (int32_t i = 0; i < Kurse->Count(); ++i)
        sum += std::abs(GetKursAbweichung(ubu::KursAt(this, i)));
    return sum;
}

// --- TZETKursBlockInfoliste ----------------------------------------------------

TZETKursBlockInfo* TZETKursBlockInfoliste::GetItem(int32_t Index) const
{
    TMarletObject* item = TMarletArrayList::GetItem(Index);
    auto* info = dynamic_cast<TZETKursBlockInfo*>(item);
    // A null entry is returned as nullptr without raising. The loops of this class use the result
    // untested, so the list must hold no null entries.
    if (item && !info)
        throw platform::EInvalidCast(platform::ResFormat(ubu::SKeineKursBlockInfo, Index));
    return info;
}

// Appends without clearing or sorting, so that Prepare can call it for one class after another.
void TZETKursBlockInfoliste::DoPrepare(const TZETKlasse* AKlasse)
{
    if (!AKlasse)
        return;
    const TZETPlan* plan = ubu::PlanOf(AKlasse);
    const TZETVeranstaltungsliste* lessons = AKlasse->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        TZETVeranstaltung* l = lessons->GetItem(i);
        // BlockIndex looks for the lesson itself in the infos, so a lesson that already came in
        // with its block's ring, perhaps through another class, starts no second info. Unlike in
        // PrepareAll, lessons without a block id are left out.
        if (ubu::Ignoriert(l) || l->BlockID().isEmpty() || BlockIndex(l) != -1)
            continue;
        auto* info = new TZETKursBlockInfo();
        info->Name = l->BlockID();
        info->Block = ubu::PlanBlock(plan, l->BlockID());
        TMarletDataPtr<TMarletDataList> ring(TMarletDataList::Create(false));
        GetBlockVeranstaltungen(l, ring.get());
        for (int32_t j = 0; j < ring->Count(); ++j)
            ubu::AddKurs(info, CheckedDataCast<TZETVeranstaltung>(ring->Item(j)));
        info->InitIndex();
        Add(info);
    }
    // Runs after the lessons, since FindBlock can only see infos already added. Blocks of the
    // grade that are still missing get an info even if no lesson uses them.
    for (int32_t i = 0; plan && i < plan->Blockungen()->Count(); ++i) {
        TZETBlock* block = plan->Blockungen()->GetItem(i);
        if (block->Stufe() != AKlasse->Stufe() || FindBlock(block))
            continue;
        auto* info = new TZETKursBlockInfo();
        info->Name = block->Name();
        info->Block = block;
        Add(info);
        ubu::FuelleMitStufenkursen(info, plan, AKlasse->Stufe());
    }
}

void TZETKursBlockInfoliste::Prepare(int32_t AStufe)
{
    // The list owns its infos, so pointers to earlier ones must not be used after this.
    Clear();
    const TZETPlan* plan = GetPlan();
    for (int32_t i = 0; plan && i < plan->Klassen()->Count(); ++i)
        if (plan->Klassen()->GetItem(i)->Stufe() == AStufe)
            DoPrepare(plan->Klassen()->GetItem(i));
    SortiereInfos();
}

void TZETKursBlockInfoliste::PrepareAll()
{
    Clear();
    const TZETPlan* plan = GetPlan();
    for (int32_t i = 0; plan && i < plan->Veranstaltungen()->Count(); ++i) {
        TZETVeranstaltung* l = plan->Veranstaltungen()->GetItem(i);
        // Lessons with a block id are skipped by name once their block has an info; a lesson
        // without an id always gets its own.
        if (ubu::Ignoriert(l) || (!l->BlockID().isEmpty() && FindBlockID(l->BlockID())))
            continue;
        auto* info = new TZETKursBlockInfo();
        info->Name = l->BlockID().isEmpty() ? GetKursBlockName(l) : l->BlockID();
        info->Block = ubu::PlanBlock(plan, l->BlockID());
        TMarletDataPtr<TMarletDataList> ring(TMarletDataList::Create(false));
        GetBlockVeranstaltungen(l, ring.get());
        // An empty ring means the lesson stands alone, so it becomes the only course of its info.
        if (ring->Count() == 0)
            ring->Add(l);
        for (int32_t j = 0; j < ring->Count(); ++j) {
            auto* v = CheckedDataCast<TZETVeranstaltung>(ring->Item(j));
            ubu::AddKurs(info, v);
            info->Members->Merge(v->Klassen());
            info->Members->Merge(v->Lehrer());
            // The courses run side by side, so the longest counts, not the sum: 3 and 5 hours give
            // 5. Only PrepareAll fills this value and Members; after Prepare they stay 0 and
            // empty.
            info->Wochenstunden =
                std::max(info->Wochenstunden, GetVeranstaltungsLektionen(nullptr, v, nullptr, false, true));
        }
        info->InitIndex();
        Add(info);
    }
    SortiereInfos();
}

void TZETKursBlockInfoliste::SortiereInfos()
{
    std::vector<TZETKursBlockInfo*> infos;
    for (int32_t i = 0; i < Count(); ++i)
        infos.push_back(GetItem(i));
    // Names follow the alphabet of the default locale, so umlauts are not sorted by their
    // character codes.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    std::stable_sort(infos.begin(), infos.end(), [&collator](const TZETKursBlockInfo* A, const TZETKursBlockInfo* B) {
        if (A->Block && B->Block && A->Block->Band() != B->Block->Band())
            return A->Block->Band() > B->Block->Band();
        return collator.compare(A->Name, B->Name) < 0;
    });
    for (int32_t i = 0; i < int32_t(infos.size()); ++i)
        SetItem(i, infos[size_t(i)]);
}

int32_t TZETKursBlockInfoliste::IndexOfKurs(const TZETVeranstaltung* V) const
{
    if (!V)
        return -1;
    for (int32_t i = 0; i < Count(); ++i) {
        const TZETKursBlockInfo* info = GetItem(i);
        for (int32_t j = 0; j < info->Kurse->Count(); ++j) {
            const TZETVeranstaltung* c = ubu::KursAt(info, j);
            // Matches by block id, so a lesson missing from Kurse is still found through another
            // lesson of its block, where BlockIndex gives -1. A course without an id matches only
            // itself.
            if (c->BlockID().isEmpty() ? c == V : c->BlockID() == V->BlockID())
                return i;
        }
    }
    return -1;
}

int32_t TZETKursBlockInfoliste::BlockIndex(const TZETVeranstaltung* V) const
{
    for (int32_t i = 0; V && i < Count(); ++i)
        if (GetItem(i)->Kurse->Contains(V))
            return i;
    return -1;
}

TZETKursBlockInfo* TZETKursBlockInfoliste::FindBlockID(const QString& ABlockID) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Name == ABlockID)
            return GetItem(i);
    return nullptr;
}

TZETKursBlockInfo* TZETKursBlockInfoliste::FindBlock(const TZETBlock* ABlock) const
{
    // Without the test of ABlock, a search for nullptr would return the first info that has no
    // block.
    for (int32_t i = 0; ABlock && i < Count(); ++i)
        if (GetItem(i)->Block == ABlock)
            return GetItem(i);
    return nullptr;
}

int32_t TZETKursBlockInfoliste::GetBlockMaxKurseCount() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i)
        n = std::max(n, GetItem(i)->Kurse->Count());
    return n;
}

int32_t TZETKursBlockInfoliste::GetBlockCount(int32_t ABand) const
{
    int32_t n = 0;
    // Infos without a block belong to no band, not even to band 0.
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItem(i)->Block && GetItem(i)->Block->Band() == ABand)
            ++n;
    return n;
}

void TZETKursBlockInfoliste::CreateBlockFrame(int32_t AStufe)
{
    TZETPlan* plan = GetPlan();
    for (int32_t i = 0; i < Count(); ++i) {
        TZETKursBlockInfo* info = GetItem(i);
        if (info->Block) {
            info->Block->SetStufe(AStufe);
            continue;
        }
        // Without a plan, infos that have a block still receive the grade; the others are passed
        // over.
        if (!plan)
            continue;
        auto* block = NewDataObject<TZETBlock>(plan->Blockungen());
        block->SetName(info->Name);
        block->SetStufe(AStufe);
        // Courses already in the info stay and are not counted again; afterwards all are
        // renumbered from 0.
        ubu::FuelleMitStufenkursen(info, plan, AStufe);
        plan->Blockungen()->Add(block);
    }
}

// --- The program-wide list -----------------------------------------------------

TZETKursBlockInfoliste* KursBlockInfoliste()
{
    return ubu::GlobaleListe;
}

void InitializeBlockUtils()
{
    if (!ubu::GlobaleListe)
        ubu::GlobaleListe = new TZETKursBlockInfoliste();
}

void FinalizeBlockUtils()
{
    delete ubu::GlobaleListe;
    // Resetting the pointer makes a second call harmless and lets InitializeBlockUtils create a
    // new list.
    ubu::GlobaleListe = nullptr;
}
