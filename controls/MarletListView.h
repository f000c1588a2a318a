#pragma once
// The list control of the dialogs: a report list with columns and optional
// groups, sorted by a click on a column header, a text shown while it is
// empty, selection moved by the mouse wheel, the selection saved and
// restored by the items' data pointers, and an export as CSV text.
#include "platform/TSet.h"

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTreeWidgetItem;

enum class TMarletListViewSortOrder { soNone, soUp, soDown };

enum class TMarletListViewExportOption { eoIncludeHeaders, eoIncludeGroups };
using TMarletListViewExportOptions = TSet<TMarletListViewExportOption, uint8_t>;

// The data pointers of the items that were selected, in item order.
class TMarletListViewSelection
{
public:
    explicit TMarletListViewSelection(std::vector<void*> AItems) : FItems(std::move(AItems)) {}
    int32_t ItemCount() const { return int32_t(FItems.size()); }
    void* GetItem(int32_t Index) const { return FItems.at(size_t(Index)); }
    bool Contains(const void* AData) const;

private:
    std::vector<void*> FItems;
};

class TMarletListView : public QTreeWidget
{
    Q_OBJECT
public:
    // Compares two items for the sort (negative: AItem1 first); the sort
    // data is the sort column.
    using TCompareEvent = std::function<int(TMarletListView* Sender, QTreeWidgetItem* AItem1,
                                            QTreeWidgetItem* AItem2, int32_t AData)>;

    explicit TMarletListView(QWidget* AParent = nullptr);
    ~TMarletListView() override;

    bool CenterEmptyText() const { return FCenterEmptyText; }
    void SetCenterEmptyText(bool Value);
    bool ClickSort() const { return FClickSort; }
    void SetClickSort(bool Value);
    int32_t ClickSortColumn() const { return FClickSortColumn; }
    void SetClickSortColumn(int32_t Value);
    TMarletListViewSortOrder ClickSortOrder() const { return FClickSortOrder; }
    void SetClickSortOrder(TMarletListViewSortOrder Value);
    const QString& EmptyText() const { return FEmptyText; }
    void SetEmptyText(const QString& Value);
    bool MouseWheelSelect() const { return FMouseWheelSelect; }
    void SetMouseWheelSelect(bool Value) { FMouseWheelSelect = Value; }

    // Columns and items. An item's caption is column 0, its sub-items the
    // further columns; GroupID -1 means no group.
    void SetColumns(const QStringList& Captions);
    int32_t AddGroup(const QString& Header);
    int32_t GroupCount() const { return int32_t(FGroups.size()); }
    QString GroupHeader(int32_t Index) const;
    bool GroupCollapsed(int32_t Index) const;
    QTreeWidgetItem* AddItem(const QString& Caption, const QStringList& SubItems = {}, void* Data = nullptr,
                             int32_t GroupID = -1);
    int32_t ItemCount() const { return int32_t(FItems.size()); }
    QTreeWidgetItem* Item(int32_t Index) const { return FItems.at(size_t(Index)); }
    int32_t IndexOfItem(const QTreeWidgetItem* AItem) const;
    static void* ItemData(const QTreeWidgetItem* AItem);
    static int32_t ItemGroupID(const QTreeWidgetItem* AItem);
    // Sets a caption (column 0) or sub-item text; a change of the sort
    // column sorts again.
    void SetItemText(QTreeWidgetItem* AItem, int32_t AColumn, const QString& AText);
    void ClearItems();

    void CollapseAllGroups();
    void ExpandAllGroups();
    // Writes the list as CSV in UTF-8 with a byte-order mark; nothing for an
    // empty name or an empty list. The file is replaced only once complete.
    void ExportToFile(const QString& FileName, TMarletListViewExportOptions Options);
    std::unique_ptr<TMarletListViewSelection> GetSelection() const;
    void RestoreSelection(const TMarletListViewSelection* ASelection);
    // The item order of the sort column and order.
    void SortItems();

    TCompareEvent OnCompare;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void startDrag(Qt::DropActions SupportedActions) override;

private:
    void HeaderClicked(int Section);
    void SetSortArrow(int32_t AColumn);
    void ApplySortSettings();
    void RebuildTree();
    QString SortText(QTreeWidgetItem* AItem) const;

    struct TGroup
    {
        QString Header;
        QTreeWidgetItem* Node = nullptr;
    };

    bool FCenterEmptyText = true;
    bool FClickSort = false;
    int32_t FClickSortColumn = -1;
    TMarletListViewSortOrder FClickSortOrder = TMarletListViewSortOrder::soNone;
    QString FEmptyText;
    bool FMouseWheelSelect = true;
    std::vector<TGroup> FGroups;
    std::vector<QTreeWidgetItem*> FItems;
};
