/*
 * Carries plan data between the dialogs and their controls: editor values that may be empty, combo
 * boxes, grid column editors, menus, week lists and detail lists. Values travel as QVariant, where
 * an object is stored as its address and a list entry as its position, so a box must be read with
 * the function that matches how it was filled. The end of a day span is exclusive in the data and
 * inclusive in the editors. Detail rows are collected as plain data first and then put into a
 * view. Conflict lists gain no rows until SetPlaneintragKollisionsSuche has supplied a search.
 */
#include "views/uDialogUtils.h"

#include "controls/MarletListView.h"
#include "foundation/MarletCSV.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/PlatformErrors.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Termine.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uKonstanten.h"
#include "views/uOptions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStringList>
#include <QTime>
#include <QTreeWidgetItem>

#include <cmath>
#include <iterator>

namespace uDialogUtils_ {

MARLET_RESOURCESTRING(SBestaetigen, "Bestätigen");
MARLET_RESOURCESTRING(SJa, "Ja");
MARLET_RESOURCESTRING(SNein, "Nein");
MARLET_RESOURCESTRING(SAlleWochen, "Alle Wochen");
MARLET_RESOURCESTRING(SAktuelleWoche, "Aktuelle Woche");
MARLET_RESOURCESTRING(SZeitspanneAusserhalb, "Zeitspanne außerhalb des Planungszeitraums!");
MARLET_RESOURCESTRING(SKeinWertFuerDatum, "Ein leerer Wert ist kein Datum.");

// The value that stands for no date besides 0.
constexpr double KeinDatum = -700000;

// DateTimeToVarNull and DateToVarNull both ask here, so an unset date shows as an empty editor
// whichever of the two numbers the data holds.
bool DialogIstKeinDatum(double AValue)
{
    return AValue == 0 || AValue == KeinDatum;
}

// Cuts towards zero, not down: 45000.75 gives 45000 and -1.25 gives -1. DialogZeitVon uses the
// same cut, so the two parts of a value fit together.
double DialogDatumVon(double AValue)
{
    return std::trunc(AValue);
}

double DialogZeitVon(double AValue)
{
    return std::fabs(AValue - std::trunc(AValue));
}

// The day number an editor value stands for.
double DialogTagnummer(const QVariant& V)
{
    // Qt's date and time types become day numbers with the time as a fraction of a day; an invalid
    // one gives 0. Anything else is read as a number, so a day number made by DateToVarNull comes
    // back unchanged.
    switch (V.typeId()) {
    case QMetaType::QDate: {
        const QDate d = V.toDate();
        return d.isValid() ? platform::EncodeDate(d.year(), d.month(), d.day()) : 0;
    }
    case QMetaType::QTime: {
        const QTime t = V.toTime();
        return t.isValid() ? platform::EncodeTime(t.hour(), t.minute(), t.second(), t.msec()) : 0;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = V.toDateTime();
        return dt.isValid() ? platform::QDateTimeToDateTime(dt) : 0;
    }
    default:
        return V.toDouble();
    }
}

// Only the variant itself is looked at. A stored 0 is not empty: VarToDateDef turns it into day 0
// and does not use its default.
bool DialogIstLeer(const QVariant& V)
{
    return !V.isValid() || V.isNull();
}
MARLET_RESOURCESTRING(
    SStammobjektNeuAnlegen, "Stammobjekt \"%s\" ist nicht vorhanden. Möchten Sie das Objekt neu anlegen?");

// The edit right of a list's kind: policy and level; an empty policy: none.
struct TStammobjektRecht
{
    QString Policy;
    int Level = 0;
};

// Asks the list's class, one kind after the other. A kind without a case ends with the empty
// policy, which FindOrCreateStammobjekt treats as no right, so it creates nothing in such a list.
TStammobjektRecht StammobjektRechtDerListe(const TZETStammobjektliste* AList)
{
    if (DataCast<TZETKlassenliste>(AList))
        return { QStringLiteral("Tesmar.EditClasses"), 3 };
    if (DataCast<TZETLehrerliste>(AList))
        return { QStringLiteral("Tesmar.EditTeachers"), 3 };
    if (DataCast<TZETRaumliste>(AList))
        return { QStringLiteral("Tesmar.EditRooms"), 3 };
    if (DataCast<TZETFachliste>(AList))
        return { QStringLiteral("Tesmar.EditSubjects"), 3 };
    if (DataCast<TZETAufsichtsbereichsliste>(AList))
        return { QStringLiteral("Tesmar.EditSupervisionAreas"), 3 };
    if (DataCast<TZETGebaeudeliste>(AList))
        return { QStringLiteral("Tesmar.EditBuildings"), 2 };
    if (DataCast<TZETTeamsliste>(AList))
        return { QStringLiteral("Tesmar.EditTeams"), 2 };
    if (DataCast<TZETRessourcenliste>(AList))
        return { QStringLiteral("Tesmar.EditResources"), 3 };
    return {};
}

// The shared part of NeuesStammobjekt for one class T. The code is set before Add, so the list
// receives an object that already carries it.
template <class T> TZETStammobjekt* NeuesStammobjektIn(TZETStammobjektliste* AList, const QString& ACode)
{
    T* item = NewDataObject<T>(AList);
    item->SetKuerzel(ACode);
    AList->Add(item);
    return item;
}

// A new object of the list's kind; nil for a kind that is not made here.
TZETStammobjekt* NeuesStammobjekt(TZETStammobjektliste* AList, const QString& ACode)
{
    // The list's class decides which class is made. A new kind needs a case here and one in
    // StammobjektRechtDerListe before FindOrCreateStammobjekt can create it.
    if (DataCast<TZETKlassenliste>(AList))
        return NeuesStammobjektIn<TZETKlasse>(AList, ACode);
    if (DataCast<TZETLehrerliste>(AList))
        return NeuesStammobjektIn<TZETLehrer>(AList, ACode);
    if (DataCast<TZETRaumliste>(AList))
        return NeuesStammobjektIn<TZETRaum>(AList, ACode);
    if (DataCast<TZETFachliste>(AList))
        return NeuesStammobjektIn<TZETFach>(AList, ACode);
    if (DataCast<TZETTeamsliste>(AList))
        return NeuesStammobjektIn<TZETTeam>(AList, ACode);
    if (DataCast<TZETGebaeudeliste>(AList))
        return NeuesStammobjektIn<TZETGebaeude>(AList, ACode);
    if (DataCast<TZETAufsichtsbereichsliste>(AList))
        return NeuesStammobjektIn<TZETAufsichtsbereich>(AList, ACode);
    return nullptr;
}

} // namespace uDialogUtils_

// ---------------------------------------------------------------------------
// Editor values

QVariant IntToVarNull(int32_t AValue, int32_t ANullValue)
{
    // The caller names the number that means nothing is chosen: with ANullValue 0, 0 gives an
    // empty editor and 5 gives 5.
    return AValue == ANullValue ? QVariant() : QVariant(AValue);
}

// Keeps the time of day, unlike DateToVarNull: 45000.5 stays 45000.5.
QVariant DateTimeToVarNull(TZETDateTime ADateTime)
{
    return uDialogUtils_::DialogIstKeinDatum(ADateTime) ? QVariant() : QVariant(ADateTime);
}

QVariant DateToVarNull(TZETDateTime ADate)
{
    using namespace uDialogUtils_;
    // The test looks at the full value, before the time is cut off: 0 gives an empty editor, but
    // 0.5 gives day 0.
    return DialogIstKeinDatum(ADate) ? QVariant() : QVariant(DialogDatumVon(ADate));
}

// The data holds the first day no longer included, the editor shows the last one that is: 45010 is
// shown as 45009. VarToEndDateDef adds the day again. An end of 0 means no end and gives ADefault.
QVariant EndDateToVar(TZETDateTime AEnde, const QVariant& ADefault)
{
    return AEnde == 0 ? ADefault : QVariant(uDialogUtils_::DialogDatumVon(AEnde) - 1);
}

// Midnight counts as no time and leaves the editor empty. VarToTime reads an empty editor as 0,
// which brings midnight back.
QVariant TimeToVarNull(TZETDateTime ADateTime)
{
    const double time = uDialogUtils_::DialogZeitVon(ADateTime);
    return time == 0 ? QVariant() : QVariant(time);
}

// A value from the editor loses its time of day; ADefault is returned as it is, even with one.
TZETDateTime VarToDateDef(const QVariant& V, TZETDateTime ADefault)
{
    using namespace uDialogUtils_;
    return DialogIstLeer(V) ? ADefault : DialogDatumVon(DialogTagnummer(V));
}

// Turns the last included day into the exclusive end: 45009 becomes 45010. ADefault must already
// be an exclusive end, since no day is added to it.
TZETDateTime VarToEndDateDef(const QVariant& V, TZETDateTime ADefault)
{
    using namespace uDialogUtils_;
    return DialogIstLeer(V) ? ADefault : DialogDatumVon(DialogTagnummer(V)) + 1;
}

// Takes the fraction of whatever the editor holds, so a full date with a time works as well as a
// plain QTime: 45000.75 gives 0.75.
TZETDateTime VarToTime(const QVariant& V)
{
    using namespace uDialogUtils_;
    return DialogIstLeer(V) ? 0 : DialogZeitVon(DialogTagnummer(V));
}

// For values that must be there: an empty editor raises EConvertError with a translated message
// instead of giving a default. Date and time are both kept.
TZETDateTime VarToDateTimeValue(const QVariant& V)
{
    using namespace uDialogUtils_;
    if (DialogIstLeer(V))
        throw platform::EConvertError(LoadTranslatedResString(&SKeinWertFuerDatum));
    return DialogTagnummer(V);
}

