// The XML form of a sibling storage: root "Storage", "Version" first, one
// element per value, "Class" and "ID" attributes on objects, "Items" and
// "Item" for lists. UTF-8 with byte-order mark, two-space indent, LF.
#include "foundation/MarletDataStorage.h"

#include <pugixml.hpp>

#include <sstream>

#include "foundation/MarletDataStorage_Internal.h"

namespace MarletDataStorage {

using namespace detail;

namespace {

// pugi hands out zero-terminated UTF-8 while the storage interface uses QString. Text and Utf8 are
// the two directions of that conversion.
QString Text(const pugi::char_t* Value)
{
    return QString::fromUtf8(Value);
}

// The byte array must outlive the pointer taken from constData(). In a call such as
// child(Utf8(T).constData()) the temporary lives until the end of the full expression, which is
// long enough for the lookup.
QByteArray Utf8(const QString& Value)
{
    return Value.toUtf8();
}

// What the parser found wrong, in words the user can read.
QString ParseErrorText(pugi::xml_parse_status Status)
{
    switch (Status) {
    case pugi::status_unrecognized_tag: return QStringLiteral("unbekanntes Tag");
    case pugi::status_bad_pi: return QStringLiteral("fehlerhafte Verarbeitungsanweisung");
    case pugi::status_bad_comment: return QStringLiteral("fehlerhafter Kommentar");
    case pugi::status_bad_cdata: return QStringLiteral("fehlerhafter CDATA-Abschnitt");
    case pugi::status_bad_doctype: return QStringLiteral("fehlerhafte Dokumenttyp-Deklaration");
    case pugi::status_bad_pcdata: return QStringLiteral("fehlerhafter Text");
    case pugi::status_bad_start_element: return QStringLiteral("fehlerhaftes Start-Tag");
    case pugi::status_bad_attribute: return QStringLiteral("fehlerhaftes Attribut");
    case pugi::status_bad_end_element: return QStringLiteral("fehlerhaftes End-Tag");
    case pugi::status_end_element_mismatch: return QStringLiteral("End-Tag passt nicht zum Start-Tag");
    // The reader's constructor reports status_no_document_element itself before it asks for this
    // text, so for that caller the case is a fallback.
    case pugi::status_append_invalid_root:
    case pugi::status_no_document_element: return QStringLiteral("kein Wurzelelement");
    default: return QStringLiteral("unerwartetes Ende der Daten");
    }
}

} // namespace

// ---------------------------------------------------------------------------

class TMarletDataObjectXMLWriter : public TMarletDataObjectWriter
{
public:
    // Builds the document in memory: first the XML declaration, then the root element, where the
    // cursor stays for the top-level values. AStream is kept by reference and receives nothing
    // before Flush, so it must outlive the writer.
    TMarletDataObjectXMLWriter(TMarletDataStorage* AStorage, platform::TStream& AStream)
        : TMarletDataObjectWriter(AStorage), FXMLStream(AStream)
    {
        pugi::xml_node Declaration = FXMLDocument.append_child(pugi::node_declaration);
        Declaration.append_attribute("version") = "1.0";
        Declaration.append_attribute("encoding") = "utf-8";
        Declaration.append_attribute("standalone") = "yes";
        FXMLCursor = FXMLDocument.append_child("Storage");
        // Written before a caller can add anything, which makes it the first child of the root.
        WriteText(QStringLiteral("Version"), QString::number(AStorage->GetStorageVersion()));
    }

    ~TMarletDataObjectXMLWriter() override = default;

