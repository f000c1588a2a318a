/*
 * Runs the built programs on a private X display and D-Bus session and checks what they show
 * against the plan data. TDisplaySession::Start brings up Xvfb and then the bus, and must succeed
 * before TChildProgram starts a program in that environment. Input goes in through xdotool, and
 * controls are found by name over the accessibility bus, whose connection is opened on first use.
 * For the timetable, LocateGrid finds the cells in a screenshot, ExpectedItems works out the
 * lessons from the open plan, and CompareGrid lists the differences. Most queries report failure
 * by an empty or false result, so callers have to test it.
 */
#include "AcceptanceHarness.h"

#include "controls/uColors.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "views/uPlanFarben.h"
#include "views/uScheduler.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <sys/prctl.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdlib>

namespace acceptance {

namespace {

// A program of this build, unless the environment names another one (to
// run the suite against another build of the program).
QString AcceptProgram(const char* AVariable, const char* ABuilt)
{
    // An unset variable and an empty one both read as an empty string, so either falls back to the
    // built program.
    const QString other = qEnvironmentVariable(AVariable);
    return other.isEmpty() ? QString::fromUtf8(ABuilt) : other;
}

} // namespace

QString ViewerProgram()
{
    // The same name is used twice: in quotes it is the environment variable, without quotes it is
    // the path that the build defines as a macro.
    return AcceptProgram("ONDO_ACCEPT_VIEWER", ONDO_ACCEPT_VIEWER);
}

QString ScreenshotProgram()
{
    return AcceptProgram("ONDO_ACCEPT_SCREENSHOT", ONDO_ACCEPT_SCREENSHOT);
}

QString PlanServerProgram()
{
    return AcceptProgram("ONDO_ACCEPT_PLANSERVER", ONDO_ACCEPT_PLANSERVER);
}

QString ExamplesFolder()
{
    return QStringLiteral(ONDO_ACCEPT_EXAMPLES);
}

// Polls a condition while keeping this process's event loop running. The condition is tested
// before the deadline, so it runs at least once even with a time-out of 0, and a success in the
// last round still counts. The deadline does not interrupt a condition, so a slow one can make the
// wait longer than ATimeoutMs.
bool WaitFor(const std::function<bool()>& ACondition, int ATimeoutMs, int APollMs)
{
    QDeadlineTimer deadline(ATimeoutMs);
    for (;;) {
        if (ACondition())
            return true;
        if (deadline.hasExpired())
            return false;
        // Queued events, such as D-Bus signals, arrive only while events are processed. The sleep
        // after it keeps the loop from spinning when nothing is pending.
        QCoreApplication::processEvents(QEventLoop::AllEvents, APollMs);
        QThread::msleep(static_cast<unsigned long>(APollMs));
    }
}

// ---------------------------------------------------------------------------
// Session

namespace {

// Reads one line of a child's standard output (Xvfb's display number,
// dbus-daemon's address), waiting at most ATimeoutMs.
QString AcceptReadLine(QProcess& AProcess, int ATimeoutMs)
{
    QDeadlineTimer deadline(ATimeoutMs);
    // A complete line that is already buffered is returned even if the process has ended since,
    // because the buffer is looked at first. An empty result means that the process ended, the
    // time ran out or the line was blank. Waiting in steps of 200 ms lets an ended process be
    // noticed early.
    while (!AProcess.canReadLine()) {
        if (AProcess.state() == QProcess::NotRunning || deadline.hasExpired())
            return QString();
        AProcess.waitForReadyRead(200);
    }
    return QString::fromLocal8Bit(AProcess.readLine()).trimmed();
}

// Children go with the suite even when it is killed (a test's time-out).
void AcceptDieWithParent(QProcess& AProcess)
{
    // The modifier runs in the child between fork and exec, so it must be set before start() and
    // may do nothing but simple system calls. Linux sends the signal when the thread that started
    // the child ends, so a child started from a short-lived thread would go with that thread.
    AProcess.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// Asks first and forces later: SIGTERM, up to 10 seconds of waiting, then SIGKILL and up to 10
// more. A null pointer or a process that is not running is accepted, which the destructor of a
// half-started session relies on.
void AcceptStopProcess(QProcess* AProcess)
{
    if (!AProcess || AProcess->state() == QProcess::NotRunning)
        return;
    AProcess->terminate();
    if (!AProcess->waitForFinished(10000)) {
        AProcess->kill();
        AProcess->waitForFinished(10000);
    }
}

} // namespace

// The focus changes the programs report on the accessibility bus: the
// object (its bus name and path) that took the focus, newest last.
class TAccessibleFocusEvents : public QObject
{
    Q_OBJECT
public:
    std::vector<std::pair<QString, QString>> Focused;

public slots:
    // Takes the whole message because the arguments carry the state alone; which object it is
    // follows from the sender's service and path. ListenToFocus connects this slot by its text
    // signature, so a change of name or parameter must be made there too, as the compiler would
    // not notice.
    void StateChanged(const QDBusMessage& AMessage)
    {
        const QList<QVariant> arguments = AMessage.arguments();
        // (detail, detail1, detail2, value, properties): "focused", 1 on
        // the object that took the focus.
        if (arguments.size() >= 2 && arguments[0].toString() == QLatin1String("focused") && arguments[1].toInt() == 1)
            Focused.emplace_back(AMessage.service(), AMessage.path());
    }
};

TDisplaySession::TDisplaySession() = default;

// Takes the session down in reverse. The focus receiver goes before the connection that feeds it,
// the connections are closed before their bus ends, and the display goes last because services
// started by the bus may still use it. It also copes with a Start that failed early, when some of
// these do not exist yet.
TDisplaySession::~TDisplaySession()
{
    FFocusEvents.reset();
    if (!FAccessBusName.isEmpty())
        QDBusConnection::disconnectFromBus(FAccessBusName);
    if (!FBusName.isEmpty())
        QDBusConnection::disconnectFromBus(FBusName);
    AcceptStopProcess(FBus.get());
    AcceptStopProcess(FXvfb.get());
}

// Starts the parts in the order they depend on each other: folders, display, then the bus, whose
// environment needs the display number. On failure it returns false with the reason in FError and
// leaves what already runs to the destructor.
bool TDisplaySession::Start(int AWidth, int AHeight)
{
    if (!FScratch.isValid()) {
        FError = QStringLiteral("no scratch folder");
        return false;
    }
    for (const char* sub : {"home", "home/.config", "home/.local/share", "home/.cache", "runtime"})
        QDir().mkpath(FScratch.filePath(QString::fromLatin1(sub)));
    // The runtime folder must be open to its owner alone (mode 0700), as programs that use
    // XDG_RUNTIME_DIR expect.
    QFile::setPermissions(FScratch.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Xvfb picks a free display itself and writes its number when it is
    // ready to take clients.
    FXvfb = std::make_unique<QProcess>();
    // Standard output has to carry nothing but the display number, so error output is kept apart
    // and sent to a log in the scratch folder.
    FXvfb->setProcessChannelMode(QProcess::SeparateChannels);
    AcceptDieWithParent(*FXvfb);
    FXvfb->setStandardErrorFile(FScratch.filePath(QStringLiteral("xvfb.log")));
    // "-displayfd 1" makes Xvfb write the chosen number to standard output, where AcceptReadLine
    // waits for it. "-noreset" keeps the server from resetting itself when its last client leaves,
    // which happens between two programs of a test. With 1280 and 800 the screen argument is
    // "1280x800x24".
    FXvfb->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("%1x%2x24").arg(AWidth).arg(AHeight), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!FXvfb->waitForStarted(30000)) {
        FError = QStringLiteral("Xvfb did not start (scripts/setup.sh installs it)");
        return false;
    }
    const QString display = AcceptReadLine(*FXvfb, 60000);
    if (display.isEmpty()) {
        FError = QStringLiteral("Xvfb gave no display");
        return false;
    }
    // Xvfb prints the bare number, while DISPLAY needs a colon before it: "99" becomes ":99".
    FDisplay = QLatin1Char(':') + display;

    FBus = std::make_unique<QProcess>();
    AcceptDieWithParent(*FBus);
    // The services the bus starts (the accessibility bus) take the
    // session's display and folders, so sessions side by side keep apart.
    QStringList busEnvironment = Environment();
    // Environment() adds the bus address, which is not known before the daemon has started. The
    // entry is taken out so that the daemon and its services do not inherit an empty or foreign
    // address.
    busEnvironment.removeIf([](const QString& e) { return e.startsWith(QStringLiteral("DBUS_SESSION_BUS_ADDRESS=")); });
    FBus->setEnvironment(busEnvironment);
    FBus->setStandardErrorFile(FScratch.filePath(QStringLiteral("dbus.log")));
    // "--nofork" keeps the daemon as the direct child, so that stopping it and the parent-death
    // signal reach the right process. "--print-address=1" writes the address to standard output
    // for the read below.
    FBus->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    if (!FBus->waitForStarted(30000)) {
        FError = QStringLiteral("dbus-daemon did not start (scripts/setup.sh installs it)");
        return false;
    }
    FBusAddress = AcceptReadLine(*FBus, 60000);
    if (FBusAddress.isEmpty()) {
        FError = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    // Qt keeps D-Bus connections by name for the whole process. The object's address in the name
    // keeps two sessions alive at the same time from sharing one connection.
    FBusName = QStringLiteral("acceptance-%1").arg(quintptr(this));
    // The result of connecting is not looked at here; CallAutomation and AccessibilityConnection
    // test isConnected() before they use the connection.
    QDBusConnection::connectToBus(FBusAddress, FBusName);
    return true;
}

QString TDisplaySession::ScratchPath(const QString& AName) const
{
    return FScratch.filePath(AName);
}

// Builds the environment anew on each call from the suite's own one plus the session's display,
// bus and folders. It is meaningful for programs only after Start has filled FDisplay and
// FBusAddress.
QStringList TDisplaySession::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The suite runs offscreen itself; its programs draw on the display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // With WAYLAND_DISPLAY left in place, a program could open its windows on the desktop of
    // whoever runs the suite instead of on Xvfb. SESSION_MANAGER would tie it to that desktop's
    // session in the same way.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("SESSION_MANAGER"));
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBusAddress);
    // A home of its own keeps the settings and data of the person running the suite out of the
    // result, and keeps the tests from writing into them.
    const QString home = FScratch.filePath(QStringLiteral("home"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FScratch.filePath(QStringLiteral("runtime")));
    return env.toStringList();
}

QImage TDisplaySession::Screenshot() const
{
    // The counter is shared by all sessions in the process, so a file name does not come up twice.
    // It has no lock, so screenshots should be taken from one thread.
    static int counter = 0;
    const QString file = FScratch.filePath(QStringLiteral("shot%1.png").arg(++counter));
    QProcess shot;
    shot.setEnvironment(Environment());
    shot.start(ScreenshotProgram(), {file});
    if (!shot.waitForFinished(60000) || shot.exitCode() != 0)
        return QImage();
    QImage image(file);
    QFile::remove(file);
    // One fixed pixel format lets the grid code compare colours the same way whatever the file
    // held. An image that could not be loaded stays null, and LocateGrid then finds no grid.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Runs one X tool to its end and returns its standard output. The exit code is optional and is -1
// for a tool that crashed or was killed after the 60 seconds, so a test for 0 catches these cases
// as well.
QString TDisplaySession::RunXTool(const QString& AProgram, const QStringList& AArguments, int* AExitCode) const
{
    QProcess tool;
    // Window titles are UTF-8; the tools print them only under a UTF-8
    // locale, and C.UTF-8 is there on every machine.
    tool.setEnvironment(Environment() << QStringLiteral("LC_ALL=C.UTF-8"));
    tool.start(AProgram, AArguments);
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished(5000);
    }
    if (AExitCode)
        *AExitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

QStringList TDisplaySession::WindowsTitled(const QString& AText) const
{
    // xwininfo lists every window with its title in quotes; the program's
    // windows are mapped children of the root (no window manager runs).
    const QString tree = RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    QStringList result;
    // With ONDO_ACCEPT_TRACE set to any text, the raw window list goes to the log, which helps
    // when a title is not found.
    if (!qEnvironmentVariableIsEmpty("ONDO_ACCEPT_TRACE"))
        qWarning("%s", qPrintable(tree));
    for (const QString& line : tree.split(QLatin1Char('\n'))) {
        // A line such as 0x200007 "Plan": ("app" "App") 800x600+0+0 gives the title between the
        // first two quotes, Plan. Windows without a name have no quotes and are skipped, and a
        // title that itself contains a quote is cut off there.
        const qsizetype open = line.indexOf(QLatin1Char('"'));
        const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
        if (open < 0 || close < 0)
            continue;
        const QString title = line.mid(open + 1, close - open - 1);
        if (!title.contains(AText))
            continue;
        // The id is the first word of the line once its indentation is trimmed, 0x200007 in such a
        // line. Trimming matters, as the first section would otherwise be empty.
        const QString id = line.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString info = RunXTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        // The list of children also holds windows that are not mapped, so a second call per
        // matching window asks for its state. Only viewable ones count.
        if (info.contains(QStringLiteral("IsViewable")))
            result << title;
    }
    return result;
}

// Coordinates are those of the screen, as ControlRect and the screenshots give them. Move and
// click go in one xdotool call, so they run in order; with an empty key list this is a plain left
// click.
void TDisplaySession::ClickAndType(int AX, int AY, const QStringList& AKeys) const
{
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(AX), QString::number(AY),
                                          QStringLiteral("click"), QStringLiteral("1")});
    TypeKeys(AKeys);
}

void TDisplaySession::TypeKeys(const QStringList& AKeys) const
{
    if (AKeys.isEmpty())
        return;
    RunXTool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"),
                                                    QStringLiteral("100")}
                                            + AKeys);
}

