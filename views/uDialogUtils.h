#pragma once
// Free routines of the views and editing dialogs: plan values to editor
// values and back, the check of an entered time span against the planning
// period, fillers of lists and editors from plan lists and code tables,
// the detail rows of a plan entry, image indexes of plan objects, master
// objects found (or made) by their code, and phone numbers made fit for SMS.
// They read the one open plan and the program's options.
#include <QString>
#include <QVariant>

#include <cstdint>

#include "plan/uDateTime.h"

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

// Unless AAppend the list is cleared; then one item per requirement:
// caption its count, sub-item its category's code, data the requirement.
void FillRessourcenvorgabenListView(TMarletListView* AListView, const TZETRessourcenvorgaben* ARequirements,
                                    bool AAppend);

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
TZETStammobjekt* FindOrCreateStammobjekt(const QString& ACode, TZETStammobjektliste* AList,
                                         TZETStammobjekt* ADefault);
// Clears AResult and adds the object of every comma-separated code of AText
// (the first CSV record) that FindOrCreateStammobjekt finds. With AMayCreate
// false missing codes are skipped without a question.
void ParseStammobjektListe(TZETStammobjektliste* AList, const QString& AText, TMarletDataList* AResult,
                           bool AMayCreate = true);
