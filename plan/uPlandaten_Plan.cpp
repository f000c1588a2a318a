/*
 * Implements the plan, the root object that owns the lists and single objects of a timetable, and
 * the one global instance of it. InitializePlandaten registers the classes before it creates that
 * plan; InitProperties then builds the parts, and FreeProperties takes them down. A load reads the
 * parts in a fixed order with sorting and molecule updates held back, brings old formats up to
 * date and then sorts and rebuilds once. Six lists are kept sorted, and InitObjectEvents,
 * SortLists and SetListsSorted have to name the same six.
 */
#include "plan/uPlandaten_Plan.h"

#include <QFileInfo>

#include "foundation/MarletStrUtils.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletLogs.h"
#include "foundation/PlatformStreams.h"
#include "foundation/TesmarPaths.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

namespace {

const QString& InstalledProductVersion()
{
    return ProductVersion();
}

QString CurrentFormat()
{
    return QString::fromLatin1(ZETDataformatVersion);
}

// A file of this format was written by a program that counted the current
// one differently; it is the current format.
constexpr const char* AliasOfCurrentFormat = "7.0.163";

// The first placeholder takes the format of the file, the second that of the program. Both are
// filled by one arg call, so a percent sign inside the first value is not taken for a placeholder.
constexpr const char* SNewerDataFormat =
    "Neues Datenformat \"%1\" erkannt, aber diese Tesmar Version erwartet Datenformat \"%2\". "
    "Bitte updaten Sie Tesmar.";
// This text and the next contain umlauts and are turned into a QString with fromUtf8; fromLatin1
// would garble them.
constexpr const char* SNoPlanFile = "Die Datei enthält keinen Tesmar-Plan";
constexpr const char* SMissingObjects =
    "Die Plandatei enthält %1 Verweis(e) auf Objekte, die in der Datei fehlen; sie bleiben als leere Platzhalter "
    "erhalten.";

// Set by InitializePlandaten and null again after FinalizePlandaten; GetPlan hands it out as it
// is.
TZETPlan* GPlan = nullptr;

// Takes the pointer by reference, so the member itself becomes null. Reset depends on this: it
// tests FTeams to learn whether the parts exist.
template <class T>
void FreeField(T*& AField)
{
    TMarletDataAbstractObject::Release(AField);
    AField = nullptr;
}

// Goes by the name alone, without looking into the file: "Plan.ZIP" counts as zipped,
// "plan.zip.bak" does not.
bool IsZipName(const QString& AFileName)
{
    return AFileName.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

} // namespace

TZETPlan::TZETPlan() = default;

TZETPlan::~TZETPlan()
{
    // Takes the plan out of the global count if it is still in it; otherwise the count would stay
    // too high after the plan is gone.
    SetAlternativeTiming(false);
}

void TZETPlan::SetAlternativeTiming(bool Value)
{
    // Keeps a plan from being counted twice. Setting true, true and false changes the counter by
    // +1, 0 and -1, which brings it back to where it was. So the flag must be changed through this
    // setter and not by assignment.
    if (Value == FAlternativeTiming)
        return;
    FAlternativeTiming = Value;
    // Relaxed order is enough for the count itself, which stays exact across threads, but it
    // publishes no other data: a reader of the counter must not conclude that other changes of the
    // plan are visible.
    gAlternativeTimingPlans.fetch_add(Value ? 1 : -1, std::memory_order_relaxed);
}

void TZETPlan::InitProperties()
{
    TZETDataStorage::InitProperties();
    // Uses the setter so that a plan initialised again with the flag on also leaves the global
    // count.
    SetAlternativeTiming(false);
    FLoading = FIntegriereKlassen = FLogging = false;
    FLogModification = true;
    FDataformatVersion = CurrentFormat();
    FProductVersion = InstalledProductVersion();
    FInternalVersion.clear();
    FTeams = NewDataList<TZETTeamsliste>(this, true);
    FAenderungen = NewDataList<TZETAenderungsliste>(this, true);
    FAnrechnungen = NewDataList<TZETAnrechnungsliste>(this, true);
    FAufsichtsbereiche = NewDataList<TZETAufsichtsbereichsliste>(this, true);
    FAutomatik = NewDataObject<TZETAutomatikparameter>(this);
    FGebaeude = NewDataList<TZETGebaeudeliste>(this, true);
    FBesitzer = NewDataObject<TZETBesitzer>(this);
    FBlockungen = NewDataList<TZETBlockliste>(this, true);
    FEinstellungen = NewDataObject<TZETEinstellungen>(this);
    FFaecher = NewDataList<TZETFachliste>(this, true);
    FFehlzeiten = NewDataList<TZETFehlzeitenliste>(this, true);
    FKalender = NewDataObject<TZETKalender>(this);
    FKlassen = NewDataList<TZETKlassenliste>(this, true);
    FLehrer = NewDataList<TZETLehrerliste>(this, true);
    FPerioden = NewDataList<TZETPeriodenliste>(this, true);
    FRaeume = NewDataList<TZETRaumliste>(this, true);
    FSchueler = NewDataList<TZETSchuelerliste>(this, true);
    FStundentafeln = NewDataList<TZETStundentafelliste>(this, true);
    FRessourcen = NewDataList<TZETRessourcenliste>(this, true);
    FZeitpraeferenzvorlagen = NewDataList<TZETAbstraktePraeferenzenliste>(this, true);
    FVeranstaltungen = NewDataList<TZETVeranstaltungsliste>(this, true);
    FVerzeichnisse = NewDataObject<TZETVerzeichnisse>(this);
    FZeitrahmen = NewDataList<TZETZeitrahmenliste>(this, true);
    FZeitraeume = NewDataList<TZETZeitraumliste>(this, true);
    FZuweisungen = NewDataList<TZETZuweisungsliste>(this, true);
    // Comes after the lists because it works on this plan's lessons; no molecule is built yet, the
    // first ones arise from an update.
    FMolecules = std::make_unique<TZETMoleculeList>(this);
    // Has to be last: it dereferences the lists made above and also the entries of FKalender.
    InitObjectEvents();
}

void TZETPlan::InitObjectEvents()
{
    // The comparison is set before sorting is switched on, so that a list has its order when it
    // first needs it. The same pairing is repeated for the other five lists.
    FVeranstaltungen->SetOnCompare(&TZETVeranstaltungsliste::CompareItems);
    FVeranstaltungen->SetSorted(true);
    FAenderungen->SetOnCompare(&TZETAenderungsliste::CompareItems);
    FAenderungen->SetSorted(true);
    FFehlzeiten->SetOnCompare(&TZETFehlzeitenliste::CompareItems);
    FFehlzeiten->SetSorted(true);
    FKalender->Eintraege()->SetOnCompare(&TZETKalenderEintragList::CompareItems);
    FKalender->Eintraege()->SetSorted(true);
    FAnrechnungen->SetOnCompare(&TZETAnrechnungsliste::CompareItems);
    FAnrechnungen->SetSorted(true);
    // The assignments use the comparison of the changes, so altering
    // TZETAenderungsliste::CompareItems reorders both lists.
    FZuweisungen->SetOnCompare(&TZETAenderungsliste::CompareItems);
    FZuweisungen->SetSorted(true);
}

void TZETPlan::SortLists()
{
    // The casts give the elements one common type, which the braced list needs in order to be
    // iterated. A further sorted list has to be added here, in SetListsSorted and in
    // InitObjectEvents.
    for (TMarletDataList* list : {static_cast<TMarletDataList*>(FVeranstaltungen),
                                  static_cast<TMarletDataList*>(FKalender->Eintraege()),
                                  static_cast<TMarletDataList*>(FAenderungen), static_cast<TMarletDataList*>(FFehlzeiten),
                                  static_cast<TMarletDataList*>(FAnrechnungen), static_cast<TMarletDataList*>(FZuweisungen)})
        list->Sort();
}

// Switches sorting for the six lists together. ReadProperties turns it off before it fills them
// and on again when they are complete, so the order is not needed while objects are still being
// read.
void TZETPlan::SetListsSorted(bool Value)
{
    for (TMarletDataList* list : {static_cast<TMarletDataList*>(FVeranstaltungen),
                                  static_cast<TMarletDataList*>(FAenderungen), static_cast<TMarletDataList*>(FFehlzeiten),
                                  static_cast<TMarletDataList*>(FKalender->Eintraege()),
                                  static_cast<TMarletDataList*>(FAnrechnungen), static_cast<TMarletDataList*>(FZuweisungen)})
        list->SetSorted(Value);
}

void TZETPlan::Reset()
{
    TZETDataStorage::Reset();
    FDataformatVersion = CurrentFormat();
    FProductVersion = InstalledProductVersion();
    // No parts yet, or none any more: before InitProperties and after FreeProperties the base
    // reset and the version fields are all there is to do.
    if (!FTeams)
        return;
    // Everything goes: an object released here must not walk the lists of
    // objects that were freed before it (as a Clear would not let it).
    const bool clearing = HasState(TMarletDataStorageStateItem::dssClearing);
    IncludeState(TMarletDataStorageStateItem::dssClearing);
    // Ends the clearing state on leaving the function, also when one of the Clear calls throws. If
    // the state was already set on entry, it belongs to an outer clearing and stays on, so that
    // the outer one keeps its protection to its end.
    struct TClearingScope
    {
        TZETPlan* Plan;
        bool Keep;
        ~TClearingScope()
        {
            if (!Keep)
                Plan->ExcludeState(TMarletDataStorageStateItem::dssClearing);
        }
    } scope{this, clearing};
    FAenderungen->Clear();
    FAnrechnungen->Clear();
    FAufsichtsbereiche->Clear();
    FGebaeude->Clear();
    FBlockungen->Clear();
    FEinstellungen->Clear();
    FFaecher->Clear();
    FFehlzeiten->Clear();
    FKalender->Clear();
    FKlassen->Clear();
    FLehrer->Clear();
    FPerioden->Clear();
    FRaeume->Clear();
    FRessourcen->Clear();
    FTeams->Clear();
    FZeitpraeferenzvorlagen->Clear();
    FSchueler->Clear();
    FStundentafeln->Clear();
    FVeranstaltungen->Clear();
    FVerzeichnisse->Clear();
    FZeitrahmen->Clear();
    FZeitraeume->Clear();
    FZuweisungen->Clear();
    // Must follow the clearing of the lessons: freeing the molecules does not touch the links held
    // by appointments, and any appointment still alive would point to freed memory.
    FMolecules->Clear();
}

void TZETPlan::FreeProperties()
{
    // In the reverse order of creation.
    FreeField(FZuweisungen);
    FreeField(FZeitraeume);
    FreeField(FZeitrahmen);
    FreeField(FVerzeichnisse);
    FreeField(FVeranstaltungen);
    FreeField(FZeitpraeferenzvorlagen);
    FreeField(FRessourcen);
    FreeField(FStundentafeln);
    FreeField(FSchueler);
    FreeField(FRaeume);
    FreeField(FPerioden);
    FreeField(FLehrer);
    FreeField(FKlassen);
    FreeField(FKalender);
    FreeField(FFehlzeiten);
    FreeField(FFaecher);
    FreeField(FEinstellungen);
    FreeField(FBlockungen);
    FreeField(FBesitzer);
    FreeField(FGebaeude);
    FreeField(FAutomatik);
    FreeField(FAufsichtsbereiche);
    FreeField(FAnrechnungen);
    FreeField(FAenderungen);
    FreeField(FTeams);
    // Departs from the reverse order on purpose of lifetime: created last, the molecules still go
    // after the lessons, since appointments hold plain pointers to them.
    FMolecules.reset();
    TZETDataStorage::FreeProperties();
}

void TZETPlan::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    auto* otherPlan = ExchangePartner<TZETPlan>(AnOther);
    // Without a partner that is a plan nothing is exchanged, not even the part of the base class.
    if (!otherPlan)
        return;
    TZETPlan& other = *otherPlan;
    // The lists and single objects stay with their plan and exchange what
    // they hold: whoever holds one of the open plan holds it still after a
    // load, as when a load read into them.
    for (auto [mine, theirs] : {std::pair<TMarletDataAbstractObject*, TMarletDataAbstractObject*>{FTeams, other.FTeams},
                                {FAenderungen, other.FAenderungen},
                                {FAnrechnungen, other.FAnrechnungen},
                                {FAufsichtsbereiche, other.FAufsichtsbereiche},
                                {FGebaeude, other.FGebaeude},
                                {FBlockungen, other.FBlockungen},
                                {FFaecher, other.FFaecher},
                                {FFehlzeiten, other.FFehlzeiten},
                                {FKlassen, other.FKlassen},
                                {FLehrer, other.FLehrer},
                                {FPerioden, other.FPerioden},
                                {FRaeume, other.FRaeume},
                                {FSchueler, other.FSchueler},
                                {FStundentafeln, other.FStundentafeln},
                                {FRessourcen, other.FRessourcen},
                                {FZeitpraeferenzvorlagen, other.FZeitpraeferenzvorlagen},
                                {FVeranstaltungen, other.FVeranstaltungen},
                                {FZeitrahmen, other.FZeitrahmen},
                                {FZeitraeume, other.FZeitraeume},
                                {FZuweisungen, other.FZuweisungen},
                                {FAutomatik, other.FAutomatik},
                                {FBesitzer, other.FBesitzer},
                                {FEinstellungen, other.FEinstellungen},
                                {FKalender, other.FKalender},
                                {FVerzeichnisse, other.FVerzeichnisse}})
        if (mine && theirs)
            mine->ExchangeContent(*theirs);
    // The appointments have moved to the other plan with their links, so the molecules they point
    // to must move as well. Each TZETMoleculeList stays where it is and keeps its FPlan, which the
    // next full update walks.
    FMolecules->ExchangeItems(*other.FMolecules);
    std::swap(FDataformatVersion, other.FDataformatVersion);
    std::swap(FProductVersion, other.FProductVersion);
    std::swap(FInternalVersion, other.FInternalVersion);
    TZETDataStorage::ExchangeContent(AnOther);
}

