#pragma once
// The object graph of a version-5 plan: nodes keyed by integer IDs in one
// process-wide registry, and links that hold an ID and find their node only
// when asked, so that a link may name a node the file has not reached yet.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TZetValueReader;
class TZetValueWriter;
class TNode;

// The base of every object of the version-5 model; owning containers free
// their items through it.
class TObject5
{
public:
    virtual ~TObject5();
};

// Mass destruction: while set, destroying nodes and links leaves the
// registry and the link list alone, and links do not resolve.
extern bool ReleasingNodes;
// While set, every link answers nil.
extern bool SuppressLinks;

// Sets both switches for its lifetime and clears both at the end.
class TReleasingNodesScope
{
public:
    TReleasingNodesScope();
    ~TReleasingNodesScope();
    TReleasingNodesScope(const TReleasingNodesScope&) = delete;
    TReleasingNodesScope& operator=(const TReleasingNodesScope&) = delete;
};

class TNode : public TObject5
{
public:
    TNode();
    ~TNode() override;
    TNode(const TNode&) = delete;
    TNode& operator=(const TNode&) = delete;

    int32_t ID() const { return FID; }
    // Moves the node to another ID in the registry.
    void SetID(int32_t AID);
    // Gives the node the next free negative ID (-1, -2, ...), which the
    // renumbering after a load turns into a fresh one.
    void SetNegativeID();

    // Reads the node's own ID (4 raw bytes) and registers it under it. A
    // second node read with an ID that another node of the file holds is an
    // error.
    void Load(TZetValueReader& Reader);
    void Save(TZetValueWriter& Writer) const;
    // Marks an ID the program gave (not the file's): a node of the file that
    // comes with it later takes it, and this one moves aside.
    void MarkGenerated() { FLoaded = false; }

private:
    int32_t FID = -1;
    bool FLoaded = false;
};

// The process-wide registry of nodes by ID.
class TNodes
{
public:
    static int32_t CreateUniqueID();
    // Raises the counter to AID when that is higher.
    static void RaiseCounter(int32_t AID);
    static int32_t Counter();
    static void Add(TNode* ANode);
    static void Delete(TNode* ANode);
    static void Clear();
    static TNode* Find(int32_t AID);
    static int32_t Count();
    // Renumbers the run of nodes at -1, -2, -3 ... up to the first free one.
    static void Invert();
};

class TNodeLink
{
public:
    // A registered link enters the global link list; a plain one (inside a
    // link set) does not.
    explicit TNodeLink(bool ARegistered = true);
    ~TNodeLink();
    TNodeLink(const TNodeLink&) = delete;
    TNodeLink& operator=(const TNodeLink&) = delete;

    TNode* Node();
    template<class T> T* NodeAs() { return dynamic_cast<T*>(Node()); }
    void SetNode(TNode* ANode);
    int32_t NodeID() const { return FNodeID; }
    void SetNodeID(int32_t AID);

    void Load(TZetValueReader& Reader);
    void Save(TZetValueWriter& Writer) const;

private:
    friend class TLinks;
    int32_t FNodeID = -1;
    TNode* FNodePtr = nullptr;
    bool FRegistered = true;
};

class TNodeLinkSet
{
public:
    TNodeLinkSet();
    ~TNodeLinkSet();
    TNodeLinkSet(const TNodeLinkSet&) = delete;
    TNodeLinkSet& operator=(const TNodeLinkSet&) = delete;

    // An Int count, then that many 4-byte node IDs.
    void Load(TZetValueReader& Reader);
    void Save(TZetValueWriter& Writer) const;

    void Add(TNode* ANode);
    // A link by ID alone, resolved when asked.
    void AddID(int32_t AID);
    void Insert(int APosition, TNode* ANode);
    void Delete(int APosition);
    void Remove(TNode* ANode);
    void Move(int AOld, int ANew);
    int IndexOf(TNode* ANode);
    void Clear();
    int Size() const { return int(FNodeLinks.size()); }
    TNode* GetNodes(int AIndex);
    int32_t GetNodeIDs(int AIndex) const;
    void Sort(const std::function<bool(TNode*, TNode*)>& ALess);

    // By ID, from the last link to the first.
    TNodeLink* FindByID(int32_t AID);
    void DeleteByID(int32_t AID);
    void SubstituteID(int32_t AOld, int32_t ANew);

private:
    std::vector<std::unique_ptr<TNodeLink>> FNodeLinks;
};

// The process-wide list of registered links and link sets.
class TLinks
{
public:
    static TNodeLink* FindID(int32_t AID);
    static void DeleteID(int32_t AID);
    static void Substitute(int32_t AOld, int32_t ANew);
    static void Clear();
    static int32_t Count();

private:
    friend class TNodeLink;
    friend class TNodeLinkSet;
    static void AddLink(TNodeLink* ALink);
    static void RemoveLink(TNodeLink* ALink);
    static void AddSet(TNodeLinkSet* ASet);
    static void RemoveSet(TNodeLinkSet* ASet);
};

// Clears the registry and the link list without freeing anything.
void ClearNodes();
// TNodes::Invert, at the end of a load.
void InvertNodes();
// Sets the unique-ID counter back to its first value; for tests only.
void ResetNodeCounterForTests();
