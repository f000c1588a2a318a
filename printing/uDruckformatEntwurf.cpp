/*
 * Lets a print format be edited through a temporary report link: the format's settings go into the
 * link, a design window works on the link, and the settings are read back afterwards. The
 * registration found for the format supplies both the factory for the link and the key of the
 * window. The state store serves the window with separate format objects of the same class, so the
 * edited format itself is written here only once the window is gone.
 */
#include "printing/uDruckformatEntwurf.h"

#include <QString>

#include "printing/MarletDxReportLink.h"
#include "printing/ReportDesignWindow.h"
#include "printing/uDruckformate.h"
#include "printing/uPlanReportLink.h"

namespace {

using TEntwurfFormatPtr = TMarletDataPtr<TZETDruckformat>;

// The cast is unchecked, so AClass has to be a class derived from TZETDruckformat that can be
// created.
TEntwurfFormatPtr NewEntwurfFormat(TMarletDataClass AClass)
{
    return TEntwurfFormatPtr(static_cast<TZETDruckformat*>(AClass->Create(nullptr)));
}

class TDruckformatSnapshot final : public platform::TReportLinkSnapshot
{
public:
    explicit TDruckformatSnapshot(TEntwurfFormatPtr AFormat) : FFormat(std::move(AFormat)) {}
    void RestoreTo(platform::TReportLinkBase& ALink) const override { FFormat->AssignToReportLink(&ALink); }

private:
    TEntwurfFormatPtr FFormat;
};

class TDruckformatLinkStore final : public platform::TReportLinkStateStore
{
public:
    TDruckformatLinkStore(TMarletDataClass AClass, std::function<TMarletDxReportLink*()> ANewLink)
        : FClass(AClass), FNewLink(std::move(ANewLink))
    {
    }
    std::unique_ptr<platform::TReportLinkSnapshot> Take(const platform::TReportLinkBase& ALink) const override
    {
        TEntwurfFormatPtr copy = NewEntwurfFormat(FClass);
        copy->AssignFromReportLink(&ALink);
        return std::make_unique<TDruckformatSnapshot>(std::move(copy));
    }
    void SetDefaults(platform::TReportLinkBase& ALink) const override
    {
        // As a new format: its own initial settings, the page of an empty link.
        TEntwurfFormatPtr fresh = NewEntwurfFormat(FClass);
        // The round trip through an empty link fills in what the link decides. The base format
        // starts with page width and height 0, so unless its paper code yields a size, the empty
        // link keeps its own, and reading back stores that size in the defaults.
        if (FNewLink) {
            std::unique_ptr<TMarletDxReportLink> empty(FNewLink());
            if (empty) {
                fresh->AssignToReportLink(empty.get());
                fresh->AssignFromReportLink(empty.get());
            }
        }
        fresh->AssignToReportLink(&ALink);
    }

private:
    TMarletDataClass FClass;
    std::function<TMarletDxReportLink*()> FNewLink;
};

// The runner is created on first use and handed out by reference, so the same function serves for
// calling it and for replacing it.
std::function<bool(platform::TReportLinkDesignWindow&)>& EntwurfRunner()
{
    static std::function<bool(platform::TReportLinkDesignWindow&)> runner;
    return runner;
}

} // namespace

std::unique_ptr<platform::TReportLinkStateStore>
NewDruckformatLinkStore(TMarletDataClass AFormatClass, std::function<TMarletDxReportLink*()> ANewLink)
{
    return std::make_unique<TDruckformatLinkStore>(AFormatClass, std::move(ANewLink));
}

const TZETReportLinkRegistration* FindDruckformatRegistration(const TZETDruckformat* ADruckformat)
{
    // A format class that does not override Klassen raises its error here instead of giving null.
    if (!ADruckformat || !ADruckformat->ComponentClass() || !ADruckformat->ReportLinkClass())
        return nullptr;
    TMarletClass selection = FindSelectionClass(QString::fromLatin1(ADruckformat->ComponentClass()));
    if (!selection)
        return nullptr;
    const TZETReportLinkRegistration* registration = FindReportLinkRegistration(selection);
    // The ancestor rule may give another printout's link (the overall
    // supervision plan finds the single one): only the format's own counts.
    if (!registration || !registration->Create || !registration->LinkClass
        || qstrcmp(registration->LinkClass, ADruckformat->ReportLinkClass()) != 0)
        return nullptr;
    return registration;
}

bool DruckformatEntwurfVorhanden(const TZETDruckformat* ADruckformat)
{
    const TZETReportLinkRegistration* registration = FindDruckformatRegistration(ADruckformat);
    return registration && platform::ReportLinkDesignWindowRegistered(registration->DesignDialog);
}

bool ExecuteDruckformatEntwurf(TZETDruckformat* ADruckformat, QWidget* AParent)
{
    const TZETReportLinkRegistration* registration = FindDruckformatRegistration(ADruckformat);
    if (!registration)
        return false;
    std::unique_ptr<TMarletDxReportLink> link(registration->Create());
    link->SetCaption(ADruckformat->DisplayClassName() + QStringLiteral(" \"") + ADruckformat->Name()
                     + QStringLiteral("\""));
    ADruckformat->AssignToReportLink(link.get());
    std::unique_ptr<platform::TReportLinkDesignWindow> window =
        platform::CreateReportLinkDesignWindow(registration->DesignDialog, link.get(), AParent);
    // Nothing has been read back yet, so the format keeps its settings.
    if (!window)
        return false;
    // The store has to be in place before the window opens, because the first copy is taken at
    // opening.
    window->SetStateStore(NewDruckformatLinkStore(ADruckformat->DataClass(), registration->Create));
    window->Initialize();
    const bool confirmed = EntwurfRunner() ? EntwurfRunner()(*window) : window->Execute();
    // The window works on a raw pointer to the link. Ending it first means that it can no longer
    // change the link while the format reads it.
    window.reset();
    ADruckformat->AssignFromReportLink(link.get());
    return confirmed;
}

void SetDruckformatEntwurfRunner(std::function<bool(platform::TReportLinkDesignWindow&)> ARunner)
{
    EntwurfRunner() = std::move(ARunner);
}
