#include <gtest/gtest.h>

#include "platform/SystemErrors.h"

#include <cerrno>

TEST(SystemErrors, MapsErrnoToWindowsCodes)
{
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

TEST(SystemErrors, TextsComeFromTheSystem)
{
    EXPECT_EQ(platform::SystemErrorText(2), QString::fromLocal8Bit(strerror(ENOENT)));
    EXPECT_EQ(platform::SystemErrorText(10061), QString::fromLocal8Bit(strerror(ECONNREFUSED)));
    EXPECT_EQ(platform::SystemErrorText(987654), QStringLiteral("Unbekannter Systemfehler 987654."));
    EXPECT_FALSE(platform::SystemErrorText(0).isEmpty());
}
