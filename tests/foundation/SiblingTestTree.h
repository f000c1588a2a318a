/*
 * Models a small storage tree whose objects stream themselves by property name. TTestStorage
 * creates its two lists and its record in InitProperties, and AddItem and Reset use them without a
 * null check, so InitProperties has to come first. Items go into the owning list, while Pinned
 * only refers to them. Reading and writing use the same names in the same order, with the base
 * class part first. Static members of TTestItem are shared by all tests in the program, so a test
 * that changes them has to put them back.
 */
#pragma once
// A small sibling storage for the tests: a storage with an owning list of
// items, a list of references and a property record; items carry a value of
// every kind the formats store.
#include <QStringList>

#include "foundation/MarletDataStorage.h"

// Inside the storage's namespace, so that its names win over the data-object
// framework's equal names wherever both headers are seen.
namespace MarletDataStorage::siblingtest {

class TTestRecord : public TMarletDataProperty
{
    MARLET_CLASS(TTestRecord, TMarletDataProperty)
public:
    using TMarletDataProperty::TMarletDataProperty;
    QString Caption;
    int32_t Width = 0;

    void Reset() override
    {
        Caption.clear();
        Width = 0;
    }
    void ReadProperties(TMarletDataObjectReader* Reader) override
    {
        TMarletDataProperty::ReadProperties(Reader);
        Caption = Reader->ReadString(QStringLiteral("Caption"), QString());
        // Neither the read nor the write of Width passes a default, unlike Caption here and Number
        // in TTestItem, so the calls without a default are used too.
        Width = Reader->ReadLongInt(QStringLiteral("Width"));
    }
    void WriteProperties(TMarletDataObjectWriter* Writer) override
    {
        TMarletDataProperty::WriteProperties(Writer);
        Writer->WriteString(QStringLiteral("Caption"), Caption, QString());
        Writer->WriteLongInt(QStringLiteral("Width"), Width);
    }
};

class TTestItem : public TMarletDataObject
{
    MARLET_CLASS(TTestItem, TMarletDataObject, "TestItem")
public:
    using TMarletDataObject::TMarletDataObject;
    QString Name;
    int32_t Number = 0;
    bool Flag = false;
    double Amount = 0;
    double When = 0;
    int64_t Big = 0;
    uint32_t Unsigned = 0;
    // The same dash is the default in ReadProperties and WriteProperties. Change all three
    // together, or an item read without a letter would differ from a new one.
    QChar Letter = QChar(u'-');
    QStringList Tags;
    TMarletShortCut Key;
    platform::TFont Font;
    TMarletDataObject* Link = nullptr; // a reference, not owned
    // Counts the Release calls on this one item; the static Released counts them over all items.
    int ReleaseCount = 0;
    // Makes reading fail when set, to test how a failed read is handled.
    static inline bool FailOnRead = false;

    // Copies Name, Number and Flag and leaves the other fields alone. A null source or one of
    // another class changes nothing, because the cast then gives null.
    void Assign(const TMarletObject* AnObject) override
    {
        if (const auto* Source = dynamic_cast<const TTestItem*>(AnObject)) {
            Name = Source->Name;
            Number = Source->Number;
            Flag = Source->Flag;
        }
    }
    // Orders items by Name, case-sensitively. The result is negative, zero or positive, not
    // necessarily -1 or 1. Null or an object of another class compares as 0, the same as an equal
    // name.
    int32_t Compare(const TMarletObject* AnObject) const override
    {
        const auto* Other = dynamic_cast<const TTestItem*>(AnObject);
        return Other ? QString::compare(Name, Other->Name) : 0;
    }
    // Records the call and does nothing else; the base method is not called. Released is never set
    // back here, so a test should reset it or compare against the value it started with.
    void Release() override { ++ReleaseCount; ++Released; }
    void Reset() override
    {
        Name.clear();
        Number = 0;
    }
    void ReadProperties(TMarletDataObjectReader* Reader) override
    {
        TMarletDataObject::ReadProperties(Reader);
        Name = Reader->ReadString(QStringLiteral("Name"));
        Number = Reader->ReadLongInt(QStringLiteral("Number"), 0);
        Flag = Reader->ReadBoolean(QStringLiteral("Flag"), false);
        Amount = Reader->ReadDouble(QStringLiteral("Amount"), 0);
        When = Reader->ReadDateTime(QStringLiteral("When"), 0);
        Big = Reader->ReadInt64(QStringLiteral("Big"), 0);
        Unsigned = Reader->ReadLongWord(QStringLiteral("Unsigned"), 0);
        Letter = Reader->ReadChar(QStringLiteral("Letter"), QChar(u'-'));
        Reader->ReadStringList(QStringLiteral("Tags"), Tags);
        Key = Reader->ReadShortCut(QStringLiteral("Key"));
        // The current font is passed in, where the scalar fields pass a fixed default.
        Font = Reader->ReadVCLFont(QStringLiteral("Font"), Font);
        Link = Reader->ReadDataObjectRef(QStringLiteral("Link"));
        // The check comes after the last field, so the item is already filled when the exception
        // leaves. Both conditions must hold: with FailOnRead set, an item named "ok" reads
        // normally and one named "fail" throws. This lets a test break one item in the middle of a
        // list.
        if (FailOnRead && Name == QLatin1String("fail"))
            throw EMarletDataObjectReaderError(QStringLiteral("Lesefehler"));
    }
    void WriteProperties(TMarletDataObjectWriter* Writer) override
    {
        TMarletDataObject::WriteProperties(Writer);
        Writer->WriteString(QStringLiteral("Name"), Name);
        Writer->WriteLongInt(QStringLiteral("Number"), Number, 0);
        Writer->WriteBoolean(QStringLiteral("Flag"), Flag, false);
        Writer->WriteDouble(QStringLiteral("Amount"), Amount, 0);
        Writer->WriteDateTime(QStringLiteral("When"), When, 0);
        Writer->WriteInt64(QStringLiteral("Big"), Big, 0);
        Writer->WriteLongWord(QStringLiteral("Unsigned"), Unsigned, 0);
        Writer->WriteChar(QStringLiteral("Letter"), Letter, QChar(u'-'));
        Writer->WriteStringList(QStringLiteral("Tags"), Tags);
        Writer->WriteShortCut(QStringLiteral("Key"), Key);
        Writer->WriteVCLFont(QStringLiteral("Font"), &Font);
        Writer->WriteDataObjectRef(QStringLiteral("Link"), Link);
    }

