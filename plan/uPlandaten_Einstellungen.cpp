/*
 * Holds the settings of a plan, its owner data, the font layout of the appointment boxes and the
 * parameters of automatic planning, and moves them between memory, copies and the plan's stored
 * form. InitProperties sets the starting values and creates owned child objects, ReadProperties
 * overwrites them from tagged elements, and WriteProperties emits the same tags again. Assign goes
 * through the setters so that differences can be reported as changes, whereas reading, resetting
 * and ExchangeContent work on the fields directly. A tag and its default have to agree between
 * reader and writer, because a value equal to the default may be left out of the stored plan. The
 * settings own a layout object and a time frame, and the layout owns its entries, so replacing or
 * swapping these also has to move the ownership.
 */
#include "plan/uPlandaten.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletStrUtils.h"

namespace {

// The first three texts are the fixed display names of the settings, the owner data and the
// planning parameters; the next two become code and remark of the time frame that the settings
// create for themselves.
MARLET_RESOURCESTRING(SEinstellungen, "Einstellungen");
MARLET_RESOURCESTRING(SBesitzer, "Besitzer");
MARLET_RESOURCESTRING(SAutomatikparameter, "Automatikparameter");
MARLET_RESOURCESTRING(SStandard, "Standard");
MARLET_RESOURCESTRING(SHauptzeitrahmen, "Hauptzeitrahmen");
// These three labels are used by TZETEinstellungen::ReadProperties, which appends them in this
// order to the names of plans stored before format 6.0.124.
MARLET_RESOURCESTRING(SOriginalLehrer, "Original Lehrer");
MARLET_RESOURCESTRING(SOriginalFach, "Original Fach");
MARLET_RESOURCESTRING(SOriginalRaum, "Original Raum");

// Data formats whose readers know the newer elements.
const QString WeekPrefixFormat = QStringLiteral("6.0.172");
// Plans below this format get the three original labels added on reading; from this format on the
// stored list of names is taken as it is.
const QString OriginalLabelsFormat = QStringLiteral("6.0.124");
// From this format on the first "Site" element is read as the office number. In an older plan
// TZETBesitzer::ReadProperties leaves that field empty and uses the element for the site alone.
const QString DienststelleFormat = QStringLiteral("6.0.170");

// The file's data format while the plan is read (the current one outside a
// read); an object outside a plan reads as the current format.
bool FormatAtLeast(const TZETBasisObject* AnObject, const QString& AVersion)
{
    // Plan() gives null when the object's storage is not a plan, so it has to be tested before the
    // format is asked for.
    const TZETPlan* plan = AnObject->Plan();
    if (!plan)
        return true;
    // The bound itself counts as reached: a plan of format 6.0.170 passes the test against 6.0.170
    // and fails the one against 6.0.172.
    return CompareVersions(plan->DataformatVersion(), AVersion) >= 0;
}

// Joins the lines in the form the setters use for comparing. The last line gets a line end as
// well, so {"a", "b"} gives "a\r\nb\r\n", and a list holding one empty line gives "\r\n", which
// keeps it distinct from an empty list.
QString LinesText(const QStringList& ALines)
{
    QString text;
    for (const QString& line : ALines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// TZETStringList

void TZETStringList::Changed()
{
    if (OnChange)
        OnChange();
}

// Replaces one line and notifies when the text really differs. Index must name an existing line,
// as neither the access nor the assignment extends the list.
void TZETStringList::SetStrings(int32_t Index, const QString& Value)
{
    if (FLines.at(Index) == Value)
        return;
    FLines[Index] = Value;
    Changed();
}

// Gives the same CRLF-terminated form as LinesText, so that the settings can compare a stored list
// with an incoming one.
QString TZETStringList::Text() const
{
    return LinesText(FLines);
}

void TZETStringList::Add(const QString& Line)
{
    FLines.append(Line);
    Changed();
}

// Index may run from 0, which puts the line first, up to the number of lines, which appends it.
void TZETStringList::Insert(int32_t Index, const QString& Line)
{
    FLines.insert(Index, Line);
    Changed();
}

void TZETStringList::Delete(int32_t Index)
{
    FLines.removeAt(Index);
    Changed();
}

// Clearing an empty list is no change and therefore stays silent.
void TZETStringList::Clear()
{
    if (FLines.isEmpty())
        return;
    FLines.clear();
    Changed();
}

// Notifies even when the new lines equal the old ones. Callers that want to avoid a needless
// change report compare first, as SetBemerkung and SetBezeichnungen do.
void TZETStringList::Assign(const QStringList& ALines)
{
    FLines = ALines;
    Changed();
}

// ---------------------------------------------------------------------------
// TZETEinstellungen

void TZETEinstellungen::SetBemerkung(const QStringList& Value)
{
    if (LinesText(Value) == FBemerkung.Text())
        return;
    FBemerkung.Assign(Value);
    Change();
}

void TZETEinstellungen::SetBezeichnungen(const QStringList& Value)
{
    // The list's own notification calls Change.
    if (LinesText(Value) != FBezeichnungen.Text())
        FBezeichnungen.Assign(Value);
}

// Copies the values into the layout object owned here and keeps the pointer, so the caller retains
// its own object. Null and the own layout are ignored; the owned layout must exist, which is the
// case between InitProperties and FreeProperties.
void TZETEinstellungen::SetTerminInhalte(const TZETTermininhalte* Value)
{
    if (Value && Value != FTerminInhalte)
        FTerminInhalte->Assign(Value);
}

// Works like SetTerminInhalte: the content is copied into the owned time frame, whose identity
// stays the same for objects that already point at it.
void TZETEinstellungen::SetZeitrahmen(const TZETZeitrahmen* Value)
{
    if (Value && Value != FZeitrahmen)
        FZeitrahmen->Assign(Value);
}

// Puts the plain fields back to their starting values by direct assignment, without calling
// Change. InitProperties runs this before the layout and the time frame are created, so neither
// child may be touched here; Clear deals with the layout itself.
void TZETEinstellungen::ResetValues()
{
    // Both notifications are cut before the lists are emptied, since clearing a filled list would
    // otherwise call Change in the middle of a reset or during initialisation. Only the names get
    // theirs back afterwards; SetBemerkung reports for the remarks.
    FBemerkung.OnChange = nullptr;
    FBemerkung.Clear();
    FBezeichnungen.OnChange = nullptr;
    FBezeichnungen.Clear();
    // The closure holds this object's address. It therefore belongs to this one settings object:
    // FreeProperties has to drop it, and ExchangeContent must not let it travel to the partner.
    FBezeichnungen.OnChange = [this] { Change(); };
    FFachwahlskript.clear();
    FAenderungenFreigeben = false;
    FPublishDaysScope = 0;
    FGueltigVon = 0;
    FGueltigBis = 0;
    FLehrerWertFaktoren = false;
    FHalvikMandant = 0;
    FHalvikZeitraum = 0;
    FStandardDauerRechnen = false;
    // The 45 minutes appear again as the default in ReadProperties and WriteProperties. All three
    // have to be changed together, or a plan without the element would be read with another value
    // than the one that was left out.
    FMinProDefaultStd = 45.0f;
    FMinLKSchuelerAnzahl = 5;
    FMaxLKSchuelerAnzahl = 25;
    FMinGKSchuelerAnzahl = 5;
    FMaxGKSchuelerAnzahl = 25;
    FNachkommastellen = 0;
    FNonStandardKursartUpperCase = true;
    FStandardKursartLowerCase = true;
    FStatistikkontrolle = TZETStatistikkontrolle::skStandard;
    FStatistikWochenAnzahl = 1.0f;
    FStatistikArt = TZETStatistikArt::saTagesbezogen;
    FStdAnzeige = TZETStdAnzeige::dtStdPosUndZeit;
    // The three lesson types are references to objects owned elsewhere. They are therefore set to
    // null here and not released, in contrast to the layout and the time frame.
    FLKUnterrichtsart1 = nullptr;
    FLKUnterrichtsart2 = nullptr;
    FStandardUnterrichtsart = nullptr;
    FStundenplanAbschnitt = 0;
    // -1 is also the default of reader and writer, so it stands for a timetable without an ID,
    // while 0 remains a value that is stored.
    FStundenplanID = -1;
    FStundenplantitel.clear();
    FStundenplanvariante = 0;
    FStundenplanZeitraumVon = 0;
    FStundenplanZeitraumBis = 0;
    FTerminfarbe = 0;
    FTerminfarbverlauf = 0;
    // Despite the field's name the set starts with the full range of lesson weeks, and it is
    // stored under the tag "LessonWeeks".
    FWochenAusgenommen = AllLessonWeeks();
    FWochenende = TZETDay::zetFriday;
    FWochenstart = TZETDay::zetMonday;
    // New settings start with true here, yet reader and writer use false as the default for
    // "ShowSupervisions". Both can stand side by side: true differs from the writer's default and
    // is stored, and an absent element means false. The teacher symbols below follow the same
    // pattern.
    FZeigeAufsichten = true;
    FZeigeWochen = QStringLiteral("W");
    FWochenPrefix = QStringLiteral("[KW %s]");
    FZeigeBemerkung = false;
    FZeigeLehrersymbole = true;
    FLineWrap = false;
    FNullWocheEinmalige = false;
    FFehlgruendeAnzeigen = TZETFehlgruendeAnzeigen::paAll;
    FFehlgrundInCaption = false;
    FShowAlwaysTime = false;
    FTeacherPrivacy = false;
    FNoMessage = false;
    FAutomWochenfaktor = true;
}

// Resets the settings of an existing object in place. The time frame keeps its content, and Change
// is not called here, so reporting the reset is up to the caller.
void TZETEinstellungen::Clear()
{
    ResetValues();
    // A plan that was reset wraps the lines of its appointment boxes.
    FLineWrap = true;
    // The entries are reset one by one instead of being created anew, so pointers to them and
    // their ownership stay valid. The test covers settings whose layout has not been created yet
    // or has already been released.
    if (FTerminInhalte)
        for (TZETTermininhalt* entry : FTerminInhalte->Entries())
            entry->ResetValues();
}

// Copies from another settings object, mostly through the setters, so that the plan learns of
// differences. Null, an object of another class and the object itself leave everything unchanged.
// The order is free except that the owned children must already exist, since their values are
// copied into them.
void TZETEinstellungen::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETEinstellungen*>(AnObject);
    if (!source || source == this)
        return;
    SetAenderungenFreigeben(source->FAenderungenFreigeben);
    SetNoMessage(source->FNoMessage);
    SetAutomWochenfaktor(source->FAutomWochenfaktor);
    SetPublishDaysScope(source->FPublishDaysScope);
    // The lines are handed over, not the list objects, so the source's notification is not copied
    // along. Equal lines are detected by the setters and cause no change report.
    SetBemerkung(source->FBemerkung.Lines());
    SetBezeichnungen(source->FBezeichnungen.Lines());
    SetFachwahlskript(source->FFachwahlskript);
    SetGueltigVon(source->FGueltigVon);
    SetGueltigBis(source->FGueltigBis);
    SetWochenAusgenommen(source->FWochenAusgenommen);
    SetLehrerWertFaktoren(source->FLehrerWertFaktoren);
    SetHalvikMandant(source->FHalvikMandant);
    SetHalvikZeitraum(source->FHalvikZeitraum);
    SetMinLKSchuelerAnzahl(source->FMinLKSchuelerAnzahl);
    SetMaxLKSchuelerAnzahl(source->FMaxLKSchuelerAnzahl);
    SetMinGKSchuelerAnzahl(source->FMinGKSchuelerAnzahl);
    SetMaxGKSchuelerAnzahl(source->FMaxGKSchuelerAnzahl);
    SetNonStandardKursartUpperCase(source->FNonStandardKursartUpperCase);
    SetStandardKursartLowerCase(source->FStandardKursartLowerCase);
    SetNachkommastellen(source->FNachkommastellen);
    SetStatistikkontrolle(source->FStatistikkontrolle);
    SetMinProDefaultStd(source->FMinProDefaultStd);
    // Lesson types are passed on as pointers: afterwards both settings refer to the same lesson
    // type objects, and no copies are made of them.
    SetLKUnterrichtsart1(source->FLKUnterrichtsart1);
    SetLKUnterrichtsart2(source->FLKUnterrichtsart2);
    SetStandardUnterrichtsart(source->FStandardUnterrichtsart);
    SetShowAlwaysTime(source->FShowAlwaysTime);
    SetStatistikArt(source->FStatistikArt);
    SetStatistikWochenAnzahl(source->FStatistikWochenAnzahl);
    SetStdAnzeige(source->FStdAnzeige);
    SetStundenplanAbschnitt(source->FStundenplanAbschnitt);
    SetStundenplanID(source->FStundenplanID);
    SetStundenplantitel(source->FStundenplantitel);
    SetStundenplanvariante(source->FStundenplanvariante);
    SetStundenplanZeitraumVon(source->FStundenplanZeitraumVon);
    SetStundenplanZeitraumBis(source->FStundenplanZeitraumBis);
    SetTeacherPrivacy(source->FTeacherPrivacy);
    // A copy by value: the source's layout entries are written into the layout owned here. The
    // time frame at the end of the method is treated in the same way.
    SetTerminInhalte(source->FTerminInhalte);
    SetTerminfarbe(source->FTerminfarbe);
    SetTerminfarbverlauf(source->FTerminfarbverlauf);
    SetFehlgruendeAnzeigen(source->FFehlgruendeAnzeigen);
    SetFehlgrundInCaption(source->FFehlgrundInCaption);
    SetWochenende(source->FWochenende);
    SetWochenstart(source->FWochenstart);
    // These two fields are written directly, so a difference in them alone does not call Change
    // from here.
    FLineWrap = source->FLineWrap;
    FNullWocheEinmalige = source->FNullWocheEinmalige;
    SetZeigeAufsichten(source->FZeigeAufsichten);
    SetZeigeWochen(source->FZeigeWochen);
    SetWochenPrefix(source->FWochenPrefix);
    SetZeigeBemerkung(source->FZeigeBemerkung);
    SetZeigeLehrersymbole(source->FZeigeLehrersymbole);
    SetZeitrahmen(source->FZeitrahmen);
}

QString TZETEinstellungen::GetDisplayName() const
{
    return platform::ResStr(SEinstellungen);
}

// The base class comes first, then the plain values, then the owned children. ResetValues also
// connects the notification of the names, so later edits of that list report a change from this
// point on.
void TZETEinstellungen::InitProperties()
{
    TZETBasisObject::InitProperties();
    ResetValues();
    // The children are created with this object as owner and live until FreeProperties.
    // ReadProperties relies on them, because it passes them to the reader and uses the result
    // without a null test.
    FTerminInhalte = NewDataObject<TZETTermininhalte>(this);
    FZeitrahmen = NewDataObject<TZETZeitrahmen>(this);
    FZeitrahmen->SetKuerzel(platform::ResStr(SStandard));
    FZeitrahmen->SetBemerkung(platform::ResStr(SHauptzeitrahmen));
}

// The notification goes first, because it would call Change on an object that is being taken
// apart. The pointers are set to null after the release, so that nothing can reach a released
// child through them, and the base class is freed last.
void TZETEinstellungen::FreeProperties()
{
    FBezeichnungen.OnChange = nullptr;
    Release(FZeitrahmen);
    FZeitrahmen = nullptr;
    Release(FTerminInhalte);
    FTerminInhalte = nullptr;
    TZETBasisObject::FreeProperties();
}

// Swaps the content of two settings objects while both keep their identity, so pointers to either
// object remain valid. If ExchangePartner finds no suitable object, nothing is touched. Fields are
// swapped directly and no Change is called here; a new field needs its own line, or it would stay
// behind with the old object.
void TZETEinstellungen::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    auto* other = ExchangePartner<TZETEinstellungen>(AnOther);
    if (!other)
        return;
    TZETBasisObject::ExchangeContent(AnOther);
    // The lists are exchanged by their lines. A plain swap of the list objects would also exchange
    // the OnChange closures, and editing the names of one settings object would then report a
    // change on the other.
    FBemerkung.ExchangeLines(other->FBemerkung);
    FBezeichnungen.ExchangeLines(other->FBezeichnungen);
    std::swap(FFachwahlskript, other->FFachwahlskript);
    std::swap(FAenderungenFreigeben, other->FAenderungenFreigeben);
    std::swap(FPublishDaysScope, other->FPublishDaysScope);
    std::swap(FGueltigVon, other->FGueltigVon);
    std::swap(FGueltigBis, other->FGueltigBis);
    std::swap(FLehrerWertFaktoren, other->FLehrerWertFaktoren);
    std::swap(FHalvikMandant, other->FHalvikMandant);
    std::swap(FHalvikZeitraum, other->FHalvikZeitraum);
    std::swap(FStandardDauerRechnen, other->FStandardDauerRechnen);
    std::swap(FMinProDefaultStd, other->FMinProDefaultStd);
    std::swap(FMinLKSchuelerAnzahl, other->FMinLKSchuelerAnzahl);
    std::swap(FMaxLKSchuelerAnzahl, other->FMaxLKSchuelerAnzahl);
    std::swap(FMinGKSchuelerAnzahl, other->FMinGKSchuelerAnzahl);
    std::swap(FMaxGKSchuelerAnzahl, other->FMaxGKSchuelerAnzahl);
    std::swap(FNachkommastellen, other->FNachkommastellen);
    std::swap(FNonStandardKursartUpperCase, other->FNonStandardKursartUpperCase);
    std::swap(FStandardKursartLowerCase, other->FStandardKursartLowerCase);
    std::swap(FStatistikkontrolle, other->FStatistikkontrolle);
    std::swap(FStatistikWochenAnzahl, other->FStatistikWochenAnzahl);
    std::swap(FStatistikArt, other->FStatistikArt);
    std::swap(FStdAnzeige, other->FStdAnzeige);
    // References only, so swapping the pointers is enough; no ownership has to follow them.
    std::swap(FLKUnterrichtsart1, other->FLKUnterrichtsart1);
    std::swap(FLKUnterrichtsart2, other->FLKUnterrichtsart2);
    std::swap(FStandardUnterrichtsart, other->FStandardUnterrichtsart);
    std::swap(FStundenplanAbschnitt, other->FStundenplanAbschnitt);
    std::swap(FStundenplanID, other->FStundenplanID);
    std::swap(FStundenplantitel, other->FStundenplantitel);
    std::swap(FStundenplanvariante, other->FStundenplanvariante);
    std::swap(FStundenplanZeitraumVon, other->FStundenplanZeitraumVon);
    std::swap(FStundenplanZeitraumBis, other->FStundenplanZeitraumBis);
    std::swap(FTerminfarbe, other->FTerminfarbe);
    std::swap(FTerminfarbverlauf, other->FTerminfarbverlauf);
    // After the swap each layout still has its former owner. The two calls name the child, the old
    // owner and the new one, for both directions. Without them the owner recorded in a layout
    // would no longer be the settings object that releases it. The time frames at the end need the
    // same treatment.
    std::swap(FTerminInhalte, other->FTerminInhalte);
    TakeOwnership(FTerminInhalte, other, this);
    TakeOwnership(other->FTerminInhalte, this, other);
    std::swap(FWochenAusgenommen, other->FWochenAusgenommen);
    std::swap(FWochenende, other->FWochenende);
    std::swap(FWochenstart, other->FWochenstart);
    std::swap(FZeigeAufsichten, other->FZeigeAufsichten);
    std::swap(FZeigeWochen, other->FZeigeWochen);
    std::swap(FWochenPrefix, other->FWochenPrefix);
    std::swap(FZeigeBemerkung, other->FZeigeBemerkung);
    std::swap(FZeigeLehrersymbole, other->FZeigeLehrersymbole);
    std::swap(FLineWrap, other->FLineWrap);
    std::swap(FNullWocheEinmalige, other->FNullWocheEinmalige);
    std::swap(FFehlgruendeAnzeigen, other->FFehlgruendeAnzeigen);
    std::swap(FFehlgrundInCaption, other->FFehlgrundInCaption);
    std::swap(FShowAlwaysTime, other->FShowAlwaysTime);
    std::swap(FTeacherPrivacy, other->FTeacherPrivacy);
    std::swap(FNoMessage, other->FNoMessage);
    std::swap(FAutomWochenfaktor, other->FAutomWochenfaktor);
    std::swap(FZeitrahmen, other->FZeitrahmen);
    TakeOwnership(FZeitrahmen, other, this);
    TakeOwnership(other->FZeitrahmen, this, other);
}

// Fills the fields straight from the tagged elements, without setters, since loading is not an
// edit. InitProperties must have run: the two children are handed to the reader, and some
// elements, such as "PublishDaysScope" and "WeekFmt", fall back to the value the field already
// has.
void TZETEinstellungen::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FAenderungenFreigeben = AReader.ReadBoolean(QStringLiteral("ReleaseChanges"), false);
    FAutomWochenfaktor = AReader.ReadBoolean(QStringLiteral("AutoWeekfactor"), true);
    FNoMessage = AReader.ReadBoolean(QStringLiteral("NoChangeMessage"), false);
    FPublishDaysScope = AReader.ReadLongInt(QStringLiteral("PublishDaysScope"), FPublishDaysScope);
    QStringList lines;
    AReader.ReadStringArray(QStringLiteral("Comments"), lines);
    FBemerkung.Assign(lines);
    // The same helper list serves both elements; emptying it keeps remarks from ending up among
    // the names.
    lines.clear();
    AReader.ReadStringArray(QStringLiteral("Names"), lines);
    // Read values replace the stored stamps: no change notification until
    // the read ends, however it ends.
    struct TNotificationPause
    {
        // The destructor puts the notification back on a normal return as well as on an exception.
        // The guard is created before OnChange is cut, so there is no moment at which a failure
        // could leave the names silent for good. Everything up to the end of the method, including
        // the labels added last, falls into the pause.
        TZETEinstellungen* Settings;
        ~TNotificationPause() { Settings->FBezeichnungen.OnChange = [s = Settings] { s->Change(); }; }
    } pause{this};
    FBezeichnungen.OnChange = nullptr;
    FBezeichnungen.Assign(lines);
    FFachwahlskript = AReader.ReadString(QStringLiteral("ALevelScript"), QString());
    FGueltigVon = AReader.ReadDate(QStringLiteral("ValidFrom"), 0);
    FGueltigBis = AReader.ReadDate(QStringLiteral("ValidTo"), 0);
    // StringToWeeks is the counterpart of WeeksToString in WriteProperties; the text form of the
    // two has to stay the same for stored plans to remain readable.
    FWochenAusgenommen = StringToWeeks(AReader.ReadString(QStringLiteral("LessonWeeks")));
    FLehrerWertFaktoren = AReader.ReadBoolean(QStringLiteral("TeacherValueFactors"), false);
    FHalvikMandant = AReader.ReadLongInt(QStringLiteral("HalvikClient"));
    FHalvikZeitraum = AReader.ReadLongInt(QStringLiteral("HalvikTimePeriod"));
    FNachkommastellen = AReader.ReadShortInt(QStringLiteral("PlacesAfterDecimalPoint"), 0);
    // Enumerations are stored as their number. The numeric values of the enumerators are thus part
    // of the data format, and reordering them would change the meaning of existing plans. This
    // holds for the other casts from ReadByte below as well.
    FStatistikkontrolle = static_cast<TZETStatistikkontrolle>(AReader.ReadByte(QStringLiteral("StatisticsCheck")));
    FMinProDefaultStd = AReader.ReadSingle(QStringLiteral("MinProDefaultLessons"), 45.0f);
    FMinLKSchuelerAnzahl = AReader.ReadLongInt(QStringLiteral("MinLKStudentCount"), 5);
    FMaxLKSchuelerAnzahl = AReader.ReadLongInt(QStringLiteral("MaxLKStudentCount"), 25);
    FMinGKSchuelerAnzahl = AReader.ReadLongInt(QStringLiteral("MinGKStudentCount"), 5);
    FMaxGKSchuelerAnzahl = AReader.ReadLongInt(QStringLiteral("MaxGKStudentCount"), 25);
    FNonStandardKursartUpperCase = AReader.ReadBoolean(QStringLiteral("NonStandardCourseUpperCase"), true);
    FStandardKursartLowerCase = AReader.ReadBoolean(QStringLiteral("StandardCourseLowerCase"), true);
    FLKUnterrichtsart1 = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LKLessonType1"));
    FLKUnterrichtsart2 = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LKLessonType2"));
    FStandardUnterrichtsart = AReader.ReadDataObjectRefAs<TZETUnterrichtsart>(QStringLiteral("LessonType"));
    FStatistikWochenAnzahl = AReader.ReadSingle(QStringLiteral("StatisticsWeeksCount"));
    FStdAnzeige = static_cast<TZETStdAnzeige>(AReader.ReadByte(QStringLiteral("LessonsDisplay")));
    // The field is a single byte stored as a wider number; the cast narrows it again, and values
    // from 0 to 255 come back unchanged.
    FStundenplanAbschnitt = static_cast<uint8_t>(AReader.ReadSmallInt(QStringLiteral("PeriodSectionNr"), 0));
    FStundenplanID = AReader.ReadLongInt(QStringLiteral("TimetableID"), -1);
    FStundenplantitel = AReader.ReadString(QStringLiteral("TimetableTitle"), QString());
    FStundenplanvariante = AReader.ReadLongInt(QStringLiteral("TimetableVariant"), 0);
    FStundenplanZeitraumVon = AReader.ReadDate(QStringLiteral("TimetablePeriodFrom"), 0);
    FStundenplanZeitraumBis = AReader.ReadDate(QStringLiteral("TimetablePeriodTo"), 0);
    // The present layout is passed along, and the reader may return it or another object. In the
    // second case the owner is still a different one, so this object has to take it over;
    // otherwise FreeProperties would release a child that is recorded elsewhere.
    FTerminInhalte = AReader.ReadDataObjectAs<TZETTermininhalte>(QStringLiteral("LessonLayout"), FTerminInhalte);
    if (FTerminInhalte->Owner() != this)
        FTerminInhalte->SetOwner(this);
    FTerminfarbe = AReader.ReadLongInt(QStringLiteral("TimeColor"));
    FTerminfarbverlauf = AReader.ReadLongInt(QStringLiteral("TimeColorGradient"));
    FWochenende = static_cast<TZETDay>(AReader.ReadByte(QStringLiteral("Weekend")));
    FWochenstart = static_cast<TZETDay>(AReader.ReadByte(QStringLiteral("WeekStart")));
    FShowAlwaysTime = AReader.ReadBoolean(QStringLiteral("ShowAlwaysTime"), false);
    FTeacherPrivacy = AReader.ReadBoolean(QStringLiteral("TeacherPrivacy"), false);
    FStatistikArt = static_cast<TZETStatistikArt>(AReader.ReadByte(QStringLiteral("StatisticsType"), 0));
    // The number is looked at before it becomes an enumerator: 2 turns into paAll, other values
    // are converted as they are, and an absent element counts as 0.
    const uint8_t absences = AReader.ReadByte(QStringLiteral("ShowAbsences"), 0);
    // Older plans knew a third way of showing absences; it shows them all.
    FFehlgruendeAnzeigen = absences == 2 ? TZETFehlgruendeAnzeigen::paAll : static_cast<TZETFehlgruendeAnzeigen>(absences);
    FFehlgrundInCaption = AReader.ReadBoolean(QStringLiteral("ShowAbsenceReason"), false);
    FLineWrap = AReader.ReadBoolean(QStringLiteral("LineWrap"), false);
    FNullWocheEinmalige = AReader.ReadBoolean(QStringLiteral("ZeroWeekNonReocurring"), false);
    FZeigeAufsichten = AReader.ReadBoolean(QStringLiteral("ShowSupervisions"), false);
    // Without the element the field keeps its value, which is "W" in freshly initialised settings.
    FZeigeWochen = AReader.ReadString(QStringLiteral("WeekFmt"), FZeigeWochen);
    if (FormatAtLeast(this, WeekPrefixFormat))
        FWochenPrefix = AReader.ReadString(QStringLiteral("WeekPrefix"), FWochenPrefix);
    FZeigeBemerkung = AReader.ReadBoolean(QStringLiteral("ShowComment"), false);
    FZeigeLehrersymbole = AReader.ReadBoolean(QStringLiteral("ShowTeacherIcons"), false);
    // Handled like the layout above: the existing time frame goes in, and whatever comes back must
    // end up owned by this object. The result is used at once, so it may not be null.
    FZeitrahmen = AReader.ReadDataObjectAs<TZETZeitrahmen>(QStringLiteral("TimeFrame"), FZeitrahmen);
    if (FZeitrahmen->Owner() != this)
        FZeitrahmen->SetOwner(this);
    FStandardDauerRechnen = AReader.ReadBoolean(QStringLiteral("CalculateStandardLesson"), false);
    // This has to come after the stored names were assigned, because that assignment replaces the
    // whole list. A plan of format 6.0.123 with two names ends up with five; one of format 6.0.124
    // keeps its two. As the notification is still paused, the addition does not mark the plan as
    // changed.
    if (!FormatAtLeast(this, OriginalLabelsFormat)) {
        FBezeichnungen.Add(platform::ResStr(SOriginalLehrer));
        FBezeichnungen.Add(platform::ResStr(SOriginalFach));
        FBezeichnungen.Add(platform::ResStr(SOriginalRaum));
    }
}

