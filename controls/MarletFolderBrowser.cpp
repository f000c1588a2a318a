/*
 * Lets the user pick one folder in Qt's own file dialog. Execute fills the dialog from the stored
 * fields, runs it modally and writes the answer back to the selected path, which the next run then
 * preselects. RootFolderPath supplies the starting folder when no path is set.
 */
#include "controls/MarletFolderBrowser.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

namespace {

QString FolderBrowserStandardPath(QStandardPaths::StandardLocation ALocation)
{
    // Qt returns an empty path when it cannot determine the location; the home folder stands in
    // for it.
    const QString path = QStandardPaths::writableLocation(ALocation);
    return path.isEmpty() ? QDir::homePath() : path;
}

} // namespace

void TMarletFolderBrowser::SetSelectedPath(const QString& Value)
{
    if (Value == FSelectedPath)
        return;
    QString path = Value;
    // A file-system root ("/", or a drive root such as "C:\\" in paths
    // that came from elsewhere) keeps its separator.
    static const QRegularExpression driveRoot(QStringLiteral("^[A-Za-z]:[\\\\/]$"));
    const bool root = path == QStringLiteral("/") || driveRoot.match(path).hasMatch();
    // Repeated separators go too: "/srv/data//" becomes "/srv/data". The size check leaves the
    // last character, so "//" ends as "/" and not as an empty path.
    while (!root && path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    FSelectedPath = path;
}

QString TMarletFolderBrowser::RootFolderPath(TMarletFolderBrowserRoot ARoot)
{
    using R = TMarletFolderBrowserRoot;
    switch (ARoot) {
    case R::brDesktop:
    case R::brDesktopDirectory:
    case R::brCommonDesktopDirectory:
        return FolderBrowserStandardPath(QStandardPaths::DesktopLocation);
    case R::brPersonal:
        return FolderBrowserStandardPath(QStandardPaths::DocumentsLocation);
    case R::brAppData:
        return FolderBrowserStandardPath(QStandardPaths::GenericDataLocation);
    case R::brFonts:
        return FolderBrowserStandardPath(QStandardPaths::FontsLocation);
    case R::brInternetCache:
        return FolderBrowserStandardPath(QStandardPaths::GenericCacheLocation);
    case R::brTemplates:
        return QDir::homePath() + QStringLiteral("/Templates");
    case R::brDrives:
    case R::brNetwork:
    case R::brNetHood:
    case R::brBitBucket:
    case R::brControls:
    case R::brPrinters:
    case R::brPrintHood:
    case R::brInternet:
        // These roots have no folder of their own here, so browsing starts at the top of the file
        // system.
        return QDir::rootPath();
    default:
        return QDir::homePath();
    }
}

bool TMarletFolderBrowser::Execute()
{
    QFileDialog dialog(FOwner);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!FCaption.isEmpty())
        dialog.setWindowTitle(FCaption);
    if (!FAdditionalText.isEmpty())
        dialog.setLabelText(QFileDialog::LookIn, FAdditionalText);
    const QString root = RootFolderPath(FRootFolder);
    dialog.setDirectory(root);
    if (!FSelectedPath.isEmpty()) {
        // Opens the parent and marks the folder inside it: "/srv/data" shows /srv with data
        // selected. This replaces the root set above.
        const QFileInfo selected(FSelectedPath);
        dialog.setDirectory(selected.absolutePath());
        dialog.selectFile(selected.fileName());
    }
    if (FPosition == TMarletFolderBrowserPosition::bpScreenCenter) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize size = dialog.sizeHint();
            dialog.move(screen->size().width() / 2 - size.width() / 2,
                        screen->size().height() / 2 - size.height() / 2);
        }
    }
    // The zero timer fires once exec() runs its event loop, so the handler meets a running dialog
    // and can accept or reject it.
    if (OnDialogShown)
        QTimer::singleShot(0, &dialog, [this, &dialog] { OnDialogShown(&dialog); });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        FSelectedPath.clear();
        // Goes through the setter so that the chosen path is trimmed by the same rules.
        SetSelectedPath(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
        return true;
    }
    FSelectedPath.clear();
    return false;
}
