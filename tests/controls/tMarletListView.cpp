/*
 * Drives a list view through simulated header clicks and wheel events, then checks row order,
 * selection, CSV output and painted pixels. Two helpers serve the sorting test: one clicks a
 * column header, the other reads the first column back in the current row order. The other tests
 * fill a list of their own and inspect its items, the file it writes or a grab of its viewport.
 * Lists that take mouse or wheel input, or that are grabbed, are sized and shown first.
 */
#include <gtest/gtest.h>

#include "controls/MarletListView.h"

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

namespace tMarletListView_ {

// Walks the items by index, so the result follows the current sort order rather than the order of
// insertion.
QStringList Captions(const TMarletListView& AList)
{
    QStringList result;
    for (int32_t i = 0; i < AList.ItemCount(); ++i)
        result.append(AList.Item(i)->text(0));
    return result;
}

// Aims at the middle of the section, away from its edges, where a press could start a column
// resize. The position is relative to the viewport and depends on the layout, so the list needs
// its columns and size before this call.
void ClickHeader(TMarletListView& AList, int ASection)
{
    QHeaderView* header = AList.header();
    const int x = header->sectionViewportPosition(ASection) + header->sectionSize(ASection) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

} // namespace tMarletListView_

using namespace tMarletListView_;

TEST(MarletListView, HeaderClicksSortUpThenDownAndMoveTheArrow)
{
    TMarletListView list;
    list.SetColumns({QStringLiteral("Kürzel"), QStringLiteral("Name")});
    list.SetClickSort(true);
    list.AddItem(QStringLiteral("b"), {QStringLiteral("Zeta")});
    list.AddItem(QStringLiteral("a"), {QStringLiteral("Beta")});
    // Has no sub-item for the second column; the sort by that column below relies on this.
    list.AddItem(QStringLiteral("C"));
    list.resize(300, 200);
    list.show();

    ClickHeader(list, 0);
    // Ordinal, case-sensitive: capitals first.
    EXPECT_EQ(Captions(list), (QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.ClickSortOrder(), TMarletListViewSortOrder::soUp);
    EXPECT_EQ(list.header()->sortIndicatorSection(), 0);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);

    // A second click on the same section reverses the direction instead of sorting upwards again.
    ClickHeader(list, 0);
    EXPECT_EQ(Captions(list), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("C")}));
    EXPECT_EQ(list.ClickSortOrder(), TMarletListViewSortOrder::soDown);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);

    // Another column sorts ascending; an item without that sub-item comes first.
    ClickHeader(list, 1);
    EXPECT_EQ(list.ClickSortColumn(), 1);
    EXPECT_EQ(list.header()->sortIndicatorSection(), 1);
    EXPECT_EQ(Captions(list), (QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b")}));

    // A changed text in the sort column sorts again.
    list.SetItemText(list.Item(0), 1, QStringLiteral("Omega"));
    EXPECT_EQ(Captions(list), (QStringList{QStringLiteral("a"), QStringLiteral("C"), QStringLiteral("b")}));
}

TEST(MarletListView, ExportWritesGroupsHeadersAndQuotedFields)
{
    QTemporaryDir dir;
    TMarletListView list;
    list.SetColumns({QStringLiteral("Klasse"), QStringLiteral("Raum")});
    const int32_t upper = list.AddGroup(QStringLiteral("Oberstufe"));
    const int32_t lower = list.AddGroup(QStringLiteral("Unterstufe"));
    // The items are added in the opposite order to their groups, so the expected text shows that
    // rows are written in item order, not group by group.
    list.AddItem(QStringLiteral("5a"), {QStringLiteral("R1")}, nullptr, lower);
    // The first field holds the separator and the second holds quotes, so both must be quoted,
    // with the inner quotes doubled.
    list.AddItem(QStringLiteral("Q1;Q2"), {QStringLiteral("Aula \"Süd\"")}, nullptr, upper);
    // Group -1 stands for no group: the group field stays empty. The missing second column adds no
    // separator either, so the row is ";AG" and not ";AG;".
    list.AddItem(QStringLiteral("AG"), {}, nullptr, -1);

    const QString name = dir.filePath(QStringLiteral("liste.csv"));
    list.ExportToFile(name, {TMarletListViewExportOption::eoIncludeHeaders, TMarletListViewExportOption::eoIncludeGroups});
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark. The literal is split before the "d" because
    // that letter is a hex digit and would otherwise be read as part of the \xBC escape.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") + "Gruppe;Klasse;Raum\r\n"
                                + "Unterstufe;5a;R1\r\n"
                                + "Oberstufe;\"Q1;Q2\";\"Aula \"\"S\xC3\xBC" "d\"\"\"\r\n"
                                + ";AG"; // the text writer ends the last line without a break
    EXPECT_EQ(file.readAll(), expected);
    file.close();

    // Without the options: only the items' own fields.
    list.ExportToFile(name, {});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") + "5a;R1\r\n\"Q1;Q2\";\"Aula \"\"S\xC3\xBC" "d\"\"\"\r\nAG");
    file.close();

    // An empty list writes nothing, not even an empty file.
    TMarletListView empty;
    const QString none = dir.filePath(QStringLiteral("leer.csv"));
    empty.ExportToFile(none, {});
    EXPECT_FALSE(QFile::exists(none));
}

