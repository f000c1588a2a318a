/*
 * Opens files with explicit open and share modes and puts a stream interface on the resulting
 * descriptor. TMarletFileHandle turns the two modes into open flags and sharing bits, passes them
 * to platform::OpenShared and owns the descriptor until Close() or its destructor.
 * TMarletFileStream owns one such handle and reads, writes and seeks directly on its descriptor,
 * so resizing through the handle also moves the stream's position. Failures reach the caller as
 * EMarletFileHandleError with Windows-style codes, except in the destructors and in Clear().
 */
#include "foundation/MarletFileStreams.h"

#include "foundation/MarletFileSystem.h"
#include "platform/FileShare.h"
#include "platform/SystemErrors.h"

#include <chrono>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ErrorAccessDenied = 5;
constexpr int ErrorNegativeSeek = 131;

// Has to follow the failed system call directly: another call in between could replace the last
// error that it reports.
[[noreturn]] void RaiseLast()
{
    throw EMarletFileHandleError(platform::LastWindowsError());
}

// Translates both modes into sharing bits. fomOpenRead with famShareDenyWrite gives Read and
// ShareRead but neither Write nor ShareWrite; famShareExclusive leaves both share bits false, and
// fomCreate asks for reading and writing.
platform::ShareMode ModeFor(TMarletFileOpenMode open, TMarletFileAccessMode access)
{
    platform::ShareMode m;
    m.Read = open != TMarletFileOpenMode::fomOpenWrite;
    m.Write = open != TMarletFileOpenMode::fomOpenRead;
    m.ShareRead = access == TMarletFileAccessMode::famShareDenyWrite || access == TMarletFileAccessMode::famShareDenyNone;
    m.ShareWrite = access == TMarletFileAccessMode::famShareDenyRead || access == TMarletFileAccessMode::famShareDenyNone;
    return m;
}

} // namespace

TMarletFileHandle::TMarletFileHandle(const QString& AFileName, TMarletFileOpenMode AnOpenMode,
                                     TMarletFileAccessMode AnAccessMode)
    : FFileName(AFileName)
    , FOpenMode(AnOpenMode)
    , FAccessMode(AnAccessMode)
{
    // The mode is settled before the flags are built and stored back, so OpenMode(), CanRead() and
    // CanWrite() describe what was really done. An existing file keeps its content, because
    // O_TRUNC belongs to fomCreate alone.
    if (FOpenMode == TMarletFileOpenMode::fomOpenReadWriteOrCreate)
        FOpenMode = TMarletFileSystem::Exists(FFileName) ? TMarletFileOpenMode::fomOpenReadWrite
                                                          : TMarletFileOpenMode::fomCreate;
    int flags = 0;
    switch (FOpenMode) {
    case TMarletFileOpenMode::fomCreate:
        flags = O_RDWR | O_CREAT | O_TRUNC;
        break;
    case TMarletFileOpenMode::fomOpenRead:
        flags = O_RDONLY;
        break;
    case TMarletFileOpenMode::fomOpenWrite:
        flags = O_WRONLY;
        break;
    case TMarletFileOpenMode::fomOpenReadWrite:
    case TMarletFileOpenMode::fomOpenReadWriteOrCreate:
        flags = O_RDWR;
        break;
    }
    int code = 0;
    if (FFileName.isEmpty())
        throw EMarletFileHandleError(2);
    const int fd = platform::OpenShared(FFileName, flags, ModeFor(FOpenMode, FAccessMode), code);
    if (fd < 0) {
        // A missing folder on the way is "path not found".
        if (code == 2) {
            // For "a/b.txt" with no folder "a" the code becomes 3. A bare "b.txt" has no folder
            // part and stays at 2.
            const QString folder = TMarletFilePath::GetDirectoryName(FFileName);
            if (!folder.isEmpty() && !TMarletFileSystem::IsDirectory(folder))
                code = 3;
        }
        throw EMarletFileHandleError(code);
    }
    FHandle = fd;
}

TMarletFileHandle::~TMarletFileHandle()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

void TMarletFileHandle::Close()
{
    if (FHandle < 0)
        return;
    const int fd = FHandle;
    // Forgotten before the close, so that after a failed close the destructor does not close the
    // same number again, which might by then belong to another file.
    FHandle = -1;
    if (::close(fd) != 0)
        RaiseLast();
}

bool TMarletFileHandle::CanRead() const
{
    return FOpenMode != TMarletFileOpenMode::fomOpenWrite;
}

bool TMarletFileHandle::CanWrite() const
{
    return FOpenMode != TMarletFileOpenMode::fomOpenRead;
}

int64_t TMarletFileHandle::FileSize() const
{
    struct stat st = {};
    if (FHandle < 0)
        throw EMarletFileHandleError(6);
    if (fstat(FHandle, &st) != 0)
        RaiseLast();
    return int64_t(st.st_size);
}

