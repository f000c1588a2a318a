/*
 * Checks a message box component from its settings down to the window on screen. Most tests
 * install a fake presenter that records each request and returns a preset answer, so nothing
 * blocks. Request gives the same data without showing anything, and BuildMessageBox turns it into
 * a Qt box that can be inspected. The last test runs real modal boxes, which a timer started
 * beforehand has to operate, since Execute returns only once the box is closed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "foundation/MarletMsgBox.h"

namespace {

// Installs itself for its own lifetime. Once it is gone the presenter is null again and Execute
// shows real boxes, which the last test relies on.
class FakePresenter : public platform::MessageBoxPresenter
{
public:
    FakePresenter() { platform::SetMessageBoxPresenter(this); }
    ~FakePresenter() override { platform::SetMessageBoxPresenter(nullptr); }
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& Request) override
    {
        // Keeps a copy, so a test can examine the request after the box that made it is gone.
        Shown.push_back(Request);
        return Answer;
    }
    std::vector<platform::MessageBoxRequest> Shown;
    // Read at each call, so a test may change it between two boxes.
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
};

using Buttons = QList<QMessageBox::StandardButton>;

// Acts on the next modal box once it is up (bounded retries).
void WhenBoxShows(std::function<void(QMessageBox*)> action, int tries = 200)
{
    // Must be called before Execute: the timer fires inside the modal event loop that Execute
    // runs. It polls every 10 ms and gives up after roughly two seconds; from then on nothing
    // closes a box that is still open.
    QTimer::singleShot(10, [action, tries] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            action(box);
        else if (tries > 0)
            WhenBoxShows(action, tries - 1);
    });
}

} // namespace

TEST(MarletMsgBox, NewComponentShowsAnErrorBoxWithOk)
{
    FakePresenter presenter;
    // Just the text is set, so caption, icon, button and parent checked below are the component's
    // defaults.
    TMarletMsgBox box;
    box.SetMsgText({QStringLiteral("Zeile 1"), QStringLiteral("Zeile 2")});
    EXPECT_EQ(box.Execute(), TMarletMsgBoxResult::mbrOK);
    ASSERT_EQ(presenter.Shown.size(), 1u);
    const auto& shown = presenter.Shown[0];
    EXPECT_EQ(shown.Caption, QStringLiteral("Fehler"));
    EXPECT_EQ(shown.Icon, QMessageBox::Critical);
    EXPECT_EQ(shown.Buttons, Buttons{QMessageBox::Ok});
    EXPECT_EQ(shown.DefaultButton, QMessageBox::Ok);
    // The lines are joined by a plain line feed with none at the end.
    EXPECT_EQ(shown.Text, QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_EQ(shown.Parent, nullptr);
    EXPECT_FALSE(shown.HelpButton);
}

TEST(MarletMsgBox, TemplatesAreFilled)
{
    FakePresenter presenter;
    TMarletMsgBox box;
    box.SetMsgText({QStringLiteral("Datei %s fehlt")});
    // The arguments fill the placeholders of the message text before the presenter sees it.
    box.Execute({QStringLiteral("a.txt")});
    ASSERT_EQ(presenter.Shown.size(), 1u);
    EXPECT_EQ(presenter.Shown[0].Text, QStringLiteral("Datei a.txt fehlt"));

    struct Case
    {
        const char* pattern;
        QVariantList args;
        const char* filled;
    };
    // Covers argument numbers counted from 0, so "%1:s %0:s" swaps a and b. A width pads on the
    // left, with a minus on the right; decimals get a comma and hex digits are capitals. A missing
    // argument leaves a gap instead of raising, and an incomplete or unknown placeholder stays as
    // text.
    const Case cases[] = {
        {"%d von %d", {3, 5}, "3 von 5"},
        {"%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b a"},
        {"100%% sicher", {}, "100% sicher"},
        {"[%5d][%-3s]", {7, QStringLiteral("x")}, "[    7][x  ]"},
        {"%.2f €", {1.5}, "1,50 €"},
        {"%x", {255}, "FF"},
        {"fehlt: %s %d", {QStringLiteral("a")}, "fehlt: a %d"},
        {"50 %", {}, "50 %"},
        {"%q", {1}, "%q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(platform::FormatTemplate(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.filled));
    }
}

TEST(MarletMsgBox, ButtonSetsDefaultsAndResults)
{
    FakePresenter presenter;
    struct Case
    {
        TMarletMsgBoxBtns set;
        Buttons buttons;
    };
    const Case sets[] = {
        {TMarletMsgBoxBtns::mbbOK, {QMessageBox::Ok}},
        {TMarletMsgBoxBtns::mbbOKCancel, {QMessageBox::Ok, QMessageBox::Cancel}},
        {TMarletMsgBoxBtns::mbbYesNo, {QMessageBox::Yes, QMessageBox::No}},
        {TMarletMsgBoxBtns::mbbYesNoCancel, {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}},
        {TMarletMsgBoxBtns::mbbRetryCancel, {QMessageBox::Retry, QMessageBox::Cancel}},
        {TMarletMsgBoxBtns::mbbAbortRetryIgnore, {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore}},
    };
    for (const Case& c : sets) {
        TMarletMsgBox box;
        box.Buttons = c.set;
        // Positions count from 1. With three buttons 3 means the last one; with fewer it points
        // past the end and the first button becomes the default.
        box.DefaultButton = 3;
        const auto request = box.Request(QString());
        EXPECT_EQ(request.Buttons, c.buttons);
        EXPECT_EQ(request.DefaultButton, c.buttons.size() >= 3 ? c.buttons[2] : c.buttons[0]);
    }
    TMarletMsgBox help;
    help.Buttons = TMarletMsgBoxBtns::mbbOKCancel;
    help.HelpButton = true;
    help.HelpContext = 4711;
    // The help button counts after the ordinary ones: OK is 1, Cancel 2, Help 3.
    help.DefaultButton = 3;
    EXPECT_EQ(help.Request(QString()).DefaultButton, QMessageBox::Help);
    EXPECT_EQ(help.Request(QString()).HelpContext, 4711);

    // NoButton, an answer without any choice, counts as Cancel.
    const std::pair<QMessageBox::StandardButton, TMarletMsgBoxResult> results[] = {
        {QMessageBox::Ok, TMarletMsgBoxResult::mbrOK},       {QMessageBox::Yes, TMarletMsgBoxResult::mbrYes},
        {QMessageBox::No, TMarletMsgBoxResult::mbrNo},       {QMessageBox::Retry, TMarletMsgBoxResult::mbrRetry},
        {QMessageBox::Abort, TMarletMsgBoxResult::mbrAbort}, {QMessageBox::Ignore, TMarletMsgBoxResult::mbrIgnore},
        {QMessageBox::Cancel, TMarletMsgBoxResult::mbrCancel},
        {QMessageBox::NoButton, TMarletMsgBoxResult::mbrCancel},
    };
    for (const auto& [button, result] : results) {
        presenter.Answer = button;
        EXPECT_EQ(TMarletMsgBox().Execute(), result);
    }
}

TEST(MarletMsgBox, StandardBoxes)
{
    FakePresenter presenter;
    presenter.Answer = QMessageBox::No;
    // The false asks for Yes and No without Cancel, and the final 2 makes No the default.
    EXPECT_EQ(ShowQuestionMessage(QStringLiteral("Frage"), QStringLiteral("Speichern?"), false,
                                  TMarletMsgBoxParent::mbpApplication, 2),
              TMarletMsgBoxResult::mbrNo);
    // With true there is a Cancel button as well. Position 7 is past the three buttons, so the
    // default falls back to Yes.
    ShowQuestionMessage(QStringLiteral("Frage"), QStringLiteral("Speichern?"), true,
                        TMarletMsgBoxParent::mbpApplication, 7);
    ShowErrorMessage(QStringLiteral("100% kaputt"));
    ShowInfoMessage(QStringLiteral("Hinweis"), QStringLiteral("Fertig."));
    ASSERT_EQ(presenter.Shown.size(), 4u);
    EXPECT_EQ(presenter.Shown[0].Buttons, (Buttons{QMessageBox::Yes, QMessageBox::No}));
    EXPECT_EQ(presenter.Shown[0].DefaultButton, QMessageBox::No);
    EXPECT_EQ(presenter.Shown[0].Icon, QMessageBox::Question);
    EXPECT_EQ(presenter.Shown[1].Buttons, (Buttons{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}));
    EXPECT_EQ(presenter.Shown[1].DefaultButton, QMessageBox::Yes);
    EXPECT_EQ(presenter.Shown[2].Caption, QStringLiteral("Fehler"));
    EXPECT_EQ(presenter.Shown[2].Text, QStringLiteral("100% kaputt")) << "texts are not templates";
    EXPECT_EQ(presenter.Shown[2].Icon, QMessageBox::Critical);
    EXPECT_EQ(presenter.Shown[3].Caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(presenter.Shown[3].Icon, QMessageBox::Information);
    EXPECT_EQ(presenter.Shown[3].Buttons, Buttons{QMessageBox::Ok});
}

TEST(MarletMsgBox, ParentWindows)
{
    QWidget form;
    auto* child = new QWidget(&form);
    form.show();
    // Set by hand so that the test needs no window manager to activate the form.
    QApplication::setActiveWindow(&form);
    QObject dataModule;

    // The owner is no widget and has no window, so the active window takes its place.
    TMarletMsgBox ownedByModule(&dataModule);
    ownedByModule.Parent = TMarletMsgBoxParent::mbpOwner;
    EXPECT_EQ(ownedByModule.Request(QString()).Parent, QApplication::activeWindow());
    // The owner is a child widget, but the box belongs to the window around it, here the form.
    TMarletMsgBox ownedByWidget(child);
    ownedByWidget.Parent = TMarletMsgBoxParent::mbpOwner;
    EXPECT_EQ(ownedByWidget.Request(QString()).Parent, &form);
    ownedByWidget.Parent = TMarletMsgBoxParent::mbpApplication;
    EXPECT_EQ(ownedByWidget.Request(QString()).Parent, nullptr);
}

TEST(MarletMsgBox, RealBoxClosesAsCancelAndCallsHelp)
{
    TMarletMsgBox box;
    box.Buttons = TMarletMsgBoxBtns::mbbYesNoCancel;
    box.Icon = TMarletMsgBoxIcon::mbiExclamation;
    box.Caption = QStringLiteral("Titel");
    box.DefaultButton = 2;
    // Builds the box without showing it, so its parts can be read without a modal loop.
    const auto built = platform::BuildMessageBox(box.Request(QStringLiteral("Text")));
    EXPECT_EQ(built->windowTitle(), QStringLiteral("Titel"));
    EXPECT_EQ(built->text(), QStringLiteral("Text"));
    EXPECT_EQ(built->icon(), QMessageBox::Warning);
    EXPECT_EQ(built->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(built->defaultButton(), built->button(QMessageBox::No));
    // German button texts without any Qt translation, and a caller's own.
    EXPECT_EQ(built->button(QMessageBox::Yes)->text(), QStringLiteral("Ja"));
    EXPECT_EQ(built->button(QMessageBox::No)->text(), QStringLiteral("Nein"));
    EXPECT_EQ(built->button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    // Texts given in the request replace the built-in one for just the button they name.
    platform::MessageBoxRequest own = box.Request(QStringLiteral("Text"));
    own.ButtonTexts = {{QMessageBox::No, QStringLiteral("Trotzdem schließen")}};
    EXPECT_EQ(platform::BuildMessageBox(own)->button(QMessageBox::No)->text(), QStringLiteral("Trotzdem schließen"));

    // Scheduled before Execute, which blocks. Closing the window without pressing a button has to
    // come back as Cancel.
    WhenBoxShows([](QMessageBox* shown) { shown->close(); });
    EXPECT_EQ(box.Execute(), TMarletMsgBoxResult::mbrCancel);

    std::vector<int> helped;
    platform::SetApplicationHelp([&](int context) { helped.push_back(context); });
    TMarletMsgBox withHelp;
    withHelp.HelpButton = true;
    withHelp.HelpContext = 12;
    // Help must not end Execute. The click reports the context, and a second watcher, started from
    // the first, presses OK on the box that is then up.
    WhenBoxShows([](QMessageBox* shown) {
        shown->button(QMessageBox::Help)->click();
        WhenBoxShows([](QMessageBox* again) { again->button(QMessageBox::Ok)->click(); });
    });
    EXPECT_EQ(withHelp.Execute(), TMarletMsgBoxResult::mbrOK);
    EXPECT_EQ(helped, std::vector<int>{12});
    // The handler holds a reference to the local vector, so it has to go before the vector does.
    platform::SetApplicationHelp(nullptr);
}
