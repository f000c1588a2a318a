/*
 * Checks the path texts of TMarletFilePath and the disk, attribute, time, registry and drive
 * operations around TMarletFileSystem. Path rules run as tables: RunTable sends each row through
 * Apply, which picks the operation by its name and passes on a path policy, so Windows paths can
 * be tested on a POSIX system. The disk tests work in a temporary folder of their own, addressed
 * through Path, filled with Write and inspected with Read. Failures are compared as numbers, which
 * CodeOf takes from the raised error after checking its message.
 */
#include <gtest/gtest.h>

#include "foundation/MarletFileStreams.h"
#include "foundation/MarletFileSystem.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletLists.h"
#include "platform/SystemErrors.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using FP = TMarletFilePath;
using FS = TMarletFileSystem;
using A = TMarletFileAttribute;
const platform::PathPolicy& Win = platform::PathPolicy::Windows();
const platform::PathPolicy& Posix = platform::PathPolicy::Posix();

// One text operation, one input (a second argument where it takes one), the result.
struct TextCase
{
    // Must match one of the names in Apply exactly, including case.
    const char* Operation;
    const char* Input;
    const char* Argument;
    // Operations that answer yes or no are written here as "true" or "false".
    const char* Expected;
};

// Turns every result into text, so that one table can mix operations returning paths with those
// returning bool. A misspelt operation is reported as a failure instead of passing unnoticed with
// an empty result.
QString Apply(const TextCase& c, const platform::PathPolicy& p)
{
    const QString in = QString::fromUtf8(c.Input);
    const QString arg = QString::fromUtf8(c.Argument);
    const QString op = QString::fromLatin1(c.Operation);
    const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    if (op == QLatin1String("Combine")) return FP::Combine(in, arg, p);
    if (op == QLatin1String("GetDirectoryName")) return FP::GetDirectoryName(in, p);
    if (op == QLatin1String("GetFileName")) return FP::GetFileName(in, p);
    if (op == QLatin1String("GetFileNameWithoutExtension")) return FP::GetFileNameWithoutExtension(in, p);
    if (op == QLatin1String("GetDriveName")) return FP::GetDriveName(in, p);
    if (op == QLatin1String("GetExtension")) return FP::GetExtension(in, p);
    if (op == QLatin1String("RemoveExtension")) return FP::RemoveExtension(in, p);
    if (op == QLatin1String("ForceExtension")) return FP::ForceExtension(in, arg, p);
    if (op == QLatin1String("ChangeExtension")) return FP::ChangeExtension(in, arg, p);
    if (op == QLatin1String("AddExtension")) return FP::AddExtension(in, arg, p);
    if (op == QLatin1String("IsExtensionEqual")) return b(FP::IsExtensionEqual(in, arg, p));
    if (op == QLatin1String("AddTrailingPathDelimiter")) return FP::AddTrailingPathDelimiter(in, p);
    if (op == QLatin1String("RemoveTrailingPathDelimiter")) return FP::RemoveTrailingPathDelimiter(in, p);
    if (op == QLatin1String("RemoveLeadingPathDelimiter")) return FP::RemoveLeadingPathDelimiter(in, p);
    if (op == QLatin1String("ChangeDirectoryName")) return FP::ChangeDirectoryName(in, arg, p);
    // Takes the first character of the argument, so a ChangeDriveLetter row needs a non-empty one.
    if (op == QLatin1String("ChangeDriveLetter")) return FP::ChangeDriveLetter(in, arg.at(0), p);
    if (op == QLatin1String("ChangeFileName")) return FP::ChangeFileName(in, arg, p);
    if (op == QLatin1String("IsPathRooted")) return b(FP::IsPathRooted(in, p));
    if (op == QLatin1String("IsRoot")) return b(FP::IsRoot(in, p));
    if (op == QLatin1String("IsPath")) return b(FP::IsPath(in, p));
    if (op == QLatin1String("IsPathEqual")) return b(FP::IsPathEqual(in, arg, p));
    if (op == QLatin1String("GetRelativePath")) return FP::GetRelativePath(in, arg, p);
    ADD_FAILURE() << "unknown operation " << c.Operation;
    return QString();
}

void RunTable(const std::vector<TextCase>& cases, const platform::PathPolicy& p)
{
    for (const TextCase& c : cases) {
        // Names the row in a failure message. As the check is an EXPECT, the remaining rows still
        // run after a mismatch.
        SCOPED_TRACE(std::string(c.Operation) + "(" + c.Input + ", " + c.Argument + ")");
        EXPECT_EQ(Apply(c, p).toStdString(), std::string(c.Expected));
    }
}

} // namespace

