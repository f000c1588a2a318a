// Feeds arbitrary bytes to the statistics bag's JSON reader (the ".sc" file
// of the year). A text that cannot be read must leave the bag as it was;
// one that was read must give the same bag again from its own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletExceptions.h"
#include "plan/PlanInit.h"
#include "plan/uStatistikLib.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    InitializePlan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TZETStatisticBag bag;
    bag.FromJsonText(QStringLiteral("{\"statistic\":\"changes\",\"changes\":[]}"));
    const QString before = bag.ToJsonText();
    try {
        bag.FromJsonText(text);
    } catch (const EMarletException&) {
        if (bag.ToJsonText() != before)
            abort();
        return 0;
    }
    const QString read = bag.ToJsonText();
    TZETStatisticBag again;
    try {
        again.FromJsonText(read);
    } catch (const EMarletException&) {
        abort();
    }
    if (again.ToJsonText() != read)
        abort();
    return 0;
}
