/*
 * Lists the operating system and the versions, folders and files of the installation, and opens
 * the folder behind a chosen row. Three constant tables pair a caption with a function that
 * delivers the value, and Fill turns each table into one group of the tree. A row shows its value
 * as display text and keeps the plain value under PathRole, which OpenDirectory reads. Showing the
 * dialog refills everything, and each refill ends in UpdateControls so that the button matches the
 * new list.
 */
#include "app/fSystemInfoDialog.h"

#include "app/uStorageModule.h"
#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletI18n.h"
#include "foundation/TesmarPaths.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace fSystemInfoDialog_ {
MARLET_RESOURCESTRING(SSysInfoCaption, "System-Informationen");
MARLET_RESOURCESTRING(SSysInfoSystem, "Systemumgebung");
MARLET_RESOURCESTRING(SSysInfoUnknown, "unbekannt");
MARLET_RESOURCESTRING(SSysInfoEnvironment, "Umgebung");
MARLET_RESOURCESTRING(SSysInfoDescription, "Beschreibung");
MARLET_RESOURCESTRING(SSysInfoPath, "Pfad");
MARLET_RESOURCESTRING(SSysInfoInformation, "Informationen");
MARLET_RESOURCESTRING(SSysInfoFolders, "Ordner");
MARLET_RESOURCESTRING(SSysInfoFiles, "Dateien");
MARLET_RESOURCESTRING(SSysInfoOpen, "Dateiverzeichnis öffnen");
MARLET_RESOURCESTRING(SSysInfoClose, "Schließen");

// Holds the value without the brackets that the display text may have, so it can be used as a
// path.
constexpr int PathRole = Qt::UserRole + 1;

// A function pointer instead of a finished string: the value is fetched on each Fill, not when the
// static tables are initialised.
struct TSysInfoValue
{
    const char* Caption;
    const QString& (*Value)();
};

const QString& SysInfoDataFormat()
{
    // Must be static, since the function returns a reference that has to outlive the call, as the
    // tables require.
    static const QString format = QStringLiteral("6.0.173");
    return format;
}

const TSysInfoValue SysInfoInformation[] = {
    {"TesmarOndoVersion", &OndoProductVersion},     {"TesmarOndoLanguage", &OndoProductLanguage},
    {"TesmarDataformat", &SysInfoDataFormat},       {"TesmarServerLanguage", &ServerProductLanguage},
    {"TesmarServerVersion", &ServerProductVersion},
};
const TSysInfoValue SysInfoFolders[] = {
    {"TesmarOndoBinFolder", &OndoBinFolder},
    {"TesmarOndoCommonDataFolder", &OndoCommonDataFolder},
    {"TesmarOndoDataFolder", &OndoUserDataFolder},
    {"TesmarOndoSampleDataFolder", &OndoSampleFolder},
    {"TesmarOndoTemplatesFolder", &OndoTemplatesFolder},
    {"TesmarScriptsFolder", &ScriptFolder},
    {"TesmarServerBinFolder", &ServerBinFolder},
    {"TesmarServerCommonDataFolder", &ServerCommonDataFolder},
    {"TesmarServerDataFolder", &ServerUserDataFolder},
};
const TSysInfoValue SysInfoFiles[] = {
    {"TesmarOndoFile", &OndoProgramFile},
    {"TesmarOndoOptionsFile", &OndoOptionFile},
    {"TesmarOndoCustomPathsFileName", &OndoPathsFile},
    {"TesmarConfigFile", &ConfigurationFile},
    {"TesmarOndoPrintFormatFile", &OndoPrintFormatFile},
    {"TesmarOndoPrintFormatTemplateFile", &OndoPrintFormatTemplate},
    {"TesmarSiteFile", &SiteFile},
    {"TesmarServerConfigFile", &ServerConfigurationFile},
    {"TesmarServerOptFileName", &ServerOptionFile},
    {"TesmarServerFile", &ServerProgramFile},
};

// Adds one heading with a row for each value that is not empty. Taking the array by reference lets
// the compiler deduce N, so a table can grow without a count to maintain. The heading appears even
// when all its values are empty. APaths is false for versions and languages, which must not be
// looked up on disk.
template <size_t N>
void SysInfoAddGroup(QTreeWidget* AList, const QString& ACaption, const TSysInfoValue (&AValues)[N], bool APaths)
{
    auto* group = new QTreeWidgetItem(AList, {ACaption});
    // Works only on an item that already belongs to a tree, which the constructor call above
    // ensures; the same holds for setExpanded below.
    group->setFirstColumnSpanned(true);
    // Without ItemIsSelectable a heading cannot be selected, which keeps it from enabling the
    // folder button.
    group->setFlags(Qt::ItemIsEnabled);
    for (const TSysInfoValue& value : AValues) {
        const QString text = value.Value();
        if (text.isEmpty())
            continue;
        // A missing path stays in the list but in brackets: "/data/plan.cfg" is shown as
        // "(/data/plan.cfg)", while PathRole below keeps it without them.
        const bool missing = APaths && !QFileInfo::exists(text);
        auto* row = new QTreeWidgetItem(group, {QString::fromLatin1(value.Caption),
                                                missing ? QStringLiteral("(") + text + QStringLiteral(")") : text});
        row->setData(1, PathRole, text);
    }
    group->setExpanded(true);
}

} // namespace fSystemInfoDialog_

