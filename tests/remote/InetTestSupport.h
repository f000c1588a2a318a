#pragma once
// A GET of a loopback peer's own answers (its request log, what it
// received), through the internet wrapper, for the internet and messaging
// tests.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

#include "peers/LoopbackPeers.h"
#include "remote/MarletWinInet.h"

namespace inettest {

inline QByteArray PeerGet(uint16_t Port, const QString& Path, bool Secure)
{
    TMarletINetSession session;
    session.SetCaFile(peers::TestCA::Shared().CaFile());
    TMarletINetHttp http(&session);
    http.SetServerName(QStringLiteral("127.0.0.1"));
    http.SetPort(Port);
    if (Secure)
        http.SetFlags({TMarletINetHttpFlag::flSecure});
    http.Open();
    http.OpenRequest(QStringLiteral("GET"), Path);
    http.SendRequest();
    return http.ReadData();
}

inline QJsonArray PeerJson(uint16_t Port, const QString& Path, bool Secure = true)
{
    return QJsonDocument::fromJson(PeerGet(Port, Path, Secure)).array();
}

// A test with the fake SMS gateway over HTTPS (the test CA trusted); the
// account it knows is api1, schule, geheim.
class TSmsGatewayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        FPeer = peers::StartSmsGateway();
        ASSERT_TRUE(FPeer->Started()) << FPeer->Errors().toStdString();
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
    }
    void TearDown() override { TMarletINetSession::SetDefaultCaFile(QString()); }

    QString GatewayUrl() const { return peers::PeerUrl(QStringLiteral("https"), FPeer->Port(), QString()); }

    std::unique_ptr<peers::LoopbackPeer> FPeer;
};

} // namespace inettest
