// The JSON form of a sibling storage: the XML form value for value, every
// scalar a JSON string, pairs in write order with "Version" first, objects
// as {"Class", "ID", "Properties"} and list items as the "Items" array.
// Written compact as UTF-8; read through Qt's JSON classes.
#include "foundation/MarletDataStorage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <vector>

#include "foundation/MarletDataStorage_Internal.h"
#include "foundation/PlatformErrors.h"

namespace MarletDataStorage {

using namespace detail;

namespace {

// A JSON value that keeps its pairs in the order they were added.
struct TJsonNode
{
    // The kind decides which fields count: a String node uses Text, the other two use Children.
    // Name stays empty on array elements and on the root.
    enum TKind { String, Object, Array } Kind = String;
    QString Name; // of a pair of an object
    QString Text;
    std::vector<TJsonNode> Children; // the pairs of an object, the elements of an array

    // The returned reference points into Children and holds until the next addition to the same
    // node, which may move the vector's contents. Names are not compared with earlier ones, so
    // writing one name twice yields two pairs.
    TJsonNode& AddPair(const QString& AName, TKind AKind)
    {
        Children.emplace_back();
        Children.back().Kind = AKind;
        Children.back().Name = AName;
        return Children.back();
    }
    TJsonNode& AddElement(TKind AKind)
    {
        Children.emplace_back();
        Children.back().Kind = AKind;
        return Children.back();
    }
};

void AppendString(QString& Out, const QString& Value)
{
    Out += QLatin1Char('"');
    for (QChar C : Value) {
        switch (C.unicode()) {
        case '"': Out += QLatin1String("\\\""); break;
        case '\\': Out += QLatin1String("\\\\"); break;
        case '/': Out += QLatin1String("\\/"); break;
        case '\b': Out += QLatin1String("\\b"); break;
        case '\t': Out += QLatin1String("\\t"); break;
        case '\n': Out += QLatin1String("\\n"); break;
        case '\f': Out += QLatin1String("\\f"); break;
        case '\r': Out += QLatin1String("\\r"); break;
        default:
            // Other control characters are not allowed raw in JSON text.
            if (C.unicode() < 0x20)
                Out += QStringLiteral("\\u%1").arg(C.unicode(), 4, 16, QLatin1Char('0'));
            else
                Out += C;
        }
    }
    Out += QLatin1Char('"');
}

// Recurses through the tree depth first, so the text follows the order in which the children were
// added. An object holding Version 3 gives {"Version":"3"}, and an array without children gives
// [].
void AppendNode(QString& Out, const TJsonNode& Node)
{
    switch (Node.Kind) {
    case TJsonNode::String: AppendString(Out, Node.Text); break;
    case TJsonNode::Object: {
        Out += QLatin1Char('{');
        bool First = true;
        for (const TJsonNode& Value : Node.Children) {
            if (!First)
                Out += QLatin1Char(',');
            First = false;
            AppendString(Out, Value.Name);
            Out += QLatin1Char(':');
            AppendNode(Out, Value);
        }
        Out += QLatin1Char('}');
        break;
    }
    case TJsonNode::Array: {
        Out += QLatin1Char('[');
        bool First = true;
        for (const TJsonNode& Value : Node.Children) {
            if (!First)
                Out += QLatin1Char(',');
            First = false;
            AppendNode(Out, Value);
        }
        Out += QLatin1Char(']');
        break;
    }
    }
}

} // namespace

// ---------------------------------------------------------------------------

class TMarletDataObjectJsonWriter : public TMarletDataObjectWriter
{
public:
    TMarletDataObjectJsonWriter(TMarletDataStorage* AStorage, platform::TStream& AStream)
        : TMarletDataObjectWriter(AStorage), FJsonStream(AStream)
    {
        FJsonDocument.Kind = TJsonNode::Object;
        // The root has to be on the stack before the first WriteText, which adds its pair to the
        // innermost cursor.
        FCursors.push_back(&FJsonDocument);
        WriteText(QStringLiteral("Version"), QString::number(AStorage->GetStorageVersion()));
    }

    // Nothing reaches the stream before this call, since the Write methods just fill the tree.
    // Each call renders the whole tree again, so a second call would put a second complete
    // document into the stream.
    void Flush() override
    {
        QString Text;
        AppendNode(Text, FJsonDocument);
        const QByteArray Bytes = Text.toUtf8();
        FJsonStream.WriteBuffer(Bytes.constData(), Bytes.size());
    }

