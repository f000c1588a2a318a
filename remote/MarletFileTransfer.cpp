/*
 * Runs one operation on the resource FURL names. The public calls end in Run, which picks the FTP,
 * HTTP or file system routine by FResourceType; the overloads taking a file name open a file
 * stream and pass it to the stream overloads. The routines copy block by block between that stream
 * and the resource and call Progress after each block. Handlers run inside the call, so an Abort
 * from OnProgress sets FAborted before the copy loop tests it again. Errors leave as exceptions
 * and skip OnFinish, while an aborted transfer returns normally and still fires it.
 */
#include "remote/MarletFileTransfer.h"

#include "foundation/MarletFileStreams.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/PlatformStreams.h"
#include "platform/SystemErrors.h"
#include "remote/MarletWinInet.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Also the step at which an FTP or HTTP transfer reports progress and notices an abort.
constexpr int32_t NetBlockSize = 2048;
constexpr int32_t FileBlockSize = 8192;

// Reads up to Count bytes, as many as the stream gives (short reads of
// pipes and sockets included).
int32_t ReadBlock(platform::TStream& Stream, char* Buffer, int32_t Count)
{
    return Stream.Read(Buffer, Count);
}

// Write may accept fewer bytes than offered, so the rest is offered again: of 5000 bytes with 3000
// accepted, the second call gets the last 2000. A result of zero or less must throw, or the loop
// would never end.
void WriteAll(platform::TStream& Stream, const char* Buffer, int32_t Count)
{
    while (Count > 0) {
        const int32_t n = Stream.Write(Buffer, Count);
        if (n <= 0)
            throw EMarletFileSystemError(112); // the disk is full
        Buffer += n;
        Count -= n;
    }
}

// Gathers the small blocks of a download into large writes of the file
// beneath it (a write per 2,048-byte block costs more than the transfer).
class TTransferWriteBuffer : public platform::TStream
{
public:
    // Keeps a reference, so ATarget has to outlive the buffer. Destruction writes nothing: the
    // owner calls Flush once the last block is in.
    explicit TTransferWriteBuffer(platform::TStream& ATarget) : FTarget(ATarget) { FBuffer.reserve(Capacity); }

    // Write-only: a reader sees the end of the stream at once.
    int32_t Read(void*, int32_t) override { return 0; }
    // Reports Count as written even when the bytes are only held in memory, so a full disk may
    // show up as an exception from a later Write or from Flush. With 2048-byte blocks, 128 of them
    // fill the 262144 bytes exactly and the 129th flushes first.
    int32_t Write(const void* Buffer, int32_t Count) override
    {
        if (FBuffer.size() + size_t(Count) > Capacity)
            Flush();
        // The buffer is empty here: with anything in it, a block this large has exceeded Capacity
        // above and caused a flush. Writing directly therefore keeps the byte order.
        if (size_t(Count) >= Capacity) {
            WriteAll(FTarget, static_cast<const char*>(Buffer), Count);
            return Count;
        }
        FBuffer.insert(FBuffer.end(), static_cast<const char*>(Buffer), static_cast<const char*>(Buffer) + Count);
        return Count;
    }
    int64_t Seek(int64_t Offset, platform::TSeekOrigin Origin) override
    {
        // The held bytes belong at the old position and must reach the target before it moves.
        Flush();
        return FTarget.Seek(Offset, Origin);
    }
    void Flush()
    {
        if (!FBuffer.empty())
            WriteAll(FTarget, FBuffer.data(), int32_t(FBuffer.size()));
        // Keeps the reserved memory, so refilling the buffer doesn't allocate again.
        FBuffer.clear();
    }

private:
    static constexpr size_t Capacity = 256 * 1024;
    platform::TStream& FTarget;
    std::vector<char> FBuffer;
};

