// Damaged and hostile documents, change logs and saves: each case here once
// crashed, lost data or mixed up objects of different classes.
#include <gtest/gtest.h>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "support/TestSupport.h"
#include "tests/foundation/ToyDataClasses.h"

#include <QFile>
#include <QTemporaryDir>

namespace tMarletDataObjects_Faults_ {

using toys::TToyItem;
using toys::TToySettings;
using toys::TToyStorage;

QByteArray ReadFaultFixture(const QString& AName)
{
    QFile file(testsupport::DataPath(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return file.readAll();
}

QByteArray FaultFileBytes(const QString& AName)
{
    QFile file(AName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray FaultDocument(const char* ABody)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<Storage>") + ABody +
           "</Storage>";
}

void LoadBinary(TMarletDataStorage* AStorage, const QByteArray& AnImage)
{
    TMarletMemoryStream in;
    in.WriteBuffer(AnImage.constData(), AnImage.size());
    in.SetPosition(0);
    AStorage->LoadFromBinStream(in);
}

void LoadFaultXml(TMarletDataStorage* AStorage, const QByteArray& ADocument)
{
    TMarletMemoryStream in;
    in.WriteBuffer(ADocument.constData(), ADocument.size());
    in.SetPosition(0);
    AStorage->LoadFromXMLStream(in);
}

class MarletDataObjectsFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        toys::RegisterToyClasses();
        Storage.reset(NewDataObject<TToyStorage>());
    }
    TMarletDataPtr<TToyStorage> Storage;
};

} // namespace tMarletDataObjects_Faults_

using namespace tMarletDataObjects_Faults_;

// A single owned object read as an object of another class: the field keeps
// its object (still registered, so not freed) and the load fails with the
// reader's error. Freeing the storage then frees the settings once.
TEST_F(MarletDataObjectsFaults, ASingleObjectOfAnotherClassKeepsTheFieldsObject)
{
    TToySettings* settings = Storage->FSettings;
    const TMarletGuid id = settings->ID();
    EXPECT_THROW(LoadBinary(Storage.get(), ReadFaultFixture(QStringLiteral("dataobjects/crash-uaf-settings-read-as-wrong-class"))),
                 EMarletException);
    EXPECT_EQ(Storage->ObjectRegistry()->GetObject(id), settings);
    EXPECT_EQ(Storage->FSettings, settings);

    const QByteArray document = FaultDocument(
        "<Settings Class=\"ToyItem\" ID=\"{00000000-0000-0000-0000-0000000000C1}\"><Name>x</Name></Settings>");
    EXPECT_THROW(LoadFaultXml(Storage.get(), document), EMarletDataObjectReaderError);
    EXPECT_EQ(Storage->ObjectRegistry()->GetObject(id), settings);
    EXPECT_EQ(Storage->FSettings, settings);
    // No object of the wrong class was left behind in the registry.
    EXPECT_EQ(Storage->ObjectRegistry()->GetObject(toys::Guid("{00000000-0000-0000-0000-0000000000C1}")), nullptr);
}

namespace tMarletDataObjects_Faults_ {

// A source storage that records with user "U" and a copy to play onto.
class MarletDataObjectsFaultsPlayback : public MarletDataObjectsFaults
{
protected:
    void SetUp() override
    {
        MarletDataObjectsFaults::SetUp();
        Target.reset(NewDataObject<TToyStorage>());
        Target->ChangeID(Storage->ID());
        Storage->ChangeLog()->SetUserName(QStringLiteral("U"));
        Storage->ChangeLog()->Activate();
    }
    // Plays the source's log onto the target and starts a new log.
    void PlayOntoTarget()
    {
        TMarletDataClockFreeze freeze;
        TMarletChangeLogLock lock(Target->ChangeLog());
        Storage->ChangeLog()->Playback(Target.get());
        Storage->ChangeLog()->Clear();
    }
    TMarletDataPtr<TToyStorage> Target;
};

} // namespace tMarletDataObjects_Faults_

// An object that a played-back creation made and no list took is freed by
// its played-back release; a sub-object held by its owner's field stays.
TEST_F(MarletDataObjectsFaultsPlayback, AReleaseFreesAnObjectThatNoListHolds)
{
    auto* tiny = NewDataObject<toys::TToyTiny>(Storage.get());
    const TMarletGuid id = tiny->ID();
    PlayOntoTarget();
    ASSERT_NE(Target->ObjectRegistry()->GetObject(id), nullptr);
    tiny->Free();
    PlayOntoTarget();
    EXPECT_EQ(Target->ObjectRegistry()->GetObject(id), nullptr);

    // The storage's own single object is a field, not a loose object.
    TMarletDataRelease record;
    record.FObjectID = Target->FSettings->ID();
    record.FObjectVersion = Target->FSettings->Version() + 1;
    record.Playback(Target.get());
    EXPECT_EQ(Target->ObjectRegistry()->GetObject(record.FObjectID), Target->FSettings);
}

namespace tMarletDataObjects_Faults_ {

QByteArray FaultItemDocument(const char* AFields)
{
    return FaultDocument((QByteArray("<Items><Items><Item Class=\"ToyItem\" ID=\"{00000000-0000-0000-0000-0000000000D1}\">") +
                          AFields + "</Item></Items></Items>")
                             .constData());
}

} // namespace tMarletDataObjects_Faults_

// A tag that stands twice reads as its first element, wherever the reader's
// position is when the tag is asked for.
TEST_F(MarletDataObjectsFaults, ATagStoredTwiceReadsAsItsFirstElement)
{
    LoadFaultXml(Storage.get(), FaultItemDocument("<Byte>5</Byte><Name>x</Name><Boolean>1</Boolean><Byte>7</Byte>"
                                             "<LongInt>1</LongInt><Name>y</Name><LongInt>2</LongInt>"));
    ASSERT_EQ(Storage->FItems->Count(), 1);
    auto* item = static_cast<TToyItem*>(Storage->FItems->Item(0));
    EXPECT_EQ(item->FByte, 5);
    EXPECT_EQ(item->FName, QStringLiteral("x"));
    EXPECT_TRUE(item->FBoolean);
    EXPECT_EQ(item->FLongInt, 1);
}

// A stored ID that names an object already read resolves to that object
// before the stored class name is looked at; only an ID without object
// needs a registered class. The field's class is still checked.
TEST_F(MarletDataObjectsFaults, ARegisteredIdResolvesBeforeTheClassNameIsChecked)
{
    LoadFaultXml(Storage.get(),
            FaultDocument("<Chosen><Items><Item Class=\"ToyItem\" ID=\"{00000000-0000-0000-0000-0000000000D1}\"/></Items></Chosen>"
                          "<Items><Items><Item Class=\"ToyItem\" ID=\"{00000000-0000-0000-0000-0000000000D1}\"><Name>x</Name>"
                          "<Partner Class=\"Renamed\" ID=\"{00000000-0000-0000-0000-0000000000D1}\"/></Item></Items></Items>"));
    ASSERT_EQ(Storage->FItems->Count(), 1);
    auto* item = static_cast<TToyItem*>(Storage->FItems->Item(0));
    EXPECT_EQ(item->FPartner, item);
    ASSERT_EQ(Storage->FChosen->Count(), 1);
    EXPECT_EQ(Storage->FChosen->Item(0), item);

    EXPECT_THROW(LoadFaultXml(Storage.get(), FaultDocument("<Chosen><Items><Item Class=\"Renamed\" "
                                                      "ID=\"{00000000-0000-0000-0000-0000000000D2}\"/></Items></Chosen>")),
                 EMarletDataObjectReaderError);
}

namespace tMarletDataObjects_Faults_ {

QStringList FaultItemIds(const TMarletDataList* AList)
{
    QStringList ids;
    for (int32_t i = 0; i < AList->Count(); ++i)
        ids << AList->Item(i)->ID().ToString().right(3);
    return ids;
}

} // namespace tMarletDataObjects_Faults_

// Items whose keys are equal stand in the order of their IDs, after every
// sort and every reload: two copies of one document hold one order.
TEST_F(MarletDataObjectsFaults, SortedListsOrderEqualKeysByIdOnEveryLoad)
{
    for (const char* id : {"{00000000-0000-0000-0000-0000000000E3}", "{00000000-0000-0000-0000-0000000000E1}",
                           "{00000000-0000-0000-0000-0000000000E5}", "{00000000-0000-0000-0000-0000000000E2}",
                           "{00000000-0000-0000-0000-0000000000E4}"}) {
        auto* item = NewDataObject<TToyItem>(Storage.get(), toys::Guid(id));
        item->FName = QStringLiteral("same");
        Storage->FItems->Add(item);
    }
    const QStringList byId = {QStringLiteral("E1}"), QStringLiteral("E2}"), QStringLiteral("E3}"),
                              QStringLiteral("E4}"), QStringLiteral("E5}")};
    Storage->FItems->SetSorted(true);
    EXPECT_EQ(FaultItemIds(Storage->FItems), byId);
    Storage->FItems->Sort();
    EXPECT_EQ(FaultItemIds(Storage->FItems), byId);

    TMarletMemoryStream image;
    Storage->SaveToBinStream(image);
    TMarletDataPtr<TToyStorage> copy(NewDataObject<TToyStorage>());
    LoadBinary(copy.get(), image.ToByteArray());
    copy->FItems->SetSorted(true);
    EXPECT_EQ(FaultItemIds(copy->FItems), byId);
    // A new item with an equal key goes to its place by ID.
    auto* late = NewDataObject<TToyItem>(copy.get(), toys::Guid("{00000000-0000-0000-0000-0000000000E0}"));
    late->FName = QStringLiteral("same");
    copy->FItems->Add(late);
    EXPECT_EQ(FaultItemIds(copy->FItems).first(), QStringLiteral("E0}"));
}

namespace tMarletDataObjects_Faults_ {

QString FirstItemName(const QString& AFileName)
{
    TMarletDataPtr<TToyStorage> reader(NewDataObject<TToyStorage>());
    reader->LoadFromFile(AFileName);
    return reader->FItems->Count() > 0 ? static_cast<TToyItem*>(reader->FItems->Item(0))->FName : QString();
}

void SetFirstItemName(TToyStorage* AStorage, const QString& AName)
{
    if (AStorage->FItems->Count() == 0)
        AStorage->FItems->Add(NewDataObject<TToyItem>(AStorage));
    static_cast<TToyItem*>(AStorage->FItems->Item(0))->SetName(AName);
}

} // namespace tMarletDataObjects_Faults_

// A held file replaced by a save stays held as the file on disk: the next
// store reaches it. Every store replaces the file whole, so that a reader
// that had it open keeps the complete old content.
TEST_F(MarletDataObjectsFaults, SavesReplaceTheFileWholeAndKeepTheHoldOnIt)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("plan.tesmar"));
    SetFirstItemName(Storage.get(), QStringLiteral("first"));
    Storage->SaveToFile(name);
    Storage->OpenFile(name, false);
    ASSERT_TRUE(Storage->FileIsOpen());
    ASSERT_FALSE(Storage->FileIsReadOnly());

    SetFirstItemName(Storage.get(), QStringLiteral("saved"));
    Storage->SaveToFile(name);
    EXPECT_EQ(FirstItemName(name), QStringLiteral("saved"));
    SetFirstItemName(Storage.get(), QStringLiteral("stored"));
    Storage->StoreFile();
    EXPECT_EQ(FirstItemName(name), QStringLiteral("stored")) << "the store went into the replaced file";

    QFile before(name);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = FaultFileBytes(name);
    SetFirstItemName(Storage.get(), QStringLiteral("again"));
    Storage->StoreFile();
    EXPECT_EQ(before.readAll(), old) << "a store never rewrites the file in place";
    EXPECT_EQ(FirstItemName(name), QStringLiteral("again"));
}

