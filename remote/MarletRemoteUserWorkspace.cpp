/*
 * Reads, writes and searches a user's profile, which is a set of names and flags plus a tree of
 * folders and documents that carry named policy values. Reading starts at the profile and runs
 * down through file space, permissions, sub-folders and documents; all of them share one read
 * scope from MarletRemoteUtils, which refuses an object that turns up in two places. Each
 * WriteProperties puts its fields out in the order in which the matching ReadProperties takes
 * them, so the two must change together. Policy queries look a file up in the tree by its ID and
 * then ask that file's own permission list.
 */
#include "remote/MarletRemoteUserWorkspace.h"

#include "foundation/MarletClassReg.h"
#include "remote/MarletRemoteUtils.h"

namespace MarletRemoteUserWorkspace_ {

const QString STooDeep = QStringLiteral("Die Antwort des Servers ist ungültig: die Ordner sind tiefer als %1 Ebenen verschachtelt.");

// Number of folder reads in progress on this thread, raised and lowered by Nesting in
// TMarletRemoteUserWorkspaceAbstractFolder::ReadProperties. Being thread-local, it keeps profiles
// read at the same time on two threads from adding to each other's depth.
thread_local int tFolderDepth = 0;

// Every class of a profile marks itself while it is read.
const std::vector<TMarletPersistentClass>& ProfileClasses()
{
    // The abstract file stands for documents and folders too, because ReadOwnedItems tests with
    // InheritsFrom. ReadOwnedItems deletes a rejected item only if its class is covered here, so a
    // class may be added only if its ReadProperties marks the object.
    static const std::vector<TMarletPersistentClass> classes = {
        TMarletRemoteUserWorkspacePermission::StaticClassInfo(),
        TMarletRemoteUserWorkspaceAbstractFile::StaticClassInfo()};
    return classes;
}


} // namespace MarletRemoteUserWorkspace_


// ---------------------------------------------------------------------------
// Permissions

TMarletRemoteUserWorkspacePermission::TMarletRemoteUserWorkspacePermission(const QString& APolicyName,
                                                                           int32_t APolicyValue)
    : FPolicyName(APolicyName), FPolicyValue(APolicyValue)
{
}

void TMarletRemoteUserWorkspacePermission::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteString(FPolicyName);
    Writer.WriteLongInt(FPolicyValue);
}

void TMarletRemoteUserWorkspacePermission::ReadProperties(TMarletObjectReader& Reader)
{
    // The mark ends when the method returns or throws. It is what entitles this class to its place
    // in ProfileClasses.
    const MarletRemoteUtils::TRemoteReadScope::Reading reading(this);
    FPolicyName = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
    FPolicyValue = Reader.ReadLongInt();
}

TMarletRemoteUserWorkspacePermission* TMarletRemoteUserWorkspacePermissionList::Items(int32_t Index) const
{
    // The cast is unchecked. It rests on ReadProperties admitting nothing but permissions, so code
    // that adds items itself has to keep to the same rule.
    return static_cast<TMarletRemoteUserWorkspacePermission*>(GetItem(Index));
}

TMarletRemoteUserWorkspacePermission* TMarletRemoteUserWorkspacePermissionList::Find(const QString& APolicyName) const
{
    // Reading refuses the same object twice, but not two permissions with one name. If the list
    // holds "Read" and then "READ", the lower index decides for either spelling.
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i) && MarletRemoteUtils::SameTextAscii(Items(i)->PolicyName(), APolicyName))
            return Items(i);
    return nullptr;
}

void TMarletRemoteUserWorkspacePermissionList::ReadProperties(TMarletObjectReader& Reader)
{
    MarletRemoteUtils::ReadOwnedItems(*this, Reader, TMarletRemoteUserWorkspacePermission::StaticClassInfo(), MarletRemoteUserWorkspace_::ProfileClasses());
}

// ---------------------------------------------------------------------------
// Files

TMarletRemoteUserWorkspaceAbstractFile::TMarletRemoteUserWorkspaceAbstractFile()
    : FPermissions(std::make_unique<TMarletRemoteUserWorkspacePermissionList>())
{
}

TMarletRemoteUserWorkspaceAbstractFile::~TMarletRemoteUserWorkspaceAbstractFile() = default;

int32_t TMarletRemoteUserWorkspaceAbstractFile::GetPolicyValue(const QString& APolicyName) const
{
    const TMarletRemoteUserWorkspacePermission* permission = FPermissions->Find(APolicyName);
    // A stored value of -1 cannot be told apart from a missing permission.
    return permission ? permission->PolicyValue() : -1;
}

