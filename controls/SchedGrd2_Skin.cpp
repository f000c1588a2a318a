// The timetable grid: the skin of its scroll bars and its tab set. They take
// the colours the skin gives scroll bars and tab sets (uColors) through the
// shared skin style sheets, as the ribbon and the navigation bar follow the
// skin; without a skin they keep the native style.
#include "controls/SchedGrd2.h"

#include "controls/uColors.h"
#include "controls/uSkinStyleSheets.h"

#include <QScrollBar>
#include <QTabBar>

void TChildControls::ApplySkin()
{
    const QString& skin = FGrid->SkinName();
    QString scrollSheet, tabSheet;
    if (!skin.isEmpty()) {
        const platform::TSkinControlColors colors = platform::SkinControlColorsByName(skin);
        scrollSheet = platform::SkinScrollBarStyleSheet(colors);
        // 38 pixels of text, 4 of padding and 1 of frame on either side: the
        // tab width of 48.
        tabSheet = platform::SkinTabSetStyleSheet(colors, QStringLiteral("width: 38px;"));
    }
    if (FVScrollbar->styleSheet() == scrollSheet && FTabSet->styleSheet() == tabSheet)
        return;
    FVScrollbar->setStyleSheet(scrollSheet);
    FHScrollbar->setStyleSheet(scrollSheet);
    FTabSet->setStyleSheet(tabSheet);
    // The skin changes the scroll bars' width and the tabs' size.
    ArrangeControls();
}