    // Writes the whole document; called by the storage when writing ended well.
    void Flush() override
    {
        // pugi saves to a std::ostream but the target is a platform::TStream, so the text is
        // collected first and handed over in one call. A second Flush would write the whole
        // document again.
        std::ostringstream Out;
        FXMLDocument.save(Out, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
        const std::string Bytes = Out.str();
        FXMLStream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
    }

    void WriteBoolean(const QString& T, bool V) override { WriteText(T, V ? QStringLiteral("1") : QStringLiteral("0")); }
    void WriteByte(const QString& T, uint8_t V) override { WriteText(T, QString::number(V)); }
    void WriteChar(const QString& T, QChar V) override { WriteText(T, QString(V)); }
    void WriteComp(const QString& T, int64_t V) override { WriteText(T, FloatText((long double)V)); }
    // A currency counts ten-thousandths, so 12345 is written as the number 1.2345. ReadCurrency
    // multiplies by 10000 and rounds to get 12345 back.
    void WriteCurrency(const QString& T, int64_t V) override { WriteText(T, FloatText((long double)V / 10000.0L)); }
    // With false the clock fields are written as they stand, followed by "Z". ISO8601ToDateTime
    // reads the same fields back without shifting them.
    void WriteDateTime(const QString& T, double V) override { WriteText(T, DateTimeToISO8601(false, V)); }
    void WriteDate(const QString& T, double V) override { WriteText(T, DateToISO8601(V)); }
    void WriteDouble(const QString& T, double V) override { WriteText(T, FloatText(V)); }
    void WriteExtended(const QString& T, long double V) override { WriteText(T, FloatText(V)); }
    void WriteGuid(const QString& T, const TMarletGuid& V) override { WriteText(T, V.ToString()); }
    void WriteInt64(const QString& T, int64_t V) override { WriteText(T, QString::number(V)); }
    void WriteLongInt(const QString& T, int32_t V) override { WriteText(T, QString::number(V)); }
    void WriteLongWord(const QString& T, uint32_t V) override { WriteText(T, QString::number(V)); }
    void WriteShortInt(const QString& T, int8_t V) override { WriteText(T, QString::number(V)); }
    void WriteSingle(const QString& T, float V) override { WriteText(T, FloatText(V, 7)); }
    void WriteSmallInt(const QString& T, int16_t V) override { WriteText(T, QString::number(V)); }
    void WriteString(const QString& T, const QString& V) override { WriteText(T, V); }
    // The list is joined into one text and takes a single element; ReadStringList splits it again
    // with ParseDelimitedText.
    void WriteStringList(const QString& T, const QStringList& V) override { WriteText(T, DelimitedText(V)); }
    void WriteTime(const QString& T, double V) override { WriteText(T, TimeToISO8601(false, V)); }
    // Stored as the raw millisecond count: a span of one and a half minutes becomes 90000.
    void WriteTimeSpan(const QString& T, TMarletTimeSpan V) override { WriteText(T, QString::number(V.FValue)); }
    void WriteVCLColor(const QString& T, int32_t V) override { WriteText(T, QString::number(V)); }
    void WriteWord(const QString& T, uint16_t V) override { WriteText(T, QString::number(V)); }

    // A compound value gets an element of its own with its parts as children. The nested WriteByte
    // calls land there because Enter has moved the cursor; without Leave the next values of the
    // parent would end up inside the shortcut.
    void WriteShortCut(const QString& T, const TMarletShortCut& V) override
    {
        Enter(T);
        WriteByte(QStringLiteral("ShiftKeys"), V.ShiftKeys().Bits());
        WriteByte(QStringLiteral("VirtualKey"), V.VirtualKey());
        Leave();
    }

    void WriteVCLBrush(const QString& T, const platform::TBrush* V) override
    {
        // A null brush leaves no element, and ReadVCLBrush then hands back the caller's default.
        // Fonts and pens behave alike.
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

    // Adds its element without moving the cursor, since it has no child elements to write. Size
    // counts the raw bytes before Base64: three bytes give Size 3 and four characters of text.
    void WriteVCLGraphic(const QString& T, const platform::TGraphic* V) override
    {
        if (!V)
            return;
        // An empty graphic still gets an element, with Size 0 and no text. That differs from a
        // null pointer, which leaves nothing: on reading, Size 0 yields null, while a missing
        // element keeps the graphic passed in.
        const QByteArray Bytes = V->IsEmpty() ? QByteArray() : V->SaveToBytes();
        pugi::xml_node Node = FXMLCursor.append_child(Utf8(T).constData());
        Node.append_attribute("Size") = qlonglong(Bytes.size());
        if (!Bytes.isEmpty())
            Node.text().set(Bytes.toBase64().constData());
    }

    // Control passes to the object, which writes its values through this same writer while the
    // cursor stands in its element. Nested objects recurse in the same way, so the cursor's path
    // mirrors the object nesting.
    void WriteDataObject(const QString& T, TMarletDataObject* AnObject) override
    {
        if (!AnObject)
            return;
        WriteObjectElement(T, AnObject);
        AnObject->WriteProperties(this);
        Leave();
    }

    // Writes Class and ID without the properties; ReadRefAt resolves the object from these two
    // attributes.
    void WriteDataObjectRef(const QString& T, TMarletDataObject* AnObject) override
    {
        if (!AnObject)
            return;
        WriteObjectElement(T, AnObject);
        Leave();
    }

    void WriteDataList(const QString& T, TMarletDataList* AList) override
    {
        // An empty list leaves no element, and its own properties are not written either.
        // ReadDataList answers the missing element with Reset.
        if (!AList || AList->IsEmpty())
            return;
        Enter(T);
        AList->WriteProperties(this);
        Enter(QStringLiteral("Items"));
        const QString Item = QStringLiteral("Item");
        for (int32_t i = 0; i < AList->Count(); ++i) {
            // An owning list stores its items in full, another list stores references.
            // ReadDataList asks ItemOwner the same question, so the answer must be the same on
            // both sides. A null item produces no element and is therefore absent after reading.
            if (AList->ItemOwner())
                WriteDataObject(Item, AList->GetItem(i));
            else
                WriteDataObjectRef(Item, AList->GetItem(i));
        }
        Leave();
        Leave();
    }

    // Null raises here, whereas the object methods skip it. ReadDataProperty is equally strict.
    void WriteDataProperty(const QString& T, TMarletDataProperty* AProperty) override
    {
        if (!AProperty)
            throw EMarletDataObjectWriterError(QStringLiteral("Objektinstanz darf nicht NIL sein."));
        Enter(T);
        AProperty->WriteProperties(this);
        Leave();
    }

private:
    // The element is created even for an empty Value. Need tells a missing element from an empty
    // one, so leaving it out would turn an empty string into a read error.
    void WriteText(const QString& T, const QString& Value)
    {
        pugi::xml_node Node = FXMLCursor.append_child(Utf8(T).constData());
        if (!Value.isEmpty())
            Node.text().set(Utf8(Value).constData());
    }
    // Enter and Leave must be paired by hand, because the writer has no guard like the reader's
    // Cursor. A return between the two would leave the cursor one level too deep.
    void Enter(const QString& T) { FXMLCursor = FXMLCursor.append_child(Utf8(T).constData()); }
    void Leave() { FXMLCursor = FXMLCursor.parent(); }
    // Leaves the cursor inside the new element so that the caller can add content; the caller owes
    // the matching Leave.
    void WriteObjectElement(const QString& T, TMarletDataObject* AnObject)
    {
        Enter(T);
        // pugi copies the attribute value, so the temporary byte array may vanish after the
        // statement.
        FXMLCursor.append_attribute("Class") = Utf8(AnObject->GetPublicClassName()).constData();
        FXMLCursor.append_attribute("ID") = Utf8(AnObject->ID().ToString()).constData();
    }

    // A handle into FXMLDocument, not a copy of the node: appending through it changes the
    // document.
    pugi::xml_node FXMLCursor;
    pugi::xml_document FXMLDocument;
    platform::TStream& FXMLStream;
};

// ---------------------------------------------------------------------------

class TMarletDataObjectXMLReader : public TMarletDataObjectReader
{
public:
    // Loads and parses everything up front, so damaged data raises from the constructor and the
    // stream is used up afterwards. The Read methods then find children of FXMLCursor by name,
    // which means values of one element may be read in another order than they were written.
    TMarletDataObjectXMLReader(TMarletDataStorage* AStorage, platform::TStream& AStream)
        : TMarletDataObjectReader(AStorage)
    {
        QByteArray Bytes;
        char Buffer[65536];
        for (;;) {
            // Read may deliver fewer bytes than the buffer holds, so the loop goes on until it
            // returns zero or less.
            const int32_t N = AStream.Read(Buffer, int32_t(sizeof(Buffer)));
            if (N <= 0)
                break;
            Bytes.append(Buffer, N);
        }
        // load_buffer parses a copy, so Bytes may go out of scope. parse_ws_pcdata_single keeps
        // blank text that is the sole content of an element: a stored " " survives while the
        // indentation between elements is dropped.
        const pugi::xml_parse_result Result =
            FXMLDocument.load_buffer(Bytes.constData(), size_t(Bytes.size()),
                                     // Texts are taken exactly as stored: line ends inside a
                                     // value are not normalised.
                                     (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single,
                                     pugi::encoding_auto);
        // No root element means the input is not XML at all, such as an empty stream or plain
        // text, and gets its own message. The test must precede the general one below, because
        // pugi reports this case as a failed parse too.
        if (Result.status == pugi::status_no_document_element || (Result && !FXMLDocument.document_element()))
            throw EMarletDataObjectReaderError(QStringLiteral("Daten liegen nicht im XML-Format vor"));
        if (!Result)
            throw EMarletDataObjectReaderError(
                QStringLiteral("Die XML-Daten sind fehlerhaft (%1 bei Byte %2).")
                    .arg(ParseErrorText(Result.status))
                    .arg(qlonglong(Result.offset)));
        FXMLCursor = FXMLDocument.document_element();
        pugi::xml_node Version = FXMLCursor.child("Version");
        // Without a Version element SetStorageVersion is not called.
        if (Version) {
            // "-1" is mapped to 0 by hand, because the cast to uint32_t would turn it into
            // 4294967295. Text that is not a number also gives 0: "3" sets version 3, "x" sets 0.
            QString VersionText = Text(Version.text().get());
            if (VersionText == QLatin1String("-1"))
                VersionText = QStringLiteral("0");
            bool Ok = false;
            const int Value = VersionText.toInt(&Ok);
            SetStorageVersion(Ok ? uint32_t(Value) : 0);
        }
    }

    // Need supplies the text for this and the other scalar readers: a missing element raises
    // there, while an empty one passes an empty text on to the parser.
    bool ReadBoolean(const QString& T) override { return ParseBoolean(Need(T)); }
    uint8_t ReadByte(const QString& T) override { return uint8_t(ParseInt32(Need(T))); }
    QChar ReadChar(const QString& T) override
    {
        // Takes the first UTF-16 unit, or the null character for an empty element.
        const QString V = Need(T);
        return V.isEmpty() ? QChar() : V[0];
    }
    // A missing element is no error here, and text that is not exactly one UTF-16 unit gives
    // DefaultValue. So "ab" yields the default, while the overload above returns 'a'.
    QChar ReadChar(const QString& T, QChar DefaultValue) override
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return DefaultValue;
        const QString V = Text(Node.text().get());
        return V.size() == 1 ? V[0] : DefaultValue;
    }
    int64_t ReadComp(const QString& T) override { return RoundHalfEven(ParseFloat(Need(T))); }
    // Scaling comes before rounding: 1.2345 times 10000 may land just beside 12345, and rounding
    // removes that error.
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
        // Parsed as signed so that a negative text can become 0; cast directly it would turn into
        // a huge unsigned span.
        const int64_t V = ParseInt64(Need(T));
        return TMarletTimeSpan(uint64_t(V < 0 ? 0 : V));
    }
    uint16_t ReadWord(const QString& T) override { return uint16_t(ParseInt32(Need(T))); }
    int32_t ReadVCLColor(const QString& T) override { return ParseInt32(Need(T)); }

    QStringList& ReadStringList(const QString& T, QStringList& AnArray) override
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        // A missing element empties the array instead of raising, so earlier content of AnArray is
        // gone in both cases.
        AnArray = Node ? ParseDelimitedText(Text(Node.text().get())) : QStringList();
        return AnArray;
    }

