// No command that looks enabled may do nothing. The walk takes the main
// window's own command table (so that every command added later is walked
// too), the buttons of the viewer's main view and the timetable screen's
// pop-up menu, in every screen mode, and triggers each enabled one: it must
// open a window or a box, drop down a menu, hand an address to the desktop,
// or change what the window shows. A disabled command says why in its tool
// tip unless it only waits for a selection or a state of the window.
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "app/fAboutDialog.h"
#include "app/fMain.h"
#include "app/fOptionsDialog.h"
#include "app/uStorageModule.h"
#include "controls/MarletButton.h"
#include "controls/MarletCommands.h"
#include "controls/MarletDxRibbonForm.h"
#include "controls/MarletForms.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Plan.h"
#include "platform/Registry.h"
#include "views/fOndoMainView.h"
#include "views/ViewsShell.h"
#include "views/fStundenplanView.h"
#include "views/uImagesModule.h"
#include "views/uOptions.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <iostream>
#include <utility>
#include <vector>
#include <memory>

namespace tfCommandWalk_ {

// The desktop's URL handler, counting what it was handed; nothing is opened.
struct TUrlRecorder : platform::DesktopServices
{
    QList<QUrl> Urls;
    bool OpenUrl(const QUrl& AUrl) override
    {
        Urls << AUrl;
        return true;
    }
};

// Closes every modal window, pop-up menu and new top-level window that a
// command brings up, and notes its class: the user would have seen it.
class TWindowCloser
{
public:
    explicit TWindowCloser(QSet<QWidget*> ABefore) : FBefore(std::move(ABefore))
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Sweep(); });
        FTimer.start();
    }
    void Sweep()
    {
        for (int round = 0; round < 10; ++round) {
            QWidget* window = QApplication::activePopupWidget();
            if (!window)
                window = QApplication::activeModalWidget();
            if (!window)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && !FBefore.contains(top) && !qobject_cast<QMenu*>(top)) {
                        window = top;
                        break;
                    }
            if (!window)
                return;
            Seen << QString::fromLatin1(window->metaObject()->className());
            if (auto* form = dynamic_cast<TMarletForm*>(window); form && form->isModal())
                form->SetModalResult(mrCancel);
            else if (auto* dialog = qobject_cast<QDialog*>(window))
                dialog->reject();
            if (window->isVisible())
                window->close();
            FBefore.insert(window); // a window that stays open is counted once
        }
    }
    QStringList Seen;

private:
    QSet<QWidget*> FBefore;
    QTimer FTimer;
};

QSet<QWidget*> VisibleTopLevels()
{
    QSet<QWidget*> result;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            result.insert(top);
    return result;
}

