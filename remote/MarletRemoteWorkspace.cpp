/*
 * Holds the stored model of a server workspace: parties (tenants, users, user groups), a tree of
 * folders and documents, and access entries that join a party to a file with policy values. The
 * workspace owns these lists and the file space; everything else refers to them by pointer, so a
 * party that goes away first has the workspace remove the references to it. Reading checks the
 * data format, loads the lists, checks item classes and then converts old permission levels.
 * Rights are looked up by the policy manager, which climbs from a file to the root while switching
 * to the parent policy at each level.
 */
#include "remote/MarletRemoteWorkspace.h"

#include "foundation/MarletFileSystem.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "remote/RemoteDataSetters.h"
#include "remote/RemotePasswords.h"

namespace MarletRemoteWorkspace_ {

// %1 takes the format found in the data and %2 the format of this program; ReadProperties of the
// workspace fills them in that order.
MARLET_RESOURCESTRING(SNewDataFormat, "Neues Datenformat \"%1\" erkannt, aber diese Tesmar Version erwartet "
                                      "Datenformat \"%2\". Bitte updaten Sie Tesmar.");
// These six labels belong to the user types; UserTypeAsString puts them in order, so a new user
// type needs a label here and a place in that table.
MARLET_RESOURCESTRING(SLehrer, "Lehrer");
MARLET_RESOURCESTRING(SSchueler, "Schüler");
MARLET_RESOURCESTRING(SKlasse, "Klasse");
MARLET_RESOURCESTRING(SAdministrator, "Administrator");
MARLET_RESOURCESTRING(SMitarbeiter, "Mitarbeiter");
MARLET_RESOURCESTRING(SGast, "Gast");

// The plan-editing policies whose old level 2 means what level 3 means now.
const char* const kEditPolicies[] = {"Tesmar.EditClasses",         "Tesmar.EditTeachers",
                                     "Tesmar.EditRooms",           "Tesmar.EditSubjects",
                                     "Tesmar.EditResources",       "Tesmar.EditPeriods",
                                     "Tesmar.EditSupervisionAreas", "Tesmar.EditLessonsTables",
                                     "Tesmar.EditTimeTableEvents", "Tesmar.EditSupervisions"};

// Shared by the whole process and read only when CreateDefaultAdminUser makes a new account;
// changing it later does not alter an admin that already exists.
QString GInitialAdminPassword;

// A part of a file name taken from stored data: no folder may hide in it.
bool WorkspaceFileNamePartIsSafe(const QString& APart)
{
    // Either kind of slash fails, and so do two dots in a row anywhere: "a..b" is refused, while
    // "tar.gz" and an empty part pass. FileName depends on this for both parts it takes from
    // stored data.
    return !APart.contains(u'/') && !APart.contains(u'\\') && !APart.contains(QStringLiteral(".."));
}

// One loop serves documents, folders and parties: NameOf fetches the name and Counts says whether
// an item blocks names at all. The object itself is skipped by pointer, so it may keep its name or
// change only the case, "Mathe" to "mathe" for instance.
bool WorkspaceNameTaken(const TMarletDataList* AList, const TMarletDataObject* AnObject, const QString& NewName,
                        QString (*NameOf)(const TMarletDataObject*), bool (*Counts)(const TMarletDataObject*))
{
    for (int32_t i = 0; i < AList->Count(); ++i) {
        const TMarletDataObject* item = AList->Item(i);
        if (item && item != AnObject && Counts(item) && NameOf(item).compare(NewName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

MARLET_RESOURCESTRING(SNameTaken, "Der Name \"%1\" ist bereits vorhanden");

// The list a played-back object is checked in: the owning list named by
// the playback, or the one that holds it.
template <class L>
const L* WorkspacePlaybackList(TMarletDataObject* AnObject, TMarletDataList* AList)
{
    // A list named by the playback is used only when it has type L and owns its items. An
    // insertion into a reference list such as Memberships or Members therefore gives null, as it
    // brings no new name into the workspace.
    if (AList) {
        const L* list = DataCast<L>(AList);
        return list && list->ItemOwner() ? list : nullptr;
    }
    // Without a named list, as may happen when a property changes, the owner of the object is
    // taken; null comes back when that owner is not an L.
    return DataCast<L>(AnObject->Owner());
}

// Called from the AfterPlayback methods once the base class has done its part, so the object
// already carries the name to check and may already stand in the list. Validate copes with that
// because it leaves the object itself out of the comparison.
template <class L>
void WorkspaceCheckName(TMarletDataObject* AnObject, int AKind, TMarletDataList* AList, const QString& AName)
{
    // Only an insertion or a modification can bring in a clashing name; other kinds of operation
    // pass unchecked.
    if (AKind != MarletDataOperationKind::Modification && AKind != MarletDataOperationKind::Insertion)
        return;
    const L* list = WorkspacePlaybackList<L>(AnObject, AList);
    // Without a suitable list there is nothing to compare with, and the operation passes. A clash
    // is raised as a semantic conflict, with the name in the message.
    if (list && !list->Validate(AnObject, AName))
        throw EMarletDataConflict(TMarletDataConflictType::ctSemanticConflict,
                                  platform::ResStr(SNameTaken).arg(AName));
}

} // namespace MarletRemoteWorkspace_

// ---------------------------------------------------------------------------
// Permissions and access entries

void TMarletRemoteWorkspacePermission::SetPolicyName(const QString& Value) { RemoteSetField(this, FPolicyName, Value); }
void TMarletRemoteWorkspacePermission::SetValue(int32_t Value) { RemoteSetField(this, FValue, Value); }

// Copies through the setters, so the target's fields change the same way as by hand. A source of
// another class, or null, is left to the base class.
void TMarletRemoteWorkspacePermission::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TMarletRemoteWorkspacePermission*>(AnObject);
    if (!source) {
        TMarletDataObject::Assign(AnObject);
        return;
    }
    SetPolicyName(source->FPolicyName);
    SetValue(source->FValue);
}

// The base part comes first here and in WriteProperties, and the defaults of both must stay equal:
// a value left out because it equals the default has to come back as that same default.
void TMarletRemoteWorkspacePermission::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FPolicyName = AReader.ReadString(QStringLiteral("Policy"), QString());
    FValue = AReader.ReadLongInt(QStringLiteral("Value"), 0);
}

void TMarletRemoteWorkspacePermission::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Policy"), FPolicyName, QString());
    AWriter.WriteLongInt(QStringLiteral("Value"), FValue, 0);
}

// Uses the checked cast, where Find below uses DataCast and passes over items of another class.
TMarletRemoteWorkspacePermission* TMarletRemoteWorkspacePermissionList::Items(int32_t Index) const
{
    return CheckedDataCast<TMarletRemoteWorkspacePermission>(Item(Index));
}

// Compares policy names exactly, with case, and returns the first match; null means the party has
// no value of its own for this policy.
TMarletRemoteWorkspacePermission* TMarletRemoteWorkspacePermissionList::Find(const QString& APolicyName) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* permission = DataCast<TMarletRemoteWorkspacePermission>(Item(i)))
            if (permission->PolicyName() == APolicyName)
                return permission;
    return nullptr;
}

// The permission list is made here and not on demand, so GetValue and SetValue can use
// Permissions() without testing it for null.
void TMarletRemoteWorkspaceAccess::InitProperties()
{
    TMarletDataObject::InitProperties();
    FPermissions = NewDataList<TMarletRemoteWorkspacePermissionList>(this, true);
}

// Own members are released before the base class tears down its part, the reverse of
// InitProperties; the pointer is nulled so that nobody follows it afterwards.
void TMarletRemoteWorkspaceAccess::FreeProperties()
{
    Release(FPermissions);
    FPermissions = nullptr;
    TMarletDataObject::FreeProperties();
}

