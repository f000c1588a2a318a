#include "views/uDialogUtils.h"

#include "controls/MarletListView.h"
#include "foundation/MarletCSV.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletStrUtils.h"
#include "foundation/PlatformErrors.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uOptions.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QStringList>
#include <QTime>
#include <QTreeWidgetItem>

#include <cmath>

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

bool DialogIstKeinDatum(double AValue)
{
    return AValue == 0 || AValue == KeinDatum;
}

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

bool DialogIstLeer(const QVariant& V)
{
    return !V.isValid() || V.isNull();
}
MARLET_RESOURCESTRING(SStammobjektNeuAnlegen,
                      "Stammobjekt \"%s\" ist nicht vorhanden. Möchten Sie das Objekt neu anlegen?");

// The edit right of a list's kind: policy and level; an empty policy: none.
struct TStammobjektRecht
{
    QString Policy;
    int Level = 0;
};

TStammobjektRecht StammobjektRechtDerListe(const TZETStammobjektliste* AList)
{
    if (DataCast<TZETKlassenliste>(AList))
        return {QStringLiteral("Tesmar.EditClasses"), 3};
    if (DataCast<TZETLehrerliste>(AList))
        return {QStringLiteral("Tesmar.EditTeachers"), 3};
    if (DataCast<TZETRaumliste>(AList))
        return {QStringLiteral("Tesmar.EditRooms"), 3};
    if (DataCast<TZETFachliste>(AList))
        return {QStringLiteral("Tesmar.EditSubjects"), 3};
    if (DataCast<TZETAufsichtsbereichsliste>(AList))
        return {QStringLiteral("Tesmar.EditSupervisionAreas"), 3};
    if (DataCast<TZETGebaeudeliste>(AList))
        return {QStringLiteral("Tesmar.EditBuildings"), 2};
    if (DataCast<TZETTeamsliste>(AList))
        return {QStringLiteral("Tesmar.EditTeams"), 2};
    if (DataCast<TZETRessourcenliste>(AList))
        return {QStringLiteral("Tesmar.EditResources"), 3};
    return {};
}

template <class T>
TZETStammobjekt* NeuesStammobjektIn(TZETStammobjektliste* AList, const QString& ACode)
{
    T* item = NewDataObject<T>(AList);
    item->SetKuerzel(ACode);
    AList->Add(item);
    return item;
}

// A new object of the list's kind; nil for a kind that is not made here.
TZETStammobjekt* NeuesStammobjekt(TZETStammobjektliste* AList, const QString& ACode)
{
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
    return AValue == ANullValue ? QVariant() : QVariant(AValue);
}

QVariant DateTimeToVarNull(TZETDateTime ADateTime)
{
    return uDialogUtils_::DialogIstKeinDatum(ADateTime) ? QVariant() : QVariant(ADateTime);
}

QVariant DateToVarNull(TZETDateTime ADate)
{
    using namespace uDialogUtils_;
    return DialogIstKeinDatum(ADate) ? QVariant() : QVariant(DialogDatumVon(ADate));
}

QVariant EndDateToVar(TZETDateTime AEnde, const QVariant& ADefault)
{
    return AEnde == 0 ? ADefault : QVariant(uDialogUtils_::DialogDatumVon(AEnde) - 1);
}

QVariant TimeToVarNull(TZETDateTime ADateTime)
{
    const double time = uDialogUtils_::DialogZeitVon(ADateTime);
    return time == 0 ? QVariant() : QVariant(time);
}

TZETDateTime VarToDateDef(const QVariant& V, TZETDateTime ADefault)
{
    using namespace uDialogUtils_;
    return DialogIstLeer(V) ? ADefault : DialogDatumVon(DialogTagnummer(V));
}

TZETDateTime VarToEndDateDef(const QVariant& V, TZETDateTime ADefault)
{
    using namespace uDialogUtils_;
    return DialogIstLeer(V) ? ADefault : DialogDatumVon(DialogTagnummer(V)) + 1;
}

TZETDateTime VarToTime(const QVariant& V)
{
    using namespace uDialogUtils_;
    return DialogIstLeer(V) ? 0 : DialogZeitVon(DialogTagnummer(V));
}

TZETDateTime VarToDateTimeValue(const QVariant& V)
{
    using namespace uDialogUtils_;
    if (DialogIstLeer(V))
        throw platform::EConvertError(LoadTranslatedResString(&SKeinWertFuerDatum));
    return DialogTagnummer(V);
}