    void WriteBoolean(const QString& T, bool V) override { WriteText(T, V ? QStringLiteral("1") : QStringLiteral("0")); }
    void WriteByte(const QString& T, uint8_t V) override { WriteText(T, QString::number(V)); }
    void WriteChar(const QString& T, QChar V) override { WriteText(T, QString(V)); }
    // The float form turns to exponents from 10^15 on ("1E15"), so ReadComp has to parse a float
    // and round it instead of reading an integer.
    void WriteComp(const QString& T, int64_t V) override { WriteText(T, FloatText((long double)V)); }
    // V counts ten-thousandths: 12345 is written as "1.2345", and ReadCurrency multiplies by 10000
    // again.
    void WriteCurrency(const QString& T, int64_t V) override { WriteText(T, FloatText((long double)V / 10000.0L)); }
    void WriteDateTime(const QString& T, double V) override { WriteText(T, DateTimeToISO8601(false, V)); }
    void WriteDate(const QString& T, double V) override { WriteText(T, DateToISO8601(V)); }
    void WriteDouble(const QString& T, double V) override { WriteText(T, FloatText(V)); }
    void WriteExtended(const QString& T, long double V) override { WriteText(T, FloatText(V)); }
    void WriteGuid(const QString& T, const TMarletGuid& V) override { WriteText(T, V.ToString()); }
    void WriteInt64(const QString& T, int64_t V) override { WriteText(T, QString::number(V)); }
    void WriteLongInt(const QString& T, int32_t V) override { WriteText(T, QString::number(V)); }
    void WriteLongWord(const QString& T, uint32_t V) override { WriteText(T, QString::number(V)); }
    void WriteShortInt(const QString& T, int8_t V) override { WriteText(T, QString::number(V)); }
    // A float widened to long double shows its binary remainder: with 15 digits 0.1f would be
    // written as 0.100000001490116, while 7 digits give "0.1".
    void WriteSingle(const QString& T, float V) override { WriteText(T, FloatText(V, 7)); }
    void WriteSmallInt(const QString& T, int16_t V) override { WriteText(T, QString::number(V)); }
    void WriteString(const QString& T, const QString& V) override { WriteText(T, V); }
    void WriteStringList(const QString& T, const QStringList& V) override { WriteText(T, DelimitedText(V)); }
    void WriteTime(const QString& T, double V) override { WriteText(T, TimeToISO8601(false, V)); }
    void WriteTimeSpan(const QString& T, TMarletTimeSpan V) override { WriteText(T, QString::number(V.FValue)); }
    void WriteVCLColor(const QString& T, int32_t V) override { WriteText(T, QString::number(V)); }
    void WriteWord(const QString& T, uint16_t V) override { WriteText(T, QString::number(V)); }

    void WriteShortCut(const QString& T, const TMarletShortCut& V) override
    {
        Enter(T);
        WriteByte(QStringLiteral("ShiftKeys"), V.ShiftKeys().Bits());
        WriteByte(QStringLiteral("VirtualKey"), V.VirtualKey());
        Leave();
    }

    // A null brush leaves no pair at all, and ReadVCLBrush then hands back the brush its caller
    // passed in. Style is stored under the name "Styles", which the reader uses too.
    void WriteVCLBrush(const QString& T, const platform::TBrush* V) override
    {
        if (!V)
            return;
        Enter(T);
        WriteLongInt(QStringLiteral("Color"), V->Color);
        WriteByte(QStringLiteral("Styles"), V->Style);
        Leave();
    }

    void WriteVCLFont(const QString& T, const platform::TFont* V) override
    {
        if (!V)
            return;
        Enter(T);
        WriteString(QStringLiteral("Name"), V->Name);
        WriteLongInt(QStringLiteral("Color"), V->Color);
        WriteLongInt(QStringLiteral("Size"), V->Size);
        WriteByte(QStringLiteral("Styles"), V->Style);
        Leave();
    }

