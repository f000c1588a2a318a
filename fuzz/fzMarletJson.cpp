// Feeds arbitrary bytes to the JSON parsers. Whatever parses must write
// itself as ASCII bytes that parse again into the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/MarletJson.h"

// Parses the input once with the UTF-8 flag off and once with it on, and checks each accepted
// value's size estimate, its reparsed text and its clone against the bytes it writes. A last pass
// parses into an existing object instead.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool utf8 : {false, true}) {
        try {
            const auto value = TMarletJSONObject::ParseJSONValue(bytes, 0, utf8);
            if (!value)
                continue;
            const QByteArray written = value->ToByteArray();
            if (written.size() > value->EstimatedByteSize())
                abort();
            (void)value->ToString();
            // False in both rounds: the written bytes are ASCII, so the UTF-8 flag has nothing to
            // decode.
            const auto again = TMarletJSONObject::ParseJSONValue(written, 0, false);
            if (!again || again->ToByteArray() != written)
                abort();
            std::unique_ptr<TMarletJSONValue> copy(value->Clone());
            if (copy->ToByteArray() != written)
                abort();
        } catch (const EMarletJSONError&) {
        }
    }
    try {
        TMarletJSONObject object;
        object.Parse(bytes, 0);
        (void)object.ToString();
    } catch (const EMarletJSONError&) {
    }
    return 0;
}
