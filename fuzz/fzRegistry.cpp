// Feeds arbitrary bytes to the registry's INI mapping as the user's file:
// every key is walked and every value read with each typed read, a value
// is written and must read back after the file was saved and read again.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Registry.h"

namespace fzRegistry_ {

// The folder is made on the first call and lives until the process exits, so all inputs share it
// and overwrite the same file.
const QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        abort();
    return dir;
}

// Goes depth first through the keys below AKey. It moves ARegistry's current key and doesn't
// restore it, so a caller that goes on using the object must reopen its own key.
void Walk(platform::Registry& ARegistry, const QString& AKey, int ADepth)
{
    // The start key has depth 0, so keys down to depth 32 are read and a child at depth 33 returns
    // at once, which bounds the recursion.
    if (ADepth > 32 || !ARegistry.OpenKey(AKey, false))
        return;
    for (const QString& name : ARegistry.ValueNames()) {
        const platform::RegistryValueType type = ARegistry.ValueType(name);
        const bool isString = ARegistry.ReadString(name).has_value();
        const bool isInteger = ARegistry.ReadInteger(name).has_value();
        const bool isBinary = ARegistry.ReadBinary(name).has_value();
        // A value reads as its own type only.
        if (isString != (type == platform::RegistryValueType::String) ||
            isInteger != (type == platform::RegistryValueType::Integer) ||
            isBinary != (type == platform::RegistryValueType::Binary))
            abort();
    }
    ARegistry.HasSubKeys();
    const QStringList keys = ARegistry.KeyNames();
    // Taken before the loop, since the nested calls change what CurrentKey returns.
    const QString here = QLatin1Char('\\') + ARegistry.CurrentKey();
    for (const QString& child : keys) {
        Walk(ARegistry, here + QLatin1Char('\\') + child, ADepth + 1);
        ARegistry.OpenKey(here, false);
    }
}

} // namespace fzRegistry_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetRegistryFolder(platform::RegistryScope::CurrentUser, fzRegistry_::Folder().path());
    platform::SetRegistryFolder(platform::RegistryScope::LocalMachine, fzRegistry_::Folder().path() + "/machine");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzRegistry_;
    const QString name = platform::RegistryFileName(platform::RegistryScope::CurrentUser);
    {
        // The inner block closes the file, which flushes the bytes to disk before the registry
        // reads them.
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    {
        platform::Registry registry(platform::RegistryScope::CurrentUser, true);
        Walk(registry, QStringLiteral("\\"), 0);
    }
    {
        platform::Registry registry;
        // The tests short-circuit: a refused key, write or flush ends this input without counting
        // as a failure. The text resembles a typed number but must come back as a string.
        if (!registry.OpenKey(QStringLiteral("\\Software\\Fuzz"), true) ||
            !registry.WriteInteger(QStringLiteral("Count"), 7) ||
            !registry.WriteString(QStringLiteral("Text"), QStringLiteral("dword:1")) || !registry.Flush())
            return 0;
    }
    platform::Registry again(platform::RegistryScope::CurrentUser, true);
    // The reads return optionals, so a missing value compares unequal and aborts just as a wrong
    // one does.
    if (!again.OpenKey(QStringLiteral("\\Software\\Fuzz"), false) ||
        again.ReadInteger(QStringLiteral("Count")) != 7 ||
        again.ReadString(QStringLiteral("Text")) != QStringLiteral("dword:1"))
        abort();
    return 0;
}
