#pragma once
// Free routines of the views and editing dialogs: plan values to editor
// values and back, the check of an entered time span against the planning
// period, fillers of lists and editors from plan lists and code tables,
// the detail rows of a plan entry, image indexes of plan objects, master
// objects found (or made) by their code, and phone numbers made fit for SMS.
// They read the one open plan and the program's options.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

#include "plan/uDateTime.h"

class QAbstractItemView;
class QComboBox;
class QMenu;
class QStandardItemModel;
class TZETTeam;
class TZETZeitrahmen;
struct TMarletDataClassInfo;
class TZETDataObject;
class TZETPlanEintragListe;

class TMarletDataAbstractObject;
class TMarletDataList;
class TMarletListView;
class TZETPlaneintrag;
class TZETRessourcenvorgaben;
class TZETStammobjekt;
class TZETStammobjektliste;
enum class TZETTeilnehmerArt : uint8_t;

// ---------------------------------------------------------------------------
// Editor values: an invalid QVariant is the empty editor (Null). Dates and
// times are day numbers; a QDate, QTime or QDateTime value is read as the
// day number it stands for. A date of 0 or -700000 counts as no date.

QVariant IntToVarNull(int32_t AValue, int32_t ANullValue);
QVariant DateTimeToVarNull(TZETDateTime ADateTime);
QVariant DateToVarNull(TZETDateTime ADate);
// ADefault when AEnde is 0, else the day before AEnde (the exclusive end of
// an all-day span shown as its last day).
QVariant EndDateToVar(TZETDateTime AEnde, const QVariant& ADefault);
QVariant TimeToVarNull(TZETDateTime ADateTime);
TZETDateTime VarToDateDef(const QVariant& V, TZETDateTime ADefault);
// The day after V's date (the exclusive end of an all-day span).
TZETDateTime VarToEndDateDef(const QVariant& V, TZETDateTime ADefault);
TZETDateTime VarToTime(const QVariant& V);
// V must hold a value: an empty one raises platform::EConvertError.
TZETDateTime VarToDateTimeValue(const QVariant& V);
int32_t VarToIntDef(const QVariant& V, int32_t ADefault);
bool VarIsTrue(const QVariant& V);
// The object whose reference V holds as an integer; nil for Null.
TMarletDataAbstractObject* VarToObject(const QVariant& V);
// An object reference as an editor value.
QVariant ObjectToVar(const TMarletDataAbstractObject* AObject);
// The item at index V; nil for Null or an index outside the list.
TMarletDataAbstractObject* VarToListItem(const QVariant& V, const TMarletDataList* AList);
void BoolToJaNein(bool AValue, QString& AText);

// ---------------------------------------------------------------------------
// Time span

// Reads a span from the values of two date and two time editors (the
// booking dialogs pass the same date twice) into AStart and AFinish and
// checks it against the timetable period. False without a message when the
// start or the end is missing (an empty date editor, except an all-day end
// that then takes the day after the start); false with the message
// "Zeitspanne außerhalb des Planungszeitraums!" when the span begins before
// the period or ends after midnight at its end.
bool GetZeitspanne(const QVariant& ADateStart, const QVariant& ADateFinish, const QVariant& ATimeStart,
    const QVariant& ATimeFinish, bool AStartAllDay, bool AFinishAllDay, TZETDateTime& AStart,
    TZETDateTime& AFinish);

// ---------------------------------------------------------------------------
// Lists and images

// -1 for nil or an item that is not in the list.
int32_t IndexOfDataObject(const TMarletDataAbstractObject* AItem, const TMarletDataList* AList);

// Focuses row AIndex of the view (-1: none) with the selection following;
// an index outside -1 .. row count - 1 changes nothing.
void FocusGridRecord(QAbstractItemView* AController, int32_t AIndex);

// Lines with an object attached (the items of a list or combo box).
struct TObjectString
{
    QString Text;
    TMarletDataAbstractObject* Object = nullptr;
};
using TObjectStrings = std::vector<TObjectString>;

// Replaces AStrings by one line per object of the list: absence reasons,
// teacher absence reason details, substitution qualities and substitution
// teacher kinds by their name (their code when the name is empty), master
// objects by their code (only those of AClass when given); others are left
// out.
void FillObjectStrings(
    TObjectStrings& AStrings, const TMarletDataList* AList, const TMarletDataClassInfo* AClass = nullptr);
// The same as the box's items, each with its object as item data.
void FillComboBox(QComboBox* ABox, const TMarletDataList* AList);
// The items become the names of the time frame's rows, in row order.
void FillZeitrahmenComboBox(QComboBox* ABox, const TZETZeitrahmen* AZeitrahmen);
// Delete clears the box; the items become a copy of the strings.
void FillComboBoxStrings(QComboBox* ABox, const QStringList& AStrings);
// Delete clears the box; one item per object of the list (subjects outside
// the groups ATeams left out while the option FachTeamFilter is on), whose
// value is the object (AByObject) or its index in the list.
void FillImageComboBox(
    QComboBox* ABox, const TMarletDataList* AList, const TMarletDataList* ATeams, bool AByObject);
