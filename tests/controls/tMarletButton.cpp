// The owner-drawn button driven with QTest: faces per state, groups, check
// style, drop-down menu, keyboard activation and auto-repeat.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMenu>
#include <QTest>

#include "controls/MarletButton.h"

namespace tMarletButton_ {

constexpr TColor Face = RGBColor(0xFF, 0x00, 0x00);
constexpr TColor Hot = RGBColor(0x00, 0xFF, 0x00);
constexpr TColor Pressed = RGBColor(0x00, 0x00, 0xFF);
constexpr TColor Checked = RGBColor(0x80, 0x80, 0x80);

// A shown window with one button of 60 x 23 in plain colours.
struct THost
{
    QWidget Window;
    TMarletButton* Button;
    int Clicks = 0;

    THost()
    {
        Window.resize(200, 100);
        Button = MakeButton(10, 10);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    TMarletButton* MakeButton(int x, int y)
    {
        auto* b = new TMarletButton(&Window);
        b->setGeometry(x, y, 60, 23);
        b->SetColor(Face);
        b->SetColorHot(Hot);
        b->SetColorDown(Pressed);
        b->SetColorChecked(Checked);
        b->OnClick = [this](TMarletButton*) { ++Clicks; };
        b->show();
        return b;
    }
    // The colour in the middle of a button's face (0x00BBGGRR).
    static TColor FaceOf(TMarletButton* b)
    {
        const QImage image = b->grab().toImage();
        const QRgb p = image.pixel(image.width() / 2, image.height() / 2);
        return RGBColor(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
    }
    static void Enter(TMarletButton* b)
    {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &e);
    }
    static void Leave(TMarletButton* b)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(b, &e);
    }
};

} // namespace tMarletButton_

using tMarletButton_::Checked;
using tMarletButton_::Face;
using tMarletButton_::Hot;
using tMarletButton_::Pressed;
using tMarletButton_::THost;

TEST(MarletButton, FacesFollowTheState)
{
    THost h;
    TMarletButton* b = h.Button;
    EXPECT_EQ(b->width(), 60);
    EXPECT_EQ(THost::FaceOf(b), Face);
    THost::Enter(b);
    EXPECT_TRUE(b->MouseInControl());
    EXPECT_EQ(THost::FaceOf(b), Hot);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(b->State(), TMarletButtonState::bsDown);
    EXPECT_EQ(THost::FaceOf(b), Pressed);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(h.Clicks, 1);
    EXPECT_EQ(b->State(), TMarletButtonState::bsUp);
    THost::Leave(b);
    EXPECT_FALSE(b->MouseInControl());
    EXPECT_EQ(THost::FaceOf(b), Face);

    // A gradient face runs from the colour at the top to the second colour
    // at the bottom.
    b->SetColorTo(RGBColor(0, 0, 0xFF));
    const QImage image = b->grab().toImage();
    EXPECT_GT(qRed(image.pixel(30, 0)), 0xF0);
    EXPECT_LT(qBlue(image.pixel(30, 0)), 0x10);
    EXPECT_GT(qBlue(image.pixel(30, 22)), 0xF0);
    EXPECT_LT(qRed(image.pixel(30, 22)), 0x10);
    b->SetColorTo(clNone);

    // Disabled: no hot face, no click.
    b->setEnabled(false);
    THost::Enter(b);
    EXPECT_EQ(THost::FaceOf(b), Face);
    EXPECT_EQ(b->State(), TMarletButtonState::bsDisabled);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(h.Clicks, 1);
    b->setEnabled(true);
    b->grab();
    EXPECT_EQ(b->State(), TMarletButtonState::bsUp);
}

TEST(MarletButton, ClicksOnlyWhenReleasedInside)
{
    THost h;
    TMarletButton* b = h.Button;
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 11));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(90, 11)); // outside
    EXPECT_EQ(h.Clicks, 0);
    EXPECT_EQ(b->State(), TMarletButtonState::bsUp);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(59, 22));
    EXPECT_EQ(h.Clicks, 1);
    // A push button without a group never stays down.
    b->SetDown(true);
    EXPECT_FALSE(b->Down());
}

TEST(MarletButton, CheckStyleToggles)
{
    THost h;
    TMarletButton* b = h.Button;
    b->SetStyle(TMarletButtonStyle::cbsCheck);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_TRUE(b->Down());
    THost::Leave(b);
    EXPECT_EQ(THost::FaceOf(b), Checked);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_FALSE(b->Down());
    THost::Leave(b);
    EXPECT_EQ(THost::FaceOf(b), Face);
    EXPECT_EQ(h.Clicks, 2);
}