// Stores the fields under the tags that ReadProperties looks for. Where a last argument is given
// it is the default that may be left out, and it must equal the reader's fallback for the same
// tag; changing one side alone would alter the meaning of plans already stored.
void TZETEinstellungen::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteBoolean(QStringLiteral("ReleaseChanges"), FAenderungenFreigeben);
    // The default here is true, unlike that of most switches, because the reader assumes true when
    // the element is absent. A false value is therefore the one that has to be stored.
    AWriter.WriteBoolean(QStringLiteral("AutoWeekfactor"), FAutomWochenfaktor, true);
    AWriter.WriteBoolean(QStringLiteral("NoChangeMessage"), FNoMessage);
    AWriter.WriteLongInt(QStringLiteral("PublishDaysScope"), FPublishDaysScope);
    AWriter.WriteStringArray(QStringLiteral("Comments"), FBemerkung.Lines());
    AWriter.WriteStringArray(QStringLiteral("Names"), FBezeichnungen.Lines());
    AWriter.WriteString(QStringLiteral("ALevelScript"), FFachwahlskript, QString());
    AWriter.WriteDate(QStringLiteral("ValidFrom"), FGueltigVon, 0);
    AWriter.WriteDate(QStringLiteral("ValidTo"), FGueltigBis, 0);
    AWriter.WriteString(QStringLiteral("LessonWeeks"), WeeksToString(FWochenAusgenommen));
    AWriter.WriteBoolean(QStringLiteral("TeacherValueFactors"), FLehrerWertFaktoren, false);
    AWriter.WriteLongInt(QStringLiteral("HalvikClient"), FHalvikMandant);
    AWriter.WriteLongInt(QStringLiteral("HalvikTimePeriod"), FHalvikZeitraum);
    AWriter.WriteShortInt(QStringLiteral("PlacesAfterDecimalPoint"), FNachkommastellen);
    AWriter.WriteByte(QStringLiteral("StatisticsCheck"), static_cast<uint8_t>(FStatistikkontrolle));
    AWriter.WriteSingle(QStringLiteral("MinProDefaultLessons"), FMinProDefaultStd, 45.0f);
    AWriter.WriteLongInt(QStringLiteral("MinLKStudentCount"), FMinLKSchuelerAnzahl);
    AWriter.WriteLongInt(QStringLiteral("MaxLKStudentCount"), FMaxLKSchuelerAnzahl);
    AWriter.WriteLongInt(QStringLiteral("MinGKStudentCount"), FMinGKSchuelerAnzahl);
    AWriter.WriteLongInt(QStringLiteral("MaxGKStudentCount"), FMaxGKSchuelerAnzahl);
    AWriter.WriteBoolean(QStringLiteral("NonStandardCourseUpperCase"), FNonStandardKursartUpperCase);
    AWriter.WriteBoolean(QStringLiteral("StandardCourseLowerCase"), FStandardKursartLowerCase);
    // Only a reference is written, as the lesson types are not part of the settings. The layout
    // and the time frame further down are owned and are written with their content.
    AWriter.WriteDataObjectRef(QStringLiteral("LKLessonType1"), FLKUnterrichtsart1);
    AWriter.WriteDataObjectRef(QStringLiteral("LKLessonType2"), FLKUnterrichtsart2);
    AWriter.WriteDataObjectRef(QStringLiteral("LessonType"), FStandardUnterrichtsart);
    AWriter.WriteSingle(QStringLiteral("StatisticsWeeksCount"), FStatistikWochenAnzahl);
    AWriter.WriteByte(QStringLiteral("LessonsDisplay"), static_cast<uint8_t>(FStdAnzeige));
    AWriter.WriteSmallInt(QStringLiteral("PeriodSectionNr"), FStundenplanAbschnitt, 0);
    AWriter.WriteLongInt(QStringLiteral("TimetableID"), FStundenplanID, -1);
    AWriter.WriteString(QStringLiteral("TimetableTitle"), FStundenplantitel, QString());
    AWriter.WriteLongInt(QStringLiteral("TimetableVariant"), FStundenplanvariante, 0);
    AWriter.WriteDate(QStringLiteral("TimetablePeriodFrom"), FStundenplanZeitraumVon, 0);
    AWriter.WriteDate(QStringLiteral("TimetablePeriodTo"), FStundenplanZeitraumBis, 0);
    AWriter.WriteDataObject(QStringLiteral("LessonLayout"), FTerminInhalte);
    AWriter.WriteLongInt(QStringLiteral("TimeColor"), FTerminfarbe);
    AWriter.WriteLongInt(QStringLiteral("TimeColorGradient"), FTerminfarbverlauf);
    AWriter.WriteByte(QStringLiteral("Weekend"), static_cast<uint8_t>(FWochenende));
    AWriter.WriteByte(QStringLiteral("WeekStart"), static_cast<uint8_t>(FWochenstart));
    AWriter.WriteBoolean(QStringLiteral("ShowAlwaysTime"), FShowAlwaysTime);
    AWriter.WriteBoolean(QStringLiteral("TeacherPrivacy"), FTeacherPrivacy);
    AWriter.WriteByte(QStringLiteral("StatisticsType"), static_cast<uint8_t>(FStatistikArt), 0);
    AWriter.WriteByte(QStringLiteral("ShowAbsences"), static_cast<uint8_t>(FFehlgruendeAnzeigen), 0);
    AWriter.WriteBoolean(QStringLiteral("ShowAbsenceReason"), FFehlgrundInCaption, false);
    AWriter.WriteBoolean(QStringLiteral("LineWrap"), FLineWrap, false);
    AWriter.WriteBoolean(QStringLiteral("ZeroWeekNonReocurring"), FNullWocheEinmalige, false);
    // False is the default although new settings start with true, so the starting value is written
    // out explicitly and survives a round trip through the reader.
    AWriter.WriteBoolean(QStringLiteral("ShowSupervisions"), FZeigeAufsichten, false);
    AWriter.WriteString(QStringLiteral("WeekFmt"), FZeigeWochen);
    AWriter.WriteString(QStringLiteral("WeekPrefix"), FWochenPrefix);
    AWriter.WriteBoolean(QStringLiteral("ShowComment"), FZeigeBemerkung, false);
    AWriter.WriteBoolean(QStringLiteral("ShowTeacherIcons"), FZeigeLehrersymbole, false);
    AWriter.WriteDataObject(QStringLiteral("TimeFrame"), FZeitrahmen);
    AWriter.WriteBoolean(QStringLiteral("CalculateStandardLesson"), FStandardDauerRechnen, false);
}

