/*
 * Tests the object base classes: class records, the class registry, property streaming, cloning
 * and the object writer and reader. An object's published properties are written in table order as
 * bare values, while object references carry an identity and, on first sight, a class name and
 * properties. Reading such a record looks the class up by name in the shared registry, so the
 * fixture registers the test classes before each test. Many tests compare exact bytes or full
 * message texts, so a change of format or wording has to be made here too. Nodes do not own the
 * nodes they refer to, which is why several tests delete them by hand.
 */
#include <gtest/gtest.h>

#include "MarletTestClasses.h"
#include "foundation/MarletClassReg.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformErrors.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <memory>

using testsupport::Bytes;

namespace {

// Gives the bytes SaveToStream produces, so that tests can compare them with hand-computed ones.
QByteArray Saved(TMarletPersistent& object)
{
    TMarletMemoryStream stream;
    object.SaveToStream(stream);
    return stream.ToByteArray();
}

// Kept out of the registry between tests, since the clone test expects the lookup of its name to
// fail.
class TUnregistered : public TMarletPersistent
{
    MARLET_CLASS(TUnregistered, TMarletPersistent)
};

class TFileLike : public TMarletStaticClass
{
public:
    // The base constructor raises, so no object of this class ever comes into being.
    TFileLike() : TMarletStaticClass("TFileLike") {}
};

// A class that publishes a property of a kind the default streaming refuses.
class TWithEvent : public TMarletPersistent
{
    MARLET_CLASS(TWithEvent, TMarletPersistent)
public:
    static std::span<const TMarletPropertyInfo> PublishedProperties()
    {
        // The table is a function-local static because the returned span only points at it. Count
        // stands before OnChange, so a save writes Count and is refused at the second entry.
        static const TMarletPropertyInfo props[] = {
            MarletProps::Property<TWithEvent, &TWithEvent::FCount, &TWithEvent::FCount>("Count"),
            MarletProps::Unsupported("OnChange", "TNotifyEvent", TMarletTypeKind::tkMethod),
        };
        return props;
    }
    int32_t FCount = 3;
};

class TWithUtf8 : public TMarletPersistent
{
    MARLET_CLASS(TWithUtf8, TMarletPersistent)
public:
    static std::span<const TMarletPropertyInfo> PublishedProperties()
    {
        static const TMarletPropertyInfo props[] = {
            MarletProps::Property<TWithUtf8, &TWithUtf8::FValue, &TWithUtf8::FValue>("Value"),
        };
        return props;
    }
    // A QByteArray property is refused as text; the streamed strings are QString.
    QByteArray FValue;
};

// Derives from TMarletObject and not from TMarletPersistent, so a property of this type cannot be
// streamed.
class TNotPersistent : public TMarletObject
{
    MARLET_CLASS(TNotPersistent, TMarletObject)
};

class TWithForeignObject : public TMarletPersistent
{
    MARLET_CLASS(TWithForeignObject, TMarletPersistent)
public:
    static std::span<const TMarletPropertyInfo> PublishedProperties()
    {
        static const TMarletPropertyInfo props[] = {
            MarletProps::Property<TWithForeignObject, &TWithForeignObject::FValue, &TWithForeignObject::FValue>("Value"),
        };
        return props;
    }
    // The pointer stays null, yet saving still raises: the refusal depends on the declared class,
    // not on the value.
    TNotPersistent* FValue = nullptr;
};

class MarletClasses : public ::testing::Test
{
protected:
    // Runs before each test, and the registry lives on between them, so the same classes are added
    // again and again; adding a known class changes nothing.
    void SetUp() override { RegisterTestClasses(); }
};

} // namespace

TEST_F(MarletClasses, ExceptionMessages)
{
    EXPECT_EQ(EMarletAssignError().Message(), QStringLiteral("Inhaltszweisung wird nicht unterstützt."));
    EXPECT_EQ(EMarletWriterError().Message(), QStringLiteral("Es konnten nicht alle Daten geschrieben werden."));
    EXPECT_EQ(EMarletReaderError().Message(), QStringLiteral("Es konnten nicht alle Daten gelesen werden."));
    EXPECT_EQ(EMarletStreamAbort().Message(), QStringLiteral("Datentransfer wurde vorzeitig abgebrochen."));
    EXPECT_EQ(EMarletSingletonError(QStringLiteral("TFoo")).Message(),
              QStringLiteral("Eine zweite Instanz der Klasse \"TFoo\" ist nicht erlaubt."));
    EXPECT_EQ(EMarletStaticClassError(QStringLiteral("TFoo")).Message(),
              QStringLiteral("Eine Instanz der Klasse \"TFoo\" darf nicht abgelegt werden."));
}

