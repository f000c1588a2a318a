/*
 * Keeps two process-wide tables, nodes by ID and links in the order they registered. A node enters
 * on construction under a fresh ID and takes the file's ID in Load; a link stores an ID, looks the
 * node up when asked and then keeps the pointer. When a node dies, its destructor searches the
 * link list and clears what names it, unless the releasing switch is on. After a load, Invert
 * replaces temporary negative IDs with fresh ones. Nothing here locks, so tables and switches
 * belong to one thread at a time.
 */
#include "legacy/ObjectNet.h"

#include "legacy/ZetValueReader.h"

#include <QString>

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

bool ReleasingNodes = false;
bool SuppressLinks = false;

namespace {

const char* const SObjectNetDuplicateID =
    "Die Plandatei der Version 5 ist beschädigt: die Objektnummer %1 kommt zweimal vor.";

struct TObjectNetState
{
    // The highest ID given out or read so far; -1 before the first, so that the first node gets 0.
    int32_t Counter = -1;
    std::unordered_map<int32_t, TNode*> Nodes;
    // Registered links and link sets in the order they registered, so that
    // a search finds the first one.
    uint64_t NextSeq = 0;
    std::map<uint64_t, void*> Order;
    // The flag tells which type the void pointer must be cast back to.
    std::unordered_map<void*, std::pair<uint64_t, bool>> Entries; // pointer -> (seq, is set)
};

TObjectNetState& ObjectNet()
{
    static TObjectNetState state;
    return state;
}

void ObjectNetEnter(void* p, bool isSet)
{
    TObjectNetState& s = ObjectNet();
    const uint64_t seq = s.NextSeq++;
    s.Order.emplace(seq, p);
    s.Entries[p] = {seq, isSet};
}

void ObjectNetLeave(void* p)
{
    TObjectNetState& s = ObjectNet();
    const auto it = s.Entries.find(p);
    // A link that outlives TLinks::Clear is no longer listed, and its destructor ends here.
    if (it == s.Entries.end())
        return;
    s.Order.erase(it->second.first);
    s.Entries.erase(it);
}

// Visits links and sets until f returns true. f must not register or unregister one, since the
// loop is walking Order; the plain links that a set destroys are not listed and do not disturb it.
template<class F> void ObjectNetForEach(F f)
{
    TObjectNetState& s = ObjectNet();
    for (const auto& [seq, p] : s.Order) {
        (void)seq;
        if (f(p, s.Entries[p].second))
            return;
    }
}

} // namespace

TObject5::~TObject5() = default;

TReleasingNodesScope::TReleasingNodesScope()
{
    ReleasingNodes = true;
    SuppressLinks = true;
}

// Clears the switches instead of restoring earlier values, so scopes must not nest: the end of an
// inner one would turn normal link handling back on for the rest of the outer.
TReleasingNodesScope::~TReleasingNodesScope()
{
    ReleasingNodes = false;
    SuppressLinks = false;
}

TNode::TNode()
    : FID(TNodes::CreateUniqueID())
{
    TNodes::Add(this);
}

TNode::~TNode()
{
    // The registry entry goes also in mass destruction (it costs one hash
    // look-up), so that the registry never holds a freed node; the links to
    // the node are left alone then.
    TNodes::Delete(this);
    if (!ReleasingNodes)
        TLinks::DeleteID(FID);
}

void TNode::SetID(int32_t AID)
{
    // The entry must go before FID changes, because TNodes::Delete looks it up under the current
    // ID. Links are left as they are: one that has not resolved yet still searches for the old ID.
    TNodes::Delete(this);
    FID = AID;
    TNodes::Add(this);
}

void TNode::SetNegativeID()
{
    int32_t id = -1;
    // The node's own ID counts as taken: with nodes at -1 and -2 a third gets -3, and a node alone
    // at -1 that asks again gets -2.
    while (id > std::numeric_limits<int32_t>::min() && TNodes::Find(id) != nullptr)
        --id;
    SetID(id);
}

void TNode::Load(TZetValueReader& Reader)
{
    const int32_t id = Reader.ReadRaw4();
    TNode* other = TNodes::Find(id);
    if (other != nullptr && other != this) {
        // Two nodes of the file with one ID would both be found under it:
        // refuse the file. A node the program made itself only steps aside.
        if (other->FLoaded)
            throw EReadError(QString::fromUtf8(SObjectNetDuplicateID).arg(id));
        // Raised first so that the new ID lies above the contested one. With the counter at 6 and
        // id 7, CreateUniqueID alone would return 7 again; after the raise it returns 8.
        TNodes::RaiseCounter(id);
        other->SetID(TNodes::CreateUniqueID());
    }
    TNodes::Delete(this);
    FID = id;
    FLoaded = true;
    TNodes::RaiseCounter(id);
    TNodes::Add(this);
}

void TNode::Save(TZetValueWriter& Writer) const
{
    Writer.WriteRaw4(FID);
}

int32_t TNodes::CreateUniqueID()
{
    // At the largest int32 the counter stays put instead of overflowing, and the same value comes
    // back.
    int32_t& c = ObjectNet().Counter;
    if (c != std::numeric_limits<int32_t>::max())
        ++c;
    return c;
}

