#pragma once
// The profile a plan server sends at login: the user's names and flags and
// the part of the server's file space the user may see, with the user's
// policy values on every folder and document. Lists own their items; when
// read from an answer they are checked: every item is of the list's class,
// appears once in the message, and folders nest at most MaxFolderDepth deep.
#include "foundation/MarletLists.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TMarletRemoteUserWorkspacePermission : public TMarletPersistent
{
    MARLET_CLASS(TMarletRemoteUserWorkspacePermission, TMarletPersistent)
public:
    TMarletRemoteUserWorkspacePermission() = default;
    TMarletRemoteUserWorkspacePermission(const QString& APolicyName, int32_t APolicyValue);

    const QString& PolicyName() const { return FPolicyName; }
    void SetPolicyName(const QString& Value) { FPolicyName = Value; }
    int32_t PolicyValue() const { return FPolicyValue; }
    void SetPolicyValue(int32_t Value) { FPolicyValue = Value; }

    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    QString FPolicyName;
    int32_t FPolicyValue = 255;
};

class TMarletRemoteUserWorkspacePermissionList : public TMarletArrayList
{
    MARLET_CLASS(TMarletRemoteUserWorkspacePermissionList, TMarletArrayList)
public:
    TMarletRemoteUserWorkspacePermissionList() : TMarletArrayList(true) {}

    using TMarletArrayList::Contains;
    using TMarletArrayList::Find;

    TMarletRemoteUserWorkspacePermission* Items(int32_t Index) const;
    // The first permission of that name, nil if none. Names compare without
    // regard to the case of ASCII letters, so that lower-case spellings of a
    // policy grant what the server's names grant.
    TMarletRemoteUserWorkspacePermission* Find(const QString& APolicyName) const;
    bool Contains(const QString& APolicyName) const { return Find(APolicyName) != nullptr; }

    void ReadProperties(TMarletObjectReader& Reader) override;
};

class TMarletRemoteUserWorkspaceAbstractFile : public TMarletPersistent
{
    MARLET_CLASS(TMarletRemoteUserWorkspaceAbstractFile, TMarletPersistent)
public:
    TMarletRemoteUserWorkspaceAbstractFile();
    ~TMarletRemoteUserWorkspaceAbstractFile() override;

    const TGUID& ID() const { return FID; }
    void SetID(const TGUID& Value) { FID = Value; }
    TMarletRemoteUserWorkspacePermissionList* Permissions() const { return FPermissions.get(); }

    // The value of the first permission of that name, -1 when none.
    int32_t GetPolicyValue(const QString& APolicyName) const;

    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    TGUID FID;
    std::unique_ptr<TMarletRemoteUserWorkspacePermissionList> FPermissions;
};

class TMarletRemoteUserWorkspaceAbstractFileList : public TMarletArrayList
{
    MARLET_CLASS(TMarletRemoteUserWorkspaceAbstractFileList, TMarletArrayList)
public:
    TMarletRemoteUserWorkspaceAbstractFileList() : TMarletArrayList(true) {}

    using TMarletArrayList::Find;
    TMarletRemoteUserWorkspaceAbstractFile* Find(const TGUID& AnID) const;

protected:
    // Reads items of exactly the class ItemClass (or a descendant).
    void ReadItems(TMarletObjectReader& Reader, TMarletPersistentClass ItemClass);
};

class TMarletRemoteUserWorkspaceDocument : public TMarletRemoteUserWorkspaceAbstractFile
{
    MARLET_CLASS(TMarletRemoteUserWorkspaceDocument, TMarletRemoteUserWorkspaceAbstractFile)
public:
    TMarletRemoteUserWorkspaceDocument() = default;

    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }

    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    QString FDescription;
    QString FName;
};

class TMarletRemoteUserWorkspaceDocumentList : public TMarletRemoteUserWorkspaceAbstractFileList
{
    MARLET_CLASS(TMarletRemoteUserWorkspaceDocumentList, TMarletRemoteUserWorkspaceAbstractFileList)
public:
    TMarletRemoteUserWorkspaceDocumentList() = default;

    TMarletRemoteUserWorkspaceDocument* Items(int32_t Index) const;
    TMarletRemoteUserWorkspaceDocument* Find(const TGUID& AnID) const;

    void ReadProperties(TMarletObjectReader& Reader) override;
};

class TMarletRemoteUserWorkspaceFolderList;
class TMarletRemoteUserWorkspaceFolder;

class TMarletRemoteUserWorkspaceAbstractFolder : public TMarletRemoteUserWorkspaceAbstractFile
{
    MARLET_CLASS(TMarletRemoteUserWorkspaceAbstractFolder, TMarletRemoteUserWorkspaceAbstractFile)
public:
    // How deep folders may nest in a profile read from a server.
    static constexpr int MaxFolderDepth = 64;

    TMarletRemoteUserWorkspaceAbstractFolder();
    ~TMarletRemoteUserWorkspaceAbstractFolder() override;

    TMarletRemoteUserWorkspaceDocumentList* Documents() const { return FDocuments.get(); }
    TMarletRemoteUserWorkspaceFolderList* Folders() const { return FFolders.get(); }