// Brings data of older formats up to date after it has been read. The tests are independent of
// each other, so a file runs through each step whose format it lies below, in the order written.
// Counting the parts as numbers, 6.0.104 gets steps 1, 4 and 5, while a file of 6.0.135 or later
// gets none.
void TZETPlan::ApplyVersionFixups(const QString& AVersion)
{
    auto below = [&AVersion](const char* AFormat) { return CompareVersions(AVersion, QString::fromLatin1(AFormat)) < 0; };
    auto step = [this](int AStep) {
        // Reports the step number before its work starts; without a handler the steps run just the
        // same.
        if (OnVersionFixup)
            OnVersionFixup(AStep);
    };
    if (below("6.0.135")) {
        step(1);
        NummeriereBlockKursarten(this);
    }
    if (below("6.0.90")) {
        step(2);
        ErneuereBlockverkettung(this);
    }
    if (below("6.0.103")) {
        step(3);
        for (int32_t i = 0; i < FVeranstaltungen->Count(); ++i) {
            TZETSchuelerliste* students = FVeranstaltungen->GetItem(i)->Schueler();
            // Lists without students are passed over, as there is nothing to put in order.
            if (students->Count() > 0)
                SortiereNachAnzeigetext(students, 1, true);
        }
    }
    if (below("6.0.105")) {
        step(4);
        // The same call as in step 2, so a file below 6.0.90 has its block chaining renewed twice,
        // the second time after the student lists were sorted.
        ErneuereBlockverkettung(this);
    }
    if (below("6.0.135")) {
        step(5);
        SetzeBlockStufen(this);
    }
}