// A sibling name for the download in progress.
QString TemporaryNameFor(const QString& FileName)
{
    // The suffix is added to the full name, which keeps the file in the target's folder, so the
    // final rename stays within one file system. The random number is padded to eight hex digits:
    // 255 gives ".000000ff.part".
    return QStringLiteral("%1.%2.part").arg(FileName).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                          QLatin1Char('0'));
}

} // namespace

void TMarletFileTransfer::Started()
{
    if (OnStart)
        OnStart(this);
}

void TMarletFileTransfer::Finished()
{
    if (OnFinish)
        OnFinish(this);
}

// A Total of 0 means that the size isn't known, or not yet.
void TMarletFileTransfer::Progress(uint64_t Total, uint64_t Done)
{
    if (OnProgress)
        OnProgress(this, Total, Done);
}

void TMarletFileTransfer::Test()
{
    // Test and Delete pass no stream; their branches in the three routines don't touch it.
    Run(TOperation::Test, nullptr, false);
}

void TMarletFileTransfer::Download(platform::TStream& Stream)
{
    Run(TOperation::Download, &Stream, false);
}

void TMarletFileTransfer::Upload(platform::TStream& Stream)
{
    Run(TOperation::Upload, &Stream, false);
}

void TMarletFileTransfer::Delete(bool CheckExistence)
{
    Run(TOperation::Delete, nullptr, CheckExistence);
}

// Downloads into the temporary file, flushes, closes and then renames. OnFinish fires inside the
// stream overload, before the flush and the rename.
void TMarletFileTransfer::Download(const QString& FileName, bool ReplaceExisting)
{
    if (!ReplaceExisting && QFileInfo::exists(FileName))
        throw EMarletFileTransferError(QStringLiteral("Die Datei %1 existiert bereits.").arg(FileName));
    const QString temporary = TemporaryNameFor(FileName);
    try {
        {
            // The inner block closes the file before it is deleted or renamed below.
            TMarletFileStream stream(temporary, TMarletFileOpenMode::fomCreate,
                                     TMarletFileAccessMode::famShareExclusive);
            TTransferWriteBuffer buffered(stream);
            Download(buffered);
            // Up to 256 KB may still be in memory. A write error here goes to the catch below, so
            // the rename isn't reached.
            buffered.Flush();
        }
        // An abort raises no exception; a file already under FileName keeps its contents, and the
        // caller learns of the abort from Aborted().
        if (FAborted) {
            TMarletFileSystem::DeleteFile(temporary, true);
            return;
        }
        // On POSIX, rename replaces an existing target in one step, so other processes see either
        // the old file or the complete new one.
        if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(FileName).constData()) != 0)
            throw EMarletFileSystemError(platform::LastWindowsError());
    } catch (...) {
        // QFile::remove reports failure by its return value and doesn't throw, so the original
        // exception is the one passed on.
        QFile::remove(temporary);
        throw;
    }
}

void TMarletFileTransfer::Upload(const QString& FileName)
{
    TMarletFileStream stream(FileName, TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyWrite);
    Upload(stream);
}

// CheckExistence matters to Delete alone and isn't passed to HTTP, where a DELETE answered with
// 404 throws either way.
void TMarletFileTransfer::Run(TOperation Operation, platform::TStream* Stream, bool CheckExistence)
{
    switch (FResourceType) {
    case TMarletFileTransferResourceType::rtFTP:
        RunFtp(Operation, Stream, CheckExistence);
        break;
    case TMarletFileTransferResourceType::rtHTTP:
        RunHttp(Operation, Stream);
        break;
    default:
        RunFileSystem(Operation, Stream, CheckExistence);
        break;
    }
}

// Has to run before the connection is opened. Without a proxy name the session keeps its own
// access type.
void TMarletFileTransfer::PrepareSession(TMarletINetSession& Session) const
{
    Session.SetCaFile(FCaFile);
    if (!FProxyName.isEmpty()) {
        Session.SetAccessType(TMarletINetAccessType::atProxy);
        Session.SetProxyName(FProxyName);
    }
}