TEST_F(MarletClasses, Win32ErrorCarriesCodeAndSystemText)
{
    const EMarletWin32Error error(5);
    EXPECT_EQ(error.ErrorCode(), 5);
    EXPECT_FALSE(error.ErrorMsg().isEmpty());
    // Only the fixed part is spelled out. The system text is taken from the error itself, because
    // its wording depends on the platform.
    EXPECT_EQ(error.Message(), QStringLiteral("Systemfehler (Fehlercode: 5).\r\n") + error.ErrorMsg());
    EXPECT_TRUE(dynamic_cast<const EMarletException*>(&error));

    // The default constructor picks up errno, so nothing that may change errno should come between
    // the assignment and the construction. ENOENT has the value 2.
    errno = ENOENT;
    const EMarletWin32Error last;
    EXPECT_EQ(last.ErrorCode(), 2);
}

TEST_F(MarletClasses, ObjectDefaults)
{
    TMarletObject a, b;
    EXPECT_TRUE(a.Equals(&a));
    // The default Equals goes by object identity, so two fresh objects differ.
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_EQ(a.GetHashCode(), a.GetHashCode());
    // Compare answers 0 for two objects that Equals calls different, so a 0 from the default says
    // nothing about equality.
    EXPECT_EQ(a.Compare(&b), 0);
    EXPECT_THROW(a.Assign(&b), EMarletAssignError);
    EXPECT_EQ(a.ClassName(), QStringLiteral("TMarletObject"));
}

TEST_F(MarletClasses, ClassInfoRecords)
{
    TTestNamedNode named;
    // Going through the base reference shows that ClassInfo follows the object's real class, not
    // the declared one.
    const TMarletPersistent& asBase = named;
    EXPECT_EQ(asBase.ClassInfo(), TTestNamedNode::StaticClassInfo());
    EXPECT_EQ(asBase.ClassName(), QStringLiteral("TTestNamedNode"));
    // Class records are compared by address, which works because each class has a single record.
    EXPECT_EQ(TTestNamedNode::StaticClassInfo()->Parent, TTestNode::StaticClassInfo());
    EXPECT_TRUE(named.InheritsFrom(TMarletPersistent::StaticClassInfo()));
    EXPECT_FALSE(TTestNode::StaticClassInfo()->InheritsFrom(TTestNamedNode::StaticClassInfo()));

    // The factory is the virtual constructor of the referenced class.
    TMarletPersistentClass ref = TTestNamedNode::StaticClassInfo();
    // Create hands out a raw pointer, and the caller owns the object.
    std::unique_ptr<TMarletObject> made(ref->Create());
    EXPECT_NE(dynamic_cast<TTestNamedNode*>(made.get()), nullptr);

    // Only classes that publish something get a table of their own.
    EXPECT_NE(TTestNode::StaticClassInfo()->OwnProperties, nullptr);
    EXPECT_EQ(TTestPlainNode::StaticClassInfo()->OwnProperties, nullptr);
}

TEST_F(MarletClasses, StaticClassCannotBeInstantiated)
{
    try {
        TFileLike f;
        FAIL() << "constructed";
    } catch (const EMarletStaticClassError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Eine Instanz der Klasse \"TFileLike\" darf nicht abgelegt werden."));
    }
}

TEST_F(MarletClasses, RegistryKeepsFirstClassAndComparesCaseSensitively)
{
    TMarletClassRegistry* registry = ClassRegistry();
    // This call makes sure the shared registry exists, so the construction on the next line really
    // is a second one.
    EXPECT_EQ(registry, ClassRegistry());
    EXPECT_THROW(TMarletClassRegistry second, EMarletSingletonError);
    // The failed second construction must not replace or clear the shared registry.
    EXPECT_EQ(ClassRegistry(), registry);

    // The count is taken relative to this value, so the test does not depend on which classes are
    // already registered.
    const int32_t before = registry->Count();
    registry->AddClass(TUnregistered::StaticClassInfo());
    // Adding the same class twice counts once.
    registry->AddClass(TUnregistered::StaticClassInfo());
    EXPECT_EQ(registry->Count(), before + 1);
    EXPECT_TRUE(registry->ContainsClass(TUnregistered::StaticClassInfo()));
    EXPECT_EQ(registry->GetClass(QStringLiteral("TUnregistered")), TUnregistered::StaticClassInfo());
    // The lookup respects case, so the lower-case spelling finds nothing.
    EXPECT_EQ(registry->GetClass(QStringLiteral("tunregistered")), nullptr);

    // Another class under a registered name: the first stays.
    static const TMarletClassInfo impostor{"TUnregistered", "TUnregistered", TMarletPersistent::StaticClassInfo(),
                                           nullptr, nullptr};
    registry->AddClass(&impostor);
    EXPECT_EQ(registry->GetClass(QStringLiteral("TUnregistered")), TUnregistered::StaticClassInfo());
    // Removing goes by name; an unknown name does nothing.
    registry->RemoveClass(&impostor);
    // The impostor carries the name of the registered class, so removing it took out the real
    // entry.
    EXPECT_FALSE(registry->ContainsClass(TUnregistered::StaticClassInfo()));
    registry->RemoveClass(&impostor);
    // Leaving the count as it was also keeps TUnregistered unknown to the tests that run later.
    EXPECT_EQ(registry->Count(), before);
}