void TMarletRemoteUserWorkspaceAbstractFile::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteGuid(FID);
    Writer.WriteObjectProperties(FPermissions.get());
}

void TMarletRemoteUserWorkspaceAbstractFile::ReadProperties(TMarletObjectReader& Reader)
{
    // For a folder this is a second mark on the same object, as the folder has already marked
    // itself; the marks are counted, so the end of this one leaves the folder's own in place.
    const MarletRemoteUtils::TRemoteReadScope::Reading reading(this);
    FID = Reader.ReadGuid();
    FPermissions->ReadProperties(Reader);
}

TMarletRemoteUserWorkspaceAbstractFile* TMarletRemoteUserWorkspaceAbstractFileList::Find(const TGUID& AnID) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        // The list may hold null entries, so the pointer is tested before its ID is read.
        auto* file = static_cast<TMarletRemoteUserWorkspaceAbstractFile*>(GetItem(i));
        if (file && file->ID() == AnID)
            return file;
    }
    return nullptr;
}

void TMarletRemoteUserWorkspaceAbstractFileList::ReadItems(TMarletObjectReader& Reader, TMarletPersistentClass ItemClass)
{
    // The derived list chooses ItemClass, and that choice is what makes the static casts in its
    // Items and Find hold for everything that was read.
    MarletRemoteUtils::ReadOwnedItems(*this, Reader, ItemClass, MarletRemoteUserWorkspace_::ProfileClasses());
}

void TMarletRemoteUserWorkspaceDocument::WriteProperties(TMarletObjectWriter& Writer)
{
    inherited::WriteProperties(Writer);
    Writer.WriteString(FDescription);
    Writer.WriteString(FName);
}

void TMarletRemoteUserWorkspaceDocument::ReadProperties(TMarletObjectReader& Reader)
{
    inherited::ReadProperties(Reader);
    FDescription = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
    FName = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
}

TMarletRemoteUserWorkspaceDocument* TMarletRemoteUserWorkspaceDocumentList::Items(int32_t Index) const
{
    return static_cast<TMarletRemoteUserWorkspaceDocument*>(GetItem(Index));
}

TMarletRemoteUserWorkspaceDocument* TMarletRemoteUserWorkspaceDocumentList::Find(const TGUID& AnID) const
{
    // The base class searches by ID alone; the downcast holds as long as the list has only
    // documents in it.
    return static_cast<TMarletRemoteUserWorkspaceDocument*>(TMarletRemoteUserWorkspaceAbstractFileList::Find(AnID));
}

void TMarletRemoteUserWorkspaceDocumentList::ReadProperties(TMarletObjectReader& Reader)
{
    ReadItems(Reader, TMarletRemoteUserWorkspaceDocument::StaticClassInfo());
}

// ---------------------------------------------------------------------------
// Folders

TMarletRemoteUserWorkspaceAbstractFolder::TMarletRemoteUserWorkspaceAbstractFolder()
    : FDocuments(std::make_unique<TMarletRemoteUserWorkspaceDocumentList>()),
      FFolders(std::make_unique<TMarletRemoteUserWorkspaceFolderList>())
{
}

// Defined here rather than in the class because the folder list is only forward-declared there,
// and unique_ptr needs the complete type to delete it.
TMarletRemoteUserWorkspaceAbstractFolder::~TMarletRemoteUserWorkspaceAbstractFolder() = default;

TMarletRemoteUserWorkspaceDocument* TMarletRemoteUserWorkspaceAbstractFolder::FindDocument(const TGUID& AnID) const
{
    if (TMarletRemoteUserWorkspaceDocument* document = FDocuments->Find(AnID))
        return document;
    // The recursion goes as deep as the folders nest. Reading keeps that within MaxFolderDepth,
    // while folders added by other code are not counted.
    for (int32_t i = 0; i < FFolders->Count(); ++i)
        if (FFolders->Items(i))
            if (TMarletRemoteUserWorkspaceDocument* document = FFolders->Items(i)->FindDocument(AnID))
                return document;
    return nullptr;
}

TMarletRemoteUserWorkspaceFolder* TMarletRemoteUserWorkspaceAbstractFolder::FindFolder(const TGUID& AnID) const
{
    // A folder does not compare its own ID, only those below it, so a caller that may be asking
    // for the starting folder has to test that one itself.
    if (TMarletRemoteUserWorkspaceFolder* folder = FFolders->Find(AnID))
        return folder;
    for (int32_t i = 0; i < FFolders->Count(); ++i)
        if (FFolders->Items(i))
            if (TMarletRemoteUserWorkspaceFolder* folder = FFolders->Items(i)->FindFolder(AnID))
                return folder;
    return nullptr;
}