// The session is declared before the connection that points to it and so is destroyed after it,
// also when an exception unwinds the routine.
void TMarletFileTransfer::RunFtp(TOperation Operation, platform::TStream* Stream, bool CheckExistence)
{
    const TMarletINetUrl url(FURL);
    TMarletINetSession session;
    PrepareSession(session);
    TMarletINetFtp ftp(&session);
    ftp.SetServerName(url.HostName());
    ftp.SetPort(FPort);
    ftp.SetUserName(FUserName);
    ftp.SetPassword(FPassword);
    ftp.SetFlags({TMarletINetFtpFlag::flPassive});
    ftp.SetTransferType(TMarletINetFtpTransferType::ttBinary);
    ftp.SetCacheFlags({TMarletINetFtpCacheFlag::cfReload});
    // The operations change into this directory first and then name the file without its path.
    const QString directory = url.UrlDirectory();
    // Reset before Started, so that an Abort from the OnStart handler still holds when the copy
    // loop is reached.
    FAborted = false;
    Started();
    ftp.Open();
    switch (Operation) {
    case TOperation::Test:
        if (!directory.isEmpty())
            ftp.SetCurrentDirectory(directory);
        break;
    case TOperation::Delete:
        // With CheckExistence, a failed directory change counts like a failed delete: there was
        // nothing to delete.
        try {
            if (!directory.isEmpty())
                ftp.SetCurrentDirectory(directory);
            ftp.DeleteFile(url.UrlFile());
        } catch (const EMarletINetError&) {
            if (!CheckExistence)
                throw;
        }
        break;
    case TOperation::Download: {
        ftp.SetCacheFlags({TMarletINetFtpCacheFlag::cfNoCacheWrite, TMarletINetFtpCacheFlag::cfReload});
        // These early calls let a handler show that the steps advance. An Abort in one of them
        // doesn't skip the remaining steps; it keeps the loop from starting.
        Progress(0, 0);
        if (!directory.isEmpty())
            ftp.SetCurrentDirectory(directory);
        Progress(0, 0);
        ftp.OpenFile(url.UrlFile(), MarletWinInet::GENERIC_READ);
        Progress(0, 0);
        // Used for progress only. The loop ends on an empty read, so the reported size doesn't
        // decide how much is downloaded.
        const uint64_t size = uint32_t(ftp.GetFileSize());
        Progress(size, 0);
        char buffer[NetBlockSize];
        uint64_t done = 0;
        while (!FAborted) {
            const uint32_t n = ftp.ReadFile(buffer, NetBlockSize);
            if (n == 0)
                break;
            WriteAll(*Stream, buffer, int32_t(n));
            done += n;
            Progress(size, done);
        }
        ftp.CloseFile();
        break;
    }
    case TOperation::Upload: {
        Progress(0, 0);
        if (!directory.isEmpty())
            ftp.SetCurrentDirectory(directory);
        Progress(0, 0);
        ftp.OpenFile(url.UrlFile(), MarletWinInet::GENERIC_WRITE);
        Progress(0, 0);
        const uint64_t size = uint64_t(Stream->Size());
        Progress(size, 0);
        char buffer[NetBlockSize];
        uint64_t done = 0;
        while (!FAborted && done < size) {
            const int32_t n = ReadBlock(*Stream, buffer, NetBlockSize);
            if (n <= 0)
                break;
            ftp.WriteFile(buffer, uint32_t(n));
            done += uint64_t(n);
            Progress(size, done);
        }
        ftp.CloseFile();
        break;
    }
    }
    // Reached after an abort as well, so an OnFinish handler has to ask Aborted() to tell the two
    // endings apart.
    ftp.Close();
    Finished();
}

