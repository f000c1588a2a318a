// Feeds arbitrary bytes to the CSV reader and to the delimited-text and
// stored forms of the long-word matrix and the integer array. Whatever the
// reader accepts must come back unchanged when written with quotes and read
// again; matrix and array must either reject a text or keep their own text
// stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/MarletCSV.h"
#include "foundation/MarletContainers.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletMatrix.h"

namespace {

QList<QStringList> ReadAll(QByteArray bytes, bool allowComments)
{
    TMarletBufferStream stream(bytes.data(), bytes.size());
    TMarletCSVReader reader(&stream, platform::TTextEncoding::UTF8, false);
    reader.SetAllowComments(allowComments);
    QList<QStringList> records;
    QStringList line;
    while (reader.ReadLine(line))
        records << line;
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (bool comments : {false, true}) {
        try {
            const QList<QStringList> records = ReadAll(bytes, comments);
            TMarletMemoryStream out;
            {
                TMarletCSVWriter writer(&out, platform::TTextEncoding::UTF8);
                writer.SetForceQuotes(true);
                for (const QStringList& record : records)
                    writer.WriteLine(record);
            }
            if (ReadAll(out.ToByteArray(), comments) != records)
                abort();
        } catch (const EMarletCSVReaderError&) {
        }
    }
    try {
        TMarletLongWordMatrix m;
        m.SetAsDelimitedText(QString::fromUtf8(bytes));
        const QString text = m.AsDelimitedText();
        TMarletLongWordMatrix again;
        again.SetAsDelimitedText(text);
        if (again.AsDelimitedText() != text)
            abort();
    } catch (const EMarletException&) {
    }
    try {
        TMarletIntegerArray a;
        a.SetAsDelimitedText(QString::fromUtf8(bytes));
        const QString text = a.AsDelimitedText();
        TMarletIntegerArray again;
        again.SetAsDelimitedText(text);
        if (again.AsDelimitedText() != text)
            abort();
    } catch (const EMarletException&) {
    }
    try {
        QByteArray copy = bytes;
        TMarletBufferStream stream(copy.data(), copy.size());
        TMarletIntegerArray a;
        a.LoadFromStream(stream);
    } catch (const EMarletException&) {
    }
    try {
        QByteArray copy = bytes;
        TMarletBufferStream stream(copy.data(), copy.size());
        TMarletLongWordMatrix m;
        m.LoadFromStream(stream);
    } catch (const EMarletException&) {
    }
    return 0;
}
