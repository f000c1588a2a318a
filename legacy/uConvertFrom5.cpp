/*
 * Turns a version-5 plan file into the current plan model and puts the result into an already open
 * plan. ConvertFrom5 loads the old file, has ConvertTo6 fill a temporary plan from it, then
 * carries that plan over to the open one through an in-memory XML stream. ConvertTo6 works in a
 * fixed order: it first creates empty target objects, then fills them list by list, sorts,
 * generates the absence substitutions and ends with the clean-up. Change tracking and molecule
 * updates are held off while the plan is being filled.
 */
#include "legacy/uConvertFrom5.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletUtils.h"
#include "legacy/Plandatei50.h"
#include "legacy/unitSchluessel50.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uSchluessel.h"
#include "plan/uSite.h"

#include <cmath>

namespace {

// Matches the factory parameter of the Create6 calls, so one template supplies the maker for each
// target type.
template<class T> TZETDataObject* ConvertFrom5Make(TZETDataList* AList)
{
    return NewDataObject<T>(AList);
}

// Undoes the conversion's locks on every path.
class TConvertLocks
{
public:
    explicit TConvertLocks(TZETPlan* APlan)
        : FPlan(APlan)
    {
        FPlan->LockChangeTracking();
        FPlan->Molecules()->SetLockUpdate(true);
        FPlan->SetLoading(true);
    }
    ~TConvertLocks()
    {
        FPlan->UnlockChangeTracking();
        FPlan->Molecules()->SetLockUpdate(false);
    }
    // A copy would run the destructor a second time and release the same plan's locks twice.
    TConvertLocks(const TConvertLocks&) = delete;
    TConvertLocks& operator=(const TConvertLocks&) = delete;

private:
    // Not owned; the plan must outlive this object.
    TZETPlan* FPlan;
};

// Keys whose operator no longer exists leave the table; two keep their
// place without one.
void ConvertFrom5CleanOperators(TZETSchluesselverzeichnis* AKeys)
{
    // Runs backwards because Delete(i) moves later entries down: removing index 1 of three puts
    // the old index 2 at 1, which has already been visited.
    for (int i = AKeys->Count() - 1; i >= 0; --i) {
        auto* key = dynamic_cast<TZETLehrerSollAenderungsSchluessel*>(AKeys->GetItem(i));
        if (key == nullptr)
            continue;
        // Only the first character decides, and case counts: "=", "I" and "S" remove the key, "A"
        // and "K" blank its operator, and anything else, including an empty operator, stays as it
        // is.
        const QString op = key->Operator();
        if (op.startsWith(QLatin1Char('=')) || op.startsWith(QLatin1Char('I')) || op.startsWith(QLatin1Char('S')))
            AKeys->Delete(i);
        else if (op.startsWith(QLatin1Char('A')) || op.startsWith(QLatin1Char('K')))
            key->SetOperator(QString());
    }
}

} // namespace