void TMarletFileTransfer::RunHttp(TOperation Operation, platform::TStream* Stream)
{
    const TMarletINetUrl url(FURL);
    TMarletINetSession session;
    PrepareSession(session);
    TMarletINetHttp http(&session);
    http.SetServerName(url.HostName());
    TMarletINetHttpFlags flags{TMarletINetHttpFlag::flIgnoreRedirectToHttp,
                               TMarletINetHttpFlag::flIgnoreRedirectToHttps, TMarletINetHttpFlag::flNoUi};
    if (Operation == TOperation::Download)
        flags += TMarletINetHttpFlags{TMarletINetHttpFlag::flNoCacheWrite, TMarletINetHttpFlag::flReload};
    else if (Operation == TOperation::Upload)
        flags += TMarletINetHttpFlags{TMarletINetHttpFlag::flNoCacheWrite};
    // For https, 0 becomes 443 while a set port such as 8443 stays. For plain http, 0 is passed on
    // as it is.
    uint16_t port = FPort;
    if (url.Scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        flags += TMarletINetHttpFlags{TMarletINetHttpFlag::flSecure};
        if (port == 0)
            port = 443;
    }
    http.SetFlags(flags);
    http.SetPort(port);
    http.SetUserName(FUserName);
    http.SetPassword(FPassword);
    FAborted = false;
    Started();
    http.Open();
    // Both must be set; a proxy user name without a password is left out.
    if (!FProxyUserName.isEmpty() && !FProxyPassword.isEmpty()) {
        http.SetProxyUserName(FProxyUserName);
        http.SetProxyPassword(FProxyPassword);
    }
    // The headers belong to a single request, so they are added after each OpenRequest. HTTP needs
    // a path, hence "/" for an empty one.
    const auto open = [&](const QString& Verb, const QString& Object) {
        http.OpenRequest(Verb, Object.isEmpty() ? QStringLiteral("/") : Object);
        for (const QString& header : FHttpHeaders)
            http.AddRequestHeader(header);
    };
    // 204 passes, while 301 and 404 throw. The exception carries the status, so callers can read
    // it from StatusCode().
    const auto checkStatus = [&http] {
        QString text;
        const uint32_t status = http.QueryStatus(text);
        if (status > 299)
            throw EMarletFileTransferError(QStringLiteral("Serverstatus: %1 - %2.").arg(status).arg(text), status);
    };
    const QString object = url.UrlPath() + url.ExtraInfo();
    switch (Operation) {
    case TOperation::Test:
        // Asks for the directory and not the file, so a passed test doesn't show that the file
        // exists.
        open(QStringLiteral("HEAD"), url.UrlDirectory());
        http.SendRequest();
        checkStatus();
        break;
    case TOperation::Delete:
        open(QStringLiteral("DELETE"), object);
        http.SendRequest();
        checkStatus();
        break;
    case TOperation::Download: {
        Progress(0, 0);
        open(QStringLiteral("GET"), object);
        Progress(0, 0);
        http.SendRequest();
        // Checked before the first read, so that the text of an error page never lands in Stream.
        checkStatus();
        Progress(0, 0);
        uint64_t size = 0;
        // A response may come without a length, for instance a chunked one. The download then goes
        // on with an unknown total.
        try {
            size = http.QueryContentLength();
        } catch (const EMarletINetError&) {
            size = 0;
        }
        Progress(size, 0);
        char buffer[NetBlockSize];
        uint64_t done = 0;
        while (!FAborted) {
            const uint32_t n = http.ReadData(buffer, NetBlockSize);
            if (n == 0)
                break;
            WriteAll(*Stream, buffer, int32_t(n));
            done += n;
            Progress(size, done);
        }
        break;
    }
    case TOperation::Upload: {
        // Sends from the current position onward: a stream of 10000 bytes standing at 4000 sends
        // 6000.
        const uint64_t size = uint64_t(Stream->Size() - Stream->Position());
        Progress(size, 0);
        open(QStringLiteral("PUT"), object);
        Progress(size, 0);
        // Each pass sends the whole body. WinInet's ERROR_INTERNET_FORCE_RETRY asks for the
        // request to be sent again, and then Done starts over from 0.
        for (;;) {
            http.SendRequestEx(size);
            Progress(size, 0);
            char buffer[NetBlockSize];
            uint64_t sent = 0;
            while (!FAborted && sent < size) {
                // Never reads past the announced size: 5000 bytes go out as 2048, 2048 and 904.
                const int32_t n = ReadBlock(*Stream, buffer, int32_t(std::min<uint64_t>(NetBlockSize, size - sent)));
                if (n <= 0)
                    break;
                http.WriteData(buffer, uint32_t(n));
                sent += uint64_t(n);
                Progress(size, sent);
            }
            // The body is shorter than announced, so neither EndRequest nor the status check
            // applies.
            if (FAborted) {
                // What the server kept of an aborted upload stays its business.
                http.CloseRequest();
                break;
            }
            try {
                http.EndRequest();
            } catch (const EMarletINetError& e) {
                if (e.ErrorCode() != MarletWinInet::ERROR_INTERNET_FORCE_RETRY)
                    throw;
                // Steps back by what this pass sent, not to the stream's beginning, because the
                // upload may have started further in.
                Stream->Seek(-int64_t(sent), platform::TSeekOrigin::soCurrent);
                continue;
            }
            checkStatus();
            break;
        }
        break;
    }
    }
    http.Close();
    Finished();
}

