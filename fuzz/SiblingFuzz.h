#pragma once
// The one body of the sibling storage's reader fuzz targets: whatever the
// input, the read either succeeds or raises the library's errors, a failed
// read keeps the tree it had, and a storage that read something writes it
// again and reads that back.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "tests/foundation/SiblingTestTree.h"

namespace siblingfuzz {

using namespace MarletDataStorage;
using namespace siblingtest;

using TLoad = void (TTestStorage::*)(platform::TStream&);

inline int Initialize(int* argc, char*** argv)
{
    static QCoreApplication App(*argc, *argv);
    InitializeFoundation();
    RegisterTestClasses();
    return 0;
}

inline int ReadInput(const uint8_t* data, size_t size, TLoad Load)
{
    TMarletDataPtr<TTestStorage> Tree(Create<TTestStorage>());
    Tree->AddItem(QStringLiteral("before"));
    TMarletMemoryStream Stream;
    Stream.WriteBuffer(data, int64_t(size));
    Stream.SetPosition(0);
    try {
        (Tree.get()->*Load)(Stream);
    } catch (const std::exception&) {
        if (Tree->Items->Count() != 1)
            abort();
        return 0;
    }
    platform::TMemoryStream Again;
    try {
        Tree->SaveToBinStream(Again);
    } catch (const EMarletDataObjectWriterError&) {
        return 0;
    }
    TMarletDataPtr<TTestStorage> Copy(Create<TTestStorage>());
    Again.SetPosition(0);
    Copy->LoadFromBinStream(Again);
    if (Copy->Items->Count() != Tree->Items->Count())
        abort();
    return 0;
}

} // namespace siblingfuzz
