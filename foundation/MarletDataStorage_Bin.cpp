// The binary form of a sibling storage: the values one after another in the
// byte format of the stream writer, without header, tags or defaults, so the
// reader asks for them in the order they were written.
#include "foundation/MarletDataStorage.h"

#include "foundation/MarletIO.h"
#include "foundation/PlatformZlibStreams.h"

namespace MarletDataStorage {

// Turns the generic write calls of data objects into plain stream writes, and the reader class
// below mirrors it call by call. Simple values go straight to the stream writer and the name
// argument is dropped. Objects, lists and properties call back into WriteProperties with this
// writer, so nested content lands in the same stream. Since nothing in the stream marks a value, a
// change to the width, order or number of writes in one method needs the same change in its read
// counterpart.
class TMarletDataObjectBinWriter : public TMarletDataObjectWriter
{
public:
    TMarletDataObjectBinWriter(TMarletDataStorage* AStorage, platform::TStream& AStream)
        : TMarletDataObjectWriter(AStorage), FStreamWriter(&AStream, 0)
    {
    }

    // FStreamWriter buffers, so values already written may not have reached the stream until this
    // has run.
    void Flush() override { FStreamWriter.FlushBuffer(); }

    void WriteBoolean(const QString&, bool V) override { FStreamWriter.WriteBoolean(V); }
    void WriteByte(const QString&, uint8_t V) override { FStreamWriter.WriteByte(V); }
    // Stores the one UTF-16 code unit that a QChar holds.
    void WriteChar(const QString&, QChar V) override { FStreamWriter.WriteChar(V.unicode()); }
    void WriteComp(const QString&, int64_t V) override { FStreamWriter.WriteComp(V); }
    void WriteCurrency(const QString&, int64_t V) override { FStreamWriter.WriteCurrency(V); }
    void WriteDateTime(const QString&, double V) override { FStreamWriter.WriteDateTime(V); }
    // Dates, times and date-times share one stored form. The stream does not tell them apart; only
    // the matching read call does.
    void WriteDate(const QString&, double V) override { FStreamWriter.WriteDateTime(V); }
    void WriteDouble(const QString&, double V) override { FStreamWriter.WriteDouble(V); }
    void WriteExtended(const QString&, long double V) override { FStreamWriter.WriteExtended(V); }
    void WriteGuid(const QString&, const TMarletGuid& V) override { FStreamWriter.WriteGuid(V.FValue); }
    void WriteInt64(const QString&, int64_t V) override { FStreamWriter.WriteInt64(V); }
    void WriteLongInt(const QString&, int32_t V) override { FStreamWriter.WriteLongInt(V); }
    void WriteLongWord(const QString&, uint32_t V) override { FStreamWriter.WriteLongWord(V); }
    void WriteShortInt(const QString&, int8_t V) override { FStreamWriter.WriteShortInt(V); }
    void WriteSingle(const QString&, float V) override { FStreamWriter.WriteSingle(V); }
    void WriteSmallInt(const QString&, int16_t V) override { FStreamWriter.WriteSmallInt(V); }
    void WriteString(const QString&, const QString& V) override { FStreamWriter.WriteString(V); }
    void WriteTime(const QString&, double V) override { FStreamWriter.WriteDateTime(V); }
    // Stored as a signed 64-bit number, which ReadTimeSpan turns back into an unsigned one.
    void WriteTimeSpan(const QString&, TMarletTimeSpan V) override { FStreamWriter.WriteInt64(int64_t(V.FValue)); }
    void WriteVCLColor(const QString&, int32_t V) override { FStreamWriter.WriteColor(V); }
    void WriteWord(const QString&, uint16_t V) override { FStreamWriter.WriteWord(V); }

    void WriteStringList(const QString&, const QStringList& V) override
    {
        // The count goes first so the reader knows when to stop. A list of "a" and "bc" gives 2
        // and then the two strings; an empty list gives just the 0.
        FStreamWriter.WriteLongInt(int32_t(V.size()));
        for (const QString& Item : V)
            FStreamWriter.WriteString(Item);
    }

