// The node registry, links and containers of the version-5 model.
#include "ZetTestSupport.h"

#include "legacy/Toolbox.h"
#include "legacy/ZetValueReader.h"
#include "support/TestSupport.h"

namespace tObjectNet_ {

using testsupport::Bytes;

class TObjectNetTest : public zettest::TZetTest {};

// A node that carries a link, read as ID then link.
class TLinkedNode : public TNode
{
public:
    TNodeLink Target;
    void Load(TZetValueReader& r)
    {
        TNode::Load(r);
        Target.Load(r);
    }
};

TObjectContainer* MakeLinkedList()
{
    auto* list = new TObjectContainer;
    list->OnLoadItem = [](TZetValueReader& r) -> TObject5* {
        auto node = std::make_unique<TLinkedNode>();
        node->Load(r);
        return node.release();
    };
    return list;
}

TEST_F(TObjectNetTest, ForwardLinksResolveAfterTheLoadAndEmptyLinksNeverSearch)
{
    // Node 7 links to 9, which comes later; 9 links to nothing (-1); 8 to an
    // ID no node has.
    const QByteArray data = Bytes({0x02, 0x03,
                                   7, 0, 0, 0, 9, 0, 0, 0,
                                   8, 0, 0, 0, 0x2A, 0, 0, 0,
                                   9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    TZetValueReader r(data);
    std::unique_ptr<TObjectContainer> list(MakeLinkedList());
    list->Load(r);
    ASSERT_EQ(list->Count(), 3);
    auto* a = list->ItemAs<TLinkedNode>(0);
    auto* b = list->ItemAs<TLinkedNode>(1);
    auto* c = list->ItemAs<TLinkedNode>(2);
    EXPECT_EQ(a->Target.Node(), c);
    EXPECT_EQ(b->Target.Node(), nullptr);
    EXPECT_EQ(c->Target.Node(), nullptr);
    EXPECT_EQ(c->Target.NodeID(), -1);
    // The unresolved link tries again: a node that appears under 42 is found.
    TLinkedNode late;
    late.SetID(42);
    EXPECT_EQ(b->Target.Node(), &late);
    // While links are suppressed every link answers nil.
    SuppressLinks = true;
    EXPECT_EQ(a->Target.Node(), nullptr);
    SuppressLinks = false;
    EXPECT_EQ(a->Target.Node(), c);
}

TEST_F(TObjectNetTest, ReadIDsRaiseTheCounterAndTwoNodesOfOneIDAreRefused)
{
    const QByteArray data = Bytes({0xF4, 0x01, 0, 0}); // 500
    TZetValueReader r(data);
    TNode read;
    read.Load(r);
    EXPECT_EQ(read.ID(), 500);
    TNode next;
    EXPECT_EQ(next.ID(), 501);
    EXPECT_EQ(TNodes::Find(500), &read);

    // A lower ID leaves the counter alone.
    const QByteArray low = Bytes({3, 0, 0, 0});
    TZetValueReader r2(low);
    TNode third;
    third.Load(r2);
    TNode fourth;
    EXPECT_EQ(fourth.ID(), 503);

    // A second node of the file under 500 is an error; the first keeps it.
    TZetValueReader again(data);
    TNode twin;
    EXPECT_THROW(twin.Load(again), EReadError);
    EXPECT_EQ(TNodes::Find(500), &read);

    // A node the program made (not read) only steps aside for a read one.
    TNode made;
    const int32_t madeID = made.ID();
    const QByteArray takeIt = Bytes({madeID & 0xFF, (madeID >> 8) & 0xFF, 0, 0});
    TZetValueReader r3(takeIt);
    TNode reader;
    reader.Load(r3);
    EXPECT_EQ(TNodes::Find(madeID), &reader);
    EXPECT_NE(made.ID(), madeID);
    EXPECT_EQ(TNodes::Find(made.ID()), &made);
}

TEST_F(TObjectNetTest, InvertRenumbersOnlyARunFromMinusOne)
{
    TNode a, b, c;
    a.SetNegativeID();
    b.SetNegativeID();
    EXPECT_EQ(a.ID(), -1);
    EXPECT_EQ(b.ID(), -2);
    c.SetID(-4); // not in the run: -3 is free
    TNodes::Invert();
    EXPECT_GT(a.ID(), 0);
    EXPECT_GT(b.ID(), a.ID());
    EXPECT_EQ(TNodes::Find(a.ID()), &a);
    EXPECT_EQ(TNodes::Find(-1), nullptr);
    EXPECT_EQ(c.ID(), -4);

    TNode alone;
    alone.SetID(-3);
    TNodes::Invert();
    EXPECT_EQ(alone.ID(), -3);
}

TEST_F(TObjectNetTest, DestroyingANodeClearsItsLinksUnlessReleasing)
{
    auto node = std::make_unique<TNode>();
    TNode other;
    TNodeLink link;
    link.SetNode(node.get());
    TNodeLinkSet set;
    set.Add(node.get());
    set.Add(&other);
    set.Add(node.get());
    EXPECT_EQ(set.IndexOf(&other), 1);
    EXPECT_EQ(TLinks::FindID(node->ID()), &link);
    const int32_t id = node->ID();
    node.reset();
    EXPECT_EQ(link.NodeID(), -1);
    EXPECT_EQ(link.Node(), nullptr);
    ASSERT_EQ(set.Size(), 1);
    EXPECT_EQ(set.GetNodes(0), &other);
    EXPECT_EQ(TLinks::FindID(id), nullptr);

    // In mass destruction the links keep their IDs (they are freed next).
    auto released = std::make_unique<TNode>();
    TNodeLink kept;
    kept.SetNode(released.get());
    const int32_t keptID = released->ID();
    {
        const TReleasingNodesScope releasing;
        released.reset();
    }
    EXPECT_EQ(kept.NodeID(), keptID);
    EXPECT_EQ(TNodes::Find(keptID), nullptr);
}

TEST_F(TObjectNetTest, LinkSetsSearchFromTheEnd)
{
    TNode a, b;
    TNodeLinkSet set;
    set.Add(&a);
    set.Add(&b);
    set.Add(&a);
    EXPECT_EQ(set.FindByID(a.ID()), set.FindByID(a.ID()));
    TLinks::Substitute(a.ID(), b.ID());
    EXPECT_EQ(set.GetNodeIDs(0), b.ID());
    EXPECT_EQ(set.GetNodeIDs(2), b.ID());
    set.DeleteByID(b.ID());
    EXPECT_EQ(set.Size(), 0);

    // Load: an Int count and 4-byte IDs; a count beyond the data is refused.
    const QByteArray good = Bytes({0x02, 0x02, 5, 0, 0, 0, 6, 0, 0, 0});
    TZetValueReader r(good);
    set.Load(r);
    EXPECT_EQ(set.Size(), 2);
    EXPECT_EQ(set.GetNodeIDs(1), 6);
    const QByteArray bad = Bytes({0x02, 0x03, 5, 0, 0, 0, 6, 0, 0, 0});
    TZetValueReader r2(bad);
    EXPECT_THROW(set.Load(r2), EReadError);
}

TEST_F(TObjectNetTest, ContainersAndIntArrays)
{
    // Without a load handler a container reads no count at all.
    const QByteArray data = Bytes({0x02, 0x02, 0x02, 0x0A, 0x03, 0xE8, 0x03});
    TZetValueReader r(data);
    TObjectContainer none;
    none.Load(r);
    EXPECT_EQ(r.Position(), 0);
    TIntArray a(7);
    a.Load(r);
    ASSERT_EQ(a.Size(), 2);
    EXPECT_EQ(a.Values(0), 10);
    EXPECT_EQ(a.Values(1), 1000);
    EXPECT_EQ(a.GetSum(), 1010);
    a.SetSize(3);
    EXPECT_EQ(a.Values(2), 7);
    EXPECT_THROW(a.Values(3), EIntArrayError);
    EXPECT_THROW(a.SetValues(-1, 0), EIntArrayError);
    EXPECT_THROW(a.SetSize(-1), EIntArrayError);
    a.Clear();
    EXPECT_EQ(a.GetSum(), 21);

    TZetValueWriter w;
    a.Save(w);
    TZetValueReader back(w.Data);
    TIntArray b;
    b.Load(back);
    EXPECT_EQ(b.Size(), 3);
    EXPECT_EQ(b.Values(1), 7);
}

TEST(Toolbox, DelimitedItems)
{
    struct Case { int index; const char* text; const char* item; };
    const Case cases[] = {
        {0, "GK;Grundkurs", "GK"},
        {1, "GK;Grundkurs", "Grundkurs"},
        {2, "GK;Grundkurs", ""},
        {0, "  \tLK;x", "LK"},
        {1, "\"a;\"\"b\"\" \" ; c", "c"},
        {0, "\"a;\"\"b\"\" \" ; c", "a;\"b\" "},
        {1, "a;", ""},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetDelimitedItem(c.index, QString::fromUtf8(c.text), QLatin1Char(';')), QString::fromUtf8(c.item));
    }
}

} // namespace tObjectNet_
