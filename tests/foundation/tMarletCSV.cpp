/*
 * Runs a CSV reader and writer over memory streams and compares records, output bytes and error
 * texts. Reader tests turn a case text into a UTF-8 stream and call ReadLine until it returns
 * false or raises. Writer tests let the writer go out of scope before they look at the stream. The
 * last test joins both directions: it writes records and a comment, rewinds the stream and reads
 * it back.
 */
#include <gtest/gtest.h>

#include "foundation/MarletCSV.h"
#include "foundation/MarletIO.h"

#include <memory>

using platform::TTextEncoding;

namespace {

// Q stands for the double quote in the case tables.
QString Q(const char* text)
{
    // Every capital Q is replaced, so a case text cannot contain the letter itself.
    return QString::fromUtf8(text).replace(QLatin1Char('Q'), QLatin1Char('"'));
}

std::unique_ptr<TMarletMemoryStream> StreamOf(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    auto stream = std::make_unique<TMarletMemoryStream>();
    stream->WriteBuffer(bytes.constData(), bytes.size());
    // Writing leaves the position at the end; without the rewind a reader would find no data.
    stream->SetPosition(0);
    return stream;
}

QList<QStringList> ReadRecords(const QString& text, bool allowComments = false, bool ignoreQuotes = false)
{
    auto stream = StreamOf(text);
    // The reader works on a raw pointer, so the stream is declared first and outlives it.
    TMarletCSVReader reader(stream.get(), TTextEncoding::UTF8);
    reader.SetAllowComments(allowComments);
    reader.SetIgnoreQuotes(ignoreQuotes);
    QList<QStringList> records;
    QStringList line;
    // The guard ends the loop after 20 records, so a reader that never reports the end fails the
    // test instead of hanging it.
    for (int guard = 0; guard < 20 && reader.ReadLine(line); ++guard)
        records << line;
    // The ReadLine call that reports the end must also clear the list, not leave the last record
    // in it.
    EXPECT_TRUE(line.isEmpty());
    return records;
}

} // namespace

