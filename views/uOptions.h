/*
 * Declares the process-wide options object and the calls that create, load, replace and free it.
 * Three macro tables drive the class: a row is expanded once into accessors and once into a field,
 * so the two cannot drift apart. InitializeOptions comes first, GetOptions then hands out the
 * object, and FinalizeOptions ends its life. New values must be in the fields before
 * ReadProperties runs, because rows with the rule Keep leave a field as it is when its element is
 * absent. View selections only fit the open plan after ResolveReferences.
 */
#pragma once
// The per-user options of the program: one process-wide storage, saved as
// the XML options file "TesmarOndo.opt" in the user's data folder (or where
// "TesmarOptionFile" of "TesmarOndo.paths" names it). It holds the start
// behaviour, personal data, server and publishing settings, view states,
// the look of timetables and full-screen screens, and planning settings;
// every option is read from and written to the file, also those that no
// part of this program reads.
//
// Each option has the value of new options ("New"), the value read when its
// element is absent ("Missing") and a rule for writing: always, only when it
// differs from Missing, or only when not empty. The table below lists the
// plain options with these; the few with their own form in the file (the
// passwords, the fonts, the colours, the lists and view states) are members
// of their own.
//
// Passwords never stand in the file in the clear. Server, FTP, SMTP, SMS and
// upload passwords go to the secret store and the file keeps the text that
// stands for them; the full-screen and the options password are kept as
// salted verifiers only. Older files hold these scrambled or in plain text:
// they are read and stored safely on the next save.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "foundation/MarletDataObjects.h"
#include "foundation/PlatformGraphics.h"
#include "plan/PlanOptions.h"
#include "plan/uDateTime.h"
#include "views/uReferences.h"

// Incomplete in this header although a unique_ptr below owns one. Code that may destroy that
// pointer needs the full type, so the constructor and destructor of TTesmarOptions have to stay in
// a source file that includes its definition.
class TMarletIntegerArray;
class TZETDetailkalender;
class TZETDetailkalenderListe;
// Only passed as a pointer to ResolveReferences, so users of the options do not pull in the plan
// classes through this header.
class TZETPlan;
// Only handed out as a pointer here; a caller that wants to use the list behind GruppenObjekte has
// to include its definition itself.
class TZETPlanobjektliste;

namespace platform {
// Declared only, since OptionsSecretStore returns a pointer; code that stores or fetches secrets
// needs the full definition.
class TSecretStore;
}

// Byte-valued options; value = position from 0.
enum class TTesmarStartFileMode : uint8_t { spmNone, spmServer, spmLast, spmFix };
// Backs StartModus, which is stored by its number: smPublicDisplay stands in the file as 2. Append
// new modes at the end, because one inserted before it would turn a saved 2 into another mode.
enum class TZETScreenMode : uint8_t { smStandard, smKiosk, smPublicDisplay, smTouchScreen, smStudent };
// Backs OndoStartView, from svDefault = 0 to svRaumeinsatz = 7. The prefix sv comes back in
// TZETMatrixView; this is no clash because the enumerators are scoped, but the type name has to be
// written out.
enum class TZETOndoStartView : uint8_t {
    svDefault, svMyPlan, svStundenplan, svVertretungsplan, svRaumRessourcen, svLehrereinsatz, svKlasseneinsatz,
    svRaumeinsatz
};
// Backs StartView, from vWillkommen = 0 to vTagesplan = 15. The rule of that option is Always, so
// even the default 0 is in the file and a renumbering would reach existing users at once.
enum class TZETStartView : uint8_t {
    vWillkommen, vStammdaten, vStundenplan, vAufsichtsplan, vKalender, vUnterrichtsmatrix, vVertretungsplan,
    vJahresverteilung, vJahresplan, vKursplan, vAbhaengigkeiten, vPlanvergleich, vUebersicht, vPruefungen,
    vRessourcenplan, vTagesplan
};
// The number is a position and not the count of plans: vp4Plaene is 2 and vp6Plaene is 3. New
// options start with vp6Plaene, while a file without the element gives vp1Plan.
enum class TZETVertretungsplanLayout : uint8_t { vp1Plan, vp2Plaene, vp4Plaene, vp6Plaene };
// Backs ScheduleMode under the rule Differ: seConflicts leaves no element in the file and comes
// back as the Missing value. Another Missing value would therefore change the meaning of files
// already saved.
enum class TZETScheduleMode : uint8_t { seConflicts, seAutomatic, seNoAutomatic };
// New options start with rfKeepAssignedRoomsFix (1), but an absent element means rfDoWhatYouWant
// (0). With the rule Differ a saved 1 is written, and a chosen 0 is left out and still read back
// as 0.
enum class TZETKeepRoomsFix : uint8_t { rfDoWhatYouWant, rfKeepAssignedRoomsFix, rfAssignNoNewRooms, rfAssignNoRooms };
// Backs LessonCCAction, left out of the file while it is ccEditLesson. The prefix changes from cc
// to cca in the third value; the numbers still run from 0 to 3 without a gap.
enum class TZETLessonCCAction : uint8_t { ccEditLesson, ccShowLesson, ccaUnscheduleLesson, ccKickLesson };
// Backs AbsentList; abNoAbsentList has to stay 0 and first, as it is also the value that a
// zero-initialised field holds before the new values are set.
enum class TZETAbsentList : uint8_t { abNoAbsentList, abAbsentTeachers, abAbsentClasses };
// Backs SortStandInList. An absent element means soDayTimeClass, so that order is the one a file
// falls back to.
enum class TZETSortStandInList : uint8_t { soDayTimeClass, soDayClassTime, soDayTeacherTime };
// Backs ViewTimeGridMajorUnit, whose row has the kind Integer although the type is one byte wide.
// The default tuWeek is 2, counted from tsuHour = 0; changing the kind to Byte would change the
// stored form, not just the C++ type.
enum class TZETTimeScaleUnit : uint8_t { tsuHour, tuDay, tuWeek, tuMonth, tuQuarter, tuYear };
// Backs ResourceGroupingKind, likewise stored with the kind Integer. cgDefault (0) and cgNone (1)
// are separate choices, so a test for "no grouping" must not compare with 0.
enum class TZETGroupingKind : uint8_t { cgDefault, cgNone, cgByDate, cgByResource };
// Backs ViewZeitplan. The value is written on each save, so vzpLinks appears in the file as an
// explicit 0.
enum class TZETViewZeitplan : uint8_t { vzpLinks, vzpRechts };
// vspDefault stands last and is 8, while 0 is vspPlanListe. New options, files without the element
// and a zero-initialised field therefore give vspPlanListe and not vspDefault.
enum class TZETViewStundenplan : uint8_t {
    vspPlanListe, vspEinPlan, vspZweiPlaene, vspDreiPlaene, vspListe, vspZweiListen, vspUebersichtsplan,
    vspWochenplan, vspDefault
};
// Shared by two options with different defaults: ViewCalendar starts with vcaWeek (1),
// ViewFehlzeitenCalendar with vcaTimegrid (3). A change to the order would hit both stored values.
enum class TZETViewCalendar : uint8_t { vcaDay, vcaWeek, vcaWeeks, vcaTimegrid, vcaMonth, vcaYear };
// Backs ViewFehlzeiten; the combined view vfzStundenplanZeitplan is 0 and the default, and the
// views with a single part are 3 to 5.
enum class TZETViewFehlzeiten : uint8_t {
    vfzStundenplanZeitplan, vfzStundenplanListe, vfzListeZeitplan, vfzZeitplan, vfzStundenplan, vfzListe
};
// Backs ViewVertretungsplan. It is a different setting from StandInView, which has the type
// TZETStandInView, so the two numbers must not be exchanged.
enum class TZETViewVertretungsplan : uint8_t { vvpEinPlan, vvpZweiPlaene, vvpUebersichtsplan };
// Backs ViewRessourcenplan, with vrRessourcenEinsatzplan as the value for new options and for an
// absent element alike.
enum class TZETViewRessourcenplan : uint8_t { vrRessourcenEinsatzplan, vrRaumRessourcen };
// Backs ViewAenderungen. Same form as TZETViewZeitplan, yet a type of its own, so the compiler
// refuses to store the side of one view in the option of the other.
enum class TZETViewAenderungen : uint8_t { vaeLinks, aeRechts };
// Shared by YearView and LessonsView, which are separate options with the same default wkNoFilter
// (0). A value added here becomes possible in both, so both users of the filter have to handle it.
enum class TZETWeekFilter : uint8_t { wkNoFilter, wkPlanned, wkScheduled, wkNotScheduled };
// Backs BlockPraefix. pxKein is 2 and not 0: "no prefix" is an explicit choice that gets written,
// while the absent element stands for pxKlasse.
enum class TZETBlockPraefix : uint8_t { pxKlasse, pxStufe, pxKein };
// Backs DataView, from vcDefault = 0 to vcTimeWindows = 12. vcDefault is a value of its own that
// is saved as such, so code that switches on the view needs a case for it.
enum class TZETDataView : uint8_t {
    vcDefault, vcKlassen, vcLehrer, vcRaeume, vcTeams, vcFaecher, vcBereiche, vcStundentafeln, vcGebaeude,
    vcPerioden, vcRessourcen, vcSchueler, vcTimeWindows
};
// Backs CalendarView. Easily mixed up with TZETViewCalendar, which backs ViewCalendar and
// ViewFehlzeitenCalendar; the scoped types stop a direct assignment, but a cast to a number would
// hide the mistake.
enum class TZETCalendarView : uint8_t { cvKalender, cvEreignisse, cvAufgabe, cvVeranstaltungen };
// Backs StandInView. The value is a position from ivFehlzeiten = 0 to ivAnrechnungen = 4 and says
// nothing on whether the view is shown; StandInViewVisible holds that separately.
enum class TZETStandInView : uint8_t { ivFehlzeiten, ivStundenplan, ivVertretungen, ivAenderungen, ivAnrechnungen };
// Backs the option named SchedulerView, not one named after the matrix. The flag MatrixViewVisible
// is a separate option, so changing one of them leaves the other as it was.
enum class TZETMatrixView : uint8_t {
    svKlassenFaecherMatrix, svLehrerFacherMatrix, svLehrerKlassenMatrix, svJahresverteilungKlassen,
    svJahresverteilungLehrer
};
// Backs CourseplanView. cvStundenplan is 4 and cvPruefungen 5; a page added between existing ones
// would shift the selection that users have saved.
enum class TZETCourseplanView : uint8_t { cvSchueler, cvFachwahl, cvKurse, cvBloecke, cvStundenplan, cvPruefungen };
// Backs the option OverView, from ovTermine = 0 to ovAusfall = 12. The option name differs from
// the type in its capital V, which counts for both the accessor and the element name.
enum class TZETOverview : uint8_t {
    ovTermine, ovKurse, ovKursTeilnehmer, ovZeitkonten, ovLehrerSoll, ovKlassenSoll, ovFachSoll, ovAnalytics,
    ovTagesstatistik, ovMehrarbeit, ovJahresplanung, ovLehrerKrank, ovAusfall
};
// Implicit encrypts from the first byte of the connection, explicit begins in the clear and then
// upgrades. New options take sslExplicit (1), but an absent element means sslImplicit (0), so the
// two columns of that row must not be made equal: older files would change their connection type.
enum class TZETSMTPSSLMode : uint8_t { sslImplicit, sslExplicit };
// The pages of the options dialog.
enum class TZETOptionsTabs : uint8_t {
    // No row of the option table has this type, so the numbers from optDefault = 0 to optUpload =
    // 9 are not part of the options file through it. They matter only to code that opens the
    // dialog on a given page.
    optDefault, optMeineDaten, optEinstellungen, optKalender, optVollbild, optPlanfenster, optTermine,
    optInternet, optVertretungsplan, optUpload
};