// Reads the plan in phases: checks of the format, the parts in file order, the fixups, then
// sorting and molecules. An exception from any phase leaves through TReadEnd, which restores the
// working state; bringing back the former content is up to the caller.
void TZETPlan::ReadProperties(TMarletDataObjectReader& AReader)
{
    FLogging = false;
    // Whatever happens, reading ends with logging on and the six lists sorted.
    // The molecules are rebuilt once at the end, not for every reference read.
    struct TReadEnd
    {
        TZETPlan* Plan;
        // The lock as it was before reading. It is put back instead of simply being released, so a
        // lock set by the caller outlives the load.
        bool MoleculesLocked;
        // Set once the lists have been sorted on the normal way; the destructor then has no need
        // to switch sorting on a second time.
        bool Done = false;
        ~TReadEnd()
        {
            Plan->FLogging = true;
            Plan->FMolecules->SetLockUpdate(MoleculesLocked);
            if (!Done)
                Plan->SetListsSorted(true);
        }
    } readEnd{this, FMolecules->LockUpdate()};
    FMolecules->SetLockUpdate(true);

    TZETDataStorage::ReadProperties(AReader);
    SetListsSorted(false);

    // A missing entry yields an empty string instead of an exception, which lets plans without a
    // format get as far as the check below.
    FDataformatVersion = AReader.ReadString(QStringLiteral("DataformatRelease"), QString());
    // Noted before the version is altered, because the check further down asks what the file
    // itself contained.
    const bool withFormat = !FDataformatVersion.isEmpty();
    if (FDataformatVersion == QLatin1String(AliasOfCurrentFormat))
        FDataformatVersion = CurrentFormat();
    // Equal formats pass and a newer one is refused. The test stands before the first
    // ReadDataList, so a refused file has not yet put anything into the lists.
    if (CompareVersions(CurrentFormat(), FDataformatVersion) < 0)
        throw EDataFormatError(QString::fromUtf8(SNewerDataFormat).arg(FDataformatVersion, CurrentFormat()));
    FProductVersion = AReader.ReadString(QStringLiteral("ProductRelease"), QString());
    FInternalVersion = AReader.ReadString(QStringLiteral("InternalRelease"), QString());

    // A well-formed document that is no plan (another program's file, an
    // options file) names no data format and holds none of the plan's
    // lists: it is refused before anything of the open plan is replaced,
    // instead of opening as an empty plan. An old plan without the format
    // still has its lists. Asking for a tag does not move a text reader on;
    // the binary form always carries the format.
    if (!withFormat && !dynamic_cast<TMarletDataObjectBinReader*>(&AReader)) {
        bool any = false;
        // Names the plan's lists but not its single objects: a document that offers just
        // "Settings" or "Calendar" is still no plan. A list that is added to the format belongs
        // here too if old files without a format can contain it.
        for (const char* tag : {"Groups", "Changes", "Totals", "SupervisionAreas", "Building", "Blocks", "Subjects",
                                "AbsenceTimes", "Classes", "Teacher", "Periods", "Rooms", "Resources",
                                "TimePreferenceTemplates", "Students", "LessonsTable", "Events", "TimeWindowList",
                                "TimeFrame", "AssignmentList"}) {
            try {
                // Called without a default, so a missing tag raises the exception caught below,
                // and returning at all means the tag exists. The text is discarded, and the first
                // hit ends the search.
                AReader.ReadString(QLatin1String(tag));
                any = true;
                break;
            } catch (const EMarletException&) {
            }
        }
        if (!any)
            throw EDataFormatError(QString::fromUtf8(SNoPlanFile));
    }

    // The order of the calls from here on equals that in WriteProperties and must stay so, because
    // a binary reader, unlike a text reader, moves on as it reads. Insert a new part at the same
    // place in both methods.
    AReader.ReadDataList(QStringLiteral("Groups"), FTeams);
    AReader.ReadDataList(QStringLiteral("Changes"), FAenderungen);
    AReader.ReadDataList(QStringLiteral("Totals"), FAnrechnungen);
    AReader.ReadDataList(QStringLiteral("SupervisionAreas"), FAufsichtsbereiche);
    // The result is stored back because the reader may return a different object from the one
    // offered; the field must name the one that now belongs to the plan.
    FAutomatik = AReader.ReadDataObjectAs<TZETAutomatikparameter>(QStringLiteral("AutomaticScheduling"), FAutomatik);
    AReader.ReadDataList(QStringLiteral("Building"), FGebaeude);
    FBesitzer = AReader.ReadDataObjectAs<TZETBesitzer>(QStringLiteral("Owner"), FBesitzer);
    AReader.ReadDataList(QStringLiteral("Blocks"), FBlockungen);
    FEinstellungen = AReader.ReadDataObjectAs<TZETEinstellungen>(QStringLiteral("Settings"), FEinstellungen);
    AReader.ReadDataList(QStringLiteral("Subjects"), FFaecher);
    AReader.ReadDataList(QStringLiteral("AbsenceTimes"), FFehlzeiten);
    FKalender = AReader.ReadDataObjectAs<TZETKalender>(QStringLiteral("Calendar"), FKalender);
    AReader.ReadDataList(QStringLiteral("Classes"), FKlassen);
    AReader.ReadDataList(QStringLiteral("Teacher"), FLehrer);
    AReader.ReadDataList(QStringLiteral("Periods"), FPerioden);
    AReader.ReadDataList(QStringLiteral("Rooms"), FRaeume);
    AReader.ReadDataList(QStringLiteral("Resources"), FRessourcen);
    AReader.ReadDataList(QStringLiteral("TimePreferenceTemplates"), FZeitpraeferenzvorlagen);
    AReader.ReadDataList(QStringLiteral("Students"), FSchueler);
    AReader.ReadDataList(QStringLiteral("LessonsTable"), FStundentafeln);
    AReader.ReadDataList(QStringLiteral("Events"), FVeranstaltungen);
    FVerzeichnisse = AReader.ReadDataObjectAs<TZETVerzeichnisse>(QStringLiteral("Directories"), FVerzeichnisse);
    AReader.ReadDataList(QStringLiteral("TimeWindowList"), FZeitraeume);
    AReader.ReadDataList(QStringLiteral("TimeFrame"), FZeitrahmen);
    AReader.ReadDataList(QStringLiteral("AssignmentList"), FZuweisungen);


    // A reference that no object of the file answers keeps an empty
    // stand-in of the named class, which the storage owns and frees; its ID
    // is written again on the next save. The program's own plans carry such
    // references after a played-back log that named objects the plan did
    // not hold, and refusing them would leave a plan that can be saved but
    // neither reopened nor rolled back. So the load goes on with a warning.
    if (PlaceholderCount() > 0)
        platform::LogEvent(TMarletLogEventType::letWarning, QStringLiteral("Plandaten"),
                           QString::fromUtf8(SMissingObjects).arg(PlaceholderCount()));

    // The version is passed by reference, so FDataformatVersion must keep the format of the file
    // until the steps are through; it becomes the current one at the very end. The lists are still
    // unsorted here, so the steps may alter items without regard to their order.
    ApplyVersionFixups(FDataformatVersion);
    SetListsSorted(true);
    readEnd.Done = true;
    // Restored ahead of the rebuild. The update of the whole list does not ask for the lock, so
    // the molecules are built even when the caller had it set.
    FMolecules->SetLockUpdate(readEnd.MoleculesLocked);
    // Runs after the fixups, since those renew the block chaining on which the groups of
    // appointments rest.
    FMolecules->Update();
    FDataformatVersion = CurrentFormat();
}

