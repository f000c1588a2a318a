#pragma once
// The data model of a plan server's workspace: tenants, users and user
// groups; the file space, a tree of folders and plan documents; the access
// entries that give users and groups values under named policies; and the
// storage root that holds it all in the data-object format. The client
// only registers the classes and fills the model through the workspace
// service; the loopback plan server checks its users against it.
//
// Passwords of users are kept as salted verifiers (RemotePasswords.h); the
// file name of a document is built only from parts without path separators
// or "..".
#include <QString>

#include <cstdint>
#include <memory>

#include "foundation/MarletDataObjects.h"
#include "platform/TSet.h"

class TMarletRemoteWorkspace;
class TMarletRemoteWorkspaceAbstractFile;
class TMarletRemoteWorkspaceAbstractFolder;
class TMarletRemoteWorkspaceDocument;
class TMarletRemoteWorkspaceFolder;
class TMarletRemoteWorkspaceFileSpace;
class TMarletRemoteWorkspaceTenant;
class TMarletRemoteWorkspaceUser;
class TMarletRemoteWorkspaceUserGroup;
class TMarletRemoteWorkspaceParty;

namespace MarletRemoteWorkspace {
// "Neues Datenformat ... erkannt ...": a workspace file of a newer format.
// The plan unit declares its own error of this name.
class EDataFormatError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};
} // namespace MarletRemoteWorkspace

class TMarletRemoteWorkspacePermission : public TMarletDataObject
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspacePermission, TMarletDataObject, "TMarletRemoteWorkspacePermission")
public:
    const QString& PolicyName() const { return FPolicyName; }
    void SetPolicyName(const QString& Value);
    int32_t Value() const { return FValue; }
    void SetValue(int32_t Value);
    // Without logging a modification (the fix-up after reading).
    void SetValueUnlogged(int32_t Value) { FValue = Value; }

    void Assign(const TMarletObject* AnObject) override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspacePermission() = default;

private:
    QString FPolicyName;
    int32_t FValue = 0;
};

class TMarletRemoteWorkspacePermissionList : public TMarletDataList
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspacePermissionList, TMarletDataList, "TMarletRemoteWorkspacePermissionList")
public:
    TMarletRemoteWorkspacePermission* Items(int32_t Index) const;
    // The first permission of that name (with letter case), nil if none.
    TMarletRemoteWorkspacePermission* Find(const QString& APolicyName) const;
    bool Contains(const QString& APolicyName) const { return Find(APolicyName) != nullptr; }

protected:
    TMarletRemoteWorkspacePermissionList() = default;
};

class TMarletRemoteWorkspaceAccess : public TMarletDataObject
{
    MARLET_ABSTRACT_DATA_CLASS(TMarletRemoteWorkspaceAccess, TMarletDataObject, "TMarletRemoteWorkspaceAccess")
public:
    TMarletRemoteWorkspacePermissionList* Permissions() const { return FPermissions; }
    // The party the entry is for.
    virtual TMarletRemoteWorkspaceParty* Party() const = 0;

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceAccess() = default;

private:
    TMarletRemoteWorkspacePermissionList* FPermissions = nullptr;
};

class TMarletRemoteWorkspaceUserAccess : public TMarletRemoteWorkspaceAccess
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceUserAccess, TMarletRemoteWorkspaceAccess, "TMarletRemoteWorkspaceUserAccess")
public:
    TMarletRemoteWorkspaceUser* User() const { return FUser; }
    void SetUser(TMarletRemoteWorkspaceUser* Value);
    TMarletRemoteWorkspaceParty* Party() const override;

    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceUserAccess() = default;

private:
    TMarletRemoteWorkspaceUser* FUser = nullptr;
};

class TMarletRemoteWorkspaceUserGroupAccess : public TMarletRemoteWorkspaceAccess
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceUserGroupAccess, TMarletRemoteWorkspaceAccess,
                      "TMarletRemoteWorkspaceUserGroupAccess")
public:
    TMarletRemoteWorkspaceUserGroup* UserGroup() const { return FUserGroup; }
    void SetUserGroup(TMarletRemoteWorkspaceUserGroup* Value);
    TMarletRemoteWorkspaceParty* Party() const override;

    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceUserGroupAccess() = default;

private:
    TMarletRemoteWorkspaceUserGroup* FUserGroup = nullptr;
};

