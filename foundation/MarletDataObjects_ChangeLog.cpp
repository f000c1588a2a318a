// The change log: the seven operation records, how they capture the live
// objects, how consecutive changes of one object merge, and the stream form
// that the plan server exchanges.
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"

namespace {

// The smallest record in the stream (a release or a clearance): type code,
// empty user name, GUID, empty display name and version. Record counts read
// from a stream are checked against the bytes left with it.
constexpr int32_t MinRecordBytes = 1 + 4 + 16 + 4 + 8;

// The name comes from the change log of the storage the object belongs to; a null object, or one
// without a storage, gives an empty name. List records pass their list here, not the item.
QString LogUserName(const TMarletDataAbstractObject* AnObject)
{
    TMarletDataStorage* storage = AnObject ? AnObject->Storage() : nullptr;
    return storage ? storage->ChangeLog()->UserName() : QString();
}

// The object's own fields in the binary form, without the contents of its lists.
QByteArray PropertiesBlock(TMarletDataAbstractObject* AnObject)
{
    TMarletMemoryStream stream;
    {
        // The inner scope ends the writer before the bytes are copied out, so nothing it still
        // does on destruction can come too late for the block.
        TMarletDataObjectBinWriter writer(AnObject->Storage(), stream, false);
        AnObject->WriteProperties(writer);
    }
    return stream.ToByteArray();
}

void WriteBlock(TMarletObjectWriter& Writer, const QByteArray& ABlock)
{
    // The size is narrowed to 32 bits, so a block has to stay below 2 GiB.
    Writer.WriteBinary(ABlock.constData(), int32_t(ABlock.size()));
}

QByteArray ReadBlock(TMarletObjectReader& Reader)
{
    QByteArray result;
    Reader.ReadBinary(result);
    return result;
}

// The type code is compared first, which is what makes the static casts valid. A null operation
// and the five kinds that are never merged or replaced give false, even when the record names the
// same object.
bool IsRecordOf(const TMarletDataOperation* AnOperation, int ACode, const TMarletGuid& AnID)
{
    if (!AnOperation || AnOperation->TypeCode() != ACode)
        return false;
    switch (ACode) {
    case MarletDataOperationKind::Creation:
        return static_cast<const TMarletDataCreation*>(AnOperation)->FObjectID == AnID;
    case MarletDataOperationKind::Modification:
        return static_cast<const TMarletDataModification*>(AnOperation)->FObjectID == AnID;
    default:
        return false;
    }
}

// Maps the code byte of a stream to an empty record that the caller owns. A new kind of record
// needs a case here, or logs that contain it can be written but not read; null marks an unknown
// code.
TMarletDataOperation* NewOperation(int ACode)
{
    switch (ACode) {
    case MarletDataOperationKind::Creation: return new TMarletDataCreation();
    case MarletDataOperationKind::Modification: return new TMarletDataModification();
    case MarletDataOperationKind::Release: return new TMarletDataRelease();
    case MarletDataOperationKind::Insertion: return new TMarletDataInsertion();
    case MarletDataOperationKind::Deletion: return new TMarletDataDeletion();
    case MarletDataOperationKind::Clearance: return new TMarletDataClearance();
    case MarletDataOperationKind::Move: return new TMarletDataMove();
    default: return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Records: capture

TMarletDataCreation::TMarletDataCreation(TMarletDataAbstractObject* AnObject)
{
    FUserName = LogUserName(AnObject);
    FObjectID = AnObject->ID();
    FObjectClassName = AnObject->GetPublicClassName();
    // A creation takes the version as it stands. The other six records raise it first and store
    // the raised value.
    FObjectVersion = AnObject->Version();
    FObjectData = PropertiesBlock(AnObject);
}

TMarletDataModification::TMarletDataModification(TMarletDataAbstractObject* AnObject)
{
    FUserName = LogUserName(AnObject);
    // Raised before FObjectVersion is taken, because playback accepts a record only when the
    // target's version is lower. With both sides at 4 the record carries 5 and applies; a target
    // already at 5 is reported as a conflict.
    AnObject->SetVersion(AnObject->Version() + 1);
    FObjectData = PropertiesBlock(AnObject);
    FObjectID = AnObject->ID();
    FObjectVersion = AnObject->Version();
    FObjectDisplayName = AnObject->DisplayName();
}

// Needs the object still alive, since ID, version and display name are read from it. The fields
// are not kept: playback finds the object by its ID and frees it.
TMarletDataRelease::TMarletDataRelease(TMarletDataAbstractObject* AnObject)
{
    FUserName = LogUserName(AnObject);
    AnObject->SetVersion(AnObject->Version() + 1);
    FObjectID = AnObject->ID();
    FObjectVersion = AnObject->Version();
    FObjectDisplayName = AnObject->DisplayName();
}

TMarletDataInsertion::TMarletDataInsertion(TMarletDataAbstractObject* AnObject, TMarletDataList* AList,
                                           int32_t AListIndex)
{
    FUserName = LogUserName(AList);
    // The change counts against the list: its version is raised and the object's stays as it is.
    AList->SetVersion(AList->Version() + 1);
    FListID = AList->ID();
    FListVersion = AList->Version();
    FListIndex = AListIndex;
    FListDisplayName = AList->DisplayName();
    // Only the object's ID and name are kept. Playback looks the object up and fails when it is
    // missing, so its creation has to come earlier in the log unless the target already holds it.
    FObjectID = AnObject->ID();
    FObjectDisplayName = AnObject->DisplayName();
}

// No index is stored, as playback finds the object by ID and does nothing when the list no longer
// contains it.
TMarletDataDeletion::TMarletDataDeletion(TMarletDataAbstractObject* AnObject, TMarletDataList* AList)
{
    FUserName = LogUserName(AList);
    AList->SetVersion(AList->Version() + 1);
    FListID = AList->ID();
    FListVersion = AList->Version();
    FListDisplayName = AList->DisplayName();
    FObjectID = AnObject->ID();
    FObjectDisplayName = AnObject->DisplayName();
}

// The removed items are not listed; playback empties the target list of whatever it holds then.
TMarletDataClearance::TMarletDataClearance(TMarletDataList* AList)
{
    FUserName = LogUserName(AList);
    AList->SetVersion(AList->Version() + 1);
    FListID = AList->ID();
    FListVersion = AList->Version();
    FListDisplayName = AList->DisplayName();
}

TMarletDataMove::TMarletDataMove(TMarletDataAbstractObject* AnObject, TMarletDataList* AList, int32_t AListIndex)
{
    FUserName = LogUserName(AList);
    AList->SetVersion(AList->Version() + 1);
    FListID = AList->ID();
    FListVersion = AList->Version();
    // The index the object moves to. Playback moves it to the end when the index is negative or
    // above the list's count.
    FListIndex = AListIndex;
    FListDisplayName = AList->DisplayName();
    FObjectID = AnObject->ID();
    FObjectDisplayName = AnObject->DisplayName();
}

// ---------------------------------------------------------------------------
// Records: stream form (every record starts with the user name)

void TMarletDataCreation::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteString(FUserName);
    Writer.WriteGuid(FObjectID);
    Writer.WriteString(FObjectClassName);
    Writer.WriteInt64(FObjectVersion);
    WriteBlock(Writer, FObjectData);
}

void TMarletDataCreation::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FUserName = Reader.ReadString();
    FObjectID = Reader.ReadGuid();
    FObjectClassName = Reader.ReadString();
    FObjectVersion = Reader.ReadInt64();
    FObjectData = ReadBlock(Reader);
}

// No class name is written, because playback reads the block into the object that it finds under
// the ID.
void TMarletDataModification::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteString(FUserName);
    Writer.WriteGuid(FObjectID);
    Writer.WriteString(FObjectDisplayName);
    Writer.WriteInt64(FObjectVersion);
    WriteBlock(Writer, FObjectData);
}

