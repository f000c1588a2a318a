/*
 * Declares five data classes that load and save themselves through a reader and a writer, and a
 * list of text lines that reports its own edits. Simple values change through ZETSetField, which
 * gets the owning object along with the field, while the text lists, the lesson layout and the
 * time frame are parts of the settings whose contents are copied in. The layout in turn holds its
 * own entries of colour and style. Constructors are protected and leave the parts held by pointer
 * null, so an object has to be set up after construction before those parts can be used.
 */
#pragma once
// Plan settings, owner record, lesson layout and automatic-mode parameters.
//
// The settings and the owner are single objects of the plan, read into the
// instances the plan already holds; the lesson layout and the main time
// frame belong to the settings.
#include <QStringList>

#include <functional>
#include <vector>

#include "plan/uPlandaten_Basis.h"
#include "plan/uDateTime.h"

// The settings' enumerations, stored as bytes. A stored value outside the
// named ones is kept as it is, so that a plan reads and writes unchanged.
enum class TZETStatistikkontrolle : uint8_t { skStandard = 0, skRLP = 1 };
// The fixed underlying type makes each byte from 0 to 255 a valid value of the enumeration, so
// holding a stored 7 is well defined. A switch over such a value therefore needs a branch for
// numbers without a name.
enum class TZETStdAnzeige : uint8_t { dtStdPos = 0, dtZeit = 1, dtStdPosUndZeit = 2 };
// The numbers are part of the stored plan: renumbering the names would give existing plans another
// kind of statistics, so a new name takes an unused number.
enum class TZETStatistikArt : uint8_t { saTagesbezogen = 0, saWochenbezogen = 1, saFaktorbezogen = 2 };
// A test for paAbsent and a test for paAll treat an unnamed value differently, so code that
// branches here decides with its choice of test what such a value does.
enum class TZETFehlgruendeAnzeigen : uint8_t { paAll = 0, paAbsent = 1 };

// The lines of a text the settings own. Every change of the lines calls
// OnChange, so that an edit of the list marks its owner as changed.
class TZETStringList
{
public:
    // Copying a whole TZETStringList copies this function too, and edits of the copy would then
    // report to the first owner. Take over the lines with Assign instead, which leaves the
    // function where it is.
    std::function<void()> OnChange;

    // A reference to the live list and not a snapshot, so it shows the next edit as well. A caller
    // that loops over the lines while editing them takes a QStringList copy first; the copy shares
    // its data until one side is written.
    const QStringList& Lines() const { return FLines; }
    // The lines change places with AnOther's, without notification; each
    // keeps its OnChange.
    void ExchangeLines(TZETStringList& AnOther) { FLines.swap(AnOther.FLines); }
    // Narrowed to the 32-bit index that the other methods take; valid indices run from 0 to
    // Count() - 1, and an empty list has none.
    int32_t Count() const { return int32_t(FLines.size()); }
    // Index has to lie within 0 and Count() - 1, since QStringList::at checks it by assertion at
    // most and not in release builds. The reference holds only until the list changes.
    const QString& Strings(int32_t Index) const { return FLines.at(Index); }
    // Lines() hands out a const list, so a single line is replaced through here, where the owner
    // is told of it.
    void SetStrings(int32_t Index, const QString& Value);
    // The lines, each followed by a line break.
    QString Text() const;
    void Add(const QString& Line);
    void Insert(int32_t Index, const QString& Line);
    void Delete(int32_t Index);
    void Clear();
    // Gives the list the lines (one change for the whole list).
    void Assign(const QStringList& ALines);

private:
    // A new method that edits FLines has to call this, or the owner misses the edit. ExchangeLines
    // is the exception, because it works without notification.
    void Changed();

    QStringList FLines;
};

