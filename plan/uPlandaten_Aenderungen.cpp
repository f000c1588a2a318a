#include "plan/uPlandaten.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>

#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"

namespace {

// The data format of the document being read: while a plan reads, the one
// of its file; any other storage holds the current format.
QString ReadFormat(const TMarletDataObjectReader& AReader)
{
    if (const auto* plan = DataCast<TZETPlan>(AReader.Storage()))
        return plan->DataformatVersion();
    return QString::fromLatin1(ZETDataformatVersion);
}

bool Below(const QString& AFormat, const char* AVersion)
{
    return VersionBelow(AFormat, AVersion);
}

bool IsXmlReader(const TMarletDataObjectReader& AReader)
{
    return dynamic_cast<const TMarletDataObjectXMLReader*>(&AReader) != nullptr;
}

// The first object of the list that is of class T, or none.
template <class T>
T* FirstOf(const TZETPlanobjektliste* AList)
{
    for (int32_t i = 0; AList && i < AList->Count(); ++i)
        if (auto* item = DataCast<T>(AList->Item(i)))
            return item;
    return nullptr;
}

// Looks at item 0 only: when the first object is of another class the result is null, even if a T
// follows later. FirstOf goes on searching in that case.
template <class T>
T* FirstAs(const TZETPlanobjektliste* AList)
{
    return AList && AList->Count() > 0 ? DataCast<T>(AList->Item(0)) : nullptr;
}

// Takes the pointer by reference so that the member itself is null after the release and no
// dangling pointer stays behind.
void ReleaseList(TZETPlanobjektliste*& AList)
{
    TMarletDataAbstractObject::Release(AList);
    AList = nullptr;
}

} // namespace

namespace uPlandatenAenderungen_ {

// Counts every alteration of a change anywhere (any setter passes through
// Change) and of a change list (through its hooks).
uint64_t GAenderungenStand = 1;
// The last stand given to a change list; every list alteration takes the
// next one, so that no two lists and no two states of one share a stand.
uint64_t GListenStand = 0;

// Called from Change, and also from InitProperties, ReadProperties and FreeProperties, which write
// fields without passing through Change. A field write that goes past all of these leaves the
// indexes of the change lists stale.
void AenderungGeaendert()
{
    ++GAenderungenStand;
}

// The first slot to try for an appointment in a table of ATableSize slots
// (a power of two): the address spread by a multiplicative hash.
size_t TerminSlot(const TZETTermin* Termin, size_t ATableSize)
{
    // The low bits of a product depend only on the low bits of its factors, so the upper half is
    // used, where the whole address has had its effect. The mask then cuts it to the table: with
    // 16 slots it is 15, and the result lies between 0 and 15.
    const uint64_t spread = (uint64_t(reinterpret_cast<uintptr_t>(Termin)) >> 4) * 0x9E3779B97F4A7C15ull;
    return size_t(spread >> 32) & (ATableSize - 1);
}

} // namespace uPlandatenAenderungen_

// Two equal results mean that no change was altered in between. Altering a list alone does not
// move this number, since lists draw their stands from the other counter.
uint64_t GetAenderungenStand()
{
    return uPlandatenAenderungen_::GAenderungenStand;
}

// Compares at a resolution of one millisecond, so that times which differ only by floating-point
// noise count as equal. For example 0.5 and 0.500000001 differ by 0.0864 ms; both round to
// 43200000 and the result is 0.
int32_t ZETCompareDateTimes(TZETDateTime A, TZETDateTime B)
{
    constexpr double MSecsPerDay = 86400000.0;
    // Finite values of any sane size round to whole milliseconds; the rest
    // keep their plain order so that the comparison stays total.
    if (std::isfinite(A) && std::isfinite(B) && std::fabs(A) < 1e9 && std::fabs(B) < 1e9) {
        // Dates of these years (below a million days) more than two
        // milliseconds apart round apart the same way: the rounding of the
        // difference and of the products is far below a millisecond there.
        // Most comparisons of a build are of such times.
        if (std::fabs(A) < 1e6 && std::fabs(B) < 1e6) {
            const double d = (A - B) * MSecsPerDay;
            if (d > 2)
                return 1;
            if (d < -2)
                return -1;
        }
        // Magnitudes are below 1e9 here, so the products stay below 8.64e16 and fit a long long.
        // Comparing rounded numbers, instead of testing the difference against a tolerance, keeps
        // equality transitive, which sorting by this function relies on.
        const long long a = std::llround(A * MSecsPerDay);
        const long long b = std::llround(B * MSecsPerDay);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    return A < B ? -1 : (B < A ? 1 : 0);
}

// ---------------------------------------------------------------------------
// TZETAenderung

void TZETAenderung::SetNeu(const TZETPlanobjektliste* Value)
{
    // The change keeps its own list object and only hands the given one to Assign; the pointer in
    // the member does not move. The test keeps the list from being assigned to itself, as happens
    // when a caller passes back the result of Neu(). SetFehlend and SetOriginal work the same way.
    if (Value != FNeu)
        FNeu->Assign(Value);
}

void TZETAenderung::SetFehlend(const TZETPlanobjektliste* Value)
{
    if (Value != FFehlend)
        FFehlend->Assign(Value);
}

void TZETAenderung::SetOriginal(const TZETPlanobjektliste* Value)
{
    if (Value != FOriginal)
        FOriginal->Assign(Value);
}

// Derives the visible status in a fixed order of precedence: the change's own flag, then the flag
// of its absence, then the stored status. A finished change with both flags set reports
// aeNotPublic. The stored status is not touched, so it shows again once the flags are cleared.
TZETAenderungsStatus TZETAenderung::Status() const
{
    if (FNotPublic)
        return TZETAenderungsStatus::aeNotPublic;
    if (FFehlzeit && FFehlzeit->NotPublic())
        return TZETAenderungsStatus::aeNotPublicAbsence;
    return FAenderungsstatus;
}

// Asks the same two flags as Status but not the stored status: with both flags clear this is
// false, even if the stored status is aeNotPublic.
bool TZETAenderung::IsNotPublic() const
{
    return FNotPublic || (FFehlzeit && FFehlzeit->NotPublic());
}

// Termin and Aufsicht are two typed views of the single reference FATermin. A caller has to expect
// null from the one that does not match the class of the object behind it.
TZETTermin* TZETAenderung::Termin() const
{
    return DataCast<TZETTermin>(FATermin);
}

TZETAufsicht* TZETAenderung::Aufsicht() const
{
    return DataCast<TZETAufsicht>(FATermin);
}

void TZETAenderung::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETAenderung*>(AnObject);
    if (!source)
        return;
    TZETDataObject::Assign(AnObject);
    // The values go through the setters, so that the alteration is counted and reported.
    // References are passed on as they are: the copy names the same appointment, mirror change and
    // absence as its source. The time stamp is not copied; Change sets it where the plan logs
    // modifications.
    SetATermin(source->FATermin);
    SetFehlgrund(source->FFehlgrund);
    SetInformation(source->FInformation);
    SetMitteilung(source->FMitteilung);
    SetBemerkung(source->FBemerkung);
    SetEnde(source->FEnde);
    SetStart(source->FStart);
    SetAenderungsstatus(source->FAenderungsstatus);
    SetNotPublic(source->FNotPublic);
    SetSpiegelAenderung(source->FSpiegelAenderung);
    SetVerrechneteStd(source->FVerrechneteStd);
    SetVertretungsentfall(source->FVertretungsentfall);
    SetNeu(source->FNeu);
    SetNeuesFach(source->FNeuesFach);
    SetOriginal(source->FOriginal);
    SetOriginalFach(source->FOriginalFach);
    SetFehlend(source->FFehlend);
    SetFehlzeit(source->FFehlzeit);
}