void TMarletDataModification::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FUserName = Reader.ReadString();
    FObjectID = Reader.ReadGuid();
    FObjectDisplayName = Reader.ReadString();
    FObjectVersion = Reader.ReadInt64();
    FObjectData = ReadBlock(Reader);
}

// With the code byte that the log writes in front, this comes to 1 + 4 + 16 + 4 + 8 = 33 bytes
// when both strings are empty. Dropping a field would call for a lower MinRecordBytes, or valid
// logs could be refused.
void TMarletDataRelease::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteString(FUserName);
    Writer.WriteGuid(FObjectID);
    Writer.WriteString(FObjectDisplayName);
    Writer.WriteInt64(FObjectVersion);
}

void TMarletDataRelease::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FUserName = Reader.ReadString();
    FObjectID = Reader.ReadGuid();
    FObjectDisplayName = Reader.ReadString();
    FObjectVersion = Reader.ReadInt64();
}

void TMarletDataInsertion::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteString(FUserName);
    Writer.WriteGuid(FListID);
    Writer.WriteString(FListDisplayName);
    Writer.WriteInt64(FListVersion);
    Writer.WriteLongInt(FListIndex);
    Writer.WriteGuid(FObjectID);
    Writer.WriteString(FObjectDisplayName);
}

void TMarletDataInsertion::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FUserName = Reader.ReadString();
    FListID = Reader.ReadGuid();
    FListDisplayName = Reader.ReadString();
    FListVersion = Reader.ReadInt64();
    // Taken from the stream unchecked; playback appends the object when the index does not fit the
    // list.
    FListIndex = Reader.ReadLongInt();
    FObjectID = Reader.ReadGuid();
    FObjectDisplayName = Reader.ReadString();
}