int32_t VarToIntDef(const QVariant& V, int32_t ADefault)
{
    return uDialogUtils_::DialogIstLeer(V) ? ADefault : V.toInt();
}

bool VarIsTrue(const QVariant& V)
{
    return V.typeId() == QMetaType::Bool && V.toBool();
}

TMarletDataAbstractObject* VarToObject(const QVariant& V)
{
    if (uDialogUtils_::DialogIstLeer(V))
        return nullptr;
    return reinterpret_cast<TMarletDataAbstractObject*>(quintptr(V.toULongLong()));
}

QVariant ObjectToVar(const TMarletDataAbstractObject* AObject)
{
    return AObject ? QVariant(qulonglong(quintptr(AObject))) : QVariant();
}

TMarletDataAbstractObject* VarToListItem(const QVariant& V, const TMarletDataList* AList)
{
    if (uDialogUtils_::DialogIstLeer(V) || !AList)
        return nullptr;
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
    if (!DialogIstLeer(ADateStart)) {
        start = DialogDatumVon(DialogTagnummer(ADateStart));
        if (!AStartAllDay)
            start = CombineDateTime(start, VarToTime(ATimeStart));
    }
    double finish = 0;
    if (AFinishAllDay) {
        if (!DialogIstLeer(ADateFinish))
            finish = DialogDatumVon(DialogTagnummer(ADateFinish)) + 1;
        else if (start != 0)
            finish = DialogDatumVon(start + 1);
    } else if (!DialogIstLeer(ADateFinish)) {
        finish = CombineDateTime(DialogDatumVon(DialogTagnummer(ADateFinish)), VarToTime(ATimeFinish));
    }
    AStart = start;
    AFinish = finish;
    if (start == 0 || finish == 0)
        return false;
    const TZETPlan* plan = GetPlan();
    const double von = plan ? plan->Einstellungen()->StundenplanZeitraumVon() : 0;
    const double bis = plan ? plan->Einstellungen()->StundenplanZeitraumBis() : 0;
    const double grenze = DialogDatumVon(bis + 1);
    const bool ausserhalb = von > start || (AFinishAllDay ? DialogDatumVon(finish) > grenze : finish > grenze);
    if (!ausserhalb)
        return true;
    TMarletMsgBox box(QCoreApplication::instance());
    box.Caption = QCoreApplication::applicationName();
    box.Icon = TMarletMsgBoxIcon::mbiInformation;
    box.Buttons = TMarletMsgBoxBtns::mbbOK;
    box.SetMsgText({LoadTranslatedResString(&SZeitspanneAusserhalb)});
    box.Execute();
    return false;
}

// ---------------------------------------------------------------------------
// Lists and images

int32_t IndexOfDataObject(const TMarletDataAbstractObject* AItem, const TMarletDataList* AList)
{
    if (!AItem || !AList)
        return -1;
    for (int32_t i = 0; i < AList->Count(); ++i)
        if (AList->Item(i) == AItem)
            return i;
    return -1;
}

TBarItemVisible BoolToBarVisible(bool AValue)
{
    return AValue ? TBarItemVisible::ivAlways : TBarItemVisible::ivNever;
}

