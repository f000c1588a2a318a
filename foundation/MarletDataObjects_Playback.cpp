// Playing a change log back onto another storage that holds the same
// objects under the same IDs, all or nothing through a memory snapshot.
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletFileStreams.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletIO.h"

#include <algorithm>
#include <cstring>

namespace {

const QString& MissingText()
{
    static const QString text = QStringLiteral("%1 existiert nicht mehr in der Zieldatenmenge");
    return text;
}

const QString& ModifiedText()
{
    static const QString text = QStringLiteral("\"%1\" wurde bereits von Benutzer \"%2\" modifiziert.");
    return text;
}

// A record applies only to a target whose version is still below its own.
bool IsVersionConflict(const TMarletDataAbstractObject* ATarget, int64_t ARecordVersion)
{
    return ATarget->Version() >= ARecordVersion;
}

TMarletDataObject* FindObject(TMarletDataStorage* AStorage, const TMarletGuid& AnID, const QString& ADisplayName)
{
    auto* object = AStorage->ObjectRegistry()->GetObjectAs<TMarletDataObject>(AnID);
    if (!object)
        throw EMarletDataConflict(TMarletDataConflictType::ctObjectMissing, MissingText().arg(ADisplayName));
    return object;
}

TMarletDataList* FindList(TMarletDataStorage* AStorage, const TMarletGuid& AnID, const QString& ADisplayName)
{
    auto* list = AStorage->ObjectRegistry()->GetObjectAs<TMarletDataList>(AnID);
    if (!list)
        throw EMarletDataConflict(TMarletDataConflictType::ctObjectListMissing, MissingText().arg(ADisplayName));
    return list;
}

void CheckObjectVersion(const TMarletDataAbstractObject* AnObject, int64_t AVersion, const QString& ADisplayName)
{
    if (IsVersionConflict(AnObject, AVersion))
        throw EMarletDataConflict(TMarletDataConflictType::ctObjectModified,
                                  ModifiedText().arg(ADisplayName, AnObject->ChangedBy()));
}

void CheckListVersion(const TMarletDataList* AList, int64_t AVersion, const QString& ADisplayName)
{
    if (!AList->ItemsAreIndependent() && IsVersionConflict(AList, AVersion))
        throw EMarletDataConflict(TMarletDataConflictType::ctObjectListModified,
                                  ModifiedText().arg(ADisplayName, AList->ChangedBy()));
}

void Stamp(TMarletDataAbstractObject* AnObject, const QString& AUserName)
{
    AnObject->SetChanged(MarletDataNow());
    AnObject->SetChangedBy(AUserName);
}

// A change of an object changes its owners as well (the storage itself is
// stamped once, after the whole log).
void StampWithOwners(TMarletDataAbstractObject* AnObject, const QString& AUserName)
{
    Stamp(AnObject, AUserName);
    for (TMarletDataAbstractObject* owner = AnObject->Owner(); owner && owner->Owner(); owner = owner->Owner())
        Stamp(owner, AUserName);
}

void StampList(TMarletDataList* AList, const QString& AUserName, int64_t AVersion)
{
    Stamp(AList, AUserName);
    AList->SetVersion(std::max(AList->Version(), AVersion));
}

// The object's own fields from a record's block, without list contents.
void ReadBlock(TMarletDataStorage* AStorage, TMarletDataAbstractObject* AnObject, const QByteArray& ABlock)
{
    TMarletMemoryStream stream;
    if (!ABlock.isEmpty())
        stream.WriteBuffer(ABlock.constData(), ABlock.size());
    stream.SetPosition(0);
    TMarletDataObjectBinReader reader(AStorage, stream, false);
    AnObject->ReadProperties(reader);
}

// A created object that is inserted into a list whose item class shares the
// object's stored class name but is another class (two classes may share a
// stored name) is made again as the list's class, with the same ID, fields
// and stamps, so that the list holds what a reader of the file would give it.
TMarletDataObject* AsItemClassOf(TMarletDataStorage* AStorage, TMarletDataList* AList, TMarletDataObject* AnObject)
{
    const TMarletDataClass itemClass = AList->ItemClass();
    const TMarletDataClass objectClass = AnObject->DataClass();
    if (!itemClass || !itemClass->Factory || objectClass == itemClass || objectClass->InheritsFrom(itemClass) ||
        std::strcmp(objectClass->PublicClassName, itemClass->PublicClassName) != 0 ||
        dynamic_cast<TMarletDataList*>(AnObject->Owner()))
        return AnObject;
    TMarletMemoryStream stream;
    {
        TMarletDataObjectBinWriter writer(AStorage, stream, false);
        AnObject->WriteProperties(writer);
    }
    const QByteArray block = stream.ToByteArray();
    const TMarletGuid id = AnObject->ID();
    const double created = AnObject->Created();
    const QString createdBy = AnObject->CreatedBy();
    const double changed = AnObject->Changed();
    const QString changedBy = AnObject->ChangedBy();
    AnObject->Free();
    auto* object = CheckedDataCast<TMarletDataObject>(itemClass->Create(AStorage, id));
    try {
        ReadBlock(AStorage, object, block);
    } catch (...) {
        object->Free();
        throw;
    }
    object->SetCreated(created);
    object->SetCreatedBy(createdBy);
    object->SetChanged(changed);
    object->SetChangedBy(changedBy);
    return object;
}

} // namespace

