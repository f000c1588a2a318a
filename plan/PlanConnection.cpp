/*
 * Holds the one installed connection and decides from it whether an object is the user's own. The
 * base class itself serves as the offline connection.
 */
#include "plan/PlanConnection.h"

#include "foundation/MarletDataObjects.h"

namespace {

platform::TConnectionInfo* PlanConnectionInstalled = nullptr;

} // namespace

namespace platform {

TConnectionInfo::~TConnectionInfo() = default;

bool TConnectionInfo::Connected() const
{
    return false;
}

QString TConnectionInfo::UserName() const
{
    return QString();
}

TZETDataObject* TConnectionInfo::OwnPlanObject() const
{
    return nullptr;
}

void SetConnectionInfo(TConnectionInfo* AnInfo)
{
    PlanConnectionInstalled = AnInfo;
}

TConnectionInfo* ConnectionInfo()
{
    static TConnectionInfo offline;
    return PlanConnectionInstalled ? PlanConnectionInstalled : &offline;
}

} // namespace platform

// Offline even a null object counts as own; when connected it does not. The last change outweighs
// the creation: an object created by A and changed by B belongs to B.
bool IsOwnDataObject(const TMarletDataAbstractObject* Objekt)
{
    const platform::TConnectionInfo* info = platform::ConnectionInfo();
    if (!info->Connected())
        return true;
    if (!Objekt)
        return false;
    if (Objekt->ChangedBy().isEmpty() && Objekt->CreatedBy().isEmpty())
        return true;
    const QString& user = Objekt->ChangedBy().isEmpty() ? Objekt->CreatedBy() : Objekt->ChangedBy();
    return user.compare(info->UserName(), Qt::CaseInsensitive) == 0;
}
