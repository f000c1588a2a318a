/*
 * Gives file access at two levels: static functions that take a path on each call, and objects
 * that keep the last values stored for one file, directory or drive. The objects' inline accessors
 * return those stored fields, so a change on disk does not show in them until the fields are
 * filled again, for which RefreshInfos is the public way. TMarletFileSystem is a friend of the
 * file classes and can write their fields directly, while listings go into a collection that the
 * caller supplies. FinalizeMarletFileSystem belongs at the end of the program, after the last
 * deferred deletion has been requested.
 */
#pragma once
// Files, directories and drives for the whole program (TMarletFileSystem)
// and pure text operations on paths (TMarletFilePath). The text operations
// follow a path policy: by default the running system's, or the Windows
// rules for paths that stored data still holds. Every failing system call
// raises EMarletFileSystemError with the mapped Windows error code and the
// system's text for it.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "foundation/MarletClasses.h"
#include "foundation/MarletExceptions.h"
#include "platform/PathPolicy.h"
#include "platform/Registry.h"
#include "platform/TSet.h"

struct TGUID;

// The order is alphabetical and differs from the Windows bit values: fattrReadOnly is 6 here,
// while FILE_ATTRIBUTE_READONLY is 0x1. Attribute words therefore need translating flag by flag,
// not a cast. Nine members at one bit each are also too many for an 8-bit store, hence the 16-bit
// one below.
enum class TMarletFileAttribute {
    fattrArchive, fattrCompressed, fattrDirectory, fattrHidden, fattrNormal,
    fattrOffline, fattrReadOnly, fattrSystem, fattrTemporary
};
using TMarletFileAttributes = TSet<TMarletFileAttribute, uint16_t>;

enum class TMarletFileMode { fmodeUnknown, fmodeReadWrite, fmodeReadOnly };
enum class TMarletFileTimeInfo { ftimeCreation, ftimeLastAccess, ftimeLastWrite };

// From removable drives on, the values run one below those of the Windows GetDriveType, because no
// member stands for a missing root: DRIVE_FIXED is 3 but dtypeFixedDrive is 2. A plain cast
// between the two would turn one drive type into another.
enum class TMarletDriveType {
    dtypeUnknown, dtypeRemovableDrive, dtypeFixedDrive, dtypeRemoteDrive, dtypeCDROM, dtypeRAMDisk
};
using TMarletDriveTypes = TSet<TMarletDriveType, uint8_t>;

// At one bit per member, these fifteen leave room for one more in the 16-bit store below; going
// beyond sixteen needs a wider store type. The order is alphabetical, so the ordinals are not the
// bit positions of the Windows volume flags.
enum class TMarletFileSystemFlag {
    fsystemCasePreservedNames, fsystemCaseSensitive, fsystemFileCompression, fsystemNamedStreams,
    fsystemPersistentACLs, fsystemReadOnlyVolume, fsystemSequentialWriteOnce,
    fsystemSupportsEncryption, fsystemSupportsObjectIDs, fsystemSupportsReparsePoints,
    fsystemSupportsSparseFiles, fsystemSupportsTransactions, fsystemUnicodeOnDisk,
    fsystemVolumeIsCompressed, fsystemVolumeQuotas
};
using TMarletFileSystemFlags = TSet<TMarletFileSystemFlag, uint16_t>;

// Progress of CopyFileEx; setting UserAbort cancels the copy.
using TMarletFileCopyProgressEvent =
    std::function<void(int64_t TotalFileSize, int64_t TotalBytesTransferred, bool& UserAbort)>;

// Adds no data, only a type of its own, so that a handler can tell file system failures from other
// Win32 errors. A handler for EMarletWin32Error catches these too, and must therefore stand after
// one for this type.
class EMarletFileSystemError : public EMarletWin32Error
{
public:
    using EMarletWin32Error::EMarletWin32Error;
};

// Declared by name only, since it is used here through pointers; a unit that fills or reads a
// collection needs the full definition.
class TMarletAbstractCollection;

