/*
 * Shows a report list on top of a tree widget. FItems holds the data items in their sorted order
 * and FGroups the header nodes; the tree is only a view of both, which RebuildTree arranges anew
 * after a sort or a new group. Because that takes the items out of the tree, the selection is
 * saved and restored by the items' data pointers. Both vectors hold plain pointers to nodes in the
 * tree, so items must be added and cleared through this class, not through the base class, to keep
 * them in step.
 */
#include "controls/MarletListView.h"

#include "foundation/MarletCSV.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletIO.h"

#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QTreeWidgetItem>
#include <QWheelEvent>

#include <algorithm>

namespace {

MARLET_RESOURCESTRING(SListViewGroup, "Gruppe");
MARLET_RESOURCESTRING(SListViewExportFailed, "Die Datei \"%s\" konnte nicht geschrieben werden: %s");

// Both values sit on column 0 of a data item. Group nodes carry neither, so ItemData gives null
// and ItemGroupID -1 for them.
constexpr int kDataRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;
// The longest empty text the list shows.
constexpr int kMaxEmptyText = 2084;

// Known in this file only, so callers catch it as EMarletException.
class EListViewExportError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

} // namespace

bool TMarletListViewSelection::Contains(const void* AData) const
{
    return std::find(FItems.begin(), FItems.end(), AData) != FItems.end();
}

TMarletListView::TMarletListView(QWidget* AParent) : QTreeWidget(AParent)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int Section) { HeaderClicked(Section); });
}

TMarletListView::~TMarletListView() = default;

// Like the setters below, ends in ApplySortSettings, so it sorts again if click sorting is set up,
// and repaints so that the change shows.
void TMarletListView::SetCenterEmptyText(bool Value)
{
    FCenterEmptyText = Value;
    ApplySortSettings();
}

void TMarletListView::SetClickSort(bool Value)
{
    FClickSort = Value;
    ApplySortSettings();
}

void TMarletListView::SetClickSortColumn(int32_t Value)
{
    FClickSortColumn = Value;
    ApplySortSettings();
}

void TMarletListView::SetClickSortOrder(TMarletListViewSortOrder Value)
{
    FClickSortOrder = Value;
    ApplySortSettings();
}

void TMarletListView::SetEmptyText(const QString& Value)
{
    // An unchanged text returns early and saves a new sort with its rebuild of the tree.
    if (Value == FEmptyText)
        return;
    FEmptyText = Value;
    ApplySortSettings();
}

// What re-creating the list's window does: arrow and order once more.
void TMarletListView::ApplySortSettings()
{
    // Sorting here needs all three: click sorting on, a column chosen and an order chosen.
    // Otherwise only the repaint is left.
    if (FClickSort && FClickSortColumn != -1 && FClickSortOrder != TMarletListViewSortOrder::soNone) {
        SetSortArrow(FClickSortColumn);
        SortItems();
    }
    viewport()->update();
}

void TMarletListView::SetColumns(const QStringList& Captions)
{
    setColumnCount(int(Captions.size()));
    setHeaderLabels(Captions);
}

int32_t TMarletListView::AddGroup(const QString& Header)
{
    TGroup group;
    group.Header = Header;
    group.Node = new QTreeWidgetItem(QStringList{Header});
    // Enabled but not selectable, so a group header cannot become part of the selection.
    group.Node->setFlags(Qt::ItemIsEnabled);
    QFont bold = font();
    bold.setBold(true);
    group.Node->setFont(0, bold);
    group.Node->setFirstColumnSpanned(false);
    FGroups.push_back(group);
    // Places the new node and also moves items that were added earlier with this group's number:
    // until the group existed they stood at the top level.
    RebuildTree();
    return int32_t(FGroups.size()) - 1;
}

QString TMarletListView::GroupHeader(int32_t Index) const
{
    return Index >= 0 && Index < GroupCount() ? FGroups[size_t(Index)].Header : QString();
}

bool TMarletListView::GroupCollapsed(int32_t Index) const
{
    return Index >= 0 && Index < GroupCount() && !FGroups[size_t(Index)].Node->isExpanded();
}

// Appends the item at the end even while click sorting is on; SortItems puts it in its place. Data
// is stored as a number and neither read nor freed here. A GroupID without a group shows the item
// at the top level but is remembered.
QTreeWidgetItem* TMarletListView::AddItem(const QString& Caption, const QStringList& SubItems, void* Data,
                                          int32_t GroupID)
{
    QStringList texts{Caption};
    texts.append(SubItems);
    auto* item = new QTreeWidgetItem(texts);
    item->setData(0, kDataRole, QVariant::fromValue(quintptr(Data)));
    item->setData(0, kGroupRole, GroupID);
    FItems.push_back(item);
    if (GroupID >= 0 && GroupID < GroupCount()) {
        FGroups[size_t(GroupID)].Node->addChild(item);
    } else {
        addTopLevelItem(item);
    }
    viewport()->update();
    return item;
}

// Compares addresses only, so null and group nodes are simply not found and give -1.
int32_t TMarletListView::IndexOfItem(const QTreeWidgetItem* AItem) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : int32_t(it - FItems.begin());
}

