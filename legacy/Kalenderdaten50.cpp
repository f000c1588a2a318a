/*
 * Reads a calendar, its dated entries first and then eight weekend flags, either from a stream
 * already open or from a file of its own, which LoadFromFile wraps in a reader and hands to the
 * same Load.
 */
#include "legacy/Kalenderdaten50.h"

#include "legacy/Plandatei50.h"
#include "legacy/ZetValueReader.h"

#include <QFile>

namespace {

// Two dates, two positions, the kind and a string.
constexpr int32_t kFreizeitBytes = 8 + 8 + 4 + 4 + 1 + 2;

} // namespace

void TFreizeit5::Load(TZetValueReader& Reader)
{
    FVonDatum = Reader.ReadRawDouble();
    FBisDatum = Reader.ReadRawDouble();
    FVonPos = Reader.ReadRaw4();
    FBisPos = Reader.ReadRaw4();
    const uint8_t art = Reader.ReadRaw1();
    // An unknown kind converts like none.
    FArt = art <= uint8_t(TFreizeitArt::faEreignis) ? TFreizeitArt(art) : TFreizeitArt::faKeine;
    FBemerkung = Reader.ReadStr();
}

TFreizeiten5::TFreizeiten5()
{
    MinItemBytes = kFreizeitBytes;
    // The unique_ptr frees the entry if its Load throws; only a complete one is released to the
    // caller as a raw pointer.
    OnLoadItem = [](TZetValueReader& Reader) -> TObject5* {
        auto item = std::make_unique<TFreizeit5>();
        item->Load(Reader);
        return item.release();
    };
}

void TKalender5::Load(TZetValueReader& Reader)
{
    FFreizeiten.Load(Reader);
    const QByteArray weekend = Reader.ReadRaw(8);
    for (int i = 0; i < 8; ++i)
        FWochenende[size_t(i)] = weekend[i] != 0;
}

void TKalender5::LoadFromFile(const QString& AFileName)
{
    if (AFileName.isEmpty())
        return;
    FFreizeiten.EraseAll();
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(QStringLiteral("Die Kalenderdatei \"%1\" kann nicht geöffnet werden.").arg(AFileName));
    // Asking for one byte beyond the limit tells a file that just fits from one too large, without
    // reading all of the latter.
    const QByteArray bytes = file.read(kMaxZetFileBytes + 1);
    if (bytes.size() > kMaxZetFileBytes)
        throw EReadError(QStringLiteral("Die Kalenderdatei \"%1\" ist zu groß.").arg(AFileName));
    TZetValueReader reader(bytes);
    Load(reader);
}