class TMarletFileSystem : public TMarletStaticClass
{
public:
    TMarletFileSystem() : TMarletStaticClass("TMarletFileSystem") {}

    static TMarletFileAttributes GetAttributes(const QString& Path);
    static void SetAttributes(const QString& Path, TMarletFileAttributes FileAttributes);

    // Day numbers, local unless UtcTime.
    static double GetTime(const QString& Path, TMarletFileTimeInfo TimeInfo, bool UtcTime);
    // UtcTime has to match the one used to obtain DateTime. One hour is 1/24 of a day, about
    // 0.0417, so in a zone two hours ahead of UTC a value read as local and written back as UTC
    // moves the file time about 0.0833 days, two hours, into the future.
    static void SetTime(const QString& Path, double DateTime, TMarletFileTimeInfo TimeInfo, bool UtcTime);
    static double GetCreationTime(const QString& Path);
    static double GetCreationTimeUtc(const QString& Path);
    static double GetLastAccessTime(const QString& Path);
    static double GetLastAccessTimeUtc(const QString& Path);
    static double GetLastWriteTime(const QString& Path);
    static double GetLastWriteTimeUtc(const QString& Path);
    static void SetCreationTime(const QString& Path, double DateTime);
    static void SetCreationTimeUtc(const QString& Path, double DateTime);
    static void SetLastAccessTime(const QString& Path, double DateTime);
    static void SetLastAccessTimeUtc(const QString& Path, double DateTime);
    static void SetLastWriteTime(const QString& Path, double DateTime);
    static void SetLastWriteTimeUtc(const QString& Path, double DateTime);

    static int64_t GetSize(const QString& Path);

    static bool Exists(const QString& Path);
    static bool IsDirectory(const QString& Path);
    static bool IsFileInDirectory(const QString& ADirPath, const QString& AFilePath);
    static bool IsRemote(const QString& Path);

    static void CopyFile(const QString& SourceFileName, const QString& DestFileName, bool ReplaceExisting);
    static bool CopyFileEx(const QString& SourceFileName, const QString& DestFileName,
                           const TMarletFileCopyProgressEvent& ProgressEvent, bool ReplaceExisting);
    static void MoveFile(const QString& SourceFileName, const QString& DestFileName, bool ReplaceExisting);
    // The timeout is the third argument, so CheckExistence must be written out to reach it:
    // DeleteFile(Path, 500) compiles, but converts 500 to true for CheckExistence and leaves the
    // timeout at 0.
    static void DeleteFile(const QString& Path, bool CheckExistence = true, uint32_t LockedFileTimeout = 0);
    // There is no restart hook here: the file is deleted when the program ends.
    static void DeleteFileAfterReboot(const QString& Path, bool CheckExistence = true);

    static QString GetCurrentDirectory();
    static void SetCurrentDirectory(const QString& Path);
    static void CreateDirectory(const QString& Path);
    static void ForceDirectory(const QString& Path);
    // Recursiv has no default, so each call must choose it. A number given in its place is
    // converted: ClearDirectory(Path, 500) means recursive with a timeout of 0, not a timeout of
    // 500.
    static void ClearDirectory(const QString& Path, bool Recursiv, uint32_t LockedFileTimeout = 0);
    static void DeleteDirectory(const QString& Path, bool Recursiv, uint32_t LockedFileTimeout = 0);
    static void MoveDirectory(const QString& SourceDirName, const QString& DestDirName);

    // Wildcards "*" and "?"; "*.*" matches every name. FileList should own
    // its items: an entry it refuses is freed.
    static int32_t GetFiles(const QString& Path, const QString& SearchPattern,
                            TMarletFileAttributes PosAttrFilter, TMarletFileAttributes NegAttrFilter,
                            TMarletAbstractCollection* FileList);

    static QString MakeFileNameUnique(const QString& Path);
    static bool SameFile(const QString& Path1, const QString& Path2);
    static TMarletFileMode GetFileMode(const QString& Path);