// Each option is a field with a new plan's value as its initialiser. A new option also has to be
// carried through ResetValues, Assign, ReadProperties, WriteProperties and ExchangeContent; left
// out of one of them, it would be lost on that path without any message from the compiler.
class TZETEinstellungen : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETEinstellungen, TZETBasisObject, "Settings")
public:
    // Gives out the settings' own list for editing in place; the edits are reported by the list's
    // OnChange and not by ZETSetField. The pointer is never null, as the list is a direct member,
    // and it is good for as long as the settings exist.
    TZETStringList* Bemerkung() { return &FBemerkung; }
    // Chosen for const settings: the lines can be read, but the editing methods, which are not
    // const, cannot be called.
    const TZETStringList* Bemerkung() const { return &FBemerkung; }
    // Takes plain lines and not a TZETStringList, so the OnChange of another list cannot come
    // along with them. To copy from other settings, pass the Lines() of their list.
    void SetBemerkung(const QStringList& Value);
    TZETStringList* Bezeichnungen() { return &FBezeichnungen; }
    const TZETStringList* Bezeichnungen() const { return &FBezeichnungen; }
    void SetBezeichnungen(const QStringList& Value);
    const QString& Fachwahlskript() const { return FFachwahlskript; }
    // The simple options below share this form: ZETSetField gets the settings besides the field
    // and the new value, so that the change can be tied to its owner. Writing a field directly
    // skips that step, which is what Clear is meant to do and ordinary edits are not.
    void SetFachwahlskript(const QString& Value) { ZETSetField(this, FFachwahlskript, Value); }
    bool AenderungenFreigeben() const { return FAenderungenFreigeben; }
    void SetAenderungenFreigeben(bool Value) { ZETSetField(this, FAenderungenFreigeben, Value); }
    int32_t PublishDaysScope() const { return FPublishDaysScope; }
    void SetPublishDaysScope(int32_t Value) { ZETSetField(this, FPublishDaysScope, Value); }
    TZETDate GueltigVon() const { return FGueltigVon; }
    // Each end of the period is set by itself. While both are being moved, the start can lie
    // behind the end for a moment, so the pair should be read only after both calls.
    void SetGueltigVon(TZETDate Value) { ZETSetField(this, FGueltigVon, Value); }
    TZETDate GueltigBis() const { return FGueltigBis; }
    void SetGueltigBis(TZETDate Value) { ZETSetField(this, FGueltigBis, Value); }
    bool LehrerWertFaktoren() const { return FLehrerWertFaktoren; }
    void SetLehrerWertFaktoren(bool Value) { ZETSetField(this, FLehrerWertFaktoren, Value); }
    int32_t HalvikMandant() const { return FHalvikMandant; }
    void SetHalvikMandant(int32_t Value) { ZETSetField(this, FHalvikMandant, Value); }
    int32_t HalvikZeitraum() const { return FHalvikZeitraum; }
    void SetHalvikZeitraum(int32_t Value) { ZETSetField(this, FHalvikZeitraum, Value); }
    bool StandardDauerRechnen() const { return FStandardDauerRechnen; }
    void SetStandardDauerRechnen(bool Value) { ZETSetField(this, FStandardDauerRechnen, Value); }
    float MinProDefaultStd() const { return FMinProDefaultStd; }
    void SetMinProDefaultStd(float Value) { ZETSetField(this, FMinProDefaultStd, Value); }
    int32_t MinLKSchuelerAnzahl() const { return FMinLKSchuelerAnzahl; }
    void SetMinLKSchuelerAnzahl(int32_t Value) { ZETSetField(this, FMinLKSchuelerAnzahl, Value); }
    int32_t MaxLKSchuelerAnzahl() const { return FMaxLKSchuelerAnzahl; }
    void SetMaxLKSchuelerAnzahl(int32_t Value) { ZETSetField(this, FMaxLKSchuelerAnzahl, Value); }
    int32_t MinGKSchuelerAnzahl() const { return FMinGKSchuelerAnzahl; }
    void SetMinGKSchuelerAnzahl(int32_t Value) { ZETSetField(this, FMinGKSchuelerAnzahl, Value); }
    int32_t MaxGKSchuelerAnzahl() const { return FMaxGKSchuelerAnzahl; }
    void SetMaxGKSchuelerAnzahl(int32_t Value) { ZETSetField(this, FMaxGKSchuelerAnzahl, Value); }
    int8_t Nachkommastellen() const { return FNachkommastellen; }
    // The signed byte holds -128 to 127. An int argument beyond that is narrowed before it
    // arrives, so 200 would come in as -56; a caller with a wider number checks its range first.
    void SetNachkommastellen(int8_t Value) { ZETSetField(this, FNachkommastellen, Value); }
    bool NonStandardKursartUpperCase() const { return FNonStandardKursartUpperCase; }
    void SetNonStandardKursartUpperCase(bool Value) { ZETSetField(this, FNonStandardKursartUpperCase, Value); }
    bool StandardKursartLowerCase() const { return FStandardKursartLowerCase; }
    void SetStandardKursartLowerCase(bool Value) { ZETSetField(this, FStandardKursartLowerCase, Value); }
    TZETStatistikkontrolle Statistikkontrolle() const { return FStatistikkontrolle; }
    void SetStatistikkontrolle(TZETStatistikkontrolle Value) { ZETSetField(this, FStatistikkontrolle, Value); }
    float StatistikWochenAnzahl() const { return FStatistikWochenAnzahl; }
    void SetStatistikWochenAnzahl(float Value) { ZETSetField(this, FStatistikWochenAnzahl, Value); }
    TZETStatistikArt StatistikArt() const { return FStatistikArt; }
    void SetStatistikArt(TZETStatistikArt Value) { ZETSetField(this, FStatistikArt, Value); }
    TZETStdAnzeige StdAnzeige() const { return FStdAnzeige; }
    void SetStdAnzeige(TZETStdAnzeige Value) { ZETSetField(this, FStdAnzeige, Value); }
    TZETUnterrichtsart* LKUnterrichtsart1() const { return FLKUnterrichtsart1; }
    // Stores the pointer itself, in contrast to SetTerminInhalte, which copies. The object
    // referred to lives elsewhere in the plan, so the reference has to be cleared before that
    // object is freed; null means that none is chosen. The same holds for the two setters that
    // follow.
    void SetLKUnterrichtsart1(TZETUnterrichtsart* Value) { ZETSetField(this, FLKUnterrichtsart1, Value); }
    TZETUnterrichtsart* LKUnterrichtsart2() const { return FLKUnterrichtsart2; }
    void SetLKUnterrichtsart2(TZETUnterrichtsart* Value) { ZETSetField(this, FLKUnterrichtsart2, Value); }
    TZETUnterrichtsart* StandardUnterrichtsart() const { return FStandardUnterrichtsart; }
    void SetStandardUnterrichtsart(TZETUnterrichtsart* Value) { ZETSetField(this, FStandardUnterrichtsart, Value); }
    uint8_t StundenplanAbschnitt() const { return FStundenplanAbschnitt; }
    void SetStundenplanAbschnitt(uint8_t Value) { ZETSetField(this, FStundenplanAbschnitt, Value); }
    int32_t StundenplanID() const { return FStundenplanID; }
    void SetStundenplanID(int32_t Value) { ZETSetField(this, FStundenplanID, Value); }
    const QString& Stundenplantitel() const { return FStundenplantitel; }
    void SetStundenplantitel(const QString& Value) { ZETSetField(this, FStundenplantitel, Value); }
    int32_t Stundenplanvariante() const { return FStundenplanvariante; }
    void SetStundenplanvariante(int32_t Value) { ZETSetField(this, FStundenplanvariante, Value); }
    TZETDate StundenplanZeitraumVon() const { return FStundenplanZeitraumVon; }
    void SetStundenplanZeitraumVon(TZETDate Value) { ZETSetField(this, FStundenplanZeitraumVon, Value); }
    TZETDate StundenplanZeitraumBis() const { return FStundenplanZeitraumBis; }
    void SetStundenplanZeitraumBis(TZETDate Value) { ZETSetField(this, FStundenplanZeitraumBis, Value); }
    int32_t Terminfarbe() const { return FTerminfarbe; }
    void SetTerminfarbe(int32_t Value) { ZETSetField(this, FTerminfarbe, Value); }
    int32_t Terminfarbverlauf() const { return FTerminfarbverlauf; }
    void SetTerminfarbverlauf(int32_t Value) { ZETSetField(this, FTerminfarbverlauf, Value); }
    // The settings keep their own layout; the setter copies the given one into it.
    TZETTermininhalte* TerminInhalte() const { return FTerminInhalte; }
    // The given layout is only read and stays with the caller, who may change or free it
    // afterwards without touching the settings.
    void SetTerminInhalte(const TZETTermininhalte* Value);
    TZETWeeks WochenAusgenommen() const { return FWochenAusgenommen; }
    void SetWochenAusgenommen(const TZETWeeks& Value) { ZETSetField(this, FWochenAusgenommen, Value); }
    TZETDay Wochenende() const { return FWochenende; }
    void SetWochenende(TZETDay Value) { ZETSetField(this, FWochenende, Value); }
    TZETDay Wochenstart() const { return FWochenstart; }
    void SetWochenstart(TZETDay Value) { ZETSetField(this, FWochenstart, Value); }
    bool ZeigeAufsichten() const { return FZeigeAufsichten; }
    void SetZeigeAufsichten(bool Value) { ZETSetField(this, FZeigeAufsichten, Value); }
    const QString& ZeigeWochen() const { return FZeigeWochen; }
    void SetZeigeWochen(const QString& Value) { ZETSetField(this, FZeigeWochen, Value); }
    const QString& WochenPrefix() const { return FWochenPrefix; }
    void SetWochenPrefix(const QString& Value) { ZETSetField(this, FWochenPrefix, Value); }
    bool ZeigeBemerkung() const { return FZeigeBemerkung; }
    void SetZeigeBemerkung(bool Value) { ZETSetField(this, FZeigeBemerkung, Value); }
    bool ZeigeLehrersymbole() const { return FZeigeLehrersymbole; }
    void SetZeigeLehrersymbole(bool Value) { ZETSetField(this, FZeigeLehrersymbole, Value); }
    bool LineWrap() const { return FLineWrap; }
    void SetLineWrap(bool Value) { ZETSetField(this, FLineWrap, Value); }
    bool NullWocheEinmalige() const { return FNullWocheEinmalige; }
    void SetNullWocheEinmalige(bool Value) { ZETSetField(this, FNullWocheEinmalige, Value); }
    TZETFehlgruendeAnzeigen FehlgruendeAnzeigen() const { return FFehlgruendeAnzeigen; }
    void SetFehlgruendeAnzeigen(TZETFehlgruendeAnzeigen Value) { ZETSetField(this, FFehlgruendeAnzeigen, Value); }
    bool FehlgrundInCaption() const { return FFehlgrundInCaption; }
    void SetFehlgrundInCaption(bool Value) { ZETSetField(this, FFehlgrundInCaption, Value); }
    bool ShowAlwaysTime() const { return FShowAlwaysTime; }
    void SetShowAlwaysTime(bool Value) { ZETSetField(this, FShowAlwaysTime, Value); }
    bool TeacherPrivacy() const { return FTeacherPrivacy; }
    void SetTeacherPrivacy(bool Value) { ZETSetField(this, FTeacherPrivacy, Value); }
    bool NoMessage() const { return FNoMessage; }
    void SetNoMessage(bool Value) { ZETSetField(this, FNoMessage, Value); }
    bool AutomWochenfaktor() const { return FAutomWochenfaktor; }
    void SetAutomWochenfaktor(bool Value) { ZETSetField(this, FAutomWochenfaktor, Value); }
    // The plan's main time frame; the setter copies the given one into it.
    TZETZeitrahmen* Zeitrahmen() const { return FZeitrahmen; }
    // As the contents go into the existing object, a pointer obtained from Zeitrahmen() earlier
    // shows the new contents after this call.
    void SetZeitrahmen(const TZETZeitrahmen* Value);

    // Gives the fields a new plan's values again (the plan reset), without
    // setters and change records.
    void Clear();

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    // The layout and the time frame are held by raw pointers, which C++ does not free together
    // with the object that holds them, so they need an explicit release.
    void FreeProperties() override;
    // Names and defaults have to agree with those in WriteProperties. If the two sides used
    // different defaults, an option could come back from a file with another value than it was
    // saved with.
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

