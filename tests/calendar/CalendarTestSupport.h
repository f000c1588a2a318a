#pragma once
// Helpers of the calendar tests.
#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "tests/plan/PlanFixture.h"
#include "platform/Registry.h"
#include "controls/MarletCommands.h"
#include "printing/uListGridReportLink.h"
#include "tests/printing/PrintingTestSupport.h"
#include "views/fTesmarListForm.h"

namespace calendartest {

// Options that give plan logic the test's list of additional calendars.
class TDetailOptions : public platform::TPlanOptions
{
public:
    TZETDetailkalenderListe* List = nullptr;
    TZETDetailkalenderListe* Detailkalender() const override { return List; }
};

// The message of the E that AFunction raises; a marker text when none.
template <class E, class F>
QString MessageOf(F AFunction)
{
    try {
        AFunction();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

// In a real plan every appointment names its teachers (the standard
// school leaves that to the lessons).
inline void GebeTerminenLehrer(const plantests::TStandardSchule& S)
{
    for (TZETVeranstaltung* v : {S.MathA, S.DeutschA, S.SportAB, S.MathB})
        for (int32_t i = 0; i < v->Termine()->Count(); ++i)
            for (int32_t j = 0; j < v->Lehrer()->Count(); ++j)
                v->Termine()->GetItem(i)->Lehrer()->Add(v->Lehrer()->GetItem(j));
}

// The user's registry in a folder of its own while the object lives, so
// that the grid layouts a test stores never reach the user's settings.
class TScopedRegistry
{
public:
    TScopedRegistry() { platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, FDir.path()); }
    ~TScopedRegistry() { platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, QString()); }
    TScopedRegistry(const TScopedRegistry&) = delete;
    TScopedRegistry& operator=(const TScopedRegistry&) = delete;

private:
    QTemporaryDir FDir;
};

// CALENDAR_PICTURE=<prefix> keeps a picture of the widget, at 1280 x 720,
// as <prefix><AName>.png, to look at the views as a user would.
inline void KeepPicture(QWidget* AWidget, const QString& AName)
{
    const QString prefix = qEnvironmentVariable("CALENDAR_PICTURE");
    if (prefix.isEmpty())
        return;
    const QSize size = AWidget->size();
    AWidget->resize(1280, 720);
    AWidget->grab().save(prefix + AName + QStringLiteral(".png"));
    AWidget->resize(size);
}

// The main window's print commands, with a print dialog that prints into a
// PDF file: a list view created while it lives prints through them. Given
// a registry that is already the main window's, the commands join it.
struct TListPrintCommands
{
    QObject Owner;
    TCommandRegistry OwnCommands{&Owner};
    TCommandRegistry& Commands;
    QTemporaryDir Folder;
    QString Pdf = Folder.filePath(QStringLiteral("liste.pdf"));

    explicit TListPrintCommands(TCommandRegistry* AMain = nullptr) : Commands(AMain ? *AMain : OwnCommands)
    {
        for (const char* name : TTesmarListForm::PrintCommands)
            Commands.Add(QString::fromLatin1(name), QString::fromLatin1(name));
        if (!AMain)
            SetMainCommands(&Commands);
        TListGridReportLink::OnExecutePrintDialog = [this](QPrinter& APrinter, QWidget*) {
            APrinter.setOutputFormat(QPrinter::PdfFormat);
            APrinter.setOutputFileName(Pdf);
            return true;
        };
    }
    ~TListPrintCommands()
    {
        if (&Commands == &OwnCommands)
            SetMainCommands(nullptr);
        TListGridReportLink::OnExecutePrintDialog = nullptr;
    }
    // "Drucken": the printout's text, empty when nothing was printed.
    QString Print()
    {
        QFile::remove(Pdf);
        QAction* print = Commands.Command(QStringLiteral("CalendarPrintCommand"));
        if (!print || !print->isEnabled())
            return QString();
        print->trigger();
        return QFile::exists(Pdf) ? printing_test::PdfText(Pdf) : QString();
    }
};

} // namespace calendartest