    void WriteVCLPen(const QString& T, const platform::TPen* V) override
    {
        if (!V)
            return;
        Enter(T);
        WriteVCLColor(QStringLiteral("Color"), V->Color);
        WriteByte(QStringLiteral("Mode"), V->Mode);
        WriteByte(QStringLiteral("Styles"), V->Style);
        WriteLongInt(QStringLiteral("Width"), V->Width);
        Leave();
    }

    // Three cases stay apart: a null graphic writes no pair, an empty one writes just a Size of 0,
    // and a filled one adds its bytes as Base64 text. On reading they give the caller's graphic
    // unchanged, null, and a new graphic.
    void WriteVCLGraphic(const QString& T, const platform::TGraphic* V) override
    {
        if (!V)
            return;
        const QByteArray Bytes = V->IsEmpty() ? QByteArray() : V->SaveToBytes();
        Enter(T);
        WriteText(QStringLiteral("Size"), QString::number(Bytes.size()));
        if (!Bytes.isEmpty())
            WriteText(QStringLiteral("Data"), QString::fromLatin1(Bytes.toBase64()));
        Leave();
    }

    // Opens two levels, the object with its class and ID and inside it "Properties", hence the two
    // Leave calls. In between AnObject calls back into this writer, and its pairs land in
    // "Properties". A null object writes nothing.
    void WriteDataObject(const QString& T, TMarletDataObject* AnObject) override
    {
        if (!AnObject)
            return;
        EnterObject(T, AnObject);
        Enter(QStringLiteral("Properties"));
        AnObject->WriteProperties(this);
        Leave();
        Leave();
    }

    void WriteDataObjectRef(const QString& T, TMarletDataObject* AnObject) override
    {
        if (!AnObject)
            return;
        EnterObject(T, AnObject);
        Leave();
    }

    // A null or empty list leaves no pair, not even for its own properties; ReadDataList answers
    // the absence with Clear and Reset. Otherwise the list's own pairs come before "Items" in the
    // same object.
    void WriteDataList(const QString& T, TMarletDataList* AList) override
    {
        if (!AList || AList->IsEmpty())
            return;
        Enter(T);
        AList->WriteProperties(this);
        // Pushed by hand because Enter creates objects. While this array is the cursor, NewValue
        // adds elements and ignores the name, so the items below pass an empty one.
        FCursors.push_back(&Cursor().AddPair(QStringLiteral("Items"), TJsonNode::Array));
        for (int32_t i = 0; i < AList->Count(); ++i) {
            // Owned items are stored in full, others as references; the reader asks the same
            // ItemOwner question to pick the matching form. A null item adds no element, so the
            // array can be shorter than Count.
            if (AList->ItemOwner())
                WriteDataObject(QString(), AList->GetItem(i));
            else
                WriteDataObjectRef(QString(), AList->GetItem(i));
        }
        Leave();
        Leave();
    }

    // Unlike a null object, which is left out, a null property raises, and does so before the tree
    // is touched.
    void WriteDataProperty(const QString& T, TMarletDataProperty* AProperty) override
    {
        if (!AProperty)
            throw EMarletDataObjectWriterError(QStringLiteral("Objektinstanz darf nicht NIL sein."));
        Enter(T);
        AProperty->WriteProperties(this);
        Leave();
    }

private:
    TJsonNode& Cursor() { return *FCursors.back(); }

    // A new value: a pair of the current object, or the next element when
    // the cursor is an array (the items of a list).
    TJsonNode& NewValue(const QString& T, TJsonNode::TKind AKind)
    {
        if (Cursor().Kind == TJsonNode::Array)
            return Cursor().AddElement(AKind);
        return Cursor().AddPair(T, AKind);
    }
    void WriteText(const QString& T, const QString& Value) { NewValue(T, TJsonNode::String).Text = Value; }
    // Adds an object and makes it the target of the following writes. Each Enter needs its own
    // Leave: without it later pairs of the outer object would end up in the inner one.
    void Enter(const QString& T) { FCursors.push_back(&NewValue(T, TJsonNode::Object)); }
    void Leave() { FCursors.pop_back(); }
    // Leaves the new object open so that the caller can add "Properties"; the caller must also
    // call Leave.
    void EnterObject(const QString& T, TMarletDataObject* AnObject)
    {
        Enter(T);
        WriteText(QStringLiteral("Class"), AnObject->GetPublicClassName());
        WriteText(QStringLiteral("ID"), AnObject->ID().ToString());
    }