protected:
    // Runs the field initialisers and nothing else: afterwards the layout and the time frame are
    // still null and the text lists have no OnChange. Being protected, it also keeps other code
    // from declaring settings as a plain variable, which would lack that set-up.
    TZETEinstellungen() = default;

private:
    // Has to give the same values as the field initialisers below. The two are written separately,
    // so a default changed in one place only would make a reset plan differ from a newly made one.
    void ResetValues();

    TZETStringList FBemerkung;
    TZETStringList FBezeichnungen;
    QString FFachwahlskript;
    bool FAenderungenFreigeben = false;
    int32_t FPublishDaysScope = 0;
    TZETDate FGueltigVon = 0;
    TZETDate FGueltigBis = 0;
    bool FLehrerWertFaktoren = false;
    int32_t FHalvikMandant = 0;
    int32_t FHalvikZeitraum = 0;
    bool FStandardDauerRechnen = false;
    float FMinProDefaultStd = 45.0f;
    // The lower and upper limits are independent fields, here 5 and 25 for both pairs. A caller
    // that raises a lower limit to 30 has to raise its upper limit as well, since neither setter
    // looks at the other field.
    int32_t FMinLKSchuelerAnzahl = 5;
    int32_t FMaxLKSchuelerAnzahl = 25;
    int32_t FMinGKSchuelerAnzahl = 5;
    int32_t FMaxGKSchuelerAnzahl = 25;
    int8_t FNachkommastellen = 0;
    bool FNonStandardKursartUpperCase = true;
    bool FStandardKursartLowerCase = true;
    TZETStatistikkontrolle FStatistikkontrolle = TZETStatistikkontrolle::skStandard;
    float FStatistikWochenAnzahl = 1.0f;
    TZETStatistikArt FStatistikArt = TZETStatistikArt::saTagesbezogen;
    TZETStdAnzeige FStdAnzeige = TZETStdAnzeige::dtStdPosUndZeit;
    TZETUnterrichtsart* FLKUnterrichtsart1 = nullptr;
    TZETUnterrichtsart* FLKUnterrichtsart2 = nullptr;
    TZETUnterrichtsart* FStandardUnterrichtsart = nullptr;
    uint8_t FStundenplanAbschnitt = 0;
    // Starts at -1, so a comparison with 0 does not recognise the value of a new plan.
    int32_t FStundenplanID = -1;
    QString FStundenplantitel;
    int32_t FStundenplanvariante = 0;
    TZETDate FStundenplanZeitraumVon = 0;
    TZETDate FStundenplanZeitraumBis = 0;
    int32_t FTerminfarbe = 0;
    int32_t FTerminfarbverlauf = 0;
    TZETTermininhalte* FTerminInhalte = nullptr;
    // The set starts full and not empty: a new plan has lessons in weeks 1 to 56 and each of them
    // has its bit set, so emptying the set would not restore a new plan's value. The function is
    // declared further down, which works because C++ evaluates member initialisers as if the class
    // were complete.
    TZETWeeks FWochenAusgenommen = AllLessonWeeks();
    // Together with FWochenstart this bounds the week as Monday to Friday in a new plan. It names
    // the last day belonging to that week and not the free days after it.
    TZETDay FWochenende = TZETDay::zetFriday;
    TZETDay FWochenstart = TZETDay::zetMonday;
    bool FZeigeAufsichten = true;
    // A text, in contrast to the flags FZeigeAufsichten and FZeigeBemerkung, so it cannot be
    // tested like them with a plain condition.
    QString FZeigeWochen = QStringLiteral("W");
    // The placeholder is %s and not Qt's %1, so QString::arg would not fill it. With 12 put in its
    // place the text reads [KW 12].
    QString FWochenPrefix = QStringLiteral("[KW %s]");
    bool FZeigeBemerkung = false;
    bool FZeigeLehrersymbole = true;
    bool FLineWrap = false;
    bool FNullWocheEinmalige = false;
    TZETFehlgruendeAnzeigen FFehlgruendeAnzeigen = TZETFehlgruendeAnzeigen::paAll;
    bool FFehlgrundInCaption = false;
    bool FShowAlwaysTime = false;
    bool FTeacherPrivacy = false;
    bool FNoMessage = false;
    bool FAutomWochenfaktor = true;
    TZETZeitrahmen* FZeitrahmen = nullptr;

