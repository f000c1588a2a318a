/*
 * Checks how a remote user profile and its tree of folders, documents and permissions are turned
 * into bytes and read back. The tests build trees with the small Add helpers, stream them with
 * PropertiesBytes and feed the result, or bytes put together by hand, to ReadProperties along with
 * the profile's class filter. Lookups and policy values are then checked on the copy that was
 * read. Malformed trees have to raise an error and leave the target's earlier content standing,
 * and list flags that arrive in a message must not override the list's own.
 */
#include <gtest/gtest.h>

#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"
#include "support/TestSupport.h"
#include "tests/remote/RemoteTestSupport.h"

namespace tMarletRemoteUserWorkspace_ {

using remotetest::GuidBytes;
using remotetest::Int32Bytes;
using remotetest::PropertiesBytes;
using remotetest::ReadProperties;
using remotetest::StringBytes;
using testsupport::Bytes;

// Equal numbers have to give equal GUIDs, because the tests find an object again through a freshly
// built GUID instead of a saved one.
TGUID GuidOf(uint32_t N)
{
    TGUID g;
    g.Data1 = N;
    return g;
}

// The parent's list owns the new folder, so the returned pointer is only borrowed and ends with
// the parent tree.
TMarletRemoteUserWorkspaceFolder* AddFolder(TMarletRemoteUserWorkspaceAbstractFolder* Parent, uint32_t Id,
                                            const QString& Name)
{
    auto* folder = new TMarletRemoteUserWorkspaceFolder();
    folder->SetID(GuidOf(Id));
    folder->SetName(Name);
    Parent->Folders()->Add(folder);
    return folder;
}

// Ownership works as in AddFolder. A test that puts the same document into a second list must
// first turn off ownership there.
TMarletRemoteUserWorkspaceDocument* AddDocument(TMarletRemoteUserWorkspaceAbstractFolder* Parent, uint32_t Id,
                                                const QString& Name)
{
    auto* document = new TMarletRemoteUserWorkspaceDocument();
    document->SetID(GuidOf(Id));
    document->SetName(Name);
    Parent->Documents()->Add(document);
    return document;
}

// Limits the classes that a message may name to those the profile itself lists for the wire.
auto ProfileFilter()
{
    return MarletRemoteUtils::ClassFilterOf(TMarletRemoteUserWorkspace::WireClasses());
}

// The stream form of an empty owning list: its published flags, count 0.
QByteArray EmptyListBytes()
{
    // The flags travel as text in the order item owner, duplicate handling, sorted; the item count
    // follows as an integer.
    return StringBytes(QStringLiteral("True")) + StringBytes(QStringLiteral("dupAccept")) +
           StringBytes(QStringLiteral("False")) + Int32Bytes(0);
}

TEST(MarletRemoteUserWorkspace, AnEmptyProfileHasItsByteForm)
{
    TMarletRemoteUserWorkspace profile;
    profile.SetUserName(QStringLiteral("u"));
    QByteArray expected = StringBytes(QStringLiteral("u"));
    for (int i = 0; i < 5; ++i)
        expected += Int32Bytes(0);
    // The file space: GUID, permissions, folders, documents.
    expected += GuidBytes(TGUID()) + EmptyListBytes() + EmptyListBytes() + EmptyListBytes();
    expected += Bytes({0}) + Int32Bytes(0) + Bytes({1});
    // Comparing the whole byte string also pins the field order and the defaults, so adding or
    // moving a streamed property fails here.
    EXPECT_EQ(PropertiesBytes(&profile), expected);
}

TEST(MarletRemoteUserWorkspace, AProfileRoundTripsAndIsSearchedDepthFirst)
{
    TMarletRemoteUserWorkspace profile;
    profile.SetUserName(QStringLiteral("anna"));
    profile.SetFirstName(QStringLiteral("Anna"));
    profile.SetEMail(QStringLiteral("anna@example.invalid"));
    profile.SetCanChangePassword(false);
    profile.FileSpace()->SetID(GuidOf(1));
    profile.FileSpace()->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("Root"), 1));
    TMarletRemoteUserWorkspaceFolder* school = AddFolder(profile.FileSpace(), 2, QStringLiteral("Schule"));
    school->SetTenant(QStringLiteral("Nord"));
    TMarletRemoteUserWorkspaceFolder* inner = AddFolder(school, 3, QStringLiteral("Archiv"));
    TMarletRemoteUserWorkspaceDocument* plan = AddDocument(inner, 4, QStringLiteral("Plan"));
    plan->SetDescription(QStringLiteral("Stundenplan"));
    plan->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("TesmarOndo.Login"), 2));
    plan->Permissions()->Add(new TMarletRemoteUserWorkspacePermission(QStringLiteral("TesmarOndo.Login"), 9));
    AddDocument(profile.FileSpace(), 5, QStringLiteral("Oben"));

    TMarletRemoteUserWorkspace back;
    ReadProperties(PropertiesBytes(&profile), &back, ProfileFilter());
    EXPECT_EQ(back.UserName(), QStringLiteral("anna"));
    EXPECT_EQ(back.FirstName(), QStringLiteral("Anna"));
    EXPECT_EQ(back.EMail(), QStringLiteral("anna@example.invalid"));
    EXPECT_FALSE(back.CanChangePassword());
    // The lookups below depend on this, since an admin would get 127 instead of the stored values.
    EXPECT_FALSE(back.IsAdmin());
    // Folder 3 lies inside folder 2, so finding it from the file space proves that the search
    // descends.
    ASSERT_TRUE(back.FileSpace()->FindFolder(GuidOf(3)));
    EXPECT_EQ(back.FileSpace()->FindFolder(GuidOf(2))->Tenant(), QStringLiteral("Nord"));
    TMarletRemoteUserWorkspaceDocument* found = back.FileSpace()->FindDocument(GuidOf(4));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Description(), QStringLiteral("Stundenplan"));
    // FindFile searches by GUID without fixing the kind of entry, so the class of the result is
    // checked as well.
    EXPECT_EQ(back.FileSpace()->FindFile(GuidOf(5))->ClassInfo(),
              TMarletRemoteUserWorkspaceDocument::StaticClassInfo());

    // The first permission of a name counts; none gives -1; the file space
    // answers for its own GUID.
    EXPECT_EQ(back.GetPolicyValue(GuidOf(4), QStringLiteral("TesmarOndo.Login")), 2);
    EXPECT_EQ(back.GetPolicyValue(GuidOf(4), QStringLiteral("Other")), -1);
    EXPECT_EQ(back.GetPolicyValue(GuidOf(99), QStringLiteral("TesmarOndo.Login")), -1);
    EXPECT_EQ(back.GetPolicyValue(GuidOf(1), QStringLiteral("Root")), 1);
    back.SetAdmin(true);
    // GUID 99 belongs to nothing in the tree and gave -1 above; for an admin neither the entry nor
    // the policy name has to exist.
    EXPECT_EQ(back.GetPolicyValue(GuidOf(99), QStringLiteral("any")), 127);
    EXPECT_EQ(TMarletRemoteUserWorkspacePermission().PolicyValue(), 255);
}

