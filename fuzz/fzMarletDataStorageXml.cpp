// Feeds arbitrary bytes to the sibling storage's XML reader.
#include "fuzz/SiblingFuzz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return siblingfuzz::Initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return siblingfuzz::ReadInput(data, size, &siblingtest::TTestStorage::LoadFromXmlStream);
}