TMarletRemoteUserWorkspaceAbstractFile* TMarletRemoteUserWorkspaceAbstractFolder::FindFile(const TGUID& AnID) const
{
    // Folders win over documents: if an ID occurs twice, a folder deep in the tree is returned
    // before a document that lies directly here.
    if (TMarletRemoteUserWorkspaceFolder* folder = FindFolder(AnID))
        return folder;
    return FindDocument(AnID);
}

void TMarletRemoteUserWorkspaceAbstractFolder::Clear()
{
    // Only the children go. The folder keeps its own ID and permissions, so policy queries on the
    // folder itself still find their values.
    FDocuments->Clear(true);
    FFolders->Clear(true);
}

void TMarletRemoteUserWorkspaceAbstractFolder::WriteProperties(TMarletObjectWriter& Writer)
{
    inherited::WriteProperties(Writer);
    Writer.WriteObjectProperties(FFolders.get());
    Writer.WriteObjectProperties(FDocuments.get());
}

void TMarletRemoteUserWorkspaceAbstractFolder::ReadProperties(TMarletObjectReader& Reader)
{
    using MarletRemoteUserWorkspace_::tFolderDepth;
    // Joins the scope of the profile if there is one, and opens its own when a folder is read
    // alone. It has to be declared before nesting, so that it is destroyed after it and EndRead
    // still finds the record of marks.
    MarletRemoteUtils::TRemoteReadScope scope;
    // The test comes before the increment and the file space counts as a level. With a limit of 64
    // the file space enters at depth 0 and a folder n levels below it at depth n, so level 63 is
    // still read and level 64 throws.
    if (tFolderDepth >= MaxFolderDepth)
        throw EMarletRemoteError(MarletRemoteUserWorkspace_::STooDeep.arg(MaxFolderDepth),
                                 MarletRemoteUtils::RemoteErrorBadAnswer);
    // Ties depth and mark to the stack frame, so that both are undone when a nested read throws.
    // Otherwise later profiles on this thread would start with a depth above 0.
    struct Nesting
    {
        const TMarletObject* Folder;
        explicit Nesting(const TMarletObject* AFolder) : Folder(AFolder)
        {
            ++tFolderDepth;
            // Set before any child is read, so that a folder whose own list names it, directly or
            // further down, is refused by Claim instead of becoming its own owner.
            MarletRemoteUtils::TRemoteReadScope::BeginRead(Folder);
        }
        ~Nesting()
        {
            MarletRemoteUtils::TRemoteReadScope::EndRead(Folder);
            --tFolderDepth;
        }
    } nesting(this);
    inherited::ReadProperties(Reader);
    // This is where the recursion happens: each folder in the list comes back into this method one
    // level deeper. Folders have to be read before documents, as WriteProperties puts them out.
    FFolders->ReadProperties(Reader);
    FDocuments->ReadProperties(Reader);
}

void TMarletRemoteUserWorkspaceFolder::WriteProperties(TMarletObjectWriter& Writer)
{
    inherited::WriteProperties(Writer);
    Writer.WriteString(FName);
    Writer.WriteString(FTenant);
}

void TMarletRemoteUserWorkspaceFolder::ReadProperties(TMarletObjectReader& Reader)
{
    inherited::ReadProperties(Reader);
    // Name and tenant follow the whole content of the folder, so they are not yet set while its
    // sub-folders and documents are being read.
    FName = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
    FTenant = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
}

TMarletRemoteUserWorkspaceFolder* TMarletRemoteUserWorkspaceFolderList::Items(int32_t Index) const
{
    return static_cast<TMarletRemoteUserWorkspaceFolder*>(GetItem(Index));
}

TMarletRemoteUserWorkspaceFolder* TMarletRemoteUserWorkspaceFolderList::Find(const TGUID& AnID) const
{
    return static_cast<TMarletRemoteUserWorkspaceFolder*>(TMarletRemoteUserWorkspaceAbstractFileList::Find(AnID));
}

void TMarletRemoteUserWorkspaceFolderList::ReadProperties(TMarletObjectReader& Reader)
{
    ReadItems(Reader, TMarletRemoteUserWorkspaceFolder::StaticClassInfo());
}

// ---------------------------------------------------------------------------
// The profile