class TMarletRemoteWorkspaceAccessList : public TMarletDataList
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceAccessList, TMarletDataList, "TMarletRemoteWorkspaceAccessList")
public:
    TMarletRemoteWorkspaceAccess* Items(int32_t Index) const;
    // The list's owner when that is a file-space object.
    TMarletRemoteWorkspaceAbstractFile* AbstractFile() const;
    // The entry of a party (by identity), nil if none.
    TMarletRemoteWorkspaceAccess* Find(const TMarletRemoteWorkspaceParty* AParty) const;
    bool Contains(const TMarletRemoteWorkspaceParty* AParty) const { return Find(AParty) != nullptr; }

protected:
    TMarletRemoteWorkspaceAccessList() = default;
};

class TMarletRemoteWorkspaceAbstractFile : public TMarletDataObject
{
    MARLET_ABSTRACT_DATA_CLASS(TMarletRemoteWorkspaceAbstractFile, TMarletDataObject,
                               "TMarletRemoteWorkspaceAbstractFile")
public:
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Removed() const { return FRemoved; }
    void SetRemoved(bool Value);
    TMarletRemoteWorkspaceAccessList* UserAccess() const { return FUserAccess; }
    TMarletRemoteWorkspaceAccessList* UserGroupAccess() const { return FUserGroupAccess; }

    // The folder (or file space) whose list holds this one, or nil.
    TMarletRemoteWorkspaceAbstractFolder* Parent() const;
    TMarletRemoteWorkspace* Workspace() const;

    // Copies Enabled and both access lists, not Removed.
    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceAbstractFile() = default;

private:
    bool FEnabled = true;
    bool FRemoved = false;
    TMarletRemoteWorkspaceAccessList* FUserAccess = nullptr;
    TMarletRemoteWorkspaceAccessList* FUserGroupAccess = nullptr;
};

class TMarletRemoteWorkspaceDocument : public TMarletRemoteWorkspaceAbstractFile
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceDocument, TMarletRemoteWorkspaceAbstractFile,
                      "TMarletRemoteWorkspaceDocument")
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value);
    const QString& FilePrefix() const { return FFilePrefix; }
    void SetFilePrefix(const QString& Value);
    const QString& FileExtension() const { return FFileExtension; }
    void SetFileExtension(const QString& Value);

    TMarletRemoteWorkspaceFolder* Folder() const;
    // RootFolder combined with "<prefix>-<GUID>.<extension>"; empty when the
    // prefix or extension holds a path separator or "..", so that stored
    // data never names a file outside the root folder.
    QString FileName() const;

    // After a played-back modification or insertion: a name that another
    // item of its list holds raises EMarletDataConflict (semantic).
    void AfterPlayback(int AKind, TMarletDataList* AList) override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceDocument() = default;

private:
    QString FName;
    QString FDescription;
    QString FFilePrefix;
    QString FFileExtension;
};

class TMarletRemoteWorkspaceDocumentList : public TMarletDataList
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceDocumentList, TMarletDataList, "TMarletRemoteWorkspaceDocumentList")
public:
    TMarletRemoteWorkspaceDocument* Items(int32_t Index) const;
    // Whether NewName is free for AnObject: no other item that is not
    // removed has it (letter case ignored).
    bool Validate(const TMarletDataObject* AnObject, const QString& NewName) const;

protected:
    TMarletRemoteWorkspaceDocumentList() = default;
};

class TMarletRemoteWorkspaceFolderList : public TMarletDataList
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceFolderList, TMarletDataList, "TMarletRemoteWorkspaceFolderList")
public:
    TMarletRemoteWorkspaceFolder* Items(int32_t Index) const;
    bool Validate(const TMarletDataObject* AnObject, const QString& NewName) const;

protected:
    TMarletRemoteWorkspaceFolderList() = default;
};

class TMarletRemoteWorkspaceAbstractFolder : public TMarletRemoteWorkspaceAbstractFile
{
    MARLET_ABSTRACT_DATA_CLASS(TMarletRemoteWorkspaceAbstractFolder, TMarletRemoteWorkspaceAbstractFile,
                               "TMarletRemoteWorkspaceAbstractFolder")
public:
    TMarletRemoteWorkspaceFolderList* Folders() const { return FFolders; }
    TMarletRemoteWorkspaceDocumentList* Documents() const { return FDocuments; }

