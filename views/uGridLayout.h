#pragma once
// What the table screens share: the column layout of a table view kept in
// the registry (one key per grid, versioned by the number its name ends in),
// the font of an option as a Qt font, and the scheduler colours of the
// options with the platform's "unset" colours read as white.
#include "controls/VclColors.h"

#include <QFont>
#include <QString>

#include <cstdint>

class QHeaderView;
class QProgressBar;
class QVBoxLayout;
class QWidget;
class TMarletPanel;
namespace platform {
struct TFont;
}

// Writes the header's column order, widths and visibility to the value
// AName of AKey\ASection (ASection may be empty) of the current user.
void StoreGridLayout(const QHeaderView* AHeader, const QString& AKey, const QString& ASection, const QString& AName);
// Reads them back; false (and the header unchanged) when nothing is stored
// or the stored layout does not fit the header's columns.
bool RestoreGridLayout(QHeaderView* AHeader, const QString& AKey, const QString& ASection, const QString& AName);

// The Qt font of an option's font (points, bold, italic, underline,
// strike-out).
QFont GridFont(const platform::TFont& AFont);
// Scheduler colour N of the options; white where it is unset (clNone,
// clWindow) or the options have none.
TColor GridSchedulerColor(int32_t N);

// A header panel of the screens: AHeight high, white text in the font
// AFamily at APixels, added to ALayout.
TMarletPanel* CreateScreenHeader(QWidget* AParent, QVBoxLayout* ALayout, int AHeight, const QString& AFamily,
                                 int APixels);
// The page progress at the foot of a paging screen: a panel 10 high with a
// bar without text from 0 to AMaximum, hidden, added to ALayout.
QWidget* CreateProgressPanel(QWidget* AParent, QVBoxLayout* ALayout, int AMaximum, QProgressBar*& ABar);
// The top-to-bottom layout of a screen, without margins.
QVBoxLayout* CreateScreenLayout(QWidget* AParent);

// Holds the main window's repainting (the screen's own window without one)
// for a block.
class TScreenUpdateLock
{
public:
    explicit TScreenUpdateLock(QWidget* AScreen);
    ~TScreenUpdateLock();
    TScreenUpdateLock(const TScreenUpdateLock&) = delete;
    TScreenUpdateLock& operator=(const TScreenUpdateLock&) = delete;
};
