#pragma once
// The plan root: the one storage of the program that holds the plan's 20
// lists and 5 single objects, and reads and writes the plan file. Reading
// checks the file's data format, refuses newer ones, and repairs older ones
// by the version fix-ups.
#include <atomic>
#include <QString>

#include <functional>
#include <memory>

#include "plan/uPlandaten_Basis.h"

// A plan file of a newer data format than this program understands.
class EDataFormatError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// The data format this program reads and writes.
inline constexpr const char* ZETDataformatVersion = "6.0.173";

class TZETPlan : public TZETDataStorage
{
    MARLET_DATA_CLASS(TZETPlan, TZETDataStorage, "TMarletDataStorage")
public:
    bool Loading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }
    bool AlternativeTiming() const { return FAlternativeTiming; }
    void SetAlternativeTiming(bool Value);
    // Whether any plan of the process shows its alternative timetable: while
    // none does, appointments answer their times without looking for their plan.
    static bool AnyShowsAlternativeTiming() { return gAlternativeTimingPlans.load(std::memory_order_relaxed) > 0; }
    bool IntegriereKlassen() const { return FIntegriereKlassen; }
    void SetIntegriereKlassen(bool Value) { FIntegriereKlassen = Value; }
    bool LogModification() const { return FLogModification; }
    void SetLogModification(bool Value) { FLogModification = Value; }
    bool Logging() const { return FLogging; }
    void SetLogging(bool Value) { FLogging = Value; }
    const QString& DataformatVersion() const { return FDataformatVersion; }
    void SetDataformatVersion(const QString& Value) { FDataformatVersion = Value; }
    const QString& ProductVersion() const { return FProductVersion; }
    void SetProductVersion(const QString& Value) { FProductVersion = Value; }
    const QString& InternalVersion() const { return FInternalVersion; }
    void SetInternalVersion(const QString& Value) { FInternalVersion = Value; }

    TZETTeamsliste* Teams() const { return FTeams; }
    TZETAenderungsliste* Aenderungen() const { return FAenderungen; }
    TZETAnrechnungsliste* Anrechnungen() const { return FAnrechnungen; }
    TZETAufsichtsbereichsliste* Aufsichtsbereiche() const { return FAufsichtsbereiche; }
    TZETAutomatikparameter* Automatik() const { return FAutomatik; }
    TZETGebaeudeliste* Gebaeude() const { return FGebaeude; }
    TZETBesitzer* Besitzer() const { return FBesitzer; }
    TZETBlockliste* Blockungen() const { return FBlockungen; }
    TZETEinstellungen* Einstellungen() const { return FEinstellungen; }
    TZETFachliste* Faecher() const { return FFaecher; }
    TZETFehlzeitenliste* Fehlzeiten() const { return FFehlzeiten; }
    TZETKalender* Kalender() const { return FKalender; }
    TZETKlassenliste* Klassen() const { return FKlassen; }
    TZETLehrerliste* Lehrer() const { return FLehrer; }
    TZETPeriodenliste* Perioden() const { return FPerioden; }
    TZETRaumliste* Raeume() const { return FRaeume; }
    TZETSchuelerliste* Schueler() const { return FSchueler; }
    TZETStundentafelliste* Stundentafeln() const { return FStundentafeln; }
    TZETRessourcenliste* Ressourcen() const { return FRessourcen; }
    TZETAbstraktePraeferenzenliste* Zeitpraeferenzvorlagen() const { return FZeitpraeferenzvorlagen; }
    TZETVeranstaltungsliste* Veranstaltungen() const { return FVeranstaltungen; }
    TZETVerzeichnisse* Verzeichnisse() const { return FVerzeichnisse; }
    TZETZeitrahmenliste* Zeitrahmen() const { return FZeitrahmen; }
    TZETZeitraumliste* Zeitraeume() const { return FZeitraeume; }
    TZETZuweisungsliste* Zuweisungen() const { return FZuweisungen; }
    // Derived index over all appointments; never stored.
    TZETMoleculeList* Molecules() const { return FMolecules.get(); }

    // Gives the six sorted lists their comparison and sorts them.
    void InitObjectEvents();
    // Sorts the six sorted lists once more.
    void SortLists();
    // An empty new plan.
    void CreateNewFile() { NewFile(); }

    // Runs the repairs of files older than AVersion's data format (the
    // fifth step of a read); the read calls it with the file's version.
    void ApplyVersionFixups(const QString& AVersion);
    // Called with the number (1 to 5) of each version fix-up as it runs.
    std::function<void(int AStep)> OnVersionFixup;

    void LoadFromFile(const QString& AFileName) override;
    using TMarletDataStorage::LoadFromFile;

    void Reset() override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlan();
    ~TZETPlan() override;
    void AfterLoad() override;
    bool CanExchangeContent() const override { return true; }
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

private:
    void SetListsSorted(bool Value);

    static inline std::atomic<int32_t> gAlternativeTimingPlans{0};
    bool FLoading = false;
    bool FAlternativeTiming = false;
    bool FIntegriereKlassen = false;
    bool FLogModification = true;
    bool FLogging = false;
    QString FDataformatVersion;
    QString FProductVersion;
    QString FInternalVersion;
    TZETTeamsliste* FTeams = nullptr;
    TZETAenderungsliste* FAenderungen = nullptr;
    TZETAnrechnungsliste* FAnrechnungen = nullptr;
    TZETAufsichtsbereichsliste* FAufsichtsbereiche = nullptr;
    TZETAutomatikparameter* FAutomatik = nullptr;
    TZETGebaeudeliste* FGebaeude = nullptr;
    TZETBesitzer* FBesitzer = nullptr;
    TZETBlockliste* FBlockungen = nullptr;
    TZETEinstellungen* FEinstellungen = nullptr;
    TZETFachliste* FFaecher = nullptr;
    TZETFehlzeitenliste* FFehlzeiten = nullptr;
    TZETKalender* FKalender = nullptr;
    TZETKlassenliste* FKlassen = nullptr;
    TZETLehrerliste* FLehrer = nullptr;
    TZETPeriodenliste* FPerioden = nullptr;
    TZETRaumliste* FRaeume = nullptr;
    TZETSchuelerliste* FSchueler = nullptr;
    TZETStundentafelliste* FStundentafeln = nullptr;
    TZETRessourcenliste* FRessourcen = nullptr;
    TZETAbstraktePraeferenzenliste* FZeitpraeferenzvorlagen = nullptr;
    TZETVeranstaltungsliste* FVeranstaltungen = nullptr;
    TZETVerzeichnisse* FVerzeichnisse = nullptr;
    TZETZeitrahmenliste* FZeitrahmen = nullptr;
    TZETZeitraumliste* FZeitraeume = nullptr;
    TZETZuweisungsliste* FZuweisungen = nullptr;
    std::unique_ptr<TZETMoleculeList> FMolecules;
};

// The program's one plan, created by the unit's initialisation.
TZETPlan* GetPlan();

void InitializePlandaten();
void FinalizePlandaten();
