// One teacher's school year of lessons (40 weeks, 6 lessons on 5 days: 1,200
// events with title, place, description, category, class and UID) written
// as an iCalendar file and read back by our reader, against libical parsing
// the same file in the same run. The counter "ratio" is our write plus read
// time over libical's parse time; "ratio_read" our read alone.
#include <benchmark/benchmark.h>

#include <libical/ical.h>

#include <chrono>

#include "calendar/MarletICalendar.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletGuid.h"

namespace {

// Fills the calendar with fixed data apart from the UIDs, which are new on each run.
void FillTeacherYear(TMarletICalendar& ACal)
{
    static const char* const subjects[] = {"Mathematik", "Physik", "Informatik", "Mathematik Förderkurs"};
    static const char* const classes[] = {"5a", "6b", "7c", "8a", "9b", "10c"};
    const double firstMonday = platform::EncodeDate(2027, 8, 16);
    for (int week = 0; week < 40; ++week)
        for (int day = 0; day < 5; ++day)
            for (int slot = 0; slot < 6; ++slot) {
                auto* e = new TMarletICalendarEvent;
                // Dates are day numbers, and day stops at 4, so weekends stay free: week 1, day 0
                // is seven days after the first Monday.
                const double date = firstMonday + week * 7 + day;
                // Minutes since midnight as a fraction of a day. Slots are 50 minutes apart and
                // lessons last 45: slot 0 starts at 8:00, slot 5 at 480 + 250 = 730 minutes, which
                // is 12:10.
                const double start = date + (8 * 60 + slot * 50) / 1440.0;
                e->DateStart = start;
                e->DateEnd = start + 45 / 1440.0;
                // Running number from 0 to 1199 that picks subject, class and room by remainder;
                // the last lesson has 39 * 30 + 4 * 6 + 5 = 1199.
                const int n = week * 30 + day * 6 + slot;
                e->Summary = QStringLiteral("%1, Klasse %2").arg(QString::fromUtf8(subjects[n % 4]),
                                                                 QLatin1String(classes[n % 6]));
                // The semicolon here, the comma in the title and the line break in the description
                // must be escaped in iCalendar text, so writer and reader have that work on every
                // event.
                e->Location = QStringLiteral("Raum %1; Haus B").arg(100 + n % 40);
                e->Description = QStringLiteral("Unterricht nach Plan\r\nLehrkraft: Müller");
                e->Categories = QStringLiteral("Unterricht");
                // The class number is padded with zeros to twelve digits, so n = 7 ends in
                // 000000000001. Six different values occur, in step with the class names.
                e->TesmarClass = QStringLiteral("{11111111-2222-3333-4444-%1}").arg(n % 6, 12, 10, QLatin1Char('0'));
                e->UID = TMarletGuid::NewGuid().ToString();
                ACal.Events()->Add(e);
            }
}

void BM_MarletICalendar_TeacherYear(benchmark::State& state)
{
    TMarletICalendar source;
    FillTeacherYear(source);
    double writeSeconds = 0;
    double readSeconds = 0;
    double libicalSeconds = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        // The four time stamps bound the write, our read and libical's parse, the last two on the
        // same image.
        const auto t0 = std::chrono::steady_clock::now();
        const QByteArray image = source.SaveToBytes();
        const auto t1 = std::chrono::steady_clock::now();
        TMarletICalendar back;
        back.LoadFromBytes(image);
        benchmark::DoNotOptimize(back.Events()->GetCount());
        const auto t2 = std::chrono::steady_clock::now();
        // libical expects a zero-terminated string, which constData() of a QByteArray provides.
        icalcomponent* root = icalparser_parse_string(image.constData());
        benchmark::DoNotOptimize(root);
        const auto t3 = std::chrono::steady_clock::now();
        // Checked after t3, so it adds to none of the three sums. Only the number of events is
        // compared, not their contents.
        if (!root || back.Events()->GetCount() != source.Events()->GetCount())
            state.SkipWithError("the file did not read back");
        // The parsed tree belongs to the caller; it is released outside the timed spans.
        icalcomponent_free(root);
        writeSeconds += std::chrono::duration<double>(t1 - t0).count();
        readSeconds += std::chrono::duration<double>(t2 - t1).count();
        libicalSeconds += std::chrono::duration<double>(t3 - t2).count();
        bytes = image.size();
    }
    // Counts each image once per iteration, although it is written and then parsed twice.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["events"] = double(source.Events()->GetCount());
    state.counters["ratio"] = libicalSeconds > 0 ? (writeSeconds + readSeconds) / libicalSeconds : 0;
    state.counters["ratio_read"] = libicalSeconds > 0 ? readSeconds / libicalSeconds : 0;
    state.counters["write_ms"] = 1000 * writeSeconds / double(state.iterations());
    state.counters["read_ms"] = 1000 * readSeconds / double(state.iterations());
    state.counters["libical_ms"] = 1000 * libicalSeconds / double(state.iterations());
}

// The number of iterations is left to the library, hence the averages divide by
// state.iterations(). The reported time covers the whole loop body, including libical and the
// check.
BENCHMARK(BM_MarletICalendar_TeacherYear)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