    // Depth first: own documents, then each subfolder in list order.
    TMarletRemoteWorkspaceDocument* FindDocument(const QString& AFileName) const;
    TMarletRemoteWorkspaceDocument* FindDocument(const TMarletGuid& AFileID) const;
    void ProcessRemovedFiles(bool RemoveAll);
    void ProcessRemovedFolders(bool RemoveAll);
    void ProcessRemovedDocuments(bool RemoveAll);

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceAbstractFolder() = default;

private:
    TMarletRemoteWorkspaceFolderList* FFolders = nullptr;
    TMarletRemoteWorkspaceDocumentList* FDocuments = nullptr;
};

class TMarletRemoteWorkspaceFolder : public TMarletRemoteWorkspaceAbstractFolder
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceFolder, TMarletRemoteWorkspaceAbstractFolder,
                      "TMarletRemoteWorkspaceFolder")
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    TMarletRemoteWorkspaceTenant* Tenant() const { return FTenant; }
    void SetTenant(TMarletRemoteWorkspaceTenant* Value);

    // After a played-back modification or insertion: a name that another
    // item of its list holds raises EMarletDataConflict (semantic).
    void AfterPlayback(int AKind, TMarletDataList* AList) override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceFolder() = default;

private:
    QString FName;
    TMarletRemoteWorkspaceTenant* FTenant = nullptr;
};

class TMarletRemoteWorkspaceFileSpace : public TMarletRemoteWorkspaceAbstractFolder
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceFileSpace, TMarletRemoteWorkspaceAbstractFolder,
                      "TMarletRemoteWorkspaceFileSpace")
protected:
    TMarletRemoteWorkspaceFileSpace() = default;
};

class TMarletRemoteWorkspaceParty : public TMarletDataObject
{
    MARLET_ABSTRACT_DATA_CLASS(TMarletRemoteWorkspaceParty, TMarletDataObject, "TMarletRemoteWorkspaceParty")
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    // After a played-back modification or insertion: a name that another
    // item of its list holds raises EMarletDataConflict (semantic).
    void AfterPlayback(int AKind, TMarletDataList* AList) override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceParty() = default;
    // Calls the workspace's clean-up for this party.
    void ReleaseReferences();

private:
    QString FName;
    bool FEnabled = true;
};

class TMarletRemoteWorkspaceTenant : public TMarletRemoteWorkspaceParty
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceTenant, TMarletRemoteWorkspaceParty, "TMarletRemoteWorkspaceTenant")
public:
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value);

    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceTenant() = default;

private:
    QString FDescription;
};

enum class TZETUserType : uint8_t { utTeacher, utStudent, utClass, utAdmin, utStaff, utGast };

class TMarletRemoteWorkspaceUser : public TMarletRemoteWorkspaceParty
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceUser, TMarletRemoteWorkspaceParty, "TMarletRemoteWorkspaceUser")
public:
    // The stored verifier, never the password.
    const QString& Password() const { return FPassword; }
    // Sets the password (kept as a new verifier).
    void SetPassword(const QString& APassword);
    void SetPasswordVerifier(const QString& AVerifier);
    bool CheckPassword(const QString& APassword) const;
    const QString& Lastname() const { return FLastname; }
    void SetLastname(const QString& Value);
    const QString& MiddleName() const { return FMiddleName; }
    void SetMiddleName(const QString& Value);
    const QString& FirstName() const { return FFirstName; }
    void SetFirstName(const QString& Value);
    const QString& EMail() const { return FEMail; }
    void SetEMail(const QString& Value);
    const QString& Remark() const { return FRemark; }
    void SetRemark(const QString& Value);
    const QString& Site() const { return FSite; }
    void SetSite(const QString& Value);
    // Groups (referenced, not owned).
    TMarletDataList* Memberships() const { return FMemberships; }
    bool Admin() const { return FAdmin; }
    void SetAdmin(bool Value);
    bool CanChangePassword() const { return FCanChangePassword; }
    void SetCanChangePassword(bool Value);
    TMarletRemoteWorkspaceTenant* Tenant() const { return FTenant; }
    void SetTenant(TMarletRemoteWorkspaceTenant* Value);
    TZETUserType UserType() const { return FUserType; }
    void SetUserType(TZETUserType Value);

    bool IsAdmin() const { return FAdmin && !FTenant; }
    QString UserTypeAsString() const;

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceUser() = default;

