/*
 * Drives forms, modal dialogs and the ribbon through their public calls and checks what they
 * store, show and return. The storage tests share a fixture that puts the registry in a temporary
 * folder; they write or link values, show a form, free it and read the storage again, since
 * freeing is what saves. The dialog tests use a subclass that records its control steps, with a
 * timer ending the modal loop from inside. The rest covers queries answered by handlers, ribbon
 * lookups and the fitting of an owned window to the screen.
 */
#include <gtest/gtest.h>

#include "controls/MarletDxRibbonForm.h"
#include "controls/fAbstractDialog.h"
#include "controls/fAbstractForm.h"
#include "foundation/MarletPropertySaver.h"
#include "foundation/MarletStorage.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace tMarletForms_ {

// The settings storage in a temporary registry folder.
struct TStorageFixture : ::testing::Test
{
    // The folder is redirected before the storage gets its path and becomes active, so that its
    // reads and writes land in the temporary directory.
    void SetUp() override
    {
        platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, Dir.filePath(QStringLiteral("user")));
        Storage.SetStoragePath(QStringLiteral("Test\\Forms"));
        Storage.SetActive(true);
    }
    // The registry folder is set outside the fixture's own objects, so it is changed again here,
    // while Dir still exists.
    void TearDown() override { platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString()); }

    // Declared before Storage and so destroyed after it: the directory outlives the storage that
    // writes there.
    QTemporaryDir Dir;
    TMarletStorage Storage;
};

// A dialog that records the order of its control steps.
class TRecordingDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TRecordingDialog, TAbstractDialog)
public:
    explicit TRecordingDialog(QWidget* AOwner = nullptr) : TAbstractDialog(AOwner) {}
    QStringList Steps;
    bool FailLoad = false;
    // What LockControlsUpdate returned during the latest UpdateControls; the lock is gone again by
    // the time Execute returns, so it has to be caught here.
    bool LockedInUpdate = false;

protected:
    void LoadControls() override
    {
        // Noted before the throw, so that a failed load still appears in Steps.
        Steps << QStringLiteral("load");
        if (FailLoad)
            throw std::runtime_error("load failed");
    }
    void UpdateControls() override
    {
        Steps << QStringLiteral("update");
        LockedInUpdate = LockControlsUpdate();
    }
    void SaveControls() override { Steps << QStringLiteral("save"); }
};

// Execute does not return until the dialog has a result, so the result is queued first: the zero
// timer fires once the dialog's event loop runs. With the dialog as its context, the call is
// dropped if the dialog is gone.
int32_t RunWithResult(TRecordingDialog& ADialog, int32_t AResult)
{
    QTimer::singleShot(0, &ADialog, [&ADialog, AResult] { ADialog.SetModalResult(AResult); });
    return ADialog.Execute();
}

} // namespace tMarletForms_

using namespace tMarletForms_;

using MarletForms = TStorageFixture;

// Leading and trailing separators of both kinds are cut, while the inner ones stay as written: the
// slash after Views and the backslash before Klasse are not unified.
TEST_F(MarletForms, StorageKeyLosesOuterSeparators)
{
    TMarletForm form;
    form.SetStorageKey(QStringLiteral("\\Views/Stundenplan\\Klasse/"));
    EXPECT_EQ(form.StorageKey(), QStringLiteral("Views/Stundenplan\\Klasse"));
}

