/*
 * Checks that COM initialisation is counted per thread and that the system counters move only on a
 * thread's first Initialize and its last matching Uninitialize, all measured against start values
 * taken from the one shared library object.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/MarletComInit.h"

TEST(MarletComInit, CountsPerThreadAndReachesTheSystemOnce)
{
    TMarletComLibrary* com = ComLibrary();
    EXPECT_EQ(ComLibrary(), com);
    const int64_t inits = com->SystemInitializations();
    const int64_t uninits = com->SystemUninitializations();

    com->Uninitialize(); // never initialised here: ignored
    EXPECT_EQ(com->SystemUninitializations(), uninits);

    com->Initialize();
    com->Initialize(COINIT_MULTITHREADED);
    EXPECT_EQ(com->ThreadCount(), 2);
    EXPECT_EQ(com->SystemInitializations(), inits + 1);

    // Another thread has a count of its own.
    std::thread other([com] {
        EXPECT_EQ(com->ThreadCount(), 0);
        com->Initialize();
        EXPECT_EQ(com->ThreadCount(), 1);
        com->Uninitialize();
        EXPECT_EQ(com->ThreadCount(), 0);
    });
    // The join makes sure that both system calls of the other thread have been counted before the
    // values are compared.
    other.join();
    EXPECT_EQ(com->ThreadCount(), 2);
    EXPECT_EQ(com->SystemInitializations(), inits + 2);

    com->Uninitialize();
    // The one step above the start value belongs to the other thread. This thread only went from 2
    // to 1, which does not reach the system.
    EXPECT_EQ(com->SystemUninitializations(), uninits + 1);
    com->Uninitialize();
    EXPECT_EQ(com->ThreadCount(), 0);
    EXPECT_EQ(com->SystemUninitializations(), uninits + 2);
    com->Uninitialize();
    EXPECT_EQ(com->SystemUninitializations(), uninits + 2);
}

TEST(MarletComInit, SecondInstanceIsRefused)
{
    TMarletComLibrary* com = ComLibrary();
    try {
        TMarletComLibrary second;
        ADD_FAILURE() << "no error";
    } catch (const EMarletSingletonError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Eine zweite Instanz der Klasse \"TMarletComLibrary\" ist nicht erlaubt."));
    }
    EXPECT_EQ(ComLibrary(), com);
}