void TZETAenderung::Change()
{
    // Counted before the base class passes the change on, so that any code reached from there
    // already finds the list indexes marked as stale.
    uPlandatenAenderungen_::AenderungGeaendert();
    // A plan that is reading or playing back keeps the stamps it reads.
    const TZETPlan* plan = Plan();
    // A change that belongs to no plan gets no stamp.
    if (plan && plan->LogModification() && !plan->IsChangeTrackingLocked())
        FModified = MarletDataNow();
    TZETBasisObject::Change();
}

void TZETAenderung::InitProperties()
{
    uPlandatenAenderungen_::AenderungGeaendert();
    TZETBasisObject::InitProperties();
    // TZETZusatzAenderung replaces this default with aeFinished after calling this method.
    FAenderungsstatus = TZETAenderungsStatus::aeOpen;
    FNotPublic = false;
    FBemerkung = QString();
    FEnde = 0;
    FInformation = QString();
    FMitteilung = QString();
    FSpiegelAenderung = nullptr;
    FStart = 0;
    FVerrechneteStd = 0;
    FModified = 0;
    FVertretungsentfall = nullptr;
    FFehlgrund = nullptr;
    FATermin = nullptr;
    // The three lists live from here until FreeProperties. Reading and the setters fill these
    // objects and do not create any, so this method has to run before them.
    FNeu = NewDataList<TZETPlanobjektliste>(this, false);
    FFehlend = NewDataList<TZETPlanobjektliste>(this, false);
    FOriginal = NewDataList<TZETPlanobjektliste>(this, false);
    FNeuesFach = nullptr;
    FOriginalFach = nullptr;
    FFehlzeit = nullptr;
}

void TZETAenderung::FreeProperties()
{
    uPlandatenAenderungen_::AenderungGeaendert();
    // The cleanup walks both change lists and the totals once for each released change, so
    // releasing many changes one by one costs their number times the length of those lists. The
    // block uses the plan without testing it: NeedsReleaseCleanup has to be true only for a change
    // that has one.
    if (NeedsReleaseCleanup()) {
        TZETPlan* plan = Plan();
        // Assignments hold no mirror in practice; both lists are searched
        // so that no change keeps a pointer to a freed one.
        for (TZETAenderungsliste* changes : {plan->Aenderungen(), static_cast<TZETAenderungsliste*>(plan->Zuweisungen())})
            for (int32_t i = 0; changes && i < changes->Count(); ++i)
                if (changes->GetItem(i)->SpiegelAenderung() == this)
                    changes->GetItem(i)->SetSpiegelAenderung(nullptr);
        // The totals refer back to changes as well; that reference is cut here for the same reason
        // as the mirror pointers.
        TZETAnrechnungsliste* totals = plan->Anrechnungen();
        for (int32_t i = 0; totals && i < totals->Count(); ++i)
            if (totals->GetItem(i)->Aenderung() == this)
                totals->GetItem(i)->SetAenderung(nullptr);
    }
    // The lists are released in the reverse order of their creation and before the base class
    // part, after the references from outside have been cut.
    ReleaseList(FOriginal);
    ReleaseList(FFehlend);
    ReleaseList(FNeu);
    TZETBasisObject::FreeProperties();
}

void TZETAenderung::ReadProperties(TMarletDataObjectReader& AReader)
{
    // The fields below are written directly, so the counter has to be moved by hand. Going past
    // Change also keeps FModified at the value from the file instead of the time of loading.
    uPlandatenAenderungen_::AenderungGeaendert();
    TZETBasisObject::ReadProperties(AReader);
    FATermin = AReader.ReadDataObjectRefAs<TZETAbstrakterTermin>(QStringLiteral("Time"));
    FInformation = AReader.ReadString(QStringLiteral("Information"), QString());
    FMitteilung = AReader.ReadString(QStringLiteral("Message"), QString());
    FBemerkung = AReader.ReadString(QStringLiteral("Comment"), QString());
    FEnde = AReader.ReadDateTime(QStringLiteral("End"), 0);
    FStart = AReader.ReadDateTime(QStringLiteral("Start"), 0);
    FAenderungsstatus = static_cast<TZETAenderungsStatus>(AReader.ReadByte(QStringLiteral("State"), 0));
    FNotPublic = AReader.ReadBoolean(QStringLiteral("NotPublic"), false);
    FSpiegelAenderung = AReader.ReadDataObjectRefAs<TZETAenderung>(QStringLiteral("MirrorChange"));
    FVerrechneteStd = AReader.ReadSingle(QStringLiteral("LessonsSettled"), 0);
    FVertretungsentfall = AReader.ReadDataObjectRefAs<TZETVertretungsentfall>(QStringLiteral("SkipStandInReason"));
    FFehlgrund = AReader.ReadDataObjectRefAs<TZETFehlgrund>(QStringLiteral("AbsenceReason"));
    AReader.ReadDataList(QStringLiteral("New"), FNeu);
    FNeuesFach = AReader.ReadDataObjectRefAs<TZETFach>(QStringLiteral("Subject"));
    AReader.ReadDataList(QStringLiteral("Original"), FOriginal);
    FOriginalFach = AReader.ReadDataObjectRefAs<TZETFach>(QStringLiteral("OriginalSubject"));
    AReader.ReadDataList(QStringLiteral("Absent"), FFehlend);
    FFehlzeit = AReader.ReadDataObjectRefAs<TZETFehlzeit>(QStringLiteral("AbsenceTime"));
    FModified = AReader.ReadDateTime(QStringLiteral("Modified"), 0);

    const QString format = ReadFormat(AReader);
    // Old formats counted the states from "finished"; the state "not
    // public" then stood for what the flag says now.
    if (Below(format, "6.0.53"))
        FAenderungsstatus = static_cast<TZETAenderungsStatus>(uint8_t(uint8_t(FAenderungsstatus) + 1));
    // Tests the status after the shift above: in a file older than 6.0.53 it is the raised value
    // that is compared with aeNotPublic. Swapping the two steps would change which old entries are
    // affected.
    if (Below(format, "6.0.127") && FAenderungsstatus == TZETAenderungsStatus::aeNotPublic)
        FNotPublic = false;
}