void TMarletDataDeletion::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteString(FUserName);
    Writer.WriteGuid(FListID);
    Writer.WriteString(FListDisplayName);
    Writer.WriteInt64(FListVersion);
    Writer.WriteGuid(FObjectID);
    Writer.WriteString(FObjectDisplayName);
}

void TMarletDataDeletion::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FUserName = Reader.ReadString();
    FListID = Reader.ReadGuid();
    FListDisplayName = Reader.ReadString();
    FListVersion = Reader.ReadInt64();
    FObjectID = Reader.ReadGuid();
    FObjectDisplayName = Reader.ReadString();
}

void TMarletDataClearance::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteString(FUserName);
    Writer.WriteGuid(FListID);
    Writer.WriteString(FListDisplayName);
    Writer.WriteInt64(FListVersion);
}

void TMarletDataClearance::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FUserName = Reader.ReadString();
    FListID = Reader.ReadGuid();
    FListDisplayName = Reader.ReadString();
    FListVersion = Reader.ReadInt64();
}

// Same layout as an insertion, so only the code byte in front tells the two apart.
void TMarletDataMove::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteString(FUserName);
    Writer.WriteGuid(FListID);
    Writer.WriteString(FListDisplayName);
    Writer.WriteInt64(FListVersion);
    Writer.WriteLongInt(FListIndex);
    Writer.WriteGuid(FObjectID);
    Writer.WriteString(FObjectDisplayName);
}

void TMarletDataMove::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FUserName = Reader.ReadString();
    FListID = Reader.ReadGuid();
    FListDisplayName = Reader.ReadString();
    FListVersion = Reader.ReadInt64();
    FListIndex = Reader.ReadLongInt();
    FObjectID = Reader.ReadGuid();
    FObjectDisplayName = Reader.ReadString();
}

// ---------------------------------------------------------------------------
// Operation list

void TMarletDataOperationList::Delete(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    // Erasing the entry frees the record too, so a pointer fetched for it earlier must not be used
    // afterwards.
    FItems.erase(FItems.begin() + Index);
}

// The list keeps the ownership; the caller only borrows the record.
TMarletDataOperation* TMarletDataOperationList::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    return FItems[size_t(Index)].get();
}

// ---------------------------------------------------------------------------
// Change log

void TMarletDataChangeLog::Deactivate()
{
    // A log that is already inactive is left untouched; an active one loses its pending records.
    if (!FActive)
        return;
    Clear();
    FActive = false;
}

void TMarletDataChangeLog::Clear()
{
    FOperations.Clear();
    // Clear resets the mark as well, so code that reports an overflow has to call Clear first and
    // set the mark after it.
    FOverfilled = false;
    FListOrigins.clear();
}

