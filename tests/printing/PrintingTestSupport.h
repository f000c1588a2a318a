#pragma once
// Shared by the printing tests: fixed text metrics at 96 pixels per inch and
// the poppler tools that read printed PDFs back.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

#include "printing/ReportLayer.h"

namespace printing_test {

// Every character is Size pixels wide, every line 2 × Size pixels high
// (an 8-point font: 8 and 16); words wrap at blanks.
class TFakeTextMeasure : public platform::TReportTextMeasure
{
public:
    int PixelsPerInch() const override { return 96; }
    int TextWidth(const platform::TFont& AFont, const QString& AText) const override
    {
        return int(AText.size()) * AFont.Size;
    }
    int TextHeight(const platform::TFont& AFont, const QString& AText, int AWidth, bool AWordBreak) const override
    {
        if (AText.isEmpty())
            return 0;
        int lines = 0;
        for (const QString& line : QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split('\n')) {
            if (!AWordBreak) {
                ++lines;
                continue;
            }
            // Greedy wrapping at blanks; a word wider than the line stands alone.
            const int perLine = std::max(1, AWidth / std::max(1, int(AFont.Size)));
            int used = 0;
            int count = 1;
            for (const QString& word : line.split(' ')) {
                const int len = int(word.size());
                if (used == 0) {
                    used = len;
                } else if (used + 1 + len <= perLine) {
                    used += 1 + len;
                } else {
                    ++count;
                    used = len;
                }
            }
            lines += count;
        }
        return lines * PatternHeight(AFont);
    }
    int PatternHeight(const platform::TFont& AFont) const override { return 2 * AFont.Size; }
};

inline std::unique_ptr<platform::TReportTextMeasure> FakeMetrics()
{
    return std::make_unique<TFakeTextMeasure>();
}

// Runs a tool and returns its standard output ("" when it fails).
inline QString RunTool(const QString& AProgram, const QStringList& AArguments)
{
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Keeps a copy of a printed file for a look when ONDO_PRINT_KEEP names a folder.
inline void KeepPrint(const QString& APath)
{
    const QString folder = qEnvironmentVariable("ONDO_PRINT_KEEP");
    if (folder.isEmpty())
        return;
    const QString target = folder + QLatin1Char('/') + APath.section(QLatin1Char('/'), -1);
    QFile::remove(target);
    QFile::copy(APath, target);
}

inline int PdfPageCount(const QString& APath)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {APath});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The text of pages AFirst to ALast (1-based), in reading order.
inline QString PdfText(const QString& APath, int AFirst = 0, int ALast = 0)
{
    QStringList args;
    if (AFirst > 0)
        args << QStringLiteral("-f") << QString::number(AFirst) << QStringLiteral("-l") << QString::number(ALast);
    args << QStringLiteral("-layout") << APath << QStringLiteral("-");
    return RunTool(QStringLiteral("pdftotext"), args);
}

// One word of pdftotext -bbox: page (1-based), text and box in points.
struct TPdfWord
{
    int Page = 0;
    QString Text;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

inline std::vector<TPdfWord> PdfWords(const QString& APath)
{
    std::vector<TPdfWord> words;
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), APath, QStringLiteral("-")});
    int page = 0;
    for (const QString& raw : html.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        if (!line.startsWith(QStringLiteral("<word")))
            continue;
        auto attr = [&](const char* name) {
            const QString key = QString::fromLatin1(name) + QStringLiteral("=\"");
            const int at = int(line.indexOf(key));
            if (at < 0)
                return 0.0;
            const int from = at + int(key.size());
            return line.mid(from, line.indexOf('"', from) - from).toDouble();
        };
        TPdfWord word;
        word.Page = page;
        word.XMin = attr("xMin");
        word.YMin = attr("yMin");
        word.XMax = attr("xMax");
        word.YMax = attr("yMax");
        const int open = int(line.indexOf('>'));
        const int close = int(line.lastIndexOf(QStringLiteral("</word>")));
        word.Text = line.mid(open + 1, close - open - 1);
        word.Text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.push_back(word);
    }
    return words;
}

} // namespace printing_test
