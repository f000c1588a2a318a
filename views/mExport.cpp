/*
 * Exports what a grid currently shows to an xlsx, HTML, XML or text file and then opens the
 * result. ExportGrid controls the sequence: it asks for name and format, Collect copies the
 * visible cells into a TExportTable, and Write passes this table to the writer for the format. The
 * writers never touch the grid, and they report failure by throwing through ExFehler. New content
 * goes to a temporary file first and replaces the target at the end, so a failed export leaves an
 * existing file in place. The numeric value of TExportFormat doubles as the 1-based position in
 * Filters, so both must keep the same order.
 */
#include "views/mExport.h"

#include "foundation/MarletExceptions.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletUtils.h"
#include "views/ViewsShell.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryFile>
#include <QTreeView>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <cstdio>
#include <memory>

namespace mExport_ {
MARLET_RESOURCESTRING(SExXlsx, "Excel-Arbeitsmappe (*.xlsx)");
MARLET_RESOURCESTRING(SExHtml, "HTML-Datei (*.html)");
MARLET_RESOURCESTRING(SExXml, "XML-Datei (*.xml)");
MARLET_RESOURCESTRING(SExText, "Textdatei (*.txt)");
MARLET_RESOURCESTRING(SExCaption, "Exportieren");
MARLET_RESOURCESTRING(SExFehler, "Die Datei \"%s\" konnte nicht geschrieben werden.");

// Never returns, so callers need no return after it. The file name is put in by text replacement,
// not by a format function, so percent signs in a path do no harm.
[[noreturn]] void ExFehler(const QString& AFileName)
{
    throw EMarletException(platform::ResStr(SExFehler).replace(QLatin1String("%s"), QDir::toNativeSeparators(AFileName)));
}

// Collects the rows under AParent in view order, children only where the
// tree shows them expanded.
void ExRows(const QAbstractItemView* AGrid, const QModelIndex& AParent, const std::vector<int>& AColumns,
            bool ASelectedOnly, TExportTable& ATable)
{
    const QAbstractItemModel* model = AGrid->model();
    const auto* tree = qobject_cast<const QTreeView*>(AGrid);
    const auto* table = qobject_cast<const QTableView*>(AGrid);
    const QItemSelectionModel* selection = AGrid->selectionModel();
    for (int row = 0; row < model->rowCount(AParent); ++row) {
        // A hidden row is skipped together with its children, because the recursion below is not
        // reached.
        if ((tree && tree->isRowHidden(row, AParent)) || (table && table->isRowHidden(row)))
            continue;
        const QModelIndex first = model->index(row, 0, AParent);
        // isRowSelected is true only when all items of the row are selected, so a single marked
        // cell does not export its row. An unselected parent is left out, yet its expanded
        // children are still examined.
        if (!ASelectedOnly || (selection && selection->isRowSelected(row, AParent))) {
            std::vector<QVariant> cells;
            // The cells stay QVariants and keep their type, which lets the workbook writer tell
            // numbers from text.
            for (int column : AColumns)
                cells.push_back(model->index(row, column, AParent).data(Qt::DisplayRole));
            ATable.Rows.push_back(std::move(cells));
        }
        if (tree && tree->isExpanded(first))
            ExRows(AGrid, first, AColumns, ASelectedOnly, ATable);
    }
}

QString ExText(const QVariant& AValue)
{
    return AValue.toString();
}

// Decides by the stored type, not by the content: an int 12 becomes a numeric cell, while the
// string "12" stays text. Types not listed, such as dates and booleans, are written as text too.
bool ExIsNumber(const QVariant& AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString ExHtmlEscape(const QString& AText)
{
    // Escaping has to come first. In the other order the inserted line break tags would be escaped
    // themselves and appear as text.
    return AText.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

// A text value in quotes when it holds the separator, a quote or a line
// break; quotes inside are doubled.
QString ExTextValue(const QString& AText)
{
    if (!AText.contains(QLatin1Char(';')) && !AText.contains(QLatin1Char('"')) && !AText.contains(QLatin1Char('\n'))
        && !AText.contains(QLatin1Char('\r')))
        return AText;
    // For example 5a; "neu" becomes "5a; ""neu""", which a reader splitting at semicolons takes as
    // one value.
    QString quoted = AText;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Builds the page as one string, with the captions as heading row. Captions and cells both pass
// through ExHtmlEscape, and the charset named in the head has to match the toUtf8 at the end.
QByteArray ExHtml(const TExportTable& ATable)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>Export</title>\n"
                                  "</head>\n<body>\n<table border=\"1\">\n<tr>");
    for (const QString& caption : ATable.Captions)
        html += QStringLiteral("<th>") + ExHtmlEscape(caption) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const auto& row : ATable.Rows) {
        html += QStringLiteral("<tr>");
        for (const QVariant& cell : row)
            html += QStringLiteral("<td>") + ExHtmlEscape(ExText(cell)) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

// The captions come first under Spalten, then one Zeile per row with one Wert per cell. An empty
// cell still writes its Wert, so the position within a row tells the column. The stream writer
// escapes the text itself.
QByteArray ExXml(const TExportTable& ATable)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Liste"));
    xml.writeStartElement(QStringLiteral("Spalten"));
    for (const QString& caption : ATable.Captions)
        xml.writeTextElement(QStringLiteral("Spalte"), caption);
    xml.writeEndElement();
    for (const auto& row : ATable.Rows) {
        xml.writeStartElement(QStringLiteral("Zeile"));
        for (const QVariant& cell : row)
            xml.writeTextElement(QStringLiteral("Wert"), ExText(cell));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

// One line per row with semicolons between the values. The caption line is written even when there
// are no rows.
QByteArray ExTextFile(const TExportTable& ATable)
{
    QString text;
    QStringList line;
    for (const QString& caption : ATable.Captions)
        line << ExTextValue(caption);
    text += line.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (const auto& row : ATable.Rows) {
        line.clear();
        for (const QVariant& cell : row)
            line << ExTextValue(ExText(cell));
        text += line.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

void ExWriteBytes(const QByteArray& AData, const QString& AFileName)
{
    // QSaveFile collects the data in a temporary file and commit() moves it over the target. The
    // conditions run in order, so after a failed open or a short write commit() is not reached and
    // an existing target remains untouched.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(AData) != AData.size() || !file.commit())
        ExFehler(AFileName);
}

void ExWriteXlsx(const TExportTable& ATable, const QString& AFileName)
{
    // The workbook library writes by name: into a file beside the target,
    // moved over it once the workbook is closed without error.
    const QFileInfo target(AFileName);
    // The file lies in the target's directory so that the later rename stays within one file
    // system. Qt replaces the six X with a unique part.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
    if (!target.absoluteDir().exists() || !temp.open())
        ExFehler(AFileName);
    // open() was needed to create the file and fix its name. Closing it lets the library open the
    // same path, while the object still deletes the file when it is destroyed.
    temp.close();
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    lxw_workbook* workbook = workbook_new(tempName.constData());
    if (!workbook)
        ExFehler(AFileName);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* wrap = workbook_add_format(workbook);
    format_set_text_wrap(wrap);
    // Column widths in characters, one per caption, starting at 8. A row must not have more cells
    // than there are captions, because note() indexes this vector by column; Collect builds both
    // from the same column list.
    std::vector<int> widths(size_t(ATable.Captions.size()), 8);
    // Uses the longest line of a text plus 2, capped at 60. A text of 10 characters asks for 12,
    // one of 3 leaves the minimum of 8, and one of 100 gets 60.
    auto note = [&widths](size_t AColumn, const QString& AText) {
        for (const QString& part : AText.split(QLatin1Char('\n')))
            widths[AColumn] = std::max(widths[AColumn], std::min(int(part.size()) + 2, 60));
    };
    // Once a call fails, ok stops the loops, but control still reaches workbook_close.
    bool ok = sheet != nullptr;
    for (qsizetype c = 0; ok && c < ATable.Captions.size(); ++c) {
        ok = worksheet_write_string(sheet, 0, lxw_col_t(c), ATable.Captions[c].toUtf8().constData(), bold)
             == LXW_NO_ERROR;
        note(size_t(c), ATable.Captions[c]);
    }
    for (size_t r = 0; ok && r < ATable.Rows.size(); ++r) {
        const auto& row = ATable.Rows[r];
        for (size_t c = 0; ok && c < row.size(); ++c) {
            const QVariant& value = row[c];
            // Row 0 holds the captions, so the first data row goes to sheet row 1.
            const auto rowIndex = lxw_row_t(r + 1);
            const auto column = lxw_col_t(c);
            if (ExIsNumber(value)) {
                ok = worksheet_write_number(sheet, rowIndex, column, value.toDouble(), nullptr) == LXW_NO_ERROR;
                note(c, value.toString());
            } else {
                const QString text = ExText(value);
                // An empty text writes no cell at all; the column keeps its place because the
                // index comes from the loop.
                if (text.isEmpty())
                    continue;
                // Line breaks inside a cell are displayed as such only with the wrapping format.
                ok = worksheet_write_string(sheet, rowIndex, column, text.toUtf8().constData(),
                                            text.contains(QLatin1Char('\n')) ? wrap : nullptr)
                     == LXW_NO_ERROR;
                note(c, text);
            }
        }
    }
    for (size_t c = 0; ok && c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    // Closing writes the file and frees the workbook with its sheets and formats, so it must also
    // run after an earlier error, and none of these pointers may be used afterwards.
    const lxw_error closed = workbook_close(workbook);
    if (!ok || closed != LXW_NO_ERROR) {
        QFile::remove(temp.fileName());
        ExFehler(AFileName);
    }
    // rename() replaces the target in one step.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp.fileName());
        ExFehler(AFileName);
    }
    // The file now has the target's name, so the temporary object must no longer remove anything.
    // On the earlier exits this setting is still on and clears the leftover.
    temp.setAutoRemove(false);
}
} // namespace mExport_

// When set, this replaces the file dialog. It receives the filters, the 1-based filter index and
// the file name, may change the last two, and returns false for cancel.
std::function<bool(const QStringList&, int32_t&, QString&)> TExportModule::OnSaveDialog;
// When set, this receives the finished file's name instead of the launcher starting it.
std::function<void(const QString&)> TExportModule::OnOpenFile;

// The position matters: ExportGrid turns the chosen filter's place, counted from 1, straight into
// a TExportFormat.
QStringList TExportModule::Filters()
{
    using namespace mExport_;
    return { platform::ResStr(SExXlsx), platform::ResStr(SExHtml), platform::ResStr(SExXml),
             platform::ResStr(SExText) };
}

// The result has no leading dot; ExportGrid adds it.
QString TExportModule::Extension(TExportFormat AFormat)
{
    switch (AFormat) {
    case TExportFormat::efXlsx: return QStringLiteral("xlsx");
    case TExportFormat::efHtml: return QStringLiteral("html");
    case TExportFormat::efXml: return QStringLiteral("xml");
    case TExportFormat::efText: return QStringLiteral("txt");
    }
    return QString();
}

// Takes the columns in the order the user sees them and leaves out hidden ones. If columns 0, 1, 2
// are displayed as 2, 0, 1 and 0 is hidden, the table holds 2 and then 1. Views other than tables
// and trees have no header here and use the model's order. A null grid, or one without a model,
// gives an empty table.
TExportTable TExportModule::Collect(const QAbstractItemView* AGrid, bool ASelectedOnly)
{
    TExportTable table;
    const QAbstractItemModel* model = AGrid ? AGrid->model() : nullptr;
    if (!model)
        return table;
    const QHeaderView* header = nullptr;
    if (const auto* view = qobject_cast<const QTableView*>(AGrid))
        header = view->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(AGrid))
        header = tree->header();
    std::vector<int> columns;
    const int count = model->columnCount();
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (logical < 0 || (header && header->isSectionHidden(logical)))
            continue;
        columns.push_back(logical);
        table.Captions << model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    mExport_::ExRows(AGrid, QModelIndex(), columns, ASelectedOnly, table);
    return table;
}

// Throws EMarletException when the file cannot be written. A format outside the four cases writes
// nothing.
void TExportModule::Write(const TExportTable& ATable, const QString& AFileName, TExportFormat AFormat)
{
    using namespace mExport_;
    switch (AFormat) {
    case TExportFormat::efXlsx:
        ExWriteXlsx(ATable, AFileName);
        return;
    case TExportFormat::efHtml:
        ExWriteBytes(ExHtml(ATable), AFileName);
        return;
    case TExportFormat::efXml:
        ExWriteBytes(ExXml(ATable), AFileName);
        return;
    case TExportFormat::efText:
        ExWriteBytes(ExTextFile(ATable), AFileName);
        return;
    }
}

// Returns false when the user cancels or no name is given. A failed write leaves by exception, so
// the opening step is not reached.
bool TExportModule::ExportGrid(const QAbstractItemView* AGrid, bool ASelectedOnly, TExportFormat AFormat)
{
    const QStringList filters = Filters();
    int32_t index = int32_t(AFormat);
    QString fileName;
    bool chosen = false;
    if (OnSaveDialog) {
        chosen = OnSaveDialog(filters, index, fileName);
    } else {
        QString selected = filters.value(index - 1);
        fileName = QFileDialog::getSaveFileName(ShellMainWindow(), platform::ResStr(mExport_::SExCaption), QString(),
                                                filters.join(QStringLiteral(";;")), &selected);
        chosen = !fileName.isEmpty();
        // A filter text that is not in the list gives -1 + 1 = 0, which the range check below
        // turns back into the requested format.
        index = int32_t(filters.indexOf(selected)) + 1;
    }
    if (!chosen || fileName.isEmpty())
        return false;
    if (index < 1 || index > int32_t(filters.size()))
        index = int32_t(AFormat);
    const auto format = TExportFormat(index);
    // Liste with the HTML filter becomes Liste.html. A suffix typed by the user is kept, and the
    // content still follows the filter, not the suffix.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QLatin1Char('.') + Extension(format);
    {
        // The scope ends the wait cursor before the file is opened, and also when Write throws.
        const TMarletWaitCursorScope waitCursor;
        Write(Collect(AGrid, ASelectedOnly), fileName, format);
    }
    if (OnOpenFile) {
        OnOpenFile(fileName);
    } else {
        TMarletFileLauncher launcher(fileName);
        launcher.Execute();
    }
    return true;
}

bool TExportModule::ExportToExcel(const QAbstractItemView* AGrid, bool ASelectedOnly)
{
    return ExportGrid(AGrid, ASelectedOnly, TExportFormat::efXlsx);
}

bool TExportModule::ExportToHTML(const QAbstractItemView* AGrid, bool ASelectedOnly)
{
    return ExportGrid(AGrid, ASelectedOnly, TExportFormat::efHtml);
}

// The single module is created on the first call and lives until the program ends; callers must
// not delete it.
TExportModule* ExportModule()
{
    static TExportModule module;
    return &module;
}

bool ExportGridToExcel(const QAbstractItemView* AGrid, bool ASelectedOnly)
{
    return ExportModule()->ExportToExcel(AGrid, ASelectedOnly);
}

// False covers both a cancelled dialog and a failed write, the latter after the message was shown.
// Other exception types are not caught here and pass on to the caller.
bool ExportGridOrTell(const QAbstractItemView* AGrid, bool ASelectedOnly)
{
    // Called from buttons and commands: a file that cannot be written is
    // told in a box instead of leaving the event loop with an exception.
    try {
        return ExportGridToExcel(AGrid, ASelectedOnly);
    } catch (const EMarletException& error) {
        ShowErrorMessage(error.Message());
        return false;
    }
}
