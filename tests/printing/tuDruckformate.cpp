// The print formats in their file: what each key writes and reads back,
// references between formats, the release rule, the template, import by ID,
// a damaged file, and the collective format's refusal of list formats.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

#include "controls/SchedGrd2.h"
#include "foundation/MarletExceptions.h"
#include "printing/uDruckformate.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"
#include "printing/uPlanReportLink.h"

namespace tuDruckformate_ {

using Storage = TMarletDataPtr<TZETDruckformate>;

// Google Test builds a new fixture object for each test, so each test works in a temporary folder
// of its own and the tests can share names such as "Tesmar.pfm" without meeting. The usual path
// through the helpers is NewStorage, Add, Saved for the text written, then Loaded to read that
// text, often edited in between, into a second storage.
class Druckformate : public ::testing::Test
{
protected:
    // QTemporaryDir deletes the folder with its contents when the fixture goes. The storages are
    // locals of the test bodies, so they are released before that.
    QTemporaryDir Dir;

    QString Path(const QString& AName) const { return Dir.filePath(AName); }

    // The storage comes back empty and nothing is read from disk here; a test that wants the
    // file's contents calls LoadFromFile itself. That makes the index of a format equal to the
    // order of the Add calls, which many tests rely on.
    Storage NewStorage(const QString& AFileName) const
    {
        Storage storage(NewDataObject<TZETDruckformate>());
        // SaveToFile without an argument writes to this name, and Saved reads the text back from
        // it, so it has to be set before either is used.
        storage->SetFileName(AFileName);
        // No installation template in tests unless one is given.
        storage->SetTemplateFileName(Path(QStringLiteral("kein-template.pfm")));
        return storage;
    }

    // The returned pointer is for setting up and checking the format while it stands in the
    // storage. It must not be used after the format is deleted from the list or the storage is
    // loaded again.
    template <class T>
    static T* Add(TZETDruckformate* AStorage, const QString& AName)
    {
        T* format = NewDataObject<T>(AStorage->Formate());
        format->SetName(AName);
        AStorage->Formate()->Add(format);
        return format;
    }

    // The open is checked with EXPECT because the ASSERT macros return without a value and so
    // can't stand in a function that returns a QString. If the open fails, the failure is
    // recorded, the text is empty and the test goes on.
    static QString ReadText(const QString& AFileName)
    {
        QFile file(AFileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AFileName.toStdString();
        return QString::fromUtf8(file.readAll());
    }
    // ASSERT is possible here because the function returns void, but it leaves only this function,
    // not the calling test. QFile closes and flushes in its destructor, so the text is on disk
    // when the caller loads it.
    static void WriteText(const QString& AFileName, const QString& AText)
    {
        QFile file(AFileName);
        // Truncate matters because tests write the same name several times: a shorter text over a
        // longer one would otherwise keep the old tail.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText.toUtf8());
    }

    // Saves the storage and gives the file's text.
    QString Saved(TZETDruckformate* AStorage) const
    {
        // Each call overwrites the storage's file, so a test can save, change a setting and save
        // again, comparing the two texts.
        AStorage->SaveToFile();
        return ReadText(AStorage->FileName());
    }

    // Loads AText as a print-format file into a new storage.
    Storage Loaded(const QString& AText, const QString& AName = QStringLiteral("geladen.pfm")) const
    {
        // The default name differs from the "Tesmar.pfm" the tests save to, so the source file
        // stays as it was. A second call with the default name overwrites the first text; storages
        // loaded earlier keep their objects in memory.
        WriteText(Path(AName), AText);
        Storage storage = NewStorage(Path(AName));
        storage->LoadFromFile(Path(AName));
        return storage;
    }

    // Removes each element of that name in the whole text, not just the first. The pattern asks
    // for a start tag without attributes and for content without "<", so
    // "<TimeFormat>3</TimeFormat>" goes while an element with children stays. AText is taken by
    // value because remove() edits the string in place.
    static QString WithoutElement(QString AText, const QString& ATag)
    {
        return AText.remove(QRegularExpression(QStringLiteral("<%1>[^<]*</%1>").arg(ATag)));
    }
};

// ---------------------------------------------------------------------------
// All classes in one file, with their references

TEST_F(Druckformate, FileOfAllClassesReloadsWithItsReferences)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    CreateBuiltInDruckformate(storage->Formate());
    // The built-in set holds one format of each of 23 classes. The collective format added below
    // makes 24 and gets index 23.
    ASSERT_EQ(storage->Formate()->Count(), 23);

    TZETDruckformatliste* list = storage->Formate();
    // Compares the exact class, so a base class would find nothing, and gives the first hit. That
    // is enough here because each class searched for occurs once in the list. It takes the list as
    // a parameter so that the same search serves the original and the reloaded storage.
    auto find = [](TZETDruckformatliste* AList, TMarletDataClass AClass) -> TZETDruckformat* {
        for (int32_t i = 0; i < AList->Count(); ++i)
            if (AList->GetItem(i)->DataClass() == AClass)
                return AList->GetItem(i);
        return nullptr;
    };
    auto* konto = DataCast<TZETLehrerSollIstVergleichDruckformat>(
        find(list, TZETLehrerSollIstVergleichDruckformat::StaticDataClass()));
    auto* lehrerPlan =
        DataCast<TZETLehrerEinzelplanDruckformat>(find(list, TZETLehrerEinzelplanDruckformat::StaticDataClass()));
    auto* lehrerListe = DataCast<TZETLehrerVeranstaltungslisteDruckformat>(
        find(list, TZETLehrerVeranstaltungslisteDruckformat::StaticDataClass()));
    auto* klassenListe = DataCast<TZETKlassenVeranstaltungslisteDruckformat>(
        find(list, TZETKlassenVeranstaltungslisteDruckformat::StaticDataClass()));
    auto* klassenPlan =
        DataCast<TZETKlassenEinzelplanDruckformat>(find(list, TZETKlassenEinzelplanDruckformat::StaticDataClass()));
    auto* raumPlan = find(list, TZETRaumGesamtplanDruckformat::StaticDataClass());
    // Stops the test before the setters below would go through a null pointer.
    ASSERT_TRUE(konto && lehrerPlan && lehrerListe && klassenListe && klassenPlan && raumPlan);
    lehrerPlan->SetLehrerSollIstVergleich(konto);
    lehrerListe->SetZeitkonto(konto);
    klassenPlan->SetVeranstaltungsliste(klassenListe);
    // The members go in as room plan, class plan, teacher plan, although the class plan is the
    // first format of the storage's list. The reloaded collection must therefore keep its own
    // order and not take that of the list.
    auto* sammel = Add<TZETSammeldruckformat>(storage.get(), QStringLiteral("Alles zusammen"));
    sammel->AddFormat(raumPlan);
    sammel->AddFormat(klassenPlan);
    sammel->AddFormat(lehrerPlan);

    // The release text is this program's own and is spelled out again in the release test below,
    // so a new release number has to be changed in both places.
    const QString text = Saved(storage.get());
    EXPECT_TRUE(text.contains(QStringLiteral("<DataformatRelease>6.0.173</DataformatRelease>")));
    // One item per format directly in the list (the writer indents by level).
    EXPECT_EQ(text.count(QStringLiteral("\n      <Item Class=")), 24);
    EXPECT_TRUE(text.contains(QStringLiteral("Class=\"KlassenEinzelplan\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("Class=\"Sammeldruckformat\"")));

