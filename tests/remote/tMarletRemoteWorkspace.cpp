/*
 * Tests the remote workspace model: its file format, password checks, document paths, unique
 * names, policy lookup and the upkeep of references between its parts. Each test builds its own
 * SampleWorkspace, a small linked tree of tenant, user, group, folder and document, and then
 * changes or queries it through the plain pointers kept beside it. Those pointers lead into the
 * workspace that the sample holds, so they must not be used after their item has been removed.
 * Permissions hang on access entries at three levels, the file space, the folder and the document,
 * and the policy manager searches these levels for a user or group.
 */
#include <gtest/gtest.h>

#include "tests/remote/RemoteTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/MarletFileSystem.h"
#include "remote/MarletRemoteWorkspace.h"

namespace tMarletRemoteWorkspace_ {

// The new item gets its list when it is created and is then added to it, so callers set names and
// links on an item that is already in place. The tests never delete the returned pointer.
template <class T>
T* AddTo(TMarletDataList* AList)
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    return item;
}

// Adds an entry without looking for one of the same name, so a caller must not use it for a policy
// the access already holds.
TMarletRemoteWorkspacePermission* AddPermission(TMarletRemoteWorkspaceAccess* AnAccess, const QString& AName,
                                                int32_t AValue)
{
    auto* permission = AddTo<TMarletRemoteWorkspacePermission>(AnAccess->Permissions());
    permission->SetPolicyName(AName);
    permission->SetValue(AValue);
    return permission;
}

// A small workspace: tenant "Nord", user "anna" (member of "Kollegium"),
// folder "Schule" of the tenant with the document "Plan".
struct SampleWorkspace
{
    // Holds the whole tree; the plain pointers below lead into it and are valid no longer than
    // this member.
    TMarletDataPtr<TMarletRemoteWorkspace> Workspace{NewDataObject<TMarletRemoteWorkspace>()};
    TMarletRemoteWorkspaceTenant* Tenant = nullptr;
    TMarletRemoteWorkspaceUser* Anna = nullptr;
    TMarletRemoteWorkspaceUserGroup* Group = nullptr;
    TMarletRemoteWorkspaceFolder* Folder = nullptr;
    TMarletRemoteWorkspaceDocument* Plan = nullptr;

    // Builds from the referenced to the referring: the tenant exists before the user and the
    // folder that point to it, and the user and group exist before the access entries that name
    // them.
    SampleWorkspace()
    {
        TMarletRemoteWorkspace* w = Workspace.get();
        Tenant = AddTo<TMarletRemoteWorkspaceTenant>(w->Tenants());
        Tenant->SetName(QStringLiteral("Nord"));
        Anna = AddTo<TMarletRemoteWorkspaceUser>(w->Users());
        Anna->SetName(QStringLiteral("anna"));
        Anna->SetPassword(QStringLiteral("Geheim-42"));
        Anna->SetLastname(QStringLiteral("Schmidt"));
        Anna->SetFirstName(QStringLiteral("Anna"));
        Anna->SetTenant(Tenant);
        Anna->SetUserType(TZETUserType::utStaff);
        Group = AddTo<TMarletRemoteWorkspaceUserGroup>(w->UserGroups());
        Group->SetName(QStringLiteral("Kollegium"));
        Group->SetDescription(QStringLiteral("Alle Lehrkräfte"));
        // Membership is kept in two lists, the group's and the user's, and both are filled here.
        // Filling the user's side alone does not fill the group's, as the test of the copied group
        // shows.
        Group->Members()->Add(Anna);
        Anna->Memberships()->Add(Group);
        Folder = AddTo<TMarletRemoteWorkspaceFolder>(w->FileSpace()->Folders());
        Folder->SetName(QStringLiteral("Schule"));
        Folder->SetTenant(Tenant);
        Plan = AddTo<TMarletRemoteWorkspaceDocument>(Folder->Documents());
        Plan->SetName(QStringLiteral("Plan"));
        // Prefix and extension form the file name around the document's ID: "plan-", the ID, then
        // ".tesmar".
        Plan->SetFilePrefix(QStringLiteral("plan"));
        Plan->SetFileExtension(QStringLiteral("tesmar"));
        auto* access = AddTo<TMarletRemoteWorkspaceUserAccess>(Plan->UserAccess());
        access->SetUser(Anna);
        AddPermission(access, QStringLiteral("TesmarOndo.Login"), 2);
        auto* groupAccess = AddTo<TMarletRemoteWorkspaceUserGroupAccess>(Folder->UserGroupAccess());
        groupAccess->SetUserGroup(Group);
        AddPermission(groupAccess, QStringLiteral("TesmarOndo.EditRooms"), 4);
        // The same policy with the same value 2 is stored on the file space and on the folder, so
        // that a test can show the two levels being read differently.
        auto* rootAccess = AddTo<TMarletRemoteWorkspaceUserAccess>(w->FileSpace()->UserAccess());
        rootAccess->SetUser(Anna);
        AddPermission(rootAccess, QStringLiteral("Tesmar.EditRooms"), 2);
        auto* folderAccess = AddTo<TMarletRemoteWorkspaceUserAccess>(Folder->UserAccess());
        folderAccess->SetUser(Anna);
        AddPermission(folderAccess, QStringLiteral("Tesmar.EditRooms"), 2);
    }
};

