#pragma once
// The substitution grid: the entries with a change over a span of days
// (substitutions, cancellations, room changes, supervision substitutions,
// messages, additional lessons), one row each, with equal cells of the
// leading columns merged. Beside it an optional list of the affected
// teachers or classes, below it an optional footer with the days'
// absences and messages. The substitution screen embeds one to six of these,
// each for its own span, and pages them on its timer.
#include "controls/VclColors.h"
#include "controls/fAbstractForm.h"
#include "plan/uDateTime.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QListWidget;
class TMarletDataList;
class TZETDataObject;
class TZETPlan;
class QSplitter;
class QTableView;
class TAenderungenDS;
class TMarletPanel;
class TZETPlaneintrag;
class TZETPlanEintragListe;

enum class TZETSortStandInList : uint8_t;

// The grid's entries for [AVon, ABis): the substitution entries of the
// plan's classes (published changes, supervision substitutions included,
// class absences not), restricted to the building and groups when given,
// without class-missing entries except messages, one entry per time-frame
// row, in the order ASort asks.
void SammleAenderungen(const TZETPlan* APlan, TZETPlanEintragListe* AListe, TZETDateTime AVon, TZETDateTime ABis,
                       TZETSortStandInList ASort, const TZETDataObject* AGebaeude, const TMarletDataList* ATeams);

// The background of a cell of the grid by the options' scheduler colours
// (column "Art": new, room change, supervision; the further columns with
// AStandInColors: message, supervision; otherwise scheduler colour 1).
TColor AenderungenZellfarbe(const TZETPlaneintrag* AEintrag, int32_t AColumn, bool AStandInColors);

class TVertretungsplanForm : public TAbstractForm
{
    MARLET_FORM_CLASS(TVertretungsplanForm, TAbstractForm)
public:
    // Where the column layout is kept.
    static const QString LayoutKey;
    // The smallest font the grid shrinks to on a narrow screen.
    static constexpr double MinFontPoints = 5.0;

    explicit TVertretungsplanForm(QWidget* AOwner = nullptr);
    ~TVertretungsplanForm() override;

    TZETDateTime Start() const { return FStart; }
    TZETDateTime Finish() const { return FFinish; }
    // The span shown: start inclusive, end exclusive.
    void SetSpan(TZETDateTime AStart, TZETDateTime AFinish);

    void UpdateContent();
    // Detaches the rows and empties the list (before the grid is freed).
    void Clear();
    // One page (or one row) further; back to the top after the last.
    void NextPage();
    void SpaltenEinAusblenden();
    void StoreLayout();
    void RestoreLayout();
    void UpdateStyles();

    // The grid's first visible row and how many rows fit whole.
    int32_t TopRow() const;
    int32_t VisibleRowCount() const;

    TZETPlanEintragListe* AenderungenListe() const { return FAenderungenListe.get(); }
    TAenderungenDS* DataSource() const { return FDataSource; }
    const QString& MessageText() const { return FMessageText; }
    TMarletPanel* HeaderPanel() const { return FHeaderPanel; }
    TMarletPanel* ClientPanel() const { return FClientPanel; }
    QTableView* AenderungenGrid() const { return FGrid; }
    QListWidget* MissingGrid() const { return FMissingGrid; }
    QWidget* FooterPanel() const { return FFooterPanel; }
    QWidget* MessagePaintBox() const { return FMessagePaintBox; }

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildAenderungen();
    void UpdateAbsentList();
    void UpdateGrid();
    void UpdateHeader();
    void UpdateMessages();
    void UpdateMerges();
    void UpdateDayCommands();
    void FitColumns();
    // Fits the columns at AFont, made smaller where the words need it;
    // false when even the smallest font is too wide.
    bool FitColumnsWith(QFont& AFont);
    void FitRows();

    TZETDateTime FStart = 0;
    TZETDateTime FFinish = 0;
    std::unique_ptr<TZETPlanEintragListe> FAenderungenListe;
    QString FMessageText;
    TAenderungenDS* FDataSource = nullptr;
    TMarletPanel* FHeaderPanel = nullptr;
    QSplitter* FHorizSplitter = nullptr;
    TMarletPanel* FClientPanel = nullptr;
    QSplitter* FVertSplitter = nullptr;
    QTableView* FGrid = nullptr;
    QListWidget* FMissingGrid = nullptr;
    QWidget* FFooterPanel = nullptr;
    QWidget* FMessagePaintBox = nullptr;
    bool FRestoring = false;
    bool FFitting = false;
};