TMarletRemoteUserWorkspace::TMarletRemoteUserWorkspace()
    : FFileSpace(std::make_unique<TMarletRemoteUserWorkspaceFileSpace>())
{
}

TMarletRemoteUserWorkspace::~TMarletRemoteUserWorkspace() = default;

std::vector<TMarletPersistentClass> TMarletRemoteUserWorkspace::WireClasses()
{
    // The file space is left out because it is not created from the message: the profile makes it
    // itself and calls its ReadProperties directly.
    return {TMarletRemoteUserWorkspacePermission::StaticClassInfo(),
            TMarletRemoteUserWorkspaceDocument::StaticClassInfo(),
            TMarletRemoteUserWorkspaceFolder::StaticClassInfo()};
}

void TMarletRemoteUserWorkspace::Clear()
{
    FFileSpace->Clear();
}

int32_t TMarletRemoteUserWorkspace::GetPolicyValue(const TGUID& AnID, const QString& APolicyName) const
{
    // The flag is tested before the lookup, so an administrator gets 127 even for an ID or policy
    // name that does not exist.
    if (FAdmin)
        return 127;
    // FindFile looks only below the file space, so the root's own ID needs this separate test.
    const TMarletRemoteUserWorkspaceAbstractFile* file =
        AnID == FFileSpace->ID() ? FFileSpace.get() : FFileSpace->FindFile(AnID);
    return file ? file->GetPolicyValue(APolicyName) : -1;
}

int32_t TMarletRemoteUserWorkspace::GetPolicyValue(const TMarletRemoteUserWorkspaceAbstractFile* AFile,
                                                   const QString& APolicyName) const
{
    if (FAdmin)
        return 127;
    // Goes by ID through this profile's tree and ignores the permissions stored in AFile, so a
    // file from another profile gives -1 unless its ID is found here.
    return AFile ? GetPolicyValue(AFile->ID(), APolicyName) : -1;
}

void TMarletRemoteUserWorkspace::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteString(FUserName);
    Writer.WriteString(FLastname);
    Writer.WriteString(FMiddleName);
    Writer.WriteString(FFirstName);
    Writer.WriteString(FEMail);
    Writer.WriteString(FSite);
    Writer.WriteObjectProperties(FFileSpace.get());
    Writer.WriteBoolean(FAdmin);
    Writer.WriteString(FTenant);
    Writer.WriteBoolean(FCanChangePassword);
}

void TMarletRemoteUserWorkspace::ReadProperties(TMarletObjectReader& Reader)
{
    // The outermost scope of a profile read. It lasts to the end of the method, so an object is
    // recognised as a repeat anywhere in the profile and not just within one list.
    MarletRemoteUtils::TRemoteReadScope scope;
    TMarletReader& reader = Reader.Reader();
    // Nothing is stored in the fields until the last value has been read. The index is the place
    // in the message, from 0 for the user name to 5 for the site.
    QString texts[6];
    for (QString& text : texts)
        text = MarletRemoteUtils::ReadLimitedString(reader);
    auto fileSpace = std::make_unique<TMarletRemoteUserWorkspaceFileSpace>();
    fileSpace->ReadProperties(Reader);
    const bool admin = reader.ReadBoolean();
    const QString tenant = MarletRemoteUtils::ReadLimitedString(reader);
    const bool canChangePassword = reader.ReadBoolean();
    FUserName = texts[0];
    FLastname = texts[1];
    FMiddleName = texts[2];
    FFirstName = texts[3];
    FEMail = texts[4];
    FSite = texts[5];
    // The former file space is destroyed here, so pointers obtained from FileSpace() before a
    // successful read must not be used after it.
    FFileSpace = std::move(fileSpace);
    FAdmin = admin;
    FTenant = tenant;
    FCanChangePassword = canChangePassword;
}

void InitializeMarletRemoteUserWorkspace()
{
    ClassRegistry()->AddClass(TMarletRemoteUserWorkspacePermission::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletRemoteUserWorkspaceDocument::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletRemoteUserWorkspaceFolder::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletRemoteUserWorkspace::StaticClassInfo());
}

void FinalizeMarletRemoteUserWorkspace()
{
    // During shutdown the registry may already be gone, and then there is nothing to take the
    // classes out of.
    if (!TMarletClassRegistry::Exists())
        return;
    ClassRegistry()->RemoveClass(TMarletRemoteUserWorkspace::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletRemoteUserWorkspaceFolder::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletRemoteUserWorkspaceDocument::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletRemoteUserWorkspacePermission::StaticClassInfo());
}
