#pragma once
// The rights of the current user: what the user may do on the plan open on
// the plan server, by the policy values of the login profile, and whether
// an object is the user's own. Without a server connection every right is
// granted. These checks only gate the user interface; the server enforces
// the rights on its side as well. Also the current user as a plan teacher
// or student, and the set of enabled views.
#include <QString>

#include <bitset>

class TMarletDataObject;
class TMarletObject;
class TZETAenderung;
class TZETDataObject;
class TZETLehrer;
class TZETPlaneintrag;
class TZETPlan;
class TZETSchueler;

// Bits of the enabled views; the program tests bit 7 (resources).
namespace uRechteView {
constexpr int Calendar = 3;
constexpr int Courseplan = 4;
constexpr int Resources = 7;
constexpr int Data = 9;
constexpr int Timetable = 11;
constexpr int Matrix = 14;
constexpr int StandIn = 15;
constexpr int Count = 19;
} // namespace uRechteView

using TZETEnabledViews = std::bitset<uRechteView::Count>;

// The view options that hide views (from the program's options).
struct TZETViewVisibility
{
    bool DataViewVisible = true;
    bool CalendarViewVisible = true;
    bool MatrixViewVisible = true;
    bool TimetableViewVisible = true;
    bool StandInViewVisible = true;
    bool CourseplanViewVisible = true;
};

// The policy value of an administrator and the value without connection.
constexpr int AdminPolicyValue = 127;
constexpr int OfflinePolicyValue = 9;

TZETLehrer* CurrentLehrer();
TZETSchueler* CurrentSchueler();
const TZETEnabledViews& EnabledViews();

// The tests below use the process-wide RemoteClient and RemoteStorage.
bool IsRemoteConnected();
bool HasAllRights();
bool HasRight(const QString& APolicyName, int APolicyValue);
int GetCurrentPolicyValue(const QString& APolicyName);
bool MayChangeOwnPassword();
bool IsOwnDataObject(const TMarletDataObject* AObject);
// Whether the current teacher teaches the plan entry.
bool IsOwnPlaneintrag(const TZETPlaneintrag* AEintrag);
// True without a current teacher; else whether the change names the current
// teacher among its new plan objects.
bool IsOwnAenderung(const TZETAenderung* AAenderung);
// Whether the object strictly belongs to one of the current teacher's teams;
// false without a current teacher or teams.
bool IsInOwnTeams(const TZETDataObject* AObject);
// Whether one of the plan entry's classes is in the current teacher's teams.
bool IsOwnTeamPlaneintrag(const TZETPlaneintrag* AEintrag);
// True without a current teacher; else a data object passes by its changing
// or creating user, a plan entry by its teachers and a change also by its
// new plan objects.
bool IsOwnObject(const TMarletObject* AObject);

// The current teacher: by the login name when connected, else by the
// option UserKey (a teacher's code); nil when none matches.
void UpdateCurrentUser(TZETPlan* APlan, const QString& AUserKey);
void UpdateCurrentStudent(TZETPlan* APlan, const QString& AUserKey);
QString GetCurrentUserName();
TZETLehrer* FindLehrerByUserName(TZETPlan* APlan, const QString& AUserName);
QString GetChangedByName(const TMarletDataObject* AObject);
// The name of the plan teacher with that login name (without the code), else
// the user name itself (in the open plan, or in APlan).
QString GetUserDisplayName(const QString& AUserName);
QString GetUserDisplayName(TZETPlan* APlan, const QString& AUserName);
void UpdateEnabledViews(const TZETViewVisibility& AVisibility);
