// ondo-plangen: writes the example plans, or one generated plan of a kind,
// seed and size factor.
//
//   ondo-plangen --examples examples
//   ondo-plangen --kind large --factor 2 --seed 7 --output gross.tesmar
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "foundation/FoundationInit.h"
#include "foundation/MarletExceptions.h"
#include "plan/PlanInit.h"
#include "tools/PlanGenerator.h"

namespace {

// Fail prints this below its message. The kinds listed here are matched by hand to the table in
// KindFromText, so a new kind needs both.
const char* const Usage =
    "Aufruf: ondo-plangen --examples ORDNER\n"
    "        ondo-plangen --kind ART [--seed ZAHL] [--factor FAKTOR] --output DATEI\n"
    "ART: gesamtschule, oberstufe, gymnasium, berufsschule, bozen, large\n";

// Compares exactly, upper and lower case included. An unknown name returns false and leaves AKind
// unchanged.
bool KindFromText(const QString& AText, platform::TPlanKind& AKind)
{
    using platform::TPlanKind;
    const struct
    {
        const char* Name;
        TPlanKind Kind;
    } kinds[] = {{"gesamtschule", TPlanKind::Gesamtschule}, {"oberstufe", TPlanKind::Oberstufe},
                 {"gymnasium", TPlanKind::Gymnasium},       {"berufsschule", TPlanKind::Berufsschule},
                 {"bozen", TPlanKind::GymnasiumBozen},      {"large", TPlanKind::Large}};
    for (const auto& k : kinds)
        if (AText == QLatin1String(k.Name)) {
            AKind = k.Kind;
            return true;
        }
    return false;
}

// Returns the exit code 2 for main to pass on, so callers write "return Fail(...)"; an
// EMarletException ends with 1 instead.
int Fail(const QString& AMessage)
{
    std::fprintf(stderr, "%s\n%s", AMessage.toLocal8Bit().constData(), Usage);
    return 2;
}

// Every option takes one value, so the loop consumes arguments in pairs: "--factor 2 --seed 7" is
// two rounds. When an option is repeated, the last value counts.
int Run(const QStringList& AnArguments)
{
    QString examples, output;
    platform::TPlanGeneratorOptions options;
    bool haveKind = false;
    for (int i = 1; i < AnArguments.size(); ++i) {
        const QString& a = AnArguments[i];
        // Checked before the option's name, so an unknown word at the very end is reported as
        // lacking its value.
        const bool hasValue = i + 1 < AnArguments.size();
        if (!hasValue)
            return Fail(QStringLiteral("Zur Option \"%1\" fehlt der Wert.").arg(a));
        const QString value = AnArguments[++i];
        bool ok = true;
        if (a == QLatin1String("--examples"))
            examples = value;
        else if (a == QLatin1String("--output"))
            output = value;
        else if (a == QLatin1String("--kind"))
            ok = haveKind = KindFromText(value, options.Kind);
        else if (a == QLatin1String("--seed"))
            options.Seed = value.toULongLong(&ok);
        else if (a == QLatin1String("--factor")) {
            options.Factor = value.toDouble(&ok);
            // Zero and negative factors are refused, 100 itself is allowed. A NaN fails the
            // comparisons and is refused too.
            ok = ok && options.Factor > 0 && options.Factor <= 100;
        } else
            return Fail(QStringLiteral("Unbekannte Option \"%1\".").arg(a));
        if (!ok)
            return Fail(QStringLiteral("Ungültiger Wert \"%1\" für \"%2\".").arg(value, a));
    }
    // Takes precedence: a kind or output given as well is checked by the loop but not used.
    if (!examples.isEmpty()) {
        platform::WriteExamplePlans(examples);
        return 0;
    }
    if (!haveKind || output.isEmpty())
        return Fail(QStringLiteral("Es fehlen Angaben."));
    // The plan is complete in memory before the output is opened, so a generator that raises
    // leaves an existing file untouched.
    const QByteArray document = platform::GeneratePlanXml(options);
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit())
        return Fail(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(output, file.errorString()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The plan's stamps are local clock times: generate in one fixed zone.
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library take up the new TZ, before Qt starts and any plan time is computed.
    tzset();
    QCoreApplication app(argc, argv);
    InitializeFoundation();
    InitializePlan();
    int result = 1;
    try {
        result = Run(app.arguments());
    } catch (const EMarletException& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        result = 1;
    }
    // Reached after an EMarletException too, since it is caught above; the parts are closed in the
    // reverse order of their start.
    FinalizePlan();
    FinalizeFoundation();
    return result;
}
