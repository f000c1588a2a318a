/*
 * Checks that errno values turn into Windows error codes and those codes into German sentences.
 * One test runs the mapping over a table and then through the live errno; the other feeds mapped
 * codes into the text lookup, so the two functions are also checked as a pair.
 */
#include <gtest/gtest.h>

#include "platform/SystemErrors.h"

#include <cerrno>

TEST(SystemErrors, MapsErrnoToWindowsCodes)
{
    // Not one to one: EACCES and EPERM both give 5. 0 stays 0, and 12345, which is no entry of its
    // own, ends at 31.
    const struct
    {
        int errnoValue;
        int code;
    } cases[] = {{ENOENT, 2},   {ENOTDIR, 3},      {EACCES, 5},       {EPERM, 5},     {EBUSY, 32},
                 {EEXIST, 80},  {ENOSPC, 112},     {ETIMEDOUT, 10060}, {ECONNREFUSED, 10061}, {0, 0},
                 {12345, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(platform::WindowsErrorFromErrno(c.errnoValue), c.code);
    }
    errno = EEXIST;
    EXPECT_EQ(platform::LastWindowsError(), 80);
}

// The program speaks German: the codes it maps have German texts, whatever
// the C library would say.
TEST(SystemErrors, TextsAreGerman)
{
    EXPECT_EQ(platform::SystemErrorText(2), QStringLiteral("Die Datei wurde nicht gefunden."));
    EXPECT_EQ(platform::SystemErrorText(10061),
              QStringLiteral("Die Verbindung wurde abgelehnt: Auf der Gegenstelle nimmt kein Dienst an."));
    EXPECT_EQ(platform::SystemErrorText(10060),
              QStringLiteral("Zeitüberschreitung: Die Gegenstelle hat nicht rechtzeitig geantwortet."));
    // Every code the table maps has its own text, never the C library's.
    for (int e = 1; e < 134; ++e) {
        const int code = platform::WindowsErrorFromErrno(e);
        SCOPED_TRACE(e);
        EXPECT_NE(platform::SystemErrorText(code), QString::fromLocal8Bit(strerror(e)));
        EXPECT_TRUE(platform::SystemErrorText(code).endsWith(QLatin1Char('.')));
    }
    // A code without a text still gives a full sentence that carries its number.
    EXPECT_EQ(platform::SystemErrorText(987654), QStringLiteral("Unbekannter Systemfehler 987654."));
    EXPECT_FALSE(platform::SystemErrorText(0).isEmpty());
}