    static inline int Released = 0;
};

class TTestStorage : public TMarletDataStorage
{
    MARLET_CLASS(TTestStorage, TMarletDataStorage)
public:
    TMarletDataList* Items = nullptr;    // owning
    TMarletDataList* Pinned = nullptr;   // references
    TTestRecord* Record = nullptr;
    QString Title;
    QString TemplateName;

    // Empty until a test sets TemplateName, which is neither streamed nor cleared by Reset.
    QString GetTemplateFileName() const override { return TemplateName; }

    // Fills in the name and number before the item joins the list, so the list never sees a
    // half-set item. Items owns the result; the caller may keep the pointer but must not delete
    // it.
    TTestItem* AddItem(const QString& AName, int32_t ANumber = 0)
    {
        auto* Item = Create<TTestItem>(this);
        Item->Name = AName;
        Item->Number = ANumber;
        Items->Add(Item);
        return Item;
    }

    void InitProperties() override
    {
        // The second argument says whether the list owns its entries: true for Items, false for
        // Pinned.
        Items = Create<TMarletDataList>(this, true);
        Pinned = Create<TMarletDataList>(this, false);
        Record = Create<TTestRecord>(this);
    }
    void FreeProperties() override
    {
        // The reference list goes before the owning one, so Pinned never holds pointers to items
        // that are already gone.
        Free(Pinned);
        Free(Items);
        Free(Record);
        // Cleared so that no pointer to a freed object stays behind.
        Pinned = Items = nullptr;
        Record = nullptr;
    }
    void Reset() override
    {
        // References are dropped first here too, for the same reason as in FreeProperties.
        Pinned->Clear();
        Items->Clear();
        Record->Clear();
        Title.clear();
    }
    void ReadProperties(TMarletDataObjectReader* Reader) override
    {
        TMarletDataStorage::ReadProperties(Reader);
        Title = Reader->ReadString(QStringLiteral("Title"), QString());
        Reader->ReadDataProperty(QStringLiteral("Record"), Record);
        // Pinned comes ahead of Entries in both directions, so the references are met before the
        // items they may point to. This order puts the handling of forward references to the test.
        Reader->ReadDataList(QStringLiteral("Pinned"), Pinned);
        // The Items list is stored under the name "Entries", so look for that name in a stored
        // file and keep it equal in WriteProperties.
        Reader->ReadDataList(QStringLiteral("Entries"), Items);
    }
    void WriteProperties(TMarletDataObjectWriter* Writer) override
    {
        TMarletDataStorage::WriteProperties(Writer);
        Writer->WriteString(QStringLiteral("Title"), Title, QString());
        Writer->WriteDataProperty(QStringLiteral("Record"), Record);
        Writer->WriteDataList(QStringLiteral("Pinned"), Pinned);
        Writer->WriteDataList(QStringLiteral("Entries"), Items);
    }
};

// A second storage class that has no classes registered.
class TOtherStorage : public TTestStorage
{
    MARLET_CLASS(TOtherStorage, TTestStorage)
};

inline void RegisterTestClasses()
{
    // The check makes repeated calls harmless, so each test may call this itself. The item class
    // is registered for TTestStorage alone, which leaves TOtherStorage without it.
    if (!DataClassRegistry()->ContainsClass(TTestStorage::StaticClassInfo(), TTestItem::StaticClassInfo()))
        DataClassRegistry()->AddClass(TTestStorage::StaticClassInfo(), TTestItem::StaticClassInfo());
}

} // namespace MarletDataStorage::siblingtest

namespace siblingtest = MarletDataStorage::siblingtest;
