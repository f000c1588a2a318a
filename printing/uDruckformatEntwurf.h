#pragma once
// Designing a print format: a fresh report link of the format's printout
// takes the format's settings, the design window registered for the link
// edits it, and the format takes the settings back. The window's copies
// (at opening, at Apply) and its defaults are formats of the same class.
#include <functional>
#include <memory>

#include "foundation/MarletDataObjects.h"

class QWidget;
class TMarletDxReportLink;
class TZETDruckformat;
struct TZETReportLinkRegistration;

namespace platform {
class TReportLinkDesignWindow;
class TReportLinkStateStore;
} // namespace platform

// Keeps and restores a link's settings through formats of AFormatClass;
// the defaults are those of a new format (its own initial settings and
// the page of an empty link made by ANewLink).
std::unique_ptr<platform::TReportLinkStateStore>
NewDruckformatLinkStore(TMarletDataClass AFormatClass, std::function<TMarletDxReportLink*()> ANewLink);

// The registration of the format's printout: the one of its selection
// class whose link class is the format's; null when there is none.
const TZETReportLinkRegistration* FindDruckformatRegistration(const TZETDruckformat* ADruckformat);
// Whether the format's printout has a link and a design window.
bool DruckformatEntwurfVorhanden(const TZETDruckformat* ADruckformat);
// Runs the design window over a link holding the format's settings and
// takes them back, confirmed or not (Cancel has given the link back its
// state of the last Apply). False when there is no design window.
bool ExecuteDruckformatEntwurf(TZETDruckformat* ADruckformat, QWidget* AParent = nullptr);
// How the window is run (tests drive it themselves); the default runs it
// modally. The result tells whether it was confirmed.
void SetDruckformatEntwurfRunner(std::function<bool(platform::TReportLinkDesignWindow&)> ARunner);