void TNodes::RaiseCounter(int32_t AID)
{
    int32_t& c = ObjectNet().Counter;
    if (AID > c)
        c = AID;
}

int32_t TNodes::Counter()
{
    return ObjectNet().Counter;
}

void TNodes::Add(TNode* ANode)
{
    // An entry already there under this ID is overwritten; the displaced node lives on but is no
    // longer found by it.
    ObjectNet().Nodes[ANode->ID()] = ANode;
}

void TNodes::Delete(TNode* ANode)
{
    auto& nodes = ObjectNet().Nodes;
    const auto it = nodes.find(ANode->ID());
    // Only the node's own entry: another node may hold the ID by now.
    if (it != nodes.end() && it->second == ANode)
        nodes.erase(it);
}

void TNodes::Clear()
{
    ObjectNet().Nodes.clear();
}

TNode* TNodes::Find(int32_t AID)
{
    const auto& nodes = ObjectNet().Nodes;
    const auto it = nodes.find(AID);
    return it == nodes.end() ? nullptr : it->second;
}

int32_t TNodes::Count()
{
    return int32_t(ObjectNet().Nodes.size());
}

void TNodes::Invert()
{
    // Stops at the first gap: with nodes at -1, -2 and -4 and the counter at 57, the first two
    // become 58 and 59 and -4 stays.
    for (int32_t id = -1; id > std::numeric_limits<int32_t>::min(); --id) {
        TNode* node = Find(id);
        if (node == nullptr)
            return;
        node->SetID(CreateUniqueID());
    }
}

TNodeLink::TNodeLink(bool ARegistered)
    : FRegistered(ARegistered)
{
    if (FRegistered)
        TLinks::AddLink(this);
}

TNodeLink::~TNodeLink()
{
    // Also in mass destruction: the link list must not keep a freed link.
    if (FRegistered)
        TLinks::RemoveLink(this);
}

TNode* TNodeLink::Node()
{
    // A miss is not remembered, so a link asked too early resolves later, once its node is
    // registered. With SuppressLinks set the answer is null, but the stored pointer stays.
    if (!ReleasingNodes && FNodePtr == nullptr && FNodeID != -1)
        FNodePtr = TNodes::Find(FNodeID);
    return SuppressLinks ? nullptr : FNodePtr;
}

void TNodeLink::SetNode(TNode* ANode)
{
    FNodePtr = ANode;
    if (!ReleasingNodes)
        FNodeID = ANode != nullptr ? ANode->ID() : -1;
}

void TNodeLink::SetNodeID(int32_t AID)
{
    FNodeID = AID;
    // The pointer belongs to the old ID; dropping it makes the next Node() call look up the new
    // one.
    FNodePtr = nullptr;
}

void TNodeLink::Load(TZetValueReader& Reader)
{
    SetNodeID(Reader.ReadRaw4());
}

void TNodeLink::Save(TZetValueWriter& Writer) const
{
    Writer.WriteRaw4(FNodeID);
}

// The set registers as a whole and its links are plain, so a search reaches them through the set.
TNodeLinkSet::TNodeLinkSet()
{
    TLinks::AddSet(this);
}

TNodeLinkSet::~TNodeLinkSet()
{
    FNodeLinks.clear();
    TLinks::RemoveSet(this);
}

void TNodeLinkSet::Load(TZetValueReader& Reader)
{
    Clear();
    const int32_t n = Reader.ReadCount(4);
    FNodeLinks.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        auto link = std::make_unique<TNodeLink>(false);
        link->Load(Reader);
        FNodeLinks.push_back(std::move(link));
    }
}

void TNodeLinkSet::Save(TZetValueWriter& Writer) const
{
    Writer.WriteInt(int32_t(FNodeLinks.size()));
    for (const auto& link : FNodeLinks)
        link->Save(Writer);
}

void TNodeLinkSet::Add(TNode* ANode)
{
    Insert(Size(), ANode);
}

void TNodeLinkSet::AddID(int32_t AID)
{
    auto link = std::make_unique<TNodeLink>(false);
    link->SetNodeID(AID);
    FNodeLinks.push_back(std::move(link));
}

void TNodeLinkSet::Insert(int APosition, TNode* ANode)
{
    auto link = std::make_unique<TNodeLink>(false);
    link->SetNode(ANode);
    APosition = std::clamp(APosition, 0, Size());
    FNodeLinks.insert(FNodeLinks.begin() + APosition, std::move(link));
}

void TNodeLinkSet::Delete(int APosition)
{
    if (APosition >= 0 && APosition < Size())
        FNodeLinks.erase(FNodeLinks.begin() + APosition);
}

// Takes out the first match only. A null ANode matches the first link that does not resolve.
void TNodeLinkSet::Remove(TNode* ANode)
{
    for (size_t i = 0; i < FNodeLinks.size(); ++i)
        if (FNodeLinks[i]->Node() == ANode) {
            FNodeLinks.erase(FNodeLinks.begin() + std::ptrdiff_t(i));
            return;
        }
}