void* TMarletListView::ItemData(const QTreeWidgetItem* AItem)
{
    return AItem ? reinterpret_cast<void*>(AItem->data(0, kDataRole).value<quintptr>()) : nullptr;
}

int32_t TMarletListView::ItemGroupID(const QTreeWidgetItem* AItem)
{
    const QVariant v = AItem ? AItem->data(0, kGroupRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

// AItem must not be null. A change in the sort column can move the item, so its index may differ
// afterwards.
void TMarletListView::SetItemText(QTreeWidgetItem* AItem, int32_t AColumn, const QString& AText)
{
    AItem->setText(AColumn, AText);
    if (FClickSort && AColumn == FClickSortColumn)
        SortItems();
}

void TMarletListView::ClearItems()
{
    // Detach the group nodes first: clear() would free them with the tree.
    for (TGroup& group : FGroups) {
        const int index = indexOfTopLevelItem(group.Node);
        if (index >= 0)
            takeTopLevelItem(index);
        // The items under a group hang on its node, which is no longer in the tree, so clear()
        // would not reach them. They are freed here, while clear() frees the items without a
        // group. The groups keep their numbers and go back in empty.
        qDeleteAll(group.Node->takeChildren());
    }
    clear();
    FItems.clear();
    for (TGroup& group : FGroups)
        addTopLevelItem(group.Node);
}

// Puts the items into the tree in item order, under their groups.
void TMarletListView::RebuildTree()
{
    // Taking an item out of the tree loses its selected state, so the selection is read before the
    // first removal and set again at the end.
    const std::unique_ptr<TMarletListViewSelection> selection = GetSelection();
    for (QTreeWidgetItem* item : FItems) {
        // Removing an item from its parent or from the top level does not delete it; FItems keeps
        // the pointer until it is added again below.
        if (QTreeWidgetItem* parent = item->parent())
            parent->removeChild(item);
        else if (const int index = indexOfTopLevelItem(item); index >= 0)
            takeTopLevelItem(index);
    }
    for (TGroup& group : FGroups)
        if (indexOfTopLevelItem(group.Node) < 0)
            addTopLevelItem(group.Node);
    for (QTreeWidgetItem* item : FItems) {
        const int32_t groupID = ItemGroupID(item);
        if (groupID >= 0 && groupID < GroupCount())
            FGroups[size_t(groupID)].Node->addChild(item);
        else
            addTopLevelItem(item);
    }
    // Expansion belongs to the view, so it is set once the nodes are in the tree. Groups that were
    // collapsed open again with each rebuild, and so with each sort.
    for (TGroup& group : FGroups)
        group.Node->setExpanded(true);
    RestoreSelection(selection.get());
}

void TMarletListView::CollapseAllGroups()
{
    for (TGroup& group : FGroups)
        group.Node->setExpanded(false);
}

void TMarletListView::ExpandAllGroups()
{
    for (TGroup& group : FGroups)
        group.Node->setExpanded(true);
}

QString TMarletListView::SortText(QTreeWidgetItem* AItem) const
{
    // A missing sub-item compares as the empty text.
    return FClickSortColumn < AItem->columnCount() ? AItem->text(FClickSortColumn) : QString();
}

void TMarletListView::SortItems()
{
    if (FClickSortColumn < 0)
        return;
    const bool up = FClickSortOrder == TMarletListViewSortOrder::soUp;
    // Sorts all items across the groups; RebuildTree then deals them out, which leaves each group
    // in sorted order. Being stable, it keeps the former order of equal items, so sorting by one
    // column and then another leaves ties ordered by the first.
    std::stable_sort(FItems.begin(), FItems.end(), [&](QTreeWidgetItem* A, QTreeWidgetItem* B) {
        // The handler's result is used as it stands, whatever the sort order; a handler that
        // should follow the direction must ask Sender for it.
        if (OnCompare)
            return OnCompare(this, A, B, FClickSortColumn) < 0;
        // Descending swaps the operands instead of reversing the result, so equal texts still keep
        // their order. The comparison goes by character codes: "B" comes before "a" and "10"
        // before "9".
        const int c = up ? QString::compare(SortText(A), SortText(B), Qt::CaseSensitive)
                         : QString::compare(SortText(B), SortText(A), Qt::CaseSensitive);
        return c < 0;
    });
    RebuildTree();
}

// Only sets the indicator in the header; the items are moved by SortItems.
void TMarletListView::SetSortArrow(int32_t AColumn)
{
    QHeaderView* head = header();
    if (!head)
        return;
    if (FClickSortOrder == TMarletListViewSortOrder::soNone) {
        head->setSortIndicatorShown(false);
        return;
    }
    head->setSortIndicatorShown(true);
    head->setSortIndicator(AColumn, FClickSortOrder == TMarletListViewSortOrder::soUp ? Qt::AscendingOrder
                                                                                      : Qt::DescendingOrder);
}

void TMarletListView::HeaderClicked(int Section)
{
    if (!FClickSort)
        return;
    // Compares with the column of the last sort, so FClickSortColumn may be overwritten only
    // afterwards. A first click on a column sorts up, the second down, the third up again; another
    // column starts with up.
    FClickSortOrder = (Section == FClickSortColumn && FClickSortOrder == TMarletListViewSortOrder::soUp)
                          ? TMarletListViewSortOrder::soDown
                          : TMarletListViewSortOrder::soUp;
    SetSortArrow(Section);
    FClickSortColumn = Section;
    SortItems();
}

void TMarletListView::ExportToFile(const QString& FileName, TMarletListViewExportOptions Options)
{
    if (FileName.isEmpty() || FItems.empty())
        return;
    const bool groups = Options.Contains(TMarletListViewExportOption::eoIncludeGroups) && !FGroups.empty();
    TMarletMemoryStream stream;
    {
        // The inner block ends the writer's life before the stream is read below.
        TMarletCSVWriter writer(&stream, platform::TTextEncoding::UTF8, true, 0);
        if (Options.Contains(TMarletListViewExportOption::eoIncludeHeaders)) {
            QStringList fields;
            if (groups)
                fields.append(platform::ResStr(SListViewGroup));
            for (int i = 0; i < columnCount(); ++i)
                fields.append(headerItem()->text(i));
            writer.WriteLine(fields);
        }
        // Writes in the current item order, including items of collapsed groups. An item has as
        // many fields as it has texts, so its row can be shorter than the header row.
        for (QTreeWidgetItem* item : FItems) {
            QStringList fields;
            if (groups)
                fields.append(GroupHeader(ItemGroupID(item)));
            for (int i = 0; i < item->columnCount(); ++i)
                fields.append(item->text(i));
            writer.WriteLine(fields);
        }
    }
    QSaveFile file(FileName);
    // A short write counts as a failure too. Without a successful commit QSaveFile drops its
    // temporary file and an existing file keeps its content.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(stream.Memory(), qint64(stream.Size())) != qint64(stream.Size()) || !file.commit())
        throw EListViewExportError(platform::ResFormat(SListViewExportFailed, FileName, file.errorString()));
}

std::unique_ptr<TMarletListViewSelection> TMarletListView::GetSelection() const
{
    std::vector<void*> data;
    for (QTreeWidgetItem* item : FItems)
        if (item->isSelected())
            data.push_back(ItemData(item));
    return std::make_unique<TMarletListViewSelection>(std::move(data));
}

void TMarletListView::RestoreSelection(const TMarletListViewSelection* ASelection)
{
    if (!ASelection)
        return;
    for (int32_t i = 0; i < ASelection->ItemCount(); ++i) {
        void* data = ASelection->GetItem(i);
        // Takes the first item with the pointer, so each item needs a data pointer of its own for
        // its selection to survive a sort. A pointer no longer in the list is skipped, and items
        // already selected stay so.
        for (QTreeWidgetItem* item : FItems)
            if (ItemData(item) == data) {
                item->setSelected(true);
                break;
            }
    }
}

void TMarletListView::paintEvent(QPaintEvent* AEvent)
{
    QTreeWidget::paintEvent(AEvent);
    // The base class has painted first, so the text lies on top. Groups do not count: a list with
    // groups but no items still shows it.
    if (!FItems.empty() || FEmptyText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const Qt::Alignment align = FCenterEmptyText ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;
    painter.drawText(viewport()->rect().adjusted(4, 8, -4, -4), int(align) | Qt::TextWordWrap,
                     FEmptyText.left(kMaxEmptyText));
}

void TMarletListView::wheelEvent(QWheelEvent* AEvent)
{
    QTreeWidgetItem* current = currentItem();
    const int32_t index = IndexOfItem(current);
    // The order of the tests matters: without a current item the index is -1, which stops the test
    // before current is used. A group header as the current item also ends here and scrolls
    // normally.
    if (!FMouseWheelSelect || FItems.empty() || index < 0 || !current->isSelected()) {
        QTreeWidget::wheelEvent(AEvent);
        return;
    }
    const int delta = AEvent->angleDelta().y();
    int32_t target = index;
    if (delta >= 120 && index > 0)
        target = index - 1;
    else if (delta <= -12 && index < ItemCount() - 1)
        target = index + 1;
    // Moves one item at most per event, in item order. At the first or last item nothing moves,
    // but the event is still accepted and the list does not scroll.
    if (target != index) {
        clearSelection();
        setCurrentItem(FItems[size_t(target)]);
        FItems[size_t(target)]->setSelected(true);
    }
    AEvent->accept();
}

void TMarletListView::startDrag(Qt::DropActions SupportedActions)
{
    // The list's own drag: its data pointers travel inside the program only.
    auto* drag = new QDrag(this);
    // setMimeData hands this object to the drag, and Qt deletes the drag when it is over, so
    // neither is freed here.
    auto* mime = new QMimeData;
    // The content is the address of this list as a decimal number, not the dragged items.
    mime->setData(QStringLiteral("application/x-ondo-listview"), QByteArray::number(quintptr(this)));
    drag->setMimeData(mime);
    drag->exec(SupportedActions);
}

#include "moc_MarletListView.cpp"
