/*
 * Supplies the options that plan logic reads, with built-in defaults for each. An application
 * installs its own object derived from TPlanOptions through SetPlanOptions; the virtual methods it
 * does not override keep the defaults given here. Code that reads an option goes through
 * PlanOptions each time and so sees a newly installed object at once.
 */
#include "plan/PlanOptions.h"

#include <iterator>

namespace {

platform::TPlanOptions* GPlanOptions = nullptr;

} // namespace

namespace platform {

TPlanOptions::~TPlanOptions() = default;

QString TPlanOptions::DetailsSeparator() const
{
    return QStringLiteral(", ");
}

QString TPlanOptions::NeueAenderungKennzeichen() const
{
    return QStringLiteral("*");
}

TZETNeueAenderungAb TPlanOptions::NeueAenderungAb() const
{
    return TZETNeueAenderungAb::ncToday;
}

TZETDateTime TPlanOptions::LastPublishing() const
{
    return 0;
}

QString TPlanOptions::NamePatternHeader() const
{
    return QString();
}

QString TPlanOptions::NamePatternCell() const
{
    return QString();
}

TZETDurationDisplayFormat TPlanOptions::DurationDisplayFormat() const
{
    return TZETDurationDisplayFormat::diEventHours;
}

int32_t TPlanOptions::MaxPlaneintraege() const
{
    return 1000000;
}

bool TPlanOptions::SplitLessonBlock() const
{
    return true;
}

bool TPlanOptions::VKlassenverbandBeachten() const
{
    return false;
}

TZETDisplayLehrerIst TPlanOptions::DisplayLehrerIst() const
{
    return TZETDisplayLehrerIst::liDefault;
}

bool TPlanOptions::ShowKursdetails() const
{
    return false;
}

uint8_t TPlanOptions::Skin() const
{
    return 0;
}

uint8_t TPlanOptions::ColorScheme() const
{
    return 0;
}

QList<int32_t> TPlanOptions::SchedulerColors() const
{
    return DefaultSchedulerColors();
}

// There is no list by default, so callers must be ready for nullptr.
TZETDetailkalenderListe* TPlanOptions::Detailkalender() const
{
    return nullptr;
}

// Builds a new list on each call, which the caller may change freely. Repeated colours are kept,
// so that each of the 50 entries stays at its position.
QList<int32_t> DefaultSchedulerColors()
{
    // 0xFF000016 is the system colour of three-dimensional light edges.
    static const uint32_t colours[] = {
        0xF1DBCD,
        0xFFFFFF,
        0x4F4F2F,
        0x0045FF,
        0xFF00FF,
        0x8FCCFF,
        0x80FFFF,
        0x4F4F2F,
        0x3C14DC,
        0x567821,
        0x80FFFF,
        0x007700,
        0xD1CE00,
        0x8C5C40,
        0xDBBFA6,
        0xFFFFFF,
        0xBEFEBC,
        0xC0C0C0,
        0xC08000,
        0xFF0000,
        0xEAAE8A,
        0xFD8668,
        0xF8E6D6,
        0x6FECC4,
        0x00F2F2,
        0x0000FF,
        0x80FF80,
        0x008000,
        0xFF000016,
        0xC0C0C0,
        0xFF000016,
        0x0082A8,
        0x00F2F2,
        0xFF80FF,
        0xC08000,
        0xC0C0C0,
        0x3C14DC,
        0x00F2F2,
        0xFF000016,
        0xCD0000,
        0x7AA0FF,
        0xFF000016,
        0xCDFAFF,
        0x2FFFAD,
        0x3C14DC,
        0x3C14DC,
        0x578B2E,
        0xC26B01,
        0xFF0000,
        0xFF6600,
    };
    QList<int32_t> result;
    result.reserve(int(std::size(colours)));
    // The table is unsigned because 0xFF000016 does not fit into int32_t; the cast keeps its bits
    // and gives -16777194.
    for (uint32_t colour : colours)
        result.append(static_cast<int32_t>(colour));
    return result;
}

// Only the pointer is stored, so the object must live until another one or nullptr is installed.
void SetPlanOptions(TPlanOptions* AnOptions)
{
    GPlanOptions = AnOptions;
}

// Never returns nullptr: without an installed object it gives the defaults, created on first use.
TPlanOptions* PlanOptions()
{
    static TPlanOptions defaults;
    return GPlanOptions ? GPlanOptions : &defaults;
}

} // namespace platform
