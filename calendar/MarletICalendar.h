#pragma once
// A small iCalendar model (RFC 5545): a document with a flat list of
// components, read from and written to text files. It knows the properties
// the plan calendar needs and one private property for lesson-free days.
// Date-times in the model are local clock times (day numbers); the reader
// converts UTC and zoned times of a file into the local zone, the writer
// writes local times as floating times and time stamps in UTC.
#include <QByteArray>
#include <QString>

#include <cstdint>

#include "foundation/MarletClasses.h"
#include "foundation/MarletLists.h"

namespace platform {
class TStream;
}

enum class TMarletICalendarEventType : uint8_t { etEvent = 0, etJournal = 1, etTodo = 2, etFreeBusy = 3 };

// "Invalid iCalendar format!"
QString SMarletICalendarInvalidFormat();

class EMarletICalendarError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class TMarletICalendarEvent : public TMarletObject
{
public:
    QString Attach;
    // One text, not split at commas.
    QString Categories;
    // The CLASS property.
    QString Classes;
    QString Comment;
    double Created = 0;
    double DateEnd = 0;
    double DateStamp = 0;
    double DateStart = 0;
    QString Description;
    TMarletICalendarEventType EventType = TMarletICalendarEventType::etEvent;
    // Read: the start was a DATE value. Written: both ends go out as DATE
    // values (as they do when both lie at midnight).
    bool FullTime = false;
    double LastModified = 0;
    QString Location;
    // The private property "X-TESMAR-NOLESSONS".
    bool NoLessons = false;
    uint8_t Priority = 0;
    QString Status;
    QString Summary;
    QString UID;
    QString URL;
    // The private property "X-TESMAR-CLASS": the GUID text of a class.
    QString TesmarClass;
    // The RRULE value as it stands; the model does not expand it.
    QString RecurrenceRule;
};

class TMarletICalendarEventList : public TMarletArrayList
{
public:
    TMarletICalendarEventList() : TMarletArrayList(true) {}
    TMarletICalendarEvent* GetItem(int32_t Index) const override;
    void SetItem(int32_t Index, TMarletObject* AnItem) override;
};

class TMarletICalendar
{
public:
    TMarletICalendar();
    explicit TMarletICalendar(const QString& FileName);
    ~TMarletICalendar();
    TMarletICalendar(const TMarletICalendar&) = delete;
    TMarletICalendar& operator=(const TMarletICalendar&) = delete;

    TMarletICalendarEventList* Events() const { return FEvents.get(); }
    const QString& ProductIdentifier() const { return FProductIdentifier; }
    void SetProductIdentifier(const QString& Value) { FProductIdentifier = Value; }
    const QString& Version() const { return FVersion; }
    void SetVersion(const QString& Value) { FVersion = Value; }
    // Components of the last read that could not be read (a damaged date,
    // a start missing) and were left out.
    int32_t Skipped() const { return FSkipped; }
    void SetSkipped(int32_t Value) { FSkipped = Value; }

    // A missing file leaves the calendar as it is; else the events are
    // replaced by the file's. AFileType names the encoding ("UTF8",
    // "UTF8BOM", "ANSI", "ASCII", "UNICODE", "BIGENDIAN",
    // "BigEndianUnicode"; any other name reads UTF-8).
    void LoadFromFile(const QString& FileName, const QString& AFileType = QString());
    // Written completely or not at all: the old file stays until the new one
    // is complete.
    void SaveToFile(const QString& FileName) const;

    // The same over bytes in memory.
    void LoadFromBytes(const QByteArray& AData, const QString& AFileType = QString());
    QByteArray SaveToBytes() const;

    // Files larger than this are refused before they are read.
    static constexpr int64_t MaxFileSize = 64 * 1024 * 1024;

private:
    std::unique_ptr<TMarletICalendarEventList> FEvents;
    QString FProductIdentifier;
    QString FVersion;
    int32_t FSkipped = 0;
};

class TMarletICalendarReader
{
public:
    TMarletICalendarReader(platform::TStream& AFileStream, TMarletICalendar* ACalendar, const QString& AFileType);
    // Appends every component of the stream to the calendar's events.
    void Read();

    // The same for bytes in memory.
    static void ReadBytes(const QByteArray& AData, TMarletICalendar* ACalendar, const QString& AFileType);

private:
    platform::TStream& FStream;
    TMarletICalendar* FCalendar;
    QString FFileType;
};

class TMarletICalendarWriter
{
public:
    TMarletICalendarWriter(platform::TStream& AFileStream, const TMarletICalendar* ACalendar);
    void Write();

    static QByteArray WriteBytes(const TMarletICalendar* ACalendar);

private:
    platform::TStream& FStream;
    const TMarletICalendar* FCalendar;
};
