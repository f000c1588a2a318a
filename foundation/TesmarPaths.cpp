/*
 * Works out the folders and files of three editions once and keeps them in a single TTesmarPaths
 * object. The constructor starts from the system folders in the sources, adds registry values,
 * derives file names from both, and lastly lets the ".paths" files replace some of the results.
 * InitializeTesmarPaths creates the object, the getter functions at the end read from it, and
 * FinalizeTesmarPaths frees it. Outside that span the getters give an empty string, so
 * initialization has to come before the first use of a path.
 */
#include "foundation/TesmarPaths.h"

#include <QDir>
#include <QFileInfo>

#include <initializer_list>
#include <utility>

#include "foundation/MarletI18n.h"
#include "foundation/MarletLogs.h"
#include "foundation/MarletPreferences.h"
#include "foundation/MarletSysInfo.h"

namespace {

// The arguments are filled in by position: first the file name, then, in this message alone, the
// load error.
MARLET_RESOURCESTRING(SPathsFileDamaged, "Die Pfaddatei \"%s\" kann nicht gelesen werden (%s).");
MARLET_RESOURCESTRING(SPathsFileWithoutKey, "Die Pfaddatei \"%s\" enthält keinen Schlüssel \"\\Paths\".");
MARLET_RESOURCESTRING(SPathsFileUsed, "Die Pfaddatei \"%s\" wird verwendet.");

const QString kPathsNamespace = QStringLiteral("Marlet.System.Paths");
const QString kMainKey = QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Main");
const QString kOndoKey = QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Ondo");
const QString kServerKey = QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Server");
// All three editions use this one folder, so their common data folders are equal, and so are their
// user data folders.
const QString kProductFolder = QStringLiteral("Korbel Systems/Tesmar 6");
// Getters return a reference, so the empty result needs an object that outlives the call.
const QString kEmpty;

using Member = QString TTesmarPaths::*;

// A relative default below a base folder; an absolute part stands alone.
QString Combine(const QString& base, const QString& part)
{
    // Backslashes are turned first, so that parts written the Windows way split into folders here
    // too: "/opt/app" and "Templates\Tesmar.pfm" give "/opt/app/Templates/Tesmar.pfm". An empty
    // part gives the base unchanged, and an empty base gives the part alone, which may then be a
    // relative path.
    QString p = part;
    p.replace(u'\\', u'/');
    if (p.isEmpty())
        return base;
    if (base.isEmpty() || QDir::isAbsolutePath(p))
        return p;
    return QDir::cleanPath(base + u'/' + p);
}

QString Machine(const QString& key, const QString& name, const QString& def = QString())
{
    return platform::ReadRegistryString(platform::RegistryScope::LocalMachine, key, name, def);
}

QString UserThenMachine(const QString& key, const QString& name)
{
    // An empty user value counts as missing, so it cannot hide the machine's value.
    const QString user = platform::ReadRegistryString(platform::RegistryScope::CurrentUser, key, name, QString());
    return user.isEmpty() ? Machine(key, name) : user;
}

// The order of the folders is their priority: the first one holding a regular file of that name
// wins, and a directory of that name is passed over. An empty result means that no folder has it.
QString FindFile(const QString& name, std::initializer_list<QString> folders)
{
    for (const QString& folder : folders) {
        // Combine would give the bare name for an empty folder, and the test would then look in
        // the current directory.
        if (folder.isEmpty())
            continue;
        const QString candidate = Combine(folder, name);
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

// Overwrites the listed members with the values the file has for them. Without a file, or with one
// that cannot be loaded or lacks the key, every member keeps its default; the last two cases are
// logged as warnings and do not stop the start.
void ApplyPathsFile(TTesmarPaths& paths, const QString& fileName,
                    std::initializer_list<std::pair<const char*, Member>> values)
{
    if (fileName.isEmpty())
        return;
    TMarletXMLPreferences prefs(fileName);
    if (!prefs.LoadError().isEmpty()) {
        platform::LogEvent(TMarletLogEventType::letWarning, kPathsNamespace,
                           platform::ResFormat(SPathsFileDamaged, fileName, prefs.LoadError()));
        return;
    }
    if (!prefs.OpenKey(QStringLiteral("\\Paths"), false)) {
        platform::LogEvent(TMarletLogEventType::letWarning, kPathsNamespace,
                           platform::ResFormat(SPathsFileWithoutKey, fileName));
        return;
    }
    platform::LogEvent(TMarletLogEventType::letInfo, kPathsNamespace, platform::ResFormat(SPathsFileUsed, fileName));
    // Each pair ties a value name in the file to the member it sets, so the same name can set
    // different members for different files.
    for (const auto& [name, member] : values) {
        // Used as written; an empty value would name no file and keeps the default.
        const QString value = prefs.ReadString(QString::fromLatin1(name), QString());
        if (!value.isEmpty())
            paths.*member = value;
    }
}

} // namespace

namespace platform {

TTesmarPathsSources DefaultTesmarPathsSources()
{
    TTesmarPathsSources sources;
    const TMarletSystemInfo* info = SystemInfo();
    sources.ProgramFolder = info->GetMyFolder();
    sources.UserAppData = info->GetAppDataFolder();
    sources.CommonAppData = info->GetCommonAppDataFolder();
    // Must come before the fallback for the documents folder, which copies this value: when the
    // system names neither folder, both become "/usr/local/share".
    if (sources.CommonAppData.isEmpty())
        sources.CommonAppData = QStringLiteral("/usr/local/share");
    // This system has no shared documents folder: shared data stands in.
    sources.CommonDocuments = info->GetCommonDocumentsFolder();
    if (sources.CommonDocuments.isEmpty())
        sources.CommonDocuments = sources.CommonAppData;
    return sources;
}

// A missing key, a missing value, an empty value and an exception all give Default, so callers
// need no error handling but cannot tell these cases apart.
QString ReadRegistryString(RegistryScope Root, const QString& Key, const QString& Name, const QString& Default)
{
    try {
        Registry registry(Root, true);
        if (!registry.OpenKey(Key, false))
            return Default;
        const std::optional<QString> value = registry.ReadString(Name);
        return value && !value->isEmpty() ? *value : Default;
    } catch (...) {
        return Default;
    }
}

// Takes a stored integer first, even 0, and otherwise a text that holds a decimal number: " 1 "
// gives 1, while "yes", "0x10" and "3000000000", which is too large for 32 bits, give Default.
// Exceptions give Default as well.
int32_t ReadRegistryInteger(RegistryScope Root, const QString& Key, const QString& Name, int32_t Default)
{
    try {
        Registry registry(Root, true);
        if (!registry.OpenKey(Key, false))
            return Default;
        if (const std::optional<int32_t> value = registry.ReadInteger(Name))
            return *value;
        if (const std::optional<QString> text = registry.ReadString(Name)) {
            bool ok = false;
            const int32_t number = text->trimmed().toInt(&ok);
            if (ok)
                return number;
        }
        return Default;
    } catch (...) {
        return Default;
    }
}

} // namespace platform

TTesmarPaths::TTesmarPaths()
    : TTesmarPaths(platform::DefaultTesmarPathsSources())
{
}

// The order of the assignments matters: the data and program folders come before the files placed
// in them, and the ".paths" files come after all defaults, which would otherwise overwrite their
// values.
TTesmarPaths::TTesmarPaths(const platform::TTesmarPathsSources& Sources)
    : TMarletSingleton("TTesmarPaths")
{
    // Stands in for the program folder of each edition that has none in the registry.
    const QString& program = Sources.ProgramFolder;

    // The main edition.
    BinFolder = Machine(kMainKey, QStringLiteral("BinFolder"), program);
    CommonDataFolder = Combine(Sources.CommonAppData, kProductFolder);
    UserDataFolder = Combine(Sources.UserAppData, kProductFolder);
    SampleFolder = Machine(kMainKey, QStringLiteral("SampleFolder"));
    // Only the configured value so far. The viewer's part below places it under CommonDocuments:
    // "Scripts" becomes a folder there, an absolute path stays, and a missing value gives
    // CommonDocuments itself.
    ScriptFolder = Machine(kMainKey, QStringLiteral("ScriptFolder"));
    CalendarFolder = Machine(kMainKey, QStringLiteral("CalendarFolder"));
    ConfigurationFile = Combine(UserDataFolder, QStringLiteral("Tesmar.cfg"));
    ProductLanguage = Machine(kMainKey, QStringLiteral("ProductLanguage"));
    // Any number but 0 moves the site file from the common to the user's data folder; without the
    // value it stays common.
    const bool siteFileLocal = platform::ReadRegistryInteger(platform::RegistryScope::LocalMachine, kMainKey,
                                                             QStringLiteral("SiteFileLocal"), 0) != 0;
    SiteFile = Combine(siteFileLocal ? UserDataFolder : CommonDataFolder, QStringLiteral("Tesmar.site"));
    PrintFormatFile = Combine(UserDataFolder, QStringLiteral("Tesmar.pfm"));
    UserHTMLFolder = Combine(UserDataFolder, QStringLiteral("HTML"));
    HTMLFormatFile = Combine(CommonDataFolder, QStringLiteral("Tesmar.hfm"));
    CommonHTMLFolder = Combine(CommonDataFolder, QStringLiteral("HTML"));
    ColorsFile = Combine(CommonDataFolder, QStringLiteral("Tesmar.colors"));
    OptionFile = Combine(UserDataFolder, QStringLiteral("Tesmar.opt"));
    SMSFile = Combine(UserDataFolder, QStringLiteral("Tesmar.sms"));
    ServerListFile = Combine(UserDataFolder, QStringLiteral("Tesmar.servers"));
    ProductVersion = UserThenMachine(kMainKey, QStringLiteral("ProductVersion"));

    // The viewer edition.
    ScriptFolder = Combine(Sources.CommonDocuments, ScriptFolder);
    // Set before the viewer's program file and print format template, which are both placed below
    // it.
    OndoBinFolder = Machine(kOndoKey, QStringLiteral("BinFolder"), program);
    OndoCommonDataFolder = Combine(Sources.CommonAppData, kProductFolder);
    OndoUserDataFolder = Combine(Sources.UserAppData, kProductFolder);
    OndoTemplatesFolder = Combine(Sources.CommonDocuments, QStringLiteral("Templates"));
    OndoSampleFolder = Machine(kOndoKey, QStringLiteral("SampleFolder"));
    // The viewer program of this platform.
    OndoProgramFile = Combine(OndoBinFolder, QStringLiteral("ondo"));
    OndoProductLanguage = Machine(kOndoKey, QStringLiteral("ProductLanguage"));
    OndoOptionFile = Combine(OndoUserDataFolder, QStringLiteral("TesmarOndo.opt"));
    OndoPrintFormatFile = Combine(OndoUserDataFolder, QStringLiteral("Tesmar.pfm"));
    OndoPrintFormatTemplate = Combine(OndoBinFolder, QStringLiteral("Templates\\Tesmar.pfm"));
    OndoProductVersion = UserThenMachine(kOndoKey, QStringLiteral("ProductVersion"));

    // The server edition.
    ServerBinFolder = Machine(kServerKey, QStringLiteral("BinFolder"), program);
    ServerCommonDataFolder = Combine(Sources.CommonAppData, kProductFolder);
    ServerUserDataFolder = Combine(Sources.UserAppData, kProductFolder);
    // Lies in the common data folder, unlike the main edition's configuration file, which belongs
    // to the user.
    ServerConfigurationFile = Combine(ServerCommonDataFolder, QStringLiteral("TesmarServer.cfg"));
    ServerProgramFile = Combine(ServerBinFolder, QStringLiteral("TesmarServer.exe"));
    ServerProductLanguage = Machine(kServerKey, QStringLiteral("ProductLanguage"));
    ServerOptionFile = Combine(ServerUserDataFolder, QStringLiteral("TesmarServer.opt"));
    // Read for the machine only; the other two editions let a user's value go first.
    ServerProductVersion = Machine(kServerKey, QStringLiteral("ProductVersion"));
    WorkspaceFolder = Machine(kServerKey, QStringLiteral("WorkspaceFolder"));

    // The ".paths" files; the viewer's comes last and wins.
    PathsFile = FindFile(QStringLiteral("Tesmar.paths"), {UserDataFolder, CommonDataFolder, BinFolder});
    // Replaces just these seven files. The folders are not in the list, so nothing derived from
    // them has to be worked out again. PathsFile keeps the name of the file found even when its
    // content could not be used.
    ApplyPathsFile(*this, PathsFile,
                   {{"TesmarOptionFile", &TTesmarPaths::OptionFile},
                    {"TesmarColorsFile", &TTesmarPaths::ColorsFile},
                    {"TesmarHTMLFormatFile", &TTesmarPaths::HTMLFormatFile},
                    {"TesmarPrintFormatFile", &TTesmarPaths::PrintFormatFile},
                    {"TesmarConfigurationFile", &TTesmarPaths::ConfigurationFile},
                    {"TesmarSiteFile", &TTesmarPaths::SiteFile},
                    {"TesmarServerListFile", &TTesmarPaths::ServerListFile}});
    OndoPathsFile =
        FindFile(QStringLiteral("TesmarOndo.paths"), {OndoUserDataFolder, OndoCommonDataFolder, OndoBinFolder});
    // The option and print format names set the viewer's own members here, so "TesmarOptionFile"
    // changes OndoOptionFile and leaves OptionFile alone. The configuration and server list files
    // are shared with the main edition, and a value here replaces one from the first file.
    ApplyPathsFile(*this, OndoPathsFile,
                   {{"TesmarOptionFile", &TTesmarPaths::OndoOptionFile},
                    {"TesmarPrintFormatFile", &TTesmarPaths::OndoPrintFormatFile},
                    {"TesmarConfigurationFile", &TTesmarPaths::ConfigurationFile},
                    {"TesmarServerListFile", &TTesmarPaths::ServerListFile}});
}

void InitializeTesmarPaths()
{
    InitializeTesmarPaths(platform::DefaultTesmarPathsSources());
}

void InitializeTesmarPaths(const platform::TTesmarPathsSources& Sources)
{
    // A second call changes nothing, even with other sources; FinalizeTesmarPaths has to come
    // first for new ones to count. The pointer is not kept here, as later access goes through the
    // singleton's Instance and FreeInstance.
    if (!TTesmarPaths::Exists())
        new TTesmarPaths(Sources);
}

void FinalizeTesmarPaths()
{
    TTesmarPaths::FreeInstance();
}

// Defines a free function named like the member it returns. The result refers to the member
// itself, so a caller that needs the path beyond FinalizeTesmarPaths must copy it.
#define TESMAR_PATH_GETTER(Name)                                                                       \
    const QString& Name()                                                                              \
    {                                                                                                  \
        return TTesmarPaths::Exists() ? TTesmarPaths::Instance()->Name : kEmpty;                       \
    }

// Each name must be a QString member of TTesmarPaths; a new path needs its member, its assignment
// in the constructor and a line here.
TESMAR_PATH_GETTER(BinFolder)
TESMAR_PATH_GETTER(CommonDataFolder)
TESMAR_PATH_GETTER(UserDataFolder)
TESMAR_PATH_GETTER(SampleFolder)
TESMAR_PATH_GETTER(ScriptFolder)
TESMAR_PATH_GETTER(CalendarFolder)
TESMAR_PATH_GETTER(ProductLanguage)
TESMAR_PATH_GETTER(ProductVersion)
TESMAR_PATH_GETTER(ConfigurationFile)
TESMAR_PATH_GETTER(OptionFile)
TESMAR_PATH_GETTER(PrintFormatFile)
TESMAR_PATH_GETTER(ColorsFile)
TESMAR_PATH_GETTER(HTMLFormatFile)
TESMAR_PATH_GETTER(UserHTMLFolder)
TESMAR_PATH_GETTER(CommonHTMLFolder)
TESMAR_PATH_GETTER(SiteFile)
TESMAR_PATH_GETTER(ServerListFile)
TESMAR_PATH_GETTER(SMSFile)
TESMAR_PATH_GETTER(OndoBinFolder)
TESMAR_PATH_GETTER(OndoCommonDataFolder)
TESMAR_PATH_GETTER(OndoUserDataFolder)
TESMAR_PATH_GETTER(OndoTemplatesFolder)
TESMAR_PATH_GETTER(OndoSampleFolder)
TESMAR_PATH_GETTER(OndoProgramFile)
TESMAR_PATH_GETTER(OndoProductLanguage)
TESMAR_PATH_GETTER(OndoProductVersion)
TESMAR_PATH_GETTER(OndoOptionFile)
TESMAR_PATH_GETTER(OndoPrintFormatFile)
TESMAR_PATH_GETTER(OndoPrintFormatTemplate)
TESMAR_PATH_GETTER(ServerBinFolder)
TESMAR_PATH_GETTER(ServerCommonDataFolder)
TESMAR_PATH_GETTER(ServerUserDataFolder)
TESMAR_PATH_GETTER(ServerConfigurationFile)
TESMAR_PATH_GETTER(ServerProgramFile)
TESMAR_PATH_GETTER(ServerProductLanguage)
TESMAR_PATH_GETTER(ServerProductVersion)
TESMAR_PATH_GETTER(ServerOptionFile)
TESMAR_PATH_GETTER(WorkspaceFolder)
TESMAR_PATH_GETTER(PathsFile)
TESMAR_PATH_GETTER(OndoPathsFile)
