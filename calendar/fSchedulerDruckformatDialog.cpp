/*
 * Connects the print settings of a calendar report link with editors for the day range, the font
 * and the grey shading. LoadControls copies the link into the editors, and the change handlers
 * write edits back and mark the window as modified. The range and shading handlers do nothing
 * while IsUpdatingControls() holds, so that loading is not taken for an edit. The snapshot and
 * store classes copy whole links through Assign, which lets the base window keep, restore and
 * reset settings.
 */
#include "calendar/fSchedulerDruckformatDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

#include "calendar/uSchedulerReportLink.h"

namespace fSchedulerDruckformatDialog_ {

QTime TimeOfDay(double AFraction)
{
    // Rounds to the nearest minute, so 0.3125 becomes 450 and thus 07:30. A full day of 1.0 gives
    // 1440, which QTime cannot hold as a time of day; the clamp shows it as 23:59.
    const int minutes = std::clamp(int(std::lround(AFraction * 1440.0)), 0, 1439);
    return QTime(minutes / 60, minutes % 60);
}

// The reverse of TimeOfDay at minute precision: 07:30 gives 450 / 1440 = 0.3125. Seconds are
// ignored.
double FractionOf(const QTime& ATime)
{
    return (ATime.hour() * 60 + ATime.minute()) / 1440.0;
}

class TSchedulerSnapshot final : public platform::TReportLinkSnapshot
{
public:
    // This link only holds settings: Assign copies them in when the snapshot is taken and out
    // again in RestoreTo.
    TSchedulerSnapshot() : FLink(nullptr) {}
    void RestoreTo(platform::TReportLinkBase& ALink) const override { ALink.Assign(&FLink); }
    TSchedulerReportLink FLink;
};

class TSchedulerLinkStore final : public platform::TReportLinkStateStore
{
public:
    std::unique_ptr<platform::TReportLinkSnapshot> Take(const platform::TReportLinkBase& ALink) const override
    {
        auto snapshot = std::make_unique<TSchedulerSnapshot>();
        snapshot->FLink.Assign(&ALink);
        return snapshot;
    }
    void SetDefaults(platform::TReportLinkBase& ALink) const override
    {
        // The defaults are whatever a newly constructed link holds, so there is no second list of
        // them to maintain here.
        const TSchedulerReportLink fresh(nullptr);
        ALink.Assign(&fresh);
    }
};

} // namespace fSchedulerDruckformatDialog_

std::unique_ptr<platform::TReportLinkStateStore> NewSchedulerLinkStore()
{
    return std::make_unique<fSchedulerDruckformatDialog_::TSchedulerLinkStore>();
}

TSchedulerDruckformatDialog::TSchedulerDruckformatDialog(TSchedulerReportLink* ALink, QWidget* AParent)
    : platform::TReportLinkDesignWindow(ALink, AParent), FReportLink(ALink)
{
    setWindowTitle(QStringLiteral("Kalender-Druckformat"));
    FormatPage = AddPage(QStringLiteral("Format"));
    auto* layout = new QVBoxLayout(FormatPage);

    auto* range = new QGroupBox(QStringLiteral("Druckbereich"), FormatPage);
    auto* rangeForm = new QFormLayout(range);
    VonEdit = new QTimeEdit(range);
    VonEdit->setObjectName(QStringLiteral("VonEdit"));
    VonEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    BisEdit = new QTimeEdit(range);
    BisEdit->setObjectName(QStringLiteral("BisEdit"));
    BisEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    rangeForm->addRow(QStringLiteral("&Von"), VonEdit);
    rangeForm->addRow(QStringLiteral("&Bis"), BisEdit);
    layout->addWidget(range);

    auto* fontBox = new QGroupBox(QStringLiteral("Schriftart"), FormatPage);
    auto* fontRow = new QHBoxLayout(fontBox);
    FontEdit = new platform::TReportFontEdit(fontBox);
    FontButton = new QPushButton(QStringLiteral("&Schriftart..."), fontBox);
    // In a dialog, Enter could otherwise trigger this button and open the font selection.
    FontButton->setAutoDefault(false);
    fontRow->addWidget(FontEdit, 1);
    fontRow->addWidget(FontButton);
    layout->addWidget(fontBox);

    GrauCheckBox = new QCheckBox(QStringLiteral("&Graue Schattierung"), FormatPage);
    layout->addWidget(GrauCheckBox);
    layout->addStretch(1);

    connect(VonEdit, &QTimeEdit::timeChanged, this, [this] { RangeChange(); });
    connect(BisEdit, &QTimeEdit::timeChanged, this, [this] { RangeChange(); });
    connect(FontButton, &QPushButton::clicked, this, [this] { FontButtonClick(); });
    connect(GrauCheckBox, &QCheckBox::toggled, this, [this] { GrauClick(); });
    resize(520, 360);
}

void TSchedulerDruckformatDialog::LoadControls()
{
    using namespace fSchedulerDruckformatDialog_;
    if (!FReportLink)
        return;
    // setTime emits timeChanged at once, while BisEdit still holds its old value. RangeChange must
    // be held off by IsUpdatingControls() here, or it could write that half-loaded range into the
    // link.
    VonEdit->setTime(TimeOfDay(FReportLink->PrintRangeStart));
    BisEdit->setTime(TimeOfDay(FReportLink->PrintRangeFinish));
    FontEdit->SetReportFont(FReportLink->Font);
    GrauCheckBox->setChecked(FReportLink->RealPrinterPage().GrayShading);
}

bool TSchedulerDruckformatDialog::RangeValid() const
{
    // Strictly less: equal times are an empty range, and one across midnight, such as 22:00 to
    // 02:00, is refused too.
    return VonEdit->time() < BisEdit->time();
}

void TSchedulerDruckformatDialog::UpdateControlStates()
{
    // The base class goes first so that the button states set below have the last word.
    platform::TReportLinkDesignWindow::UpdateControlStates();
    const bool valid = RangeValid();
    OKButton->setEnabled(valid);
    ApplyButton->setEnabled(valid && Modified());
    const QString hint = valid ? QString() : QStringLiteral("Das Ende des Druckbereichs muss nach seinem Beginn liegen.");
    VonEdit->setToolTip(hint);
    BisEdit->setToolTip(hint);
}

void TSchedulerDruckformatDialog::RangeChange()
{
    using namespace fSchedulerDruckformatDialog_;
    if (IsUpdatingControls() || !FReportLink)
        return;
    // An empty range never reaches the link; OK waits for a valid one.
    if (RangeValid()) {
        // Both bounds are written together, so the link does not receive a new start with an
        // outdated end.
        FReportLink->PrintRangeStart = FractionOf(VonEdit->time());
        FReportLink->PrintRangeFinish = FractionOf(BisEdit->time());
    }
    // An invalid range counts as a change too, although the link keeps its last valid one.
    SetModified(true);
}

void TSchedulerDruckformatDialog::FontButtonClick()
{
    if (!FReportLink)
        return;
    // The font dialog edits a copy; when it is cancelled, the link and the modified state stay as
    // they were.
    platform::TFont font = FReportLink->Font;
    if (!platform::ExecuteReportFontDialog(font, this))
        return;
    FReportLink->Font = font;
    FontEdit->SetReportFont(font);
    SetModified(true);
}

void TSchedulerDruckformatDialog::GrauClick()
{
    if (IsUpdatingControls() || !FReportLink)
        return;
    FReportLink->RealPrinterPage().GrayShading = GrauCheckBox->isChecked();
    SetModified(true);
}
