/*
 * Checks how a plan's settings, owner record, lesson layout and automatic-mode parameters get
 * their first values, are stored as XML or binary, are read from documents of several format
 * versions, and are cleared and assigned. Snapshot flattens the settings into one string and
 * SetAllFields moves them away from their first values, so a test can compare a whole object
 * before and after a step. Plans travel through memory streams, or through temporary files where a
 * failed read must leave the plan as it was. Several tests hold pointers to owned objects across a
 * step, because reading, clearing and assigning must fill those objects and not replace them.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <string>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/support/TestSupport.h"

namespace {

// A file that cannot be opened gives an empty array and no test failure here, so the caller has to
// notice it. The version test asserts on this before it edits the text.
QByteArray ReadDocument(const QString& AName)
{
    QFile file(testsupport::DataPath(QStringLiteral("plans/settings/") + AName));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// GoogleTest builds a new fixture for each test, so every test starts with a fresh plan and no
// change records from another. The stream helpers take the plan as an argument because tests also
// save and load further plans, while Changes looks only at the fixture's own.
struct TSettingsFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    static QByteArray SaveXml(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }
    static void LoadXml(TZETPlan* APlan, const QByteArray& AnXml)
    {
        TMarletMemoryStream stream;
        stream.WriteBuffer(AnXml.constData(), AnXml.size());
        // Writing has moved the position past the data, so it goes back to the start before the
        // plan reads.
        stream.SetPosition(0);
        APlan->LoadFromXMLStream(stream);
    }
    static QByteArray SaveBin(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToBinStream(stream);
        return stream.ToByteArray();
    }
    static void LoadBin(TZETPlan* APlan, const QByteArray& ABytes)
    {
        TMarletMemoryStream stream;
        stream.WriteBuffer(ABytes.constData(), ABytes.size());
        stream.SetPosition(0);
        APlan->LoadFromBinStream(stream);
    }
    // The plan's settings element as written.
    static QByteArray SettingsElement(const QByteArray& AnXml)
    {
        // The blank after the name keeps longer tag names that begin the same way from matching,
        // and means the element must carry an attribute.
        const qsizetype start = AnXml.indexOf("<Settings ");
        const qsizetype end = AnXml.indexOf("</Settings>", start);
        // The result runs from the opening tag up to, but not including, the closing tag. It is
        // empty when either tag is absent.
        return start < 0 || end < 0 ? QByteArray() : AnXml.mid(start, end - start);
    }
    // Whether the action records a change of the plan.
    bool Changes(const std::function<void()>& AnAction)
    {
        // Clearing first drops the records of earlier steps, so the count afterwards belongs to
        // the action alone. The log is not switched off again, so later steps of the same test run
        // with it active.
        Plan->ChangeLog()->Clear();
        Plan->ChangeLog()->Activate();
        AnAction();
        return Plan->ChangeLog()->OperationCount() > 0;
    }
};

// Every stored field of the settings as text, to compare whole objects.
std::string Snapshot(const TZETEinstellungen* S)
{
    // References are compared by ID and not by address, so snapshots of two different plans can be
    // equal. A null reference becomes a dash.
    auto ref = [](const TMarletDataAbstractObject* O) { return O ? O->IDAsString() : QStringLiteral("-"); };
    QStringList out;
    // Each field takes one line of the result, with the lines of a text list joined by a bar and
    // enums and flags as numbers. Floats keep the six significant digits that QString::number
    // gives by default, enough for values such as 39.25. A new settings field has to be added
    // here, or the round-trip, clear and assign tests will not see it.
    out << S->Bemerkung()->Lines().join(u'|') << S->Bezeichnungen()->Lines().join(u'|') << S->Fachwahlskript()
        << QString::number(S->AenderungenFreigeben()) << QString::number(S->PublishDaysScope())
        << QString::number(S->GueltigVon()) << QString::number(S->GueltigBis())
        << QString::number(S->LehrerWertFaktoren()) << QString::number(S->HalvikMandant())
        << QString::number(S->HalvikZeitraum()) << QString::number(S->StandardDauerRechnen())
        << QString::number(S->MinProDefaultStd()) << QString::number(S->MinLKSchuelerAnzahl())
        << QString::number(S->MaxLKSchuelerAnzahl()) << QString::number(S->MinGKSchuelerAnzahl())
        << QString::number(S->MaxGKSchuelerAnzahl()) << QString::number(S->Nachkommastellen())
        << QString::number(S->NonStandardKursartUpperCase()) << QString::number(S->StandardKursartLowerCase())
        << QString::number(int(S->Statistikkontrolle())) << QString::number(S->StatistikWochenAnzahl())
        << QString::number(int(S->StatistikArt())) << QString::number(int(S->StdAnzeige()))
        << ref(S->LKUnterrichtsart1()) << ref(S->LKUnterrichtsart2()) << ref(S->StandardUnterrichtsart())
        << QString::number(S->StundenplanAbschnitt()) << QString::number(S->StundenplanID())
        << S->Stundenplantitel() << QString::number(S->Stundenplanvariante())
        << QString::number(S->StundenplanZeitraumVon()) << QString::number(S->StundenplanZeitraumBis())
        << QString::number(S->Terminfarbe()) << QString::number(S->Terminfarbverlauf())
        << QString::number(S->WochenAusgenommen().Bits()) << QString::number(int(S->Wochenende()))
        << QString::number(int(S->Wochenstart())) << QString::number(S->ZeigeAufsichten()) << S->ZeigeWochen()
        << S->WochenPrefix() << QString::number(S->ZeigeBemerkung()) << QString::number(S->ZeigeLehrersymbole())
        << QString::number(S->LineWrap()) << QString::number(S->NullWocheEinmalige())
        << QString::number(int(S->FehlgruendeAnzeigen())) << QString::number(S->FehlgrundInCaption())
        << QString::number(S->ShowAlwaysTime()) << QString::number(S->TeacherPrivacy())
        << QString::number(S->NoMessage()) << QString::number(S->AutomWochenfaktor());
    // Each layout entry adds a line of colour and style: the time entry filled by SetAllFields,
    // with 0xFF00 and 0x0F, gives 65280/15.
    for (const TZETTermininhalt* entry : S->TerminInhalte()->Entries())
        out << QStringLiteral("%1/%2").arg(entry->Schriftfarbe()).arg(entry->Schriftstil());
    // The main time frame's own fields are the time frame's to store.
    return out.join(QLatin1Char('\n')).toStdString();
}

// Gives every field a value other than a new object's.
void SetAllFields(TZETEinstellungen* S)
{
    // The comma and the quotes in the second line would break a list that is stored as delimited
    // text without escaping, so they must come back unchanged.
    S->SetBemerkung({QStringLiteral("Zeile 1"), QStringLiteral("Zeile, \"2\"")});
    S->SetBezeichnungen({QStringLiteral("Spalte A")});
    S->SetFachwahlskript(QStringLiteral("skript"));
    S->SetAenderungenFreigeben(true);
    S->SetPublishDaysScope(7);
    S->SetGueltigVon(46235);
    S->SetGueltigBis(46600);
    S->SetLehrerWertFaktoren(true);
    S->SetHalvikMandant(11);
    S->SetHalvikZeitraum(12);
    S->SetStandardDauerRechnen(true);
    S->SetMinProDefaultStd(60.0f);
    S->SetMinLKSchuelerAnzahl(1);
    S->SetMaxLKSchuelerAnzahl(2);
    S->SetMinGKSchuelerAnzahl(3);
    S->SetMaxGKSchuelerAnzahl(4);
    // Negative here and for the timetable variant below, so the sign has to survive both formats.
    S->SetNachkommastellen(-2);
    S->SetNonStandardKursartUpperCase(false);
    S->SetStandardKursartLowerCase(false);
    S->SetStatistikkontrolle(TZETStatistikkontrolle::skRLP);
    S->SetStatistikWochenAnzahl(39.25f);
    S->SetStatistikArt(TZETStatistikArt::saFaktorbezogen);
    S->SetStdAnzeige(TZETStdAnzeige::dtZeit);
    S->SetStundenplanAbschnitt(200);
    // Zero is a real change here, since a new object holds -1.
    S->SetStundenplanID(0);
    S->SetStundenplantitel(QStringLiteral("Plan"));
    S->SetStundenplanvariante(-5);
    S->SetStundenplanZeitraumVon(46250);
    S->SetStundenplanZeitraumBis(46580);
    S->SetTerminfarbe(3);
    S->SetTerminfarbverlauf(4);
    // Weeks 1 and 56 are the two ends of the range that a new object has set, so a shift by one in
    // the stored weeks would show.
    S->SetWochenAusgenommen(TZETWeeks({1, 2, 56}));
    S->SetWochenende(TZETDay::zetSaturday);
    S->SetWochenstart(TZETDay::zetTuesday);
    S->SetZeigeAufsichten(false);
    S->SetZeigeWochen(QString());
    S->SetWochenPrefix(QStringLiteral("KW%s"));
    S->SetZeigeBemerkung(true);
    S->SetZeigeLehrersymbole(false);
    S->SetLineWrap(true);
    S->SetNullWocheEinmalige(true);
    S->SetFehlgruendeAnzeigen(TZETFehlgruendeAnzeigen::paAbsent);
    S->SetFehlgrundInCaption(true);
    S->SetShowAlwaysTime(true);
    S->SetTeacherPrivacy(true);
    S->SetNoMessage(true);
    S->SetAutomWochenfaktor(false);
    S->TerminInhalte()->Zeit()->SetSchriftfarbe(0xFF00);
    S->TerminInhalte()->Zeit()->SetSchriftstil(0x0F);
    // Snapshot leaves the time frame out, so this name does not take part in the comparisons. The
    // test of Clear looks at it directly.
    S->Zeitrahmen()->SetKuerzel(QStringLiteral("Eigen"));
}

} // namespace

using uPlandaten_Einstellungen = TSettingsFixture;

TEST_F(uPlandaten_Einstellungen, ANewObjectHasTheNewPlanValues)
{
    const TZETEinstellungen* s = Plan->Einstellungen();
    EXPECT_EQ(s->MinProDefaultStd(), 45.0f);
    EXPECT_EQ(s->MaxLKSchuelerAnzahl(), 25);
    EXPECT_EQ(s->StundenplanID(), -1);
    EXPECT_EQ(s->StdAnzeige(), TZETStdAnzeige::dtStdPosUndZeit);
    EXPECT_EQ(s->WochenAusgenommen(), TZETEinstellungen::AllLessonWeeks());
    // The comparison above would accept whatever AllLessonWeeks returns, so the ends are checked
    // on their own: 1 and 56 belong to the set, 0 does not.
    EXPECT_TRUE(s->WochenAusgenommen().Contains(1));
    EXPECT_TRUE(s->WochenAusgenommen().Contains(56));
    EXPECT_FALSE(s->WochenAusgenommen().Contains(0));
    EXPECT_EQ(s->Wochenstart(), TZETDay::zetMonday);
    EXPECT_EQ(s->Wochenende(), TZETDay::zetFriday);
    EXPECT_TRUE(s->ZeigeAufsichten());
    EXPECT_TRUE(s->ZeigeLehrersymbole());
    EXPECT_FALSE(s->LineWrap());
    EXPECT_EQ(s->ZeigeWochen(), QStringLiteral("W"));
    EXPECT_EQ(s->WochenPrefix(), QStringLiteral("[KW %s]"));
    EXPECT_EQ(s->Zeitrahmen()->Kuerzel(), QStringLiteral("Standard"));
    EXPECT_EQ(s->Zeitrahmen()->Bemerkung(), QStringLiteral("Hauptzeitrahmen"));
    EXPECT_EQ(s->Zeitrahmen()->Owner(), s);
    EXPECT_EQ(s->TerminInhalte()->Owner(), s);
    EXPECT_EQ(s->TerminInhalte()->Entries().size(), 11u);
}

// The file defaults of "ShowSupervisions" and "ShowTeacherIcons" are false
// while a new object has true: they must be written to come back.
TEST_F(uPlandaten_Einstellungen, ANewObjectRoundTripsUnchanged)
{
    const std::string fresh = Snapshot(Plan->Einstellungen());
    const QByteArray xml = SaveXml(Plan.get());
    // Searching only the settings element keeps a tag of the same name elsewhere in the plan from
    // satisfying or failing the checks below.
    const QByteArray element = SettingsElement(xml);
    EXPECT_TRUE(element.contains("<ShowSupervisions>1</ShowSupervisions>")) << element.constData();
    EXPECT_TRUE(element.contains("<ShowTeacherIcons>1</ShowTeacherIcons>"));
    // The weeks are stored as one character per week, so a full set is a run of 56 ones.
    EXPECT_TRUE(element.contains("<LessonWeeks>" + QByteArray(56, '1') + "</LessonWeeks>"));
    for (const char* always : {"<ReleaseChanges>", "<NoChangeMessage>", "<PublishDaysScope>", "<HalvikClient>",
                               "<PlacesAfterDecimalPoint>", "<MinLKStudentCount>", "<StandardCourseLowerCase>",
                               "<WeekFmt>", "<WeekPrefix>", "<Weekend>", "<TeacherPrivacy>"})
        EXPECT_TRUE(element.contains(always)) << always;
    // With a new object's values these elements are left out, so the read has to supply the values
    // itself, for example -1 for the timetable ID and 45 for the minutes per lesson.
    for (const char* left : {"<AutoWeekfactor>", "<TimetableID>", "<MinProDefaultLessons>", "<LineWrap>"})
        EXPECT_FALSE(element.contains(left)) << left;

    TMarletDataPtr<TZETPlan> other{NewDataObject<TZETPlan>()};
    // The target starts with other values in its fields. A field that is neither written nor reset
    // by the read would keep its old value and show up in the comparison, while a fresh target
    // would hide it.
    SetAllFields(other->Einstellungen());
    LoadXml(other.get(), xml);
    EXPECT_EQ(Snapshot(other->Einstellungen()), fresh);
}

TEST_F(uPlandaten_Einstellungen, EveryFieldRoundTripsThroughXmlAndBinary)
{
    SetAllFields(Plan->Einstellungen());
    const std::string changed = Snapshot(Plan->Einstellungen());
    // If SetAllFields had no effect, the round trips below would pass without proving anything.
    // The temporary plan lives until the end of the full expression, so its settings are still
    // valid while Snapshot reads them.
    ASSERT_NE(changed, Snapshot(TMarletDataPtr<TZETPlan>(NewDataObject<TZETPlan>())->Einstellungen()));

    // The targets are new plans, so a field lost on the way shows up as a new object's value and
    // makes the snapshots differ.
    TMarletDataPtr<TZETPlan> fromXml{NewDataObject<TZETPlan>()};
    LoadXml(fromXml.get(), SaveXml(Plan.get()));
    EXPECT_EQ(Snapshot(fromXml->Einstellungen()), changed);

    TMarletDataPtr<TZETPlan> fromBin{NewDataObject<TZETPlan>()};
    LoadBin(fromBin.get(), SaveBin(Plan.get()));
    EXPECT_EQ(Snapshot(fromBin->Einstellungen()), changed);
}

TEST_F(uPlandaten_Einstellungen, ReadsADocumentIntoTheExistingObjects)
{
    // These pointers are taken before the load, because code that holds them must still see the
    // live objects afterwards.
    TZETEinstellungen* settings = Plan->Einstellungen();
    TZETTermininhalte* layout = settings->TerminInhalte();
    TZETTermininhalt* subject = layout->Fach();
    TZETZeitrahmen* frame = settings->Zeitrahmen();
    LoadXml(Plan.get(), ReadDocument(QStringLiteral("settings.tesmar")));

    // This one is an assertion because the remaining checks go through the old pointer, which is
    // only meaningful if the plan still uses that object.
    ASSERT_EQ(Plan->Einstellungen(), settings);
    EXPECT_EQ(settings->TerminInhalte(), layout);
    EXPECT_EQ(layout->Fach(), subject);
    EXPECT_EQ(settings->Zeitrahmen(), frame);
    EXPECT_EQ(subject->Schriftfarbe(), 255);
    EXPECT_EQ(subject->Schriftstil(), 5);
    // The comma in the second entry must not split it into two lines.
    EXPECT_EQ(settings->Bemerkung()->Lines(), QStringList({QStringLiteral("Zeile eins"), QStringLiteral("Zeile, zwei")}));
    EXPECT_EQ(settings->Bezeichnungen()->Lines(), QStringList({QStringLiteral("Vertretung"), QStringLiteral("Aufsicht")}));
    EXPECT_TRUE(settings->AenderungenFreigeben());
    EXPECT_FALSE(settings->AutomWochenfaktor());
    EXPECT_EQ(settings->PublishDaysScope(), 14);
    // Week 40 is in and week 41 is out, so a shift by one in the stored weeks would fail one of
    // these two checks.
    EXPECT_TRUE(settings->WochenAusgenommen().Contains(40));
    EXPECT_FALSE(settings->WochenAusgenommen().Contains(41));
    EXPECT_EQ(settings->HalvikMandant(), 7);
    EXPECT_EQ(settings->Nachkommastellen(), 2);
    EXPECT_EQ(settings->Statistikkontrolle(), TZETStatistikkontrolle::skRLP);
    EXPECT_EQ(settings->MinProDefaultStd(), 47.5f);
    EXPECT_EQ(settings->StatistikWochenAnzahl(), 38.5f);
    EXPECT_EQ(settings->StdAnzeige(), TZETStdAnzeige::dtZeit);
    EXPECT_EQ(settings->StundenplanAbschnitt(), 2);
    EXPECT_EQ(settings->StundenplanID(), 4711);
    EXPECT_EQ(settings->Wochenende(), TZETDay::zetSaturday);
    EXPECT_EQ(settings->StatistikArt(), TZETStatistikArt::saFaktorbezogen);
    EXPECT_EQ(settings->FehlgruendeAnzeigen(), TZETFehlgruendeAnzeigen::paAbsent);
    EXPECT_EQ(settings->WochenPrefix(), QStringLiteral("(%s)"));
    EXPECT_TRUE(settings->StandardDauerRechnen());
    // Missing elements with a file default other than a new object's value.
    EXPECT_FALSE(settings->ZeigeAufsichten());
    EXPECT_FALSE(settings->ZeigeLehrersymbole());

    // Written again, the document reads back to the same settings.
    const std::string read = Snapshot(settings);
    TMarletDataPtr<TZETPlan> again{NewDataObject<TZETPlan>()};
    LoadXml(again.get(), SaveXml(Plan.get()));
    EXPECT_EQ(Snapshot(again->Einstellungen()), read);
}

// One document is read again and again with only its release number or a single value altered, so
// a different result comes from how the reader treats that release or value. In these cases the
// week prefix is taken from the file at 6.0.172 and 6.0.173 but not at 6.0.150 or below, and the
// original labels are appended at 6.0.120 but not at 6.0.124.
TEST_F(uPlandaten_Einstellungen, OlderFormatsAndOddValuesAreReadAsTheFileMeansThem)
{
    const QByteArray document = ReadDocument(QStringLiteral("settings.tesmar"));
    ASSERT_FALSE(document.isEmpty());
    const QStringList originals = {QStringLiteral("Original Lehrer"), QStringLiteral("Original Fach"),
                                   QStringLiteral("Original Raum")};
    struct TCase
    {
        // ReadsPrefix tells whether this release takes the week prefix from the file,
        // AppendsLabels whether the three original labels are added after those in the file.
        const char* Version;
        bool ReadsPrefix;
        bool AppendsLabels;
    };
    for (const TCase& c : {TCase{"6.0.173", true, false}, TCase{"6.0.172", true, false},
                           TCase{"6.0.150", false, false}, TCase{"6.0.124", false, false},
                           TCase{"6.0.120", false, true}}) {
        SCOPED_TRACE(c.Version);
        QByteArray xml = document;
        // The closing bracket in the search text makes the whole release number match. Without a
        // match the text stays as it is, so the document has to carry 6.0.173 for the cases to
        // differ.
        xml.replace("<DataformatRelease>6.0.173<", QByteArray("<DataformatRelease>") + c.Version + "<");
        TMarletDataPtr<TZETPlan> plan{NewDataObject<TZETPlan>()};
        // This text equals neither expected result, so a prefix left over from before the load
        // would fail the check.
        plan->Einstellungen()->SetWochenPrefix(QStringLiteral("vorher"));
        LoadXml(plan.get(), xml);
        const TZETEinstellungen* s = plan->Einstellungen();
        // The plan's reset before the read gives the new plan's prefix.
        EXPECT_EQ(s->WochenPrefix(), c.ReadsPrefix ? QStringLiteral("(%s)") : QStringLiteral("[KW %s]"));
        // At 6.0.120 the list has five entries, the document's two followed by the three
        // originals. In the other cases it stays at two.
        QStringList labels = {QStringLiteral("Vertretung"), QStringLiteral("Aufsicht")};
        if (c.AppendsLabels)
            labels += originals;
        EXPECT_EQ(s->Bezeichnungen()->Lines(), labels);
    }

    struct TValueCase
    {
        // From is replaced by To in the document text, then Holds is asked about the settings that
        // were read.
        QByteArray From, To;
        std::function<bool(const TZETEinstellungen*)> Holds;
    };
    // In the first case 2 must be read as paAll. In the second the run of weeks becomes three
    // characters shorter, and it must be read as no weeks at all, not as weeks moved forward by
    // three places.
    const std::vector<TValueCase> values = {
        {"<ShowAbsences>1<", "<ShowAbsences>2<",
         [](const TZETEinstellungen* s) { return s->FehlgruendeAnzeigen() == TZETFehlgruendeAnzeigen::paAll; }},
        {"<LessonWeeks>1111", "<LessonWeeks>1",
         [](const TZETEinstellungen* s) { return s->WochenAusgenommen().IsEmpty(); }},
    };
    for (const TValueCase& c : values) {
        SCOPED_TRACE(c.To.constData());
        QByteArray xml = document;
        xml.replace(c.From, c.To);
        TMarletDataPtr<TZETPlan> plan{NewDataObject<TZETPlan>()};
        LoadXml(plan.get(), xml);
        EXPECT_TRUE(c.Holds(plan->Einstellungen()));
    }
}

TEST_F(uPlandaten_Einstellungen, AMissingRequiredElementFailsTheReadAndKeepsThePlan)
{
    // The directory and its files are removed when this object goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed when the lambda returns, so its contents are on disk before LoadFromFile
    // opens the path. EXPECT is used because the ASSERT macros return without a value and cannot
    // stand in a function that returns a name.
    auto write = [&](const QString& AName, const QByteArray& AnXml) {
        const QString name = dir.filePath(AName);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AnXml);
        return name;
    };
    const QByteArray document = ReadDocument(QStringLiteral("settings.tesmar"));
    // A successful load comes first, so that the plan holds the document's values. After a failed
    // read this tells a plan that was kept from one that was merely reset.
    Plan->LoadFromFile(write(QStringLiteral("gut.tesmar"), document));
    const std::string good = Snapshot(Plan->Einstellungen());
    for (const char* tag : {"LessonWeeks", "HalvikClient", "HalvikTimePeriod", "StatisticsCheck",
                            "StatisticsWeeksCount", "LessonsDisplay", "TimeColor", "TimeColorGradient", "Weekend",
                            "WeekStart"}) {
        SCOPED_TRACE(tag);
        // The closing bracket keeps TimeColor from matching TimeColorGradient.
        const QByteArray open = QByteArray("<") + tag + ">";
        const QByteArray close = QByteArray("</") + tag + ">";
        // Each round starts again from the full document, so exactly one of the elements is
        // missing at a time.
        QByteArray xml = document;
        const qsizetype start = xml.indexOf(open);
        // A tag that the document lacks would leave nothing to cut out, and the read would then
        // succeed for the wrong reason.
        ASSERT_GE(start, 0);
        // Cuts from the opening tag through the end of the closing one. For a Weekend element with
        // one character of content starting at 100, the closing tag is found at 110 and is 10
        // long, so 110 + 10 - 100 = 20 characters go.
        xml.remove(start, xml.indexOf(close, start) + close.size() - start);
        try {
            Plan->LoadFromFile(write(QString::fromLatin1(tag) + QStringLiteral(".tesmar"), xml));
            ADD_FAILURE() << "read without " << tag;
        } catch (const EMarletException& e) {
            // The message has to name the missing tag, which also shows that the read failed over
            // this element and not over something else.
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(tag))) << e.Message().toStdString();
        }
        // Checked after each failure, since the next round loads into the same plan and relies on
        // it still holding the good settings.
        EXPECT_EQ(Snapshot(Plan->Einstellungen()), good);
    }
    // A content entry of the lesson layout needs its colour.
    QByteArray xml = document;
    xml.replace("<LessonFontColor>255</LessonFontColor>", "");
    EXPECT_THROW(Plan->LoadFromFile(write(QStringLiteral("farbe.tesmar"), xml)), EMarletException);
    EXPECT_EQ(Snapshot(Plan->Einstellungen()), good);
}

TEST_F(uPlandaten_Einstellungen, ClearGivesANewPlansValuesWithoutChangeRecords)
{
    TZETEinstellungen* s = Plan->Einstellungen();
    TZETTermininhalte* layout = s->TerminInhalte();
    TZETZeitrahmen* frame = s->Zeitrahmen();
    SetAllFields(s);
    // Nearly all fields were changed just before, so Clear has real work to do and must still
    // leave the active log empty.
    EXPECT_FALSE(Changes([&] { s->Clear(); }));

    // A reset plan wraps lines, unlike a new settings object; the main time
    // frame is kept.
    EXPECT_TRUE(s->LineWrap());
    // Line wrap is the one known difference from a new settings object. Setting it back lets a
    // single snapshot cover all the other fields.
    s->SetLineWrap(false);
    EXPECT_EQ(Snapshot(s), Snapshot(TMarletDataPtr<TZETPlan>(NewDataObject<TZETPlan>())->Einstellungen()));
    // The snapshot does not cover the time frame, so its kept name is checked here.
    EXPECT_EQ(s->Zeitrahmen()->Kuerzel(), QStringLiteral("Eigen"));
    EXPECT_EQ(s->TerminInhalte(), layout);
    EXPECT_EQ(s->Zeitrahmen(), frame);

    // The labels list still reports changes after the reset.
    EXPECT_TRUE(Changes([&] { s->Bezeichnungen()->Add(QStringLiteral("neu")); }));
}

TEST_F(uPlandaten_Einstellungen, ListSettersChangeOnlyForAnotherText)
{
    TZETEinstellungen* s = Plan->Einstellungen();
    s->SetBemerkung({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_FALSE(Changes([&] { s->SetBemerkung({QStringLiteral("a"), QStringLiteral("b")}); }));
    // Only the case of one letter differs, and that already counts as another text.
    EXPECT_TRUE(Changes([&] { s->SetBemerkung({QStringLiteral("a"), QStringLiteral("B")}); }));
    // Every line ends with CR LF, the last one included.
    EXPECT_EQ(s->Bemerkung()->Text(), QStringLiteral("a\r\nB\r\n"));

    EXPECT_TRUE(Changes([&] { s->Bezeichnungen()->Add(QStringLiteral("Spalte")); }));
    // The list already holds exactly this entry from the step above, so the setter has nothing to
    // record.
    EXPECT_FALSE(Changes([&] { s->SetBezeichnungen({QStringLiteral("Spalte")}); }));
    EXPECT_TRUE(Changes([&] { s->Bezeichnungen()->SetStrings(0, QStringLiteral("Zeile")); }));
    // Reading the labels from a file is no change.
    const QByteArray xml = SaveXml(Plan.get());
    // The load goes into the fixture's own plan, because that is the plan whose log Changes
    // inspects, and the log is active while it reads.
    EXPECT_FALSE(Changes([&] { LoadXml(Plan.get(), xml); }));
    EXPECT_EQ(s->Bezeichnungen()->Lines(), QStringList({QStringLiteral("Zeile")}));
}

TEST_F(uPlandaten_Einstellungen, AssignCopiesIntoTheOwnObjectsButNotTheStandardDuration)
{
    TMarletDataPtr<TZETPlan> source{NewDataObject<TZETPlan>()};
    SetAllFields(source->Einstellungen());
    TZETEinstellungen* target = Plan->Einstellungen();
    TZETTermininhalte* layout = target->TerminInhalte();
    TZETZeitrahmen* frame = target->Zeitrahmen();

    target->Assign(source->Einstellungen());
    EXPECT_EQ(target->TerminInhalte(), layout);
    EXPECT_EQ(target->Zeitrahmen(), frame);
    EXPECT_EQ(layout->Zeit()->Schriftfarbe(), 0xFF00);
    // The source has this flag set by SetAllFields, yet the target keeps its own value. Setting it
    // by hand on the next line makes the two snapshots comparable for all the other fields.
    EXPECT_FALSE(target->StandardDauerRechnen());
    target->SetStandardDauerRechnen(true);
    EXPECT_EQ(Snapshot(target), Snapshot(source->Einstellungen()));

    // Another class is ignored.
    const std::string before = Snapshot(target);
    // The owner record is not a settings object, so Assign must leave every field as it was.
    target->Assign(Plan->Besitzer());
    EXPECT_EQ(Snapshot(target), before);
}

// ---------------------------------------------------------------------------
// Owner record, lesson layout, automatic-mode parameters

TEST_F(uPlandaten_Einstellungen, TheOwnerKeepsBothSiteTexts)
{
    // The first pair of texts is written to the plan, the second is what must be read back under
    // the given release.
    struct TCase
    {
        const char* Version;
        QString Dienststelle, Site;
        QString ReadDienststelle, ReadSite;
    };
    const QString d = QStringLiteral("D-42");
    const QString s = QStringLiteral("Hauptstelle");
    const QString none;
    const TCase cases[] = {
        // One element cannot say whose it is: it fills both.
        {"6.0.173", none, s, s, s},
        {"6.0.173", d, none, d, d},
        // Two elements: each field gets its own.
        {"6.0.173", d, s, d, s},
        {"6.0.170", d, s, d, s},
        // Before 6.0.170 there was no office number.
        {"6.0.169", none, s, none, s},
        {"6.0.150", none, none, none, none},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Version) + " " + c.Dienststelle.toStdString() + "/" + c.Site.toStdString());
        TMarletDataPtr<TZETPlan> plan{NewDataObject<TZETPlan>()};
        plan->Besitzer()->SetName(QStringLiteral("Träger"));
        plan->Besitzer()->SetDienststelle(c.Dienststelle);
        plan->Besitzer()->SetSite(c.Site);
        QByteArray xml = SaveXml(plan.get());
        // Both texts are stored in elements of the same name, so the count equals the number of
        // non-empty ones: 2 when both are set, 1 for either alone, 0 for none.
        EXPECT_EQ(xml.count("<Site>"), int(!c.Dienststelle.isEmpty()) + int(!c.Site.isEmpty()));
        // Saving puts the current format version into the text, so the older release is patched in
        // afterwards. The body stays in the current layout, and only the reader's treatment of the
        // release changes.
        xml.replace(QByteArray("<DataformatRelease>") + ZETDataformatVersion,
                    QByteArray("<DataformatRelease>") + c.Version);
        TMarletDataPtr<TZETPlan> read{NewDataObject<TZETPlan>()};
        LoadXml(read.get(), xml);
        EXPECT_EQ(read->Besitzer()->Dienststelle(), c.ReadDienststelle);
        EXPECT_EQ(read->Besitzer()->Site(), c.ReadSite);
        EXPECT_EQ(read->Besitzer()->Name(), QStringLiteral("Träger"));
    }
}

TEST_F(uPlandaten_Einstellungen, TheOwnerAndTheParametersReadTheirDocument)
{
    TZETBesitzer* owner = Plan->Besitzer();
    TZETAutomatikparameter* automatic = Plan->Automatik();
    LoadXml(Plan.get(), ReadDocument(QStringLiteral("owner.tesmar")));
    ASSERT_EQ(Plan->Besitzer(), owner);
    ASSERT_EQ(Plan->Automatik(), automatic);
    // The order here has to match the expected list below position by position, since the values
    // carry no field names.
    const QStringList fields = {owner->Email(),  owner->Homepage(), owner->Identifikation(), owner->Land(),
                                owner->DisplayName(), owner->Name1(), owner->Name2(), owner->Name3(),
                                owner->PLZ(),    owner->Region(),   owner->Remarks(),  owner->Dienststelle(),
                                owner->Schultyp(), owner->Stadt(),  owner->Strasse(),  owner->License(),
                                owner->Name(),   owner->Site(),     owner->Verantwortlich()};
    EXPECT_EQ(fields, QStringList({"sekretariat@schule.example", "https://schule.example", "K-1234", "Deutschland",
                                   "Gesamtschule Nord", "Gesamtschule", "Nord", "der Stadt", "12345", "Nord",
                                   "Ganztag", "D-42", "Gesamtschule", "Musterstadt", "Schulweg 1", "Lizenz 2026",
                                   "Schulträger", "Hauptstelle", "Frau Schulz"}));

    EXPECT_EQ(automatic->AMUntil(), 0.0);
    // Times of day are fractions of a day, so half past twelve is 12.5 / 24, about 0.5208. That
    // has no exact binary form, hence the tolerance.
    EXPECT_NEAR(automatic->CountLehrerGapHoursUntil(), 12.5 / 24.0, 1e-9);
    // Missing: the file defaults, which differ from a new object's.
    EXPECT_EQ(automatic->MaxDaysParttimeKlassen(), 2);
    EXPECT_EQ(automatic->PriorityAvoidManyLessonsAtDay(), 9);
    EXPECT_EQ(automatic->PriorityAvoidLessonsAtSameHour(), 7);
    // The document gives these eight priorities the distinct values 1 to 8, so two fields swapped
    // by the reader would be noticed.
    const std::vector<int> priorities = {automatic->PriorityNot23HoursSaturdayMonday(),
                                         automatic->PriorityOneHourLessonsNotSaturday(),
                                         automatic->PriorityClassGaps(),
                                         automatic->PriorityTeacherGaps(),
                                         automatic->PriorityAvoidManyHourLessonsPM(),
                                         automatic->PriorityTwoHourLessonsNotSaturday(),
                                         automatic->PriorityManyHourLessonsNotNextDay(),
                                         automatic->PriorityOneHourLessonNotAt6Pos()};
    EXPECT_EQ(priorities, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(automatic->WatchParttimeClasses());
    EXPECT_TRUE(automatic->KeepTwoHourLessons());

    // Assigning copies every field.
    TMarletDataPtr<TZETPlan> other{NewDataObject<TZETPlan>()};
    other->Besitzer()->Assign(owner);
    EXPECT_EQ(other->Besitzer()->Site(), owner->Site());
    EXPECT_EQ(other->Besitzer()->Verantwortlich(), owner->Verantwortlich());
    EXPECT_EQ(other->Besitzer()->Email(), owner->Email());
    other->Automatik()->Assign(automatic);
    // A priority may be left out of the file depending on its value, so equal counts show that
    // both plans write the same number of them.
    EXPECT_EQ(SaveXml(other.get()).count("Priority"), SaveXml(Plan.get()).count("Priority"));
    EXPECT_EQ(other->Automatik()->PriorityOneHourLessonNotAt6Pos(), 8);
    EXPECT_EQ(other->Automatik()->AMUntil(), 0.0);
}

TEST_F(uPlandaten_Einstellungen, NewParametersWriteTheValuesThatDifferFromTheFileDefaults)
{
    const QByteArray xml = SaveXml(Plan.get());
    // A new object holds 0 in these three, while a missing element is read as 2, 9 and 7. Left
    // out, they would come back changed, so they must be written.
    for (const char* tag : {"<MaxDaysParttimeClasses>0<", "<PriorityAvoidManyLessonsAtDay>0<",
                            "<PriorityAvoidLessonsAtSameHour>0<"})
        EXPECT_TRUE(xml.contains(tag)) << tag;
    for (const char* tag : {"<AMUntil>", "<CountTeacherGapHoursUntil>", "<PriorityClassGaps>"})
        EXPECT_FALSE(xml.contains(tag)) << tag;

    // Zero is a valid time and not a sign for unset: it has to be written and must not come back
    // as the default.
    Plan->Automatik()->SetAMUntil(0);
    TMarletDataPtr<TZETPlan> read{NewDataObject<TZETPlan>()};
    LoadXml(read.get(), SaveXml(Plan.get()));
    EXPECT_EQ(read->Automatik()->AMUntil(), 0.0);
    // This field was not touched and is not in the file, so the reader has to fill in the default.
    EXPECT_EQ(read->Automatik()->CountLehrerGapHoursUntil(), TZETAutomatikparameter::DefaultUntil);
    EXPECT_EQ(read->Automatik()->MaxDaysParttimeKlassen(), 0);
    EXPECT_EQ(read->Automatik()->PriorityAvoidManyLessonsAtDay(), 0);
    EXPECT_EQ(read->Automatik()->PriorityClassGaps(), 8);
}

TEST_F(uPlandaten_Einstellungen, AssigningALayoutCopiesIntoTheOwnEntries)
{
    TMarletDataPtr<TZETPlan> source{NewDataObject<TZETPlan>()};
    TZETTermininhalte* from = source->Einstellungen()->TerminInhalte();
    // Colours count up from 1, so each entry gets its own and a mix-up between entries would show.
    // The style takes the same number modulo 16, which keeps it within four bits.
    int colour = 1;
    for (TZETTermininhalt* entry : from->Entries()) {
        entry->SetSchriftfarbe(colour);
        entry->SetSchriftstil(uint8_t(colour % 16));
        ++colour;
    }
    TZETTermininhalte* to = Plan->Einstellungen()->TerminInhalte();
    // Keeps the target's entry pointers from before the Assign, to prove afterwards that the same
    // objects were filled.
    const std::vector<TZETTermininhalt*> own = to->Entries();
    to->Assign(from);
    EXPECT_EQ(to->Entries(), own);
    for (size_t i = 0; i < own.size(); ++i) {
        // The entry at index i must carry i + 1, so the first has colour 1 and style 1.
        EXPECT_EQ(own[i]->Schriftfarbe(), int32_t(i + 1));
        EXPECT_EQ(own[i]->Schriftstil(), uint8_t((i + 1) % 16));
        EXPECT_NE(own[i], from->Entries()[i]);
    }
    // The layout already equals the source after the first Assign, so a second one has nothing to
    // record.
    EXPECT_FALSE(Changes([&] { to->Assign(from); }));
}