// ---------------------------------------------------------------------------
// Records

void TMarletDataCreation::Playback(TMarletDataStorage* AStorage)
{
    TMarletDataClass dataClass = GetDataClassRegistry()->GetClass(FObjectClassName);
    if (!dataClass)
        throw EMarletDataObjectReaderError(
            QStringLiteral("Klasse \"%1\" wurde nicht registriert.").arg(FObjectClassName));
    auto* object = CheckedDataCast<TMarletDataObject>(dataClass->Create(AStorage, FObjectID));
    try {
        ReadBlock(AStorage, object, FObjectData);
    } catch (...) {
        // The storage owns nothing of it yet: a damaged block must not leave
        // a half-read object behind (the rollback would not see it).
        object->Free();
        throw;
    }
    const double now = MarletDataNow();
    object->SetCreated(now);
    object->SetChanged(now);
    object->SetCreatedBy(FUserName);
    object->SetChangedBy(FUserName);
    // Loose until a list or a field takes it: the storage frees it when none
    // does, and a played-back release of it frees it.
    AStorage->AddPlaceholder(object);
    object->AfterPlayback(MarletDataOperationKind::Creation, nullptr);
}

void TMarletDataModification::Playback(TMarletDataStorage* AStorage)
{
    TMarletDataObject* object = FindObject(AStorage, FObjectID, FObjectDisplayName);
    CheckObjectVersion(object, FObjectVersion, FObjectDisplayName);
    object->BeforePlayback(MarletDataOperationKind::Modification);
    ReadBlock(AStorage, object, FObjectData);
    StampWithOwners(object, FUserName);
    object->SetVersion(FObjectVersion);
    object->AfterPlayback(MarletDataOperationKind::Modification, nullptr);
}

void TMarletDataRelease::Playback(TMarletDataStorage* AStorage)
{
    auto* object = AStorage->ObjectRegistry()->GetObjectAs<TMarletDataObject>(FObjectID);
    if (!object)
        return;
    CheckObjectVersion(object, FObjectVersion, FObjectDisplayName);
    // A sub-object is still referred to by its owner's field, which its
    // owner's own record may read again: freeing it here would leave that
    // field dangling, so it stays with its owner, which frees it in turn.
    // Freed are objects that a list holds, that nothing owns, and loose
    // objects of the storage (made by a creation or a reference, taken by
    // no list or field).
    TMarletDataAbstractObject* owner = object->Owner();
    auto* holder = DataCast<TMarletDataList>(owner);
    const bool loose = !owner || (owner == AStorage && AStorage->IsPlaceholder(object));
    if (!loose && !(holder && holder->Contains(object)))
        return;
    object->BeforePlayback(MarletDataOperationKind::Release);
    // The release path lets the holding list go of it before it is freed.
    object->Free();
}

void TMarletDataInsertion::Playback(TMarletDataStorage* AStorage)
{
    TMarletDataList* list = FindList(AStorage, FListID, FListDisplayName);
    TMarletDataObject* object = FindObject(AStorage, FObjectID, FObjectDisplayName);
    if (list->Contains(object))
        return;
    CheckListVersion(list, FListVersion, FListDisplayName);
    // An owning list takes only a loose object (made by a creation, held by
    // no list and no field): an object that another object owns, such as the
    // storage's own settings, would be freed twice.
    TMarletDataAbstractObject* owner = object->Owner();
    if (list->ItemOwner() && owner && owner != list && !(owner == AStorage && AStorage->IsPlaceholder(object)))
        throw EMarletDataObjectError(QStringLiteral("%1 gehört bereits zu %2 und kann nicht in %3 aufgenommen werden.")
                                         .arg(object->DisplayName(), owner->DisplayName(), list->ListDisplayName()));
    object = AsItemClassOf(AStorage, list, object);
    list->BeforePlayback(MarletDataOperationKind::Insertion, object);
    if (FListIndex < 0 || FListIndex > list->Count())
        list->Add(object);
    else
        list->Insert(FListIndex, object);
    if (list->ItemOwner())
        AStorage->ResolvePlaceholder(object);
    StampList(list, FUserName, FListVersion);
    list->AfterPlayback(MarletDataOperationKind::Insertion, object);
    object->AfterPlayback(MarletDataOperationKind::Insertion, list);
}

