/*
 * Declares a common base window that edits the columns and table settings of a printed list, plus
 * one derived window per kind of list. The base does the shared work on lists, buttons and fields,
 * and reaches the concrete report through pure virtual hooks for the table, title, font, column
 * class, width limit and name patterns. Load and store overrides carry values between the report
 * link and the controls, and a derived window can extend them for its own controls. Column objects
 * are split between the table and a private store of hidden ones, so moving a column also moves
 * responsibility for it.
 */
#pragma once
// The design windows of the list print formats: substitution lists, event
// lists, the course list and the teacher time account. They share the
// column editor (which columns are printed, in which order, with which
// heading and width) and the table, title and page settings.
#include <vector>

#include "printing/fPlanDruckformatDialog.h"

class QListWidget;
class QListWidgetItem;
class TZETListenSpalte;
class TZETListenTabelle;
class TZETPlanSchrift;
class TZETVertretungslisteReportLink;
class TZETVeranstaltungslisteReportLink;
class TZETLehrerSollIstVergleichReportLink;

namespace druckformat_dialog {
// "Linksbündig", "Zentriert", "Rechtsbündig": the table alignments in this order.
QStringList ListAlignments();
// Works in the opposite direction to ListAlignmentOfIndex; both must follow the order of
// ListAlignments, or a combo box would show one alignment and store another.
int ListAlignmentIndex(TAlignment AAlignment);
TAlignment ListAlignmentOfIndex(int AIndex);
} // namespace druckformat_dialog

// Abstract, because the hooks below are pure virtual. While this constructor runs, the derived
// part does not exist yet, so the hooks cannot be used there; anything needing the table or title
// has to wait until the derived constructor runs.
class TListenDruckformatDialog : public TDruckformatDesignDialog
{
public:
    TListenDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent);
    ~TListenDruckformatDialog() override;

    void UpdateControlStates() override;
    void StoreControls() override;

    // The column editor.
    void AddButtonClick();
    void RemoveButtonClick();
    void UpButtonClick();
    void DownButtonClick();
    // Double-clicking is a shortcut for the buttons: a hidden column is added, a printed one is
    // removed. No item is passed on, so the button handler has to find the column itself.
    void UnsichtbareSpaltenListBoxDblClick() { AddButtonClick(); }
    void SpaltenListBoxDblClick() { RemoveButtonClick(); }
    void SpaltenÜberschriftEditChange();
    void SpaltenInhaltNichtWiederholenEditChange();
    void SpaltenBreiteEditChange();
    // The column an entry carries.
    static TZETListenSpalte* SpalteOf(const QListWidgetItem* AnItem);

    // The control pointers stay null until a page is built, so handlers and state updates must not
    // dereference them earlier.
    QWidget* SpaltenPage = nullptr;
    QListWidget* SpaltenListBox = nullptr;
    QListWidget* UnsichtbareSpaltenListBox = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* UpButton = nullptr;
    QPushButton* DownButton = nullptr;
    QLabel* SpaltenÜberschriftLabel = nullptr;
    QLineEdit* SpaltenÜberschriftEdit = nullptr;
    QCheckBox* SpaltenInhaltNichtWiederholenCheckBox = nullptr;
    QLabel* SpaltenBreiteLabel = nullptr;
    QSpinBox* SpaltenBreiteEdit = nullptr;

    QComboBox* ÜberschriftAusrichtungComboBox = nullptr;
    platform::TReportColorComboBox* ÜberschriftHintergrundfarbeComboBox = nullptr;
    QComboBox* AusrichtungComboBox = nullptr;
    platform::TReportColorComboBox* Hintergrundfarbe1ComboBox = nullptr;
    platform::TReportColorComboBox* GeradeZeilenfarbeComboBox = nullptr;
    QCheckBox* SpaltenbreiteBenutzerdefiniertCheckBox = nullptr;
    QCheckBox* WordBreakCheckBox = nullptr;
    QCheckBox* SeitenumbruchCheckBox = nullptr;

protected:
    void LoadControls() override;
    // Qt sends a show event each time the window appears, not just the first time, so work done
    // here must tolerate being repeated.
    void showEvent(QShowEvent* AEvent) override;
    // The family's table, title and information font, column class and width limit.
    virtual TZETListenTabelle* Tabelle() const = 0;
    // The title is handed out as a modifiable object, whereas the information font is read through
    // a const pointer and changed only through SetInfosFont.
    virtual TZETPlanSchrift* Titel() const = 0;
    virtual const platform::TFont* InfosFont() const = 0;
    virtual void SetInfosFont(const platform::TFont& AFont) = 0;
    virtual TMarletDataClass SpalteClass() const = 0;
    virtual int MaxBreite() const = 0;
    // The link's name patterns.
    virtual void LoadNamePatterns() = 0;
    virtual void StoreNamePatterns() = 0;
    // FontOfTag and SetFontOfTag must recognise the same tags, otherwise a font could be displayed
    // for a tag but not written back.
    const platform::TFont* FontOfTag(int ATag) const override;
    void SetFontOfTag(int ATag, const platform::TFont& AFont) override;

    // Builders of the shared groups.
    QWidget* BuildTablePage(QWidget* APage);
    QGroupBox* BuildTitleFontsGroup(QWidget* AParent, bool AWithBemerkung);
    void BuildSpaltenPage();
    QWidget* FErsteSeite = nullptr;

