#include "app/fAboutDialog.h"

#include "app/fMain.h"
#include "foundation/MarletFileVersion.h"
#include "foundation/MarletI18n.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

namespace fAboutDialog_ {

MARLET_RESOURCESTRING(SAboutVersion, "Version %d.%d.%d");
MARLET_RESOURCESTRING(SAboutProduct, "Tesmar 6 Ondo");

// Owning pointer: the window outlives its own closing and is deleted only by FreeInfoWindow, which
// ShowSplash and ShowAbout call first.
TInfoWindow* gInfoWindow = nullptr;

void FadeTo(QWidget* AWindow, double ATo, int AMSecs, const std::function<void()>& AFinished)
{
    // The window is the animation's parent and also the context of the connection, so deleting the
    // window in mid-fade drops both the animation and the callback that captures the window.
    auto* animation = new QPropertyAnimation(AWindow, "windowOpacity", AWindow);
    animation->setDuration(AMSecs);
    animation->setStartValue(AWindow->windowOpacity());
    animation->setEndValue(ATo);
    if (AFinished)
        QObject::connect(animation, &QPropertyAnimation::finished, AWindow, AFinished);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace fAboutDialog_

TInfoWindow::TInfoWindow(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fAboutDialog_;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetPosition(TFormPosition::poDesigned);
    setFixedSize(500, 500);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    FVersionLabel = new QLabel(this);
    FVersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    FCopyrightLabel = new QLabel(this);
    FCopyrightLabel->setObjectName(QStringLiteral("CopyrightLabel"));
    for (QLabel* label : {FVersionLabel, FCopyrightLabel}) {
        label->setAlignment(Qt::AlignHCenter);
        QFont font(QStringLiteral("Tahoma"));
        font.setPointSize(label == FVersionLabel ? 11 : 9);
        font.setBold(label == FVersionLabel);
        label->setFont(font);
        // The transparent background lets the gradient painted by paintEvent show through.
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        layout->addWidget(label);
    }
    layout->addSpacing(24);
}

bool TInfoWindow::CanDismiss()
{
    const TMainForm* main = TMainForm::Instance();
    return main && !main->Starting();
}

void TInfoWindow::showEvent(QShowEvent* AEvent)
{
    using namespace fAboutDialog_;
    // Centred on the screen, halves rounded toward zero.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a screen 1365 pixels wide that starts at 0, the left edge is (1365 - 500) / 2 = 432.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    const TMarletFileVersion version;
    FVersionLabel->setText(platform::ResFormat(SAboutVersion, int(version.FileMajorVersion()),
                                               int(version.FileMinorVersion()), int(version.FileRevision())));
    FCopyrightLabel->setText(version.LegalCopyright());
    TAbstractForm::showEvent(AEvent);
    // Reset on each show, or a window dismissed once could not be dismissed after being shown
    // again.
    FClosing = false;
    setWindowOpacity(0.0);
    FadeTo(this, 1.0, 250, nullptr);
    activateWindow();
}

void TInfoWindow::paintEvent(QPaintEvent*)
{
    // The picture: a blue gradient with the product name.
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0x1E, 0x5A, 0xA8));
    gradient.setColorAt(1.0, QColor(0x0A, 0x23, 0x4A));
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 150, width(), 80), Qt::AlignCenter, platform::ResStr(fAboutDialog_::SAboutProduct));
}

void TInfoWindow::Dismiss()
{
    if (!CanDismiss() || FClosing)
        return;
    // Blocks further clicks and keys during the 150 ms fade, which would otherwise each start a
    // fade of their own.
    FClosing = true;
    // The result is set only at the end of the fade, so ShowModal keeps running until then; a
    // splash has no modal loop and is closed by the hide alone.
    fAboutDialog_::FadeTo(this, 0.0, 150, [this] {
        SetModalResult(mrOk);
        hide();
    });
}

void TInfoWindow::mousePressEvent(QMouseEvent*)
{
    Dismiss();
}

void TInfoWindow::keyPressEvent(QKeyEvent*)
{
    Dismiss();
}

TInfoWindow* InfoWindow()
{
    return fAboutDialog_::gInfoWindow;
}

void FreeInfoWindow()
{
    delete fAboutDialog_::gInfoWindow;
    fAboutDialog_::gInfoWindow = nullptr;
}

void ShowSplash()
{
    FreeInfoWindow();
    fAboutDialog_::gInfoWindow = TMarletForm::CreateForm<TInfoWindow>();
    fAboutDialog_::gInfoWindow->show();
}

int32_t ShowAbout()
{
    FreeInfoWindow();
    fAboutDialog_::gInfoWindow = TMarletForm::CreateForm<TInfoWindow>();
    const int32_t result = fAboutDialog_::gInfoWindow->ShowModal();
    return result;
}