void TMarletDataDeletion::Playback(TMarletDataStorage* AStorage)
{
    TMarletDataList* list = FindList(AStorage, FListID, FListDisplayName);
    TMarletDataObject* object = FindObject(AStorage, FObjectID, FObjectDisplayName);
    if (!list->Contains(object))
        return;
    CheckListVersion(list, FListVersion, FListDisplayName);
    object->BeforePlayback(MarletDataOperationKind::Deletion);
    list->BeforePlayback(MarletDataOperationKind::Deletion, object);
    list->Remove(object);
    StampList(list, FUserName, FListVersion);
    list->AfterPlayback(MarletDataOperationKind::Deletion, nullptr);
}

void TMarletDataClearance::Playback(TMarletDataStorage* AStorage)
{
    TMarletDataList* list = FindList(AStorage, FListID, FListDisplayName);
    CheckListVersion(list, FListVersion, FListDisplayName);
    list->BeforePlayback(MarletDataOperationKind::Clearance, nullptr);
    list->Clear();
    StampList(list, FUserName, FListVersion);
    list->AfterPlayback(MarletDataOperationKind::Clearance, nullptr);
}

void TMarletDataMove::Playback(TMarletDataStorage* AStorage)
{
    TMarletDataList* list = FindList(AStorage, FListID, FListDisplayName);
    TMarletDataObject* object = FindObject(AStorage, FObjectID, FObjectDisplayName);
    if (!list->Contains(object))
        return;
    CheckListVersion(list, FListVersion, FListDisplayName);
    list->BeforePlayback(MarletDataOperationKind::Move, object);
    if (FListIndex < 0 || FListIndex > list->Count())
        list->MoveToLastIndex(object);
    else
        list->Move(object, FListIndex);
    StampList(list, FUserName, FListVersion);
    list->AfterPlayback(MarletDataOperationKind::Move, object);
    object->AfterPlayback(MarletDataOperationKind::Move, list);
}

// ---------------------------------------------------------------------------
// The log

