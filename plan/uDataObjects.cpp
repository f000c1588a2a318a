#include "plan/uDataObjects.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <unordered_map>

#include <QFileInfo>

#include <zip.h>

#include <memory>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletIO.h"
#include "foundation/PlatformMemory.h"

namespace {

const char* const SZipOpenError = "Die Datei \"%1\" ist kein gültiges Zip-Archiv (%2).";
const char* const SZipEmpty = "Das Zip-Archiv \"%1\" enthält keine Plandatei.";
const char* const SZipEntryTooLarge = "Der Eintrag \"%2\" im Zip-Archiv \"%1\" ist zu groß.";
const char* const SZipReadError = "Der Eintrag \"%2\" im Zip-Archiv \"%1\" kann nicht gelesen werden (%3).";
const char* const SZipWriteError = "Das Zip-Archiv \"%1\" kann nicht geschrieben werden (%2).";

QString Text(const char* AText)
{
    return QString::fromUtf8(AText);
}

struct TZipCloser
{
    void operator()(zip_t* AZip) const { zip_discard(AZip); }
};
struct TZipFileCloser
{
    void operator()(zip_file_t* AFile) const { zip_fclose(AFile); }
};

QString ZipErrorText(int AnErrorCode)
{
    zip_error_t error;
    zip_error_init_with_code(&error, AnErrorCode);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// The entry name of a zipped plan file: the file's name without folder and
// without its last extension ("Schule.tesmar.zip" holds "Schule.tesmar").
QString ZipEntryName(const QString& AZipFileName)
{
    const QString name = QFileInfo(AZipFileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

// ---------------------------------------------------------------------------
// TZETDataObject

void TZETDataObject::SetCustomID(const QString& Value)
{
    if (FCustomID == Value)
        return;
    FCustomID = Value;
    Change();
}

void TZETDataObject::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETDataObject*>(AnObject);
    if (!source)
        return;
    SetCustomID(source->CustomID());
    auto* root = DataCast<TMarletDataStorage>(RootOwner());
    auto* sourceRoot = DataCast<TMarletDataStorage>(source->RootOwner());
    if (root && sourceRoot)
        root->SetFileVersion(sourceRoot->FileVersion());
}

void TZETDataObject::Change()
{
    // Objects outside a storage, and objects of a storage that is loading
    // or playing back, keep their stamps and report nothing upward.
    auto* root = DataCast<TMarletDataStorage>(RootOwner());
    if (!root || root->IsChangeTrackingLocked())
        return;
    TMarletDataObject::Change();
}

void TZETDataObject::InitProperties()
{
    TMarletDataObject::InitProperties();
    FCustomID.clear();
    FTag = 0;
}

void TZETDataObject::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    auto* other = ExchangePartner<TZETDataObject>(AnOther);
    if (!other)
        return;
    TMarletDataObject::ExchangeContent(AnOther);
    // The tag is no part of what is read: it stays.
    std::swap(FCustomID, other->FCustomID);
}

void TZETDataObject::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    FCustomID = AReader.ReadString(QStringLiteral("CID"), QString());
}

void TZETDataObject::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    AWriter.WriteString(QStringLiteral("CID"), FCustomID, QString());
}

// ---------------------------------------------------------------------------
// TZETDataList

TZETDataObject* TZETDataList::GetZETItem(int32_t Index) const
{
    TMarletDataObject* item = GetItem(Index);
    auto* result = DataCast<TZETDataObject>(item);
    if (item && !result)
        throw EMarletDataObjectError(QStringLiteral("Ungültige Typumwandlung: %1 ist kein TZETDataObject.")
                                         .arg(item->GetPublicClassName()));
    return result;
}

namespace uDataObjects_ {

// Counts the registrations, so that a remembered look-up knows it is stale.
std::atomic<uint32_t> ListItemClassesChanged{1};

std::unordered_map<TMarletDataClass, TMarletDataClass>& ListItemClasses()
{
    static std::unordered_map<TMarletDataClass, TMarletDataClass> table;
    return table;
}

} // namespace uDataObjects_

void RegisterZETListItemClass(TMarletDataClass AListClass, TMarletDataClass AnItemClass)
{
    uDataObjects_::ListItemClasses()[AListClass] = AnItemClass;
    uDataObjects_::ListItemClassesChanged.fetch_add(1, std::memory_order_relaxed);
}

TMarletDataClass ZETListItemClass(TMarletDataClass AListClass)
{
    // Every list asks as it is made: a loading plan makes runs of lists of
    // one class, a plan entry sixteen lists of seven classes in turn. The
    // answers of this thread stand in a small table by list class and serve
    // again until a registration changes the registered table.
    struct TLast
    {
        TMarletDataClass List = nullptr;
        TMarletDataClass Item = nullptr;
        uint32_t Generation = 0;
    };
    thread_local std::array<TLast, 32> last;
    TLast& slot = last[(reinterpret_cast<uintptr_t>(AListClass) >> 4) % last.size()];
    const uint32_t generation = uDataObjects_::ListItemClassesChanged.load(std::memory_order_relaxed);
    if (slot.List == AListClass && slot.Generation == generation && AListClass)
        return slot.Item;
    const auto& table = uDataObjects_::ListItemClasses();
    const auto found = table.find(AListClass);
    slot = {AListClass, found == table.end() ? nullptr : found->second, generation};
    return slot.Item;
}