// Remembers which items a list held when its first change was logged; later calls for the same
// list return early, until Clear drops the entry. The items are read at the time of the call, so a
// list emptied beforehand gets an empty origin.
void TMarletDataChangeLog::KeepListOrigin(TMarletDataList* AList)
{
    const QString key = AList->ID().ToString();
    if (FListOrigins.count(key))
        return;
    // The entry exists from here on even for an empty list, so a later call does not take the
    // list's newer contents for its origin.
    std::vector<TMarletGuid>& ids = FListOrigins[key];
    ids.reserve(size_t(AList->Count()));
    for (int32_t i = 0; i < AList->Count(); ++i)
        if (const TMarletDataAbstractObject* item = AList->GetItem(i))
            ids.push_back(item->ID());
}

void TMarletDataChangeLog::LogCreation(TMarletDataAbstractObject* AnObject)
{
    if (!Enabled() || !AnObject)
        return;
    FOperations.Add(new TMarletDataCreation(AnObject));
}

// Only the last record is a candidate for merging, so the order relative to other records is kept:
// two changes of A in a row leave one record, but a change of B between them leaves all three. An
// object at version 7 changed twice leaves a single record with version 9, which a target at 7
// still accepts.
void TMarletDataChangeLog::LogModification(TMarletDataAbstractObject* AnObject)
{
    if (!Enabled() || !AnObject)
        return;
    TMarletDataOperation* last = FOperations.Last();
    if (IsRecordOf(last, MarletDataOperationKind::Creation, AnObject->ID())) {
        // The creation is taken again with the object's current fields.
        auto replacement = std::make_unique<TMarletDataCreation>(AnObject);
        // The new record is complete before the old one goes, so a capture that throws leaves the
        // earlier creation in the log.
        FOperations.Delete(FOperations.Count() - 1);
        FOperations.Add(replacement.release());
        return;
    }
    // The block holds all the object's own fields, so the newer record alone carries the final
    // state.
    if (IsRecordOf(last, MarletDataOperationKind::Modification, AnObject->ID()))
        FOperations.Delete(FOperations.Count() - 1);
    FOperations.Add(new TMarletDataModification(AnObject));
}

// Creation and release cancel out only when they are neighbours. Creation, insertion, deletion and
// release of one object stay as four records.
void TMarletDataChangeLog::LogRelease(TMarletDataAbstractObject* AnObject)
{
    if (!Enabled() || !AnObject)
        return;
    TMarletDataOperation* last = FOperations.Last();
    if (IsRecordOf(last, MarletDataOperationKind::Creation, AnObject->ID())) {
        // Created and released in a row: no trace.
        FOperations.Delete(FOperations.Count() - 1);
        return;
    }
    // The changed fields no longer matter once the object is released.
    if (IsRecordOf(last, MarletDataOperationKind::Modification, AnObject->ID()))
        FOperations.Delete(FOperations.Count() - 1);
    FOperations.Add(new TMarletDataRelease(AnObject));
}

void TMarletDataChangeLog::LogInsertion(TMarletDataList* AList, TMarletDataAbstractObject* AnObject,
                                        int32_t AListIndex)
{
    // When this test fails the list's version is not raised either, because raising it is part of
    // building the record.
    if (Enabled() && AList && AnObject) {
        KeepListOrigin(AList);
            FOperations.Add(new TMarletDataInsertion(AnObject, AList, AListIndex));
    }
}

void TMarletDataChangeLog::LogDeletion(TMarletDataList* AList, TMarletDataAbstractObject* AnObject)
{
    if (Enabled() && AList && AnObject) {
        KeepListOrigin(AList);
            FOperations.Add(new TMarletDataDeletion(AnObject, AList));
    }
}

void TMarletDataChangeLog::LogClearance(TMarletDataList* AList)
{
    if (Enabled() && AList) {
        KeepListOrigin(AList);
        FOperations.Add(new TMarletDataClearance(AList));
    }
}

void TMarletDataChangeLog::LogMove(TMarletDataList* AList, TMarletDataAbstractObject* AnObject, int32_t AListIndex)
{
    if (Enabled() && AList && AnObject) {
        KeepListOrigin(AList);
            FOperations.Add(new TMarletDataMove(AnObject, AList, AListIndex));
    }
}