TEST_F(MarletClasses, SaveAndLoadRoundTripEveryPropertyKind)
{
    TTestAll a;
    // Several values go beyond the signed type of the same width: 200 for 8 bits, 60000 for 16 and
    // 4000000000 for 32. A wrong sign or width would therefore change them.
    a.FShort = -5;
    a.FByte = 200;
    a.FSmall = -30000;
    a.FWord = 60000;
    a.FInt = -2000000000;
    a.FCard = 4000000000u;
    a.FChar = u'ß';
    a.FBool = true;
    a.FColor = TTestColor::tcBlue;
    a.FSingle = 1.5f;
    a.FDouble = -2.25;
    // One third fills the whole mantissa, so where long double is wider than double a detour
    // through double would be noticed.
    a.FExtended = 1.0L / 3.0L;
    a.FComp = 2.5;      // stored as 2 (ties to even)
    a.FCurrency = 1.23456; // stored as 12346
    a.FDate = 45000.75;
    a.FColors = TTestColors{TTestColor::tcRed, TTestColor::tcBlue};
    a.FLink = new TTestNode;
    a.FLink->SetName(QStringLiteral("verknüpft"));
    a.FInPlace->SetName(QStringLiteral("vor Ort"));
    a.FWide = QStringLiteral("breit");
    // Minus 2 to the power of 40 does not fit in 32 bits, so a truncated value would show.
    a.FInt64 = -(int64_t(1) << 40);
    a.FText = QStringLiteral("Text");

    TMarletMemoryStream stream;
    a.SaveToStream(stream);
    // The stream starts directly with the first property: no identity, no class name.
    ASSERT_GE(stream.Size(), 1);
    // The first property is FShort with -5, which as one byte is 256 - 5 = 251, or 0xFB.
    EXPECT_EQ(uint8_t(stream.Memory()[0]), 0xFB);

    TTestAll b;
    stream.SetPosition(0);
    b.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(b.FShort, -5);
    EXPECT_EQ(b.FByte, 200);
    EXPECT_EQ(b.FSmall, -30000);
    EXPECT_EQ(b.FWord, 60000);
    EXPECT_EQ(b.FInt, -2000000000);
    EXPECT_EQ(b.FCard, 4000000000u);
    EXPECT_EQ(b.FChar, u'ß');
    EXPECT_TRUE(b.FBool);
    EXPECT_EQ(b.FColor, TTestColor::tcBlue);
    EXPECT_EQ(b.FSingle, 1.5f);
    EXPECT_EQ(b.FDouble, -2.25);
    EXPECT_EQ(b.FExtended, 1.0L / 3.0L);
    EXPECT_EQ(b.FComp, 2.0);
    // 1.23456 times 10000 is 12345.6, stored as 12346 and read back as 1.2346. The comparison
    // allows for the last bits of the division.
    EXPECT_DOUBLE_EQ(b.FCurrency, 1.2346);
    EXPECT_EQ(b.FDate, 45000.75);
    EXPECT_EQ(b.FColors, (TTestColors{TTestColor::tcRed, TTestColor::tcBlue}));
    // Stops here if the link is missing, because the next line follows the pointer.
    ASSERT_NE(b.FLink, nullptr);
    EXPECT_EQ(b.FLink->Name(), QStringLiteral("verknüpft"));
    EXPECT_EQ(b.FInPlace->Name(), QStringLiteral("vor Ort"));
    EXPECT_EQ(b.FWide, QStringLiteral("breit"));
    EXPECT_EQ(b.FInt64, -(int64_t(1) << 40));
    EXPECT_EQ(b.FText, QStringLiteral("Text"));

    // Written again, the copy gives the same bytes.
    EXPECT_EQ(Saved(b), stream.ToByteArray());

    // The buffered reader gives back what it read ahead: the stream stands
    // just behind the properties.
    const int64_t end = stream.Size();
    stream.SetPosition(end);
    // These six bytes belong to no property. A reader that kept them in its buffer would leave the
    // position behind them.
    stream.WriteBuffer("danach", 6);
    stream.SetPosition(0);
    TTestAll c;
    c.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), end);
}