    // A second storage reads the file while the first stays alive, so both lists can be compared
    // item by item.
    Storage again = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    again->LoadFromFile(Path(QStringLiteral("Tesmar.pfm")));
    TZETDruckformatliste* read = again->Formate();
    ASSERT_EQ(read->Count(), 24);
    for (int32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(read->GetItem(i)->DataClass(), list->GetItem(i)->DataClass()) << i;
        EXPECT_EQ(read->GetItem(i)->ID(), list->GetItem(i)->ID()) << i;
        EXPECT_EQ(read->GetItem(i)->Name(), list->GetItem(i)->Name()) << i;
        // Different addresses with equal IDs show that the second storage made its own objects and
        // did not hand out those of the first.
        EXPECT_NE(read->GetItem(i), list->GetItem(i));
    }
    // Kept as a base pointer because it is only compared by address. The teacher plan and the
    // teacher list must both lead to this one object, so a reader that made a copy per reference
    // would fail below.
    auto* konto2 = find(read, TZETLehrerSollIstVergleichDruckformat::StaticDataClass());
    auto* lehrerPlan2 =
        DataCast<TZETLehrerEinzelplanDruckformat>(find(read, TZETLehrerEinzelplanDruckformat::StaticDataClass()));
    auto* lehrerListe2 = DataCast<TZETLehrerVeranstaltungslisteDruckformat>(
        find(read, TZETLehrerVeranstaltungslisteDruckformat::StaticDataClass()));
    auto* klassenPlan2 =
        DataCast<TZETKlassenEinzelplanDruckformat>(find(read, TZETKlassenEinzelplanDruckformat::StaticDataClass()));
    // The references lead to the formats of the file just read.
    EXPECT_EQ(lehrerPlan2->LehrerSollIstVergleich(), konto2);
    EXPECT_EQ(lehrerListe2->Zeitkonto(), konto2);
    EXPECT_EQ(klassenPlan2->Veranstaltungsliste(),
              find(read, TZETKlassenVeranstaltungslisteDruckformat::StaticDataClass()));
    // The collection was added after the 23 built-in formats, so it is the last of the 24 items.
    auto* sammel2 = DataCast<TZETSammeldruckformat>(read->GetItem(23));
    ASSERT_TRUE(sammel2);
    ASSERT_EQ(sammel2->Formate()->Count(), 3);
    EXPECT_EQ(sammel2->Formate()->GetItem(0), find(read, TZETRaumGesamtplanDruckformat::StaticDataClass()));
    EXPECT_EQ(sammel2->Formate()->GetItem(1), klassenPlan2);
    EXPECT_EQ(sammel2->Formate()->GetItem(2), lehrerPlan2);
    // An empty text is the passing answer; when something stands in the way, the text names the
    // format concerned, as the collective format test shows.
    EXPECT_EQ(sammel2->CheckPrintable(), QString());
}

// ---------------------------------------------------------------------------
// Keys that are left out at their stored default

TEST_F(Druckformate, KeysAtTheirStoredDefaultAreLeftOutAndReadBack)
{
    // Two sets of values are at work here: the initial value a new object starts with and the
    // stored default that decides what the file leaves out. For TimeFormat they are 3 and 2, so a
    // new format writes its 3, and a file without the key reads as 2. For ZusatzInfos both are on,
    // so a new format writes nothing.
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    auto* raum = Add<TZETRaumEinzelplanDruckformat>(storage.get(), QStringLiteral("Räume"));
    // A new format: time format 3, paper 0, page break on, additional infos on.
    EXPECT_EQ(raum->TimeFormat(), 3);
    EXPECT_EQ(raum->DMPaper(), 0);
    EXPECT_TRUE(raum->Seitenumbruch());
    EXPECT_TRUE(raum->Zusatzinfos());
    EXPECT_EQ(raum->Veranstaltungsliste(), nullptr);
    QString text = Saved(storage.get());
    EXPECT_TRUE(text.contains(QStringLiteral("<TimeFormat>3</TimeFormat>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<DMPaper>0</DMPaper>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Seitenumbruch>1</Seitenumbruch>")));
    // The plan formats spell this element with a capital I, although the accessor is Zusatzinfos;
    // the list formats further down write "Zusatzinfos". The search is case-sensitive, so the
    // spelling counts.
    EXPECT_FALSE(text.contains(QStringLiteral("<ZusatzInfos>")));
    // Without the closing bracket the search also covers VeranstaltungslisteAufNeuerSeite, so
    // neither the reference nor its page-break flag may appear.
    EXPECT_FALSE(text.contains(QStringLiteral("<Veranstaltungsliste")));
    {
        Storage back = Loaded(text);
        auto* f = DataCast<TZETRaumEinzelplanDruckformat>(back->Formate()->GetItem(0));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->TimeFormat(), 3);
        EXPECT_EQ(f->DMPaper(), 0);
        EXPECT_TRUE(f->Seitenumbruch());
        EXPECT_TRUE(f->Zusatzinfos());
        EXPECT_EQ(f->Veranstaltungsliste(), nullptr);
    }
    // Elements missing from a file read as their stored defaults.
    {
        // Takes out exactly the three keys whose initial value differs from the stored default. A
        // reader that simply left the new object's values alone would give 3, 0 and true below
        // instead of 2, 1 and false.
        QString bare = text;
        for (const char* tag : {"TimeFormat", "DMPaper", "Seitenumbruch"})
            bare = WithoutElement(bare, QString::fromLatin1(tag));
        Storage back = Loaded(bare);
        auto* f = back->Formate()->GetItem(0);
        EXPECT_EQ(f->TimeFormat(), 2);
        EXPECT_EQ(f->DMPaper(), 1);
        EXPECT_FALSE(f->Seitenumbruch());
    }
    // Turns the first half round: TimeFormat moves to its stored default 2 and drops out of the
    // file, while ZusatzInfos leaves its default and is now written as 0.
    raum->SetTimeFormat(2);
    raum->SetZusatzinfos(false);
    text = Saved(storage.get());
    EXPECT_FALSE(text.contains(QStringLiteral("<TimeFormat>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ZusatzInfos>0</ZusatzInfos>")));
    Storage back = Loaded(text);
    auto* f = DataCast<TZETPlanDruckformat>(back->Formate()->GetItem(0));
    EXPECT_EQ(f->TimeFormat(), 2);
    EXPECT_FALSE(f->Zusatzinfos());
}