bool IsCtrlDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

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
    const double montag = platform::WochenstartDatum(AVon);
    const int32_t anzahl = std::min<int32_t>(WochenZwischen(AVon, ABis), ZETLastWeek);
    for (int32_t n = 1; n <= anzahl; ++n) {
        QTreeWidgetItem* item = AListView->AddItem(GetKalenderwocheText(montag + (n - 1) * 7), {},
                                                   reinterpret_cast<void*>(quintptr(1)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool gesetzt = n <= 63 && AWochen.Contains(n);
        item->setCheckState(0, gesetzt ? Qt::Checked : Qt::Unchecked);
    }
    AListView->setUpdatesEnabled(true);
}

void GetWochenFromListView(TMarletListView* AListView, bool AInvert, TZETWeeks& AWochen)
{
    AWochen = TZETWeeks();
    if (!AListView)
        return;
    for (int32_t i = 0; i < AListView->ItemCount() && i + 1 <= 63; ++i) {
        const bool checked = AListView->Item(i)->checkState(0) == Qt::Checked;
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
    AListView->AddItem(LoadTranslatedResString(&SAlleWochen));
    const TZETPlan* plan = GetPlan();
    if (plan)
        for (int32_t i = 0; i < plan->Zeitraeume()->Count(); ++i) {
            auto* fenster = DataCast<TZETZeitraum>(plan->Zeitraeume()->Item(i));
            if (!fenster)
                continue;
            AListView->AddItem(fenster->Kuerzel(), {}, fenster);
        }
    const int32_t aktuell = plan ? GetAktuelleWoche(plan) : 0;
    const double montag = platform::WochenstartDatum(AVon);
    const int32_t anzahl = ABis >= AVon ? WochenZwischen(AVon, ABis) : 0;
    for (int32_t k = 1; k <= anzahl; ++k)
        AListView->AddItem(k == aktuell ? LoadTranslatedResString(&SAktuelleWoche)
                                        : GetKalenderwocheText(montag + (k - 1) * 7));
    AListView->setUpdatesEnabled(true);
}

// ---------------------------------------------------------------------------
// Plan entries

void FillRessourcenvorgabenListView(TMarletListView* AListView, const TZETRessourcenvorgaben* ARequirements,
                                    bool AAppend)
{
    if (!AListView)
        return;
    if (!AAppend)
        AListView->ClearItems();
    for (int32_t i = 0; ARequirements && i < ARequirements->Count(); ++i) {
        auto* vorgabe = DataCast<TZETRessourcenvorgabe>(ARequirements->Item(i));
        if (!vorgabe)
            continue;
        AListView->AddItem(QString::number(vorgabe->Anzahl()),
                           {vorgabe->Kategorie() ? vorgabe->Kategorie()->Kuerzel() : QString()}, vorgabe);
    }
}

// ---------------------------------------------------------------------------
// Messaging

void NormalizeSMSNumber(const QString& APhone, QString& AResult)
{
    AResult.clear();
    if (APhone.isEmpty())
        return;
    QString nummer = RemoveChars(APhone, QStringLiteral(" ()-/"));
    if (nummer.startsWith(QLatin1Char('+')))
        nummer.remove(0, 1);
    else if (nummer.startsWith(QLatin1String("00")))
        nummer.remove(0, 2);
    else if (nummer.startsWith(QLatin1Char('0'))) {
        const TTesmarOptions* options = GetOptions();
        nummer = (options ? options->SMSVorwahl() : QStringLiteral("49")) + nummer.mid(1);
    }
    AResult = nummer;
}

TZETStammobjekt* FindOrCreateStammobjekt(const QString& ACode, TZETStammobjektliste* AList,
                                         TZETStammobjekt* ADefault)
{
    using namespace uDialogUtils_;
    if (ACode.isEmpty() || !AList)
        return ADefault;
    if (TZETStammobjekt* found = AList->Find(ACode, false, false))
        return found;
    const TStammobjektRecht recht = StammobjektRechtDerListe(AList);
    if (recht.Policy.isEmpty() || !HasRight(recht.Policy, recht.Level))
        return nullptr;
    const QString text = platform::FormatTemplate(LoadTranslatedResString(&SStammobjektNeuAnlegen), {ACode});
    if (ShowQuestionMessage(LoadTranslatedResString(&SBestaetigen), text) != TMarletMsgBoxResult::mbrYes)
        return nullptr;
    TZETStammobjekt* created = NeuesStammobjekt(AList, ACode);
    if (!created)
        return ADefault;
    ShellRefreshContent(nullptr);
    return created;
}

void ParseStammobjektListe(TZETStammobjektliste* AList, const QString& AText, TMarletDataList* AResult,
                           bool AMayCreate)
{
    if (!AResult)
        return;
    AResult->Clear();
    if (AText.isEmpty() || !AList)
        return;
    TMarletMemoryStream stream;
    const QByteArray bytes = AText.toUtf8();
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    TMarletCSVReader reader(&stream, platform::TTextEncoding::UTF8);
    reader.SetSeparator(QLatin1Char(','));
    QStringList values;
    if (!reader.ReadLine(values))
        return;
    for (const QString& value : values) {
        TZETStammobjekt* item = AMayCreate ? FindOrCreateStammobjekt(value, AList, nullptr)
                                           : (value.isEmpty() ? nullptr : AList->Find(value, false, false));
        if (item)
            AResult->Add(item);
    }
}