TEST(MarletButton, GroupButtonsLatchAndReleaseEachOther)
{
    THost h;
    TMarletButton* first = h.Button;
    TMarletButton* second = h.MakeButton(100, 10);
    first->SetGroupIndex(1);
    second->SetGroupIndex(1);
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_TRUE(first->Down());
    EXPECT_EQ(first->State(), TMarletButtonState::bsExclusive);
    THost::Leave(first);
    EXPECT_EQ(THost::FaceOf(first), Checked); // the latched face
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(first->Down());
    EXPECT_EQ(THost::FaceOf(first), Face);
    // Without AllowAllUp a down button stays down when pressed again.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_TRUE(second->Down());
    // AllowAllUp reaches the whole group and lets it go up.
    first->SetAllowAllUp(true);
    EXPECT_TRUE(second->AllowAllUp());
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_FALSE(second->Down());
    EXPECT_EQ(h.Clicks, 4);
}

TEST(MarletButton, DropDownZoneOpensTheMenuWithoutClicking)
{
    THost h;
    TMarletButton* b = h.Button;
    QMenu menu;
    menu.addAction(QStringLiteral("Eintrag"));
    b->SetDropDownButton(true);
    b->SetDropDownMenu(&menu);
    int dropDowns = 0;
    b->OnDropDown = [&](TMarletButton*) { ++dropDowns; };
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(55, 11)); // the right 16 pixels
    EXPECT_EQ(dropDowns, 1);
    EXPECT_TRUE(menu.isVisible());
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(55, 11));
    EXPECT_EQ(h.Clicks, 0);
    menu.close();
    // Left of the zone the button clicks.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 11));
    EXPECT_EQ(h.Clicks, 1);
    EXPECT_EQ(dropDowns, 1);
    // Without the split the whole button opens the menu.
    b->SetDropDownSplit(false);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(20, 11));
    EXPECT_EQ(dropDowns, 2);
    EXPECT_EQ(h.Clicks, 1);
    menu.close();
    // The menu's end clears the reference.
    auto* owned = new QMenu;
    b->SetDropDownMenu(owned);
    delete owned;
    EXPECT_EQ(b->DropDownMenu(), nullptr);
}

TEST(MarletButton, AcceleratorClicks)
{
    THost h;
    TMarletButton* b = h.Button;
    b->SetCaption(QStringLiteral("&Speichern"));
    h.Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.Window));
    QTest::keyClick(&h.Window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(h.Clicks, 1);
    b->setEnabled(false);
    QTest::keyClick(&h.Window, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(h.Clicks, 1);
}

TEST(MarletButton, RepeatsWhileHeld)
{
    THost h;
    TMarletButton* b = h.Button;
    b->SetRepeatClick(true);
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 11));
    QTest::qWait(300);
    const int early = h.Clicks;
    const qint64 earlyAt = clock.elapsed();
    // First repeat after 400 ms, then every 100 ms: 400, 500, 600.
    while (clock.elapsed() < 650)
        QTest::qWait(10);
    const int held = h.Clicks;
    const qint64 elapsed = clock.elapsed();
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(30, 11));
    const int released = h.Clicks;
    QTest::qWait(300);
    if (earlyAt < 390) {
        EXPECT_EQ(early, 0);
    }
    // The repeats that fit the time held; a busy machine may delay the
    // last one or two.
    const int expected = int((elapsed - 400) / 100) + 1;
    EXPECT_GE(held, std::max(1, expected - 2));
    EXPECT_LE(held, expected);
    EXPECT_EQ(released, held + 1); // the release inside clicks once more
    EXPECT_EQ(h.Clicks, released); // and the repeat has stopped
}

TEST(MarletButton, GlyphsPresetsAndSettings)
{
    THost h;
    TMarletButton* b = h.Button;
    QImage glyph(4, 4, QImage::Format_RGB32);
    glyph.fill(0xFFFFFFFFu);
    glyph.setPixel(1, 1, 0xFF000000u);
    b->SetGlyph(glyph);
    // Grey levels 96 + average / 2: black 96, white 223.
    ASSERT_FALSE(b->GlyphDisabled().isNull());
    EXPECT_EQ(b->GlyphDisabled().pixel(1, 1), 0xFF606060u);
    EXPECT_EQ(b->GlyphDisabled().pixel(0, 0), 0xFFDFDFDFu);
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(0xFF000000u);
    b->SetGlyph(other);
    EXPECT_EQ(b->GlyphDisabled().pixel(0, 0), 0xFFDFDFDFu); // the first derived glyph stays

    b->SetOndo(13);
    EXPECT_EQ(b->Color(), Face);
    b->SetOndo(5);
    EXPECT_TRUE(b->Rounded());
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(b->BorderColor(), RGBColor(0x9B, 0xB9, 0xE0));
    EXPECT_EQ(b->BorderHotColor(), RGBColor(0xDB, 0xCE, 0x99));
    EXPECT_EQ(b->ColorDownTo(), RGBColor(0xF3, 0x90, 0x41));
    b->SetAutoThemeAdapt(true); // no visual styles here: preset 1
    EXPECT_EQ(b->ColorHot(), RGBColor(0xC1, 0xD2, 0xEE));
    EXPECT_FALSE(b->Rounded());

    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), -1);
    b->SetMargin(3);
    EXPECT_EQ(b->Margin(), 3);

    EXPECT_EQ(AdjustLuminance(clBlack, 120), RGBColor(0x80, 0x80, 0x80));
    EXPECT_EQ(AdjustLuminance(clWhite, -240), clBlack);
    EXPECT_EQ(AdjustLuminance(RGBColor(0x80, 0x80, 0x80), 500), clWhite);
}

