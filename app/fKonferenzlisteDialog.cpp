/*
 * Builds two conference lists from the lessons of the open plan and shows them on two tabs above a
 * shared filter. The free functions do the matching and fill plain row lists, which the data
 * sources were given by address and pass on to the grids. Showing the dialog resets the filter
 * boxes and builds the visible page. After that, editing a filter only updates the button; the
 * list is rebuilt when the button is clicked or the tab changes, and then for the visible page
 * only.
 */
#include "app/fKonferenzlisteDialog.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/MarletUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Texte.h"
#include "views/uDialogUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace fKonferenzlisteDialog_ {
MARLET_RESOURCESTRING(SKonferenzCaption, "Konferenzliste");
MARLET_RESOURCESTRING(SFachkonferenz, "Fachkonferenz");
MARLET_RESOURCESTRING(SKlassenkonferenz, "Klassenkonferenz");
MARLET_RESOURCESTRING(SLehrerColumn, "Lehrer");
MARLET_RESOURCESTRING(SKlassenColumn, "Klassen");
MARLET_RESOURCESTRING(SKlasseColumn, "Klasse");
MARLET_RESOURCESTRING(SFilterGroup, "Anzeige filtern");
MARLET_RESOURCESTRING(SNachFaechern, "nach &Fächern");
MARLET_RESOURCESTRING(SNachKlassen, "nach &Klassen");
MARLET_RESOURCESTRING(SNachTeam, "nach &Team");
MARLET_RESOURCESTRING(SFilterButton, "Anzeige neu filtern");
MARLET_RESOURCESTRING(SFilterHint,
                      "Filtern Sie die Anzeige, indem Sie die Liste auf bestimmte Fächer, Klassen und Abteilungen "
                      "einschränken. Sie können dabei auch die Platzhalter * (=beliebige Zeichenfolge) und ? "
                      "(=beliebiges Einzelzeichen) verwenden.");
MARLET_RESOURCESTRING(SRefreshHint, "Klicken Sie auf \"Anzeige neu filtern\", um die Konferenzliste zu erneuern.");

bool Matches(const QString& ACode, const QString& APattern)
{
    return MatchesWildcard(ACode, APattern, true);
}

// The codes sorted the way a reader looks them up, each once.
QString SortedCodes(QStringList ACodes)
{
    // Sorting ignores case, but removeDuplicates compares exactly and keeps the first of each, so
    // the order survives. "6b", "5a", "6b" becomes "5a, 6b", while "5a" and "5A" would both stay.
    std::stable_sort(ACodes.begin(), ACodes.end(),
                     [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    ACodes.removeDuplicates();
    return ACodes.join(QStringLiteral(", "));
}

// Looks at the subjects entered for the teacher, not at the lessons. Entries without a subject are
// skipped, so they don't match even "*".
bool TeacherHasSubject(const TZETLehrer* ATeacher, const QString& AFach)
{
    for (int32_t i = 0; i < ATeacher->Faecher()->Count(); ++i)
        if (const TZETFach* subject = ATeacher->Faecher()->GetItem(i)->Fach())
            if (Matches(subject->Kuerzel(), AFach))
                return true;
    return false;
}

// One and the same lesson must have a matching subject and contain the class. Teaching the class
// one subject and another class the matching one is not enough. Lessons without a subject never
// count.
bool TeacherTeachesClass(const TZETLehrer* ATeacher, const TZETKlasse* AClass, const QString& AFach)
{
    const TZETVeranstaltungsliste* lessons = ATeacher->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        const TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (lesson->Fach() && Matches(lesson->Fach()->Kuerzel(), AFach) && lesson->Klassen()->Contains(AClass))
            return true;
    }
    return false;
}

// Goes through the lessons and returns a code for each hit, so a class taught in two matching
// lessons appears twice; SortedCodes removes the repeats. The team restricts the classes here, in
// addition to the check on the teacher made by FillFachkonferenz.
QStringList CollectTeacherClasses(const TZETLehrer* ATeacher, const QString& AFach, const QString& AKlasse,
                                  const TZETTeam* ATeam)
{
    QStringList codes;
    const TZETVeranstaltungsliste* lessons = ATeacher->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i) {
        const TZETVeranstaltung* lesson = lessons->GetItem(i);
        if (!lesson->Fach() || !Matches(lesson->Fach()->Kuerzel(), AFach))
            continue;
        for (int32_t k = 0; k < lesson->Klassen()->Count(); ++k) {
            const TZETKlasse* klasse = lesson->Klassen()->GetItem(k);
            if (GehoertZuTeam(klasse, ATeam) && Matches(klasse->Kuerzel(), AKlasse))
                codes << klasse->Kuerzel();
        }
    }
    return codes;
}
} // namespace fKonferenzlisteDialog_