private:
    QString FPassword;
    QString FLastname;
    QString FMiddleName;
    QString FFirstName;
    QString FEMail;
    QString FRemark;
    QString FSite;
    TMarletDataList* FMemberships = nullptr;
    bool FAdmin = false;
    bool FCanChangePassword = false;
    TMarletRemoteWorkspaceTenant* FTenant = nullptr;
    TZETUserType FUserType = TZETUserType::utTeacher;
};

class TMarletRemoteWorkspaceUserGroup : public TMarletRemoteWorkspaceParty
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceUserGroup, TMarletRemoteWorkspaceParty,
                      "TMarletRemoteWorkspaceUserGroup")
public:
    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& Value);
    // Users (referenced, not owned).
    TMarletDataList* Members() const { return FMembers; }
    TMarletRemoteWorkspaceTenant* Tenant() const { return FTenant; }
    void SetTenant(TMarletRemoteWorkspaceTenant* Value);

    // Makes this group a twin of ASource: every user that is a member of
    // ASource (by its Memberships) becomes one of this group too, and every
    // access entry of ASource in the file space gets one for this group
    // with a copy of its permissions, in the same list.
    void CopyReferences(const TMarletRemoteWorkspaceUserGroup* ASource);

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspaceUserGroup() = default;

private:
    QString FDescription;
    TMarletDataList* FMembers = nullptr;
    TMarletRemoteWorkspaceTenant* FTenant = nullptr;
};

class TMarletRemoteWorkspacePartyList : public TMarletDataList
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspacePartyList, TMarletDataList, "TMarletRemoteWorkspacePartyList")
public:
    TMarletRemoteWorkspaceParty* Items(int32_t Index) const;
    // Whether NewName is free for AnObject (letter case ignored).
    bool Validate(const TMarletDataObject* AnObject, const QString& NewName) const;
    // The first party of that name; CaseSensitive as the list's kind says.
    TMarletRemoteWorkspaceParty* FindParty(const QString& AName, bool CaseSensitive) const;

protected:
    TMarletRemoteWorkspacePartyList() = default;
};

class TMarletRemoteWorkspaceTenantList : public TMarletRemoteWorkspacePartyList
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceTenantList, TMarletRemoteWorkspacePartyList,
                      "TMarletRemoteWorkspaceTenantList")
public:
    TMarletRemoteWorkspaceTenant* Find(const QString& AName) const;

protected:
    TMarletRemoteWorkspaceTenantList() = default;
};

class TMarletRemoteWorkspaceUserList : public TMarletRemoteWorkspacePartyList
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceUserList, TMarletRemoteWorkspacePartyList,
                      "TMarletRemoteWorkspaceUserList")
public:
    TMarletRemoteWorkspaceUser* Find(const QString& AName) const;

protected:
    TMarletRemoteWorkspaceUserList() = default;
};

class TMarletRemoteWorkspaceUserGroupList : public TMarletRemoteWorkspacePartyList
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspaceUserGroupList, TMarletRemoteWorkspacePartyList,
                      "TMarletRemoteWorkspaceUserGroupList")
public:
    // With letter case.
    TMarletRemoteWorkspaceUserGroup* Find(const QString& AName) const;

protected:
    TMarletRemoteWorkspaceUserGroupList() = default;
};

// ---------------------------------------------------------------------------
// Policies (not stored)

enum class TMarletRemoteWorkspacePolicyScopeValue { psvFileSystem, psvFolder, psvDocument };
using TMarletRemoteWorkspacePolicyScope = TSet<TMarletRemoteWorkspacePolicyScopeValue, uint8_t>;

struct TMarletRemoteWorkspacePolicyValue
{
    int32_t Value = 0;
    QString ValueText;
};

class TMarletRemoteWorkspacePolicy
{
public:
    QString PolicyName;
    QString PolicyText;
    int32_t PolicyDefaultValue = 0;
    int32_t PolicyGroup = 0;
    // The policy that stands for this one one level up the tree.
    QString PolicyParent;
    TMarletRemoteWorkspacePolicyScope PolicyScope;
    std::vector<TMarletRemoteWorkspacePolicyValue> PolicyValues;

    void AddValue(int32_t AValue, const QString& AValueText) { PolicyValues.push_back({AValue, AValueText}); }
    // The text of the first value equal to AValue, empty if none.
    QString GetValueAsText(int32_t AValue) const;
};

