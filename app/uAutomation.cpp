/*
 * Carries out timetable requests from another program against the open plan and the main window. A
 * bus call enters `TTesmarDBusObject`, which answers 0 and queues the work through `Later`; from
 * the event loop `TTesmarAutomation` then finds the plan object and acts on its host or on the
 * shared `SchuelerInfo()`. `SetClass` and `AddCourse` fill that shared record, and
 * `ShowStudentSchedule` does nothing until a class is set in it. `InitializeAutomation` installs
 * an empty record, and `FinalizeAutomation` withdraws the bus object before clearing it.
 */
#include "app/uAutomation.h"

#include "app/fMain.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "views/uScheduler.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTimer>

#include <functional>

namespace uAutomation_ {
MARLET_RESOURCESTRING(SAutomTeacherMissing, "Lehrer \"%s\" ist nicht vorhanden.");
MARLET_RESOURCESTRING(SAutomClassMissing, "Kann Schülerplan nicht anzeigen, da Klasse \"%s\" nicht vorhanden!");

QString WithoutBlanks(const QString& AText)
{
    QString result = AText;
    result.remove(QLatin1Char(' '));
    return result;
}

// The object of the list whose administration-program id is AID, else the
// one whose code (blanks removed, case-sensitive) is AName.
template <class TList>
auto FindByHalvik(const TList* AList, int32_t AID, const QString& AName) -> decltype(AList->GetItem(0))
{
    // Two passes over the list, so an id match anywhere wins over a code match nearer the front.
    // With ids 5 and 7 for "5a" and "5b", a call with id 7 and "5a" returns "5b".
    if (!AList)
        return nullptr;
    for (int32_t i = 0; i < AList->Count(); ++i)
        if (AList->GetItem(i)->HalvikID() == AID)
            return AList->GetItem(i);
    // Both sides lose their blanks, so "10 A" finds "10A", while "10a" does not.
    const QString name = WithoutBlanks(AName);
    for (int32_t i = 0; i < AList->Count(); ++i)
        if (WithoutBlanks(AList->GetItem(i)->Kuerzel()) == name)
            return AList->GetItem(i);
    return nullptr;
}

TZETKlasse* FindKlasse(int32_t AID, const QString& AName)
{
    // Null stands both for no open plan and for no match, so callers need a single test.
    const TZETPlan* plan = GetPlan();
    return plan ? FindByHalvik(plan->Klassen(), AID, AName) : nullptr;
}

// The main window as the automation host.
class TMainFormAutomationHost final : public TTesmarAutomationHost
{
public:
    void ShowPlan(TZETPlanobjekt* APlanobjekt) override
    {
        if (TMainForm* main = TMainForm::Instance())
            main->ShowPlan(APlanobjekt);
    }
    void ShowHalvikSchuelerPlan(const QString& ASchuelername) override
    {
        if (TMainForm* main = TMainForm::Instance())
            main->ShowHalvikSchuelerPlan(ASchuelername);
    }
    void LoadFile(const QString& AFileName) override
    {
        if (TMainForm* main = TMainForm::Instance())
            main->LoadFile(AFileName);
    }
    bool Starting() const override
    {
        const TMainForm* main = TMainForm::Instance();
        return !main || main->Starting();
    }
};

// Looks up the main window anew at each call and keeps no pointer to it, so it can exist before
// the window does.
TMainFormAutomationHost GMainFormHost;

class TTesmarAutomation final : public ITesmar
{
public:
    // A null host is replaced here, so `FHost` is never null and the methods use it unchecked. A
    // host passed in is not owned and must outlive this object.
    explicit TTesmarAutomation(TTesmarAutomationHost* AHost) : FHost(AHost ? AHost : &GMainFormHost) {}