    void WriteShortCut(const QString&, const TMarletShortCut& V) override
    {
        // Two bytes, shift bits before key, and ReadShortCut takes them in that order.
        FStreamWriter.WriteByte(V.ShiftKeys().Bits());
        FStreamWriter.WriteByte(V.VirtualKey());
    }

    // The record forms have no empty form of their own: nil writes the
    // default record, so that the reader stays in step.
    void WriteVCLBrush(const QString&, const platform::TBrush* V) override
    {
        FStreamWriter.WriteBrush(V ? *V : platform::TBrush());
    }
    void WriteVCLFont(const QString&, const platform::TFont* V) override
    {
        FStreamWriter.WriteFont(V ? *V : platform::TFont());
    }
    void WriteVCLPen(const QString&, const platform::TPen* V) override
    {
        FStreamWriter.WritePen(V ? *V : platform::TPen());
    }
    // Unlike the record forms above, the pointer is handed on as it is, null included, and
    // WriteGraphic decides what is stored for it.
    void WriteVCLGraphic(const QString&, const platform::TGraphic* V) override { FStreamWriter.WriteGraphic(V); }

    // Identity first, then the properties. For nil, WriteDataObjectRef leaves just a false flag
    // and no properties follow, which is where ReadDataObject stops too.
    void WriteDataObject(const QString& T, TMarletDataObject* AnObject) override
    {
        WriteDataObjectRef(T, AnObject);
        if (AnObject)
            AnObject->WriteProperties(this);
    }

    // Writes a presence flag, then class name and ID, the sequence that ReadIdentity expects. The
    // object's properties are not written, so a reference costs little and cannot recurse into the
    // object.
    void WriteDataObjectRef(const QString&, TMarletDataObject* AnObject) override
    {
        FStreamWriter.WriteBoolean(AnObject != nullptr);
        if (!AnObject)
            return;
        FStreamWriter.WriteString(AnObject->GetPublicClassName());
        FStreamWriter.WriteGuid(AnObject->ID().FValue);
    }

    void WriteDataList(const QString& T, TMarletDataList* AList) override
    {
        // A list has no presence flag in this format, so nil could not be told from a real list.
        // The exception comes before any byte of the list is written.
        if (!AList)
            throw EMarletDataObjectWriterError(QStringLiteral("Objektinstanz darf nicht NIL sein."));
        AList->WriteProperties(this);
        // The count follows the list's own properties and includes nil items. Three items with nil
        // in the middle give 3, an identity, a lone false flag and another identity.
        FStreamWriter.WriteLongInt(AList->Count());
        for (int32_t i = 0; i < AList->Count(); ++i) {
            // An owning list stores its items in full, any other list just their identities. The
            // choice is not recorded next to the items, so the list being read must give the same
            // ItemOwner answer.
            if (AList->ItemOwner())
                WriteDataObject(T, AList->GetItem(i));
            else
                WriteDataObjectRef(T, AList->GetItem(i));
        }
    }

    void WriteDataProperty(const QString&, TMarletDataProperty* AProperty) override
    {
        // As with lists, no flag is stored for a missing property, so nil is refused before
        // anything is written.
        if (!AProperty)
            throw EMarletDataObjectWriterError(QStringLiteral("Objektinstanz darf nicht NIL sein."));
        AProperty->WriteProperties(this);
    }

protected:
    // A value left out because it equals its default would go unnoticed by the reader. Skipping
    // one 4-byte integer would make the next read consume the bytes of whatever follows it.
    bool OmitsDefaults() const override { return false; }

private:
    TMarletStreamWriter FStreamWriter;
};

// ---------------------------------------------------------------------------

class TMarletDataObjectBinReader : public TMarletDataObjectReader
{
public:
    // The stream reader keeps working on AStream through its address, so the stream has to outlive
    // this object.
    TMarletDataObjectBinReader(TMarletDataStorage* AStorage, platform::TStream& AStream)
        : TMarletDataObjectReader(AStorage), FStreamReader(&AStream, 0)
    {
    }