void TZETAenderung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    // Element names and default values have to match those in ReadProperties; a new or renamed
    // element needs the same edit in both methods, and for old files a conversion there.
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteDataObjectRef(QStringLiteral("Time"), FATermin);
    AWriter.WriteString(QStringLiteral("Information"), FInformation, QString());
    AWriter.WriteString(QStringLiteral("Message"), FMitteilung, QString());
    AWriter.WriteString(QStringLiteral("Comment"), FBemerkung, QString());
    AWriter.WriteDateTime(QStringLiteral("End"), FEnde, 0);
    AWriter.WriteDateTime(QStringLiteral("Start"), FStart, 0);
    // Writes the stored status, not the result of Status(). Otherwise a change hidden by a flag
    // would lose its real status with the next save.
    AWriter.WriteByte(QStringLiteral("State"), uint8_t(FAenderungsstatus), 0);
    AWriter.WriteBoolean(QStringLiteral("NotPublic"), FNotPublic, false);
    AWriter.WriteDataObjectRef(QStringLiteral("MirrorChange"), FSpiegelAenderung);
    AWriter.WriteSingle(QStringLiteral("LessonsSettled"), FVerrechneteStd, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("SkipStandInReason"), FVertretungsentfall);
    AWriter.WriteDataObjectRef(QStringLiteral("AbsenceReason"), FFehlgrund);
    AWriter.WriteDataList(QStringLiteral("New"), FNeu);
    AWriter.WriteDataObjectRef(QStringLiteral("Subject"), FNeuesFach);
    AWriter.WriteDataList(QStringLiteral("Original"), FOriginal);
    AWriter.WriteDataObjectRef(QStringLiteral("OriginalSubject"), FOriginalFach);
    AWriter.WriteDataList(QStringLiteral("Absent"), FFehlend);
    AWriter.WriteDataObjectRef(QStringLiteral("AbsenceTime"), FFehlzeit);
    AWriter.WriteDateTime(QStringLiteral("Modified"), FModified, 0);
}

void TZETAenderung::AfterPlayback(int /*AKind*/, TMarletDataList* /*AList*/)
{
    // Changes carry no code that could clash with another object's.
}

// ---------------------------------------------------------------------------
// TZETZusatzAenderung

void TZETZusatzAenderung::Assign(const TMarletObject* AnObject)
{
    // A plain change is refused as a source, although the base class would accept it. The four
    // lists for old formats are left out of the copy, since reading has already merged their
    // content into Neu, which the base class does assign.
    if (!dynamic_cast<const TZETZusatzAenderung*>(AnObject))
        return;
    TZETAenderung::Assign(AnObject);
}

void TZETZusatzAenderung::InitProperties()
{
    TZETAenderung::InitProperties();
    // Has to follow the base call, which sets the status to aeOpen and would overwrite this one.
    SetAenderungsstatusDirect(TZETAenderungsStatus::aeFinished);
    FAlteLehrer = NewDataList<TZETPlanobjektliste>(this, false);
    FAlteKlassen = NewDataList<TZETPlanobjektliste>(this, false);
    FAlteRaeume = NewDataList<TZETPlanobjektliste>(this, false);
    FAlteRessourcen = NewDataList<TZETPlanobjektliste>(this, false);
}

void TZETZusatzAenderung::FreeProperties()
{
    // These four lists belong to this class alone, so they are released here; the base class then
    // releases its own three.
    ReleaseList(FAlteRessourcen);
    ReleaseList(FAlteRaeume);
    ReleaseList(FAlteKlassen);
    ReleaseList(FAlteLehrer);
    TZETAenderung::FreeProperties();
}

void TZETZusatzAenderung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAenderung::ReadProperties(AReader);
    // Old formats kept the objects of an additional change in four lists.
    if (IsXmlReader(AReader) && Below(ReadFormat(AReader), "6.0.114")) {
        AReader.ReadDataList(QStringLiteral("Teacher"), FAlteLehrer);
        AReader.ReadDataList(QStringLiteral("Classes"), FAlteKlassen);
        AReader.ReadDataList(QStringLiteral("Rooms"), FAlteRaeume);
        AReader.ReadDataList(QStringLiteral("Resources"), FAlteRessourcen);
        // The old lists are merged into what the base class has read under "New", so that code
        // using the change has to look at Neu only, whatever the age of the file.
        for (TZETPlanobjektliste* list : {FAlteLehrer, FAlteKlassen, FAlteRaeume, FAlteRessourcen})
            Neu()->Merge(list);
    }
}

void TZETZusatzAenderung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    // The four old lists are not written. Their content reached Neu on reading and is stored as
    // "New" by the base class.
    TZETAenderung::WriteProperties(AWriter);
}

// ---------------------------------------------------------------------------
// TZETMitteilung

bool TZETMitteilung::Ganztaegig() const
{
    // Whole day numbers mean midnight, so a message is all-day when neither end has a time of day:
    // 46000.0 to 46001.0 qualifies, 46000.0 to 46000.5 does not. Start and end both 0, the state
    // after InitProperties, count as all-day too.
    return Start() == std::trunc(Start()) && Ende() == std::trunc(Ende());
}

void TZETMitteilung::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETMitteilung*>(AnObject);
    if (!source)
        return;
    TZETZusatzAenderung::Assign(AnObject);
    SetAlleKlassen(source->FAlleKlassen);
    SetAlleLehrer(source->FAlleLehrer);
}