    int32_t ShowClassSchedule(int32_t ID, const QString& Name) override
    {
        // An unknown class is passed over without a message, unlike an unknown teacher below.
        if (TZETKlasse* klasse = FindKlasse(ID, Name))
            FHost->ShowPlan(klasse);
        return 0;
    }
    int32_t ShowTeacherSchedule(int32_t ID, const QString& Name) override
    {
        const TZETPlan* plan = GetPlan();
        TZETLehrer* lehrer = plan ? FindByHalvik(plan->Lehrer(), ID, Name) : nullptr;
        if (!lehrer) {
            ShowErrorMessage(platform::ResFormat(SAutomTeacherMissing, Name));
            return 0;
        }
        FHost->ShowPlan(lehrer);
        return 0;
    }
    int32_t ShowStudentSchedule(const QString& Vorname, const QString& Nachname) override
    {
        // The class must have been stored by an earlier `SetClass`; without it the request is
        // dropped silently.
        TZETSchuelerInfo* info = SchuelerInfo();
        if (!info || !info->Klasse)
            return 0;
        // The host takes one name, surname first: "Anna" and "Muster" become "Muster, Anna".
        FHost->ShowHalvikSchuelerPlan(Nachname + QStringLiteral(", ") + Vorname);
        return 0;
    }
    int32_t SetClass(int32_t ID, const QString& Klasse) override
    {
        TZETKlasse* klasse = FindKlasse(ID, Klasse);
        // An unknown class leaves the class already stored in the student record as it was.
        if (!klasse) {
            ShowErrorMessage(platform::ResFormat(SAutomClassMissing, Klasse));
            return 0;
        }
        if (TZETSchuelerInfo* info = SchuelerInfo())
            info->Klasse = klasse;
        return 0;
    }
    int32_t AddCourse(int32_t FachID, int32_t LehrerID, int32_t UnterrichtsartID, const QString& FachKuerzel,
                      const QString& LehrerKuerzel, const QString& UnterrichtsartKuerzel, int32_t KursNr) override
    {
        // Ids and codes are handed on without looking them up in the plan; without a student
        // record the course is dropped.
        if (TZETSchuelerInfo* info = SchuelerInfo())
            info->AddKurs(FachID, LehrerID, UnterrichtsartID, FachKuerzel, LehrerKuerzel, UnterrichtsartKuerzel,
                          KursNr);
        return 0;
    }
    int32_t LoadFile(const QString& FileName) override
    {
        FHost->LoadFile(FileName);
        return 0;
    }
    int32_t ClearCourses() override
    {
        if (TZETSchuelerInfo* info = SchuelerInfo())
            info->ClearKursliste();
        return 0;
    }
    int8_t Starting() override { return FHost->Starting() ? 1 : 0; }

private:
    TTesmarAutomationHost* FHost;
};

// The bus side: each call is answered at once and then carried out from the
// event loop, so that a message box it shows does not hold the caller's
// reply (the calls report success whatever happens, as the interface says).
class TTesmarDBusObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "TesmarOndo.ITesmar")
public:
    explicit TTesmarDBusObject(std::unique_ptr<ITesmar> AImpl) : FImpl(std::move(AImpl)) {}

public Q_SLOTS:
    int ShowClassSchedule(int ID, const QString& Name)
    {
        // `[=]` copies the strings although the parameters are references. The lambda runs after
        // this slot has returned, when the caller's arguments may be gone; the other slots rely on
        // the same copying.
        return Later([=](ITesmar* t) { t->ShowClassSchedule(ID, Name); });
    }
    int ShowTeacherSchedule(int ID, const QString& Name)
    {
        return Later([=](ITesmar* t) { t->ShowTeacherSchedule(ID, Name); });
    }
    int ShowStudentSchedule(const QString& Vorname, const QString& Nachname)
    {
        return Later([=](ITesmar* t) { t->ShowStudentSchedule(Vorname, Nachname); });
    }
    int SetClass(int ID, const QString& Klasse)
    {
        return Later([=](ITesmar* t) { t->SetClass(ID, Klasse); });
    }
    int AddCourse(int FachID, int LehrerID, int UnterrichtsartID, const QString& FachKuerzel,
                  const QString& LehrerKuerzel, const QString& UnterrichtsartKuerzel, int KursNr)
    {
        return Later([=](ITesmar* t) {
            t->AddCourse(FachID, LehrerID, UnterrichtsartID, FachKuerzel, LehrerKuerzel, UnterrichtsartKuerzel,
                         KursNr);
        });
    }
    int LoadFile(const QString& FileName)
    {
        return Later([=](ITesmar* t) { t->LoadFile(FileName); });
    }
    int ClearCourses()
    {
        return Later([](ITesmar* t) { t->ClearCourses(); });
    }
    // D-Bus has no signed 8-bit type: the byte type carries the 0 or 1.
    uchar Starting() { return uchar(FImpl->Starting()); }

