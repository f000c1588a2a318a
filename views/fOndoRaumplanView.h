#pragma once
// The list form of the viewer's "jetzt" screens ("Klassen jetzt", "Lehrer
// jetzt", "Räume jetzt"): for every class, teacher or room, in one or two
// lists side by side, what it does now or next today. Every rebuild shows
// the next page; a timer rebuilds on its interval.
#include "views/fTesmarView.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <memory>

class QProgressBar;
class QTableView;
class QTimer;
class TMarletDataList;
class TZETPlaneintrag;
class TZETPlanEintragListe;
enum class TZETScreenMode : uint8_t;

// The rows of one list: the entries of its own list (owned), each naming
// in Planobjekt the object whose row it is.
class TGridDataSource : public QAbstractTableModel
{
public:
    static constexpr int32_t SpaltenAnzahl = 8;

    explicit TGridDataSource(QObject* AParent = nullptr);
    ~TGridDataSource() override;

    TZETPlanEintragListe* Liste() const { return FListe.get(); }
    void DataChanged();
    // The text of a column of an entry; empty for any other index.
    static QString Text(const TZETPlaneintrag* AEintrag, int32_t AColumn);
    static QString SpaltenTitel(int32_t AColumn);

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

private:
    std::unique_ptr<TZETPlanEintragListe> FListe;
};

// Each object's entries that share its earliest start from ANow to the
// next midnight, in object order, added to AListe (owned there); entries
// already over are passed over, and for a room shadows and entries that
// lost the room. Objects the view filter hides give nothing.
void SammleJetztEintraege(const TMarletDataList* AObjekte, double ANow, TZETPlanEintragListe* AListe);

class TOndoRaumplanViewForm : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TOndoRaumplanViewForm, TTesmarViewForm)
public:
    static constexpr int32_t ProgressMax = 500;
    static const QString LayoutKey;

    explicit TOndoRaumplanViewForm(QWidget* AOwner = nullptr);
    ~TOndoRaumplanViewForm() override;

    static TOndoRaumplanViewForm* Instance();

    void UpdateContent(QObject* Sender) override;
    void RefreshContent() override;
    void StandardScreen() { UpdateContent(nullptr); }
    void FullScreen(TZETScreenMode) { UpdateContent(nullptr); }
    void Timer();
    void StoreListLayout();
    void RestoreListLayout();

    // Rows per list page (at least 1).
    int32_t RowsPerPage() const;
    int32_t SelPageIndex() const { return FSelPageIndex; }
    // All entries of the last rebuild, before paging.
    int32_t CombinedCount() const { return FCombinedCount; }
    QTableView* PlanGrid1() const { return FPlanGrid1; }
    QTableView* PlanGrid2() const { return FPlanGrid2; }
    TGridDataSource* DataSource1() const { return FDataSource1; }
    TGridDataSource* DataSource2() const { return FDataSource2; }
    QWidget* ProgressbarPanel() const { return FProgressbarPanel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QTimer* PageTimer() const { return FTimer; }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void FillLists(const TMarletDataList* AObjekte);
    void UpdateListStyles();
    QTableView* CreateList(const QString& AName, TGridDataSource* ASource);

    int32_t FSelPageIndex = 0;
    int32_t FCombinedCount = 0;
    QTableView* FPlanGrid1 = nullptr;
    QTableView* FPlanGrid2 = nullptr;
    TGridDataSource* FDataSource1 = nullptr;
    TGridDataSource* FDataSource2 = nullptr;
    QWidget* FProgressbarPanel = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QTimer* FTimer = nullptr;
    bool FRestoring = false;
};