// Without a window manager nothing gives a window the keyboard focus, so it is set directly. The
// search fails with a non-zero code when no visible title matches the pattern, which is a regular
// expression. In that case no key is sent, since it would land in whatever window has the focus.
bool TDisplaySession::TypeKeysInto(const QString& ATitlePattern, const QStringList& AKeys) const
{
    int exitCode = -1;
    RunXTool(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), ATitlePattern,
              QStringLiteral("windowfocus"), QStringLiteral("--sync")},
             &exitCode);
    if (exitCode != 0)
        return false;
    TypeKeys(AKeys);
    return true;
}

// Calls a method of the program's automation object and blocks for up to 30 seconds. Error replies
// and time-outs both give false and leave AReply as it was. A reply without values sets an invalid
// QVariant, and of several values the first is taken.
bool TDisplaySession::CallAutomation(const QString& AMethod, const QList<QVariant>& AArguments,
                                     QVariant* AReply) const
{
    QDBusConnection bus(FBusName);
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("TesmarOndo.Tesmar"), QStringLiteral("/Tesmar"),
                                                       QStringLiteral("TesmarOndo.ITesmar"), AMethod);
    call.setArguments(AArguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    if (AReply)
        *AReply = reply.arguments().isEmpty() ? QVariant() : reply.arguments().first();
    return true;
}

