// The storage at the root of a data-object tree: change tracking, the change
// log and object registry it owns, and loading and saving its document.
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformMemory.h"
#include "foundation/PlatformZlibStreams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The resource text of backup names.
const char* const SBackup = "backup";

QByteArray ReadWholeFile(QFile& AFile, const QString& AFileName)
{
    AFile.seek(0);
    // A plain file is read in one piece into a block of its size; anything
    // else (a pipe, a file that grows) as it comes.
    QByteArray content;
    const qint64 size = AFile.size();
    if (!AFile.isSequential() && size > 0 && size < qint64(INT32_MAX)) {
        platform::ResizeForFilling(content, qsizetype(size));
        qint64 got = 0;
        while (got < size) {
            const qint64 n = AFile.read(content.data() + got, size - got);
            if (n <= 0)
                break;
            got += n;
        }
        content.resize(qsizetype(got));
        if (got == size && AFile.error() == QFileDevice::NoError)
            content += AFile.readAll();
    } else {
        content = AFile.readAll();
    }
    if (AFile.error() != QFileDevice::NoError)
        throw EMarletDataObjectReaderError(
            QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden: %2").arg(AFileName, AFile.errorString()));
    return content;
}

constexpr int64_t BinImageBytesPerObject = 128;

// A load frees its document and its reading state at the end. The heap's
// free pages go back to the system when they are many (at least 16 MiB and
// a quarter of what is in use, as after a plan was freed): a few megabytes
// given back would only be faulted in again, a page at a time, by the first
// timetable built after the load, and the largest blocks are unmapped when
// they are freed anyway.
void TrimHeapAfterLoad()
{
#ifdef __GLIBC__
    constexpr size_t MinTrimBytes = size_t(16) << 20;
    const struct mallinfo2 heap = mallinfo2();
    if (heap.fordblks >= MinTrimBytes && heap.fordblks >= heap.uordblks / 4)
        malloc_trim(0);
#endif
}

QByteArray ReadWholeFile(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMarletDataObjectReaderError(
            QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden: %2").arg(AFileName, file.errorString()));
    return ReadWholeFile(file, AFileName);
}

// Writes the bytes to a temporary file beside AFileName and renames it over
// AFileName only when everything was written.
void WriteFileAtomically(const QString& AFileName, const QByteArray& AContent)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(AContent) != AContent.size() || !file.commit())
        throw EMarletDataObjectReaderError(
            QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2").arg(AFileName, file.errorString()));
}

// The lock that one program instance holds on a document file while it may
// write it: "<file>.lock" beside the file, with the holder's process ID, so
// that a lock left by a program that died is taken over. A file held by
// another instance opens read-only here, and saves into it are refused.
// HeldByOther tells a lock of another instance from a folder where no lock
// file can be made (a save there fails on its own).
std::unique_ptr<QLockFile> TryLockStorageFile(const QString& AFileName, bool* HeldByOther = nullptr)
{
    auto lock = std::make_unique<QLockFile>(QFileInfo(AFileName).absoluteFilePath() + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    const bool locked = lock->tryLock(0);
    if (HeldByOther)
        *HeldByOther = !locked && lock->error() == QLockFile::LockFailedError;
    if (!locked)
        return nullptr;
    return lock;
}

[[noreturn]] void RaiseStorageFileInUse(const QString& AFileName)
{
    throw EMarletDataObjectReaderError(
        QStringLiteral("Die Datei \"%1\" wird von einem anderen Programm bearbeitet und kann nicht gespeichert werden.")
            .arg(AFileName));
}

bool SameStorageFile(const QString& A, const QString& B)
{
    return QFileInfo(A).absoluteFilePath() == QFileInfo(B).absoluteFilePath();
}

void ForceDirectoryOf(const QString& AFileName)
{
    const QString dir = QFileInfo(AFileName).absolutePath();
    if (!QDir().mkpath(dir))
        throw EMarletDataObjectReaderError(QStringLiteral("Das Verzeichnis \"%1\" konnte nicht angelegt werden.").arg(dir));
}

} // namespace

struct TMarletDataStorage::THeldFile
{
    QFile File;
    bool ReadOnly = false;
    // Held while the file may be written (not for a read-only hold).
    std::unique_ptr<QLockFile> Lock;

    // Saves replace the file by a new one: the hold moves to it.
    void Reopen()
    {
        File.close();
        if (!File.open(ReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite))
            throw EMarletDataObjectReaderError(
                QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden: %2").arg(File.fileName(), File.errorString()));
    }
};

struct TMarletDataStorage::TSavedState
{
    QByteArray Image;
    QByteArray Log;
    QString FileName;
    bool Modified = false;
};

TMarletDataStorage::TMarletDataStorage()
    : FChangeLog(std::make_unique<TMarletDataChangeLog>()),
      FObjectRegistry(std::make_unique<TMarletDataObjectRegistry>(this))
{
    FIsStorage = true;
}

TMarletDataStorage::~TMarletDataStorage() = default;

void TMarletDataStorage::AfterConstruction()
{
    FFileName = GetDefaultFileName();
    TMarletDataAbstractObject::AfterConstruction();
}

void TMarletDataStorage::BeforeDestruction()
{
    LockChangeTracking();
    IncludeState(TMarletDataStorageStateItem::dssClearing);
    // Nobody receives the records of a storage that goes away, and recording
    // a release would describe an object whose references may already be
    // freed (the lists are freed one after another).
    FChangeLog->Deactivate();
    // Nothing looks objects up by ID while they are freed.
    FObjectRegistry->Discard();
    TMarletDataAbstractObject::BeforeDestruction();
    FreePlaceholders();
    ExcludeState(TMarletDataStorageStateItem::dssClearing);
    CloseFile();
}

void TMarletDataStorage::FreePlaceholders()
{
    // Only placeholders still owned by the storage itself: one that an
    // owning list took over belongs to that list.
    while (!FPlaceholders.empty()) {
        TMarletDataAbstractObject* object = FPlaceholders.back();
        FPlaceholders.pop_back();
        object->FPlaceholder = false;
        if (object->Owner() == this && !object->FHeldBy)
            object->Free();
    }
}

void TMarletDataStorage::Clear()
{
    IncludeState(TMarletDataStorageStateItem::dssClearing);
    LockChangeTracking();
    try {
        Reset();
        FreePlaceholders();
    } catch (...) {
        UnlockChangeTracking();
        ExcludeState(TMarletDataStorageStateItem::dssClearing);
        throw;
    }
    UnlockChangeTracking();
    ExcludeState(TMarletDataStorageStateItem::dssClearing);
}

void TMarletDataStorage::Change()
{
    if (FChangeTrackingLockCount != 0)
        return;
    SetChanged(MarletDataNow());
    FModified = true;
    ++FFileVersion;
}

void TMarletDataStorage::InitProperties()
{
    TMarletDataAbstractObject::InitProperties();
    FFileVersion = 0;
}

void TMarletDataStorage::Reset()
{
    TMarletDataAbstractObject::Reset();
    FFileVersion = 0;
}

void TMarletDataStorage::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataAbstractObject::ReadProperties(AReader);
    FFileVersion = AReader.ReadInt64(QStringLiteral("FileVersion"), 0);
}

void TMarletDataStorage::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataAbstractObject::WriteProperties(AWriter);
    AWriter.WriteInt64(QStringLiteral("FileVersion"), FFileVersion, 0);
}