public:
    // Weeks 1 to 56: a new plan has lessons in every week.
    static constexpr TZETWeeks AllLessonWeeks()
    {
        // The second term, 2 to the power of 57 minus 1, sets bits 0 to 56, and the first takes
        // bit 0 away, which leaves the 56 bits 1 to 56 with the bit number equal to the week
        // number. The ones are cast to 64 bits before shifting, because shifting a 32-bit int by
        // 57 is undefined. Moving the last week means changing 57, which is one more than the
        // highest week.
        return TZETWeeks::FromBits(~uint64_t(1) & ((uint64_t(1) << 57) - 1));
    }
};

// Made up of texts only, none of which depends on another or is checked for its form by the
// setters here. Since no part is held by pointer, the class needs no FreeProperties of its own.
class TZETBesitzer : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETBesitzer, TZETBasisObject, "Owner")
public:
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& Value) { ZETSetField(this, FEmail, Value); }
    const QString& Homepage() const { return FHomepage; }
    void SetHomepage(const QString& Value) { ZETSetField(this, FHomepage, Value); }
    const QString& Identifikation() const { return FIdentifikation; }
    void SetIdentifikation(const QString& Value) { ZETSetField(this, FIdentifikation, Value); }
    const QString& Land() const { return FLand; }
    void SetLand(const QString& Value) { ZETSetField(this, FLand, Value); }
    // A stored text like the others, not to be confused with GetDisplayName(), the virtual method
    // by which the data classes name themselves. Setting one is no override of the other.
    const QString& DisplayName() const { return FDisplayName; }
    void SetDisplayName(const QString& Value) { ZETSetField(this, FDisplayName, Value); }
    const QString& Name1() const { return FName1; }
    void SetName1(const QString& Value) { ZETSetField(this, FName1, Value); }
    const QString& Name2() const { return FName2; }
    void SetName2(const QString& Value) { ZETSetField(this, FName2, Value); }
    const QString& Name3() const { return FName3; }
    void SetName3(const QString& Value) { ZETSetField(this, FName3, Value); }
    const QString& PLZ() const { return FPLZ; }
    void SetPLZ(const QString& Value) { ZETSetField(this, FPLZ, Value); }
    const QString& Region() const { return FRegion; }
    void SetRegion(const QString& Value) { ZETSetField(this, FRegion, Value); }
    const QString& Remarks() const { return FRemarks; }
    void SetRemarks(const QString& Value) { ZETSetField(this, FRemarks, Value); }
    const QString& Dienststelle() const { return FDienststelle; }
    void SetDienststelle(const QString& Value) { ZETSetField(this, FDienststelle, Value); }
    const QString& Schultyp() const { return FSchultyp; }
    void SetSchultyp(const QString& Value) { ZETSetField(this, FSchultyp, Value); }
    const QString& Stadt() const { return FStadt; }
    void SetStadt(const QString& Value) { ZETSetField(this, FStadt, Value); }
    const QString& Strasse() const { return FStrasse; }
    void SetStrasse(const QString& Value) { ZETSetField(this, FStrasse, Value); }
    const QString& License() const { return FLicense; }
    void SetLicense(const QString& Value) { ZETSetField(this, FLicense, Value); }
    const QString& Name() const { return FName; }
    // Name and the three numbered names are four separate fields; setting this one leaves the
    // others as they are.
    void SetName(const QString& Value) { ZETSetField(this, FName, Value); }
    const QString& Site() const { return FSite; }
    void SetSite(const QString& Value) { ZETSetField(this, FSite, Value); }
    const QString& Verantwortlich() const { return FVerantwortlich; }
    void SetVerantwortlich(const QString& Value) { ZETSetField(this, FVerantwortlich, Value); }

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    // The field initialisers run at construction only, so an object that is initialised again
    // depends on this method to lose its former texts. A text added to the class has to be added
    // here too.
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