TEST_F(MarletForms, PlacementIsAppliedOnceOnTheFirstShowingAndSavedWithAllEdges)
{
    // The storage holds edges, not a size: 440 - 40 gives the width 400 and 350 - 50 the height
    // 300.
    Storage.WriteInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormLeft"), 40);
    Storage.WriteInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormTop"), 50);
    Storage.WriteInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormRight"), 440);
    Storage.WriteInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormBottom"), 350);
    Storage.WriteInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormState"), 1);

    auto* form = TMarletForm::CreateForm<TAbstractForm>();
    form->SetStorage(&Storage);
    form->SetStorageKey(QStringLiteral("Forms\\Main"));
    form->SetStorePlacement(true);
    form->show();
    EXPECT_EQ(form->geometry(), QRect(40, 50, 400, 300));
    form->hide();
    // Geometry that differs from the stored one in every value, so a second application at the
    // next show would be noticed.
    form->setGeometry(10, 20, 200, 100);
    form->show(); // not applied again
    EXPECT_EQ(form->geometry(), QRect(10, 20, 200, 100));
    TMarletForm::FreeForm(form);
    // The right edge is saved as left plus width, 10 + 200 = 210, and the bottom as 20 + 100 =
    // 120. QRect::right() would give 209, and the form would shrink by a pixel with each round of
    // saving and loading.
    EXPECT_EQ(Storage.ReadInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormLeft"), -1), 10);
    EXPECT_EQ(Storage.ReadInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormRight"), -1), 210);
    EXPECT_EQ(Storage.ReadInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormBottom"), -1), 120);
    EXPECT_EQ(Storage.ReadInteger(QStringLiteral("Forms\\Main"), QStringLiteral("FormState"), -1), 1);
}

TEST_F(MarletForms, FixedBorderKeepsItsSizeButSavesAllEdges)
{
    Storage.WriteInteger(QStringLiteral("D"), QStringLiteral("FormLeft"), 30);
    Storage.WriteInteger(QStringLiteral("D"), QStringLiteral("FormTop"), 40);
    // These edges would make the dialog 870 by 860. With a fixed border only the left and top are
    // taken, and the size remains 624 by 441.
    Storage.WriteInteger(QStringLiteral("D"), QStringLiteral("FormRight"), 900);
    Storage.WriteInteger(QStringLiteral("D"), QStringLiteral("FormBottom"), 900);
    auto* dialog = TMarletForm::CreateForm<TAbstractDialog>();
    // The expectations below hold only for a border that cannot be resized, so the test stops here
    // if the default differs.
    ASSERT_EQ(dialog->BorderStyle(), TFormBorderStyle::bsDialog);
    dialog->SetStorage(&Storage);
    dialog->SetStorageKey(QStringLiteral("D"));
    dialog->SetStorePlacement(true);
    dialog->show();
    EXPECT_EQ(dialog->geometry(), QRect(30, 40, 624, 441));
    TMarletForm::FreeForm(dialog);
    // Saving replaces the unused 900 with the real edges, 30 + 624 = 654 and 40 + 441 = 481.
    EXPECT_EQ(Storage.ReadInteger(QStringLiteral("D"), QStringLiteral("FormRight"), -1), 30 + 624);
    EXPECT_EQ(Storage.ReadInteger(QStringLiteral("D"), QStringLiteral("FormBottom"), -1), 40 + 441);
}

TEST_F(MarletForms, PlacementOffEveryScreenIsBroughtBack)
{
    // A place far to the right and above, 300 wide and 200 high (-39800 less -40000).
    Storage.WriteInteger(QStringLiteral("Far"), QStringLiteral("FormLeft"), 50000);
    Storage.WriteInteger(QStringLiteral("Far"), QStringLiteral("FormTop"), -40000);
    Storage.WriteInteger(QStringLiteral("Far"), QStringLiteral("FormRight"), 50300);
    Storage.WriteInteger(QStringLiteral("Far"), QStringLiteral("FormBottom"), -39800);
    auto* form = TMarletForm::CreateForm<TAbstractForm>();
    form->SetStorage(&Storage);
    form->SetStorageKey(QStringLiteral("Far"));
    form->SetStorePlacement(true);
    form->show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only an overlap with the primary screen is asked for, not an exact place; the size must
    // survive the move.
    EXPECT_TRUE(area.intersects(form->geometry()));
    EXPECT_EQ(form->geometry().size(), QSize(300, 200));
    TMarletForm::FreeForm(form);
}

TEST_F(MarletForms, EmptyKeyStoresNoPlacementButStillTheLinkedProperties)
{
    auto* form = TMarletForm::CreateForm<TAbstractForm>();
    auto* box = new QCheckBox(form);
    box->setObjectName(QStringLiteral("cbZeigen"));
    form->SetStorage(&Storage);
    // Placement is switched on but no storage key is set, so the form has nowhere to keep it. The
    // linked properties bring their own key and do not depend on the form's.
    form->SetStorePlacement(true);
    form->SetStoreComponents(true);
    TMarletComponentLink* link = form->StorageLinks()->Add();
    link->SetComponent(box);
    TMarletPropertyLink* property = link->Properties().Add();
    // Path names the Qt property to read and write, while StoredKey and StoredName say where its
    // value lies in the storage.
    property->Path = QStringLiteral("checked");
    property->StoredKey = QStringLiteral("cbZeigen");
    property->StoredName = QStringLiteral("Checked");
    int saved = 0;
    form->OnSaveProperties = [&](TMarletForm*) { ++saved; };
    form->show();
    // Ticked only after the show, so the True found below proves that the state was read later
    // than that.
    box->setChecked(true);
    TMarletForm::FreeForm(form);
    EXPECT_EQ(saved, 1);
    // A Boolean property is kept by its identifier, under the stored key alone.
    EXPECT_EQ(Storage.ReadString(QStringLiteral("cbZeigen"), QStringLiteral("Checked"), QString()),
              QStringLiteral("True"));
    // -7 is the default passed in; getting it back means that no left edge was written.
    EXPECT_EQ(Storage.ReadInteger(QString(), QStringLiteral("FormLeft"), -7), -7);

    // Read back on the next creation.
    auto* again = TMarletForm::CreateForm<TAbstractForm>();
    // This box has no object name: the link reaches it through SetComponent and finds the value by
    // the stored key and name alone.
    auto* box2 = new QCheckBox(again);
    again->SetStorage(&Storage);
    again->SetStoreComponents(true);
    TMarletComponentLink* link2 = again->StorageLinks()->Add();
    link2->SetComponent(box2);
    TMarletPropertyLink* property2 = link2->Properties().Add();
    property2->Path = QStringLiteral("checked");
    property2->StoredKey = QStringLiteral("cbZeigen");
    property2->StoredName = QStringLiteral("Checked");
    // Loading works by a direct call too, without the form being shown.
    again->LoadProperties();
    EXPECT_TRUE(box2->isChecked());
    TMarletForm::FreeForm(again);
}

TEST_F(MarletForms, ARemovedStorageStopsEveryStorageStep)
{
    // On the heap, so that it can be deleted while the form still refers to it; the fixture's own
    // storage plays no part here.
    auto* storage = new TMarletStorage;
    storage->SetActive(true);
    auto* form = TMarletForm::CreateForm<TAbstractForm>();
    form->SetStorage(storage);
    int loaded = 0;
    form->OnLoadProperties = [&](TMarletForm*) { ++loaded; };
    form->LoadProperties();
    EXPECT_EQ(loaded, 1);
    // The form must drop its pointer by itself when the storage goes. Otherwise the next load
    // would use a deleted object; instead it does nothing and does not even call OnLoadProperties,
    // so the count stays at 1.
    delete storage;
    EXPECT_EQ(form->Storage(), nullptr);
    form->LoadProperties();
    EXPECT_EQ(loaded, 1);
    TMarletForm::FreeForm(form);
}

TEST(MarletDialog, ExecuteRunsTheControlStepsInOrder)
{
    TRecordingDialog dialog;
    EXPECT_TRUE(RunWithResult(dialog, mrOk));
    EXPECT_EQ(dialog.Steps, (QStringList{QStringLiteral("load"), QStringLiteral("update"), QStringLiteral("save")}));
    EXPECT_TRUE(dialog.LockedInUpdate);
    EXPECT_FALSE(dialog.LockControlsUpdate());

    // Only mrOk leads to saving here; even mrYes counts as a refusal, returning false and leaving
    // the controls unsaved.
    for (int32_t result : {mrCancel, mrYes, mrAbort}) {
        dialog.Steps.clear();
        EXPECT_FALSE(RunWithResult(dialog, result));
        EXPECT_FALSE(dialog.Steps.contains(QStringLiteral("save")));
    }

    dialog.Steps.clear();
    dialog.FailLoad = true;
    // No timer is needed, because the load fails before the dialog waits for a result. The
    // exception reaches the caller, yet the update step still runs, the window is not left visible
    // and the update lock is released.
    EXPECT_THROW(dialog.Execute(), std::runtime_error);
    EXPECT_EQ(dialog.Steps, (QStringList{QStringLiteral("load"), QStringLiteral("update")}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.LockControlsUpdate());

    // Surplus ends are not counted: after two of them a single begin locks at once. A plain
    // counter would stand at -1 at that point.
    dialog.EndUpdateControls();
    dialog.EndUpdateControls();
    EXPECT_FALSE(dialog.LockControlsUpdate());
    dialog.BeginUpdateControls();
    EXPECT_TRUE(dialog.LockControlsUpdate());
}

TEST(MarletDialog, ClosingTheWindowIsCancel)
{
    TRecordingDialog dialog;
    // Closes the window from inside the modal loop without setting a result, as a user does with
    // the title bar.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST(MarletForm, CacheAndEndSessionQueries)
{
    TMarletForm form;
    EXPECT_TRUE(form.CacheQuery());
    // Without a handler the answer is yes; a handler changes it through the reference.
    form.OnCacheQuery = [](TMarletForm*, bool& CanCache) { CanCache = false; };
    EXPECT_FALSE(form.CacheQuery());
    bool seenFlag = false;
    form.OnCloseQuery = [&](TMarletForm* Sender, bool& CanClose) {
        // QueryEndSession is true only while the end of the session is being asked about, which
        // lets a close handler tell it from an ordinary close. It is false again once
        // HandleEndSessionQuery returns, here with the handler's refusal.
        seenFlag = Sender->QueryEndSession();
        CanClose = false;
    };
    EXPECT_FALSE(form.HandleEndSessionQuery());
    EXPECT_TRUE(seenFlag);
    EXPECT_FALSE(form.QueryEndSession());
}

TEST(MarletDxRibbonForm, RibbonHoldsNamedTabsOfActionGroups)
{
    TMarletDxRibbonForm form;
    TMarletRibbon* ribbon = form.Ribbon();
    const int32_t start = ribbon->AddTab(QStringLiteral("tabStart"), QStringLiteral("Start"));
    const int32_t view = ribbon->AddTab(QStringLiteral("tabAnsicht"), QStringLiteral("Ansicht"));
    const int32_t group = ribbon->AddGroup(view, QStringLiteral("Zoom"));
    QAction zoom(QStringLiteral("Vergrößern"));
    int triggered = 0;
    QObject::connect(&zoom, &QAction::triggered, [&] { ++triggered; });
    QToolButton* button = ribbon->AddAction(group, &zoom, true);
    // Tab names are compared without regard to case, so TABANSICHT finds tabAnsicht; an unknown
    // name gives -1.
    EXPECT_EQ(ribbon->FindTab(QStringLiteral("TABANSICHT")), view);
    EXPECT_EQ(ribbon->FindTab(QStringLiteral("tabStart")), start);
    EXPECT_EQ(ribbon->FindTab(QStringLiteral("fehlt")), -1);
    ribbon->SetTabVisible(start, false);
    EXPECT_FALSE(ribbon->TabVisible(start));
    // The button must trigger the action it was made for, though the form is never shown. The
    // hidden tab is the other one, not the one holding this group.
    button->click();
    EXPECT_EQ(triggered, 1);
}

// A dialog opens over its window and within the screen; a window of its
// own keeps the size its host gave it unless it asked to fit.
TEST_F(MarletForms, ADialogOpensOverItsWindowWithinTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto* owner = TMarletForm::CreateForm<TAbstractForm>();
    owner->resize(300, 200);
    owner->move(area.left() + 10, area.top() + 10);
    owner->show();
    // The owner makes the difference in this test: the window created further down has the same
    // position setting and size but no owner.
    auto* dialog = TMarletForm::CreateForm<TAbstractForm>(owner);
    dialog->SetPosition(TFormPosition::poScreenCenter);
    // 200 pixels wider than the screen, so the dialog can only fit by being narrowed. Its height
    // of 100 already fits and must stay.
    dialog->resize(area.width() + 200, 100);
    dialog->show();
    // The frame is measured, not the client area, since the borders must lie within the screen as
    // well.
    const QRect dialogAt = dialog->frameGeometry();
    EXPECT_EQ(dialogAt.width(), area.width());
    EXPECT_TRUE(area.contains(dialogAt)) << "within the screen";
    EXPECT_EQ(dialog->size().height(), 100);
    auto* alone = TMarletForm::CreateForm<TAbstractForm>();
    alone->SetPosition(TFormPosition::poScreenCenter);
    alone->resize(area.width() + 200, 100);
    alone->show();
    EXPECT_EQ(alone->size(), QSize(area.width() + 200, 100));
    TMarletForm::FreeForm(alone);
    TMarletForm::FreeForm(dialog);
    TMarletForm::FreeForm(owner);
}