void TMarletDataStorage::LoadFromBinStream(platform::TStream& AStream)
{
    ReadBinStream(AStream, false);
}

void TMarletDataStorage::ReadBinStream(platform::TStream& AStream, bool AnImageOnce)
{
    TMarletDataClockFreeze freeze;
    TMarletDataObjectBinReader reader(this, AStream, true);
    if (AnImageOnce)
        reader.ReleaseReadPages();
    LockChangeTracking();
    FChangeLog->Lock();
    try {
        Clear();
        // The registry sized up front for the objects and lists the image
        // holds (a plan's image takes some 130 bytes for each), so that it
        // does not grow step by step while they are read.
        const int64_t left = AStream.Size() - AStream.Position();
        if (left > 0)
            FObjectRegistry->Reserve(size_t(left / BinImageBytesPerObject));
        ReadProperties(reader);
    } catch (...) {
        FChangeLog->Unlock();
        UnlockChangeTracking();
        throw;
    }
    FChangeLog->Unlock();
    UnlockChangeTracking();
    FModified = false;
}

void TMarletDataStorage::SaveToBinStream(platform::TStream& AStream)
{
    TMarletDataObjectBinWriter writer(this, AStream, true);
    WriteProperties(writer);
}

bool TMarletDataStorage::FileIsOpen() const
{
    return FFileStream != nullptr;
}