    bool ReadBoolean(const QString&) override { return FStreamReader.ReadBoolean(); }
    uint8_t ReadByte(const QString&) override { return FStreamReader.ReadByte(); }
    QChar ReadChar(const QString&) override { return QChar(FStreamReader.ReadChar()); }
    int64_t ReadComp(const QString&) override { return FStreamReader.ReadComp(); }
    int64_t ReadCurrency(const QString&) override { return FStreamReader.ReadCurrency(); }
    double ReadDate(const QString&) override { return FStreamReader.ReadDateTime(); }
    double ReadDateTime(const QString&) override { return FStreamReader.ReadDateTime(); }
    double ReadDouble(const QString&) override { return FStreamReader.ReadDouble(); }
    long double ReadExtended(const QString&) override { return FStreamReader.ReadExtended(); }
    TMarletGuid ReadGuid(const QString&) override { return TMarletGuid(FStreamReader.ReadGuid()); }
    int64_t ReadInt64(const QString&) override { return FStreamReader.ReadInt64(); }
    int32_t ReadLongInt(const QString&) override { return FStreamReader.ReadLongInt(); }
    uint32_t ReadLongWord(const QString&) override { return FStreamReader.ReadLongWord(); }
    int8_t ReadShortInt(const QString&) override { return FStreamReader.ReadShortInt(); }
    float ReadSingle(const QString&) override { return FStreamReader.ReadSingle(); }
    int16_t ReadSmallInt(const QString&) override { return FStreamReader.ReadSmallInt(); }
    QString ReadString(const QString&) override { return FStreamReader.ReadString(); }
    double ReadTime(const QString&) override { return FStreamReader.ReadDateTime(); }
    TMarletTimeSpan ReadTimeSpan(const QString&) override
    {
        const int64_t V = FStreamReader.ReadInt64();
        // Negative numbers are clamped before the cast, which would otherwise turn -5 into a huge
        // unsigned span. A stored -5 gives 0, a stored 5 stays 5.
        return TMarletTimeSpan(uint64_t(V < 0 ? 0 : V));
    }
    uint16_t ReadWord(const QString&) override { return FStreamReader.ReadWord(); }
    int32_t ReadVCLColor(const QString&) override { return FStreamReader.ReadColor(); }

    QStringList& ReadStringList(const QString&, QStringList& AnArray) override
    {
        // Each string takes at least its 4-byte count.
        const int32_t Count = FStreamReader.ReadCount(4);
        // Filled separately and assigned at the end, so an exception halfway through leaves the
        // caller's list as it was.
        QStringList Result;
        Result.reserve(Count);
        for (int32_t i = 0; i < Count; ++i)
            Result.append(FStreamReader.ReadString());
        AnArray = Result;
        return AnArray;
    }

    TMarletShortCut ReadShortCut(const QString&) override
    {
        // Both bytes are read into locals first because C++ does not fix the order in which call
        // arguments are evaluated. Reading them inside the constructor call could swap shift and
        // key.
        const uint8_t Shift = FStreamReader.ReadByte();
        const uint8_t Key = FStreamReader.ReadByte();
        // Just the low three bits are taken over as shift keys; a stored 0x0D becomes 0x05.
        return TMarletShortCut(Key, TMarletShiftKeys::FromBits(uint8_t(Shift & 0x07)));
    }

    // The default argument is ignored here and in the next two methods, since the writer stores a
    // full record even for nil.
    platform::TBrush ReadVCLBrush(const QString&, const platform::TBrush&) override { return FStreamReader.ReadBrush(); }
    platform::TFont ReadVCLFont(const QString&, const platform::TFont&) override { return FStreamReader.ReadFont(); }
    platform::TPen ReadVCLPen(const QString&, const platform::TPen&) override { return FStreamReader.ReadPen(); }

    platform::TGraphic* ReadVCLGraphic(const QString&, platform::TGraphicClass AGraphicClass,
                                       platform::TGraphic* AGraphic) override
    {
        // The new graphic is read before the old one is deleted, so a failed read leaves AGraphic
        // intact. After success the passed pointer is dead and the caller owns the returned one.
        std::unique_ptr<platform::TGraphic> Result = FStreamReader.ReadGraphic(AGraphicClass);
        delete AGraphic;
        return Result.release();
    }