// ---------------------------------------------------------------------------
// Controls by name, over the accessibility bus

QStringList AccessibleEnvironment()
{
    // Meant for the extra environment of a TChildProgram. With this variable Qt publishes its
    // controls on the accessibility bus even if no assistive program asks for them, and the
    // lookups by name depend on that.
    return {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")};
}

namespace {

const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
// The states of a control, as bits of the state set's first word.
constexpr uint AccessibleChecked = 1u << 4;
// Enabled and sensitive are tested together below, and either bit is enough for a control to count
// as usable.
constexpr uint AccessibleEnabled = 1u << 8;
constexpr uint AccessibleSensitive = 1u << 24;
constexpr uint AccessibleShowing = 1u << 25;
// A bound on the controls walked, against a runaway tree.
constexpr int AccessibleMaxNodes = 6000;

// An object on the bus is known by its program's bus name and its path together. The path alone is
// not unique, as two programs may use the same one.
struct TAccessibleRef
{
    QString Service;
    QString Path;
};

// A copy of a control's data at the moment it was read; it does not follow later changes. A State
// of 0 also results when the control gave no answer, and the walk then treats it as not showing.
struct TAccessibleNode
{
    TAccessibleRef Ref;
    QString Name;
    QString Role;
    uint State = 0;
    int Depth = 0;
    // The top-level window the control is in.
    TAccessibleRef Window;
};

// Blocks for up to 10 seconds and hands back whatever came, including an error message. Callers
// therefore check the type and the arguments before they read a value.
QDBusMessage AccessibleCall(const QDBusConnection& ABus, const TAccessibleRef& ARef, const QString& AInterface,
                            const QString& AMethod, const QList<QVariant>& AArguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(ARef.Service, ARef.Path, AInterface, AMethod);
    call.setArguments(AArguments);
    return ABus.call(call, QDBus::Block, 10000);
}

// Returns an empty list on an error, so a control that vanished in the meantime looks like one
// without children and does not stop a walk.
std::vector<TAccessibleRef> AccessibleChildren(const QDBusConnection& ABus, const TAccessibleRef& ARef)
{
    std::vector<TAccessibleRef> children;
    const QDBusMessage reply = AccessibleCall(ABus, ARef, AccessibleInterface, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return children;
    // The reply is an array of pairs of bus name and object path. It is unpacked by hand, and the
    // order of begin, read and end calls must follow that layout exactly.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        TAccessibleRef child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.Service >> path;
        list.endStructure();
        child.Path = path.path();
        children.push_back(child);
    }
    list.endArray();
    return children;
}

// Asks for name, role and state in three separate calls. Each of them may fail without harm to the
// others and then leaves its field at the default.
TAccessibleNode AccessibleRead(const QDBusConnection& ABus, const TAccessibleRef& ARef, int ADepth)
{
    TAccessibleNode node;
    node.Ref = ARef;
    node.Depth = ADepth;
    const QDBusMessage name = AccessibleCall(ABus, ARef, QStringLiteral("org.freedesktop.DBus.Properties"),
                                             QStringLiteral("Get"), {AccessibleInterface, QStringLiteral("Name")});
    if (name.type() == QDBusMessage::ReplyMessage && !name.arguments().isEmpty())
        node.Name = name.arguments().first().value<QDBusVariant>().variant().toString();
    const QDBusMessage role = AccessibleCall(ABus, ARef, AccessibleInterface, QStringLiteral("GetRoleName"));
    if (role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty())
        node.Role = role.arguments().first().toString();
    const QDBusMessage state = AccessibleCall(ABus, ARef, AccessibleInterface, QStringLiteral("GetState"));
    if (state.type() == QDBusMessage::ReplyMessage && !state.arguments().isEmpty()) {
        const QVariant value = state.arguments().first();
        QList<uint> words;
        // Qt delivers the state set either as a raw argument or as a ready list, so both forms are
        // handled. The states are spread over 32-bit words; the bits tested here are all below 32,
        // so the first word is enough.
        if (value.canConvert<QDBusArgument>())
            value.value<QDBusArgument>() >> words;
        else
            words = value.value<QList<uint>>();
        node.State = words.isEmpty() ? 0 : words.first();
    }
    return node;
}

// The showing controls of the session's windows whose title contains
// AWindow (every window when it is empty), depth first; a visit that
// answers false ends the walk.
void AccessibleWalk(const QDBusConnection& ABus, const QString& AWindow,
                    const std::function<bool(const TAccessibleNode&)>& AVisit)
{
    // The children of the registry's root are the running applications, and their children are the
    // top-level windows.
    const TAccessibleRef registry{QStringLiteral("org.a11y.atspi.Registry"),
                                  QStringLiteral("/org/a11y/atspi/accessible/root")};
    int walked = 0;
    TAccessibleRef current;
    std::function<bool(const TAccessibleRef&, int)> walk = [&](const TAccessibleRef& ARef, int ADepth) {
        // The count runs across all windows and includes controls that are not showing. Passing
        // the bound answers false and so ends the whole walk, not just this branch.
        if (++walked > AccessibleMaxNodes)
            return false;
        TAccessibleNode node = AccessibleRead(ABus, ARef, ADepth);
        node.Window = current;
        // A control that is not showing is left out together with everything under it, while its
        // siblings are still visited.
        if (!(node.State & AccessibleShowing))
            return true;
        if (!AVisit(node))
            return false;
        for (const TAccessibleRef& child : AccessibleChildren(ABus, ARef))
            if (!walk(child, ADepth + 1))
                return false;
        return true;
    };
    for (const TAccessibleRef& application : AccessibleChildren(ABus, registry)) {
        // The newest window first: a dialog before the window it opened from.
        std::vector<TAccessibleRef> windows = AccessibleChildren(ABus, application);
        std::reverse(windows.begin(), windows.end());
        for (const TAccessibleRef& window : windows) {
            const TAccessibleNode top = AccessibleRead(ABus, window, 0);
            if (!AWindow.isEmpty() && !top.Name.contains(AWindow))
                continue;
            // The lambda holds this variable by reference and copies it into every node it visits,
            // so it must be set before the walk of the window begins.
            current = window;
            if (!walk(window, 0))
                return;
        }
    }
}

// Gives the control's rectangle on the screen, or a null rectangle when it does not answer.
// Callers test for empty, which also covers a control that has no size yet.
QRect AccessibleExtents(const QDBusConnection& ABus, const TAccessibleRef& ARef)
{
    // Screen coordinates (the coordinate type 0).
    const QDBusMessage reply = AccessibleCall(ABus, ARef, QStringLiteral("org.a11y.atspi.Component"),
                                              QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QRect();
    int x = 0, y = 0, w = 0, h = 0;
    const QDBusArgument box = reply.arguments().first().value<QDBusArgument>();
    box.beginStructure();
    box >> x >> y >> w >> h;
    box.endStructure();
    return QRect(x, y, w, h);
}

} // namespace

// Opens the connection to the accessibility bus on first use and returns its name, later just the
// name while it is still connected. An empty result means there is no bus at the moment, and
// waiting callers simply ask again.
QString TDisplaySession::AccessibilityConnection() const
{
    if (!FAccessBusName.isEmpty() && QDBusConnection(FAccessBusName).isConnected())
        return FAccessBusName;
    // The session bus names the accessibility bus (started on demand).
    QDBusConnection bus(FBusName);
    if (!bus.isConnected())
        return QString();
    const QDBusMessage reply = bus.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    FAccessBusName = FBusName + QStringLiteral("-a11y");
    QDBusConnection::connectToBus(reply.arguments().first().toString(), FAccessBusName);
    return QDBusConnection(FAccessBusName).isConnected() ? FAccessBusName : QString();
}

// Looks for a usable control by its exact name and, unless ARole is empty, its role, and returns
// its place on the screen. It waits until the control appears and scrolls it into sight if
// necessary. A null rectangle means it was not found in time.
QRect TDisplaySession::ControlRect(const QString& AWindow, const QString& AName, const QString& ARole,
                                   int ATimeoutMs) const
{
    QRect rect;
    QRect window;
    QRect scrollBar;
    QDeadlineTimer deadline(ATimeoutMs);
    // A control scrolled out of its window's sight (the ribbon is wider
    // than the window) is brought in as the user does: a click into the
    // horizontal scroll bar's trough on the control's side, page by page.
    for (int scrolls = 0; scrolls <= 12; ++scrolls) {
        // All rounds share the one deadline: this wait gets the time that is left. When that is 0,
        // WaitFor still looks once, so a control scrolled in by the last click can be found.
        WaitFor(
            [&] {
                const QString name = AccessibilityConnection();
                if (name.isEmpty())
                    return false;
                const QDBusConnection bus(name);
                AccessibleWalk(bus, AWindow, [&](const TAccessibleNode& ANode) {
                    // A control with the right name that is disabled is passed over, so this wait
                    // also covers one that becomes usable later.
                    if (ANode.Name != AName || (!ARole.isEmpty() && ANode.Role != ARole)
                        || !(ANode.State & (AccessibleEnabled | AccessibleSensitive)))
                        return true;
                    rect = AccessibleExtents(bus, ANode.Ref);
                    if (rect.isEmpty())
                        return true;
                    window = AccessibleExtents(bus, ANode.Window);
                    // The bar found in an earlier round is forgotten, as the layout may have moved
                    // since.
                    scrollBar = QRect();
                    if (!window.contains(rect.center()))
                        AccessibleWalk(bus, AWindow, [&](const TAccessibleNode& ABar) {
                            if (ABar.Role != QStringLiteral("scroll bar") || ABar.Window.Path != ANode.Window.Path)
                                return true;
                            const QRect bar = AccessibleExtents(bus, ABar.Ref);
                            // A bar is taken as horizontal when it is more than three times as
                            // wide as high, and it may start at most three bar heights below the
                            // control. For a bar of 600 by 16 and a control ending at y 140, the
                            // bar's top may be at 188 at most. The first match ends the inner
                            // walk.
                            if (bar.width() > 3 * bar.height() && bar.top() <= rect.bottom() + 3 * bar.height())
                                scrollBar = bar;
                            return scrollBar.isEmpty();
                        });
                    return false;
                });
                return !rect.isEmpty();
            },
            int(std::max<qint64>(0, deadline.remainingTime())), 200);
        // Besides a visible control, this returns a null rectangle when nothing was found. Without
        // window extents or a scroll bar it returns the control's place as it is.
        if (rect.isEmpty() || window.isEmpty() || window.contains(rect.center()) || scrollBar.isEmpty())
            return rect;
        // The click lands two bar heights inside the end of the bar, past the arrow button. With a
        // bar from x 100 to 699 and a height of 16, that is 667 for a control on the right and 132
        // for one on the left.
        const int x = rect.center().x() > window.right() ? scrollBar.right() - 2 * scrollBar.height()
                                                          : scrollBar.left() + 2 * scrollBar.height();
        ClickAndType(x, scrollBar.center().y(), {});
        // The old place no longer holds after scrolling. Left in, it would end the next wait at
        // once even if the control were not found again.
        rect = QRect();
    }
    // Thirteen rounds (0 to 12) that each ended in a scroll click count as not found.
    return QRect();
}

bool TDisplaySession::ClickControl(const QString& AWindow, const QString& AName, const QString& ARole,
                                   int ATimeoutMs) const
{
    const QRect rect = ControlRect(AWindow, AName, ARole, ATimeoutMs);
    if (rect.isEmpty())
        return false;
    ClickAndType(rect.center().x(), rect.center().y(), {});
    return true;
}

bool TDisplaySession::TypeIntoField(const QString& AWindow, const QString& AName, const QString& AText,
                                    int ATimeoutMs) const
{
    if (!ClickControl(AWindow, AName, QStringLiteral("text"), ATimeoutMs))
        return false;
    // Selecting the whole content first makes the typed text replace it instead of being inserted.
    // True then means that the field was found and clicked; the result of the typing itself is not
    // checked.
    TypeKeys({QStringLiteral("ctrl+a")});
    RunXTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), AText});
    return true;
}