TEST(MarletRemoteUserWorkspace, HostileProfilesRaiseAndLeaveTheOldOneInPlace)
{
    // An object named twice in the message: once owned by a folder, then
    // again in the documents of the file space.
    TMarletRemoteUserWorkspace twice;
    TMarletRemoteUserWorkspaceFolder* folder = AddFolder(twice.FileSpace(), 2, QStringLiteral("F"));
    TMarletRemoteUserWorkspaceDocument* shared = AddDocument(folder, 3, QStringLiteral("D"));
    // The folder already owns this document. A second owning list would free it twice.
    twice.FileSpace()->Documents()->SetItemOwner(false);
    twice.FileSpace()->Documents()->Add(shared);
    const QByteArray twiceBytes = PropertiesBytes(&twice);
    // The bytes are taken by now, so the extra reference is dropped before the profile is
    // destroyed.
    twice.FileSpace()->Documents()->Clear(false);

    // A folder that contains itself.
    TMarletRemoteUserWorkspace cycle;
    TMarletRemoteUserWorkspaceFolder* looping = AddFolder(cycle.FileSpace(), 2, QStringLiteral("L"));
    // Without this the folder would own itself and be freed again during its own destruction.
    looping->Folders()->SetItemOwner(false);
    looping->Folders()->Add(looping);
    const QByteArray cycleBytes = PropertiesBytes(&cycle);
    looping->Folders()->Clear(false);

    // A document that names itself among its permissions.
    TMarletRemoteUserWorkspace selfish;
    TMarletRemoteUserWorkspaceDocument* self = AddDocument(selfish.FileSpace(), 4, QStringLiteral("S"));
    self->Permissions()->SetItemOwner(false);
    // The list accepts a document at run time, so the wrong class only comes to light when the
    // bytes are read.
    self->Permissions()->Add(self);
    const QByteArray selfBytes = PropertiesBytes(&selfish);
    self->Permissions()->Clear(false);

    // A document where folders belong.
    TMarletRemoteUserWorkspace wrong;
    auto* misplaced = new TMarletRemoteUserWorkspaceDocument();
    // No cleanup is needed here: the document has this one owner and is freed with the profile.
    wrong.FileSpace()->Folders()->Add(misplaced);
    const QByteArray wrongBytes = PropertiesBytes(&wrong);

    // Folders nested one deeper than allowed (the file space is the first level).
    auto chain = [](int Depth) {
        // Depth counts the folders below the file space. As that is level one, a chain of
        // MaxFolderDepth folders is one level too many, and one folder fewer just fits.
        TMarletRemoteUserWorkspace deep;
        TMarletRemoteUserWorkspaceAbstractFolder* parent = deep.FileSpace();
        for (int i = 0; i < Depth; ++i)
            parent = AddFolder(parent, uint32_t(10 + i), QString());
        return PropertiesBytes(&deep);
    };

    const struct Case
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {{"twice", twiceBytes}, {"cycle", cycleBytes}, {"itself", selfBytes}, {"wrong class", wrongBytes},
                 {"too deep", chain(TMarletRemoteUserWorkspaceAbstractFolder::MaxFolderDepth)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh target for each case keeps one failed read from influencing the next.
        TMarletRemoteUserWorkspace target;
        target.SetUserName(QStringLiteral("alt"));
        AddDocument(target.FileSpace(), 1, QStringLiteral("bleibt"));
        EXPECT_THROW(ReadProperties(c.Bytes, &target, ProfileFilter()), EMarletRemoteError);
        // The user name comes first in the stream and is empty in these profiles. A reader that
        // filled the target directly would have wiped "alt" before it reached the faulty part.
        EXPECT_EQ(target.UserName(), QStringLiteral("alt"));
        EXPECT_EQ(target.FileSpace()->Documents()->Count(), 1);
    }
    TMarletRemoteUserWorkspace deepest;
    ReadProperties(chain(TMarletRemoteUserWorkspaceAbstractFolder::MaxFolderDepth - 1), &deepest, ProfileFilter());
    // Ids start at 10, so a chain of 63 folders ends with 10 + 62 = 72. The literal does not
    // follow MaxFolderDepth and has to be adjusted along with it.
    EXPECT_TRUE(deepest.FileSpace()->FindFolder(GuidOf(10 + 62)));
}

TEST(MarletRemoteUserWorkspace, ListsReadFromAServerKeepOwningAndStayUnsorted)
{
    // Flags that would make the list drop equal items or not free them.
    TMarletRemoteUserWorkspacePermission a(QStringLiteral("A"), 1);
    // An item is written as a number, its class name and then its properties, here the policy name
    // and value. B carries number 2 because it is a separate object.
    const QByteArray itemA = Int32Bytes(1) + StringBytes(QStringLiteral("TMarletRemoteUserWorkspacePermission")) +
                             StringBytes(QStringLiteral("A")) + Int32Bytes(1);
    const QByteArray itemB = Int32Bytes(2) + StringBytes(QStringLiteral("TMarletRemoteUserWorkspacePermission")) +
                             StringBytes(QStringLiteral("B")) + Int32Bytes(2);
    // These flags say not owning, ignore duplicates and sorted, the opposite of what
    // EmptyListBytes shows for a normal list.
    const QByteArray list = StringBytes(QStringLiteral("False")) + StringBytes(QStringLiteral("dupIgnore")) +
                            StringBytes(QStringLiteral("True")) + Int32Bytes(2) + itemA + itemB;
    TMarletRemoteUserWorkspacePermissionList permissions;
    ReadProperties(list, &permissions, ProfileFilter());
    // Ownership must survive the "False" in the message, otherwise the items created while reading
    // would never be freed by the list.
    EXPECT_TRUE(permissions.ItemOwner());
    EXPECT_FALSE(permissions.Sorted());
    ASSERT_EQ(permissions.Count(), 2);
    EXPECT_EQ(permissions.Items(1)->PolicyName(), QStringLiteral("B"));
}

} // namespace tMarletRemoteUserWorkspace_
