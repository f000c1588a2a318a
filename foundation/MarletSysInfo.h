/*
 * Groups system queries into two kinds behind one shared object. Boot mode, processor, product and
 * registration data sit in private fields, and inline accessors hand them out without further
 * work, so repeated calls are cheap. The remaining queries are const member functions that give
 * their result by value or through an output parameter and leave the object's own fields as they
 * were. Callers reach both kinds through the pointer that SystemInfo returns.
 */
#pragma once
// The one process-wide object that answers questions about the computer,
// the installation and the running program. Special folders are the XDG
// folders; folders and tools that exist only on Windows give empty texts,
// and the Windows version tests answer false, since this system is not
// Windows.
#include <QString>
#include <QStringList>

#include <cstdint>

#include "foundation/MarletClasses.h"

// bmUnknown is the value the boot mode field starts with, so a switch over this type needs a
// branch for "not determined" as well as for the real modes.
enum class TBootMode { bmUnknown, bmNormal, bmSafeMode, bmSafeModeNetwork };
enum class TProcessorArchitecture { paUnknown, pa32Bit, pa64Bit, paIA_64 };

// The class passes itself as the template argument, so the singleton base is instantiated for this
// type alone and shares no static state with other singletons.
class TMarletSystemInfo : public TMarletSingleton<TMarletSystemInfo>
{
public:
    TMarletSystemInfo();
    ~TMarletSystemInfo();

    // The field starts at 0, so code that divides by this value or rounds up to a multiple of it
    // must rule out 0 first.
    uint32_t AllocationGranularity() const { return FAllocationGranularity; }
    TBootMode BootMode() const { return FBootMode; }
    uint32_t NumberOfProcessors() const { return FNumberOfProcessors; }
    TProcessorArchitecture ProcessorArchitecture() const { return FProcessorArchitecture; }
    QString ProcessorArchitectureAsString() const;
    // This accessor and the next three return a reference to the field instead of a copy. The
    // reference is valid only while the object lives, so copy the text if it has to outlast the
    // singleton.
    const QString& ProductID() const { return FProductID; }
    const QString& ProductName() const { return FProductName; }
    const QString& RegisteredOrganization() const { return FRegisteredOrganization; }
    const QString& RegisteredOwner() const { return FRegisteredOwner; }

    QString GetMyPath() const;
    QString GetMyFileName() const;
    QString GetMyFolder() const;
    QString GetMyParentFolder() const;

    QString GetAppDataFolder() const;
    QString GetCommonAppDataFolder() const;
    QString GetCommonDesktopFolder() const;
    QString GetCommonDocumentsFolder() const;
    QString GetCommonFavoritesFolder() const;
    QString GetCommonProgramsFolder() const;
    QString GetCommonStartMenuFolder() const;
    QString GetCommonStartupFolder() const;
    QString GetCommonTemplatesFolder() const;
    QString GetCookiesFolder() const;
    QString GetDesktopFolder() const;
    QString GetFavoritesFolder() const;
    QString GetFontsFolder() const;
    QString GetHistoryFolder() const;
    QString GetInternetCacheFolder() const;
    QString GetPersonalFolder() const;
    QString GetProgramsFolder() const;
    QString GetRecentFolder() const;
    QString GetSendToFolder() const;
    QString GetStartMenuFolder() const;
    QString GetStartupFolder() const;
    QString GetTemplatesFolder() const;
    QString GetProgramFilesFolder() const;
    QString GetProgramFilesCommonFolder() const;

    QString GetWindowsFolder() const;
    QString GetWindowsSystemFolder() const;
    // The temporary folder with its trailing delimiter.
    QString GetWindowsTempFolder() const;
    QString GetWindowsDriversFolder() const;
    QString GetDirectXDiagnosePath() const;
    QString GetServicesMscPath() const;
    QString GetSystemControlPath() const;
    QString GetWindowsExplorerPath() const;
    // A QChar has no empty state as the folder texts do. The nearest thing is the null character,
    // which is tested with isNull.
    QChar GetSystemDriveLetter() const;

    QString GetLocalUserName() const;
    QString GetLocalComputerName() const;
    // Day numbers from the program clock: local, then UTC.
    double GetLocalDate() const;
    double GetLocalTime() const;
    double GetLocalTimeStamp() const;
    double GetSystemDate() const;
    double GetSystemTime() const;
    double GetSystemTimeStamp() const;

    QString GetVolumeName(const QString& RootPath) const;
    // "XXXX-XXXX", empty when the volume cannot be read.
    QString GetVolumeSerialNumber(const QString& RootPath) const;

    QString GetIPAddress(const QString& HostName) const;
    // Returns a list because one host name can resolve to several addresses, where GetIPAddress
    // has room for a single text.
    QStringList GetIPAddressList(const QString& HostName) const;

    int32_t GetCursorWidth() const;
    int32_t GetCursorHeight() const;
    int32_t GetScreenWidth() const;
    int32_t GetScreenHeight() const;
    int32_t GetHorizontalScrollbarHeight() const;
    int32_t GetVerticalScrollbarWidth() const;
    // uint8_t is a character type to C++ streams and overloads, so convert the value to int before
    // printing it as a number.
    uint8_t GetBitsPerPixel() const;
    float GetDPIRatio() const;

    bool IsWindowsVersionOrGreater(uint16_t wMajorVersion, uint16_t wMinorVersion, uint16_t wServicePackMajor) const;
    bool IsWindowsXPOrGreater() const;
    bool IsWindowsXPSP1OrGreater() const;
    bool IsWindowsXPSP2OrGreater() const;
    bool IsWindowsXPSP3OrGreater() const;
    bool IsWindowsVistaOrGreater() const;
    bool IsWindowsVistaSP1OrGreater() const;
    bool IsWindowsVistaSP2OrGreater() const;
    bool IsWindows7OrGreater() const;
    bool IsWindows7SP1OrGreater() const;
    bool IsWindows8OrGreater() const;
    bool IsWindows8Point1OrGreater() const;
    bool IsWindows10OrGreater() const;
    bool IsWindowsServer() const;
    bool IsWindowsDesktop() const;
    // A session reached over the network (SSH, remote desktop).
    bool IsRemoteSession() const;
    // A 32-bit process on a 64-bit system.
    bool IsWow64() const;
    bool EnableWow64FsRedirection() const;
    bool DisableWow64FsRedirection() const;
    // The version text comes back through the reference parameter, separately from the bool
    // result, so test the result before using the text.
    bool GetDirectXVersion(QString& Version) const;

private:
    // These default initialisers take effect before the constructor body runs, so a fact the
    // constructor does not set reads as 0, unknown or empty, never as an indeterminate value.
    uint32_t FAllocationGranularity = 0;
    TBootMode FBootMode = TBootMode::bmUnknown;
    uint32_t FNumberOfProcessors = 0;
    TProcessorArchitecture FProcessorArchitecture = TProcessorArchitecture::paUnknown;
    QString FProductID;
    QString FProductName;
    QString FRegisteredOrganization;
    QString FRegisteredOwner;
    // No accessor exposes this field, so its form can change without affecting users of the class.
    QString FMachine;
};

// The process-wide instance, created on the first call.
TMarletSystemInfo* SystemInfo();

void InitializeMarletSysInfo();
void FinalizeMarletSysInfo();