TEST_F(MarletClasses, DefaultStreamingBytes)
{
    // Each kind in its stored representation, hand-computed.
    TTestNamedNode node;
    // A string is a 32-bit count of UTF-16 units followed by the units, low byte first. "ab" thus
    // takes 4 + 2 * 2 = 8 bytes.
    node.SetName(QStringLiteral("ab"));
    node.SetRank(-2);
    // Inherited properties come first, so Rank, which belongs to the derived class, stands last.
    // As a 32-bit value -2 is FE FF FF FF.
    EXPECT_EQ(Saved(node), Bytes({2, 0, 0, 0, 'a', 0, 'b', 0,   // Name
                                  0, 0, 0, 0,                   // Next: nil
                                  0, 0, 0, 0,                   // Other: nil
                                  0xFE, 0xFF, 0xFF, 0xFF}));    // Rank

    TTestAll all;
    all.FBool = true;
    all.FColors = TTestColors{TTestColor::tcGreen, TTestColor::tcBlue};
    all.FCurrency = 1.5;
    const QByteArray bytes = Saved(all);
    // Short, Byte (1 each), Small, Word (2), Int, Card (4), Char (2), then Bool as "True".
    const int boolAt = 1 + 1 + 2 + 2 + 4 + 4 + 2;
    // boolAt is 16. An enumeration value, Bool included, is stored by name: 4 bytes for the count
    // and 2 for each letter, 12 in all for "True".
    EXPECT_EQ(bytes.mid(boolAt, 12), Bytes({4, 0, 0, 0, 'T', 0, 'r', 0, 'u', 0, 'e', 0}));
    // Color "tcRed", Single 4, Double 8, Extended 10, Comp 8, then Currency as 15000.
    const int currencyAt = boolAt + 12 + (4 + 10) + 4 + 8 + 10 + 8;
    // The offset is 16 + 12 + 14 + 4 + 8 + 10 + 8 = 72. Currency is kept as a whole number of
    // ten-thousandths, so 1.5 becomes 15000, which is 0x3A98.
    EXPECT_EQ(bytes.mid(currencyAt, 8), Bytes({0x98, 0x3A, 0, 0, 0, 0, 0, 0}));
    // Date 8, then the set as "tcGreen,tcBlue".
    const int setAt = currencyAt + 8 + 8;
    TMarletMemoryStream s;
    // Copies everything from offset 88 on, so a plain reader can take the set as an ordinary
    // string.
    s.WriteBuffer(bytes.constData() + setAt, bytes.size() - setAt);
    s.SetPosition(0);
    TMarletStreamReader r(&s, 0);
    EXPECT_EQ(r.ReadString(), QStringLiteral("tcGreen,tcBlue"));
    EXPECT_EQ(r.ReadLongInt(), 0); // Link nil
}

TEST_F(MarletClasses, UnsupportedPropertiesRaiseWithTheirName)
{
    struct Case
    {
        const char* what;
        // Despite its name this also holds the read case, which calls LoadFromStream.
        std::function<void(TMarletMemoryStream&)> write;
        QString property;
    };
    // The lambdas capture these objects by reference, so they must outlive the table.
    TWithEvent withEvent;
    TWithUtf8 withUtf8;
    TWithForeignObject withForeign;
    const Case cases[] = {
        {"event", [&](TMarletMemoryStream& s) { withEvent.SaveToStream(s); }, QStringLiteral("OnChange")},
        {"utf-8 text", [&](TMarletMemoryStream& s) { withUtf8.SaveToStream(s); }, QStringLiteral("Value")},
        {"foreign class", [&](TMarletMemoryStream& s) { withForeign.SaveToStream(s); }, QStringLiteral("Value")},
        {"event read", [&](TMarletMemoryStream& s) { withEvent.LoadFromStream(s); }, QStringLiteral("OnChange")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMarletMemoryStream s;
        // Only the read case needs this content: the first four bytes give Count the value 3, and
        // the read then goes on to the refused property.
        s.WriteBuffer("\x03\0\0\0\0\0\0\0", 8);
        s.SetPosition(0);
        try {
            c.write(s);
            FAIL() << "no error";
        } catch (const EMarletPersistentError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Serialisierung der Eigenschaft \"%1\" wird nicht unterstützt.").arg(c.property));
        }
    }
    // Writing stops at the refused property: what came before stays.
    TMarletMemoryStream s;
    EXPECT_THROW(withEvent.SaveToStream(s), EMarletPersistentError);
    // The four bytes are Count with its default of 3.
    EXPECT_EQ(s.ToByteArray(), Bytes({3, 0, 0, 0}));
}

