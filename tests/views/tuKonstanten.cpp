/*
 * Pins the provider names and the default code tables by their size, their first and last entries
 * and a few in between. A change of order or length fails here.
 */
#include <gtest/gtest.h>

#include "views/uKonstanten.h"

TEST(uKonstanten, ProviderNames)
{
    EXPECT_EQ(GetProviderName(20), QStringLiteral("schulNetz"));
    EXPECT_EQ(GetProviderName(21), QStringLiteral("NESA"));
    // The neighbours 19 and 22 and both ends of the 16-bit range have no name and give an empty
    // string.
    for (uint16_t other : { 0, 1, 19, 22, 65535 })
        EXPECT_TRUE(GetProviderName(other).isEmpty()) << other;
}

TEST(uKonstanten, DefaultCodeTableEntries)
{
    struct TFall
    {
        const char* Name;
        const QStringList& Liste;
        qsizetype Anzahl;
        const char* Erster;
        const char* Letzter;
    };
    const TFall faelle[] = {
        { "course kinds", Kursarten(), 2, "", "Weiterb" },
        { "course states", Kursstati(), 22, "Standard", "5PF" },
        { "lesson types", Unterrichtsarten(), 29, "Kurs", "BL" },
        { "genders", Geschlechter(), 3, "", "w" },
        { "subject areas", Fachbereiche(), 6, "", "Sport" },
        { "calendar day kinds", Kalendertagarten(), 6, "", "Ereignis" },
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.Name);
        // Must stop on a wrong size, since front() and back() need a list that is not empty.
        ASSERT_EQ(f.Liste.size(), f.Anzahl);
        EXPECT_EQ(f.Liste.front(), QString::fromUtf8(f.Erster));
        EXPECT_EQ(f.Liste.back(), QString::fromUtf8(f.Letzter));
    }
    // Entries from the middle, two of them with umlauts, show that order and encoding hold.
    EXPECT_EQ(Kursstati()[7], QStringLiteral("FörderK"));
    EXPECT_EQ(Unterrichtsarten()[22], QStringLiteral("Modul-FÜ"));
    EXPECT_EQ(Fachbereiche()[3], QStringLiteral("Mathematisch-naturwissenschaftl.-technisch"));
}
