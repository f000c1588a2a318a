#include <gtest/gtest.h>

#include "app/AppInit.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTranslator>

#include <memory>

// Qt's own texts in German: the standard buttons of a question box and the
// file dialog.
TEST(AppInit, QtsOwnTextsAreGerman)
{
    QTranslator* translator = InstallQtTranslations();
    ASSERT_NE(translator, nullptr) << "qtbase_de missing: install qt6-translations-l10n";
    {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
        EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    }
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open").remove(QLatin1Char('&')), QStringLiteral("Öffnen"));
    // Other tests of this program expect Qt as it comes.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}
