#pragma once
// Files opened with explicit open and share modes and a clear error when
// that fails. The share modes hold between every opener of this program,
// in any process: a second writer on a file opened deny-write fails with a
// sharing violation (code 32).
#include <QString>

#include <cstdint>

#include "foundation/MarletExceptions.h"
#include "foundation/PlatformStreams.h"

enum class TMarletFileOpenMode {
    fomCreate, fomOpenRead, fomOpenWrite, fomOpenReadWrite, fomOpenReadWriteOrCreate
};

enum class TMarletFileAccessMode {
    famShareExclusive, famShareDenyWrite, famShareDenyRead, famShareDenyNone
};

class EMarletFileHandleError : public EMarletWin32Error
{
public:
    using EMarletWin32Error::EMarletWin32Error;
};

class TMarletFileHandle
{
public:
    TMarletFileHandle(const QString& AFileName, TMarletFileOpenMode AnOpenMode, TMarletFileAccessMode AnAccessMode);
    // Closes the file; a failed close raises (not from the destructor, which
    // must not throw: call Close() to see that failure).
    ~TMarletFileHandle();
    TMarletFileHandle(const TMarletFileHandle&) = delete;
    TMarletFileHandle& operator=(const TMarletFileHandle&) = delete;

    void Close();

    const QString& FileName() const { return FFileName; }
    TMarletFileOpenMode OpenMode() const { return FOpenMode; }
    TMarletFileAccessMode AccessMode() const { return FAccessMode; }
    int Handle() const { return FHandle; }

    int64_t FileSize() const;
    // Moves the file pointer to the new size and ends the file there.
    void SetFileSize(int64_t Value);

    bool CanRead() const;
    bool CanWrite() const;

private:
    QString FFileName;
    TMarletFileOpenMode FOpenMode;
    TMarletFileAccessMode FAccessMode;
    int FHandle = -1;
};

class TMarletFileStream : public platform::TStream
{
public:
    // One attempt.
    TMarletFileStream(const QString& FileName, TMarletFileOpenMode OpenMode, TMarletFileAccessMode AccessMode);
    // The first pair, and when that fails with EMarletFileHandleError, the fallback pair.
    TMarletFileStream(const QString& FileName, TMarletFileOpenMode OpenMode, TMarletFileAccessMode AccessMode,
                      TMarletFileOpenMode FallbackOpenMode, TMarletFileAccessMode FallbackAccessMode);
    // Retries every 100 ms while the attempt fails with access denied (5),
    // until TimeOut milliseconds have passed; other errors pass at once.
    TMarletFileStream(const QString& FileName, TMarletFileOpenMode OpenMode, TMarletFileAccessMode AccessMode,
                      uint32_t TimeOut);
    ~TMarletFileStream() override;

    const QString& Name() const { return FFileObject->FileName(); }
    TMarletFileOpenMode OpenMode() const { return FFileObject->OpenMode(); }
    TMarletFileAccessMode AccessMode() const { return FFileObject->AccessMode(); }
    TMarletFileHandle& FileObject() const { return *FFileObject; }

    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, platform::TSeekOrigin Origin) override;
    int64_t Size() override;
    void SetSize(int64_t NewSize) override;

    // Ends the file at the current position.
    void SetEndOfFile();
    // Empties the file; a failure is not reported.
    void Clear();

private:
    TMarletFileHandle* FFileObject = nullptr;
};