// A text for failure messages, with one line per showing control and two spaces of indentation per
// level. A label named Week at depth 2 appears after four spaces as "Week" label.
QString TDisplaySession::DescribeControls(const QString& AWindow) const
{
    QString text;
    const QString name = AccessibilityConnection();
    if (name.isEmpty())
        return QStringLiteral("(no accessibility bus)");
    AccessibleWalk(QDBusConnection(name), AWindow, [&](const TAccessibleNode& ANode) {
        text += QString(ANode.Depth * 2, QLatin1Char(' ')) + QLatin1Char('"') + ANode.Name + QStringLiteral("\" ")
                + ANode.Role + QLatin1Char('\n');
        return true;
    });
    return text;
}

QStringList TDisplaySession::LabelTexts(const QString& AWindow) const
{
    return ControlNames(AWindow, QStringLiteral("label"));
}

// Takes one look without waiting, so a caller that expects a name to appear wraps this in WaitFor.
// Nameless controls are left out, equal names stay in the list as often as they occur, and an
// empty role accepts any.
QStringList TDisplaySession::ControlNames(const QString& AWindow, const QString& ARole) const
{
    QStringList texts;
    const QString name = AccessibilityConnection();
    if (name.isEmpty())
        return texts;
    AccessibleWalk(QDBusConnection(name), AWindow, [&](const TAccessibleNode& ANode) {
        if ((ARole.isEmpty() || ANode.Role == ARole) && !ANode.Name.isEmpty())
            texts << ANode.Name;
        return true;
    });
    return texts;
}

