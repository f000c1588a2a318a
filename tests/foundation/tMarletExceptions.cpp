/*
 * Checks that a German QString message reaches what() unchanged as UTF-8 text.
 */
#include <gtest/gtest.h>

#include "foundation/MarletExceptions.h"

TEST(MarletExceptions, CarriesGermanMessage)
{
    try {
        throw EMarletException(QStringLiteral("Größe ungültig"));
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Größe ungültig");
    }
}