    // Own documents first, then depth-first through the sub-folders.
    TMarletRemoteUserWorkspaceDocument* FindDocument(const TGUID& AnID) const;
    // Own sub-folders first, then depth-first through them.
    TMarletRemoteUserWorkspaceFolder* FindFolder(const TGUID& AnID) const;
    // FindFolder, else FindDocument.
    TMarletRemoteUserWorkspaceAbstractFile* FindFile(const TGUID& AnID) const;
    void Clear();

    // The abstract file, then the folder list, then the document list.
    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    std::unique_ptr<TMarletRemoteUserWorkspaceDocumentList> FDocuments;
    std::unique_ptr<TMarletRemoteUserWorkspaceFolderList> FFolders;
};

class TMarletRemoteUserWorkspaceFolder : public TMarletRemoteUserWorkspaceAbstractFolder
{
    MARLET_CLASS(TMarletRemoteUserWorkspaceFolder, TMarletRemoteUserWorkspaceAbstractFolder)
public:
    TMarletRemoteUserWorkspaceFolder() = default;

    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    const QString& Tenant() const { return FTenant; }
    void SetTenant(const QString& Value) { FTenant = Value; }

    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    QString FName;
    QString FTenant;
};

class TMarletRemoteUserWorkspaceFolderList : public TMarletRemoteUserWorkspaceAbstractFileList
{
    MARLET_CLASS(TMarletRemoteUserWorkspaceFolderList, TMarletRemoteUserWorkspaceAbstractFileList)
public:
    TMarletRemoteUserWorkspaceFolderList() = default;

    TMarletRemoteUserWorkspaceFolder* Items(int32_t Index) const;
    TMarletRemoteUserWorkspaceFolder* Find(const TGUID& AnID) const;

    void ReadProperties(TMarletObjectReader& Reader) override;
};

// The root of the user's file space.
class TMarletRemoteUserWorkspaceFileSpace : public TMarletRemoteUserWorkspaceAbstractFolder
{
    MARLET_CLASS(TMarletRemoteUserWorkspaceFileSpace, TMarletRemoteUserWorkspaceAbstractFolder)
public:
    TMarletRemoteUserWorkspaceFileSpace() = default;
};

class TMarletRemoteUserWorkspace : public TMarletPersistent
{
    MARLET_CLASS(TMarletRemoteUserWorkspace, TMarletPersistent)
public:
    TMarletRemoteUserWorkspace();
    ~TMarletRemoteUserWorkspace() override;

    // The classes a profile in an answer may create.
    static std::vector<TMarletPersistentClass> WireClasses();

    const QString& UserName() const { return FUserName; }
    void SetUserName(const QString& Value) { FUserName = Value; }
    const QString& Lastname() const { return FLastname; }
    void SetLastname(const QString& Value) { FLastname = Value; }
    const QString& MiddleName() const { return FMiddleName; }
    void SetMiddleName(const QString& Value) { FMiddleName = Value; }
    const QString& FirstName() const { return FFirstName; }
    void SetFirstName(const QString& Value) { FFirstName = Value; }
    const QString& EMail() const { return FEMail; }
    void SetEMail(const QString& Value) { FEMail = Value; }
    const QString& Site() const { return FSite; }
    void SetSite(const QString& Value) { FSite = Value; }
    TMarletRemoteUserWorkspaceFileSpace* FileSpace() const { return FFileSpace.get(); }
    bool Admin() const { return FAdmin; }
    void SetAdmin(bool Value) { FAdmin = Value; }
    const QString& Tenant() const { return FTenant; }
    void SetTenant(const QString& Value) { FTenant = Value; }
    bool CanChangePassword() const { return FCanChangePassword; }
    void SetCanChangePassword(bool Value) { FCanChangePassword = Value; }

    bool IsAdmin() const { return FAdmin && FTenant.isEmpty(); }
    bool IsSubAdmin() const { return FAdmin && !FTenant.isEmpty(); }
    bool Available() const { return !FUserName.isEmpty(); }

    // Empties the file space; the other fields keep their values.
    void Clear();
    // 127 for an administrator or sub-administrator; else the policy value
    // of the file (the file space itself or a file found in it), -1 for a
    // file or permission that is not there.
    int32_t GetPolicyValue(const TGUID& AnID, const QString& APolicyName) const;
    int32_t GetPolicyValue(const TMarletRemoteUserWorkspaceAbstractFile* AFile, const QString& APolicyName) const;

    void WriteProperties(TMarletObjectWriter& Writer) override;
    // Reads into new parts first: a profile that fails to read leaves this
    // one as it was.
    void ReadProperties(TMarletObjectReader& Reader) override;

private:
    QString FUserName;
    QString FLastname;
    QString FMiddleName;
    QString FFirstName;
    QString FEMail;
    QString FSite;
    std::unique_ptr<TMarletRemoteUserWorkspaceFileSpace> FFileSpace;
    bool FAdmin = false;
    QString FTenant;
    bool FCanChangePassword = true;
};

void InitializeMarletRemoteUserWorkspace();
void FinalizeMarletRemoteUserWorkspace();
