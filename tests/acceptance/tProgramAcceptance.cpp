// The real program in a session of its own (a private display and bus),
// driven as a user drives it: ribbon buttons, navigation links and dialog
// controls found by their names on the accessibility bus, clicked and typed
// at with the mouse and keyboard. What comes out is checked outside the
// program: the PDF with poppler's tools, the e-mails at the loopback SMTP
// server, the calendar files with libical, the timetable on the screen.
#include "AcceptanceHarness.h"

#include "legacy/ObjectNet.h"
#include "legacy/uConvertFrom5.h"
#include "peers/LoopbackPeers.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlaneintraege.h"
#include "plan/uZusatzkalender.h"
#include "views/uOptions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libical/ical.h>

#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace tProgramAcceptance_ {

using namespace acceptance;

constexpr int ProgramStepTimeoutMs = 60000;
// Generous: the suite shares a loaded machine with the rest of the tests.
constexpr int ProgramStartTimeoutMs = 240000;

QString RunTool(const QString& AProgram, const QStringList& AArguments)
{
    QProcess tool;
    tool.start(AProgram, AArguments);
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return QString();
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The real program in a session of its own, driven by its controls' names
// as a screen reader finds them, clicked and typed at as a user does.
class ProgramAcceptance : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FSession.Start(1280, 800)) << FSession.Error().toStdString(); }
    void TearDown() override
    {
        // The screen as it was when a check failed, for a look.
        const QString pictures = qEnvironmentVariable("ONDO_ACCEPT_PICTURES");
        if (FViewer && !pictures.isEmpty() && (HasFailure() || !qEnvironmentVariableIsEmpty("ONDO_ACCEPT_ALL_PICTURES"))) {
            QDir().mkpath(pictures);
            const QString name = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
            FSession.Screenshot().save(QDir(pictures).filePath(name + QStringLiteral(".png")));
        }
        if (HasFailure() && FViewer)
            std::cout << "[   INFO   ] the windows' controls:\n"
                      << FSession.DescribeControls(QString()).left(6000).toStdString() << std::endl;
        FViewer.reset();
    }

    // A copy of an example plan in the session's scratch folder.
    QString CopyExample(const QString& AExample)
    {
        const QString copy = FSession.ScratchPath(AExample);
        EXPECT_TRUE(QFile::copy(QDir(ExamplesFolder()).filePath(AExample), copy));
        return copy;
    }

    // The program started on a plan file (none: an empty window), with its
    // widgets on the accessibility bus; true once its main window is up.
    bool StartProgram(const QString& AFile, const QStringList& AEnvironment = {})
    {
        FViewer = std::make_unique<TChildProgram>(FSession, ViewerProgram(),
                                                  AFile.isEmpty() ? QStringList() : QStringList{AFile},
                                                  AccessibleEnvironment() + AEnvironment);
        return FViewer->Started()
               && !FSession.ControlRect(MainWindow, QStringLiteral("Öffnen"), QStringLiteral("push button"),
                                        ProgramStartTimeoutMs)
                       .isEmpty();
    }

    bool Click(const QString& AWindow, const QString& AName, const QString& ARole = QStringLiteral("push button"))
    {
        return FSession.ClickControl(AWindow, AName, ARole, ProgramStepTimeoutMs);
    }

    // Waits until a file is written whole (its size holds for a moment).
    static bool WaitForFile(const QString& AFile)
    {
        qint64 size = -1;
        return WaitFor(
            [&] {
                const qint64 now = QFileInfo(AFile).size();
                const bool done = now > 0 && now == size;
                size = now;
                return done;
            },
            ProgramStepTimeoutMs, 500);
    }

    static inline const QString MainWindow = QStringLiteral("Tesmar 6");
    TDisplaySession FSession;
    std::unique_ptr<TChildProgram> FViewer;
};

// ---------------------------------------------------------------------------
// Printing

// The words of a PDF with their boxes, page by page (pdftotext -bbox).
struct TPdfWord
{
    int Page = 0;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    QString Text;
};