void TMarletRemoteWorkspaceAccess::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    AReader.ReadDataList(QStringLiteral("Permissions"), FPermissions);
}

void TMarletRemoteWorkspaceAccess::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Permissions"), FPermissions);
}

// The entry refers to the user without owning it. When the user is freed, the workspace deletes
// the entries that name it, which keeps this pointer from dangling.
void TMarletRemoteWorkspaceUserAccess::SetUser(TMarletRemoteWorkspaceUser* Value) { RemoteSetField(this, FUser, Value); }
// Gives the user as a plain party, so that list searches and DeleteAccessesOf can treat user and
// group entries alike.
TMarletRemoteWorkspaceParty* TMarletRemoteWorkspaceUserAccess::Party() const { return FUser; }

void TMarletRemoteWorkspaceUserAccess::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletRemoteWorkspaceAccess::ReadProperties(AReader);
    FUser = AReader.ReadDataObjectRefAs<TMarletRemoteWorkspaceUser>(QStringLiteral("User"));
}

void TMarletRemoteWorkspaceUserAccess::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletRemoteWorkspaceAccess::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("User"), FUser);
}

void TMarletRemoteWorkspaceUserGroupAccess::SetUserGroup(TMarletRemoteWorkspaceUserGroup* Value)
{
    RemoteSetField(this, FUserGroup, Value);
}
// The counterpart for groups; with it, one Find and one DeleteAccessesOf work for both kinds of
// entry.
TMarletRemoteWorkspaceParty* TMarletRemoteWorkspaceUserGroupAccess::Party() const { return FUserGroup; }

void TMarletRemoteWorkspaceUserGroupAccess::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletRemoteWorkspaceAccess::ReadProperties(AReader);
    FUserGroup = AReader.ReadDataObjectRefAs<TMarletRemoteWorkspaceUserGroup>(QStringLiteral("UserGroup"));
}

void TMarletRemoteWorkspaceUserGroupAccess::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletRemoteWorkspaceAccess::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("UserGroup"), FUserGroup);
}

TMarletRemoteWorkspaceAccess* TMarletRemoteWorkspaceAccessList::Items(int32_t Index) const
{
    return CheckedDataCast<TMarletRemoteWorkspaceAccess>(Item(Index));
}

// The list is created with its file as owner, so one step up leads to the file; null when the
// owner is something else.
TMarletRemoteWorkspaceAbstractFile* TMarletRemoteWorkspaceAccessList::AbstractFile() const
{
    return DataCast<TMarletRemoteWorkspaceAbstractFile>(Owner());
}

// Matches by pointer, not by name, so a party must be the very object held in this workspace.
// Callers rule out a null party beforehand, since null would match an entry that has lost its
// party.
TMarletRemoteWorkspaceAccess* TMarletRemoteWorkspaceAccessList::Find(const TMarletRemoteWorkspaceParty* AParty) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* access = DataCast<TMarletRemoteWorkspaceAccess>(Item(i)))
            if (access->Party() == AParty)
                return access;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Files and folders

void TMarletRemoteWorkspaceAbstractFile::SetEnabled(bool Value) { RemoteSetField(this, FEnabled, Value); }
// Only marks the file. It stays in its list until ProcessRemovedFiles runs, but from now on its
// name no longer blocks others, because FileCounts leaves it out.
void TMarletRemoteWorkspaceAbstractFile::SetRemoved(bool Value) { RemoteSetField(this, FRemoved, Value); }

// Two steps up: the owner of a file is the list that holds it, and the owner of that list is the
// folder. Null ends the upward walk in GetDeepValue.
TMarletRemoteWorkspaceAbstractFolder* TMarletRemoteWorkspaceAbstractFile::Parent() const
{
    TMarletDataAbstractObject* list = Owner();
    return list ? DataCast<TMarletRemoteWorkspaceAbstractFolder>(list->Owner()) : nullptr;
}

// Null while the object is not stored in a workspace; FileName handles that case.
TMarletRemoteWorkspace* TMarletRemoteWorkspaceAbstractFile::Workspace() const
{
    return DataCast<TMarletRemoteWorkspace>(Storage());
}

// Takes over Enabled and the permissions of both lists. Removed stays as it is in the target, so
// copying from a file marked for removal does not mark the copy.
void TMarletRemoteWorkspaceAbstractFile::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TMarletRemoteWorkspaceAbstractFile*>(AnObject);
    if (!source) {
        TMarletDataObject::Assign(AnObject);
        return;
    }
    SetEnabled(source->FEnabled);
    FUserAccess->Assign(source->FUserAccess);
    FUserGroupAccess->Assign(source->FUserGroupAccess);
}

// Both access lists exist from the start and are filled in place by ReadProperties; they differ
// only in the kind of entry they hold, which is checked after reading.
void TMarletRemoteWorkspaceAbstractFile::InitProperties()
{
    TMarletDataObject::InitProperties();
    FEnabled = true;
    FRemoved = false;
    FUserAccess = NewDataList<TMarletRemoteWorkspaceAccessList>(this, true);
    FUserGroupAccess = NewDataList<TMarletRemoteWorkspaceAccessList>(this, true);
}

void TMarletRemoteWorkspaceAbstractFile::FreeProperties()
{
    Release(FUserAccess);
    FUserAccess = nullptr;
    Release(FUserGroupAccess);
    FUserGroupAccess = nullptr;
    TMarletDataObject::FreeProperties();
}

// The defaults, enabled and not removed, are those of InitProperties and WriteProperties; change
// all three together.
void TMarletRemoteWorkspaceAbstractFile::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FEnabled = AReader.ReadBoolean(QStringLiteral("Enabled"), true);
    FRemoved = AReader.ReadBoolean(QStringLiteral("Removed"), false);
    AReader.ReadDataList(QStringLiteral("UserAccess"), FUserAccess);
    AReader.ReadDataList(QStringLiteral("UserGroupAccess"), FUserGroupAccess);
    // Each list holds entries of its own kind only.
    for (int32_t i = 0; i < FUserAccess->Count(); ++i)
        CheckedDataCast<TMarletRemoteWorkspaceUserAccess>(FUserAccess->Item(i));
    // The group list gets the same check as the user list, since both have the same list class and
    // could otherwise hold each other's entries.
    for (int32_t i = 0; i < FUserGroupAccess->Count(); ++i)
        CheckedDataCast<TMarletRemoteWorkspaceUserGroupAccess>(FUserGroupAccess->Item(i));
}

void TMarletRemoteWorkspaceAbstractFile::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("Enabled"), FEnabled, true);
    AWriter.WriteBoolean(QStringLiteral("Removed"), FRemoved, false);
    AWriter.WriteDataList(QStringLiteral("UserAccess"), FUserAccess);
    AWriter.WriteDataList(QStringLiteral("UserGroupAccess"), FUserGroupAccess);
}

void TMarletRemoteWorkspaceDocument::SetName(const QString& Value) { RemoteSetField(this, FName, Value); }
void TMarletRemoteWorkspaceDocument::SetDescription(const QString& Value) { RemoteSetField(this, FDescription, Value); }
void TMarletRemoteWorkspaceDocument::SetFilePrefix(const QString& Value) { RemoteSetField(this, FFilePrefix, Value); }
void TMarletRemoteWorkspaceDocument::SetFileExtension(const QString& Value)
{
    RemoteSetField(this, FFileExtension, Value);
}

TMarletRemoteWorkspaceFolder* TMarletRemoteWorkspaceDocument::Folder() const
{
    return DataCast<TMarletRemoteWorkspaceFolder>(Parent());
}