TEST(MarletRemoteWorkspace, AWorkspaceRoundTripsWithItsDefaultsLeftOut)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.workspace"));
    SampleWorkspace sample;
    sample.Workspace->SaveToFile(fileName);
    const QByteArray text = remotetest::FileBytes(fileName);
    EXPECT_TRUE(text.contains("<DataformatRelease>6.0.173</DataformatRelease>"));
    EXPECT_FALSE(text.contains("Geheim-42")) << "no password in the clear";
    // A value equal to its stored default leaves no element in the file. The stored default need
    // not be what a new object starts with, as CanChangePassword below shows.
    EXPECT_FALSE(text.contains("<Enabled")) << "true is the default";
    EXPECT_FALSE(text.contains("<Removed"));
    EXPECT_FALSE(text.contains("<IsAdmin"));
    EXPECT_TRUE(text.contains("<CanChangePassword>0</CanChangePassword>")) << "a new user's false differs from the default";
    // A comparison byte by byte: the umlaut only matches if the file uses the same encoding as
    // this literal, UTF-8 with the usual compiler settings.
    EXPECT_TRUE(text.contains("<Description>Alle Lehrkräfte</Description>"));

    TMarletDataPtr<TMarletRemoteWorkspace> loaded(NewDataObject<TMarletRemoteWorkspace>());
    loaded->LoadFromFile(fileName);
    EXPECT_EQ(loaded->DataformatVersion(), QStringLiteral("6.0.173"));
    // Users and tenants are found without regard to letter case: "ANNA" finds "anna" and "nord"
    // finds "Nord".
    TMarletRemoteWorkspaceUser* anna = loaded->Users()->Find(QStringLiteral("ANNA"));
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->Lastname(), QStringLiteral("Schmidt"));
    EXPECT_EQ(anna->FirstName(), QStringLiteral("Anna"));
    EXPECT_FALSE(anna->CanChangePassword());
    EXPECT_EQ(anna->UserType(), TZETUserType::utStaff);
    EXPECT_EQ(anna->UserTypeAsString(), QStringLiteral("Mitarbeiter"));
    TMarletRemoteWorkspaceTenant* tenant = loaded->Tenants()->Find(QStringLiteral("nord"));
    ASSERT_TRUE(tenant);
    // Compares pointers: the loaded user must refer to the very tenant in the loaded list, not to
    // a copy with the same name.
    EXPECT_EQ(anna->Tenant(), tenant);
    TMarletRemoteWorkspaceUserGroup* group = loaded->UserGroups()->Find(QStringLiteral("Kollegium"));
    ASSERT_TRUE(group);
    EXPECT_FALSE(loaded->UserGroups()->Find(QStringLiteral("kollegium"))) << "groups match with letter case";
    EXPECT_TRUE(group->Members()->Contains(anna));
    EXPECT_TRUE(anna->Memberships()->Contains(group));

    // The ID survives saving and loading, so the sample's document can be used to find its loaded
    // counterpart.
    TMarletRemoteWorkspaceDocument* plan = loaded->FileSpace()->FindDocument(sample.Plan->ID());
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->Name(), QStringLiteral("Plan"));
    ASSERT_TRUE(plan->Folder());
    EXPECT_EQ(plan->Folder()->Tenant(), tenant);
    EXPECT_EQ(plan->Parent()->Parent(), loaded->FileSpace());
    EXPECT_EQ(plan->Workspace(), loaded.get());

    // Level 2 of a plan-editing policy on the file space itself reads as 3;
    // deeper levels keep what they store.
    const TMarletRemoteWorkspacePolicyManager* policies = loaded->PolicyManager();
    EXPECT_EQ(policies->GetValue(anna, loaded->FileSpace(), QStringLiteral("Tesmar.EditRooms")), 3);
    EXPECT_EQ(policies->GetValue(anna, plan->Folder(), QStringLiteral("Tesmar.EditRooms")), 2);
    EXPECT_EQ(policies->GetValue(anna, plan, QStringLiteral("TesmarOndo.Login")), 2);
    // A group can be asked directly in place of a user; the value 4 comes from its own entry on
    // the folder.
    EXPECT_EQ(policies->GetValue(group, plan->Folder(), QStringLiteral("TesmarOndo.EditRooms")), 4);
}

