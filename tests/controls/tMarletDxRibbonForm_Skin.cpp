// The ribbon's buttons and tabs in every skin: hovered, pressed with their
// menu open and hovered again after it closed, their face must be a shade of
// the skin and their text must stand out from it, probed in the pixels they
// paint.
#include <gtest/gtest.h>

#include "controls/MarletDxRibbonForm.h"
#include "controls/uColors.h"
#include "tests/support/SkinProbes.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tMarletDxRibbonForm_Skin_ {

QColor SkinQColor(TColor AColor)
{
    const TColor c = ColorToRGB(AColor);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

using SkinProbes::Contrast;
using SkinProbes::Probe;
using SkinProbes::TFaceAndText;

// The widget as the window shows it, over its parents' background.
QImage Shot(QWidget* AWidget)
{
    QWidget* window = AWidget->window();
    return window->grab(QRect(AWidget->mapTo(window, QPoint(0, 0)), AWidget->size())).toImage();
}

TFaceAndText ProbeWidget(QWidget* AWidget)
{
    const QImage image = Shot(AWidget);
    return Probe(image, image.rect());
}

// A ribbon as the main window has it: the application button, a tab row, a
// drop-down button ("Ansicht ändern") and a split button ("Klassenplan").
struct TSkinRibbon
{
    TSkinRibbon()
    {
        TMarletRibbon* ribbon = Form.Ribbon();
        ApplicationButton = ribbon->SetApplicationMenu(QStringLiteral("Plan"), &ApplicationMenu);
        ApplicationMenu.addAction(QStringLiteral("Öffnen"));
        const int32_t start = ribbon->AddTab(QStringLiteral("tabStart"), QStringLiteral("Start"));
        ribbon->AddTab(QStringLiteral("tabPublizieren"), QStringLiteral("Publizieren"));
        ribbon->AddTab(QStringLiteral("tabHilfe"), QStringLiteral("Hilfe"));
        const int32_t group = ribbon->AddGroup(start, QStringLiteral("Aktuelle Ansicht"));
        ViewMenu.addAction(QStringLiteral("Farbschemata"));
        ChangeView.setMenu(&ViewMenu);
        DropDown = ribbon->AddAction(group, &ChangeView);
        PlanMenu.addAction(QStringLiteral("5a"));
        ClassPlan.setMenu(&PlanMenu);
        ClassPlan.setProperty("SplitButton", true);
        Split = ribbon->AddAction(group, &ClassPlan);
        Form.resize(700, 300);
        Form.show();
        QApplication::processEvents();
    }
    // Moves the mouse onto the widget so that it is drawn hovered.
    static void Hover(QWidget* AWidget, QPoint APoint = QPoint(-1, -1))
    {
        if (APoint.x() < 0)
            APoint = AWidget->rect().center();
        QTest::mouseMove(AWidget->window(), AWidget->mapTo(AWidget->window(), APoint));
        QApplication::processEvents();
    }
    // The button painted while its menu is open.
    static QImage GrabWithMenuOpen(QToolButton* AButton)
    {
        QImage open;
        QTimer::singleShot(0, AButton, [&] {
            open = Shot(AButton);
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        AButton->showMenu();
        QApplication::processEvents();
        return open;
    }

    TMarletDxRibbonForm Form;
    QMenu ApplicationMenu;
    QMenu ViewMenu;
    QMenu PlanMenu;
    QAction ChangeView{QStringLiteral("Ansicht ändern")};
    QAction ClassPlan{QStringLiteral("Klassenplan")};
    QToolButton* ApplicationButton = nullptr;
    QToolButton* DropDown = nullptr;
    QToolButton* Split = nullptr;
};

const char* const SkinNames[] = {"Office2010Blue", "Office2010Black", "Silver",          "Foggy",
                                 "Blue",           "Summer2008",      "Springtime",      "Valentine",
                                 "XMas2008Blue",   "LondonLiquidSky", "Darkside",        "Coffee"};

} // namespace tMarletDxRibbonForm_Skin_

using namespace tMarletDxRibbonForm_Skin_;

TEST(MarletDxRibbonFormSkin, ButtonsAndTabsStayReadableInEveryStateAndSkin)
{
    TSkinRibbon r;
    const QColor styleButton = QApplication::palette().color(QPalette::Button);
    const QColor styleLight = QApplication::palette().color(QPalette::Light);
    for (const char* name : SkinNames) {
        SCOPED_TRACE(name);
        r.Form.Ribbon()->SetColorSchemeName(QString::fromLatin1(name));
        QApplication::processEvents();
        const platform::TSkinColors skin = platform::SkinColorsByName(QString::fromLatin1(name));
        const QColor ribbonFace = SkinQColor(skin.RibbonFace);
        const bool dark = SkinQColor(skin.RibbonText).lightness() > ribbonFace.lightness();

        struct TState
        {
            const char* What;
            TFaceAndText Probed;
            bool Shaded; // the face stands apart from the ribbon's
        };
        std::vector<TState> states;
        states.push_back({"drop-down at rest", ProbeWidget(r.DropDown), false});
        TSkinRibbon::Hover(r.DropDown);
        states.push_back({"drop-down hovered", ProbeWidget(r.DropDown), true});
        const QImage open = TSkinRibbon::GrabWithMenuOpen(r.DropDown);
        ASSERT_FALSE(open.isNull());
        states.push_back({"drop-down with its menu open", Probe(open, open.rect()), true});
        TSkinRibbon::Hover(r.DropDown);
        states.push_back({"drop-down after its menu closed", ProbeWidget(r.DropDown), true});
        // The split button's face, left of its arrow part.
        TSkinRibbon::Hover(r.Split, QPoint(8, r.Split->height() / 2));
        const QImage split = Shot(r.Split);
        states.push_back({"split button hovered", Probe(split, QRect(0, 0, split.width() - 16, split.height())), true});
        const QImage splitOpen = TSkinRibbon::GrabWithMenuOpen(r.Split);
        states.push_back({"split button with its menu open",
                          Probe(splitOpen, QRect(0, 0, splitOpen.width() - 16, splitOpen.height())), false});
        TSkinRibbon::Hover(r.ApplicationButton);
        states.push_back({"application button hovered", ProbeWidget(r.ApplicationButton), false});
        const QImage appOpen = TSkinRibbon::GrabWithMenuOpen(r.ApplicationButton);
        states.push_back({"application button open", Probe(appOpen, appOpen.rect()), false});
        QTabBar* tabs = r.Form.Ribbon()->Tabs();
        const QImage tabImage = Shot(tabs);
        states.push_back({"selected tab \"Start\"", Probe(tabImage, tabs->tabRect(0)), false});
        TSkinRibbon::Hover(tabs, tabs->tabRect(2).center());
        const QImage hoveredTabs = Shot(tabs);
        states.push_back({"tab \"Hilfe\" hovered", Probe(hoveredTabs, tabs->tabRect(2)), true});
        TSkinRibbon::Hover(r.Form.Ribbon(), QPoint(r.Form.Ribbon()->width() - 5, 5));

        for (const TState& state : states) {
            SCOPED_TRACE(state.What);
            const double contrast = Contrast(state.Probed.Face, state.Probed.Text);
            // Shades of our own keep the usual text contrast of 4.5; the
            // skin's own face and text, and the accent under black or white,
            // at least that of large text, 3.
            EXPECT_GE(contrast, state.Shaded ? 4.5 : 3.0) << state.Probed.Face.name().toStdString() << " / "
                                     << state.Probed.Text.name().toStdString();
            if (dark) {
                EXPECT_NE(state.Probed.Face, styleButton);
                EXPECT_NE(state.Probed.Face, styleLight);
                EXPECT_LT(state.Probed.Face.lightness(), 160) << state.Probed.Face.name().toStdString();
            }
            if (state.Shaded) {
                EXPECT_NE(state.Probed.Face, ribbonFace);
            }
        }
    }
}