// Takes FURL as a plain path, without parsing it as a URL.
void TMarletFileTransfer::RunFileSystem(TOperation Operation, platform::TStream* Stream, bool CheckExistence)
{
    switch (Operation) {
    case TOperation::Test: {
        Started();
        // The folder must be there and open to us; the process's current
        // folder stays where it is.
        const QString folder = TMarletFilePath::GetDirectoryName(FURL);
        const QString probe = folder.isEmpty() ? QStringLiteral(".") : folder;
        if (!QFileInfo(probe).isDir()) {
            // Nothing above is sure to set errno, so it is made to agree with the code thrown.
            errno = ENOENT;
            throw EMarletFileSystemError(3); // the path was not found
        }
        // On a folder, X_OK is the right to enter it, not to list it.
        if (::access(QFile::encodeName(probe).constData(), X_OK) != 0)
            throw EMarletFileSystemError(platform::LastWindowsError());
        Finished();
        break;
    }
    case TOperation::Delete:
        Started();
        TMarletFileSystem::DeleteFile(FURL, CheckExistence, 0);
        Finished();
        break;
    case TOperation::Download: {
        Started();
        TMarletFileStream file(FURL, TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyWrite);
        FAborted = false;
        const uint64_t size = uint64_t(file.Size());
        Progress(size, 0);
        std::vector<char> buffer(FileBlockSize);
        uint64_t done = 0;
        // 20000 bytes are copied as 8192, 8192 and 3616, and the loop ends without another read.
        // An empty file gives just the progress call above.
        while (!FAborted && done < size) {
            const int32_t n = file.Read(buffer.data(), FileBlockSize);
            if (n <= 0)
                break;
            WriteAll(*Stream, buffer.data(), n);
            done += uint64_t(n);
            Progress(size, done);
        }
        Finished();
        break;
    }
    case TOperation::Upload: {
        Started();
        {
            // Written under its final name, so an abort has to delete it; the block closes the
            // file first.
            TMarletFileStream file(FURL, TMarletFileOpenMode::fomCreate, TMarletFileAccessMode::famShareExclusive);
            FAborted = false;
            const uint64_t size = uint64_t(Stream->Size() - Stream->Position());
            Progress(size, 0);
            std::vector<char> buffer(FileBlockSize);
            uint64_t done = 0;
            while (!FAborted && done < size) {
                const int32_t n = Stream->Read(buffer.data(), FileBlockSize);
                if (n <= 0)
                    break;
                WriteAll(file, buffer.data(), n);
                done += uint64_t(n);
                Progress(size, done);
            }
        }
        if (FAborted)
            TMarletFileSystem::DeleteFile(FURL, true);
        Finished();
        break;
    }
    }
}