TEST(MarletRemoteWorkspace, TheDataFormatIsChecked)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("Tesmar.workspace"));
    SampleWorkspace sample;
    sample.Workspace->SaveToFile(fileName);
    const QByteArray text = remotetest::FileBytes(fileName);

    QByteArray newer = text;
    // Raising only the last number, from 173 to 174, is already enough for the file to count as
    // newer.
    newer.replace("<DataformatRelease>6.0.173</DataformatRelease>", "<DataformatRelease>6.0.174</DataformatRelease>");
    ASSERT_TRUE(remotetest::WriteFileBytes(fileName, newer));
    TMarletDataPtr<TMarletRemoteWorkspace> target(NewDataObject<TMarletRemoteWorkspace>());
    try {
        target->LoadFromFile(fileName);
        ADD_FAILURE() << "no error";
    } catch (const MarletRemoteWorkspace::EDataFormatError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Neues Datenformat \"6.0.174\" erkannt, aber diese Tesmar Version "
                                              "erwartet Datenformat \"6.0.173\". Bitte updaten Sie Tesmar."));
    }
    // The refused load has brought no users into the target, so the same object can be used for
    // the next attempt.
    EXPECT_EQ(target->Users()->Count(), 0);

    QByteArray without = text;
    // Starts again from the unchanged text. A file without a release is accepted and the target
    // then reports the current one.
    without.replace("<DataformatRelease>6.0.173</DataformatRelease>", "");
    ASSERT_TRUE(remotetest::WriteFileBytes(fileName, without));
    target->LoadFromFile(fileName);
    EXPECT_EQ(target->DataformatVersion(), QStringLiteral("6.0.173"));
    // Exactly one user, which also shows that neither load left a second "anna" behind.
    EXPECT_EQ(target->Users()->Count(), 1);
}

TEST(MarletRemoteWorkspace, UsersAreValidatedAgainstTheirVerifiers)
{
    SampleWorkspace sample;
    TMarletRemoteWorkspace* w = sample.Workspace.get();
    // No password is set for this user, so only the empty password is accepted and "x" is refused.
    auto* empty = AddTo<TMarletRemoteWorkspaceUser>(w->Users());
    empty->SetName(QStringLiteral("gast"));
    // The letter case of the name does not matter, that of the password does. An empty password
    // fails for "anna", who has one, and an unknown name fails with any password tried here.
    const struct Case
    {
        const char* User;
        const char* Password;
        bool Valid;
    } cases[] = {{"anna", "Geheim-42", true},   {"ANNA", "Geheim-42", true}, {"anna", "geheim-42", false},
                 {"anna", "", false},           {"bert", "Geheim-42", false}, {"gast", "", true},
                 {"gast", "x", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.User) + "/" + c.Password);
        EXPECT_EQ(w->ValidateUser(QString::fromLatin1(c.User), QString::fromLatin1(c.Password)), c.Valid);
    }
    // The same name and password passed above, so the refusal can only come from the user being
    // disabled.
    sample.Anna->SetEnabled(false);
    EXPECT_FALSE(w->ValidateUser(QStringLiteral("anna"), QStringLiteral("Geheim-42")));

    EXPECT_FALSE(w->Users()->Find(QStringLiteral("admin")));
    w->CreateDefaultAdminUser();
    TMarletRemoteWorkspaceUser* admin = w->Users()->Find(QStringLiteral("Admin"));
    ASSERT_TRUE(admin);
    EXPECT_TRUE(admin->IsAdmin());
    w->CreateDefaultAdminUser();
    // "anna", "gast" and the admin: the second call found the admin already there and added
    // nobody.
    EXPECT_EQ(w->Users()->Count(), 3);
}