    TMarletShortCut ReadShortCut(const QString& T) override
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return TMarletShortCut();
        // Inner puts the cursor on the shortcut's element, so the ReadByte calls look among its
        // children. The guard moves it back on return and also when one of them raises.
        Cursor Inner(this, Node);
        const uint8_t Shift = ReadByte(QStringLiteral("ShiftKeys"));
        const uint8_t Key = ReadByte(QStringLiteral("VirtualKey"));
        // Just the low three bits of the stored shift state are used: 0x0D becomes 0x05 before
        // FromBits.
        return TMarletShortCut(Key, TMarletShiftKeys::FromBits(uint8_t(Shift & 0x07)));
    }

    // A missing element gives back ABrush unchanged. A present one overwrites Color and Style on a
    // copy, so further fields keep the caller's values, and a missing child raises. ReadVCLFont
    // and ReadVCLPen follow the same pattern.
    platform::TBrush ReadVCLBrush(const QString& T, const platform::TBrush& ABrush) override
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return ABrush;
        Cursor Inner(this, Node);
        platform::TBrush Result = ABrush;
        Result.Color = ReadLongInt(QStringLiteral("Color"));
        Result.Style = ReadByte(QStringLiteral("Styles"));
        return Result;
    }

    platform::TFont ReadVCLFont(const QString& T, const platform::TFont& AFont) override
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return AFont;
        Cursor Inner(this, Node);
        platform::TFont Result = AFont;
        Result.Name = ReadString(QStringLiteral("Name"));
        Result.Color = ReadLongInt(QStringLiteral("Color"));
        Result.Size = ReadLongInt(QStringLiteral("Size"));
        Result.Style = ReadByte(QStringLiteral("Styles"));
        return Result;
    }

    platform::TPen ReadVCLPen(const QString& T, const platform::TPen& APen) override
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return APen;
        Cursor Inner(this, Node);
        platform::TPen Result = APen;
        Result.Color = ReadVCLColor(QStringLiteral("Color"));
        Result.Mode = ReadByte(QStringLiteral("Mode"));
        Result.Style = ReadByte(QStringLiteral("Styles"));
        Result.Width = ReadLongInt(QStringLiteral("Width"));
        return Result;
    }

    // AGraphic changes owner here: the method returns it, or deletes it and returns a replacement
    // or null. The caller must store the result and forget the old pointer. If an exception leaves
    // the method, AGraphic is untouched.
    platform::TGraphic* ReadVCLGraphic(const QString& T, platform::TGraphicClass AGraphicClass,
                                       platform::TGraphic* AGraphic) override
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return AGraphic;
        pugi::xml_attribute Size = Node.attribute("Size");
        if (!Size)
            MissingAttribute(FXMLCursor, QStringLiteral("Size"));
        const int64_t Count = ParseInt64(Text(Size.value()));
        if (Count <= 0) {
            delete AGraphic;
            return nullptr;
        }
        QByteArray Bytes = QByteArray::fromBase64(QByteArray(Node.text().get()));
        // Only Size bytes count; a shorter text is a damaged graphic.
        if (Bytes.size() < Count)
            throw EMarletDataObjectReaderError(
                QStringLiteral("Knoten %1 konnte nicht gelesen werden: Die Grafik ist unvollständig.").arg(Path(Node)));
        // Surplus bytes are cut off, since Size fixes the extent of the graphic.
        Bytes.truncate(qsizetype(Count));
        // The new graphic sits in a unique_ptr until it is loaded, and AGraphic is deleted after
        // that. A failing LoadFromBytes therefore frees the new one and leaves the caller's
        // intact.
        std::unique_ptr<platform::TGraphic> Result(platform::TGraphic::Create(AGraphicClass));
        Result->LoadFromBytes(Bytes);
        delete AGraphic;
        return Result.release();
    }

    TMarletDataObject* ReadDataObject(const QString& T, TMarletDataObject* AnObject) override
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return AnObject;
        return ReadObjectAt(Node, AnObject);
    }

    TMarletDataObject* ReadDataObjectRef(const QString& T) override
    {
        // A missing element stands for a null reference, matching the writer, which leaves null
        // out.
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return nullptr;
        return ReadRefAt(Node);
    }

    TMarletDataList* ReadDataList(const QString& T, TMarletDataList* AList) override
    {
        // AList must not be null. Clearing comes before the lookup, so old items are gone
        // whichever branch follows.
        AList->Clear();
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node) {
            AList->Reset();
            return AList;
        }
        Cursor Inner(this, Node);
        AList->ReadProperties(this);
        // Items is required once the list element exists, because the writer adds it to every list
        // it stores. The search starts at Node rather than at the cursor, so it does not depend on
        // what ReadProperties did.
        pugi::xml_node Items = Node.child("Items");
        if (!Items)
            MissingTag(Node, QStringLiteral("Items"));
        for (pugi::xml_node Item = Items.child("Item"); Item; Item = Item.next_sibling("Item")) {
            // Null is passed because a fresh list item has no predecessor to replace. The loop
            // follows document order, which keeps the order of the items.
            TMarletDataObject* Object = AList->ItemOwner() ? ReadObjectAt(Item, nullptr) : ReadRefAt(Item);
            AddItem(AList, Object, Item);
        }
        return AList;
    }

    TMarletDataProperty* ReadDataProperty(const QString& T, TMarletDataProperty* AProperty) override
    {
        // Checked before the lookup, so null raises even when the element is missing.
        if (!AProperty)
            throw EMarletDataObjectReaderError(QStringLiteral("Objektinstanz darf nicht NIL sein."));
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            return AProperty;
        Cursor Inner(this, Node);
        AProperty->ReadProperties(this);
        return AProperty;
    }