// Builds prefix, ID in capitals and extension under the root folder: prefix "Plan" and extension
// "dat" give "Plan-<ID>.dat". The ID keeps names apart even when documents share prefix and
// extension. An empty result means that one part was refused, and callers must not use it as a
// path.
QString TMarletRemoteWorkspaceDocument::FileName() const
{
    using MarletRemoteWorkspace_::WorkspaceFileNamePartIsSafe;
    if (!WorkspaceFileNamePartIsSafe(FFilePrefix) || !WorkspaceFileNamePartIsSafe(FFileExtension))
        return QString();
    const TMarletRemoteWorkspace* workspace = Workspace();
    // All three values go into a single arg call, which replaces the markers in one pass; with
    // chained calls, a prefix that contains "%2" would be filled in again.
    const QString name = QStringLiteral("%1-%2.%3")
                             .arg(FFilePrefix, ID().ToString(TMarletGuidFormat::gfWithoutBrackets).toUpper(),
                                  FFileExtension);
    return TMarletFilePath::Combine(workspace ? workspace->RootFolder() : QString(), name);
}

// The display name is checked here, not the file name; two documents with one name would still
// have different file names because of their IDs.
void TMarletRemoteWorkspaceDocument::AfterPlayback(int AKind, TMarletDataList* AList)
{
    TMarletRemoteWorkspaceAbstractFile::AfterPlayback(AKind, AList);
    MarletRemoteWorkspace_::WorkspaceCheckName<TMarletRemoteWorkspaceDocumentList>(this, AKind, AList, FName);
}

// Name is read and written without a default, while the other texts name the empty string as
// theirs; keep each pair of calls alike.
void TMarletRemoteWorkspaceDocument::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletRemoteWorkspaceAbstractFile::ReadProperties(AReader);
    FName = AReader.ReadString(QStringLiteral("Name"));
    FDescription = AReader.ReadString(QStringLiteral("Description"), QString());
    FFilePrefix = AReader.ReadString(QStringLiteral("FilePrefix"), QString());
    FFileExtension = AReader.ReadString(QStringLiteral("FileExtension"), QString());
}

void TMarletRemoteWorkspaceDocument::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletRemoteWorkspaceAbstractFile::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Name"), FName);
    AWriter.WriteString(QStringLiteral("Description"), FDescription, QString());
    AWriter.WriteString(QStringLiteral("FilePrefix"), FFilePrefix, QString());
    AWriter.WriteString(QStringLiteral("FileExtension"), FFileExtension, QString());
}

namespace MarletRemoteWorkspace_ {
// This and the next two give the name for WorkspaceNameTaken; an item of another class yields an
// empty name instead of failing.
QString DocumentNameOf(const TMarletDataObject* AnItem)
{
    const auto* document = DataCast<TMarletRemoteWorkspaceDocument>(AnItem);
    return document ? document->Name() : QString();
}
QString FolderNameOf(const TMarletDataObject* AnItem)
{
    const auto* folder = DataCast<TMarletRemoteWorkspaceFolder>(AnItem);
    return folder ? folder->Name() : QString();
}
QString PartyNameOf(const TMarletDataObject* AnItem)
{
    const auto* party = DataCast<TMarletRemoteWorkspaceParty>(AnItem);
    return party ? party->Name() : QString();
}
// A file marked as removed does not count, so a new one may take its name before the marked one is
// really deleted.
bool FileCounts(const TMarletDataObject* AnItem)
{
    const auto* file = DataCast<TMarletRemoteWorkspaceAbstractFile>(AnItem);
    return file && !file->Removed();
}
// Parties carry no removal mark, so each one counts; a disabled user still keeps its name
// occupied.
bool PartyCounts(const TMarletDataObject*)
{
    return true;
}
} // namespace MarletRemoteWorkspace_

TMarletRemoteWorkspaceDocument* TMarletRemoteWorkspaceDocumentList::Items(int32_t Index) const
{
    return CheckedDataCast<TMarletRemoteWorkspaceDocument>(Item(Index));
}

// True means the name is free in this list; nothing is changed. AnObject may be an item of the
// list and is then not compared with itself.
bool TMarletRemoteWorkspaceDocumentList::Validate(const TMarletDataObject* AnObject, const QString& NewName) const
{
    return !MarletRemoteWorkspace_::WorkspaceNameTaken(this, AnObject, NewName, MarletRemoteWorkspace_::DocumentNameOf,
                                                       MarletRemoteWorkspace_::FileCounts);
}

TMarletRemoteWorkspaceFolder* TMarletRemoteWorkspaceFolderList::Items(int32_t Index) const
{
    return CheckedDataCast<TMarletRemoteWorkspaceFolder>(Item(Index));
}

// Looks at this list only: a document in the same folder or a folder elsewhere in the tree may
// bear the same name.
bool TMarletRemoteWorkspaceFolderList::Validate(const TMarletDataObject* AnObject, const QString& NewName) const
{
    return !MarletRemoteWorkspace_::WorkspaceNameTaken(this, AnObject, NewName, MarletRemoteWorkspace_::FolderNameOf,
                                                       MarletRemoteWorkspace_::FileCounts);
}

// Compares the full path from FileName, root folder included, so a bare file name finds nothing
// when a root folder is set. Case is ignored. Documents of this folder come first, then each
// subfolder in depth, and the first hit ends the search.
TMarletRemoteWorkspaceDocument* TMarletRemoteWorkspaceAbstractFolder::FindDocument(const QString& AFileName) const
{
    for (int32_t i = 0; i < FDocuments->Count(); ++i)
        if (TMarletRemoteWorkspaceDocument* document = FDocuments->Items(i))
            if (document->FileName().compare(AFileName, Qt::CaseInsensitive) == 0)
                return document;
    for (int32_t i = 0; i < FFolders->Count(); ++i)
        if (TMarletRemoteWorkspaceDocument* document = FFolders->Items(i)->FindDocument(AFileName))
            return document;
    return nullptr;
}

// Same search order as by file name, but by ID, so it also finds documents whose file name parts
// were refused.
TMarletRemoteWorkspaceDocument* TMarletRemoteWorkspaceAbstractFolder::FindDocument(const TMarletGuid& AFileID) const
{
    for (int32_t i = 0; i < FDocuments->Count(); ++i)
        if (TMarletRemoteWorkspaceDocument* document = FDocuments->Items(i))
            if (document->ID() == AFileID)
                return document;
    for (int32_t i = 0; i < FFolders->Count(); ++i)
        if (TMarletRemoteWorkspaceDocument* document = FFolders->Items(i)->FindDocument(AFileID))
            return document;
    return nullptr;
}

// Works together with the two methods below. RemoveAll false clears only what is marked; true
// clears the whole content, whatever the marks of the single files say.
void TMarletRemoteWorkspaceAbstractFolder::ProcessRemovedFiles(bool RemoveAll)
{
    ProcessRemovedFolders(RemoveAll);
    ProcessRemovedDocuments(RemoveAll);
}

void TMarletRemoteWorkspaceAbstractFolder::ProcessRemovedFolders(bool RemoveAll)
{
    // Runs backwards because Delete moves the later items down; going forwards would skip the
    // folder after each deleted one.
    for (int32_t i = FFolders->Count() - 1; i >= 0; --i) {
        TMarletRemoteWorkspaceFolder* folder = FFolders->Items(i);
        if (RemoveAll || folder->Removed()) {
            // The content goes first, with true: documents must still exist to tell which disk
            // files to delete. If folder A is marked and its document B is not, B and its file go
            // as well. Deleting A alone would take B off the list without this step for its file.
            folder->ProcessRemovedFiles(true);
            FFolders->Delete(i);
        } else {
            // An unmarked folder stays but is still searched, as marked files may lie at any depth
            // below it.
            folder->ProcessRemovedFiles(false);
        }
    }
}