void FillFachkonferenz(const TZETPlan* APlan, const QString& AFach, const QString& AKlasse, const TZETTeam* ATeam,
                       TObjectLines& ALines)
{
    using namespace fKonferenzlisteDialog_;
    ALines.clear();
    if (!APlan)
        return;
    for (int32_t i = 0; i < APlan->Lehrer()->Count(); ++i) {
        TZETLehrer* teacher = APlan->Lehrer()->GetItem(i);
        if (teacher->NichtVerfuegbar() || !IstInTeam(teacher, ATeam))
            continue;
        const QStringList codes = CollectTeacherClasses(teacher, AFach, AKlasse, ATeam);
        // The fallback asks for the subject only and ignores the class pattern. With the patterns
        // "M" and "5*", a teacher who has the subject M but teaches it only in 6a is still listed,
        // with an empty class column.
        if (codes.isEmpty() && !TeacherHasSubject(teacher, AFach))
            continue;
        ALines.push_back({SortedCodes(codes), teacher});
    }
}

void FillKlassenkonferenz(const TZETPlan* APlan, const QString& AFach, const QString& AKlasse,
                          const TZETTeam* ATeam, TObjectLines& ALines)
{
    using namespace fKonferenzlisteDialog_;
    ALines.clear();
    if (!APlan)
        return;
    for (int32_t i = 0; i < APlan->Klassen()->Count(); ++i) {
        TZETKlasse* klasse = APlan->Klassen()->GetItem(i);
        if (klasse->NichtVerfuegbar() || !Matches(klasse->Kuerzel(), AKlasse) || !IstInTeam(klasse, ATeam))
            continue;
        QStringList codes;
        // Tests each teacher against the current class, so the work grows with classes times
        // teachers times their lessons. A class for which no teacher is found keeps its row, with
        // an empty teacher column.
        for (int32_t t = 0; t < APlan->Lehrer()->Count(); ++t) {
            const TZETLehrer* teacher = APlan->Lehrer()->GetItem(t);
            if (!teacher->NichtVerfuegbar() && TeacherTeachesClass(teacher, klasse, AFach))
                codes << teacher->Kuerzel();
        }
        ALines.push_back({SortedCodes(codes), klasse});
    }
}

