/*
 * Builds message boxes from a set of fields, shows them and maps the clicked button back to a
 * TMarletMsgBoxResult. Execute joins the message lines, fills them through FormatTemplate when
 * arguments are given, and hands the text to Show, which turns the fields into a MessageBoxRequest
 * and passes it to the current presenter. The built-in presenter lets BuildMessageBox make the
 * QMessageBox and runs it; an installed one takes its place without a change to the callers.
 * Presenter and help callback are plain globals without a lock, so set them before boxes are
 * shown.
 */
#include "foundation/MarletMsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QWidget>

// A const pointer at namespace scope would be local to this source; the extern declaration in the
// header gives it external linkage.
const char* const SMsgBoxError = "Fehler";

namespace {

// The presenter used while gPresenter is null. It keeps no state, so one static instance serves
// all calls.
class QtPresenter : public platform::MessageBoxPresenter
{
public:
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override;
};

// Borrowed pointer: whoever installs a presenter must set it back to null before destroying it, or
// the next box calls a dead object.
platform::MessageBoxPresenter* gPresenter = nullptr;
std::function<void(int)> gHelp;

platform::MessageBoxPresenter& Presenter()
{
    static QtPresenter qtPresenter;
    return gPresenter ? *gPresenter : qtPresenter;
}

QMessageBox::StandardButton QtPresenter::Show(const platform::MessageBoxRequest& Request)
{
    // A QMessageBox closes on every button; the help button shows the help
    // and then the box again.
    for (;;) {
        // Built anew on each turn, so a box shown again after the help starts with its original
        // default button and texts.
        const std::unique_ptr<QMessageBox> box = platform::BuildMessageBox(Request);
        box->exec();
        QAbstractButton* clicked = box->clickedButton();
        // clickedButton is null when no button closed the box; NoButton then leaves the loop and
        // ResultOf turns it into mbrCancel.
        const QMessageBox::StandardButton button =
            clicked ? box->standardButton(clicked) : QMessageBox::NoButton;
        if (button != QMessageBox::Help)
            return button;
        // Without installed help the button only brings the box back. The closed box still exists
        // during the call, because it is destroyed at the end of the turn.
        if (gHelp)
            gHelp(Request.HelpContext);
    }
}

// The order within each list matters: Request counts DefaultButton along it, so for mbbYesNoCancel
// the value 3 means Cancel. The return after the switch catches values outside the enumeration.
QList<QMessageBox::StandardButton> ButtonSet(TMarletMsgBoxBtns buttons)
{
    switch (buttons) {
    case TMarletMsgBoxBtns::mbbOK: return {QMessageBox::Ok};
    case TMarletMsgBoxBtns::mbbOKCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case TMarletMsgBoxBtns::mbbYesNo: return {QMessageBox::Yes, QMessageBox::No};
    case TMarletMsgBoxBtns::mbbYesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case TMarletMsgBoxBtns::mbbRetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    case TMarletMsgBoxBtns::mbbAbortRetryIgnore:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon IconOf(TMarletMsgBoxIcon icon)
{
    switch (icon) {
    case TMarletMsgBoxIcon::mbiQuestion: return QMessageBox::Question;
    case TMarletMsgBoxIcon::mbiExclamation: return QMessageBox::Warning;
    case TMarletMsgBoxIcon::mbiInformation: return QMessageBox::Information;
    case TMarletMsgBoxIcon::mbiError: return QMessageBox::Critical;
    }
    return QMessageBox::Critical;
}

// Cancel is also the answer for NoButton and for a button not listed here, so callers can get
// mbrCancel from a box that has no such button.
TMarletMsgBoxResult ResultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return TMarletMsgBoxResult::mbrOK;
    case QMessageBox::Yes: return TMarletMsgBoxResult::mbrYes;
    case QMessageBox::No: return TMarletMsgBoxResult::mbrNo;
    case QMessageBox::Retry: return TMarletMsgBoxResult::mbrRetry;
    case QMessageBox::Abort: return TMarletMsgBoxResult::mbrAbort;
    case QMessageBox::Ignore: return TMarletMsgBoxResult::mbrIgnore;
    default: return TMarletMsgBoxResult::mbrCancel;
    }
}

// Takes the first QMainWindow among the top-level widgets, visible or not. The cast guards
// programs that run with a bare QCoreApplication, where there are no widgets to ask for.
QWidget* MainWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(widget))
            return widget;
    return nullptr;
}

// Null when no window of the program has the focus; the box then has no parent and BuildMessageBox
// makes it application modal.
QWidget* ActiveWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QApplication::activeWindow();
}