protected:
    TZETBesitzer() = default;

private:
    QString FEmail{};
    QString FHomepage{};
    QString FIdentifikation{};
    QString FLand{};
    QString FDisplayName{};
    QString FName1{};
    QString FName2{};
    QString FName3{};
    QString FPLZ{};
    QString FRegion{};
    QString FRemarks{};
    QString FDienststelle{};
    QString FSchultyp{};
    QString FStadt{};
    QString FStrasse{};
    QString FLicense{};
    QString FName{};
    QString FSite{};
    QString FVerantwortlich{};
};

// One entry of the lesson layout, holding just a font colour and a font style. Which part of a
// lesson it applies to is not stored in the entry; that follows only from the member of
// TZETTermininhalte that points to it.
class TZETTermininhalt : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETTermininhalt, TZETBasisObject, "LessonContent")
public:
    int32_t Schriftfarbe() const { return FSchriftfarbe; }
    void SetSchriftfarbe(int32_t Value) { ZETSetField(this, FSchriftfarbe, Value); }
    uint8_t Schriftstil() const { return FSchriftstil; }
    void SetSchriftstil(uint8_t Value) { ZETSetField(this, FSchriftstil, Value); }
    // A new entry's colour and style, without a change record.
    void ResetValues();

    void Assign(const TMarletObject* AnObject) override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETTermininhalt() = default;