// The element names directly below a format's item, in file order.
QStringList ItemKeys(const QString& AText, int AnItem)
{
    QStringList keys;
    // Starting at -1 makes the first search begin at 0, and each further round begins one
    // character after the last hit. For AnItem 2 the loop runs three times and stops at the third
    // item.
    int at = -1;
    for (int i = 0; i <= AnItem; ++i)
        at = AText.indexOf(QStringLiteral("\n      <Item Class="), at + 1);
    if (at < 0)
        return keys;
    // Items nested in the format close at a deeper indentation, so the first closing tag at six
    // blanks belongs to this format.
    const int end = AText.indexOf(QStringLiteral("\n      </Item>"), at);
    // Exactly eight blanks before "<" keep out grandchildren, which stand at ten or more. The name
    // can't begin with "/", so the closing tag of an element with children is not counted as a
    // second key.
    const QRegularExpression key(QStringLiteral("\n        <([^\\s>/]+)[ >/]"));
    for (QRegularExpressionMatchIterator it = key.globalMatch(AText.mid(at, end - at)); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

// Decodes as UTF-8 because some element names, such as "ÜberschriftAusrichtung", are not plain
// ASCII.
QStringList Keys(std::initializer_list<const char*> ANames)
{
    QStringList keys;
    for (const char* name : ANames)
        keys << QString::fromUtf8(name);
    return keys;
}

// The key tables of the formats, in their order: a new format writes the
// keys written always or at their initial value; one with every setting
// away from its default writes them all.
TEST_F(Druckformate, FormatsWriteTheirKeysInTableOrder)
{
    // These two keys come first in each object's element, before those of its own class. The
    // expected list is put together in the same order as the file: common, base, plan, ZusatzInfos
    // where it is written, then the keys of the concrete class.
    const QStringList common = Keys({"Changed", "Created"});
    const QStringList baseNew = Keys({"Name", "Background", "DMPaper", "NamePatternHeader", "NamePatternCell",
                                      "PageFooter", "PageHeader", "PageMargins", "PageHeight", "PageWidth",
                                      "PaperSource", "Seitenumbruch", "TimeFormat"});
    // Has 31 keys against the 13 of a new format. The 18 extra ones sit between the others in
    // table order and match the setters called on "all" below, so a new key in the base table
    // needs an entry here and a setter there.
    const QStringList baseAll = Keys(
        {"Name", "Background", "CenterOnPageH", "CenterOnPageV", "DateFormat", "DMPaper", "Grayshading",
         "NamePatternHeader", "NamePatternCell", "PageOrientation", "PageFooter", "PageHeader", "PageMargins",
         "PageHeight", "PageOrder", "PageWidth", "PaperSource", "ReverseTitlesOnEvenPages", "ScaleFactor",
         "ScaleMode", "Seitenumbruch", "WordBreak", "TimeFormat", "PrintLogo", "LogoFileName", "LogoAlignment",
         "CellLinePadding", "LeftPadding", "RightPadding", "TopPadding", "BottomPadding"});
    // Written by a new plan as well as by a changed one, so the same nine keys go into both
    // expectations.
    const QStringList plan = Keys({"Bemerkung", "Infos", "Mittagstrennlinie", "Tagesachse", "Tagestrennlinie",
                                   "Termin", "Titel", "Trennlinien", "Zeitachse"});
    // A new single plan writes none of these five, hence the empty NewKeys of most single plans in
    // the table.
    const QStringList einzelAll =
        Keys({"HeaderLayout", "Veranstaltungsliste", "VeranstaltungslisteAufNeuerSeite", "Legende",
              "LegendeNextPage"});

    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    // One row per plan class, giving what its table adds to the shared keys for a new object and
    // for one with its settings changed.
    struct Case
    {
        TMarletDataClass Class;
        QStringList NewKeys; // after the plan keys
        QStringList AllKeys; // after the plan keys and ZusatzInfos
    };
    // Only Aufsichten is written by a new teacher plan; the reference and its page-break flag
    // appear once they are set. The total plans likewise write their Format key from the start.
    const QStringList lehrerEinzel =
        Keys({"Aufsichten", "LehrerSollIstVergleich", "LehrerSollIstVergleichAufNeuerSeite"});
    const Case cases[] = {
        {TZETKlassenEinzelplanDruckformat::StaticDataClass(), {}, einzelAll},
        {TZETRaumEinzelplanDruckformat::StaticDataClass(), {}, einzelAll},
        {TZETFachEinzelplanDruckformat::StaticDataClass(), {}, einzelAll},
        {TZETSchuelerEinzelplanDruckformat::StaticDataClass(), {}, einzelAll},
        {TZETAufsichtsplanDruckformat::StaticDataClass(), {}, einzelAll},
        {TZETLehrerEinzelplanDruckformat::StaticDataClass(), Keys({"Aufsichten"}), einzelAll + lehrerEinzel},
        {TZETKlassenGesamtplanDruckformat::StaticDataClass(), Keys({"Format"}), Keys({"Format"})},
        {TZETRaumGesamtplanDruckformat::StaticDataClass(), Keys({"Format"}), Keys({"Format"})},
        {TZETFachGesamtplanDruckformat::StaticDataClass(), Keys({"Format"}), Keys({"Format"})},
        {TZETAufsichtsGesamtplanDruckformat::StaticDataClass(), Keys({"Format"}), Keys({"Format"})},
        {TZETLehrerGesamtplanDruckformat::StaticDataClass(), Keys({"Format", "Aufsichten"}),
         Keys({"Format", "Aufsichten"})},
    };
    // These two formats are the targets for the references set below and take items 0 and 1 of the
    // file, which is why the counting starts at item 2.
    auto* liste = Add<TZETKlassenVeranstaltungslisteDruckformat>(storage.get(), QStringLiteral("Liste"));
    auto* konto = Add<TZETLehrerSollIstVergleichDruckformat>(storage.get(), QStringLiteral("Konto"));
    for (const Case& c : cases) {
        // The class object makes the format, so one loop serves all eleven classes. Each round
        // adds two items, the untouched one first: case 0 gives items 2 and 3, case 10 gives items
        // 22 and 23.
        auto* fresh = CheckedDataCast<TZETPlanDruckformat>(c.Class->Create(storage->Formate()));
        storage->Formate()->Add(fresh);
        auto* all = CheckedDataCast<TZETPlanDruckformat>(c.Class->Create(storage->Formate()));
        storage->Formate()->Add(all);
        // Every value from here down to SetZusatzinfos has to differ from its stored default,
        // since a value equal to the default would drop the key and the comparison with baseAll
        // would fail.
        all->SetCenterOnPageH(true);
        all->SetCenterOnPageV(true);
        all->SetDateFormat(2);
        all->SetDMPaper(9);
        all->SetGrayshading(true);
        all->SetPageOrientation(TdxPrinterOrientation::poLandscape);
        all->SetPageOrder(TdxPageOrder::poDownThenOver);
        all->SetReverseTitlesOnEvenPages(true);
        all->SetScaleFactor(80);
        all->SetScaleMode(TdxScaleMode::smFit);
        all->SetWordBreak(true);
        all->SetPrintLogo(true);
        all->SetLogoFileName(QStringLiteral("logo.png"));
        all->SetLogoAlignment(TAlignment::taCenter);
        all->SetCellLinePadding(1);
        all->SetLeftPadding(2);
        all->SetRightPadding(3);
        all->SetTopPadding(4);
        all->SetBottomPadding(5);
        all->SetZusatzinfos(false);
        // DataCast gives null for the total plans, which lack these settings. The teacher plan
        // passes this test and the next one, and so writes the five shared single-plan keys
        // followed by its own three.
        if (auto* e = DataCast<TZETEinzelplanDruckformat>(all)) {
            e->SetUeberschriftLayout(TZETUeberschriftLayout::hBezeichnung);
            e->SetVeranstaltungsliste(liste);
            e->SetVeranstaltungslisteAufNeuerSeite(true);
            e->SetLegende(true);
            e->SetLegendeNextPage(true);
        }
        if (auto* l = DataCast<TZETLehrerEinzelplanDruckformat>(all)) {
            l->SetLehrerSollIstVergleich(konto);
            l->SetLehrerSollIstVergleichAufNeuerSeite(true);
        }
    }
    const QString text = Saved(storage.get());
    // Must follow the order in which the formats were added: two for the references, then a new
    // and a changed one for each case.
    int item = 2;
    for (const Case& c : cases) {
        // Adds the class name to a failure message, since the comparisons sit in a loop and the
        // line alone would not tell which class failed.
        SCOPED_TRACE(c.Class->PublicClassName);
        EXPECT_EQ(ItemKeys(text, item++), common + baseNew + plan + c.NewKeys);
        EXPECT_EQ(ItemKeys(text, item++), common + baseAll + plan + Keys({"ZusatzInfos"}) + c.AllKeys);
    }
}

// The element names directly below the first element ATag that stands at
// AnIndent blanks after AFrom.
QStringList ChildKeys(const QString& AText, int AnIndent, const QString& ATag, int AFrom = 0)
{
    const QString pad(AnIndent, ' ');
    const int at = AText.indexOf(QStringLiteral("\n%1<%2 ").arg(pad, ATag), AFrom);
    // Gives a list with a telling entry instead of an empty one, so that a missing element can't
    // pass for an element without keys and the failure names the tag.
    if (at < 0)
        return {QStringLiteral("<missing %1>").arg(ATag)};
    const int end = AText.indexOf(QStringLiteral("\n%1</%2>").arg(pad, ATag), at);
    QStringList keys;
    const QRegularExpression key(QStringLiteral("\n%1  <([^\\s>/]+)[ >/]").arg(pad));
    for (QRegularExpressionMatchIterator it = key.globalMatch(AText.mid(at, end - at)); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

// The settings objects of a new teacher single plan, each with the keys of
// its table that a new object writes.
TEST_F(Druckformate, SettingsObjectsWriteTheirKeysInTableOrder)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    Add<TZETLehrerEinzelplanDruckformat>(storage.get(), QStringLiteral("Lehrer"));
    const QString text = Saved(storage.get());
    const QStringList common = Keys({"Changed", "Created"});
    // Shared by the content lines of an appointment. Klasse, Lehrer, Raum and Fach add a Format
    // key after these five; Woche and Befristung end here.
    const QStringList line = Keys({"Ausrichtung", "Schriftfarbe", "Schriftstil", "Sichtbar", "Zeile"});
    const QStringList trennlinie = Keys({"Sichtbar", "Farbe", "Position"});
    const QStringList schrift = Keys({"Schriftart"});
    // Indent is the depth at which the element itself stands: 8 for an object directly in the
    // format, 10 for Inhalte inside Termin and 12 for the lines inside Inhalte.
    struct Case
    {
        const char* Tag;
        int Indent;
        QStringList Keys;
    };
    // An empty key list, as for PageMargins, means that only Changed and Created are expected,
    // because the margins still have the values that are left out.
    const Case cases[] = {
        {"Background", 8, Keys({"BkColor", "Brush", "Mode", "PictureMode"})},
        {"PageFooter", 8,
         Keys({"Background", "Font", "LeftTitle", "LeftTextAlignY", "CenterTitle", "CenterTextAlignY", "RightTitle",
               "RightTextAlignY"})},
        {"PageMargins", 8, {}},
        {"Bemerkung", 8, schrift},
        {"Infos", 8, schrift},
        {"Titel", 8, schrift},
        {"Mittagstrennlinie", 8, trennlinie},
        {"Tagestrennlinie", 8, trennlinie},
        {"Trennlinien", 8, trennlinie},
        {"Tagesachse", 8, Keys({"Ausrichtung", "ErsterTag", "Format", "Hintergrund", "LetzterTag", "Schriftart"})},
        {"Zeitachse", 8,
         Keys({"Ausrichtung", "Farbe", "Format", "PositionBisMax", "PositionBisMin", "PositionVon", "Schriftart"})},
        {"Termin", 8,
         Keys({"Farbe", "FarbeAusPlan", "FarbeKeinTermin", "Inhalte", "Schriftart", "SperrungenFarbe",
               "SperrungenSichtbar", "Zeitgleiche"})},
        {"Inhalte", 10,
         Keys({"Klasse", "Lehrer", "Raum", "Fach", "Woche", "Veranstaltung", "Block", "Periode", "Zeit", "Titel",
               "Bemerkung", "Befristung", "WordBreak"})},
        {"Klasse", 12, line + Keys({"Format"})},
        {"Lehrer", 12, line + Keys({"Format"})},
        {"Raum", 12, line + Keys({"Format"})},
        {"Fach", 12, line + Keys({"Format"})},
        {"Woche", 12, line},
        {"Befristung", 12, line},
        {"Aufsichten", 8, Keys({"Ausrichtung", "Farbe", "Schriftart", "Sichtbar"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChildKeys(text, c.Indent, QString::fromLatin1(c.Tag)), common + c.Keys) << c.Tag;
    // The margins at their initial 12700 and a new header leave nothing out
    // that the table writes always.
    EXPECT_EQ(ChildKeys(text, 8, QStringLiteral("PageHeader")), ChildKeys(text, 8, QStringLiteral("PageFooter")));
}

// The text of the element AChild directly below the first element AParent
// at AnIndent blanks.
QString ChildValue(const QString& AText, int AnIndent, const QString& AParent, const QString& AChild)
{
    const QString pad(AnIndent, ' ');
    const int at = AText.indexOf(QStringLiteral("\n%1<%2").arg(pad, AParent));
    if (at < 0)
        return QStringLiteral("<missing %1>").arg(AParent);
    // Matches plain text content only; an element with children or attributes does not fit and
    // counts as missing.
    const QRegularExpression value(QStringLiteral("\n%1  <%2>([^<]*)</%2>").arg(pad, AChild));
    const QRegularExpressionMatch m = value.match(AText, at);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<missing %1/%2>").arg(AParent, AChild);
}

// A new teacher single plan stores the initial values of the tables.
TEST_F(Druckformate, NewPlanFormatStoresTheInitialValues)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    Add<TZETLehrerEinzelplanDruckformat>(storage.get(), QStringLiteral("Lehrer"));
    const QString text = Saved(storage.get());
    struct Case
    {
        int Indent;
        const char* Parent;
        const char* Child;
        const char* Value;
    };
    // The values are compared as the text in the file: flags as 0 or 1 and colours as decimal
    // numbers with red in the lowest byte. So 65535 is 0x00FFFF, red and green full, which is
    // yellow, and 15780518 is 0xF0CAA6 with blue 0xF0, green 0xCA and red 0xA6.
    const Case cases[] = {
        {6, "Item", "Name", "Lehrer"},
        {6, "Item", "DMPaper", "0"},
        {6, "Item", "PageHeight", "0"},
        {6, "Item", "PageWidth", "0"},
        {6, "Item", "PaperSource", "0"},
        {6, "Item", "Seitenumbruch", "1"},
        {6, "Item", "TimeFormat", "3"},
        {8, "Background", "BkColor", "16777215"},
        {8, "Background", "Mode", "0"},
        {8, "Background", "PictureMode", "0"}, // ppmCenter
        {8, "PageFooter", "LeftTextAlignY", "0"},
        {8, "Tagesachse", "Ausrichtung", "0"},
        {8, "Tagesachse", "ErsterTag", "1"},
        {8, "Tagesachse", "Format", "dd"},
        {8, "Tagesachse", "Hintergrund", "15780518"}, // 0xF0CAA6
        {8, "Tagesachse", "LetzterTag", "6"},
        {8, "Zeitachse", "Farbe", "15780518"},
        {8, "Zeitachse", "Format", "0"},
        {8, "Zeitachse", "PositionBisMax", "10"},
        {8, "Zeitachse", "PositionBisMin", "10"},
        {8, "Zeitachse", "PositionVon", "1"},
        {8, "Termin", "Farbe", "16777215"},
        {8, "Termin", "FarbeAusPlan", "1"},
        {8, "Termin", "FarbeKeinTermin", "15780518"},
        {8, "Termin", "SperrungenFarbe", "8421504"}, // 0x808080
        {8, "Termin", "SperrungenSichtbar", "1"},
        {8, "Termin", "Zeitgleiche", "0"},
        {8, "Trennlinien", "Sichtbar", "1"},
        {8, "Trennlinien", "Farbe", "0"},
        {8, "Trennlinien", "Position", "0"},
        {8, "Aufsichten", "Farbe", "65535"}, // yellow
        {8, "Aufsichten", "Sichtbar", "0"},
        {10, "Inhalte", "WordBreak", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChildValue(text, c.Indent, QString::fromLatin1(c.Parent), QString::fromLatin1(c.Child)),
                  QString::fromUtf8(c.Value))
            << c.Parent << "/" << c.Child;
    // The fonts are checked on the reloaded objects, not as text, which also shows that the
    // initial fonts survive the file.
    Storage back = Loaded(text);
    auto* f = DataCast<TZETLehrerEinzelplanDruckformat>(back->Formate()->GetItem(0));
    ASSERT_TRUE(f);
    // The braces hold name, colour, size and style in that order. The extra parentheses are needed
    // because the preprocessor would take the commas inside the braces as separators between macro
    // arguments.
    EXPECT_EQ(f->Titel()->Schriftart(), (platform::TFont{QStringLiteral("Arial"), 0, 12, 1}));
    EXPECT_EQ(f->Infos()->Schriftart(), (platform::TFont{QStringLiteral("Arial"), 0, 8, 0}));
    EXPECT_EQ(f->Bemerkung()->Schriftart(), (platform::TFont{QStringLiteral("Arial"), 0, 8, 0}));
    EXPECT_EQ(f->Tagesachse()->Schriftart().Size, 8);
    EXPECT_EQ(f->Tagesachse()->Schriftart().Style, 1);
}

TEST_F(Druckformate, FontsKeepFamilySizeStyleAndColour)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    auto* plan = Add<TZETFachGesamtplanDruckformat>(storage.get(), QStringLiteral("Fach"));
    // The three colour bytes differ from each other, so a swapped byte order would show, and the
    // style sets its four lowest bits together. The same font goes through three different owners,
    // the title, the page footer and the appointment, each with its own property.
    const platform::TFont font{QStringLiteral("DejaVu Serif"), 0x123456, 13, 0x0F};
    plan->Titel()->SetSchriftart(font);
    plan->PageFooter()->SetFont(font);
    plan->Termin()->SetSchriftart(font);
    Storage back = Loaded(Saved(storage.get()));
    auto* plan2 = DataCast<TZETFachGesamtplanDruckformat>(back->Formate()->GetItem(0));
    ASSERT_TRUE(plan2);
    EXPECT_EQ(plan2->Titel()->Schriftart(), font);
    EXPECT_EQ(plan2->PageFooter()->Font(), font);
    EXPECT_EQ(plan2->Termin()->Schriftart(), font);
}

// The list and collective formats, their tables, columns and infos write the
// keys of their tables in order.
TEST_F(Druckformate, ListFormatsWriteTheirKeysInTableOrder)
{
    const QStringList common = Keys({"Changed", "Created"});
    // Unlike the plan formats, a new list format writes no Seitenumbruch; the rest of the base
    // keys are the same as for a new plan.
    const QStringList base =
        Keys({"Name", "Background", "DMPaper", "NamePatternHeader", "NamePatternCell", "PageFooter", "PageHeader",
              "PageMargins", "PageHeight", "PageWidth", "PaperSource", "TimeFormat"});
    const QStringList table = Keys({"Ausrichtung", "Schriftart", "Spalten", "ÜberschriftAusrichtung",
                                    "ÜberschriftHintergrundfarbe", "ÜberschriftSchriftart"});
    // Index 5 puts HeaderLayout between ÜberschriftHintergrundfarbe at 4 and
    // ÜberschriftSchriftart, which moves to 6. Only the event lists and the course list have this
    // key in their table.
    QStringList eventTable = table;
    eventTable.insert(5, QStringLiteral("HeaderLayout"));
    const QStringList column = Keys({"Inhalt", "Überschrift"});
    // TableKeys left empty marks a format without a table, here the collective format; the loop
    // then skips the checks below the item.
    struct Case
    {
        TMarletDataClass Class;
        QStringList Keys;
        QStringList TableKeys;
    };
    // Here the element is spelled "Zusatzinfos" and is written by a new format, in contrast to the
    // plans' "ZusatzInfos", which a new plan leaves out.
    const QStringList eventList = Keys({"Infos", "Tabelle", "Titel", "Zusatzinfos", "Kontoinfos"});
    const QStringList substitutionList = Keys({"Bemerkung", "Infos", "Tabelle", "Titel"});
    const Case cases[] = {
        {TZETLehrerSollIstVergleichDruckformat::StaticDataClass(), Keys({"Infos", "Tabelle", "Titel"}), table},
        {TZETKlassenVeranstaltungslisteDruckformat::StaticDataClass(), eventList, eventTable},
        {TZETLehrerVeranstaltungslisteDruckformat::StaticDataClass(), eventList, eventTable},
        {TZETRaumVeranstaltungslisteDruckformat::StaticDataClass(), eventList, eventTable},
        {TZETFachVeranstaltungslisteDruckformat::StaticDataClass(), eventList, eventTable},
        {TZETKurslisteDruckformat::StaticDataClass(), eventList, eventTable},
        {TZETKlassenVertretungslisteDruckformat::StaticDataClass(), substitutionList, table},
        {TZETLehrerVertretungslisteDruckformat::StaticDataClass(), substitutionList, table},
        {TZETVertretungslehrerlisteDruckformat::StaticDataClass(), substitutionList, table},
        {TZETTagesvertretungslisteNachKlassenDruckformat::StaticDataClass(), substitutionList, table},
        {TZETTagesvertretungslisteNachLehrerDruckformat::StaticDataClass(), substitutionList, table},
        {TZETTagesvertretungslisteNachStundenDruckformat::StaticDataClass(), substitutionList, table},
        {TZETSammeldruckformat::StaticDataClass(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Class->PublicClassName);
        // Each class gets a storage of its own, so item 0 and the first Tabelle, Titel and Infos
        // in the text belong to the class under test. The file itself is overwritten from round to
        // round.
        Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
        storage->Formate()->Add(CheckedDataCast<TZETDruckformat>(c.Class->Create(storage->Formate())));
        const QString text = Saved(storage.get());
        EXPECT_EQ(ItemKeys(text, 0), common + base + c.Keys);
        if (c.TableKeys.isEmpty())
            continue;
        EXPECT_EQ(ChildKeys(text, 8, QStringLiteral("Tabelle")), common + c.TableKeys);
        // The columns lie inside the table, so the first item at 14 blanks is the first column.
        // Checking one is enough for the key order.
        EXPECT_EQ(ChildKeys(text, 14, QStringLiteral("Item")), common + column);
        EXPECT_EQ(ChildKeys(text, 8, QStringLiteral("Titel")), common + Keys({"Schriftart"}));
        // The substitution lists' infos follow below.
        if (!c.Keys.contains(QStringLiteral("Bemerkung"))) {
            EXPECT_EQ(ChildKeys(text, 8, QStringLiteral("Infos")), common + Keys({"Schriftart"}));
        }
    }
    // The substitution-list infos.
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    // One substitution list stands for the others here. Its infos carry the two headings for
    // missing classes and teachers ahead of the font.
    Add<TZETLehrerVertretungslisteDruckformat>(storage.get(), QStringLiteral("V"));
    EXPECT_EQ(ChildKeys(Saved(storage.get()), 8, QStringLiteral("Infos")),
              common + Keys({"FehlendeKlassenUeberschrift", "FehlendeLehrerUeberschrift", "Schriftart"}));
}

TEST_F(Druckformate, SubstitutionListColumnsAndMissingHeadings)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    auto* liste = Add<TZETKlassenVertretungslisteDruckformat>(storage.get(), QStringLiteral("Vertretungen"));
    auto* spalten = liste->Tabelle()->Spalten();
    // The 25 initial columns stand in the order of their contents, ordinal 0 to 24, so index and
    // ordinal agree until columns are moved or removed.
    ASSERT_EQ(spalten->Count(), 25);
    for (int32_t i = 0; i < 25; ++i)
        EXPECT_EQ(spalten->GetItem(i)->InhaltOrdinal(), i);
    EXPECT_EQ(liste->Infos()->FehlendeKlassenUeberschrift(), QStringLiteral("Fehlende Klassen"));

    QString text = Saved(storage.get());
    // Cuts out the Spalten element before counting, because the format itself is also written as
    // an "<Item " and would raise the count to 26.
    const int spaltenAt = text.indexOf(QStringLiteral("<Spalten>"));
    ASSERT_GE(spaltenAt, 0);
    const QString spaltenText = text.mid(spaltenAt, text.indexOf(QStringLiteral("</Spalten>")) - spaltenAt);
    EXPECT_EQ(spaltenText.count(QStringLiteral("<Item ")), 25);

    // All columns removed and the heading cleared: neither is written, and
    // both read back empty rather than as their initial values.
    while (spalten->Count() > 0)
        spalten->Delete(spalten->Count() - 1);
    // A new format starts with 25 columns and the heading "Fehlende Klassen", yet the file says
    // nothing about either once they are empty. The reader must therefore take a missing element
    // as empty and clear what the new object brought along, or removed columns would return with
    // the next load.
    liste->Infos()->SetFehlendeKlassenUeberschrift(QString());
    text = Saved(storage.get());
    EXPECT_FALSE(text.contains(QStringLiteral("<Spalten>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<FehlendeKlassenUeberschrift>")));
    Storage back = Loaded(text);
    auto* f = DataCast<TZETKlassenVertretungslisteDruckformat>(back->Formate()->GetItem(0));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Tabelle()->Spalten()->Count(), 0);
    EXPECT_EQ(f->Infos()->FehlendeKlassenUeberschrift(), QString());
}

TEST_F(Druckformate, ColumnContentChangeTakesItsCaption)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    auto* konto = Add<TZETLehrerSollIstVergleichDruckformat>(storage.get(), QStringLiteral("Konto"));
    auto* spalte = konto->Tabelle()->Spalten()->GetItem(0);
    ASSERT_EQ(spalte->InhaltOrdinal(), uint8_t(TZETLehrerSollIstVergleichSpalteninhalt::lsivKuerzel));
    // Setting the content to the value it already has must leave a caption typed by the user
    // alone. A real change replaces it, here "Wer" by the new content's own caption "Grund".
    spalte->SetÜberschrift(QStringLiteral("Wer"));
    spalte->SetInhalt(TZETLehrerSollIstVergleichSpalteninhalt::lsivKuerzel);
    EXPECT_EQ(spalte->Überschrift(), QStringLiteral("Wer"));
    spalte->SetInhalt(TZETLehrerSollIstVergleichSpalteninhalt::lsivGrund);
    EXPECT_EQ(spalte->Überschrift(), QStringLiteral("Grund"));
}

TEST_F(Druckformate, SystemColoursOfFontsReadBackBlackWhereTheFormatSaysSo)
{
    // The top bit is set, so this is a reference to a system colour and not a red, green and blue
    // value. The cast is needed because the number is negative as an int32_t.
    constexpr int32_t clWindowTextSystem = int32_t(0x80000008u);
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    auto* plan = Add<TZETKlassenEinzelplanDruckformat>(storage.get(), QStringLiteral("Plan"));
    auto* vertretung = Add<TZETLehrerVertretungslisteDruckformat>(storage.get(), QStringLiteral("Vertretung"));
    auto* veranstaltung = Add<TZETRaumVeranstaltungslisteDruckformat>(storage.get(), QStringLiteral("Liste"));
    // Takes the font by value and changes only the colour, so the name, size and style stay as the
    // format set them up.
    auto withSystemColour = [&](platform::TFont AFont) {
        AFont.Color = clWindowTextSystem;
        return AFont;
    };
    plan->PageHeader()->SetFont(withSystemColour(plan->PageHeader()->Font()));
    plan->Titel()->SetSchriftart(withSystemColour(plan->Titel()->Schriftart()));
    vertretung->Tabelle()->SetÜberschriftSchriftart(withSystemColour(vertretung->Tabelle()->ÜberschriftSchriftart()));
    veranstaltung->Tabelle()->SetÜberschriftSchriftart(
        withSystemColour(veranstaltung->Tabelle()->ÜberschriftSchriftart()));

    // After the round trip the system colour has become black in the page header, the plan title
    // and the table heading of the substitution list. The table heading of the event list keeps
    // it, so the rule belongs to the single property and not to fonts in general.
    Storage back = Loaded(Saved(storage.get()));
    auto* plan2 = DataCast<TZETKlassenEinzelplanDruckformat>(back->Formate()->GetItem(0));
    auto* vertretung2 = DataCast<TZETLehrerVertretungslisteDruckformat>(back->Formate()->GetItem(1));
    auto* veranstaltung2 = DataCast<TZETRaumVeranstaltungslisteDruckformat>(back->Formate()->GetItem(2));
    ASSERT_TRUE(plan2 && vertretung2 && veranstaltung2);
    EXPECT_EQ(plan2->PageHeader()->Font().Color, clBlack);
    EXPECT_EQ(plan2->Titel()->Schriftart().Color, clBlack);
    EXPECT_EQ(vertretung2->Tabelle()->ÜberschriftSchriftart().Color, clBlack);
    EXPECT_EQ(veranstaltung2->Tabelle()->ÜberschriftSchriftart().Color, clWindowTextSystem);
}

// ---------------------------------------------------------------------------
// Initial contents, copies and references

TEST_F(Druckformate, InitialContentLinesAndCopiesKeepReferences)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    auto* raum = Add<TZETRaumEinzelplanDruckformat>(storage.get(), QStringLiteral("Raum"));
    TZETPlanTermininhalte* inhalte = raum->Termin()->Inhalte();
    EXPECT_TRUE(inhalte->Klasse()->Sichtbar());
    EXPECT_EQ(inhalte->Klasse()->Zeile(), 0);
    EXPECT_TRUE(inhalte->Lehrer()->Sichtbar());
    EXPECT_EQ(inhalte->Lehrer()->Zeile(), 1);
    EXPECT_TRUE(inhalte->Fach()->Sichtbar());
    EXPECT_EQ(inhalte->Fach()->Zeile(), 2);
    EXPECT_FALSE(inhalte->Raum()->Sichtbar());

    auto* aufsicht = Add<TZETAufsichtsplanDruckformat>(storage.get(), QStringLiteral("Aufsicht"));
    TZETPlanTermininhalte* keine = aufsicht->Termin()->Inhalte();
    // The casts bring the four lines with classes of their own to the common base, because the
    // braces need elements of one type.
    for (TZETPlanTermininhalt* line : {static_cast<TZETPlanTermininhalt*>(keine->Klasse()),
                                       static_cast<TZETPlanTermininhalt*>(keine->Lehrer()),
                                       static_cast<TZETPlanTermininhalt*>(keine->Raum()),
                                       static_cast<TZETPlanTermininhalt*>(keine->Fach()), keine->Woche(),
                                       keine->Veranstaltung(), keine->Block()})
        EXPECT_FALSE(line->Sichtbar());

    auto* konto = Add<TZETLehrerSollIstVergleichDruckformat>(storage.get(), QStringLiteral("Konto"));
    auto* lehrer = Add<TZETLehrerEinzelplanDruckformat>(storage.get(), QStringLiteral("Lehrer"));
    lehrer->SetLehrerSollIstVergleich(konto);
    // This copy has no owning list and is freed by its smart pointer at the end of the test.
    // Assign takes over the reference itself, so the copy points to the same account format as the
    // original and not to a duplicate.
    TMarletDataPtr<TZETLehrerEinzelplanDruckformat> copy(NewDataObject<TZETLehrerEinzelplanDruckformat>());
    copy->Assign(lehrer);
    EXPECT_EQ(copy->Name(), QStringLiteral("Lehrer"));
    EXPECT_EQ(copy->LehrerSollIstVergleich(), konto);
}

TEST_F(Druckformate, FreeingAFormatDropsTheReferencesToIt)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    // The order fixes the indices used below: account 0, teacher plan 1, list 2, class plan 3,
    // collection 4.
    auto* konto = Add<TZETLehrerSollIstVergleichDruckformat>(storage.get(), QStringLiteral("Konto"));
    auto* lehrer = Add<TZETLehrerEinzelplanDruckformat>(storage.get(), QStringLiteral("Lehrer"));
    auto* liste = Add<TZETLehrerVeranstaltungslisteDruckformat>(storage.get(), QStringLiteral("Liste"));
    auto* klasse = Add<TZETKlassenGesamtplanDruckformat>(storage.get(), QStringLiteral("Klasse"));
    auto* sammel = Add<TZETSammeldruckformat>(storage.get(), QStringLiteral("Sammlung"));
    lehrer->SetLehrerSollIstVergleich(konto);
    liste->SetZeitkonto(konto);
    sammel->AddFormat(klasse);
    sammel->AddFormat(lehrer);

    lehrer->SetVeranstaltungsliste(liste);
    // Index 0 is the account, referred to by the teacher plan and by the list; both references
    // must become null. The konto pointer is not to be used from here on.
    storage->Formate()->Delete(0); // the time account
    EXPECT_EQ(lehrer->LehrerSollIstVergleich(), nullptr);
    EXPECT_EQ(liste->Zeitkonto(), nullptr);
    // Only references to the freed format are cleared; the teacher plan's reference to its list
    // stays.
    EXPECT_EQ(lehrer->Veranstaltungsliste(), liste);
    storage->Formate()->Remove(klasse);
    // A collection loses the freed member altogether instead of keeping an empty place, so the
    // teacher plan moves from index 1 to 0.
    ASSERT_EQ(sammel->Formate()->Count(), 1);
    EXPECT_EQ(sammel->Formate()->GetItem(0), lehrer);
    // A duplicate made for a dialog stands in no storage: freeing it leaves
    // the stored references alone.
    {
        // The inner block frees the copy before the check that follows it. Because copies share
        // references with their original, freeing one must not be taken for the removal of a
        // stored format.
        TMarletDataPtr<TZETLehrerVeranstaltungslisteDruckformat> copy(
            NewDataObject<TZETLehrerVeranstaltungslisteDruckformat>());
        copy->Assign(liste);
    }
    EXPECT_EQ(lehrer->Veranstaltungsliste(), liste);
    storage->Formate()->Remove(liste);
    EXPECT_EQ(lehrer->Veranstaltungsliste(), nullptr);

    // The file written afterwards holds no dangling references.
    Storage back = Loaded(Saved(storage.get()));
    // Account, class plan and list are gone, which leaves the teacher plan at 0 and the collection
    // at 1.
    ASSERT_EQ(back->Formate()->Count(), 2);
    auto* lehrer2 = DataCast<TZETLehrerEinzelplanDruckformat>(back->Formate()->GetItem(0));
    ASSERT_TRUE(lehrer2);
    EXPECT_EQ(lehrer2->LehrerSollIstVergleich(), nullptr);
    EXPECT_EQ(lehrer2->Veranstaltungsliste(), nullptr);
    EXPECT_EQ(DataCast<TZETSammeldruckformat>(back->Formate()->GetItem(1))->Formate()->Count(), 1);
}

TEST_F(Druckformate, CollectiveFormatRefusesWhatItCannotPrintWhenItIsMade)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    // The indices are plan 0, list 1, the other collection 2 and this collection 3; the last one
    // is used again after the reload.
    auto* plan = Add<TZETFachEinzelplanDruckformat>(storage.get(), QStringLiteral("Fächer"));
    auto* liste = Add<TZETFachVeranstaltungslisteDruckformat>(storage.get(), QStringLiteral("Fachliste"));
    auto* andere = Add<TZETSammeldruckformat>(storage.get(), QStringLiteral("Andere"));
    auto* sammel = Add<TZETSammeldruckformat>(storage.get(), QStringLiteral("Sammlung"));
    sammel->AddFormat(plan);
    // Three refusals are tried: a list format, another collection and a null pointer. The casts
    // give the braces one element type.
    for (TZETDruckformat* refused : {static_cast<TZETDruckformat*>(liste), static_cast<TZETDruckformat*>(andere),
                                     static_cast<TZETDruckformat*>(nullptr)}) {
        // A try block takes the place of EXPECT_THROW because the message is examined too. It has
        // to name the refused format, except for null, which has no name to give.
        try {
            sammel->AddFormat(refused);
            ADD_FAILURE() << "accepted";
        } catch (const EZETDruckformatError& E) {
            EXPECT_FALSE(E.Message().isEmpty());
            if (refused) {
                EXPECT_TRUE(E.Message().contains(refused->Name())) << E.Message().toStdString();
            }
        }
    }
    // The refused calls must leave the collection as it was, with the plan as its single member.
    EXPECT_EQ(sammel->Formate()->Count(), 1);
    EXPECT_EQ(TZETSammeldruckformat::CheckSammelbar(plan), QString());
    EXPECT_EQ(sammel->CheckPrintable(), QString());

    // A file that slipped a list format into a collection is caught before printing.
    QString text = Saved(storage.get());
    // Gives the start of the item tag with class and ID. A format's own item and a reference to it
    // begin with the same text, so the result can be used to find and to replace a reference.
    auto itemOf = [&](const char* AClass) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<Item Class=\"%1\" ID=\"[^\"]+\"").arg(QLatin1String(AClass)))
                .match(text);
        EXPECT_TRUE(m.hasMatch()) << AClass;
        return m.captured(0);
    };
    const QString planRef = itemOf("FachEinzelplan");
    const QString listRef = itemOf("FachVeranstaltungsliste");
    // The last mention of the plan is the collection's reference to it.
    const int refAt = text.lastIndexOf(planRef);
    // Makes sure the plan occurs twice, once as a format and once as a reference. With a single
    // occurrence the replacement below would change the format's own item.
    ASSERT_GT(refAt, text.indexOf(planRef));
    // Replaces by position, so only the reference in the collection changes. The file now holds
    // what AddFormat would have refused.
    text.replace(refAt, planRef.size(), listRef);
    Storage back = Loaded(text);
    // The load takes the file as it is; it is CheckPrintable that reports the list format by name.
    auto* sammel2 = DataCast<TZETSammeldruckformat>(back->Formate()->GetItem(3));
    ASSERT_TRUE(sammel2);
    EXPECT_TRUE(sammel2->CheckPrintable().contains(QStringLiteral("Fachliste")));
}