// Turns one argument into text for a type letter in either case. A negative precision means none
// was given, and each branch then picks its own default. The integer types ignore the precision,
// while for text it is a maximum length: precision 3 makes "Marlet" into "Mar".
QString FormatOne(QChar type, const QVariant& arg, int precision)
{
    switch (type.toLower().unicode()) {
    case 'd': return QString::number(arg.toLongLong());
    case 'u': return QString::number(arg.toULongLong());
    case 'x': return QString::number(arg.toULongLong(), 16).toUpper();
    case 'e': return QLocale().toString(arg.toDouble(), 'e', precision < 0 ? 15 : precision);
    case 'f': return QLocale().toString(arg.toDouble(), 'f', precision < 0 ? 2 : precision);
    case 'n':
    case 'm': {
        QLocale locale;
        return locale.toString(arg.toDouble(), 'f', precision < 0 ? 2 : precision);
    }
    case 'g': {
        QLocale locale;
        // Keeps thousands separators out of the general format; the decimal sign still follows the
        // locale.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(arg.toDouble(), 'g', precision < 0 ? 15 : precision);
    }
    default: {
        const QString text = arg.toString();
        return precision >= 0 ? text.left(precision) : text;
    }
    }
}

} // namespace

namespace platform {

void SetMessageBoxPresenter(MessageBoxPresenter* Presenter)
{
    gPresenter = Presenter;
}

void SetApplicationHelp(std::function<void(int HelpContext)> Help)
{
    gHelp = std::move(Help);
}

std::unique_ptr<QMessageBox> BuildMessageBox(const MessageBoxRequest& Request)
{
    auto box = std::make_unique<QMessageBox>(Request.Parent);
    box->setWindowTitle(Request.Caption);
    box->setText(Request.Text);
    // Texts can contain file names or foreign input; as plain text, a "<b>" is shown literally and
    // not taken for markup.
    box->setTextFormat(Qt::PlainText);
    box->setIcon(Request.Icon);
    // With a parent only that window and its ancestors are blocked; without one there is no window
    // to tie the box to, so the whole program is.
    box->setWindowModality(Request.Parent ? Qt::WindowModal : Qt::ApplicationModal);
    QMessageBox::StandardButtons buttons;
    for (QMessageBox::StandardButton b : Request.Buttons)
        buttons |= b;
    if (Request.HelpButton)
        buttons |= QMessageBox::Help;
    // Must come before the loops below: box->button answers null for a button that has not been
    // added, and its text would be skipped.
    box->setStandardButtons(buttons);
    // The buttons speak the program's language whether or not a Qt
    // translation is installed.
    static const std::pair<QMessageBox::StandardButton, const char*> germanTexts[] = {
        {QMessageBox::Ok, "OK"},          {QMessageBox::Cancel, "Abbrechen"}, {QMessageBox::Yes, "Ja"},
        {QMessageBox::No, "Nein"},        {QMessageBox::Retry, "Wiederholen"}, {QMessageBox::Abort, "Abbrechen"},
        {QMessageBox::Ignore, "Ignorieren"}, {QMessageBox::Help, "Hilfe"}};
    for (const auto& [button, text] : germanTexts)
        if (QAbstractButton* widget = box->button(button))
            widget->setText(QString::fromUtf8(text));
    // Runs after the German texts so that the request's own texts win. Entries for buttons the box
    // does not have are passed over.
    for (const auto& [button, text] : Request.ButtonTexts)
        if (QAbstractButton* widget = box->button(button))
            widget->setText(text);
    if (Request.DefaultButton != QMessageBox::NoButton)
        box->setDefaultButton(Request.DefaultButton);
    // Closing the box counts as Cancel where there is one.
    if (Request.Buttons.contains(QMessageBox::Cancel))
        box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

// Scans once from left to right and copies everything that is not a complete placeholder. With the
// arguments "a", "b", "c" the template "%1:s %s %0:-3s|" gives "b c a  |": an explicit index also
// moves the position from which placeholders without an index go on counting.
QString FormatTemplate(const QString& Template, const QVariantList& Args)
{
    QString result;
    int next = 0;
    const int n = int(Template.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = Template[i];
        // A percent sign at the very end has no type letter to follow it and is copied.
        if (c != QLatin1Char('%') || i + 1 >= n) {
            result += c;
            continue;
        }
        if (Template[i + 1] == QLatin1Char('%')) {
            result += c;
            ++i;
            continue;
        }
        // %[index:][-][width][.precision]type
        int j = i + 1;
        int index = -1;
        int number = -1;
        // Reads digits at j and answers -1 when there are none, which keeps "not given" apart from
        // 0. The bound stops at six digits (at most 999999), so value cannot overflow; a further
        // digit is then no type letter and the placeholder counts as ordinary text.
        auto readNumber = [&] {
            int value = -1;
            while (j < n && Template[j].isDigit() && value < 100000)
                value = (value < 0 ? 0 : value * 10) + Template[j++].digitValue();
            return value;
        };
        // The first number may be an index or a width; only a colon behind it decides. In "%2:8d"
        // 2 becomes the index and 8 is read later, in "%8d" 8 is the width already.
        number = readNumber();
        if (number >= 0 && j < n && Template[j] == QLatin1Char(':')) {
            index = number;
            ++j;
            number = -1;
        }
        bool left = false;
        if (number < 0 && j < n && Template[j] == QLatin1Char('-')) {
            left = true;
            ++j;
        }
        const int width = number >= 0 ? number : readNumber();
        int precision = -1;
        if (j < n && Template[j] == QLatin1Char('.')) {
            ++j;
            precision = readNumber();
        }
        if (j >= n || !QStringLiteral("dDuUxXeEfFgGnNmMsS").contains(Template[j])) {
            // i stays at the percent sign, so the characters after it are copied by the next
            // turns.
            result += c; // not a placeholder: keep it as written
            continue;
        }
        const int argIndex = index >= 0 ? index : next;
        // Copies the whole placeholder and leaves next alone, so a missing argument stays visible
        // in the text.
        if (argIndex >= Args.size()) {
            result += Template.mid(i, j - i + 1);
            i = j;
            continue;
        }
        next = argIndex + 1;
        QString text = FormatOne(Template[j], Args[argIndex], precision);
        // The width is a minimum: shorter text is filled with blanks, longer text is never cut.
        if (width > text.size())
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        result += text;
        i = j;
    }
    return result;
}

} // namespace platform

// ---------------------------------------------------------------------------

TMarletMsgBox::TMarletMsgBox(QObject* AOwner)
    : QObject(AOwner)
    , Caption(QString::fromUtf8(SMsgBoxError))
{
}

TMarletMsgBox::~TMarletMsgBox() = default;

// Resolves the fields into a self-contained request without showing anything. The parent window is
// looked up at this moment, so a request should be presented soon after it is made.
platform::MessageBoxRequest TMarletMsgBox::Request(const QString& Text) const
{
    platform::MessageBoxRequest request;
    switch (Parent) {
    case TMarletMsgBoxParent::mbpApplication: request.Parent = nullptr; break;
    case TMarletMsgBoxParent::mbpMainWindow: request.Parent = MainWindow(); break;
    case TMarletMsgBoxParent::mbpActiveWindow: request.Parent = ActiveWindow(); break;
    case TMarletMsgBoxParent::mbpOwner:
        // An owner that is no widget, such as the application object of the free functions below,
        // falls back to the active window.
        if (auto* widget = qobject_cast<QWidget*>(parent()))
            request.Parent = widget->window();
        else
            request.Parent = ActiveWindow();
        break;
    }
    request.Caption = Caption;
    request.Text = Text;
    request.Icon = IconOf(Icon);
    request.Buttons = ButtonSet(Buttons);
    QList<QMessageBox::StandardButton> all = request.Buttons;
    if (HelpButton)
        all.append(QMessageBox::Help);
    // The help button counts as the last one. For mbbYesNo with help, 2 selects No and 3 selects
    // Help, while 4 exceeds the three buttons and falls back to Yes. The list is never empty, so
    // index 0 exists.
    const int index = DefaultButton >= 1 && DefaultButton <= 4 && DefaultButton <= all.size()
                          ? DefaultButton - 1
                          : 0;
    request.DefaultButton = all[index];
    request.HelpButton = HelpButton;
    request.ButtonTexts = ButtonTexts;
    request.HelpContext = HelpContext;
    return request;
}

TMarletMsgBoxResult TMarletMsgBox::Show(const QString& Text)
{
    return ResultOf(Presenter().Show(Request(Text)));
}

TMarletMsgBoxResult TMarletMsgBox::Execute()
{
    return Show(FMsgText.join(QLatin1Char('\n')));
}

TMarletMsgBoxResult TMarletMsgBox::Execute(const QVariantList& Args)
{
    return Show(platform::FormatTemplate(FMsgText.join(QLatin1Char('\n')), Args));
}

// Uses Execute without arguments, so percent signs in Text are shown as they are. The box lives on
// the stack and leaves its owner's child list when it is destroyed.
void ShowErrorMessage(const QString& Text, TMarletMsgBoxParent Parent)
{
    TMarletMsgBox box(QCoreApplication::instance());
    box.Caption = QString::fromUtf8(SMsgBoxError);
    box.Icon = TMarletMsgBoxIcon::mbiError;
    box.Buttons = TMarletMsgBoxBtns::mbbOK;
    box.Parent = Parent;
    box.SetMsgText({Text});
    box.Execute();
}

void ShowInfoMessage(const QString& Caption, const QString& Text, TMarletMsgBoxParent Parent)
{
    TMarletMsgBox box(QCoreApplication::instance());
    box.Caption = Caption;
    box.Icon = TMarletMsgBoxIcon::mbiInformation;
    box.Buttons = TMarletMsgBoxBtns::mbbOK;
    box.Parent = Parent;
    box.SetMsgText({Text});
    box.Execute();
}

// DefaultButton counts Yes, No, Cancel from 1, so 2 preselects No. Compare the answer with mbrYes:
// a presenter that reports no button yields mbrCancel even when WithCancel is false.
TMarletMsgBoxResult ShowQuestionMessage(const QString& Caption, const QString& Text, bool WithCancel,
                                        TMarletMsgBoxParent Parent, int DefaultButton)
{
    TMarletMsgBox box(QCoreApplication::instance());
    box.Caption = Caption;
    box.Icon = TMarletMsgBoxIcon::mbiQuestion;
    box.Buttons = WithCancel ? TMarletMsgBoxBtns::mbbYesNoCancel : TMarletMsgBoxBtns::mbbYesNo;
    box.Parent = Parent;
    box.DefaultButton = DefaultButton;
    box.SetMsgText({Text});
    return box.Execute();
}
