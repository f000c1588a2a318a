// Feeds arbitrary bytes to the update-information reader: a document is
// either read (and then written and read back to the same values) or raises
// the update error.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

#include "foundation/FoundationInit.h"
#include "remote/MarletUpdate.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    InitializeFoundation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TMarletUpdateInfo info;
    try {
        info.LoadFromBytes(bytes);
    } catch (const EMarletUpdateError&) {
        return 0;
    }
    TMarletUpdateInfo back;
    back.LoadFromBytes(info.SaveToBytes());
    if (back.SetupSize != info.SetupSize)
        __builtin_trap();
    return 0;
}