// Per document the order is fixed: the file name is built from the document's fields, so it has to
// be fetched before Delete(i). The loop runs backwards for the same reason as the one for folders.
void TMarletRemoteWorkspaceAbstractFolder::ProcessRemovedDocuments(bool RemoveAll)
{
    for (int32_t i = FDocuments->Count() - 1; i >= 0; --i) {
        TMarletRemoteWorkspaceDocument* document = FDocuments->Items(i);
        if (!RemoveAll && !document->Removed())
            continue;
        // A name built from unsafe parts is empty: no file is touched then.
        const QString fileName = document->FileName();
        if (!fileName.isEmpty()) {
            try {
                TMarletFileSystem::DeleteFile(fileName, true);
            } catch (const std::exception&) {
                // The document leaves the list all the same.
            }
        }
        FDocuments->Delete(i);
    }
}

// The base part creates the access lists, this one the two content lists; the recursive methods
// rely on both content lists being there.
void TMarletRemoteWorkspaceAbstractFolder::InitProperties()
{
    TMarletRemoteWorkspaceAbstractFile::InitProperties();
    FFolders = NewDataList<TMarletRemoteWorkspaceFolderList>(this, true);
    FDocuments = NewDataList<TMarletRemoteWorkspaceDocumentList>(this, true);
}

void TMarletRemoteWorkspaceAbstractFolder::FreeProperties()
{
    Release(FFolders);
    FFolders = nullptr;
    Release(FDocuments);
    FDocuments = nullptr;
    TMarletRemoteWorkspaceAbstractFile::FreeProperties();
}

void TMarletRemoteWorkspaceAbstractFolder::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletRemoteWorkspaceAbstractFile::ReadProperties(AReader);
    AReader.ReadDataList(QStringLiteral("Folders"), FFolders);
    AReader.ReadDataList(QStringLiteral("Documents"), FDocuments);
    // The results are not used: Items does a checked cast, so an item of the wrong class shows up
    // while reading and not later in the middle of a tree walk. The loop for documents does the
    // same.
    for (int32_t i = 0; i < FFolders->Count(); ++i)
        FFolders->Items(i);
    for (int32_t i = 0; i < FDocuments->Count(); ++i)
        FDocuments->Items(i);
}

void TMarletRemoteWorkspaceAbstractFolder::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletRemoteWorkspaceAbstractFile::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("Folders"), FFolders);
    AWriter.WriteDataList(QStringLiteral("Documents"), FDocuments);
}

void TMarletRemoteWorkspaceFolder::SetName(const QString& Value) { RemoteSetField(this, FName, Value); }
// A reference only. When a tenant is freed, ReleaseReferencesTo sets it back to null on the
// folders of the file space.
void TMarletRemoteWorkspaceFolder::SetTenant(TMarletRemoteWorkspaceTenant* Value) { RemoteSetField(this, FTenant, Value); }

// The base class is called first, then the name is compared with the other folders of the same
// list.
void TMarletRemoteWorkspaceFolder::AfterPlayback(int AKind, TMarletDataList* AList)
{
    TMarletRemoteWorkspaceAbstractFolder::AfterPlayback(AKind, AList);
    MarletRemoteWorkspace_::WorkspaceCheckName<TMarletRemoteWorkspaceFolderList>(this, AKind, AList, FName);
}

void TMarletRemoteWorkspaceFolder::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletRemoteWorkspaceAbstractFolder::ReadProperties(AReader);
    FName = AReader.ReadString(QStringLiteral("Name"));
    FTenant = AReader.ReadDataObjectRefAs<TMarletRemoteWorkspaceTenant>(QStringLiteral("Tenant"));
}

void TMarletRemoteWorkspaceFolder::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletRemoteWorkspaceAbstractFolder::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Name"), FName);
    AWriter.WriteDataObjectRef(QStringLiteral("Tenant"), FTenant);
}

// ---------------------------------------------------------------------------
// Parties

void TMarletRemoteWorkspaceParty::SetName(const QString& Value) { RemoteSetField(this, FName, Value); }
void TMarletRemoteWorkspaceParty::SetEnabled(bool Value) { RemoteSetField(this, FEnabled, Value); }

// Passes the work to the workspace, which knows the lists that may refer to a party. Does nothing
// for a party outside a workspace. Each concrete party class calls it at the start of its
// FreeProperties, while the object is still whole.
void TMarletRemoteWorkspaceParty::ReleaseReferences()
{
    if (TMarletRemoteWorkspace* workspace = DataCast<TMarletRemoteWorkspace>(Storage()))
        workspace->ReleaseReferencesTo(this);
}

// One check serves tenants, users and groups, since it accepts any list derived from the party
// list and compares within that list alone.
void TMarletRemoteWorkspaceParty::AfterPlayback(int AKind, TMarletDataList* AList)
{
    TMarletDataObject::AfterPlayback(AKind, AList);
    MarletRemoteWorkspace_::WorkspaceCheckName<TMarletRemoteWorkspacePartyList>(this, AKind, AList, FName);
}

void TMarletRemoteWorkspaceParty::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FName = AReader.ReadString(QStringLiteral("Name"));
    FEnabled = AReader.ReadBoolean(QStringLiteral("Enabled"), true);
}

void TMarletRemoteWorkspaceParty::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Name"), FName);
    AWriter.WriteBoolean(QStringLiteral("Enabled"), FEnabled, true);
}

void TMarletRemoteWorkspaceTenant::SetDescription(const QString& Value) { RemoteSetField(this, FDescription, Value); }

// References go first, because the workspace compares against this object while it clears them;
// only then is the tenant itself taken apart.
void TMarletRemoteWorkspaceTenant::FreeProperties()
{
    ReleaseReferences();
    TMarletRemoteWorkspaceParty::FreeProperties();
}

void TMarletRemoteWorkspaceTenant::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletRemoteWorkspaceParty::ReadProperties(AReader);
    FDescription = AReader.ReadString(QStringLiteral("Description"), QString());
}

void TMarletRemoteWorkspaceTenant::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletRemoteWorkspaceParty::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Description"), FDescription, QString());
}

// Makes a new verifier only when the password differs from the present one, so setting the same
// password again leaves the stored text, and with it the object, unchanged.
void TMarletRemoteWorkspaceUser::SetPassword(const QString& APassword)
{
    if (!CheckPassword(APassword))
        SetPasswordVerifier(platform::MakePasswordVerifier(APassword));
}
// Stores the text as given. It must already be a verifier; a password as typed goes through
// SetPassword.
void TMarletRemoteWorkspaceUser::SetPasswordVerifier(const QString& AVerifier) { RemoteSetField(this, FPassword, AVerifier); }
bool TMarletRemoteWorkspaceUser::CheckPassword(const QString& APassword) const
{
    return platform::CheckAccountPassword(FPassword, APassword);
}
void TMarletRemoteWorkspaceUser::SetLastname(const QString& Value) { RemoteSetField(this, FLastname, Value); }
void TMarletRemoteWorkspaceUser::SetMiddleName(const QString& Value) { RemoteSetField(this, FMiddleName, Value); }
void TMarletRemoteWorkspaceUser::SetFirstName(const QString& Value) { RemoteSetField(this, FFirstName, Value); }
void TMarletRemoteWorkspaceUser::SetEMail(const QString& Value) { RemoteSetField(this, FEMail, Value); }
void TMarletRemoteWorkspaceUser::SetRemark(const QString& Value) { RemoteSetField(this, FRemark, Value); }
void TMarletRemoteWorkspaceUser::SetSite(const QString& Value) { RemoteSetField(this, FSite, Value); }
void TMarletRemoteWorkspaceUser::SetAdmin(bool Value) { RemoteSetField(this, FAdmin, Value); }
void TMarletRemoteWorkspaceUser::SetCanChangePassword(bool Value) { RemoteSetField(this, FCanChangePassword, Value); }
void TMarletRemoteWorkspaceUser::SetTenant(TMarletRemoteWorkspaceTenant* Value) { RemoteSetField(this, FTenant, Value); }
void TMarletRemoteWorkspaceUser::SetUserType(TZETUserType Value) { RemoteSetField(this, FUserType, Value); }