    // Pointers into the tree stay valid: a node gets children only while it
    // is the innermost cursor, so no vector above it grows meanwhile.
    std::vector<TJsonNode*> FCursors;
    TJsonNode FJsonDocument;
    platform::TStream& FJsonStream;
};

// ---------------------------------------------------------------------------

class TMarletDataObjectJsonReader : public TMarletDataObjectReader
{
public:
    // Reads and parses the complete stream here, so later Read calls look pairs up by name in
    // memory, whatever their order in the text. Broken JSON, or valid JSON whose top level is no
    // object, raises from the constructor.
    TMarletDataObjectJsonReader(TMarletDataStorage* AStorage, platform::TStream& AStream)
        : TMarletDataObjectReader(AStorage)
    {
        QByteArray Bytes;
        char Buffer[65536];
        for (;;) {
            const int32_t N = AStream.Read(Buffer, int32_t(sizeof(Buffer)));
            if (N <= 0)
                break;
            Bytes.append(Buffer, N);
        }
        QJsonParseError Error;
        const QJsonDocument Document = QJsonDocument::fromJson(Bytes, &Error);
        if (Error.error != QJsonParseError::NoError || Document.isNull())
            throw EMarletDataObjectReaderError(QStringLiteral("Daten liegen nicht im XML-Format vor"));
        if (!Document.isObject())
            throw platform::EInvalidCast(QStringLiteral("Die JSON-Daten enthalten kein Objekt."));
        FJsonDocument = Document.object();
        FCursor = FJsonDocument;
        // Accepts "3" as well as 3. A text that is no number sets version 0, while a missing pair,
        // or one of another kind, makes no SetStorageVersion call.
        const QJsonValue Version = FJsonDocument.value(QLatin1String("Version"));
        if (Version.isString()) {
            bool Ok = false;
            const int Value = Version.toString().toInt(&Ok);
            SetStorageVersion(Ok ? uint32_t(Value) : 0);
        } else if (Version.isDouble()) {
            SetStorageVersion(uint32_t(Version.toInteger()));
        }
    }

    bool ReadBoolean(const QString& T) override { return ParseBoolean(Need(T)); }
    // Parsed with 32 bits and then narrowed, so a number that is too large wraps instead of
    // raising: "300" gives 44. ReadShortInt, ReadSmallInt and ReadWord narrow in the same way.
    uint8_t ReadByte(const QString& T) override { return uint8_t(ParseInt32(Need(T))); }
    // An empty text yields the null character, and a missing pair raises. The overload with
    // DefaultValue returns that default in both cases.
    QChar ReadChar(const QString& T) override
    {
        const QString V = Need(T);
        return V.isEmpty() ? QChar() : V[0];
    }
    QChar ReadChar(const QString& T, QChar DefaultValue) override
    {
        QString V;
        if (!Find(T, V) || V.isEmpty())
            return DefaultValue;
        return V[0];
    }
    int64_t ReadComp(const QString& T) override { return RoundHalfEven(ParseFloat(Need(T))); }
    // The product can lie slightly beside a whole number, because 1.2345 has no exact binary form.
    // Rounding gives 12345 again, where a plain cast could drop to 12344.
    int64_t ReadCurrency(const QString& T) override { return RoundHalfEven(ParseFloat(Need(T)) * 10000.0L); }
    double ReadDate(const QString& T) override { return ISO8601ToDate(Need(T)); }
    double ReadDateTime(const QString& T) override { return ISO8601ToDateTime(Need(T)); }
    double ReadDouble(const QString& T) override { return double(ParseFloat(Need(T))); }
    long double ReadExtended(const QString& T) override { return ParseFloat(Need(T)); }
    TMarletGuid ReadGuid(const QString& T) override { return TMarletGuid::FromString(Need(T)); }
    int64_t ReadInt64(const QString& T) override { return ParseInt64(Need(T)); }
    int32_t ReadLongInt(const QString& T) override { return ParseInt32(Need(T)); }
    uint32_t ReadLongWord(const QString& T) override { return ParseUInt32(Need(T)); }
    int8_t ReadShortInt(const QString& T) override { return int8_t(ParseInt32(Need(T))); }
    float ReadSingle(const QString& T) override { return float(ParseFloat(Need(T))); }
    int16_t ReadSmallInt(const QString& T) override { return int16_t(ParseInt32(Need(T))); }
    QString ReadString(const QString& T) override { return Need(T); }
    double ReadTime(const QString& T) override { return ISO8601ToTime(Need(T)); }
    TMarletTimeSpan ReadTimeSpan(const QString& T) override
    {
        const int64_t V = ParseInt64(Need(T));
        // The span is built from an unsigned number, so a negative value becomes 0 instead of
        // wrapping to a huge one.
        return TMarletTimeSpan(uint64_t(V < 0 ? 0 : V));
    }
    uint16_t ReadWord(const QString& T) override { return uint16_t(ParseInt32(Need(T))); }
    int32_t ReadVCLColor(const QString& T) override { return ParseInt32(Need(T)); }