// The rules with Windows paths, as stored data and settings may hold them.
TEST(MarletFileSystem, PathTextsUnderWindowsRules)
{
    // Under these rules a single leading backslash does not make a path rooted, so Combine joins
    // "C:\data\" and "\sub\file" with one delimiter, while "D:\x" and a share path replace the
    // first part. An extension is looked for in the last name alone, so the dot in
    // "C:\dir.old\file" does not count. ForceExtension appends unless the extension is already
    // there in some case: "plan.xml" becomes "plan.xml.tesmar" but stays as it is for "XML".
    // GetRelativePath cuts at whole folder names, so "C:\database" is not inside "C:\data".
    RunTable({
        {"Combine", "C:\\data\\", "\\sub\\file", "C:\\data\\sub\\file"},
        {"Combine", "C:\\data", "D:\\x", "D:\\x"},
        {"Combine", "", "x", "x"},
        {"Combine", "x", "", "x"},
        {"Combine", "C:\\data", "plan.xml", "C:\\data\\plan.xml"},
        {"Combine", "C:\\data", "\\\\srv\\share\\f", "\\\\srv\\share\\f"},
        {"GetDirectoryName", "C:\\data\\plan.xml", "", "C:\\data"},
        {"GetDirectoryName", "C:\\plan.xml", "", "C:\\"},
        {"GetDirectoryName", "plan.xml", "", ""},
        {"GetDirectoryName", "C:\\", "", "C:\\"},
        {"GetDirectoryName", "\\\\server\\share\\f", "", "\\\\server\\share"},
        {"GetDirectoryName", "C:plan.xml", "", "C:"},
        {"GetDirectoryName", "C:\\Prog\\App.exe", "", "C:\\Prog"}, // the program's folder
        {"GetDirectoryName", "C:\\Prog", "", "C:\\"},                // and the one above
        {"GetFileName", "C:\\data\\plan.xml", "", "plan.xml"},
        {"GetFileName", "C:plan.xml", "", "plan.xml"},
        {"GetFileNameWithoutExtension", "C:\\data\\plan.tesmar.zip", "", "plan.tesmar"},
        {"GetDriveName", "\\\\server\\share\\dir\\f", "", "\\\\server\\share"},
        {"GetDriveName", "\\\\server", "", "\\\\server"},
        {"GetDriveName", "c:\\x", "", "c:"},
        {"GetDriveName", "\\x", "", ""},
        {"GetExtension", "C:\\dir.old\\file", "", ""},
        {"GetExtension", "C:\\dir\\file.TXT", "", "TXT"},
        {"GetExtension", "C:\\dir\\file.", "", ""},
        {"RemoveExtension", "archive.tar.gz", "", "archive.tar"},
        {"RemoveExtension", "C:\\dir.old\\file", "", "C:\\dir.old\\file"},
        {"ForceExtension", "plan.xml", "tesmar", "plan.xml.tesmar"},
        {"ForceExtension", "plan.xml", "XML", "plan.xml"},
        {"ChangeExtension", "C:\\d\\plan.xml", "tesmar", "C:\\d\\plan.tesmar"},
        {"ChangeExtension", "C:\\d\\plan.xml", "", "C:\\d\\plan"},
        {"AddExtension", "", "xml", ""},
        {"IsExtensionEqual", "a.XmL", "xml", "true"},
        {"AddTrailingPathDelimiter", "", "", "\\"},
        {"AddTrailingPathDelimiter", "C:\\d", "", "C:\\d\\"},
        {"AddTrailingPathDelimiter", "C:\\d\\", "", "C:\\d\\"},
        {"RemoveTrailingPathDelimiter", "C:\\d\\\\", "", "C:\\d"},
        {"RemoveLeadingPathDelimiter", "\\\\d\\e", "", "d\\e"},
        {"ChangeDirectoryName", "C:\\a\\f.txt", "D:\\b", "D:\\b\\f.txt"},
        {"ChangeDriveLetter", "C:\\a\\f.txt", "E", "E:\\a\\f.txt"},
        {"ChangeDriveLetter", "\\a\\f.txt", "E", "\\a\\f.txt"},
        {"ChangeFileName", "C:\\a\\f.txt", "g", "C:\\a\\g.txt"},
        {"IsPathRooted", "C:\\a", "", "true"},
        {"IsPathRooted", "\\a", "", "false"},
        {"IsRoot", "C:\\", "", "true"},
        {"IsRoot", "c:", "", "true"},
        {"IsRoot", "C:\\a", "", "false"},
        {"IsRoot", "\\\\srv\\share", "", "true"},
        {"IsPath", "  C:\\x ", "", "true"},
        {"IsPath", "\\\\srv\\x", "", "true"},
        {"IsPath", "C:x", "", "false"},
        {"IsPathEqual", "C:\\Data", "c:\\data\\", "true"},
        {"IsPathEqual", "", "", "false"},
        {"GetRelativePath", "C:\\data\\sub\\f.txt", "c:\\DATA", "sub\\f.txt"},
        {"GetRelativePath", "C:\\data\\sub\\f.txt", "C:\\data\\", "sub\\f.txt"},
        {"GetRelativePath", "C:\\data\\f.txt", "D:\\data", "C:\\data\\f.txt"},
        {"GetRelativePath", "C:\\database\\f.txt", "C:\\data", "C:\\database\\f.txt"},
    }, Win);
}

// The same cases written as paths of the running system. Names compare
// with their case here, and a path that begins with "/" is rooted.
TEST(MarletFileSystem, PathTextsUnderTheRunningSystemsRules)
{
    // A colon is an ordinary character here: "/data/a:b" has the file name "a:b", and "C:/x" has
    // no drive, so ChangeDriveLetter leaves such a path alone. Folder names compare with their
    // case, so "/DATA" is no base for "/data/f.txt" and the full path comes back. Extensions still
    // compare without case, which is why ForceExtension keeps "plan.xml" when asked for "XML".
    RunTable({
        {"Combine", "/data/", "sub/file", "/data/sub/file"},
        {"Combine", "/data", "/x", "/x"},
        {"Combine", "", "x", "x"},
        {"Combine", "x", "", "x"},
        {"Combine", "/data", "plan.xml", "/data/plan.xml"},
        {"GetDirectoryName", "/data/plan.xml", "", "/data"},
        {"GetDirectoryName", "/plan.xml", "", "/"},
        {"GetDirectoryName", "plan.xml", "", ""},
        {"GetDirectoryName", "/", "", "/"},
        {"GetDirectoryName", "/data/a:b", "", "/data"},
        {"GetFileName", "/data/a:b", "", "a:b"},
        {"GetFileNameWithoutExtension", "/data/plan.tesmar.zip", "", "plan.tesmar"},
        {"GetDriveName", "/home/x", "", "/"},
        {"GetDriveName", "C:/x", "", ""},
        {"GetExtension", "/dir.old/file", "", ""},
        {"GetExtension", "/dir/file.TXT", "", "TXT"},
        {"RemoveExtension", "archive.tar.gz", "", "archive.tar"},
        {"ForceExtension", "plan.xml", "tesmar", "plan.xml.tesmar"},
        {"ForceExtension", "plan.xml", "XML", "plan.xml"},
        {"ChangeExtension", "/d/plan.xml", "tesmar", "/d/plan.tesmar"},
        {"AddTrailingPathDelimiter", "", "", "/"},
        {"AddTrailingPathDelimiter", "/d", "", "/d/"},
        {"RemoveTrailingPathDelimiter", "/d//", "", "/d"},
        {"RemoveLeadingPathDelimiter", "//d/e", "", "d/e"},
        {"ChangeDirectoryName", "/a/f.txt", "/b", "/b/f.txt"},
        {"ChangeDriveLetter", "C:/a", "E", "C:/a"},
        {"ChangeFileName", "/a/f.txt", "g", "/a/g.txt"},
        {"IsPathRooted", "/a", "", "true"},
        {"IsPathRooted", "a/b", "", "false"},
        {"IsRoot", "/", "", "true"},
        {"IsRoot", "/a", "", "false"},
        {"IsPath", " /x ", "", "true"},
        {"IsPath", "C:\\x", "", "false"},
        {"IsPathEqual", "/data", "/data/", "true"},
        {"IsPathEqual", "/Data", "/data", "false"},
        {"GetRelativePath", "/data/sub/f.txt", "/data", "sub/f.txt"},
        {"GetRelativePath", "/data/sub/f.txt", "/data/", "sub/f.txt"},
        {"GetRelativePath", "/data/f.txt", "/DATA", "/data/f.txt"},
        {"GetRelativePath", "/database/f.txt", "/data", "/database/f.txt"},
    }, FP::Native());
    // Compares addresses: the native policy is the very same object as the POSIX one, not an equal
    // copy.
    EXPECT_EQ(&FP::Native(), &Posix);
}