// Answers false both for an unchecked control and for one that did not appear in time. Where this
// matters, the caller must make sure by other means that the control exists.
bool TDisplaySession::IsChecked(const QString& AWindow, const QString& AName, const QString& ARole,
                                int ATimeoutMs) const
{
    bool checked = false;
    WaitFor(
        [&] {
            const QString name = AccessibilityConnection();
            if (name.isEmpty())
                return false;
            // Kept apart from the checked state, so that an unchecked control ends the wait at
            // once instead of using up the time-out.
            bool found = false;
            AccessibleWalk(QDBusConnection(name), AWindow, [&](const TAccessibleNode& ANode) {
                if (ANode.Name != AName || (!ARole.isEmpty() && ANode.Role != ARole))
                    return true;
                found = true;
                checked = (ANode.State & AccessibleChecked) != 0;
                return false;
            });
            return found;
        },
        ATimeoutMs, 200);
    return checked;
}

bool TDisplaySession::HasWindow(const QString& AWindow) const
{
    bool found = false;
    const QString name = AccessibilityConnection();
    if (name.isEmpty())
        return false;
    // The walk visits showing controls of windows with a matching title, so a single visit proves
    // that such a window is on the screen. There is no wait here.
    AccessibleWalk(QDBusConnection(name), AWindow, [&](const TAccessibleNode&) {
        found = true;
        return false;
    });
    return found;
}

// Unlike IsChecked, this tells a disabled control from a missing one: no value means that it did
// not appear in time. The first control with the name and role decides.
std::optional<bool> TDisplaySession::IsEnabled(const QString& AWindow, const QString& AName, const QString& ARole,
                                               int ATimeoutMs) const
{
    std::optional<bool> enabled;
    WaitFor(
        [&] {
            const QString name = AccessibilityConnection();
            if (name.isEmpty())
                return false;
            AccessibleWalk(QDBusConnection(name), AWindow, [&](const TAccessibleNode& ANode) {
                if (ANode.Name != AName || (!ARole.isEmpty() && ANode.Role != ARole))
                    return true;
                enabled = (ANode.State & (AccessibleEnabled | AccessibleSensitive)) != 0;
                return false;
            });
            return enabled.has_value();
        },
        ATimeoutMs, 200);
    return enabled;
}

// Reads the texts of the showing tables through their table interface. No value means there is no
// table or no bus, while an empty list means a table without rows. Several tables in the window
// are joined into one list of rows.
std::optional<std::vector<QStringList>> TDisplaySession::TableRows(const QString& AWindow) const
{
    std::vector<QStringList> rows;
    bool found = false;
    const QString name = AccessibilityConnection();
    if (name.isEmpty())
        return std::nullopt;
    const QDBusConnection bus(name);
    const QString table = QStringLiteral("org.a11y.atspi.Table");
    // A table that does not answer counts as having 0 rows or columns and so adds no cells.
    const auto count = [&](const TAccessibleRef& ARef, const QString& AProperty) {
        const QDBusMessage reply = AccessibleCall(bus, ARef, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("Get"), {table, AProperty});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return 0;
        return reply.arguments().first().value<QDBusVariant>().variant().toInt();
    };
    // Bounded like the walk: a grid of substitutions, not a spreadsheet.
    int cells = 0;
    AccessibleWalk(bus, AWindow, [&](const TAccessibleNode& ANode) {
        if (ANode.Role != QStringLiteral("table"))
            return true;
        found = true;
        const int rowCount = count(ANode.Ref, QStringLiteral("NRows"));
        const int columnCount = count(ANode.Ref, QStringLiteral("NColumns"));
        for (int row = 0; row < rowCount && cells < AccessibleMaxNodes; ++row) {
            QStringList texts;
            // The cell count goes on across rows and tables, so a very large table ends with a
            // shortened row instead of keeping the test busy.
            for (int column = 0; column < columnCount && cells < AccessibleMaxNodes; ++column, ++cells) {
                const QDBusMessage reply =
                    AccessibleCall(bus, ANode.Ref, table, QStringLiteral("GetAccessibleAt"),
                                   {QVariant::fromValue(row), QVariant::fromValue(column)});
                TAccessibleRef cell;
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    const QDBusArgument ref = reply.arguments().first().value<QDBusArgument>();
                    QDBusObjectPath path;
                    ref.beginStructure();
                    ref >> cell.Service >> path;
                    ref.endStructure();
                    cell.Path = path.path();
                }
                // A cell that cannot be read still adds an empty text, so that the following
                // columns keep their positions in the row.
                texts << (cell.Path.isEmpty() ? QString() : AccessibleRead(bus, cell, 0).Name);
            }
            rows.push_back(texts);
        }
        // A table's cells are read through the table, not walked.
        return cells < AccessibleMaxNodes;
    });
    if (!found)
        return std::nullopt;
    return rows;
}

// Must be called before the focus moves, since FocusedMenu knows just the events collected from
// then on. Calling it again is allowed: the receiver and its events stay, and only the
// registration with the registry is repeated.
bool TDisplaySession::ListenToFocus() const
{
    const QString name = AccessibilityConnection();
    if (name.isEmpty())
        return false;
    QDBusConnection bus(name);
    if (!FFocusEvents) {
        FFocusEvents = std::make_unique<TAccessibleFocusEvents>();
        // Empty service and path match any sender, so focus changes of all programs in the session
        // arrive at the one receiver.
        if (!bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                         QStringLiteral("StateChanged"), FFocusEvents.get(), SLOT(StateChanged(QDBusMessage)))) {
            // A receiver that is not connected would make FocusedMenu look for events that cannot
            // come. Without it, the next call tries again.
            FFocusEvents.reset();
            return false;
        }
    }
    // The registry tells the programs that someone listens; they send the
    // events only then. The names in the form the programs' bridge reads;
    // Qt's bridge reports a focus change only to a listener of focus
    // events, not to one of the focused state alone.
    for (const QString& event : {QStringLiteral("Object:StateChanged:Focused"), QStringLiteral("Focus:")}) {
        const QDBusMessage reply = bus.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                           QStringLiteral("/org/a11y/atspi/registry"),
                                           QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"))
                << event,
            QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return false;
    }
    return true;
}

// Gives the entries of the menu that last had the focus, with their names and whether they can be
// chosen. It needs ListenToFocus first and returns an empty list without it.
std::vector<TDisplaySession::TMenuEntry> TDisplaySession::FocusedMenu() const
{
    std::vector<TMenuEntry> entries;
    const QString name = AccessibilityConnection();
    if (name.isEmpty() || !FFocusEvents)
        return entries;
    // Signals wait in the event loop until it runs.
    QCoreApplication::processEvents();
    const QDBusConnection bus(name);
    // The search goes back from the newest event and skips objects that are not menu items. A menu
    // that is gone gives no role any more, so it is skipped too.
    for (auto it = FFocusEvents->Focused.rbegin(); it != FFocusEvents->Focused.rend(); ++it) {
        const TAccessibleRef focused{it->first, it->second};
        if (AccessibleRead(bus, focused, 0).Role != QStringLiteral("menu item"))
            continue;
        const QDBusMessage parent =
            AccessibleCall(bus, focused, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                           {AccessibleInterface, QStringLiteral("Parent")});
        if (parent.type() != QDBusMessage::ReplyMessage || parent.arguments().isEmpty())
            return entries;
        TAccessibleRef menu;
        QDBusObjectPath path;
        // The property comes as a variant that wraps the pair of bus name and path, hence the two
        // unwrapping steps before the pair is read.
        const QDBusArgument ref = parent.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>();
        ref.beginStructure();
        ref >> menu.Service >> path;
        ref.endStructure();
        menu.Path = path.path();
        for (const TAccessibleRef& child : AccessibleChildren(bus, menu)) {
            const TAccessibleNode node = AccessibleRead(bus, child, 1);
            // Children with another role, such as separators, are left out, so the positions in
            // the result are not those in the menu.
            if (node.Role == QStringLiteral("menu item"))
                entries.push_back({node.Name, (node.State & (AccessibleEnabled | AccessibleSensitive)) != 0});
        }
        return entries;
    }
    return entries;
}

