/*
 * Decides who the current user is, what that user may do and which objects count as the user's
 * own. Login name, admin flags and policy values come from the remote client's user workspace;
 * without a connection the policy checks grant everything. UpdateCurrentUser or
 * UpdateCurrentStudent resolves the user to objects of a plan, and the ownership tests compare
 * against the teacher found. These pointers stay until the next update, so one of the two has to
 * run again when the plan is replaced.
 */
#include "remote/uRechte.h"

#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Texte.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletRemoteUserWorkspace.h"
#include "remote/MarletRemoteUtils.h"
#include "remote/uRemoteClient.h"

namespace uRechte_ {
// Points into a plan and is not owned here. Null means that no teacher is known, which the
// ownership tests treat differently.
TZETLehrer* GCurrentLehrer = nullptr;
TZETSchueler* GCurrentSchueler = nullptr;
// All bits are set at first, so every view is enabled until UpdateEnabledViews runs.
TZETEnabledViews GEnabledViews = TZETEnabledViews().set();

// Null without a client or workspace. It does not test the connection, so callers that need one
// ask IsRemoteConnected as well.
const TMarletRemoteUserWorkspace* RechteProfile()
{
    TMarletRemoteClient* client = RemoteClient();
    return client ? client->UserWorkspace() : nullptr;
}

TZETLehrer* RechteTeacherByKey(TZETPlan* APlan, const QString& AUserKey)
{
    if (!APlan || AUserKey.isEmpty())
        return nullptr;
    return static_cast<TZETLehrer*>(APlan->Lehrer()->Find(AUserKey, false, true));
}
} // namespace uRechte_

TZETLehrer* CurrentLehrer() { return uRechte_::GCurrentLehrer; }
TZETSchueler* CurrentSchueler() { return uRechte_::GCurrentSchueler; }
const TZETEnabledViews& EnabledViews() { return uRechte_::GEnabledViews; }

bool IsRemoteConnected()
{
    TMarletRemoteClient* client = RemoteClient();
    return client && client->Connected();
}

// Working offline means full rights. When connected, only admins and sub-admins have them, and a
// missing workspace gives none.
bool HasAllRights()
{
    if (!IsRemoteConnected())
        return true;
    const TMarletRemoteUserWorkspace* profile = uRechte_::RechteProfile();
    return profile && (profile->IsAdmin() || profile->IsSubAdmin());
}

int GetCurrentPolicyValue(const QString& APolicyName)
{
    // Admins online get the same value as a user working offline; the workspace is not asked for a
    // policy.
    if (HasAllRights())
        return OfflinePolicyValue;
    const TMarletRemoteUserWorkspace* profile = uRechte_::RechteProfile();
    TMarletRemoteStorageServiceProxy* storage = RemoteStorage();
    // Lies below any demand of 0 or more, so HasRight refuses when the workspace or the storage is
    // missing.
    if (!profile || !storage)
        return -1;
    // Policies are looked up per document, so the same user can have different values in two
    // files.
    return profile->GetPolicyValue(storage->FileID(), APolicyName);
}

bool HasRight(const QString& APolicyName, int APolicyValue)
{
    // Values are levels: a policy value of 2 satisfies demands of 1 and 2 but not 3. Full rights
    // are tested first, so they hold for any demanded level.
    return HasAllRights() || GetCurrentPolicyValue(APolicyName) >= APolicyValue;
}

bool MayChangeOwnPassword()
{
    // Unlike the other rights, this one is refused offline, as there is no server account to
    // change. Being a sub-admin is not enough by itself either.
    if (!IsRemoteConnected())
        return false;
    const TMarletRemoteUserWorkspace* profile = uRechte_::RechteProfile();
    return profile && (profile->IsAdmin() || profile->CanChangePassword());
}

bool IsOwnDataObject(const TMarletDataObject* AObject)
{
    if (!IsRemoteConnected() || !AObject)
        return true;
    // An object that names neither a changer nor a creator belongs to everybody.
    if (AObject->ChangedBy().isEmpty() && AObject->CreatedBy().isEmpty())
        return true;
    // The last changer outranks the creator: an object created by A and changed by B counts as B's
    // own, no longer as A's.
    const QString& by = AObject->ChangedBy().isEmpty() ? AObject->CreatedBy() : AObject->ChangedBy();
    // RemoteClient cannot be null here, since IsRemoteConnected has returned true above.
    return MarletRemoteUtils::SameTextAscii(by, RemoteClient()->UserName());
}

// Without a current teacher no entry is own, the opposite of IsOwnAenderung and IsOwnObject, which
// then accept everything.
bool IsOwnPlaneintrag(const TZETPlaneintrag* AEintrag)
{
    return AEintrag && uRechte_::GCurrentLehrer && AEintrag->Lehrer()->Contains(uRechte_::GCurrentLehrer);
}

bool IsOwnAenderung(const TZETAenderung* AAenderung)
{
    if (!uRechte_::GCurrentLehrer)
        return true;
    // Membership in Neu decides; a teacher found only elsewhere in the change does not make it
    // own.
    return AAenderung && AAenderung->Neu()->Contains(uRechte_::GCurrentLehrer);
}