// ---------------------------------------------------------------------------
// Release rule

TEST_F(Druckformate, SupervisionPlansOfEarlierReleasesComeBackInitial)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    // Name and Zusatzinfos are both moved away from their initial values, so the checks can tell a
    // plan that was read in full from one that came back initial.
    auto* aufsicht = Add<TZETAufsichtsplanDruckformat>(storage.get(), QStringLiteral("Pausenaufsicht"));
    aufsicht->SetZusatzinfos(false);
    Add<TZETKlassenEinzelplanDruckformat>(storage.get(), QStringLiteral("Klassen"));
    const QString text = Saved(storage.get());
    const QString release = QStringLiteral("<DataformatRelease>6.0.173</DataformatRelease>");
    // Without this check a changed release text would turn the replacement below into a no-op, and
    // each case would test the current release.
    ASSERT_TRUE(text.contains(release));

    struct Case
    {
        const char* Release; // nullptr: no element
        bool Full;
    };
    // The limit for supervision plans lies between 6.0.166 and 6.0.167. From 6.0.167 on they are
    // read in full; with an earlier release, or none at all, they come back with initial settings.
    for (const Case& c : {Case{"6.0.166", false}, Case{nullptr, false}, Case{"6.0.167", true},
                          Case{"6.0.170", true}}) {
        QString old = text;
        // For nullptr the whole element is replaced by nothing, which gives a file that states no
        // release.
        old.replace(release, c.Release ? QStringLiteral("<DataformatRelease>%1</DataformatRelease>")
                                             .arg(QLatin1String(c.Release))
                                       : QString());
        Storage back = Loaded(old);
        SCOPED_TRACE(c.Release ? c.Release : "none");
        EXPECT_EQ(back->DataformatVersion(), c.Release ? QString::fromLatin1(c.Release) : QString());
        auto* f = DataCast<TZETAufsichtsplanDruckformat>(back->Formate()->GetItem(0));
        ASSERT_TRUE(f);
        // The ID survives even when the settings are dropped, so references to the plan can still
        // find it.
        EXPECT_EQ(f->ID(), aufsicht->ID());
        EXPECT_EQ(f->Name(), c.Full ? QStringLiteral("Pausenaufsicht") : QStringLiteral("Aufsichtsplan"));
        // Saved as off: read in full it stays off, so Full true gives false; set back to its
        // initial value it is on.
        EXPECT_EQ(f->Zusatzinfos(), !c.Full);
        // Other formats are read in full whatever the release.
        EXPECT_EQ(back->Formate()->GetItem(1)->Name(), QStringLiteral("Klassen"));
        // Saved again, the file states this program's release.
        EXPECT_TRUE(Saved(back.get()).contains(release));
    }
}

