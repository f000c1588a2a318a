#pragma once
// A non-visual message box component: forms set a caption, an icon, a button
// set and a message template, and Execute shows it as a QMessageBox. The
// three free functions are the program's standard error, information and
// question boxes.
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

enum class TMarletMsgBoxBtns { mbbOK, mbbOKCancel, mbbYesNo, mbbYesNoCancel, mbbRetryCancel, mbbAbortRetryIgnore };
enum class TMarletMsgBoxIcon { mbiQuestion, mbiExclamation, mbiInformation, mbiError };
enum class TMarletMsgBoxParent { mbpApplication, mbpMainWindow, mbpActiveWindow, mbpOwner };
enum class TMarletMsgBoxResult { mbrOK, mbrCancel, mbrYes, mbrNo, mbrRetry, mbrAbort, mbrIgnore };

extern const char* const SMsgBoxError; // "Fehler"

namespace platform {

// Everything a box shows; Buttons in the order the set names them.
struct MessageBoxRequest
{
    QWidget* Parent = nullptr;
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::Critical;
    QList<QMessageBox::StandardButton> Buttons;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    bool HelpButton = false;
    int HelpContext = 0;
    // Texts of the buttons in place of the German standard texts.
    QList<QPair<QMessageBox::StandardButton, QString>> ButtonTexts;
};

// Shows a request and answers the button that closed it (NoButton when the
// box was closed otherwise). Tests install a fake.
class MessageBoxPresenter
{
public:
    virtual ~MessageBoxPresenter() = default;
    virtual QMessageBox::StandardButton Show(const MessageBoxRequest& Request) = 0;
};
// Installs a presenter (not owned); nullptr restores the QMessageBox one.
void SetMessageBoxPresenter(MessageBoxPresenter* Presenter);

// The QMessageBox for a request, not yet shown.
std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest& Request);

// The application's help, called with the help context when the help button
// of a box is pressed.
void SetApplicationHelp(std::function<void(int HelpContext)> Help);

// Fills a template with "%s", "%d", "%u", "%x", "%f", "%g", "%n", "%m",
// "%e" placeholders (optionally "%<index>:", "-", width and ".precision")
// and "%%". A placeholder without an argument stays as written.
QString FormatTemplate(const QString& Template, const QVariantList& Args);

} // namespace platform

class TMarletMsgBox : public QObject
{
public:
    explicit TMarletMsgBox(QObject* AOwner = nullptr);
    ~TMarletMsgBox() override;

    TMarletMsgBoxBtns Buttons = TMarletMsgBoxBtns::mbbOK;
    QString Caption;
    // 1 to 4: the first to fourth button; any other value the first.
    int DefaultButton = 1;
    bool HelpButton = false;
    int HelpContext = 0;
    TMarletMsgBoxIcon Icon = TMarletMsgBoxIcon::mbiError;
    TMarletMsgBoxParent Parent = TMarletMsgBoxParent::mbpApplication;
    // Own texts of buttons (say what a button does where "Wiederholen" or
    // "Ignorieren" would not).
    QList<QPair<QMessageBox::StandardButton, QString>> ButtonTexts;

    const QStringList& MsgText() const { return FMsgText; }
    void SetMsgText(const QStringList& Value) { FMsgText = Value; }

    // Shows the lines of MsgText.
    TMarletMsgBoxResult Execute();
    // Shows MsgText filled with Args.
    TMarletMsgBoxResult Execute(const QVariantList& Args);

    // The request Execute would show for a text (for tests and callers that
    // present boxes themselves).
    platform::MessageBoxRequest Request(const QString& Text) const;

private:
    TMarletMsgBoxResult Show(const QString& Text);
    QStringList FMsgText;
};

void ShowErrorMessage(const QString& Text,
                      TMarletMsgBoxParent Parent = TMarletMsgBoxParent::mbpActiveWindow);
void ShowInfoMessage(const QString& Caption, const QString& Text,
                     TMarletMsgBoxParent Parent = TMarletMsgBoxParent::mbpActiveWindow);
TMarletMsgBoxResult ShowQuestionMessage(const QString& Caption, const QString& Text,
                                        bool WithCancel = false,
                                        TMarletMsgBoxParent Parent = TMarletMsgBoxParent::mbpActiveWindow,
                                        int DefaultButton = 1);