// ---------------------------------------------------------------------------
// TZETBesitzer

void TZETBesitzer::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETBesitzer*>(AnObject);
    if (!source)
        return;
    SetEmail(source->FEmail);
    SetHomepage(source->FHomepage);
    SetIdentifikation(source->FIdentifikation);
    SetLand(source->FLand);
    SetDisplayName(source->FDisplayName);
    SetName1(source->FName1);
    SetName2(source->FName2);
    SetName3(source->FName3);
    SetPLZ(source->FPLZ);
    SetRegion(source->FRegion);
    SetRemarks(source->FRemarks);
    SetDienststelle(source->FDienststelle);
    SetSchultyp(source->FSchultyp);
    SetStadt(source->FStadt);
    SetStrasse(source->FStrasse);
    SetLicense(source->FLicense);
    SetName(source->FName);
    SetSite(source->FSite);
    SetVerantwortlich(source->FVerantwortlich);
}

// Returns the fixed label for this kind of object. The text in FDisplayName is a stored field of
// the owner data and is not used here.
QString TZETBesitzer::GetDisplayName() const
{
    return platform::ResStr(SBesitzer);
}

void TZETBesitzer::InitProperties()
{
    TZETBasisObject::InitProperties();
    // The list holds addresses of the members, so the loop empties the fields themselves and not
    // copies. A new text field has to be added here and also in Assign, ExchangeContent,
    // ReadProperties and WriteProperties.
    for (QString* field : {&FEmail, &FHomepage, &FIdentifikation, &FLand, &FDisplayName, &FName1, &FName2, &FName3,
                           &FPLZ, &FRegion, &FRemarks, &FDienststelle, &FSchultyp, &FStadt, &FStrasse, &FLicense,
                           &FName, &FSite, &FVerantwortlich})
        field->clear();
}