TZETCleanupResult ConvertTo6(TPlandatei50& F, TZETPlan* P, IZETCleanupProgress* ASink)
{
    // 1.
    const TMarletWaitCursorScope waitCursor;
    const TConvertLocks locks(P);
    // 2, 3.
    P->CreateNewFile();
    // Without site information the owner stays as CreateNewFile left it.
    if (TZETSiteInfo* site = GetSiteInfo())
        P->Besitzer()->Assign(site->Besitzer());
    P->SetModified(false);
    UpdatePlanBesitzer(P);
    // 4 .. 6.
    TZETVerzeichnisse* codes = P->Verzeichnisse();
    // Must come before step 14, which adds the converted keys to this same table.
    codes->LehrerSollSchluessel()->Clear();
    F.VOption->CreateConvertTo6(P);
    ConvertSchluessel5To6(*F.Schluessel, codes);
    // 7. One empty object per version-5 object.
    F.AbteilungsListe->Create6(P->Teams(), ConvertFrom5Make<TZETTeam>);
    F.BereicheListe->Create6(P->Aufsichtsbereiche(), ConvertFrom5Make<TZETAufsichtsbereich>);
    F.GebaeudeListe->Create6(P->Gebaeude(), ConvertFrom5Make<TZETGebaeude>);
    // Shares its target list with StundentafelListe below; these entries are created first.
    F.Fachkombinationen->Create6(P->Stundentafeln(), ConvertFrom5Make<TZETStundentafel>);
    F.FachListe->Create6(P->Faecher(), ConvertFrom5Make<TZETFach>);
    F.Klassenliste->Create6(P->Klassen(), ConvertFrom5Make<TZETKlasse>);
    F.LehrerListe->Create6(P->Lehrer(), ConvertFrom5Make<TZETLehrer>);
    F.PeriodenListe->Create6(P->Perioden(), ConvertFrom5Make<TZETPeriode>);
    F.RaumListe->Create6(P->Raeume(), ConvertFrom5Make<TZETRaum>);
    F.StundentafelListe->Create6(P->Stundentafeln(), ConvertFrom5Make<TZETStundentafel>);
    // 8, 9.
    F.Eigenschaft->ConvertTo6(P);
    F.Kalender->ConvertTo6(P);
    // 10.
    F.PeriodenListe->ConvertTo6(P);
    F.Klassenliste->ConvertTo6(P);
    // 11 .. 13.
    F.ElementListe->CreateConvertTo6(P);
    F.Klassenliste->ConvertSchuelerTo6(P);
    F.Blockliste->CreateConvertTo6(P);
    // 14, 15.
    F.LehrerSListe->Create6(codes->LehrerSollSchluessel(), ConvertFrom5Make<TZETLehrerSollAenderungsSchluessel>);
    F.LehrerSListe->ConvertTo6(P);
    // Needs the operators that ConvertTo6 has just filled in, so it cannot move ahead of that
    // call.
    ConvertFrom5CleanOperators(codes->LehrerSollSchluessel());
    // 16.
    F.AbteilungsListe->ConvertTo6(P);
    F.GebaeudeListe->ConvertTo6(P);
    F.FachListe->ConvertTo6(P);
    F.Fachkombinationen->ConvertTo6(P);
    F.LehrerListe->ConvertTo6(P);
    F.RaumListe->ConvertTo6(P);
    F.BereicheListe->ConvertTo6(P);
    F.StundentafelListe->ConvertTo6(P);
    // 17.
    ConvertRaumVE5To6(*F.RaumVEListe, P);
    ConvertKlassenVE5To6(*F.KlassenVEListe, P);
    ConvertLehrerVE5To6(*F.LehrerVEListe, P);
    ConvertZurueckVE5To6(*F.ZurueckVEListe, P);
    ConvertAnrechenStd5To6(*F.AnrechenStunden, P);
    // 18.
    P->Fehlzeiten()->Sort();
    P->Aenderungen()->Sort();
    P->Kalender()->Eintraege()->Sort();
    // 19, 20.
    const double from = P->Aenderungen()->Count() > 0 ? double(P->Aenderungen()->GetItem(0)->Start())
                                                      : std::floor(platform::Clock::Today());
    // The start date comes from entry 0, so it depends on the sort in step 18. With no entries it
    // is today without a time part: floor turns 45000.75 into 45000.
    ErzeugeAlleFehlzeitVertretungen(P, false, from);
    // The lock is lifted before the explicit Update; the destructor of locks clears it again on
    // return.
    P->Molecules()->SetLockUpdate(false);
    P->Molecules()->Update();
    // 21. The clean-up, while the plan is still loading.
    const TZETCleanupResult result = GetCleanup().Execute(P, ASink);
    // 22.
    P->SetLoading(false);
    return result;
}

// The open plan is first touched by LoadFromXMLStream, so an exception during loading or
// conversion leaves it unchanged. A cancelled clean-up does not stop the transfer; the caller
// learns of it from the result.
TZETCleanupResult ConvertFrom5(const QString& AFileName, TZETPlan* APlan, IZETCleanupProgress* ASink)
{
    TMarletDataPtr<TZETPlan> converted(NewDataObject<TZETPlan>());
    TZETCleanupResult result = TZETCleanupResult::crDone;
    {
        TPlandatei50 file;
        // Declared after file, so it ends before file is destroyed.
        const TCurrentFile5Scope current(&file);
        file.SetName(AFileName);
        file.Load(true);
        result = ConvertTo6(file, converted.get(), ASink);
        file.Reset();
    }
    // The converted plan goes into the open one through the plan file's own
    // format, so that the open plan keeps its instance and loads it as any
    // plan file.
    TMarletMemoryStream stream;
    converted->SaveToXMLStream(stream);
    // Writing leaves the position at the end; loading has to start from the first byte.
    stream.SetPosition(0);
    APlan->LoadFromXMLStream(stream);
    // Sets the name only, for example "plan.old" becomes "plan.tesmar"; nothing is written to disk
    // here.
    APlan->SetFileName(TMarletFilePath::ChangeExtension(AFileName, QStringLiteral("tesmar")));
    return result;
}