bool TMarletDataStorage::FileIsReadOnly() const
{
    return FFileStream && FFileStream->ReadOnly;
}

void TMarletDataStorage::CloseFile()
{
    FFileStream.reset();
}

void TMarletDataStorage::NewFile()
{
    BeforeNewFile();
    CloseFile();
    Clear();
    FFileName.clear();
    SetID(TMarletGuid::NewGuid());
    FModified = false;
    FChangeLog->Clear();
    AfterNewFile();
}

QByteArray TMarletDataStorage::WriteImage(TMarletDataFileFormat AFormat)
{
    TMarletMemoryStream stream;
    if (AFormat == TMarletDataFileFormat::ffBinary)
        SaveToBinStream(stream);
    else
        SaveToXMLStream(stream);
    return stream.ToByteArray();
}

void TMarletDataStorage::ReadImage(QByteArray AnImage, TMarletDataFileFormat AFormat)
{
    if (AFormat != TMarletDataFileFormat::ffBinary) {
        LoadFromXMLDocument(std::move(AnImage));
        return;
    }
    TMarletMemoryStream stream;
    stream.WriteBuffer(AnImage.constData(), AnImage.size());
    stream.SetPosition(0);
    LoadFromBinStream(stream);
}

void TMarletDataStorage::RestoreImage(const QByteArray& AnImage)
{
    // Read over the objects there first, so that they keep their identity.
    // What a failed read left behind can survive that: objects it added,
    // values it set that the image leaves at their defaults, and IDs of the
    // file it gave to the storage's own parts (which can clash with IDs of
    // the image). Then the storage is made anew, as a new one would be, and
    // the image read into that.
    try {
        ReadImage(AnImage, TMarletDataFileFormat::ffBinary);
        if (WriteImage(TMarletDataFileFormat::ffBinary) == AnImage)
            return;
    } catch (const EMarletException&) {
    }
    LockChangeTracking();
    FreeProperties();
    InitProperties();
    UnlockChangeTracking();
    ReadImage(AnImage, TMarletDataFileFormat::ffBinary);
}

TMarletDataStorage::TSavedState TMarletDataStorage::SaveState()
{
    TSavedState state;
    state.Image = WriteImage(TMarletDataFileFormat::ffBinary);
    TMarletMemoryStream log;
    FChangeLog->SaveToStream(log);
    state.Log = log.ToByteArray();
    state.FileName = FFileName;
    state.Modified = FModified;
    return state;
}

void TMarletDataStorage::RestoreState(const TSavedState& AState)
{
    // The change log first: it holds the user's unsent records, which must
    // survive even a restore of the content that fails.
    FChangeLog->Clear();
    TMarletMemoryStream log;
    log.WriteBuffer(AState.Log.constData(), AState.Log.size());
    log.SetPosition(0);
    FChangeLog->LoadFromStream(log);
    FFileName = AState.FileName;
    FModified = AState.Modified;
    RestoreImage(AState.Image);
    FModified = AState.Modified;
}

void TMarletDataStorage::ExchangeContent(TMarletDataAbstractObject& AnAbstractOther)
{
    auto* other = DataCast<TMarletDataStorage>(&AnAbstractOther);
    if (!other || other == this || other->DataClass() != DataClass())
        return;
    TMarletDataStorage& AnOther = *other;
    std::swap(FObjectRegistry, AnOther.FObjectRegistry);
    FObjectRegistry->FStorage = this;
    AnOther.FObjectRegistry->FStorage = &AnOther;
    // A placeholder that the storage itself owns goes with its registry.
    FPlaceholders.swap(AnOther.FPlaceholders);
    auto adopt = [](std::vector<TMarletDataAbstractObject*>& APlaceholders, const TMarletDataStorage* AFrom,
                    TMarletDataStorage* ATo) {
        for (TMarletDataAbstractObject* object : APlaceholders)
            if (object->FOwner == AFrom)
                object->FOwner = ATo;
    };
    adopt(FPlaceholders, &AnOther, this);
    adopt(AnOther.FPlaceholders, this, &AnOther);
    std::swap(FFileVersion, AnOther.FFileVersion);
    ExchangeStamps(AnOther);
}