struct TWalkFixture : ::testing::Test
{
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("reg")));
        platform::SetMessageBoxPresenter(&Boxes);
        platform::SetDesktopServices(&Urls);
        // A school day of the example plan: the clocks stand still, so that
        // only a command changes the picture.
        Clock = std::make_unique<platform::ScopedClock>(
            QDateTime(QDate(2026, 9, 15), QTime(10, 0), Qt::LocalTime));
        LoadOptions(Dir.filePath(QStringLiteral("TesmarOndo.opt")));
        // The update check reaches no host but a closed local port.
        GetOptions()->SetAutoUpdatePackage(QStringLiteral("http://127.0.0.1:9/update.xml"));
        SetUpdateInfoHost(QStringLiteral("127.0.0.1:9"));
        // The hooks the program's start installs.
        TMainForm::OnExecuteOptionsDialog = ShowOptionsDialog;
        Storage = std::make_unique<TStorageModule>();
        Images = std::make_unique<TImagesModule>();
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }
    void TearDown() override
    {
        delete Form;
        FreeInfoWindow();
        Images.reset();
        Storage.reset();
        TMainForm::OnExecuteOptionsDialog = nullptr;
        SetUpdateInfoHost(QString());
        Clock.reset();
        platform::SetDesktopServices(nullptr);
        platform::SetMessageBoxPresenter(nullptr);
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString());
        GetPlan()->Clear();
        GetPlan()->SetFileName(QString());
    }

    void Start()
    {
        Form = TMainForm::CreateForm<TMainForm>();
        Form->resize(1280, 800);
        Form->show();
        const QString target = Dir.filePath(QStringLiteral("Beispiel.tesmar"));
        QFile::copy(QStringLiteral(ONDO_TEST_DATA "/../../examples/Beispiel.tesmar"), target);
        Form->LoadFile(target);
        // The example plan draws its entries in one colour; coloured entries
        // give "Schwarz/Weiß" something to show.
        GetPlan()->Einstellungen()->SetTerminfarbe(1);
        ShellUpdateContent(nullptr);
        QTest::qWait(50);
    }

    // What a user sees of the window and beside it.
    struct TSight
    {
        QImage Picture;
        qsizetype Boxes = 0;
        qsizetype Urls = 0;
        TZETScreenMode Mode{};
        bool Visible = false;
    };
    TSight Look() const
    {
        QApplication::processEvents();
        return {Form->grab().toImage(), Boxes.Texts.size(), Urls.Urls.size(), Form->Mode(), Form->isVisible()};
    }

    // Triggers AnAct and says what came of it; empty when nothing did.
    QString Effect(const std::function<void()>& AnAct, QMenu* AMenu = nullptr)
    {
        const TSight before = Look();
        TWindowCloser closer(VisibleTopLevels());
        AnAct();
        QTest::qWait(60);
        closer.Sweep();
        const TSight after = Look();
        if (!closer.Seen.isEmpty())
            return QStringLiteral("window ") + closer.Seen.join(QLatin1Char(','));
        if (after.Boxes > before.Boxes)
            return QStringLiteral("box \"") + Boxes.Texts.last().left(60) + u'"';
        if (after.Urls > before.Urls)
            return QStringLiteral("address ") + Urls.Urls.last().toString();
        if (AMenu && !AMenu->actions().isEmpty())
            return QStringLiteral("menu");
        if (after.Mode != before.Mode || after.Visible != before.Visible)
            return QStringLiteral("screen mode");
        if (after.Picture != before.Picture)
            return QStringLiteral("picture");
        return QString();
    }

    // Goes back to the mode after a command left it.
    void Restore(TZETScreenMode AMode)
    {
        if (!Form->isVisible())
            Form->show();
        if (Form->Mode() == AMode)
            return;
        if (AMode == TZETScreenMode::smStandard)
            Form->StandardScreen();
        else
            Form->FullScreen(AMode);
        QTest::qWait(20);
    }

    // The commands a user can reach on the screen as it is: through a
    // visible widget on any tab of the ribbon that is shown (a button, the
    // quick access bar), through the drop-down menu of one, through a
    // navigation link, or by a shortcut.
    QSet<const QAction*> ReachableCommands() const
    {
        QSet<const QAction*> result;
        TCommandRegistry* commands = Form->Commands();
        const QStringList names = commands->Names();
        const auto collect = [&] {
            for (const QString& name : names)
                if (QAction* action = commands->Find(name))
                    for (QObject* object : action->associatedObjects())
                        if (auto* widget = qobject_cast<QWidget*>(object);
                            widget && !qobject_cast<QMenu*>(widget) && widget->isVisible())
                            result.insert(action);
        };
        collect();
        if (TMarletRibbon* ribbon = Form->Ribbon(); ribbon && ribbon->isVisible()) {
            const int32_t active = ribbon->ActiveTab();
            for (int32_t tab = 0; tab < ribbon->TabCount(); ++tab)
                if (ribbon->TabVisible(tab)) {
                    ribbon->SetActiveTab(tab);
                    QApplication::processEvents();
                    collect();
                }
            ribbon->SetActiveTab(active);
            QApplication::processEvents();
        }
        const bool navigation = Form->NavBar() && Form->NavBar()->isVisible();
        for (int round = 0; round < 3; ++round)
            for (const QString& name : names) {
                QAction* action = commands->Find(name);
                if (!action || result.contains(action))
                    continue;
                bool reachable = !action->shortcut().isEmpty()
                                 || (navigation && name.startsWith(QLatin1String("NavBarItem_")));
                for (QObject* object : action->associatedObjects())
                    if (auto* menu = qobject_cast<QMenu*>(object))
                        reachable = reachable || result.contains(menu->menuAction());
                if (reachable)
                    result.insert(action);
            }
        return result;
    }

    // Walks every enabled command, main-view button and pop-up entry in the
    // mode; the names of those that did nothing.
    QStringList Walk(TZETScreenMode AMode, QStringList& AWalked)
    {
        Restore(AMode);
        // A command may do nothing when what it chooses is in force already
        // ("Ein Plan" on a single plan, the button of the screen shown): it
        // is tried again at the end, after the rest of the walk changed the
        // state, and must act then.
        std::vector<std::pair<QString, std::function<QString()>>> again;
        std::vector<std::function<QString()>> acted;
        const auto tryOut = [&](const QString& AName, std::function<QString()> ATry) {
            AWalked << AName;
            if (ATry().isEmpty())
                again.emplace_back(AName, std::move(ATry));
            else
                acted.push_back(std::move(ATry));
            Restore(AMode);
        };
        TCommandRegistry* commands = Form->Commands();
        // Closing the window and leaving the full screen are walked last.
        QStringList names = commands->Names();
        for (const char* last : {"ExitCommand"})
            if (names.removeAll(QString::fromLatin1(last)) > 0)
                names << QString::fromLatin1(last);
        const QSet<const QAction*> reachable = ReachableCommands();
        for (const QString& name : names) {
            QAction* action = commands->Find(name);
            // A command a user cannot reach here (on a hidden tab, or in the
            // full screen, which hides ribbon and navigation) is not walked.
            if (!action || !action->isVisible() || !action->isEnabled() || !reachable.contains(action))
                continue;
            // The navigation links open the screens; the screens are walked
            // one by one (see the test), so that the walk stays on its screen.
            if (name.startsWith(QLatin1String("NavBarItem_")))
                continue;
            tryOut(name, [this, action = QPointer<QAction>(action)] {
                return action ? Effect([action] { action->trigger(); }, action->menu()) : QStringLiteral("gone");
            });
        }
        if (TOndoMainViewForm* view = TOndoMainViewForm::Instance())
            for (int32_t i = 0; i < 1; ++i) { // the find button; the others open screens
                TMarletButton* button = view->Button(i);
                if (!button || !button->isVisible() || !button->isEnabled())
                    continue;
                tryOut(QStringLiteral("Button \"%1\"").arg(button->Caption()), [this, i] {
                    TOndoMainViewForm* current = TOndoMainViewForm::Instance();
                    return current ? Effect([current, i] { current->Button(i)->Click(); }) : QStringLiteral("gone");
                });
            }
        // The timetable screen's pop-up menu on its first lesson.
        if (TStundenplanViewForm* timetable = VisibleTimetable()) {
            const QList<QAction*> entries = timetable->PopupMenu()->actions();
            for (QAction* entry : entries) {
                timetable = VisibleTimetable();
                if (!timetable || !timetable->PopupMenu()->actions().contains(entry))
                    break;
                if (entry->isSeparator() || !entry->isVisible() || !entry->isEnabled())
                    continue;
                tryOut(QStringLiteral("Popup \"%1\"").arg(entry->text()),
                       [this, entry = QPointer<QAction>(entry)] {
                           return entry && entry->isEnabled() ? Effect([entry] { entry->trigger(); })
                                                              : QStringLiteral("gone");
                       });
            }
        }
        // Tried again after each command that acted, until one of them made
        // a state in which it acts.
        QStringList idle;
        for (auto& [name, retry] : again) {
            bool acts = false;
            for (size_t i = 0; i < acted.size() && !acts; ++i) {
                acted[i]();
                Restore(AMode);
                acts = !retry().isEmpty();
                Restore(AMode);
            }
            if (!acts)
                idle << name;
        }
        return idle;
    }

    static TStundenplanViewForm* VisibleTimetable()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* view = dynamic_cast<TStundenplanViewForm*>(widget); view && view->isVisible())
                return view;
        return nullptr;
    }

    QTemporaryDir Dir;
    testsupport::TBoxRecorder Boxes;
    TUrlRecorder Urls;
    std::unique_ptr<platform::ScopedClock> Clock;
    std::unique_ptr<TStorageModule> Storage;
    std::unique_ptr<TImagesModule> Images;
    QPointer<TMainForm> Form;
};

} // namespace tfCommandWalk_