    TMarletDataObject* ReadDataObject(const QString&, TMarletDataObject* AnObject) override
    {
        bool Created = false;
        TMarletDataObject* Result = ReadIdentity(Created);
        // A false flag means no content follows, and the caller gets back the object it passed in.
        // ReadDataList passes nullptr, so there a nil item stays nil.
        if (!Result)
            return AnObject;
        // Created tells ReadContent whether ResolveObject has just made the object. ReplaceObject
        // comes last, so AnObject is not replaced if reading the content throws.
        ReadContent(Result, Created);
        ReplaceObject(AnObject, Result);
        return Result;
    }

    // Consumes just the identity. Created is dropped because no content follows at this place in
    // the stream.
    TMarletDataObject* ReadDataObjectRef(const QString&) override
    {
        bool Created = false;
        return ReadIdentity(Created);
    }

    TMarletDataList* ReadDataList(const QString& T, TMarletDataList* AList) override
    {
        // Old items go first, then properties, count and items are read in the order WriteDataList
        // wrote them.
        AList->Clear();
        AList->ReadProperties(this);
        // An item takes at least its one-byte presence flag.
        const int32_t Count = FStreamReader.ReadCount(1);
        for (int32_t i = 0; i < Count; ++i) {
            // ItemOwner is asked after ReadProperties and picks the form the writer used. A wrong
            // pick would take an item's properties for the next item's flag, or the reverse.
            TMarletDataObject* Object = AList->ItemOwner() ? ReadDataObject(T, nullptr) : ReadDataObjectRef(T);
            AddListItem(AList, Object);
        }
        return AList;
    }

    TMarletDataProperty* ReadDataProperty(const QString&, TMarletDataProperty* AProperty) override
    {
        if (!AProperty)
            throw EMarletDataObjectReaderError(QStringLiteral("Objektinstanz darf nicht NIL sein."));
        AProperty->ReadProperties(this);
        return AProperty;
    }

private:
    // Presence flag, class name (checked against the registry before the ID
    // is read) and ID; nil when the flag is false.
    TMarletDataObject* ReadIdentity(bool& Created)
    {
        Created = false;
        if (!FStreamReader.ReadBoolean())
            return nullptr;
        const QString ClassName = FStreamReader.ReadString();
        CheckClassName(ClassName);
        // A missing registry is handled like an unknown class. Without a class the length of the
        // content is unknown, so the item cannot be skipped and reading ends with an exception.
        if (!DataClassRegistry() || !DataClassRegistry()->GetClass(Storage()->ClassInfo(), ClassName))
            throw EMarletDataObjectReaderError(QStringLiteral("Klasse \"%1\" wurde nicht registriert.").arg(ClassName));
        const TMarletGuid ID(FStreamReader.ReadGuid());
        // ResolveObject supplies the object for this class and ID and reports through Created
        // whether it is new.
        return ResolveObject(ClassName, ID, Created);
    }

    TMarletStreamReader FStreamReader;
};

// Callers get the reader through its base type, so code that loads objects does not depend on the
// binary form.
std::unique_ptr<TMarletDataObjectReader> MakeBinReader(TMarletDataStorage* AStorage, platform::TStream& AStream)
{
    return std::make_unique<TMarletDataObjectBinReader>(AStorage, AStream);
}

std::unique_ptr<TMarletDataObjectWriter> MakeBinWriter(TMarletDataStorage* AStorage, platform::TStream& AStream)
{
    return std::make_unique<TMarletDataObjectBinWriter>(AStorage, AStream);
}

void TMarletDataStorage::LoadFromZipStream(platform::TStream& AStream)
{
    // Unpacks on the fly: the binary reader pulls its values from this wrapper, so the zip form is
    // the binary form inside a zlib stream.
    platform::TZDecompressionStream Stream(AStream);
    LoadFromBinStream(Stream);
}

void TMarletDataStorage::SaveToZipStream(platform::TStream& AStream)
{
    platform::TZCompressionStream Stream(AStream, 9);
    SaveToBinStream(Stream);
    // Must follow the last write, because zlib holds back data until the stream is ended. Without
    // it the end of the packed data would be missing. If saving throws, this call is skipped.
    Stream.Finish();
}

} // namespace MarletDataStorage