// ---------------------------------------------------------------------------
// Template, import, damage, saving

TEST_F(Druckformate, TemplateStandsInForAMissingFileWhichTheFirstSaveWrites)
{
    // The "user" folder does not exist yet and the test does not make it, so the first save has to
    // create the folder along with the file.
    const QString user = Path(QStringLiteral("user/Tesmar.pfm"));
    const QString templ = Path(QStringLiteral("Templates/Tesmar.pfm"));
    {
        // Neither file (a fresh installation): no error, the built-in
        // formats, one of each kind, and nothing written yet.
        Storage storage = NewStorage(user);
        storage->LoadFromFile(user);
        ASSERT_EQ(storage->Formate()->Count(), 23);
        EXPECT_EQ(storage->Formate()->GetItem(0)->Name(), QStringLiteral("Klassen Einzelplan"));
        EXPECT_EQ(storage->FileName(), user);
        EXPECT_FALSE(storage->Modified());
        EXPECT_FALSE(QFile::exists(user));
    }
    {
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Templates"))));
        // The template is an ordinary print-format file, written here through a storage that has
        // the template's path as its own file name.
        Storage maker = NewStorage(templ);
        Add<TZETRaumGesamtplanDruckformat>(maker.get(), QStringLiteral("Aus der Vorlage"));
        maker->SaveToFile();
    }
    // Taken before the load so that the comparison after the save can show the template was not
    // written to.
    const QString templText = ReadText(templ);
    Storage storage = NewStorage(user);
    // Has to be set before LoadFromFile, which turns to the template when the user's file is
    // missing.
    storage->SetTemplateFileName(templ);
    storage->LoadFromFile(user);
    // With a template present its single format is used and the 23 built-in ones stay out.
    ASSERT_EQ(storage->Formate()->Count(), 1);
    EXPECT_EQ(storage->Formate()->GetItem(0)->Name(), QStringLiteral("Aus der Vorlage"));
    // The storage keeps the user's name although the contents came from the template; otherwise
    // the next save would overwrite the template.
    EXPECT_EQ(storage->FileName(), user);
    Add<TZETFachGesamtplanDruckformat>(storage.get(), QStringLiteral("Neu"));
    storage->SaveToFile();
    EXPECT_TRUE(QFile::exists(user));
    EXPECT_EQ(ReadText(templ), templText);
    Storage back = NewStorage(user);
    back->LoadFromFile(user);
    // The user's file holds both the template's format and the one added afterwards, so from now
    // on it stands on its own.
    EXPECT_EQ(back->Formate()->Count(), 2);
}

