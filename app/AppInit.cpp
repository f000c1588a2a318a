#include "app/AppInit.h"

#include "app/uAutomation.h"
#include "app/uShellUser.h"
#include "remote/fServerInfoDialog.h"
#include "remote/uLoginData.h"
#include "remote/uNetwork.h"
#include "remote/uRemoteClient.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Each shell unit that registers data classes or creates process-wide
// objects adds its Initialize/Finalize pair here, in dependency order.

void InitializeApp()
{
    // The login data names the server the client starts with.
    InitializeLoginData();
    InitializeNetwork();
    InitializeRemoteClient();
    InitializeServerInfoService();
    SetShellUser(RightsShellUser());
    InitializeAutomation();
}

void FinalizeApp()
{
    FinalizeAutomation();
    SetShellUser(nullptr);
    FinalizeServerInfoService();
    FinalizeRemoteClient();
    FinalizeNetwork();
    FinalizeLoginData();
}

QTranslator* InstallQtTranslations()
{
    // Parented to the application, so that they live as long as it does.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