// Only an empty value gives ADefault. Text that is no number passes the test and gives 0, as
// QVariant::toInt does.
int32_t VarToIntDef(const QVariant& V, int32_t ADefault)
{
    return uDialogUtils_::DialogIstLeer(V) ? ADefault : V.toInt();
}

// The type is tested as well, so the number 1 or the text "true" does not count; toBool alone
// would accept both.
bool VarIsTrue(const QVariant& V)
{
    return V.typeId() == QMetaType::Bool && V.toBool();
}

// The reverse of ObjectToVar: the number is taken as an address. V must therefore come from
// ObjectToVar and the object must still exist; a list position does not belong here but in
// VarToListItem.
TMarletDataAbstractObject* VarToObject(const QVariant& V)
{
    if (uDialogUtils_::DialogIstLeer(V))
        return nullptr;
    return reinterpret_cast<TMarletDataAbstractObject*>(quintptr(V.toULongLong()));
}

// The address is stored as a number and does not keep the object alive. Nil becomes an empty
// variant, which VarToObject turns back into nil.
QVariant ObjectToVar(const TMarletDataAbstractObject* AObject)
{
    return AObject ? QVariant(qulonglong(quintptr(AObject))) : QVariant();
}

TMarletDataAbstractObject* VarToListItem(const QVariant& V, const TMarletDataList* AList)
{
    if (uDialogUtils_::DialogIstLeer(V) || !AList)
        return nullptr;
    // The flag keeps out text that is no number. Without it such text would read as 0 and give the
    // first entry of the list.
    bool ok = false;
    const int index = V.toInt(&ok);
    if (!ok || index < 0 || index >= AList->Count())
        return nullptr;
    return AList->Item(index);
}

void BoolToJaNein(bool AValue, QString& AText)
{
    AText = LoadTranslatedResString(AValue ? &uDialogUtils_::SJa : &uDialogUtils_::SNein);
}

// ---------------------------------------------------------------------------
// Time span

bool GetZeitspanne(const QVariant& ADateStart, const QVariant& ADateFinish, const QVariant& ATimeStart,
    const QVariant& ATimeFinish, bool AStartAllDay, bool AFinishAllDay, TZETDateTime& AStart,
    TZETDateTime& AFinish)
{
    using namespace uDialogUtils_;
    // A bound whose date editor is empty is missing, whatever its time.
    double start = 0;
    // start stays 0 while the date editor is empty, and 0 is the mark of a missing bound further
    // down. A whole-day start stays at midnight and ignores ATimeStart.
    if (!DialogIstLeer(ADateStart)) {
        start = DialogDatumVon(DialogTagnummer(ADateStart));
        if (!AStartAllDay)
            start = CombineDateTime(start, VarToTime(ATimeStart));
    }
    double finish = 0;
    // A whole-day end is exclusive: the last day 45009 gives 45010. Without an end date the span
    // is the start day alone, so a start of 45000.4 gives the end 45001.
    if (AFinishAllDay) {
        if (!DialogIstLeer(ADateFinish))
            finish = DialogDatumVon(DialogTagnummer(ADateFinish)) + 1;
        else if (start != 0)
            finish = DialogDatumVon(start + 1);
    } else if (!DialogIstLeer(ADateFinish)) {
        // A timed end is the moment itself and gets no extra day. Without an end date it stays
        // missing, since the start day stands in for whole-day ends only.
        finish = CombineDateTime(DialogDatumVon(DialogTagnummer(ADateFinish)), VarToTime(ATimeFinish));
    }
    // The bounds are handed out before the checks, so the caller has them even when the result is
    // false.
    AStart = start;
    AFinish = finish;
    // A missing bound gives false without a message; the box below is only for a complete span
    // that lies outside the planning period.
    if (start == 0 || finish == 0)
        return false;
    const TZETPlan* plan = GetPlan();
    const double von = plan ? plan->Einstellungen()->StundenplanZeitraumVon() : 0;
    const double bis = plan ? plan->Einstellungen()->StundenplanZeitraumBis() : 0;
    // The period's last day is included, so the limit is the start of the day after it. With bis
    // at 45100 the limit is 45101, and a whole-day end on 45100, held as 45101, still fits.
    // Reaching the limit is allowed, going past it is not.
    const double grenze = DialogDatumVon(bis + 1);
    const bool ausserhalb
        = von > start || (AFinishAllDay ? DialogDatumVon(finish) > grenze : finish > grenze);
    if (!ausserhalb)
        return true;
    TMarletMsgBox box(QCoreApplication::instance());
    box.Caption = QCoreApplication::applicationName();
    box.Icon = TMarletMsgBoxIcon::mbiInformation;
    box.Buttons = TMarletMsgBoxBtns::mbbOK;
    box.SetMsgText({ LoadTranslatedResString(&SZeitspanneAusserhalb) });
    box.Execute();
    return false;
}

// ---------------------------------------------------------------------------
// Lists and images

int32_t IndexOfDataObject(const TMarletDataAbstractObject* AItem, const TMarletDataList* AList)
{
    // Addresses are compared, so the very object is found and not one with equal content. The
    // result -1 can be passed on to FocusGridRecord, which takes it as no row.
    if (!AItem || !AList)
        return -1;
    for (int32_t i = 0; i < AList->Count(); ++i)
        if (AList->Item(i) == AItem)
            return i;
    return -1;
}

