#pragma once
// The design window of a report link and the controls its pages share:
// a modal dialog over a report link with OK, Cancel, Apply, Restore
// Defaults and Restore Original, the Modified state, the control-update
// lock, the page setup and the editor of the page header and footer. The
// windows of the print formats derive from it and fill its pages; the
// window edits the link itself, at every change.
//
// Also here: the colour picker (the X11 colour names, a free colour, Delete
// for no colour), the read-only font edit, the registry of design windows
// by class name, and the hook through which the shell's name-pattern
// editor is reached.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>

#include "controls/VclColors.h"
#include "foundation/PlatformGraphics.h"

class QLabel;
class QPushButton;
class QTabWidget;
class TMarletDxReportLink;

namespace platform {

class TReportLinkBase;

// A font as text: "Arial, 8 pt, Fett Kursiv".
QString ReportFontDescription(const TFont& AFont);

// The colour choice: "Keine" (clNone), the X11 colour names, a colour of
// its own and "Benutzerdefiniert..." (a colour dialog). Delete clears it.
class TReportColorComboBox : public QComboBox
{
public:
    explicit TReportColorComboBox(QWidget* AParent = nullptr);
    TColor Value() const;
    // Selects the colour (a colour not among the names gets an entry of its own).
    void SetValue(TColor AValue);
    // Called when the user changed the colour.
    std::function<void()> OnChange;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void Activated(int AIndex);
    int FLastIndex = 0;
};

// The read-only edit that shows a font, drawn in the font's colour (the
// window-text colour where that equals the edit's background).
class TReportFontEdit : public QLineEdit
{
public:
    explicit TReportFontEdit(QWidget* AParent = nullptr);
    void SetReportFont(const TFont& AFont);
};

// Asks for a font, preset with AFont; true when the user confirmed.
bool ExecuteReportFontDialog(TFont& AFont, QWidget* AParent);
// The shell's name-pattern editor (set at start-up); without one the
// pattern stays as it is.
void SetReportNamePatternEditor(std::function<QString(const QString&)> AEditor);
QString EditReportNamePattern(const QString& APattern);

// The page header and footer of the link (three titles each with their
// vertical alignment and the font), the printed date and time formats and
// the swap of titles on even pages; true when confirmed.
bool ExecutePageTitlesDialog(TReportLinkBase& ALink, QWidget* AParent = nullptr);

// How a design window keeps and restores the settings of its link: a copy
// taken at opening and at Apply, and the settings of a new link.
class TReportLinkSnapshot
{
public:
    virtual ~TReportLinkSnapshot();
    virtual void RestoreTo(TReportLinkBase& ALink) const = 0;
};

class TReportLinkStateStore
{
public:
    virtual ~TReportLinkStateStore();
    virtual std::unique_ptr<TReportLinkSnapshot> Take(const TReportLinkBase& ALink) const = 0;
    // Gives the link the settings a new one has.
    virtual void SetDefaults(TReportLinkBase& ALink) const = 0;
};

class TReportLinkDesignWindow : public QDialog
{
public:
    // The window edits any report link; the print formats' windows work on
    // links of the report objects (Link), others on the link itself.
    TReportLinkDesignWindow(TReportLinkBase* ALink, QWidget* AParent = nullptr);
    ~TReportLinkDesignWindow() override;

    TReportLinkBase* BaseLink() const { return FLink; }
    // The link as a link of report objects; null for another link.
    TMarletDxReportLink* Link() const;
    // Without a store the restore buttons are disabled and Cancel keeps
    // the edits.
    void SetStateStore(std::unique_ptr<TReportLinkStateStore> AStore);

    bool Modified() const { return FModified; }
    // Sets the state and evaluates the control states again.
    void SetModified(bool Value);
    void BeginUpdateControls() { ++FUpdateCount; }
    void EndUpdateControls() { --FUpdateCount; }
    bool IsUpdatingControls() const { return FUpdateCount > 0; }

    // Loads the controls under the lock and takes the original state (once;
    // Execute does it too).
    void Initialize();
    // Runs the window modally; true for OK.
    bool Execute();

    // The buttons.
    void Apply();
    void RestoreDefaults();
    void RestoreOriginal();
    void PageSetup();
    void PageTitles();
    // Cancel gives the link back the state of the last Apply (or of opening).
    void reject() override;

    QTabWidget* PageControl = nullptr;
    QLabel* CaptionLabel = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* RestoreDefaultsButton = nullptr;
    QPushButton* RestoreOriginalButton = nullptr;
    QPushButton* PageSetupButton = nullptr;
    QPushButton* PageTitlesButton = nullptr;

    // Evaluates enabled and visible states; after loading and whenever
    // Modified is set.
    virtual void UpdateControlStates();

protected:
    // Fills every control from the link (under the lock).
    virtual void LoadControls() {}
    // Adds a page to the page control; its widget takes the controls.
    QWidget* AddPage(const QString& ACaption);
    void ShowPage(QWidget* APage, bool AVisible);
    bool PageVisible(QWidget* APage) const;
    void showEvent(QShowEvent* AEvent) override;

private:
    void Reload();

    TReportLinkBase* FLink;
    std::unique_ptr<TReportLinkStateStore> FStore;
    std::unique_ptr<TReportLinkSnapshot> FOriginal;
    std::unique_ptr<TReportLinkSnapshot> FApplied;
    bool FModified = false;
    bool FInitialized = false;
    int FUpdateCount = 0;
};

// Design windows by class name (the names the report-link registration
// gives).
using TReportLinkDesignWindowFactory = std::function<TReportLinkDesignWindow*(TMarletDxReportLink*, QWidget*)>;
void RegisterReportLinkDesignWindow(const char* AClassName, TReportLinkDesignWindowFactory AFactory);
void UnregisterReportLinkDesignWindows();
bool ReportLinkDesignWindowRegistered(const char* AClassName);
// A new window of the named class for the link; null for an unknown name.
std::unique_ptr<TReportLinkDesignWindow> CreateReportLinkDesignWindow(const char* AClassName,
                                                                      TMarletDxReportLink* ALink,
                                                                      QWidget* AParent = nullptr);

} // namespace platform