TEST_F(Druckformate, ImportOverwritesFormatsOfTheSameIdAndAppendsTheOthers)
{
    Storage main = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    // A load replaces every object: only the IDs are kept across it.
    const TMarletGuid aID = Add<TZETKlassenEinzelplanDruckformat>(main.get(), QStringLiteral("A"))->ID();
    Add<TZETLehrerGesamtplanDruckformat>(main.get(), QStringLiteral("B"));
    main->SaveToFile();

    // The other file: A with other settings, and a new format referring to A.
    Storage other = NewStorage(Path(QStringLiteral("andere.pfm")));
    // Creating the format with a given ID makes it the same format as A for the import, whatever
    // its name and settings are.
    auto* a2 = NewDataObject<TZETKlassenEinzelplanDruckformat>(other->Formate(), aID);
    a2->SetName(QStringLiteral("A neu"));
    a2->SetTimeFormat(1);
    other->Formate()->Add(a2);
    auto* sammel = Add<TZETSammeldruckformat>(other.get(), QStringLiteral("S"));
    sammel->AddFormat(a2);
    const TMarletGuid sammelID = sammel->ID();
    other->SaveToFile();

    // The import takes its formats from a storage read from disk, so the collection's reference to
    // A has already passed through a file once.
    Storage imported = NewStorage(Path(QStringLiteral("andere.pfm")));
    imported->LoadFromFile(Path(QStringLiteral("andere.pfm")));
    main->Formate()->Import(imported->Formate());
    // Saving and loading again checks what the import left behind in the file as well as in
    // memory. It also replaces the objects in main, so the formats are fetched anew below.
    main->SaveToFile();
    main->LoadFromFile(main->FileName());

    TZETDruckformatliste* list = main->Formate();
    // A is overwritten in its place at index 0, B stays at 1 and the unknown collection is
    // appended at 2. Appending A as well would give four.
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetItem(0)->ID(), aID);
    EXPECT_EQ(list->GetItem(0)->Name(), QStringLiteral("A neu"));
    EXPECT_EQ(list->GetItem(0)->TimeFormat(), 1);
    EXPECT_EQ(list->GetItem(1)->Name(), QStringLiteral("B"));
    auto* s = DataCast<TZETSammeldruckformat>(list->GetItem(2));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ID(), sammelID);
    ASSERT_EQ(s->Formate()->Count(), 1);
    // The imported collection must refer to main's own A and not to the object of the other
    // storage, which shared its ID.
    EXPECT_EQ(s->Formate()->GetItem(0), list->GetItem(0));
}