namespace uDialogUtils_ {

// Delete empties a combo box (no item selected).
class TComboClearKey : public QObject
{
public:
    // The box becomes the parent, so the filter is destroyed together with it and nobody else has
    // to hold it.
    explicit TComboClearKey(QComboBox* ABox)
        : QObject(ABox)
    {
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete) {
            if (auto* box = qobject_cast<QComboBox*>(AWatched)) {
                box->setCurrentIndex(-1);
                // True ends the event here, so the box does not handle the key itself as well.
                return true;
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

// A dynamic property marks the box, so that a second call adds no second filter. This is needed
// because the fill functions may run many times on the same box.
void ComboClearKeyDelete(QComboBox* ABox)
{
    static const char* const installiert = "ondoClearKeyDelete";
    if (ABox->property(installiert).toBool())
        return;
    ABox->setProperty(installiert, true);
    ABox->installEventFilter(new TComboClearKey(ABox));
}

// Absence reasons, their details, substitution qualities and kinds of
// substitution teachers show by name.
bool ZeigtBezeichnung(const TMarletDataAbstractObject* AObject)
{
    // FillObjectStrings casts to TZETSchluessel without a further test once this is true, so a
    // class added here must derive from TZETSchluessel.
    return DataCast<TZETFehlgrund>(AObject) || DataCast<TZETLehrerfehlgrunddetail>(AObject)
        || DataCast<TZETVertretungsqualitaet>(AObject) || DataCast<TZETVertretungslehrerart>(AObject);
}

// Lesson forms, lesson types, subject states and lesson categories show
// code and name unless KeyCodeOnly or the two are the same.
bool ZeigtKuerzelUndBezeichnung(const TMarletDataAbstractObject* AObject)
{
    // GetImageComboBoxText asks ZeigtBezeichnung first, so a class listed in both would show by
    // its name alone.
    return DataCast<TZETUnterrichtsform>(AObject) || DataCast<TZETUnterrichtsart>(AObject)
        || DataCast<TZETFachstatus>(AObject) || DataCast<TZETVeranstaltungskategorie>(AObject);
}

// A name that only repeats the code is left out, with upper and lower case taken as equal: code
// "AG" with name "ag" gives "AG", while "GK" with "Grundkurs" shows both.
QString KuerzelUndBezeichnung(const QString& AKuerzel, const QString& ABezeichnung, bool ANurKuerzel)
{
    if (ANurKuerzel || AKuerzel.compare(ABezeichnung, Qt::CaseInsensitive) == 0)
        return AKuerzel;
    return AppendWithSeparator(AKuerzel, ABezeichnung, QStringLiteral(", "));
}

bool OptionKeyCodeOnly()
{
    const TTesmarOptions* options = GetOptions();
    // Without options the short form applies, as if KeyCodeOnly were on.
    return !options || options->KeyCodeOnly();
}

// A subject outside the groups is left out while FachTeamFilter is on.
bool FachAusgefiltert(const TMarletDataAbstractObject* AObject, const TMarletDataList* ATeams)
{
    // DataCast gives nil for anything but a subject, so all other objects pass and callers can use
    // the filter on a list of any kind. Without options nothing is left out.
    const auto* fach = DataCast<TZETFach>(AObject);
    const TTesmarOptions* options = GetOptions();
    return fach && options && options->FachTeamFilter() && !IstInEinemTeam(fach, ATeams);
}

} // namespace uDialogUtils_

void FocusGridRecord(QAbstractItemView* AController, int32_t AIndex)
{
    QAbstractItemModel* model = AController ? AController->model() : nullptr;
    // -1 is let through because it means no row. Any other index outside the rows changes nothing,
    // so an outdated index does not cost the user the selection.
    if (!model || AIndex < -1 || AIndex >= model->rowCount())
        return;
    if (AIndex < 0) {
        AController->selectionModel()->clear();
        AController->setCurrentIndex(QModelIndex());
        return;
    }
    const QModelIndex index = model->index(AIndex, 0);
    // ClearAndSelect together with Rows makes this the only selected row, over all its columns,
    // although the index names just column 0.
    AController->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Pairs each text with its object. Entries that are neither one of the named kinds nor a base
// object are skipped, so a line's number need not be the position in AList.
void FillObjectStrings(
    TObjectStrings& AStrings, const TMarletDataList* AList, const TMarletDataClassInfo* AClass)
{
    AStrings.clear();
    for (int32_t i = 0; AList && i < AList->Count(); ++i) {
        TMarletDataAbstractObject* item = AList->Item(i);
        if (uDialogUtils_::ZeigtBezeichnung(item)) {
            const auto* schluessel = static_cast<const TZETSchluessel*>(item);
            // An entry without a name falls back to its code, so the line does not stay blank.
            AStrings.push_back(
                { schluessel->Bezeichnung().isEmpty() ? schluessel->Kuerzel() : schluessel->Bezeichnung(),
                    item });
        } else if (const auto* stamm = DataCast<TZETStammobjekt>(item)) {
            // AClass narrows the base objects only; the entries shown by name above are taken
            // whatever it is. Nil accepts every class.
            if (!AClass || stamm->DataClass()->InheritsFrom(AClass))
                AStrings.push_back({ stamm->Kuerzel(), item });
        }
    }
}

void FillComboBox(QComboBox* ABox, const TMarletDataList* AList)
{
    if (!ABox)
        return;
    TObjectStrings strings;
    FillObjectStrings(strings, AList);
    ABox->clear();
    // The address is the item's data, so the choice is read with GetImageComboBoxValue. It stays
    // right although FillObjectStrings may have skipped entries.
    for (const TObjectString& line : strings)
        ABox->addItem(line.Text, ObjectToVar(line.Object));
}

void FillZeitrahmenComboBox(QComboBox* ABox, const TZETZeitrahmen* AZeitrahmen)
{
    if (!ABox)
        return;
    ABox->clear();
    // Without a time frame the box is left empty. The items carry a name and no data, so
    // GetImageComboBoxValue gives nil for this box.
    const TMarletDataList* zeilen = AZeitrahmen ? AZeitrahmen->Zeilen() : nullptr;
    for (int32_t i = 0; zeilen && i < zeilen->Count(); ++i)
        if (const auto* zeile = DataCast<TZETZeitrahmenzeile>(zeilen->Item(i)))
            ABox->addItem(zeile->Bezeichnung());
}

void FillComboBoxStrings(QComboBox* ABox, const QStringList& AStrings)
{
    if (!ABox)
        return;
    uDialogUtils_::ComboClearKeyDelete(ABox);
    ABox->clear();
    ABox->addItems(AStrings);
}

// The kinds are asked in turn and the first that fits decides. Code table entries follow the two
// Zeigt rules above, and one that matches neither shows its code. An object of no kind listed here
// gives an empty text.
QString GetImageComboBoxText(const TMarletDataAbstractObject* AObject)
{
    using namespace uDialogUtils_;
    if (const auto* block = DataCast<TZETBlock>(AObject))
        return block->Name();
    if (const auto* stamm = DataCast<TZETStammobjekt>(AObject))
        return stamm->Kuerzel();
    const auto* schluessel = DataCast<TZETSchluessel>(AObject);
    if (!schluessel)
        return QString();
    if (ZeigtBezeichnung(schluessel))
        return schluessel->Bezeichnung();
    if (ZeigtKuerzelUndBezeichnung(schluessel))
        return KuerzelUndBezeichnung(schluessel->Kuerzel(), schluessel->Bezeichnung(), OptionKeyCodeOnly());
    return schluessel->Kuerzel();
}

void FillImageComboBoxItems(
    QComboBox* ABox, const TMarletDataList* AList, const TMarletDataList* ATeams, bool AByObject)
{
    using namespace uDialogUtils_;
    if (!ABox)
        return;
    // Without this a handler of the index signal would run on a half-filled box. The blocker lasts
    // to the end of the function, so the reset to -1 is silent too, and a caller that needs a
    // reaction must start it itself.
    const QSignalBlocker blocker(ABox);
    ABox->setUpdatesEnabled(false);
    ABox->clear();
    ComboClearKeyDelete(ABox);
    for (int32_t i = 0; AList && i < AList->Count(); ++i) {
        TMarletDataAbstractObject* item = AList->Item(i);
        if (FachAusgefiltert(item, ATeams))
            continue;
        // The value is the position in AList, not the row in the box: if the second of three
        // subjects is filtered out, the rows 0 and 1 hold the values 0 and 2. With AByObject the
        // address is stored instead and GetImageComboBoxValue must read it.
        ABox->addItem(GetImageComboBoxText(item), AByObject ? ObjectToVar(item) : QVariant(int32_t(i)));
    }
    // Qt selects the first item added to an empty box; this takes it back, so the box starts
    // without a choice.
    ABox->setCurrentIndex(-1);
    ABox->setUpdatesEnabled(true);
}

void FillImageComboBox(
    QComboBox* ABox, const TMarletDataList* AList, const TMarletDataList* ATeams, bool AByObject)
{
    FillImageComboBoxItems(ABox, AList, ATeams, AByObject);
}

// Takes the row number, not the stored value, as the position in AList. It therefore fits a box
// whose rows match the list one to one.
TMarletDataAbstractObject* GetImageComboBoxItem(const QComboBox* ABox, const TMarletDataList* AList)
{
    if (!ABox || ABox->currentIndex() < 0)
        return nullptr;
    return VarToListItem(QVariant(ABox->currentIndex()), AList);
}

// Reads a stored address, so it is for boxes filled by FillComboBox or with AByObject. A stored
// list position would be taken for an address here.
TMarletDataAbstractObject* GetImageComboBoxValue(const QComboBox* ABox)
{
    if (!ABox || ABox->currentIndex() < 0)
        return nullptr;
    return VarToObject(ABox->currentData());
}

// Reads stored numbers such as list positions or the grades of FillStufenImageComboBox. No choice
// gives 0 as well, which is no grade but can be a list position.
int32_t GetImageComboBoxIntValue(const QComboBox* ABox)
{
    if (!ABox || ABox->currentIndex() < 0)
        return 0;
    return VarToIntDef(ABox->currentData(), 0);
}

void FillTeamsCheckComboBox(QComboBox* ABox, const TMarletDataList* ATeams, const TMarletDataList* ASelected,
    const TMarletDataAbstractObject* AItem)
{
    // The ticks are kept in the model's items, so a box with another kind of model is left as it
    // is.
    auto* model = ABox ? qobject_cast<QStandardItemModel*>(ABox->model()) : nullptr;
    if (!model)
        return;
    for (int32_t i = 0; ATeams && i < ATeams->Count(); ++i) {
        const auto* team = DataCast<TZETTeam>(ATeams->Item(i));
        if (!team)
            continue;
        auto* entry = new QStandardItem(team->Kuerzel());
        // These flags replace the default ones: without ItemIsSelectable a row can be ticked but
        // not chosen as the box's value.
        entry->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // A group is ticked when it is AItem itself or stands in ASelected.
        const bool checked = team == AItem || (ASelected && ASelected->IndexOf(team) >= 0);
        entry->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        model->appendRow(entry);
    }
}

// The ticked groups are added to what AResult already holds; the caller empties it if it needs to.
void GetCheckedTeams(const QComboBox* ABox, const TMarletDataList* ATeams, TMarletDataList* AResult)
{
    const auto* model = ABox ? qobject_cast<const QStandardItemModel*>(ABox->model()) : nullptr;
    if (!model || !ATeams || !AResult)
        return;
    for (int row = 0; row < model->rowCount() && row < ATeams->Count(); ++row)
        if (model->item(row)->data(Qt::CheckStateRole).toInt() == Qt::Checked)
            AResult->Add(ATeams->Item(row));
}

void FillStufenImageComboBox(QComboBox* ABox)
{
    if (!ABox)
        return;
    uDialogUtils_::ComboClearKeyDelete(ABox);
    // One mark for each grade, with index 0 unused. The marks drop duplicates and give ascending
    // order without sorting.
    bool stufen[100] = {};
    const TZETPlan* plan = GetPlan();
    for (int32_t i = 0; plan && i < plan->Klassen()->Count(); ++i) {
        const auto* klasse = DataCast<TZETKlasse>(plan->Klassen()->Item(i));
        for (int32_t j = 0; klasse && klasse->Schueler() && j < klasse->Schueler()->Count(); ++j) {
            const auto* schueler = DataCast<TZETSchueler>(klasse->Schueler()->Item(j));
            int stufe = schueler ? schueler->Stufe() : 0;
            // The student's own grade counts first, and one outside 1 to 99 is replaced by that of
            // the class: a student with 0 in a class of grade 7 counts as 7. Only students are
            // walked, so a class without any adds no grade.
            if (stufe < 1 || stufe > 99)
                stufe = klasse->Stufe();
            // Tested again because the class's grade may lie outside too, and it serves as an
            // index into the 100 marks.
            if (stufe >= 1 && stufe <= 99)
                stufen[stufe] = true;
        }
    }
    ABox->clear();
    for (int stufe = 1; stufe <= 99; ++stufe)
        if (stufen[stufe])
            ABox->addItem(QString::number(stufe), QVariant(int32_t(stufe)));
}

void FillGotoPopupMenu(QMenu* AMenu, const TMarletDataList* AList, const TZETTeam* AFilter,
    const std::function<void(TZETStammobjekt* AObject)>& AOnClick)
{
    if (!AMenu)
        return;
    // The old actions belong to the menu and are deleted by this, and with them their connections,
    // so objects of the last fill are no longer called.
    AMenu->clear();
    for (int32_t i = 0; AList && i < AList->Count(); ++i) {
        auto* objekt = DataCast<TZETStammobjekt>(AList->Item(i));
        if (!objekt || !GehoertZuTeam(objekt, AFilter))
            continue;
        QAction* action = AMenu->addAction(GetObjektName(objekt, true));
        // The object is also kept as the action's data, so a handler on the menu itself can find
        // it when there is no AOnClick.
        action->setData(ObjectToVar(objekt));
        // With the menu as context the connection ends when the menu does. The object is held as a
        // plain pointer, so the menu must be filled again before the object is deleted.
        if (AOnClick)
            QObject::connect(action, &QAction::triggered, AMenu, [AOnClick, objekt] { AOnClick(objekt); });
    }
}

// ---------------------------------------------------------------------------
// Grid column editors

TGridColumn& TGridTableView::AddColumn(const QString& AName)
{
    FColumns.push_back({ AName, {} });
    return FColumns.back();
}

// Names are compared without regard to case, and of two equal names the column added first wins.
// Nil means that the view has no such column.
TGridColumn* TGridTableView::FindColumn(const QString& AName)
{
    for (TGridColumn& column : FColumns)
        if (column.Name.compare(AName, Qt::CaseInsensitive) == 0)
            return &column;
    return nullptr;
}

// Closes one BeginUpdate. Calls may be nested, and only the one that brings the count back to 0
// reports the change. A surplus call is ignored, so the count does not drop below 0.
void TGridTableView::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && OnChanged)
        OnChanged(this);
}

namespace uDialogUtils_ {

// What a column offers and what its items have as value: Objekte and Schluessel give a position in
// the list, Kuerzel the code as text, Werte a number and Texte the text itself.
enum class TSpaltenQuelle : uint8_t { Objekte, Kuerzel, Schluessel, Werte, Texte };
// When a code table shows code and name.
enum class TSpaltenKuerzel : uint8_t { Immer, KeyCodeOnly };

// One kind of grid column, known by the end of its name, and where its choices come from.
struct TSpalte
{
    // Appended to the view's name: "_Fach" in a view named "Grid" means the column "Grid_Fach".
    // The whole name is compared, so this row does not also catch "Grid_Fachstatus".
    const char* Suffix;
    TSpaltenQuelle Quelle;
    // Fetches the list from the plan each time a column is set up, because this table is static
    // and outlives a single plan. Nil for Werte and Texte.
    const TMarletDataList* (*Liste)(const TZETPlan* APlan);
    // Read for Schluessel only.
    TSpaltenKuerzel Kuerzel = TSpaltenKuerzel::Immer;
    // Must be set for Werte and Texte, where SpalteEinrichten calls it directly; not used for the
    // other sources.
    void (*Werte)(std::vector<TGridEditorItem>& AItems) = nullptr;
};

// A lambda that captures nothing converts to the plain function pointer in TSpalte. It needs a
// plan, and SpalteEinrichten calls it only when there is one.
#define ONDO_PLANLISTE(Name) [](const TZETPlan* APlan) -> const TMarletDataList* { return APlan->Name(); }
#define ONDO_VERZEICHNIS(Name)                                                                               \
    [](const TZETPlan* APlan) -> const TMarletDataList* { return APlan->Verzeichnisse()->Name(); }

// Both bounds are included, so 0 to 7 gives eight items. The number is the item's value and AText
// supplies what is shown for it.
void SpaltenWerte(std::vector<TGridEditorItem>& AItems, int AVon, int ABis, QString (*AText)(int32_t))
{
    for (int i = AVon; i <= ABis; ++i)
        AItems.push_back({ AText(i), QVariant(int32_t(i)) });
}

// Fits GetOperatorText, which is called with a QVariant, to the function pointer that SpaltenWerte
// takes.
QString SpaltenOperator(int32_t AWert)
{
    return GetOperatorText(QVariant(AWert));
}

// The distinct non-empty block ids, sorted.
void SpaltenBloecke(std::vector<TGridEditorItem>& AItems, bool ATermine)
{
    QStringList ids;
    const TZETPlan* plan = GetPlan();
    for (int32_t i = 0; plan && i < plan->Veranstaltungen()->Count(); ++i) {
        const auto* v = DataCast<TZETVeranstaltung>(plan->Veranstaltungen()->Item(i));
        if (!v)
            continue;
        // Without ATermine the ids are those of the lessons themselves, otherwise those of their
        // appointments.
        if (!ATermine) {
            ids << v->BlockID();
            continue;
        }
        for (int32_t j = 0; v->Termine() && j < v->Termine()->Count(); ++j)
            if (const auto* t = DataCast<TZETTermin>(v->Termine()->Item(j)))
                ids << t->BlockID();
    }
    // removeDuplicates would keep one empty id, which would stand in the list as a blank choice.
    ids.removeAll(QString());
    ids.removeDuplicates();
    ids.sort();
    for (const QString& id : ids)
        AItems.push_back({ id, QVariant(id) });
}

// Text and value are the same, so a cell holds the words and not a position in the option list,
// which may change later.
void SpaltenTexte(std::vector<TGridEditorItem>& AItems, const QStringList& ATexte)
{
    for (const QString& text : ATexte)
        AItems.push_back({ text, QVariant(text) });
}

const TSpalte* Spalten(size_t& AAnzahl)
{
    using Q = TSpaltenQuelle;
    using K = TSpaltenKuerzel;
    // Built once and shared. It holds only constants and functions, so it stays right when the
    // plan or the options change; texts and lists are fetched while a column is set up. A suffix
    // should stand here once, since the rows are applied in turn and a later one would overwrite
    // the editor of an earlier one.
    static const TSpalte spalten[] = {
        { "_Aenderungsstatus", Q::Werte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenWerte(I, 0, 7, GetAenderungsStatusText); } },
        { "_Aufgabenbereich", Q::Werte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenWerte(I, 1, 5, GetStandardFachbereichName); } },
        { "_Bildungsgang", Q::Schluessel, ONDO_VERZEICHNIS(Bildungsgaenge) },
        { "_Block", Q::Texte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenBloecke(I, false); } },
        { "_TerminBlock", Q::Texte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenBloecke(I, true); } },
        { "_Dienststelle", Q::Schluessel, ONDO_VERZEICHNIS(Dienststellen) },
        { "_Fach", Q::Objekte, ONDO_PLANLISTE(Faecher) },
        { "_xFach", Q::Kuerzel, ONDO_PLANLISTE(Faecher) },
        { "_Fachkategorie", Q::Werte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenWerte(I, 0, 31, GetStandardFachName); } },
        { "_Schwerpunkt", Q::Schluessel, ONDO_VERZEICHNIS(Fachschwerpunkte), K::KeyCodeOnly },
        { "_Fachstatus", Q::Schluessel, ONDO_VERZEICHNIS(Fachstatus), K::KeyCodeOnly },
        { "_Gebaeude", Q::Objekte, ONDO_PLANLISTE(Gebaeude) },
        { "_Gruppe", Q::Objekte, ONDO_PLANLISTE(Teams) },
        { "_Info", Q::Texte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenTexte(I, GetOptions()->StandInInfos()); } },
        { "_VMitteilung", Q::Texte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenTexte(I, GetOptions()->StandInMessages()); } },
        { "_VBemerkung", Q::Texte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenTexte(I, GetOptions()->StandInRemarks()); } },
        { "_Klasse", Q::Objekte, ONDO_PLANLISTE(Klassen) },
        { "_xKlasse", Q::Kuerzel, ONDO_PLANLISTE(Klassen) },
        { "_IntegrKlasse", Q::Objekte, ONDO_PLANLISTE(Klassen) },
        { "_Masterklasse", Q::Objekte, ONDO_PLANLISTE(Klassen) },
        { "_Klassenmerkmal", Q::Schluessel, ONDO_VERZEICHNIS(Klassenmerkmale) },
        { "_KalEintragKategorie", Q::Schluessel, ONDO_VERZEICHNIS(Kalendereintragkategorien) },
        { "_Lehrer", Q::Objekte, ONDO_PLANLISTE(Lehrer) },
        { "_xLehrer", Q::Kuerzel, ONDO_PLANLISTE(Lehrer) },
        { "_Lehrer1", Q::Objekte, ONDO_PLANLISTE(Lehrer) },
        { "_Lehrer2", Q::Objekte, ONDO_PLANLISTE(Lehrer) },
        { "_LehrerFehlgrund", Q::Schluessel, ONDO_VERZEICHNIS(Lehrerfehlgruende), K::KeyCodeOnly },
        { "_LehrerSollOp", Q::Werte, nullptr, K::Immer,
            [](std::vector<TGridEditorItem>& I) { SpaltenWerte(I, 0, 5, SpaltenOperator); } },
        { "_LehrerSollSchluessel", Q::Schluessel, ONDO_VERZEICHNIS(LehrerSollSchluessel), K::KeyCodeOnly },
        { "_LehrerSollAenderungsgrund", Q::Schluessel, ONDO_VERZEICHNIS(LehrerSollAenderungsgruende),
            K::KeyCodeOnly },
        { "_Sollart1", Q::Schluessel, ONDO_VERZEICHNIS(LehrerSollArten) },
        { "_Sollart2", Q::Schluessel, ONDO_VERZEICHNIS(LehrerSollArten) },
        { "_Lehrertyp", Q::Schluessel, ONDO_VERZEICHNIS(Lehrertypen) },
        { "_Lehrbereich", Q::Schluessel, ONDO_VERZEICHNIS(Lehrbereiche) },
        { "_Periode", Q::Objekte, ONDO_PLANLISTE(Perioden) },
        { "_xPeriode", Q::Kuerzel, ONDO_PLANLISTE(Perioden) },
        { "_Profil", Q::Schluessel, ONDO_VERZEICHNIS(Profile) },
        { "_Pruefer", Q::Objekte, ONDO_PLANLISTE(Lehrer) },
        { "_Pruefungsfach", Q::Objekte, ONDO_PLANLISTE(Faecher) },
        { "_Raum", Q::Objekte, ONDO_PLANLISTE(Raeume) },
        { "_Alternativraum", Q::Objekte, ONDO_PLANLISTE(Raeume) },
        { "_Stammraum", Q::Objekte, ONDO_PLANLISTE(Raeume) },
        { "_VRaum", Q::Objekte, ONDO_PLANLISTE(Raeume) },
        { "_xRaum", Q::Kuerzel, ONDO_PLANLISTE(Raeume) },
        { "_xRaeume", Q::Kuerzel, ONDO_PLANLISTE(Raeume) },
        { "_Ressource", Q::Objekte, ONDO_PLANLISTE(Ressourcen) },
        { "_Raumtyp", Q::Schluessel, ONDO_VERZEICHNIS(Raumtypen) },
        { "_Ressourcenkategorie", Q::Schluessel, ONDO_VERZEICHNIS(Ressourcenkategorien) },
        { "_Ressourcenmerkmal", Q::Schluessel, ONDO_VERZEICHNIS(Ressourcenmerkmale) },
        { "_Rolle", Q::Schluessel, ONDO_VERZEICHNIS(Rollen) },
        { "_Schulform", Q::Schluessel, ONDO_VERZEICHNIS(Schulformen) },
        { "_Schulstelle", Q::Schluessel, ONDO_VERZEICHNIS(Schulstellen) },
        { "_Schultyp", Q::Schluessel, ONDO_VERZEICHNIS(Schultypen) },
        { "_Schulzweig", Q::Schluessel, ONDO_VERZEICHNIS(Schulzweige) },
        { "_Stundentafel", Q::Objekte, ONDO_PLANLISTE(Stundentafeln) },
        { "_Team", Q::Objekte, ONDO_PLANLISTE(Teams) },
        { "_Tutor", Q::Objekte, ONDO_PLANLISTE(Lehrer) },
        { "_Unterrichtsart", Q::Schluessel, ONDO_VERZEICHNIS(Unterrichtsarten), K::KeyCodeOnly },
        { "_Unterrichtsform", Q::Schluessel, ONDO_VERZEICHNIS(Unterrichtsformen), K::KeyCodeOnly },
        { "_Veranstaltungskategorie", Q::Schluessel, ONDO_VERZEICHNIS(Veranstaltungskategorien),
            K::KeyCodeOnly },
        { "_Veranstaltungsmerkmal", Q::Schluessel, ONDO_VERZEICHNIS(Veranstaltungsmerkmale) },
        { "_Vertretungsqualitaet", Q::Schluessel, ONDO_VERZEICHNIS(Vertretungsqualitaeten) },
        { "_Vertretungslehrerart", Q::Schluessel, ONDO_VERZEICHNIS(Vertretungslehrerarten) },
        { "_Vertretungsentfall", Q::Schluessel, ONDO_VERZEICHNIS(Vertretungsentfaelle) },
        { "_Zeitrahmen", Q::Objekte, ONDO_PLANLISTE(Zeitrahmen) },
        { "_Zeitraum", Q::Objekte, ONDO_PLANLISTE(Zeitraeume) },
        { "_Zeitkonto", Q::Schluessel, ONDO_VERZEICHNIS(LehrerSollSchluessel), K::KeyCodeOnly },
    };
    // Taken from the table itself, so a new row needs no other change.
    AAnzahl = std::size(spalten);
    return spalten;
}

