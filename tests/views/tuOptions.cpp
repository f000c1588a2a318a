/*
 * Checks how the program options are created, written, read and repaired. Two tests are driven by
 * the OptionRows table, which gives for a key the text a new object writes and the text a missing
 * element stands for. Most tests save an object to XML, look at it through Elements or change it
 * through Edited, and load it into a fresh object; others go through real files with LoadOptions
 * and SaveToFile. The fixture moves registry, data folders and secret store into a temporary
 * folder. GetOptions() returns one object for the whole process, so TearDown has to replace it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <sstream>

#include "views/uOptions.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletPreferences.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/TesmarPaths.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "views/uReferences.h"

namespace tuOptions_ {

// The keys with their New and Missing values as the options file holds
// them (nullptr: Missing is New; Keep: a missing element keeps the value).
const char* const Keep = "(keeps the current value)";
// A marker, recognised by its pointer. The real folder depends on the paths the fixture sets, so
// NewText asks for it at run time.
const char* const HtmlFolder = "(the HTML export folder)";
// Also a marker compared by pointer. Its text stands in for the address when the rules are worked
// out: it differs from the empty Missing value, so the key counts as written, and the test then
// checks just the start and end of the address.
const char* const PortalLink = "(the school portal's substitution page)";

// One option with its two defaults. They are separate because an option can start with one value
// in a new object and take another when an existing file lacks its element.
struct TOptionRow
{
    const char* Key;
    // The text as it stands in the XML: a switch is 0 or 1, a colour a decimal number, a time of
    // day a stamp on 1899-12-30.
    const char* New;
    // Needed just where it differs from New. StartFileMode has 0 and 2: a new object starts with
    // 0, but a file without the element reads as 2.
    const char* Missing;
};

// A new option needs a row here, and its key must also go into AlwaysWrittenList or
// WrittenWhenNotEmpty if it follows one of those rules. Otherwise it is expected in the file
// exactly when its value differs from Missing: KeepRoomsFix is 1 and Missing 0, so it is written;
// AutoSaveInterval is 10 for both, so it is left out.
const TOptionRow OptionRows[] = {
    // File, version and language
    {"Language", "de", nullptr},
    // Start, files and updates
    {"StartFileMode", "0", "2"}, {"StartView", "0", nullptr}, {"OndoStartView", "0", nullptr},
    {"StartModus", "0", nullptr}, {"WelcomeViewAtStart", "1", nullptr}, {"LastUsedFilesMax", "9", nullptr},
    {"CreateBackup", "1", nullptr}, {"AutoSaveInterval", "10", nullptr}, {"ReloadEvery", "1", nullptr},
    {"StartFile", "", nullptr}, {"AutoUpdatePackage", "", nullptr}, {"AutoUpdate", "0", nullptr},
    {"AutoSave", "0", nullptr}, {"Reload", "0", nullptr},
    // Personal data and identity
    {"UserName", "", nullptr}, {"UserKey", "", nullptr}, {"UserEmail", "", nullptr}, {"UserPhone1", "", nullptr},
    {"UserPhone2", "", nullptr}, {"UserPhone3", "", nullptr}, {"SchoolCategory", "", nullptr},
    // Network and plan server
    {"LocalAddress", "0.0.0.0", nullptr}, {"LocalPort", "8100", nullptr}, {"ConfirmServerDisconnect", "1", nullptr},
    {"ServerUserName", "", nullptr}, {"NetworkFolderName", "", nullptr}, {"ConnectionTypeIndex", "0", nullptr},
    // Publishing and upload
    {"LANOverwriteIfExists", "0", "1"}, {"FTPPassiveMode", "1", nullptr}, {"FTPOverwriteIfExists", "0", "1"},
    {"HTMLExportPath", HtmlFolder, ""}, {"LANISUpdatePeriod", "15", nullptr}, {"LANISLink", PortalLink, ""},
    {"LANISMonaLisaApp", "MonaLisa 2.0.29.jar", ""}, {"LANPublishName", "", nullptr},
    {"LANPublishFolder", "", nullptr}, {"FTPPublishName", "", nullptr}, {"FTPPublishFolder", "", nullptr},
    {"FTPServer", "", nullptr}, {"FTPUserName", "", nullptr}, {"UploadUrl", "", nullptr},
    {"UploadUserName", "", nullptr}, {"LANISProxy", "", nullptr}, {"LANISAPI", "", nullptr},
    {"LANISMonaLisa", "", nullptr}, {"LANISDebug", "0", nullptr},
    {"LastPublishing", "1899-12-30T00:00:00.000Z", nullptr},
    // E-mail, SMS and messages
    {"SMTPPort", "25", nullptr}, {"SMTPSSLMode", "1", "0"}, {"SMSCountryCode", "49", ""},
    {"SMSPraefix", "Tesmar", "tesmar"}, {"EmailHeader", "Stundenplanänderung", nullptr},
    {"EmergencyEmailHeader", "*** Notfallmitteilung *** ", nullptr},
    {"EmergencyMessage", "Feueralarm! Bitte verlassen Sie sofort das Gebäude!", ""},
    {"EmergencyInterval", "15", nullptr}, {"SMTPServer", "", nullptr}, {"SMTPSender", "", nullptr},
    {"SMTPUsername", "", nullptr}, {"SMSSender", "", nullptr}, {"SMSUserName", "", nullptr},
    {"EmergencyEmail", "", nullptr}, {"EmergencySMS", "", nullptr}, {"SMTPTLS", "0", nullptr},
    {"LastChangeMsgSend", "1899-12-30T00:00:00.000Z", nullptr},
    // Views, groups and registers
    {"DataViewVisible", "1", nullptr}, {"StandInViewVisible", "1", nullptr}, {"CalendarViewVisible", "1", nullptr},
    {"CourseplanViewVisible", "1", nullptr}, {"MatrixViewVisible", "1", nullptr},
    {"TimetableViewVisible", "1", nullptr}, {"ClassRegister", "1", nullptr}, {"TeacherRegister", "1", nullptr},
    {"RoomRegister", "1", nullptr}, {"SubjectsRegister", "1", nullptr}, {"SupervisionRegister", "1", nullptr},
    {"PeriodRegister", "1", nullptr}, {"StudentRegister", "1", nullptr}, {"HourtableRegister", "1", nullptr},
    {"CombinationRegister", "1", nullptr}, {"ResourceView", "1", nullptr}, {"BuildingView", "1", nullptr},
    {"GroupView", "1", nullptr}, {"ScopesRegister", "1", nullptr}, {"ViewToolWindowLeft", "1", nullptr},
    {"ViewPassendePositionen", "1", "0"}, {"LessonsColorize", "1", nullptr}, {"DataView", "0", nullptr},
    {"CalendarView", "0", nullptr}, {"StandInView", "0", nullptr}, {"SchedulerView", "0", nullptr},
    {"CourseplanView", "0", nullptr}, {"OverView", "0", nullptr}, {"ViewZeitplan", "0", nullptr},
    {"ViewStundenplan", "0", nullptr}, {"ViewFehlzeiten", "0", nullptr}, {"ViewVertretungsplan", "0", nullptr},
    {"ViewRessourcenplan", "0", nullptr}, {"ViewAenderungen", "0", nullptr}, {"YearView", "0", nullptr},
    {"LessonsView", "0", nullptr}, {"ViewWeekIndex", "0", nullptr}, {"ViewWeek2Index", "0", nullptr},
    {"ViewWeek3Index", "0", nullptr}, {"ResourceViewVisible", "0", nullptr}, {"AuditViewVisible", "0", nullptr},
    {"StatisticalSumsOnly", "0", nullptr},
    // Calendar
    {"ViewCalendar", "1", nullptr}, {"ViewFehlzeitenCalendar", "3", nullptr}, {"ViewDayWorkTimeOnly", "1", nullptr},
    {"ViewDayTimeScale", "15", "30"}, {"ViewTimeGridMajorUnit", "2", nullptr},
    {"ViewTimeGridWorkDaysOnly", "1", nullptr}, {"ViewTimeGridWorkTimeOnly", "1", nullptr},
    {"ViewTimeGridTimeScale", "15", "30"}, {"ViewWeeksCompressWeekend", "1", nullptr},
    {"ViewWeeksHideWeekend", "1", nullptr}, {"ViewYearScale", "12", nullptr},
    {"StoreGoogleRefreshToken", "1", nullptr}, {"WorkTimeStart", "1899-12-30T08:00:00.000Z", nullptr},
    {"WorkTimeFinish", "1899-12-30T17:00:00.000Z", nullptr}, {"ViewCalLessons", "1", nullptr},
    {"ViewCalEvents", "1", nullptr}, {"NoDragDropForCalendarLessons", "1", nullptr},
    {"ViewBlackAndWhitePlan", "0", nullptr}, {"ViewBlackAndWhiteVPlan", "0", nullptr},
    {"ViewBlackAndWhiteCalendar", "0", nullptr}, {"ViewDayAlwaysShowEventTime", "0", nullptr},
    {"ViewLessonsInCommonCalendar", "0", nullptr}, {"ResourceGroupingKind", "0", nullptr},
    // Timetable appearance
    {"SkinID", "0", nullptr}, {"ColorScheme", "0", Keep}, {"SchedulerTabs", "1", nullptr},
    {"CompactParallels", "1", nullptr}, {"SchedulerPosSlotsMax", "20", nullptr},
    {"SchedulerUseLessonGradient", "1", nullptr}, {"SchedulerNavbarRight", "0", "1"},
    {"ShowMissingTeacher", "0", "1"}, {"ShowMissingRoom", "0", "1"}, {"SchedulerUseTextComplementColor", "1", nullptr},
    {"SchedulerShowChanges", "0", "1"}, {"SchedulerShowTimeConflicts", "1", nullptr},
    {"SchedulerShowWayConflicts", "0", "1"}, {"SchedulerShowCorrespondingLessons", "1", nullptr},
    {"SchedulerShowMovableLessons", "1", "0"}, {"SchedulerWarnSameLessonsSameDay", "1", nullptr},
    {"SchedulerHighlightMissingResource", "0", nullptr}, {"SchedulerFontName", "Tahoma", "Arial"},
    {"TitleFontName", "Tahoma", "Arial"}, {"TimeFontName", "Tahoma", "Arial"}, {"CaptionFontName", "Tahoma", "Arial"},
    {"SchedulerFontSize", "8", nullptr}, {"TitleFontSize", "8", nullptr}, {"TimeFontSize", "8", nullptr},
    {"CaptionFontSize", "8", nullptr}, {"FontScaleFactor", "1", nullptr}, {"SchedulerDateWithMonth", "1", "0"},
    {"DetailsSeparator", "\", \"", nullptr}, {"RemarkPrefix", "*", nullptr}, {"NotPublishedLabel", "*", nullptr},
    {"SupervisionTimes", "1", nullptr}, {"HighlightNotAssigned", "1", nullptr}, {"SchedulerFontStyle", "0", nullptr},
    {"TitleFontStyle", "0", nullptr}, {"TimeFontStyle", "0", nullptr}, {"CaptionFontStyle", "0", nullptr},
    {"SchedulerTopHeaderPadding", "0", nullptr}, {"SchedulerAbsWeek", "0", nullptr}, {"SchedulerFooter", "0", nullptr},
    {"AllEventDetails", "0", nullptr}, {"NoDragDropForTimetableLessons", "0", nullptr},
    // Planning, statistics and course choice
    {"ScheduleRessourcesCount", "20", nullptr}, {"ScheduleRessourcesDays", "1", nullptr},
    {"ScheduleWeeksCount", "56", nullptr}, {"ScheduleWeeksDays", "1", nullptr}, {"KeepRoomsFix", "1", "0"},
    {"AssignRoomtemplatesOnly", "1", nullptr}, {"LessonGridEdit", "1", nullptr}, {"DataGridEdit", "1", nullptr},
    {"GrossKleinSchreibung", "1", nullptr}, {"LessonDefaultBlockSize", "2", nullptr},
    {"SplitLessonBlock", "1", nullptr}, {"WeeklyWorkingTimeDefault", "23", "0"}, {"LessonReoccurs", "1", nullptr},
    {"KeyCodeOnly", "1", nullptr}, {"ImportCaseSensitive", "1", nullptr}, {"VFaktorUebernehmen", "100", nullptr},
    {"VFaktorVorziehen", "80", nullptr}, {"VFaktorFrei", "70", nullptr}, {"VFaktorBereitschaft", "90", "80"},
    {"VFaktorZeitwunsch", "50", "40"}, {"VFaktorAusfallstd", "200", nullptr},
    {"VFaktorAusfallstdKlasse", "400", nullptr}, {"VFaktorKlasse", "20", "30"}, {"VFaktorFach", "10", "20"},
    {"VFaktorSpringstunden", "1", nullptr}, {"VFaktorTeam", "15", nullptr},
    {"VFaktorPosAnrechenStdMonat", "2", nullptr}, {"VFaktorPosAnrechenStdJahr", "2", nullptr},
    {"VFaktorNegAnrechenStdMonat", "1", nullptr}, {"VFaktorNegAnrechenStdJahr", "1", nullptr},
    {"MinLKSchuelerAnzahl", "5", nullptr}, {"MinGKSchuelerAnzahl", "5", nullptr},
    {"MaxLKSchuelerAnzahl", "25", nullptr}, {"MaxGKSchuelerAnzahl", "25", nullptr}, {"ShowAbweichung", "1", nullptr},
    {"KursSpaltenMin", "10", nullptr}, {"NonStandardKursartUpperCase", "1", nullptr},
    {"ClassUserPattern", "[Key]", Keep}, {"TeacherUserPattern", "[Firstname].[Surname]", Keep},
    {"StudentUserPattern", "[Firstname].[Surname][Birthday]", Keep}, {"UserBirthdayPattern", "yy", Keep},
    {"Fachwahlskript", "", nullptr}, {"NamePatternHeader", "", nullptr}, {"NamePatternCell", "", nullptr},
    {"UserSurnamePattern", "", Keep}, {"UserFirstnamePattern", "", Keep}, {"ScheduleNoRooms", "0", nullptr},
    {"ScheduleTeacherAssignedOnly", "0", nullptr}, {"ScheduleRoomAssignedOnly", "0", nullptr},
    {"LessonBlock", "0", nullptr}, {"ShowTargetByDefault", "0", nullptr}, {"DontShowMovable", "0", nullptr},
    {"FachTeamFilter", "0", nullptr}, {"CourseNrInc", "0", nullptr}, {"VMatchAllClassLesson", "0", nullptr},
    {"ShowKursdetails", "0", nullptr}, {"ScheduleMode", "0", nullptr}, {"LessonCCAction", "0", nullptr},
    {"BlockPraefix", "0", nullptr}, {"DurationDisplayFormat", "0", nullptr}, {"DisplayLehrerIst", "0", nullptr},
    // Substitution plan, now-lists and full screen
    {"AbsentListWidth", "40", nullptr}, {"ReloadInfoline", "1", nullptr}, {"InfolineTextColor", "16777215", nullptr},
    {"InfolineBgColor", "3937500", nullptr}, {"NewChangeLabel", "*", nullptr}, {"DaysInAdvance", "14", nullptr},
    {"ButNotFromPast", "1", nullptr}, {"StandInColors", "1", nullptr}, {"BlockChanges", "1", "0"},
    {"AbsenceInfos", "1", nullptr}, {"FullScreenBorder", "8", nullptr}, {"DigitalClockFont", "Arial", nullptr},
    {"DigitalClockAlignment", "0", "2"}, {"DigitalClockFontSize", "18", nullptr},
    {"UeberschriftTextfarbe", "8421504", "16777215"}, {"UeberschriftHintergrundFarbeVon", "16777215", nullptr},
    {"UeberschriftHintergrundFarbeBis", "16777215", nullptr}, {"UeberschriftHoehe", "100", nullptr},
    {"UeberschriftLinksSchriftart", "Arial", nullptr}, {"UeberschriftRechtsSchriftart", "Arial", nullptr},
    {"UeberschriftLinksSchriftgroesse", "28", "18"}, {"UeberschriftRechtsAusrichtung", "1", "0"},
    {"UeberschriftRechtsSchriftgroesse", "18", nullptr}, {"ClockStundenRestdauer", "1", nullptr},
    {"ClockPausenRestdauer", "1", nullptr}, {"ClockFontSize", "100", nullptr}, {"LayoutListeSpalten", "1", nullptr},
    {"StandInMessageHeight", "42", nullptr}, {"VertretungsplanLayout", "3", "0"},
    {"BackToActualSchedule", "1", nullptr}, {"BackToActualScheduleInterval", "10", nullptr},
    {"VertretungsplanTage", "1", nullptr}, {"VertretungsplanSeiteWeiterschalten", "1", nullptr},
    {"VertretungsplanSeitenIntervall", "10", nullptr}, {"JetztSeitenIntervall", "10", nullptr},
    {"JetztWeiterschalten", "1", nullptr}, {"ResourcesPerPage", "14", nullptr}, {"NoCalendar", "0", nullptr},
    {"NoStandIns", "0", nullptr}, {"NoRessources", "0", nullptr}, {"NoTeacherSchedule", "0", nullptr},
    {"BuildingOnly", "0", nullptr}, {"TeamOnly", "0", nullptr}, {"ShowInfoline", "0", nullptr},
    {"IncSupervisions", "0", nullptr}, {"StandInGradient", "0", nullptr}, {"NextPage", "0", nullptr},
    {"AutoApplyNotes", "0", nullptr}, {"TouchGestures", "0", nullptr}, {"DigitalClock", "0", nullptr},
    {"ShowLogo", "0", nullptr}, {"HideClock", "0", nullptr}, {"Building", "", nullptr}, {"Team", "", nullptr},
    {"InfolineFilename", "", nullptr}, {"BarcodePrefix", "", nullptr}, {"UeberschriftLinks", "", nullptr},
    {"UeberschriftRechts", "", nullptr}, {"LogoFileName", "", nullptr}, {"AddFileName", "", nullptr},
    {"AbsentList", "0", nullptr}, {"SortStandInList", "0", nullptr}, {"NeueAenderungAb", "0", nullptr},
    {"UeberschriftLinksAusrichtung", "0", nullptr}, {"LogoAlignment", "0", nullptr}, {"JetztLayout", "0", nullptr},
    {"StandInInfos", "", nullptr}, {"StandInMessages", "", nullptr}, {"StandInRemarks", "", nullptr},
};

// The keys always written, as the file format lists them.
const char* const AlwaysWrittenList =
    "FileVersionID, ProductRelease, LocalPort, Gruppen, Detailkalender, ResourceGroupingKind, StartView, "
    "OndoStartView, DataView, CalendarView, StandInView, SchedulerView, CourseplanView, OverView, ViewInfoList, "
    "ViewInfo1, ViewInfo2, ViewInfo3, ViewZeitplan, ViewStundenplan, ViewFehlzeiten, ViewVertretungsplan, "
    "ViewRessourcenplan, ViewAenderungen, ViewCalendar, ViewFehlzeitenCalendar, ViewDayAlwaysShowEventTime, "
    "ViewDayTimeScale, ViewTimeGridMajorUnit, ViewTimeGridWorkDaysOnly, ViewTimeGridWorkTimeOnly, "
    "ViewTimeGridTimeScale, ViewWeeksCompressWeekend, ViewWeeksHideWeekend, ViewYearScale, "
    "StoreGoogleRefreshToken, ResourcesPerPage, WorkTimeStart, WorkTimeFinish, ColorScheme, SkinID, "
    "SchedulerColors, RemarkPrefix, NotPublishedLabel, SchedulerFontName, SchedulerFontStyle, TitleFontName, "
    "TitleFontStyle, TimeFontName, TimeFontStyle, CaptionFontName, CaptionFontStyle, SMSPraefix, EmailHeader, "
    "EmergencyEmailHeader, EmergencyMessage, EmergencyEmail, EmergencySMS, BuildingOnly, TeamOnly, "
    "InfolineFilename, InfolineTextColor, InfolineBgColor, SMSSender, SMSUserName, SMSPassword, SMSCountryCode, "
    "SMTPServer, SMTPSender, SMTPUsername, SMTPPassword, NetworkFolderName, UploadUrl, UploadUserName, "
    "UploadPassword, BarcodePrefix, NeueAenderungAb, NewChangeLabel, DaysInAdvance, ButNotFromPast, StandInInfos, "
    "StandInMessages, StandInRemarks, DisplayLehrerIst, VFaktorUebernehmen, VFaktorVorziehen, VFaktorFrei, "
    "VFaktorBereitschaft, VFaktorZeitwunsch, VFaktorKlasse, VFaktorFach, VFaktorSpringstunden, VFaktorTeam, "
    "VFaktorPosAnrechenStdMonat, VFaktorPosAnrechenStdJahr, VFaktorNegAnrechenStdMonat, "
    "VFaktorNegAnrechenStdJahr, MinLKSchuelerAnzahl, MaxLKSchuelerAnzahl, MinGKSchuelerAnzahl, NamePatternHeader, "
    "NamePatternCell, ClassUserPattern, TeacherUserPattern, StudentUserPattern, UserSurnamePattern, "
    "UserFirstnamePattern, UserBirthdayPattern, DigitalClockAlignment, UeberschriftTextfarbe, "
    "UeberschriftHintergrundFarbeVon, UeberschriftHintergrundFarbeBis, UeberschriftLinksAusrichtung, "
    "UeberschriftLinksSchriftgroesse, UeberschriftRechtsAusrichtung, ShowLogo, LogoAlignment, StandInFont, "
    "ActPlanFont, ClockFont, ClockStundenRestdauer, ClockPausenRestdauer, HideClock, VertretungsplanLayout, "
    "StartModus, BackToActualSchedule, BackToActualScheduleInterval, VertretungsplanSeiteWeiterschalten, "
    "VertretungsplanSeitenIntervall, JetztSeitenIntervall, JetztWeiterschalten, ViewToolWindowLeft, "
    "ViewPassendePositionen, YearView, LessonsView, LessonsColorize, StatisticalSumsOnly, SchedulerFontSize, "
    "TitleFontSize, TimeFontSize, CaptionFontSize, VFaktorAusfallstdKlasse, VFaktorAusfallstd, "
    "MaxGKSchuelerAnzahl, FullScreenBorder, DigitalClockFontSize, UeberschriftHoehe, "
    "UeberschriftRechtsSchriftgroesse, ClockFontSize, VertretungsplanTage";

// Turns the list into a set for lookup. These keys are written even if their value equals the
// Missing value.
QSet<QString> AlwaysWritten()
{
    QSet<QString> keys;
    // The split needs a comma and one blank between two keys, also where one string literal ends
    // and the next begins. Without them two keys would merge into one name that matches no row.
    for (const QString& key : QString::fromLatin1(AlwaysWrittenList).split(QStringLiteral(", ")))
        keys.insert(key);
    // Always written in effect: the quoted form never equals its default.
    keys.insert(QStringLiteral("DetailsSeparator"));
    return keys;
}

const QSet<QString> WrittenWhenNotEmpty = {QStringLiteral("LocalAddress"), QStringLiteral("DigitalClockFont"),
                                           QStringLiteral("UeberschriftLinksSchriftart"),
                                           QStringLiteral("UeberschriftRechtsSchriftart")};

// The top-level elements of an options document by name: their text, or
// "<element>" for one with child elements.
QMap<QString, QString> Elements(const QByteArray& AnXml)
{
    // Keyed by name, so the order of the elements is lost, and of two elements with the same name
    // the later one would win.
    QMap<QString, QString> result;
    pugi::xml_document document;
    // A parse error fails the test but does not end it; the map then holds what could be parsed.
    EXPECT_TRUE(document.load_buffer(AnXml.constData(), size_t(AnXml.size())));
    // Without a Storage root pugixml gives a null node, which has no children, and the map stays
    // empty.
    for (pugi::xml_node child : document.child("Storage").children()) {
        // The first child decides: an element there means lists, fonts or view infos, whose
        // content is not compared by this helper.
        const bool nested = child.first_child() && child.first_child().type() == pugi::node_element;
        // An element without text is entered with an empty string. To tell it from a missing one,
        // callers use contains() or a fallback value.
        result.insert(QString::fromUtf8(child.name()),
                      nested ? QStringLiteral("<element>") : QString::fromUtf8(child.child_value()));
    }
    return result;
}

// The document with the named top-level elements removed, and those of
// ATexts set to the given texts.
QByteArray Edited(const QByteArray& AnXml, const QSet<QString>& ARemove, const QMap<QString, QString>& ATexts = {})
{
    // Works on a parsed copy, so the caller's bytes stay as they are and one saved document can
    // serve for several variants.
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(AnXml.constData(), size_t(AnXml.size())));
    pugi::xml_node root = document.child("Storage");
    // A name that is not in the document is skipped without an error, so the set may contain keys
    // that the save had left out.
    for (const QString& name : ARemove)
        root.remove_child(name.toUtf8().constData());
    for (auto it = ATexts.begin(); it != ATexts.end(); ++it) {
        pugi::xml_node node = root.child(it.key().toUtf8().constData());
        // A key the save omitted is appended at the end, which lets a test give a text to any
        // option, whatever its writing rule.
        if (!node)
            node = root.append_child(it.key().toUtf8().constData());
        // The text is given unescaped; pugixml escapes it when saving.
        node.text().set(it.value().toUtf8().constData());
    }
    // The document is written anew even if nothing was removed or set, so the bytes can differ
    // from the input in layout.
    std::ostringstream out;
    document.save(out);
    return QByteArray::fromStdString(out.str());
}

// Gives each test its own folders, registry and key file below one temporary folder, and helpers
// to save, load and edit options. LoadOptions without an argument therefore finds the file of the
// test and not that of the person running it.
class uOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test body, which would otherwise run with folders that do not
        // exist.
        ASSERT_TRUE(FDir.isValid());
        // The registry is moved before the paths are set up, so that nothing is looked up in the
        // real one.
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Path("reg-user"));
        platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, Path("reg-machine"));
        FSources.ProgramFolder = Path("bin");
        FSources.CommonAppData = Path("common");
        FSources.UserAppData = Path("user");
        FSources.CommonDocuments = Path("docs");
        // The third folder is where the options file is expected by default; tests that write a
        // file there rely on the same name.
        for (const char* folder : {"bin", "common", "user/Korbel Systems/Tesmar 6", "docs"})
            QDir().mkpath(Path(folder));
        ReloadPaths();
        // Passwords are protected with a key from this file, so the tests need no key store of the
        // system.
        platform::SetSecretStore(platform::CreateFileSecretStore(Path("keys/TesmarOndo.key")));
    }
    // Undoes the redirections in the process. The temporary folder is still there at this point,
    // since FDir is destroyed after TearDown.
    void TearDown() override
    {
        platform::SetSecretStore(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, QString());
        // The paths are set up again without the test's sources first, so that the options loaded
        // last no longer depend on the temporary folders.
        FinalizeTesmarPaths();
        InitializeTesmarPaths();
        // The process-wide options go back to defaults of no file.
        LoadOptions(Path("none.opt"));
    }
    // The paths are worked out when they are initialized. A test that changes a source, such as
    // the .paths file, must call this before it expects the change to take effect.
    void ReloadPaths()
    {
        FinalizeTesmarPaths();
        InitializeTesmarPaths(FSources);
    }
    // The name may contain subfolders. Nothing is created, so writers have to make the folder
    // themselves.
    QString Path(const QString& AName) const { return FDir.filePath(AName); }
    // An object with the New values, independent of GetOptions() and without any file being read.
    static TMarletDataPtr<TTesmarOptions> NewOptions()
    {
        return TMarletDataPtr<TTesmarOptions>(NewDataObject<TTesmarOptions>());
    }
    // Returns the XML as bytes and touches no file. This applies the writing rules, so an option
    // at its Missing value may be absent.
    static QByteArray Save(TTesmarOptions* AnOptions) { return plantests::SaveXml(AnOptions); }
    // Loads into a new object, so options that keep their value on a missing element show their
    // New value. Errors pass to the caller as exceptions; the handling of damaged files is in
    // LoadOptions and is not reached this way.
    static TMarletDataPtr<TTesmarOptions> Load(const QByteArray& AnXml)
    {
        auto options = NewOptions();
        plantests::LoadXml(options.get(), AnXml);
        return options;
    }
    // Creates the folder if needed and replaces earlier content. If the file cannot be opened, the
    // test is marked failed and this helper returns, but the calling test goes on.
    static void WriteFile(const QString& AName, const QByteArray& ABytes)
    {
        QDir().mkpath(QFileInfo(AName).absolutePath());
        QFile file(AName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ABytes);
    }
    // A file that cannot be opened gives empty bytes, the same as an empty file.
    static QByteArray ReadFile(const QString& AName)
    {
        QFile file(AName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The text a new object is expected to write. For the portal page this is the marker itself,
    // which the caller handles separately.
    QString NewText(const TOptionRow& ARow) const
    {
        // Compares pointers, not characters: the row holds the same constant.
        if (ARow.New == HtmlFolder)
            return UserHTMLFolder();
        return QString::fromUtf8(ARow.New);
    }
    // The text expected after loading a document without the key into a new object.
    QString MissingText(const TOptionRow& ARow) const
    {
        // Both nullptr and Keep fall back to the New text. For Keep that holds because a new
        // object already has that value: ColorScheme gives 0, StartFileMode gives 2. For an object
        // with other values the result would not apply to Keep rows.
        return ARow.Missing && ARow.Missing != Keep ? QString::fromUtf8(ARow.Missing) : NewText(ARow);
    }

    // Deletes the folder with its content when the test object is destroyed.
    QTemporaryDir FDir;
    platform::TTesmarPathsSources FSources;
};

} // namespace tuOptions_

using tuOptions_::uOptions;

// Derives for each row whether a new object writes the key and with which text, and then checks
// the other direction, that no unlisted element appears.
TEST_F(uOptions, NewOptionsWriteTheKeysByTheirRules)
{
    const QSet<QString> always = tuOptions_::AlwaysWritten();
    auto options = NewOptions();
    const QMap<QString, QString> elements = tuOptions_::Elements(Save(options.get()));
    // Starts with the 25 names that have no row, because they hold version data, nested elements
    // or passwords and are checked elsewhere or just allowed. The rows are added in the loop.
    QSet<QString> known = {QStringLiteral("Version"),          QStringLiteral("Changed"),
                           QStringLiteral("ChangedBy"),        QStringLiteral("Created"),
                           QStringLiteral("CreatedBy"),        QStringLiteral("FileVersion"),
                           QStringLiteral("FileVersionID"),    QStringLiteral("ProductRelease"),
                           QStringLiteral("Gruppen"),          QStringLiteral("Detailkalender"),
                           QStringLiteral("ViewInfoList"),     QStringLiteral("ViewInfo1"),
                           QStringLiteral("ViewInfo2"),        QStringLiteral("ViewInfo3"),
                           QStringLiteral("SchedulerColors"),  QStringLiteral("StandInFont"),
                           QStringLiteral("ActPlanFont"),      QStringLiteral("ClockFont"),
                           QStringLiteral("FTPPassword"),      QStringLiteral("ServerUserPwd"),
                           QStringLiteral("SMSPassword"),      QStringLiteral("SMTPPassword"),
                           QStringLiteral("UploadPassword"),   QStringLiteral("FullScreenPassword"),
                           QStringLiteral("OptionsPassword")};
    for (const tuOptions_::TOptionRow& row : tuOptions_::OptionRows) {
        const QString key = QString::fromLatin1(row.Key);
        SCOPED_TRACE(row.Key);
        // A key listed twice would vanish in the set and leave one of the rows without meaning.
        EXPECT_FALSE(known.contains(key)) << "listed twice";
        known.insert(key);
        const QString expected = NewText(row);
        // The rules are tried in this order: always, then not empty, then different from Missing.
        // LocalPort is written by the first, LocalAddress by the second and KeepRoomsFix by the
        // third, while AutoSaveInterval meets none and is absent.
        const bool written = always.contains(key) ||
                             (tuOptions_::WrittenWhenNotEmpty.contains(key) ? !expected.isEmpty()
                                                                            : expected != MissingText(row));
        // Stops the test on a mismatch, because the lookups below would return an empty text for a
        // missing key and hide the real cause.
        ASSERT_EQ(elements.contains(key), written);
        if (!written)
            continue;
        // Just the scheme and the page are fixed, so the host can change without touching the
        // table.
        if (row.New == tuOptions_::PortalLink) {
            EXPECT_TRUE(elements[key].startsWith(QStringLiteral("https://")));
            EXPECT_TRUE(elements[key].endsWith(QStringLiteral("/vertretungsplan.php")));
        } else {
            EXPECT_EQ(elements[key], expected);
        }
    }
    // Nothing is written that the format does not know.
    for (auto it = elements.begin(); it != elements.end(); ++it)
        EXPECT_TRUE(known.contains(it.key())) << it.key().toStdString();
    EXPECT_EQ(elements.value(QStringLiteral("FileVersionID")), QStringLiteral("6030"));
    // The file is made of about 320 keys.
    EXPECT_EQ(known.size() - 6, 320);
}

// Reads a document without the listed elements, once into changed options and once into new ones,
// and at last gives the Missing values as explicit texts.
TEST_F(uOptions, MissingElementsReadTheirMissingValues)
{
    const QSet<QString> always = tuOptions_::AlwaysWritten();
    auto options = NewOptions();
    // These three belong to the Keep rows and get values other than their defaults; with the
    // defaults a reset could not be told from a kept value.
    options->SetColorScheme(2);
    options->SetClassUserPattern(QStringLiteral("[Key]-k"));
    options->SetUserSurnamePattern(QStringLiteral("[Surname]"));
    QSet<QString> remove;
    for (const tuOptions_::TOptionRow& row : tuOptions_::OptionRows)
        remove.insert(QString::fromLatin1(row.Key));
    // Without these the file is not read at all (below).
    remove.remove(QStringLiteral("WorkTimeStart"));
    // Both work times must be present, or loading would be refused and the values below never
    // read.
    remove.remove(QStringLiteral("WorkTimeFinish"));
    // What remains are the work times and the elements without a row, such as the groups and the
    // fonts.
    const QByteArray sparse = tuOptions_::Edited(Save(NewOptions().get()), remove);

    // Read into options with current values, so that keeping a value shows.
    plantests::LoadXml(options.get(), sparse);
    EXPECT_EQ(options->ColorScheme(), 2);
    EXPECT_EQ(options->ClassUserPattern(), QStringLiteral("[Key]-k"));
    EXPECT_EQ(options->UserSurnamePattern(), QStringLiteral("[Surname]"));
    // A new object starts with mode 0. The missing element turns it into 2, so the Missing value
    // does overwrite a value that was already set.
    EXPECT_EQ(options->StartFileMode(), TTesmarStartFileMode::spmLast);
    EXPECT_FALSE(options->NoRessources());
    EXPECT_EQ(options->LocalAddress(), QStringLiteral("0.0.0.0"));

    // Loaded into a new object this time, so that MissingText also holds for the Keep rows.
    const QMap<QString, QString> fresh = tuOptions_::Elements(Save(Load(sparse).get()));
    for (const tuOptions_::TOptionRow& row : tuOptions_::OptionRows) {
        const QString key = QString::fromLatin1(row.Key);
        SCOPED_TRACE(row.Key);
        const QString missing = MissingText(row);
        // Here an always-written key shows its Missing text directly: DigitalClockAlignment starts
        // with 0 but must now be written as 2. The other keys can show it just by their absence.
        if (always.contains(key) || (tuOptions_::WrittenWhenNotEmpty.contains(key) && !missing.isEmpty())) {
            ASSERT_TRUE(fresh.contains(key));
            EXPECT_EQ(fresh[key], missing);
        } else {
            // Omitted: the value read equals the Missing value.
            EXPECT_FALSE(fresh.contains(key));
        }
    }

    // The Missing values given as texts read back as the Missing values:
    // such a key is omitted again.
    QMap<QString, QString> texts;
    // Skips the rows without a Missing text of their own, and the always-written keys, which could
    // not show the result by being omitted.
    for (const tuOptions_::TOptionRow& row : tuOptions_::OptionRows)
        if (row.Missing && row.Missing != tuOptions_::Keep && !always.contains(QString::fromLatin1(row.Key)))
            texts.insert(QString::fromLatin1(row.Key), QString::fromUtf8(row.Missing));
    // Makes sure the selection above found rows; with an empty map the last loop would check
    // nothing.
    ASSERT_GT(texts.size(), 15);
    // KeepRoomsFix shows the path: a new object writes 1, Edited replaces it with 0, loading gives
    // false, and the next save omits the key because 0 is its Missing value.
    const QMap<QString, QString> explicitMissing =
        tuOptions_::Elements(Save(Load(tuOptions_::Edited(Save(NewOptions().get()), {}, texts)).get()));
    for (auto it = texts.begin(); it != texts.end(); ++it)
        EXPECT_FALSE(explicitMissing.contains(it.key())) << it.key().toStdString();
}

// Covers the start without an options file: the values of the new object, the link to the plan
// logic, and the first save.
TEST_F(uOptions, NoFileGivesNewOptionsAndAFileOfTheCurrentVersion)
{
    const QString file = Path("user/Korbel Systems/Tesmar 6/TesmarOndo.opt");
    // Without an argument the default name is used. That file does not exist yet, and the object
    // still remembers the name for the later save.
    LoadOptions();
    TTesmarOptions* options = GetOptions();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->FileName(), file);
    EXPECT_EQ(options->FileVersionID(), 6030);
    ASSERT_EQ(options->Gruppen()->Count(), 1);
    EXPECT_EQ(options->Gruppen()->GetItem(0)->Name(), QStringLiteral("Aktuell"));
    // Stops on a wrong count, because the colours are then read by index up to 49.
    ASSERT_EQ(options->SchedulerColors()->Count(), 50);
    EXPECT_EQ(options->SchedulerColors()->GetValue(0), 0xF1DBCD);
    // The constant is larger than a signed 32-bit number can hold, so it is converted to the same
    // type as the stored colour.
    EXPECT_EQ(options->SchedulerColors()->GetValue(28), int32_t(0xFF000016));
    EXPECT_EQ(options->SchedulerColors()->GetValue(49), 0xFF6600);
    EXPECT_EQ(options->StandInFont(), (platform::TFont{QStringLiteral("Tahoma"), 0, 8, 0}));
    EXPECT_EQ(options->ClockFont(), (platform::TFont{QStringLiteral("Arial"), 0, 100, 0}));
    // Times are fractions of a day: 08:00 is 8/24. The value must match exactly, as it has not
    // been through a file.
    EXPECT_EQ(options->WorkTimeStart(), 8.0 / 24.0);
    EXPECT_EQ(options->LANISMonaLisaApp(), QStringLiteral("MonaLisa 2.0.29.jar"));
    // A missing file is not a damaged one, so nothing is put aside.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".bak")));
    // What plan logic reads comes from these options now.
    options->SetDetailsSeparator(QStringLiteral(" / "));
    EXPECT_EQ(platform::PlanOptions()->DetailsSeparator(), QStringLiteral(" / "));
    // The same list object, not a copy, so a calendar added to the options is seen by the plan
    // logic at once.
    EXPECT_EQ(platform::PlanOptions()->Detailkalender(), options->Detailkalender());
    EXPECT_EQ(platform::PlanOptions()->SchedulerColors(), platform::DefaultSchedulerColors());

    // Writes to FileName(), the default file that was missing before.
    options->SaveToFile();
    const QMap<QString, QString> saved = tuOptions_::Elements(ReadFile(file));
    EXPECT_EQ(saved.value(QStringLiteral("FileVersionID")), QStringLiteral("6030"));
    EXPECT_EQ(saved.value(QStringLiteral("Gruppen")), QStringLiteral("<element>"));
}

// Each case must fail as a whole: the defaults come back complete, even if part of the file could
// have been read.
TEST_F(uOptions, DamagedOrIncompleteFilesAreKeptAsideAndGiveTheDefaults)
{
    const QString file = Path("user/Korbel Systems/Tesmar 6/TesmarOndo.opt");
    // Both values differ from the defaults, so any value taken over from a rejected file would be
    // noticed.
    auto custom = NewOptions();
    custom->SetStartFileMode(TTesmarStartFileMode::spmFix);
    custom->SetReloadEvery(7);
    const QByteArray good = Save(custom.get());
    struct Case
    {
        const char* Name;
        QByteArray Content;
    };
    // The cases fail at different stages: in the XML parser, on a required element, on a number
    // and on a class name. The last one passes through Edited without changes, since the
    // replacement depends on the way pugixml writes attributes.
    const Case cases[] = {
        {"not XML", QByteArray("<Storage><FileVersionID>6030</FileVers")},
        {"no WorkTimeStart", tuOptions_::Edited(good, {QStringLiteral("WorkTimeStart")})},
        {"no WorkTimeFinish", tuOptions_::Edited(good, {QStringLiteral("WorkTimeFinish")})},
        {"unreadable number", tuOptions_::Edited(good, {}, {{QStringLiteral("ReloadEvery"), QStringLiteral("x7")}})},
        {"unknown class", tuOptions_::Edited(good, {}, {})
                              .replace("Class=\"ViewInfo\"", "Class=\"Unbekannt\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The copy from the case before must go, or it could be mistaken for the one made in this
        // case.
        QFile::remove(file + QStringLiteral(".bak"));
        WriteFile(file, c.Content);
        LoadOptions();
        TTesmarOptions* options = GetOptions();
        ASSERT_NE(options, nullptr);
        // The defaults are those of a new object, not the Missing values; for a missing element
        // the mode would be spmLast.
        EXPECT_EQ(options->StartFileMode(), TTesmarStartFileMode::spmNone);
        // The file without a work time holds a readable 7 here. That 1 comes back shows that
        // values read before the failure are dropped.
        EXPECT_EQ(options->ReloadEvery(), 1);
        EXPECT_EQ(options->Gruppen()->Count(), 1);
        EXPECT_EQ(options->FileName(), file);
        // The unreadable file is kept beside it, and is still there itself.
        EXPECT_EQ(ReadFile(file + QStringLiteral(".bak")), c.Content);
        // The damaged file is copied, not moved, and loading does not write the defaults over it.
        EXPECT_EQ(ReadFile(file), c.Content);
    }
    // The good file reads.
    WriteFile(file, good);
    // After the damaged cases a good file in the same place is accepted again, with its own
    // values.
    LoadOptions();
    EXPECT_EQ(GetOptions()->StartFileMode(), TTesmarStartFileMode::spmFix);
    EXPECT_EQ(GetOptions()->ReloadEvery(), 7);
}

// A file with a lower version number loses fonts, colours and some timetable switches to the
// defaults, while the remaining settings survive.
TEST_F(uOptions, OlderFileVersionsResetTheViewDefaultsOnly)
{
    // The values down to the colour belong to the group that is reset. The reload interval and the
    // start file, set last, belong to the settings that must be kept.
    auto custom = NewOptions();
    custom->SetSchedulerFontName(QStringLiteral("Verdana"));
    custom->SetTitleFontSize(12);
    custom->SetCaptionFontStyle(3);
    custom->SetFontSizeFactor(1.5f);
    custom->SetSchedulerUseLessonGradient(false);
    custom->SetSchedulerHighlightMissingResource(true);
    custom->SetClockFont(platform::TFont{QStringLiteral("Courier"), 0, 40, 1});
    custom->SchedulerColors()->SetValue(0, 0x123456);
    custom->SetReloadEvery(5);
    custom->SetStartFile(QStringLiteral("/plaene/schule.tesmar"));
    const QByteArray current = Save(custom.get());

    // The current version keeps everything.
    auto same = Load(current);
    EXPECT_EQ(same->SchedulerFontName(), QStringLiteral("Verdana"));
    EXPECT_EQ(same->SchedulerColors()->GetValue(0), 0x123456);
    EXPECT_EQ(same->ClockFont().Name, QStringLiteral("Courier"));

    // The document differs from the one above just in its version number, so the number alone
    // causes the reset.
    auto older = Load(tuOptions_::Edited(current, {}, {{QStringLiteral("FileVersionID"), QStringLiteral("6020")}}));
    // The object keeps the number it has read; the current number appears when it is saved.
    EXPECT_EQ(older->FileVersionID(), 6020);
    EXPECT_EQ(older->SchedulerFontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(older->TitleFontSize(), 8);
    EXPECT_EQ(older->CaptionFontStyle(), 0);
    EXPECT_EQ(older->FontSizeFactor(), 1.0f);
    EXPECT_TRUE(older->SchedulerUseLessonGradient());
    EXPECT_FALSE(older->SchedulerHighlightMissingResource());
    EXPECT_EQ(older->ClockFont(), (platform::TFont{QStringLiteral("Arial"), 0, 100, 0}));
    EXPECT_EQ(older->SchedulerColors()->GetValue(0), 0xF1DBCD);
    // The colours are replaced and not appended, so the count stays at 50.
    EXPECT_EQ(older->SchedulerColors()->Count(), 50);
    EXPECT_EQ(older->ReloadEvery(), 5);
    EXPECT_EQ(older->StartFile(), QStringLiteral("/plaene/schule.tesmar"));
    // Written as the current version again.
    EXPECT_EQ(tuOptions_::Elements(Save(older.get())).value(QStringLiteral("FileVersionID")), QStringLiteral("6030"));
}

// Follows texts that are hard to store: with blanks at the ends, empty, with umlauts, with commas
// and with quotes.
TEST_F(uOptions, TextsKeepTheirFormAcrossSaveAndLoad)
{
    auto options = NewOptions();
    options->SetDetailsSeparator(QStringLiteral(" / "));
    options->SetLocalAddress(QString());
    options->SetUserName(QStringLiteral("Müller, Anna"));
    options->SetUserPhone2(QStringLiteral("+49 30 1234"));
    // The second line contains a comma and a blank, so a list that was split at commas would come
    // back with three items.
    options->SetStandInInfos({QStringLiteral("Erste Zeile"), QStringLiteral("zweite, mit Komma")});
    // This key is always written, and its Missing value is empty too. The empty text therefore
    // stays empty and the default message does not return.
    options->SetEmergencyMessage(QString());
    const QByteArray xml = Save(options.get());
    const QMap<QString, QString> elements = tuOptions_::Elements(xml);
    // The quotes belong to the stored text and keep the blanks at both ends of the separator.
    EXPECT_EQ(elements.value(QStringLiteral("DetailsSeparator")), QStringLiteral("\" / \""));
    EXPECT_FALSE(elements.contains(QStringLiteral("LocalAddress")));
    // Personal data is stored scrambled, as older files hold it.
    EXPECT_EQ(elements.value(QStringLiteral("UserName")), ScrambleString(QStringLiteral("Müller, Anna")));
    // Searches the whole document, so the name may not appear in any other element or attribute
    // either.
    EXPECT_FALSE(QString::fromUtf8(xml).contains(QStringLiteral("Müller")));

    auto back = Load(xml);
    EXPECT_EQ(back->DetailsSeparator(), QStringLiteral(" / "));
    EXPECT_EQ(back->LocalAddress(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(back->UserName(), QStringLiteral("Müller, Anna"));
    EXPECT_EQ(back->UserPhone2(), QStringLiteral("+49 30 1234"));
    EXPECT_EQ(back->StandInInfos(), (QStringList{QStringLiteral("Erste Zeile"), QStringLiteral("zweite, mit Komma")}));
    EXPECT_EQ(back->EmergencyMessage(), QString());
    // Quotes inside the separator survive too.
    options->SetDetailsSeparator(QStringLiteral("\" "));
    // Here the value itself begins with a quote, which must not be taken for the enclosing one.
    EXPECT_EQ(Load(Save(options.get()))->DetailsSeparator(), QStringLiteral("\" "));
}

// The seven passwords fall into two groups. Five come back as text after loading; the full-screen
// and the options password are stored as a verifier and can just be compared with an entry.
TEST_F(uOptions, PasswordsNeverStandInTheFileInTheClear)
{
    // Seven different texts, so that two fields mixed up in saving or loading would be noticed.
    auto options = NewOptions();
    options->SetFTPPassword(QStringLiteral("ftp-Geheim1"));
    options->SetServerUserPassword(QStringLiteral("server-Geheim2"));
    options->SetSMSPassword(QStringLiteral("sms-Geheim3"));
    options->SetSMTPPassword(QStringLiteral("smtp-Geheim4"));
    options->SetUploadPassword(QStringLiteral("upload-Geheim5"));
    options->SetPassword(QStringLiteral("vollbild-Geheim6"));
    options->SetOptionsPassword(QStringLiteral("optionen-Geheim7"));
    const QByteArray xml = Save(options.get());
    const QString text = QString::fromUtf8(xml);
    for (const char* secret : {"ftp-Geheim1", "server-Geheim2", "sms-Geheim3", "smtp-Geheim4", "upload-Geheim5",
                               "vollbild-Geheim6", "optionen-Geheim7"}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(text.contains(QString::fromLatin1(secret)));
        // Scrambling is the form used for personal data and in older files; for passwords it must
        // not appear either.
        EXPECT_FALSE(text.contains(ScrambleString(QString::fromLatin1(secret))));
    }
    const QMap<QString, QString> elements = tuOptions_::Elements(xml);
    // The prefix marks the protected form and tells it from the plain and scrambled texts of older
    // files.
    for (const char* key : {"FTPPassword", "ServerUserPwd", "SMSPassword", "SMTPPassword", "UploadPassword"})
        EXPECT_TRUE(elements.value(QString::fromLatin1(key)).startsWith(QStringLiteral("enc1:"))) << key;
    for (const char* key : {"FullScreenPassword", "OptionsPassword"})
        EXPECT_TRUE(platform::IsPasswordVerifier(elements.value(QString::fromLatin1(key)))) << key;

    auto back = Load(xml);
    EXPECT_EQ(back->FTPPassword(), QStringLiteral("ftp-Geheim1"));
    EXPECT_EQ(back->ServerUserPassword(), QStringLiteral("server-Geheim2"));
    EXPECT_EQ(back->SMSPassword(), QStringLiteral("sms-Geheim3"));
    EXPECT_EQ(back->SMTPPassword(), QStringLiteral("smtp-Geheim4"));
    EXPECT_EQ(back->UploadPassword(), QStringLiteral("upload-Geheim5"));
    // Password() shows here just that one is set. Whether an entry is right has to be asked
    // through CheckPassword.
    EXPECT_FALSE(back->Password().isEmpty());
    EXPECT_TRUE(back->CheckPassword(QStringLiteral("vollbild-Geheim6")));
    // One letter differs in case, which is enough to reject the entry.
    EXPECT_FALSE(back->CheckPassword(QStringLiteral("Vollbild-Geheim6")));
    EXPECT_TRUE(back->CheckOptionsPassword(QStringLiteral("optionen-Geheim7")));
    // The full-screen password must not open the options, so the two verifiers are kept apart.
    EXPECT_FALSE(back->CheckOptionsPassword(QStringLiteral("vollbild-Geheim6")));
    // A value unchanged since loading is written as it was read.
    EXPECT_EQ(tuOptions_::Elements(Save(back.get())).value(QStringLiteral("SMTPPassword")),
              elements.value(QStringLiteral("SMTPPassword")));

    // A cleared password is gone from the file, and unset ones are omitted
    // or empty by their rule.
    back->SetSMTPPassword(QString());
    // The three cleared passwords cover both rules: the SMTP password is always written, the other
    // two are left out when empty.
    back->SetFTPPassword(QString());
    back->SetPassword(QString());
    const QMap<QString, QString> cleared = tuOptions_::Elements(Save(back.get()));
    // The fallback text tells an empty element from a missing one: an empty result means that the
    // element is there without content.
    EXPECT_EQ(cleared.value(QStringLiteral("SMTPPassword"), QStringLiteral("absent")), QString());
    EXPECT_FALSE(cleared.contains(QStringLiteral("FTPPassword")));
    EXPECT_FALSE(cleared.contains(QStringLiteral("FullScreenPassword")));
    EXPECT_TRUE(back->Password().isEmpty());
    // With no password set, an empty entry is not a match. Callers that want to let people in
    // without a password must ask Password().isEmpty() first.
    EXPECT_FALSE(back->CheckPassword(QString()));
}

// Takes an older file through load, save and a second load. The passwords must be readable each
// time, but the old forms must be gone after the save.
TEST_F(uOptions, LegacyPasswordFormsAreReadAndStoredSafelyOnTheNextSave)
{
    // An older file: five passwords scrambled, SMTP and upload in plain text.
    const QMap<QString, QString> legacy = {
        {QStringLiteral("FTPPassword"), ScrambleString(QStringLiteral("ftp-alt"))},
        {QStringLiteral("ServerUserPwd"), ScrambleString(QStringLiteral("server-alt"))},
        {QStringLiteral("SMSPassword"), ScrambleString(QStringLiteral("sms-alt"))},
        {QStringLiteral("FullScreenPassword"), ScrambleString(QStringLiteral("voll-alt"))},
        {QStringLiteral("OptionsPassword"), ScrambleString(QStringLiteral("opt-alt"))},
        {QStringLiteral("SMTPPassword"), QStringLiteral("smtp-alt")},
        {QStringLiteral("UploadPassword"), QStringLiteral("upload-alt")},
    };
    const QString file = Path("user/Korbel Systems/Tesmar 6/TesmarOndo.opt");
    // A new object omits several of these keys, so Edited adds them; the always-written ones get
    // the old text in place of their empty one.
    WriteFile(file, tuOptions_::Edited(Save(NewOptions().get()), {}, legacy));
    LoadOptions();
    TTesmarOptions* options = GetOptions();
    // The first three were scrambled and the next two plain, so the reader needs to know which old
    // form belongs to which key.
    EXPECT_EQ(options->FTPPassword(), QStringLiteral("ftp-alt"));
    EXPECT_EQ(options->ServerUserPassword(), QStringLiteral("server-alt"));
    EXPECT_EQ(options->SMSPassword(), QStringLiteral("sms-alt"));
    EXPECT_EQ(options->SMTPPassword(), QStringLiteral("smtp-alt"));
    EXPECT_EQ(options->UploadPassword(), QStringLiteral("upload-alt"));
    // These two can be read back from the old form but are already compared through the check
    // functions, as with the current form.
    EXPECT_TRUE(options->CheckPassword(QStringLiteral("voll-alt")));
    EXPECT_TRUE(options->CheckOptionsPassword(QStringLiteral("opt-alt")));
    // Loading alone leaves the file as it was.
    EXPECT_TRUE(tuOptions_::Elements(ReadFile(file)).value(QStringLiteral("SMTPPassword")) ==
                QStringLiteral("smtp-alt"));

    // The conversion happens here, on a save that changes no option.
    options->SaveToFile();
    const QByteArray saved = ReadFile(file);
    const QString text = QString::fromUtf8(saved);
    // Looks for the stored texts of the old file: the scrambled form of five passwords and the
    // plain form of two.
    for (auto it = legacy.begin(); it != legacy.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_FALSE(text.contains(it.value()));
    }
    // Looks for the plain texts of all seven, which the loop above covers for just two of them.
    for (const char* plain : {"ftp-alt", "server-alt", "sms-alt", "smtp-alt", "upload-alt", "voll-alt", "opt-alt"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(plain))) << plain;
    // The second load reads the new forms and proves that the conversion kept the passwords.
    LoadOptions();
    EXPECT_EQ(GetOptions()->SMTPPassword(), QStringLiteral("smtp-alt"));
    EXPECT_EQ(GetOptions()->ServerUserPassword(), QStringLiteral("server-alt"));
    EXPECT_TRUE(GetOptions()->CheckPassword(QStringLiteral("voll-alt")));
}

// A protected value that cannot be opened must give an empty password. The SMTP key also accepts
// plain text from older files, so the protected text could otherwise be taken for the password
// itself.
TEST_F(uOptions, ProtectedPasswordsThatCannotBeRevealedAreLostNotMisread)
{
    auto options = NewOptions();
    options->SetSMTPPassword(QStringLiteral("smtp-neu"));
    options->SetSMSPassword(QStringLiteral("sms-neu"));
    // Holds both protected texts, made with the key file of the fixture.
    const QMap<QString, QString> elements = tuOptions_::Elements(Save(options.get()));
    // One value moved to another key, one read with another key file.
    auto moved = Load(tuOptions_::Edited(
        Save(NewOptions().get()), {}, {{QStringLiteral("SMSPassword"), elements.value(QStringLiteral("SMTPPassword"))}}));
    // The value is intact and the key file is right, but it was made for another option. The name
    // of the option is therefore part of the protection, and renaming a key would lose its stored
    // password.
    EXPECT_EQ(moved->SMSPassword(), QString());
    // From here on another key file is in use. The elements above were made before and cannot be
    // opened with it; TearDown removes this store.
    platform::SetSecretStore(platform::CreateFileSecretStore(Path("other/TesmarOndo.key")));
    auto otherKey = Load(tuOptions_::Edited(Save(NewOptions().get()), {},
                                            {{QStringLiteral("SMTPPassword"), elements.value(QStringLiteral("SMTPPassword"))}}));
    // The name is right this time, so the empty result comes from the key file.
    EXPECT_EQ(otherKey->SMTPPassword(), QString());
}

// An entry in the .paths file beside the default options file sends loading to another place.
TEST_F(uOptions, PathsFileMovesTheOptionsFile)
{
    const QString moved = Path("elsewhere/Ondo.opt");
    {
        // The inner block ends the life of the preferences object before ReloadPaths reads the
        // file.
        TMarletXMLPreferences prefs(Path("user/Korbel Systems/Tesmar 6/TesmarOndo.paths"));
        ASSERT_TRUE(prefs.OpenKey(QStringLiteral("\\Paths"), true));
        prefs.WriteString(QStringLiteral("TesmarOptionFile"), moved);
    }
    // Without this the paths from SetUp would still apply and the default name would not change.
    ReloadPaths();
    auto custom = NewOptions();
    EXPECT_EQ(custom->GetDefaultFileName(), moved);
    custom->SetReloadEvery(3);
    // WriteFile also creates the new folder, which the fixture does not make.
    WriteFile(moved, Save(custom.get()));
    LoadOptions();
    EXPECT_EQ(GetOptions()->FileName(), moved);
    // The value 3 exists just in the moved file, so it proves which file was read.
    EXPECT_EQ(GetOptions()->ReloadEvery(), 3);
}

// References loaded from a file are matched with the objects of a plan in a separate step. Those
// whose object no longer exists are dropped.
TEST_F(uOptions, ResolveReferencesResolvesTheViewInfosAndGroups)
{
    TMarletDataPtr<TZETPlan> plan{NewDataObject<TZETPlan>()};
    auto* klasse = plantests::AddTo<TZETKlasse>(plan->Klassen(), QStringLiteral("5a"));
    auto* gone = plantests::AddTo<TZETLehrer>(plan->Lehrer(), QStringLiteral("ALT"));
    auto options = NewOptions();
    // The first view info refers to an object that stays, the second to one that is removed, and
    // the group to both.
    options->ViewInfo1()->References()->AddObject(klasse);
    options->ViewInfo2()->References()->AddObject(gone);
    options->Gruppen()->GetItem(0)->References()->AddObject(klasse);
    options->Gruppen()->GetItem(0)->References()->AddObject(gone);
    // The removal comes after this save, so the loaded options still hold a reference to the
    // teacher who is then missing.
    auto back = Load(Save(options.get()));
    plan->Lehrer()->Remove(gone);
    // Must run after loading and against the plan that is to be shown, as the options themselves
    // hold no plan.
    back->ResolveReferences(plan.get());
    EXPECT_EQ(back->ViewInfo1()->Stammobjekt(), klasse);
    // Resolving also sets the name, here to that of the list the object is in.
    EXPECT_EQ(back->ViewInfo1()->Name(), QStringLiteral("Klassen"));
    EXPECT_EQ(back->ViewInfo2()->References()->Count(), 0);
    ASSERT_EQ(back->Gruppen()->Count(), 1);
    // The one reference left widens to its list, which names the group.
    EXPECT_EQ(back->Gruppen()->GetItem(0)->Name(), QStringLiteral("Klassen"));
    // Of the two references of the group the one to the removed teacher is gone.
    ASSERT_EQ(back->Gruppen()->GetItem(0)->References()->Count(), 1);
    EXPECT_EQ(back->Gruppen()->GetItem(0)->Stammobjekt(), klasse);
}

// Both the update address and the language file follow the language option, so the test changes it
// step by step.
TEST_F(uOptions, LanguageFileAndUpdateAddress)
{
    // A file that does not exist gives fresh options with the language de.
    LoadOptions(Path("none.opt"));
    TTesmarOptions* options = GetOptions();
    EXPECT_TRUE(GetDefaultUpdateInfoURL().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(GetDefaultUpdateInfoURL().endsWith(QStringLiteral("/bin/de/tesmar/v6/tesmar6ondo.updateinfo")));
    // The language is compared without regard to case.
    for (const char* english : {"en", "EN"}) {
        options->SetLanguage(QString::fromLatin1(english));
        EXPECT_TRUE(GetDefaultUpdateInfoURL().endsWith(QStringLiteral("/bin/en/tesmar/v6/tesmar6ondo.updateinfo")));
    }
    // The host is kept apart from the options, so loading options does not reset it; it is set
    // again further down.
    SetUpdateInfoHost(QStringLiteral("updates.example.org"));
    options->SetLanguage(QStringLiteral("fr"));
    // There is no update page for fr, so the address falls back to the de folder.
    EXPECT_EQ(GetDefaultUpdateInfoURL(), QStringLiteral("https://updates.example.org/bin/de/tesmar/v6/tesmar6ondo.updateinfo"));
    // Fills the option when it is empty. The second call below finds a value and leaves it alone.
    InitAutoUpdatePackage();
    EXPECT_EQ(options->AutoUpdatePackage(), GetDefaultUpdateInfoURL());
    options->SetAutoUpdatePackage(QStringLiteral("/srv/update.info"));
    InitAutoUpdatePackage();
    EXPECT_EQ(options->AutoUpdatePackage(), QStringLiteral("/srv/update.info"));
    SetUpdateInfoHost(QStringLiteral("updates.tesmar.invalid"));

    // The language fr loads the program's file with the extension fr.lng.
    const QString languageFile = platform::LanguageFileName(QStringLiteral("fr"));
    // The language option is still fr from above, which is why LoadLanguageFile looks for this
    // file.
    ASSERT_TRUE(languageFile.endsWith(QStringLiteral(".fr.lng")));
    // The table is shared by the process, and strings already in it would be saved into the file
    // as well.
    I18nManager()->ClearStrings();
    I18nManager()->AddString(TMarletI18nManager::GetStringHash(QStringLiteral("Aktuell")), QStringLiteral("Actuel"));
    I18nManager()->SaveStrings(languageFile);
    // Emptied again, so that the one string counted after loading can come just from the file.
    I18nManager()->ClearStrings();
    LoadLanguageFile();
    EXPECT_EQ(I18nManager()->Count(), 1);
    I18nManager()->ClearStrings();
    // Removed for the next call, which needs the file to be missing, and so that it does not
    // remain after the test.
    QFile::remove(languageFile);
    // A missing language file is no error.
    LoadLanguageFile();
    EXPECT_EQ(I18nManager()->Count(), 0);
}

// Checks the index of a selection list against its minutes or months, in both directions.
TEST_F(uOptions, ScaleMappings)
{
    // An index outside 0 to 5 gives 60 minutes, the same as the last entry.
    const int32_t minutes[][2] = {{0, 5}, {1, 6}, {2, 10}, {3, 15}, {4, 30}, {5, 60}, {-1, 60}, {9, 60}};
    for (const auto& m : minutes)
        EXPECT_EQ(TimeScaleMinutes(m[0]), m[1]) << m[0];
    // A number of minutes that is not in the list gives index 5. So 15 becomes 3 and again 15, but
    // 7 becomes 5 and then 60.
    const int32_t indexes[][2] = {{5, 0}, {6, 1}, {10, 2}, {15, 3}, {30, 4}, {60, 5}, {7, 5}, {0, 5}};
    for (const auto& m : indexes)
        EXPECT_EQ(TimeScaleIndex(m[0]), m[1]) << m[0];
    // The fallback is again the last entry, here 12 months.
    const int32_t months[][2] = {{0, 3}, {1, 6}, {2, 12}, {-1, 12}};
    for (const auto& m : months)
        EXPECT_EQ(YearScaleMonths(m[0]), m[1]) << m[0];
    // 4 months is not offered and gives index 2, which stands for 12.
    const int32_t monthIndexes[][2] = {{3, 0}, {6, 1}, {12, 2}, {4, 2}};
    for (const auto& m : monthIndexes)
        EXPECT_EQ(YearScaleIndex(m[0]), m[1]) << m[0];
}

TEST_F(uOptions, BothStoredFormsCarryEveryKindOfOption)
{
    // The binary form serves the snapshot a failed load restores: it must
    // line up field by field with what it reads.
    auto options = NewOptions();
    // One or more options of each stored kind follow: enumeration, text, number, fraction, time,
    // list, password, font, colour and nested object. All differ from the defaults, so a field
    // that is skipped shows.
    options->SetStartFileMode(TTesmarStartFileMode::spmServer);
    options->SetUserEmail(QStringLiteral("anna@schule.example"));
    options->SetDetailsSeparator(QStringLiteral(" | "));
    options->SetLocalPort(8200);
    options->SetFontSizeFactor(1.25f);
    options->SetWorkTimeStart(7.5 / 24.0);
    options->SetUeberschriftHoehe(120);
    options->SetViewTimeGridMajorUnit(TZETTimeScaleUnit::tuMonth);
    options->SetStandInMessages({QStringLiteral("Hinweis")});
    options->SetSMTPPassword(QStringLiteral("smtp-bin"));
    options->SetOptionsPassword(QStringLiteral("opt-bin"));
    options->SetActPlanFont(platform::TFont{QStringLiteral("Verdana"), 255, 11, 1});
    options->SchedulerColors()->SetValue(3, 0x0000FF);
    options->ViewInfo3()->SetName(QStringLiteral("Drei"));
    // Created with the options as owner and added to the list after its fields are set.
    auto* calendar = NewDataObject<TZETDetailkalender>(options.get());
    calendar->SetTitel(QStringLiteral("Ferien"));
    calendar->SetAdresse(QStringLiteral("/kalender/ferien.cal"));
    calendar->SetVisible(false);
    options->Detailkalender()->Add(calendar);
    // The same source object is stored in both forms and compared with the same expectations.
    for (const char* form : {"XML", "binary"}) {
        SCOPED_TRACE(form);
        // A new object for each form, so the second cannot pass with values left by the first.
        auto back = NewOptions();
        if (QByteArray(form) == "XML")
            plantests::LoadXml(back.get(), plantests::SaveXml(options.get()));
        else
            plantests::LoadBin(back.get(), plantests::SaveBin(options.get()));
        EXPECT_EQ(back->StartFileMode(), TTesmarStartFileMode::spmServer);
        EXPECT_EQ(back->UserEmail(), QStringLiteral("anna@schule.example"));
        EXPECT_EQ(back->DetailsSeparator(), QStringLiteral(" | "));
        EXPECT_EQ(back->LocalPort(), 8200);
        EXPECT_EQ(back->FontSizeFactor(), 1.25f);
        // A tolerance is needed since the time passes through its stored form. 1e-8 of a day is
        // about 0.86 milliseconds.
        EXPECT_NEAR(back->WorkTimeStart(), 7.5 / 24.0, 1e-8);
        EXPECT_EQ(back->UeberschriftHoehe(), 120);
        EXPECT_EQ(back->ViewTimeGridMajorUnit(), TZETTimeScaleUnit::tuMonth);
        EXPECT_EQ(back->StandInMessages(), QStringList{QStringLiteral("Hinweis")});
        EXPECT_EQ(back->SMTPPassword(), QStringLiteral("smtp-bin"));
        EXPECT_TRUE(back->CheckOptionsPassword(QStringLiteral("opt-bin")));
        EXPECT_EQ(back->ActPlanFont(), (platform::TFont{QStringLiteral("Verdana"), 255, 11, 1}));
        EXPECT_EQ(back->SchedulerColors()->GetValue(3), 0x0000FF);
        EXPECT_EQ(back->ViewInfo3()->Name(), QStringLiteral("Drei"));
        ASSERT_EQ(back->Detailkalender()->Count(), 1);
        EXPECT_EQ(back->Detailkalender()->GetItem(0)->Titel(), QStringLiteral("Ferien"));
        EXPECT_EQ(back->Detailkalender()->GetItem(0)->Adresse(), QStringLiteral("/kalender/ferien.cal"));
        EXPECT_FALSE(back->Detailkalender()->GetItem(0)->Visible());
        // A new object already has one group. The count stays at one because loading replaces the
        // list and does not add to it.
        EXPECT_EQ(back->Gruppen()->Count(), 1);
    }
}

// A readable number without a matching enumeration value is treated like a missing element. The
// rest of the file still loads, unlike with text that is not a number.
TEST_F(uOptions, NumbersOutsideAnEnumerationReadAsTheMissingValue)
{
    auto back = Load(tuOptions_::Edited(Save(NewOptions().get()), {},
                                        {{QStringLiteral("StartModus"), QStringLiteral("9")},
                                         {QStringLiteral("VertretungsplanLayout"), QStringLiteral("200")},
                                         {QStringLiteral("StartFileMode"), QStringLiteral("4")},
                                         {QStringLiteral("ResourceGroupingKind"), QStringLiteral("-1")},
                                         {QStringLiteral("NeueAenderungAb"), QStringLiteral("10")}}));
    EXPECT_EQ(back->StartModus(), TZETScreenMode::smStandard);
    // A new object has layout 3, so the result 0 shows that the Missing value is used and not the
    // New one.
    EXPECT_EQ(back->VertretungsplanLayout(), TZETVertretungsplanLayout::vp1Plan);
    // The same here: a new object has mode 0, but the number 4 reads as the Missing value 2.
    EXPECT_EQ(back->StartFileMode(), TTesmarStartFileMode::spmLast);
    EXPECT_EQ(back->ResourceGroupingKind(), TZETGroupingKind::cgDefault);
    // The last value of an enumeration is still one.
    EXPECT_EQ(back->NeueAenderungAb(), TZETNeueAenderungAb::nc2Days);
}

// Runs many damaged variants of one document through the loader. Each must either be refused with
// EMarletException or give options that can be saved and loaded again.
TEST_F(uOptions, CutOrGarbledDocumentsFailCleanlyOrReadWhole)
{
    TMarletDataPtr<TZETPlan> plan{NewDataObject<TZETPlan>()};
    auto options = NewOptions();
    options->SetSMTPPassword(QStringLiteral("smtp"));
    // A separator with a quote, a protected password and a reference put the more delicate text
    // forms into the document.
    options->SetDetailsSeparator(QStringLiteral("\" ; "));
    options->ViewInfo1()->SetName(QStringLiteral("Eins"));
    options->ViewInfo1()->References()->AddObject(plantests::AddTo<TZETKlasse>(plan->Klassen(), QStringLiteral("5a")));
    const QByteArray xml = Save(options.get());
    int failed = 0;
    int read = 0;
    // Shortens the document from the end in steps of 61 bytes. The first step is the whole
    // document, so at least one variant can be read.
    for (qsizetype cut = xml.size(); cut > 0; cut -= 61) {
        // Each length is tried twice, just cut, and cut with changed bytes.
        for (bool garble : {false, true}) {
            // A new copy each time, so the changes do not pile up over the variants.
            QByteArray bytes = xml.left(cut);
            // From offset 40 on, every 173rd byte is changed by an exclusive or. Pieces of up to
            // 40 bytes stay as they are.
            if (garble)
                for (qsizetype k = 40; k < bytes.size(); k += 173)
                    bytes[k] = char(bytes[k] ^ 0x21);
            auto back = NewOptions();
            try {
                // Another kind of exception is not caught below and fails the test; damaged input
                // may cause just the program's own one.
                plantests::LoadXml(back.get(), bytes);
            } catch (const EMarletException&) {
                ++failed;
                continue;
            }
            // Reached when the damage did not hinder loading, for example when a changed byte lies
            // inside a text.
            ++read;
            // What loads writes itself again and loads from its own document.
            auto again = NewOptions();
            EXPECT_NO_THROW(plantests::LoadXml(again.get(), Save(back.get()))) << cut;
            // The second load must find as many groups as the first, so nothing is lost or doubled
            // on the way.
            EXPECT_EQ(again->Gruppen()->Count(), back->Gruppen()->Count());
        }
    }
    // Both counters must have moved; otherwise the loop would have tested just one of the two
    // outcomes.
    EXPECT_GT(failed, 0);
    EXPECT_GT(read, 0);
}