// The table is indexed by the number of the enum value, so its order must follow TZETUserType: 0
// gives SLehrer and 5 gives SGast.
QString TMarletRemoteWorkspaceUser::UserTypeAsString() const
{
    using namespace MarletRemoteWorkspace_;
    const platform::ResString* texts[] = {&SLehrer, &SSchueler, &SKlasse, &SAdministrator, &SMitarbeiter, &SGast};
    const int index = int(FUserType);
    // A number outside 0 to 5 gives an empty text instead of reading past the table; the 6 must
    // grow along with the table.
    return index >= 0 && index < 6 ? platform::ResStr(*texts[index]) : QString();
}

void TMarletRemoteWorkspaceUser::InitProperties()
{
    TMarletRemoteWorkspaceParty::InitProperties();
    // Created without ownership of its items: the groups belong to the workspace's UserGroups
    // list, and a user being freed must not take them along.
    FMemberships = TMarletDataList::Create(this, false);
    // A new user starts without the right, which is therefore always written.
    FCanChangePassword = false;
}

// The workspace is asked first to take this user out of all groups and access entries; after that,
// the user's own list of groups can go.
void TMarletRemoteWorkspaceUser::FreeProperties()
{
    ReleaseReferences();
    Release(FMemberships);
    FMemberships = nullptr;
    TMarletRemoteWorkspaceParty::FreeProperties();
}

void TMarletRemoteWorkspaceUser::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletRemoteWorkspaceParty::ReadProperties(AReader);
    const QString none;
    // The stored text is passed through a conversion, so the field holds what CheckPassword
    // expects, and the next write stores the converted form.
    FPassword = platform::StoredPasswordToVerifier(AReader.ReadString(QStringLiteral("Password"), none));
    FLastname = AReader.ReadString(QStringLiteral("LastName"), none);
    FMiddleName = AReader.ReadString(QStringLiteral("MiddleName"), none);
    FFirstName = AReader.ReadString(QStringLiteral("FirstName"), none);
    FEMail = AReader.ReadString(QStringLiteral("EMail"), none);
    FRemark = AReader.ReadString(QStringLiteral("Remark"), none);
    FSite = AReader.ReadString(QStringLiteral("Site"), none);
    AReader.ReadDataList(QStringLiteral("Memberships"), FMemberships);
    // Rejects a membership that is not a user group before other code relies on the type.
    for (int32_t i = 0; i < FMemberships->Count(); ++i)
        CheckedDataCast<TMarletRemoteWorkspaceUserGroup>(FMemberships->Item(i));
    FAdmin = AReader.ReadBoolean(QStringLiteral("IsAdmin"), false);
    // The default here is true although a new user starts with false: data without this entry
    // means the right is granted. WriteProperties names true as its default too, so a false is
    // written out explicitly.
    FCanChangePassword = AReader.ReadBoolean(QStringLiteral("CanChangePassword"), true);
    FTenant = AReader.ReadDataObjectRefAs<TMarletRemoteWorkspaceTenant>(QStringLiteral("Tenant"));
    const uint8_t type = AReader.ReadByte(QStringLiteral("UserRole"), 0);
    // A number above the last known type becomes a teacher, the value that 0 stands for when
    // nothing is stored; the cast therefore never yields a value past utGast.
    FUserType = type <= uint8_t(TZETUserType::utGast) ? TZETUserType(type) : TZETUserType::utTeacher;
}

// Each default must be the one used in ReadProperties, above all the true of CanChangePassword;
// otherwise a left-out value would come back changed.
void TMarletRemoteWorkspaceUser::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletRemoteWorkspaceParty::WriteProperties(AWriter);
    const QString none;
    AWriter.WriteString(QStringLiteral("Password"), FPassword, none);
    AWriter.WriteString(QStringLiteral("LastName"), FLastname, none);
    AWriter.WriteString(QStringLiteral("MiddleName"), FMiddleName, none);
    AWriter.WriteString(QStringLiteral("FirstName"), FFirstName, none);
    AWriter.WriteString(QStringLiteral("EMail"), FEMail, none);
    AWriter.WriteString(QStringLiteral("Remark"), FRemark, none);
    AWriter.WriteString(QStringLiteral("Site"), FSite, none);
    AWriter.WriteDataList(QStringLiteral("Memberships"), FMemberships);
    AWriter.WriteBoolean(QStringLiteral("IsAdmin"), FAdmin, false);
    AWriter.WriteBoolean(QStringLiteral("CanChangePassword"), FCanChangePassword, true);
    AWriter.WriteDataObjectRef(QStringLiteral("Tenant"), FTenant);
    AWriter.WriteByte(QStringLiteral("UserRole"), uint8_t(FUserType), 0);
}

void TMarletRemoteWorkspaceUserGroup::SetDescription(const QString& Value) { RemoteSetField(this, FDescription, Value); }
void TMarletRemoteWorkspaceUserGroup::SetTenant(TMarletRemoteWorkspaceTenant* Value)
{
    RemoteSetField(this, FTenant, Value);
}

namespace MarletRemoteWorkspace_ {
// Walks the whole tree below AFile and gives ATwin an entry beside each one of ASource. If ASource
// has a policy at 3 on some folder, ATwin gets its own entry with 3 there.
void WorkspaceCopyGroupAccesses(TMarletRemoteWorkspaceAbstractFile* AFile,
                                const TMarletRemoteWorkspaceUserGroup* ASource, TMarletRemoteWorkspaceUserGroup* ATwin)
{
    TMarletRemoteWorkspaceAccessList* list = AFile->UserGroupAccess();
    const int32_t count = list->Count(); // the twins appended here are not visited again
    for (int32_t i = 0; i < count; ++i) {
        const auto* access = DataCast<TMarletRemoteWorkspaceUserGroupAccess>(list->Item(i));
        if (!access || access->UserGroup() != ASource)
            continue;
        // A new entry with its own permission list, filled by Assign; a later change to one
        // group's rights leaves those of the other alone. Party and permissions are set before the
        // entry joins the list.
        auto* twin = NewDataObject<TMarletRemoteWorkspaceUserGroupAccess>(list);
        twin->SetUserGroup(ATwin);
        twin->Permissions()->Assign(access->Permissions());
        list->Add(twin);
    }
    // Documents end the recursion here; folders, the file space among them, pass it on to both
    // their lists.
    if (auto* folder = DataCast<TMarletRemoteWorkspaceAbstractFolder>(AFile)) {
        for (int32_t i = 0; i < folder->Folders()->Count(); ++i)
            WorkspaceCopyGroupAccesses(folder->Folders()->Items(i), ASource, ATwin);
        for (int32_t i = 0; i < folder->Documents()->Count(); ++i)
            WorkspaceCopyGroupAccesses(folder->Documents()->Items(i), ASource, ATwin);
    }
}
} // namespace MarletRemoteWorkspace_

// Lets this group stand wherever ASource stands: in the memberships of users and in the access
// entries of the file space. This group must already belong to a workspace, otherwise nothing
// happens.
void TMarletRemoteWorkspaceUserGroup::CopyReferences(const TMarletRemoteWorkspaceUserGroup* ASource)
{
    TMarletRemoteWorkspace* workspace = DataCast<TMarletRemoteWorkspace>(Storage());
    // Copying from itself is ruled out, as it would double each of the group's own entries.
    if (!ASource || ASource == this || !workspace)
        return;
    for (int32_t i = 0; i < workspace->Users()->Count(); ++i)
        if (auto* user = DataCast<TMarletRemoteWorkspaceUser>(workspace->Users()->Item(i)))
            if (user->Memberships()->Contains(ASource))
                user->Memberships()->Add(this);
    MarletRemoteWorkspace_::WorkspaceCopyGroupAccesses(workspace->FileSpace(), ASource, this);
}

