/*
 * Exercises view infos, which remember plan objects as references of class name and ID and turn
 * them into a list to browse. References are added from live objects or read from XML;
 * ResolveReferences then looks them up in a plan, drops those not found and rebuilds the object
 * list, from which Stammobjekt gives the selected object. The storage class holds a view info and
 * a list of them so that saving and loading can be tested. Resolved infos point into the plan, so
 * a changed or reloaded plan calls for another resolve before the objects are used.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/uReferences.h"

namespace tuReferences_ {

// A storage that keeps one view info and a list of them, as the options do.
class TViewInfoStorage : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TViewInfoStorage, TMarletDataStorage, "TViewInfoStorage")
public:
    TZETViewInfo* Info() const { return FInfo; }
    TZETViewInfoList* Infos() const { return FInfos; }
    void InitProperties() override
    {
        TMarletDataStorage::InitProperties();
        FInfo = NewDataObject<TZETViewInfo>(this);
        FInfos = NewDataList<TZETViewInfoList>(this, true);
    }
    void FreeProperties() override
    {
        // Undoes InitProperties backwards: the list made last goes first, and the base class, set
        // up first, is freed last.
        Release(FInfos);
        Release(FInfo);
        TMarletDataStorage::FreeProperties();
    }
    void ReadProperties(TMarletDataObjectReader& AReader) override
    {
        TMarletDataStorage::ReadProperties(AReader);
        // The reader's result replaces FInfo, so fetch Info() again after a load instead of
        // keeping an earlier pointer.
        FInfo = AReader.ReadDataObjectAs<TZETViewInfo>(QStringLiteral("ViewInfo1"), FInfo);
        AReader.ReadDataList(QStringLiteral("ViewInfoList"), FInfos);
    }
    void WriteProperties(TMarletDataObjectWriter& AWriter) override
    {
        TMarletDataStorage::WriteProperties(AWriter);
        // The element names have to match those in ReadProperties, and SavedInfo searches the XML
        // for ViewInfo1 by name.
        AWriter.WriteDataObject(QStringLiteral("ViewInfo1"), FInfo);
        AWriter.WriteDataList(QStringLiteral("ViewInfoList"), FInfos);
    }

protected:
    // The constructor leaves both pointers null until InitProperties runs; the tests create
    // storages through NewDataObject, after which both can be used.
    TViewInfoStorage() = default;

private:
    TZETViewInfo* FInfo = nullptr;
    TZETViewInfoList* FInfos = nullptr;
};

struct uReferences : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
    // Declared after Plan and therefore destroyed before it, since the view infos in it point at
    // objects of the plan.
    TMarletDataPtr<TViewInfoStorage> Storage{NewDataObject<TViewInfoStorage>()};

    template <class T, class L>
    T* Add(L* AList, const char* ACode)
    {
        return plantests::AddTo<T>(AList, QString::fromLatin1(ACode));
    }
    TZETViewInfo* Info() const { return Storage->Info(); }
    // The ViewInfo1 element of the saved storage, without its base fields.
    QString SavedInfo() const
    {
        const QString xml = QString::fromUtf8(plantests::SaveXml(Storage.get()));
        const qsizetype begin = xml.indexOf(QStringLiteral("<ViewInfo1"));
        const qsizetype end = xml.indexOf(QStringLiteral("</ViewInfo1>"));
        if (begin < 0 || end < 0)
            return QString();
        // Ends just before the closing tag, whose position is end; nested elements such as the
        // reference list are included.
        return xml.mid(begin, end - begin);
    }
    // The child element names of a saved element, in order.
    static QStringList ElementNames(const QString& AnXml)
    {
        QStringList names;
        // A name counts if it consists of letters and is followed by a space, a slash or the
        // closing bracket. Closing tags drop out because a slash follows their opening bracket,
        // and ViewInfo1 itself drops out because of its digit; nested names such as ClassName are
        // kept, in document order.
        static const QRegularExpression tag(QStringLiteral("<([A-Za-z]+)[ >/]"));
        for (auto it = tag.globalMatch(AnXml); it.hasNext();)
            names.append(it.next().captured(1));
        return names;
    }
};

} // namespace tuReferences_

using tuReferences_::uReferences;

TEST_F(uReferences, OneObjectBrowsesItsWholeListWithTheObjectSelected)
{
    Add<TZETLehrer>(Plan->Lehrer(), "A");
    Add<TZETLehrer>(Plan->Lehrer(), "B");
    auto* third = Add<TZETLehrer>(Plan->Lehrer(), "C");
    Info()->SetName(QStringLiteral("alt"));
    Info()->References()->AddObject(third);
    // One reference stands for its whole list: the three teachers become the object list, the
    // index becomes 2, the place of C, and the name alt gives way to that of the list. Stammobjekt
    // still returns C.
    Info()->ResolveReferences(Plan.get());
    ASSERT_EQ(Info()->StammobjektListe()->Count(), 3);
    EXPECT_EQ(Info()->StammobjektListe()->GetItem(0)->Kuerzel(), QStringLiteral("A"));
    EXPECT_EQ(Info()->SelItemIndex(), 2);
    EXPECT_EQ(Info()->Name(), QStringLiteral("Lehrer"));
    EXPECT_EQ(Info()->Stammobjekt(), third);
    EXPECT_EQ(Info()->Planobjekt(), third);

    // The selection dialog's form never widens one reference to its list.
    Info()->ResolveRefs(Plan.get());
    ASSERT_EQ(Info()->StammobjektListe()->Count(), 1);
    EXPECT_EQ(Info()->StammobjektListe()->GetItem(0), third);
}

TEST_F(uReferences, SeveralReferencesBrowseExactlyTheirObjectsInReferenceOrder)
{
    auto* k1 = Add<TZETKlasse>(Plan->Klassen(), "5a");
    auto* k2 = Add<TZETKlasse>(Plan->Klassen(), "5b");
    Add<TZETKlasse>(Plan->Klassen(), "5c");
    auto* room = Add<TZETRaum>(Plan->Raeume(), "R1");
    Info()->SetName(QStringLiteral("Gruppe"));
    Info()->SetSelItemIndex(7);
    // The list type is spelled out because k2, room and k1 are pointers to different classes, from
    // which the compiler cannot deduce a common element type.
    for (TZETStammobjekt* object : std::initializer_list<TZETStammobjekt*>{k2, room, k1})
        Info()->References()->AddObject(object);
    Info()->ResolveReferences(Plan.get());
    ASSERT_EQ(Info()->StammobjektListe()->Count(), 3);
    EXPECT_EQ(Info()->StammobjektListe()->GetItem(0), k2);
    EXPECT_EQ(Info()->StammobjektListe()->GetItem(1), room);
    EXPECT_EQ(Info()->StammobjektListe()->GetItem(2), k1);
    EXPECT_EQ(Info()->Name(), QStringLiteral("Gruppe"));
    // With several references the resolve leaves name and index alone, even an index of 7 for
    // three objects.
    EXPECT_EQ(Info()->SelItemIndex(), 7);
    EXPECT_TRUE(Info()->References()->ContainsObject(room));
    EXPECT_FALSE(Info()->References()->ContainsObject(Plan->Klassen()->GetItem(2)));
}

TEST_F(uReferences, ReferencesThatNoLongerResolveAreDropped)
{
    auto* gone = Add<TZETKlasse>(Plan->Klassen(), "5a");
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), "MUE");
    auto* area = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), "Hof");
    Info()->References()->AddObject(gone);
    Info()->References()->AddObject(teacher);
    Info()->References()->AddObject(area);
    // Names outside the table never resolve, nor does a name in other case.
    Info()->References()->AddObject(teacher);
    // A repeated teacher is taken as a new reference, so these two sit at 3 and 4. Their IDs are
    // right and just the class name is changed, which shows that the lookup needs both. Of the
    // five references, 0 fails because its class left the plan, 3 and 4 fail by name, and 1 and 2
    // remain.
    Info()->References()->GetItem(3)->SetDataObjectClassName(QStringLiteral("TZETPeriode"));
    Info()->References()->AddObject(teacher);
    Info()->References()->GetItem(4)->SetDataObjectClassName(QStringLiteral("tzetlehrer"));
    Plan->Klassen()->Remove(gone);

    Info()->ResolveReferences(Plan.get());
    ASSERT_EQ(Info()->References()->Count(), 2);
    EXPECT_EQ(Info()->References()->GetItem(0)->Stammobjekt(), teacher);
    EXPECT_EQ(Info()->References()->GetItem(1)->Stammobjekt(), area);
    ASSERT_EQ(Info()->StammobjektListe()->Count(), 2);
    // A supervision area is master data but no plan object.
    EXPECT_EQ(Info()->References()->GetItem(1)->Planobjekt(), nullptr);
    EXPECT_FALSE(SavedInfo().contains(QStringLiteral("TZETPeriode")));

    // A view info holding only a reference to a removed object is empty.
    auto* single = Add<TZETRaum>(Plan->Raeume(), "R9");
    Info()->AssignObject(single);
    Info()->SetName(QStringLiteral("Räume"));
    Plan->Raeume()->Remove(single);
    Info()->ResolveReferences(Plan.get());
    EXPECT_EQ(Info()->References()->Count(), 0);
    EXPECT_EQ(Info()->StammobjektListe()->Count(), 0);
    EXPECT_EQ(Info()->Stammobjekt(), nullptr);
    // Nothing resolves without a plan.
    Info()->References()->AddObject(teacher);
    Info()->ResolveReferences(nullptr);
    // Resolving against no plan empties the references instead of keeping them for later, so the
    // teacher would have to be added again.
    EXPECT_EQ(Info()->References()->Count(), 0);
}

TEST_F(uReferences, FindReferencedObjectSearchesTheListOfTheClassName)
{
    struct Case
    {
        const char* ClassName;
        TZETStammobjekt* Object;
    };
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), "5a");
    auto* lehrer = Add<TZETLehrer>(Plan->Lehrer(), "MUE");
    auto* raum = Add<TZETRaum>(Plan->Raeume(), "R1");
    auto* fach = Add<TZETFach>(Plan->Faecher(), "D");
    auto* ressource = Add<TZETRessource>(Plan->Ressourcen(), "Beamer");
    auto* schueler = Add<TZETSchueler>(Plan->Schueler(), "Anna");
    auto* bereich = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), "Hof");
    for (const Case& c : {Case{"TZETKlasse", klasse}, Case{"TZETLehrer", lehrer}, Case{"TZETRaum", raum},
                          Case{"TZETFach", fach}, Case{"TZETRessource", ressource}, Case{"TZETSchueler", schueler},
                          Case{"TZETAufsichtsbereich", bereich}}) {
        SCOPED_TRACE(c.ClassName);
        EXPECT_EQ(FindReferencedObject(Plan.get(), QString::fromLatin1(c.ClassName), c.Object->ID()), c.Object);
        // The right ID in another list is not found.
        const char* other = c.Object == klasse ? "TZETLehrer" : "TZETKlasse";
        // The other list is that of the classes, except for the class itself, which is looked for
        // among the teachers.
        EXPECT_EQ(FindReferencedObject(Plan.get(), QString::fromLatin1(other), c.Object->ID()), nullptr);
    }
    EXPECT_EQ(FindReferencedObject(Plan.get(), QStringLiteral("TZETKlasse"), TMarletGuid::NewGuid()), nullptr);
    EXPECT_EQ(FindReferencedObject(nullptr, QStringLiteral("TZETKlasse"), klasse->ID()), nullptr);
}

TEST_F(uReferences, GetNameNamesThePlanListsOnly)
{
    EXPECT_EQ(TZETViewInfo::GetName(Plan->Lehrer()), QStringLiteral("Lehrer"));
    EXPECT_EQ(TZETViewInfo::GetName(Plan->Klassen()), QStringLiteral("Klassen"));
    EXPECT_EQ(TZETViewInfo::GetName(Plan->Raeume()), QStringLiteral("Räume"));
    EXPECT_EQ(TZETViewInfo::GetName(Plan->Faecher()), QStringLiteral("Fächer"));
    EXPECT_EQ(TZETViewInfo::GetName(Plan->Aufsichtsbereiche()), QStringLiteral("Aufsichtsbereiche"));
    EXPECT_EQ(TZETViewInfo::GetName(Plan->Ressourcen()), QStringLiteral("Ressourcen"));
    EXPECT_EQ(TZETViewInfo::GetName(Plan->Schueler()), QStringLiteral("Schüler"));
    // The references form a list as well, but none of the plan's, so it has no name; null is
    // accepted and gives the same empty string.
    EXPECT_EQ(TZETViewInfo::GetName(Info()->References()), QString());
    EXPECT_EQ(TZETViewInfo::GetName(nullptr), QString());
}

TEST_F(uReferences, StoredFormKeepsItsElementsAndDropsTheSelection)
{
    auto* k1 = Add<TZETKlasse>(Plan->Klassen(), "5a");
    auto* k2 = Add<TZETKlasse>(Plan->Klassen(), "5b");
    auto* k3 = Add<TZETKlasse>(Plan->Klassen(), "5c");
    TZETViewInfo* info = Info();
    info->References()->AddObject(k3);
    info->References()->AddObject(k2);
    info->ResolveReferences(Plan.get());
    // Index 1 is set after the resolve so that saving has something to drop: it is stored as
    // ItemIndex 0, and the loaded info starts at the first reference, k3, instead of k2.
    info->SetSelItemIndex(1);
    info->SetRowIndex(4);
    info->SetStufe(5);
    info->SetViewIndex(2);
    info->SetView(TZETReferenceView::vDaySchedule);
    info->SetName(QStringLiteral("Mittelstufe"));

    const QString saved = SavedInfo();
    EXPECT_TRUE(saved.contains(QStringLiteral("Class=\"ViewInfo\"")));
    EXPECT_TRUE(saved.contains(QStringLiteral("<ItemIndex>0</ItemIndex>")));
    // Follow is written when it is off; a missing element means on, the value that reading fills
    // in.
    EXPECT_FALSE(saved.contains(QStringLiteral("<Follow>")));
    // The view is stored as a number, so the values of the enumeration are part of the file
    // format: vDaySchedule has to stay 3.
    EXPECT_TRUE(saved.contains(QStringLiteral("<ViewType>3</ViewType>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("<ClassName>TZETKlasse</ClassName>")));
    EXPECT_TRUE(saved.contains(QStringLiteral("Class=\"Reference\"")));
    const QStringList order = ElementNames(saved);
    // indexOf compares whole list entries, so Name does not match ClassName, and it returns the
    // first occurrence where a name repeats.
    const auto position = [&](const char* AName) { return order.indexOf(QString::fromLatin1(AName)); };
    EXPECT_LT(position("ItemIndex"), position("RowIndex"));
    EXPECT_LT(position("RowIndex"), position("Stufe"));
    EXPECT_LT(position("Stufe"), position("ViewIndex"));
    EXPECT_LT(position("ViewIndex"), position("ViewType"));
    EXPECT_LT(position("ViewType"), position("Name"));
    EXPECT_LT(position("Name"), position("RefList"));
    EXPECT_LT(position("ClassName"), position("DataObjectID"));

    info->SetFollow(false);
    EXPECT_TRUE(SavedInfo().contains(QStringLiteral("<Follow>0</Follow>")));

    const QByteArray xml = plantests::SaveXml(Storage.get());
    // Loading into a second storage keeps values of the first from passing for loaded ones.
    TMarletDataPtr<tuReferences_::TViewInfoStorage> loaded{NewDataObject<tuReferences_::TViewInfoStorage>()};
    plantests::LoadXml(loaded.get(), xml);
    TZETViewInfo* back = loaded->Info();
    EXPECT_EQ(back->SelItemIndex(), 0);
    EXPECT_EQ(back->RowIndex(), 4);
    EXPECT_EQ(back->Stufe(), 5);
    EXPECT_EQ(back->ViewIndex(), 2);
    EXPECT_EQ(back->View(), TZETReferenceView::vDaySchedule);
    EXPECT_EQ(back->Name(), QStringLiteral("Mittelstufe"));
    EXPECT_FALSE(back->Follow());
    ASSERT_EQ(back->References()->Count(), 2);
    EXPECT_EQ(back->Stammobjekt(), nullptr); // unresolved until a resolve
    back->ResolveReferences(Plan.get());
    // With several references, the first object is the selected one now.
    EXPECT_EQ(back->Stammobjekt(), k3);
    EXPECT_NE(back->Stammobjekt(), k1);
}

TEST_F(uReferences, ReadingFillsDefaultsForMissingElements)
{
    const QByteArray xml = QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Storage>\n"
                               "  <ViewInfo1 Class=\"ViewInfo\" ID=\"{00000000-0000-0000-0000-000000000001}\">\n"
                               "    <RefList><Items>\n"
                               "      <Item Class=\"Reference\" ID=\"{00000000-0000-0000-0000-000000000002}\">"
                               "<ClassName>TZETLehrer</ClassName></Item>\n"
                               "    </Items></RefList>\n"
                               "  </ViewInfo1>\n</Storage>\n")
                               .toUtf8();
    plantests::LoadXml(Storage.get(), xml);
    TZETViewInfo* info = Info();
    // Reading without the elements gives 0 for ItemIndex and ViewIndex, whereas a newly
    // constructed info has -1 in both.
    EXPECT_EQ(info->SelItemIndex(), 0);
    EXPECT_EQ(info->RowIndex(), 0);
    EXPECT_EQ(info->Stufe(), 0);
    EXPECT_TRUE(info->Follow());
    EXPECT_EQ(info->ViewIndex(), 0);
    EXPECT_EQ(info->View(), TZETReferenceView::vDefault);
    EXPECT_EQ(info->Name(), QString());
    ASSERT_EQ(info->References()->Count(), 1);
    EXPECT_TRUE(info->References()->GetItem(0)->ID().IsEmpty());
    // The empty ID is omitted again when saved.
    EXPECT_FALSE(SavedInfo().contains(QStringLiteral("DataObjectID")));

    // A kind of view outside the enumeration is the default view.
    QByteArray damaged = xml;
    damaged.replace("<RefList>", "<ViewType>7</ViewType><RefList>");
    plantests::LoadXml(Storage.get(), damaged);
    EXPECT_EQ(Info()->View(), TZETReferenceView::vDefault);
    // The same element with a valid number is read as vDaySchedule, so the default for 7 comes
    // from the number and not from an element that was overlooked.
    damaged.replace("<ViewType>7</ViewType>", "<ViewType>3</ViewType>");
    plantests::LoadXml(Storage.get(), damaged);
    EXPECT_EQ(Info()->View(), TZETReferenceView::vDaySchedule);
}

TEST_F(uReferences, SelObjectClearAssignAndTheDefaultObject)
{
    auto* a = Add<TZETFach>(Plan->Faecher(), "D");
    auto* b = Add<TZETFach>(Plan->Faecher(), "M");
    TZETViewInfo* info = Info();
    // Construction values.
    EXPECT_EQ(info->SelItemIndex(), -1);
    EXPECT_EQ(info->RowIndex(), 0);
    EXPECT_EQ(info->ViewIndex(), -1);
    EXPECT_TRUE(info->Follow());

    // Nothing is selected yet, so the first subject is taken; the subjects also become the object
    // list on which SelObject works below.
    AssignDefaultObject(info, Plan->Faecher());
    EXPECT_EQ(info->Stammobjekt(), a);
    AssignDefaultObject(info, Plan->Faecher()); // keeps a selection
    EXPECT_EQ(info->Stammobjekt(), a);

    info->SelObject(1);
    EXPECT_EQ(info->Stammobjekt(), b);
    EXPECT_EQ(info->SelItemIndex(), 1);
    // The list holds two objects, so 0 and 1 are valid; an index outside that range is ignored and
    // the selection stays at b.
    for (int32_t outside : {-1, 2}) {
        info->SelObject(outside);
        EXPECT_EQ(info->Stammobjekt(), b);
        EXPECT_EQ(info->SelItemIndex(), 1);
    }
    // Nil clears the references but keeps the object list.
    info->AssignObject(nullptr);
    EXPECT_EQ(info->References()->Count(), 0);
    EXPECT_EQ(info->StammobjektListe()->Count(), 2);
    EXPECT_EQ(info->Stammobjekt(), b); // by SelItemIndex now

    info->AssignPlanobjekte(Plan->Faecher());
    EXPECT_EQ(info->References()->Count(), 2);
    EXPECT_EQ(info->StammobjektListe()->Count(), 2);

    TMarletDataPtr<TZETViewInfo> copy{NewDataObject<TZETViewInfo>()};
    info->SetName(QStringLiteral("Fächer"));
    info->SetViewIndex(3);
    info->SetFollow(false);
    copy->Assign(info);
    EXPECT_EQ(copy->Name(), QStringLiteral("Fächer"));
    EXPECT_EQ(copy->ViewIndex(), 3);
    EXPECT_FALSE(copy->Follow());
    EXPECT_EQ(copy->SelItemIndex(), 1);
    ASSERT_EQ(copy->References()->Count(), 2);
    EXPECT_NE(copy->References()->GetItem(0), info->References()->GetItem(0)); // copies, not shared
    // The copy has not been resolved itself; Assign carries the resolved object over.
    EXPECT_EQ(copy->References()->GetItem(1)->Stammobjekt(), b);
    EXPECT_EQ(copy->StammobjektListe()->Count(), 2);

    // Set away from their defaults to make the effect of Clear visible. It resets the selection,
    // Stufe, Follow and the view and empties both lists, while ViewIndex and Name survive;
    // RowIndex ends at -1, not at the 0 of a new info.
    info->SetStufe(9);
    info->SetView(TZETReferenceView::vList);
    info->Clear();
    EXPECT_EQ(info->References()->Count(), 0);
    EXPECT_EQ(info->StammobjektListe()->Count(), 0);
    EXPECT_EQ(info->SelItemIndex(), -1);
    EXPECT_EQ(info->RowIndex(), -1);
    EXPECT_EQ(info->Stufe(), 0);
    EXPECT_TRUE(info->Follow());
    EXPECT_EQ(info->View(), TZETReferenceView::vDefault);
    EXPECT_EQ(info->ViewIndex(), 3);
    EXPECT_EQ(info->Name(), QStringLiteral("Fächer"));
}

TEST_F(uReferences, ViewInfoListResolvesEveryInfo)
{
    auto* k = Add<TZETKlasse>(Plan->Klassen(), "5a");
    auto* gone = Add<TZETKlasse>(Plan->Klassen(), "5b");
    auto* first = NewDataObject<TZETViewInfo>(Storage.get());
    Storage->Infos()->Add(first);
    auto* second = NewDataObject<TZETViewInfo>(Storage.get());
    Storage->Infos()->Add(second);
    first->References()->AddObject(k);
    second->References()->AddObject(gone);
    Plan->Klassen()->Remove(gone);
    // One call resolves both infos. The first has one reference and so gets the whole class list,
    // which holds a single class because gone was removed before the resolve.
    Storage->Infos()->ResolveReferences(Plan.get());
    EXPECT_EQ(Storage->Infos()->GetItem(0)->Stammobjekt(), k);
    EXPECT_EQ(Storage->Infos()->GetItem(0)->StammobjektListe()->Count(), 1);
    EXPECT_EQ(Storage->Infos()->GetItem(1)->References()->Count(), 0);
}

TEST_F(uReferences, ViewInfosFindTheirObjectsAgainAfterAPlanReload)
{
    // The plan of the first load, freed as a reload frees it.
    TMarletGuid id;
    {
        TMarletDataPtr<TZETPlan> first{NewDataObject<TZETPlan>()};
        Add<TZETKlasse>(first->Klassen(), "5a");
        auto* klasse = Add<TZETKlasse>(first->Klassen(), "5b");
        // Copied before the block ends, because klasse is freed with the first plan.
        id = klasse->TMarletDataAbstractObject::ID();
        // AssignObject fills the object list at once, without a resolve: both classes of the first
        // plan are in it.
        Info()->AssignObject(klasse);
        ASSERT_EQ(Info()->StammobjektListe()->Count(), 2);
    }
    // Until the next resolve the object list holds what is gone; resolving
    // looks at none of it.
    // The reloaded plan has the object again, by its ID.
    auto* again = NewDataObject<TZETKlasse>(Plan->Klassen(), id);
    Plan->Klassen()->Add(again);
    again->SetKuerzel(QStringLiteral("5b"));
    // The object is found by class name and ID, not by address, so the new one replaces the freed
    // one. 5b came second in the first plan but is alone in this one, so the index becomes 0.
    Info()->ResolveReferences(Plan.get());
    ASSERT_EQ(Info()->StammobjektListe()->Count(), 1);
    EXPECT_EQ(Info()->Stammobjekt(), again);
    EXPECT_EQ(Info()->SelItemIndex(), 0);
}
