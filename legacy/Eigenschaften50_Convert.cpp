// The version-5 settings into the plan's settings, owner and time frames.
#include "legacy/Eigenschaften50.h"

#include "legacy/Zet5Format.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"

#include <algorithm>

namespace {

// The colour 0 stands for "no colour" in the plan.
int32_t Eigenschaft5Colour(uint32_t colour)
{
    return colour == 0 ? int32_t(0x1FFFFFFF) : int32_t(colour);
}

TZETDay Eigenschaft5Day(uint8_t day)
{
    return day >= 1 && day <= 7 ? TZETDay(day) : TZETDay::zetMonday;
}

TZETZeitrahmenzeile* Eigenschaft5AddRow(TZETZeitrahmen* frame)
{
    auto* row = NewDataObject<TZETZeitrahmenzeile>(frame->Zeilen());
    frame->Zeilen()->Add(row);
    return row;
}

} // namespace

void TEigenschaft5::ConvertTo6(TZETPlan* APlan) const
{
    TZETEinstellungen* e = APlan->Einstellungen();
    const int32_t lessons = std::max(FPlanraster.StdProTag, 0);
    const int32_t minutes = FPlanraster.MinutenProStd;

    // 1. Gaps of teachers count up to the end of the sixth lesson.
    if (lessons > 5 && FRowInfos.size() > 5)
        APlan->Automatik()->SetCountLehrerGapHoursUntil(MinutenZuZeit(FRowInfos[5].Stundenende));

    // 2, 3. The owner.
    TZETBesitzer* owner = APlan->Besitzer();
    owner->SetName(FUserName);
    owner->SetSite(FUserSite);
    QString remarks = QStringLiteral("Konvertiert von Tesmar") + QLatin1Char(' ') + FProgramVersion;
    if (!FProgramBuildDateStamp.isEmpty())
        remarks += QStringLiteral("  (") + FProgramBuildDateStamp + QLatin1Char(')');
    owner->SetRemarks(remarks);

    // 4, 5.
    e->SetFachwahlskript(FSkript11);
    e->Bemerkung()->Assign(FKommentar);
    e->SetStandardUnterrichtsart(
        dynamic_cast<TZETUnterrichtsart*>(APlan->Verzeichnisse()->Unterrichtsarten()->FindKuerzel(QStringLiteral("GK"))));

    // 6. The version-5 set holds the weeks without lessons, the plan's the
    // weeks with them.
    TZETWeeks weeks;
    const int32_t count = WochenZwischen(FZeitraumVon, FZeitraumBis);
    for (int32_t j = 1; j <= count && j <= 63; ++j)
        if (GetWoche(j))
            weeks.Include(j);
    e->SetWochenAusgenommen(weeks);

    // 7.
    e->SetStatistikArt(TZETStatistikArt::saFaktorbezogen);
    e->SetLehrerWertFaktoren(FMitWertfaktoren);
    e->SetNachkommastellen(int8_t(std::clamp(FNachkommastellen, -128, 127)));
    e->SetMinProDefaultStd(float(FMinutenProAnzeigeStd));
    e->SetStatistikWochenAnzahl(float(FWochenAnzahl));

    // 8. The labels without the one at index 12, then three of the plan's
    // own; a shorter list gives what it has.
    if (!FBezeichnungen.isEmpty()) {
        QStringList labels;
        for (int i = 0; i < std::min<int>(18, int(FBezeichnungen.size())); ++i)
            if (i != 12)
                labels.append(FBezeichnungen[i]);
        labels << QStringLiteral("Original Lehrer") << QStringLiteral("Original Fach")
               << QStringLiteral("Original Raum");
        e->Bezeichnungen()->Assign(labels);
    }

    // 9. Periods: the validity starts no earlier than the timetable, and a
    // validity that ends before the timetable starts ends with it.
    e->SetStdAnzeige(TZETStdAnzeige::dtStdPosUndZeit);
    e->SetStundenplanID(FCustomPlanID);
    e->SetStundenplantitel(FTitel);
    e->SetStundenplanZeitraumVon(FZeitraumVon);
    e->SetStundenplanZeitraumBis(FZeitraumBis);
    e->SetGueltigVon(FGueltigVon);
    e->SetGueltigBis(FGueltigBis);
    if (FZeitraumVon > e->GueltigVon())
        e->SetGueltigVon(FZeitraumVon);
    if (FZeitraumVon > e->GueltigBis())
        e->SetGueltigBis(FZeitraumBis);

    // 10.
    e->SetTerminfarbe(FTerminfarbe);
    e->SetTerminfarbverlauf(FFarbverlauf);
    e->SetWochenende(Eigenschaft5Day(FWochentagBis));
    e->SetWochenstart(Eigenschaft5Day(FWochentagVon));
    e->SetZeigeAufsichten(FPausenaufsichtenAnzeigen);
    e->SetZeigeBemerkung(FKommentarAnzeigen);
    e->SetZeigeLehrersymbole(FLehrersymboleAnzeigen);

    // 11. The lesson time frame. A lesson beyond the stored rows is taken
    // as a row without times: it follows the one before it.
    TZETZeitrahmen* frame = e->Zeitrahmen();
    frame->SetKuerzel(QStringLiteral("Standard"));
    frame->SetEinheitenProStd(FPlanraster.EinheitenProStd);
    frame->SetMinutenProStd(minutes);
    frame->SetStdProTag(FPlanraster.StdProTag);
    frame->SetVormittagBisStd(FVormittagBis);
    frame->SetDefaultStdSichtbar(FStdSichtbarDefault);
    frame->Zeilen()->Clear();
    int32_t previousStart = 0;
    for (int32_t i = 0; i < lessons; ++i) {
        const TRowInfo info = size_t(i) < FRowInfos.size() ? FRowInfos[size_t(i)] : TRowInfo();
        // Sums of a damaged grid stay within what a clock time can take.
        const auto clockMinutes = [](int64_t m) { return int32_t(std::clamp<int64_t>(m, 0, 1440 * 366)); };
        const int32_t start =
            info.Stundenstart < 1 ? clockMinutes(int64_t(previousStart) + minutes) : info.Stundenstart;
        const int32_t end = info.Stundenende < 1 ? clockMinutes(int64_t(start) + minutes) : info.Stundenende;
        previousStart = start;
        TZETZeitrahmenzeile* row = Eigenschaft5AddRow(frame);
        row->SetBezeichnung(QString::number(int64_t(i) + FPlanraster.Stundenbeginn));
        row->SetDoppelStd(info.DoppelStd);
        row->SetStart(MinutenZuZeit(start));
        row->SetEnde(MinutenZuZeit(end));
        row->SetTrennlinienfarbe(Eigenschaft5Colour(info.Trennlinie));
    }

    // 12. The supervision time frame, the plan's only other one.
    TZETZeitrahmenliste* frames = APlan->Zeitrahmen();
    frames->Clear();
    auto* supervision = NewDataObject<TZETZeitrahmen>(frames);
    frames->Add(supervision);
    supervision->SetKuerzel(QStringLiteral("Aufsichten"));
    supervision->SetBemerkung(QStringLiteral("Für Aufsichtsbereiche"));
    supervision->SetEinheitenProStd(FAufsichtsraster.EinheitenProStd);
    supervision->SetMinutenProStd(FAufsichtsraster.MinutenProStd);
    supervision->SetStdProTag(FAufsichtsraster.StdProTag);
    supervision->SetDefaultStdSichtbar(FAufsichtsraster.StdProTag);
    supervision->Zeilen()->Clear();
    if (lessons >= 1) {
        const int32_t slotCount =
            std::min({FAufsichtsraster.StdProTag, FAufsichtsZeiten.Size(), FAufsichtsEnde.Size()});
        for (int32_t i = 0; i < slotCount; ++i) {
            TZETZeitrahmenzeile* row = Eigenschaft5AddRow(supervision);
            row->SetBezeichnung(QString::number(int64_t(i) + FAufsichtsraster.Stundenbeginn));
            row->SetStart(MinutenZuZeit(FAufsichtsZeiten.Values(i)));
            row->SetEnde(MinutenZuZeit(FAufsichtsEnde.Values(i)));
        }
    }
}