    // Drives are the mounted file systems; their "device" is the mount
    // point, and they have no letter.
    static TMarletDriveType GetDriveType(const QString& Path);
    static int32_t GetDrives(TMarletDriveTypes TypeFilter, TMarletAbstractCollection* DriveList, bool AutoRefresh);
    static void GetLogicalDriveList(QStringList& DriveList);
    static QString QueryDosDevice(const QString& ADevice);
    static bool GetDriveLetter(const QString& APath, QChar& ADriveLetter);
    static bool HasDriveLetter(const QString& APath);
    // The first two results multiply to the cluster size: 8 sectors of 512 bytes make 4096 bytes.
    // The totals are already in bytes and must not be multiplied again; they are 64 bits wide
    // because 32 bits end at 4 GiB.
    static void GetDiskInfo(const QString& Path, uint32_t& SectorsPerCluster, uint32_t& BytesPerSector,
                            int64_t& TotalNumberOfBytes, int64_t& TotalNumberOfFreeBytes);
    static void PingDisk(const QString& Path);
    static void GetVolumeInfo(const QString& RootPathName, QString& VolumeLabel, uint32_t& VolumeSerialNumber,
                              QString& FileSystemName, TMarletFileSystemFlags& FileSystemFlags);
    static QString GetVolumeLabel(const QString& RootPathName);
    static void SetVolumeLabel(const QString& RootPathName, const QString& NewLabel);
};

class TMarletFilePath : public TMarletStaticClass
{
public:
    TMarletFilePath() : TMarletStaticClass("TMarletFilePath") {}

    using Policy = platform::PathPolicy;
    // Serves as the default for P throughout the class and is evaluated anew at each call. Leaving
    // P out therefore applies the running system's rules even to a stored Windows path, so code
    // that handles such paths has to pass the policy in every step, from splitting to combining.
    static const Policy& Native() { return Policy::Native(); }

    static QString AddExtension(const QString& Path, const QString& Extension, const Policy& P = Native());
    static QString ChangeExtension(const QString& Path, const QString& NewExtension, const Policy& P = Native());
    static QString ForceExtension(const QString& Path, const QString& Extension, const Policy& P = Native());
    static QString RemoveExtension(const QString& Path, const Policy& P = Native());
    static QString GetExtension(const QString& Path, const Policy& P = Native());
    static bool HasExtension(const QString& Path, const Policy& P = Native());
    static bool IsExtensionEqual(const QString& Path, const QString& Extension, const Policy& P = Native());

    static QString AddTrailingPathDelimiter(const QString& Path, const Policy& P = Native());
    static QString AddTrailingHTTPPathDelimiter(const QString& Path);
    static QString RemoveTrailingPathDelimiter(const QString& Path, const Policy& P = Native());
    static QString RemoveLeadingPathDelimiter(const QString& Path, const Policy& P = Native());

    static QString Combine(const QString& Path1, const QString& Path2, const Policy& P = Native());
    // A braced list selects this overload rather than the QStringList one, because C++ ranks a
    // conversion to std::initializer_list higher. Without it, Combine({A, B, C}) would first build
    // a QStringList.
    static QString Combine(std::initializer_list<QString> Paths, const Policy& P = Native());
    static QString Combine(const QStringList& Paths, const Policy& P = Native());

    static QString GetDirectoryName(const QString& Path, const Policy& P = Native());
    static QString GetFileName(const QString& Path, const Policy& P = Native());
    static QString GetFileNameWithoutExtension(const QString& Path, const Policy& P = Native());
    static QString GetDriveName(const QString& Path, const Policy& P = Native());
    static QString ChangeDirectoryName(const QString& Path, const QString& NewDirectoryName, const Policy& P = Native());
    static QString ChangeDriveLetter(const QString& Path, QChar NewDriveLetter, const Policy& P = Native());
    static QString ChangeFileName(const QString& Path, const QString& NewFileName, const Policy& P = Native());