QString TZETMitteilung::GetDisplayName() const
{
    return QStringLiteral("Mitteilung");
}

void TZETMitteilung::InitProperties()
{
    TZETZusatzAenderung::InitProperties();
    FAlleKlassen = false;
    FAlleLehrer = false;
}

void TZETMitteilung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETZusatzAenderung::ReadProperties(AReader);
    FAlleKlassen = AReader.ReadBoolean(QStringLiteral("AllClasses"), false);
    FAlleLehrer = AReader.ReadBoolean(QStringLiteral("AllTeachers"), false);
}

void TZETMitteilung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETZusatzAenderung::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("AllClasses"), FAlleKlassen, false);
    AWriter.WriteBoolean(QStringLiteral("AllTeachers"), FAlleLehrer, false);
}

// ---------------------------------------------------------------------------
// TZETZusatzunterricht

// The file keeps one byte of the course number.
void TZETZusatzunterricht::SetKursNr(int32_t Value)
{
    // Out-of-range values are moved to the nearest limit: -5 becomes 0 and 300 becomes 255. The
    // value -1 for "no number" therefore cannot be set here; ReadProperties puts it into the field
    // directly.
    ZETSetField(this, FKursNr, std::clamp<int32_t>(Value, 0, 255));
}

// The first participant decides for the whole extra lesson, even when its own time frame is null.
// The time frame from the plan's settings serves only when Original is empty or starts with an
// object of another class. Without a plan or settings the result is null.
TZETZeitrahmen* TZETZusatzunterricht::Zeitrahmen() const
{
    if (const TZETStammobjekt* first = FirstAs<TZETStammobjekt>(Original()))
        return first->Timeframe();
    const TZETPlan* plan = Plan();
    return plan && plan->Einstellungen() ? plan->Einstellungen()->Zeitrahmen() : nullptr;
}

// Lists the codes of the participants in list order. Objects that are not a TZETStammobjekt are
// passed over, and no participants give the empty text.
QString TZETZusatzunterricht::Member() const
{
    QString result;
    const TZETPlanobjektliste* members = Original();
    for (int32_t i = 0; members && i < members->Count(); ++i)
        if (const auto* member = DataCast<TZETStammobjekt>(members->Item(i)))
            result = AppendWithSeparator(result, member->Kuerzel(), QStringLiteral(", "));
    return result;
}

void TZETZusatzunterricht::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETZusatzunterricht*>(AnObject);
    if (!source)
        return;
    TZETZusatzAenderung::Assign(AnObject);
    SetEntfaellt(source->FEntfaellt);
    SetKursNr(source->FKursNr);
    SetKursart(source->FKursart);
}

QString TZETZusatzunterricht::GetDisplayName() const
{
    return QStringLiteral("Zusatzunterricht");
}

void TZETZusatzunterricht::InitProperties()
{
    TZETZusatzAenderung::InitProperties();
    FEntfaellt = false;
    FKursart = nullptr;
    FKursNr = 0;
}

void TZETZusatzunterricht::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETZusatzAenderung::ReadProperties(AReader);
    const QString format = ReadFormat(AReader);
    if (Below(format, "6.0.114")) {
        // The students are read into a helper list and merged, so that objects already in Neu stay
        // there. This step goes by the format alone, while the base class also asks for an XML
        // reader before it reads its old lists.
        TMarletDataPtr<TZETPlanobjektliste> students(NewDataList<TZETPlanobjektliste>(nullptr, false));
        AReader.ReadDataList(QStringLiteral("Student"), students.get());
        Neu()->Merge(students.get());
    }
    FEntfaellt = AReader.ReadBoolean(QStringLiteral("NoStand-In"), false);
    FKursart = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LessonType"));
    // One signed byte in the file: -1 (or a missing element) is "no
    // number", the other negative bytes are the numbers 128 to 254.
    const int8_t courseNo = AReader.ReadShortInt(QStringLiteral("CourseNo"), -1);
    // For example the stored byte 0xC8 arrives as -56 and becomes 200 again, while -1 stays -1.
    FKursNr = courseNo < -1 ? int32_t(uint8_t(courseNo)) : int32_t(courseNo);
    // Old formats held the participants in Neu.
    if (Below(format, "6.0.144")) {
        // Has to come after the merges for formats below 6.0.114, here and in the base class:
        // those files also pass this test, and the participants just collected in Neu must move on
        // to Original with the rest. Neu ends up empty.
        Original()->Merge(Neu());
        Neu()->Clear();
    }
}

void TZETZusatzunterricht::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETZusatzAenderung::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("NoStand-In"), FEntfaellt);
    AWriter.WriteDataObjectRef(QStringLiteral("LessonType"), FKursart);
    // The counterpart of the decoding in ReadProperties: 200 goes out as the byte 0xC8, which is
    // -56 as a signed number, and -1 goes out as -1.
    AWriter.WriteShortInt(QStringLiteral("CourseNo"), int8_t(uint8_t(FKursNr & 0xFF)), -1);
}

// ---------------------------------------------------------------------------
// TZETZuweisung

QString TZETZuweisung::GetDisplayName() const
{
    return QStringLiteral("Zuweisung");
}

void TZETZuweisung::InitProperties()
{
    TZETZusatzAenderung::InitProperties();
}

void TZETZuweisung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETZusatzAenderung::ReadProperties(AReader);
}

void TZETZuweisung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETZusatzAenderung::WriteProperties(AWriter);
}

// ---------------------------------------------------------------------------
// TZETVertretung

TZETDateTime TZETVertretung::NeuStart() const
{
    // A move needs both a lesson appointment and a new date; 0 means that the lesson was not
    // moved. Callers must therefore test for 0 before using the result as a date.
    return Termin() && FNeuesTerminDatum != 0 ? FNeuesTerminDatum : 0;
}

// Adds the old length to the new start. A lesson from 46000.5 to 46000.53125 (45 minutes) moved to
// 46003.375 ends at 46003.40625. An end that lies before the start counts as length 0, and a
// lesson that was not moved gives 0, as in NeuStart.
TZETDateTime TZETVertretung::NeuEnde() const
{
    if (!Termin() || FNeuesTerminDatum == 0)
        return 0;
    // The moved lesson keeps its length; one that runs past midnight ends
    // on the following day, never before it starts.
    return FNeuesTerminDatum + std::max(0.0, Ende() - Start());
}

