// The three stored forms of a sibling storage: one tree against golden
// files written from the format rules, every value kind through every form,
// and damaged documents that must leave tree and file as they were.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "SiblingTestTree.h"
#include "support/TestSupport.h"
#include "foundation/MarletDataStorage_Internal.h"
#include "foundation/MarletFileStreams.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformErrors.h"

// In the storage's namespace: its names win over the data-object framework's.
namespace MarletDataStorage::tMarletDataStorage_Formats_ {

using namespace siblingtest;

namespace {

// Fixed ids make the saved bytes of GoldenTree repeatable, which a comparison with stored files
// needs. DamagedDocumentsRaiseAndChangeNothing also searches the golden text for the beginnings of
// these ids to hit one certain item, so a changed id means new golden files and new search texts
// there.
const char* const IdA = "{11111111-2222-3333-4444-555555555555}";
const char* const IdB = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";

// A file that can't be opened gives the same empty array as an empty file. A caller that needs the
// difference has to check, as the golden test does by asserting that its expected bytes aren't
// empty.
QByteArray ReadBytes(const QString& FileName)
{
    QFile F(FileName);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// WriteOnly truncates, so a second call with the same name replaces the old content. The file is
// closed when F goes out of scope, which puts the bytes on disk before the caller loads them.
// ASSERT_TRUE needs a void function and leaves only this helper: the calling test runs on, marked
// as failed.
void WriteBytes(const QString& FileName, const QByteArray& Bytes)
{
    QFile F(FileName);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
}

// Goes through the stream method of the form directly, so no file name is involved and the
// storage's own FileName plays no part in the result.
QByteArray SaveTo(TMarletDataStorage* AStorage, TMarletDataStorageFormat AFormat)
{
    platform::TMemoryStream Stream;
    switch (AFormat) {
    case TMarletDataStorageFormat::dsfBinary: AStorage->SaveToBinStream(Stream); break;
    case TMarletDataStorageFormat::dsfXml: AStorage->SaveToXmlStream(Stream); break;
    case TMarletDataStorageFormat::dsfJson: AStorage->SaveToJsonStream(Stream); break;
    }
    return Stream.ToByteArray();
}

void LoadFrom(TMarletDataStorage* AStorage, TMarletDataStorageFormat AFormat, const QByteArray& Bytes)
{
    TMarletMemoryStream Stream;
    Stream.WriteBuffer(Bytes.constData(), Bytes.size());
    // Writing leaves the position behind the last byte. Without going back to 0 the loader would
    // start at the end and find no data.
    Stream.SetPosition(0);
    switch (AFormat) {
    case TMarletDataStorageFormat::dsfBinary: AStorage->LoadFromBinStream(Stream); break;
    case TMarletDataStorageFormat::dsfXml: AStorage->LoadFromXmlStream(Stream); break;
    case TMarletDataStorageFormat::dsfJson: AStorage->LoadFromJsonStream(Stream); break;
    }
}

// The tree the golden files hold.
TMarletDataPtr<TTestStorage> GoldenTree()
{
    // The texts hold what the forms must escape or encode: an umlaut, &, <, > and / here, quotes
    // in A's name, and a comma and a blank within tags. Any change to a value in this function
    // changes the saved bytes and so calls for new golden files in all three forms.
    TMarletDataPtr<TTestStorage> Tree(Create<TTestStorage>());
    Tree->Title = QStringLiteral("Übersicht & <Plan> 1/2");
    Tree->Record->Caption = QStringLiteral("Kopf");
    Tree->Record->Width = 120;
    auto* A = Create<TTestItem>(Tree.get(), TMarletGuid::FromString(QString::fromLatin1(IdA)));
    A->Name = QStringLiteral("Anna \"A\"");
    A->Number = 42;
    A->Flag = true;
    A->Amount = 2.5;
    A->When = platform::EncodeDateTime(2024, 3, 15, 10, 20, 30, 123);
    // Doesn't fit in 32 bits, whose lowest signed value is -2147483648, so a form that cut the
    // number down would show it. The next line does the same for the unsigned side: 4294967295 is
    // the highest 32-bit value and would turn into -1 if it were read as signed.
    A->Big = -9000000000LL;
    A->Unsigned = 4294967295u;
    A->Letter = QChar(u'x');
    A->Tags = QStringList{QStringLiteral("eins"), QStringLiteral("zwei drei"), QStringLiteral("vier,fünf")};
    A->Key = TMarletShortCut(116, {TMarletShiftKey::skShift, TMarletShiftKey::skCtrl});
    A->Font = platform::TFont{QStringLiteral("Arial"), 255, 10, 1};
    Tree->Items->Add(A);
    // B sets few fields, so the golden files also cover an item that mostly keeps its initial
    // values.
    auto* B = Create<TTestItem>(Tree.get(), TMarletGuid::FromString(QString::fromLatin1(IdB)));
    B->Name = QStringLiteral("Bert");
    B->Font = platform::TFont{QString(), 0, 8, 0};
    B->Link = A;
    Tree->Items->Add(B);
    // B now stands in two lists, and its Link points to A. The golden test compares pointers after
    // loading, so a reader must resolve both references to the one object with that id instead of
    // building a second item.
    Tree->Pinned->Add(B);
    Tree->SetModified(false);
    return Tree;
}

struct TGolden
{
    TMarletDataStorageFormat Format;
    const char* File;
};
// One row for each stored form, all made from the same GoldenTree. The file name serves as the
// trace text too, so a failed check tells which form it belongs to.
const TGolden Goldens[] = {
    {TMarletDataStorageFormat::dsfXml, "sibling/tree.xml"},
    {TMarletDataStorageFormat::dsfJson, "sibling/tree.json"},
    {TMarletDataStorageFormat::dsfBinary, "sibling/tree.bin"},
};

class MarletDataStorageFormats : public ::testing::Test
{
protected:
    // Runs before each test. The classes must be registered because a loader looks them up by the
    // class name in the document. FailOnRead is static and would otherwise carry a value from one
    // test into the next; for the same reason registration has to bear being repeated within a
    // process.
    void SetUp() override
    {
        RegisterTestClasses();
        TTestItem::FailOnRead = false;
    }
};

} // namespace

// Checks each form in three steps: the tree built in code must save to exactly the golden bytes,
// the golden file must load to the same values, and the loaded copy must save to the same bytes
// again. The last step also catches a difference in fields that aren't compared one by one.
TEST_F(MarletDataStorageFormats, OneTreeRoundTripsThroughTheGoldenFiles)
{
    for (const TGolden& Golden : Goldens) {
        SCOPED_TRACE(Golden.File);
        const QByteArray Expected = ReadBytes(testsupport::DataPath(QString::fromLatin1(Golden.File)));
        // Stops here when the golden file is missing or empty, instead of reporting a puzzling
        // byte difference afterwards.
        ASSERT_FALSE(Expected.isEmpty());
        TMarletDataPtr<TTestStorage> Tree = GoldenTree();
        EXPECT_EQ(SaveTo(Tree.get(), Golden.Format), Expected);

        TMarletDataPtr<TTestStorage> Copy(Create<TTestStorage>());
        Copy->LoadFromFile(testsupport::DataPath(QString::fromLatin1(Golden.File)), Golden.Format);
        EXPECT_EQ(Copy->Title, Tree->Title);
        EXPECT_EQ(Copy->Record->Width, 120);
        // Must be an ASSERT, since the next lines fetch items 0 and 1 and use them without a
        // further check.
        ASSERT_EQ(Copy->Items->Count(), 2);
        auto* A = static_cast<TTestItem*>(Copy->Items->GetItem(0));
        auto* B = static_cast<TTestItem*>(Copy->Items->GetItem(1));
        EXPECT_EQ(A->ID().ToString(), QString::fromLatin1(IdA));
        EXPECT_EQ(A->Name, QStringLiteral("Anna \"A\""));
        EXPECT_EQ(A->When, platform::EncodeDateTime(2024, 3, 15, 10, 20, 30, 123));
        EXPECT_EQ(A->Unsigned, 4294967295u);
        EXPECT_EQ(A->Tags.size(), 3);
        EXPECT_EQ(A->Tags[2], QStringLiteral("vier,fünf"));
        EXPECT_EQ(A->Key, TMarletShortCut(116, {TMarletShiftKey::skShift, TMarletShiftKey::skCtrl}));
        EXPECT_EQ(A->Font, (platform::TFont{QStringLiteral("Arial"), 255, 10, 1}));
        // GoldenTree never sets B's Letter, so this is the value of an untouched item, and loading
        // has to arrive at it as well.
        EXPECT_EQ(B->Letter, QChar(u'-'));
        // Compares addresses, not contents: the link must lead to the very item in the copy's own
        // Items list. An equal but separate object would fail here, and so would B in the Pinned
        // list below.
        EXPECT_EQ(B->Link, A);
        EXPECT_EQ(Copy->Pinned->GetItem(0), B);
        // Written again, the tree gives the same bytes.
        EXPECT_EQ(SaveTo(Copy.get(), Golden.Format), Expected);
    }
}

// ---------------------------------------------------------------------------

namespace {

// A storage that writes one value of every kind, to take each through each form.
class TKindsStorage : public TMarletDataStorage
{
    MARLET_CLASS(TKindsStorage, TMarletDataStorage)
public:
    bool Bool = false;
    uint8_t Byte = 0;
    QChar Char;
    int64_t Comp = 0;
    // A whole number that counts ten-thousandths: 123456789 stands for 12345.6789. Comparing it as
    // an integer keeps rounding out of the tests.
    int64_t Currency = 0;
    double DateTime = 0, Date = 0, Time = 0, Double = 0;
    long double Extended = 0;
    TMarletGuid Guid;
    int64_t Int64 = 0;
    int32_t LongInt = 0;
    uint32_t LongWord = 0;
    int8_t ShortInt = 0;
    float Single = 0;
    int16_t SmallInt = 0;
    QString String;
    QStringList List;
    TMarletTimeSpan Span;
    uint16_t Word = 0;
    int32_t Color = 0;
    TMarletShortCut Key;
    platform::TBrush Brush;
    platform::TPen Pen;
    platform::TFont Font;
    std::unique_ptr<platform::TGraphic> Picture;
    // The tests expect 0, 1 or 7 after loading. The start value is none of these, so a load that
    // never reached ReadProperties can't pass by chance.
    uint32_t Version = 99;