    // Only the running system's paths can be completed from the current
    // folder; a relative path under another policy comes back unchanged.
    static QString GetFullPath(const QString& Path, const Policy& P = Native());
    // The resolved absolute form of an existing path, empty otherwise.
    static QString GetLongPath(const QString& ShortPath);
    static QString GetShortPath(const QString& LongPath);
    static QString GetRelativePath(const QString& Path, const QString& BaseDirectory, const Policy& P = Native());
    static bool IsPath(const QString& S, const Policy& P = Native());
    static bool IsPathEqual(const QString& Path1, const QString& Path2, const Policy& P = Native());
    static bool IsPathRooted(const QString& Path, const Policy& P = Native());
    static bool IsRoot(const QString& Path, const Policy& P = Native());
    static QString GetDisplayName(const QString& Path);

    // Stamps from the program clock; the day numbers are local.
    static QString GetDateStampedFileName(const QString& Path, const Policy& P = Native());
    // A number as second argument selects this overload, a policy the one above. The whole part of
    // a day number counts days and the fraction is the time of day, so 45000.75 is 18:00 on day
    // 45000.
    static QString GetDateStampedFileName(const QString& Path, double DateStamp, const Policy& P = Native());
    static QString GetTimeStampedFileName(const QString& Path, const Policy& P = Native());
    static QString GetTimeStampedFileName(const QString& Path, double TimeStamp, const Policy& P = Native());
    static QString GetGuidFileName(const TGUID& Guid, const QString& Prefix, const QString& Extension);
    static QString GetUniqueFileName(const QString& Prefix, const QString& Extension);
    // The temporary folder with its trailing delimiter.
    static QString GetTempPath();
    // Creates an empty, unique file in the temporary folder; empty on failure.
    static QString GetTempFileName(const QString& Prefix);
    // The string value Name of Key, read only; a missing key or value, or an
    // empty value, gives DefaultFileName.
    static QString GetPathFromRegistry(platform::RegistryScope RootKey, const QString& Key, const QString& Name,
                                       const QString& DefaultFileName);
};

// Common base of files and directories, holding the name, attributes and times as a snapshot. Its
// constructor cannot reach a subclass's RefreshInfos, because virtual calls during base
// construction do not go down to the derived class, and both subclasses merely inherit that
// constructor.
class TMarletAbstractFile : public TMarletObject
{
public:
    explicit TMarletAbstractFile(const QString& Path);
    ~TMarletAbstractFile() override;

    TMarletFileAttributes Attributes() const { return FAttributes; }
    double CreationTime() const { return FCreationTime; }
    // Returns a reference into the object: it must not outlive the object, and it shows any later
    // change of the name. Copy the text when the old name is still needed after a change.
    const QString& FullName() const { return FFullName; }
    double LastAccessTime() const { return FLastAccessTime; }
    double LastWriteTime() const { return FLastWriteTime; }
    QString Extension() const;
    QString Name() const;

    // Being const, it leaves the stored attributes and times as they are; a true result does not
    // mean that they are current.
    bool Exists() const;
    // Equals and GetHashCode have to be changed together: objects that compare equal must give the
    // same hash, or a lookup by hash will miss them.
    bool Equals(const TMarletObject* AnObject) const override;
    int32_t GetHashCode() const override;

    virtual void RefreshInfos() = 0;

protected:
    // Lets TMarletFileSystem fill the fields below without public setters. Friendship is not
    // inherited, which is why TMarletFile repeats the declaration for its own field.
    friend class TMarletFileSystem;
    TMarletFileAttributes FAttributes;
    double FCreationTime = 0;
    QString FFullName;
    double FLastAccessTime = 0;
    double FLastWriteTime = 0;
};

class TMarletFile : public TMarletAbstractFile
{
public:
    using TMarletAbstractFile::TMarletAbstractFile;

    int64_t Size() const { return FSize; }
    QString DirectoryName() const;
    QString DriveName() const;

    void RefreshInfos() override;
    void Delete();
    void CopyTo(const QString& DestFileName, bool ReplaceExisting);
    void MoveTo(const QString& DestFileName, bool ReplaceExisting);

private:
    friend class TMarletFileSystem;
    // Out of reach for the base constructor, so it is 0 right after construction. A size of 0 can
    // thus mean an empty file or one whose size has not been read yet.
    int64_t FSize = 0;
};