std::vector<TPdfWord> PdfWords(const QString& APdf)
{
    std::vector<TPdfWord> words;
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), APdf, QStringLiteral("-")});
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    int page = 0;
    for (auto it = pageOrWord.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        TPdfWord word;
        word.Page = page;
        word.XMin = m.captured(1).toDouble();
        word.YMin = m.captured(2).toDouble();
        word.XMax = m.captured(3).toDouble();
        word.YMax = m.captured(4).toDouble();
        // The HTML escapes of pdftotext.
        word.Text = m.captured(5)
                        .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                        .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.push_back(word);
    }
    return words;
}

TEST_F(ProgramAcceptance, AllClassTimetablesPrintToAPdfOnePageAClass)
{
    const QString file = CopyExample(QStringLiteral("Beispiel.tesmar"));
    TZETPlan* plan = GetPlan();
    plan->LoadFromFile(file);
    ASSERT_GT(plan->Klassen()->Count(), 1);
    const QString pdf = FSession.ScratchPath(QStringLiteral("Klassen.pdf"));
    ASSERT_TRUE(StartProgram(file)) << FViewer->Output().toStdString();

    // "Drucken" in the ribbon; in the print dialog the kind "Klassenpläne"
    // (the first), all classes marked, "Drucken"; in the system's print
    // dialog (no printer here: printing to a PDF file) the file's name
    // typed, "Drucken".
    ASSERT_TRUE(Click(MainWindow, QStringLiteral("Drucken")));
    ASSERT_FALSE(FSession.ControlRect(QStringLiteral("Drucken"), QStringLiteral("Klassenpläne"),
                                      QStringLiteral("combo box"), ProgramStepTimeoutMs)
                     .isEmpty());
    ASSERT_TRUE(Click(QStringLiteral("Drucken"), QStringLiteral("Alle markieren")));
    ASSERT_TRUE(Click(QStringLiteral("Drucken"), QStringLiteral("Drucken")));
    ASSERT_FALSE(FSession.ControlRect(QStringLiteral("Drucken"), QStringLiteral("In PDF-Datei drucken"),
                                      QStringLiteral("combo box"), ProgramStepTimeoutMs)
                     .isEmpty());
    ASSERT_TRUE(FSession.TypeIntoField(QStringLiteral("Drucken"), QStringLiteral("Ausgabedatei:"), pdf,
                                       ProgramStepTimeoutMs));
    ASSERT_TRUE(Click(QStringLiteral("Drucken"), QStringLiteral("Drucken")));
    ASSERT_TRUE(WaitForFile(pdf)) << "no PDF written";

    const QString pictures = qEnvironmentVariable("ONDO_ACCEPT_PICTURES");
    if (!pictures.isEmpty() && !qEnvironmentVariableIsEmpty("ONDO_ACCEPT_ALL_PICTURES")) {
        QDir().mkpath(pictures);
        QFile::copy(pdf, QDir(pictures).filePath(QStringLiteral("klassenplaene.pdf")));
    }

    // One page a class.
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_EQ(pages.captured(1).toInt(), plan->Klassen()->Count());

    const std::vector<TPdfWord> words = PdfWords(pdf);
    static const QStringList dayNames{QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
                                      QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa")};
    int checked = 0;
    for (int32_t k = 0; k < plan->Klassen()->Count(); ++k) {
        const TZETKlasse* klasse = plan->Klassen()->GetItem(k);
        const int page = k + 1;
        // The class's name in the page's title, above the day headers; the
        // day headers give the columns' left edges.
        bool titled = false;
        std::vector<double> dayLeft(size_t(dayNames.size()), -1);
        double headerTop = 842;
        for (const TPdfWord& w : words) {
            if (w.Page != page)
                continue;
            const qsizetype d = dayNames.indexOf(w.Text);
            if (d >= 0 && dayLeft[size_t(d)] < 0) {
                dayLeft[size_t(d)] = w.XMin;
                headerTop = std::min(headerTop, w.YMin);
            }
        }
        for (const TPdfWord& w : words)
            titled = titled || (w.Page == page && w.Text == klasse->Kuerzel() && w.YMax <= headerTop + 1);
        EXPECT_TRUE(titled) << "page " << page << " has no title " << klasse->Kuerzel().toStdString();
        ASSERT_GE(dayLeft[4], 0) << "page " << page << " has no day headers";

        // Each lesson of the class (all weeks, as the dialog prints them by
        // default) shows its subject in its weekday's column.
        TZETPlanEintragListe list;
        GetSchuelerPlaneintraege(klasse, 0, true, true, &list, false, GetMaxPlaneintraege());
        for (int32_t i = 0; i < list.Count(); ++i) {
            const TZETPlaneintrag* entry = list.GetItem(i);
            const int day = int(GetWochentag(entry->Start())) - 1; // Monday 0
            if (day < 0 || day >= dayNames.size())
                continue;
            const double left = dayLeft[size_t(day)] - 4;
            const double right = day + 1 < dayNames.size() && dayLeft[size_t(day + 1)] >= 0
                                     ? dayLeft[size_t(day + 1)] - 4
                                     : 595;
            // The subject as the plan's texts name it (a course's own code
            // where it has one).
            static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
            for (const QString& subject : GetPlaneintragFaecherText(entry, true).split(separators, Qt::SkipEmptyParts)) {
                bool found = false;
                for (const TPdfWord& w : words)
                    found = found
                            || (w.Page == page && w.Text == subject && w.YMin > headerTop
                                && (w.XMin + w.XMax) / 2 > left && (w.XMin + w.XMax) / 2 < right);
                EXPECT_TRUE(found) << klasse->Kuerzel().toStdString() << ": " << subject.toStdString() << " not in the "
                                   << dayNames[day].toStdString() << " column of page " << page;
                ++checked;
            }
        }
    }
    std::cout << "[   INFO   ] " << checked << " lessons found in their day's column" << std::endl;
    EXPECT_GT(checked, plan->Klassen()->Count() * 10);
}


// ---------------------------------------------------------------------------
// Messages

TEST_F(ProgramAcceptance, AMessageToTwoTeachersArrivesAtTheSmtpServerOncePerTeacher)
{
    // The loopback SMTP server without TLS: the program trusts only the
    // system's authorities, and the test's own one is not among them.
    QTemporaryDir store;
    auto smtp = peers::StartSmtp(store.path(), QStringLiteral("none"));
    ASSERT_TRUE(smtp->Started()) << smtp->Errors().toStdString();

    // The office's mail account in the program's options.
    TTesmarOptions* options = GetOptions();
    options->SetSMTPServer(QStringLiteral("127.0.0.1"));
    options->SetSMTPPort(smtp->Port());
    options->SetSMTPTLS(false);
    options->SetSMTPSender(QStringLiteral("sekretariat@schule.example"));
    const QString data = FSession.ScratchPath(QStringLiteral("data"));
    const QString folder = data + QStringLiteral("/Korbel Systems/Tesmar 6");
    ASSERT_TRUE(QDir().mkpath(folder));
    options->SaveToFile(folder + QStringLiteral("/TesmarOndo.opt"));

    // The example plan with e-mail addresses for two of its teachers (it
    // has none of its own).
    const QString file = FSession.ScratchPath(QStringLiteral("Mit-Adressen.tesmar"));
    QStringList addresses;
    {
        TZETPlan* plan = GetPlan();
        plan->LoadFromFile(QDir(ExamplesFolder()).filePath(QStringLiteral("Beispiel.tesmar")));
        ASSERT_GE(plan->Lehrer()->Count(), 2);
        for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i)
            ASSERT_TRUE(plan->Lehrer()->GetItem(i)->Email().isEmpty());
        for (int32_t i : {0, 1}) {
            TZETLehrer* teacher = plan->Lehrer()->GetItem(i);
            teacher->SetEmail(teacher->Kuerzel().toLower() + QStringLiteral("@schule.example"));
            addresses << teacher->Email();
        }
        plan->SaveToFile(file);
        plan->Clear();
    }
    ASSERT_TRUE(StartProgram(file, {QStringLiteral("XDG_DATA_HOME=") + data})) << FViewer->Output().toStdString();

    // "Publizieren", "Gruppen benachrichtigen"; in the dialog all teachers
    // as receivers, no SMS, subject and text typed, "Senden", and the
    // confirmation answered yes.
    ASSERT_TRUE(Click(MainWindow, QStringLiteral("Publizieren"), QStringLiteral("page tab")));
    ASSERT_TRUE(Click(MainWindow, QStringLiteral("Gruppen benachrichtigen")));
    const QString dialog = QStringLiteral("Mitteilung senden");
    if (FSession.ControlRect(dialog, QStringLiteral("Alle Lehrer"), QStringLiteral("combo box"), 2000).isEmpty()) {
        ASSERT_TRUE(Click(dialog, QStringLiteral("Empfänger:"), QStringLiteral("combo box")));
        ASSERT_TRUE(Click(QString(), QStringLiteral("Alle Lehrer"), QStringLiteral("list item")));
    }
    if (FSession.IsChecked(dialog, QStringLiteral("SMS senden"), QStringLiteral("check box"))) {
        ASSERT_TRUE(Click(dialog, QStringLiteral("SMS senden"), QStringLiteral("check box")));
    }
    ASSERT_TRUE(FSession.TypeIntoField(dialog, QStringLiteral("Betreff:"), QStringLiteral("Konferenz"),
                                       ProgramStepTimeoutMs));
    ASSERT_TRUE(FSession.TypeIntoField(dialog, QStringLiteral("Nachricht:"),
                                       QStringLiteral("Heute um 14 Uhr im Lehrerzimmer."), ProgramStepTimeoutMs));
    ASSERT_TRUE(Click(dialog, QStringLiteral("Senden")));
    // The confirmation counts the two teachers with an address, and no SMS.
    QString confirmation;
    WaitFor(
        [&] {
            confirmation = FSession.LabelTexts(QStringLiteral("Bestätigen")).join(QLatin1Char(' '));
            return !confirmation.isEmpty();
        },
        ProgramStepTimeoutMs, 200);
    EXPECT_TRUE(confirmation.contains(QStringLiteral("2 E-Mail-Nachricht(en)"))) << confirmation.toStdString();
    EXPECT_TRUE(confirmation.contains(QStringLiteral("0 SMS-Nachricht(en)"))) << confirmation.toStdString();
    ASSERT_TRUE(Click(QStringLiteral("Bestätigen"), QStringLiteral("Ja")));

    // The server gets one message per teacher with an address.
    QJsonArray mails;
    WaitFor(
        [&] {
            mails = peers::ParseMails(store.path());
            return mails.size() >= 2;
        },
        ProgramStepTimeoutMs, 500);
    QStringList to;
    for (const QJsonValue& mail : mails) {
        to << mail[QStringLiteral("to")].toString();
        EXPECT_EQ(mail[QStringLiteral("from")].toString(), QStringLiteral("sekretariat@schule.example"));
        EXPECT_EQ(mail[QStringLiteral("subject")].toString(), QStringLiteral("Konferenz"));
        EXPECT_TRUE(mail[QStringLiteral("body")].toString().startsWith(QStringLiteral("Heute um 14 Uhr im Lehrerzimmer.")));
    }
    to.sort();
    addresses.sort();
    EXPECT_EQ(to, addresses);
}