TSysteminfoDialog::TSysteminfoDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fSystemInfoDialog_;
    setWindowTitle(platform::ResStr(SSysInfoCaption));
    // The storage module can be null; the dialog then opens without a storage being set here.
    if (TStorageModule* module = StorageModule())
        SetStorage(module->Storage());
    SetStorageKey(QStringLiteral("SysteminfoDialog"));
    SetStorePlacement(true);
    auto* layout = new QVBoxLayout(this);
    auto* system = new QGroupBox(platform::ResStr(SSysInfoSystem), this);
    auto* systemLayout = new QVBoxLayout(system);
    FOSLabel = new QLabel(platform::ResStr(SSysInfoUnknown), system);
    FOSLabel->setObjectName(QStringLiteral("OSLabel"));
    systemLayout->addWidget(FOSLabel);
    layout->addWidget(system);
    auto* environment = new QGroupBox(platform::ResStr(SSysInfoEnvironment), this);
    auto* environmentLayout = new QVBoxLayout(environment);
    FList = new QTreeWidget(environment);
    FList->setColumnCount(2);
    FList->setHeaderLabels({platform::ResStr(SSysInfoDescription), platform::ResStr(SSysInfoPath)});
    FList->setHeaderHidden(true);
    FList->setColumnWidth(0, 200);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->setRootIsDecorated(false);
    environmentLayout->addWidget(FList);
    layout->addWidget(environment, 1);
    auto* buttons = new QHBoxLayout;
    FOpenDirectoryButton = new QPushButton(platform::ResStr(SSysInfoOpen), this);
    FOpenDirectoryButton->setObjectName(QStringLiteral("OpenDirectoryButton"));
    buttons->addWidget(FOpenDirectoryButton);
    buttons->addStretch(1);
    auto* close = new QPushButton(platform::ResStr(SSysInfoClose), this);
    close->setDefault(true);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(640, 480);

    // The button depends on both the current item and its selection, so a click and a selection
    // change each refresh it.
    connect(FList, &QTreeWidget::itemClicked, this, [this] { UpdateControls(); });
    connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(FOpenDirectoryButton, &QPushButton::clicked, this, [this] { OpenDirectory(); });
    // The dialog changes nothing, so there is just this one result, and ExecuteSysteminfoDialog
    // ignores it.
    connect(close, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TSysteminfoDialog::showEvent(QShowEvent* AEvent)
{
    // Runs before the base class handles the event, so the list is complete by then. Paths created
    // or removed since the last show are judged afresh.
    Fill();
    TAbstractDialog::showEvent(AEvent);
}

void TSysteminfoDialog::Fill()
{
    using namespace fSystemInfoDialog_;
    // Gives a text such as "Ubuntu 22.04 LTS (linux 5.15.0, x86_64)" and replaces the "unbekannt"
    // set by the constructor.
    FOSLabel->setText(QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType()
                      + QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(", ")
                      + QSysInfo::currentCpuArchitecture() + QLatin1Char(')'));
    // Deletes the old items and with them the selection; item pointers taken before a Fill must
    // not be used afterwards.
    FList->clear();
    SysInfoAddGroup(FList, platform::ResStr(SSysInfoInformation), SysInfoInformation, false);
    SysInfoAddGroup(FList, platform::ResStr(SSysInfoFolders), SysInfoFolders, true);
    SysInfoAddGroup(FList, platform::ResStr(SSysInfoFiles), SysInfoFiles, true);
    UpdateControls();
}

void TSysteminfoDialog::UpdateControls()
{
    const QTreeWidgetItem* item = FList->currentItem();
    // The current item need not be selected, so both are tested; a heading has no parent and
    // leaves the button disabled.
    FOpenDirectoryButton->setEnabled(item && item->isSelected() && item->parent());
}

void TSysteminfoDialog::OpenDirectory()
{
    const QTreeWidgetItem* item = FList->currentItem();
    // OpenDirectory is public and can be called whatever the button's state, so it checks for a
    // value row itself.
    if (!item || !item->parent())
        return;
    // A folder opens itself, a file or any other value the folder it lies in;
    // through the desktop, never a command line.
    const QString path = item->data(1, fSystemInfoDialog_::PathRole).toString();
    const QFileInfo info(path);
    // A folder that does not exist fails isDir() and is treated like a file: for a missing
    // "/data/plans" the parent "/data" is opened.
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    platform::Desktop().OpenUrl(QUrl::fromLocalFile(folder));
}

void ExecuteSysteminfoDialog()
{
    std::unique_ptr<TSysteminfoDialog> dialog(TMarletForm::CreateForm<TSysteminfoDialog>());
    dialog->ShowModal();
}
