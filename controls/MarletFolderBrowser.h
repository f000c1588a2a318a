#pragma once
// The folder selection dialog: a title, a text above the folders, a root
// folder, and the preselected and chosen path.
#include "platform/TSet.h"

#include <QString>

#include <cstdint>
#include <functional>

class QFileDialog;
class QWidget;

enum class TMarletFolderBrowserOption {
    boBrowseForComputer,
    boBrowseForPrinter,
    boDontGoBelowDomain,
    boEditBox,
    boNewDialogStyle,
    boReturnOnlyFSAncestors,
    boReturnOnlyFSDirs
};
using TMarletFolderBrowserOptions = TSet<TMarletFolderBrowserOption, uint8_t>;

enum class TMarletFolderBrowserPosition { bpDefault, bpScreenCenter };

enum class TMarletFolderBrowserRoot {
    brAltStartup, brAppData, brBitBucket, brCommonAltStartUp, brCommonDesktopDirectory, brCommonFavorites,
    brCommonPrograms, brCommonStartMenu, brCommonStartup, brControls, brCookies, brDesktop, brDesktopDirectory,
    brDrives, brFavorites, brFonts, brHistory, brInternet, brInternetCache, brNetHood, brNetwork, brPersonal,
    brPrinters, brPrintHood, brPrograms, brRecent, brSendTo, brStartMenu, brStartup, brTemplates
};

class TMarletFolderBrowser
{
public:
    explicit TMarletFolderBrowser(QWidget* AOwner = nullptr) : FOwner(AOwner) {}

    const QString& AdditionalText() const { return FAdditionalText; }
    void SetAdditionalText(const QString& Value) { FAdditionalText = Value; }
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    TMarletFolderBrowserOptions Options() const { return FOptions; }
    void SetOptions(TMarletFolderBrowserOptions Value) { FOptions = Value; }
    TMarletFolderBrowserPosition Position() const { return FPosition; }
    void SetPosition(TMarletFolderBrowserPosition Value) { FPosition = Value; }
    TMarletFolderBrowserRoot RootFolder() const { return FRootFolder; }
    void SetRootFolder(TMarletFolderBrowserRoot Value) { FRootFolder = Value; }
    const QString& SelectedPath() const { return FSelectedPath; }
    // A root path stays as it is; any other path loses its trailing
    // separator.
    void SetSelectedPath(const QString& Value);

    // Shows the dialog modally: true with the chosen folder in SelectedPath,
    // false with SelectedPath emptied on Cancel.
    bool Execute();

    // The folder a root stands for on this desktop.
    static QString RootFolderPath(TMarletFolderBrowserRoot ARoot);

    // Called with the dialog once it is set up, before it runs (tests answer
    // it from here).
    std::function<void(QFileDialog* Dialog)> OnDialogShown;

private:
    QWidget* FOwner;
    QString FAdditionalText;
    QString FCaption;
    TMarletFolderBrowserOptions FOptions{TMarletFolderBrowserOption::boNewDialogStyle};
    TMarletFolderBrowserPosition FPosition = TMarletFolderBrowserPosition::bpScreenCenter;
    TMarletFolderBrowserRoot FRootFolder = TMarletFolderBrowserRoot::brDesktop;
    QString FSelectedPath;
};
