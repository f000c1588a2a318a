// Feeds arbitrary bytes to the RSS reader: a document is either read into a
// channel or raises the reader's error.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

#include "foundation/FoundationInit.h"
#include "remote/MarletRss.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    InitializeFoundation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TMarletRssReader reader;
    try {
        const auto channel = reader.ParseBytes(bytes);
        if (!channel)
            __builtin_trap();
        for (const auto& item : channel->Items)
            if (!item)
                __builtin_trap();
    } catch (const EMarletRssParserError&) {
    }
    return 0;
}
