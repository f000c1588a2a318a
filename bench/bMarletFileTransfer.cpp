// A 50 MB download over loopback HTTP through the file transfer (the
// internet wrapper over libcurl, 2,048-byte blocks with a progress report
// after each, into a temporary file renamed at the end), as a ratio to
// "curl -o" of the same address in the same run.
//
//   bMarletFileTransfer [RUNS] [MEGABYTES]     (default: 5 runs, 50 MB)
//
// Both fetch from one loopback peer (tests/peers/http_peer.py), alternately,
// after one warm-up each; the ratio of the medians of the wall times is
// printed. The goal is at most 1.5.
#define ONDO_TEST_DATA ONDO_SOURCE_DIR "/tests/data"
#include "tests/peers/LoopbackPeers.h"

#include "foundation/FoundationInit.h"
#include "remote/MarletFileTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bMarletFileTransfer_ {

double TransferMedian(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n == 0 ? 0 : (n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2);
}

} // namespace bMarletFileTransfer_

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const qint64 size = (argc > 2 ? std::max(1, atoi(argv[2])) : 50) * qint64(1024 * 1024);
    QTemporaryDir dir;
    const std::unique_ptr<peers::LoopbackPeer> peer = peers::StartHttp(dir.path());
    if (!peer->Started()) {
        std::fprintf(stderr, "the loopback HTTP peer did not start: %s\n", qPrintable(peer->Errors()));
        return 1;
    }
    const QString url = peers::PeerUrl(QStringLiteral("http"), peer->Port(), QStringLiteral("/_/blob/%1").arg(size));
    const QString ours = dir.filePath(QStringLiteral("ours.bin"));
    const QString theirs = dir.filePath(QStringLiteral("curl.bin"));

    const auto viaTransfer = [&] {
        TMarletFileTransfer transfer;
        transfer.SetURL(url);
        transfer.SetPort(peer->Port());
        uint64_t reports = 0;
        transfer.OnProgress = [&reports](void*, uint64_t, uint64_t) { ++reports; };
        QElapsedTimer t;
        t.start();
        transfer.Download(ours, true);
        const double seconds = double(t.nsecsElapsed()) * 1e-9;
        return QFileInfo(ours).size() == size && reports > 0 ? seconds : -1.0;
    };
    const auto viaCurl = [&] {
        QElapsedTimer t;
        t.start();
        const int rc = QProcess::execute(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), theirs, url});
        const double seconds = double(t.nsecsElapsed()) * 1e-9;
        return rc == 0 && QFileInfo(theirs).size() == size ? seconds : -1.0;
    };
    if (viaTransfer() < 0 || viaCurl() < 0) {
        std::fprintf(stderr, "a warm-up download failed\n");
        return 1;
    }
    std::vector<double> transferTimes, curlTimes;
    for (int i = 0; i < runs; ++i) {
        const double a = viaTransfer();
        const double b = viaCurl();
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a download failed\n");
            return 1;
        }
        transferTimes.push_back(a);
        curlTimes.push_back(b);
    }
    const double ourMedian = bMarletFileTransfer_::TransferMedian(transferTimes);
    const double curlMedian = bMarletFileTransfer_::TransferMedian(curlTimes);
    std::printf("%-28s %10s %10s %8s   (medians of %d runs, wall seconds)\n", "download", "transfer", "curl -o",
                "ratio", runs);
    std::printf("%-28s %10.3f %10.3f %8.2f\n", qPrintable(QStringLiteral("%1 MB loopback HTTP").arg(size >> 20)),
                ourMedian, curlMedian, curlMedian > 0 ? ourMedian / curlMedian : 0.0);
    return 0;
}
