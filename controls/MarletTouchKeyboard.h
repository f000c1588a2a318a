#pragma once
// An on-screen keyboard for touch screens: a grid of keys in the German
// layout that type into the widget holding the keyboard focus, as the
// physical keys would. The keys never take the focus themselves.
#include <QWidget>

#include <vector>

class QGridLayout;
class QPushButton;

class TMarletTouchKeyboard : public QWidget
{
public:
    explicit TMarletTouchKeyboard(QWidget* AParent = nullptr);

    // The key that types AText ("a", "1", …) or does AKey (Enter,
    // Backspace, Shift, Space); nullptr when there is none.
    QPushButton* KeyButton(const QString& AText) const;
    QPushButton* KeyButton(Qt::Key AKey) const;
    bool Shifted() const { return FShifted; }
    // Colours of the gradient behind the keys (top to bottom).
    void SetGradient(const QColor& ATop, const QColor& ABottom);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    struct TKey
    {
        QPushButton* Button;
        Qt::Key Key;
        QString Text; // lower case; empty for the special keys
    };
    void AddKey(QGridLayout* ALayout, int ARow, int ACol, int ASpan, Qt::Key AKey, const QString& AText,
                const QString& ACaption);
    void Press(const TKey& AKey);
    void UpdateCaptions();

    std::vector<TKey> FKeys;
    bool FShifted = false;
    QColor FTop, FBottom;
};