void TMarletRemoteWorkspaceUserGroup::InitProperties()
{
    TMarletRemoteWorkspaceParty::InitProperties();
    // Like the Memberships of a user, this list only refers to its items; the users belong to the
    // workspace.
    FMembers = TMarletDataList::Create(this, false);
}

// First the group leaves the memberships of all users and its access entries are deleted, then its
// own list is released.
void TMarletRemoteWorkspaceUserGroup::FreeProperties()
{
    ReleaseReferences();
    Release(FMembers);
    FMembers = nullptr;
    TMarletRemoteWorkspaceParty::FreeProperties();
}

void TMarletRemoteWorkspaceUserGroup::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletRemoteWorkspaceParty::ReadProperties(AReader);
    FDescription = AReader.ReadString(QStringLiteral("Description"));
    AReader.ReadDataList(QStringLiteral("Members"), FMembers);
    // GetDeepValue looks users up in this list, so an item of another class is refused on reading.
    for (int32_t i = 0; i < FMembers->Count(); ++i)
        CheckedDataCast<TMarletRemoteWorkspaceUser>(FMembers->Item(i));
    FTenant = AReader.ReadDataObjectRefAs<TMarletRemoteWorkspaceTenant>(QStringLiteral("Tenant"));
}

void TMarletRemoteWorkspaceUserGroup::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletRemoteWorkspaceParty::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("Description"), FDescription);
    AWriter.WriteDataList(QStringLiteral("Members"), FMembers);
    AWriter.WriteDataObjectRef(QStringLiteral("Tenant"), FTenant);
}

TMarletRemoteWorkspaceParty* TMarletRemoteWorkspacePartyList::Items(int32_t Index) const
{
    return CheckedDataCast<TMarletRemoteWorkspaceParty>(Item(Index));
}

// Tenants, users and groups live in separate lists, so a user and a group may share a name, but
// two users may not, even when only the case differs.
bool TMarletRemoteWorkspacePartyList::Validate(const TMarletDataObject* AnObject, const QString& NewName) const
{
    return !MarletRemoteWorkspace_::WorkspaceNameTaken(this, AnObject, NewName, MarletRemoteWorkspace_::PartyNameOf,
                                                       MarletRemoteWorkspace_::PartyCounts);
}

