// Feeds arbitrary bytes to the text reader in every encoding, with and
// without byte-order-mark detection. What it reads must not depend on its
// buffer size, its lines must hold every character but the line breaks,
// and a UTF-16 text written again must read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/MarletIO.h"
#include "foundation/MarletText.h"

namespace fzMarletText_ {

QString ReadUnits(const QByteArray& ABytes, platform::TTextEncoding AnEncoding, bool ADetect, int32_t ABuffer,
    platform::TTextEncoding* AFound = nullptr)
{
    QByteArray copy = ABytes;
    TMarletBufferStream stream(copy.data(), copy.size());
    TMarletTextReader reader(&stream, AnEncoding, ADetect, ABuffer);
    QString text;
    char16_t c = 0;
    while (reader.Read(c))
        text.append(QChar(c));
    if (AFound)
        *AFound = reader.Encoding();
    return text;
}

QString ReadLines(const QByteArray& ABytes, platform::TTextEncoding AnEncoding, bool ADetect)
{
    QByteArray copy = ABytes;
    TMarletBufferStream stream(copy.data(), copy.size());
    TMarletTextReader reader(&stream, AnEncoding, ADetect);
    QString text;
    for (QString line = reader.ReadLine(); !line.isEmpty(); line = reader.ReadLine())
        text += line;
    return text;
}

} // namespace fzMarletText_

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzMarletText_;
    using platform::TTextEncoding;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (TTextEncoding encoding :
        { TTextEncoding::Ansi, TTextEncoding::UTF8, TTextEncoding::UTF16LE, TTextEncoding::UTF16BE }) {
        for (bool detect : { false, true }) {
            TTextEncoding found = encoding;
            const QString text = ReadUnits(bytes, encoding, detect, 4096, &found);
            if (ReadUnits(bytes, encoding, detect, 1) != text)
                abort();
            QString withoutBreaks = text;
            withoutBreaks.remove(u'\r').remove(u'\n');
            if (ReadLines(bytes, encoding, detect) != withoutBreaks)
                abort();
            if (found == TTextEncoding::UTF16LE || found == TTextEncoding::UTF16BE) {
                TMarletMemoryStream out;
                {
                    TMarletTextWriter writer(&out, found, true);
                    writer.Write(text);
                }
                if (ReadUnits(out.ToByteArray(), TTextEncoding::Ansi, true, 4096) != text)
                    abort();
            }
            QByteArray copy = bytes;
            TMarletBufferStream stream(copy.data(), copy.size());
            TMarletTextReader reader(&stream, encoding, detect, 7);
            QString read;
            reader.TryReadText(QStringLiteral("<?xml"), read);
            reader.TryReadStr(QStringLiteral("\xFC\xDF\u20AC"), read);
            (void)reader.ReadLine();
        }
    }
    // Decoding UTF-8 skips a byte-order mark, so a text that begins with
    // U+FEFF comes back without that first character.
    for (TTextEncoding encoding : { TTextEncoding::UTF8, TTextEncoding::UTF16LE, TTextEncoding::UTF16BE }) {
        const QString text = platform::DecodeText(bytes, encoding);
        QString expected = text;
        if (encoding == TTextEncoding::UTF8 && expected.startsWith(QChar(0xFEFF)))
            expected.remove(0, 1);
        if (platform::DecodeText(platform::EncodeText(text, encoding), encoding) != expected)
            abort();
    }
    return 0;
}
