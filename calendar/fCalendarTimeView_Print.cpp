// The time view's printout through the report layer and its export: the
// scheduler's events as a table file, or the calendars as one iCalendar
// file.
#include "calendar/fCalendarTimeView.h"

#include "calendar/fSchedulerDruckformatDialog.h"
#include "calendar/uICalendarExchange.h"
#include "calendar/uSchedulerReportLink.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlaneintraege_Texte.h"
#include "views/mExport.h"

#include <QDate>
#include <QDateTime>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace fCalendarTimeView_Print_ {

// The printout's settings, one set per run: what the page setup and the
// design window chose stays for the next printout.
TSchedulerReportLink& PrintSettings()
{
    // Built on first use and tied to no scheduler. It only carries settings, which MakeLink copies
    // into a link that has one.
    static TSchedulerReportLink settings(nullptr);
    return settings;
}

// Each printout gets its own link on this form's scheduler, so what happens to that link does not
// reach the shared settings. The title is set after Assign, so the form's current header text wins
// over a title that came with the settings.
std::unique_ptr<TSchedulerReportLink> MakeLink(const TCalendarTimeViewForm* AForm)
{
    auto link = std::make_unique<TSchedulerReportLink>(AForm->Scheduler());
    link->Assign(&PrintSettings());
    link->Title = AForm->HeaderText();
    return link;
}

// T counts days from 30 December 1899, with the time of day as the fraction. 45292.5 splits into
// 45292 days and 43200000 ms and gives the text "01.01.2024 12:00". Rounding to whole milliseconds
// matters because HH:mm cuts off seconds: 09:20 has no exact binary fraction and could otherwise
// come out as 09:19.
QVariant DateTimeValue(double T)
{
    // Wall-clock date and time, as the plan keeps them (no time zone).
    const qint64 msecs = qint64(std::llround(T * 86400000.0));
    const qint64 days = msecs / 86400000;
    const QDate date = QDate(1899, 12, 30).addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(msecs - days * 86400000));
    return date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm"));
}

} // namespace fCalendarTimeView_Print_

std::function<bool(const QStringList&, int32_t&, QString&)> TCalendarTimeViewForm::OnExportDialog;

void TCalendarTimeViewForm::PrintToPDF(const QString& AFileName)
{
    // The link is a temporary that lives to the end of the statement, so it outlasts the whole
    // export.
    fCalendarTimeView_Print_::MakeLink(this)->ExportToPDF(AFileName);
}

void TCalendarTimeViewForm::PrintPreview()
{
    fCalendarTimeView_Print_::MakeLink(this)->Preview(this);
}

void TCalendarTimeViewForm::PrintScheduler()
{
    auto link = fCalendarTimeView_Print_::MakeLink(this);
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog is built, so that it opens with the stored page setup. The dialog
    // writes the user's choices into the same printer object that Print then uses.
    printer.setPageLayout(link->PageLayoutForDevice());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        link->Print(printer);
}

void TCalendarTimeViewForm::PageSetup()
{
    // Edits the shared settings themselves, not a link's copy, so the next MakeLink picks the
    // change up.
    platform::ExecutePageSetupDialog(fCalendarTimeView_Print_::PrintSettings(), this);
}

std::function<bool(TSchedulerDruckformatDialog&)> TCalendarTimeViewForm::OnExecutePrintFormat;

void TCalendarTimeViewForm::PrintFormat()
{
    TSchedulerDruckformatDialog window(&fCalendarTimeView_Print_::PrintSettings(), this);
    window.SetStateStore(NewSchedulerLinkStore());
    if (OnExecutePrintFormat)
        OnExecutePrintFormat(window);
    else
        window.Execute();
}

