#pragma once
// Records of separated values over a stream (";" by default, as German
// spreadsheet programs expect), through the text reader and writer.
// Quoted fields keep separators, line breaks and doubled quotes.
#include "foundation/MarletExceptions.h"
#include "foundation/MarletText.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

// Malformed input; the number in the message is the count of records read
// before the faulty one.
class EMarletCSVReaderError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class TMarletCSVReader
{
public:
    TMarletCSVReader(platform::TStream* AStream, bool DoDetectBOM = false, int32_t ABufferSize = 4096);
    TMarletCSVReader(platform::TStream* AStream, platform::TTextEncoding AnEncoding, bool DoDetectBOM = false,
                     int32_t ABufferSize = 4096);
    ~TMarletCSVReader();
    TMarletCSVReader(const TMarletCSVReader&) = delete;
    TMarletCSVReader& operator=(const TMarletCSVReader&) = delete;

    QChar Separator() const { return FSeparator; }
    void SetSeparator(QChar Value) { FSeparator = Value; }
    QChar Comment() const { return FComment; }
    void SetComment(QChar Value) { FComment = Value; }
    bool AllowComments() const { return FAllowComments; }
    void SetAllowComments(bool Value) { FAllowComments = Value; }
    bool IgnoreQuotes() const { return FIgnoreQuotes; }
    void SetIgnoreQuotes(bool Value) { FIgnoreQuotes = Value; }
    platform::TTextEncoding Encoding() const;

    // The next record's fields; false (and ALine empty) at the end of the
    // input. Empty lines and comment lines are skipped.
    bool ReadLine(QStringList& ALine);

private:
    enum class TCharClass { Blank, CommentMark, LineEnd, Quote, Separator, Plain };
    enum class TFieldResult { None, Field, FieldAndRecordEnd, RecordEnd, InputEnd, FieldAndInputEnd };

    TCharClass ClassOf(char16_t c) const;
    TFieldResult ReadField(QString& Token);

    std::unique_ptr<TMarletTextReader> FReader;
    QChar FSeparator = QLatin1Char(';');
    QChar FComment = QLatin1Char('#');
    bool FAllowComments = false;
    bool FIgnoreQuotes = false;
    int FRecordCount = 0;
};

class TMarletCSVWriter
{
public:
    TMarletCSVWriter(platform::TStream* AStream, bool DoWriteBOM = false, int32_t ABufferSize = 4096);
    TMarletCSVWriter(platform::TStream* AStream, platform::TTextEncoding AnEncoding, bool DoWriteBOM = false,
                     int32_t ABufferSize = 4096);
    ~TMarletCSVWriter();
    TMarletCSVWriter(const TMarletCSVWriter&) = delete;
    TMarletCSVWriter& operator=(const TMarletCSVWriter&) = delete;

    QChar Separator() const { return FSeparator; }
    void SetSeparator(QChar Value) { FSeparator = Value; }
    QChar Comment() const { return FComment; }
    void SetComment(QChar Value) { FComment = Value; }
    bool ForceQuotes() const { return FForceQuotes; }
    void SetForceQuotes(bool Value) { FForceQuotes = Value; }
    bool NoEmptyQuotes() const { return FNoEmptyQuotes; }
    void SetNoEmptyQuotes(bool Value) { FNoEmptyQuotes = Value; }
    platform::TTextEncoding Encoding() const;
    TMarletTextWriter* TextWriter() const { return FWriter.get(); }

    void WriteValue(const QString& Value);
    // Each string as a field; the record stays open.
    void WriteValues(const QStringList& Values);
    // Each string as a field, then ends the record; null does nothing.
    void WriteLine(const QStringList* ALine);
    void WriteLine(const QStringList& ALine) { WriteLine(&ALine); }
    // Ends the current record.
    void WriteLine();
    void WriteComment(const QString& S);

private:
    std::unique_ptr<TMarletTextWriter> FWriter;
    QChar FSeparator = QLatin1Char(';');
    QChar FComment = QLatin1Char('#');
    bool FForceQuotes = false;
    bool FNoEmptyQuotes = false;
    bool FFieldWritten = false;
};

namespace platform {

// One record as text: the fields written by the CSV writer (";", quotes only
// where needed) into UTF-8 without byte-order mark, no line break at the end.
QString CSVJoinLine(const QStringList& Fields);
// The first record of a text read as UTF-8 without byte-order-mark
// detection; false when the text holds none. Raises EMarletCSVReaderError.
bool CSVSplitFirstLine(const QString& Text, QStringList& Fields);

} // namespace platform