private:
    int32_t FSchriftfarbe = 0;
    uint8_t FSchriftstil = 0;
};

// Groups one entry for each part of a lesson's text. The entries belong to the layout and are not
// exchanged for a caller's: the setters take over values, so two layouts do not come to share an
// entry through them.
class TZETTermininhalte : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETTermininhalte, TZETBasisObject, "LessonLayout")
public:
    // Returns the layout's own entry and not a copy, so setting a colour through the pointer
    // changes this layout at once. As with the getters below, the result is null until the layout
    // has been set up.
    TZETTermininhalt* Klasse() const { return FKlasse; }
    TZETTermininhalt* Lehrer() const { return FLehrer; }
    TZETTermininhalt* Raum() const { return FRaum; }
    TZETTermininhalt* Fach() const { return FFach; }
    TZETTermininhalt* Woche() const { return FWoche; }
    TZETTermininhalt* Veranstaltung() const { return FVeranstaltung; }
    TZETTermininhalt* Block() const { return FBlock; }
    TZETTermininhalt* Periode() const { return FPeriode; }
    TZETTermininhalt* Zeit() const { return FZeit; }
    TZETTermininhalt* Titel() const { return FTitel; }
    TZETTermininhalt* Bemerkung() const { return FBemerkung; }
    // The setters copy colour and style into the layout's own entries.
    void SetKlasse(const TZETTermininhalt* Value) { CopyEntry(FKlasse, Value); }
    // Passing another layout's Lehrer() is fine: the values are taken over and each layout keeps
    // its own entry, so a later change to one does not show in the other.
    void SetLehrer(const TZETTermininhalt* Value) { CopyEntry(FLehrer, Value); }
    void SetRaum(const TZETTermininhalt* Value) { CopyEntry(FRaum, Value); }
    void SetFach(const TZETTermininhalt* Value) { CopyEntry(FFach, Value); }
    void SetWoche(const TZETTermininhalt* Value) { CopyEntry(FWoche, Value); }
    void SetVeranstaltung(const TZETTermininhalt* Value) { CopyEntry(FVeranstaltung, Value); }
    void SetBlock(const TZETTermininhalt* Value) { CopyEntry(FBlock, Value); }
    void SetPeriode(const TZETTermininhalt* Value) { CopyEntry(FPeriode, Value); }
    void SetZeit(const TZETTermininhalt* Value) { CopyEntry(FZeit, Value); }
    void SetTitel(const TZETTermininhalt* Value) { CopyEntry(FTitel, Value); }
    void SetBemerkung(const TZETTermininhalt* Value) { CopyEntry(FBemerkung, Value); }
    // The eleven entries in declared order.
    std::vector<TZETTermininhalt*> Entries() const;

    void InitProperties() override;
    // The entries are held by raw pointers and would outlive the layout without an explicit
    // release.
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void Assign(const TMarletObject* AnObject) override;