#undef ONDO_PLANLISTE
#undef ONDO_VERZEICHNIS

void SpalteEinrichten(
    TGridColumnEditor& AEditor, const TSpalte& ASpalte, const TZETPlan* APlan, const TMarletDataList* ATeams)
{
    AEditor.ClearKeyDelete = true;
    // Without a plan the loops over the list do not run: a column that takes its choices from the
    // plan gets its editor but offers nothing.
    const TMarletDataList* liste = ASpalte.Liste && APlan ? ASpalte.Liste(APlan) : nullptr;
    switch (ASpalte.Quelle) {
    case TSpaltenQuelle::Objekte:
        AEditor.Kind = TGridColumnEditorKind::ekImageComboBox;
        AEditor.ImmediatePost = true;
        AEditor.Items.clear();
        // The value is the position in the plan's full list, also when the group filter leaves
        // subjects out: if the first one is filtered, the first item shown has the value 1. The
        // number must therefore be looked up in the full list and not among the items.
        for (int32_t i = 0; liste && i < liste->Count(); ++i)
            if (!FachAusgefiltert(liste->Item(i), ATeams))
                AEditor.Items.push_back({ GetKuerzel(DataCast<TZETDataObject>(liste->Item(i))),
                    QVariant(int32_t(i)), liste->Item(i) });
        break;
    case TSpaltenQuelle::Kuerzel:
        AEditor.Kind = TGridColumnEditorKind::ekComboBox;
        AEditor.Items.clear();
        for (int32_t i = 0; liste && i < liste->Count(); ++i)
            if (!FachAusgefiltert(liste->Item(i), ATeams)) {
                // The code is text and value at once, so the cell does not depend on the order of
                // the list.
                const QString code = GetKuerzel(DataCast<TZETDataObject>(liste->Item(i)));
                AEditor.Items.push_back({ code, QVariant(code), liste->Item(i) });
            }
        break;
    case TSpaltenQuelle::Schluessel: {
        AEditor.Kind = TGridColumnEditorKind::ekImageComboBox;
        AEditor.Items.clear();
        // Immer always shows the code alone; KeyCodeOnly leaves it to the user's option, which
        // adds the name when it is off.
        const bool nurKuerzel = ASpalte.Kuerzel == TSpaltenKuerzel::Immer || OptionKeyCodeOnly();
        for (int32_t i = 0; liste && i < liste->Count(); ++i)
            if (const auto* eintrag = DataCast<TZETSchluessel>(liste->Item(i)))
                AEditor.Items.push_back(
                    { KuerzelUndBezeichnung(eintrag->Kuerzel(), eintrag->Bezeichnung(), nurKuerzel),
                        QVariant(int32_t(i)), liste->Item(i) });
        break;
    }
    case TSpaltenQuelle::Werte:
    case TSpaltenQuelle::Texte:
        // The column keeps the editor the form gave it; only its items change.
        AEditor.Items.clear();
        ASpalte.Werte(AEditor.Items);
        break;
    }
}

} // namespace uDialogUtils_