// Text alignment values of the alignment options.
namespace TesmarAlignment {
// Plain uint8_t constants and no enum, because the alignment options are declared as uint8_t and
// take these values without a cast. The rows for UeberschriftLinksAusrichtung and LogoAlignment
// write their default as 0, which is this value.
constexpr uint8_t Left = 0;
// The new value of UeberschriftRechtsAusrichtung, whereas a file without that element gives Left.
// The heading on the right can therefore be aligned differently for old files and for new options.
constexpr uint8_t Right = 1;
// Comes after Right in the numbering, so the values do not run from left to right and must not be
// compared by size. A file without DigitalClockAlignment gives Center (2), new options give Left
// (0).
constexpr uint8_t Center = 2;
} // namespace TesmarAlignment

// The plain options: X(Kind, Type, Property, "Key", New, Missing, Rule).
// Kind is the stored form (see uOptions.cpp); Rule is Always (written
// whatever the value), Differ (written when it differs from Missing),
// NotEmpty (written when not empty), Keep (always written; a missing element
// keeps the current value) or Required (always written; reading fails
// without it). New and Missing are evaluated in uOptions.cpp only.
#define TESMAR_PLAIN_OPTIONS(X)                                                                                       \
    /* File, version and language */                                                                                \
    X(Text, QString, Language, "Language", DefaultLanguage(), DefaultLanguage(), Differ)                             \
    /* Start, files and updates */                                                                                  \
    X(Byte, TTesmarStartFileMode, StartFileMode, "StartFileMode", TTesmarStartFileMode::spmNone,                     \
      TTesmarStartFileMode::spmLast, Differ)                                                                        \
    X(Byte, TZETStartView, StartView, "StartView", TZETStartView::vWillkommen, TZETStartView::vWillkommen, Always)   \
    X(Byte, TZETOndoStartView, OndoStartView, "OndoStartView", TZETOndoStartView::svDefault,                         \
      TZETOndoStartView::svDefault, Always)                                                                         \
    X(Byte, TZETScreenMode, StartModus, "StartModus", TZETScreenMode::smStandard, TZETScreenMode::smStandard, Always) \
    X(Boolean, bool, WelcomeViewAtStart, "WelcomeViewAtStart", true, true, Differ)                                   \
    X(Byte, uint8_t, LastUsedFilesMax, "LastUsedFilesMax", 9, 9, Differ)                                             \
    X(Boolean, bool, CreateBackup, "CreateBackup", true, true, Differ)                                               \
    X(Integer, int32_t, AutoSaveInterval, "AutoSaveInterval", 10, 10, Differ)                                        \
    X(Integer, int32_t, ReloadEvery, "ReloadEvery", 1, 1, Differ)                                                    \
    X(Text, QString, StartFile, "StartFile", QString(), QString(), Differ)                                           \
    X(Text, QString, AutoUpdatePackage, "AutoUpdatePackage", QString(), QString(), Differ)                           \
    X(Boolean, bool, AutoUpdate, "AutoUpdate", false, false, Differ)                                                 \
    X(Boolean, bool, AutoSave, "AutoSave", false, false, Differ)                                                     \
    X(Boolean, bool, Reload, "Reload", false, false, Differ)                                                         \
    /* Personal data and identity */                                                                                \
    X(Scrambled, QString, UserName, "UserName", QString(), QString(), Differ)                                        \
    X(Scrambled, QString, UserKey, "UserKey", QString(), QString(), Differ)                                          \
    X(Scrambled, QString, UserEmail, "UserEmail", QString(), QString(), Differ)                                      \
    X(Scrambled, QString, UserPhone1, "UserPhone1", QString(), QString(), Differ)                                    \
    X(Scrambled, QString, UserPhone2, "UserPhone2", QString(), QString(), Differ)                                    \
    X(Scrambled, QString, UserPhone3, "UserPhone3", QString(), QString(), Differ)                                    \
    X(Text, QString, Schulkategorie, "SchoolCategory", QString(), QString(), Differ)                                 \
    /* Network and plan server */                                                                                   \
    X(Text, QString, LocalAddress, "LocalAddress", QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0"), NotEmpty)   \
    X(Word, uint16_t, LocalPort, "LocalPort", 8100, 8100, Always)                                                    \
    X(Boolean, bool, ConfirmServerDisconnect, "ConfirmServerDisconnect", true, true, Differ)                         \
    X(Text, QString, ServerUserName, "ServerUserName", QString(), QString(), Differ)                                 \
    X(Text, QString, NetworkFolderName, "NetworkFolderName", QString(), QString(), Always)                           \
    X(Integer, int32_t, ConnectionTypeIndex, "ConnectionTypeIndex", 0, 0, Differ)                                    \
    /* Publishing and upload */                                                                                     \
    X(Boolean, bool, LANOverwriteIfExists, "LANOverwriteIfExists", false, true, Differ)                              \
    X(Boolean, bool, FTPPassiveMode, "FTPPassiveMode", true, true, Differ)                                           \
    X(Boolean, bool, FTPOverwriteIfExists, "FTPOverwriteIfExists", false, true, Differ)                              \
    X(Text, QString, HTMLExportPath, "HTMLExportPath", UserHTMLFolder(), QString(), Differ)                          \
    X(Integer, int32_t, LANISUpdatePeriod, "LANISUpdatePeriod", 15, 15, Differ)                                      \
    X(Text, QString, LANISLink, "LANISLink", DefaultLanisLink(), QString(), Differ)                                  \
    X(Text, QString, LANISMonaLisaApp, "LANISMonaLisaApp", QStringLiteral("MonaLisa 2.0.29.jar"), QString(), Differ) \
    X(Text, QString, LANPublishName, "LANPublishName", QString(), QString(), Differ)                                 \
    X(Text, QString, LANPublishFolder, "LANPublishFolder", QString(), QString(), Differ)                             \
    X(Text, QString, FTPPublishName, "FTPPublishName", QString(), QString(), Differ)                                 \
    X(Text, QString, FTPPublishFolder, "FTPPublishFolder", QString(), QString(), Differ)                             \
    X(Text, QString, FTPServer, "FTPServer", QString(), QString(), Differ)                                           \
    X(Text, QString, FTPUserName, "FTPUserName", QString(), QString(), Differ)                                       \
    X(Text, QString, UploadUrl, "UploadUrl", QString(), QString(), Always)                                           \
    X(Text, QString, UploadUserName, "UploadUserName", QString(), QString(), Always)                                 \
    X(Text, QString, LANISProxy, "LANISProxy", QString(), QString(), Differ)                                         \
    X(Text, QString, LANISAPI, "LANISAPI", QString(), QString(), Differ)                                             \
    X(Text, QString, LANISMonaLisa, "LANISMonaLisa", QString(), QString(), Differ)                                   \
    X(Boolean, bool, LANISDebug, "LANISDebug", false, false, Differ)                                                 \
    X(DateTime, TZETDateTime, LastPublishing, "LastPublishing", 0, 0, Differ)                                        \
    /* E-mail, SMS and messages */                                                                                  \
    X(Integer, int32_t, SMTPPort, "SMTPPort", 25, 25, Differ)                                                        \
    X(Byte, TZETSMTPSSLMode, SMTPSSLMode, "SMTPSSLMode", TZETSMTPSSLMode::sslExplicit, TZETSMTPSSLMode::sslImplicit, \
      Differ)                                                                                                       \
    X(Text, QString, SMSVorwahl, "SMSCountryCode", QStringLiteral("49"), QString(), Always)                          \
    X(Text, QString, SMSPraefix, "SMSPraefix", QStringLiteral("Tesmar"), QStringLiteral("tesmar"), Always)           \
    X(Text, QString, EmailHeader, "EmailHeader", Res(SEmailHeader), Res(SEmailHeader), Always)                       \
    X(Text, QString, EmergencyEmailHeader, "EmergencyEmailHeader", Res(SEmergencyEmailHeader),                       \
      Res(SEmergencyEmailHeader), Always)                                                                           \
    X(Text, QString, EmergencyMessage, "EmergencyMessage",                                                          \
      QStringLiteral("Feueralarm! Bitte verlassen Sie sofort das Gebäude!"), QString(), Always)                     \
    X(Integer, int32_t, EmergencyInterval, "EmergencyInterval", 15, 15, Differ)                                      \
    X(Text, QString, SMTPServer, "SMTPServer", QString(), QString(), Always)                                         \
    X(Text, QString, SMTPSender, "SMTPSender", QString(), QString(), Always)                                         \
    X(Text, QString, SMTPUsername, "SMTPUsername", QString(), QString(), Always)                                     \
    X(Text, QString, SMSAbsender, "SMSSender", QString(), QString(), Always)                                         \
    X(Text, QString, SMSUserName, "SMSUserName", QString(), QString(), Always)                                       \
    X(Text, QString, EmergencyEmail, "EmergencyEmail", QString(), QString(), Always)                                 \
    X(Text, QString, EmergencySMS, "EmergencySMS", QString(), QString(), Always)                                     \
    X(Boolean, bool, SMTPTLS, "SMTPTLS", false, false, Differ)                                                       \
    X(DateTime, TZETDateTime, LastChangeMsgSend, "LastChangeMsgSend", 0, 0, Differ)                                  \
    /* Views, groups and registers */                                                                               \
    X(Boolean, bool, DataViewVisible, "DataViewVisible", true, true, Differ)                                         \
    X(Boolean, bool, StandInViewVisible, "StandInViewVisible", true, true, Differ)                                   \
    X(Boolean, bool, CalendarViewVisible, "CalendarViewVisible", true, true, Differ)                                 \
    X(Boolean, bool, CourseplanViewVisible, "CourseplanViewVisible", true, true, Differ)                             \
    X(Boolean, bool, MatrixViewVisible, "MatrixViewVisible", true, true, Differ)                                     \
    X(Boolean, bool, TimetableViewVisible, "TimetableViewVisible", true, true, Differ)                               \
    X(Boolean, bool, ClassRegister, "ClassRegister", true, true, Differ)                                             \
    X(Boolean, bool, TeacherRegister, "TeacherRegister", true, true, Differ)                                         \
    X(Boolean, bool, RoomRegister, "RoomRegister", true, true, Differ)                                               \
    X(Boolean, bool, SubjectsRegister, "SubjectsRegister", true, true, Differ)                                       \
    X(Boolean, bool, SupervisionRegister, "SupervisionRegister", true, true, Differ)                                 \
    X(Boolean, bool, PeriodRegister, "PeriodRegister", true, true, Differ)                                           \
    X(Boolean, bool, StudentRegister, "StudentRegister", true, true, Differ)                                         \
    X(Boolean, bool, HourtableRegister, "HourtableRegister", true, true, Differ)                                     \
    X(Boolean, bool, CombinationRegister, "CombinationRegister", true, true, Differ)                                 \
    X(Boolean, bool, ResourceView, "ResourceView", true, true, Differ)                                               \
    X(Boolean, bool, BuildingView, "BuildingView", true, true, Differ)                                               \
    X(Boolean, bool, GroupView, "GroupView", true, true, Differ)                                                     \
    X(Boolean, bool, ZeitraeumeRegister, "ScopesRegister", true, true, Differ)                                       \
    X(Boolean, bool, ViewToolWindowLeft, "ViewToolWindowLeft", true, true, Always)                                   \
    X(Boolean, bool, ViewPassendePositionen, "ViewPassendePositionen", true, false, Always)                          \
    X(Boolean, bool, LessonsColorize, "LessonsColorize", true, true, Always)                                         \
    X(Byte, TZETDataView, DataView, "DataView", TZETDataView::vcDefault, TZETDataView::vcDefault, Always)            \
    X(Byte, TZETCalendarView, CalendarView, "CalendarView", TZETCalendarView::cvKalender,                            \
      TZETCalendarView::cvKalender, Always)                                                                         \
    X(Byte, TZETStandInView, StandInView, "StandInView", TZETStandInView::ivFehlzeiten,                              \
      TZETStandInView::ivFehlzeiten, Always)                                                                        \
    X(Byte, TZETMatrixView, SchedulerView, "SchedulerView", TZETMatrixView::svKlassenFaecherMatrix,                  \
      TZETMatrixView::svKlassenFaecherMatrix, Always)                                                               \
    X(Byte, TZETCourseplanView, CourseplanView, "CourseplanView", TZETCourseplanView::cvSchueler,                    \
      TZETCourseplanView::cvSchueler, Always)                                                                       \
    X(Byte, TZETOverview, OverView, "OverView", TZETOverview::ovTermine, TZETOverview::ovTermine, Always)            \
    X(Byte, TZETViewZeitplan, ViewZeitplan, "ViewZeitplan", TZETViewZeitplan::vzpLinks, TZETViewZeitplan::vzpLinks,  \
      Always)                                                                                                       \
    X(Byte, TZETViewStundenplan, ViewStundenplan, "ViewStundenplan", TZETViewStundenplan::vspPlanListe,              \
      TZETViewStundenplan::vspPlanListe, Always)                                                                    \
    X(Byte, TZETViewFehlzeiten, ViewFehlzeiten, "ViewFehlzeiten", TZETViewFehlzeiten::vfzStundenplanZeitplan,        \
      TZETViewFehlzeiten::vfzStundenplanZeitplan, Always)                                                           \
    X(Byte, TZETViewVertretungsplan, ViewVertretungsplan, "ViewVertretungsplan", TZETViewVertretungsplan::vvpEinPlan, \
      TZETViewVertretungsplan::vvpEinPlan, Always)                                                                  \
    X(Byte, TZETViewRessourcenplan, ViewRessourcenplan, "ViewRessourcenplan",                                        \
      TZETViewRessourcenplan::vrRessourcenEinsatzplan, TZETViewRessourcenplan::vrRessourcenEinsatzplan, Always)     \
    X(Byte, TZETViewAenderungen, ViewAenderungen, "ViewAenderungen", TZETViewAenderungen::vaeLinks,                  \
      TZETViewAenderungen::vaeLinks, Always)                                                                        \
    X(Byte, TZETWeekFilter, YearView, "YearView", TZETWeekFilter::wkNoFilter, TZETWeekFilter::wkNoFilter, Always)    \
    X(Byte, TZETWeekFilter, LessonsView, "LessonsView", TZETWeekFilter::wkNoFilter, TZETWeekFilter::wkNoFilter,      \
      Always)                                                                                                       \
    X(Integer, int32_t, ViewWeekIndex, "ViewWeekIndex", 0, 0, Differ)                                                \
    X(Integer, int32_t, ViewWeek2Index, "ViewWeek2Index", 0, 0, Differ)                                              \
    X(Integer, int32_t, ViewWeek3Index, "ViewWeek3Index", 0, 0, Differ)                                              \
    X(Boolean, bool, ResourceViewVisible, "ResourceViewVisible", false, false, Differ)                               \
    X(Boolean, bool, AuditViewVisible, "AuditViewVisible", false, false, Differ)                                     \
    X(Boolean, bool, NurStatistikRelevanteSummen, "StatisticalSumsOnly", false, false, Always)                       \
    /* Calendar */                                                                                                  \
    X(Byte, TZETViewCalendar, ViewCalendar, "ViewCalendar", TZETViewCalendar::vcaWeek, TZETViewCalendar::vcaWeek,    \
      Always)                                                                                                       \
    X(Byte, TZETViewCalendar, ViewFehlzeitenCalendar, "ViewFehlzeitenCalendar", TZETViewCalendar::vcaTimegrid,       \
      TZETViewCalendar::vcaTimegrid, Always)                                                                        \
    X(Boolean, bool, ViewDayWorkTimeOnly, "ViewDayWorkTimeOnly", true, true, Differ)                                 \
    X(Integer, int32_t, ViewDayTimeScale, "ViewDayTimeScale", 15, 30, Always)                                        \
    X(Integer, TZETTimeScaleUnit, ViewTimeGridMajorUnit, "ViewTimeGridMajorUnit", TZETTimeScaleUnit::tuWeek,         \
      TZETTimeScaleUnit::tuWeek, Always)                                                                            \
    X(Boolean, bool, ViewTimeGridWorkDaysOnly, "ViewTimeGridWorkDaysOnly", true, true, Always)                       \
    X(Boolean, bool, ViewTimeGridWorkTimeOnly, "ViewTimeGridWorkTimeOnly", true, true, Always)                       \
    X(Integer, int32_t, ViewTimeGridTimeScale, "ViewTimeGridTimeScale", 15, 30, Always)                              \
    X(Boolean, bool, ViewWeeksCompressWeekend, "ViewWeeksCompressWeekend", true, true, Always)                       \
    X(Boolean, bool, ViewWeeksHideWeekend, "ViewWeeksHideWeekend", true, true, Always)                               \
    X(Integer, int32_t, ViewYearScale, "ViewYearScale", 12, 12, Always)                                              \
    X(Boolean, bool, StoreGoogleRefreshToken, "StoreGoogleRefreshToken", true, true, Always)                         \
    X(DateTime, TZETDateTime, WorkTimeStart, "WorkTimeStart", 8.0 / 24.0, 8.0 / 24.0, Required)                      \
    X(DateTime, TZETDateTime, WorkTimeFinish, "WorkTimeFinish", 17.0 / 24.0, 17.0 / 24.0, Required)                  \
    X(Boolean, bool, ViewCalLessons, "ViewCalLessons", true, true, Differ)                                           \
    X(Boolean, bool, ViewCalEvents, "ViewCalEvents", true, true, Differ)                                             \
    X(Boolean, bool, NoDragDropForCalendarLessons, "NoDragDropForCalendarLessons", true, true, Differ)               \
    X(Boolean, bool, ViewBlackAndWhitePlan, "ViewBlackAndWhitePlan", false, false, Differ)                           \
    X(Boolean, bool, ViewBlackAndWhiteVPlan, "ViewBlackAndWhiteVPlan", false, false, Differ)                         \
    X(Boolean, bool, ViewBlackAndWhiteCalendar, "ViewBlackAndWhiteCalendar", false, false, Differ)                   \
    X(Boolean, bool, ViewDayAlwaysShowEventTime, "ViewDayAlwaysShowEventTime", false, false, Always)                 \
    X(Boolean, bool, ViewLessonsInCommonCalendar, "ViewLessonsInCommonCalendar", false, false, Differ)               \
    X(Integer, TZETGroupingKind, ResourceGroupingKind, "ResourceGroupingKind", TZETGroupingKind::cgDefault,          \
      TZETGroupingKind::cgDefault, Always)                                                                          \
    /* Timetable appearance */                                                                                      \
    X(Byte, uint8_t, Skin, "SkinID", 0, 0, Always)                                                                   \
    X(Byte, uint8_t, ColorScheme, "ColorScheme", 0, 0, Keep)                                                         \
    X(Boolean, bool, SchedulerTabs, "SchedulerTabs", true, true, Differ)                                             \
    X(Boolean, bool, CompactParallels, "CompactParallels", true, true, Differ)                                       \
    X(Integer, int32_t, MaxEintraegeParallel, "SchedulerPosSlotsMax", 20, 20, Differ)                                \
    X(Boolean, bool, SchedulerUseLessonGradient, "SchedulerUseLessonGradient", true, true, Differ)                   \
    X(Boolean, bool, SchedulerNavbarRight, "SchedulerNavbarRight", false, true, Differ)                              \
    X(Boolean, bool, ShowMissingTeacher, "ShowMissingTeacher", false, true, Differ)                                  \
    X(Boolean, bool, ShowMissingRoom, "ShowMissingRoom", false, true, Differ)                                        \
    X(Boolean, bool, SchedulerUseTextComplementColor, "SchedulerUseTextComplementColor", true, true, Differ)         \
    X(Boolean, bool, SchedulerShowChanges, "SchedulerShowChanges", false, true, Differ)                              \
    X(Boolean, bool, SchedulerShowTimeConflicts, "SchedulerShowTimeConflicts", true, true, Differ)                   \
    X(Boolean, bool, SchedulerShowWayConflicts, "SchedulerShowWayConflicts", false, true, Differ)                    \
    X(Boolean, bool, SchedulerShowCorrespondingLessons, "SchedulerShowCorrespondingLessons", true, true, Differ)     \
    X(Boolean, bool, SchedulerShowMovableLessons, "SchedulerShowMovableLessons", true, false, Differ)                \
    X(Boolean, bool, SchedulerWarnSameLessonsSameDay, "SchedulerWarnSameLessonsSameDay", true, true, Differ)         \
    X(Boolean, bool, SchedulerHighlightMissingResource, "SchedulerHighlightMissingResource", false, false, Differ)   \
    X(Text, QString, SchedulerFontName, "SchedulerFontName", QStringLiteral("Tahoma"), QStringLiteral("Arial"),      \
      Always)                                                                                                       \
    X(Text, QString, TitleFontName, "TitleFontName", QStringLiteral("Tahoma"), QStringLiteral("Arial"), Always)      \
    X(Text, QString, TimeFontName, "TimeFontName", QStringLiteral("Tahoma"), QStringLiteral("Arial"), Always)        \
    X(Text, QString, CaptionFontName, "CaptionFontName", QStringLiteral("Tahoma"), QStringLiteral("Arial"), Always)  \
    X(Byte, uint8_t, SchedulerFontSize, "SchedulerFontSize", 8, 8, Always)                                           \
    X(Byte, uint8_t, TitleFontSize, "TitleFontSize", 8, 8, Always)                                                   \
    X(Byte, uint8_t, TimeFontSize, "TimeFontSize", 8, 8, Always)                                                     \
    X(Byte, uint8_t, CaptionFontSize, "CaptionFontSize", 8, 8, Always)                                               \
    X(Single, float, FontSizeFactor, "FontScaleFactor", 1.0f, 1.0f, Differ)                                          \
    X(Boolean, bool, SchedulerDateWithMonth, "SchedulerDateWithMonth", true, false, Differ)                          \
    X(Quoted, QString, DetailsSeparator, "DetailsSeparator", QStringLiteral(", "), QStringLiteral(", "), Always)     \
    X(Text, QString, RemarkPrefix, "RemarkPrefix", Res(SRemarkPrefix), Res(SRemarkPrefix), Always)                   \
    X(Text, QString, NotPublishedLabel, "NotPublishedLabel", Res(SNotPublishedLabel), Res(SNotPublishedLabel),       \
      Always)                                                                                                       \
    X(Boolean, bool, SupervisionTimes, "SupervisionTimes", true, true, Differ)                                       \
    X(Boolean, bool, HighlightNotAssigned, "HighlightNotAssigned", true, true, Differ)                               \
    X(Byte, uint8_t, SchedulerFontStyle, "SchedulerFontStyle", 0, 0, Always)                                         \
    X(Byte, uint8_t, TitleFontStyle, "TitleFontStyle", 0, 0, Always)                                                 \
    X(Byte, uint8_t, TimeFontStyle, "TimeFontStyle", 0, 0, Always)                                                   \
    X(Byte, uint8_t, CaptionFontStyle, "CaptionFontStyle", 0, 0, Always)                                             \
    X(Byte, uint8_t, SchedulerTopHeaderPadding, "SchedulerTopHeaderPadding", 0, 0, Differ)                           \
    X(Boolean, bool, SchedulerAbsWeek, "SchedulerAbsWeek", false, false, Differ)                                     \
    X(Boolean, bool, SchedulerFooter, "SchedulerFooter", false, false, Differ)                                       \
    X(Boolean, bool, AllEventDetails, "AllEventDetails", false, false, Differ)                                       \
    X(Boolean, bool, NoDragDropForTimetableLessons, "NoDragDropForTimetableLessons", false, false, Differ)           \
    /* Planning, statistics and course choice */                                                                    \
    X(Integer, int32_t, ScheduleRessourcesCount, "ScheduleRessourcesCount", 20, 20, Differ)                          \
    X(Integer, int32_t, ScheduleRessourcesDays, "ScheduleRessourcesDays", 1, 1, Differ)                              \
    X(Integer, int32_t, ScheduleWeeksCount, "ScheduleWeeksCount", 56, 56, Differ)                                    \
    X(Integer, int32_t, ScheduleWeeksDays, "ScheduleWeeksDays", 1, 1, Differ)                                        \
    X(Byte, TZETKeepRoomsFix, KeepRoomsFix, "KeepRoomsFix", TZETKeepRoomsFix::rfKeepAssignedRoomsFix,                \
      TZETKeepRoomsFix::rfDoWhatYouWant, Differ)                                                                    \
    X(Boolean, bool, AssignRoomtemplatesOnly, "AssignRoomtemplatesOnly", true, true, Differ)                         \
    X(Boolean, bool, LessonGridEdit, "LessonGridEdit", true, true, Differ)                                           \
    X(Boolean, bool, DataGridEdit, "DataGridEdit", true, true, Differ)                                               \
    X(Boolean, bool, GrossKleinSchreibung, "GrossKleinSchreibung", true, true, Differ)                               \
    X(Single, float, LessonDefaultSize, "LessonDefaultBlockSize", 2.0f, 2.0f, Differ)                                \
    X(Boolean, bool, SplitLessonBlock, "SplitLessonBlock", true, true, Differ)                                       \
    X(Single, float, WeeklyWorkingTimeDefault, "WeeklyWorkingTimeDefault", 23.0f, 0.0f, Differ)                      \
    X(Boolean, bool, LessonReoccurs, "LessonReoccurs", true, true, Differ)                                           \
    X(Boolean, bool, KeyCodeOnly, "KeyCodeOnly", true, true, Differ)                                                 \
    X(Boolean, bool, ImportCaseSensitive, "ImportCaseSensitive", true, true, Differ)                                 \
    X(Word, uint16_t, VFaktorUebernehmen, "VFaktorUebernehmen", 100, 100, Always)                                    \
    X(Word, uint16_t, VFaktorVorziehen, "VFaktorVorziehen", 80, 80, Always)                                          \
    X(Word, uint16_t, VFaktorFrei, "VFaktorFrei", 70, 70, Always)                                                    \
    X(Word, uint16_t, VFaktorBereitschaft, "VFaktorBereitschaft", 90, 80, Always)                                    \
    X(Word, uint16_t, VFaktorZeitwunsch, "VFaktorZeitwunsch", 50, 40, Always)                                        \
    X(Word, uint16_t, VFaktorAusfallstd, "VFaktorAusfallstd", 200, 200, Always)                                      \
    X(Word, uint16_t, VFaktorAusfallstdKlasse, "VFaktorAusfallstdKlasse", 400, 400, Always)                          \
    X(Word, uint16_t, VFaktorKlasse, "VFaktorKlasse", 20, 30, Always)                                                \
    X(Word, uint16_t, VFaktorFach, "VFaktorFach", 10, 20, Always)                                                    \
    X(Word, uint16_t, VFaktorSpringstunden, "VFaktorSpringstunden", 1, 1, Always)                                    \
    X(Word, uint16_t, VFaktorTeam, "VFaktorTeam", 15, 15, Always)                                                    \
    X(Word, uint16_t, VFaktorPosAnrechenStdMonat, "VFaktorPosAnrechenStdMonat", 2, 2, Always)                        \
    X(Word, uint16_t, VFaktorPosAnrechenStdJahr, "VFaktorPosAnrechenStdJahr", 2, 2, Always)                          \
    X(Word, uint16_t, VFaktorNegAnrechenStdMonat, "VFaktorNegAnrechenStdMonat", 1, 1, Always)                        \
    X(Word, uint16_t, VFaktorNegAnrechenStdJahr, "VFaktorNegAnrechenStdJahr", 1, 1, Always)                          \
    X(Word, uint16_t, MinLKSchuelerAnzahl, "MinLKSchuelerAnzahl", 5, 5, Always)                                      \
    X(Word, uint16_t, MinGKSchuelerAnzahl, "MinGKSchuelerAnzahl", 5, 5, Always)                                      \
    X(Word, uint16_t, MaxLKSchuelerAnzahl, "MaxLKSchuelerAnzahl", 25, 25, Always)                                    \
    X(Word, uint16_t, MaxGKSchuelerAnzahl, "MaxGKSchuelerAnzahl", 25, 25, Always)                                    \
    X(Boolean, bool, ShowAbweichung, "ShowAbweichung", true, true, Differ)                                           \
    X(Word, uint16_t, KursSpaltenMin, "KursSpaltenMin", 10, 10, Differ)                                              \
    X(Boolean, bool, NonStandardKursartUpperCase, "NonStandardKursartUpperCase", true, true, Differ)                 \
    X(Text, QString, ClassUserPattern, "ClassUserPattern", QStringLiteral("[Key]"), QString(), Keep)                 \
    X(Text, QString, TeacherUserPattern, "TeacherUserPattern", QStringLiteral("[Firstname].[Surname]"), QString(),   \
      Keep)                                                                                                         \
    X(Text, QString, StudentUserPattern, "StudentUserPattern", QStringLiteral("[Firstname].[Surname][Birthday]"),    \
      QString(), Keep)                                                                                              \
    X(Text, QString, UserBirthdayPattern, "UserBirthdayPattern", QStringLiteral("yy"), QString(), Keep)              \
    X(Text, QString, Fachwahlskript, "Fachwahlskript", QString(), QString(), Differ)                                 \
    X(Text, QString, NamePatternHeader, "NamePatternHeader", QString(), QString(), Always)                           \
    X(Text, QString, NamePatternCell, "NamePatternCell", QString(), QString(), Always)                               \
    X(Text, QString, UserSurnamePattern, "UserSurnamePattern", QString(), QString(), Keep)                           \
    X(Text, QString, UserFirstnamePattern, "UserFirstnamePattern", QString(), QString(), Keep)                       \
    X(Boolean, bool, ScheduleNoRooms, "ScheduleNoRooms", false, false, Differ)                                       \
    X(Boolean, bool, ScheduleTeacherAssignedOnly, "ScheduleTeacherAssignedOnly", false, false, Differ)               \
    X(Boolean, bool, ScheduleRoomAssignedOnly, "ScheduleRoomAssignedOnly", false, false, Differ)                     \
    X(Boolean, bool, LessonBlock, "LessonBlock", false, false, Differ)                                               \
    X(Boolean, bool, ShowTargetByDefault, "ShowTargetByDefault", false, false, Differ)                               \
    X(Boolean, bool, KeineVorziehbarenAnzeigen, "DontShowMovable", false, false, Differ)                             \
    X(Boolean, bool, FachTeamFilter, "FachTeamFilter", false, false, Differ)                                         \
    X(Boolean, bool, KursNrInc, "CourseNrInc", false, false, Differ)                                                 \
    X(Boolean, bool, VKlassenverbandBeachten, "VMatchAllClassLesson", false, false, Differ)                          \
    X(Boolean, bool, ShowKursdetails, "ShowKursdetails", false, false, Differ)                                       \
    X(Byte, TZETScheduleMode, ScheduleMode, "ScheduleMode", TZETScheduleMode::seConflicts,                           \
      TZETScheduleMode::seConflicts, Differ)                                                                        \
    X(Byte, TZETLessonCCAction, LessonCCAction, "LessonCCAction", TZETLessonCCAction::ccEditLesson,                  \
      TZETLessonCCAction::ccEditLesson, Differ)                                                                     \
    X(Byte, TZETBlockPraefix, BlockPraefix, "BlockPraefix", TZETBlockPraefix::pxKlasse, TZETBlockPraefix::pxKlasse,  \
      Differ)                                                                                                       \
    X(Byte, TZETDurationDisplayFormat, DurationDisplayFormat, "DurationDisplayFormat",                               \
      TZETDurationDisplayFormat::diEventHours, TZETDurationDisplayFormat::diEventHours, Differ)                     \
    X(Word, TZETDisplayLehrerIst, DisplayLehrerIst, "DisplayLehrerIst", TZETDisplayLehrerIst::liDefault,             \
      TZETDisplayLehrerIst::liDefault, Always)                                                                      \
    /* Substitution plan, now-lists and full screen */                                                              \
    X(Integer, int32_t, AbsentListWidth, "AbsentListWidth", 40, 40, Differ)                                          \
    X(Boolean, bool, ReloadInfoline, "ReloadInfoline", true, true, Differ)                                           \
    X(Integer, int32_t, InfolineTextColor, "InfolineTextColor", 0xFFFFFF, 0xFFFFFF, Always)                          \
    X(Integer, int32_t, InfolineBgColor, "InfolineBgColor", 0x3C14DC, 0x3C14DC, Always)                              \
    X(Text, QString, NeueAenderungKennzeichen, "NewChangeLabel", Res(SNewChangeLabel), Res(SNewChangeLabel), Always) \
    X(Word, uint16_t, DaysInAdvance, "DaysInAdvance", 14, 14, Always)                                                \
    X(Boolean, bool, ButNotFromPast, "ButNotFromPast", true, true, Always)                                           \
    X(Boolean, bool, StandInColors, "StandInColors", true, true, Differ)                                             \
    X(Boolean, bool, BlockChanges, "BlockChanges", true, false, Differ)                                              \
    X(Boolean, bool, AbsenceInfos, "AbsenceInfos", true, true, Differ)                                               \
    X(Byte, uint8_t, FullScreenBorder, "FullScreenBorder", 8, 8, Always)                                             \
    X(Text, QString, DigitalClockFont, "DigitalClockFont", QStringLiteral("Arial"), QStringLiteral("Arial"),         \
      NotEmpty)                                                                                                     \
    X(Byte, uint8_t, DigitalClockAlignment, "DigitalClockAlignment", TesmarAlignment::Left,                          \
      TesmarAlignment::Center, Always)                                                                              \
    X(Byte, uint8_t, DigitalClockFontSize, "DigitalClockFontSize", 18, 18, Always)                                   \
    X(Integer, int32_t, UeberschriftTextfarbe, "UeberschriftTextfarbe", 0x808080, 0xFFFFFF, Always)                  \
    X(Integer, int32_t, UeberschriftHintergrundFarbeVon, "UeberschriftHintergrundFarbeVon", 0xFFFFFF, 0xFFFFFF,      \
      Always)                                                                                                       \
    X(Integer, int32_t, UeberschriftHintergrundFarbeBis, "UeberschriftHintergrundFarbeBis", 0xFFFFFF, 0xFFFFFF,      \
      Always)                                                                                                       \
    X(ByteAsInteger, uint8_t, UeberschriftHoehe, "UeberschriftHoehe", 100, 100, Always)                              \
    X(Text, QString, UeberschriftLinksSchriftart, "UeberschriftLinksSchriftart", QStringLiteral("Arial"),            \
      QStringLiteral("Arial"), NotEmpty)                                                                            \
    X(Text, QString, UeberschriftRechtsSchriftart, "UeberschriftRechtsSchriftart", QStringLiteral("Arial"),          \
      QStringLiteral("Arial"), NotEmpty)                                                                            \
    X(Byte, uint8_t, UeberschriftLinksSchriftgroesse, "UeberschriftLinksSchriftgroesse", 28, 18, Always)             \
    X(Byte, uint8_t, UeberschriftRechtsAusrichtung, "UeberschriftRechtsAusrichtung", TesmarAlignment::Right,         \
      TesmarAlignment::Left, Always)                                                                                \
    X(Byte, uint8_t, UeberschriftRechtsSchriftgroesse, "UeberschriftRechtsSchriftgroesse", 18, 18, Always)           \
    X(Boolean, bool, ClockStundenRestdauer, "ClockStundenRestdauer", true, true, Always)                             \
    X(Boolean, bool, ClockPausenRestdauer, "ClockPausenRestdauer", true, true, Always)                               \
    X(Byte, uint8_t, ClockFontSize, "ClockFontSize", 100, 100, Always)                                               \
    X(Word, uint16_t, LayoutListeSpalten, "LayoutListeSpalten", 1, 1, Differ)                                        \
    X(Word, uint16_t, StandInMessageHeight, "StandInMessageHeight", 42, 42, Differ)                                  \
    X(Byte, TZETVertretungsplanLayout, VertretungsplanLayout, "VertretungsplanLayout",                               \
      TZETVertretungsplanLayout::vp6Plaene, TZETVertretungsplanLayout::vp1Plan, Always)                             \
    X(Boolean, bool, ZurueckZuGesamtplan, "BackToActualSchedule", true, true, Always)                                \
    X(Word, uint16_t, ZurueckZuGesamtplanIntervall, "BackToActualScheduleInterval", 10, 10, Always)                  \
    X(Byte, uint8_t, VertretungsplanTage, "VertretungsplanTage", 1, 1, Always)                                       \
    X(Boolean, bool, VertretungsplanSeiteWeiterschalten, "VertretungsplanSeiteWeiterschalten", true, true, Always)   \
    X(Word, uint16_t, VertretungsplanSeitenIntervall, "VertretungsplanSeitenIntervall", 10, 10, Always)              \
    X(Word, uint16_t, JetztSeitenIntervall, "JetztSeitenIntervall", 10, 10, Always)                                  \
    X(Boolean, bool, JetztWeiterschalten, "JetztWeiterschalten", true, true, Always)                                 \
    X(Integer, int32_t, ResourcesPerPage, "ResourcesPerPage", 14, 14, Always)                                        \
    X(Boolean, bool, NoCalendar, "NoCalendar", false, false, Differ)                                                 \
    X(Boolean, bool, NoStandIns, "NoStandIns", false, false, Differ)                                                 \
    X(Boolean, bool, NoRessources, "NoRessources", false, false, Differ)                                             \
    X(Boolean, bool, NoTeacherSchedule, "NoTeacherSchedule", false, false, Differ)                                   \
    X(Boolean, bool, NurGebaeude, "BuildingOnly", false, false, Always)                                              \
    X(Boolean, bool, NurTeam, "TeamOnly", false, false, Always)                                                      \
    X(Boolean, bool, ShowInfoline, "ShowInfoline", false, false, Differ)                                             \
    X(Boolean, bool, DirektIncSupervisions, "IncSupervisions", false, false, Differ)                                 \
    X(Boolean, bool, StandInGradient, "StandInGradient", false, false, Differ)                                       \
    X(Boolean, bool, NextPage, "NextPage", false, false, Differ)                                                     \
    X(Boolean, bool, AutoApplyNotes, "AutoApplyNotes", false, false, Differ)                                         \
    X(Boolean, bool, TouchMausGesten, "TouchGestures", false, false, Differ)                                         \
    X(Boolean, bool, DigitalClock, "DigitalClock", false, false, Differ)                                             \
    X(Boolean, bool, ShowLogo, "ShowLogo", false, false, Always)                                                     \
    X(Boolean, bool, HideClock, "HideClock", false, false, Always)                                                   \
    X(Text, QString, GebaeudeFilter, "Building", QString(), QString(), Differ)                                       \
    X(Text, QString, TeamFilter, "Team", QString(), QString(), Differ)                                               \
    X(Text, QString, InfolineFilename, "InfolineFilename", QString(), QString(), Always)                             \
    X(Text, QString, BarcodePrefix, "BarcodePrefix", QString(), QString(), Always)                                   \
    X(Text, QString, UeberschriftLinks, "UeberschriftLinks", QString(), QString(), Differ)                           \
    X(Text, QString, UeberschriftRechts, "UeberschriftRechts", QString(), QString(), Differ)                         \
    X(Text, QString, LogoFileName, "LogoFileName", QString(), QString(), Differ)                                     \
    X(Text, QString, AddFileName, "AddFileName", QString(), QString(), Differ)                                       \
    X(Byte, TZETAbsentList, AbsentList, "AbsentList", TZETAbsentList::abNoAbsentList, TZETAbsentList::abNoAbsentList, \
      Differ)                                                                                                       \
    X(Byte, TZETSortStandInList, SortStandInList, "SortStandInList", TZETSortStandInList::soDayTimeClass,            \
      TZETSortStandInList::soDayTimeClass, Differ)                                                                  \
    X(Byte, TZETNeueAenderungAb, NeueAenderungAb, "NeueAenderungAb", TZETNeueAenderungAb::ncToday,                   \
      TZETNeueAenderungAb::ncToday, Always)                                                                         \
    X(Byte, uint8_t, UeberschriftLinksAusrichtung, "UeberschriftLinksAusrichtung", 0, 0, Always)                     \
    X(Byte, uint8_t, LogoAlignment, "LogoAlignment", 0, 0, Always)                                                   \
    X(Word, uint16_t, JetztLayout, "JetztLayout", 0, 0, Differ)                                                      \
    X(StringList, QStringList, StandInInfos, "StandInInfos", QStringList(), QStringList(), Always)                   \
    X(StringList, QStringList, StandInMessages, "StandInMessages", QStringList(), QStringList(), Always)             \
    X(StringList, QStringList, StandInRemarks, "StandInRemarks", QStringList(), QStringList(), Always)

// The passwords: X(Property, "Key", Form of older files, Rule). Secret ones
// go to the secret store; Verifier ones are kept as salted verifiers.
#define TESMAR_SECRET_OPTIONS(X)                                                                                    \
    X(FTPPassword, "FTPPassword", Scrambled, Differ)                                                                 \
    X(ServerUserPassword, "ServerUserPwd", Scrambled, Differ)                                                        \
    X(SMSPassword, "SMSPassword", Scrambled, Always)                                                                 \
    X(SMTPPassword, "SMTPPassword", Plain, Always)                                                                   \
    X(UploadPassword, "UploadPassword", Plain, Always)
// These rows carry neither a rule nor an older form, unlike the secret ones. In the first row the
// property is named Password but its element is FullScreenPassword; both names are in use, so
// renaming the element would make a saved verifier unreachable.
#define TESMAR_VERIFIER_OPTIONS(X)                                                                                  \
    X(Password, "FullScreenPassword")                                                                                \
    X(OptionsPassword, "OptionsPassword")

// The object groups of the options; element 0 is the current selection.
class TZETGruppenliste : public TMarletDataList
{
    MARLET_DATA_CLASS(TZETGruppenliste, TMarletDataList, "TZETGruppenliste")
public:
    // Returns the entry as a TZETViewInfo, which spares callers the cast. This works only with the
    // full TZETViewInfo type in sight, hence the include of uReferences.h instead of a forward
    // declaration. It also means that entries of another class must not get into this list.
    TZETViewInfo* GetItem(int32_t Index) const override;

protected:
    // Protected, so other code cannot put a list on the stack or create one with a plain new
    // expression.
    TZETGruppenliste() = default;
};

// Holds the values, turns them into the file and back, and lends plan logic a narrow view of them.
// A new plain option takes one row in TESMAR_PLAIN_OPTIONS: accessors and field follow from it
// here. Rows need more thought where New and Missing differ, since Missing gives the meaning of
// files that were saved without the element. The setters only change memory; saving is a separate
// step of the caller.
class TTesmarOptions : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TTesmarOptions, TMarletDataStorage, "TTesmarOptions")
public:
    // The version of the options file; written as CurrentFileVersion.
    static constexpr int32_t CurrentFileVersion = 6030;