TEST(MarletRemoteWorkspace, DocumentFilesStayInsideTheRootFolder)
{
    QTemporaryDir dir;
    // The root is a subfolder of the temporary directory, which leaves room beside it for a file
    // outside the root that is still cleaned up with the directory.
    const QString root = dir.filePath(QStringLiteral("daten"));
    ASSERT_TRUE(QDir().mkpath(root));
    SampleWorkspace sample;
    TMarletRemoteWorkspace* w = sample.Workspace.get();
    w->SetRootFolder(root);
    const QString guid = sample.Plan->ID().ToString(TMarletGuidFormat::gfWithoutBrackets).toUpper();
    // 32 hex digits and 4 hyphens, without brackets.
    EXPECT_EQ(guid.size(), 36);
    EXPECT_EQ(sample.Plan->FileName(), TMarletFilePath::Combine(root, QStringLiteral("plan-") + guid + ".tesmar"));
    // The path is searched in capitals, so the lookup by file name ignores letter case.
    EXPECT_EQ(w->FileSpace()->FindDocument(sample.Plan->FileName().toUpper()), sample.Plan);

    // A second document whose prefix would leave the root folder.
    auto* escaping = AddTo<TMarletRemoteWorkspaceDocument>(sample.Folder->Documents());
    escaping->SetName(QStringLiteral("Böse"));
    escaping->SetFileExtension(QStringLiteral("tesmar"));
    // This is where the prefix "../x" would lead: from "daten" one step up, then "x-", the ID and
    // the extension.
    const QString outside = dir.filePath(QStringLiteral("x-") +
                                         escaping->ID().ToString(TMarletGuidFormat::gfWithoutBrackets).toUpper() +
                                         QStringLiteral(".tesmar"));
    // Both kinds of slash are refused, and so is "a/b", although it would stay below the root. An
    // empty file name is the sign of refusal, so callers must test for it before using the path.
    for (const QString& prefix : {QStringLiteral("../x"), QStringLiteral("..\\x"), QStringLiteral("a/b")}) {
        escaping->SetFilePrefix(prefix);
        EXPECT_TRUE(escaping->FileName().isEmpty()) << prefix.toStdString();
    }
    escaping->SetFilePrefix(QStringLiteral("../x"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at once. The
    // file has to exist, or its survival below would prove nothing.
    QFile(outside).open(QIODevice::WriteOnly);
    QFile(sample.Plan->FileName()).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(outside));

    escaping->SetRemoved(true);
    sample.Plan->SetRemoved(true);
    w->FileSpace()->ProcessRemovedFiles(false);
    // Both documents leave the list, including the one whose file name is empty; only the deletion
    // on disk depends on the path.
    EXPECT_EQ(sample.Folder->Documents()->Count(), 0);
    EXPECT_TRUE(QFile::exists(outside)) << "nothing outside the root folder is deleted";
    // The path is put together from the saved ID, because the document has left its list and its
    // pointer must not be used any more.
    EXPECT_FALSE(QFile::exists(TMarletFilePath::Combine(root, QStringLiteral("plan-") + guid + ".tesmar")));
}

TEST(MarletRemoteWorkspace, NamesAreCheckedInTheirLists)
{
    SampleWorkspace sample;
    TMarletRemoteWorkspaceFolderList* folders = sample.Workspace->FileSpace()->Folders();
    auto* other = AddTo<TMarletRemoteWorkspaceFolder>(folders);
    other->SetName(QStringLiteral("Archiv"));
    // "Schule" belongs to the sample folder, and folder names are compared without letter case.
    EXPECT_FALSE(folders->Validate(other, QStringLiteral("schule")));
    EXPECT_TRUE(folders->Validate(sample.Folder, QStringLiteral("SCHULE"))) << "its own name is free for itself";
    // A folder marked as removed is still in the list but no longer blocks its name.
    sample.Folder->SetRemoved(true);
    EXPECT_TRUE(folders->Validate(other, QStringLiteral("schule")));
    // With nullptr no entry is exempt, so the existing "anna" blocks "Anna"; passed as the entry
    // itself, as in the next check, she does not.
    EXPECT_FALSE(sample.Workspace->Users()->Validate(nullptr, QStringLiteral("Anna")));
    EXPECT_TRUE(sample.Workspace->Users()->Validate(sample.Anna, QStringLiteral("Anna")));
}

TEST(MarletRemoteWorkspace, DeepValuesComeFromTheUserItsGroupsAndTheLevelsAbove)
{
    SampleWorkspace sample;
    TMarletRemoteWorkspacePolicyManager* policies = sample.Workspace->PolicyManager();
    // The third argument names the policy to use one level up: "Doc" on the document, "Folder" on
    // the folder, "Root" on the file space. "Root" names itself and so ends the chain, and its
    // last argument, 1, is the result when no level holds a value.
    policies->Add(QStringLiteral("Doc"), QStringLiteral("Dokument"), QStringLiteral("Folder"), 0, 0);
    policies->Add(QStringLiteral("Folder"), QStringLiteral("Ordner"), QStringLiteral("Root"), 0, 0);
    policies->Add(QStringLiteral("Root"), QStringLiteral("Wurzel"), QStringLiteral("Root"), 0, 1);
    policies->Add(QStringLiteral("Lost"), QStringLiteral("Verloren"), QStringLiteral("Unbekannt"), 0, 7);
    TMarletRemoteWorkspaceDocument* plan = sample.Plan;
    TMarletRemoteWorkspaceUser* anna = sample.Anna;

    EXPECT_EQ(policies->GetDeepValue(anna, plan, QStringLiteral("Nicht da")), -1);
    // The result is -1 and not the 7 given to "Lost": a chain that cannot be followed to its end
    // yields no default.
    EXPECT_EQ(policies->GetDeepValue(anna, plan, QStringLiteral("Lost")), -1) << "the parent name is not registered";
    EXPECT_EQ(policies->GetDeepValue(anna, plan, QStringLiteral("Doc")), 1) << "the default above the root";

    // The group's value on the folder, reached under the parent policy.
    auto* groupAccess =
        static_cast<TMarletRemoteWorkspaceAccess*>(sample.Folder->UserGroupAccess()->Find(sample.Group));
    AddPermission(groupAccess, QStringLiteral("Folder"), 3);
    // Nobody has "Doc" on the document, so the search goes up to the folder under the name
    // "Folder". Anna has no such value there, but her group has 3.
    EXPECT_EQ(policies->GetDeepValue(anna, plan, QStringLiteral("Doc")), 3);
    // The user's own value on the document wins; an own 0 counts as none.
    auto* own = static_cast<TMarletRemoteWorkspaceAccess*>(plan->UserAccess()->Find(anna));
    // Writes into the access entry that Anna already has on the document, which is why the pointer
    // fetched above sees the new permission.
    policies->SetValue(anna, plan, QStringLiteral("Doc"), 2);
    EXPECT_EQ(own->Permissions()->Find(QStringLiteral("Doc"))->Value(), 2);
    EXPECT_EQ(policies->GetDeepValue(anna, plan, QStringLiteral("Doc")), 2);
    policies->SetValue(anna, plan, QStringLiteral("Doc"), 0);
    // Setting 0 deletes the permission instead of storing a zero, and the search falls back to the
    // group's 3.
    EXPECT_FALSE(own->Permissions()->Contains(QStringLiteral("Doc")));
    EXPECT_EQ(policies->GetDeepValue(anna, plan, QStringLiteral("Doc")), 3);
    // A disabled user has no values of its own.
    anna->SetEnabled(false);
    // The 2 is still stored on the document, but for a disabled user it reads as 0.
    EXPECT_EQ(policies->GetValue(anna, plan, QStringLiteral("TesmarOndo.Login")), 0);
}

} // namespace tMarletRemoteWorkspace_

