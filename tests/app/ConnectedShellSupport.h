#pragma once
// The program's own client pointed at a test plan server on this machine,
// and put back afterwards, for the shell tests that run connected.
#include <QString>

#include "app/fMain.h"
#include "foundation/MarletGuid.h"
#include "plan/uPlandaten.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uLoginData.h"
#include "remote/uRemoteClient.h"

namespace shelltest {

// The login data name the server at APort and the document as the last
// one; unsent edits go to AUnsentFolder; the plan starts empty.
inline void PointClientAt(uint16_t APort, const TMarletGuid& APlanID, const QString& APlanName, int32_t ADeadlineMs,
                          const QString& AUnsentFolder)
{
    LoginData()->SetServerName(QStringLiteral("127.0.0.1"));
    LoginData()->SetServerPort(APort);
    LoginData()->SetPlanFileID(APlanID);
    LoginData()->SetPlanFileName(APlanName);
    RemoteChannel()->Deadline = ADeadlineMs;
    RemoteChannel()->ConnectTimeOut = 3000;
    TMainForm::UnsentChangesFolder = AUnsentFolder;
    GetPlan()->Clear();
    GetPlan()->SetFileName(QString());
}

// Logged off and back to the default login data. A logoff that could not
// reach the server keeps the session, and the next test of the process
// must start offline, so the session is forgotten too.
inline void ResetClient()
{
    RemoteClient()->Logoff();
    RemoteClient()->ForgetSession();
    LoginData()->SetServerName(QStringLiteral("127.0.0.1"));
    LoginData()->SetServerPort(TZETLoginData::DefaultServerPort);
    LoginData()->SetPlanFileID(TMarletGuid());
    LoginData()->SetPlanFileName(QString());
    TMainForm::UnsentChangesFolder.clear();
}

} // namespace shelltest
