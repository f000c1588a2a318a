#pragma once
// The selection dialog: how a user picks what to show. One tab per kind of
// object (classes, teachers, rooms, subjects, supervision areas, students,
// resources) and one for the stored collections; a selection field at the
// top whose typing searches incrementally and jumps to the tab of a typed
// code; several rows at once; filters by group, by unscheduled time and by
// missing teachers or rooms; a one-column grid or a multi-column list; and
// the collection commands (new, add to, rename, delete, edit). The result
// is a collection: the current selection (element 0 of the options'
// collections) holding what was picked.
#include "controls/fAbstractDialog.h"
#include "views/uAuswahlDataSource.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QBoxLayout;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMenu;
class QShowEvent;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolButton;
struct TMarletDataClassInfo;
class TMarletDataList;
class TZETStammobjekt;
class TZETTeam;
class TZETViewInfo;

class TAuswahlDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TAuswahlDialog, TAbstractDialog)
public:
    // The registry key of the view layouts, followed by the view's name.
    static const QString LayoutKey;

    explicit TAuswahlDialog(QWidget* AOwner = nullptr);
    ~TAuswahlDialog() override;

    // The object or class to start with (the object's class wins).
    void SetStart(TZETStammobjekt* AStartobjekt, const TMarletDataClassInfo* AStartClass);
    // The result: the chosen collection, else the current selection.
    TZETViewInfo* GetAuswahlGruppe() const;
    const std::vector<TZETStammobjekt*>& AuswahlListe() const { return FAuswahlListe; }

    // Activation: captions, visible tabs, start tab, contents.
    void FormActivate();
    void RebuildAuswahl();
    void UpdateSelection();
    void UpdateAuswahlCommands();
    void IncrementalSearch();

    // Tabs.
    TAuswahlArt AktiveArt() const;
    void SetAktiveArt(TAuswahlArt AArt);
    bool TabVisible(TAuswahlArt AArt) const;
    QString TabCaption(TAuswahlArt AArt) const;
    // The stored position of the tabs: 0 top, 1 bottom, 2 left, 3 right.
    void SetTabPosition(int32_t AValue);
    int32_t TabPosition() const { return FTabPosition; }

    // Filters and view.
    int32_t TeamIndex() const { return FTeamIndex; }
    void SetTeamIndex(int32_t AValue);
    int32_t Filter() const { return FFilter; }
    void SetFilter(int32_t AValue);
    int32_t View() const { return FView; }
    void SetView(int32_t AValue);

    // The collection commands; false when the command is not available.
    bool NeueSammlung();
    bool ZurSammlungHinzufuegen();
    bool SammlungUmbenennen();
    bool SammlungLoeschen();
    bool SammlungBearbeiten();
    bool NurTeam();
    // The collection the commands act on: the clicked list item, the focused
    // row of the collection tab, else the current selection.
    TZETViewInfo* FocusedSammlung() const;

    QLineEdit* AuswahlEdit() const { return FAuswahlEdit; }
    QToolButton* OKButton() const { return FOKButton; }
    QToolButton* FilterButton() const { return FFilterButton; }
    QToolButton* GroupButton() const { return FGroupButton; }
    QTabBar* TabControl() const { return FTabBar; }
    QTableView* GridView(TAuswahlArt AArt) const { return FViews[size_t(AArt)]; }
    QTableView* ActiveGridView() const { return GridView(AktiveArt()); }
    TAuswahlDataSource* DataSource(TAuswahlArt AArt) const { return FSources[size_t(AArt)]; }
    QListWidget* ListView() const { return FListView; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    QAction* Command(const QString& AName) const;

    // The yes/no question before adding to a collection (tests answer it).
    static std::function<bool(const QString& AText)> OnConfirm;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void LoadControls() override;
    void SaveControls() override;

private:
    void CreateControls();
    void CreateMenu();
    void SelectStartTab();
    void UpdateFilterButtons();
    void FillAuswahl(TAuswahlArt AArt);
    bool Zeigen(const TMarletObject* AObjekt) const;
    const TMarletDataList* PlanListe(TAuswahlArt AArt) const;
    bool SearchTypedText(const QString& AText);
    bool FindByCode(const QString& AText);
    bool FindByName(const QString& AText);
    TZETTeam* Team() const;
    void SetEditText(const QString& AText);
    std::vector<TZETStammobjekt*> Members(const TZETViewInfo* AGruppe) const;

    TZETStammobjekt* FStartobjekt = nullptr;
    const TMarletDataClassInfo* FStartClass = nullptr;
    std::vector<TZETStammobjekt*> FAuswahlListe;
    TZETViewInfo* FAuswahlGruppe = nullptr;
    TZETViewInfo* FListViewSelGruppe = nullptr;
    int32_t FTeamIndex = -1;
    int32_t FFilter = 0;
    int32_t FView = 0;
    int32_t FTabPosition = 2;
    int32_t FStartPage = 0;
    bool FTeacherHidden = false;
    bool FUpdating = false;

    QLineEdit* FAuswahlEdit = nullptr;
    QToolButton* FOKButton = nullptr;
    QToolButton* FFilterButton = nullptr;
    QToolButton* FGroupButton = nullptr;
    QBoxLayout* FBody = nullptr;
    QTabBar* FTabBar = nullptr;
    QStackedWidget* FPages = nullptr;
    QStackedWidget* FGrids = nullptr;
    std::array<QTableView*, AuswahlArtAnzahl> FViews {};
    std::array<TAuswahlDataSource*, AuswahlArtAnzahl> FSources {};
    // Views without a stored layout fit their columns to the contents.
    std::array<bool, AuswahlArtAnzahl> FLayoutRestored {};
    QListWidget* FListView = nullptr;
    QMenu* FPopupMenu = nullptr;
};

// Runs the dialog; on OK true and the chosen collection in AViewInfo.
bool ExecuteAuswahlDialog(TZETStammobjekt* AStartobjekt, const TMarletDataClassInfo* AStartClass,
                          TZETViewInfo*& AViewInfo);
