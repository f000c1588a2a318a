/*
 * Reads and writes CSV records over the text reader and writer. On reading, ClassOf sorts each
 * character into a class, ReadField runs a state machine over the classes until a field, a record
 * or the input ends, and ReadLine gathers the fields of one record. The reader's position in the
 * stream is the only link between ReadField calls, since each starts again in the Start state. On
 * writing, FFieldWritten carries over from one WriteValue to the next and decides whether a
 * separator is due, until WriteLine resets it.
 */
#include "foundation/MarletCSV.h"

#include "foundation/MarletIO.h"

namespace {

QString SMissingQuoteAtStart()
{
    return QStringLiteral("Falsches CSV-Format: Fehlendes Begrenzungszeichen am Feldanfang in Zeile %1.");
}

QString SMissingSeparatorAfterQuote()
{
    return QStringLiteral("Falsches CSV-Format: Fehlendes Trennzeichen nach Begrenzungszeichen in Zeile %1.");
}

QString SMissingSeparator()
{
    return QStringLiteral("Falsches CSV-Format: Fehlendes Trennzeichen in Zeile %1.");
}

// AfterQuote means a quote was met inside a quoted field and may be the closing one or the first
// of a doubled pair. AfterBlank means the field is closed and blanks followed.
enum class TState { Start, Plain, Quoted, AfterQuote, AfterBlank, Comment };

} // namespace

// ---------------------------------------------------------------------------
// TMarletCSVReader

TMarletCSVReader::TMarletCSVReader(platform::TStream* AStream, bool DoDetectBOM, int32_t ABufferSize)
    : FReader(std::make_unique<TMarletTextReader>(AStream, DoDetectBOM, ABufferSize))
{
}

TMarletCSVReader::TMarletCSVReader(platform::TStream* AStream, platform::TTextEncoding AnEncoding,
                                   bool DoDetectBOM, int32_t ABufferSize)
    : FReader(std::make_unique<TMarletTextReader>(AStream, AnEncoding, DoDetectBOM, ABufferSize))
{
}

TMarletCSVReader::~TMarletCSVReader() = default;

platform::TTextEncoding TMarletCSVReader::Encoding() const
{
    return FReader->Encoding();
}

// The order of the tests decides when a character fits several classes. The separator comes before
// the control characters, so a tab can be the separator and is a blank otherwise. The comment mark
// wins over quote and separator, and with FIgnoreQuotes a quote is plain text.
TMarletCSVReader::TCharClass TMarletCSVReader::ClassOf(char16_t c) const
{
    if (c == 32)
        return TCharClass::Blank;
    if (FAllowComments && c == FComment.unicode())
        return TCharClass::CommentMark;
    if (c == '\n' || c == '\r')
        return TCharClass::LineEnd;
    if (!FIgnoreQuotes && c == '"')
        return TCharClass::Quote;
    if (c == FSeparator.unicode())
        return TCharClass::Separator;
    if (c < 21)
        return TCharClass::Blank;
    return TCharClass::Plain;
}