// While one storage holds a file for writing, a second one (another program
// instance) opens it read-only and can neither store nor save into it.
TEST_F(MarletDataObjectsFaults, ASecondStorageCannotWriteAHeldFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("plan.tesmar"));
    SetFirstItemName(Storage.get(), QStringLiteral("first"));
    Storage->StoreFile(name, true);
    ASSERT_TRUE(Storage->FileIsOpen());

    TMarletDataPtr<TToyStorage> other(NewDataObject<TToyStorage>());
    other->OpenFile(name, false);
    ASSERT_TRUE(other->FileIsOpen());
    EXPECT_TRUE(other->FileIsReadOnly());
    SetFirstItemName(other.get(), QStringLiteral("other"));
    EXPECT_THROW(other->StoreFile(), EMarletException);
    other->CloseFile();
    EXPECT_THROW(other->SaveToFile(name), EMarletException);
    EXPECT_THROW(other->StoreFile(name, true), EMarletException);
    EXPECT_EQ(FirstItemName(name), QStringLiteral("first"));

    // Once the first lets go, the second may write.
    Storage->CloseFile();
    other->SaveToFile(name);
    EXPECT_EQ(FirstItemName(name), QStringLiteral("other"));
}

// A played-back insertion of an object that another object owns (here the
// storage's own settings) into an owning list is refused: the list would
// free it a second time. The storage keeps it, and the rollback keeps the
// list as it was.
TEST_F(MarletDataObjectsFaultsPlayback, AnOwningListRefusesAnObjectThatAnotherOwns)
{
    Target->FSettings->ChangeID(Storage->FSettings->ID());
    Target->FItems->ChangeID(Storage->FItems->ID());
    Storage->ChangeLog()->LogInsertion(Storage->FItems, Storage->FSettings, -1);
    {
        TMarletChangeLogLock lock(Target->ChangeLog());
        EXPECT_THROW(Storage->ChangeLog()->Playback(Target.get()), EMarletException);
    }
    EXPECT_EQ(Target->FItems->Count(), 0);
    EXPECT_EQ(Target->ObjectRegistry()->GetObject(Storage->FSettings->ID()), Target->FSettings);
    EXPECT_EQ(Target->FSettings->Owner(), Target.get());
}