void FillImageComboBoxItems(
    QComboBox* ABox, const TMarletDataList* AList, const TMarletDataList* ATeams, bool AByObject);
// The text of an object in those items.
QString GetImageComboBoxText(const TMarletDataAbstractObject* AObject);
// The list item at the box's item index; nil without selection.
TMarletDataAbstractObject* GetImageComboBoxItem(const QComboBox* ABox, const TMarletDataList* AList);
// The object the selected item's value holds; nil without selection or value.
TMarletDataAbstractObject* GetImageComboBoxValue(const QComboBox* ABox);
// The selected item's value as an integer; 0 without selection.
int32_t GetImageComboBoxIntValue(const QComboBox* ABox);
// Adds one checkable item per group, captioned with its code; checked when
// the group is AItem or is in ASelected.
void FillTeamsCheckComboBox(QComboBox* ABox, const TMarletDataList* ATeams, const TMarletDataList* ASelected,
    const TMarletDataAbstractObject* AItem);
// Adds to AResult the group of ATeams at the index of every checked item.
void GetCheckedTeams(const QComboBox* ABox, const TMarletDataList* ATeams, TMarletDataList* AResult);
// Delete clears the box; one item per year level 1 to 99 that a student of
// the plan's classes is in (the student's level, else the class's), value
// and text the level.
void FillStufenImageComboBox(QComboBox* ABox);
// Replaces the menu's entries by one per master object of the list in the
// group AFilter (every object without one): caption its short display text,
// data the object; a click calls AOnClick with it.
void FillGotoPopupMenu(QMenu* AMenu, const TMarletDataList* AList, const TZETTeam* AFilter,
    const std::function<void(TZETStammobjekt* AObject)>& AOnClick);

// ---------------------------------------------------------------------------
// Grid column editors

// The editor of a grid column as the grid's delegate shows it.
enum class TGridColumnEditorKind : uint8_t { ekDefault, ekImageComboBox, ekComboBox };

struct TGridEditorItem
{
    QString Text;
    QVariant Value;
    TMarletDataAbstractObject* Object = nullptr;
};

struct TGridColumnEditor
{
    TGridColumnEditorKind Kind = TGridColumnEditorKind::ekDefault;
    std::vector<TGridEditorItem> Items;
    bool ClearKeyDelete = false;
    bool ImmediatePost = false;
};

struct TGridColumn
{
    QString Name;
    TGridColumnEditor Editor;
};

// A grid table view as the column set-up sees it: its name and its named
// columns, changed inside an update bracket.
class TGridTableView
{
public:
    explicit TGridTableView(const QString& AName = QString())
        : FName(AName)
    {
    }

    const QString& Name() const { return FName; }
    std::vector<TGridColumn>& Columns() { return FColumns; }
    TGridColumn& AddColumn(const QString& AName);
    // nil for a name no column has.
    TGridColumn* FindColumn(const QString& AName);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int32_t UpdateCount() const { return FUpdateCount; }
    // Runs after the last EndUpdate.
    std::function<void(TGridTableView* Sender)> OnChanged;

private:
    QString FName;
    std::vector<TGridColumn> FColumns;
    int32_t FUpdateCount = 0;
};

// Gives the columns named by the view's name and a known suffix ("_Fach",
// "_Raum", "_Unterrichtsart" ...) their editors: the plan's objects, codes,
// code-table entries, fixed values or texts. Columns the view lacks are
// skipped; every editor gets Delete as its clear key.
void InitGridColumnEditors(TGridTableView* AView, const TMarletDataList* ATeams);

// The visibility of a toolbar item.
enum class TBarItemVisible : uint8_t { ivNever, ivAlways };
TBarItemVisible BoolToBarVisible(bool AValue);
// True while the Ctrl key is held down.
bool IsCtrlDown();

// Indexes in the shared 16x16 image list: class 59, teacher 60, room 66,
// resource or resource requirement 145, student 146, group 148, else -1.
int32_t GetObjectImageIndex(const TMarletDataAbstractObject* AObject);
// By participant kind (its low seven bits).
int32_t GetTeilnehmerImageIndex(TZETTeilnehmerArt AKind);

// ---------------------------------------------------------------------------
// Weeks