namespace tMarletRemoteWorkspace_ {

TEST(MarletRemoteWorkspace, ReleasedPartiesLeaveNoReferencesBehind)
{
    SampleWorkspace sample;
    TMarletRemoteWorkspace* w = sample.Workspace.get();
    // Set first, so that its loss can be seen: removing the tenant also takes the admin flag from
    // its user.
    sample.Anna->SetAdmin(true);
    w->Tenants()->Remove(sample.Tenant);
    EXPECT_EQ(sample.Anna->Tenant(), nullptr);
    EXPECT_FALSE(sample.Anna->Admin());
    EXPECT_EQ(sample.Folder->Tenant(), nullptr);

    // Removing the user clears it from the group's members and deletes its access entries on the
    // document, the folder and the file space, so no entry is left that points to nobody.
    w->Users()->Remove(sample.Anna);
    EXPECT_EQ(sample.Group->Members()->Count(), 0);
    EXPECT_EQ(sample.Plan->UserAccess()->Count(), 0);
    EXPECT_EQ(sample.Folder->UserAccess()->Count(), 0);
    EXPECT_EQ(w->FileSpace()->UserAccess()->Count(), 0);

    w->UserGroups()->Remove(sample.Group);
    // The folder's group entries are a list of their own and are cleared when the group goes, not
    // when its members do.
    EXPECT_EQ(sample.Folder->UserGroupAccess()->Count(), 0);
}

} // namespace tMarletRemoteWorkspace_

