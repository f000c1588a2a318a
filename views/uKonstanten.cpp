/*
 * Turns provider codes into names and hands out fixed lists of texts for the views. Each list is a
 * local static, built at the first call and returned by const reference, so callers share one copy
 * and may keep the reference while the program runs. Entries are found by position, so new texts
 * belong at the end: an insertion would shift the numbers of those behind it.
 */
#include "views/uKonstanten.h"

QString GetProviderName(uint16_t AProvider)
{
    // An unknown code is no error here; callers have to expect an empty name.
    switch (AProvider) {
    case 20:
        return QStringLiteral("schulNetz");
    case 21:
        return QStringLiteral("NESA");
    default:
        return QString();
    }
}

const QStringList& Kursarten()
{
    // Index 0 is the empty text, so the first real entry is at 1.
    static const QStringList list { QString(), QStringLiteral("Weiterb") };
    return list;
}

const QStringList& Kursstati()
{
    // There is no empty entry in this list: index 0 is "Standard". The numbered entries at the end
    // run from index 17, "1PF", to index 21, "5PF".
    static const QStringList list { QStringLiteral("Standard"), QStringLiteral("AufgestGK"),
        QStringLiteral("Abgew"), QStringLiteral("AusglK"), QStringLiteral("Befreit"),
        QStringLiteral("Belegt"), QStringLiteral("Ersatz"), QStringLiteral("FörderK"),
        QStringLiteral("Freiw"), QStringLiteral("MündlPF"), QStringLiteral("Pflicht"),
        QStringLiteral("Projekt"), QStringLiteral("Wahlb"), QStringLiteral("WahlPF"),
        QStringLiteral("ZusatzK"), QStringLiteral("P-Modul"), QStringLiteral("WP-Modul"),
        QStringLiteral("1PF"), QStringLiteral("2PF"), QStringLiteral("3PF"), QStringLiteral("4PF"),
        QStringLiteral("5PF") };
    return list;
}

const QStringList& Unterrichtsarten()
{
    // This list too starts with a real text, "Kurs" at 0; "Modul", for example, is index 12.
    static const QStringList list { QStringLiteral("Kurs"), QStringLiteral("GK"), QStringLiteral("LK"),
        QStringLiteral("AG"), QStringLiteral("BU"), QStringLiteral("BU-P"), QStringLiteral("BU-WP"),
        QStringLiteral("GF"), QStringLiteral("HF"), QStringLiteral("KF"), QStringLiteral("LF"),
        QStringLiteral("LG"), QStringLiteral("Modul"), QStringLiteral("FA"), QStringLiteral("FP"),
        QStringLiteral("FP-GF"), QStringLiteral("FP-KF"), QStringLiteral("Theorie"), QStringLiteral("WPU1"),
        QStringLiteral("WPU2"), QStringLiteral("WPU3"), QStringLiteral("WPU4"), QStringLiteral("Modul-FÜ"),
        QStringLiteral("Modul-FB"), QStringLiteral("KursA"), QStringLiteral("KursB"), QStringLiteral("KursC"),
        QStringLiteral("PK"), QStringLiteral("BL") };
    return list;
}

const QStringList& Geschlechter()
{
    static const QStringList list { QString(), QStringLiteral("m"), QStringLiteral("w") };
    return list;
}

const QStringList& Fachbereiche()
{
    static const QStringList list { QString(), QStringLiteral("Sprachlich, lit.-künstlerisch"),
        QStringLiteral("Gesellschaftswissenschaftlich"),
        QStringLiteral("Mathematisch-naturwissenschaftl.-technisch"), QStringLiteral("Religion"),
        QStringLiteral("Sport") };
    return list;
}

const QStringList& Kalendertagarten()
{
    static const QStringList list { QString(), QStringLiteral("Wochenende"), QStringLiteral("Ferien"),
        QStringLiteral("Feiertag"), QStringLiteral("Frei"), QStringLiteral("Ereignis") };
    return list;
}