private:
    // Queues the call with a zero timer and returns 0 before it has run. `this` is the timer's
    // context, so deleting the object drops calls still waiting and `FImpl` is not used after its
    // end. `Starting` does not go through here because its reply is the value itself.
    int Later(std::function<void(ITesmar*)> ACall)
    {
        QTimer::singleShot(0, this, [this, ACall = std::move(ACall)] { ACall(FImpl.get()); });
        return 0;
    }
    std::unique_ptr<ITesmar> FImpl;
};

// Non-null exactly while the object is published; owned here and deleted by
// `WithdrawTesmarAutomation`.
TTesmarDBusObject* GPublished = nullptr;

} // namespace uAutomation_

std::unique_ptr<ITesmar> CreateTesmarAutomation(TTesmarAutomationHost* AHost)
{
    return std::make_unique<uAutomation_::TTesmarAutomation>(AHost);
}

QString TesmarDBusService()
{
    return QStringLiteral("TesmarOndo.Tesmar");
}

QString TesmarDBusPath()
{
    return QStringLiteral("/Tesmar");
}

QString TesmarDBusInterface()
{
    return QStringLiteral("TesmarOndo.ITesmar");
}

namespace uAutomation_ {
// Publishing and withdrawing must use the same name, since Qt finds the private connection by it.
QString TesmarDBusConnectionName()
{
    return QStringLiteral("TesmarAutomation");
}
} // namespace uAutomation_

bool PublishTesmarAutomation(TTesmarAutomationHost* AHost)
{
    using namespace uAutomation_;
    // A second call succeeds without doing anything, and its `AHost` is ignored.
    if (GPublished)
        return true;
    // A connection of its own: the shared session connection stays
    // unconnected for good once something asked for it before a bus was there.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    // With no address in the environment Qt is left to locate the session bus itself.
    QDBusConnection bus = address.isEmpty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, TesmarDBusConnectionName())
                              : QDBusConnection::connectToBus(address, TesmarDBusConnectionName());
    // Qt keeps even a failed connection under its name and would hand it back next time; dropping
    // it lets a later attempt connect afresh.
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(TesmarDBusConnectionName());
        return false;
    }
    // The `unique_ptr` frees the object on either failure below; ownership moves to `GPublished`
    // only after both registrations succeed.
    auto object = std::make_unique<TTesmarDBusObject>(CreateTesmarAutomation(AHost));
    // The object goes up before the service name, so a client that sees the name finds the object
    // there. Only slots are exported, which keeps `Later` off the bus.
    if (!bus.registerObject(TesmarDBusPath(), object.get(), QDBusConnection::ExportAllSlots))
        return false;
    // Fails when another process holds the name; the path is then released before the object is
    // destroyed.
    if (!bus.registerService(TesmarDBusService())) {
        bus.unregisterObject(TesmarDBusPath());
        return false;
    }
    GPublished = object.release();
    return true;
}

void WithdrawTesmarAutomation()
{
    using namespace uAutomation_;
    if (!GPublished)
        return;
    // This constructor attaches to the existing named connection and opens no new one.
    QDBusConnection bus(TesmarDBusConnectionName());
    // The reverse of publishing: the name goes first, so clients stop finding the service, then
    // the path, the object with its waiting calls, and last the connection.
    bus.unregisterService(TesmarDBusService());
    bus.unregisterObject(TesmarDBusPath());
    delete GPublished;
    GPublished = nullptr;
    QDBusConnection::disconnectFromBus(TesmarDBusConnectionName());
}

void InitializeAutomation()
{
    SetSchuelerInfo(new TZETSchuelerInfo);
}

void FinalizeAutomation()
{
    // Withdrawing first ensures that no queued bus call runs once the student record is cleared.
    WithdrawTesmarAutomation();
    SetSchuelerInfo(nullptr);
}

#include "uAutomation.moc"