// Type, New and Missing are macro arguments, so a type with a comma outside parentheses, such as a
// map of two types, would be split into two arguments and needs an alias first. The getter returns
// a copy: changing a QStringList obtained from StandInInfos() leaves the option as it was until
// SetStandInInfos is called.
#define TESMAR_OPTION_ACCESSORS(Kind, Type, Property, Key, New, Missing, Rule)                                       \
    Type Property() const { return F##Property; }                                                                    \
    void Set##Property(const Type& Value) { F##Property = Value; }
    // For LocalPort this yields uint16_t LocalPort() const and SetLocalPort(const uint16_t&). The
    // arguments Key, New, Missing and Rule vanish in the expansion, so UserHTMLFolder() or
    // Res(...) need not be known to includers. The setters do not check ranges: an int of 300
    // given to SetLastUsedFilesMax is narrowed to uint8_t and arrives as 300 - 256 = 44, so
    // callers have to limit their input beforehand.
    TESMAR_PLAIN_OPTIONS(TESMAR_OPTION_ACCESSORS)
#undef TESMAR_OPTION_ACCESSORS

    // The secret passwords in the clear, for the program's own use only.
#define TESMAR_SECRET_ACCESSORS(Property, Key, Legacy, Rule)                                                         \
    const QString& Property() const { return F##Property.Plain; }                                                    \
    void Set##Property(const QString& Value) { SetSecret(F##Property, Value); }
    TESMAR_SECRET_OPTIONS(TESMAR_SECRET_ACCESSORS)
#undef TESMAR_SECRET_ACCESSORS

    // The full-screen and options passwords: the getter gives the stored
    // verifier (empty when no password is set), the setter takes the
    // password and keeps only its verifier, Check... compares a typed text.
#define TESMAR_VERIFIER_ACCESSORS(Property, Key)                                                                     \
    const QString& Property() const { return F##Property; }                                                          \
    void Set##Property(const QString& APassword);                                                                    \
    bool Check##Property(const QString& AText) const;
    TESMAR_VERIFIER_OPTIONS(TESMAR_VERIFIER_ACCESSORS)
#undef TESMAR_VERIFIER_ACCESSORS

    // FileVersionID as read from the file (CurrentFileVersion for new options).
    int32_t FileVersionID() const { return FFileVersionID; }
    // ProductRelease as read; the file gets the installed version.
    const QString& ProductVersion() const { return FProductVersion; }
    // Changes the value in memory only and does not touch FFileVersionID, which has no setter.
    // Code that decides by the version of the loaded file must read FileVersionID before a new
    // object is loaded.
    void SetProductVersion(const QString& Value) { FProductVersion = Value; }

    // This getter and the next ones give non-const objects even from const options. A caller can
    // thus change the groups or views directly, with no setter and no signal in between; treat the
    // result as the live state and not as a copy.
    TZETGruppenliste* Gruppen() const { return FGruppen; }
    // A list apart from Gruppen, with entries reached through another type. Changing one of the
    // two lists through its pointer does nothing to the other by itself.
    TZETPlanobjektliste* GruppenObjekte() const { return FGruppenObjekte; }
    // Like the other raw pointers it is null until the options object has been set up, so it must
    // not be used from code that runs during that set-up.
    TZETDetailkalenderListe* Detailkalender() const { return FDetailkalender; }
    // A separate list besides the three single views below; replacing or clearing entries here
    // does not assign FViewInfo1 to FViewInfo3.
    TZETViewInfoList* ViewInfoList() const { return FViewInfoList; }
    // The first of three independent view selections. What it refers to is only settled after
    // ResolveReferences, so read it after that call when a plan has been opened or exchanged.
    TZETViewInfo* ViewInfo1() const { return FViewInfo1; }
    // Resolved together with the first and third one; there is no call that resolves a single
    // view.
    TZETViewInfo* ViewInfo2() const { return FViewInfo2; }
    // The pointer belongs to this options object. Do not keep it over a LoadOptions, which makes
    // another object the current one.
    TZETViewInfo* ViewInfo3() const { return FViewInfo3; }
    // Lends the array; the unique_ptr stays the owner, so callers must neither delete it nor put
    // it into a smart pointer of their own. Through the pointer the colours can be edited in
    // place, which is why there is no setter.
    TMarletIntegerArray* SchedulerColors() const { return FSchedulerColors.get(); }
    // Gives a reference into the options object. It shows a later SetStandInFont at once and
    // becomes invalid with the object, so copy the font if it has to outlive either.
    const platform::TFont& StandInFont() const { return FStandInFont; }
    // Fonts are changed as a whole: take a copy from the getter, alter it and pass it back here.
    void SetStandInFont(const platform::TFont& Value) { FStandInFont = Value; }
    // Apart from this whole font, the timetable has plain options for font name, size and style,
    // such as SchedulerFontName and SchedulerFontSize; setting one kind does not update the other.
    const platform::TFont& ActPlanFont() const { return FActPlanFont; }
    // Passing the result of ActPlanFont() of the same object is harmless, as it then merely
    // assigns the font to itself.
    void SetActPlanFont(const platform::TFont& Value) { FActPlanFont = Value; }
    // The digital clock does not go through this font: its name and size are the plain options
    // DigitalClockFont and DigitalClockFontSize.
    const platform::TFont& ClockFont() const { return FClockFont; }
    // Assigns only the font. ClockFontSize is an option of its own and keeps its value, so a
    // caller that wants both to agree has to set both.
    void SetClockFont(const platform::TFont& Value) { FClockFont = Value; }

    // What plan logic reads of these options (owned by them).
    platform::TPlanOptions* PlanOptionsInterface() const { return FPlanOptions.get(); }

    // Resolves ViewInfo1 to 3 and every group against the open plan (or APlan).
    void ResolveReferences();
    // The plan comes in as const while the method itself is not: the outcome is stored on the side
    // of the options. Call it again when another plan becomes current, or the views and groups go
    // on referring to objects of the earlier one. Use this overload when the plan concerned is not
    // the open one.
    void ResolveReferences(const TZETPlan* APlan);
    // Groups (one "Aktuell" when there is none), scheduler colours and fonts
    // back to their defaults.
    void InitViewDefaults();

    // Relies on the new values being in place, because a missing Keep element leaves the field
    // alone: without them ClassUserPattern would stay empty instead of "[Key]". WorkTimeStart and
    // WorkTimeFinish are Required, so a file lacking either one fails as a whole, and LoadOptions
    // then falls back to the defaults. Both are fractions of a day: 8.0 / 24.0 is about 0.333 for
    // eight o'clock, 17.0 / 24.0 about 0.708 for five in the afternoon.
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // The options file of the installation paths.
    QString GetDefaultFileName() const override;

protected:
    // Has to be defined in the source file: if a constructor throws, the members made so far are
    // destroyed, which needs the full type behind FSchedulerColors. The field initialisers alone
    // give zeros and empty texts, not the values of new options.
    TTesmarOptions();
    // Declared here and defined elsewhere for the sake of FSchedulerColors, whose type is
    // incomplete in this header. Being protected, it also keeps outside code from deleting the
    // options through this class; FinalizeOptions is the way to end them.
    ~TTesmarOptions() override;
    // Set-up that depends on virtual methods belongs here and not in a constructor: while a base
    // constructor runs, a virtual call does not yet reach this class.
    void AfterConstruction() override;
    // Counterpart of AfterConstruction. Clean-up that needs the fields or overridden methods has
    // to happen here or in the destructor of this class; by the time the base destructor runs, the
    // members of this class are gone.
    void BeforeDestruction() override;

private:
    // A password in the clear and the text the file holds for it; the text
    // is made anew only when the password changed.
    struct TSecretOption
    {
        // What the getter returns, by reference. Assign it through SetSecret only: a direct change
        // would leave Stored describing the previous password, and the next save could write that
        // one back.
        QString Plain;
        // Kept beside Plain so that saving unchanged options repeats the same text and needs no
        // new entry in the secret store. The text from the file is not the password and must never
        // be passed on to a server.
        QString Stored;
        // A cleared password whose keyring entry goes at the next save.
        bool Forget = false;
    };
    // Static, and given no element key, so it can only alter the pair in memory. Removing the
    // entry of a cleared password needs the key; the flag Forget carries that task over to
    // StoredSecret, and the store is thus not touched for options that are never saved.
    static void SetSecret(TSecretOption& AnOption, const QString& Value);
    // AScrambled tells how to understand text from older files and follows the third column of the
    // secret table: Scrambled for the FTP, server and SMS passwords, Plain for the SMTP and upload
    // ones. A wrong value would take the scrambled characters themselves for the password, or try
    // to unscramble a plain one. The result goes into AnOption, so the fields Plain and Stored are
    // filled together.
    void ReadSecret(TMarletDataObjectReader& AReader, const QString& AKey, TSecretOption& AnOption, bool AScrambled);
    // Returns the text for the file, and takes the option by non-const reference because it may
    // have to renew Stored or carry out a pending Forget on the way. AKey is the element name,
    // which can differ from the property: ServerUserPassword uses "ServerUserPwd". Reading and
    // writing must use the same key, or the password is not found again.
    QString StoredSecret(const QString& AKey, TSecretOption& AnOption);
    // Puts the column New into the fields, which until then hold zeros: AutoSaveInterval goes from
    // 0 to 10 and LocalPort from 0 to 8100. It has to run before a file is read and not after,
    // since afterwards it would overwrite what the file gave.
    void InitNewValues();

// The empty braces matter: without them numbers, flags and enums would start with random content,
// whereas QString is empty by itself. With them a flag is false and an enum is its first value,
// even where New says otherwise, as for FTPPassiveMode.
#define TESMAR_OPTION_FIELD(Kind, Type, Property, Key, New, Missing, Rule) Type F##Property{};
    // Second expansion of the table. A changed Missing value reinterprets old files:
    // WeeklyWorkingTimeDefault is 23 when new, but 0 when absent, so a saved 0 leaves no element.
    // If Missing became 23, those users would suddenly have 23. With Always the loaded value is
    // fixed at the next save instead: a file lacking VFaktorKlasse reads 30, not the new value 20,
    // and then contains 30.
    TESMAR_PLAIN_OPTIONS(TESMAR_OPTION_FIELD)
#undef TESMAR_OPTION_FIELD
#define TESMAR_SECRET_FIELD(Property, Key, Legacy, Rule) TSecretOption F##Property;
    TESMAR_SECRET_OPTIONS(TESMAR_SECRET_FIELD)
#undef TESMAR_SECRET_FIELD
#define TESMAR_VERIFIER_FIELD(Property, Key) QString F##Property;
    TESMAR_VERIFIER_OPTIONS(TESMAR_VERIFIER_FIELD)
#undef TESMAR_VERIFIER_FIELD

    int32_t FFileVersionID = CurrentFileVersion;
    // Kept for those who want to know which release wrote the file; empty until it is read or set.
    QString FProductVersion;
    // A raw pointer, as are the next six: null from the start, and the destruction of the field
    // itself frees nothing. Whoever changes how these objects are made has to keep their release
    // in step.
    TZETGruppenliste* FGruppen = nullptr;
    // Its element type is incomplete here, so inline code in this header cannot call anything on
    // it.
    TZETPlanobjektliste* FGruppenObjekte = nullptr;
    // Holds the only reference this class declares to the detail calendars; overwriting the
    // pointer without regard for the former object would lose track of it.
    TZETDetailkalenderListe* FDetailkalender = nullptr;
    // Assigned apart from the three single views, so a non-null list does not prove that those
    // exist.
    TZETViewInfoList* FViewInfoList = nullptr;
    // The three views are separate fields and not an array; code that treats them alike, as
    // ResolveReferences does, has to name each one, and a fourth would have to be added there.
    TZETViewInfo* FViewInfo1 = nullptr;
    // Independent of the first view; null here does not follow from null there.
    TZETViewInfo* FViewInfo2 = nullptr;
    // The last view that ResolveReferences covers.
    TZETViewInfo* FViewInfo3 = nullptr;
    // Owned here, in contrast to the raw pointers above, and released with the options object.
    // Pointers obtained from SchedulerColors() then dangle.
    std::unique_ptr<TMarletIntegerArray> FSchedulerColors;
    // Held by value like the next two, so there is no null case. InitViewDefaults resets the three
    // together with the groups and colours; a caller that wants to reset only a font has to save
    // the rest.
    platform::TFont FStandInFont;
    // Not part of the plain table, so a new font of this kind needs its own field, accessors,
    // default, and steps in reading and writing.
    platform::TFont FActPlanFont;
    // Declared before FPlanOptions, and members are destroyed in reverse order: the view for plan
    // logic goes first, while the values it may read still exist. Keep new value fields above it
    // for the same reason.
    platform::TFont FClockFont;
    // What plan logic reads of these options.
    std::unique_ptr<platform::TPlanOptions> FPlanOptions;
    // May read the private fields without going through accessors, so renaming a property in the
    // table, which also renames its field, can break that class. The object behind
    // PlanOptionsInterface lives no longer than these options; plan logic must not keep the
    // pointer beyond them.
    friend class TTesmarPlanOptions;
};

// The process-wide options; none before unit initialisation.
TTesmarOptions* GetOptions();
// A new options object with the defaults, loaded from AFileName (the
// options file of the installation paths when empty), made the process-wide
// one; also what plan logic reads. A file that cannot be read is kept as
// "<name>.bak" and the defaults are used; nothing is reported.
void LoadOptions(const QString& AFileName = QString());

// Loads the language file of the option Language into the translation
// manager; errors are ignored.
void LoadLanguageFile();
// AutoUpdatePackage, when empty, becomes GetDefaultUpdateInfoURL.
void InitAutoUpdatePackage();
// The update-information address for the option Language (English for "en",
// else German) on the host of SetUpdateInfoHost.
QString GetDefaultUpdateInfoURL();
// The hosts of the default update-information address and of the default
// school-portal link (settings; no maker's host is built in).
void SetUpdateInfoHost(const QString& AHost);
// The host is used when the address is built, and InitAutoUpdatePackage fills only an empty
// AutoUpdatePackage. Set the host before InitializeOptions: later changes show up in
// GetDefaultUpdateInfoURL but not in an option already filled.
QString UpdateInfoHost();
// Set this before the options are created. The default link enters LANISLink as its new value at
// that time, and a later host does not alter an object that already has it. A file without the
// element gives an empty link, because Missing is empty there.
void SetSchoolPortalHost(const QString& AHost);
QString SchoolPortalHost();

// The secret store that the options use: the process-wide one, made on
// first use (keyring or key file "TesmarOndo.key" in the user's data folder).
platform::TSecretStore* OptionsSecretStore();

// Scale mappings of the calendar options.
int32_t TimeScaleMinutes(int32_t AIndex);
// Inverse of TimeScaleMinutes. ViewDayTimeScale and ViewTimeGridTimeScale start with 15 and read
// 30 when absent, which are minutes and not positions in a list. Convert with this function to
// preselect a list entry and with the other one to store the choice; saving the index itself would
// be read as so many minutes.
int32_t TimeScaleIndex(int32_t AMinutes);
// The same pairing for ViewYearScale, whose default 12 counts months. Pass it a list position and
// store the result.
int32_t YearScaleMonths(int32_t AIndex);
// Takes the stored months, such as the default 12, and gives the position to preselect. Do not mix
// it with TimeScaleIndex: both take and return int32_t, so the compiler cannot tell a mix-up of
// minutes and months.
int32_t YearScaleIndex(int32_t AMonths);

// Registers the classes, creates and loads the options, loads the language
// file and the update address; finalisation frees the options.
void InitializeOptions();
// Call this after the last use of the options. Pointers from GetOptions, PlanOptionsInterface and
// the getters for groups, views and colours, as well as font references, are invalid from then on.
// It does not announce a save, so settings changed shortly before have to be written by the caller
// beforehand.
void FinalizeOptions();