    QStringList& ReadStringList(const QString& T, QStringList& AnArray) override
    {
        QString V;
        // A missing pair does not raise here; it empties the list, and old contents are replaced
        // in either case.
        AnArray = Find(T, V) ? ParseDelimitedText(V) : QStringList();
        return AnArray;
    }

    TMarletShortCut ReadShortCut(const QString& T) override
    {
        QJsonObject Inner;
        if (!Child(T, Inner))
            return TMarletShortCut();
        TCursor Guard(this, Inner);
        const uint8_t Shift = ReadByte(QStringLiteral("ShiftKeys"));
        const uint8_t Key = ReadByte(QStringLiteral("VirtualKey"));
        // Just the lowest three bits reach the key set: a stored 15 (binary 1111) becomes 7.
        return TMarletShortCut(Key, TMarletShiftKeys::FromBits(uint8_t(Shift & 0x07)));
    }

    // The given brush is both the default and the base of the result, so fields not stored here
    // keep ABrush's values. Once the object exists, Color and Styles must both be in it, or the
    // read raises. Font and pen follow the same pattern.
    platform::TBrush ReadVCLBrush(const QString& T, const platform::TBrush& ABrush) override
    {
        QJsonObject Inner;
        if (!Child(T, Inner))
            return ABrush;
        TCursor Guard(this, Inner);
        platform::TBrush Result = ABrush;
        Result.Color = ReadLongInt(QStringLiteral("Color"));
        Result.Style = ReadByte(QStringLiteral("Styles"));
        return Result;
    }

    platform::TFont ReadVCLFont(const QString& T, const platform::TFont& AFont) override
    {
        QJsonObject Inner;
        if (!Child(T, Inner))
            return AFont;
        TCursor Guard(this, Inner);
        platform::TFont Result = AFont;
        Result.Name = ReadString(QStringLiteral("Name"));
        Result.Color = ReadLongInt(QStringLiteral("Color"));
        Result.Size = ReadLongInt(QStringLiteral("Size"));
        Result.Style = ReadByte(QStringLiteral("Styles"));
        return Result;
    }

    platform::TPen ReadVCLPen(const QString& T, const platform::TPen& APen) override
    {
        QJsonObject Inner;
        if (!Child(T, Inner))
            return APen;
        TCursor Guard(this, Inner);
        platform::TPen Result = APen;
        Result.Color = ReadVCLColor(QStringLiteral("Color"));
        Result.Mode = ReadByte(QStringLiteral("Mode"));
        Result.Style = ReadByte(QStringLiteral("Styles"));
        Result.Width = ReadLongInt(QStringLiteral("Width"));
        return Result;
    }

    // Takes over AGraphic once the object has been read: it is deleted and replaced by a new
    // graphic, or by null when Size is not positive. Callers must go on with the returned pointer.
    // If the pair is missing, AGraphic itself comes back untouched.
    platform::TGraphic* ReadVCLGraphic(const QString& T, platform::TGraphicClass AGraphicClass,
                                       platform::TGraphic* AGraphic) override
    {
        QJsonObject Inner;
        if (!Child(T, Inner))
            return AGraphic;
        TCursor Guard(this, Inner);
        QString SizeText;
        if (!Find(QStringLiteral("Size"), SizeText))
            MissingAttribute(QStringLiteral("Size"));
        const int64_t Count = ParseInt64(SizeText);
        if (Count <= 0) {
            delete AGraphic;
            return nullptr;
        }
        QString Data;
        // A missing "Data" leaves the text empty; its 0 bytes are then fewer than Count and raise
        // below.
        Find(QStringLiteral("Data"), Data);
        QByteArray Bytes = QByteArray::fromBase64(Data.toLatin1());
        // A graphic whose data is shorter than its size is refused.
        if (Bytes.size() < Count)
            throw EMarletDataObjectReaderError(
                QStringLiteral("Knoten %1 konnte nicht gelesen werden: Die Grafik ist unvollständig.").arg(T));
        Bytes.truncate(qsizetype(Count));
        // The unique_ptr frees the new graphic if loading raises. AGraphic is deleted after the
        // load has succeeded, so on an error the caller's graphic is still valid.
        std::unique_ptr<platform::TGraphic> Result(platform::TGraphic::Create(AGraphicClass));
        Result->LoadFromBytes(Bytes);
        delete AGraphic;
        return Result.release();
    }