TEST_F(MarletClasses, ReadOnlyObjectPropertyMustNotBeNil)
{
    TTestAll all;
    // An object property without a setter is filled in place, so there must be an object to work
    // on. The pointer is cleared so that nothing follows it after the delete.
    delete all.FInPlace;
    all.FInPlace = nullptr;
    TMarletMemoryStream s;
    try {
        all.SaveToStream(s);
        FAIL();
    } catch (const EMarletPersistentError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Objektinstanz darf nicht NIL sein."));
    }
}

TEST_F(MarletClasses, UnknownEnumerationIdentifierRaisesConversionError)
{
    TMarletMemoryStream s;
    TTestAll all;
    all.SaveToStream(s);
    // Replace "False" of Bool by "Fxlse".
    const int boolAt = 1 + 1 + 2 + 2 + 4 + 4 + 2;
    // Offset 16 is the count of the string, 4 bytes on is 'F' and 2 more is 'a', so byte 22
    // changes. The length stays valid, and only the lookup of the name can fail.
    s.Memory()[boolAt + 4 + 2] = 'x';
    s.SetPosition(0);
    TTestAll b;
    EXPECT_THROW(b.LoadFromStream(s), platform::EConvertError);
}

TEST_F(MarletClasses, CloneKeepsSharedReferencesShared)
{
    // Both nodes live on the stack, which works because a node does not delete what Next and Other
    // point to.
    TTestNode a, shared;
    a.SetName(QStringLiteral("a"));
    shared.SetName(QStringLiteral("geteilt"));
    a.SetNext(&shared);
    a.SetOther(&shared);

    std::unique_ptr<TMarletPersistent> copy(a.Clone());
    auto* c = dynamic_cast<TTestNode*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, &a);
    EXPECT_EQ(c->Name(), QStringLiteral("a"));
    ASSERT_NE(c->Next(), nullptr);
    EXPECT_NE(c->Next(), &shared);
    // One shared object must come out as one copy, not as two equal ones.
    EXPECT_EQ(c->Next(), c->Other());
    EXPECT_EQ(c->Next()->Name(), QStringLiteral("geteilt"));
    // The copied node belongs to nobody else. It is deleted once, since Next and Other are the
    // same object.
    delete c->Next();
}

TEST_F(MarletClasses, CloneOfCycleAndDescendant)
{
    TTestNamedNode a;
    a.SetRank(9);
    // The node refers to itself, so the copy must already be known by its identity while its own
    // properties are being read. Otherwise the clone would never end or would point elsewhere.
    a.SetNext(&a);
    std::unique_ptr<TMarletPersistent> copy(a.Clone());
    auto* c = dynamic_cast<TTestNamedNode*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Next(), c);
    EXPECT_EQ(c->Rank(), 9);
}

TEST_F(MarletClasses, CloneOfUnregisteredClassRaises)
{
    TUnregistered u;
    try {
        // Clone has to create the new object through its registered class, so it raises for a
        // class the registry does not know.
        std::unique_ptr<TMarletPersistent> copy(u.Clone());
        FAIL();
    } catch (const EMarletPersistentError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Klasse \"TUnregistered\" wurde nicht registriert."));
    }
}

TEST_F(MarletClasses, ZipStreamRoundTrip)
{
    TTestNode a;
    // The name alone takes 1004 bytes uncompressed, so a size below 200 proves that compression
    // took place.
    a.SetName(QString(500, u'x'));
    TMarletMemoryStream s;
    a.SaveToZipStream(s);
    EXPECT_EQ(uint8_t(s.Memory()[0]), 0x78); // zlib header
    EXPECT_LT(s.Size(), 200);
    // Data behind the compressed part shows whether the reader hands back bytes it took in too
    // far.
    s.WriteBuffer("tail", 4);
    s.SetPosition(0);
    TTestNode b;
    b.LoadFromZipStream(s);
    EXPECT_EQ(b.Name(), a.Name());
    // The stream stands just behind the compressed data.
    EXPECT_EQ(s.Position(), s.Size() - 4);

    TMarletMemoryStream damaged;
    // A valid zlib header followed by a final stored block that breaks off inside its length
    // fields, so decompression starts and then fails.
    damaged.WriteBuffer("\x78\x9c\x01\x02\x03", 5);
    damaged.SetPosition(0);
    EXPECT_THROW(b.LoadFromZipStream(damaged), platform::EStreamError);
}