void TZETPlan::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDataStorage::WriteProperties(AWriter);
    // Writes the format and version of the running program, not the fields, which may hold the
    // values of the file that was read. FInternalVersion, in contrast, is passed on as it was
    // read.
    AWriter.WriteString(QStringLiteral("DataformatRelease"), CurrentFormat());
    AWriter.WriteString(QStringLiteral("ProductRelease"), InstalledProductVersion());
    AWriter.WriteString(QStringLiteral("InternalRelease"), FInternalVersion);
    AWriter.WriteDataList(QStringLiteral("Groups"), FTeams);
    AWriter.WriteDataList(QStringLiteral("Changes"), FAenderungen);
    AWriter.WriteDataList(QStringLiteral("Totals"), FAnrechnungen);
    AWriter.WriteDataList(QStringLiteral("SupervisionAreas"), FAufsichtsbereiche);
    AWriter.WriteDataObject(QStringLiteral("AutomaticScheduling"), FAutomatik);
    AWriter.WriteDataList(QStringLiteral("Building"), FGebaeude);
    AWriter.WriteDataObject(QStringLiteral("Owner"), FBesitzer);
    AWriter.WriteDataList(QStringLiteral("Blocks"), FBlockungen);
    AWriter.WriteDataObject(QStringLiteral("Settings"), FEinstellungen);
    AWriter.WriteDataList(QStringLiteral("Subjects"), FFaecher);
    AWriter.WriteDataList(QStringLiteral("AbsenceTimes"), FFehlzeiten);
    AWriter.WriteDataObject(QStringLiteral("Calendar"), FKalender);
    AWriter.WriteDataList(QStringLiteral("Classes"), FKlassen);
    AWriter.WriteDataList(QStringLiteral("Teacher"), FLehrer);
    AWriter.WriteDataList(QStringLiteral("Periods"), FPerioden);
    AWriter.WriteDataList(QStringLiteral("Rooms"), FRaeume);
    AWriter.WriteDataList(QStringLiteral("Resources"), FRessourcen);
    AWriter.WriteDataList(QStringLiteral("TimePreferenceTemplates"), FZeitpraeferenzvorlagen);
    AWriter.WriteDataList(QStringLiteral("Students"), FSchueler);
    AWriter.WriteDataList(QStringLiteral("LessonsTable"), FStundentafeln);
    AWriter.WriteDataList(QStringLiteral("Events"), FVeranstaltungen);
    AWriter.WriteDataObject(QStringLiteral("Directories"), FVerzeichnisse);
    AWriter.WriteDataList(QStringLiteral("TimeWindowList"), FZeitraeume);
    AWriter.WriteDataList(QStringLiteral("TimeFrame"), FZeitrahmen);
    AWriter.WriteDataList(QStringLiteral("AssignmentList"), FZuweisungen);
}

