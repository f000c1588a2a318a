/*
 * Streams the server and session records and registers their classes. The fields carry no names or
 * tags on the wire, so each ReadProperties must take them in exactly the order and width that
 * WriteProperties uses. The session list reads its own items, restricted to the session class.
 */
#include "remote/MarletRemoteServerInfo.h"

#include "foundation/MarletClassReg.h"
#include "remote/MarletRemoteUtils.h"

void TMarletRemoteServerInfo::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteLongWord(NumberOfProcessors);
    Writer.WriteByte(ProcessorArchitecture);
    Writer.WriteString(WindowsVersion);
    Writer.WriteDateTime(ServerTimeStamp);
    Writer.WriteString(ServerVersion);
}

void TMarletRemoteServerInfo::ReadProperties(TMarletObjectReader& Reader)
{
    // Named on purpose: the scope object must live until the last field is read, and an unnamed
    // temporary would end at once.
    const MarletRemoteUtils::TRemoteReadScope::Reading reading(this);
    NumberOfProcessors = Reader.ReadLongWord();
    ProcessorArchitecture = Reader.ReadByte();
    // Strings are read through the limited helper on the underlying reader, so the length given in
    // the stream is not simply accepted.
    WindowsVersion = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
    ServerTimeStamp = Reader.ReadDateTime();
    ServerVersion = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
}

void TMarletRemoteSessionInfo::WriteProperties(TMarletObjectWriter& Writer)
{
    Writer.WriteDateTime(Created);
    Writer.WriteDateTime(LastAccessed);
    Writer.WriteString(UserName);
}

void TMarletRemoteSessionInfo::ReadProperties(TMarletObjectReader& Reader)
{
    const MarletRemoteUtils::TRemoteReadScope::Reading reading(this);
    Created = Reader.ReadDateTime();
    LastAccessed = Reader.ReadDateTime();
    UserName = MarletRemoteUtils::ReadLimitedString(Reader.Reader());
}

// The cast is unchecked, so the list must hold nothing but TMarletRemoteSessionInfo objects.
TMarletRemoteSessionInfo* TMarletRemoteSessionInfoList::Items(int32_t Index) const
{
    return static_cast<TMarletRemoteSessionInfo*>(GetItem(Index));
}

void TMarletRemoteSessionInfoList::ReadProperties(TMarletObjectReader& Reader)
{
    // Built once, on the first call, and shared by later reads.
    static const std::vector<TMarletPersistentClass> marking = {TMarletRemoteSessionInfo::StaticClassInfo(),
                                                                TMarletRemoteServerInfo::StaticClassInfo()};
    MarletRemoteUtils::ReadOwnedItems(*this, Reader, TMarletRemoteSessionInfo::StaticClassInfo(), marking);
}

void InitializeMarletRemoteServerInfo()
{
    ClassRegistry()->AddClass(TMarletRemoteSessionInfo::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletRemoteSessionInfoList::StaticClassInfo());
    ClassRegistry()->AddClass(TMarletRemoteServerInfo::StaticClassInfo());
}

void FinalizeMarletRemoteServerInfo()
{
    // Checked first, so that shutdown does not call on a registry that has already gone.
    if (!TMarletClassRegistry::Exists())
        return;
    // Removes the classes in the reverse order of their registration.
    ClassRegistry()->RemoveClass(TMarletRemoteServerInfo::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletRemoteSessionInfoList::StaticClassInfo());
    ClassRegistry()->RemoveClass(TMarletRemoteSessionInfo::StaticClassInfo());
}