// Neu can hold a room next to the teacher, so the list is searched by class and not by position.
// Of several teachers the first one counts; null means that no teacher is entered. Fehlender does
// the same with the absent objects.
TZETLehrer* TZETVertretung::Vertreter() const
{
    return FirstOf<TZETLehrer>(Neu());
}

TZETLehrer* TZETVertretung::Fehlender() const
{
    return FirstOf<TZETLehrer>(Fehlend());
}

QString TZETVertretung::GetFehlstellengrund() const
{
    switch (FFehlstellengrund) {
    case TZETFehlstellengrund::vaLehrerFehlzeit: return QStringLiteral("Lehrer-Fehlzeit");
    case TZETFehlstellengrund::vaKlassenFehlzeit: return QStringLiteral("Klassen-Fehlzeit");
    case TZETFehlstellengrund::vaRaumFehlzeit: return QStringLiteral("Raumfehlzeit");
    case TZETFehlstellengrund::vaVerschoben: return QStringLiteral("Verschiebung");
    case TZETFehlstellengrund::vaFreigestellt: return QStringLiteral("Freigestellt");
    case TZETFehlstellengrund::vaFehlstelle: return QStringLiteral("Fehlstelle");
    // Covers vaKein as well as a byte from a file that matches no value of the enum, since reading
    // casts the byte without a check.
    default: return QString();
    }
}

QString TZETVertretung::GetVertretungsmerkmal() const
{
    switch (FVertretungsmerkmal) {
    case TZETVertretungsmerkmal::vmAenderung: return QStringLiteral("Änderung");
    case TZETVertretungsmerkmal::vmVorgezogen: return QStringLiteral("Verschoben von");
    case TZETVertretungsmerkmal::vmZusaetzlich: return QStringLiteral("Zusätzlich");
    case TZETVertretungsmerkmal::vmFaelltAus: return QStringLiteral("Fällt aus");
    case TZETVertretungsmerkmal::vmKlasseFrei: return QStringLiteral("Klasse frei");
    case TZETVertretungsmerkmal::vmWeggezogen: return QStringLiteral("Verschoben auf");
    case TZETVertretungsmerkmal::vmKlasseFehlt: return QStringLiteral("Klasse fehlt");
    // The kinds for swaps (vmLehrerTausch, vmRaumTausch, vmLehrerRaumTausch) have no text of their
    // own and end here together with vmKein.
    default: return QString();
    }
}

void TZETVertretung::Assign(const TMarletObject* AnObject)
{
    // The change part comes from any change; the rest only from a substitution.
    TZETAenderung::Assign(AnObject);
    const auto* source = dynamic_cast<const TZETVertretung*>(AnObject);
    if (!source)
        return;
    // FAlterLehrer, FAlterRaum and FAlteFehlobjekte are not copied: they only carry values of old
    // files, and those have already been added to Neu and Fehlend, which the base class assigns.
    SetFuellen(source->FFuellen);
    SetVertretungsmerkmal(source->FVertretungsmerkmal);
    SetFehlstellengrund(source->FFehlstellengrund);
    SetVerrechnungsart(source->FVerrechnungsart);
    SetKonflikt(source->FKonflikt);
    SetNeuerTermin(source->FNeuerTermin);
    SetNeuesTerminDatum(source->FNeuesTerminDatum);
    SetTauschTermin(source->FTauschTermin);
    SetTauschTerminLehrer(source->FTauschTerminLehrer);
    SetTauschTerminRaum(source->FTauschTerminRaum);
    SetVertretungslehrermerkmal(source->FVertretungslehrermerkmal);
    SetVertretungsqualitaet(source->FVertretungsqualitaet);
    SetVertretungslehrerart(source->FVertretungslehrerart);
}

QString TZETVertretung::GetDisplayName() const
{
    return QStringLiteral("Vertretung");
}

void TZETVertretung::InitProperties()
{
    TZETAenderung::InitProperties();
    FFehlstellengrund = TZETFehlstellengrund::vaKein;
    // The only list this class adds; FreeProperties has to release it before the base class part.
    FAlteFehlobjekte = NewDataList<TZETPlanobjektliste>(this, false);
    FAlterLehrer = nullptr;
    FAlterRaum = nullptr;
    FFuellen = false;
    FKonflikt = false;
    FNeuerTermin = nullptr;
    FNeuesTerminDatum = 0;
    FTauschTermin = nullptr;
    FTauschTerminLehrer = false;
    FTauschTerminRaum = false;
    FVerrechnungsart = TZETVerrechnungsart::vaKeine;
    FVertretungslehrerart = nullptr;
    FVertretungslehrermerkmal = TZETVertretungslehrermerkmal::vlmKein;
    FVertretungsmerkmal = TZETVertretungsmerkmal::vmKein;
    FVertretungsqualitaet = nullptr;
}

void TZETVertretung::FreeProperties()
{
    ReleaseList(FAlteFehlobjekte);
    TZETAenderung::FreeProperties();
}