bool TMarletDataChangeLog::Playback(TMarletDataStorage* AStorage)
{
    if (FOverfilled)
        throw EMarletDataConflict(TMarletDataConflictType::ctTooMuchChanges,
                                  QStringLiteral("Die Zahl der abzugleichenden Änderungen ist zu groß"));
    if (IsEmpty() || !AStorage)
        return false;
    TMarletDataMemorySnapshot snapshot(AStorage);
    snapshot.Request();
    try {
        AStorage->IncludeState(TMarletDataStorageStateItem::dssPlayback);
        try {
            for (int32_t i = 0; i < OperationCount(); ++i)
                GetOperation(i)->Playback(AStorage);
        } catch (...) {
            AStorage->ExcludeState(TMarletDataStorageStateItem::dssPlayback);
            throw;
        }
        AStorage->ExcludeState(TMarletDataStorageStateItem::dssPlayback);
        AStorage->Change();
    } catch (...) {
        snapshot.Rollback();
        throw;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Memory snapshots

TMarletDataMemorySnapshot::TMarletDataMemorySnapshot(TMarletDataStorage* AStorage)
    : FStorage(AStorage), FStream(std::make_unique<TMarletMemoryStream>())
{
}

TMarletDataMemorySnapshot::~TMarletDataMemorySnapshot() = default;

void TMarletDataMemorySnapshot::Request()
{
    if (FStorage)
        FStorage->SaveToMemorySnapshot(this);
}

void TMarletDataMemorySnapshot::Rollback()
{
    if (FStorage)
        FStorage->LoadFromMemorySnapshot(this);
}

void TMarletDataStorage::SaveToMemorySnapshot(TMarletDataMemorySnapshot* ASnapshot)
{
    if (!ASnapshot)
        return;
    TMarletMemoryStream& stream = ASnapshot->Stream();
    stream.SetPosition(0);
    SaveToBinStream(stream);
    FChangeLog->SaveToStream(stream);
    FModified = false;
}

void TMarletDataStorage::LoadFromMemorySnapshot(TMarletDataMemorySnapshot* ASnapshot)
{
    if (!ASnapshot)
        return;
    TMarletMemoryStream& stream = ASnapshot->Stream();
    stream.SetPosition(0);
    ReadSnapshot(stream);
}

void TMarletDataStorage::ReadSnapshot(platform::TStream& AStream)
{
    // A damaged snapshot is found out on a scratch storage of the same class
    // before this one is touched: a half-read copy can leave objects behind
    // that no rollback reads over cleanly.
    {
        const int64_t start = AStream.Position();
        TMarletDataPtr<TMarletDataStorage> scratch(
            CheckedDataCast<TMarletDataStorage>(DataClass()->Create(nullptr, TMarletGuid::NewGuid())));
        scratch->LoadFromBinStream(AStream);
        scratch->FChangeLog->LoadFromStream(AStream);
        AStream.SetPosition(start);
    }
    // A snapshot that still cannot be read gives back the content from
    // before, so that a damaged copy never leaves a half-read storage.
    const QByteArray image = WriteImage(TMarletDataFileFormat::ffBinary);
    const QByteArray log = [this] {
        TMarletMemoryStream logStream;
        FChangeLog->SaveToStream(logStream);
        return logStream.ToByteArray();
    }();
    const bool wasModified = FModified;
    // The change log is replaced only after the image was read; when the
    // snapshot's log then fails, the log from before comes back first, and
    // the content after it, so that no failure loses the unsent records.
    auto restoreLog = [this, &log] {
        FChangeLog->Clear();
        TMarletMemoryStream logStream;
        logStream.WriteBuffer(log.constData(), log.size());
        logStream.SetPosition(0);
        FChangeLog->LoadFromStream(logStream);
    };
    try {
        LoadFromBinStream(AStream);
        FChangeLog->Clear();
        FChangeLog->LoadFromStream(AStream);
    } catch (...) {
        restoreLog();
        FModified = wasModified;
        RestoreImage(image);
        FModified = wasModified;
        throw;
    }
    FModified = false;
}

// ---------------------------------------------------------------------------
// File snapshots

TMarletDataSnapshot::TMarletDataSnapshot(TMarletDataStorage* AStorage)
    : FID(TMarletGuid::NewGuid()), FStorage(AStorage)
{
}

QString TMarletDataSnapshot::FileName() const
{
    if (!FStorage || FStorage->FileName().isEmpty())
        return QString();
    return TMarletFilePath::AddExtension(FStorage->FileName(), QStringLiteral("%1.snapshot").arg(FID.ToString()));
}

void TMarletDataSnapshot::SaveToFile()
{
    if (FStorage)
        FStorage->SaveToSnapshot(this);
}

void TMarletDataSnapshot::LoadFromFile()
{
    if (FStorage)
        FStorage->LoadFromSnapshot(this);
}

void TMarletDataSnapshot::DeleteFile()
{
    const QString fileName = FileName();
    if (!fileName.isEmpty())
        TMarletFileSystem::DeleteFile(fileName, false);
}

void TMarletDataSnapshot::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteGuid(FID);
    Writer.WriteString(FDescription);
}

void TMarletDataSnapshot::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FID = Reader.ReadGuid();
    FDescription = Reader.ReadString();
}

void TMarletDataStorage::SaveToSnapshot(TMarletDataSnapshot* ASnapshot)
{
    const QString fileName = ASnapshot ? ASnapshot->FileName() : QString();
    if (fileName.isEmpty())
        return;
    TMarletFileSystem::ForceDirectory(TMarletFilePath::GetDirectoryName(fileName));
    // Written whole into a new file that then replaces the old one, so that
    // a failed write leaves the previous snapshot.
    TMarletMemoryStream stream;
    SaveToBinStream(stream);
    FChangeLog->SaveToStream(stream);
    WriteFileWhole(fileName, stream.ToByteArray());
    FModified = false;
}

void TMarletDataStorage::LoadFromSnapshot(TMarletDataSnapshot* ASnapshot)
{
    const QString fileName = ASnapshot ? ASnapshot->FileName() : QString();
    if (fileName.isEmpty() || !TMarletFileSystem::Exists(fileName))
        return;
    TMarletFileStream stream(fileName, TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyWrite);
    ReadSnapshot(stream);
}