// One checkable item per week from the week of AVon to the week of ABis (at
// most 56), captioned with its calendar week; item N (from 1) is checked
// when week N of AWochen is set. Item data 1.
void FillWochenListView(TMarletListView* AListView, TZETWeeks AWochen, TZETDateTime AVon, TZETDateTime ABis);
// The weeks of the checked items (with AInvert: the unchecked ones); items
// beyond 63 are ignored.
void GetWochenFromListView(TMarletListView* AListView, bool AInvert, TZETWeeks& AWochen);
// "Alle Wochen", then the plan's time windows (data: the window), then one
// item per week of the span ("Aktuelle Woche" for today's plan week).
void FillZeitraumListView(TMarletListView* AListView, TZETDateTime AVon, TZETDateTime ABis);

// ---------------------------------------------------------------------------
// Plan entries

// One row of a plan entry's details; Group is the list view's group (0
// change, 1 lesson, 2 time, 3 resources and remark, 4 record data).
struct TPlaneintragDetail
{
    int32_t Group = 0;
    QString Caption;
    QString Value;
};
using TPlaneintragDetails = std::vector<TPlaneintragDetail>;

// The rows of a two-column details grid, rows with an empty value left out
// (nothing for a nil entry).
TPlaneintragDetails GetPlaneintragDetails(const TZETPlaneintrag* AEntry, const TZETDataObject* AObject);
// Fills a model with the caption column ("Caption:", empty without
// caption) and the value column from GetPlaneintragDetails.
void FillPlaneintragDetails(
    QStandardItemModel* AView, const TZETPlaneintrag* AEntry, const TZETDataObject* AObject);
// The rows of the grouped details list, rows with an empty value left out;
// ADays > 0 adds the number of days, AWithWeeks the validity and weeks.
TPlaneintragDetails GetPlaneintragDetailsListe(
    const TZETPlaneintrag* AEntry, const TZETDataObject* AObject, int32_t ADays, bool AWithWeeks);
// Clears the list and fills it in groups: item caption "Caption:", one
// sub-item with the value.
void FillPlaneintragDetailsListView(TMarletListView* AListView, const TZETPlaneintrag* AEntry,
    const TZETDataObject* AObject, int32_t ADays, bool AWithWeeks);

// The collision test of plan logic: what collides with AEntry in AVon ..
// ABis (week 1, rooms included, AExcept left out); colliding master objects
// go to AObjects, colliding entries to AEntries (which owns them). Plan
// logic installs it; without one nothing collides.
using TPlaneintragKollisionsSuche = std::function<bool(const TZETPlaneintrag* AEntry,
    TMarletDataList* AObjects, TZETPlanEintragListe* AEntries, const TZETPlaneintrag* AExcept,
    TZETDateTime AVon, TZETDateTime ABis)>;
void SetPlaneintragKollisionsSuche(TPlaneintragKollisionsSuche ASuche);
// Lists what collides with the entries: objects by display name, entries
// as "Termin: " and their text; a caption already listed (ignoring case)
// is not added again. With AClear the list is emptied first.
void FillKollisionenListView(TMarletListView* AListView, const TZETPlanEintragListe* AEntries, bool AClear,
    const TZETPlaneintrag* AExcept, TZETDateTime AVon, TZETDateTime ABis);
void FillPlaneintragKollisionen(TMarletListView* AListView, const TZETPlaneintrag* AEntry, bool AClear,
    const TZETPlaneintrag* AExcept, TZETDateTime AVon, TZETDateTime ABis);

// Unless AAppend the list is cleared; then one item per requirement:
// caption its count, sub-item its category's code, data the requirement.
void FillRessourcenvorgabenListView(
    TMarletListView* AListView, const TZETRessourcenvorgaben* ARequirements, bool AAppend);

// ---------------------------------------------------------------------------
// Messaging

// The number without blanks, "(", ")", "-" and "/"; a leading "+" or "00"
// removed, a single leading "0" replaced by the option SMSCountryCode.
void NormalizeSMSNumber(const QString& APhone, QString& AResult);

// ---------------------------------------------------------------------------
// Master objects from text

// The object of the list with the code (exact, ignoring case and blanks).
// When none has it and the user may edit master data of the list's kind,
// asks whether to create it; on Yes a class, teacher, room, subject, group,
// building or supervision area is made with that code, added to the list
// and the views are refreshed. An empty code gives ADefault; a missing
// right or any answer but Yes gives nil; a list kind that cannot be made
// gives ADefault.
TZETStammobjekt* FindOrCreateStammobjekt(
    const QString& ACode, TZETStammobjektliste* AList, TZETStammobjekt* ADefault);
// Clears AResult and adds the object of every comma-separated code of AText
// (the first CSV record) that FindOrCreateStammobjekt finds. With AMayCreate
// false missing codes are skipped without a question.
void ParseStammobjektListe(
    TZETStammobjektliste* AList, const QString& AText, TMarletDataList* AResult, bool AMayCreate = true);