// One shared team is enough. Without a current teacher, or for a teacher without teams, the result
// is false.
bool IsInOwnTeams(const TZETDataObject* AObject)
{
    const TZETLehrer* lehrer = uRechte_::GCurrentLehrer;
    if (!lehrer || !AObject || lehrer->Teams()->Count() == 0)
        return false;
    const TZETTeamsliste* teams = lehrer->Teams();
    for (int32_t i = 0; i < teams->Count(); ++i) {
        const auto* team = DataCast<TZETTeam>(teams->GetItem(i));
        if (team && GehoertZuTeam(AObject, team))
            return true;
    }
    return false;
}

// Looks at the entry's classes only: it is a team entry as soon as one class belongs to one of the
// current teacher's teams.
bool IsOwnTeamPlaneintrag(const TZETPlaneintrag* AEintrag)
{
    if (!AEintrag)
        return false;
    const TZETKlassenliste* klassen = AEintrag->Klassen();
    for (int32_t i = 0; i < klassen->Count(); ++i)
        if (IsInOwnTeams(DataCast<TZETDataObject>(klassen->GetItem(i))))
            return true;
    return false;
}

// With a current teacher, one passing test is enough. A null object fails all three casts and
// gives false, but counts as own when no teacher is known.
bool IsOwnObject(const TMarletObject* AObject)
{
    if (!uRechte_::GCurrentLehrer)
        return true;
    if (const auto* data = dynamic_cast<const TZETDataObject*>(AObject); data && IsOwnDataObject(data))
        return true;
    if (const auto* eintrag = dynamic_cast<const TZETPlaneintrag*>(AObject); eintrag && IsOwnPlaneintrag(eintrag))
        return true;
    if (const auto* aenderung = dynamic_cast<const TZETAenderung*>(AObject); aenderung && IsOwnAenderung(aenderung))
        return true;
    return false;
}

QString GetUserDisplayName(TZETPlan* APlan, const QString& AUserName)
{
    if (const TZETLehrer* lehrer = FindLehrerByUserName(APlan, AUserName))
        return GetLehrerName(lehrer, false);
    // A name that fits no teacher, or a null plan, is shown as it is.
    return AUserName;
}

TZETLehrer* FindLehrerByUserName(TZETPlan* APlan, const QString& AUserName)
{
    if (!APlan || AUserName.isEmpty())
        return nullptr;
    return APlan->Lehrer()->FindUser(AUserName, false);
}

void UpdateCurrentUser(TZETPlan* APlan, const QString& AUserKey)
{
    uRechte_::GCurrentSchueler = nullptr;
    const TMarletRemoteUserWorkspace* profile = uRechte_::RechteProfile();
    // When connected, the login name alone decides and AUserKey is ignored, even if no teacher has
    // that name. Otherwise the teacher is looked up by AUserKey.
    if (IsRemoteConnected() && profile)
        uRechte_::GCurrentLehrer = FindLehrerByUserName(APlan, profile->UserName());
    else
        uRechte_::GCurrentLehrer = uRechte_::RechteTeacherByKey(APlan, AUserKey);
}

// Unlike UpdateCurrentUser, this takes the teacher from AUserKey even when connected, because the
// login name belongs to the student. Both pointers can be set afterwards.
void UpdateCurrentStudent(TZETPlan* APlan, const QString& AUserKey)
{
    const TMarletRemoteUserWorkspace* profile = uRechte_::RechteProfile();
    uRechte_::GCurrentSchueler = APlan && profile && !profile->UserName().isEmpty()
                                     ? APlan->Schueler()->FindUser(profile->UserName(), false)
                                     : nullptr;
    uRechte_::GCurrentLehrer = uRechte_::RechteTeacherByKey(APlan, AUserKey);
}

// Gives the login name online but the teacher's Kuerzel offline, so the result is not the same
// kind of name in both cases. It is empty if neither is known.
QString GetCurrentUserName()
{
    if (IsRemoteConnected() && uRechte_::RechteProfile())
        return uRechte_::RechteProfile()->UserName();
    if (uRechte_::GCurrentLehrer)
        return uRechte_::GCurrentLehrer->Kuerzel();
    return QString();
}

// An object without a recorded changer, or a null one, is put down to the current user.
QString GetChangedByName(const TMarletDataObject* AObject)
{
    if (AObject && !AObject->ChangedBy().isEmpty())
        return AObject->ChangedBy();
    return GetCurrentUserName();
}

void UpdateEnabledViews(const TZETViewVisibility& AVisibility)
{
    TZETEnabledViews views;
    // Starts from all views each time, so a view hidden by an earlier call returns once its flag
    // is true, and views without a flag here stay enabled.
    views.set();
    if (!AVisibility.DataViewVisible)
        views.reset(uRechteView::Data);
    if (!AVisibility.CalendarViewVisible)
        views.reset(uRechteView::Calendar);
    if (!AVisibility.MatrixViewVisible)
        views.reset(uRechteView::Matrix);
    if (!AVisibility.TimetableViewVisible)
        views.reset(uRechteView::Timetable);
    if (!AVisibility.StandInViewVisible)
        views.reset(uRechteView::StandIn);
    if (!AVisibility.CourseplanViewVisible)
        views.reset(uRechteView::Courseplan);
    uRechte_::GEnabledViews = views;
}

// Uses the current plan; if there is none, the user name comes back unchanged.
QString GetUserDisplayName(const QString& AUserName)
{
    return GetUserDisplayName(GetPlan(), AUserName);
}
