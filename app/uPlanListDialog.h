#pragma once
// What the plan's list dialogs (class teachers, conferences, the situation
// at a moment) share: rows of a text and an object, the grid models over
// them, and the button row that closes, copies the shown grid to the
// clipboard and hands it to the export.
#include "controls/fAbstractForm.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAbstractItemModel;
class QPushButton;
class QTableView;
class TZETDataObject;

// One row of a list dialog: the line's text and its object.
struct TObjectLine
{
    QString Text;
    TZETDataObject* Object = nullptr;
};
using TObjectLines = std::vector<TObjectLine>;

// A read-only two-column model over a dialog's rows: column 0 the text of
// the row's object, column 1 the row's text.
class TObjectLinesDS : public QAbstractTableModel
{
public:
    using TObjectText = std::function<QString(const TZETDataObject*)>;
    TObjectLinesDS(const TObjectLines* ALines, const QStringList& AHeaders, TObjectText AObjectText,
                   QObject* AParent = nullptr);

    // Tells the views that the rows were rebuilt.
    void Reload();

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    const TObjectLines* FLines;
    QStringList FHeaders;
    TObjectText FObjectText;
};

// Teachers with their text: the class-teacher list and the subject
// conference.
class TLehrerDS : public TObjectLinesDS
{
public:
    using TObjectLinesDS::TObjectLinesDS;
};

// Classes with their teachers: the class conference.
class TKlassenDS : public TObjectLinesDS
{
public:
    using TObjectLinesDS::TObjectLinesDS;
};

// The rows of a model as text for the clipboard: the column headers, then
// one line per row, cells separated by tabs (hidden columns of AView left
// out when a view is given).
QString GridClipboardText(const QAbstractItemModel* AModel, const QTableView* AView = nullptr);

// The base of the list dialogs: its content on top, the button row
// "Schließen", "In Ablage kopieren" and "Exportieren..." below.
class TPlanListDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TPlanListDialog, TAbstractForm)
public:
    explicit TPlanListDialog(QWidget* AOwner = nullptr);

    QPushButton* CloseButton() const { return FCloseButton; }
    QPushButton* CopyButton() const { return FCopyButton; }
    QPushButton* ExportButton() const { return FExportButton; }
    // The grid the buttons act on: the one shown.
    virtual QTableView* ShownGrid() const { return nullptr; }
    void CopyToClipboard();
    void Export();

protected:
    // Puts the content above the button row.
    void SetContent(QWidget* AContent);
    // A read-only grid with whole-row selection, for the content.
    static QTableView* NewGrid(QWidget* AParent, QAbstractItemModel* AModel, const QString& AName);
    // After a refill: every column but the last as wide as its content.
    static void FitColumns(QTableView* AGrid);

private:
    QPushButton* FCloseButton;
    QPushButton* FCopyButton;
    QPushButton* FExportButton;
};