void TZETPlan::LoadFromFile(const QString& AFileName)
{
    if (!IsZipName(AFileName)) {
        // Plain files take the complete way of the base class; the steps below repeat that frame
        // for the zipped form.
        TZETDataStorage::LoadFromFile(AFileName);
        return;
    }
    // A missing archive ends the call quietly: no exception, and plan, file name and modified flag
    // stay as they are. Callers that need an error must check for the file themselves.
    if (!QFileInfo::exists(AFileName))
        return;
    // The zipped form: the content before the load comes back when it
    // fails, as for the plain file.
    BeforeLoad();
    ReplaceContent([&] { LoadFromZipFile(AFileName); });
    // Name and flag follow the exchange of content, so an exception from the load leaves the plan
    // with its former name and its former modified state. Clearing the flag comes after loading,
    // as loading itself may set it.
    SetFileName(AFileName);
    SetModified(false);
    AfterLoad();
}

void TZETPlan::AfterLoad()
{
    TZETDataStorage::AfterLoad();
    // The indices of the changes and assignments that every request for
    // entries needs: built while the loaded plan is still at hand, so that
    // the first week shown does not pay for a pass over all of them.
    BereitePlaneintraegeVor(this);
}

// Null before InitializePlandaten and after FinalizePlandaten. The caller borrows the plan and
// must not free it.
TZETPlan* GetPlan()
{
    return GPlan;
}

