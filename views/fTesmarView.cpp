/*
 * Gives the embedded views their common look, their filter check and their handling of messages
 * and closing. A shell message arrives in event, which calls UpdateContent or RefreshContent; the
 * base UpdateContent ends in RefreshContent, so a derived view can override either one. EmbedView
 * creates a view and reads it back through EmbeddedView, whose class check guards the cast.
 */
#include "views/fTesmarView.h"

#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "controls/VclColors.h"
#include "views/ViewsShell.h"
#include "views/uFilter.h"

#include <QCloseEvent>
#include <QFont>
#include <QPalette>

TTesmarViewForm::TTesmarViewForm(QWidget* AOwner)
    : TAbstractForm(AOwner)
{
    setWindowTitle(QStringLiteral("Tesmar View"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(0xFEC0B1));
    setPalette(palette);
    setAutoFillBackground(true);
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    SetStorage(ShellStorage());
}

void TTesmarViewForm::UpdateContent(QObject* Sender)
{
    (void)Sender;
    RefreshContent();
}

void TTesmarViewForm::RefreshContent()
{
    update();
}

bool TTesmarViewForm::CanDisplay(const TZETPlanobjekt* APlanobjekt)
{
    // Without a filter the object may be shown.
    TZETFilter* filter = ViewFilter();
    return !filter || filter->CanDisplay(APlanobjekt);
}

TTesmarViewForm* TTesmarViewForm::EmbedView(
    TMarletFormContainer* AContainer, TMarletFormClass AClass, bool AShowForm)
{
    // The class is checked before anything is created, so a wrong one leaves the container as it
    // was.
    if (!AContainer || !AClass || !AClass->InheritsFrom(StaticFormClass()))
        return nullptr;
    AContainer->CreateEmbeddedForm(AClass, false, AShowForm);
    return EmbeddedView(AContainer);
}

TTesmarViewForm* TTesmarViewForm::EmbeddedView(const TMarletFormContainer* AContainer)
{
    TMarletForm* form = AContainer ? AContainer->EmbeddedForm() : nullptr;
    if (!form || !form->FormClass()->InheritsFrom(StaticFormClass()))
        return nullptr;
    return static_cast<TTesmarViewForm*>(form);
}

bool TTesmarViewForm::event(QEvent* AEvent)
{
    if (AEvent->type() == TMarletMessageEvent::EventType()) {
        auto* message = static_cast<TMarletMessageEvent*>(AEvent);
        auto* sender = reinterpret_cast<QObject*>(message->LParam);
        if (message->Msg == WM_UPDATECONTENT || message->Msg == WM_REFRESHCONTENT) {
            // A view that asked for the refresh has already shown its change.
            if (sender != this) {
                if (message->Msg == WM_UPDATECONTENT)
                    UpdateContent(sender);
                else
                    RefreshContent();
            }
            // A message from the view itself counts as handled too and does not reach the base
            // class.
            return true;
        }
    }
    return TAbstractForm::event(AEvent);
}

void TTesmarViewForm::closeEvent(QCloseEvent* AEvent)
{
    // FormClose runs only after the base class has had the event and left it accepted.
    TAbstractForm::closeEvent(AEvent);
    if (AEvent->isAccepted())
        FormClose();
}