TEST(MarletCSV, ReadsFieldsOfEachLineForm)
{
    struct Case
    {
        // Blanks before a field are dropped, while those after unquoted text stay. A tab reads as
        // a space. An unquoted empty last field vanishes ("a;" gives one field), but an empty
        // field in front or in the middle counts. A quote left open runs to the end of the input.
        const char* line;
        QStringList fields;
    } cases[] = {
        {"a;Qb;cQ;QdQQeQ", {Q("a"), Q("b;c"), Q("dQe")}},
        {"  a ;b", {Q("a "), Q("b")}},
        {"a;;b", {Q("a"), QString(), Q("b")}},
        {"a;", {Q("a")}},
        {";a", {QString(), Q("a")}},
        {"QxQ  ;y", {Q("x"), Q("y")}},
        {"QQ;x", {QString(), Q("x")}},
        // A quoted empty last field is kept at the end of the input too.
        {"x;QQ", {Q("x"), QString()}},
        {"a\tb;\tc", {Q("a b"), Q("c")}},
        {"Qline 1\r\nline 2Q;z", {Q("line 1\r\nline 2"), Q("z")}},
        {"a#b", {Q("a#b")}},
        {"# note", {Q("# note")}},
        {"QunterminatedQQ", {Q("unterminatedQ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QList<QStringList> records = ReadRecords(Q(c.line));
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0], c.fields);
    }
}

TEST(MarletCSV, SkipsEmptyAndCommentLines)
{
    EXPECT_EQ(ReadRecords(QStringLiteral("a;b\r\n\r\n\nc\r\n")),
              (QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c")}}));
    // With comments allowed, '#' starts a comment only where a field has not begun; inside the
    // last field "c # rest" it is plain text.
    EXPECT_EQ(ReadRecords(QStringLiteral("# note\r\na\r\n  # more\r\nb;c # rest"), true),
              (QList<QStringList>{{QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("c # rest")}}));
    // A quoted field before a comment stays a field.
    EXPECT_EQ(ReadRecords(Q("QaQ # note\r\nb"), true), (QList<QStringList>{{QStringLiteral("a")}, {QStringLiteral("b")}}));
    // With quotes ignored they are ordinary characters, so the text that would otherwise raise
    // gives two fields.
    EXPECT_EQ(ReadRecords(Q("aQb;Qc"), false, true), (QList<QStringList>{{Q("aQb"), Q("Qc")}}));
    EXPECT_TRUE(ReadRecords(QStringLiteral("\r\n\r\n")).isEmpty());
    EXPECT_TRUE(ReadRecords(QString()).isEmpty());
}

TEST(MarletCSV, MalformedLinesRaiseWithRecordNumber)
{
    struct Case
    {
        // The number in the message counts records from 0, not text lines. In the last case "ok;1"
        // is 0, the blank line is not counted, "multi" is 1 and the faulty record is 2.
        const char* text;
        const char* message;
    } cases[] = {
        {"aQb;c", "Falsches CSV-Format: Fehlendes Begrenzungszeichen am Feldanfang in Zeile 0."},
        {"QaQb;c", "Falsches CSV-Format: Fehlendes Trennzeichen nach Begrenzungszeichen in Zeile 0."},
        {"QaQ b;c", "Falsches CSV-Format: Fehlendes Trennzeichen in Zeile 0."},
        {"QaQ Qb", "Falsches CSV-Format: Fehlendes Trennzeichen in Zeile 0."},
        {"ok;1\r\n\r\nQmultiQ\r\nnext;aQ", "Falsches CSV-Format: Fehlendes Begrenzungszeichen am Feldanfang in Zeile 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto stream = StreamOf(Q(c.text));
        TMarletCSVReader reader(stream.get(), TTextEncoding::UTF8);
        QStringList line;
        try {
            while (reader.ReadLine(line)) {
            }
            ADD_FAILURE() << "no error";
        } catch (const EMarletCSVReaderError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
            // Fields read before the error, such as "next" in the last case, must not remain in
            // the list.
            EXPECT_TRUE(line.isEmpty());
        }
    }
}

TEST(MarletCSV, WritesQuotesOnlyWhereNeeded)
{
    struct Case
    {
        // Without force, quotes appear only around a separator, a quote or a line break, and an
        // inner quote is doubled. The second flag leaves empty fields bare even when quotes are
        // forced.
        bool force;
        bool noEmpty;
        const char* text;
    } cases[] = {
        {false, false, "x;;Qy;zQ;QaQQbQ;Qc\r\ndQ"},
        {true, false, "QxQ;QQ;Qy;zQ;QaQQbQ;Qc\r\ndQ"},
        {true, true, "QxQ;;Qy;zQ;QaQQbQ;Qc\r\ndQ"},
    };
    const QStringList fields{Q("x"), QString(), Q("y;z"), Q("aQb"), Q("c\r\nd")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TMarletMemoryStream stream;
        {
            TMarletCSVWriter writer(&stream, TTextEncoding::UTF8);
            writer.SetForceQuotes(c.force);
            writer.SetNoEmptyQuotes(c.noEmpty);
            writer.WriteLine(fields);
        }
        EXPECT_EQ(QString::fromUtf8(stream.ToByteArray()), Q(c.text));
    }
}

TEST(MarletCSV, RecordsAndCommentsRoundTrip)
{
    const QList<QStringList> records{{Q("Name"), Q("Wert")},
                                     {Q("Müller; Anna"), Q("sagt QhalloQ")},
                                     {Q("zwei\r\nZeilen"), QString(), Q("€")},
                                     {Q("x"), QString()}};
    TMarletMemoryStream stream;
    {
        TMarletCSVWriter writer(&stream, TTextEncoding::UTF8, true);
        // Forced quotes matter for the last record: its empty last field is written as a quoted
        // pair, while a bare "x;" would read back as one field.
        writer.SetForceQuotes(true);
        writer.WriteLine(records[0]);
        writer.WriteValue(records[1][0]);
        // The record begun by WriteValue is still open here, so the comment has to end it and
        // start a line of its own.
        writer.WriteComment(QStringLiteral(" Kommentar"));
        writer.WriteValues(records[1]);
        writer.WriteLine();
        // A null list must leave no record behind; the expected list has nothing for it.
        writer.WriteLine(nullptr);
        writer.WriteLine(records[2]);
        writer.WriteLine(records[3]);
    }
    const QByteArray bytes = stream.ToByteArray();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\"Name\";\"Wert\"\r\n\"M\xC3\xBCller; Anna\"\r\n\"# Kommentar\"\r\n"));
    // Line breaks stand between records, not after the last one.
    EXPECT_FALSE(bytes.endsWith("\r\n"));

    stream.SetPosition(0);
    TMarletCSVReader reader(&stream, true);
    reader.SetAllowComments(true);
    EXPECT_EQ(reader.Encoding(), TTextEncoding::UTF8);
    QList<QStringList> read;
    QStringList line;
    while (reader.ReadLine(line))
        read << line;
    // The comment was written as a quoted field, so it reads as data; the
    // record cut short by it holds its one field.
    const QList<QStringList> expected{records[0], {records[1][0]}, {Q("# Kommentar")}, records[1], records[2],
                                      records[3]};
    EXPECT_EQ(read, expected);
}