    // A missing pair keeps AnObject; the writer leaves one out for a null object.
    TMarletDataObject* ReadDataObject(const QString& T, TMarletDataObject* AnObject) override
    {
        QJsonObject Inner;
        if (!Child(T, Inner))
            return AnObject;
        return ReadObjectAt(Inner, AnObject);
    }

    TMarletDataObject* ReadDataObjectRef(const QString& T) override
    {
        QJsonObject Inner;
        if (!Child(T, Inner))
            return nullptr;
        return ReadRefAt(Inner);
    }

    // AList must not be null, as it is cleared at once. A missing pair stands for a null or empty
    // list, and Reset is then called in place of ReadProperties. A pair that is there must contain
    // an "Items" array, or the read raises.
    TMarletDataList* ReadDataList(const QString& T, TMarletDataList* AList) override
    {
        AList->Clear();
        QJsonObject Inner;
        if (!Child(T, Inner)) {
            AList->Reset();
            return AList;
        }
        TCursor Guard(this, Inner);
        AList->ReadProperties(this);
        const QJsonValue Items = Inner.value(QLatin1String("Items"));
        if (!Items.isArray())
            throw EMarletDataObjectReaderError(
                QStringLiteral("Knoten %1 konnte nicht gelesen werden: XML-Tag \"%1\" erwartet.").arg(QStringLiteral("Items")));
        const QJsonArray Array = Items.toArray();
        for (const QJsonValue& Element : Array) {
            // A null or scalar element carries no class and ID to resolve, so it raises rather
            // than being skipped.
            if (!Element.isObject())
                throw EMarletDataObjectReaderError(
                    QStringLiteral("Knoten %1 konnte nicht gelesen werden: XML-Attribut \"%1\" erwartet.").arg(QStringLiteral("Class")));
            const QJsonObject Item = Element.toObject();
            TMarletDataObject* Object = AList->ItemOwner() ? ReadObjectAt(Item, nullptr) : ReadRefAt(Item);
            AddListItem(AList, Object);
        }
        return AList;
    }

    // Reads into the existing property; a missing pair leaves it as it is. A null property raises
    // before the pair is even looked up.
    TMarletDataProperty* ReadDataProperty(const QString& T, TMarletDataProperty* AProperty) override
    {
        if (!AProperty)
            throw EMarletDataObjectReaderError(QStringLiteral("Objektinstanz darf nicht NIL sein."));
        QJsonObject Inner;
        if (!Child(T, Inner))
            return AProperty;
        TCursor Guard(this, Inner);
        AProperty->ReadProperties(this);
        return AProperty;
    }

protected:
    // Answers for scalar pairs: a name whose value is an object or an array counts as not there.
    bool HasValue(const QString& T) override
    {
        QString V;
        return Find(T, V);
    }

private:
    // Moves the reader to a nested object for one scope. The destructor restores the previous
    // position on an early return and on an exception as well. It must be a named local, since a
    // temporary would jump back at once. Guards can nest, as each saves the position it found.
    struct TCursor
    {
        TCursor(TMarletDataObjectJsonReader* AReader, const QJsonObject& AnObject)
            : FReader(AReader), FSaved(AReader->FCursor)
        {
            FReader->FCursor = AnObject;
        }
        ~TCursor() { FReader->FCursor = FSaved; }
        TMarletDataObjectJsonReader* FReader;
        QJsonObject FSaved;
    };