// The order is a contract: filter n, counted from 1, belongs to entry n-1 of the formats in
// ExportTo and of the extensions in ExportScheduler. Number 5 is the calendar file, which ExportTo
// handles apart.
QStringList TCalendarTimeViewForm::ExportFilters()
{
    // The workbook is written in the current format.
    return {QStringLiteral("Excel-Datei (*.xlsx)"), QStringLiteral("Textdatei (*.txt)"),
            QStringLiteral("HTML-Datei (*.html)"), QStringLiteral("XML-Datei (*.xml)"),
            QStringLiteral("iCalendar-Dateien (*.ical *.ics)")};
}

bool TCalendarTimeViewForm::ExportTo(const QString& AFileName, int32_t AFilterIndex)
{
    using namespace fCalendarTimeView_Print_;
    try {
        // Handled before the table is built, because the format list below has only four entries.
        if (AFilterIndex == 5)
            return ExportKalender(AFileName);
        static const TExportFormat formats[] = {TExportFormat::efXlsx, TExportFormat::efText, TExportFormat::efHtml,
                                                TExportFormat::efXml};
        // Keeps the later lookup in range: 3 reads formats[2], the HTML format.
        if (AFilterIndex < 1 || AFilterIndex > 4)
            return false;
        TExportTable table;
        table.Captions = QStringList{QStringLiteral("Betreff"), QStringLiteral("Beginn"), QStringLiteral("Ende"),
                                     QString::fromUtf8("Ganztägig"), QStringLiteral("Ort"),
                                     QStringLiteral("Beschreibung")};
        // Only pointers are collected and sorted, so the scheduler's own order stays as it is.
        std::vector<const TSchedulerEvent*> events;
        for (int32_t i = 0; i < FScheduler->EventCount(); ++i)
            events.push_back(FScheduler->Event(i));
        // Stable, so events with the same start keep the scheduler's order.
        std::stable_sort(events.begin(), events.end(),
                         [](const TSchedulerEvent* A, const TSchedulerEvent* B) { return A->Start < B->Start; });
        for (size_t i = 0; i < events.size(); ++i) {
            const TSchedulerEvent* e = events[i];
            // The number is the place after sorting: an event without a caption that starts third
            // becomes "Event 3". Line breaks are replaced in a copy, as the event itself is const.
            const QString caption = e->Caption.isEmpty() ? QStringLiteral("Event %1").arg(i + 1)
                                                         : QString(e->Caption).replace(QStringLiteral("\r\n"),
                                                                                       QStringLiteral(" "));
            table.Rows.push_back({caption, DateTimeValue(e->Start), DateTimeValue(e->Finish),
                                  e->AllDayEvent ? QStringLiteral("Ja") : QStringLiteral("Nein"), e->Location,
                                  QString(e->Message).replace(QStringLiteral("\r\n"), QStringLiteral(" "))});
        }
        TExportModule::Write(table, AFileName, formats[AFilterIndex - 1]);
        return true;
    } catch (const EMarletException& error) {
        // Only this exception type turns into a message and false; others go on to the caller.
        ShowErrorMessage(error.Message());
        return false;
    }
}

void TCalendarTimeViewForm::ExportScheduler()
{
    static const char* const extensions[] = {"xlsx", "txt", "html", "xml", "ical"};
    const QStringList filters = ExportFilters();
    int32_t index = 1;
    QString file;
    // A hook takes the place of the file dialog and must fill in the file; the index stays 1
    // unless it is changed.
    if (OnExportDialog) {
        if (!OnExportDialog(filters, index, file))
            return;
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QString::fromLatin1(extensions[0]));
        // Keeps the suffix for names typed without one in step with the chosen filter. Capturing
        // the dialog by reference works because the connection ends with it.
        connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& AFilter) {
            const int i = int(filters.indexOf(AFilter));
            if (i >= 0)
                dialog.setDefaultSuffix(QString::fromLatin1(extensions[i]));
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        file = dialog.selectedFiles().front();
        // A filter that is not found gives -1 + 1 = 0, which the range check below turns away.
        index = int32_t(filters.indexOf(dialog.selectedNameFilter())) + 1;
    }
    if (index < 1 || index > 5 || file.isEmpty())
        return;
    ExportTo(file, index);
}