TKonferenzlisteDialog::TKonferenzlisteDialog(QWidget* AOwner) : TPlanListDialog(AOwner)
{
    using namespace fKonferenzlisteDialog_;
    setWindowTitle(platform::ResStr(SKonferenzCaption));
    SetStorageKey(QStringLiteral("KonferenzDialog"));
    SetStorePlacement(true);
    setMinimumSize(548, 440);

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);

    FPages = new QTabWidget(content);
    FPages->setObjectName(QStringLiteral("Pages"));
    // Both data sources get the address of a member list, which the refresh refills in place
    // before calling Reload.
    FFachDS = new TLehrerDS(&FFachKonferenzliste, {platform::ResStr(SLehrerColumn), platform::ResStr(SKlassenColumn)},
                            [](const TZETDataObject* AObject) {
                                return GetLehrerName(DataCast<TZETLehrer>(AObject), true);
                            },
                            this);
    FKlassenDS = new TKlassenDS(&FKlassenKonferenzliste,
                                {platform::ResStr(SKlasseColumn), platform::ResStr(SLehrerColumn)},
                                [](const TZETDataObject* AObject) {
                                    const auto* klasse = DataCast<TZETKlasse>(AObject);
                                    return klasse ? klasse->Kuerzel() : QString();
                                },
                                this);
    FFachGrid = NewGrid(FPages, FFachDS, QStringLiteral("FachGrid"));
    FKlassenGrid = NewGrid(FPages, FKlassenDS, QStringLiteral("KlassenGrid"));
    // The order of the tabs matters: ShownGrid and RefreshKonferenzliste take index 0 for the
    // subject conference and any other index for the class conference.
    FPages->addTab(FFachGrid, platform::ResStr(SFachkonferenz));
    FPages->addTab(FKlassenGrid, platform::ResStr(SKlassenkonferenz));
    layout->addWidget(FPages, 1);

    auto* filter = new QGroupBox(platform::ResStr(SFilterGroup), content);
    auto* filterLayout = new QVBoxLayout(filter);
    auto* hint = new QLabel(platform::ResStr(SFilterHint), filter);
    hint->setWordWrap(true);
    filterLayout->addWidget(hint);
    auto* boxes = new QFormLayout;
    auto newBox = [filter](const QString& AName, bool AEditable) {
        auto* box = new QComboBox(filter);
        box->setObjectName(AName);
        box->setEditable(AEditable);
        // Without NoInsert, pressing Enter in an editable box would add the typed pattern to its
        // list of codes.
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    FFachBox = newBox(QStringLiteral("FachBox"), true);
    FKlasseBox = newBox(QStringLiteral("KlasseBox"), true);
    FTeamBox = newBox(QStringLiteral("TeamBox"), false);
    // Routes the key presses of the team box through eventFilter, which handles Delete. The box
    // isn't editable, so its text can't simply be erased.
    FTeamBox->installEventFilter(this);
    auto addRow = [&](const QString& ACaption, QComboBox* ABox) {
        auto* label = new QLabel(ACaption, filter);
        // The buddy makes the "&" letter in the caption a shortcut that moves the focus to the
        // box.
        label->setBuddy(ABox);
        boxes->addRow(label, ABox);
    };
    addRow(platform::ResStr(SNachFaechern), FFachBox);
    addRow(platform::ResStr(SNachKlassen), FKlasseBox);
    addRow(platform::ResStr(SNachTeam), FTeamBox);
    filterLayout->addLayout(boxes);
    auto* refresh = new QHBoxLayout;
    auto* refreshHint = new QLabel(platform::ResStr(SRefreshHint), filter);
    refreshHint->setWordWrap(true);
    refresh->addWidget(refreshHint, 1);
    FFilterButton = new QPushButton(platform::ResStr(SFilterButton), filter);
    FFilterButton->setObjectName(QStringLiteral("FilterButton"));
    refresh->addWidget(FFilterButton);
    filterLayout->addLayout(refresh);
    layout->addWidget(filter);
    SetContent(content);
    resize(620, 560);

    // The signals are connected last. Adding the first tab already emits currentChanged, and a
    // refresh at that point would read filter boxes that don't exist yet.
    connect(FFachBox, &QComboBox::currentTextChanged, this, [this] { UpdateFilterButton(); });
    connect(FKlasseBox, &QComboBox::currentTextChanged, this, [this] { UpdateFilterButton(); });
    connect(FTeamBox, &QComboBox::currentIndexChanged, this, [this] { UpdateFilterButton(); });
    connect(FFilterButton, &QPushButton::clicked, this, [this] { RefreshKonferenzliste(); });
    // A refresh fills only the visible page, so the page being switched to may still hold rows
    // from an earlier filter and is rebuilt.
    connect(FPages, &QTabWidget::currentChanged, this, [this] { RefreshKonferenzliste(); });
}

QTableView* TKonferenzlisteDialog::ShownGrid() const
{
    return FPages->currentIndex() == 0 ? FFachGrid : FKlassenGrid;
}