TEST(MarletFileSystem, FullAndRelativePathsFromTheCurrentFolder)
{
    const QString cwd = QDir::currentPath();
    // The ".." is resolved in the text, so the folder "a" need not exist.
    EXPECT_EQ(FP::GetFullPath(QStringLiteral("a/../b.txt")), cwd + QStringLiteral("/b.txt"));
    EXPECT_EQ(FP::GetFullPath(QString()), QString());
    // Under Windows rules the relative path comes back unchanged; it is not joined to the POSIX
    // current folder.
    EXPECT_EQ(FP::GetFullPath(QStringLiteral("rel\\x"), Win), QStringLiteral("rel\\x"));
    // A relative base names the same folder as its full path; the result
    // is cut at the matching folder, not at the base text's length.
    EXPECT_EQ(FP::GetRelativePath(cwd + QStringLiteral("/docs/a.txt"), QStringLiteral("docs")), QStringLiteral("a.txt"));
    // The file may lie at any depth below the folder; here it is two levels down.
    EXPECT_TRUE(FS::IsFileInDirectory(QStringLiteral("/data"), QStringLiteral("/data/x/y")));
    EXPECT_FALSE(FS::IsFileInDirectory(QStringLiteral("/data"), QStringLiteral("/other/x")));
    // A trailing delimiter makes no difference, while a difference in case does.
    EXPECT_TRUE(FS::SameFile(QStringLiteral("/a/b"), QStringLiteral("/a/b/")));
    EXPECT_FALSE(FS::SameFile(QStringLiteral("/a/B"), QStringLiteral("/a/b")));
}

TEST(MarletFileSystem, StampedAndGuidFileNames)
{
    const double day = 45366.0; // 2024-03-15, a Friday
    // Times are days with the time of day as the fraction: 14:05:09 is 50709 seconds, divided by
    // the 86400 of a day.
    const double time = day + (14 * 3600 + 5 * 60 + 9) / 86400.0;
    // The stamp goes between name and extension. The call below has no extension, so there the
    // stamp ends the name.
    EXPECT_EQ(FP::GetDateStampedFileName(QStringLiteral("C:\\logs\\report.txt"), day, Win),
              QStringLiteral("C:\\logs\\report-2024-03-15.txt"));
    EXPECT_EQ(FP::GetDateStampedFileName(QStringLiteral("/logs/report"), day), QStringLiteral("/logs/report-2024-03-15"));
    // The German short weekday stands between date and time, and dashes replace the colons of the
    // time.
    EXPECT_EQ(FP::GetTimeStampedFileName(QStringLiteral("/logs/report.txt"), time),
              QStringLiteral("/logs/report-2024-03-15-Fr-14-05-09.txt"));

    TGUID g;
    // The bytes all differ, so a swapped order would show in the text. Data1 to Data3 are printed
    // as numbers; of Data4 the first two bytes form the fourth group and the other six the last.
    g.Data1 = 0x0123ABCD;
    g.Data2 = 0x4567;
    g.Data3 = 0x89EF;
    const uint8_t rest[8] = {0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5, 0x06, 0x17};
    std::copy(rest, rest + 8, g.Data4);
    EXPECT_EQ(FP::GetGuidFileName(g, QStringLiteral("log"), QStringLiteral("txt")),
              QStringLiteral("log-0123abcd-4567-89ef-a0b1-c2d3e4f50617.txt"));
    // Without an extension the dot is left out too.
    EXPECT_EQ(FP::GetGuidFileName(g, QStringLiteral("log"), QString()),
              QStringLiteral("log-0123abcd-4567-89ef-a0b1-c2d3e4f50617"));
    // The GUID differs on each call, so just its shape is checked: lower-case hex digits in groups
    // of 8, 4, 4, 4 and 12.
    const QRegularExpression unique(QStringLiteral("^x-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.tmp$"));
    EXPECT_TRUE(unique.match(FP::GetUniqueFileName(QStringLiteral("x"), QStringLiteral("tmp"))).hasMatch());

    EXPECT_EQ(FP::GetDisplayName(QString()), QStringLiteral("Unbenannt"));
    EXPECT_TRUE(FP::GetTempPath().endsWith(QLatin1Char('/')));
    const QString temp = FP::GetTempFileName(QStringLiteral("../ondo"));
    ASSERT_FALSE(temp.isEmpty());
    EXPECT_TRUE(temp.startsWith(FP::GetTempPath())); // the prefix cannot leave the folder
    EXPECT_TRUE(QFile::exists(temp));
    // The call above has created a real file in the system's temporary folder, which no fixture
    // cleans up, so the test removes it itself.
    QFile::remove(temp);
}