// ---------------------------------------------------------------------------
// Version 5

TEST_F(ProgramAcceptance, AVersion5FileOpenedFromTheOpenDialogShowsAClassTimetable)
{
    // A generated version-5 file (release 124) of a school whose class 5a
    // has maths and German on Monday and English on Tuesday; what the
    // window must show comes from the same conversion run here.
    const QString file = FSession.ScratchPath(QStringLiteral("Schule.zet"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ONDO_TEST_DATA "/legacy/seeds/school124.zet"), file));
    ConvertFrom5(file, GetPlan());
    ClearNodes();
    const TZETPlan* plan = GetPlan();
    ASSERT_GT(plan->Klassen()->Count(), 0);
    const TZETKlasse* klasse = plan->Klassen()->GetItem(0);
    ASSERT_EQ(klasse->Kuerzel(), QStringLiteral("5a"));
    const TExpectedPlan expected = ExpectedItems(klasse, ShownWeek(plan));
    ASSERT_EQ(expected.Items.size(), 3u);

    ASSERT_TRUE(StartProgram(QString())) << FViewer->Output().toStdString();
    // "Öffnen": the file's name typed into the open dialog, Return.
    ASSERT_TRUE(Click(MainWindow, QStringLiteral("Öffnen")));
    ASSERT_TRUE(FSession.TypeIntoField(QStringLiteral("Datei öffnen"), QStringLiteral("Dateiname:"), file,
                                       ProgramStepTimeoutMs));
    FSession.TypeKeys({QStringLiteral("Return")});
    // The conversion's clean-up ends with its message, confirmed.
    ASSERT_TRUE(Click(QStringLiteral("Tesmar"), QStringLiteral("OK"))) << "no message after the clean-up";

    // The window shows the class's week.
    QStringList problems;
    QImage picture;
    WaitFor(
        [&] {
            picture = FSession.Screenshot();
            problems = CompareGrid(picture, LocateGrid(picture, HeaderColor()), expected);
            return problems.isEmpty();
        },
        ProgramStepTimeoutMs, 250);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(FViewer->Running());
}


