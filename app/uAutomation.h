#pragma once
// The automation interface: another school program drives the running
// viewer — shows the timetable of a class, a teacher or a student, tells it
// a student's class and courses, loads a plan file. `ITesmar` is the plain
// interface; the program publishes it on the D-Bus session bus at "/Tesmar"
// (interface "TesmarOndo.ITesmar", service "TesmarOndo.Tesmar") so that
// other processes reach it. Every call runs on the user-interface thread.
#include <QString>

#include <cstdint>
#include <memory>

class ITesmar
{
public:
    virtual ~ITesmar() = default;
    // Each returns 0 (success) unless said otherwise.
    virtual int32_t ShowClassSchedule(int32_t ID, const QString& Name) = 0;
    virtual int32_t ShowTeacherSchedule(int32_t ID, const QString& Name) = 0;
    virtual int32_t ShowStudentSchedule(const QString& Vorname, const QString& Nachname) = 0;
    virtual int32_t SetClass(int32_t ID, const QString& Klasse) = 0;
    virtual int32_t AddCourse(int32_t FachID, int32_t LehrerID, int32_t UnterrichtsartID, const QString& FachKuerzel,
                              const QString& LehrerKuerzel, const QString& UnterrichtsartKuerzel,
                              int32_t KursNr) = 0;
    virtual int32_t LoadFile(const QString& FileName) = 0;
    virtual int32_t ClearCourses() = 0;
    // 1 while the main window does not exist yet or is still starting, else 0.
    virtual int8_t Starting() = 0;
};

class TZETPlanobjekt;

// What the automation object does with the program: the main window's
// operations. A test hands in its own.
class TTesmarAutomationHost
{
public:
    virtual ~TTesmarAutomationHost() = default;
    virtual void ShowPlan(TZETPlanobjekt* APlanobjekt) = 0;
    virtual void ShowHalvikSchuelerPlan(const QString& ASchuelername) = 0;
    virtual void LoadFile(const QString& AFileName) = 0;
    // True while there is no main window yet or it is still starting.
    virtual bool Starting() const = 0;
};

// The automation object acting on AHost (the main window when nil); it keeps
// no state of its own, so one serves every client.
std::unique_ptr<ITesmar> CreateTesmarAutomation(TTesmarAutomationHost* AHost = nullptr);

// The D-Bus names the interface is published under.
QString TesmarDBusService();
QString TesmarDBusPath();
QString TesmarDBusInterface();

// Publishes the automation object on the session bus; false (and nothing
// published) without a session bus or when another running program holds
// the name. The program runs on without automation then.
bool PublishTesmarAutomation(TTesmarAutomationHost* AHost = nullptr);
void WithdrawTesmarAutomation();

void InitializeAutomation();
void FinalizeAutomation();