TMarletCSVReader::TFieldResult TMarletCSVReader::ReadField(QString& Token)
{
    Token.clear();
    TState state = TState::Start;
    // A quoted field followed by a comment on the same line is still a field.
    bool heldField = false;
    // Throws, so the break after each call is never reached; ReadLine clears the partial record
    // and passes the exception on.
    auto fail = [this](const QString& pattern) {
        throw EMarletCSVReaderError(pattern.arg(FRecordCount));
    };
    char16_t c = 0;
    while (FReader->Read(c)) {
        const TCharClass cls = ClassOf(c);
        switch (state) {
        case TState::Start:
            switch (cls) {
            case TCharClass::LineEnd:
                // Nothing was read since the last separator, so no field is reported: "a,b," gives
                // two fields. The line feed of a CR LF pair also ends up here, as an empty record
                // that ReadLine skips.
                return TFieldResult::RecordEnd;
            case TCharClass::Plain:
                Token.append(QChar(c));
                state = TState::Plain;
                break;
            case TCharClass::Quote:
                state = TState::Quoted;
                break;
            case TCharClass::Separator:
                return TFieldResult::Field;
            // Leading blanks are dropped, while those inside or after an unquoted field are kept.
            case TCharClass::Blank:
                break;
            case TCharClass::CommentMark:
                state = TState::Comment;
                break;
            }
            break;
        case TState::Plain:
            switch (cls) {
            case TCharClass::LineEnd:
                return TFieldResult::FieldAndRecordEnd;
            case TCharClass::Plain:
            // A comment mark only counts at the start of a field or after a closed quoted field
            // and a blank; in "a#b" it is text.
            case TCharClass::CommentMark:
                Token.append(QChar(c));
                break;
            case TCharClass::Quote:
                fail(SMissingQuoteAtStart());
                break;
            case TCharClass::Separator:
                return TFieldResult::Field;
            case TCharClass::Blank:
                // Other blanks, such as a tab that is not the separator, become a space here.
                Token.append(QLatin1Char(' '));
                break;
            }
            break;
        case TState::Quoted:
            // Inside quotes everything but a quote is kept as it is, including separators, line
            // ends and comment marks, so one field can span several lines.
            if (cls == TCharClass::Quote)
                state = TState::AfterQuote;
            else
                Token.append(QChar(c));
            break;
        case TState::AfterQuote:
            switch (cls) {
            case TCharClass::LineEnd:
                return TFieldResult::FieldAndRecordEnd;
            case TCharClass::Plain:
            case TCharClass::CommentMark:
                fail(SMissingSeparatorAfterQuote());
                break;
            case TCharClass::Quote:
                // The second quote of a pair stands for one quote: the input "a""b" in its outer
                // quotes yields a"b.
                Token.append(QLatin1Char('"'));
                state = TState::Quoted;
                break;
            case TCharClass::Separator:
                return TFieldResult::Field;
            case TCharClass::Blank:
                state = TState::AfterBlank;
                break;
            }
            break;
        case TState::AfterBlank:
            switch (cls) {
            case TCharClass::LineEnd:
                return TFieldResult::FieldAndRecordEnd;
            case TCharClass::Plain:
            case TCharClass::Quote:
                fail(SMissingSeparator());
                break;
            case TCharClass::Separator:
                return TFieldResult::Field;
            case TCharClass::Blank:
                break;
            case TCharClass::CommentMark:
                // The finished field has to survive the comment: "a" #note still returns a at the
                // line end.
                heldField = true;
                state = TState::Comment;
                break;
            }
            break;
        case TState::Comment:
            // Separators and quotes in a comment have no effect; only a line end or the end of the
            // input leaves this state.
            if (cls == TCharClass::LineEnd)
                return heldField ? TFieldResult::FieldAndRecordEnd : TFieldResult::RecordEnd;
            break;
        }
    }
    // The end of the input. A closed quoted field counts even when empty,
    // so that a last field written as "" is not lost.
    const bool produce = !Token.isEmpty() || state == TState::AfterQuote || state == TState::AfterBlank
                         || heldField;
    return produce ? TFieldResult::FieldAndInputEnd : TFieldResult::InputEnd;
}

bool TMarletCSVReader::ReadLine(QStringList& ALine)
{
    ALine.clear();
    bool made = false;
    QString token;
    try {
        for (;;) {
            const TFieldResult r = ReadField(token);
            if (r == TFieldResult::Field || r == TFieldResult::FieldAndRecordEnd
                || r == TFieldResult::FieldAndInputEnd) {
                ALine.append(token);
                made = true;
            }
            if (r == TFieldResult::Field)
                continue;
            if (r == TFieldResult::InputEnd || r == TFieldResult::FieldAndInputEnd)
                break;
            // RecordEnd after at least one field closes the record, as in "a," where the line ends
            // right after a separator.
            if (made)
                break;
            // An empty or comment line: go on with the next one.
        }
    } catch (...) {
        // The caller gets either a whole record or an empty list with the exception.
        ALine.clear();
        throw;
    }
    // Skipped empty and comment lines are not counted, so the number put into error messages
    // counts records returned so far.
    if (made)
        ++FRecordCount;
    return made;
}

