#pragma once
// The installation folders and file locations of the product family.
//
// Filled once by InitializeTesmarPaths from the registry layer (machine
// scope, read only: "Software\Korbel Systems\Tesmar 6\Main", "...\Ondo",
// "...\Server"; the product versions are looked up under the current user
// first) and from optional ".paths" files (XML preferences with the key
// "\Paths") that move single files elsewhere. A "TesmarOndo.paths" is
// searched in the user's data folder, the common data folder and the
// program folder, the first found wins, and its values win over those of
// "Tesmar.paths". Afterwards every unit reads the values through the getters
// below; nothing changes them. No failure stops start-up: a missing or
// damaged registry value or ".paths" file leaves the defaults (and is
// logged under "Marlet.System.Paths").
#include <QString>

#include <cstdint>

#include "foundation/MarletClasses.h"
#include "platform/Registry.h"

namespace platform {

// The system folders the paths are built from.
struct TTesmarPathsSources
{
    QString ProgramFolder;   // the running program's folder
    QString CommonAppData;   // application data shared by all users
    QString UserAppData;     // the user's application data
    QString CommonDocuments; // documents shared by all users
};

// The folders of this system: the program's folder, the first system XDG
// data folder, the user's XDG data folder, and the shared data folder again
// for the common documents.
TTesmarPathsSources DefaultTesmarPathsSources();

// Registry reads that open the key read-only and return the default when the
// key or value is missing, when the string is empty, or on any error. An
// integer may also be stored as a decimal text.
QString ReadRegistryString(RegistryScope Root, const QString& Key, const QString& Name, const QString& Default);
int32_t ReadRegistryInteger(RegistryScope Root, const QString& Key, const QString& Name, int32_t Default);

} // namespace platform

// The table itself; one per process.
class TTesmarPaths : public TMarletSingleton<TTesmarPaths>
{
public:
    // The folders of this system.
    TTesmarPaths();
    explicit TTesmarPaths(const platform::TTesmarPathsSources& Sources);

    QString BinFolder, CommonDataFolder, UserDataFolder;
    QString SampleFolder, ScriptFolder, CalendarFolder, ProductLanguage, ProductVersion;
    QString ConfigurationFile, OptionFile, PrintFormatFile, ColorsFile, HTMLFormatFile;
    QString UserHTMLFolder, CommonHTMLFolder, SiteFile, ServerListFile, SMSFile;
    QString OndoBinFolder, OndoCommonDataFolder, OndoUserDataFolder, OndoTemplatesFolder, OndoSampleFolder;
    QString OndoProgramFile, OndoProductLanguage, OndoProductVersion, OndoOptionFile, OndoPrintFormatFile;
    QString OndoPrintFormatTemplate;
    QString ServerBinFolder, ServerCommonDataFolder, ServerUserDataFolder, ServerConfigurationFile;
    QString ServerProgramFile, ServerProductLanguage, ServerProductVersion, ServerOptionFile, WorkspaceFolder;
    QString PathsFile, OndoPathsFile;

};

// Reads the folders of this system; InitializeTesmarPaths(Sources) is for
// tests, which free the table with FinalizeTesmarPaths and build it anew.
void InitializeTesmarPaths();
void InitializeTesmarPaths(const platform::TTesmarPathsSources& Sources);
void FinalizeTesmarPaths();

// The values; empty texts before initialisation.
const QString& BinFolder();
const QString& CommonDataFolder();
const QString& UserDataFolder();
const QString& SampleFolder();
const QString& ScriptFolder();
const QString& CalendarFolder();
const QString& ProductLanguage();
const QString& ProductVersion();
const QString& ConfigurationFile();
const QString& OptionFile();
const QString& PrintFormatFile();
const QString& ColorsFile();
const QString& HTMLFormatFile();
const QString& UserHTMLFolder();
const QString& CommonHTMLFolder();
const QString& SiteFile();
const QString& ServerListFile();
const QString& SMSFile();
const QString& OndoBinFolder();
const QString& OndoCommonDataFolder();
const QString& OndoUserDataFolder();
const QString& OndoTemplatesFolder();
const QString& OndoSampleFolder();
const QString& OndoProgramFile();
const QString& OndoProductLanguage();
const QString& OndoProductVersion();
const QString& OndoOptionFile();
const QString& OndoPrintFormatFile();
const QString& OndoPrintFormatTemplate();
const QString& ServerBinFolder();
const QString& ServerCommonDataFolder();
const QString& ServerUserDataFolder();
const QString& ServerConfigurationFile();
const QString& ServerProgramFile();
const QString& ServerProductLanguage();
const QString& ServerProductVersion();
const QString& ServerOptionFile();
const QString& WorkspaceFolder();
const QString& PathsFile();
const QString& OndoPathsFile();
