/*
 * Keeps lists of owned objects and arrays of integers that are stored as a count followed by that
 * many entries, probes how a file can be opened, and picks items out of delimited text. The
 * container leaves the item format to its two handlers and frees items through EraseAt, which
 * Erase, EraseAll and the destructor all end up in. The integer array checks its indexes and
 * throws EIntArrayError, whereas EraseAt quietly ignores an index out of range.
 */
#include "legacy/Toolbox.h"

#include "legacy/ZetValueReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

EIntArrayError::EIntArrayError()
    : EMarletException(QStringLiteral("Index out of range!"))
{
}

TObjectContainer::~TObjectContainer()
{
    EraseAll();
}

void TObjectContainer::Load(TZetValueReader& Reader)
{
    if (!OnLoadItem)
        return;
    const int32_t n = Reader.ReadCount(MinItemBytes);
    FItems.reserve(FItems.size() + size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        TObject5* item = OnLoadItem(Reader);
        // A handler may return null to leave an item out, so the list can grow by fewer than n
        // entries.
        if (item != nullptr)
            FItems.push_back(item);
    }
}

void TObjectContainer::Save(TZetValueWriter& Writer) const
{
    // Not even a count is written here, which matches Load: it reads nothing when its handler is
    // missing.
    if (!OnSaveItem)
        return;
    Writer.WriteInt(int32_t(FItems.size()));
    for (TObject5* item : FItems)
        OnSaveItem(Writer, item);
}

int TObjectContainer::Erase(TObject5* AItem)
{
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    if (it == FItems.end())
        return -1;
    const int index = int(it - FItems.begin());
    EraseAt(index);
    return index;
}

void TObjectContainer::EraseAt(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return;
    // The pointer leaves the list before the delete, so the item's destructor no longer finds
    // itself in it.
    TObject5* item = FItems[size_t(AIndex)];
    FItems.erase(FItems.begin() + AIndex);
    delete item;
}

void TObjectContainer::EraseAll()
{
    // Always the first, so that an item's destructor sees a consistent list.
    while (!FItems.empty())
        EraseAt(0);
}

void TObjectContainer::Assign(const TObjectContainer& ASource)
{
    EraseAll();
    FItems = ASource.FItems;
}

void TIntArray::SetSize(int32_t ASize)
{
    if (ASize < 0)
        throw EIntArrayError();
    // Growing fills the new places with the default value and keeps the old ones; shrinking cuts
    // off the end.
    FValues.resize(size_t(ASize), FDefaultValue);
}

int32_t TIntArray::Values(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= Size())
        throw EIntArrayError();
    return FValues[size_t(AIndex)];
}

void TIntArray::SetValues(int32_t AIndex, int32_t AValue)
{
    if (AIndex < 0 || AIndex >= Size())
        throw EIntArrayError();
    FValues[size_t(AIndex)] = AValue;
}

void TIntArray::Clear()
{
    // Resets the values but keeps the size.
    std::fill(FValues.begin(), FValues.end(), FDefaultValue);
}

int64_t TIntArray::GetSum() const
{
    // Summed in 64 bits, because a few large 32-bit values would already overflow an int32_t.
    int64_t sum = 0;
    for (int32_t v : FValues)
        sum += v;
    return sum;
}

void TIntArray::Assign(const TIntArray& ASource)
{
    FDefaultValue = ASource.FDefaultValue;
    FValues = ASource.FValues;
}

void TIntArray::Load(TZetValueReader& Reader)
{
    // Every value is an Int of at least two bytes.
    const int32_t n = Reader.ReadCount(2);
    // Read into a local vector first, so that an exception from the reader leaves the old values
    // in place.
    std::vector<int32_t> values;
    values.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        values.push_back(Reader.ReadInt());
    FValues = std::move(values);
}

void TIntArray::Save(TZetValueWriter& Writer) const
{
    Writer.WriteInt(Size());
    for (int32_t v : FValues)
        Writer.WriteInt(v);
}

TFileStatus GetFileStatus(const QString& AFileName)
{
    if (AFileName.isEmpty())
        return TFileStatus::fsNotExist;
    const QFileInfo info(AFileName);
    if (!info.exists() || !info.isFile())
        return TFileStatus::fsNotExist;
    QFile file(AFileName);
    // Opening for real shows the access that is granted now. ReadWrite would create a missing
    // file, which is why existence is checked first.
    if (file.open(QIODevice::ReadWrite))
        return TFileStatus::fsReadWrite;
    if (file.open(QIODevice::ReadOnly))
        return TFileStatus::fsReadOnly;
    // A file that exists but cannot be opened for reading is reported like a missing one.
    return TFileStatus::fsNotExist;
}

QString GetDelimitedItem(int AIndex, const QString& AText, QChar ADelimiter)
{
    const int n = int(AText.size());
    int p = 0;
    auto control = [&](int i) { return AText[i].unicode() >= 1 && AText[i].unicode() <= 32; };
    while (p < n && control(p))
        ++p;
    // p may equal n, so a delimiter at the end yields one more, empty item: "a," has an item 1.
    for (int item = 0; p <= n; ++item) {
        QString value;
        if (p < n && AText[p] == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (AText[p] == QLatin1Char('"')) {
                    // With a comma as delimiter, the text a, "b ""c""" ,d gives the items a, then
                    // b "c", then d.
                    if (p + 1 < n && AText[p + 1] == QLatin1Char('"')) {
                        value.append(QLatin1Char('"'));
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value.append(AText[p++]);
            }
        } else {
            // Unquoted text runs up to the delimiter and keeps its trailing spaces; a quote inside
            // it is an ordinary character.
            while (p < n && AText[p] != ADelimiter)
                value.append(AText[p++]);
        }
        if (item == AIndex)
            return value;
        // Spaces and control characters, then the delimiter and the control
        // characters after it.
        while (p < n && control(p) && AText[p] != ADelimiter)
            ++p;
        if (p < n && AText[p] == ADelimiter) {
            // The skipping loops stop at the delimiter, so with a tab as delimiter two tabs in a
            // row still enclose an empty item.
            ++p;
            while (p < n && control(p) && AText[p] != ADelimiter)
                ++p;
        } else {
            // Either the text has ended or something other than a delimiter follows a closing
            // quote; no later item is looked for.
            return QString();
        }
    }
    return QString();
}