// Plain texts without owned children, so swapping the fields completes the exchange; no ownership
// has to be moved as in the settings.
void TZETBesitzer::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    auto* other = ExchangePartner<TZETBesitzer>(AnOther);
    if (!other)
        return;
    TZETBasisObject::ExchangeContent(AnOther);
    std::swap(FEmail, other->FEmail);
    std::swap(FHomepage, other->FHomepage);
    std::swap(FIdentifikation, other->FIdentifikation);
    std::swap(FLand, other->FLand);
    std::swap(FDisplayName, other->FDisplayName);
    std::swap(FName1, other->FName1);
    std::swap(FName2, other->FName2);
    std::swap(FName3, other->FName3);
    std::swap(FPLZ, other->FPLZ);
    std::swap(FRegion, other->FRegion);
    std::swap(FRemarks, other->FRemarks);
    std::swap(FDienststelle, other->FDienststelle);
    std::swap(FSchultyp, other->FSchultyp);
    std::swap(FStadt, other->FStadt);
    std::swap(FStrasse, other->FStrasse);
    std::swap(FLicense, other->FLicense);
    std::swap(FName, other->FName);
    std::swap(FSite, other->FSite);
    std::swap(FVerantwortlich, other->FVerantwortlich);
}

void TZETBesitzer::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // One empty default for the whole method, matching the one in WriteProperties: an element that
    // was left out because its field was empty is read back as empty.
    const QString none;
    FEmail = AReader.ReadString(QStringLiteral("Email"), none);
    FHomepage = AReader.ReadString(QStringLiteral("Homepage"), none);
    FIdentifikation = AReader.ReadString(QStringLiteral("Identification"), none);
    FLand = AReader.ReadString(QStringLiteral("Country"), none);
    FDisplayName = AReader.ReadString(QStringLiteral("DName"), none);
    FName1 = AReader.ReadString(QStringLiteral("Name1"), none);
    FName2 = AReader.ReadString(QStringLiteral("Name2"), none);
    FName3 = AReader.ReadString(QStringLiteral("Name3"), none);
    FPLZ = AReader.ReadString(QStringLiteral("ZipCode"), none);
    FRegion = AReader.ReadString(QStringLiteral("Region"), none);
    FRemarks = AReader.ReadString(QStringLiteral("Remarks"), none);
    // Two elements carry the tag "Site", the first for the office number,
    // the second for the site; each is left out when empty. A tag read twice
    // gives its first element, which would put the office number into both
    // fields, so the site takes the last "Site" element: with both present
    // each field gets its own, and a single one fills both fields.
    FDienststelle = FormatAtLeast(this, DienststelleFormat) ? AReader.ReadString(QStringLiteral("Site"), none) : none;
    FSchultyp = AReader.ReadString(QStringLiteral("SchoolType"), none);
    FStadt = AReader.ReadString(QStringLiteral("City"), none);
    FStrasse = AReader.ReadString(QStringLiteral("Street"), none);
    FName = AReader.ReadString(QStringLiteral("Name"), none);
    // In a plan older than format 6.0.170 a single "Site" element with the text "North" leaves the
    // office number empty and gives "North" here.
    FSite = AReader.ReadLastString(QStringLiteral("Site"), none);
    FLicense = AReader.ReadString(QStringLiteral("License"), none);
    FVerantwortlich = AReader.ReadString(QStringLiteral("Responsible"), none);
}

