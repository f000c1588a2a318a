#pragma once
// The info window: the splash shown while the program starts and the about
// window of the help tab. It shows the program's version and copyright over
// a picture, fades in and out, and closes on a click or a key once the
// program has started.
#include "controls/fAbstractForm.h"

class QLabel;
class QPropertyAnimation;

class TInfoWindow : public TAbstractForm
{
    MARLET_FORM_CLASS(TInfoWindow, TAbstractForm)
public:
    explicit TInfoWindow(QWidget* AOwner = nullptr);

    QLabel* VersionLabel() const { return FVersionLabel; }
    QLabel* CopyrightLabel() const { return FCopyrightLabel; }
    // Whether a click or a key closes the window now (not while starting).
    static bool CanDismiss();

protected:
    void showEvent(QShowEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void Dismiss();
    QLabel* FVersionLabel;
    QLabel* FCopyrightLabel;
    bool FClosing = false;
};

// Creates the info window and shows it without waiting.
void ShowSplash();
// Creates the info window and shows it modally; the modal result.
int32_t ShowAbout();
// Frees the info window.
void FreeInfoWindow();
// The info window while it exists (tests).
TInfoWindow* InfoWindow();