// Returns the first party whose whole name matches. How case counts is up to the caller: the Find
// methods below ignore it for tenants and users and respect it for groups.
TMarletRemoteWorkspaceParty* TMarletRemoteWorkspacePartyList::FindParty(const QString& AName, bool CaseSensitive) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* party = DataCast<TMarletRemoteWorkspaceParty>(Item(i)))
            if (party->Name().compare(AName, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
                return party;
    return nullptr;
}

TMarletRemoteWorkspaceTenant* TMarletRemoteWorkspaceTenantList::Find(const QString& AName) const
{
    return DataCast<TMarletRemoteWorkspaceTenant>(FindParty(AName, false));
}

// Case is ignored, so a login as "ADMIN" reaches the user "admin"; ValidateUser and
// CreateDefaultAdminUser depend on this.
TMarletRemoteWorkspaceUser* TMarletRemoteWorkspaceUserList::Find(const QString& AName) const
{
    return DataCast<TMarletRemoteWorkspaceUser>(FindParty(AName, false));
}

TMarletRemoteWorkspaceUserGroup* TMarletRemoteWorkspaceUserGroupList::Find(const QString& AName) const
{
    return DataCast<TMarletRemoteWorkspaceUserGroup>(FindParty(AName, true));
}

// ---------------------------------------------------------------------------
// Policies

QString TMarletRemoteWorkspacePolicy::GetValueAsText(int32_t AValue) const
{
    // The first entry with this number wins; a number without an entry gives an empty text.
    for (const TMarletRemoteWorkspacePolicyValue& value : PolicyValues)
        if (value.Value == AValue)
            return value.ValueText;
    return QString();
}

// Does not look for an existing policy of that name: Find returns the first match, so a second one
// would never be found by name. The returned reference lets the caller complete the stored policy,
// for example its PolicyValues, which are not set here.
TMarletRemoteWorkspacePolicy& TMarletRemoteWorkspacePolicyManager::Add(const QString& APolicyName,
                                                                       const QString& APolicyText,
                                                                       const QString& APolicyParent,
                                                                       int32_t APolicyGroup,
                                                                       int32_t APolicyDefaultValue)
{
    TMarletRemoteWorkspacePolicy policy;
    policy.PolicyName = APolicyName;
    policy.PolicyText = APolicyText;
    policy.PolicyParent = APolicyParent;
    policy.PolicyGroup = APolicyGroup;
    policy.PolicyDefaultValue = APolicyDefaultValue;
    FPolicies.push_back(std::move(policy));
    return FPolicies.back();
}

// Exact comparison, with case. The pointer leads into the manager's own container, so it is meant
// for immediate use.
const TMarletRemoteWorkspacePolicy* TMarletRemoteWorkspacePolicyManager::Find(const QString& APolicyName) const
{
    for (const TMarletRemoteWorkspacePolicy& policy : FPolicies)
        if (policy.PolicyName == APolicyName)
            return &policy;
    return nullptr;
}

namespace MarletRemoteWorkspace_ {
// Users and groups have separate lists on each file. Any other party, a tenant for instance, has
// none and gets null, which the callers treat as no access.
TMarletRemoteWorkspaceAccessList* AccessListFor(const TMarletRemoteWorkspaceParty* AParty,
                                                const TMarletRemoteWorkspaceAbstractFile* AFile)
{
    if (DataCast<TMarletRemoteWorkspaceUser>(AParty))
        return AFile->UserAccess();
    if (DataCast<TMarletRemoteWorkspaceUserGroup>(AParty))
        return AFile->UserGroupAccess();
    return nullptr;
}
} // namespace MarletRemoteWorkspace_

// The value set on this very file, without groups or parent folders. 0 stands for nothing set,
// whether the entry, the permission or the party is missing; GetDeepValue takes it as a sign to
// look further.
int32_t TMarletRemoteWorkspacePolicyManager::GetValue(const TMarletRemoteWorkspaceParty* AParty,
                                                      const TMarletRemoteWorkspaceAbstractFile* AFile,
                                                      const QString& APolicyName) const
{
    // A disabled party counts as having no value, though its entries stay stored and take effect
    // again once it is enabled.
    if (!AFile || !AParty || !AParty->Enabled())
        return 0;
    TMarletRemoteWorkspaceAccessList* list = MarletRemoteWorkspace_::AccessListFor(AParty, AFile);
    TMarletRemoteWorkspaceAccess* access = list ? list->Find(AParty) : nullptr;
    TMarletRemoteWorkspacePermission* permission = access ? access->Permissions()->Find(APolicyName) : nullptr;
    return permission ? permission->Value() : 0;
}

// Changes a value in an existing access entry. The entry itself must have been added before:
// without one, the call returns and sets nothing.
void TMarletRemoteWorkspacePolicyManager::SetValue(const TMarletRemoteWorkspaceParty* AParty,
                                                   TMarletRemoteWorkspaceAbstractFile* AFile,
                                                   const QString& APolicyName, int32_t APolicyValue)
{
    if (!AFile || !AParty)
        return;
    TMarletRemoteWorkspaceAccessList* list = MarletRemoteWorkspace_::AccessListFor(AParty, AFile);
    TMarletRemoteWorkspaceAccess* access = list ? list->Find(AParty) : nullptr;
    if (!access)
        return;
    TMarletRemoteWorkspacePermissionList* permissions = access->Permissions();
    TMarletRemoteWorkspacePermission* permission = permissions->Find(APolicyName);
    // Values below 1 are not stored; the permission is removed, so that 0 and not set are one and
    // the same. Setting 0 where nothing was set changes nothing.
    if (APolicyValue < 1) {
        if (permission)
            permissions->Remove(permission);
        return;
    }
    if (permission) {
        permission->SetValue(APolicyValue);
        return;
    }
    // Name and value are filled in before Add, so the list never holds a permission without a
    // policy name.
    permission = NewDataObject<TMarletRemoteWorkspacePermission>(permissions);
    permission->SetPolicyName(APolicyName);
    permission->SetValue(APolicyValue);
    permissions->Add(permission);
}

// Finds the value in force. Each step up the tree also switches to the parent policy: with P whose
// parent is Q, a document is asked for P, its folder for Q, and so on. If the document has nothing
// and the folder has Q at 2, the result is 2. The first level with a value other than 0 decides.
int32_t TMarletRemoteWorkspacePolicyManager::GetDeepValue(const TMarletRemoteWorkspaceParty* AParty,
                                                          const TMarletRemoteWorkspaceAbstractFile* AFile,
                                                          const QString& APolicyName) const
{
    // Null for a group, so the group branch below is skipped then; the nested call made for a
    // group thus cannot nest any further.
    const auto* user = DataCast<TMarletRemoteWorkspaceUser>(AParty);
    QString name = APolicyName;
    // Each round goes one level up the tree, so the walk ends at the root.
    for (const TMarletRemoteWorkspaceAbstractFile* file = AFile;; file = file->Parent()) {
        const TMarletRemoteWorkspacePolicy* policy = Find(name);
        // -1 marks a policy name that is not registered, and is distinct from 0. It can also come
        // up further along the way, when a policy names a parent that nobody added.
        if (!policy)
            return -1;
        // Past the root, the default of the policy reached by then applies, which may be an
        // ancestor of the one asked for. A null AFile gives the default of the policy itself at
        // once.
        if (!file)
            return policy->PolicyDefaultValue;
        int32_t value = GetValue(AParty, file, name);
        // The user's own value on this file takes precedence; groups are asked only when there is
        // none.
        if (value == 0 && user) {
            TMarletRemoteWorkspaceAccessList* groups = file->UserGroupAccess();
            for (int32_t i = 0; i < groups->Count(); ++i) {
                const auto* access = DataCast<TMarletRemoteWorkspaceUserGroupAccess>(groups->Item(i));
                const TMarletRemoteWorkspaceUserGroup* group = access ? access->UserGroup() : nullptr;
                // Only groups that have an entry on this file are looked at, and of those only the
                // ones that list the user as a member.
                if (!group || !group->Members()->Contains(user))
                    continue;
                // The group runs through the same walk from this file upwards, down to its
                // default. A default other than 0 therefore settles the matter here, before the
                // user's own entries on higher levels are asked.
                const int32_t groupValue = GetDeepValue(group, file, name);
                // The highest group value wins: groups with 1 and 3 give 3. As the value starts at
                // 0, a group result of -1 is ignored.
                if (groupValue >= value)
                    value = groupValue;
            }
        }
        if (value != 0)
            return value;
        // Must follow the lookup on this level and precede the step to the parent, since file and
        // policy move up together.
        name = policy->PolicyParent;
    }
}

// ---------------------------------------------------------------------------
// The workspace

QString TMarletRemoteWorkspace::InitialAdminPassword()
{
    return MarletRemoteWorkspace_::GInitialAdminPassword;
}

// To be called before CreateDefaultAdminUser, which takes the password over into the account.
void TMarletRemoteWorkspace::SetInitialAdminPassword(const QString& APassword)
{
    MarletRemoteWorkspace_::GInitialAdminPassword = APassword;
}

// Leaves an existing account of this name untouched, in any spelling of its case, so calling it
// again neither adds a second admin nor resets a password.
void TMarletRemoteWorkspace::CreateDefaultAdminUser()
{
    if (FUsers->Find(QStringLiteral("admin")))
        return;
    auto* admin = NewDataObject<TMarletRemoteWorkspaceUser>(FUsers);
    admin->SetName(QStringLiteral("admin"));
    admin->SetEnabled(true);
    admin->SetAdmin(true);
    // Stores a verifier made from the password. The account has no tenant, and the right to change
    // its password stays at the false of InitProperties.
    admin->SetPassword(InitialAdminPassword());
    FUsers->Add(admin);
}

bool TMarletRemoteWorkspace::ValidateUser(const QString& UserName, const QString& Password) const
{
    const TMarletRemoteWorkspaceUser* user = FUsers->Find(UserName);
    // An unknown user costs a verification too, so that the answer's time
    // does not tell which names exist.
    static const QString sDummy = platform::MakePasswordVerifier(QStringLiteral("-"));
    // The result is dropped on purpose; the call is made for the time it takes. Returning right
    // away would undo the equal timing.
    if (!user) {
        platform::CheckPasswordVerifier(sDummy, Password);
        return false;
    }
    // The password is checked before Enabled, so a disabled account takes as long to answer as an
    // enabled one with a wrong password.
    return user->CheckPassword(Password) && user->Enabled();
}

// Goes through both lists of the file and then the whole tree below it. The inner loop runs
// backwards because Delete shifts the later entries.
void TMarletRemoteWorkspace::DeleteAccessesOf(TMarletRemoteWorkspaceAbstractFile* AFile,
                                              const TMarletRemoteWorkspaceParty* AParty)
{
    for (TMarletRemoteWorkspaceAccessList* list : {AFile->UserAccess(), AFile->UserGroupAccess()})
        for (int32_t i = list->Count() - 1; i >= 0; --i)
            if (list->Items(i)->Party() == AParty)
                list->Delete(i);
    if (auto* folder = DataCast<TMarletRemoteWorkspaceAbstractFolder>(AFile)) {
        for (int32_t i = 0; i < folder->Folders()->Count(); ++i)
            DeleteAccessesOf(folder->Folders()->Items(i), AParty);
        for (int32_t i = 0; i < folder->Documents()->Count(); ++i)
            DeleteAccessesOf(folder->Documents()->Items(i), AParty);
    }
}

// Clears what refers to a party about to be freed, depending on its class: users leave the groups'
// members, groups leave the users' memberships, and both lose their access entries. A tenant has
// no entries but is named by users, groups and folders.
void TMarletRemoteWorkspace::ReleaseReferencesTo(const TMarletRemoteWorkspaceParty* AParty)
{
    // FReleasing is set while the workspace itself is torn down; its parties still call in then,
    // although the lists and the file space are already gone or going. The null checks cover the
    // time before all of them exist.
    if (FReleasing || !AParty || !FUsers || !FUserGroups || !FFileSpace)
        return;
    if (const auto* user = DataCast<TMarletRemoteWorkspaceUser>(AParty)) {
        for (int32_t i = 0; i < FUserGroups->Count(); ++i)
            if (auto* group = DataCast<TMarletRemoteWorkspaceUserGroup>(FUserGroups->Item(i)))
                group->Members()->Remove(user);
        // Has to happen before the user is gone, as the entries are found by comparing their party
        // pointer with it.
        DeleteAccessesOf(FFileSpace, user);
    } else if (const auto* group = DataCast<TMarletRemoteWorkspaceUserGroup>(AParty)) {
        for (int32_t i = 0; i < FUsers->Count(); ++i)
            if (auto* member = DataCast<TMarletRemoteWorkspaceUser>(FUsers->Item(i)))
                member->Memberships()->Remove(group);
        DeleteAccessesOf(FFileSpace, group);
    } else if (const auto* tenant = DataCast<TMarletRemoteWorkspaceTenant>(AParty)) {
        for (int32_t i = 0; i < FUsers->Count(); ++i)
            if (auto* user = DataCast<TMarletRemoteWorkspaceUser>(FUsers->Item(i)))
                if (user->Tenant() == tenant) {
                    user->SetTenant(nullptr);
                    // The admin right goes with the tenant. Otherwise the tenant's admin would be
                    // left as an admin without a tenant, just like the default admin.
                    user->SetAdmin(false);
                }
        for (int32_t i = 0; i < FUserGroups->Count(); ++i)
            if (auto* group = DataCast<TMarletRemoteWorkspaceUserGroup>(FUserGroups->Item(i)))
                if (group->Tenant() == tenant)
                    group->SetTenant(nullptr);
        for (int32_t i = 0; i < FFileSpace->Folders()->Count(); ++i)
            if (FFileSpace->Folders()->Items(i)->Tenant() == tenant)
                FFileSpace->Folders()->Items(i)->SetTenant(nullptr);
    }
}

// The lists of parties and the file space are made here once and then filled by ReadProperties;
// until the last one exists, ReleaseReferencesTo does nothing.
void TMarletRemoteWorkspace::InitProperties()
{
    TMarletDataStorage::InitProperties();
    FDataformatVersion = DataFormat();
    FPolicyManager = std::make_unique<TMarletRemoteWorkspacePolicyManager>(this);
    FTenants = NewDataList<TMarletRemoteWorkspaceTenantList>(this, true);
    FUsers = NewDataList<TMarletRemoteWorkspaceUserList>(this, true);
    FUserGroups = NewDataList<TMarletRemoteWorkspaceUserGroupList>(this, true);
    FFileSpace = NewDataObject<TMarletRemoteWorkspaceFileSpace>(this);
}

void TMarletRemoteWorkspace::FreeProperties()
{
    // Must be set before the first Release: each user, group or tenant freed below calls
    // ReleaseReferencesTo, which would otherwise walk through lists being destroyed.
    FReleasing = true;
    // The file space first: its access entries refer to the parties.
    Release(FFileSpace);
    FFileSpace = nullptr;
    // Each pointer is nulled right after its release, so nothing called while the next list is
    // freed can reach the one already gone.
    Release(FUserGroups);
    FUserGroups = nullptr;
    Release(FUsers);
    FUsers = nullptr;
    Release(FTenants);
    FTenants = nullptr;
    FPolicyManager.reset();
    TMarletDataStorage::FreeProperties();
}

void TMarletRemoteWorkspace::Reset()
{
    TMarletDataStorage::Reset();
    FDataformatVersion = DataFormat();
    // FTenants stands for all three lists, as InitProperties creates them together; the test
    // covers a Reset while they do not exist.
    if (FTenants) {
        FTenants->Clear();
        FUsers->Clear();
        FUserGroups->Clear();
    }
}

// The format is checked before the lists are read, so data from a newer program is refused before
// any of its parties reach this workspace.
void TMarletRemoteWorkspace::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
    FDataformatVersion = AReader.ReadString(QStringLiteral("DataformatRelease"), QString());
    // Negative means the data is newer than this program: with own format 2.1, data of 2.3 is
    // refused, while 2.1 and 2.0 are read.
    if (CompareVersions(DataFormat(), FDataformatVersion) < 0)
        throw MarletRemoteWorkspace::EDataFormatError(
            platform::ResStr(MarletRemoteWorkspace_::SNewDataFormat).arg(FDataformatVersion, DataFormat()));
    AReader.ReadDataList(QStringLiteral("Tenants"), FTenants);
    AReader.ReadDataList(QStringLiteral("Users"), FUsers);
    AReader.ReadDataList(QStringLiteral("UserGroups"), FUserGroups);
    // These loops check the class of each item, as the accessors of the party lists promise no
    // more than a party.
    for (int32_t i = 0; i < FTenants->Count(); ++i)
        CheckedDataCast<TMarletRemoteWorkspaceTenant>(FTenants->Item(i));
    for (int32_t i = 0; i < FUsers->Count(); ++i)
        CheckedDataCast<TMarletRemoteWorkspaceUser>(FUsers->Item(i));
    for (int32_t i = 0; i < FUserGroups->Count(); ++i)
        CheckedDataCast<TMarletRemoteWorkspaceUserGroup>(FUserGroups->Item(i));
    FFileSpace = AReader.ReadDataObjectAs<TMarletRemoteWorkspaceFileSpace>(QStringLiteral("Filespace"), FFileSpace);
    // Needs the file space just read, whose entries it converts.
    FixPermissions();
    // From here on the content counts as being in the program's own format, which is also what
    // WriteProperties stores, whatever was read.
    FDataformatVersion = DataFormat();
}