// The codes the file operations raise have the system's text behind them.
TEST(MarletFileSystem, ErrorCodesHaveSystemTexts)
{
    struct Case { int Code; const char16_t* Text; };
    for (const Case& c : {Case{2, u"Die Datei wurde nicht gefunden."}, Case{3, u"Der Pfad wurde nicht gefunden."},
                          Case{5, u"Zugriff verweigert."},
                          Case{32, u"Die Datei wird von einem anderen Prozess verwendet."},
                          Case{80, u"Die Datei ist bereits vorhanden."}, Case{87, u"Falscher Parameter."},
                          Case{145, u"Das Verzeichnis ist nicht leer."},
                          Case{183, u"Eine Datei oder ein Ordner dieses Namens ist bereits vorhanden."},
                          Case{288, u"Der Aufrufer besitzt den Mutex nicht."}}) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(platform::SystemErrorText(c.Code), QString::fromUtf16(c.Text));
        const EMarletFileSystemError e(c.Code);
        EXPECT_EQ(e.ErrorCode(), c.Code);
        // The first argument fills the code and the second the text, so 5 gives "Systemfehler
        // (Fehlercode: 5)." and then "Zugriff verweigert." on the next line.
        EXPECT_EQ(e.Message(), QStringLiteral("Systemfehler (Fehlercode: %1).\r\n%2").arg(c.Code).arg(e.ErrorMsg()));
    }
    // errno of a missing entry maps to "file not found", not "path not found".
    EXPECT_EQ(platform::WindowsErrorFromErrno(ENOENT), 2);
    // An existing entry maps to 80 here, the code CopyFile gives for a taken destination; moves
    // and CreateDirectory report 183 in the tests below.
    EXPECT_EQ(platform::WindowsErrorFromErrno(EEXIST), 80);
}

TEST(MarletFileSystem, StaticClassesCannotBeInstantiated)
{
    // The constructors can be called but throw, so a mistaken instance shows up at run time, not
    // when compiling.
    EXPECT_THROW(TMarletFileSystem(), EMarletStaticClassError);
    EXPECT_THROW(TMarletFilePath(), EMarletStaticClassError);
}

namespace {

class MarletFileSystemDisk : public ::testing::Test
{
protected:
    QTemporaryDir FDir;

    QString Path(const QString& relative) const { return FDir.path() + QLatin1Char('/') + relative; }