const TZETTeam* TKonferenzlisteDialog::ChosenTeam() const
{
    const TZETPlan* plan = GetPlan();
    return plan ? DataCast<TZETTeam>(GetImageComboBoxItem(FTeamBox, plan->Teams())) : nullptr;
}

// Runs on each non-spontaneous show, so patterns and team from an earlier showing are dropped.
// Without an open plan the pattern boxes offer just "*".
void TKonferenzlisteDialog::Prepare()
{
    const TZETPlan* plan = GetPlan();
    auto fillCodes = [](QComboBox* ABox, const TMarletDataList* AList) {
        QStringList codes{QStringLiteral("*")};
        for (int32_t i = 0; AList && i < AList->Count(); ++i)
            if (const auto* object = DataCast<TZETStammobjekt>(AList->Item(i)))
                codes << object->Kuerzel();
        // Keeps clear, addItems and setCurrentText from reporting each intermediate text to
        // UpdateFilterButton. The same holds for the team box below, which is why the button is
        // updated explicitly at the end.
        const QSignalBlocker blocker(ABox);
        ABox->clear();
        ABox->addItems(codes);
        ABox->setCurrentText(QStringLiteral("*"));
    };
    fillCodes(FFachBox, plan ? plan->Faecher() : nullptr);
    fillCodes(FKlasseBox, plan ? plan->Klassen() : nullptr);
    {
        const QSignalBlocker blocker(FTeamBox);
        FillImageComboBox(FTeamBox, plan ? plan->Teams() : nullptr, nullptr, true);
        // Index -1 means that no team is chosen, the same state that Delete restores.
        FTeamBox->setCurrentIndex(-1);
    }
    // Must come after the boxes are filled, since the refresh reads its patterns and team from
    // them.
    RefreshKonferenzliste();
    UpdateFilterButton();
}

void TKonferenzlisteDialog::RefreshKonferenzliste()
{
    const TMarletWaitCursorScope waitCursor;
    const QString fach = FFachBox->currentText();
    const QString klasse = FKlasseBox->currentText();
    // Fills, reloads and fits just the visible page. Reload must follow the fill because the data
    // source works on the list that was just changed, and the column fit needs the reloaded rows.
    if (FPages->currentIndex() == 0) {
        FillFachkonferenz(GetPlan(), fach, klasse, ChosenTeam(), FFachKonferenzliste);
        FFachDS->Reload();
        FitColumns(FFachGrid);
    } else {
        FillKlassenkonferenz(GetPlan(), fach, klasse, ChosenTeam(), FKlassenKonferenzliste);
        FKlassenDS->Reload();
        FitColumns(FKlassenGrid);
    }
}

// Both patterns must be non-empty; "*" is the way to ask for everything. The team doesn't count,
// as leaving it unchosen is a valid filter.
void TKonferenzlisteDialog::UpdateFilterButton()
{
    FFilterButton->setEnabled(!FFachBox->currentText().isEmpty() && !FKlasseBox->currentText().isEmpty());
}

void TKonferenzlisteDialog::showEvent(QShowEvent* AEvent)
{
    TPlanListDialog::showEvent(AEvent);
    // Restoring the window is a spontaneous show and skips this, so the user's filter and list
    // remain.
    if (!AEvent->spontaneous())
        Prepare();
}

bool TKonferenzlisteDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Delete in the team box drops the team filter.
    if (AWatched == FTeamBox && AEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete) {
        // Changing the index signals UpdateFilterButton only; the rows stay as they are until the
        // next refresh.
        FTeamBox->setCurrentIndex(-1);
        // Returning true consumes the key press, so the box itself doesn't see it. All other
        // events go on to the base class.
        return true;
    }
    return TPlanListDialog::eventFilter(AWatched, AEvent);
}

void ShowKonferenzlisteDialog()
{
    // The unique_ptr destroys the dialog, with its lists and grids, once the modal call returns.
    std::unique_ptr<TKonferenzlisteDialog> dialog(TMarletForm::CreateForm<TKonferenzlisteDialog>());
    dialog->ShowModal();
}