// Removes the newest record whatever its kind. The version it raised stays raised; playback only
// asks for a higher version, not for the next one.
void TMarletDataChangeLog::DropLastOperation()
{
    if (Enabled() && !IsEmpty())
        FOperations.Delete(FOperations.Count() - 1);
}

void TMarletDataChangeLog::Add(const TMarletDataChangeLog* AChangeLog)
{
    if (!AChangeLog)
        return;
    // Tested before IsEmpty, because an overflow clears the records: the other order would take an
    // overfilled log for an empty one and lose the mark.
    if (AChangeLog->FOverfilled) {
        Clear();
        FOverfilled = true;
        return;
    }
    if (AChangeLog->IsEmpty())
        return;
    // A limit of 0 means no limit. With a limit of 1000, 600 + 400 records fit, while 600 + 401
    // drop both parts and leave only the mark.
    if (FOperationLimit != 0 && OperationCount() + AChangeLog->OperationCount() > FOperationLimit) {
        Clear();
        FOverfilled = true;
        return;
    }
    // The clones are appended as they are, without merging where the two logs meet.
    for (int32_t i = 0; i < AChangeLog->OperationCount(); ++i) {
        std::unique_ptr<TMarletPersistent> copy(AChangeLog->GetOperation(i)->Clone());
        FOperations.Add(MarletCast<TMarletDataOperation>(copy.get()));
        // Given up only after Add has taken the clone: until then a throw frees it here, and
        // afterwards it must not be freed twice.
        copy.release();
    }
}

void TMarletDataChangeLog::WriteProperties(TMarletObjectWriter& Writer)
{
    TMarletPersistent::WriteProperties(Writer);
    Writer.WriteBoolean(FOverfilled);
    // An overfilled log consists of the mark alone, and the reader stops at the same point.
    if (FOverfilled)
        return;
    Writer.WriteLongInt(OperationCount());
    for (int32_t i = 0; i < OperationCount(); ++i) {
        TMarletDataOperation* operation = FOperations.GetItem(i);
        // The code precedes the record's own fields because the reader needs it to choose the
        // class. It has to stay below 128: the reader masks with 0x7F, so 130 would come back as
        // 2.
        Writer.WriteByte(uint8_t(operation->TypeCode()));
        operation->WriteProperties(Writer);
    }
}

// Records are added behind those already held; nothing is cleared first unless the limit is
// exceeded.
void TMarletDataChangeLog::ReadProperties(TMarletObjectReader& Reader)
{
    TMarletPersistent::ReadProperties(Reader);
    FOverfilled = Reader.ReadBoolean();
    if (FOverfilled)
        return;
    const int32_t count = Reader.ReadLongInt();
    if (count <= 0)
        return;
    // Summed in 64 bits because the count comes from the stream: 10 + 2147483647 would overflow 32
    // bits and could slip under the limit.
    if (FOperationLimit != 0 && int64_t(OperationCount()) + count > FOperationLimit) {
        Clear();
        FOverfilled = true;
        return;
    }
    // Refuses an impossible count before any record is made: 100 records need at least 3300 bytes.
    // A negative value for the bytes left switches the check off.
    const int64_t left = Reader.Reader().RemainingBytes();
    if (left >= 0 && int64_t(count) * MinRecordBytes > left)
        throw EMarletReaderError();
    // A log read from a damaged stream must not be played back in part: the
    // records of a failed read are dropped again.
    const int32_t before = OperationCount();
    try {
        for (int32_t i = 0; i < count; ++i) {
            const int code = Reader.ReadByte() & 0x7F;
            std::unique_ptr<TMarletDataOperation> operation(NewOperation(code));
            // An unknown operation is damaged data, not a clearance.
            if (!operation)
                throw EMarletDataObjectReaderError(
                    QStringLiteral("Unbekannte Operation %1 im Änderungsprotokoll.").arg(code));
            // The record joins the list only once it is fully read; if reading throws, the unique
            // pointer frees it.
            operation->ReadProperties(Reader);
            FOperations.Add(operation.release());
        }
    } catch (...) {
        while (OperationCount() > before)
            FOperations.Delete(OperationCount() - 1);
        // Passed on so that the caller learns of the failure, with the log holding just the
        // records from before.
        throw;
    }
}