protected:
    TZETTermininhalte() = default;

private:
    // AnEntry is passed by value, so this can change the entry but not the layout's pointer to it.
    // A pointer got from Klasse() therefore remains that of the layout's entry after SetKlasse.
    static void CopyEntry(TZETTermininhalt* AnEntry, const TZETTermininhalt* Value);

    // Entries() follows this order. A new entry put in the middle would move the later ones by one
    // place, which matters to code that pairs the entries with something else by index.
    TZETTermininhalt* FKlasse = nullptr;
    TZETTermininhalt* FLehrer = nullptr;
    TZETTermininhalt* FRaum = nullptr;
    TZETTermininhalt* FFach = nullptr;
    TZETTermininhalt* FWoche = nullptr;
    TZETTermininhalt* FVeranstaltung = nullptr;
    TZETTermininhalt* FBlock = nullptr;
    TZETTermininhalt* FPeriode = nullptr;
    TZETTermininhalt* FZeit = nullptr;
    TZETTermininhalt* FTitel = nullptr;
    TZETTermininhalt* FBemerkung = nullptr;
};

// Holds the parameters as plain values: times as fractions of a day, priorities as bytes, and
// flags. They do not check one another, so a combination that makes sense is up to whoever sets
// them.
class TZETAutomatikparameter : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETAutomatikparameter, TZETBasisObject, "AutomaticModeParameters")
public:
    TZETTime CountLehrerGapHoursUntil() const { return FCountLehrerGapHoursUntil; }
    // The time is a fraction of the day, so 13:30 is passed as 13.5 / 24 = 0.5625. Passing hours
    // or minutes as they are would give a value far beyond one day.
    void SetCountLehrerGapHoursUntil(TZETTime Value) { ZETSetField(this, FCountLehrerGapHoursUntil, Value); }
    TZETTime AMUntil() const { return FAMUntil; }
    void SetAMUntil(TZETTime Value) { ZETSetField(this, FAMUntil, Value); }
    uint8_t MaxDaysParttimeKlassen() const { return FMaxDaysParttimeKlassen; }
    // Independent of WatchParttimeClasses: switching that flag off leaves this number stored,
    // ready for when the flag is switched on again.
    void SetMaxDaysParttimeKlassen(uint8_t Value) { ZETSetField(this, FMaxDaysParttimeKlassen, Value); }
    bool WatchParttimeClasses() const { return FWatchParttimeClasses; }
    void SetWatchParttimeClasses(bool Value) { ZETSetField(this, FWatchParttimeClasses, Value); }
    uint8_t PriorityClassGaps() const { return FPriorityClassGaps; }
    // The byte holds 0 to 255, and a larger int wraps before it arrives: 256 would come in as 0,
    // which is also the starting value of the other priorities. This holds for each priority
    // setter below.
    void SetPriorityClassGaps(uint8_t Value) { ZETSetField(this, FPriorityClassGaps, Value); }
    uint8_t PriorityTeacherGaps() const { return FPriorityTeacherGaps; }
    void SetPriorityTeacherGaps(uint8_t Value) { ZETSetField(this, FPriorityTeacherGaps, Value); }
    uint8_t PriorityAvoidManyHourLessonsPM() const { return FPriorityAvoidManyHourLessonsPM; }
    void SetPriorityAvoidManyHourLessonsPM(uint8_t Value) { ZETSetField(this, FPriorityAvoidManyHourLessonsPM, Value); }
    uint8_t PriorityAvoidManyLessonsAtDay() const { return FPriorityAvoidManyLessonsAtDay; }
    void SetPriorityAvoidManyLessonsAtDay(uint8_t Value) { ZETSetField(this, FPriorityAvoidManyLessonsAtDay, Value); }
    uint8_t PriorityManyHourLessonsNotNextDay() const { return FPriorityManyHourLessonsNotNextDay; }
    void SetPriorityManyHourLessonsNotNextDay(uint8_t Value) { ZETSetField(this, FPriorityManyHourLessonsNotNextDay, Value); }
    uint8_t PriorityAvoidLessonsAtSameHour() const { return FPriorityAvoidLessonsAtSameHour; }
    void SetPriorityAvoidLessonsAtSameHour(uint8_t Value) { ZETSetField(this, FPriorityAvoidLessonsAtSameHour, Value); }
    uint8_t PriorityOneHourLessonsNotSaturday() const { return FPriorityOneHourLessonsNotSaturday; }
    void SetPriorityOneHourLessonsNotSaturday(uint8_t Value) { ZETSetField(this, FPriorityOneHourLessonsNotSaturday, Value); }
    uint8_t PriorityTwoHourLessonsNotSaturday() const { return FPriorityTwoHourLessonsNotSaturday; }
    void SetPriorityTwoHourLessonsNotSaturday(uint8_t Value) { ZETSetField(this, FPriorityTwoHourLessonsNotSaturday, Value); }
    uint8_t PriorityNot23HoursSaturdayMonday() const { return FPriorityNot23HoursSaturdayMonday; }
    void SetPriorityNot23HoursSaturdayMonday(uint8_t Value) { ZETSetField(this, FPriorityNot23HoursSaturdayMonday, Value); }
    uint8_t PriorityOneHourLessonNotAt6Pos() const { return FPriorityOneHourLessonNotAt6Pos; }
    void SetPriorityOneHourLessonNotAt6Pos(uint8_t Value) { ZETSetField(this, FPriorityOneHourLessonNotAt6Pos, Value); }
    bool KeepTwoHourLessons() const { return FKeepTwoHourLessons; }
    void SetKeepTwoHourLessons(bool Value) { ZETSetField(this, FKeepTwoHourLessons, Value); }

    // 13:00, the new value and file default of both times.
    static constexpr TZETTime DefaultUntil = 13.0 / 24.0;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    void ExchangeContent(TMarletDataAbstractObject& AnOther) override;

