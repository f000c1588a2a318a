// Feeds arbitrary bytes to the readers of the SMS gateway's answers (the
// decoding of a response body, each command's parsing, the status texts)
// and to the SMS log's reader. An answer is either understood or raises the
// gateway's error; a log either loads (and then writes and reads back to the
// same messages) or raises the read error and stays empty.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "remote/MarletSMSBroker.h"
#include "remote/MarletSMSGateway.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    InitializeFoundation();
    InitializeMarletSMSBroker();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString answer = TMarletSMSGateway::DecodeAnswer(bytes);
    for (const char* kind : {"auth", "balance", "send", "query", "plain"}) {
        try {
            const QString result =
                TMarletSMSGateway::ParseAnswer(QString::fromLatin1(kind), answer, answer.section(QLatin1Char(' '), 1, 1));
            if (result.size() > answer.size())
                abort();
        } catch (const EMarletSMSGatewayError& e) {
            if (e.Message().isNull())
                abort();
        }
    }
    TMarletSMSGateway::GetStatusDescription(answer.left(8));

    TMarletSMSBroker broker;
    TMarletMemoryStream in;
    in.WriteBuffer(data, int64_t(size));
    in.SetPosition(0);
    try {
        broker.LoadMessagesFromStream(in);
    } catch (const std::exception&) {
        return 0;
    }
    if (broker.MessageCount() > broker.MaxMessageCount)
        abort();
    TMarletMemoryStream out;
    broker.SaveMessagesToStream(out);
    out.SetPosition(0);
    TMarletSMSBroker again;
    again.LoadMessagesFromStream(out);
    if (again.MessageCount() != broker.MessageCount())
        abort();
    return 0;
}