protected:
    // Tests for presence alone: an element without text counts as a value.
    bool HasValue(const QString& T) override { return bool(FXMLCursor.child(Utf8(T).constData())); }

private:
    // Moves the cursor into an element for the lifetime of the guard.
    struct Cursor
    {
        // FSaved takes the old position in the initialiser list, before the body moves the cursor.
        Cursor(TMarletDataObjectXMLReader* AReader, pugi::xml_node ANode) : FReader(AReader), FSaved(AReader->FXMLCursor)
        {
            FReader->FXMLCursor = ANode;
        }
        // Nested guards end in reverse order, so the cursor climbs back level by level, also while
        // an exception unwinds.
        ~Cursor() { FReader->FXMLCursor = FSaved; }
        TMarletDataObjectXMLReader* FReader;
        pugi::xml_node FSaved;
    };

    // Walks up from Node and prepends the names until it meets the document node, which is not an
    // element. Color inside a top-level Pen gives "/Storage/Pen/Color".
    static QString Path(pugi::xml_node Node)
    {
        QString Result;
        for (; Node && Node.type() == pugi::node_element; Node = Node.parent())
            Result = QLatin1Char('/') + Text(Node.name()) + Result;
        return Result;
    }

    [[noreturn]] static void MissingTag(pugi::xml_node Node, const QString& T)
    {
        throw EMarletDataObjectReaderError(
            QStringLiteral("Knoten %1 konnte nicht gelesen werden: XML-Tag \"%2\" erwartet.").arg(Path(Node), T));
    }

    [[noreturn]] static void MissingAttribute(pugi::xml_node Node, const QString& Name)
    {
        throw EMarletDataObjectReaderError(
            QStringLiteral("Knoten %1 konnte nicht gelesen werden: XML-Attribut \"%2\" erwartet.").arg(Path(Node), Name));
    }

    QString Need(const QString& T)
    {
        pugi::xml_node Node = FXMLCursor.child(Utf8(T).constData());
        if (!Node)
            MissingTag(FXMLCursor, T);
        return Text(Node.text().get());
    }

    // Class name and ID of an object element; raises for missing attributes.
    void Identity(pugi::xml_node Node, QString& AClassName, TMarletGuid& AnID)
    {
        pugi::xml_attribute Class = Node.attribute("Class");
        if (!Class)
            MissingAttribute(Node.parent(), QStringLiteral("Class"));
        AClassName = Text(Class.value());
        pugi::xml_attribute ID = Node.attribute("ID");
        if (!ID)
            MissingAttribute(Node, QStringLiteral("ID"));
        AnID = TMarletGuid::FromString(Text(ID.value()));
    }

    // Shared by single objects and owned list items. ResolveObject turns class name and ID into
    // the instance, and its Created flag goes on to ReadContent. AnObject, the one held so far,
    // reaches ReplaceObject after the content was read, so a read error leaves it alone.
    TMarletDataObject* ReadObjectAt(pugi::xml_node Node, TMarletDataObject* AnObject)
    {
        QString ClassName;
        TMarletGuid ID;
        Identity(Node, ClassName, ID);
        bool Created = false;
        TMarletDataObject* Result = ResolveObject(ClassName, ID, Created);
        {
            // The inner block ends the guard early, so the cursor is back in its old place before
            // ReplaceObject runs.
            Cursor Inner(this, Node);
            ReadContent(Result, Created);
        }
        ReplaceObject(AnObject, Result);
        return Result;
    }

    // Resolves the instance in the same way but reads no content and ignores the Created flag.
    TMarletDataObject* ReadRefAt(pugi::xml_node Node)
    {
        QString ClassName;
        TMarletGuid ID;
        Identity(Node, ClassName, ID);
        bool Created = false;
        return ResolveObject(ClassName, ID, Created);
    }

    void AddItem(TMarletDataList* AList, TMarletDataObject* AnObject, pugi::xml_node Node)
    {
        // AddListItem is not given the XML node, so its error is raised again with the path of the
        // item in front. Other exception types pass through unchanged.
        try {
            AddListItem(AList, AnObject);
        } catch (const EMarletDataObjectReaderError& AnError) {
            throw EMarletDataObjectReaderError(
                QStringLiteral("Knoten %1 konnte nicht gelesen werden: %2").arg(Path(Node), AnError.Message()));
        }
    }

    pugi::xml_node FXMLCursor;
    pugi::xml_document FXMLDocument;
};

// Parsing happens in the constructor, so this call raises on unreadable data. The reader does not
// keep AStream.
std::unique_ptr<TMarletDataObjectReader> MakeXmlReader(TMarletDataStorage* AStorage, platform::TStream& AStream)
{
    return std::make_unique<TMarletDataObjectXMLReader>(AStorage, AStream);
}

// Nothing is written yet: AStream must stay alive until Flush has run.
std::unique_ptr<TMarletDataObjectWriter> MakeXmlWriter(TMarletDataStorage* AStorage, platform::TStream& AStream)
{
    return std::make_unique<TMarletDataObjectXMLWriter>(AStorage, AStream);
}

} // namespace MarletDataStorage