// ---------------------------------------------------------------------------
// Calendars

// The events of an exported calendar as libical reads it: their summaries,
// or nothing when it did not parse or libical found an error in it.
std::optional<QStringList> IcsSummaries(const QString& AFile)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    if (!root)
        return std::nullopt;
    const bool sound = icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT && icalcomponent_count_errors(root) == 0;
    QStringList summaries;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const char* summary = icalcomponent_get_summary(c);
        summaries << QString::fromUtf8(summary ? summary : "");
    }
    icalcomponent_free(root);
    if (!sound)
        return std::nullopt;
    return summaries;
}

// The near-white pixels of a picture (the background of lesson items).
qint64 WhitePixels(const QImage& AImage)
{
    qint64 count = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x) {
            const QRgb p = AImage.pixel(x, y);
            count += qRed(p) >= 235 && qGreen(p) >= 235 && qBlue(p) >= 235 ? 1 : 0;
        }
    return count;
}

// The calendar screen's commands: "Exportieren" of the plan calendar as
// iCalendar, read by libical; "Importieren" of a holiday file twice, whose
// entries the program counts once, and a second export that holds them once.
TEST_F(ProgramAcceptance, ThePlanCalendarExportsAsIcsLibicalReadsAndAHolidayFileImportedTwiceGivesItsEntriesOnce)
{
    const QString file = CopyExample(QStringLiteral("Beispiel.tesmar"));
    TZETPlan* plan = GetPlan();
    plan->LoadFromFile(file);
    const int32_t before = plan->Kalender()->Eintraege()->Count();
    ASSERT_GT(before, 0) << "the example plan has no calendar";
    const double winterDay = platform::QDateTimeToDateTime(QDateTime(QDate(2027, 2, 2), QTime(0, 0)));
    ASSERT_FALSE(IstUnterrichtsfreierTag(plan, winterDay)) << "the example plan has these holidays already";

    // A holiday file of another program (its own UIDs, all-day dates) for
    // the plan's school year.
    const QString holidays = FSession.ScratchPath(QStringLiteral("Ferien.ics"));
    {
        QFile out(holidays);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Ferien//Schulferien//DE\r\n"
                  "BEGIN:VEVENT\r\nUID:winter-2027@ferien.example\r\nDTSTAMP:20260101T000000Z\r\n"
                  "DTSTART;VALUE=DATE:20270201\r\nDTEND;VALUE=DATE:20270206\r\nSUMMARY:Winterferien\r\n"
                  "CATEGORIES:School\r\nEND:VEVENT\r\n"
                  "BEGIN:VEVENT\r\nUID:mai-2027@ferien.example\r\nDTSTAMP:20260101T000000Z\r\n"
                  "DTSTART;VALUE=DATE:20270501\r\nDTEND;VALUE=DATE:20270502\r\nSUMMARY:Maifeiertag\r\n"
                  "CATEGORIES:Public\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    }

    // The week of the winter holidays is today's, so the calendar opens on it.
    ASSERT_TRUE(StartProgram(file, {QStringLiteral("ONDO_CLOCK=2027-02-01T08:00:00")}))
        << FViewer->Output().toStdString();
    ASSERT_TRUE(Click(MainWindow, QStringLiteral("Kalender"), QStringLiteral("list item")));

    // "Exportieren" to a file of the kind iCalendar, chosen in the dialog.
    auto exportTo = [&](const QString& AFile) {
        if (!Click(MainWindow, QStringLiteral("Exportieren")))
            return false;
        if (!Click(QString(), QStringLiteral("Excel-Datei (*.xlsx)"), QStringLiteral("combo box"))
            || !Click(QString(), QStringLiteral("iCalendar-Dateien (*.ical *.ics)"), QStringLiteral("list item")))
            return false;
        if (!FSession.TypeIntoField(QString(), QStringLiteral("Dateiname:"), AFile, ProgramStepTimeoutMs))
            return false;
        FSession.TypeKeys({QStringLiteral("Return")});
        return WaitForFile(AFile);
    };
    const QString ics = FSession.ScratchPath(QStringLiteral("Plankalender.ics"));
    ASSERT_TRUE(exportTo(ics)) << "no calendar exported";
    const std::optional<QStringList> exported = IcsSummaries(ics);
    ASSERT_TRUE(exported) << "libical does not read the export without an error";
    EXPECT_EQ(exported->size(), before);
    const QImage beforeImport = FSession.Screenshot();

    // "Importieren" twice: the program's own count of new entries.
    auto importOnce = [&]() -> QString {
        const QString dialog = QStringLiteral("Kalenderdaten importieren");
        if (!Click(MainWindow, QStringLiteral("Importieren"))
            || !FSession.TypeIntoField(dialog, QStringLiteral("iCal-Datei"), holidays, ProgramStepTimeoutMs)
            || !Click(dialog, QStringLiteral("OK")))
            return QStringLiteral("(no import dialog)");
        QStringList texts;
        WaitFor(
            [&] {
                texts = FSession.LabelTexts(QStringLiteral("Import beendet"));
                return !texts.isEmpty();
            },
            ProgramStepTimeoutMs, 200);
        Click(QStringLiteral("Import beendet"), QStringLiteral("OK"));
        return texts.join(QLatin1Char(' '));
    };
    EXPECT_TRUE(importOnce().contains(QStringLiteral("2 Kalendereinträge neu erzeugt.")));
    EXPECT_TRUE(importOnce().contains(QStringLiteral("0 Kalendereinträge neu erzeugt.")));

    // The calendar view shows the holiday week free of lessons: their white
    // items leave the picture (the rest of the window stays as it was).
    const qint64 whiteBefore = WhitePixels(beforeImport);
    QImage afterImport;
    EXPECT_TRUE(WaitFor(
        [&] {
            afterImport = FSession.Screenshot();
            return !afterImport.isNull() && whiteBefore - WhitePixels(afterImport) > 10000;
        },
        ProgramStepTimeoutMs, 250))
        << "the lessons of the holiday week are still shown: " << whiteBefore << " white pixels before, "
        << WhitePixels(afterImport) << " after";
    const QString pictures = qEnvironmentVariable("ONDO_ACCEPT_PICTURES");
    if (!pictures.isEmpty() && !qEnvironmentVariableIsEmpty("ONDO_ACCEPT_ALL_PICTURES")) {
        QDir().mkpath(pictures);
        afterImport.save(QDir(pictures).filePath(QStringLiteral("kalender-ferien.png")));
    }

    // A second export holds every entry once, the holidays among them.
    const QString again = FSession.ScratchPath(QStringLiteral("Plankalender-2.ics"));
    ASSERT_TRUE(exportTo(again)) << "no second export";
    const std::optional<QStringList> second = IcsSummaries(again);
    ASSERT_TRUE(second) << "libical does not read the second export without an error";
    EXPECT_EQ(second->size(), before + 2);
    EXPECT_EQ(second->count(QStringLiteral("Winterferien")), 1);
    EXPECT_EQ(second->count(QStringLiteral("Maifeiertag")), 1);
}

} // namespace tProgramAcceptance_