// A list with an item class takes no item of another class, from a document
// or an add.
TEST_F(MarletDataObjectsFaults, AListTakesOnlyItemsOfItsClass)
{
    Storage->FItems->SetItemClass(TToyItem::StaticDataClass());
    auto* tiny = NewDataObject<toys::TToyTiny>(Storage.get());
    EXPECT_THROW(Storage->FItems->Add(tiny), EMarletDataObjectError);
    tiny->Free();
    EXPECT_THROW(LoadFaultXml(Storage.get(), FaultDocument("<Items><Items><Item Class=\"Tiny\" "
                                                      "ID=\"{00000000-0000-0000-0000-0000000000F1}\"/></Items></Items>")),
                 EMarletDataObjectReaderError);
    EXPECT_EQ(Storage->FItems->Count(), 0);
}

// An empty number element holds no number: each float kind fails with the
// conversion error as an empty integer does, and nothing reads a text that
// is not there (an empty element's text has no data pointer at all).
TEST_F(MarletDataObjectsFaults, AnEmptyNumberElementIsAConversionError)
{
    for (const char* fields : {"<Name/><Double></Double>", "<Name/><Single/>", "<Name/><Extended> </Extended>",
                               "<Name/><LongInt></LongInt>"}) {
        SCOPED_TRACE(fields);
        TMarletDataPtr<TToyStorage> target(NewDataObject<TToyStorage>());
        EXPECT_THROW(LoadFaultXml(target.get(), FaultItemDocument(fields)), platform::EConvertError);
    }
}