    // Creates the folders on the way, so a test can name a deep file directly. The ASSERT leaves
    // just this helper; the calling test goes on after a failed opening.
    void Write(const QString& relative, const QByteArray& content)
    {
        QDir().mkpath(FP::GetDirectoryName(Path(relative)));
        QFile f(Path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    QByteArray Read(const QString& relative)
    {
        QFile f(Path(relative));
        // The marker text keeps a missing file apart from one that exists but is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The error a call raises: its code, and the message the code gives.
    static int CodeOf(const std::function<void()>& call)
    {
        // Returns 0 when nothing is raised. Errors of other types are not caught and fail the
        // test, so a code also proves that the error has the file system's own type.
        try {
            call();
        } catch (const EMarletFileSystemError& e) {
            EXPECT_EQ(e.Message(), EMarletWin32Error::FormatMessage(e.ErrorCode(), platform::SystemErrorText(e.ErrorCode())));
            EXPECT_FALSE(e.ErrorMsg().isEmpty());
            return e.ErrorCode();
        }
        return 0;
    }
};

} // namespace

TEST_F(MarletFileSystemDisk, MissingFilesAndFoldersRaiseMappedCodes)
{
    const QString missing = Path(QStringLiteral("nothing.txt"));
    // Here the folder is missing as well, which is what separates 3 from the 2 expected for a
    // missing name in an existing folder.
    const QString deep = Path(QStringLiteral("no/such/file.txt"));
    struct Case { const char* What; std::function<void()> Call; int Code; };
    // The calls are stored as lambdas and run later inside CodeOf. A missing folder does not
    // always give 3: MoveDirectory and SetCurrentDirectory look for the folder itself as an entry
    // and give 2, while GetFiles needs it as the place to search and gives 3.
    const Case cases[] = {
        {"GetAttributes", [&] { FS::GetAttributes(missing); }, 2},
        {"GetAttributes in a missing folder", [&] { FS::GetAttributes(deep); }, 3},
        {"GetSize", [&] { FS::GetSize(missing); }, 2},
        {"GetLastWriteTime", [&] { FS::GetLastWriteTime(deep); }, 3},
        {"SetLastWriteTime", [&] { FS::SetLastWriteTime(missing, 45000.0); }, 2},
        {"DeleteFile without check", [&] { FS::DeleteFile(missing, false, 0); }, 2},
        {"CopyFile", [&] { FS::CopyFile(missing, Path(QStringLiteral("copy.txt")), true); }, 2},
        {"CopyFile into a missing folder", [&] { Write(QStringLiteral("src.txt"), "x"); FS::CopyFile(Path(QStringLiteral("src.txt")), deep, true); }, 3},
        {"MoveFile", [&] { FS::MoveFile(missing, Path(QStringLiteral("moved.txt")), false); }, 2},
        {"MoveDirectory", [&] { FS::MoveDirectory(Path(QStringLiteral("nodir")), Path(QStringLiteral("other"))); }, 2},
        {"GetFiles", [&] { TMarletArrayList l(true); FS::GetFiles(Path(QStringLiteral("nodir")), QStringLiteral("*.*"), {}, {}, &l); }, 3},
        {"SetCurrentDirectory", [&] { FS::SetCurrentDirectory(Path(QStringLiteral("nodir"))); }, 2},
        {"GetDiskInfo", [&] { uint32_t a, b; int64_t c, d; FS::GetDiskInfo(deep, a, b, c, d); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(CodeOf(c.Call), c.Code);
    }
    // With the existence check a missing file is no error.
    EXPECT_NO_THROW(FS::DeleteFile(missing, true, 0));
    // For folders the second argument chooses recursion, not an existence check. A missing folder
    // is accepted here all the same.
    EXPECT_NO_THROW(FS::DeleteDirectory(Path(QStringLiteral("nodir")), true, 0));
    EXPECT_NO_THROW(FS::ClearDirectory(Path(QStringLiteral("nodir")), true, 0));
    // The queries answer instead of raising: false for an empty or missing name, and fmodeUnknown
    // for the mode of a missing file.
    EXPECT_FALSE(FS::Exists(QString()));
    EXPECT_FALSE(FS::Exists(missing));
    EXPECT_FALSE(FS::IsDirectory(missing));
    EXPECT_EQ(FS::GetFileMode(missing), TMarletFileMode::fmodeUnknown);
}

TEST_F(MarletFileSystemDisk, CopyMoveAndDelete)
{
    Write(QStringLiteral("a.txt"), "alpha");
    Write(QStringLiteral("b.txt"), "beta");
    QDir().mkpath(Path(QStringLiteral("sub")));

    // Into a folder: the source's name is kept.
    FS::CopyFile(Path(QStringLiteral("a.txt")), Path(QStringLiteral("sub")), false);
    EXPECT_EQ(Read(QStringLiteral("sub/a.txt")), "alpha");
    // An existing destination stays unless replacing.
    EXPECT_EQ(CodeOf([&] { FS::CopyFile(Path(QStringLiteral("b.txt")), Path(QStringLiteral("sub/a.txt")), false); }), 80);
    EXPECT_EQ(Read(QStringLiteral("sub/a.txt")), "alpha");
    // The last argument allows replacing, so the content "alpha" gives way to "beta".
    FS::CopyFile(Path(QStringLiteral("b.txt")), Path(QStringLiteral("sub/a.txt")), true);
    EXPECT_EQ(Read(QStringLiteral("sub/a.txt")), "beta");

    FS::MoveFile(Path(QStringLiteral("a.txt")), Path(QStringLiteral("c.txt")), false);
    EXPECT_FALSE(FS::Exists(Path(QStringLiteral("a.txt"))));
    EXPECT_EQ(Read(QStringLiteral("c.txt")), "alpha");
    // A refused move reports 183, where the refused copy above gave 80, and leaves the
    // destination's "beta" in place.
    EXPECT_EQ(CodeOf([&] { FS::MoveFile(Path(QStringLiteral("c.txt")), Path(QStringLiteral("b.txt")), false); }), 183);
    EXPECT_EQ(Read(QStringLiteral("b.txt")), "beta");
    FS::MoveFile(Path(QStringLiteral("c.txt")), Path(QStringLiteral("b.txt")), true);
    EXPECT_EQ(Read(QStringLiteral("b.txt")), "alpha");

    FS::MoveDirectory(Path(QStringLiteral("sub")), Path(QStringLiteral("moved")));
    EXPECT_EQ(Read(QStringLiteral("moved/a.txt")), "beta");
    QDir().mkpath(Path(QStringLiteral("taken")));
    // The destination is an empty folder, which a plain POSIX rename would silently replace;
    // MoveDirectory must refuse it.
    EXPECT_EQ(CodeOf([&] { FS::MoveDirectory(Path(QStringLiteral("moved")), Path(QStringLiteral("taken"))); }), 183);

    FS::DeleteFile(Path(QStringLiteral("b.txt")), false, 0);
    EXPECT_FALSE(FS::Exists(Path(QStringLiteral("b.txt"))));
    // DeleteFile does not remove folders; naming one counts as access denied.
    EXPECT_EQ(CodeOf([&] { FS::DeleteFile(Path(QStringLiteral("moved")), false, 0); }), 5);
}

TEST_F(MarletFileSystemDisk, CopyProgressAndCancel)
{
    // The size is 3145735 bytes: the 7 beyond 3 MiB make sure that an uneven rest is copied and
    // counted as well.
    Write(QStringLiteral("big.bin"), QByteArray(3 * 1024 * 1024 + 7, 'x'));
    int64_t lastTotal = -1;
    int64_t lastDone = -1;
    int calls = 0;
    EXPECT_TRUE(FS::CopyFileEx(Path(QStringLiteral("big.bin")), Path(QStringLiteral("copy.bin")),
                               [&](int64_t total, int64_t done, bool&) {
                                   lastTotal = total;
                                   lastDone = done;
                                   ++calls;
                               },
                               false));
    EXPECT_EQ(lastTotal, 3 * 1024 * 1024 + 7);
    // The last progress call must report the full size, so a progress display can reach its end.
    EXPECT_EQ(lastDone, lastTotal);
    EXPECT_GE(calls, 4);
    EXPECT_EQ(FS::GetSize(Path(QStringLiteral("copy.bin"))), lastTotal);

    // A cancelled copy leaves nothing behind, not even its temporary file.
    EXPECT_FALSE(FS::CopyFileEx(Path(QStringLiteral("big.bin")), Path(QStringLiteral("cancel.bin")),
                                [](int64_t, int64_t done, bool& abort) { abort = done > 0; }, false));
    EXPECT_FALSE(FS::Exists(Path(QStringLiteral("cancel.bin"))));
    // The two entries are big.bin and copy.bin. Hidden files are listed too, so a leftover
    // temporary file with a leading dot would raise the count.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(MarletFileSystemDisk, DeleteWaitsForAFileHeldOpen)
{
    Write(QStringLiteral("held.txt"), "x");
    const QString held = Path(QStringLiteral("held.txt"));
    // Held by pointer so that the thread below can close it at a chosen moment.
    auto stream = std::make_unique<TMarletFileStream>(held, TMarletFileOpenMode::fomOpenRead,
                                                      TMarletFileAccessMode::famShareDenyNone);
    // Even a stream that denies nothing to other openers blocks the deletion. A time-out of 0 is
    // used here, and the error is the sharing violation 32.
    EXPECT_EQ(CodeOf([&] { FS::DeleteFile(held, true, 0); }), 32);
    // 200 ms: attempts at 0, 100 and 200 ms, then the error.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CodeOf([&] { FS::DeleteFile(held, true, 200); }), 32);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The wait after the third attempt is included: three times 100 ms, with 10 ms allowed for
    // timer tolerance.
    EXPECT_GE(ms, 290);
    EXPECT_TRUE(FS::Exists(held));

    // The stream closes after about 150 ms, so the early attempts fail and a later one succeeds
    // long before the 2000 ms are over.
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        stream.reset();
    });
    EXPECT_NO_THROW(FS::DeleteFile(held, true, 2000));
    // The thread uses the local stream by reference, so it must have ended before the test
    // returns.
    closer.join();
    EXPECT_FALSE(FS::Exists(held));
}

TEST_F(MarletFileSystemDisk, DirectoriesCreateClearAndDelete)
{
    // Creates all three levels in one call, and the trailing delimiter does not matter.
    FS::CreateDirectory(Path(QStringLiteral("x/y/z/")));
    EXPECT_TRUE(FS::IsDirectory(Path(QStringLiteral("x/y/z"))));
    FS::ForceDirectory(Path(QStringLiteral("f/g")));
    EXPECT_TRUE(FS::IsDirectory(Path(QStringLiteral("f/g"))));
    // The root already exists and an empty path names nothing; both are accepted without an error.
    EXPECT_NO_THROW(FS::CreateDirectory(QStringLiteral("/")));
    EXPECT_NO_THROW(FS::CreateDirectory(QString()));
    Write(QStringLiteral("plain"), "x");
    // A file already has the name, so no folder can be made there.
    EXPECT_EQ(CodeOf([&] { FS::CreateDirectory(Path(QStringLiteral("plain"))); }), 183);

    Write(QStringLiteral("d/one.txt"), "1");
    Write(QStringLiteral("d/.hidden"), "h");
    Write(QStringLiteral("d/sub/two.txt"), "2");
    // Read-only, to show that clearing removes such files too. With false as the second argument,
    // the hidden file goes as well, but the subfolder and its content stay.
    FS::SetAttributes(Path(QStringLiteral("d/one.txt")), {A::fattrReadOnly});
    FS::ClearDirectory(Path(QStringLiteral("d")), false, 0);
    EXPECT_FALSE(FS::Exists(Path(QStringLiteral("d/one.txt"))));
    EXPECT_FALSE(FS::Exists(Path(QStringLiteral("d/.hidden"))));
    EXPECT_EQ(Read(QStringLiteral("d/sub/two.txt")), "2");

    // Without recursion the kept subfolder makes the removal fail, after
    // the folder's own files are gone.
    Write(QStringLiteral("d/three.txt"), "3");
    // The folder's own files are deleted first, then the folder itself, which still contains "sub"
    // and so fails with 145. The failure does not bring three.txt back.
    EXPECT_EQ(CodeOf([&] { FS::DeleteDirectory(Path(QStringLiteral("d")), false, 0); }), 145);
    EXPECT_FALSE(FS::Exists(Path(QStringLiteral("d/three.txt"))));
    EXPECT_TRUE(FS::Exists(Path(QStringLiteral("d/sub/two.txt"))));

    // A link to a folder outside is removed as a link; its target stays.
    Write(QStringLiteral("outside/keep.txt"), "k");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside")), Path(QStringLiteral("d/link"))));
    // Recursion is on, so following the link would delete keep.txt outside the folder; the check
    // after this shows that it survives.
    FS::DeleteDirectory(Path(QStringLiteral("d")), true, 0);
    EXPECT_FALSE(FS::Exists(Path(QStringLiteral("d"))));
    EXPECT_EQ(Read(QStringLiteral("outside/keep.txt")), "k");
}

TEST_F(MarletFileSystemDisk, SearchWithPatternsAndAttributeFilters)
{
    Write(QStringLiteral("s/a.txt"), "aaa");
    Write(QStringLiteral("s/b.TXT"), "b");
    Write(QStringLiteral("s/c.log"), "c");
    // The leading dot makes a file or folder hidden, which the attribute filters below rely on.
    Write(QStringLiteral("s/.secret.txt"), "s");
    Write(QStringLiteral("s/noext"), "n");
    QDir().mkpath(Path(QStringLiteral("s/folder")));
    QDir().mkpath(Path(QStringLiteral("s/.hiddenfolder")));

    // An entry must have the attributes in Pos and must not have those in Neg; empty sets filter
    // nothing.
    struct Case { const char* Pattern; TMarletFileAttributes Pos; TMarletFileAttributes Neg; QStringList Names; };
    // "*.*" also finds names without a dot, such as "noext" and "folder". "*.txt" compares with
    // case and so misses "b.TXT". "?.*" wants exactly one character before the dot, so "a.txt"
    // matches and ".secret.txt" does not.
    const Case cases[] = {
        {"*.*", {}, {}, {".hiddenfolder", ".secret.txt", "a.txt", "b.TXT", "c.log", "folder", "noext"}},
        {"*.txt", {}, {}, {".secret.txt", "a.txt"}},
        {"?.*", {}, {A::fattrDirectory}, {"a.txt", "b.TXT", "c.log"}},
        {"*", {A::fattrDirectory}, {}, {".hiddenfolder", "folder"}},
        {"*", {}, {A::fattrHidden}, {"a.txt", "b.TXT", "c.log", "folder", "noext"}},
        {"*.none", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pattern);
        TMarletArrayList list(true);
        const int32_t n = FS::GetFiles(Path(QStringLiteral("s")), QString::fromLatin1(c.Pattern), c.Pos, c.Neg, &list);
        QStringList names;
        // Files and folders come back in the same list, so the names are read through their common
        // base class.
        for (int32_t i = 0; i < list.Count(); ++i)
            names.append(dynamic_cast<TMarletAbstractFile*>(list.GetItem(i))->Name());
        EXPECT_EQ(n, list.Count());
        // The lists compare in order, so the search must deliver its entries sorted by name, as
        // the rows above are.
        EXPECT_EQ(names, c.Names);
    }

    TMarletArrayList list(true);
    TMarletDirectory dir(Path(QStringLiteral("s")));
    ASSERT_EQ(dir.GetFiles(QStringLiteral("a.txt"), {}, {}, &list), 1);
    auto* file = dynamic_cast<TMarletFile*>(list.GetItem(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Size(), 3);
    EXPECT_EQ(file->FullName(), Path(QStringLiteral("s/a.txt")));
    EXPECT_EQ(file->DirectoryName(), Path(QStringLiteral("s")));
    EXPECT_TRUE(file->Attributes().Contains(A::fattrArchive));
    // The tolerance of 1e-6 days is about 86 ms.
    EXPECT_NEAR(file->LastWriteTime(), FS::GetLastWriteTime(file->FullName()), 1e-6);

    TMarletFile same(Path(QStringLiteral("s/a.txt")));
    // No such file exists on disk; the object can be made from the path alone. It differs from the
    // found file by case, and that makes it unequal.
    TMarletFile other(Path(QStringLiteral("s/A.txt")));
    EXPECT_TRUE(file->Equals(&same));
    EXPECT_EQ(file->GetHashCode(), same.GetHashCode());
    EXPECT_FALSE(file->Equals(&other));
}

TEST_F(MarletFileSystemDisk, AttributesTimesSizeAndMode)
{
    Write(QStringLiteral("f.txt"), "12345");
    const QString f = Path(QStringLiteral("f.txt"));
    EXPECT_EQ(FS::GetSize(f), 5);
    EXPECT_EQ(FS::GetAttributes(f), (TMarletFileAttributes{A::fattrArchive}));
    EXPECT_EQ(FS::GetAttributes(FDir.path()), (TMarletFileAttributes{A::fattrDirectory}));
    // The given set replaces the old one as a whole, so the next call, which leaves out
    // fattrReadOnly, makes the file writable again.
    FS::SetAttributes(f, {A::fattrReadOnly, A::fattrArchive});
    EXPECT_TRUE(FS::GetAttributes(f).Contains(A::fattrReadOnly));
    FS::SetAttributes(f, {A::fattrArchive});
    EXPECT_FALSE(FS::GetAttributes(f).Contains(A::fattrReadOnly));

    // 2024-03-15 10:20:30.500 local, and the same instant in UTC.
    const double local = 45366.0 + (10 * 3600 + 20 * 60 + 30.5) / 86400.0;
    FS::SetLastWriteTime(f, local);
    // The tolerance of 1e-7 days is about 9 ms, fine enough to notice if the half second were
    // dropped.
    EXPECT_NEAR(FS::GetLastWriteTime(f), local, 1e-7);
    // QDateTime takes the given time as local, and toUTC applies the zone's offset. At one hour
    // ahead of UTC, 10:20:30.5 becomes 09:20:30.5, or 33630.5 seconds into the day.
    const QDateTime utc = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30, 500)).toUTC();
    const double utcDay = 45366.0 + utc.time().msecsSinceStartOfDay() / 86400000.0;
    EXPECT_NEAR(FS::GetLastWriteTimeUtc(f), utcDay, 1e-7);
    // Set as UTC and read back as local time, so an error in either conversion would show.
    FS::SetLastAccessTimeUtc(f, utcDay);
    EXPECT_NEAR(FS::GetLastAccessTime(f), local, 1e-7);
    // Setting the creation time must not raise an error, but the value read back is not compared
    // with it, just required to be a plausible recent day.
    EXPECT_NO_THROW(FS::SetCreationTime(f, local));
    EXPECT_GT(FS::GetCreationTime(f), 40000.0);

    EXPECT_EQ(FS::GetFileMode(f), TMarletFileMode::fmodeReadWrite);
    // The file's permissions still allow writing; the open stream that denies writes is what turns
    // the mode into read-only.
    TMarletFileStream locked(f, TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyWrite);
    EXPECT_EQ(FS::GetFileMode(f), TMarletFileMode::fmodeReadOnly);
}

TEST_F(MarletFileSystemDisk, PathFromTheRegistry)
{
    using platform::RegistryScope;
    // Redirects the current user's registry data into the temporary folder, so the test neither
    // reads nor changes the user's own settings.
    platform::SetRegistryFolder(RegistryScope::CurrentUser, Path(QStringLiteral("reg")));
    {
        // The block ends the writing object's life after Flush, so the lookups below start without
        // an open key.
        platform::Registry reg(RegistryScope::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Korbel Systems\\Test"), true));
        ASSERT_TRUE(reg.WriteString(QStringLiteral("Plan"), QStringLiteral("/srv/plan.tesmar")));
        ASSERT_TRUE(reg.WriteString(QStringLiteral("Empty"), QString()));
        ASSERT_TRUE(reg.Flush());
    }
    // Written without the leading backslash used when creating the key; both forms must reach the
    // same one.
    const QString key = QStringLiteral("Software\\Korbel Systems\\Test");
    const QString fallback = QStringLiteral("default.tesmar");
    struct Case { QString Key; const char* Name; QString Expected; };
    // An empty value, a missing name and a missing key all lead to the fallback; just the stored
    // path is returned as it is.
    for (const Case& c : {Case{key, "Plan", QStringLiteral("/srv/plan.tesmar")}, Case{key, "Empty", fallback},
                          Case{key, "Missing", fallback}, Case{QStringLiteral("Software\\None"), "Plan", fallback}}) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FP::GetPathFromRegistry(RegistryScope::CurrentUser, c.Key, QString::fromLatin1(c.Name), fallback),
                  c.Expected);
    }
    // Ends the redirection, because the folder it points to is deleted with the fixture while the
    // setting belongs to the whole process.
    platform::SetRegistryFolder(RegistryScope::CurrentUser, QString());
}

TEST_F(MarletFileSystemDisk, UniqueNames)
{
    const QString report = Path(QStringLiteral("report.txt"));
    // A name that is still free comes back unchanged.
    EXPECT_EQ(FS::MakeFileNameUnique(report), report);
    Write(QStringLiteral("report.txt"), "x");
    Write(QStringLiteral("report (1).txt"), "x");
    // With "report.txt" and "report (1).txt" taken, the count goes on to 2. The number is placed
    // before the extension, or at the end for a folder.
    EXPECT_EQ(FS::MakeFileNameUnique(report), Path(QStringLiteral("report (2).txt")));
    QDir().mkpath(Path(QStringLiteral("folder")));
    EXPECT_EQ(FS::MakeFileNameUnique(Path(QStringLiteral("folder"))), Path(QStringLiteral("folder (1)")));
}

TEST_F(MarletFileSystemDisk, DrivesAreTheMountedFileSystems)
{
    EXPECT_EQ(FS::GetDriveType(QString()), TMarletDriveType::dtypeUnknown);
    EXPECT_NE(FS::GetDriveType(FDir.path()), TMarletDriveType::dtypeUnknown);
    // Neither the file nor its folders exist yet, but a type is still found, so a planned
    // destination can be asked about.
    EXPECT_NE(FS::GetDriveType(Path(QStringLiteral("not/yet/there.txt"))), TMarletDriveType::dtypeUnknown);
    EXPECT_FALSE(FS::IsRemote(FDir.path()));

    QStringList roots;
    FS::GetLogicalDriveList(roots);
    EXPECT_TRUE(roots.contains(QStringLiteral("/")));
    EXPECT_FALSE(FS::QueryDosDevice(QStringLiteral("/")).isEmpty());
    // A folder that is no mount point has no device, which is raised as an error, not returned as
    // empty text.
    EXPECT_THROW(FS::QueryDosDevice(Path(QStringLiteral("not-a-mount"))), EMarletWin32Error);

    uint32_t perCluster = 0;
    uint32_t perSector = 0;
    int64_t total = 0;
    int64_t free = 0;
    FS::GetDiskInfo(FDir.path(), perCluster, perSector, total, free);
    EXPECT_GT(total, 0);
    // Sizes differ from machine to machine, so just their relation is checked.
    EXPECT_LE(free, total);
    EXPECT_EQ(perSector, 512u);
    EXPECT_NO_THROW(FS::PingDisk(QStringLiteral("/")));

    TMarletArrayList drives(true);
    // Lists the types to include; dtypeUnknown is left out.
    const TMarletDriveTypes all{TMarletDriveType::dtypeRemovableDrive, TMarletDriveType::dtypeFixedDrive,
                                TMarletDriveType::dtypeRemoteDrive, TMarletDriveType::dtypeCDROM,
                                TMarletDriveType::dtypeRAMDisk};
    const int32_t added = FS::GetDrives(all, &drives, true);
    // The list started empty, so the returned number must equal its length.
    EXPECT_EQ(added, drives.Count());
    ASSERT_GT(drives.Count(), 0);
    // Which file systems are mounted, and in what order, depends on the machine, so the loop looks
    // for the root and the flag proves that it was met.
    bool rootSeen = false;
    for (int32_t i = 0; i < drives.Count(); ++i) {
        auto* d = dynamic_cast<TMarletDriveInfo*>(drives.GetItem(i));
        ASSERT_NE(d, nullptr);
        if (d->DosDeviceName() == QLatin1String("/")) {
            rootSeen = true;
            EXPECT_EQ(d->DrivePath(), QStringLiteral("/"));
            EXPECT_GT(d->TotalNumberOfBytes(), 0);
            EXPECT_FALSE(d->FileSystemName().isEmpty());
            // A copy must be equal and also carry the sizes already read.
            TMarletDriveInfo copy(*d);
            EXPECT_TRUE(copy.Equals(d));
            EXPECT_EQ(copy.TotalNumberOfBytes(), d->TotalNumberOfBytes());
        }
    }
    EXPECT_TRUE(rootSeen);

    // Made from a letter, the drive gets Windows-style texts even on this system: "c" becomes "C",
    // with "C:\" as its path.
    TMarletDriveInfo c(QLatin1Char('c'), TMarletDriveType::dtypeFixedDrive, false);
    EXPECT_EQ(c.DriveLetter(), QLatin1Char('C'));
    EXPECT_EQ(c.DrivePath(), QStringLiteral("C:\\"));
    EXPECT_EQ(c.DriveDisplayName(), QStringLiteral("C:"));
    // Given another drive type on purpose: equality and hash follow the letter, not the type.
    TMarletDriveInfo upper(QLatin1Char('C'), TMarletDriveType::dtypeUnknown, false);
    EXPECT_TRUE(c.Equals(&upper));
    EXPECT_EQ(c.GetHashCode(), upper.GetHashCode());
    // Without a name both texts fall back to "Unknown", so callers of these two get a printable
    // text, not an empty one.
    TMarletDriveInfo none(QString(), false);
    EXPECT_EQ(none.DriveDisplayName(), QStringLiteral("Unknown"));
    EXPECT_EQ(none.DrivePath(), QStringLiteral("Unknown"));
}
