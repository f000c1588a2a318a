#pragma once
// The base of the embedded views. A view lives in the main window's form
// container (or floats beside it) and answers the shell's two messages:
// "rebuild from the plan" and "repaint with the current settings". Neither
// is acted on when the view itself sent it. Which plan objects a view may
// show is decided by the process-wide view filter (building and groups).
#include "controls/fAbstractForm.h"

#include <cstdint>

class QEvent;
class QObject;
class TMarletFormContainer;
class TZETPlanobjekt;

class TTesmarViewForm : public TAbstractForm
{
    MARLET_FORM_CLASS(TTesmarViewForm, TAbstractForm)
public:
    // The messages a view handles (lParam: the sender, or nil).
    static constexpr int32_t WM_UPDATECONTENT = 1025; // WM_USER + 1
    static constexpr int32_t WM_REFRESHCONTENT = 1026; // WM_USER + 2

    explicit TTesmarViewForm(QWidget* AOwner = nullptr);

    // Rebuilds the view from the plan; Sender is whoever asked (nil for the
    // shell). The base repaints through RefreshContent.
    virtual void UpdateContent(QObject* Sender);
    // Repaints with the current settings; the base schedules a repaint.
    virtual void RefreshContent();

    // Whether the view filter lets the object be shown.
    static bool CanDisplay(const TZETPlanobjekt* APlanobjekt);

    // Embeds a view of AClass in the container at once (an embedded view of
    // that class stays) and returns it; nil when AClass is no view class.
    static TTesmarViewForm* EmbedView(
        TMarletFormContainer* AContainer, TMarletFormClass AClass, bool AShowForm = true);
    // The view embedded in the container, nil when none is or it is no view.
    static TTesmarViewForm* EmbeddedView(const TMarletFormContainer* AContainer);

protected:
    bool event(QEvent* AEvent) override;
    // Closing only hides the view (the base close action).
    virtual void FormClose() { }
    void closeEvent(QCloseEvent* AEvent) override;
};