class TMarletRemoteWorkspacePolicyManager
{
public:
    explicit TMarletRemoteWorkspacePolicyManager(TMarletRemoteWorkspace* AWorkspace) : FWorkspace(AWorkspace) {}

    TMarletRemoteWorkspace* Workspace() const { return FWorkspace; }
    std::vector<TMarletRemoteWorkspacePolicy>& Policies() { return FPolicies; }
    TMarletRemoteWorkspacePolicy& Add(const QString& APolicyName, const QString& APolicyText,
                                      const QString& APolicyParent, int32_t APolicyGroup, int32_t APolicyDefaultValue);
    // With letter case; nil if not registered.
    const TMarletRemoteWorkspacePolicy* Find(const QString& APolicyName) const;

    // The party's own value on the file: 0 without a file, for a disabled
    // party, or without an entry or permission.
    int32_t GetValue(const TMarletRemoteWorkspaceParty* AParty, const TMarletRemoteWorkspaceAbstractFile* AFile,
                     const QString& APolicyName) const;
    // Sets the party's value on the file where it has an entry; a value
    // below 1 removes the permission.
    void SetValue(const TMarletRemoteWorkspaceParty* AParty, TMarletRemoteWorkspaceAbstractFile* AFile,
                  const QString& APolicyName, int32_t APolicyValue);
    // The effective value: own value, for users the best of their groups on
    // the same file, else the parent's under the parent policy; the
    // policy's default above the root; -1 for a policy not registered.
    int32_t GetDeepValue(const TMarletRemoteWorkspaceParty* AParty, const TMarletRemoteWorkspaceAbstractFile* AFile,
                         const QString& APolicyName) const;

private:
    TMarletRemoteWorkspace* FWorkspace;
    std::vector<TMarletRemoteWorkspacePolicy> FPolicies;
};

// ---------------------------------------------------------------------------
// The storage root

class TMarletRemoteWorkspace : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TMarletRemoteWorkspace, TMarletDataStorage, "TMarletRemoteWorkspace")
public:
    static QString DataFormat() { return QStringLiteral("6.0.173"); }
    // The initial password of the account "admin" that
    // CreateDefaultAdminUser adds: a setting of the server installation,
    // empty by default.
    static QString InitialAdminPassword();
    static void SetInitialAdminPassword(const QString& APassword);

    const QString& DataformatVersion() const { return FDataformatVersion; }
    TMarletRemoteWorkspaceFileSpace* FileSpace() const { return FFileSpace; }
    TMarletRemoteWorkspacePolicyManager* PolicyManager() const { return FPolicyManager.get(); }
    const QString& RootFolder() const { return FRootFolder; }
    void SetRootFolder(const QString& Value) { FRootFolder = Value; }
    TMarletRemoteWorkspaceTenantList* Tenants() const { return FTenants; }
    TMarletRemoteWorkspaceUserList* Users() const { return FUsers; }
    TMarletRemoteWorkspaceUserGroupList* UserGroups() const { return FUserGroups; }

    void CreateDefaultAdminUser();
    // What a released party leaves behind: a user leaves every group and
    // loses its access entries in the whole tree, a group leaves every
    // user's memberships and loses its entries, a tenant is taken from its
    // users (with their Admin flag), its groups and the folders directly
    // below the file space. Nothing while the workspace itself is freed.
    void ReleaseReferencesTo(const TMarletRemoteWorkspaceParty* AParty);
    // An enabled user of that name (letter case ignored) whose password
    // matches; two empty passwords match.
    bool ValidateUser(const QString& UserName, const QString& Password) const;

    void InitProperties() override;
    void FreeProperties() override;
    void Reset() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TMarletRemoteWorkspace() = default;

private:
    void FixPermissions();
    void DeleteAccessesOf(TMarletRemoteWorkspaceAbstractFile* AFile, const TMarletRemoteWorkspaceParty* AParty);

    bool FReleasing = false;
    QString FDataformatVersion;
    TMarletRemoteWorkspaceFileSpace* FFileSpace = nullptr;
    std::unique_ptr<TMarletRemoteWorkspacePolicyManager> FPolicyManager;
    QString FRootFolder;
    TMarletRemoteWorkspaceTenantList* FTenants = nullptr;
    TMarletRemoteWorkspaceUserList* FUsers = nullptr;
    TMarletRemoteWorkspaceUserGroupList* FUserGroups = nullptr;
};

void InitializeMarletRemoteWorkspace();
void FinalizeMarletRemoteWorkspace();
