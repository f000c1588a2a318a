#pragma once
// The plan remark: the plan settings' remark lines for reading, with web and
// mail addresses that open in the desktop's handler when clicked.
#include "controls/fAbstractForm.h"

#include <QStringList>

class QTextBrowser;
class QPushButton;
class QUrl;
class TZETEinstellungen;

class TBemerkungDialog : public TAbstractForm
{
    MARLET_FORM_CLASS(TBemerkungDialog, TAbstractForm)
public:
    explicit TBemerkungDialog(QWidget* AOwner = nullptr);

    QTextBrowser* Memo() const { return FMemo; }
    QPushButton* OKButton() const { return FOKButton; }
    // Shows the lines, addresses as links.
    void SetLines(const QStringList& ALines);
    // Opens a clicked address: web and mail addresses only.
    static void OpenAddress(const QUrl& AUrl);

private:
    QTextBrowser* FMemo;
    QPushButton* FOKButton;
};

// The lines as HTML with web addresses ("http://", "https://", "ftp://",
// "www.") and mail addresses as links.
QString RemarkLinesToHtml(const QStringList& ALines);

// True when the plan has a remark: some lines, and not just one empty line.
bool HasPlanRemark(const TZETEinstellungen* ASettings);

// Shows the remark dialog for the plan's remark, modally.
void ExecuteBemerkungDialog(const QStringList& ALines);

// After a load: the remark dialog when the plan settings ask for it and the
// plan has a remark. Does nothing while a remark dialog is already open.
void ShowPlanRemark(const TZETEinstellungen* ASettings);