void TMarletFileHandle::SetFileSize(int64_t Value)
{
    if (FHandle < 0)
        throw EMarletFileHandleError(6);
    if (!CanWrite())
        throw EMarletFileHandleError(ErrorAccessDenied);
    if (Value < 0)
        throw EMarletFileHandleError(ErrorNegativeSeek);
    // Leaves the position at Value. Growing a 4-byte file to 10 puts the position at 10 and fills
    // the six new bytes with zeros.
    if (lseek(FHandle, off_t(Value), SEEK_SET) < 0 || ftruncate(FHandle, off_t(Value)) != 0)
        RaiseLast();
}

// ---------------------------------------------------------------------------

TMarletFileStream::TMarletFileStream(const QString& FileName, TMarletFileOpenMode OpenMode,
                                     TMarletFileAccessMode AccessMode)
    : FFileObject(new TMarletFileHandle(FileName, OpenMode, AccessMode))
{
}

TMarletFileStream::TMarletFileStream(const QString& FileName, TMarletFileOpenMode OpenMode,
                                     TMarletFileAccessMode AccessMode, TMarletFileOpenMode FallbackOpenMode,
                                     TMarletFileAccessMode FallbackAccessMode)
{
    // Just the first failure is caught, and its code is lost; when the fallback fails too, its own
    // error reaches the caller.
    try {
        FFileObject = new TMarletFileHandle(FileName, OpenMode, AccessMode);
    } catch (const EMarletFileHandleError&) {
        FFileObject = new TMarletFileHandle(FileName, FallbackOpenMode, FallbackAccessMode);
    }
}

TMarletFileStream::TMarletFileStream(const QString& FileName, TMarletFileOpenMode OpenMode,
                                     TMarletFileAccessMode AccessMode, uint32_t TimeOut)
{
    // Counts the sleeps, not the time spent opening, and checks after each sleep. TimeOut 250
    // gives three attempts: the count reaches 100, 200 and then 300, which raises the last error.
    // The 64-bit counter cannot wrap before it passes a large TimeOut.
    uint64_t elapsed = 0;
    for (;;) {
        try {
            FFileObject = new TMarletFileHandle(FileName, OpenMode, AccessMode);
            return;
        } catch (const EMarletFileHandleError& e) {
            if (e.ErrorCode() != ErrorAccessDenied)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            elapsed += 100;
            if (elapsed > TimeOut)
                throw;
        }
    }
}

TMarletFileStream::~TMarletFileStream()
{
    delete FFileObject;
}

int32_t TMarletFileStream::Read(void* Buffer, int32_t Count)
{
    if (Count <= 0)
        return 0;
    if (!FFileObject->CanRead())
        throw EMarletFileHandleError(ErrorAccessDenied);
    ssize_t n;
    // An interrupted read is repeated. The result may be less than Count, and 0 means the end of
    // the file.
    do {
        n = ::read(FFileObject->Handle(), Buffer, size_t(Count));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        RaiseLast();
    return int32_t(n);
}

int32_t TMarletFileStream::Write(const void* Buffer, int32_t Count)
{
    if (Count <= 0)
        return 0;
    if (!FFileObject->CanWrite())
        throw EMarletFileHandleError(ErrorAccessDenied);
    const char* p = static_cast<const char*>(Buffer);
    int32_t done = 0;
    // The system may take fewer bytes than asked, so the rest is offered again until Count bytes
    // are written. After an error the bytes already written stay in the file.
    while (done < Count) {
        const ssize_t n = ::write(FFileObject->Handle(), p + done, size_t(Count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            RaiseLast();
        }
        done += int32_t(n);
    }
    return done;
}

int64_t TMarletFileStream::Seek(int64_t Offset, platform::TSeekOrigin Origin)
{
    int whence = SEEK_SET;
    if (Origin == platform::TSeekOrigin::soCurrent)
        whence = SEEK_CUR;
    else if (Origin == platform::TSeekOrigin::soEnd)
        whence = SEEK_END;
    const off_t result = lseek(FFileObject->Handle(), off_t(Offset), whence);
    if (result < 0) {
        // A target before the start of the file, such as Offset -5 from the beginning, ends here.
        if (errno == EINVAL)
            throw EMarletFileHandleError(ErrorNegativeSeek);
        RaiseLast();
    }
    return int64_t(result);
}

int64_t TMarletFileStream::Size()
{
    return FFileObject->FileSize();
}

void TMarletFileStream::SetSize(int64_t NewSize)
{
    FFileObject->SetFileSize(NewSize);
}

void TMarletFileStream::SetEndOfFile()
{
    if (!FFileObject->CanWrite())
        throw EMarletFileHandleError(ErrorAccessDenied);
    // Moving by 0 from the current place just reads the position.
    const int64_t position = Seek(0, platform::TSeekOrigin::soCurrent);
    if (ftruncate(FFileObject->Handle(), off_t(position)) != 0)
        RaiseLast();
}

void TMarletFileStream::Clear()
{
    try {
        // The move must come first, because SetEndOfFile() cuts at the current position. On a
        // stream opened for reading the cut fails silently, but the position is already at 0.
        Seek(0, platform::TSeekOrigin::soBeginning);
        SetEndOfFile();
    } catch (const EMarletFileHandleError&) {
    }
}