void TZETDataList::InitProperties()
{
    TMarletDataList::InitProperties();
    if (!ItemClass())
        SetItemClass(ZETListItemClass(DataClass()));
}

TZETDataObject* TZETDataList::FindCustomID(const QString& ACustomID) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        auto* item = DataCast<TZETDataObject>(GetItem(i));
        if (item && item->CustomID() == ACustomID)
            return item;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// TZETDataStorage

void TZETDataStorage::LoadFromZipFile(const QString& AZipFileName)
{
    if (AZipFileName.isEmpty() || !QFileInfo::exists(AZipFileName))
        return;

    int errorCode = 0;
    std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open(QFile::encodeName(AZipFileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &errorCode));
    if (!archive)
        throw EZETZipError(Text(SZipOpenError).arg(AZipFileName, ZipErrorText(errorCode)));

    // An archive without a plan is not a plan: say so instead of leaving
    // the old plan open as if the file had loaded.
    if (zip_get_num_entries(archive.get(), 0) < 1)
        throw EZETZipError(Text(SZipEmpty).arg(AZipFileName));

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), 0, 0, &stat) != 0)
        throw EZETZipError(Text(SZipOpenError).arg(AZipFileName, QString::fromLocal8Bit(zip_strerror(archive.get()))));
    const QString entryName = QString::fromUtf8(stat.name ? stat.name : "");
    const bool knowsSizes = (stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE);
    if (!knowsSizes || stat.size > uint64_t(MaxZipEntrySize)
        || (stat.comp_size > 0 && stat.size / stat.comp_size > uint64_t(MaxZipRatio))
        || (stat.comp_size == 0 && stat.size > 0))
        throw EZETZipError(Text(SZipEntryTooLarge).arg(AZipFileName, entryName));

    std::unique_ptr<zip_file_t, TZipFileCloser> entry(zip_fopen_index(archive.get(), 0, 0));
    if (!entry)
        throw EZETZipError(Text(SZipReadError).arg(AZipFileName, entryName,
                                                   QString::fromLocal8Bit(zip_strerror(archive.get()))));

    // Read no more than the directory promised: a lying directory cannot
    // make the entry grow past the cap.
    QByteArray content;
    platform::ResizeForFilling(content, qsizetype(stat.size));
    int64_t total = 0;
    while (total < int64_t(stat.size)) {
        const zip_int64_t n = zip_fread(entry.get(), content.data() + total, stat.size - uint64_t(total));
        if (n < 0)
            throw EZETZipError(Text(SZipReadError).arg(AZipFileName, entryName,
                                                       QString::fromLocal8Bit(zip_file_strerror(entry.get()))));
        if (n == 0)
            break;
        total += n;
    }
    if (total != int64_t(stat.size))
        throw EZETZipError(Text(SZipReadError).arg(AZipFileName, entryName, QStringLiteral("unvollständig")));
    entry.reset();
    archive.reset();

    LoadFromXMLDocument(std::move(content));
}

void TZETDataStorage::SaveToZipFile(const QString& AZipFileName)
{
    TMarletMemoryStream stream;
    SaveToXMLStream(stream);
    const QByteArray document = stream.ToByteArray();

    // libzip writes the archive to a temporary file and renames it over the
    // old one on close, so a failed save leaves the old file whole.
    int errorCode = 0;
    std::unique_ptr<zip_t, TZipCloser> archive(
        zip_open(QFile::encodeName(AZipFileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
    if (!archive)
        throw EZETZipError(Text(SZipWriteError).arg(AZipFileName, ZipErrorText(errorCode)));
    auto fail = [&]() {
        const QString why = QString::fromLocal8Bit(zip_strerror(archive.get()));
        throw EZETZipError(Text(SZipWriteError).arg(AZipFileName, why));
    };

    zip_source_t* data = zip_source_buffer(archive.get(), document.constData(), zip_uint64_t(document.size()), 0);
    if (!data)
        fail();
    const QByteArray entryName = ZipEntryName(AZipFileName).toUtf8();
    const zip_int64_t index = zip_file_add(archive.get(), entryName.constData(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(data);
        fail();
    }
    if (zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 9) != 0)
        fail();
    // The entry's time is the program clock's, not the system's: a fixed
    // clock gives the same archive byte for byte.
    const time_t stamp = time_t(platform::Clock::CurrentMSecsSinceEpoch() / 1000);
    if (zip_file_set_mtime(archive.get(), zip_uint64_t(index), stamp, 0) != 0)
        fail();
    if (zip_close(archive.get()) != 0)
        fail();
    archive.release();
}

void InitializeDataObjectsUnit()
{
    TMarletDataClassRegistry* registry = GetDataClassRegistry();
    registry->AddClass(TZETDataList::StaticDataClass());
    registry->AddClass(TZETDataStorage::StaticDataClass());
}

void FinalizeDataObjectsUnit()
{
    TMarletDataClassRegistry* registry = GetDataClassRegistry();
    registry->RemoveClass(TZETDataStorage::StaticDataClass());
    registry->RemoveClass(TZETDataList::StaticDataClass());
}