void TMarletDataStorage::ReplaceContent(const std::function<void()>& ARead)
{
    // The state before the load comes back when the load fails, so that a
    // damaged file never leaves a half-read document that could be saved.
    // The change log is emptied only once the new content stands (reading
    // records nothing: the log is locked meanwhile).
    if (!CanExchangeContent()) {
        const TSavedState before = SaveState();
        LockChangeTracking();
        try {
            ARead();
        } catch (...) {
            UnlockChangeTracking();
            RestoreState(before);
            throw;
        }
        UnlockChangeTracking();
        FChangeLog->Clear();
        return;
    }
    // The old content waits in a storage of this class, as made new, which
    // gives this one its empty content for the read. The change log stays
    // here: a failed load leaves it as it was.
    const QString fileName = FFileName;
    const bool modified = FModified;
    TMarletDataPtr<TMarletDataStorage> aside(CheckedDataCast<TMarletDataStorage>(DataClass()->Create(nullptr)));
    aside->FChangeLog->Deactivate();
    ExchangeContent(*aside);
    LockChangeTracking();
    try {
        ARead();
    } catch (...) {
        UnlockChangeTracking();
        // The half-read content goes aside and is freed with it.
        ExchangeContent(*aside);
        FFileName = fileName;
        FModified = modified;
        FreeAside(aside);
        throw;
    }
    UnlockChangeTracking();
    FChangeLog->Clear();
    FreeAside(aside);
}

void TMarletDataStorage::FreeAside(TMarletDataPtr<TMarletDataStorage>& AnAside)
{
    // The content's registry outlives the storage aside: an object made for
    // the open document but held elsewhere (an edit dialog's new object not
    // yet in its list) is registered there and is not freed with the
    // content. Whatever is left in it after the content is gone moves into
    // this storage's registry, so that no object names a registry that is
    // gone, and it is found by its ID as before the load.
    std::unique_ptr<TMarletDataObjectRegistry> registry = std::move(AnAside->FObjectRegistry);
    AnAside->FObjectRegistry = std::make_unique<TMarletDataObjectRegistry>(AnAside.get());
    registry->BeginSweep();
    AnAside.reset();
    registry->FStorage = this;
    registry->EndSweep(FObjectRegistry.get());
}

void TMarletDataStorage::LoadFileContent(const QString& AFileName, QByteArray AContent)
{
    ReplaceContent([&] {
        FFileName = AFileName;
        ReadImage(std::move(AContent), FFileFormat);
    });
}

void TMarletDataStorage::LoadFromFile(const QString& AFileName)
{
    if (AFileName.isEmpty())
        return;
    QString source = AFileName;
    if (!QFileInfo::exists(source)) {
        source = GetTemplateFileName();
        if (source.isEmpty() || !QFileInfo::exists(source))
            return;
    }
    BeforeLoad();
    LoadFileContent(source, ReadWholeFile(source));
    FFileName = AFileName;
    FModified = false;
    AfterLoad();
}

void TMarletDataStorage::LoadFromFile(const QString& AFileName, int32_t ATimeOut)
{
    // Files are not locked against readers here, so there is nothing to wait for.
    (void)ATimeOut;
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
        return;
    BeforeLoad();
    LoadFileContent(AFileName, ReadWholeFile(AFileName));
    FModified = false;
    AfterLoad();
}

QString TMarletDataStorage::BackupFileName(const QString& AFileName, double ADay)
{
    const QFileInfo info(AFileName);
    QString base = AFileName;
    const QString suffix = info.suffix();
    if (!suffix.isEmpty() && !info.fileName().startsWith(QLatin1Char('.') + suffix))
        base.chop(suffix.size() + 1);
    return QStringLiteral("%1.%2.%3").arg(base, DateToISO8601(ADay), QString::fromLatin1(SBackup));
}

void TMarletDataStorage::SaveToFile(const QString& AFileName)
{
    if (AFileName.isEmpty())
        return;
    BeforeSave();
    if (!FFileStream)
        FFileName = AFileName;
    // While the file is held for writing, its lock is this storage's; else
    // the lock is taken for the time of the save, and a file that another
    // instance holds is not written.
    THeldFile* held = FFileStream.get();
    if (held && held->ReadOnly)
        RaiseStorageFileInUse(FFileName);
    ForceDirectoryOf(FFileName);
    std::unique_ptr<QLockFile> lock;
    bool heldByOther = false;
    if (!held && !(lock = TryLockStorageFile(FFileName, &heldByOther)) && heldByOther)
        RaiseStorageFileInUse(FFileName);
    const QByteArray image = WriteImage(FFileFormat);
    if (FCreateBackups && QFileInfo::exists(FFileName)) {
        // A copy, not a move: the file stays in place until its replacement
        // is complete.
        const QString backup = BackupFileName(FFileName, platform::Clock::Today());
        if (!QFileInfo::exists(backup))
            QFile::copy(FFileName, backup);
    }
    WriteFileAtomically(FFileName, image);
    if (held)
        held->Reopen();
    FModified = false;
    AfterSave();
}

