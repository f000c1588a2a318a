#include <QFile>
#include <QFileInfo>

#include "foundation/TesmarPaths.h"
#include "printing/uDruckformate.h"
#include "printing/uListenDruckformate.h"

namespace uDruckformate_Storage_ {

TZETDruckformate* gDruckformate = nullptr;

// Keeps a copy of a file that could not be read beside it, so that the
// next save of the built-in formats loses none of it. A copy from an
// earlier failure is replaced.
QString KeepDamagedFile(const QString& AFileName)
{
    const QString backup = AFileName + QStringLiteral(".bak");
    QFile::remove(backup);
    if (!QFile::copy(AFileName, backup))
        return {};
    return backup;
}

} // namespace uDruckformate_Storage_

void TZETDruckformate::FreeProperties()
{
    druckformat_detail::FreeOwned(FFormate);
    TMarletDataStorage::FreeProperties();
}

void TZETDruckformate::InitProperties()
{
    TMarletDataStorage::InitProperties();
    FDataformatVersion = QString::fromLatin1(ZETDruckformatRelease);
    FFormate = NewDataList<TZETDruckformatliste>(this, true);
}

void TZETDruckformate::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
    // Read before the list: the formats compare the release of the file
    // they come from while they are read.
    FDataformatVersion = AReader.ReadString(QStringLiteral("DataformatRelease"), QString());
    AReader.ReadDataList(QStringLiteral("Formate"), FFormate);
}

void TZETDruckformate::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
    // What is written is always this program's release, whatever was read.
    AWriter.WriteString(QStringLiteral("DataformatRelease"), QString::fromLatin1(ZETDruckformatRelease));
    AWriter.WriteDataList(QStringLiteral("Formate"), FFormate);
}

QString TZETDruckformate::GetDefaultFileName() const
{
    return OndoPrintFormatFile();
}

QString TZETDruckformate::GetTemplateFileName() const
{
    return FTemplateFileName.isEmpty() ? OndoPrintFormatTemplate() : FTemplateFileName;
}

bool TZETDruckformate::IsReleasing() const
{
    return HasState(TMarletDataStorageStateItem::dssClearing);
}

void TZETDruckformate::LoadFromFile(const QString& AFileName)
{
    const QString source = QFileInfo::exists(AFileName) ? AFileName : GetTemplateFileName();
    if (!AFileName.isEmpty() && !QFileInfo::exists(source)) {
        // Neither the user's file nor the template: the built-in formats,
        // so that printing works on a fresh installation; the next save
        // writes the user's file.
        Clear();
        CreateBuiltInDruckformate(FFormate);
        SetFileName(AFileName);
        SetModified(false);
        return;
    }
    try {
        TMarletDataStorage::LoadFromFile(AFileName);
    } catch (const EMarletException& E) {
        // The file stays as it is; a copy beside it keeps it from the next
        // save, and the built-in formats stand in so that printing works.
        const QString backup = uDruckformate_Storage_::KeepDamagedFile(source);
        Clear();
        CreateBuiltInDruckformate(FFormate);
        SetFileName(AFileName);
        SetModified(false);
        const QString kept = backup.isEmpty()
            ? QString()
            : QStringLiteral(" Sie wurde als \"%1\" aufbewahrt.").arg(backup);
        throw EMarletDataObjectReaderError(
            QStringLiteral("Die Druckformatdatei \"%1\" kann nicht gelesen werden.%2 "
                           "Es gelten die mitgelieferten Druckformate.\n%3")
                .arg(source, kept, E.Message()));
    }
}

TZETDruckformate* GetDruckformate()
{
    return uDruckformate_Storage_::gDruckformate;
}

void InitializeDruckformate()
{
    if (uDruckformate_Storage_::gDruckformate)
        return;
    RegisterDruckformatKlassen();
    uDruckformate_Storage_::gDruckformate = NewDataObject<TZETDruckformate>();
}

void FinalizeDruckformate()
{
    TMarletDataAbstractObject::Release(uDruckformate_Storage_::gDruckformate);
    uDruckformate_Storage_::gDruckformate = nullptr;
}