TEST(MarletListView, SelectionComesBackByDataAfterARefill)
{
    // Only the addresses of these variables matter: they are the data pointers that identify the
    // items across the refill.
    int a = 0, b = 0, c = 0;
    TMarletListView list;
    list.SetColumns({QStringLiteral("Name")});
    list.AddItem(QStringLiteral("A"), {}, &a);
    list.AddItem(QStringLiteral("B"), {}, &b)->setSelected(true);
    list.AddItem(QStringLiteral("C"), {}, &c)->setSelected(true);
    const auto selection = list.GetSelection();
    ASSERT_EQ(selection->ItemCount(), 2);
    EXPECT_TRUE(selection->Contains(&b));
    EXPECT_FALSE(selection->Contains(&a));

    list.ClearItems();
    // The items come back in another order, C, A, B, so restoring by row number would pick the
    // wrong ones.
    list.AddItem(QStringLiteral("C"), {}, &c);
    list.AddItem(QStringLiteral("A"), {}, &a)->setSelected(true);
    list.AddItem(QStringLiteral("B"), {}, &b);
    // Restoring adds B and C to the selection but does not clear A, which was selected after the
    // snapshot was taken.
    list.RestoreSelection(selection.get());
    EXPECT_TRUE(list.Item(0)->isSelected());
    EXPECT_TRUE(list.Item(1)->isSelected()); // already selected stays
    EXPECT_TRUE(list.Item(2)->isSelected());
    list.RestoreSelection(nullptr);
}

TEST(MarletListView, WheelMovesTheSelectionAndGroupsCollapse)
{
    TMarletListView list;
    list.SetColumns({QStringLiteral("Name")});
    const int32_t group = list.AddGroup(QStringLiteral("G"));
    for (const char* name : {"A", "B", "C"})
        list.AddItem(QString::fromLatin1(name), {}, nullptr, group);
    list.resize(200, 200);
    list.show();
    list.setCurrentItem(list.Item(1));
    list.Item(1)->setSelected(true);

    const QPoint centre = list.viewport()->rect().center();
    // Passes the delta as the angle delta and leaves the pixel delta empty. The event goes to the
    // viewport, where a real wheel event would arrive.
    auto wheel = [&](int ADelta) {
        QWheelEvent event(centre, list.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list.viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(list.currentItem(), list.Item(2));
    wheel(-120); // already on the last item
    EXPECT_EQ(list.currentItem(), list.Item(2));
    wheel(120);
    EXPECT_EQ(list.currentItem(), list.Item(1));
    wheel(60); // too small to move up
    EXPECT_EQ(list.currentItem(), list.Item(1));
    // The two directions have different thresholds: 60 was too little to move up, while -12 is
    // enough to move down.
    wheel(-12);
    EXPECT_EQ(list.currentItem(), list.Item(2));

    list.CollapseAllGroups();
    EXPECT_TRUE(list.GroupCollapsed(group));
    list.ExpandAllGroups();
    EXPECT_FALSE(list.GroupCollapsed(group));
}

TEST(MarletListView, EmptyTextIsDrawnCentredOnlyWhileEmpty)
{
    TMarletListView list;
    list.SetColumns({QStringLiteral("Name")});
    list.resize(300, 120);
    list.show();
    // Returns the leftmost and rightmost x that hold a dark pixel. If there is none, first stays
    // at the image width and last at -1, so a last of -1 means that nothing dark was drawn.
    auto darkColumns = [&] {
        const QImage image = list.viewport()->grab().toImage();
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::make_pair(first, last);
    };
    EXPECT_EQ(darkColumns().second, -1);
    list.SetEmptyText(QStringLiteral("Keine Einträge"));
    const auto [first, last] = darkColumns();
    ASSERT_GE(last, 0);
    const int width = list.viewport()->width();
    // The middle of the dark span stands for the middle of the text; the tolerance allows for the
    // uneven space around the glyphs.
    EXPECT_NEAR((first + last) / 2, width / 2, 6);
    list.SetCenterEmptyText(false);
    EXPECT_LT(darkColumns().first, width / 4);
    list.AddItem(QStringLiteral("x"));
    // The narrow column keeps the new row's own text in the left half.
    list.setColumnWidth(0, 20);
    EXPECT_LT(darkColumns().second, width / 2);
}