protected:
    TZETAutomatikparameter() = default;

private:
    // Has to stay equal to DefaultUntil, which is written out separately. The decimal points
    // matter: 13.0 / 24.0 is about 0.5417, while 13 / 24 in whole numbers would be 0, that is
    // midnight.
    TZETTime FCountLehrerGapHoursUntil = 13.0 / 24.0;
    TZETTime FAMUntil = 13.0 / 24.0;
    uint8_t FMaxDaysParttimeKlassen = 0;
    bool FWatchParttimeClasses = false;
    // The one priority that starts above 0 in a new object; a reset to zero throughout would not
    // restore the starting state.
    uint8_t FPriorityClassGaps = 8;
    uint8_t FPriorityTeacherGaps = 0;
    uint8_t FPriorityAvoidManyHourLessonsPM = 0;
    uint8_t FPriorityAvoidManyLessonsAtDay = 0;
    uint8_t FPriorityManyHourLessonsNotNextDay = 0;
    uint8_t FPriorityAvoidLessonsAtSameHour = 0;
    uint8_t FPriorityOneHourLessonsNotSaturday = 0;
    uint8_t FPriorityTwoHourLessonsNotSaturday = 0;
    uint8_t FPriorityNot23HoursSaturdayMonday = 0;
    uint8_t FPriorityOneHourLessonNotAt6Pos = 0;
    bool FKeepTwoHourLessons = false;
};
