/*
 * Builds and runs a frameless prompt for one line of text, typed on a hardware keyboard or on the
 * touch keyboard under the edit. The constructor lays out the close button, the edit with its Go
 * button and the keyboard, and wires them so that they end the dialog through SetModalResult.
 * ExecuteKeyboardFindDialog waits for that result and reads the edit only after mrOk.
 */
#include "views/fKeyboardFindDialog.h"

#include "controls/MarletButton.h"
#include "controls/MarletTouchKeyboard.h"
#include "foundation/MarletI18n.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace fKeyboardFindDialog_ {
MARLET_RESOURCESTRING(SKeyboardFindLabel, "Kürzel oder Name:");
MARLET_RESOURCESTRING(SKeyboardFindGo, "Go");

// The close button's image: a white cross on a see-through square of 48.
QImage CloseImage()
{
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(12, 12, 36, 36);
    painter.drawLine(36, 12, 12, 36);
    return image;
}
} // namespace fKeyboardFindDialog_

TKeyboardFindDialog::TKeyboardFindDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fKeyboardFindDialog_;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetPosition(TFormPosition::poScreenCenter);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    FCloseImages.push_back(CloseImage());
    FCloseButton = new TMarletButton(this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    FCloseButton->setFixedSize(52, 52);
    FCloseButton->SetShowCaption(false);
    FCloseButton->SetColor(clBlack);
    // The address of a member is passed, so the list outlives this constructor; image index 0
    // below is the cross pushed above.
    FCloseButton->SetImages(&FCloseImages);
    FCloseButton->SetImageIndex(0);
    FCloseButton->OnClick = [this](TMarletButton*) { SetModalResult(mrCancel); };
    top->addWidget(FCloseButton);
    layout->addLayout(top);

    auto* textPanel = new QHBoxLayout;
    auto* label = new QLabel(platform::ResStr(SKeyboardFindLabel), this);
    QFont big = font();
    big.setPointSize(big.pointSize() + 6);
    label->setFont(big);
    textPanel->addWidget(label);
    FFindEdit = new QLineEdit(this);
    FFindEdit->setObjectName(QStringLiteral("FindEdit"));
    FFindEdit->setFont(big);
    textPanel->addWidget(FFindEdit, 1);
    connect(FFindEdit, &QLineEdit::returnPressed, this, [this] { SetModalResult(mrOk); });
    FGoButton = new QPushButton(platform::ResStr(SKeyboardFindGo), this);
    FGoButton->setObjectName(QStringLiteral("GoButton"));
    FGoButton->setFont(big);
    // Without a focus policy a tap on Go leaves the focus, and so the cursor, in the edit.
    FGoButton->setFocusPolicy(Qt::NoFocus);
    connect(FGoButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    textPanel->addWidget(FGoButton);
    layout->addLayout(textPanel);

    FKeyboard = new TMarletTouchKeyboard(this);
    layout->addWidget(FKeyboard, 1);
    resize(900, 420);
}

void TKeyboardFindDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The gradient runs over the current height, so it reaches black exactly at the bottom edge at
    // whatever size the window has.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x60, 0x60, 0x60));
    gradient.setColorAt(1, Qt::black);
    painter.fillRect(rect(), gradient);
}

void TKeyboardFindDialog::showEvent(QShowEvent* AEvent)
{
    TAbstractDialog::showEvent(AEvent);
    // Subtracting half the dialog's size from the screen's centre gives the top left corner. On a
    // free area of 1920 x 1040 at the origin, a 900 x 420 dialog goes to 959 - 449 = 510 and 519 -
    // 209 = 310.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FFindEdit->setFocus(Qt::OtherFocusReason);
}

void TKeyboardFindDialog::keyPressEvent(QKeyEvent* AEvent)
{
    // Enter that reaches the dialog itself is taken before the base class sees it, so it ends with
    // mrOk even when the edit has not handled it.
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        SetModalResult(mrOk);
        return;
    }
    TAbstractDialog::keyPressEvent(AEvent);
}

bool ExecuteKeyboardFindDialog(QString& AText)
{
    // Cleared before the dialog runs, so a cancelled prompt leaves an empty text; what the caller
    // passed in is not offered as a preset.
    AText.clear();
    std::unique_ptr<TKeyboardFindDialog> dialog(TMarletForm::CreateForm<TKeyboardFindDialog>());
    if (dialog->ShowModal() != mrOk)
        return false;
    AText = dialog->FindEdit()->text();
    return true;
}