void TZETVertretung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAenderung::ReadProperties(AReader);
    const QString format = ReadFormat(AReader);
    // Such files kept the teacher, the room and the absent objects in elements of their own. The
    // two blocks below that depend on this flag add them to Neu and Fehlend, where Vertreter and
    // Fehlender look for them.
    const bool oldXml = IsXmlReader(AReader) && Below(format, "6.0.114");
    if (oldXml) {
        FAlterLehrer = AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Teacher"));
        FAlterRaum = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("Room"));
        if (FAlterLehrer)
            Neu()->Add(FAlterLehrer);
        if (FAlterRaum)
            Neu()->Add(FAlterRaum);
    }
    FFuellen = AReader.ReadBoolean(QStringLiteral("Fill"), false);
    FFehlstellengrund = static_cast<TZETFehlstellengrund>(AReader.ReadByte(QStringLiteral("GapReason"), 0));
    if (oldXml) {
        AReader.ReadDataList(QStringLiteral("GapObjects"), FAlteFehlobjekte);
        Fehlend()->AddAll(FAlteFehlobjekte);
    }
    FVertretungsmerkmal = static_cast<TZETVertretungsmerkmal>(AReader.ReadByte(QStringLiteral("StandInFeature"), 0));
    FVerrechnungsart = static_cast<TZETVerrechnungsart>(AReader.ReadByte(QStringLiteral("SettlementType"), 0));
    FKonflikt = AReader.ReadBoolean(QStringLiteral("Conflict"), false);
    FNeuerTermin = AReader.ReadDataObjectRefAs<TZETTermin>(QStringLiteral("NewTime"));
    FNeuesTerminDatum = AReader.ReadDateTime(QStringLiteral("NewTimeDate"), 0);
    FTauschTermin = AReader.ReadDataObjectRefAs<TZETTermin>(QStringLiteral("MovedTime"));
    FTauschTerminLehrer = AReader.ReadBoolean(QStringLiteral("ChangeTeacher"), false);
    FTauschTerminRaum = AReader.ReadBoolean(QStringLiteral("ChangeRoom"), false);
    FVertretungslehrermerkmal =
        static_cast<TZETVertretungslehrermerkmal>(AReader.ReadByte(QStringLiteral("StandInTeacherFeature"), 0));
    FVertretungsqualitaet = AReader.ReadDataObjectRefAs<TZETVertretungsqualitaet>(QStringLiteral("StandInQuality"));
    FVertretungslehrerart = AReader.ReadDataObjectRefAs<TZETVertretungslehrerart>(QStringLiteral("StandInTeacherType"));

    // Files without a data format knew fewer teacher features and marked
    // every substitution with a teacher as a change.
    if (format.isEmpty()) {
        // The comparison goes by the numeric order of the enum: whatever ranks above vlmMehrfach
        // becomes vlmZusaetzlich. Renumbering the enum would change how these files are read.
        if (uint8_t(FVertretungslehrermerkmal) > uint8_t(TZETVertretungslehrermerkmal::vlmMehrfach)) {
            FVertretungslehrermerkmal = TZETVertretungslehrermerkmal::vlmZusaetzlich;
            FVertretungsmerkmal = TZETVertretungsmerkmal::vmAenderung;
        }
        // FAlterLehrer is filled only in the block for old XML files above; otherwise it is still
        // null from InitProperties and the kind stays as read.
        if (FAlterLehrer)
            FVertretungsmerkmal = TZETVertretungsmerkmal::vmAenderung;
    }
    // Before the swap flags, the kind of substitution said what was swapped.
    if (Below(format, "6.0.120")) {
        using M = TZETVertretungsmerkmal;
        // Translates the kind into flags: vmLehrerTausch sets the teacher flag, vmRaumTausch the
        // room flag and vmLehrerRaumTausch both. Where the step above has already replaced the
        // kind with vmAenderung, no flag is derived from it.
        if (FVertretungsmerkmal == M::vmLehrerRaumTausch || FVertretungsmerkmal == M::vmLehrerTausch)
            FTauschTerminLehrer = true;
        if (FVertretungsmerkmal == M::vmLehrerRaumTausch || FVertretungsmerkmal == M::vmRaumTausch)
            FTauschTerminRaum = true;
        // The opposite case: a file that has a flag but no kind gets the combined kind, even if
        // only one of the two flags is set.
        if ((FTauschTerminLehrer || FTauschTerminRaum) && FVertretungsmerkmal == M::vmKein)
            FVertretungsmerkmal = M::vmLehrerRaumTausch;
    }
}

void TZETVertretung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    // The base class stores Neu and Fehlend, which hold the teacher, the room and the absent
    // objects. The old elements "Teacher", "Room" and "GapObjects" are read but no longer written.
    TZETAenderung::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("Fill"), FFuellen, false);
    AWriter.WriteByte(QStringLiteral("GapReason"), uint8_t(FFehlstellengrund), 0);
    AWriter.WriteByte(QStringLiteral("StandInFeature"), uint8_t(FVertretungsmerkmal), 0);
    AWriter.WriteByte(QStringLiteral("SettlementType"), uint8_t(FVerrechnungsart), 0);
    AWriter.WriteBoolean(QStringLiteral("Conflict"), FKonflikt, false);
    AWriter.WriteDataObjectRef(QStringLiteral("NewTime"), FNeuerTermin);
    AWriter.WriteDateTime(QStringLiteral("NewTimeDate"), FNeuesTerminDatum, 0);
    AWriter.WriteDataObjectRef(QStringLiteral("MovedTime"), FTauschTermin);
    AWriter.WriteBoolean(QStringLiteral("ChangeTeacher"), FTauschTerminLehrer, false);
    AWriter.WriteBoolean(QStringLiteral("ChangeRoom"), FTauschTerminRaum, false);
    AWriter.WriteByte(QStringLiteral("StandInTeacherFeature"), uint8_t(FVertretungslehrermerkmal), 0);
    AWriter.WriteDataObjectRef(QStringLiteral("StandInQuality"), FVertretungsqualitaet);
    AWriter.WriteDataObjectRef(QStringLiteral("StandInTeacherType"), FVertretungslehrerart);
}

// ---------------------------------------------------------------------------
// TZETAufsichtsVertretung

TZETLehrer* TZETAufsichtsVertretung::Lehrer() const
{
    // The teacher has to be the first object of Neu. Unlike TZETVertretung::Vertreter this does
    // not search on, so another object in front hides the teacher.
    return FirstAs<TZETLehrer>(Neu());
}

void TZETAufsichtsVertretung::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETAufsichtsVertretung*>(AnObject);
    if (!source)
        return;
    TZETAenderung::Assign(AnObject);
    SetKonflikt(source->FKonflikt);
    SetKeineVertretung(source->FKeineVertretung);
}

QString TZETAufsichtsVertretung::GetDisplayName() const
{
    return QStringLiteral("Aufsichtsvertretung");
}

void TZETAufsichtsVertretung::InitProperties()
{
    TZETAenderung::InitProperties();
    FAlteAufsicht = nullptr;
    FAlterLehrer = nullptr;
    FKonflikt = false;
    FKeineVertretung = false;
}

void TZETAufsichtsVertretung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAenderung::ReadProperties(AReader);
    // Used twice below, because the teacher and the supervision stood in separate elements of the
    // old XML files.
    const bool oldXml = IsXmlReader(AReader) && Below(ReadFormat(AReader), "6.0.114");
    if (oldXml) {
        FAlterLehrer = AReader.ReadDataObjectRefAs<TZETLehrer>(QStringLiteral("Teacher"));
        if (FAlterLehrer)
            Neu()->Add(FAlterLehrer);
    }
    FKonflikt = AReader.ReadBoolean(QStringLiteral("Conflict"), false);
    FKeineVertretung = AReader.ReadBoolean(QStringLiteral("NoStand-In"), false);
    if (oldXml) {
        // Old files named the supervision in this element. It becomes the appointment of the
        // change and replaces whatever the base class has read under "Time", so this step must
        // stay behind the base call.
        FAlteAufsicht = AReader.ReadDataObjectRefAs<TZETAufsicht>(QStringLiteral("Supervision"));
        SetATerminDirect(FAlteAufsicht);
    }
}

