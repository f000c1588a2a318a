// Feeds arbitrary bytes to the plan reader as the entry of a zipped plan
// file: the target packs the input into the archive itself, so that the
// plan behind the container is what gets mutated (zipped input from the
// fuzzer almost never passes the archive's CRC check). A file that fails to
// load must give the open plan back as it was; one that loads must save
// and load again.
#include <zip.h>

#include "foundation/FoundationInit.h"
#include "fuzz/FuzzPlans.h"
#include "plan/PlanInit.h"

namespace fzPlandatenZipped_ {

// The input as the one entry "plan.tesmar" of the archive AName, stored
// without compression.
bool WriteArchive(const QString& AName, const uint8_t* AData, size_t ASize)
{
    QFile::remove(AName);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(AName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    zip_source_t* source = zip_source_buffer(archive, AData, zip_uint64_t(ASize), 0);
    const zip_int64_t index = source ? zip_file_add(archive, "plan.tesmar", source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace fzPlandatenZipped_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    fuzzplans::EditedPlanFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString name = fuzzplans::EditedPlanFolder().Dir.filePath(QStringLiteral("plan.tesmar.zip"));
    if (!fzPlandatenZipped_::WriteArchive(name, data, size))
        return 0;
    return fuzzplans::LoadPlanFile(name);
}