void TNodeLinkSet::Move(int AOld, int ANew)
{
    if (AOld < 0 || AOld >= Size() || ANew < 0 || ANew >= Size() || AOld == ANew)
        return;
    auto link = std::move(FNodeLinks[size_t(AOld)]);
    // ANew is the final index, because the insertion happens after the gap has closed: moving 0 to
    // 2 in A B C D gives B C D and then B C A D.
    FNodeLinks.erase(FNodeLinks.begin() + AOld);
    FNodeLinks.insert(FNodeLinks.begin() + ANew, std::move(link));
}

int TNodeLinkSet::IndexOf(TNode* ANode)
{
    for (size_t i = 0; i < FNodeLinks.size(); ++i)
        if (FNodeLinks[i]->Node() == ANode)
            return int(i);
    return -1;
}

void TNodeLinkSet::Clear()
{
    FNodeLinks.clear();
}

TNode* TNodeLinkSet::GetNodes(int AIndex)
{
    return AIndex >= 0 && AIndex < Size() ? FNodeLinks[size_t(AIndex)]->Node() : nullptr;
}

int32_t TNodeLinkSet::GetNodeIDs(int AIndex) const
{
    return AIndex >= 0 && AIndex < Size() ? FNodeLinks[size_t(AIndex)]->NodeID() : -1;
}

// ALess gets null for links that do not resolve, so it must order null consistently too.
void TNodeLinkSet::Sort(const std::function<bool(TNode*, TNode*)>& ALess)
{
    std::stable_sort(FNodeLinks.begin(), FNodeLinks.end(),
                     [&](const std::unique_ptr<TNodeLink>& a, const std::unique_ptr<TNodeLink>& b) {
                         return ALess(a->Node(), b->Node());
                     });
}

TNodeLink* TNodeLinkSet::FindByID(int32_t AID)
{
    for (auto it = FNodeLinks.rbegin(); it != FNodeLinks.rend(); ++it)
        if ((*it)->NodeID() == AID)
            return it->get();
    return nullptr;
}

void TNodeLinkSet::DeleteByID(int32_t AID)
{
    // Counting down keeps the indices still to be checked valid after an erase.
    for (int i = Size() - 1; i >= 0; --i)
        if (FNodeLinks[size_t(i)]->NodeID() == AID)
            FNodeLinks.erase(FNodeLinks.begin() + i);
}

void TNodeLinkSet::SubstituteID(int32_t AOld, int32_t ANew)
{
    for (auto it = FNodeLinks.rbegin(); it != FNodeLinks.rend(); ++it)
        if ((*it)->NodeID() == AOld)
            (*it)->SetNodeID(ANew);
}

TNodeLink* TLinks::FindID(int32_t AID)
{
    TNodeLink* found = nullptr;
    ObjectNetForEach([&](void* p, bool isSet) {
        found = isSet ? static_cast<TNodeLinkSet*>(p)->FindByID(AID)
                      : (static_cast<TNodeLink*>(p)->NodeID() == AID ? static_cast<TNodeLink*>(p) : nullptr);
        return found != nullptr;
    });
    return found;
}

// A single link survives with ID -1, whereas a set loses the link altogether and its later
// positions move up.
void TLinks::DeleteID(int32_t AID)
{
    ObjectNetForEach([&](void* p, bool isSet) {
        if (isSet)
            static_cast<TNodeLinkSet*>(p)->DeleteByID(AID);
        else if (static_cast<TNodeLink*>(p)->NodeID() == AID)
            static_cast<TNodeLink*>(p)->SetNodeID(-1);
        return false;
    });
}

void TLinks::Substitute(int32_t AOld, int32_t ANew)
{
    ObjectNetForEach([&](void* p, bool isSet) {
        if (isSet)
            static_cast<TNodeLinkSet*>(p)->SubstituteID(AOld, ANew);
        else if (static_cast<TNodeLink*>(p)->NodeID() == AOld)
            static_cast<TNodeLink*>(p)->SetNodeID(ANew);
        return false;
    });
}

// Links still alive are then out of reach for DeleteID and Substitute, so this belongs after a
// model has been freed.
void TLinks::Clear()
{
    ObjectNet().Order.clear();
    ObjectNet().Entries.clear();
}

int32_t TLinks::Count()
{
    return int32_t(ObjectNet().Order.size());
}

void TLinks::AddLink(TNodeLink* ALink)
{
    ObjectNetEnter(ALink, false);
}

void TLinks::RemoveLink(TNodeLink* ALink)
{
    ObjectNetLeave(ALink);
}

void TLinks::AddSet(TNodeLinkSet* ASet)
{
    ObjectNetEnter(ASet, true);
}

void TLinks::RemoveSet(TNodeLinkSet* ASet)
{
    ObjectNetLeave(ASet);
}

// The ID counter keeps its value, so nodes made later do not start again at 0.
void ClearNodes()
{
    TNodes::Clear();
    TLinks::Clear();
}

void InvertNodes()
{
    TNodes::Invert();
}

void ResetNodeCounterForTests()
{
    ObjectNet().Counter = -1;
}