using namespace tfCommandWalk_;
using CommandWalk = TWalkFixture;

TEST_F(CommandWalk, EveryEnabledCommandActsOnEveryScreenInEveryScreenMode)
{
    Start();
    ASSERT_TRUE(Form->PlanFileOpen());
    const TZETScreenMode modes[] = {TZETScreenMode::smStandard, TZETScreenMode::smKiosk,
                                    TZETScreenMode::smTouchScreen, TZETScreenMode::smPublicDisplay};
    for (TZETScreenMode mode : modes) {
        SCOPED_TRACE(int(mode));
        Restore(mode);
        // The screens of the mode: the navigation links in the window, the
        // main view's buttons in the full screen; the walk runs on each.
        std::vector<std::pair<QString, std::function<void()>>> screens{{QStringLiteral("Start"), [] {}}};
        if (mode == TZETScreenMode::smStandard) {
            for (const QString& name : Form->Commands()->Names())
                if (QAction* link = Form->Commands()->Find(name);
                    name.startsWith(QLatin1String("NavBarItem_")) && link->isVisible() && link->isEnabled())
                    screens.emplace_back(name, [link] { link->trigger(); });
        } else if (TOndoMainViewForm* view = TOndoMainViewForm::Instance()) {
            for (int32_t i = 1; i < TOndoMainViewForm::ButtonCount; ++i)
                if (TMarletButton* button = view->Button(i); button->isVisible() && button->isEnabled())
                    screens.emplace_back(button->Caption(), [i] {
                        if (TOndoMainViewForm* current = TOndoMainViewForm::Instance())
                            current->Button(i)->Click();
                    });
        }
        // Opening a screen must change the window, unless that screen is
        // shown already: the first screen is opened once more at the end.
        if (screens.size() > 1)
            screens.push_back(screens[1]);
        int walked = 0;
        QStringList openedNothing;
        for (size_t index = 0; index < screens.size(); ++index) {
            const auto& [screen, open] = screens[index];
            SCOPED_TRACE(screen.toStdString());
            Restore(mode);
            const QString opened = Effect(open);
            if (index > 0 && opened.isEmpty())
                openedNothing << screen;
            if (index + 1 == screens.size() && screens.size() > 2) {
                EXPECT_FALSE(opened.isEmpty()) << screen.toStdString() << " does not open its screen";
                break;
            }
            QStringList names;
            const QStringList idle = Walk(mode, names);
            walked += int(names.size());
            EXPECT_TRUE(idle.isEmpty()) << "mode " << int(mode) << ", screen " << screen.toStdString()
                                        << ": enabled, did nothing: " << idle.join(QStringLiteral(", ")).toStdString();
        }
        // Only the screen shown at the start may have opened nothing.
        EXPECT_LE(openedNothing.size(), 1) << openedNothing.join(QStringLiteral(", ")).toStdString();
        std::cout << "[   INFO   ] mode " << int(mode) << ": " << screens.size() << " screens, " << walked
                  << " commands walked" << std::endl;
        // The public display takes no input: nothing is left to walk there.
        if (mode != TZETScreenMode::smPublicDisplay) {
            EXPECT_GT(walked, 0);
        }
    }
}

TEST_F(CommandWalk, EveryCommandDisabledForWantOfItsWorkSaysWhy)
{
    Start();
    TCommandRegistry* commands = Form->Commands();
    QStringList silent;
    for (const QString& name : commands->Names()) {
        QAction* action = commands->Find(name);
        // Commands the window's state enables, but that stay disabled: the
        // reason must stand in the tool tip.
        if (!action || !action->isVisible() || action->isEnabled() || !commands->WantedEnabled(name))
            continue;
        if (commands->UnavailableReason(name).isEmpty() || !action->toolTip().contains(commands->UnavailableReason(name)))
            silent << name;
    }
    EXPECT_TRUE(silent.isEmpty()) << "disabled without a reason: " << silent.join(QStringLiteral(", ")).toStdString();
}