// ---------------------------------------------------------------------------
// Child programs

TChildProgram::TChildProgram(const TDisplaySession& ASession, const QString& AProgram, const QStringList& AArguments,
                             const QStringList& AExtraEnvironment)
    : FProcess(std::make_unique<QProcess>())
{
    // Extra settings replace the session's (a client's own data folder).
    QStringList env = ASession.Environment();
    for (const QString& extra : AExtraEnvironment) {
        // The equals sign belongs to the key, so that "HOME=/tmp/a" replaces the entry for HOME
        // and leaves one that begins with HOMEPAGE alone.
        const QString key = extra.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        env.erase(std::remove_if(env.begin(), env.end(), [&](const QString& e) { return e.startsWith(key); }),
                  env.end());
        env << extra;
    }
    FProcess->setEnvironment(env);
    // Both output streams go into one, so Output shows errors in their context. ReadLine may
    // therefore return a line the program wrote as an error.
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    AcceptDieWithParent(*FProcess);
    FProcess->start(AProgram, AArguments);
    FProcess->waitForStarted(60000);
}

TChildProgram::~TChildProgram()
{
    Stop();
}

bool TChildProgram::Started() const
{
    return FProcess->state() != QProcess::NotRunning || FProcess->exitStatus() == QProcess::NormalExit;
}

bool TChildProgram::Running() const
{
    return FProcess->state() == QProcess::Running;
}

qint64 TChildProgram::Pid() const
{
    return FProcess->processId();
}

// Reads the highest resident memory from the process's status in /proc and returns bytes: "VmHWM:
// 2048 kB" gives 2097152. The entry disappears with the process, so ask while it runs; otherwise
// the result is 0.
int64_t TChildProgram::PeakMemory() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid()));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

// Closes the program's input after the data, so that it sees the end of its input. It can thus be
// used once per program.
void TChildProgram::Write(const QByteArray& AData)
{
    FProcess->write(AData);
    FProcess->closeWriteChannel();
}

QString TChildProgram::ReadLine(int ATimeoutMs)
{
    return AcceptReadLine(*FProcess, ATimeoutMs);
}

void TChildProgram::Stop()
{
    AcceptStopProcess(FProcess.get());
}

// Reading takes the text out of the buffer, so each call returns just what arrived since the last
// one, without the lines already taken by ReadLine.
QString TChildProgram::Output() const
{
    return QString::fromLocal8Bit(FProcess->readAll());
}

// ---------------------------------------------------------------------------
// Reading the grid

namespace {

// Compares each colour channel by itself and ignores alpha. With a tolerance of 6, a red of 200
// matches 206 but not 207.
bool AcceptNear(QRgb A, QRgb B, int ATolerance)
{
    return std::abs(qRed(A) - qRed(B)) <= ATolerance && std::abs(qGreen(A) - qGreen(B)) <= ATolerance
           && std::abs(qBlue(A) - qBlue(B)) <= ATolerance;
}

constexpr int AcceptColorTolerance = 6;
// A line between cells is at most this wide; a wider gap is a cell of its
// own (today's column header is painted in another colour).
constexpr int AcceptMaxLineWidth = 4;

// Splits [AFrom, ATo] into cells at the narrow runs where AHasHeader is
// false; wide runs without header colour are cells themselves.
std::vector<TGridRange> AcceptSplitCells(int AFrom, int ATo, const std::function<bool(int)>& AHasHeader)
{
    // For header colour at 0 to 9, 12 to 19 and 30 to 39, the gap of 2 pixels at 10 is a line and
    // the gap of 10 pixels at 20 is a cell. The result is 0 to 9, 12 to 19, 20 to 29 and 30 to 39.
    std::vector<TGridRange> cells;
    int start = AFrom;
    int p = AFrom;
    while (p <= ATo) {
        if (AHasHeader(p)) {
            ++p;
            continue;
        }
        int q = p;
        while (q <= ATo && !AHasHeader(q))
            ++q;
        if (q - p <= AcceptMaxLineWidth) {
            // Without this test, a line right at the start or straight after a wide cell would add
            // an empty cell.
            if (p > start)
                cells.push_back({start, p - 1});
            start = q;
        } else {
            if (p > start)
                cells.push_back({start, p - 1});
            cells.push_back({p, q - 1});
            start = q;
        }
        p = q;
    }
    if (start <= ATo)
        cells.push_back({start, ATo});
    return cells;
}

} // namespace

// Finds the grid by the header colour alone: first the band of column headers, then the columns
// along it, then the rows down the first column. It stops at the first step that fails and returns
// what it has, so callers check Found() before using the cells.
TGridPicture LocateGrid(const QImage& AImage, QRgb AHeaderColor)
{
    TGridPicture grid;
    if (AImage.isNull())
        return grid;
    const int w = AImage.width();
    const int h = AImage.height();
    auto isHeader = [&](int x, int y) { return AcceptNear(AImage.pixel(x, y), AHeaderColor, AcceptColorTolerance); };

    // The column-header band: the rows where the header colour covers at
    // least a third of the screen's width (the row headers alone are far
    // narrower).
    int bandTop = -1;
    int bandBottom = -1;
    for (int y = 0; y < h; ++y) {
        int count = 0;
        for (int x = 0; x < w; ++x)
            count += isHeader(x, y) ? 1 : 0;
        // Multiplying avoids the rounding of a division: on a screen 1200 pixels wide, a row needs
        // 400 header pixels.
        if (count * 3 >= w) {
            if (bandTop < 0)
                bandTop = y;
            bandBottom = y;
        } else if (bandTop >= 0 && y > bandBottom + AcceptMaxLineWidth) {
            break;
        }
    }
    if (bandTop < 0)
        return grid;
    // Today's column header has a colour of its own; on a school day of
    // the shown week it is still a day column.
    const QRgb today = TodayColor();
    auto columnHasHeader = [&](int x) {
        for (int y = bandTop; y <= bandBottom; ++y)
            if (isHeader(x, y) || AcceptNear(AImage.pixel(x, y), today, AcceptColorTolerance))
                return true;
        return false;
    };
    // Columns are split between the first and last header pixel, so the window area beside the
    // grid does not become a wide cell of its own.
    int left = 0;
    while (left < w && !columnHasHeader(left))
        ++left;
    int right = w - 1;
    while (right > left && !columnHasHeader(right))
        --right;
    grid.Columns = AcceptSplitCells(left, right, columnHasHeader);
    // The first column holds the row headers, so fewer than two columns means that there is no day
    // to compare.
    if (grid.Columns.size() < 2)
        return grid;

    // The rows: down the row-header strip (the first column), from the top
    // of the band to where the header colour ends.
    const TGridRange strip = grid.Columns.front();
    auto rowHasHeader = [&](int y) {
        for (int x = strip.From; x <= strip.To; ++x)
            if (isHeader(x, y))
                return true;
        return false;
    };
    int bottom = bandTop;
    // Up to four rows in a line without header colour count as a line between cells; the fifth
    // ends the strip. The bottom stays at the last header row, so the area under the grid is not
    // taken in.
    int gap = 0;
    for (int y = bandTop; y < h; ++y) {
        if (rowHasHeader(y)) {
            bottom = y;
            gap = 0;
        } else if (++gap > AcceptMaxLineWidth) {
            break;
        }
    }
    grid.Rows = AcceptSplitCells(bandTop, bottom, rowHasHeader);
    return grid;
}