    // A scalar pair: a string, or a number by its text; other kinds count as missing.
    bool Find(const QString& T, QString& Value) const
    {
        // An unknown name gives an undefined value, which fails both tests below, so Value stays
        // unchanged.
        const QJsonValue V = FCursor.value(T);
        if (V.isString()) {
            Value = V.toString();
            return true;
        }
        if (V.isDouble()) {
            const double D = V.toDouble();
            // Whole numbers keep their digits: 1234567890123456789 stays intact, while FloatText
            // would give 1.23456789012346E18, which ParseInt64 refuses. 2.5 differs from its
            // integer reading and goes through FloatText.
            Value = (D == double(V.toInteger())) ? QString::number(V.toInteger()) : FloatText(D);
            return true;
        }
        return false;
    }

    // A pair holding null, a string or an array is treated like a missing one, so callers fall
    // back to their defaults. Inner is then untouched.
    bool Child(const QString& T, QJsonObject& Inner) const
    {
        const QJsonValue V = FCursor.value(T);
        if (!V.isObject())
            return false;
        Inner = V.toObject();
        return true;
    }

    // Base of the mandatory scalar reads. An empty string counts as present and is returned; the
    // integer and float parsers then raise on it, while ReadString passes it on.
    QString Need(const QString& T) const
    {
        QString V;
        if (!Find(T, V))
            throw EMarletDataObjectReaderError(
                QStringLiteral("Knoten %1 konnte nicht gelesen werden: XML-Tag \"%1\" erwartet.").arg(T));
        return V;
    }

    [[noreturn]] static void MissingAttribute(const QString& Name)
    {
        throw EMarletDataObjectReaderError(
            QStringLiteral("Knoten %1 konnte nicht gelesen werden: XML-Attribut \"%1\" erwartet.").arg(Name));
    }

    void Identity(const QJsonObject& Inner, QString& AClassName, TMarletGuid& AnID)
    {
        TCursor Guard(this, Inner);
        if (!Find(QStringLiteral("Class"), AClassName))
            MissingAttribute(QStringLiteral("Class"));
        QString IDText;
        if (!Find(QStringLiteral("ID"), IDText))
            MissingAttribute(QStringLiteral("ID"));
        AnID = TMarletGuid::FromString(IDText);
    }

    // The order matters: identity first, as ResolveObject needs it to deliver the instance; then
    // the content, read into that instance; ReplaceObject last, so an error in the content comes
    // before AnObject is touched. Without "Properties" the resolved object is returned with no
    // content read.
    TMarletDataObject* ReadObjectAt(const QJsonObject& Inner, TMarletDataObject* AnObject)
    {
        QString ClassName;
        TMarletGuid ID;
        Identity(Inner, ClassName, ID);
        bool Created = false;
        TMarletDataObject* Result = ResolveObject(ClassName, ID, Created);
        const QJsonValue Properties = Inner.value(QLatin1String("Properties"));
        if (Properties.isObject()) {
            TCursor Guard(this, Properties.toObject());
            ReadContent(Result, Created);
        }
        ReplaceObject(AnObject, Result);
        return Result;
    }

    // Created is dropped, since a reference brings no properties to read whether or not the object
    // is new.
    TMarletDataObject* ReadRefAt(const QJsonObject& Inner)
    {
        QString ClassName;
        TMarletGuid ID;
        Identity(Inner, ClassName, ID);
        bool Created = false;
        return ResolveObject(ClassName, ID, Created);
    }

    // Held by value: QJsonObject shares its data implicitly, so saving and restoring the position
    // copies no pairs.
    QJsonObject FCursor;
    QJsonObject FJsonDocument;
};

// The whole stream is consumed within this call, so parse errors surface here and not at the first
// read.
std::unique_ptr<TMarletDataObjectReader> MakeJsonReader(TMarletDataStorage* AStorage, platform::TStream& AStream)
{
    return std::make_unique<TMarletDataObjectJsonReader>(AStorage, AStream);
}

// The writer keeps a reference to AStream, which must therefore live until Flush has run.
std::unique_ptr<TMarletDataObjectWriter> MakeJsonWriter(TMarletDataStorage* AStorage, platform::TStream& AStream)
{
    return std::make_unique<TMarletDataObjectJsonWriter>(AStorage, AStream);
}

} // namespace MarletDataStorage
