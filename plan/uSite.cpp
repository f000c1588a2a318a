#include "plan/uSite.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "foundation/MarletI18n.h"
#include "foundation/TesmarPaths.h"
#include "plan/uPlandaten.h"

namespace {

// The owner name that plans carry until a school's own data replaces it.
const QString PlaceholderOwnerName = QStringLiteral("KORBEL SYSTEMS");

// The standard captions; other units have strings of these names.
namespace uSite_ {
MARLET_RESOURCESTRING(SKlasse, "Klasse");
MARLET_RESOURCESTRING(SKlassen, "Klassen");
MARLET_RESOURCESTRING(SLehrer, "Lehrer");
MARLET_RESOURCESTRING(SLehrerPlural, "Lehrer");
MARLET_RESOURCESTRING(SRaum, "Raum");
MARLET_RESOURCESTRING(SRaeume, "Räume");
MARLET_RESOURCESTRING(SFach, "Fach");
MARLET_RESOURCESTRING(SFaecher, "Fächer");
MARLET_RESOURCESTRING(SSchueler, "Schüler");
MARLET_RESOURCESTRING(SSchuelerPlural, "Schüler");
MARLET_RESOURCESTRING(SPos, "Pos");
MARLET_RESOURCESTRING(SDauer, "Dauer");
MARLET_RESOURCESTRING(SKlassenleitung, "Klassenleitung");
MARLET_RESOURCESTRING(SKlassenraum, "Klassenraum");
MARLET_RESOURCESTRING(SVLehrer, "VLehrer");
MARLET_RESOURCESTRING(SVFach, "VFach");
MARLET_RESOURCESTRING(SVRaum, "VRaum");
MARLET_RESOURCESTRING(SOriginalLehrer, "Original Lehrer");
MARLET_RESOURCESTRING(SOriginalFach, "Original Fach");
MARLET_RESOURCESTRING(SOriginalRaum, "Original Raum");
} // namespace uSite_

TZETSiteInfo* GSiteInfo = nullptr;

void ReplaceSiteInfo(TZETSiteInfo* ASiteInfo)
{
    TZETSiteInfo* old = GSiteInfo;
    GSiteInfo = ASiteInfo;
    TMarletDataAbstractObject::Release(old);
}

// Copies a file that could not be read to "<name>.bak"; a failing copy
// (a file locked by another program) is no error.
void KeepDamagedFile(const QString& AFileName)
{
    if (AFileName.isEmpty() || !QFileInfo::exists(AFileName))
        return;
    const QString backup = AFileName + QStringLiteral(".bak");
    QFile::remove(backup);
    QFile::copy(AFileName, backup);
}

} // namespace

// ---------------------------------------------------------------------------
// TZETSiteInfo

void TZETSiteInfo::FreeProperties()
{
    Release(FBesitzer);
    FBesitzer = nullptr;
    TMarletDataStorage::FreeProperties();
}

void TZETSiteInfo::InitProperties()
{
    TMarletDataStorage::InitProperties();
    FBesitzer = NewDataObject<TZETBesitzer>(this);
}

void TZETSiteInfo::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
    // Read into the existing owner, so that whoever holds it keeps a live object.
    FBesitzer = AReader.ReadDataObjectAs<TZETBesitzer>(QStringLiteral("Owner"), FBesitzer);
}

void TZETSiteInfo::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
    AWriter.WriteDataObject(QStringLiteral("Owner"), FBesitzer);
}

QString TZETSiteInfo::GetDefaultFileName() const
{
    return SiteFile();
}

// ---------------------------------------------------------------------------
// Routines

TZETSiteInfo* GetSiteInfo()
{
    return GSiteInfo;
}

void LoadSiteInfo()
{
    LoadSiteInfo(QString());
}

void LoadSiteInfo(const QString& AFileName)
{
    auto* site = NewDataObject<TZETSiteInfo>();
    site->SetFileName(AFileName.isEmpty() ? site->GetDefaultFileName() : AFileName);
    ReplaceSiteInfo(site);
    try {
        // A missing file loads nothing.
        if (!site->FileName().isEmpty())
            site->LoadFromFile(site->FileName());
    } catch (...) {
        // A damaged site file leaves the program with an empty site
        // information and no message. Saving the options writes the file
        // anew, so its content is kept beside it first.
        KeepDamagedFile(site->FileName());
        auto* empty = NewDataObject<TZETSiteInfo>();
        empty->SetFileName(site->FileName());
        ReplaceSiteInfo(empty);
    }
}

void SetStandardBezeichnungen(TZETPlan* Plan)
{
    if (!Plan || !Plan->Einstellungen())
        return;
    QStringList labels;
    for (const platform::ResString* text :
         {&uSite_::SKlasse, &uSite_::SKlassen, &uSite_::SLehrer, &uSite_::SLehrerPlural, &uSite_::SRaum,
          &uSite_::SRaeume, &uSite_::SFach, &uSite_::SFaecher, &uSite_::SSchueler, &uSite_::SSchuelerPlural,
          &uSite_::SPos, &uSite_::SDauer, &uSite_::SKlassenleitung, &uSite_::SKlassenraum, &uSite_::SVLehrer,
          &uSite_::SVFach, &uSite_::SVRaum, &uSite_::SOriginalLehrer, &uSite_::SOriginalFach, &uSite_::SOriginalRaum})
        labels.append(platform::ResStr(*text));
    TZETEinstellungen* settings = Plan->Einstellungen();
    settings->Bezeichnungen()->Clear();
    settings->SetBezeichnungen(labels);
}

void UpdateBesitzer()
{
    UpdatePlanBesitzer(nullptr);
}

void UpdatePlanBesitzer(TZETPlan* APlan)
{
    TZETPlan* plan = APlan ? APlan : GetPlan();
    TZETBesitzer* owner = plan ? plan->Besitzer() : nullptr;
    if (!owner || !GSiteInfo || owner->Name() != PlaceholderOwnerName)
        return;
    owner->Assign(GSiteInfo->Besitzer());
}

void InitializeSite()
{
    GetDataClassRegistry()->AddClass(TZETBesitzer::StaticDataClass());
    LoadSiteInfo();
}

void FinalizeSite()
{
    ReplaceSiteInfo(nullptr);
}