void TMarletDataStorage::OpenFile(const QString& AFileName, bool ReadOnly)
{
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
        return;
    CloseFile();
    BeforeLoad();
    auto held = std::make_unique<THeldFile>();
    held->File.setFileName(AFileName);
    // Held for writing only with the file's lock; a file that another
    // instance holds is opened read-only.
    if (!ReadOnly)
        held->Lock = TryLockStorageFile(AFileName);
    held->ReadOnly = !held->Lock || !held->File.open(QIODevice::ReadWrite);
    if (held->ReadOnly) {
        held->Lock.reset();
        if (!held->File.isOpen() && !held->File.open(QIODevice::ReadOnly))
            throw EMarletDataObjectReaderError(QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden: %2")
                                                   .arg(AFileName, held->File.errorString()));
    }
    LoadFileContent(AFileName, ReadWholeFile(held->File, AFileName));
    FFileStream = std::move(held);
    FModified = false;
    AfterLoad();
}

void TMarletDataStorage::OpenFileExclusive(const QString& AFileName)
{
    try {
        OpenFile(AFileName, false);
    } catch (const EMarletException&) {
        // A file that cannot be read is closed; the storage keeps its content.
        CloseFile();
        FModified = false;
        AfterLoad();
        return;
    }
    // Exclusive means writable: a file another instance holds is not kept.
    if (FFileStream && FFileStream->ReadOnly)
        CloseFile();
}

void TMarletDataStorage::StoreFile()
{
    if (!FFileStream)
        return;
    if (FFileStream->ReadOnly)
        throw EMarletDataObjectReaderError(
            QStringLiteral("Die Datei \"%1\" ist schreibgeschützt geöffnet.").arg(FFileStream->File.fileName()));
    BeforeSave();
    // A new file replaces the held one whole; a failure leaves the old one.
    WriteFileAtomically(FFileStream->File.fileName(), WriteImage(FFileFormat));
    FFileStream->Reopen();
    FModified = false;
    AfterSave();
}

void TMarletDataStorage::StoreFile(const QString& AFileName, bool TakeFileName)
{
    if (AFileName.isEmpty())
        return;
    CloseFile();
    BeforeSave();
    ForceDirectoryOf(AFileName);
    auto held = std::make_unique<THeldFile>();
    held->Lock = TryLockStorageFile(AFileName);
    if (!held->Lock)
        RaiseStorageFileInUse(AFileName);
    if (TakeFileName)
        FFileName = AFileName;
    WriteFileAtomically(AFileName, WriteImage(FFileFormat));
    held->File.setFileName(AFileName);
    held->Reopen();
    FFileStream = std::move(held);
    FModified = false;
    AfterSave();
}

void TMarletDataStorage::LoadFromXMLStream(platform::TStream& AStream)
{
    TMarletDataClockFreeze freeze;
    TMarletDataObjectXMLReader reader(this, AStream, true);
    ReadWith(reader);
}

void TMarletDataStorage::LoadFromXMLDocument(QByteArray ADocument)
{
    {
        TMarletDataClockFreeze freeze;
        TMarletDataObjectXMLReader reader(this, std::move(ADocument), true);
        ReadWith(reader);
    }
    TrimHeapAfterLoad();
}

void TMarletDataStorage::ReadWith(TMarletDataObjectReader& AReader)
{
    LockChangeTracking();
    FChangeLog->Lock();
    try {
        Clear();
        ReadProperties(AReader);
    } catch (...) {
        FChangeLog->Unlock();
        UnlockChangeTracking();
        throw;
    }
    FChangeLog->Unlock();
    UnlockChangeTracking();
}

void TMarletDataStorage::SaveToXMLStream(platform::TStream& AStream)
{
    TMarletDataObjectXMLWriter writer(this, AStream, true);
    WriteProperties(writer);
    writer.SaveDocument();
}

