// Feeds arbitrary bytes to the iCalendar reader, under each file type. What
// it reads must write itself again and read back as the same events: as
// many, with the same titles and starts, none of them skipped.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "calendar/MarletICalendar.h"
#include "foundation/FoundationInit.h"

namespace {

// The writer puts a blank where a text held a control character.
QString Written(QString AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText[i].unicode();
        const bool lineBreak = c == u'\r' && i + 1 < AText.size() && AText[i + 1] == QLatin1Char('\n');
        if (lineBreak) {
            ++i;
            continue;
        }
        if (c < 0x20 && c != u'\t')
            AText[i] = QLatin1Char(' ');
    }
    return AText;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first byte picks the file type, so that every decoder is fed.
    static const char* const types[] = {"UTF8", "ANSI", "ASCII", "UNICODE", "BIGENDIAN"};
    const char* type = size > 0 ? types[data[0] % 5] : "UTF8";
    TMarletICalendar calendar;
    try {
        calendar.LoadFromBytes(bytes, QString::fromLatin1(type));
    } catch (const EMarletICalendarError&) {
        return 0;
    }
    const QByteArray image = calendar.SaveToBytes();
    TMarletICalendar again;
    try {
        again.LoadFromBytes(image, QStringLiteral("UTF8"));
    } catch (const EMarletICalendarError&) {
        abort();
    }
    if (again.Skipped() != 0 || again.Events()->GetCount() != calendar.Events()->GetCount())
        abort();
    for (int32_t i = 0; i < calendar.Events()->GetCount(); ++i) {
        const TMarletICalendarEvent* a = calendar.Events()->GetItem(i);
        const TMarletICalendarEvent* b = again.Events()->GetItem(i);
        if (Written(a->Summary) != b->Summary || a->EventType != b->EventType)
            abort();
        // Starts are whole seconds; the writer rounds to them.
        if (std::llabs(std::llround(a->DateStart * 86400.0) - std::llround(b->DateStart * 86400.0)) > 1)
            abort();
    }
    return 0;
}