void TZETAufsichtsVertretung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAenderung::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("Conflict"), FKonflikt, false);
    AWriter.WriteBoolean(QStringLiteral("NoStand-In"), FKeineVertretung, false);
}

// ---------------------------------------------------------------------------
// TZETRaumaenderung

TZETRaum* TZETRaumaenderung::Raum() const
{
    // Expects the room as the first object of Neu; anything else in front, or an empty list, gives
    // null.
    return FirstAs<TZETRaum>(Neu());
}

void TZETRaumaenderung::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETRaumaenderung*>(AnObject);
    if (!source)
        return;
    TZETAenderung::Assign(AnObject);
    SetKonflikt(source->FKonflikt);
    SetEntfaellt(source->FEntfaellt);
}

QString TZETRaumaenderung::GetDisplayName() const
{
    return QStringLiteral("Raumänderung");
}

void TZETRaumaenderung::InitProperties()
{
    TZETAenderung::InitProperties();
    FEntfaellt = false;
    FKonflikt = false;
}

void TZETRaumaenderung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAenderung::ReadProperties(AReader);
    // The room of an old file goes straight into Neu, where Raum() finds it; no member keeps it
    // separately.
    if (IsXmlReader(AReader) && Below(ReadFormat(AReader), "6.0.114"))
        if (auto* room = AReader.ReadDataObjectRefAs<TZETRaum>(QStringLiteral("Room")))
            Neu()->Add(room);
    FKonflikt = AReader.ReadBoolean(QStringLiteral("Conflict"), false);
    FEntfaellt = AReader.ReadBoolean(QStringLiteral("NoStand-In"), false);
}

void TZETRaumaenderung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAenderung::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("Conflict"), FKonflikt, false);
    AWriter.WriteBoolean(QStringLiteral("NoStand-In"), FEntfaellt, false);
}

// ---------------------------------------------------------------------------
// Lists

TZETAenderung* TZETAenderungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAenderung>(TMarletDataList::GetItem(Index));
}

QString TZETAenderungsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Änderungen");
}

// Entry i holds the latest end among the items 0 to i, so the values never fall along the list.
// Ends of 5, 3 and 8 give 5, 5 and 8. A search going backwards can therefore stop at the first
// entry that lies before its period, because no item in front of it ends later. The result refers
// to the cache itself, and the next rebuild overwrites it, so it must not be kept across
// alterations.
const std::vector<TZETDateTime>& TZETAenderungsliste::LaufendeEnden(bool OhneFreistellungen) const
{
    const size_t n = size_t(Count());
    // The arrays are current only if no change anywhere was altered, this list was not altered and
    // the length still fits. As the first counter is global, altering a change in one list makes
    // the indexes of the others rebuild as well.
    if (FEndenStand != uPlandatenAenderungen_::GAenderungenStand || FEndenListenStand != FListenStand ||
        FLaufendeEnden.size() != n) {
        FLaufendeEnden.resize(n);
        FLaufendeEndenOhneFreistellungen.resize(n);
        // In the array without exemptions this value remains for as long as the list starts with
        // exempted substitutions; it compares as earlier than any date.
        TZETDateTime latest = -std::numeric_limits<TZETDateTime>::infinity();
        TZETDateTime latestOhne = latest;
        for (size_t i = 0; i < n; ++i) {
            const TZETAenderung* c = GetItem(int32_t(i));
            latest = std::max(latest, c->Ende());
            // Only substitutions have a gap reason, so changes of other classes count in both
            // arrays. If the third of the ends 5, 3 and 8 belongs to an exemption, the second
            // array reads 5, 5 and 5.
            const auto* v = DataCast<TZETVertretung>(c);
            if (!v || v->Fehlstellengrund() != TZETFehlstellengrund::vaFreigestellt)
                latestOhne = std::max(latestOhne, c->Ende());
            FLaufendeEnden[i] = latest;
            FLaufendeEndenOhneFreistellungen[i] = latestOhne;
        }
        // The stands are noted last, when both arrays are complete; a build that is broken off
        // leaves the cache marked as stale.
        FEndenStand = uPlandatenAenderungen_::GAenderungenStand;
        FEndenListenStand = FListenStand;
    }
    return OhneFreistellungen ? FLaufendeEndenOhneFreistellungen : FLaufendeEnden;
}