void TZETBesitzer::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    const QString none;
    AWriter.WriteString(QStringLiteral("Email"), FEmail, none);
    AWriter.WriteString(QStringLiteral("Homepage"), FHomepage, none);
    AWriter.WriteString(QStringLiteral("Identification"), FIdentifikation, none);
    AWriter.WriteString(QStringLiteral("Country"), FLand, none);
    AWriter.WriteString(QStringLiteral("DName"), FDisplayName, none);
    AWriter.WriteString(QStringLiteral("Name1"), FName1, none);
    AWriter.WriteString(QStringLiteral("Name2"), FName2, none);
    AWriter.WriteString(QStringLiteral("Name3"), FName3, none);
    AWriter.WriteString(QStringLiteral("ZipCode"), FPLZ, none);
    AWriter.WriteString(QStringLiteral("Region"), FRegion, none);
    AWriter.WriteString(QStringLiteral("Remarks"), FRemarks, none);
    // The order of the two "Site" elements carries their meaning: the office number must be
    // written before the site. With "12" and "North" the reader takes "12" from the first element
    // and "North" from the last; swapping the two lines would exchange the fields on the next
    // read.
    AWriter.WriteString(QStringLiteral("Site"), FDienststelle, none);
    AWriter.WriteString(QStringLiteral("SchoolType"), FSchultyp, none);
    AWriter.WriteString(QStringLiteral("City"), FStadt, none);
    AWriter.WriteString(QStringLiteral("Street"), FStrasse, none);
    AWriter.WriteString(QStringLiteral("Name"), FName, none);
    AWriter.WriteString(QStringLiteral("Site"), FSite, none);
    AWriter.WriteString(QStringLiteral("License"), FLicense, none);
    AWriter.WriteString(QStringLiteral("Responsible"), FVerantwortlich, none);
}