private:
    static QString EntryText(const TZETListenSpalte* ASpalte);
    // FHidden holds plain pointers, and the vector does not delete what they point to. A column
    // leaving it must therefore be either deleted or handed to a new owner, never both.
    void AddHidden(TZETListenSpalte* ASpalte);
    void ClearColumnLists();
    // The signed distance lets a single routine serve both directions.
    void MoveSelected(int ADelta);
    // The column objects of the hidden entries (the window owns them).
    std::vector<TZETListenSpalte*> FHidden;
};

// The only list window here that overrides the font tag pair, which lets it handle fonts beyond
// those of the shared base.
class TVertretungslisteDruckformatDialog : public TListenDruckformatDialog
{
public:
    // The parameter has the general link type, while ReportLink returns the specific one, so
    // callers must pass a link of the matching kind.
    explicit TVertretungslisteDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);
    TZETVertretungslisteReportLink* ReportLink() const;

    void UpdateControlStates() override;
    void StoreControls() override;

    QWidget* ListePage = nullptr;
    QWidget* UeberschriftPage = nullptr;
    QWidget* SeitePage = nullptr;
    QCheckBox* AutoOffsetCheckBox = nullptr;
    QCheckBox* DoppelstundenExpandierenCheckBox = nullptr;
    QCheckBox* KlassenausfallCheckBox = nullptr;
    QCheckBox* AufsichtenCheckBox = nullptr;
    QCheckBox* FehlendeLehrerCheckBox = nullptr;
    QLabel* FehlendeLehrerLabel = nullptr;
    QLineEdit* FehlendeLehrerEdit = nullptr;
    QCheckBox* FehlendeKlassenCheckBox = nullptr;
    QLabel* FehlendeKlassenLabel = nullptr;
    QLineEdit* FehlendeKlassenEdit = nullptr;
    QCheckBox* HeuteMorgenCheckBox = nullptr;

protected:
    void LoadControls() override;
    TZETListenTabelle* Tabelle() const override;
    TZETPlanSchrift* Titel() const override;
    const platform::TFont* InfosFont() const override;
    void SetInfosFont(const platform::TFont& AFont) override;
    TMarletDataClass SpalteClass() const override;
    // Far wider than the 100 the other list windows allow: a width of 250 fits within the limit
    // here but exceeds theirs.
    int MaxBreite() const override { return 999; }
    void LoadNamePatterns() override;
    void StoreNamePatterns() override;
    // Overridden together with SetFontOfTag so that reading and writing stay in step; tags not
    // handled here need the base version.
    const platform::TFont* FontOfTag(int ATag) const override;
    void SetFontOfTag(int ATag, const platform::TFont& AFont) override;
};

class TVeranstaltungslisteDruckformatDialog : public TListenDruckformatDialog
{
public:
    explicit TVeranstaltungslisteDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);
    TZETVeranstaltungslisteReportLink* ReportLink() const;

    void UpdateControlStates() override;
    void StoreControls() override;

    QWidget* SeitePage = nullptr;
    QWidget* TabellePage = nullptr;
    QWidget* WeitereListenPage = nullptr;
    QComboBox* UeberschriftLayoutComboBox = nullptr;
    QCheckBox* ZusatzinfosCheckBox = nullptr;
    QCheckBox* LehrerSollIstVergleichCheckBox = nullptr;
    QLabel* LehrerSollIstVergleichLabel = nullptr;
    QComboBox* LehrerSollIstVergleichComboBox = nullptr;
    QCheckBox* LehrerSollIstVergleichAufNeuerSeiteCheckBox = nullptr;

protected:
    void LoadControls() override;
    TZETListenTabelle* Tabelle() const override;
    TZETPlanSchrift* Titel() const override;
    const platform::TFont* InfosFont() const override;
    void SetInfosFont(const platform::TFont& AFont) override;
    TMarletDataClass SpalteClass() const override;
    int MaxBreite() const override { return 100; }
    void LoadNamePatterns() override;
    void StoreNamePatterns() override;
};

// Adds nothing but a constructor. Hooks, controls and the limit of 100 come from the event list
// window, and ReportLink still returns the event list's link type.
class TKurslisteDruckformatDialog : public TVeranstaltungslisteDruckformatDialog
{
public:
    explicit TKurslisteDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);
};

// Overrides only the hooks, so loading, storing and control states run entirely through the shared
// base code.
class TLehrerSollIstVergleichDruckformatDialog : public TListenDruckformatDialog
{
public:
    explicit TLehrerSollIstVergleichDruckformatDialog(TMarletDxReportLink* ALink, QWidget* AParent = nullptr);
    TZETLehrerSollIstVergleichReportLink* ReportLink() const;

    QWidget* SeitePage = nullptr;
    QWidget* TabellePage = nullptr;

protected:
    TZETListenTabelle* Tabelle() const override;
    TZETPlanSchrift* Titel() const override;
    const platform::TFont* InfosFont() const override;
    void SetInfosFont(const platform::TFont& AFont) override;
    TMarletDataClass SpalteClass() const override;
    int MaxBreite() const override { return 100; }
    void LoadNamePatterns() override;
    void StoreNamePatterns() override;
};