void TMarletRemoteWorkspace::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
    // Writes the program's format and not the field, so saved data always bears the format it was
    // written in.
    AWriter.WriteString(QStringLiteral("DataformatRelease"), DataFormat());
    AWriter.WriteDataList(QStringLiteral("Tenants"), FTenants);
    AWriter.WriteDataList(QStringLiteral("Users"), FUsers);
    AWriter.WriteDataList(QStringLiteral("UserGroups"), FUserGroups);
    AWriter.WriteDataObject(QStringLiteral("Filespace"), FFileSpace);
}

// Raises level 2 of the listed editing policies to 3 in the user and group entries of the file
// space. A second run finds no such 2 left and changes nothing.
void TMarletRemoteWorkspace::FixPermissions()
{
    if (!FFileSpace)
        return;
    for (TMarletRemoteWorkspaceAccessList* list : {FFileSpace->UserAccess(), FFileSpace->UserGroupAccess()})
        for (int32_t i = 0; i < list->Count(); ++i) {
            TMarletRemoteWorkspacePermissionList* permissions = list->Items(i)->Permissions();
            for (int32_t j = 0; j < permissions->Count(); ++j) {
                TMarletRemoteWorkspacePermission* permission = permissions->Items(j);
                // Other levels keep their meaning and are passed over before any name is compared.
                if (permission->Value() != 2)
                    continue;
                for (const char* name : MarletRemoteWorkspace_::kEditPolicies)
                    if (permission->PolicyName() == QLatin1String(name)) {
                        // Uses the unlogged setter, since this is part of loading, where
                        // ReadProperties sets its fields directly as well.
                        permission->SetValueUnlogged(3);
                        break;
                    }
            }
        }
}

// Registers the concrete classes that workspace data consists of; the shared bases for party,
// access and file are not listed. A new stored class belongs in this list and in the one of
// FinalizeMarletRemoteWorkspace.
void InitializeMarletRemoteWorkspace()
{
    for (TMarletDataClass cls :
         {TMarletRemoteWorkspaceDocument::StaticDataClass(), TMarletRemoteWorkspaceFileSpace::StaticDataClass(),
          TMarletRemoteWorkspaceFolder::StaticDataClass(), TMarletRemoteWorkspacePermission::StaticDataClass(),
          TMarletRemoteWorkspaceTenant::StaticDataClass(), TMarletRemoteWorkspaceUser::StaticDataClass(),
          TMarletRemoteWorkspaceUserAccess::StaticDataClass(), TMarletRemoteWorkspaceUserGroup::StaticDataClass(),
          TMarletRemoteWorkspaceUserGroupAccess::StaticDataClass()})
        GetDataClassRegistry()->AddClass(cls);
}

// Takes back exactly the registrations made above, so both lists must name the same classes.
void FinalizeMarletRemoteWorkspace()
{
    for (TMarletDataClass cls :
         {TMarletRemoteWorkspaceDocument::StaticDataClass(), TMarletRemoteWorkspaceFileSpace::StaticDataClass(),
          TMarletRemoteWorkspaceFolder::StaticDataClass(), TMarletRemoteWorkspacePermission::StaticDataClass(),
          TMarletRemoteWorkspaceTenant::StaticDataClass(), TMarletRemoteWorkspaceUser::StaticDataClass(),
          TMarletRemoteWorkspaceUserAccess::StaticDataClass(), TMarletRemoteWorkspaceUserGroup::StaticDataClass(),
          TMarletRemoteWorkspaceUserGroupAccess::StaticDataClass()})
        GetDataClassRegistry()->RemoveClass(cls);
}