// The week the program is expected to open with: the current one if the plan has it, else the
// first, and 0 for a plan without weeks.
int ShownWeek(const TZETPlan* APlan)
{
    const int32_t week = GetAktuelleWoche(APlan);
    return week > 0 ? week : (GetPlanWochenAnzahl(APlan) > 0 ? 1 : 0);
}

namespace {

int AcceptTermIndex(const TZETPlan* APlan, int AWeek)
{
    // Term indexes: 0 all weeks, then the time windows, then the plan weeks.
    return APlan->Zeitraeume()->Count() + AWeek;
}

QRgb AcceptRgb(TColor AColor)
{
    // Dropping alpha leaves six hex digits, the form in which the messages print a colour.
    return ColorToARGB(AColor) & 0xFFFFFF;
}

} // namespace

// Works out what the grid should show for one object and week from the open plan, without looking
// at the screen. The plan must be loaded in this process. Days count from 0, and rows are lesson
// hours from 0 without the header row, the numbering CompareGrid uses.
TExpectedPlan ExpectedItems(const TZETDataObject* AObject, int AWeek)
{
    TExpectedPlan result;
    result.Week = AWeek;
    const TZETPlan* plan = GetPlan();
    const TZETZeitrahmen* frame = GetSchedulerZeitrahmen(AObject);
    // The fallback to 1 keeps the divisions below from dividing by 0 when there is no time frame.
    const int unitsPerRow = frame && frame->EinheitenProStd() > 0 ? frame->EinheitenProStd() : 1;
    result.Days = GetTageProWoche(plan);
    result.Units = frame ? frame->StdProTag() : 0;

    // Lesson-free days and hours are marked on the grid.
    result.Marked.assign(size_t(std::max(0, result.Days)), std::vector<bool>(size_t(std::max(0, result.Units)), false));
    for (int d = 0; d < result.Days; ++d)
        for (int r = 0; r < result.Units; ++r) {
            TZETDateTime start = 0;
            TZETDateTime ende = 0;
            // The start of the row's first unit and the end of its last one span the whole row.
            // With two units per row, row 3 covers units 6 and 7.
            GetStundeZeitraum(plan, frame, AWeek, d, r * unitsPerRow, start, ende);
            GetStundeZeitraum(plan, frame, AWeek, d, r * unitsPerRow + unitsPerRow - 1, ende, ende);
            if (start != 0 && IstUnterrichtsfrei(plan, AObject, start, ende))
                result.Marked[size_t(d)][size_t(r)] = true;
        }

    TZETPlanEintragListe list;
    // The start view shows published changes (see the main window's
    // timetable view); a class takes its term, any other object its week.
    if (dynamic_cast<const TZETKlasse*>(AObject) || dynamic_cast<const TZETSchueler*>(AObject)) {
        GetSchuelerPlaneintraege(AObject, AcceptTermIndex(plan, AWeek), true, true, &list, false,
                                 GetMaxPlaneintraege());
    } else {
        TZETDateTime von = 0;
        TZETDateTime bis = 0;
        GetPlanWochenZeitraum(plan, AWeek, von, bis);
        GetObjektPlaneintraege(AObject, true, true, von, bis, &list, nullptr, false, GetMaxPlaneintraege(), false,
                               false);
    }
    const TZETEinstellungen* settings = plan->Einstellungen();
    const double validFrom = settings->GueltigVon();
    // An end of 0 means open, so a very large day number takes its place in the comparison below.
    // That comparison cuts the entry's start down to the whole day, so an entry on the last valid
    // day still counts as inside.
    const double validTo = settings->GueltigBis() == 0 ? 2958465.0 : settings->GueltigBis();
    const int32_t firstTrack = GetSchienenIndex(QStringLiteral("A"));
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TZETPlaneintrag* entry = list.GetItem(i);
        TExpectedItem item;
        int32_t first = 0;
        int32_t last = 0;
        TZETDateTime unitStart = 0;
        TZETDateTime unitEnd = 0;
        GetZeitrahmenStunden(frame, first, last, entry->Start(), entry->Finish(), unitStart, unitEnd);
        item.Day = GetPlanTagIndex(plan, GetWochentag(entry->Start()));
        // The entry's weekday has no column in this plan, so there is nothing to expect for it.
        if (item.Day < 0)
            continue;
        // Units become rows by whole division. With two units per row, an entry over units 2 to 5
        // starts in row 1 and ends in row 2, which gives a height of 2.
        item.Row = first / unitsPerRow;
        item.Height = std::max(1, last / unitsPerRow - item.Row + 1);
        // Entries outside the plan's validity or on a lesson-free day, and
        // entries of a track the first tab may hide, are neither required
        // nor forbidden.
        if (entry->Finish() <= validFrom || std::floor(entry->Start()) > validTo
            || FindUnterrichtsfreiEintrag(plan, nullptr, entry->Start(), entry->Finish()))
            item.Checked = false;
        if (const TZETTermin* termin = entry->Termin()) {
            const int32_t track = termin->Schiene();
            if (track != 0 && track != firstTrack && track != 5 && track != 6)
                item.Checked = false;
        }
        QString text;
        TColor textColor = clBlack;
        TColor color = clNone;
        // A change without a colour of its own stays an ordinary item, since there would be no
        // colour to look for on the screen.
        if (GetAenderungsFarbe(AObject, entry, true, text, textColor, color) && color != clNone) {
            item.Changed = true;
            item.ChangeColor = AcceptRgb(color);
            item.Text = text;
        }
        result.Items.push_back(item);
    }
    return result;
}

QRgb FreeCellColor()
{
    return AcceptRgb(Colors() ? Colors()->BackgroundColor : TZETColors::DefaultBackgroundColor);
}

QRgb HeaderColor()
{
    return AcceptRgb(Colors()->HeaderBgColor);
}

QRgb TodayColor()
{
    return AcceptRgb(Colors()->TodayColor);
}

