#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the settings, owner, classes and students issue.

QString TZETEinstellungen::GetDisplayName() const
{
    return QStringLiteral("Einstellungen");
}

void TZETEinstellungen::InitProperties()
{
    TZETBasisObject::InitProperties();
    FWochenAusgenommen = TZETWeeks::FromBits(~uint64_t(1) & ((uint64_t(1) << 57) - 1));
    FStundenplanZeitraumVon = 0;
    FStundenplanZeitraumBis = 0;
    FWochenende = TZETDay::zetFriday;
    FWochenstart = TZETDay::zetMonday;
    FTerminInhalte = NewDataObject<TZETTermininhalte>(this);
    FZeitrahmen = NewDataObject<TZETZeitrahmen>(this);
}

void TZETEinstellungen::FreeProperties()
{
    Release(FZeitrahmen);
    FZeitrahmen = nullptr;
    Release(FTerminInhalte);
    FTerminInhalte = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETEinstellungen::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETEinstellungen::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

QString TZETBesitzer::GetDisplayName() const
{
    return QStringLiteral("Besitzer");
}

void TZETBesitzer::InitProperties()
{
    TZETBasisObject::InitProperties();
    FEmail = QString();
    FHomepage = QString();
    FIdentifikation = QString();
    FLand = QString();
    FDisplayName = QString();
    FName1 = QString();
    FName2 = QString();
    FName3 = QString();
    FPLZ = QString();
    FRegion = QString();
    FRemarks = QString();
    FDienststelle = QString();
    FSchultyp = QString();
    FStadt = QString();
    FStrasse = QString();
    FLicense = QString();
    FName = QString();
    FSite = QString();
    FVerantwortlich = QString();
}

void TZETBesitzer::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETBesitzer::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETTermininhalt::InitProperties()
{
    TZETBasisObject::InitProperties();
    FSchriftfarbe = 0;
    FSchriftstil = 0;
}

void TZETTermininhalt::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETTermininhalt::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETTermininhalte::InitProperties()
{
    TZETBasisObject::InitProperties();
    FKlasse = NewDataObject<TZETTermininhalt>(this);
    FLehrer = NewDataObject<TZETTermininhalt>(this);
    FRaum = NewDataObject<TZETTermininhalt>(this);
    FFach = NewDataObject<TZETTermininhalt>(this);
    FWoche = NewDataObject<TZETTermininhalt>(this);
    FVeranstaltung = NewDataObject<TZETTermininhalt>(this);
    FBlock = NewDataObject<TZETTermininhalt>(this);
    FPeriode = NewDataObject<TZETTermininhalt>(this);
    FZeit = NewDataObject<TZETTermininhalt>(this);
    FTitel = NewDataObject<TZETTermininhalt>(this);
    FBemerkung = NewDataObject<TZETTermininhalt>(this);
}

void TZETTermininhalte::FreeProperties()
{
    Release(FBemerkung);
    FBemerkung = nullptr;
    Release(FTitel);
    FTitel = nullptr;
    Release(FZeit);
    FZeit = nullptr;
    Release(FPeriode);
    FPeriode = nullptr;
    Release(FBlock);
    FBlock = nullptr;
    Release(FVeranstaltung);
    FVeranstaltung = nullptr;
    Release(FWoche);
    FWoche = nullptr;
    Release(FFach);
    FFach = nullptr;
    Release(FRaum);
    FRaum = nullptr;
    Release(FLehrer);
    FLehrer = nullptr;
    Release(FKlasse);
    FKlasse = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETTermininhalte::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETTermininhalte::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

QString TZETAutomatikparameter::GetDisplayName() const
{
    return QStringLiteral("Automatikparameter");
}

void TZETAutomatikparameter::InitProperties()
{
    TZETBasisObject::InitProperties();
    FCountLehrerGapHoursUntil = 13.0 / 24.0;
    FAMUntil = 13.0 / 24.0;
    FMaxDaysParttimeKlassen = 0;
    FWatchParttimeClasses = false;
    FPriorityClassGaps = 8;
    FPriorityTeacherGaps = 0;
    FPriorityAvoidManyHourLessonsPM = 0;
    FPriorityAvoidManyLessonsAtDay = 0;
    FPriorityManyHourLessonsNotNextDay = 0;
    FPriorityAvoidLessonsAtSameHour = 0;
    FPriorityOneHourLessonsNotSaturday = 0;
    FPriorityTwoHourLessonsNotSaturday = 0;
    FPriorityNot23HoursSaturdayMonday = 0;
    FPriorityOneHourLessonNotAt6Pos = 0;
    FKeepTwoHourLessons = false;
}

void TZETAutomatikparameter::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETAutomatikparameter::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETEinstellungen::Clear()
{
    // The settings issue resets every field to a new plan's value.
}
