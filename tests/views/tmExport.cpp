/*
 * Exports a small grid to a workbook, HTML, XML and text and reads the files back to compare them
 * with the table they came from. The save dialog and the opening of the finished file are replaced
 * by static hooks on TExportModule: Answer plays the user, and Opened records what would have been
 * opened. Entry numbers of the dialog choose the format: 1 workbook, 2 HTML, 3 XML, 4 text.
 * Collect is also tested alone, since it decides which columns and rows of a view are exported.
 * The hooks are global and capture the fixture, so TearDown has to remove them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <pugixml.hpp>
#include <zip.h>

#include <map>

#include "foundation/MarletExceptions.h"
#include "views/mExport.h"

namespace tmExport_ {

// Three rows, four columns: umlauts, a semicolon, quotes, a line break, an
// empty cell, whole and broken numbers.
struct tmExport : ::testing::Test
{
    // The directory and what the exports leave in it are deleted when the fixture is destroyed.
    QTemporaryDir Folder;
    // Declared before Grid, so the view is destroyed before the model it shows.
    QStandardItemModel Model { 3, 4 };
    QTableView Grid;
    QStringList Opened;

    void SetUp() override
    {
        Model.setHorizontalHeaderLabels({ QStringLiteral("Kürzel"), QStringLiteral("Name"),
                                          QStringLiteral("Bemerkung"), QStringLiteral("Stunden") });
        // The last column holds an int, an int and a double rather than texts, so that the
        // workbook test can tell numbers from strings.
        const QVariant rows[3][4] = {
            { QStringLiteral("MUE"), QStringLiteral("Müller, Anna"), QStringLiteral("Mathe; Physik"), 24 },
            { QStringLiteral("SCH"), QStringLiteral("Schäfer \"Jo\""), QString(), 12 },
            { QStringLiteral("KRÄ"), QStringLiteral("Krämer"), QStringLiteral("Zeile 1\nZeile 2"), 0.5 },
        };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                // setItem hands the item to the model, which deletes it.
                auto* item = new QStandardItem;
                item->setData(rows[r][c], Qt::DisplayRole);
                Model.setItem(r, c, item);
            }
        Grid.setModel(&Model);
        // Stands in for opening the file with a program; the hook is static and holds this
        // fixture's address until TearDown.
        TExportModule::OnOpenFile = [this](const QString& AFileName) { Opened << AFileName; };
    }
    void TearDown() override
    {
        TExportModule::OnSaveDialog = nullptr;
        TExportModule::OnOpenFile = nullptr;
    }
    QString Path(const char* AName) const { return Folder.filePath(QLatin1String(AName)); }
    // Answers the save dialog with AName and the entry AIndex (0: keep the
    // preselected one); records the preselection.
    void Answer(const QString& AName, int32_t AIndex, int32_t* APreselected = nullptr)
    {
        // Name and index are copied into the hook, but APreselected is a bare pointer: the
        // caller's variable has to live until the export has run.
        TExportModule::OnSaveDialog = [AName, AIndex, APreselected](const QStringList&, int32_t& AChoice,
                                                                    QString& AFileName) {
            // Read before the choice is overwritten below, otherwise the test would see its own
            // answer.
            if (APreselected)
                *APreselected = AChoice;
            if (AIndex > 0)
                AChoice = AIndex;
            AFileName = AName;
            // True means the user confirmed; the cancel test installs a hook that returns false.
            return true;
        };
    }
    // A file that cannot be opened reads as empty bytes.
    static QByteArray Read(const QString& AFileName)
    {
        QFile file(AFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The table as expected, row by row, captions first.
    static std::vector<QStringList> Expected()
    {
        // Numbers are expected with a decimal point, "0.5", although the other texts are German.
        // The null string of the second row comes back as an empty text, which compares equal to
        // it.
        return {
            { "Kürzel", "Name", "Bemerkung", "Stunden" },
            { "MUE", "Müller, Anna", "Mathe; Physik", "24" },
            { "SCH", "Schäfer \"Jo\"", "", "12" },
            { "KRÄ", "Krämer", "Zeile 1\nZeile 2", "0.5" },
        };
    }
    // Unpacks one entry of a zip file. A missing archive, a missing entry and a short read all
    // give empty bytes, which then fail the caller's comparison.
    static QByteArray ZipEntry(const QString& AFileName, const char* AEntry)
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(AFileName).constData(), ZIP_RDONLY, &error);
        if (!archive)
            return QByteArray();
        QByteArray data;
        zip_stat_t stat;
        if (zip_stat(archive, AEntry, 0, &stat) == 0) {
            if (zip_file_t* file = zip_fopen(archive, AEntry, 0)) {
                // The size from zip_stat is the unpacked one, so a complete read delivers exactly
                // that many bytes.
                data.resize(qsizetype(stat.size));
                if (zip_fread(file, data.data(), stat.size) != zip_int64_t(stat.size))
                    data.clear();
                // The entry is closed before the archive it belongs to.
                zip_fclose(file);
            }
        }
        zip_close(archive);
        return data;
    }
    // The first sheet of a workbook as rows of texts (numbers as written).
    static std::vector<QStringList> Workbook(const QString& AFileName)
    {
        pugi::xml_document strings;
        const QByteArray shared = ZipEntry(AFileName, "xl/sharedStrings.xml");
        strings.load_buffer(shared.constData(), size_t(shared.size()));
        std::vector<QString> table;
        // Cells refer to shared strings by position, so the table keeps the order of the si
        // elements, including empty ones.
        for (pugi::xml_node si : strings.child("sst").children("si")) {
            QString text;
            // A string may be split into several formatted runs, each with its own t element;
            // joining them gives the whole text.
            for (const pugi::xpath_node& t : si.select_nodes(".//t"))
                text += QString::fromUtf8(t.node().text().get());
            table.push_back(text);
        }
        pugi::xml_document sheet;
        const QByteArray data = ZipEntry(AFileName, "xl/worksheets/sheet1.xml");
        sheet.load_buffer(data.constData(), size_t(data.size()));
        std::vector<QStringList> rows;
        for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
            // Starts with four empty texts, so a cell the sheet leaves out, such as an empty
            // remark, still has its place in the row.
            QStringList cells(4);
            for (pugi::xml_node c : row.children("c")) {
                const QString ref = QString::fromUtf8(c.attribute("r").value());
                // The first letter of the reference is the column: "D2" gives 'D' - 'A' = 3. One
                // letter is enough for a table of four columns.
                const int column = ref.at(0).unicode() - 'A';
                const QString value = QString::fromUtf8(c.child("v").text().get());
                // With type "s" the value is an index into the shared strings; otherwise it is the
                // number as written. An index past the table makes at() throw.
                if (column >= 0 && column < 4)
                    cells[column] = QString::fromUtf8(c.attribute("t").value()) == QLatin1String("s")
                                        ? table.at(size_t(value.toInt()))
                                        : value;
            }
            rows.push_back(cells);
        }
        return rows;
    }
};

} // namespace tmExport_

using tmExport_::tmExport;

TEST_F(tmExport, TextMatchesTheGoldenFile)
{
    Answer(Path("liste"), 4);
    ASSERT_TRUE(ExportModule()->ExportToExcel(&Grid, false));
    // No extension typed: the chosen kind's is added.
    EXPECT_EQ(Opened, QStringList { Path("liste.txt") });
    // Compares bytes, so encoding, separators, quoting and line ends all have to match the stored
    // file.
    EXPECT_EQ(Read(Path("liste.txt")), Read(QStringLiteral(ONDO_TEST_DATA "/export/liste.txt")));
}

TEST_F(tmExport, WorkbookReadsBackAsZipAndXml)
{
    int32_t preselected = 0;
    // Index 0 leaves the dialog's choice alone, so the format written is the one ExportGridToExcel
    // preselects.
    Answer(Path("liste.xlsx"), 0, &preselected);
    ASSERT_TRUE(ExportGridToExcel(&Grid, false));
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(Opened, QStringList { Path("liste.xlsx") });
    EXPECT_EQ(Workbook(Path("liste.xlsx")), Expected());
    // The numbers are numbers in the sheet, not texts.
    const QByteArray sheet = ZipEntry(Path("liste.xlsx"), "xl/worksheets/sheet1.xml");
    // D2 is the fourth column of the first data row, under the captions. The cell has no type
    // attribute, which makes its value a number.
    EXPECT_TRUE(sheet.contains("<c r=\"D2\"><v>24</v></c>")) << sheet.constData();
}

TEST_F(tmExport, HtmlAndXmlParseBack)
{
    int32_t preselected = 0;
    Answer(Path("liste.html"), 0, &preselected);
    ASSERT_TRUE(ExportModule()->ExportToHTML(&Grid, false));
    EXPECT_EQ(preselected, 2);
    pugi::xml_document html;
    const QByteArray htmlData = Read(Path("liste.html"));
    // Loading with an XML parser also demands that the HTML is well-formed, with each tag closed.
    ASSERT_TRUE(html.load_buffer(htmlData.constData(), size_t(htmlData.size()), pugi::parse_default | pugi::parse_doctype));
    std::vector<QStringList> rows;
    for (pugi::xml_node tr : html.child("html").child("body").child("table").children("tr")) {
        QStringList cells;
        // Takes header and data cells alike, so the caption row comes out as the first row, as in
        // Expected.
        for (pugi::xml_node cell : tr.children()) {
            // A line break is a <br/> between two texts.
            QString text;
            // "Zeile 1<br/>Zeile 2" has three children; the two texts and the newline put in for
            // the element between them restore the cell.
            for (pugi::xml_node part : cell.children())
                text += part.type() == pugi::node_pcdata ? QString::fromUtf8(part.value()) : QStringLiteral("\n");
            cells << text;
        }
        rows.push_back(cells);
    }
    EXPECT_EQ(rows, Expected());

    Answer(Path("liste.xml"), 3);
    // The same method writes XML this time: the entry chosen in the dialog decides the format, the
    // method just the preselection.
    ASSERT_TRUE(ExportModule()->ExportToHTML(&Grid, false));
    pugi::xml_document xml;
    const QByteArray xmlData = Read(Path("liste.xml"));
    ASSERT_TRUE(xml.load_buffer(xmlData.constData(), size_t(xmlData.size())));
    rows.clear();
    QStringList captions;
    for (pugi::xml_node spalte : xml.child("Liste").child("Spalten").children("Spalte"))
        captions << QString::fromUtf8(spalte.text().get());
    // XML keeps the captions apart from the rows, so they are put in front here to match Expected.
    rows.push_back(captions);
    for (pugi::xml_node zeile : xml.child("Liste").children("Zeile")) {
        QStringList cells;
        for (pugi::xml_node wert : zeile.children("Wert"))
            cells << QString::fromUtf8(wert.text().get());
        rows.push_back(cells);
    }
    EXPECT_EQ(rows, Expected());
}

TEST_F(tmExport, VisibleColumnsInTheirOrderAndSelectedRows)
{
    // Moves the hours to the front: visually the columns are now 3, 0, 1, 2. Hiding column 2
    // leaves the three captions expected below.
    Grid.horizontalHeader()->moveSection(3, 0);
    Grid.setColumnHidden(2, true);
    // The Rows flag widens the one index to its whole row.
    Grid.selectionModel()->select(Model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const TExportTable table = TExportModule::Collect(&Grid, true);
    EXPECT_EQ(table.Captions, (QStringList { "Stunden", "Kürzel", "Name" }));
    ASSERT_EQ(table.Rows.size(), 1u);
    // Cells follow the visual order as well: index 0 is the hours, index 1 the code.
    EXPECT_EQ(table.Rows[0][1].toString(), QStringLiteral("KRÄ"));
    // Without the second argument's restriction the selection is ignored and the three rows come
    // back.
    EXPECT_EQ(TExportModule::Collect(&Grid, false).Rows.size(), 3u);

    // A tree writes what is expanded, collapsed groups as they are.
    QStandardItemModel tree;
    tree.setHorizontalHeaderLabels({ QStringLiteral("Gruppe") });
    auto* offen = new QStandardItem(QStringLiteral("offen"));
    offen->appendRow(new QStandardItem(QStringLiteral("Kind 1")));
    auto* zu = new QStandardItem(QStringLiteral("zu"));
    zu->appendRow(new QStandardItem(QStringLiteral("Kind 2")));
    tree.appendRow(offen);
    tree.appendRow(zu);
    QTreeView view;
    view.setModel(&tree);
    view.expand(offen->index());
    QStringList texts;
    // The expanded group is followed by its child; the child of the closed group is left out,
    // which gives three rows for four items.
    for (const auto& row : TExportModule::Collect(&view, false).Rows)
        texts << row[0].toString();
    EXPECT_EQ(texts, (QStringList { "offen", "Kind 1", "zu" }));
}

TEST_F(tmExport, CancelWritesNothingAndAFailureKeepsTheFile)
{
    TExportModule::OnSaveDialog = [](const QStringList&, int32_t&, QString&) { return false; };
    EXPECT_FALSE(ExportGridToExcel(&Grid, false));
    // Hidden files are listed too, so a leftover temporary file would show up.
    EXPECT_TRUE(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(Opened.isEmpty());

    // A folder that is a file: a German message, nothing opened.
    QFile blocker(Path("kein-ordner"));
    // With a plain file at this path, no file can be created "inside" it, so writing fails
    // whatever the format.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The four formats have to report the failure in the same way.
    for (int32_t format : { 1, 2, 3, 4 }) {
        SCOPED_TRACE(format);
        Answer(Path("kein-ordner/liste.x"), format);
        try {
            ExportGridToExcel(&Grid, false);
            // Reached when the export came back without throwing.
            ADD_FAILURE() << "no error";
        } catch (const EMarletException& e) {
            // Start and end are compared separately because the path between them lies in a
            // temporary directory with a changing name.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Datei \""))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\" konnte nicht geschrieben werden.")));
        }
    }
    EXPECT_TRUE(Opened.isEmpty());
    // The blocking file is still the sole entry: the failed exports left nothing behind.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "kein-ordner" });
}