// ---------------------------------------------------------------------------
// TZETTermininhalt

void TZETTermininhalt::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETTermininhalt*>(AnObject);
    if (!source)
        return;
    SetSchriftfarbe(source->FSchriftfarbe);
    SetSchriftstil(source->FSchriftstil);
}

// Shared by InitProperties and TZETEinstellungen::Clear. It writes the fields directly and reports
// no change, so it is meant for resets and not for edits by the user.
void TZETTermininhalt::ResetValues()
{
    FSchriftfarbe = 0;
    FSchriftstil = 0;
}

void TZETTermininhalt::InitProperties()
{
    TZETBasisObject::InitProperties();
    ResetValues();
}

// Both values are read without a fallback given here, and the writer likewise passes no default
// for them.
void TZETTermininhalt::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    FSchriftfarbe = AReader.ReadLongInt(QStringLiteral("LessonFontColor"));
    FSchriftstil = AReader.ReadByte(QStringLiteral("LessonFontStyle"));
}

void TZETTermininhalt::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteLongInt(QStringLiteral("LessonFontColor"), FSchriftfarbe);
    AWriter.WriteByte(QStringLiteral("LessonFontStyle"), FSchriftstil);
}

// ---------------------------------------------------------------------------
// TZETTermininhalte

namespace {

// The tags of the eleven entries, in declared order.
const char* const LayoutTags[] = {"Class", "Teacher", "Room",  "Subject", "Week",   "Event",
                                  "Block", "Period",  "Time", "Title",   "Comment"};

} // namespace

