#pragma once
// The statistics bag: substitution and cancellation statistics of a school
// year per teacher change, per day and per lesson event, kept as one JSON
// text in a file named after the current year ("2026.sc"). The unit also
// declares the day-sum records that the plan statistics fill.
//
// The bag is one object of the run (ZETStatisticBag); nothing in the program
// fills it on its own, callers use it by name.
#include <QString>

#include <cstdint>

#include "foundation/MarletClasses.h"
#include "foundation/MarletLists.h"
#include "plan/uDateTime.h"

class TZETPlan;
class TZETPlanobjekt;
enum class TZETVertretungslehrermerkmal : uint8_t;

// Summed hours and the number of additions.
struct TZETStatistic
{
    float Value = 0;
    int32_t Count = 0;
};

// Adds X to Value and 1 to Count.
void AddStatistikWert(TZETStatistic& Statistic, float X);

struct TZETDaySums
{
    int32_t LehrerAusfall = 0;
    int32_t LehrerKrank = 0;
    int32_t Lehreranzahl = 0;
    float Anrechenstd = 0;
    float Zusatzstd = 0;
    TZETStatistic Geplant;
    TZETStatistic Geaendert;
    TZETStatistic Zusaetzlich;
    TZETStatistic Entfallen;
    TZETStatistic Stunden;
    TZETStatistic StundenAusfall;
    TZETStatistic Fehlgrund;
    TZETStatistic AndereFehlgruende;
    TZETStatistic LehrerVertretungen;
    TZETStatistic AndereVertretungen;
    TZETStatistic Mitbetreuung;
    TZETStatistic SOL;
    TZETStatistic Unterrichtsausfall;
};

class TZETTeacherStatistic : public TMarletObject
{
    MARLET_CLASS(TZETTeacherStatistic, TMarletObject)
public:
    TZETDateTime Datum = 0;
    int32_t Typ = 0;
    QString Lehrer;
    QString Vertreter;
    QString Fehlgrund;
    QString Fach;
    QString Vertretungsentfall;
    QString Vertretertyp;
    TZETVertretungslehrermerkmal Vertretungslehrermerkmal{};
    float Stunden = 0;
    float Zusatzstd = 0;
    float Anrechenstd = 0;
};

class TZETEventStatistic : public TMarletObject
{
    MARLET_CLASS(TZETEventStatistic, TMarletObject)
public:
    TZETDateTime Start = 0;
    float Geplant = 0;
    float Stunden = 0;
    float StundenAusfall = 0;
    float Anrechenstd = 0;
    float Zusaetzlich = 0;
    float Zusatzstd = 0;
    QString Position;
    QString Art;
    QString Info;
    QString Bemerkung;
    QString Fehlgrund;
    QString Block;
    QString Fach;
    QString Raum;
    QString Lehrer;
    QString Klassen;
};

class TZETDayStatistic : public TMarletObject
{
    MARLET_CLASS(TZETDayStatistic, TMarletObject)
public:
    TZETPlanobjekt* Data = nullptr;
    QString Kategorie;
    QString Key;
    TZETDate Date = 0;
    QString Fehlgrund;
    TZETDaySums Sums;
};

// Lists that own their items; GetItem raises platform::EInvalidCast for an
// item of another class.
class TZETTeacherStatisticList : public TMarletArrayList
{
    MARLET_CLASS(TZETTeacherStatisticList, TMarletArrayList)
public:
    TZETTeacherStatisticList() : TMarletArrayList(true) {}
    TZETTeacherStatistic* GetItem(int32_t Index) const override;
};

class TZETEventStatisticList : public TMarletArrayList
{
    MARLET_CLASS(TZETEventStatisticList, TMarletArrayList)
public:
    TZETEventStatisticList() : TMarletArrayList(true) {}
    TZETEventStatistic* GetItem(int32_t Index) const override;
};

class TZETDayStatisticList : public TMarletArrayList
{
    MARLET_CLASS(TZETDayStatisticList, TMarletArrayList)
public:
    TZETDayStatisticList() : TMarletArrayList(true) {}
    TZETDayStatistic* GetItem(int32_t Index) const override;
    // The first item of that date; nil when none.
    TZETDayStatistic* GetDay(TZETDate Value) const;
    // The first item of that date whose key equals AKey exactly.
    TZETDayStatistic* GetDayKey(TZETDate Value, const QString& AKey) const;
};

class TZETStatisticBag : public TMarletObject
{
    MARLET_CLASS(TZETStatisticBag, TMarletObject)
public:
    // Empty lists; FileName is this year's "yyyy.sc" (the program's clock).
    TZETStatisticBag();
    ~TZETStatisticBag() override;

    const QString& FileName() const { return FFileName; }
    TZETEventStatisticList* Events() const { return FEvents; }
    TZETDayStatisticList* Days() const { return FDays; }
    TZETTeacherStatisticList* Changes() const { return FChanges; }
    TZETDayStatisticList* ChangeDays() const { return FChangeDays; }
    TZETDayStatisticList* LessonDays() const { return FLessonDays; }

    void Clear();
    // Each resets the change marks of the plan (nil: none) that the day sums
    // count each change once by, then deletes the items dated from Start to
    // Finish, both days included (events: up to Finish + 1 day).
    void ClearChanges(TZETPlan* Plan, TZETDate Start, TZETDate Finish);
    void ClearChangeDays(TZETPlan* Plan, TZETDate Start, TZETDate Finish);
    void ClearDays(TZETPlan* Plan, TZETDate Start, TZETDate Finish);
    void ClearLessonDays(TZETPlan* Plan, TZETDate Start, TZETDate Finish);
    void ClearEvents(TZETPlan* Plan, TZETDate Start, TZETDate Finish);

    // The JSON text of the bag (compact, members in the stored order).
    QString ToJsonText() const;
    // Reads a JSON text. A text that is not an object whose first member is
    // "statistic": "changes" is ignored. A value that cannot be read raises
    // platform::EConvertError and leaves every list as it was.
    void FromJsonText(const QString& Text);

    // The file: FileName, inside the user's data folder when it names no
    // folder. SaveToFile takes AFileName as FileName unless it is empty and
    // replaces the file whole. LoadFromFile takes AFileName as FileName;
    // when reading fails the previous name and the lists stay and the error
    // passes on.
    QString GetFilePath() const;
    void SaveToFile(const QString& AFileName = QString());
    void LoadFromFile(const QString& AFileName);

private:
    QString FFileName;
    TZETEventStatisticList* FEvents = nullptr;
    TZETDayStatisticList* FDays = nullptr;
    TZETTeacherStatisticList* FChanges = nullptr;
    TZETDayStatisticList* FChangeDays = nullptr;
    TZETDayStatisticList* FLessonDays = nullptr;
};

// The bag of the run: created at start-up, freed at the end (and made on
// first use where no start-up ran).
TZETStatisticBag* ZETStatisticBag();
void InitializeStatistikLib();
void FinalizeStatistikLib();