namespace tMarletRemoteWorkspace_ {

TEST(MarletRemoteWorkspace, PlayedBackNamesMustBeFreeInTheirLists)
{
    SampleWorkspace sample;
    auto* twin = AddTo<TMarletRemoteWorkspaceFolder>(sample.Workspace->FileSpace()->Folders());
    twin->SetName(QStringLiteral("SCHULE"));
    try {
        // AfterPlayback is called directly, as if a recorded change had just been applied.
        // "SCHULE" clashes with "Schule", and the message quotes the name of the item played back,
        // not that of the existing one.
        twin->AfterPlayback(MarletDataOperationKind::Modification, nullptr);
        ADD_FAILURE() << "no conflict";
    } catch (const EMarletDataConflict& e) {
        EXPECT_EQ(e.ConflictType(), TMarletDataConflictType::ctSemanticConflict);
        EXPECT_EQ(e.Message(), QStringLiteral("Der Name \"SCHULE\" ist bereits vorhanden"));
    }
    // Only modifications and insertions are checked; a removed twin does not count.
    twin->AfterPlayback(MarletDataOperationKind::Creation, nullptr);
    sample.Folder->SetRemoved(true);
    // There is nothing to assert: an exception from this call would fail the test by itself.
    twin->AfterPlayback(MarletDataOperationKind::Insertion, nullptr);

    // Users and documents follow the same rule, again without letter case: "Anna" clashes with
    // "anna", and "plan" with "Plan" in the same folder.
    auto* second = AddTo<TMarletRemoteWorkspaceUser>(sample.Workspace->Users());
    second->SetName(QStringLiteral("Anna"));
    EXPECT_THROW(second->AfterPlayback(MarletDataOperationKind::Insertion, nullptr), EMarletDataConflict);
    auto* plan2 = AddTo<TMarletRemoteWorkspaceDocument>(sample.Folder->Documents());
    plan2->SetName(QStringLiteral("plan"));
    EXPECT_THROW(plan2->AfterPlayback(MarletDataOperationKind::Modification, nullptr), EMarletDataConflict);
}

} // namespace tMarletRemoteWorkspace_

namespace tMarletRemoteWorkspace_ {

TEST(MarletRemoteWorkspace, AGroupCopiesTheMembershipsAndAccessesOfAnother)
{
    SampleWorkspace sample;
    auto* twin = AddTo<TMarletRemoteWorkspaceUserGroup>(sample.Workspace->UserGroups());
    twin->SetName(QStringLiteral("Kollegium 2"));
    // The argument is the source and the twin the receiver, but the changes land elsewhere: in the
    // memberships of the source's users and in the access lists that name the source.
    twin->CopyReferences(sample.Group);
    EXPECT_TRUE(sample.Anna->Memberships()->Contains(twin));
    EXPECT_FALSE(twin->Members()->Contains(sample.Anna)) << "only the users' side is copied";
    ASSERT_EQ(sample.Folder->UserGroupAccess()->Count(), 2);
    // The copy is appended, so index 0 is still the entry of the source group and index 1 belongs
    // to the twin.
    const auto* copy = DataCast<TMarletRemoteWorkspaceUserGroupAccess>(sample.Folder->UserGroupAccess()->Item(1));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->UserGroup(), twin);
    EXPECT_EQ(copy->Permissions()->Find(QStringLiteral("TesmarOndo.EditRooms"))->Value(), 4);
    // The permissions must be separate objects; if they were shared, a change for one group would
    // also change the other.
    EXPECT_NE(copy->Permissions()->Items(0), sample.Folder->UserGroupAccess()->Items(0)->Permissions()->Items(0));
}

} // namespace tMarletRemoteWorkspace_