// The order is fixed by LayoutTags, because WriteProperties pairs both by index: position 3 is
// FFach with "Subject", position 5 is FVeranstaltung with "Event". Moving an entry on one side
// alone would store its font under a wrong tag. The vector holds copies of the pointers; the
// entries stay owned by the layout.
std::vector<TZETTermininhalt*> TZETTermininhalte::Entries() const
{
    return {FKlasse, FLehrer, FRaum, FFach, FWoche, FVeranstaltung, FBlock, FPeriode, FZeit, FTitel, FBemerkung};
}

// Copies the font values into the existing entry, so the entry keeps its identity and its owner. A
// missing entry, a missing source or the same object on both sides makes the call do nothing.
void TZETTermininhalte::CopyEntry(TZETTermininhalt* AnEntry, const TZETTermininhalt* Value)
{
    if (AnEntry && Value && AnEntry != Value)
        AnEntry->Assign(Value);
}

void TZETTermininhalte::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETTermininhalte*>(AnObject);
    if (!source || source == this)
        return;
    SetKlasse(source->FKlasse);
    SetLehrer(source->FLehrer);
    SetRaum(source->FRaum);
    SetFach(source->FFach);
    SetWoche(source->FWoche);
    SetVeranstaltung(source->FVeranstaltung);
    SetBlock(source->FBlock);
    SetPeriode(source->FPeriode);
    SetZeit(source->FZeit);
    SetTitel(source->FTitel);
    SetBemerkung(source->FBemerkung);
}

// Creates the entries with this layout as owner. They are there for as long as the layout is in
// use, so the methods that read and write them do without null tests.
void TZETTermininhalte::InitProperties()
{
    TZETBasisObject::InitProperties();
    FKlasse = NewDataObject<TZETTermininhalt>(this);
    FLehrer = NewDataObject<TZETTermininhalt>(this);
    FRaum = NewDataObject<TZETTermininhalt>(this);
    FFach = NewDataObject<TZETTermininhalt>(this);
    FWoche = NewDataObject<TZETTermininhalt>(this);
    FVeranstaltung = NewDataObject<TZETTermininhalt>(this);
    FBlock = NewDataObject<TZETTermininhalt>(this);
    FPeriode = NewDataObject<TZETTermininhalt>(this);
    FZeit = NewDataObject<TZETTermininhalt>(this);
    FTitel = NewDataObject<TZETTermininhalt>(this);
    FBemerkung = NewDataObject<TZETTermininhalt>(this);
}

// Releases the entries in the reverse order of their creation. The base class goes first here,
// whereas the settings free their children before calling it.
void TZETTermininhalte::FreeProperties()
{
    TZETBasisObject::FreeProperties();
    for (TZETTermininhalt** entry : {&FBemerkung, &FTitel, &FZeit, &FPeriode, &FBlock, &FVeranstaltung, &FWoche,
                                     &FFach, &FRaum, &FLehrer, &FKlasse}) {
        // The loop runs over the addresses of the members, so the null assigned afterwards reaches
        // the member itself and leaves no pointer to a released entry.
        Release(*entry);
        *entry = nullptr;
    }
}

void TZETTermininhalte::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // Addresses are needed here because the reader may return a different object that has to be
    // stored in the member; the vector from Entries() holds mere copies of the pointers. The order
    // has to match LayoutTags, as it does there.
    TZETTermininhalt** fields[] = {&FKlasse, &FLehrer, &FRaum, &FFach, &FWoche, &FVeranstaltung,
                                   &FBlock,  &FPeriode, &FZeit, &FTitel, &FBemerkung};
    for (size_t i = 0; i < std::size(fields); ++i) {
        // A reference to the member, so that the assignment on the next line replaces the entry in
        // the layout.
        TZETTermininhalt*& entry = *fields[i];
        entry = AReader.ReadDataObjectAs<TZETTermininhalt>(QString::fromLatin1(LayoutTags[i]), entry);
        // An entry that the reader supplied under another owner is taken over, so that it belongs
        // to the layout that will release it in FreeProperties.
        if (entry->Owner() != this)
            entry->SetOwner(this);
    }
}

void TZETTermininhalte::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    const std::vector<TZETTermininhalt*> entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        AWriter.WriteDataObject(QString::fromLatin1(LayoutTags[i]), entries[i]);
}

// ---------------------------------------------------------------------------
// TZETAutomatikparameter

void TZETAutomatikparameter::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETAutomatikparameter*>(AnObject);
    if (!source)
        return;
    SetAMUntil(source->FAMUntil);
    SetCountLehrerGapHoursUntil(source->FCountLehrerGapHoursUntil);
    SetMaxDaysParttimeKlassen(source->FMaxDaysParttimeKlassen);
    SetWatchParttimeClasses(source->FWatchParttimeClasses);
    SetKeepTwoHourLessons(source->FKeepTwoHourLessons);
    SetPriorityNot23HoursSaturdayMonday(source->FPriorityNot23HoursSaturdayMonday);
    SetPriorityOneHourLessonsNotSaturday(source->FPriorityOneHourLessonsNotSaturday);
    SetPriorityClassGaps(source->FPriorityClassGaps);
    SetPriorityTeacherGaps(source->FPriorityTeacherGaps);
    SetPriorityAvoidManyHourLessonsPM(source->FPriorityAvoidManyHourLessonsPM);
    SetPriorityAvoidManyLessonsAtDay(source->FPriorityAvoidManyLessonsAtDay);
    SetPriorityAvoidLessonsAtSameHour(source->FPriorityAvoidLessonsAtSameHour);
    SetPriorityTwoHourLessonsNotSaturday(source->FPriorityTwoHourLessonsNotSaturday);
    SetPriorityManyHourLessonsNotNextDay(source->FPriorityManyHourLessonsNotNextDay);
    SetPriorityOneHourLessonNotAt6Pos(source->FPriorityOneHourLessonNotAt6Pos);
}

QString TZETAutomatikparameter::GetDisplayName() const
{
    return platform::ResStr(SAutomatikparameter);
}

// These are the values of a newly created object. Some differ from those assumed for an absent
// element: FMaxDaysParttimeKlassen starts at 0, but a missing element is read as 2. The same goes
// for FPriorityAvoidManyLessonsAtDay with 9 and FPriorityAvoidLessonsAtSameHour with 7.
void TZETAutomatikparameter::InitProperties()
{
    TZETBasisObject::InitProperties();
    FCountLehrerGapHoursUntil = DefaultUntil;
    FAMUntil = DefaultUntil;
    FMaxDaysParttimeKlassen = 0;
    FWatchParttimeClasses = false;
    FPriorityClassGaps = 8;
    FPriorityTeacherGaps = 0;
    FPriorityAvoidManyHourLessonsPM = 0;
    FPriorityAvoidManyLessonsAtDay = 0;
    FPriorityManyHourLessonsNotNextDay = 0;
    FPriorityAvoidLessonsAtSameHour = 0;
    FPriorityOneHourLessonsNotSaturday = 0;
    FPriorityTwoHourLessonsNotSaturday = 0;
    FPriorityNot23HoursSaturdayMonday = 0;
    FPriorityOneHourLessonNotAt6Pos = 0;
    FKeepTwoHourLessons = false;
}