void InitGridColumnEditors(TGridTableView* AView, const TMarletDataList* ATeams)
{
    using namespace uDialogUtils_;
    if (!AView)
        return;
    const TZETPlan* plan = GetPlan();
    size_t anzahl = 0;
    const TSpalte* spalten = Spalten(anzahl);
    // The bracket around the loop makes OnChanged fire once after all columns and not for each of
    // them.
    AView->BeginUpdate();
    // Walks the known suffixes, not the view's columns: a suffix the view lacks is skipped, and a
    // column with a name not listed keeps its editor untouched.
    for (size_t i = 0; i < anzahl; ++i)
        if (TGridColumn* column = AView->FindColumn(AView->Name() + QString::fromLatin1(spalten[i].Suffix)))
            SpalteEinrichten(column->Editor, spalten[i], plan, ATeams);
    AView->EndUpdate();
}

TBarItemVisible BoolToBarVisible(bool AValue)
{
    return AValue ? TBarItemVisible::ivAlways : TBarItemVisible::ivNever;
}

bool IsCtrlDown()
{
    // Asks the system which keys are held right now; keyboardModifiers would give the state as of
    // the last event Qt has handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

// The result is an image number, or -1 for an object without an image. GetTeilnehmerImageIndex
// uses the same numbers, such as 60 for a teacher, so a change must be made in both.
int32_t GetObjectImageIndex(const TMarletDataAbstractObject* AObject)
{
    if (DataCast<TZETKlasse>(AObject))
        return 59;
    if (DataCast<TZETLehrer>(AObject))
        return 60;
    if (DataCast<TZETRaum>(AObject))
        return 66;
    if (DataCast<TZETRessource>(AObject) || DataCast<TZETRessourcenvorgabe>(AObject))
        return 145;
    if (DataCast<TZETSchueler>(AObject))
        return 146;
    if (DataCast<TZETTeam>(AObject))
        return 148;
    return -1;
}

int32_t GetTeilnehmerImageIndex(TZETTeilnehmerArt AKind)
{
    // The top bit is masked out before the choice, so 0x81 and 0x01 lead to the same image. A kind
    // without a case gives -1.
    switch (TZETTeilnehmerArt(uint8_t(AKind) & 0x7F)) {
    case TZETTeilnehmerArt::tnPerson:
    case TZETTeilnehmerArt::tnSchueler:
        return 146;
    case TZETTeilnehmerArt::tnGruppe:
        return 59;
    case TZETTeilnehmerArt::tnLehrer:
        return 60;
    case TZETTeilnehmerArt::tnRaum:
        return 66;
    case TZETTeilnehmerArt::tnRessource:
        return 145;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------
// Weeks

void FillWochenListView(TMarletListView* AListView, TZETWeeks AWochen, TZETDateTime AVon, TZETDateTime ABis)
{
    if (!AListView)
        return;
    AListView->setUpdatesEnabled(false);
    AListView->ClearItems();
    // The rows count from the start of the week in which AVon lies, not from AVon itself. Row n
    // shows the week at montag + (n - 1) * 7, so row 3 lies 14 days after row 1.
    const double montag = platform::WochenstartDatum(AVon);
    const int32_t anzahl = std::min<int32_t>(WochenZwischen(AVon, ABis), ZETLastWeek);
    for (int32_t n = 1; n <= anzahl; ++n) {
        QTreeWidgetItem* item = AListView->AddItem(
            GetKalenderwocheText(montag + (n - 1) * 7), {}, reinterpret_cast<void*>(quintptr(1)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The set is asked up to week 63 only, and a later row starts without a tick.
        // GetWochenFromListView stops at the same number.
        const bool gesetzt = n <= 63 && AWochen.Contains(n);
        item->setCheckState(0, gesetzt ? Qt::Checked : Qt::Unchecked);
    }
    AListView->setUpdatesEnabled(true);
}

void GetWochenFromListView(TMarletListView* AListView, bool AInvert, TZETWeeks& AWochen)
{
    // Emptied first, so without a list the caller gets no weeks instead of its old ones.
    AWochen = TZETWeeks();
    if (!AListView)
        return;
    // Row i stands for week i + 1, as FillWochenListView laid them out. Rows added or sorted
    // differently would give wrong weeks.
    for (int32_t i = 0; i < AListView->ItemCount() && i + 1 <= 63; ++i) {
        const bool checked = AListView->Item(i)->checkState(0) == Qt::Checked;
        // With AInvert the ticked weeks are the ones left out: of three rows with only the second
        // ticked, weeks 1 and 3 are taken, and without AInvert week 2.
        if (checked != AInvert)
            AWochen.Include(i + 1);
    }
}

void FillZeitraumListView(TMarletListView* AListView, TZETDateTime AVon, TZETDateTime ABis)
{
    using namespace uDialogUtils_;
    if (!AListView)
        return;
    AListView->setUpdatesEnabled(false);
    AListView->ClearItems();
    // The order is fixed: all weeks first, then the plan's periods, then the single weeks. Only
    // the row of a period is given its object.
    AListView->AddItem(LoadTranslatedResString(&SAlleWochen));
    const TZETPlan* plan = GetPlan();
    if (plan)
        for (int32_t i = 0; i < plan->Zeitraeume()->Count(); ++i) {
            auto* fenster = DataCast<TZETZeitraum>(plan->Zeitraeume()->Item(i));
            if (!fenster)
                continue;
            AListView->AddItem(fenster->Kuerzel(), {}, fenster);
        }
    // Without a plan this is 0 and matches no row, since k starts at 1.
    const int32_t aktuell = plan ? GetAktuelleWoche(plan) : 0;
    const double montag = platform::WochenstartDatum(AVon);
    // An end before the start gives no single weeks.
    const int32_t anzahl = ABis >= AVon ? WochenZwischen(AVon, ABis) : 0;
    // The current week keeps its place in the order and only shows the words instead of its
    // calendar text.
    for (int32_t k = 1; k <= anzahl; ++k)
        AListView->AddItem(k == aktuell ? LoadTranslatedResString(&SAktuelleWoche)
                                        : GetKalenderwocheText(montag + (k - 1) * 7));
    AListView->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------
// Plan entries

namespace uDialogUtils_ {

MARLET_RESOURCESTRING(SDetailGeaendert, "Geändert");
MARLET_RESOURCESTRING(SDetailMitteilung, "Mitteilung");
MARLET_RESOURCESTRING(SDetailBemerkung, "Bemerkung");
MARLET_RESOURCESTRING(SDetailAenderungsgrund, "Änderungsgrund");
MARLET_RESOURCESTRING(SDetailAenderungsstatus, "Änderungsstatus");
MARLET_RESOURCESTRING(SDetailVeranstaltungsnr, "Veranstaltungsnr");
MARLET_RESOURCESTRING(SDetailTitel, "Titel");
MARLET_RESOURCESTRING(SDetailUnterrichtsart, "Unterrichtsart");
MARLET_RESOURCESTRING(SDetailGruppe, "Gruppe");
MARLET_RESOURCESTRING(SDetailKlasse, "Klasse");
MARLET_RESOURCESTRING(SDetailLehrer, "Lehrer");
MARLET_RESOURCESTRING(SDetailRaum, "Raum");
MARLET_RESOURCESTRING(SDetailZeitraum, "Zeitraum");
MARLET_RESOURCESTRING(SDetailZeit, "Zeit");
MARLET_RESOURCESTRING(SDetailBlock, "Block");
MARLET_RESOURCESTRING(SDetailWiederholung, "Wiederholung");
MARLET_RESOURCESTRING(SDetailSchiene, "Schiene");
MARLET_RESOURCESTRING(SDetailRessourcen, "Ressourcen");
MARLET_RESOURCESTRING(SDetailText, "Text");
MARLET_RESOURCESTRING(SDetailInfo, "Info");
MARLET_RESOURCESTRING(SDetailNeueID, "Neue ID");
MARLET_RESOURCESTRING(SDetailOriginalID, "Original ID");
MARLET_RESOURCESTRING(SDetailZeitrahmen, "Zeitrahmen");
MARLET_RESOURCESTRING(SDetailBefristet, "Befristet");
MARLET_RESOURCESTRING(SDetailPeriode, "Periode");
MARLET_RESOURCESTRING(SDetailWochen, "Wochen");
MARLET_RESOURCESTRING(SDetailWochenanzahl, "Wochenanzahl");
MARLET_RESOURCESTRING(SDetailTagesanzahl, "Tagesanzahl");
MARLET_RESOURCESTRING(SDetailID, "ID");
MARLET_RESOURCESTRING(SDetailGeaendertVon, "Geändert von");
MARLET_RESOURCESTRING(SDetailProvider, "Provider");
MARLET_RESOURCESTRING(SGruppeAenderung, "Änderung");
MARLET_RESOURCESTRING(SGruppeVeranstaltung, "Veranstaltung");
MARLET_RESOURCESTRING(SGruppeZeit, "Zeit");
MARLET_RESOURCESTRING(SGruppeRessourcen, "Ressourcen und Bemerkung");
MARLET_RESOURCESTRING(SGruppeDatensatz, "Datensatz");
MARLET_RESOURCESTRING(SKollisionTermin, "Termin");

// Collects rows; rows with an empty value are left out.
class TDetailZeilen
{
public:
    void Add(int32_t AGroup, const platform::ResString& ACaption, const QString& AValue)
    {
        Add(AGroup, LoadTranslatedResString(&ACaption), AValue);
    }
    void Add(int32_t AGroup, const QString& ACaption, const QString& AValue)
    {
        // Callers hand in every value they might have and leave the test to this place, so a row
        // appears only where there is something to show.
        if (!AValue.isEmpty())
            FRows.push_back({ AGroup, ACaption, AValue });
    }
    // Moves the rows out and is therefore called once, at the end of the collecting function.
    TPlaneintragDetails Take() { return std::move(FRows); }

private:
    TPlaneintragDetails FRows;
};

// 0 means there is no time stamp. The empty text makes Add drop the row, where a formatted 0 would
// show a meaningless date.
QString DetailZeitstempel(double AWhen)
{
    return AWhen == 0 ? QString() : platform::FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), AWhen);
}

QString DetailGeaendertesFach(const TZETPlaneintrag* AEntry)
{
    const TZETFach* fach = GetPlaneintragGeaendertesFach(AEntry);
    return fach ? fach->Bezeichnung() : QString();
}

// The lesson of the entry's appointment; nil without.
TZETVeranstaltung* DetailVeranstaltung(const TZETPlaneintrag* AEntry)
{
    return AEntry->Termin() ? AEntry->Termin()->Veranstaltung() : nullptr;
}

// Empty unless the substitution has a new appointment, and without it the row is dropped.
QString DetailNeueID(const TZETVertretung* AVertretung)
{
    return AVertretung && AVertretung->NeuerTermin() ? GUIDToText(AVertretung->NeuerTermin()->ID())
                                                     : QString();
}

// Shared by the short and the long details, so classes, teachers and rooms stand in the same order
// in both.
void DetailObjektZeilen(TDetailZeilen& ARows, int32_t AGroup, const TZETPlaneintrag* AEntry)
{
    ARows.Add(AGroup, SDetailKlasse, GetPlaneintragKlassenText(AEntry, false));
    ARows.Add(AGroup, SDetailLehrer, GetPlaneintragLehrerText(AEntry, false, QString()));
    ARows.Add(AGroup, SDetailRaum, GetPlaneintragRaeumeText(AEntry, false));
}

// Number, title, changed subject, the lesson's type and group, the objects.
void DetailVeranstaltungsZeilen(TDetailZeilen& ARows, int32_t AGroup, const TZETPlaneintrag* AEntry,
    const TZETVeranstaltung* AVeranstaltung)
{
    ARows.Add(AGroup, SDetailVeranstaltungsnr, GetPlaneintragVeranstaltungsNr(AEntry));
    ARows.Add(AGroup, SDetailTitel, GetPlaneintragFaecherText(AEntry, false));
    // Without a caption this reads as a second line under the title; the fill functions add the
    // colon only to a caption that has text.
    ARows.Add(AGroup, QString(), DetailGeaendertesFach(AEntry));
    // A substitution may have no appointment and then no lesson either. Type and group are missing
    // in that case, while the rows taken from the entry itself still come.
    if (AVeranstaltung) {
        ARows.Add(AGroup, SDetailUnterrichtsart,
            AVeranstaltung->Unterrichtsart() ? AVeranstaltung->Unterrichtsart()->Kuerzel() : QString());
        ARows.Add(AGroup, SDetailGruppe, AVeranstaltung->Gruppe());
    }
    DetailObjektZeilen(ARows, AGroup, AEntry);
}

} // namespace uDialogUtils_

// The short form, with all rows in group 0. A substitution gives the rows of the change and then,
// like a plain appointment, those of the lesson; a message gives a smaller set of its own. A nil
// entry, or another kind of change without an appointment, gives no rows.
TPlaneintragDetails GetPlaneintragDetails(const TZETPlaneintrag* AEntry, const TZETDataObject* AObject)
{
    using namespace uDialogUtils_;
    TDetailZeilen rows;
    if (!AEntry)
        return rows.Take();
    const TZETPlan* plan = GetPlan();
    TZETAenderung* aenderung = AEntry->Aenderung();
    auto* vertretung = DataCast<TZETVertretung>(aenderung);
    TZETVeranstaltung* veranstaltung = DetailVeranstaltung(AEntry);
    if (vertretung) {
        rows.Add(0, SDetailGeaendert, GetPlaneintragAenderungsTextEx(plan, AEntry, AObject, true, true));
        rows.Add(0, SDetailMitteilung, vertretung->Mitteilung());
        rows.Add(0, SDetailBemerkung, vertretung->Bemerkung());
        rows.Add(0, SDetailAenderungsgrund, vertretung->GetFehlstellengrund());
        rows.Add(0, SDetailAenderungsstatus, GetPlaneintragStatusText(AEntry));
    }
    // A substitution need not have an appointment, so either is enough here, and whatever is read
    // from the appointment or the lesson below is tested by itself.
    if (AEntry->Termin() || vertretung) {
        DetailVeranstaltungsZeilen(rows, 0, AEntry, veranstaltung);
        if (veranstaltung && veranstaltung->Zeitraum())
            rows.Add(0, SDetailZeitraum,
                AppendWithSeparator(veranstaltung->Zeitraum()->Kuerzel(),
                    veranstaltung->Zeitraum()->Bezeichnung(), QStringLiteral(" ")));
        rows.Add(0, SDetailZeit, GetVonBisText(AEntry->Start(), AEntry->Finish()));
        rows.Add(0, SDetailBlock, GetPlaneintragBlockID(AEntry));
        if (AEntry->Termin())
            rows.Add(0, SDetailWiederholung, GetTerminWochenbeschreibung(AEntry->Termin(), 0));
        rows.Add(0, SDetailSchiene, GetPlaneintragSchienenText(AEntry));
        rows.Add(0, SDetailRessourcen, GetPlaneintragRessourcenText(AEntry));
        rows.Add(0, SDetailBemerkung, GetPlaneintragBemerkung(AEntry));
    } else if (auto* mitteilung = DataCast<TZETMitteilung>(aenderung)) {
        rows.Add(0, SDetailTitel, mitteilung->Information());
        rows.Add(0, SDetailText, mitteilung->Mitteilung());
        rows.Add(0, SDetailZeit, GetVonBisText(AEntry->Start(), AEntry->Finish()));
        DetailObjektZeilen(rows, 0, AEntry);
        rows.Add(0, SDetailAenderungsstatus, GetPlaneintragStatusText(AEntry));
    }
    return rows.Take();
}

void FillPlaneintragDetails(
    QStandardItemModel* AView, const TZETPlaneintrag* AEntry, const TZETDataObject* AObject)
{
    if (!AView)
        return;
    // Removes the old rows but keeps the header captions, which clear would drop as well.
    AView->setRowCount(0);
    AView->setColumnCount(2);
    for (const TPlaneintragDetail& row : GetPlaneintragDetails(AEntry, AObject)) {
        const QString caption = row.Caption.isEmpty() ? QString() : row.Caption + QLatin1Char(':');
        // The model takes over the new items and deletes them with their row.
        AView->appendRow({ new QStandardItem(caption), new QStandardItem(row.Value) });
    }
}

// The long form, sorted into groups: 0 for the change, 1 for the lesson, 2 for the time, 3 for
// resources and remarks, 4 for the record. The numbers are the places of the headers that
// FillPlaneintragDetailsListView adds. Additional lessons have rows here even without an
// appointment, unlike in the short form.
TPlaneintragDetails GetPlaneintragDetailsListe(
    const TZETPlaneintrag* AEntry, const TZETDataObject* AObject, int32_t ADays, bool AWithWeeks)
{
    using namespace uDialogUtils_;
    TDetailZeilen rows;
    if (!AEntry)
        return rows.Take();
    const TZETPlan* plan = GetPlan();
    TZETAenderung* aenderung = AEntry->Aenderung();
    auto* vertretung = DataCast<TZETVertretung>(aenderung);
    TZETTermin* termin = AEntry->Termin();
    TZETVeranstaltung* veranstaltung = DetailVeranstaltung(AEntry);
    const QString zeit = GetVonBisText(AEntry->Start(), AEntry->Finish());
    if (vertretung) {
        rows.Add(0, SDetailGeaendert, GetPlaneintragAenderungsTextEx(plan, AEntry, AObject, true, true));
        rows.Add(0, SDetailInfo, vertretung->Information());
        rows.Add(0, SDetailMitteilung, vertretung->Mitteilung());
        rows.Add(0, SDetailAenderungsgrund, vertretung->GetFehlstellengrund());
        rows.Add(0, SDetailAenderungsstatus, GetPlaneintragStatusText(AEntry));
    }
    if (termin || vertretung) {
        DetailVeranstaltungsZeilen(rows, 1, AEntry, veranstaltung);
        if (veranstaltung) {
            // vertretung may be nil at this point; DetailNeueID then gives an empty text and the
            // row is dropped.
            rows.Add(1, SDetailNeueID, DetailNeueID(vertretung));
            rows.Add(1, SDetailOriginalID, GUIDToText(veranstaltung->ID()));
        }
        rows.Add(2, SDetailZeit, zeit);
        rows.Add(2, SDetailBlock, GetPlaneintragBlockID(AEntry));
        if (veranstaltung && veranstaltung->Zeitraum())
            rows.Add(2, SDetailZeitraum, veranstaltung->Zeitraum()->Kuerzel());
        if (const TZETZeitrahmen* zeitrahmen = GetPlaneintragZeitrahmen(AEntry))
            rows.Add(2, SDetailZeitrahmen, zeitrahmen->Kuerzel());
        // Validity and repetition belong to the appointment and not to this one entry, so they
        // come only on request. Period, weeks and their number make sense only for one that
        // recurs.
        if (AWithWeeks && termin) {
            rows.Add(2, SDetailBefristet, GetGueltigkeitText(termin));
            if (termin->Reoccur()) {
                rows.Add(2, SDetailPeriode, GetTerminPeriodeText(termin));
                rows.Add(2, SDetailWochen, GetTerminDatenTextNachEinstellung(termin));
                rows.Add(2, SDetailWochenanzahl, QString::number(ZaehleWochen(termin->Weeks())));
            }
        }
        // 0 or less means that the caller has no number of days to show.
        if (ADays > 0)
            rows.Add(2, SDetailTagesanzahl, QString::number(ADays));
        rows.Add(2, SDetailSchiene, GetPlaneintragSchienenText(AEntry));
        rows.Add(3, SDetailRessourcen, GetPlaneintragRessourcenText(AEntry));
        rows.Add(3, SDetailBemerkung, GetPlaneintragBemerkung(AEntry));
    } else if (DataCast<TZETMitteilung>(aenderung)) {
        rows.Add(0, SDetailAenderungsstatus, GetPlaneintragStatusText(AEntry));
        rows.Add(0, SDetailInfo, aenderung->Information());
        rows.Add(0, SDetailMitteilung, aenderung->Mitteilung());
        DetailObjektZeilen(rows, 1, AEntry);
        rows.Add(2, SDetailZeit, zeit);
    } else if (DataCast<TZETZusatzunterricht>(aenderung)) {
        rows.Add(0, SDetailAenderungsstatus, GetPlaneintragStatusText(AEntry));
        rows.Add(0, SDetailInfo, aenderung->Information());
        rows.Add(0, SDetailMitteilung, aenderung->Mitteilung());
        rows.Add(1, SDetailTitel, GetPlaneintragFaecherText(AEntry, false));
        DetailObjektZeilen(rows, 1, AEntry);
        rows.Add(2, SDetailZeit, zeit);
    }
    // Record data: of the change, else of the assignment, else of the appointment.
    const TMarletDataObject* datensatz = aenderung
        ? static_cast<const TMarletDataObject*>(aenderung)
        : static_cast<const TMarletDataObject*>(AEntry->Zuweisung());
    // When there is no change, the record is the assignment, so Zuweisung() is not nil in the
    // second half of the choice below.
    if (datensatz) {
        // The ID stands in group 0 at the top, also for an assignment, while the other record data
        // go to group 4.
        rows.Add(0, SDetailID, GUIDToText(datensatz->ID()));
        rows.Add(4, SDetailGeaendert,
            DetailZeitstempel(aenderung ? aenderung->Modified() : AEntry->Zuweisung()->Modified()));
        rows.Add(4, SDetailGeaendertVon, GetUserDisplayName(datensatz->ChangedBy()));
    } else if (termin) {
        rows.Add(4, SDetailGeaendert, DetailZeitstempel(termin->Changed()));
        rows.Add(4, SDetailGeaendertVon, GetUserDisplayName(termin->ChangedBy()));
    }
    if (veranstaltung)
        rows.Add(4, SDetailProvider, GetProviderName(veranstaltung->Provider()));
    // Group 1 shows the new ID only when there is a lesson; this row gives it in the other case
    // too.
    rows.Add(4, SDetailNeueID, DetailNeueID(vertretung));
    // The lesson was reached through the entry's appointment, so termin is set whenever
    // veranstaltung is. The ID here is the appointment's, while group 1 shows the lesson's under
    // the same caption.
    if (veranstaltung)
        rows.Add(4, SDetailOriginalID, GUIDToText(termin->ID()));
    return rows.Take();
}

void FillPlaneintragDetailsListView(TMarletListView* AListView, const TZETPlaneintrag* AEntry,
    const TZETDataObject* AObject, int32_t ADays, bool AWithWeeks)
{
    using namespace uDialogUtils_;
    if (!AListView)
        return;
    AListView->setUpdatesEnabled(false);
    AListView->ClearItems();
    // The headers are added only while the view has none, so a refill does not double them. Their
    // order fixes the group numbers 0 to 4 used in GetPlaneintragDetailsListe, and a new header
    // belongs at the end.
    if (AListView->GroupCount() == 0)
        for (const platform::ResString* header :
            { &SGruppeAenderung, &SGruppeVeranstaltung, &SGruppeZeit, &SGruppeRessourcen, &SGruppeDatensatz })
            AListView->AddGroup(LoadTranslatedResString(header));
    for (const TPlaneintragDetail& row : GetPlaneintragDetailsListe(AEntry, AObject, ADays, AWithWeeks))
        AListView->AddItem(row.Caption.isEmpty() ? QString() : row.Caption + QLatin1Char(':'), { row.Value },
            nullptr, row.Group);
    AListView->setUpdatesEnabled(true);
}

namespace uDialogUtils_ {

// One search for the whole run, created on first use and empty until SetPlaneintragKollisionsSuche
// sets it.
TPlaneintragKollisionsSuche& DialogKollisionsSuche()
{
    static TPlaneintragKollisionsSuche suche;
    return suche;
}

void KollisionEintragen(TMarletListView* AListView, const QString& AText, const QString& ACaption)
{
    if (AText.isEmpty())
        return;
    // Each conflict is listed once, compared by its caption without regard to case and also
    // against rows from earlier calls: a teacher hit by two entries gives one row.
    for (int32_t i = 0; i < AListView->ItemCount(); ++i)
        if (AListView->Item(i)->text(0).compare(ACaption, Qt::CaseInsensitive) == 0)
            return;
    AListView->AddItem(ACaption);
}

void KollisionenEintragen(TMarletListView* AListView, const std::vector<const TZETPlaneintrag*>& AEntries,
    bool AClear, const TZETPlaneintrag* AExcept, TZETDateTime AVon, TZETDateTime ABis)
{
    if (!AListView)
        return;
    AListView->setUpdatesEnabled(false);
    // Without AClear the new conflicts join the rows already there, and KollisionEintragen leaves
    // out what is listed.
    if (AClear)
        AListView->ClearItems();
    const TPlaneintragKollisionsSuche& suche = DialogKollisionsSuche();
    for (const TZETPlaneintrag* entry : AEntries) {
        // Without a search nothing is added, but the clearing above has taken place.
        if (!entry || !suche)
            continue;
        // Both result lists start empty for each entry, so the conflicts of one entry are not read
        // again with the next.
        TMarletDataPtr<TMarletDataList> objekte(TMarletDataList::Create(false));
        TZETPlanEintragListe eintraege;
        suche(entry, objekte.get(), &eintraege, AExcept, AVon, ABis);
        for (int32_t i = 0; i < objekte->Count(); ++i)
            if (const auto* objekt = DataCast<TZETStammobjekt>(objekte->Item(i)))
                KollisionEintragen(AListView, objekt->Kuerzel(), objekt->GetDisplayName());
        // The word for an appointment before the text keeps a conflicting entry apart from an
        // object with the same name.
        for (int32_t i = 0; i < eintraege.Count(); ++i) {
            const QString text = GetPlaneintragText(eintraege.Items(i), nullptr, false);
            KollisionEintragen(
                AListView, text, LoadTranslatedResString(&SKollisionTermin) + QStringLiteral(": ") + text);
        }
    }
    AListView->setUpdatesEnabled(true);
}

} // namespace uDialogUtils_

void SetPlaneintragKollisionsSuche(TPlaneintragKollisionsSuche ASuche)
{
    // Replaces the search for all later fills; an empty function turns the conflict lists off
    // again.
    uDialogUtils_::DialogKollisionsSuche() = std::move(ASuche);
}

void FillKollisionenListView(TMarletListView* AListView, const TZETPlanEintragListe* AEntries, bool AClear,
    const TZETPlaneintrag* AExcept, TZETDateTime AVon, TZETDateTime ABis)
{
    // Only the pointers are collected, so that a list and a single entry take the same path. A nil
    // list gives no entries, but AClear still empties the view.
    std::vector<const TZETPlaneintrag*> entries;
    for (int32_t i = 0; AEntries && i < AEntries->Count(); ++i)
        entries.push_back(AEntries->Items(i));
    uDialogUtils_::KollisionenEintragen(AListView, entries, AClear, AExcept, AVon, ABis);
}

void FillPlaneintragKollisionen(TMarletListView* AListView, const TZETPlaneintrag* AEntry, bool AClear,
    const TZETPlaneintrag* AExcept, TZETDateTime AVon, TZETDateTime ABis)
{
    // A nil AEntry becomes a list with one nil element, which is skipped there after AClear has
    // been obeyed.
    uDialogUtils_::KollisionenEintragen(AListView, { AEntry }, AClear, AExcept, AVon, ABis);
}

void FillRessourcenvorgabenListView(
    TMarletListView* AListView, const TZETRessourcenvorgaben* ARequirements, bool AAppend)
{
    if (!AListView)
        return;
    // With AAppend the rows of an earlier call stay, so several lists of requirements can stand
    // below each other.
    if (!AAppend)
        AListView->ClearItems();
    for (int32_t i = 0; ARequirements && i < ARequirements->Count(); ++i) {
        auto* vorgabe = DataCast<TZETRessourcenvorgabe>(ARequirements->Item(i));
        if (!vorgabe)
            continue;
        // The number comes first, then the category, blank if there is none. The row points to the
        // requirement, so it must be refilled before that object is deleted.
        AListView->AddItem(QString::number(vorgabe->Anzahl()),
            { vorgabe->Kategorie() ? vorgabe->Kategorie()->Kuerzel() : QString() }, vorgabe);
    }
}

// ---------------------------------------------------------------------------
// Messaging

void NormalizeSMSNumber(const QString& APhone, QString& AResult)
{
    AResult.clear();
    if (APhone.isEmpty())
        return;
    // An example with the country code 49: "030/12 34" becomes 0301234 and then 49301234, and "+49
    // 30 1234" and "0049 30 1234" give the same.
    QString nummer = RemoveChars(APhone, QStringLiteral(" ()-/"));
    // "00" must be asked before "0", or the international prefix would be taken for a local zero
    // and get the country code a second time. A number with none of these beginnings only loses
    // the separators.
    if (nummer.startsWith(QLatin1Char('+')))
        nummer.remove(0, 1);
    else if (nummer.startsWith(QLatin1String("00")))
        nummer.remove(0, 2);
    else if (nummer.startsWith(QLatin1Char('0'))) {
        const TTesmarOptions* options = GetOptions();
        // Without options the country code 49 takes the place of the leading zero.
        nummer = (options ? options->SMSVorwahl() : QStringLiteral("49")) + nummer.mid(1);
    }
    AResult = nummer;
}

TZETStammobjekt* FindOrCreateStammobjekt(
    const QString& ACode, TZETStammobjektliste* AList, TZETStammobjekt* ADefault)
{
    using namespace uDialogUtils_;
    // The results differ by reason: ADefault when there is no code or no list, or when the kind
    // cannot be made here; nil when the right is missing or the user declines.
    if (ACode.isEmpty() || !AList)
        return ADefault;
    // The search comes first, so an existing object is returned without a question and without
    // asking for the right.
    if (TZETStammobjekt* found = AList->Find(ACode, false, false))
        return found;
    const TStammobjektRecht recht = StammobjektRechtDerListe(AList);
    // Ends without a message and before the question, so a user without the right is not asked
    // about something that would be refused.
    if (recht.Policy.isEmpty() || !HasRight(recht.Policy, recht.Level))
        return nullptr;
    const QString text
        = platform::FormatTemplate(LoadTranslatedResString(&SStammobjektNeuAnlegen), { ACode });
    // Any answer but Yes creates nothing.
    if (ShowQuestionMessage(LoadTranslatedResString(&SBestaetigen), text) != TMarletMsgBoxResult::mbrYes)
        return nullptr;
    TZETStammobjekt* created = NeuesStammobjekt(AList, ACode);
    if (!created)
        return ADefault;
    // Only reached when an object was really added, since the list that the views show has then
    // changed.
    ShellRefreshContent(nullptr);
    return created;
}

void ParseStammobjektListe(
    TZETStammobjektliste* AList, const QString& AText, TMarletDataList* AResult, bool AMayCreate)
{
    if (!AResult)
        return;
    // Emptied before the checks, so an empty text or a missing list leaves an empty result and not
    // the old one.
    AResult->Clear();
    if (AText.isEmpty() || !AList)
        return;
    TMarletMemoryStream stream;
    const QByteArray bytes = AText.toUtf8();
    // The reader takes a stream, so the text is written as UTF-8, the encoding named to the reader
    // below. Writing leaves the position at the end, and it must go back to 0 before anything can
    // be read.
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    TMarletCSVReader reader(&stream, platform::TTextEncoding::UTF8);
    reader.SetSeparator(QLatin1Char(','));
    QStringList values;
    // Only one line is read; codes after it are not looked at.
    if (!reader.ReadLine(values))
        return;
    for (const QString& value : values) {
        // An unknown code is left out, or offered for creation with AMayCreate, which may ask once
        // for each of them. With nil as the default an empty value adds nothing, so "A,,B" gives A
        // and B.
        TZETStammobjekt* item = AMayCreate ? FindOrCreateStammobjekt(value, AList, nullptr)
                                           : (value.isEmpty() ? nullptr : AList->Find(value, false, false));
        if (item)
            AResult->Add(item);
    }
}