TEST(MarletButton, FollowsItsAction)
{
    THost h;
    TMarletButton* b = h.Button;
    b->OnClick = nullptr;
    QAction action(QStringLiteral("&Drucken"));
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    b->SetAction(&action);
    EXPECT_EQ(b->Caption(), QStringLiteral("&Drucken"));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(30, 11));
    EXPECT_EQ(triggered, 1);
    action.setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    action.setText(QStringLiteral("Vorschau"));
    EXPECT_EQ(b->Caption(), QStringLiteral("Vorschau"));
}

TEST(MarletButton, GlyphRisesOverItsShadowWhileHot)
{
    THost h;
    TMarletButton* b = h.Button;
    // A blue square of 8 on a white border: white is the transparent colour.
    QImage glyph(10, 10, QImage::Format_RGB32);
    glyph.fill(0xFFFFFFFFu);
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x)
            glyph.setPixel(x, y, 0xFF0000FFu);
    b->SetGlyph(glyph);
    // Face (1, 1)-(58, 21); the glyph centred: margin (58 - 10 + 1) / 2 = 24,
    // top (21 - 10 + 1) / 2 = 6, so its blue square covers 26..33 x 8..15.
    QImage image = b->grab().toImage();
    EXPECT_EQ(image.pixel(29, 11), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(34, 16), 0xFFFF0000u); // the red face beside
    // Hot: the glyph rises by one, its grey shadow lies two to the right
    // and below (27..34 x 9..16 behind the blue 25..32 x 7..14).
    THost::Enter(b);
    image = b->grab().toImage();
    EXPECT_EQ(image.pixel(28, 10), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(34, 16), 0xFF808080u);
    EXPECT_EQ(image.pixel(34, 8), 0xFF00FF00u); // the hot face beside
    // Disabled: the derived grey glyph, 96 + (255 / 3) / 2 = 138.
    b->setEnabled(false);
    image = b->grab().toImage();
    EXPECT_EQ(image.pixel(29, 11), 0xFF8A8A8Au);
}

TEST(MarletButton, ImageListStandsInForAnEmptyGlyph)
{
    THost h;
    TMarletButton* b = h.Button;
    // Two images of 10 x 10: a blue and a yellow square with a see-through
    // border of one pixel.
    std::vector<QImage> images;
    for (QRgb colour : {0xFF0000FFu, 0xFFFFFF00u}) {
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(0u);
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 8; ++x)
                image.setPixel(x, y, colour);
        images.push_back(image);
    }
    b->SetImages(&images);
    // No index yet: the plain red face.
    EXPECT_EQ(THost::FaceOf(b), Face);
    // Placed as a glyph of the list's size: the square covers 26..33 x 8..15
    // (as in the glyph test), its border shows the face.
    b->SetImageIndex(1);
    QImage image = b->grab().toImage();
    EXPECT_EQ(image.pixel(29, 11), 0xFFFFFF00u);
    EXPECT_EQ(image.pixel(25, 7), 0xFFFF0000u);
    // Disabled: grey 96 + ((255 + 255 + 0) / 3) / 2 = 181.
    b->setEnabled(false);
    image = b->grab().toImage();
    EXPECT_EQ(image.pixel(29, 11), 0xFFB5B5B5u);
    b->setEnabled(true);
    // A glyph of its own wins; an index past the list draws nothing.
    // (Its bottom-left white is its transparent colour.)
    QImage glyph(10, 10, QImage::Format_RGB32);
    glyph.fill(0xFFFFFFFFu);
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x)
            glyph.setPixel(x, y, 0xFF00FF00u);
    b->SetGlyph(glyph);
    EXPECT_EQ(b->grab().toImage().pixel(29, 11), 0xFF00FF00u);
    b->SetGlyph(QImage());
    b->SetImageIndex(7);
    EXPECT_EQ(b->grab().toImage().pixel(29, 11), 0xFFFF0000u);
}