namespace {

// The priorities and counts are bytes written as 32-bit numbers.
uint8_t ReadBytePriority(TMarletDataObjectReader& AReader, const char* ATag, uint8_t ADefault)
{
    // ADefault is the result for a missing element. The cast brings the number back to a byte,
    // which preserves values from 0 to 255, the range that WriteBytePriority can produce.
    return static_cast<uint8_t>(AReader.ReadLongInt(QString::fromLatin1(ATag), ADefault));
}

void WriteBytePriority(TMarletDataObjectWriter& AWriter, const char* ATag, uint8_t AValue, uint8_t ADefault)
{
    // ADefault must be the one given to ReadBytePriority for the same tag. With a default of 8, a
    // class gap priority of 8 may be left out and is read as 8 again, while 0 has to be stored to
    // be kept.
    AWriter.WriteLongInt(QString::fromLatin1(ATag), AValue, ADefault);
}

} // namespace

// Swaps the plain values between two parameter objects. There are no owned children here, so the
// exchange is complete without moving any ownership.
void TZETAutomatikparameter::ExchangeContent(TMarletDataAbstractObject& AnOther)
{
    auto* other = ExchangePartner<TZETAutomatikparameter>(AnOther);
    if (!other)
        return;
    TZETBasisObject::ExchangeContent(AnOther);
    std::swap(FCountLehrerGapHoursUntil, other->FCountLehrerGapHoursUntil);
    std::swap(FAMUntil, other->FAMUntil);
    std::swap(FMaxDaysParttimeKlassen, other->FMaxDaysParttimeKlassen);
    std::swap(FWatchParttimeClasses, other->FWatchParttimeClasses);
    std::swap(FPriorityClassGaps, other->FPriorityClassGaps);
    std::swap(FPriorityTeacherGaps, other->FPriorityTeacherGaps);
    std::swap(FPriorityAvoidManyHourLessonsPM, other->FPriorityAvoidManyHourLessonsPM);
    std::swap(FPriorityAvoidManyLessonsAtDay, other->FPriorityAvoidManyLessonsAtDay);
    std::swap(FPriorityManyHourLessonsNotNextDay, other->FPriorityManyHourLessonsNotNextDay);
    std::swap(FPriorityAvoidLessonsAtSameHour, other->FPriorityAvoidLessonsAtSameHour);
    std::swap(FPriorityOneHourLessonsNotSaturday, other->FPriorityOneHourLessonsNotSaturday);
    std::swap(FPriorityTwoHourLessonsNotSaturday, other->FPriorityTwoHourLessonsNotSaturday);
    std::swap(FPriorityNot23HoursSaturdayMonday, other->FPriorityNot23HoursSaturdayMonday);
    std::swap(FPriorityOneHourLessonNotAt6Pos, other->FPriorityOneHourLessonNotAt6Pos);
    std::swap(FKeepTwoHourLessons, other->FKeepTwoHourLessons);
}

void TZETAutomatikparameter::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
    // The times are stored as date-times on day 0 ("1899-12-30T13:00:00.000Z").
    FAMUntil = AReader.ReadDateTime(QStringLiteral("AMUntil"), DefaultUntil);
    FCountLehrerGapHoursUntil = AReader.ReadDateTime(QStringLiteral("CountTeacherGapHoursUntil"), DefaultUntil);
    // The fallback is 2 and not the 0 of InitProperties, since 2 is the value the writer treats as
    // default. A stored 0 and an absent element therefore mean different things.
    FMaxDaysParttimeKlassen = ReadBytePriority(AReader, "MaxDaysParttimeClasses", 2);
    FWatchParttimeClasses = AReader.ReadBoolean(QStringLiteral("WatchParttimeClasses"), false);
    FKeepTwoHourLessons = AReader.ReadBoolean(QStringLiteral("KeepTwoHourLessons"), false);
    FPriorityNot23HoursSaturdayMonday = ReadBytePriority(AReader, "PriorityNot23HoursSaturdayMonday", 0);
    FPriorityOneHourLessonsNotSaturday = ReadBytePriority(AReader, "PriorityOneHourLessonsNotSaturday", 0);
    FPriorityClassGaps = ReadBytePriority(AReader, "PriorityClassGaps", 8);
    FPriorityTeacherGaps = ReadBytePriority(AReader, "PriorityTeacherGaps", 0);
    FPriorityAvoidManyHourLessonsPM = ReadBytePriority(AReader, "PriorityAvoidManyHourLessonsPM", 0);
    // The fallback 9, like the 7 on the next line, belongs to the data format. Aligning it with
    // the 0 from InitProperties would silently change the priorities of plans in which the element
    // was left out.
    FPriorityAvoidManyLessonsAtDay = ReadBytePriority(AReader, "PriorityAvoidManyLessonsAtDay", 9);
    FPriorityAvoidLessonsAtSameHour = ReadBytePriority(AReader, "PriorityAvoidLessonsAtSameHour", 7);
    FPriorityTwoHourLessonsNotSaturday = ReadBytePriority(AReader, "PriorityTwoHourLessonsNotSaturday", 0);
    FPriorityManyHourLessonsNotNextDay = ReadBytePriority(AReader, "PriorityManyHourLessonsNotNextDay", 0);
    FPriorityOneHourLessonNotAt6Pos = ReadBytePriority(AReader, "PriorityOneHourLessonNotAt6Pos", 0);
}

// Mirrors ReadProperties tag by tag with the same defaults. A new object differs from three of
// them, namely 2, 9 and 7, so its zeros are written explicitly and come back as zeros.
void TZETAutomatikparameter::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
    AWriter.WriteDateTime(QStringLiteral("AMUntil"), FAMUntil, DefaultUntil);
    AWriter.WriteDateTime(QStringLiteral("CountTeacherGapHoursUntil"), FCountLehrerGapHoursUntil, DefaultUntil);
    WriteBytePriority(AWriter, "MaxDaysParttimeClasses", FMaxDaysParttimeKlassen, 2);
    AWriter.WriteBoolean(QStringLiteral("WatchParttimeClasses"), FWatchParttimeClasses, false);
    AWriter.WriteBoolean(QStringLiteral("KeepTwoHourLessons"), FKeepTwoHourLessons, false);
    WriteBytePriority(AWriter, "PriorityNot23HoursSaturdayMonday", FPriorityNot23HoursSaturdayMonday, 0);
    WriteBytePriority(AWriter, "PriorityOneHourLessonsNotSaturday", FPriorityOneHourLessonsNotSaturday, 0);
    WriteBytePriority(AWriter, "PriorityClassGaps", FPriorityClassGaps, 8);
    WriteBytePriority(AWriter, "PriorityTeacherGaps", FPriorityTeacherGaps, 0);
    WriteBytePriority(AWriter, "PriorityAvoidManyHourLessonsPM", FPriorityAvoidManyHourLessonsPM, 0);
    WriteBytePriority(AWriter, "PriorityAvoidManyLessonsAtDay", FPriorityAvoidManyLessonsAtDay, 9);
    WriteBytePriority(AWriter, "PriorityAvoidLessonsAtSameHour", FPriorityAvoidLessonsAtSameHour, 7);
    WriteBytePriority(AWriter, "PriorityTwoHourLessonsNotSaturday", FPriorityTwoHourLessonsNotSaturday, 0);
    WriteBytePriority(AWriter, "PriorityManyHourLessonsNotNextDay", FPriorityManyHourLessonsNotNextDay, 0);
    WriteBytePriority(AWriter, "PriorityOneHourLessonNotAt6Pos", FPriorityOneHourLessonNotAt6Pos, 0);
}
