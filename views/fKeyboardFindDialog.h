#pragma once
// The find prompt of the touch-screen mode: a borderless black window on top
// of everything with an edit for a code or name and an on-screen keyboard.
// Enter (from either keyboard) and "Go" close it with OK, the close button
// with Cancel.
#include "controls/fAbstractDialog.h"

#include <vector>

#include <QImage>

class QLabel;
class QLineEdit;
class QPushButton;
class TMarletButton;
class TMarletTouchKeyboard;

class TKeyboardFindDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TKeyboardFindDialog, TAbstractDialog)
public:
    explicit TKeyboardFindDialog(QWidget* AOwner = nullptr);

    TMarletButton* CloseButton() const { return FCloseButton; }
    QLineEdit* FindEdit() const { return FFindEdit; }
    QPushButton* GoButton() const { return FGoButton; }
    TMarletTouchKeyboard* Keyboard() const { return FKeyboard; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    TMarletButton* FCloseButton;
    QLineEdit* FFindEdit;
    QPushButton* FGoButton;
    TMarletTouchKeyboard* FKeyboard;
    std::vector<QImage> FCloseImages;
};

// Runs the prompt; AText is the typed text when it was closed with OK, else
// empty. True for OK.
bool ExecuteKeyboardFindDialog(QString& AText);