// Builds an index from appointments to their changes in two parts: an array sorted by appointment,
// in which the changes of one appointment form a run in list order, and a hash table that gives
// the bounds of each run. With changes for B, A and B, and A at the lower address, the array holds
// A at position 1, then B at 0 and 2; the runs are 0 to 1 for A and 1 to 3 for B, the upper bound
// excluded.
const std::vector<TZETAenderungsliste::TTerminPosition>& TZETAenderungsliste::TerminPositionen() const
{
    const int32_t n = Count();
    if (FPositionenStand != uPlandatenAenderungen_::GAenderungenStand || FPositionenListenStand != FListenStand ||
        FPositionenAnzahl != n) {
        // One array sorted once: a map of one vector per appointment cost
        // more to build and to free than the first week's entries.
        FTerminPositionen.clear();
        FTerminPositionen.reserve(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            // Changes without a lesson appointment, such as those of a supervision, do not enter
            // the index. No entry has a null appointment, which the table below relies on.
            const TZETAenderung* c = GetItem(i);
            if (const TZETTermin* t = c->Termin())
                FTerminPositionen.push_back({t, c->Start(), c->Ende(), i});
        }
        std::sort(FTerminPositionen.begin(), FTerminPositionen.end(),
                  [](const TTerminPosition& A, const TTerminPosition& B) {
                      // std::less orders pointers to unrelated objects reliably, which the plain
                      // operator does not promise. The position as second key keeps the changes of
                      // one appointment in list order, since std::sort does not preserve the order
                      // of equal elements.
                      return std::less<const TZETTermin*>()(A.Termin, B.Termin) ||
                             (A.Termin == B.Termin && A.Position < B.Position);
                  });
        // Counts the different appointments, which decides the size of the table; the number of
        // changes may be much larger.
        size_t runs = 0;
        for (size_t i = 0; i < FTerminPositionen.size(); ++i)
            runs += i == 0 || FTerminPositionen[i].Termin != FTerminPositionen[i - 1].Termin ? 1 : 0;
        // The size stays a power of two, as TerminSlot requires, and is at least twice the number
        // of runs: 20 runs need 40 slots and get 64. So at least half of the slots stay free, and
        // the search for an appointment without changes meets a free slot and ends.
        size_t tableSize = 16;
        while (tableSize < runs * 2)
            tableSize *= 2;
        // Clears what an earlier build left behind. A null appointment marks a slot as free.
        FTerminRuns.assign(tableSize, TTerminRun());
        for (size_t i = 0; i < FTerminPositionen.size();) {
            size_t last = i + 1;
            while (last < FTerminPositionen.size() && FTerminPositionen[last].Termin == FTerminPositionen[i].Termin)
                ++last;
            size_t slot = uPlandatenAenderungen_::TerminSlot(FTerminPositionen[i].Termin, tableSize);
            // A taken slot sends the run to the next one, and the mask wraps from the last slot to
            // slot 0. No test for the same appointment is needed here, because each one has
            // exactly one run after sorting.
            while (FTerminRuns[slot].Termin)
                slot = (slot + 1) & (tableSize - 1);
            // The bounds are indexes into the sorted array, the first included and the last
            // excluded.
            FTerminRuns[slot] = {FTerminPositionen[i].Termin, int32_t(i), int32_t(last)};
            i = last;
        }
        FPositionenStand = uPlandatenAenderungen_::GAenderungenStand;
        FPositionenListenStand = FListenStand;
        FPositionenAnzahl = n;
    }
    return FTerminPositionen;
}

std::pair<const TZETAenderungsliste::TTerminPosition*, const TZETAenderungsliste::TTerminPosition*>
TZETAenderungsliste::TerminAenderungsPositionen(const TZETTermin* Termin) const
{
    // This call has to come first: it may rebuild the table, and both the size and the slots are
    // read from it afterwards.
    const std::vector<TTerminPosition>& positions = TerminPositionen();
    const size_t tableSize = FTerminRuns.size();
    // Follows the same path of slots as the insertion and stops at the first free one, which
    // proves that the appointment has no changes. The result is a half-open range inside the
    // cache, valid until the next rebuild. Null for Termin or an appointment without changes gives
    // two null pointers, over which a loop runs zero times.
    if (Termin && tableSize > 0)
        for (size_t slot = uPlandatenAenderungen_::TerminSlot(Termin, tableSize); FTerminRuns[slot].Termin;
             slot = (slot + 1) & (tableSize - 1))
            if (FTerminRuns[slot].Termin == Termin)
                return {positions.data() + FTerminRuns[slot].First, positions.data() + FTerminRuns[slot].Last};
    return {nullptr, nullptr};
}

void TZETAenderungsliste::Vorbereiten() const
{
    // One call fills both arrays of ends; the argument only selects which one is returned.
    // Afterwards the lookups merely read, until a change or the list is altered. The builds write
    // to members without a lock, so threads that share a list need this call before they start and
    // no alteration while they run.
    LaufendeEnden(false);
    TerminPositionen();
}

void TZETAenderungsliste::Veraendert()
{
    // Draws from the shared counter instead of raising a number of its own: if the last stand
    // given was 7, this list gets 8 and the next altered list 9. A cache noted under one stand can
    // then never match another content by chance.
    FListenStand = ++uPlandatenAenderungen_::GListenStand;
}

void TZETAenderungsliste::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    TZETDataList::ExchangeContent(AnOther);
    auto* other = ExchangePartner<TZETAenderungsliste>(AnOther);
    if (!other)
        return;
    // The indexes and their stands move together with the items they describe, so neither list has
    // to rebuild after the exchange. A further cache member has to be exchanged here too, or it
    // would describe the other list's content.
    std::swap(FListenStand, other->FListenStand);
    FLaufendeEnden.swap(other->FLaufendeEnden);
    FLaufendeEndenOhneFreistellungen.swap(other->FLaufendeEndenOhneFreistellungen);
    std::swap(FEndenStand, other->FEndenStand);
    std::swap(FEndenListenStand, other->FEndenListenStand);
    FTerminPositionen.swap(other->FTerminPositionen);
    std::swap(FPositionenStand, other->FPositionenStand);
    std::swap(FPositionenListenStand, other->FPositionenListenStand);
    std::swap(FPositionenAnzahl, other->FPositionenAnzahl);
    // The runs hold indexes into FTerminPositionen and are of use only together with that array,
    // so both have to change sides.
    FTerminRuns.swap(other->FTerminRuns);
}

TZETZuweisung* TZETZuweisungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZuweisung>(TMarletDataList::GetItem(Index));
}

QString TZETZuweisungsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Zuweisungen");
}

// Start, end, the kind of substitution, then the GUID text: a total order.
int32_t TZETAenderungsliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    // The list takes items of its class only; should another item stand in
    // it, it sorts in front instead of being read as one of this class.
    const auto* a = DataCast<TZETAenderung>(Item1);
    const auto* b = DataCast<TZETAenderung>(Item2);
    // With only the second item of the right class the result is 0 - 1 = -1, so the foreign item
    // comes first; with two foreign items it is 0.
    if (!a || !b)
        return int32_t(a != nullptr) - int32_t(b != nullptr);
    // Any result other than 0 decides. Starts that agree to the millisecond pass on to the next
    // key.
    if (int32_t result = ZETCompareDateTimes(a->Start(), b->Start()))
        return result;
    if (int32_t result = ZETCompareDateTimes(a->Ende(), b->Ende()))
        return result;
    const auto* sa = DataCast<TZETVertretung>(a);
    const auto* sb = DataCast<TZETVertretung>(b);
    // Ranks by the number of the enum value, not by its display text, so renumbering the enum
    // would reorder the lists.
    if (sa && sb && sa->Vertretungsmerkmal() != sb->Vertretungsmerkmal())
        return uint8_t(sa->Vertretungsmerkmal()) < uint8_t(sb->Vertretungsmerkmal()) ? -1 : 1;
    // The last key separates changes that agree in all the others, so their order does not depend
    // on the order of insertion.
    return CompareGUIDTexts(a->ID(), b->ID());
}
