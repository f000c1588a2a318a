#pragma once
// The substitution-plan screen of the viewer edition: one, two, four or six
// substitution grids side by side, each for its own run of school days
// from today on, paged on a timer so that a public screen cycles through
// every substitution by itself. The first timer tick of a new day builds
// everything again for that day.
#include "plan/uDateTime.h"
#include "views/fTesmarView.h"

#include <cstdint>
#include <vector>

class QProgressBar;
class QTimer;
class TMarletFormContainer;
class TMarletPanel;
class TVertretungsplanForm;
class TZETPlan;
enum class TZETScreenMode : uint8_t;

// The N-th school day after ADate (midnight): lesson-free days of the plan's
// calendar do not count, nor Saturdays and Sundays in a five-day week, nor
// Sundays in a six-day week. N = 0 gives ADate at midnight.
TZETDateTime AddSchultage(const TZETPlan* APlan, TZETDateTime ADate, int32_t N);

class TOndoVertretungsplanViewForm : public TTesmarViewForm
{
    MARLET_FORM_CLASS(TOndoVertretungsplanViewForm, TTesmarViewForm)
public:
    static constexpr int32_t ProgressMax = 500;

    explicit TOndoVertretungsplanViewForm(QWidget* AOwner = nullptr);
    ~TOndoVertretungsplanViewForm() override;

    // The one screen while it exists, nil otherwise.
    static TOndoVertretungsplanViewForm* Instance();

    void UpdateContent(QObject* Sender) override;
    void RefreshContent() override;
    void StandardScreen();
    void FullScreen(TZETScreenMode AValue);
    void InitContent();
    // The page timer's tick.
    void Timer();

    int32_t GridsCount() const { return int32_t(FFormContainers.size()); }
    TVertretungsplanForm* Grid(int32_t AIndex) const;
    TMarletFormContainer* FormContainer(int32_t AIndex) const { return FFormContainers.at(size_t(AIndex)); }
    TZETDateTime StartDate() const { return FStartDate; }
    TMarletPanel* HeaderPanel() const { return FHeaderPanel; }
    QWidget* ClientPanel() const { return FClientPanel; }
    QWidget* ProgressbarPanel() const { return FProgressbarPanel; }
    QProgressBar* ProgressBar() const { return FProgressBar; }
    QTimer* PageTimer() const { return FTimer; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void SelectNavigation();
    void FreeGrids();
    void ArrangeGrids();
    void PageStep();
    void NextPages();

    std::vector<TMarletFormContainer*> FFormContainers;
    TZETDateTime FStartDate = 0;
    TMarletPanel* FHeaderPanel = nullptr;
    QWidget* FClientPanel = nullptr;
    QWidget* FProgressbarPanel = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QTimer* FTimer = nullptr;
};

// Shows the ribbon's "Start" tab alone and makes it the active one (the
// table screens of the viewer edition).
void OndoShowStartTab();