    // Takes the fields under the same names and in the same order as WriteProperties, after the
    // base class has had its turn. Keep the two methods parallel: a new kind belongs at the same
    // place in both, and also in FillKinds and in the checks of EveryValueKindSurvivesEveryForm.
    void ReadProperties(TMarletDataObjectReader* R) override
    {
        TMarletDataStorage::ReadProperties(R);
        Version = R->StorageVersion();
        Bool = R->ReadBoolean(QStringLiteral("Bool"));
        Byte = R->ReadByte(QStringLiteral("Byte"));
        Char = R->ReadChar(QStringLiteral("Char"));
        Comp = R->ReadComp(QStringLiteral("Comp"));
        Currency = R->ReadCurrency(QStringLiteral("Currency"));
        DateTime = R->ReadDateTime(QStringLiteral("DateTime"));
        Date = R->ReadDate(QStringLiteral("Date"));
        Time = R->ReadTime(QStringLiteral("Time"));
        Double = R->ReadDouble(QStringLiteral("Double"));
        Extended = R->ReadExtended(QStringLiteral("Extended"));
        Guid = R->ReadGuid(QStringLiteral("Guid"));
        Int64 = R->ReadInt64(QStringLiteral("Int64"));
        LongInt = R->ReadLongInt(QStringLiteral("LongInt"));
        LongWord = R->ReadLongWord(QStringLiteral("LongWord"));
        ShortInt = R->ReadShortInt(QStringLiteral("ShortInt"));
        Single = R->ReadSingle(QStringLiteral("Single"));
        SmallInt = R->ReadSmallInt(QStringLiteral("SmallInt"));
        String = R->ReadString(QStringLiteral("String"));
        R->ReadStringList(QStringLiteral("List"), List);
        Span = R->ReadTimeSpan(QStringLiteral("Span"));
        Word = R->ReadWord(QStringLiteral("Word"));
        Color = R->ReadVCLColor(QStringLiteral("Color"));
        Key = R->ReadShortCut(QStringLiteral("Key"));
        // Brush, Pen and Font pass their present value in and take the result back. A document
        // without a Brush must leave a fresh storage with the default brush, which
        // DocumentFormsReadWhatOtherWritersWrite checks.
        Brush = R->ReadVCLBrush(QStringLiteral("Brush"), Brush);
        Pen = R->ReadVCLPen(QStringLiteral("Pen"), Pen);
        Font = R->ReadVCLFont(QStringLiteral("Font"), Font);
        // Ownership goes out and comes back: release() empties Picture and hands the old graphic
        // to the reader, and reset() takes over whatever is returned, which may be null. Passing
        // get() instead would leave two owners, and reset() could then delete a graphic that the
        // reader had already freed.
        Picture.reset(R->ReadVCLGraphic(QStringLiteral("Picture"), platform::TGraphicClass::Bitmap, Picture.release()));
    }
    void WriteProperties(TMarletDataObjectWriter* W) override
    {
        TMarletDataStorage::WriteProperties(W);
        W->WriteBoolean(QStringLiteral("Bool"), Bool);
        W->WriteByte(QStringLiteral("Byte"), Byte);
        W->WriteChar(QStringLiteral("Char"), Char);
        W->WriteComp(QStringLiteral("Comp"), Comp);
        W->WriteCurrency(QStringLiteral("Currency"), Currency);
        W->WriteDateTime(QStringLiteral("DateTime"), DateTime);
        W->WriteDate(QStringLiteral("Date"), Date);
        W->WriteTime(QStringLiteral("Time"), Time);
        W->WriteDouble(QStringLiteral("Double"), Double);
        W->WriteExtended(QStringLiteral("Extended"), Extended);
        W->WriteGuid(QStringLiteral("Guid"), Guid);
        W->WriteInt64(QStringLiteral("Int64"), Int64);
        W->WriteLongInt(QStringLiteral("LongInt"), LongInt);
        W->WriteLongWord(QStringLiteral("LongWord"), LongWord);
        W->WriteShortInt(QStringLiteral("ShortInt"), ShortInt);
        W->WriteSingle(QStringLiteral("Single"), Single);
        W->WriteSmallInt(QStringLiteral("SmallInt"), SmallInt);
        W->WriteString(QStringLiteral("String"), String);
        W->WriteStringList(QStringLiteral("List"), List);
        W->WriteTimeSpan(QStringLiteral("Span"), Span);
        W->WriteWord(QStringLiteral("Word"), Word);
        W->WriteVCLColor(QStringLiteral("Color"), Color);
        W->WriteShortCut(QStringLiteral("Key"), Key);
        W->WriteVCLBrush(QStringLiteral("Brush"), &Brush);
        W->WriteVCLPen(QStringLiteral("Pen"), &Pen);
        W->WriteVCLFont(QStringLiteral("Font"), &Font);
        // get() only lends the graphic, which stays owned by Picture. It is null when no picture
        // was set.
        W->WriteVCLGraphic(QStringLiteral("Picture"), Picture.get());
    }
};

// Picks values at the edges of their types or ones that are hard to carry as text, so that a wrong
// width, a lost sign or a missing escape shows up after the round trip.
void FillKinds(TKindsStorage* K)
{
    K->Bool = true;
    K->Byte = 200;
    K->Char = QChar(u'ß');
    K->Comp = -1234567890123LL;
    K->Currency = 123456789; // 12345.6789
    K->DateTime = platform::EncodeDateTime(1999, 12, 31, 23, 59, 58, 999);
    K->Date = platform::EncodeDateTime(2001, 2, 3, 0, 0, 0, 0);
    K->Time = platform::EncodeTime(7, 8, 9, 10);
    // Exactly -1/8192, so the double holds it without rounding, and a text form must write all its
    // decimals to get it back.
    K->Double = -0.0001220703125;
    K->Extended = 1234.5L;
    // New on each run, so the test compares it with the source storage and not with a fixed text.
    K->Guid = TMarletGuid::NewGuid();
    // The lowest value has no positive counterpart in 64 bits. A parser that reads the digits
    // first and applies the sign afterwards would overflow, as the digits stand for
    // 9223372036854775808, one more than INT64_MAX. The same holds for the lowest 32-bit value in
    // LongInt.
    K->Int64 = INT64_MIN;
    K->LongInt = INT32_MIN;
    K->LongWord = 4294967295u;
    K->ShortInt = -128;
    // 0.1 has no exact binary form, so the text must carry enough digits to lead back to the same
    // float.
    K->Single = 0.1f;
    K->SmallInt = -32768;
    // Mixes line ends, a tab, quotes, a backslash, markup characters and a sign beyond Latin-1.
    // The carriage return is the delicate one in XML: a parser turns a raw CR LF into LF, so it
    // survives only if it is written as a character reference.
    K->String = QStringLiteral("Zeile 1\r\n\tZeile \"2\" \\ / <&> €\n");
    // An empty entry, a blank and quotes are the entries that plain joining with commas would lose
    // or split.
    K->List = QStringList{QString(), QStringLiteral("a b"), QStringLiteral("\"q\"")};
    K->Span = TMarletTimeSpan(90061001);
    K->Word = 65535;
    K->Color = 0x1FFFFFFF;
    K->Key = TMarletShortCut(46, {TMarletShiftKey::skAlt});
    K->Brush = platform::TBrush{0x00FF00, 3};
    K->Pen = platform::TPen{0x0000FF, 7, 2, 3};
    K->Font = platform::TFont{QStringLiteral("Liberation Sans"), 0x123456, 12, 0x0F};
    QImage Image(2, 2, QImage::Format_RGB32);
    Image.fill(Qt::red);
    // One blue pixel in a red image makes faults visible: mirroring would move it away from (1,1),
    // and swapped colour channels would turn red into blue. The test therefore reads this pixel
    // and the one at (0,0).
    Image.setPixel(1, 1, qRgb(0, 0, 255));
    K->Picture = std::make_unique<platform::TBitmap>();
    K->Picture->SetImage(Image);
}

} // namespace

TEST_F(MarletDataStorageFormats, EveryValueKindSurvivesEveryForm)
{
    for (TMarletDataStorageFormat Format :
         {TMarletDataStorageFormat::dsfBinary, TMarletDataStorageFormat::dsfXml, TMarletDataStorageFormat::dsfJson}) {
        SCOPED_TRACE(int(Format));
        TMarletDataPtr<TKindsStorage> Source(Create<TKindsStorage>());
        FillKinds(Source.get());
        TMarletDataPtr<TKindsStorage> K(Create<TKindsStorage>());
        // Saves the source and loads the bytes into a second, fresh storage. A value that was
        // never written or read stays at its initial state there and differs from the one in
        // FillKinds.
        LoadFrom(K.get(), Format, SaveTo(Source.get(), Format));
        // The version depends on the form: the binary reader reports 0, while documents written by
        // this storage in XML or JSON report 1.
        EXPECT_EQ(K->Version, Format == TMarletDataStorageFormat::dsfBinary ? 0u : 1u);
        EXPECT_TRUE(K->Bool);
        EXPECT_EQ(K->Byte, 200);
        EXPECT_EQ(K->Char, QChar(u'ß'));
        EXPECT_EQ(K->Comp, Source->Comp);
        EXPECT_EQ(K->Currency, 123456789);
        // Dates and times are doubles and are compared exactly, so the forms have to bring back
        // the very same bits, milliseconds included.
        EXPECT_EQ(K->DateTime, Source->DateTime);
        EXPECT_EQ(K->Date, Source->Date);
        EXPECT_EQ(K->Time, Source->Time);
        EXPECT_EQ(K->Double, Source->Double);
        EXPECT_EQ(K->Extended, 1234.5L);
        EXPECT_EQ(K->Guid, Source->Guid);
        EXPECT_EQ(K->Int64, INT64_MIN);
        EXPECT_EQ(K->LongInt, INT32_MIN);
        EXPECT_EQ(K->LongWord, 4294967295u);
        EXPECT_EQ(K->ShortInt, -128);
        EXPECT_EQ(K->Single, 0.1f);
        EXPECT_EQ(K->SmallInt, -32768);
        EXPECT_EQ(K->String, Source->String);
        EXPECT_EQ(K->List, Source->List);
        EXPECT_EQ(K->Span, Source->Span);
        EXPECT_EQ(K->Word, 65535);
        EXPECT_EQ(K->Color, 0x1FFFFFFF);
        EXPECT_EQ(K->Key, Source->Key);
        EXPECT_EQ(K->Brush, Source->Brush);
        EXPECT_EQ(K->Pen, Source->Pen);
        EXPECT_EQ(K->Font, Source->Font);
        ASSERT_NE(K->Picture, nullptr);
        EXPECT_EQ(K->Picture->Image().pixel(1, 1), qRgb(0, 0, 255));
        EXPECT_EQ(K->Picture->Image().pixel(0, 0), qRgb(255, 0, 0));
    }
}

TEST_F(MarletDataStorageFormats, DocumentFormsReadWhatOtherWritersWrite)
{
    // XML: any root name, version texts, "," as decimal separator, a
    // character default for a longer text, an empty graphic.
    const char* Rest = "<Bool>1</Bool><Byte>1</Byte><Char>c</Char><Comp>1</Comp><Currency>1</Currency>"
                       "<DateTime>2024-03-15T10:20:30.123+05:00</DateTime><Date>2024-03-15</Date><Time>10:20:30.123Z</Time>"
                       "<Double>1,5</Double><Extended>1</Extended><Guid>{11111111-2222-3333-4444-555555555555}</Guid>"
                       "<Int64>1</Int64><LongInt>1</LongInt><LongWord>1</LongWord><ShortInt>1</ShortInt><Single>1</Single>"
                       "<SmallInt>1</SmallInt><String>s</String><Span>1</Span><Word>1</Word><Color>1</Color>"
                       "<Picture Size=\"0\"/>";
    // The version texts "-1" here and "x" in the next document are no usable versions, and both
    // must be read as 0. Neither document has an element for List, Key, Brush, Pen or Font, so
    // they also show that these may be missing.
    const QByteArray Xml1 = QByteArray("<Plan><Version>-1</Version>") + Rest + "</Plan>";
    const QByteArray Xml2 = QByteArray("<Storage><Version>x</Version>") + Rest + "</Storage>";
    // JSON: numbers by their text; true, false and null count as missing.
    const QByteArray Json = "{\"Version\":7,\"Bool\":1,\"Byte\":1,\"Char\":\"c\",\"Comp\":1,\"Currency\":1,"
                            "\"DateTime\":\"2024-03-15T10:20:30.123Z\",\"Date\":\"2024-03-15\",\"Time\":\"10:20:30.123Z\","
                            "\"Double\":2.25,\"Extended\":1,\"Guid\":\"{11111111-2222-3333-4444-555555555555}\","
                            "\"Int64\":1,\"LongInt\":1,\"LongWord\":1,\"ShortInt\":1,\"Single\":1,\"SmallInt\":1,"
                            "\"String\":\"s\",\"Span\":1,\"Word\":1,\"Color\":1,\"Key\":null,\"Brush\":true,"
                            "\"Picture\":{\"Size\":\"0\"}}";
    // Each row gives the document, its form, the version expected and the value of Double. The XML
    // rows expect 1.5 from the text "1,5".
    for (const auto& [Document, Format, Version, Double] :
         {std::tuple{Xml1, TMarletDataStorageFormat::dsfXml, 0u, 1.5}, std::tuple{Xml2, TMarletDataStorageFormat::dsfXml, 0u, 1.5},
          std::tuple{Json, TMarletDataStorageFormat::dsfJson, 7u, 2.25}}) {
        // Twenty characters are enough to tell the rows apart: the two XML documents already
        // differ in their root name.
        SCOPED_TRACE(Document.left(20).constData());
        TMarletDataPtr<TKindsStorage> K(Create<TKindsStorage>());
        // Set before loading, so the null check below shows that the reader removed a graphic and
        // not merely that there never was one.
        K->Picture = std::make_unique<platform::TBitmap>();
        LoadFrom(K.get(), Format, Document);
        EXPECT_EQ(K->Version, Version);
        EXPECT_EQ(K->Double, Double);
        // The XML rows carry "+05:00" and the JSON row "Z", yet all expect 10:20:30.123. The zone
        // is accepted but not applied: no hours are added or taken away.
        EXPECT_EQ(K->DateTime, platform::EncodeDateTime(2024, 3, 15, 10, 20, 30, 123));
        EXPECT_EQ(K->Picture, nullptr); // Size 0: the graphic passed in was freed
        EXPECT_EQ(K->Key, TMarletShortCut());
        EXPECT_EQ(K->Brush, platform::TBrush());
    }
}

TEST_F(MarletDataStorageFormats, DefaultsAreLeftOutOfTheDocumentForms)
{
    TMarletDataPtr<TTestStorage> Tree(Create<TTestStorage>());
    // Only the name is given, so Number and Title keep their defaults and Pinned stays empty,
    // which is what the following checks look for in the text.
    Tree->AddItem(QStringLiteral("plain"));
    const QByteArray Xml = SaveTo(Tree.get(), TMarletDataStorageFormat::dsfXml);
    EXPECT_FALSE(Xml.contains("<Number>"));
    EXPECT_FALSE(Xml.contains("<Pinned"));   // an empty list writes nothing
    EXPECT_FALSE(Xml.contains("<Title"));
    EXPECT_FALSE(SaveTo(Tree.get(), TMarletDataStorageFormat::dsfJson).contains("\"Number\""));
    // Reading an empty list clears it.
    TMarletDataPtr<TTestStorage> Copy(Create<TTestStorage>());
    // The copy starts with one item in both lists. The document has no Pinned element at all, and
    // loading it must still empty that list rather than leave the old entry in place.
    Copy->Pinned->Add(Copy->AddItem(QStringLiteral("old")));
    LoadFrom(Copy.get(), TMarletDataStorageFormat::dsfXml, Xml);
    EXPECT_TRUE(Copy->Pinned->IsEmpty());
    // The loaded item replaces the old one; if loading appended, the count would be 2.
    EXPECT_EQ(Copy->Items->Count(), 1);
}

// ---------------------------------------------------------------------------

TEST_F(MarletDataStorageFormats, DamagedDocumentsRaiseAndChangeNothing)
{
    const QByteArray Xml = ReadBytes(testsupport::DataPath(QStringLiteral("sibling/tree.xml")));
    const QByteArray Json = ReadBytes(testsupport::DataPath(QStringLiteral("sibling/tree.json")));
    const QByteArray Bin = ReadBytes(testsupport::DataPath(QStringLiteral("sibling/tree.bin")));
    // Works on a copy, so the golden bytes stay usable for the next case. It replaces each
    // occurrence of From. If From doesn't occur, the document stays intact, loads without an error
    // and the case fails with "no error", which is the sign that a search text no longer fits the
    // golden file.
    auto Edit = [](QByteArray Bytes, const QByteArray& From, const QByteArray& To) { return Bytes.replace(From, To); };
    using enum TMarletDataStorageFormat;
    struct TCase
    {
        const char* Name;
        TMarletDataStorageFormat Format;
        QByteArray Document;
        QString Message; // empty: any German text of the component
    };
    // Fixed messages are compared exactly, and the XML ones name the full path to the node where
    // the JSON ones name only the node. Search texts with "{AAAA" hit item B alone. The huge count
    // turns a little-endian 2 into 2147483647; its byte arrays state the length 5 because a plain
    // C string would end at the first zero byte.
    const TCase Cases[] = {
        {"empty XML", dsfXml, QByteArray(), QStringLiteral("Daten liegen nicht im XML-Format vor")},
        {"cut XML", dsfXml, Xml.left(Xml.size() / 2), QString()},
        {"no Class", dsfXml, Edit(Xml, "<Item Class=\"TestItem\" ID=\"{AAAA", "<Item ID=\"{AAAA"),
         QStringLiteral("Knoten /Storage/Pinned/Items konnte nicht gelesen werden: XML-Attribut \"Class\" erwartet.")},
        {"no ID", dsfXml, Edit(Xml, "ID=\"{11111111-2222-3333-4444-555555555555}\">", ">"),
         QStringLiteral("Knoten /Storage/Entries/Items/Item konnte nicht gelesen werden: XML-Attribut \"ID\" erwartet.")},
        {"no Items", dsfXml, Edit(Edit(Xml, "<Pinned>\n    <Items>", "<Pinned>\n    <Other>"), "</Items>\n  </Pinned>", "</Other>\n  </Pinned>"),
         QStringLiteral("Knoten /Storage/Pinned konnte nicht gelesen werden: XML-Tag \"Items\" erwartet.")},
        {"unregistered class", dsfXml, Edit(Xml, "Class=\"TestItem\" ID=\"{AAAA", "Class=\"Nope\" ID=\"{AAAA"),
         QStringLiteral("Klasse \"Nope\" wurde nicht registriert.")},
        {"empty class", dsfXml, Edit(Xml, "Class=\"TestItem\" ID=\"{AAAA", "Class=\"\" ID=\"{AAAA"),
         QStringLiteral("Kein Klassenname gefunden.")},
        {"bad number", dsfXml, Edit(Xml, "<Number>42</Number>", "<Number>zwölf</Number>"),
         QStringLiteral("'zwölf' ist kein gültiger Integerwert.")},
        {"bad GUID", dsfXml, Edit(Xml, "{11111111-2222-3333-4444-555555555555}\">", "{1111}\">"), QString()},
        {"bad date", dsfXml, Edit(Xml, "<When>2024-03-15", "<When>2024-13-15"), QString()},
        {"no JSON", dsfJson, QByteArray("Storage"), QStringLiteral("Daten liegen nicht im XML-Format vor")},
        {"cut JSON", dsfJson, Json.left(Json.size() - 1), QStringLiteral("Daten liegen nicht im XML-Format vor")},
        {"JSON array", dsfJson, QByteArray("[1]"), QString()},
        {"JSON without Name", dsfJson, Edit(Json, "\"Name\":\"Bert\",", ""),
         QStringLiteral("Knoten Name konnte nicht gelesen werden: XML-Tag \"Name\" erwartet.")},
        {"JSON without Items", dsfJson, Edit(Json, "\"Pinned\":{\"Items\"", "\"Pinned\":{\"Other\""),
         QStringLiteral("Knoten Items konnte nicht gelesen werden: XML-Tag \"Items\" erwartet.")},
        {"cut binary", dsfBinary, Bin.left(Bin.size() - 3), QStringLiteral("Es konnten nicht alle Daten gelesen werden.")},
        {"huge binary count", dsfBinary, Edit(Bin, QByteArray("\x02\x00\x00\x00\x01", 5), QByteArray("\xff\xff\xff\x7f\x01", 5)),
         QString()},
    };
    QTemporaryDir Dir;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // All cases share this one file, which WriteBytes overwrites each time.
        const QString FileName = Dir.filePath(QStringLiteral("damaged"));
        WriteBytes(FileName, Case.Document);
        TMarletDataPtr<TTestStorage> Tree(Create<TTestStorage>());
        // The tree gets an item and a file name of its own first, so that a load which clears or
        // fills it before failing can be noticed.
        Tree->AddItem(QStringLiteral("mine"), 5);
        Tree->SetFileName(QStringLiteral("mine.xml"));
        try {
            Tree->LoadFromFile(FileName, Case.Format);
            // Not fatal: the checks after the try block still run and show what the unexpected
            // load did to the tree. An exception that isn't an EMarletException isn't caught here,
            // ends the test and is reported by gtest as a failure.
            ADD_FAILURE() << "no error";
        } catch (const EMarletException& E) {
            if (!Case.Message.isEmpty()) {
                EXPECT_EQ(E.Message(), Case.Message);
            }
            // For cases without a fixed message this is the only demand on the text.
            EXPECT_FALSE(E.Message().isEmpty());
        }
        EXPECT_EQ(ReadBytes(FileName), Case.Document);
        ASSERT_EQ(Tree->Items->Count(), 1);
        EXPECT_EQ(static_cast<TTestItem*>(Tree->Items->GetItem(0))->Name, QStringLiteral("mine"));
        // A failed load must not take over the path of the damaged file, or a later save could go
        // to the wrong place.
        EXPECT_EQ(Tree->FileName(), QStringLiteral("mine.xml"));
    }
}

TEST_F(MarletDataStorageFormats, TheZlibFormIsTheBinaryFormCompressed)
{
    TMarletDataPtr<TTestStorage> Tree = GoldenTree();
    platform::TMemoryStream Stream;
    Tree->SaveToZipStream(Stream);
    const QByteArray Zipped = Stream.ToByteArray();
    // Guards the two index accesses below.
    ASSERT_GE(Zipped.size(), 2);
    EXPECT_EQ(uint8_t(Zipped[0]), 0x78); // zlib header, best compression
    // Plain char may be signed, in which case 0xDA would compare as -38; the cast avoids that.
    EXPECT_EQ(uint8_t(Zipped[1]), 0xDA);
    TMarletDataPtr<TTestStorage> Copy(Create<TTestStorage>());
    // The same stream was just written, so it has to be rewound before reading.
    Stream.SetPosition(0);
    Copy->LoadFromZipStream(Stream);
    // Compares the tree after unpacking with the binary golden file. The compressed bytes
    // themselves may differ between zlib builds and are checked only in their header.
    EXPECT_EQ(SaveTo(Copy.get(), TMarletDataStorageFormat::dsfBinary),
              ReadBytes(testsupport::DataPath(QStringLiteral("sibling/tree.bin"))));
}

TEST_F(MarletDataStorageFormats, StringListsAsDelimitedText)
{
    struct TCase
    {
        QString Text;
        QStringList Items;
    };
    // Commas separate, so there is one entry more than there are commas: "a," gives two and ",,"
    // gives three. Empty text is the exception and gives no entry, while a pair of quotes gives
    // one empty entry. Within quotes a doubled quote stands for one, and a quote left open runs to
    // the end of the text.
    const TCase Cases[] = {
        {QStringLiteral("a,b"), {"a", "b"}},
        {QStringLiteral("\"a b\",c"), {"a b", "c"}},
        {QStringLiteral("a b"), {"a", "b"}}, // blanks outside quotes separate
        {QStringLiteral(" a , b "), {"a", "b"}},
        {QStringLiteral("a,"), {"a", ""}},
        {QStringLiteral(",,"), {"", "", ""}},
        {QStringLiteral("\"\""), {""}},
        {QStringLiteral("\"x\"\"y\""), {"x\"y"}},
        {QStringLiteral("\"open"), {"open"}},
        {QString(), {}},
        // The text ends at a NUL character (a fuzzer found an endless loop here).
        {QStringLiteral("a") + QChar(0) + QStringLiteral(",b"), {"a"}},
        {QString(QChar(0)) + QStringLiteral("b"), {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text.toStdString());
        EXPECT_EQ(detail::ParseDelimitedText(Case.Text), Case.Items);
    }
    const QStringList Items = {QString(), QStringLiteral("a b"), QStringLiteral("\"q\""), QStringLiteral("x,y")};
    // Each of these entries needs quotes. The empty one is written as two quotes so that it isn't
    // lost, and "q" has its own quotes doubled before the outer pair is added, which makes three
    // on each side.
    EXPECT_EQ(detail::DelimitedText(Items), QStringLiteral("\"\",\"a b\",\"\"\"q\"\"\",\"x,y\""));
    // Parsing must undo the writing exactly, including the empty first entry and the comma inside
    // the last one.
    EXPECT_EQ(detail::ParseDelimitedText(detail::DelimitedText(Items)), Items);
}

} // namespace MarletDataStorage::tMarletDataStorage_Formats_