TEST_F(Druckformate, DamagedFileIsKeptAndTheBuiltInFormatsStandIn)
{
    const QString file = Path(QStringLiteral("Tesmar.pfm"));
    Storage maker = NewStorage(file);
    // A single format with its own name, so the 23 formats and the name checked below can't come
    // from a partly read file.
    Add<TZETKlassenEinzelplanDruckformat>(maker.get(), QStringLiteral("Meins"));
    const QString good = Saved(maker.get());

    struct Case
    {
        const char* What;
        QString Text;
    };
    QString unknown = good;
    // The text stays well-formed XML; what fails is the class name, which no format answers to.
    unknown.replace(QStringLiteral("Class=\"KlassenEinzelplan\""), QStringLiteral("Class=\"Unbekannt\""));
    const Case cases[] = {
        {"truncated", good.left(good.size() / 2)},
        {"unknown class", unknown},
        {"not XML", QStringLiteral("\x01\x02 kein XML")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteText(file, c.Text);
        // Read back from disk, not taken from c.Text, so both sides of the later comparisons have
        // gone through the same decoding.
        const QByteArray before = ReadText(file).toUtf8();
        // Removes the copy left by the round before, so that a .bak file found below was made by
        // this load. In the first round there is none, and the result of remove() is ignored.
        QFile::remove(file + QStringLiteral(".bak"));
        Storage storage = NewStorage(file);
        // Something already in the storage has to go when the load fails: 23 formats are expected
        // afterwards, not 24.
        Add<TZETFachEinzelplanDruckformat>(storage.get(), QStringLiteral("Vorher"));
        // The load does two things on a damaged file: it raises, and it leaves the storage filled
        // with the built-in formats. The checks after the block rely on the storage still being
        // usable once the exception has been caught.
        try {
            storage->LoadFromFile(file);
            ADD_FAILURE() << "no error";
        } catch (const EMarletDataObjectReaderError& E) {
            EXPECT_TRUE(E.Message().startsWith(QStringLiteral("Die Druckformatdatei \"%1\" kann nicht gelesen werden.")
                                                   .arg(file)))
                << E.Message().toStdString();
            EXPECT_TRUE(E.Message().contains(file + QStringLiteral(".bak")));
        }
        EXPECT_EQ(ReadText(file).toUtf8(), before);
        EXPECT_EQ(ReadText(file + QStringLiteral(".bak")).toUtf8(), before);
        ASSERT_EQ(storage->Formate()->Count(), 23);
        EXPECT_EQ(storage->Formate()->GetItem(0)->DataClass(), TZETKlassenEinzelplanDruckformat::StaticDataClass());
        EXPECT_EQ(storage->Formate()->GetItem(0)->Name(), QStringLiteral("Klassen Einzelplan"));
        // The name stays that of the damaged file, so a later save goes there.
        EXPECT_EQ(storage->FileName(), file);
    }
}

TEST_F(Druckformate, SaveReplacesTheFileWholeOrRaises)
{
    const QString file = Path(QStringLiteral("Tesmar.pfm"));
    Storage storage = NewStorage(file);
    Add<TZETKlassenEinzelplanDruckformat>(storage.get(), QStringLiteral("Eins"));
    storage->SaveToFile();
    Add<TZETKlassenGesamtplanDruckformat>(storage.get(), QStringLiteral("Zwei"));
    storage->SaveToFile();
    // After the second save over an existing file the folder holds this one file, with no
    // temporary or backup file left beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tesmar.pfm")});
    Storage back = NewStorage(file);
    back->LoadFromFile(file);
    EXPECT_EQ(back->Formate()->Count(), 2);

    // A folder that cannot be made: the save raises and writes nothing.
    WriteText(Path(QStringLiteral("eine-datei")), QStringLiteral("x"));
    const QString blocked = Path(QStringLiteral("eine-datei/Tesmar.pfm"));
    EXPECT_THROW(storage->SaveToFile(blocked), EMarletException);
    EXPECT_FALSE(QFile::exists(blocked));
}

// Every page and layout setting goes to a link and comes back into another
// format unchanged (the scale factor excepted: the link always gets 100).
TEST_F(Druckformate, EverySettingSurvivesTheWayThroughALink)
{
    // The empty AddReportObjects keeps the link to its settings, which is what the transfer is
    // about.
    class TLink : public TZETEinzelplanReportLink
    {
    protected:
        void AddReportObjects() override {}
    };
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    auto* from = Add<TZETKlassenEinzelplanDruckformat>(storage.get(), QStringLiteral("Von"));
    auto* to = Add<TZETKlassenEinzelplanDruckformat>(storage.get(), QStringLiteral("Nach"));
    auto* liste = Add<TZETKlassenVeranstaltungslisteDruckformat>(storage.get(), QStringLiteral("Liste"));
    // Values are picked to differ from what the target starts with, such as TimeFormat 1 against 3
    // or Seitenumbruch off against on, so that a setting left out of the transfer shows. Paddings
    // and margins have a different number on each side, which reveals swapped sides.
    from->SetCenterOnPageH(true);
    from->SetCenterOnPageV(true);
    from->SetDateFormat(2);
    from->SetTimeFormat(1);
    // Paper code 11 is A5, and the size fits it: 148000 by 210000 thousandths of a millimetre, or
    // 148 by 210 mm.
    from->SetDMPaper(11);
    from->SetPageWidth(148000);
    from->SetPageHeight(210000);
    from->SetGrayshading(true);
    from->SetPageOrientation(TdxPrinterOrientation::poLandscape);
    from->SetPageOrder(TdxPageOrder::poDownThenOver);
    from->SetPaperSource(3);
    from->SetReverseTitlesOnEvenPages(true);
    from->SetScaleMode(TdxScaleMode::smFit);
    from->SetWordBreak(true);
    from->SetSeitenumbruch(false);
    from->SetPrintLogo(true);
    from->SetLogoFileName(QStringLiteral("/tmp/logo.png"));
    from->SetLogoAlignment(TAlignment::taRightJustify);
    from->SetCellLinePadding(1);
    from->SetLeftPadding(2);
    from->SetRightPadding(3);
    from->SetTopPadding(4);
    from->SetBottomPadding(5);
    from->SetNamePatternHeader(QStringLiteral("%N, %V"));
    from->SetNamePatternCell(QStringLiteral("%K"));
    from->PageMargins()->SetLeft(5000);
    from->PageMargins()->SetTop(6000);
    from->PageMargins()->SetRight(7000);
    from->PageMargins()->SetBottom(8000);
    from->PageHeader()->SetCenterTitle({QStringLiteral("Plan [Seite]/[Seiten]"), QStringLiteral("Zeile 2")});
    from->PageHeader()->SetRightTextAlignY(TcxTextAlignY::taBottom);
    from->PageFooter()->SetLeftTitle({QStringLiteral("[Datum] [Zeit]")});
    from->PageFooter()->SetFont(druckformat_detail::MakeFont("Courier New", 9, 2, true));
    from->SetZusatzinfos(false);
    from->SetUeberschriftLayout(TZETUeberschriftLayout::hKuerzelBezeichnung);
    from->SetVeranstaltungsliste(liste);
    from->SetLegende(true);
    from->Termin()->SetBreite(44);
    from->Tagesachse()->SetFormat(QStringLiteral("dddd"));
    from->Zeitachse()->SetPositionVon(2);
    from->Titel()->SetSchriftart(druckformat_detail::MakeFont("Times New Roman", 16, 3, true));

    TLink link;
    // The link is the only connection between the two formats: one call fills it from the source
    // and the next empties it into the target. A setting missing from either direction fails for
    // its field below.
    from->AssignToReportLink(&link);
    to->AssignFromReportLink(&link);

    // Each entry turns one setting into text, so values of different types run through the same
    // comparison and a failure prints both values with the field's name. A new setting needs a
    // value above and an entry here.
    struct Field
    {
        const char* Name;
        std::function<QString(const TZETKlassenEinzelplanDruckformat*)> Get;
    };
    // Widens flags, numbers and enum values to int64_t before making the text, so that a small
    // integer type is not printed as a character.
    auto num = [](auto v) { return QString::number(int64_t(v)); };
    const Field fields[] = {
        {"CenterOnPageH", [&](auto* f) { return num(f->CenterOnPageH()); }},
        {"CenterOnPageV", [&](auto* f) { return num(f->CenterOnPageV()); }},
        {"DateFormat", [&](auto* f) { return num(f->DateFormat()); }},
        {"TimeFormat", [&](auto* f) { return num(f->TimeFormat()); }},
        {"DMPaper", [&](auto* f) { return num(f->DMPaper()); }},
        {"PageWidth", [&](auto* f) { return num(f->PageWidth()); }},
        {"PageHeight", [&](auto* f) { return num(f->PageHeight()); }},
        {"Grayshading", [&](auto* f) { return num(f->Grayshading()); }},
        {"PageOrientation", [&](auto* f) { return num(int(f->PageOrientation())); }},
        {"PageOrder", [&](auto* f) { return num(int(f->PageOrder())); }},
        {"PaperSource", [&](auto* f) { return num(f->PaperSource()); }},
        {"ReverseTitlesOnEvenPages", [&](auto* f) { return num(f->ReverseTitlesOnEvenPages()); }},
        {"ScaleMode", [&](auto* f) { return num(int(f->ScaleMode())); }},
        {"WordBreak", [&](auto* f) { return num(f->WordBreak()); }},
        {"Seitenumbruch", [&](auto* f) { return num(f->Seitenumbruch()); }},
        {"PrintLogo", [&](auto* f) { return num(f->PrintLogo()); }},
        {"LogoFileName", [&](auto* f) { return f->LogoFileName(); }},
        {"LogoAlignment", [&](auto* f) { return num(int(f->LogoAlignment())); }},
        {"Paddings",
         [&](auto* f) {
             // Five different numbers in a fixed order, so one comparison catches a missing
             // padding as well as two that were exchanged.
             return QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(f->CellLinePadding())
                 .arg(f->LeftPadding())
                 .arg(f->RightPadding())
                 .arg(f->TopPadding())
                 .arg(f->BottomPadding());
         }},
        {"NamePatterns", [&](auto* f) { return f->NamePatternHeader() + '|' + f->NamePatternCell(); }},
        {"PageMargins",
         [&](auto* f) {
             const auto* m = f->PageMargins();
             return QStringLiteral("%1 %2 %3 %4").arg(m->Left()).arg(m->Top()).arg(m->Right()).arg(m->Bottom());
         }},
        {"PageHeader",
         [&](auto* f) {
             // Joins the title lines and the vertical alignment of the right title, so a lost
             // line, a changed order or a lost alignment each alter the text.
             return f->PageHeader()->CenterTitle().join('|') + num(int(f->PageHeader()->RightTextAlignY()));
         }},
        {"PageFooter",
         [&](auto* f) {
             const platform::TFont& font = f->PageFooter()->Font();
             return f->PageFooter()->LeftTitle().join('|') +
                    QStringLiteral(" %1 %2 %3 %4").arg(font.Name).arg(font.Size).arg(font.Style).arg(font.Color);
         }},
        {"Zusatzinfos", [&](auto* f) { return num(f->Zusatzinfos()); }},
        {"UeberschriftLayout", [&](auto* f) { return num(int(f->UeberschriftLayout())); }},
        {"Veranstaltungsliste", [&](auto* f) { return f->Veranstaltungsliste() ? f->Veranstaltungsliste()->Name() : QString(); }},
        {"Legende", [&](auto* f) { return num(f->Legende()); }},
        {"Termin.Breite", [&](auto* f) { return num(f->Termin()->Breite()); }},
        {"Tagesachse.Format", [&](auto* f) { return f->Tagesachse()->Format(); }},
        {"Zeitachse.PositionVon", [&](auto* f) { return num(f->Zeitachse()->PositionVon()); }},
        {"Titel",
         [&](auto* f) {
             const platform::TFont& font = f->Titel()->Schriftart();
             return QStringLiteral("%1 %2 %3 %4").arg(font.Name).arg(font.Size).arg(font.Style).arg(font.Color);
         }},
    };
    for (const Field& field : fields)
        EXPECT_EQ(field.Get(to), field.Get(from)) << field.Name;
    // The name is not a page setting and stays with the target; the link does not carry it over.
    EXPECT_EQ(to->Name(), QStringLiteral("Nach"));
    EXPECT_EQ(to->ScaleFactor(), 100);
}

// ---------------------------------------------------------------------------
// Transfers to and from report links

class TTestEinzelplanLink : public TZETLehrerEinzelplanReportLink
{
protected:
    void AddReportObjects() override {}
};
// Lets the account settings be transferred without building a report; two of the tests below use
// it.
class TTestKontoLink : public TZETLehrerSollIstVergleichReportLink
{
protected:
    void AddReportObjects() override {}
};

TEST_F(Druckformate, TransfersToAReportLinkAndBack)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    auto* konto = Add<TZETLehrerSollIstVergleichDruckformat>(storage.get(), QStringLiteral("Konto"));
    auto* lehrer = Add<TZETLehrerEinzelplanDruckformat>(storage.get(), QStringLiteral("Lehrer"));
    // The scale factor is followed through both directions: the format holds 50, the link gets
    // 100, and after the link is changed to 70 the format still holds 50. Three different numbers
    // make it clear which value was taken.
    lehrer->SetScaleFactor(50);
    lehrer->SetReverseTitlesOnEvenPages(true);
    lehrer->SetDMPaper(11); // A5
    lehrer->SetPageWidth(148000);
    lehrer->SetPageHeight(210000);
    lehrer->SetNamePatternHeader(QStringLiteral("%V %N"));
    lehrer->SetLehrerSollIstVergleich(konto);
    lehrer->SetZusatzinfos(false);
    lehrer->Titel()->SetSchriftart(druckformat_detail::MakeFont("Arial", 14, 1, true));


    TTestEinzelplanLink link;
    lehrer->AssignToReportLink(&link);
    const platform::TReportPrinterPage& page = link.RealPrinterPage();
    EXPECT_EQ(page.ScaleFactor, 100);
    EXPECT_TRUE(page.ReverseTitlesOnEvenPages);
    EXPECT_EQ(page.DMPaper, 11);
    EXPECT_EQ(page.QtPageSize().id(), QPageSize::A5);
    EXPECT_EQ(link.NamePatternHeader(), QStringLiteral("%V %N"));
    // The link refers to the same account format as the plan, compared by address, and gets no
    // copy of it.
    EXPECT_EQ(link.LehrerSollIstVergleich(), konto);
    EXPECT_FALSE(link.Zusatzinfos());
    EXPECT_EQ(link.Titel()->Schriftart().Size, 14);
    EXPECT_EQ(lehrer->ScaleFactor(), 50);
    EXPECT_TRUE(lehrer->ReverseTitlesOnEvenPages());

    // Changes the link as a page setup would, then assigns back. The scale factor is the exception
    // in this group: the other three changes must reach the format.
    link.RealPrinterPage().ScaleFactor = 70;
    link.RealPrinterPage().ReverseTitlesOnEvenPages = false;
    link.SetZusatzinfos(true);
    link.SetNamePatternHeader(QStringLiteral("%N"));
    lehrer->AssignFromReportLink(&link);
    EXPECT_EQ(lehrer->ScaleFactor(), 50);
    EXPECT_FALSE(lehrer->ReverseTitlesOnEvenPages());
    EXPECT_TRUE(lehrer->Zusatzinfos());
    EXPECT_EQ(lehrer->NamePatternHeader(), QStringLiteral("%N"));

    // A format without a paper size takes the one of its paper code.
    auto* raum = Add<TZETRaumEinzelplanDruckformat>(storage.get(), QStringLiteral("Raum"));
    // Width and height are still 0 here, as in a new format, so the code 8 alone has to give the
    // A3 page. Where a size is set, as for the teacher plan above, it goes along with its code.
    raum->SetDMPaper(8); // A3
    // A link made for teacher plans also takes a room plan, because the page settings checked here
    // belong to the part they share.
    TTestEinzelplanLink raumLink;
    raum->AssignToReportLink(&raumLink);
    EXPECT_EQ(raumLink.RealPrinterPage().QtPageSize().id(), QPageSize::A3);

    TTestKontoLink kontoLink;
    konto->AssignToReportLink(&kontoLink);
    EXPECT_EQ(kontoLink.RealPrinterPage().ScaleFactor, 100);
}

