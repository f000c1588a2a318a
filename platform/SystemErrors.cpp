#include "platform/SystemErrors.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

struct ErrorMapping
{
    int Errno;
    int Windows;
};

// One table, searched in order: the first row of an errno gives its code, the
// first row of a code gives its errno.
constexpr ErrorMapping Mappings[] = {
    {EACCES, 5},         // access denied
    {EPERM, 5},
    {ENOENT, 2},         // file not found
    {EINVAL, 87},        // invalid parameter
    {ESRCH, 87},
    {EINTR, 995},        // operation aborted
    {EIO, 1117},         // I/O device error
    {ENXIO, 21},         // device not ready
    {E2BIG, 87},
    {ENOEXEC, 193},      // bad executable format
    {EBADF, 6},          // invalid handle
    {ECHILD, 128},       // no child processes
    {EAGAIN, 33},        // lock violation (file locked by another process)
    {ENOMEM, 8},         // not enough memory
    {EFAULT, 487},       // invalid address
    {EBUSY, 32},         // sharing violation
    {EEXIST, 80},        // file exists
    {EEXIST, 183},       // already exists (folders, moves)
    {EPERM, 288},        // not the owner of a mutex
    {EXDEV, 17},         // not same device
    {ENODEV, 15},        // invalid drive
    {ENOENT, 3},         // path not found (a missing folder on the way)
    {ENOTDIR, 3},
    {EISDIR, 5},
    {ENFILE, 4},         // too many open files
    {EMFILE, 4},
    {ETXTBSY, 32},
    {EFBIG, 223},        // file too large
    {ENOSPC, 112},       // disk full
    {ESPIPE, 131},       // negative seek
    {EROFS, 19},         // write protected
    {EPIPE, 109},        // broken pipe
    {EDEADLK, 33},
    {ENAMETOOLONG, 206}, // file name too long
    {ENOLCK, 36},        // sharing buffer exceeded
    {ENOSYS, 50},        // not supported
    {ENOTEMPTY, 145},    // directory not empty
    {ELOOP, 1921},       // cannot be resolved (link loop)
    {EWOULDBLOCK, 10035},
    {ENOTSOCK, 10038},
    {EMSGSIZE, 10040},
    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},
    {ENETUNREACH, 10051},
    {ECONNABORTED, 10053},
    {ECONNRESET, 10054},
    {ENOTCONN, 10057},
    {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},
    {EHOSTUNREACH, 10065},
    {EALREADY, 10037},
    {EINPROGRESS, 10036},
};

constexpr int GeneralFailure = 31;

// The program speaks German whatever the system's locale, and the C
// library's texts are English: the codes of the table have their own text.
struct SystemErrorTextRow
{
    int Windows;
    const char16_t* Text;
};

constexpr SystemErrorTextRow SystemErrorTexts[] = {
    {2, u"Die Datei wurde nicht gefunden."},
    {3, u"Der Pfad wurde nicht gefunden."},
    {4, u"Zu viele geöffnete Dateien."},
    {5, u"Zugriff verweigert."},
    {6, u"Ungültiges Handle."},
    {8, u"Nicht genügend Speicher."},
    {15, u"Das Laufwerk wurde nicht gefunden."},
    {17, u"Die Datei kann nicht auf ein anderes Laufwerk verschoben werden."},
    {19, u"Das Medium ist schreibgeschützt."},
    {21, u"Das Gerät ist nicht bereit."},
    {31, u"Ein an das System angeschlossenes Gerät funktioniert nicht."},
    {32, u"Die Datei wird von einem anderen Prozess verwendet."},
    {33, u"Ein anderer Prozess hat einen Teil der Datei gesperrt."},
    {36, u"Zu viele Dateien für die gemeinsame Nutzung geöffnet."},
    {50, u"Die Anforderung wird nicht unterstützt."},
    {80, u"Die Datei ist bereits vorhanden."},
    {87, u"Falscher Parameter."},
    {109, u"Die Pipe wurde beendet."},
    {112, u"Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden."},
    {128, u"Es gibt keine untergeordneten Prozesse."},
    {131, u"Es wurde versucht, den Dateizeiger vor den Anfang der Datei zu setzen."},
    {145, u"Das Verzeichnis ist nicht leer."},
    {183, u"Eine Datei oder ein Ordner dieses Namens ist bereits vorhanden."},
    {193, u"Die Datei ist kein ausführbares Programm."},
    {206, u"Der Dateiname oder die Erweiterung ist zu lang."},
    {223, u"Die Datei ist zu groß."},
    {288, u"Der Aufrufer besitzt den Mutex nicht."},
    {487, u"Ungültige Adresse."},
    {995, u"Der Vorgang wurde abgebrochen."},
    {1117, u"Ein E/A-Gerätefehler ist aufgetreten."},
    {1921, u"Der Name der Datei kann vom System nicht aufgelöst werden."},
    {10035, u"Die Operation würde blockieren."},
    {10036, u"Ein blockierender Vorgang wird gerade ausgeführt."},
    {10037, u"Ein Vorgang ist bereits im Gange."},
    {10038, u"Das angegebene Objekt ist kein Socket."},
    {10040, u"Die Nachricht ist zu lang."},
    {10048, u"Die Adresse wird bereits verwendet."},
    {10049, u"Die angeforderte Adresse ist in diesem Kontext ungültig."},
    {10050, u"Das Netzwerk ist ausgefallen."},
    {10051, u"Das Netzwerk ist nicht erreichbar."},
    {10053, u"Die Verbindung wurde durch die Software des Hostcomputers abgebrochen."},
    {10054, u"Die Verbindung wurde vom Remotehost geschlossen."},
    {10057, u"Der Socket ist nicht verbunden."},
    {10060, u"Zeitüberschreitung: Die Gegenstelle hat nicht rechtzeitig geantwortet."},
    {10061, u"Die Verbindung wurde abgelehnt: Auf der Gegenstelle nimmt kein Dienst an."},
    {10065, u"Der Host ist nicht erreichbar."},
};

} // namespace

int WindowsErrorFromErrno(int errnoValue)
{
    if (errnoValue == 0)
        return 0;
    for (const ErrorMapping& m : Mappings)
        if (m.Errno == errnoValue)
            return m.Windows;
    return GeneralFailure;
}

int ErrnoFromWindowsError(int windowsCode)
{
    for (const ErrorMapping& m : Mappings)
        if (m.Windows == windowsCode)
            return m.Errno;
    return 0;
}

int LastWindowsError()
{
    return WindowsErrorFromErrno(errno);
}

QString SystemErrorText(int windowsCode)
{
    if (windowsCode == 0)
        return QStringLiteral("Der Vorgang wurde erfolgreich beendet.");
    for (const SystemErrorTextRow& t : SystemErrorTexts)
        if (t.Windows == windowsCode)
            return QString::fromUtf16(t.Text);
    const int e = ErrnoFromWindowsError(windowsCode);
    if (e == 0)
        return QStringLiteral("Unbekannter Systemfehler %1.").arg(windowsCode);
    char buffer[256] = {};
    // The GNU variant returns a pointer that may or may not be the buffer.
    const char* text = strerror_r(e, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

} // namespace platform