// Adds no fields to the base, so everything it stores is already open to TMarletFileSystem through
// the base's friend declaration.
class TMarletDirectory : public TMarletAbstractFile
{
public:
    using TMarletAbstractFile::TMarletAbstractFile;

    QString ParentName() const;
    void RefreshInfos() override;
    void Delete(bool Recursiv);
    void MoveTo(const QString& DestDirName);
    // Creates the directory on disk.
    void Create();
    void CreateSubdirectory(const QString& Path);
    // Takes the filters and the list of TMarletFileSystem::GetFiles without the path. The list
    // remains the caller's, and the advice there that it should own its items applies here too.
    int32_t GetFiles(const QString& SearchPattern, TMarletFileAttributes PosAttrFilter,
                     TMarletFileAttributes NegAttrFilter, TMarletAbstractCollection* FileList);
};

// Snapshot of one drive and its volume, identified by device name or by letter. TMarletFileSystem
// is no friend here, so it has to go through the public constructors, Assign or RefreshInfos to
// fill an object.
class TMarletDriveInfo : public TMarletObject
{
public:
    // ADosDeviceName is the mount point here.
    TMarletDriveInfo(const QString& ADosDeviceName, bool AutoRefresh);
    TMarletDriveInfo(QChar ADriveLetter, TMarletDriveType ADriveType, bool AutoRefresh);
    // Being explicit, it rules out copies by assignment syntax and passing by value; write
    // TMarletDriveInfo Copy(Other) or hand over a reference.
    explicit TMarletDriveInfo(const TMarletDriveInfo& ADriveInfo);
    ~TMarletDriveInfo() override;

    uint32_t BytesPerSector() const { return FBytesPerSector; }
    const QString& DosDeviceName() const { return FDosDeviceName; }
    QChar DriveLetter() const { return FDriveLetter; }
    TMarletDriveType DriveType() const { return FDriveType; }
    TMarletFileSystemFlags FileSystemFlags() const { return FFileSystemFlags; }
    const QString& FileSystemName() const { return FFileSystemName; }
    uint32_t SectorsPerCluster() const { return FSectorsPerCluster; }
    uint32_t SerialNumber() const { return FSerialNumber; }
    int64_t TotalNumberOfBytes() const { return FTotalNumberOfBytes; }
    int64_t TotalNumberOfFreeBytes() const { return FTotalNumberOfFreeBytes; }
    const QString& VolumeLabel() const { return FVolumeLabel; }
    QString DriveDisplayName() const;
    QString DrivePath() const;

    void Assign(const TMarletObject* AnObject) override;
    bool Equals(const TMarletObject* AnObject) const override;
    int32_t GetHashCode() const override;
    // Not part of the TMarletAbstractFile interface, so code that refreshes files and drives alike
    // has to treat drives separately.
    void RefreshInfos();

private:
    // The root the volume queries read: the mount point, or the letter's root.
    QString RootPath() const;
    void ClearVolume();

    uint32_t FBytesPerSector = 0;
    QString FDosDeviceName;
    // Starts as a space and not as the null character, so isNull() does not detect an unset
    // letter; compare with the space instead.
    QChar FDriveLetter = QLatin1Char(' ');
    TMarletDriveType FDriveType = TMarletDriveType::dtypeUnknown;
    TMarletFileSystemFlags FFileSystemFlags;
    QString FFileSystemName;
    uint32_t FSectorsPerCluster = 0;
    uint32_t FSerialNumber = 0;
    int64_t FTotalNumberOfBytes = 0;
    int64_t FTotalNumberOfFreeBytes = 0;
    QString FVolumeLabel;
};

// Deletes the files left for the end of the program.
void InitializeMarletFileSystem();
// Completes DeleteFileAfterReboot, whose files wait for the end of the program. A process that is
// killed before this call does not get to delete them.
void FinalizeMarletFileSystem();
