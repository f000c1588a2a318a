/*
 * Builds a grid of buttons and turns each click into a key press and release sent to the window's
 * focus widget. The constructor fills FKeys through AddKey, and every button finds its entry there
 * by index. Shift is a state kept in FShifted, which affects captions, text and modifiers and ends
 * after one typed character.
 */
#include "controls/MarletTouchKeyboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace MarletTouchKeyboard_ {

// The rows of character keys; each row starts at the given half-key offset.
struct TKeyRow
{
    // One key for each UTF-16 unit, in lower case.
    const char16_t* Keys;
    int Offset;
};
// A character key is two columns wide, so an offset of 1 shifts a row by half a key.
constexpr TKeyRow KeyRows[] = {
    {u"1234567890ß", 0},
    {u"qwertzuiopü", 1},
    {u"asdfghjklöä", 2},
    {u"yxcvbnm,.-", 3},
};

} // namespace MarletTouchKeyboard_

TMarletTouchKeyboard::TMarletTouchKeyboard(QWidget* AParent)
    : QWidget(AParent), FTop(0x80, 0x80, 0x80), FBottom(0, 0, 0)
{
    using namespace MarletTouchKeyboard_;
    // Half-key columns, so that the rows can be staggered as on a keyboard.
    auto* layout = new QGridLayout(this);
    layout->setSpacing(4);
    int row = 0;
    for (const TKeyRow& keys : KeyRows) {
        const QString text = QString::fromUtf16(keys.Keys);
        for (int i = 0; i < text.size(); ++i) {
            // In the second row, offset 1, the "w" has i = 1 and starts at column 1 + 2 * 1 = 3,
            // covering columns 3 and 4.
            const QString key = text.mid(i, 1);
            AddKey(layout, row, keys.Offset + 2 * i, 2, Qt::Key_unknown, key, key);
        }
        ++row;
    }
    // The special keys fill what the character rows leave of the 26 columns: eleven keys from
    // column 0 end at 21, so Backspace takes 22 to 25; the second row ends at 22, so Return takes
    // 23 to 25. Shift takes 0 to 2, before the fourth row's offset of 3. Changing a row means
    // adjusting these numbers.
    AddKey(layout, 0, 22, 4, Qt::Key_Backspace, QString(), QStringLiteral("\u232B"));
    AddKey(layout, 1, 23, 3, Qt::Key_Return, QString(), QStringLiteral("\u21B5"));
    AddKey(layout, 3, 0, 3, Qt::Key_Shift, QString(), QStringLiteral("\u21E7"));
    AddKey(layout, 4, 6, 14, Qt::Key_Space, QStringLiteral(" "), QString());
    // Equal stretch keeps the half-key columns the same width, on which the staggering depends.
    for (int c = 0; c < 26; ++c)
        layout->setColumnStretch(c, 1);
    UpdateCaptions();
}

void TMarletTouchKeyboard::AddKey(QGridLayout* ALayout, int ARow, int ACol, int ASpan, Qt::Key AKey,
                                  const QString& AText, const QString& ACaption)
{
    auto* button = new QPushButton(ACaption, this);
    // A button that took the focus on a click would itself become the target of the key it sends.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(36, 36);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ALayout->addWidget(button, ARow, ACol, 1, ASpan);
    FKeys.push_back({button, AKey, AText});
    // The index is captured because a reference into FKeys would dangle when the vector grows with
    // later keys.
    const size_t index = FKeys.size() - 1;
    connect(button, &QPushButton::clicked, this, [this, index] { Press(FKeys[index]); });
}

QPushButton* TMarletTouchKeyboard::KeyButton(const QString& AText) const
{
    // Special keys have an empty text and are skipped, so an empty AText finds nothing. Case is
    // ignored: "A" and "a" give the same button.
    for (const TKey& key : FKeys)
        if (!key.Text.isEmpty() && key.Text.compare(AText, Qt::CaseInsensitive) == 0)
            return key.Button;
    return nullptr;
}

QPushButton* TMarletTouchKeyboard::KeyButton(Qt::Key AKey) const
{
    // Character keys are all stored under Qt::Key_unknown, so look them up by text; that value
    // would just return the first of them.
    for (const TKey& key : FKeys)
        if (key.Key == AKey)
            return key.Button;
    return nullptr;
}

void TMarletTouchKeyboard::SetGradient(const QColor& ATop, const QColor& ABottom)
{
    FTop = ATop;
    FBottom = ABottom;
    update();
}

void TMarletTouchKeyboard::Press(const TKey& AKey)
{
    // Shift sends no key event of its own; it only toggles the state for the next key.
    if (AKey.Key == Qt::Key_Shift) {
        FShifted = !FShifted;
        UpdateCaptions();
        return;
    }
    // Typed into the focus widget of this window, which sees the key as a
    // physical one (so a dialog's own key handling runs first).
    // The window's own focus widget counts also while the window is not the
    // active one (a touch screen activates nothing).
    QWidget* target = window()->focusWidget();
    // With no focus widget the window itself gets the key.
    if (!target)
        target = window();
    // Qt numbers the letter keys by their upper-case character, so "q" becomes "Q", which is
    // Qt::Key_Q, whether shifted or not.
    const Qt::Key key = AKey.Key == Qt::Key_unknown ? Qt::Key(AKey.Text.toUpper().at(0).unicode()) : AKey.Key;
    const QString text = AKey.Key == Qt::Key_Backspace ? QString()
                         : AKey.Key == Qt::Key_Return  ? QStringLiteral("\r")
                         : FShifted                    ? AKey.Text.toUpper()
                                                       : AKey.Text;
    // Fixed before FShifted is cleared below, so press and release carry the same modifier.
    const Qt::KeyboardModifiers modifiers = FShifted ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
    // One shifted character, as with a touch keyboard's shift.
    if (FShifted && !AKey.Text.isEmpty()) {
        // Backspace and Return have no text and leave Shift on; a character or the space ends it.
        FShifted = false;
        UpdateCaptions();
    }
}

void TMarletTouchKeyboard::UpdateCaptions()
{
    // The space key has a text too, but its own key code, and so keeps its empty caption.
    for (const TKey& key : FKeys)
        if (!key.Text.isEmpty() && key.Key == Qt::Key_unknown)
            key.Button->setText(FShifted ? key.Text.toUpper() : key.Text);
    if (QPushButton* shift = KeyButton(Qt::Key_Shift))
        shift->setDown(FShifted);
}

void TMarletTouchKeyboard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, FTop);
    gradient.setColorAt(1, FBottom);
    painter.fillRect(rect(), gradient);
}