// Serves the substitution lists; the settings can be read from it without any report being built.
class TTestVertretungLink : public TZETVertretungslisteReportLink
{
protected:
    void AddReportObjects() override {}
};
class TTestLehrerListeLink : public TZETLehrerVeranstaltungslisteReportLink
{
protected:
    void AddReportObjects() override {}
};

TEST_F(Druckformate, ListFormatsMoveTheirOwnSettingsToTheirLinksAndBack)
{
    Storage storage = NewStorage(Path(QStringLiteral("Tesmar.pfm")));
    // The substitution list's settings go out through vLink and come back into the second, new
    // format "W", so what is checked there can only have arrived through the link or be an initial
    // value.
    auto* vertretung = Add<TZETTagesvertretungslisteNachLehrerDruckformat>(storage.get(), QStringLiteral("V"));
    vertretung->SetHeuteMorgen(true);
    vertretung->SetNamePatternHeader(QStringLiteral("%N"));
    vertretung->SetNamePatternCell(QStringLiteral("%K"));
    vertretung->Infos()->SetFehlendeLehrer(true);
    vertretung->Tabelle()->SetAutoOffset(false);
    vertretung->Bemerkung()->SetSchriftart(druckformat_detail::MakeFont("Arial", 11, 0, true));
    TTestVertretungLink vLink;
    vertretung->AssignToReportLink(&vLink);
    EXPECT_TRUE(vLink.HeuteMorgen());
    EXPECT_EQ(vLink.NamePatternHeader(), QStringLiteral("%N"));
    EXPECT_EQ(vLink.NamePatternCell(), QStringLiteral("%K"));
    EXPECT_TRUE(vLink.Infos()->FehlendeLehrer());
    EXPECT_FALSE(vLink.Tabelle()->AutoOffset());
    // The table goes over with its columns, the 25 that a new substitution list starts with.
    EXPECT_EQ(vLink.Tabelle()->Spalten()->Count(), 25);
    EXPECT_EQ(vLink.Bemerkung()->Schriftart().Size, 11);
    auto* back = Add<TZETTagesvertretungslisteNachLehrerDruckformat>(storage.get(), QStringLiteral("W"));
    back->AssignFromReportLink(&vLink);
    EXPECT_TRUE(back->HeuteMorgen());
    EXPECT_EQ(back->NamePatternCell(), QStringLiteral("%K"));
    EXPECT_TRUE(back->Infos()->FehlendeLehrer());
    EXPECT_FALSE(back->Tabelle()->AutoOffset());

    auto* konto = Add<TZETLehrerSollIstVergleichDruckformat>(storage.get(), QStringLiteral("Konto"));
    konto->SetNamePatternHeader(QStringLiteral("%V %N"));
    TTestKontoLink kLink;
    konto->AssignToReportLink(&kLink);
    EXPECT_EQ(kLink.NamePatternHeader(), QStringLiteral("%V %N"));
    // Compared with the format's own count instead of a fixed number, so a change to the account's
    // initial columns does not affect this check.
    EXPECT_EQ(kLink.Tabelle()->Spalten()->Count(), konto->Tabelle()->Spalten()->Count());

    auto* liste = Add<TZETLehrerVeranstaltungslisteDruckformat>(storage.get(), QStringLiteral("Liste"));
    liste->SetZeitkonto(konto);
    liste->SetZeitkontoAufNeuerSeite(true);
    liste->SetZusatzinfos(true);
    liste->SetNamePatternHeader(QStringLiteral("%N"));
    TTestLehrerListeLink lLink;
    liste->AssignToReportLink(&lLink);
    // The reference to the account goes through the link as a pointer to the stored format, and
    // the second list below ends up pointing to that same object.
    EXPECT_EQ(lLink.Zeitkonto(), konto);
    EXPECT_TRUE(lLink.ZeitkontoAufNeuerSeite());
    EXPECT_TRUE(lLink.Zusatzinfos());
    EXPECT_EQ(lLink.NamePatternHeader(), QStringLiteral("%N"));
    auto* liste2 = Add<TZETLehrerVeranstaltungslisteDruckformat>(storage.get(), QStringLiteral("Liste 2"));
    liste2->AssignFromReportLink(&lLink);
    EXPECT_EQ(liste2->Zeitkonto(), konto);
    EXPECT_TRUE(liste2->ZeitkontoAufNeuerSeite());
    EXPECT_TRUE(liste2->Zusatzinfos());
}

} // namespace tuDruckformate_
