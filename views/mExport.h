#pragma once
// Exports what a list view shows (its visible columns in their order, its
// rows as far as they are expanded, all or only the selected ones) to a file
// chosen in a save dialog: an Excel workbook, HTML, XML or text with ";"
// between the values; then opens the file with its program. The file is
// written beside its target and moved over it only when complete, so a
// failed export leaves an existing file as it was.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

class QAbstractItemView;

// One table as exported: the column captions and the rows' texts, with the
// values' own kind kept for the workbook (numbers stay numbers).
struct TExportTable
{
    QStringList Captions;
    std::vector<std::vector<QVariant>> Rows;
};

// The choices of the save dialog, by their index (1-based, as in the filter).
enum class TExportFormat : int32_t { efXlsx = 1, efHtml = 2, efXml = 3, efText = 4 };

class TExportModule
{
public:
    // "Excel-Arbeitsmappe (*.xlsx)", "HTML-Datei (*.html)", "XML-Datei
    // (*.xml)", "Textdatei (*.txt)", in that order.
    static QStringList Filters();
    static QString Extension(TExportFormat AFormat);

    // The view's visible columns and rows.
    static TExportTable Collect(const QAbstractItemView* AGrid, bool ASelectedOnly);
    // Writes ATable to AFileName in AFormat; EMarletException with a German
    // message when the file cannot be written (an existing file is kept).
    static void Write(const TExportTable& ATable, const QString& AFileName, TExportFormat AFormat);

    // Runs the save dialog with AFormat preselected and writes the file;
    // false when the dialog was cancelled. The written file is opened.
    bool ExportGrid(const QAbstractItemView* AGrid, bool ASelectedOnly, TExportFormat AFormat);
    bool ExportToExcel(const QAbstractItemView* AGrid, bool ASelectedOnly);
    bool ExportToHTML(const QAbstractItemView* AGrid, bool ASelectedOnly);

    // The save dialog (tests answer it): filters, the preselected index, the
    // file name and the chosen index back; false when cancelled.
    static std::function<bool(const QStringList& AFilters, int32_t& AIndex, QString& AFileName)> OnSaveDialog;
    // Opens a written file (tests record it); the desktop's program by default.
    static std::function<void(const QString& AFileName)> OnOpenFile;
};

// The one export module of the run.
TExportModule* ExportModule();
bool ExportGridToExcel(const QAbstractItemView* AGrid, bool ASelectedOnly);
// The same for buttons and commands: an error is shown in a box, false.
bool ExportGridOrTell(const QAbstractItemView* AGrid, bool ASelectedOnly);