// Prepares the classes and then the global plan. The order matters: creating a plan already makes
// its lists and objects, so classes and item classes have to be known by then. A new data class
// needs its entry in the first list, and a new list class needs a pair in the second.
void InitializePlandaten()
{
    TMarletDataClassRegistry* registry = GetDataClassRegistry();
    for (TMarletDataClass cls :
         {TZETAenderung::StaticDataClass(), TZETAnrechnung::StaticDataClass(), TZETAufgabe::StaticDataClass(),
          TZETAufsicht::StaticDataClass(), TZETAufsichtsbereich::StaticDataClass(),
          TZETAufsichtsVertretung::StaticDataClass(), TZETAusstattung::StaticDataClass(),
          TZETAutomatikparameter::StaticDataClass(), TZETBesitzer::StaticDataClass(), TZETGebaeude::StaticDataClass(),
          TZETBlockInfo::StaticDataClass(), TZETBlock::StaticDataClass(), TZETEinstellungen::StaticDataClass(),
          TZETFach::StaticDataClass(), TZETFachkombinationEintrag::StaticDataClass(),
          TZETFachkombination::StaticDataClass(), TZETKalender::StaticDataClass(),
          TZETKalendereintrag::StaticDataClass(), TZETKlasse::StaticDataClass(),
          TZETKlassenfehlzeit::StaticDataClass(), TZETKurswahl::StaticDataClass(), TZETLehrer::StaticDataClass(),
          TZETLehrerfach::StaticDataClass(), TZETLehrerfehlzeit::StaticDataClass(),
          TZETLehrerSollAenderung::StaticDataClass(), TZETMitteilung::StaticDataClass(),
          TZETPeriode::StaticDataClass(), TZETPositionsschema::StaticDataClass(), TZETRaum::StaticDataClass(),
          TZETRaumaenderung::StaticDataClass(), TZETRaumfehlzeit::StaticDataClass(),
          TZETRessource::StaticDataClass(), TZETRessourcenvorgabe::StaticDataClass(),
          TZETSchueler::StaticDataClass(), TZETSperrung::StaticDataClass(), TZETStundentafel::StaticDataClass(),
          TZETStundentafelEintrag::StaticDataClass(), TZETTeam::StaticDataClass(), TZETTeilnehmer::StaticDataClass(),
          TZETTermin::StaticDataClass(), TZETTermininhalt::StaticDataClass(), TZETTermininhalte::StaticDataClass(),
          TZETVeranstaltung::StaticDataClass(), TZETVertretung::StaticDataClass(),
          TZETZeitpraeferenz::StaticDataClass(), TZETZeitrahmen::StaticDataClass(),
          TZETZeitrahmenmarkierung::StaticDataClass(), TZETZeitrahmenzeile::StaticDataClass(),
          TZETZeitraum::StaticDataClass(), TZETZusatzunterricht::StaticDataClass(),
          TZETZuweisung::StaticDataClass()})
        registry->AddClass(cls);
    // The item class of every plan list: readers, playback and adds refuse
    // an item of another class, so that no list casts a foreign object.
    const std::pair<TMarletDataClass, TMarletDataClass> listItems[] = {
        {TZETAenderungsliste::StaticDataClass(), TZETAenderung::StaticDataClass()},
        {TZETZuweisungsliste::StaticDataClass(), TZETZuweisung::StaticDataClass()},
        {TZETAnrechnungsliste::StaticDataClass(), TZETAnrechnung::StaticDataClass()},
        {TZETStammobjektliste::StaticDataClass(), TZETStammobjekt::StaticDataClass()},
        {TZETPlanobjektliste::StaticDataClass(), TZETPlanobjekt::StaticDataClass()},
        {TZETFehlzeitenliste::StaticDataClass(), TZETFehlzeit::StaticDataClass()},
        {TZETTeamsliste::StaticDataClass(), TZETTeam::StaticDataClass()},
        {TZETGebaeudeliste::StaticDataClass(), TZETGebaeude::StaticDataClass()},
        {TZETAufsichtsbereichsliste::StaticDataClass(), TZETAufsichtsbereich::StaticDataClass()},
        {TZETPeriodenliste::StaticDataClass(), TZETPeriode::StaticDataClass()},
        {TZETZeitraumliste::StaticDataClass(), TZETZeitraum::StaticDataClass()},
        {TZETPositionsschemata::StaticDataClass(), TZETPositionsschema::StaticDataClass()},
        {TZETKalenderEintragList::StaticDataClass(), TZETKalendereintrag::StaticDataClass()},
        {TZETAufgabenListe::StaticDataClass(), TZETAufgabe::StaticDataClass()},
        {TZETKlassenliste::StaticDataClass(), TZETKlasse::StaticDataClass()},
        {TZETSchuelerliste::StaticDataClass(), TZETSchueler::StaticDataClass()},
        {TZETKurswahlliste::StaticDataClass(), TZETKurswahl::StaticDataClass()},
        {TZETLehrerliste::StaticDataClass(), TZETLehrer::StaticDataClass()},
        {TZETLehrerfachliste::StaticDataClass(), TZETLehrerfach::StaticDataClass()},
        {TZETLehrerSollAenderungsListe::StaticDataClass(), TZETLehrerSollAenderung::StaticDataClass()},
        {TZETRaumliste::StaticDataClass(), TZETRaum::StaticDataClass()},
        {TZETFachliste::StaticDataClass(), TZETFach::StaticDataClass()},
        {TZETRessourcenvorgaben::StaticDataClass(), TZETRessourcenvorgabe::StaticDataClass()},
        {TZETAusstattungsliste::StaticDataClass(), TZETAusstattung::StaticDataClass()},
        {TZETRessourcenliste::StaticDataClass(), TZETRessource::StaticDataClass()},
        {TZETTeilnehmerListe::StaticDataClass(), TZETTeilnehmer::StaticDataClass()},
        {TZETStundentafelliste::StaticDataClass(), TZETStundentafel::StaticDataClass()},
        {TZETStundentafelEintragsliste::StaticDataClass(), TZETStundentafelEintrag::StaticDataClass()},
        {TZETFachkombinationeintragliste::StaticDataClass(), TZETFachkombinationEintrag::StaticDataClass()},
        {TZETTerminliste::StaticDataClass(), TZETTermin::StaticDataClass()},
        {TZETAufsichtsliste::StaticDataClass(), TZETAufsicht::StaticDataClass()},
        {TZETAbstraktePraeferenzenliste::StaticDataClass(), TZETAbstraktePraeferenz::StaticDataClass()},
        {TZETZeitPraeferenzenliste::StaticDataClass(), TZETZeitpraeferenz::StaticDataClass()},
        {TZETVeranstaltungsliste::StaticDataClass(), TZETVeranstaltung::StaticDataClass()},
        {TZETBlockliste::StaticDataClass(), TZETBlock::StaticDataClass()},
        {TZETBlockInfoListe::StaticDataClass(), TZETBlockInfo::StaticDataClass()},
        {TZETZeitrahmenzeilenliste::StaticDataClass(), TZETZeitrahmenzeile::StaticDataClass()},
        {TZETZeitrahmenmarkierungsliste::StaticDataClass(), TZETZeitrahmenmarkierung::StaticDataClass()},
        {TZETZeitrahmenliste::StaticDataClass(), TZETZeitrahmen::StaticDataClass()},
        {TZETSchluesselverzeichnis::StaticDataClass(), TZETSchluessel::StaticDataClass()},
    };
    // An item class can be a base that the registry list above leaves out: TZETPlanobjektliste is
    // bound to TZETPlanobjekt, from which TZETLehrer derives, so teachers may enter it next to
    // other plan objects. Binding it to a single derived class would shut out the mixed members of
    // a molecule.
    for (const auto& [list, item] : listItems)
        RegisterZETListItemClass(list, item);
    // A second call keeps the existing plan and its content; the registrations above are then
    // carried out again.
    if (!GPlan)
        GPlan = NewDataObject<TZETPlan>();
}

void FinalizePlandaten()
{
    if (!GPlan)
        return;
    // The log is switched off first, so that taking the plan apart is not recorded as a series of
    // changes.
    GPlan->ChangeLog()->Deactivate();
    GPlan->Free();
    // Cleared after Free, so GetPlan still returns the plan while its parts are being released,
    // and a later InitializePlandaten can create a new one.
    GPlan = nullptr;
}
