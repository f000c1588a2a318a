#pragma once
// What the targets of the small settings files share: the input is written
// to a file and loaded as the program loads it at start. A file that fails
// must leave the storage as it was; one that loads must save and load
// again. The user's folders point into a folder of the run's own, so that
// nothing of the real user's settings is read or written.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletIO.h"

namespace fuzzstorages {

// A folder for the run, set as home and data folders before any unit
// starts.
inline const QTemporaryDir& RunFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        abort();
    return dir;
}

inline void PrivateUserFolders()
{
    const QByteArray home = RunFolder().path().toLocal8Bit();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").constData(), 1);
}

inline QByteArray Saved(TMarletDataStorage* AStorage)
{
    TMarletMemoryStream stream;
    AStorage->SaveToXMLStream(stream);
    return stream.ToByteArray();
}

// Loads the input as the file AName of storage class T (in any of the
// forms LoadFromFile takes).
template <class T>
void LoadAsFile(const char* AName, const uint8_t* AData, size_t ASize)
{
    const QString name = QDir(RunFolder().path()).filePath(QString::fromLatin1(AName));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char*>(AData), qint64(ASize));
    }
    TMarletDataPtr<T> storage(NewDataObject<T>());
    const QByteArray before = Saved(storage.get());
    try {
        storage->LoadFromFile(name);
    } catch (const EMarletException&) {
        if (Saved(storage.get()) != before) {
            std::fprintf(stderr, "a failed load changed the storage\n");
            abort();
        }
        return;
    }
    const QByteArray document = Saved(storage.get());
    TMarletDataPtr<T> again(NewDataObject<T>());
    TMarletMemoryStream in;
    in.WriteBuffer(document.constData(), document.size());
    in.SetPosition(0);
    try {
        again->LoadFromXMLStream(in);
    } catch (const EMarletException& e) {
        std::fprintf(stderr, "its own document does not load: %s\n", qPrintable(e.Message()));
        abort();
    }
}

} // namespace fuzzstorages
