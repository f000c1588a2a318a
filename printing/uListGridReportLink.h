#pragma once
// The printout of a list view: its visible columns in their order with
// their captions as the table's headings, and its rows as far as the tree
// is expanded, on A4 with the page number in the footer. The page settings
// a user chose for a list are kept in the registry under "LinkSettings"
// and the list's name, so that the next printout of that list uses them.
#include <QString>

#include <functional>

#include "printing/MarletDxReportLink.h"

class QAbstractItemView;
class QPrinter;
class QWidget;

class TListGridReportLink : public TMarletDxReportLink
{
public:
    explicit TListGridReportLink(const QAbstractItemView* AGrid = nullptr);

    const QAbstractItemView* Grid() const { return FGrid; }
    void SetGrid(const QAbstractItemView* AGrid) { FGrid = AGrid; }
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& AValue) { FTitle = AValue; }
    const platform::TFont& ContentFont() const { return FContentFont; }
    void SetContentFont(const platform::TFont& AValue) { FContentFont = AValue; }

    // The printout's defaults: A4 portrait, the page number at the right of
    // the footer, Tahoma in header and footer, Arial in the table.
    void SetDefaults();
    // The page, the titles and the table font of a list, stored and read
    // under "Software\Korbel Systems\Tesmar 6\LinkSettings\<AName>"; a
    // list without stored settings keeps the defaults.
    void LoadSettings(const QString& AName);
    void SaveSettings(const QString& AName) const;

    // The print dialog (tests put their own in); true to print.
    static std::function<bool(QPrinter& APrinter, QWidget* AParent)> OnExecutePrintDialog;

protected:
    void AddReportObjects() override;

private:
    const QAbstractItemView* FGrid;
    QString FTitle;
    platform::TFont FContentFont;
};

// Installs the list printout in the list views (printing start-up), and
// takes it back.
void InstallListPrinting();
void UninstallListPrinting();