// ---------------------------------------------------------------------------
// TMarletCSVWriter

TMarletCSVWriter::TMarletCSVWriter(platform::TStream* AStream, bool DoWriteBOM, int32_t ABufferSize)
    : FWriter(std::make_unique<TMarletTextWriter>(AStream, DoWriteBOM, ABufferSize))
{
}

TMarletCSVWriter::TMarletCSVWriter(platform::TStream* AStream, platform::TTextEncoding AnEncoding,
                                   bool DoWriteBOM, int32_t ABufferSize)
    : FWriter(std::make_unique<TMarletTextWriter>(AStream, AnEncoding, DoWriteBOM, ABufferSize))
{
}

TMarletCSVWriter::~TMarletCSVWriter() = default;

platform::TTextEncoding TMarletCSVWriter::Encoding() const
{
    return FWriter->Encoding();
}

void TMarletCSVWriter::WriteValue(const QString& Value)
{
    if (FFieldWritten)
        FWriter->Write(QString(FSeparator));
    // An empty value writes no text but still sets FFieldWritten, so "a", "" and "b" become a,,b
    // and the columns stay in place.
    if (!Value.isEmpty()) {
        const QChar quote = QLatin1Char('"');
        // Quotes and line breaks force quoting whatever the settings say, and inner quotes are
        // doubled, which ReadField undoes in AfterQuote.
        if (Value.contains(quote) || Value.contains(QLatin1Char('\r')) || Value.contains(QLatin1Char('\n'))) {
            QString quoted = Value;
            quoted.replace(quote, QStringLiteral("\"\""));
            FWriter->Write(quote + quoted + quote);
        } else if (FForceQuotes || Value.contains(FSeparator)) {
            FWriter->Write(quote + Value + quote);
        } else {
            FWriter->Write(Value);
        }
    } else if (FForceQuotes && !FNoEmptyQuotes) {
        FWriter->Write(QStringLiteral("\"\""));
    }
    FFieldWritten = true;
}

void TMarletCSVWriter::WriteValues(const QStringList& Values)
{
    for (const QString& v : Values)
        WriteValue(v);
}

void TMarletCSVWriter::WriteLine(const QStringList* ALine)
{
    // A null list writes nothing, not even a line end, whereas an empty list ends the line.
    if (!ALine)
        return;
    WriteValues(*ALine);
    WriteLine();
}

void TMarletCSVWriter::WriteLine()
{
    FFieldWritten = false;
    FWriter->WriteLine();
}

void TMarletCSVWriter::WriteComment(const QString& S)
{
    // An open record is ended first, so the comment starts on a line of its own and gets no
    // separator before it.
    if (FFieldWritten)
        WriteLine();
    WriteValue(QString(FComment) + S);
    WriteLine();
}

namespace platform {

QString CSVJoinLine(const QStringList& Fields)
{
    TMarletMemoryStream stream;
    {
        // The writer is destroyed at the end of this block, before the stream is read, so nothing
        // it may still hold back is missed.
        TMarletCSVWriter writer(&stream, TTextEncoding::UTF8, false);
        writer.WriteLine(Fields);
    }
    return QString::fromUtf8(stream.ToByteArray());
}

bool CSVSplitFirstLine(const QString& Text, QStringList& Fields)
{
    // Declared before the stream and the reader, the bytes are destroyed after them, so the
    // pointer given to the stream stays valid. Leading empty or comment lines are skipped, and the
    // result is false when no line has a field.
    QByteArray bytes = Text.toUtf8();
    TMarletBufferStream stream(bytes.data(), bytes.size());
    TMarletCSVReader reader(&stream, TTextEncoding::UTF8, false);
    return reader.ReadLine(Fields);
}

} // namespace platform