TEST_F(MarletClasses, CurrencyAndCompRounding)
{
    // Amounts are scaled by 10000, and ties go to the even number: 0.00005 gives 0.5 and thus 0,
    // 0.00015 gives 1.5 and thus 2. The last amount lands exactly on the largest 64-bit value.
    const struct
    {
        long double amount;
        int64_t scaled;
    } cases[] = {{1.5L, 15000}, {0.00005L, 0}, {0.00015L, 2}, {-1.23456L, -12346}, {922337203685477.5807L, INT64_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(double(c.amount));
        EXPECT_EQ(CurrencyFromAmount(c.amount), c.scaled);
    }
    EXPECT_EQ(RoundToInt64(2.5L), 2);
    EXPECT_EQ(RoundToInt64(3.5L), 4);
    EXPECT_EQ(RoundToInt64(-2.5L), -2);
    // Values that have no 64-bit counterpart raise instead of being clipped, and the same goes for
    // NaN.
    EXPECT_THROW(RoundToInt64(1e30L), platform::EConvertError);
    EXPECT_THROW(RoundToInt64(NAN), platform::EConvertError);
}

// ---------------------------------------------------------------------------
// Object writer and reader

namespace {

// Builds the expected bytes of one node: identity, class name, Name, then whatever the caller
// passes for Next and Other. Only the low 16 bits of the identity are written, so it must stay
// below 65536.
QByteArray NodeRecord(int32_t identity, const QString& className, const QString& name, const QByteArray& rest)
{
    QByteArray b = Bytes({identity & 0xFF, (identity >> 8) & 0xFF, 0, 0});
    TMarletMemoryStream s;
    {
        TMarletStreamWriter w(&s, 0);
        w.WriteString(className);
        w.WriteString(name);
    }
    return b + s.ToByteArray() + rest;
}

// Identity 0 stands for a null reference, which is why real objects are numbered from 1.
const QByteArray NilRef = Bytes({0, 0, 0, 0});

} // namespace

TEST_F(MarletClasses, ObjectRecordsAndRepeatedReferences)
{
    TTestNode a, b;
    a.SetName(QStringLiteral("a"));
    b.SetName(QStringLiteral("b"));
    a.SetNext(&b);
    a.SetOther(&b);

    TMarletMemoryStream s;
    {
        TMarletStreamWriter w(&s, 0);
        // One object writer covers the three calls, since the table of identities lives in it.
        // With a new writer the second call for a would repeat the full record.
        TMarletObjectWriter ow(w);
        ow.WriteObject(nullptr);
        ow.WriteObject(&a);
        ow.WriteObject(&a);
    }
    // nil; a as identity 1 with Next = b in full (identity 2) and Other = b by
    // identity; then a again by identity.
    const QByteArray expected = NilRef +
        NodeRecord(1, QStringLiteral("TTestNode"), QStringLiteral("a"),
                   NodeRecord(2, QStringLiteral("TTestNode"), QStringLiteral("b"), NilRef + NilRef) + Bytes({2, 0, 0, 0})) +
        Bytes({1, 0, 0, 0});
    EXPECT_EQ(s.ToByteArray(), expected);

    s.SetPosition(0);
    TMarletStreamReader r(&s, 4096);
    // The reader needs the same lifetime as the writer had: identity 1 in the last record can only
    // be resolved by the object that read the first.
    TMarletObjectReader orr(r);
    EXPECT_EQ(orr.ReadObject(), nullptr);
    std::unique_ptr<TMarletPersistent> first(orr.ReadObject());
    // Returns the pointer that first already owns, so it must not be given to a second owner.
    EXPECT_EQ(orr.ReadObject(), first.get());
    auto* a2 = dynamic_cast<TTestNode*>(first.get());
    ASSERT_NE(a2, nullptr);
    ASSERT_NE(a2->Next(), nullptr);
    EXPECT_EQ(a2->Next(), a2->Other());
    EXPECT_EQ(a2->Next()->Name(), QStringLiteral("b"));
    delete a2->Next();
}

TEST_F(MarletClasses, EqualObjectsAndSeparateCallsGetFullRecords)
{
    TTestNode a, b;
    TMarletMemoryStream s;
    {
        TMarletStreamWriter w(&s, 0);
        {
            TMarletObjectWriter ow(w);
            ow.WriteObject(&a);
            ow.WriteObject(&b); // equal content, another object
        }
        w.WriteObject(&a); // each call its own identity table
        w.WriteObject(&a);
    }
    // An unnamed node without links: both references are null, and the empty name is added by
    // NodeRecord.
    const QByteArray emptyNode = NilRef + NilRef;
    EXPECT_EQ(s.ToByteArray(), NodeRecord(1, QStringLiteral("TTestNode"), QString(), emptyNode) +
                                   NodeRecord(2, QStringLiteral("TTestNode"), QString(), emptyNode) +
                                   NodeRecord(1, QStringLiteral("TTestNode"), QString(), emptyNode) +
                                   NodeRecord(1, QStringLiteral("TTestNode"), QString(), emptyNode));
}

TEST_F(MarletClasses, ObjectReaderErrors)
{
    const QByteArray unknownClass = NodeRecord(1, QStringLiteral("TNirgends"), QString(), QByteArray());
    const QByteArray emptyClass = Bytes({1, 0, 0, 0, 0, 0, 0, 0});
    // The record stops after two of the four bytes of the Next reference.
    const QByteArray cutProperties = NodeRecord(1, QStringLiteral("TTestNode"), QStringLiteral("x"), Bytes({5, 0}));
    // A node whose Next is a node that fails: both are freed (the sanitizer
    // build reports a leak otherwise).
    const QByteArray cutInside =
        NodeRecord(1, QStringLiteral("TTestNode"), QStringLiteral("x"),
                   NodeRecord(2, QStringLiteral("TTestNode"), QStringLiteral("y"), Bytes({1, 0, 0, 0, 9})));
    // In the nested case the inner node refers back to identity 1, the outer node that is still
    // being read, and then breaks off in Other. Cleaning up must therefore free each node once,
    // although they point at each other.
    const struct
    {
        const char* what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"unregistered", unknownClass, QStringLiteral("Klasse \"TNirgends\" wurde nicht registriert.")},
        {"empty class name", emptyClass, QStringLiteral("Kein Klassenname gefunden.")},
        {"cut properties", cutProperties, QStringLiteral("Es konnten nicht alle Daten gelesen werden.")},
        {"cut inside", cutInside, QStringLiteral("Es konnten nicht alle Daten gelesen werden.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMarletMemoryStream s;
        s.WriteBuffer(c.bytes.constData(), c.bytes.size());
        s.SetPosition(0);
        TMarletStreamReader r(&s, 0);
        try {
            // The delete matters only if the read wrongly succeeds; it keeps that failure from
            // adding a leak.
            delete r.ReadObject();
            ADD_FAILURE() << "no error";
        } catch (const EMarletException& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

// Objects nest in a stream as deep as the reader's limit and no deeper: a
// chain of nodes one longer fails with the read error, and every node read
// so far is freed (the sanitizer build reports a leak otherwise).
TEST_F(MarletClasses, ObjectReaderLimitsTheNestingDepth)
{
    for (const int32_t count : {TMarletObjectReader::MaxObjectDepth, TMarletObjectReader::MaxObjectDepth + 1}) {
        SCOPED_TRACE(count);
        // The vector owns the nodes. The links stay valid while it grows, because only the
        // unique_ptr objects move, not the nodes.
        std::vector<std::unique_ptr<TTestNode>> chain;
        for (int32_t i = 0; i < count; ++i) {
            chain.push_back(std::make_unique<TTestNode>());
            if (i > 0)
                chain[size_t(i) - 1]->SetNext(chain.back().get());
        }
        TMarletMemoryStream s;
        {
            TMarletStreamWriter w(&s, 0);
            TMarletObjectWriter ow(w);
            // Writing the first node pulls in the rest through Next, each record nested in the one
            // before. The writer accepts the longer chain as well; the limit lies in the reader.
            ow.WriteObject(chain.front().get());
        }
        s.SetPosition(0);
        TMarletStreamReader r(&s, 4096);
        TMarletObjectReader orr(r);
        if (count == TMarletObjectReader::MaxObjectDepth) {
            auto* node = dynamic_cast<TTestNode*>(orr.ReadObject());
            int32_t read = 0;
            while (node) {
                // Takes over the node and fetches its successor before the end of the loop body
                // frees it.
                std::unique_ptr<TTestNode> owned(node);
                node = node->Next();
                ++read;
            }
            EXPECT_EQ(read, count);
        } else {
            try {
                delete orr.ReadObject();
                ADD_FAILURE() << "no error";
            } catch (const EMarletPersistentError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Es konnten nicht alle Daten gelesen werden."));
            }
        }
    }
}

TEST_F(MarletClasses, CheckedReadOfAnotherClassRaises)
{
    TTestNode node;
    TMarletMemoryStream s;
    {
        TMarletStreamWriter w(&s, 0);
        TMarletObjectWriter ow(w);
        ow.WriteObject(&node);
        // The second write is only an identity, so the class check below also has to work on an
        // object that was read before.
        ow.WriteObject(&node);
    }
    s.SetPosition(0);
    TMarletStreamReader r(&s, 0);
    TMarletObjectReader orr(r);
    std::unique_ptr<TTestNode> first(orr.ReadObjectAs<TTestNode>());
    ASSERT_NE(first, nullptr);
    try {
        // The object still belongs to first, so the failed check must not free it.
        orr.ReadObjectAs<TTestNamedNode>();
        FAIL();
    } catch (const EMarletPersistentError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Objekt der Klasse \"TTestNode\" ist keine Instanz der Klasse \"TTestNamedNode\"."));
    }
}

TEST_F(MarletClasses, ReadObjectPropertiesCreatesOrFills)
{
    TTestNamedNode source;
    source.SetName(QStringLiteral("n"));
    source.SetRank(4);
    TMarletMemoryStream s;
    {
        TMarletStreamWriter w(&s, 0);
        w.WriteObjectProperties(&source);
        // There is no null form for bare properties, unlike WriteObject, which writes identity 0.
        EXPECT_THROW(w.WriteObjectProperties(nullptr), EMarletPersistentError);
    }
    s.SetPosition(0);
    TMarletStreamReader r(&s, 0);
    TMarletObjectReader orr(r);
    // The object is created from the class passed in by the caller, because none is given to fill.
    std::unique_ptr<TMarletPersistent> made(orr.ReadObjectProperties(nullptr, TTestNamedNode::StaticClassInfo()));
    auto* node = dynamic_cast<TTestNamedNode*>(made.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Name(), QStringLiteral("n"));
    EXPECT_EQ(node->Rank(), 4);
    // With neither an object nor a class there is nothing to read into, so the call raises.
    EXPECT_THROW(orr.ReadObjectProperties(nullptr, nullptr), EMarletPersistentError);
}

TEST_F(MarletClasses, ObjectReaderBinaryBlock)
{
    const struct
    {
        // A block is a 32-bit count followed by that many bytes. A count of -1 is returned as it
        // stands, with an empty block.
        QByteArray bytes;
        int32_t count;
        QByteArray block;
        bool fails;
    } cases[] = {
        {Bytes({3, 0, 0, 0, 1, 2, 3}), 3, Bytes({1, 2, 3}), false},
        {Bytes({0, 0, 0, 0}), 0, QByteArray(), false},
        {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), -1, QByteArray(), false},
        {Bytes({4, 0, 0, 0, 1, 2, 3}), 0, QByteArray(), true},
    };
    for (const auto& c : cases) {
        TMarletMemoryStream s;
        s.WriteBuffer(c.bytes.constData(), c.bytes.size());
        s.SetPosition(0);
        TMarletStreamReader r(&s, 0);
        TMarletObjectReader orr(r);
        // The old content shows that the buffer is replaced in each case, even when the block is
        // empty.
        QByteArray buffer("old");
        if (c.fails) {
            try {
                orr.ReadBinary(buffer);
                ADD_FAILURE();
            } catch (const EMarletPersistentError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Es konnten nicht alle Daten gelesen werden."));
            }
            // After a block that is cut short the buffer is null, so neither the old content nor
            // the bytes that did arrive remain.
            EXPECT_TRUE(buffer.isNull());
        } else {
            EXPECT_EQ(orr.ReadBinary(buffer), c.count);
            EXPECT_EQ(buffer, c.block);
        }
    }
}

TEST_F(MarletClasses, ReadingAnObjectPropertyReplacesTheOldObject)
{
    TTestAll source;
    // The target's own link is left unnamed, so the name "neu" can only come from the object that
    // was read.
    source.FLink = new TTestNode;
    source.FLink->SetName(QStringLiteral("neu"));
    TMarletMemoryStream s;
    source.SaveToStream(s);

    TTestAll target;
    target.FLink = new TTestNode; // freed by the read, which stores the new one
    s.SetPosition(0);
    target.LoadFromStream(s);
    ASSERT_NE(target.FLink, nullptr);
    EXPECT_EQ(target.FLink->Name(), QStringLiteral("neu"));
}
