#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the appointments and time frames issue.

void TZETAbstrakterTermin::InitProperties()
{
    TZETBasisObject::InitProperties();
    FAltEnde = 0;
    FAltStart = 0;
    FAltWochentag = TZETDay::zetNoDay;
    FOrgEnde = 0;
    FOrgStart = 0;
    FOrgWochentag = TZETDay::zetNoDay;
    FOriginalEnde = 0;
    FOriginalStart = 0;
    FOriginalWochentag = TZETDay::zetNoDay;
    FEnde = 0;
    FStart = 0;
    FWochentag = TZETDay::zetNoDay;
    FGID = QString();
    FOID = QString();
    FExtern = false;
}

void TZETAbstrakterTermin::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETAbstrakterTermin::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETTermin::SetJoker(const TZETTeamsliste* Value)
{
    if (Value != FJoker)
        FJoker->Assign(Value);
}

void TZETTermin::InitProperties()
{
    TZETAbstrakterTermin::InitProperties();
    FAttribute = 0;
    FBemerkung = QString();
    FBlockID = QString();
    FIntern = QString();
    FLehrer = NewDataList<TZETLehrerliste>(this, false);
    FRessourcen = NewDataList<TZETRessourcenliste>(this, false);
    FRaeume = NewDataList<TZETRaumliste>(this, false);
    FJoker = NewDataList<TZETTeamsliste>(this, false);
    FSchiene = 0;
    FSollDauer = 0;
    FPeriode = nullptr;
    FWochen = TZETWeeks();
}

void TZETTermin::FreeProperties()
{
    Release(FJoker);
    FJoker = nullptr;
    Release(FRaeume);
    FRaeume = nullptr;
    Release(FRessourcen);
    FRessourcen = nullptr;
    Release(FLehrer);
    FLehrer = nullptr;
    TZETAbstrakterTermin::FreeProperties();
}

void TZETTermin::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAbstrakterTermin::ReadProperties(AReader);
}

void TZETTermin::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAbstrakterTermin::WriteProperties(AWriter);
}

TZETTermin* TZETTerminliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETTermin>(TMarletDataList::GetItem(Index));
}

QString TZETTerminliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Termine");
}

void TZETAufsicht::InitProperties()
{
    TZETAbstrakterTermin::InitProperties();
    FLehrer = nullptr;
}

void TZETAufsicht::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAbstrakterTermin::ReadProperties(AReader);
}

void TZETAufsicht::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAbstrakterTermin::WriteProperties(AWriter);
}

TZETAufsicht* TZETAufsichtsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAufsicht>(TMarletDataList::GetItem(Index));
}

QString TZETAufsichtsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Aufsichten");
}

void TZETAbstraktePraeferenz::InitProperties()
{
    TZETBasisObject::InitProperties();
    FName = QString();
    FStart = 0;
    FEnde = 0;
    FTagesStart = 0;
    FTagesEnde = 0;
    FWochenstart = TZETDay::zetNoDay;
    FWochenende = TZETDay::zetNoDay;
    FWert = 0;
    FSchiene = 0;
    FTyp = 1;
    FKategorie = nullptr;
    FTeam = nullptr;
    FReoccur = true;
    FGanztaegig = false;
    FSystemCreated = false;
}

void TZETAbstraktePraeferenz::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETAbstraktePraeferenz::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

QString TZETZeitpraeferenz::GetDisplayName() const
{
    return QStringLiteral("Zeitpräferenz");
}

void TZETZeitpraeferenz::InitProperties()
{
    TZETAbstraktePraeferenz::InitProperties();
}

void TZETZeitpraeferenz::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAbstraktePraeferenz::ReadProperties(AReader);
}

void TZETZeitpraeferenz::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAbstraktePraeferenz::WriteProperties(AWriter);
}

QString TZETSperrung::GetDisplayName() const
{
    return QStringLiteral("Sperrung");
}

void TZETSperrung::InitProperties()
{
    TZETAbstraktePraeferenz::InitProperties();
}

void TZETSperrung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAbstraktePraeferenz::ReadProperties(AReader);
}

void TZETSperrung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAbstraktePraeferenz::WriteProperties(AWriter);
}

TZETAbstraktePraeferenz* TZETAbstraktePraeferenzenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAbstraktePraeferenz>(TMarletDataList::GetItem(Index));
}

TZETZeitpraeferenz* TZETZeitPraeferenzenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitpraeferenz>(TMarletDataList::GetItem(Index));
}

QString TZETZeitPraeferenzenliste::GetListDisplayName() const
{
    return QStringLiteral("Zeitpräferenzenliste");
}

TZETVeranstaltung* TZETTermin::Veranstaltung() const
{
    TMarletDataAbstractObject* list = Owner();
    return dynamic_cast<TZETTerminliste*>(list) ? dynamic_cast<TZETVeranstaltung*>(list->Owner()) : nullptr;
}

bool TZETTermin::Reoccur() const
{
    const TZETVeranstaltung* lesson = Veranstaltung();
    return lesson && lesson->Reoccur();
}

namespace {

// The reference lists of an appointment: back-references first, then the
// content, then the molecule of the appointment.
void AssignTerminList(TZETTermin* ATermin, TMarletDataList* AnOwn, const TMarletDataList* Value)
{
    if (Value == AnOwn)
        return;
    ReplaceReferences(ATermin, AnOwn, Value);
    AnOwn->Assign(Value);
    if (TZETPlan* plan = ATermin->Plan())
        if (plan->Molecules())
            plan->Molecules()->Update(ATermin);
}

} // namespace

void TZETTermin::SetLehrer(const TZETLehrerliste* Value)
{
    AssignTerminList(this, FLehrer, Value);
}

void TZETTermin::SetRessourcen(const TZETRessourcenliste* Value)
{
    AssignTerminList(this, FRessourcen, Value);
}

void TZETTermin::SetRaeume(const TZETRaumliste* Value)
{
    AssignTerminList(this, FRaeume, Value);
}

// Interim order (the list position); the appointments issue gives the
// weekday and time order.
int32_t TZETTerminliste::CompareItems(TMarletDataAbstractObject*, TMarletDataAbstractObject*)
{
    return 0;
}