void TMarletDataStorage::LoadFromZIPStream(platform::TStream& AStream)
{
    // The image is unpacked whole first (up to a cap), so that every count
    // in it is checked against the bytes really there before anything is
    // allocated; a damaged stream cannot ask for gigabytes.
    // It is inflated straight into one growing block, which the reader then
    // reads in place.
    constexpr size_t MaxImage = size_t(1) << 30;
    const int64_t packed = AStream.Size() - AStream.Position();
    // The block grows in place, on large pages where the system has them:
    // a plan's image is megabytes, and copied or mapped a small page at a
    // time it would cost a good part of the load.
    platform::TGrowingBlock image(size_t(std::clamp<int64_t>(packed * 4, 65536, 64 << 20)), MaxImage + 1);
    size_t used = 0;
    {
        platform::TZDecompressionStream unzip(AStream);
        for (;;) {
            if (used == image.Size()) {
                if (image.Size() > MaxImage)
                    throw EMarletDataObjectReaderError(QStringLiteral("Das gepackte Abbild ist zu groß."));
                image.Resize(std::min(image.Size() * 2, MaxImage + 1));
            }
            const int32_t got =
                unzip.Read(image.Data() + used, int32_t(std::min<size_t>(image.Size() - used, 1 << 24)));
            if (got <= 0)
                break;
            used += size_t(got);
        }
        if (used > MaxImage)
            throw EMarletDataObjectReaderError(QStringLiteral("Das gepackte Abbild ist zu groß."));
    }
    // The block's unused end goes before the objects are made, so that it
    // does not add to their peak.
    image.Resize(used);
    TMarletBufferStream stream(image.Data(), int64_t(used));
    const bool modified = FModified;
    // The image is this load's own: what was read of it can go while the
    // objects are made, as the XML reader gives back its document.
    ReadBinStream(stream, true);
    FModified = modified;
    TrimHeapAfterLoad();
}

void TMarletDataStorage::SaveToZIPStream(platform::TStream& AStream)
{
    platform::TZCompressionStream zip(AStream, 9);
    SaveToBinStream(zip);
    zip.Finish();
}

void TMarletDataStorage::LoadFromBinFile(const QString& AFileName)
{
    const QByteArray content = ReadWholeFile(AFileName);
    TMarletMemoryStream stream;
    stream.WriteBuffer(content.constData(), content.size());
    stream.SetPosition(0);
    LoadFromBinStream(stream);
}

void TMarletDataStorage::SaveToBinFile(const QString& AFileName)
{
    std::unique_ptr<QLockFile> lock;
    bool heldByOther = false;
    if (!(FFileStream && !FFileStream->ReadOnly && SameStorageFile(FFileStream->File.fileName(), AFileName)) &&
        !(lock = TryLockStorageFile(AFileName, &heldByOther)) && heldByOther)
        RaiseStorageFileInUse(AFileName);
    WriteFileAtomically(AFileName, WriteImage(TMarletDataFileFormat::ffBinary));
    if (FFileStream && SameStorageFile(FFileStream->File.fileName(), AFileName))
        FFileStream->Reopen();
}

void TMarletDataStorage::WriteFileWhole(const QString& AFileName, const QByteArray& AContent)
{
    WriteFileAtomically(AFileName, AContent);
}

void TMarletDataStorage::Overwrite(TMarletDataStorage* AStorage)
{
    if (!AStorage || AStorage == this || AStorage->DataClass() != DataClass())
        return;
    const QByteArray image = WriteImage(TMarletDataFileFormat::ffBinary);
    TMarletMemoryStream stream;
    stream.WriteBuffer(image.constData(), image.size());
    stream.SetPosition(0);
    TMarletDataObjectBinReader reader(AStorage, stream, true);
    reader.SetMode(TMarletDataObjectReaderMode::dormOverwrite);
    AStorage->LockChangeTracking();
    TMarletChangeLogLock lock(AStorage->ChangeLog());
    try {
        AStorage->ReadProperties(reader);
    } catch (...) {
        AStorage->UnlockChangeTracking();
        throw;
    }
    AStorage->UnlockChangeTracking();
}

void TMarletDataStorage::AfterNewFile() {}
void TMarletDataStorage::AfterLoad() {}
void TMarletDataStorage::AfterSave() {}
void TMarletDataStorage::BeforeNewFile() {}
void TMarletDataStorage::BeforeLoad() {}
void TMarletDataStorage::BeforeSave() {}
QString TMarletDataStorage::GetDefaultFileName() const { return QString(); }
QString TMarletDataStorage::GetTemplateFileName() const { return QString(); }