namespace {

// The y range of the units [AFirst, ALast] of a row range, rows divided
// into equal parts per unit.
bool AcceptCell(const TGridPicture& AGrid, int ADay, int ARow, int AHeight, QRect& ARect)
{
    if (ADay < 0 || ADay + 1 >= int(AGrid.Columns.size()) || ARow < 0 || ARow + AHeight >= int(AGrid.Rows.size()))
        return false;
    // The first column and the first row are headers, so day 0 is column 1 and row 0 is row 1. An
    // item in row 2 with a height of 2 spans grid rows 3 to 4 and needs at least five rows in all.
    const TGridRange& col = AGrid.Columns[size_t(ADay) + 1];
    const TGridRange& top = AGrid.Rows[size_t(ARow) + 1];
    const TGridRange& bottom = AGrid.Rows[size_t(ARow + AHeight)];
    ARect = QRect(QPoint(col.From, top.From), QPoint(col.To, bottom.To));
    return true;
}

// Probe points of a cell: a few points across its lower middle, away from
// its edges and from the text in its upper left.
std::vector<QPoint> AcceptProbes(const QRect& ARect)
{
    std::vector<QPoint> points;
    // For a cell at 100, 200 with a size of 80 by 40, the points are at x 120, 140 and 160 and y
    // 230.
    const int y = ARect.top() + ARect.height() * 3 / 4;
    for (int i = 1; i <= 3; ++i)
        points.emplace_back(ARect.left() + ARect.width() * i / 4, y);
    return points;
}

} // namespace

// Returns one text for each difference, so an empty list means that the screen matches. It tests
// the expected items first and then the cells that should be free.
QStringList CompareGrid(const QImage& AImage, const TGridPicture& AGrid, const TExpectedPlan& APlan)
{
    QStringList problems;
    if (!AGrid.Found()) {
        problems << QStringLiteral("no timetable grid on the screen");
        return problems;
    }
    if (AGrid.DayCount() != APlan.Days)
        problems << QStringLiteral("%1 day columns on the screen, the plan has %2").arg(AGrid.DayCount()).arg(APlan.Days);
    // More rows than the plan has are accepted, but the number of days must be equal.
    if (AGrid.UnitCount() < APlan.Units)
        problems << QStringLiteral("%1 unit rows on the screen, the plan has %2").arg(AGrid.UnitCount()).arg(APlan.Units);
    // With the wrong number of cells every position would be off, so the comparison ends here
    // instead of reporting each cell.
    if (!problems.isEmpty())
        return problems;

    const QRgb free = FreeCellColor();
    // Which cells the plan touches at all (checked or not).
    std::vector<std::vector<bool>> touched(size_t(APlan.Days), std::vector<bool>(size_t(AGrid.UnitCount()), false));
    // Unchecked items are entered as well, so that the test of the free cells leaves their places
    // alone.
    for (const TExpectedItem& item : APlan.Items)
        for (int r = item.Row; r < item.Row + item.Height && r < AGrid.UnitCount(); ++r)
            if (item.Day < APlan.Days)
                touched[size_t(item.Day)][size_t(r)] = true;

    for (const TExpectedItem& item : APlan.Items) {
        if (!item.Checked)
            continue;
        for (int r = item.Row; r < item.Row + item.Height; ++r) {
            QRect cell;
            if (!AcceptCell(AGrid, item.Day, r, 1, cell)) {
                problems << QStringLiteral("day %1 unit %2: outside the grid").arg(item.Day).arg(r + 1);
                continue;
            }
            // One of the three points in another colour than a free cell is enough, as text or a
            // line may cover the others.
            bool filled = false;
            for (const QPoint& p : AcceptProbes(cell))
                filled = filled || !AcceptNear(AImage.pixel(p), free, AcceptColorTolerance);
            if (!filled)
                problems << QStringLiteral("day %1 unit %2: no lesson item").arg(item.Day).arg(r + 1);
        }
        if (item.Changed) {
            // The change caption runs along the item's top.
            QRect cell;
            if (!AcceptCell(AGrid, item.Day, item.Row, 1, cell))
                continue;
            bool coloured = false;
            // The caption band is 18 pixels high at most and no more than half the cell: 18 for a
            // cell of 60 pixels, 12 for one of 24. One pixel in the change's colour is enough.
            const int bandBottom = cell.top() + std::min(18, cell.height() / 2);
            for (int y = cell.top(); y <= bandBottom && !coloured; ++y)
                for (int x = cell.left(); x <= cell.right() && !coloured; ++x)
                    coloured = AcceptNear(AImage.pixel(x, y), item.ChangeColor, AcceptColorTolerance);
            if (!coloured)
                problems << QStringLiteral("day %1 unit %2: change \"%3\" without its colour %4")
                                .arg(item.Day)
                                .arg(item.Row + 1)
                                .arg(item.Text)
                                .arg(item.ChangeColor, 6, 16, QLatin1Char('0'));
        }
    }
    // Cells the plan leaves free are free on the screen, but for one: the
    // grid's cursor cell is filled in the focus colour.
    QStringList taken;
    for (int d = 0; d < APlan.Days; ++d)
        for (int r = 0; r < APlan.Units; ++r) {
            if (touched[size_t(d)][size_t(r)] || APlan.Marked[size_t(d)][size_t(r)])
                continue;
            QRect cell;
            if (!AcceptCell(AGrid, d, r, 1, cell))
                continue;
            for (const QPoint& p : AcceptProbes(cell))
                if (!AcceptNear(AImage.pixel(p), free, AcceptColorTolerance)) {
                    taken << QStringLiteral("day %1 unit %2: an item where the plan has none (%3)")
                                 .arg(d)
                                 .arg(r + 1)
                                 .arg(AImage.pixel(p) & 0xFFFFFF, 6, 16, QLatin1Char('0'));
                    // One report per cell is enough, and the count below must count cells, not
                    // points.
                    break;
                }
        }
    // A single filled cell may be the cursor and is let pass. From two on, all of them are
    // reported, the cursor's cell included, because the colours do not tell here which one it is.
    if (taken.size() > 1)
        problems << taken;
    return problems;
}

// Goes through the grid row by row and gives the centre of the first cell that no item covers,
// unchecked items included. Lesson-free marks are not considered, so the cell may be a marked one.
// Without a free cell the result is false and AX and AY keep their values.
bool FreeCellPoint(const TGridPicture& AGrid, const TExpectedPlan& APlan, int& AX, int& AY)
{
    for (int r = 0; r < APlan.Units; ++r)
        for (int d = 0; d < APlan.Days; ++d) {
            const bool taken = std::any_of(APlan.Items.begin(), APlan.Items.end(), [&](const TExpectedItem& i) {
                return i.Day == d && r >= i.Row && r < i.Row + i.Height;
            });
            QRect cell;
            if (!taken && AcceptCell(AGrid, d, r, 1, cell)) {
                AX = cell.center().x();
                AY = cell.center().y();
                return true;
            }
        }
    return false;
}

// Finds an unchanged, checked lesson that shares no cell with another item, so that a click on its
// cells can only meet this one. The pointer goes into APlan.Items and holds as long as that list
// is neither changed nor destroyed; it is null when no lesson qualifies.
const TExpectedItem* LessonAloneInItsCells(const TExpectedPlan& APlan)
{
    for (const TExpectedItem& item : APlan.Items) {
        if (!item.Checked || item.Changed)
            continue;
        bool alone = true;
        // Touching is not overlapping: an item in row 2 with a height of 2 ends before row 4, so
        // another one that starts in row 4 leaves it alone. Unchecked and changed items count as
        // neighbours too.
        for (const TExpectedItem& other : APlan.Items)
            alone = alone
                    && (&other == &item || other.Day != item.Day || other.Row >= item.Row + item.Height
                        || other.Row + other.Height <= item.Row);
        if (alone)
            return &item;
    }
    return nullptr;
}

} // namespace acceptance

#include "AcceptanceHarness.moc"
