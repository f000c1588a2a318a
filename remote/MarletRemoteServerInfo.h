#pragma once
// The records of the plan server's information service: what the server
// runs on, and the sessions logged in to it. They travel as objects in the
// response queue, so their classes are registered at start-up.
#include "foundation/MarletClasses.h"
#include "foundation/MarletLists.h"

#include <QString>

#include <cstdint>

class TMarletRemoteServerInfo : public TMarletPersistent
{
    MARLET_CLASS(TMarletRemoteServerInfo, TMarletPersistent)
public:
    uint32_t NumberOfProcessors = 0;
    uint8_t ProcessorArchitecture = 0;
    QString WindowsVersion;
    double ServerTimeStamp = 0; // date-time; 0: none
    QString ServerVersion;

    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
};

class TMarletRemoteSessionInfo : public TMarletPersistent
{
    MARLET_CLASS(TMarletRemoteSessionInfo, TMarletPersistent)
public:
    double Created = 0;
    double LastAccessed = 0;
    QString UserName;

    void WriteProperties(TMarletObjectWriter& Writer) override;
    void ReadProperties(TMarletObjectReader& Reader) override;
};

// Owns its session records.
class TMarletRemoteSessionInfoList : public TMarletArrayList
{
    MARLET_CLASS(TMarletRemoteSessionInfoList, TMarletArrayList)
public:
    TMarletRemoteSessionInfoList() : TMarletArrayList(true) {}
    TMarletRemoteSessionInfo* Items(int32_t Index) const;
    void ReadProperties(TMarletObjectReader& Reader) override;
};

void InitializeMarletRemoteServerInfo();
void FinalizeMarletRemoteServerInfo();
