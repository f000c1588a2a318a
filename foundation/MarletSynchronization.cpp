/*
 * Implements events, semaphores and mutexes on one shared state record, SyncObject, plus a
 * reader/writer lock built from a mutex and a semaphore. A constructor gets its record through
 * OpenObject, which shares named records inside the process, and the destructor gives the
 * reference back through CloseObject. Blocking calls end up in Wait, which repeats TryTake under
 * SyncLock and sleeps on SyncCondition between tries; calls that make something available change
 * the record under the same lock and notify. A named mutex also locks a file, so that other
 * processes are kept out, and that file is polled because no notification crosses the process
 * border.
 */
#include "foundation/MarletSynchronization.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Every event, semaphore and mutex of the process shares one lock and one
// condition: a signal wakes all waiters, each re-checks what it waits for.
// That keeps waits on two objects (the abort signal) simple and correct.
std::mutex& SyncLock()
{
    // Allocated once and not deleted, so that threads and static destructors running late at exit
    // still find a live lock.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::condition_variable& SyncCondition()
{
    // Kept for the whole process like the lock above. Waits on it pass SyncLock, so a state change
    // made under that lock cannot slip between a failed try and the sleep.
    static std::condition_variable* condition = new std::condition_variable;
    return *condition;
}

enum class SyncKind { Event, Semaphore, Mutex };
// Abandoned also means taken: the caller owns the mutex, but learns that the previous owner ended
// without releasing it.
enum class TakeResult { No, Yes, Abandoned };

// The state behind one or more wrapper objects. Kind decides which group of fields counts; the
// fields are read and changed under SyncLock once the object is shared.
struct SyncObject
{
    SyncKind Kind = SyncKind::Event;
    QString Name;
    // One per wrapper object. It starts at 1 for the creator, and OpenObject adds one for each
    // further wrapper that opens the name.
    int References = 1;
    // Threads now inside Wait for this object, as own or abort object. PulseEvent reads it to see
    // whether a pulse would reach anyone.
    int Waiters = 0;

    // Event.
    bool ManualReset = false;
    bool Signaled = false;
    // Goes up by one per effective pulse. A waiter compares it with the value from the start of
    // its wait, so an earlier pulse does not release it.
    uint64_t PulseGeneration = 0;
    // How many waiters a pulse of an auto-reset event may still release; a manual-reset event does
    // not use it.
    int PulseTokens = 0;

    // Semaphore.
    int32_t Count = 0;
    int32_t MaxCount = 0;

    // Mutex. A named mutex holds a write lock on its lock file while owned;
    // the file's first byte is 1 while an owner holds it, so that the next
    // owner learns that a process died holding it.
    std::thread::id Owner;
    // 0 means free in this process; Owner has a meaning only while this is above 0.
    int Recursion = 0;
    // Set when a thread of this process ends as owner; the next successful take reports it and
    // clears it. The death of another process shows in the file marker instead.
    bool Abandoned = false;
    // -1 for an unnamed mutex, which needs no file.
    int LockFd = -1;

    // Called under SyncLock. StartGeneration is the pulse generation seen
    // when the wait began.
    TakeResult TryTake(uint64_t StartGeneration);
    // True for a named mutex that is free in this process: a failed take can then only come from a
    // lock on the file, whose release wakes nobody here.
    bool NeedsPolling() const { return Kind == SyncKind::Mutex && LockFd >= 0 && Recursion == 0; }
};

namespace {

// Holds plain pointers without counting as a reference. CloseObject must therefore remove the
// entry before it deletes the object.
std::map<QString, SyncObject*>& NamedObjects()
{
    static auto* objects = new std::map<QString, SyncObject*>;
    return *objects;
}

// Holds named and unnamed mutexes alike, so that a finishing thread can find the ones it still
// owns.
std::set<SyncObject*>& LiveMutexes()
{
    static auto* mutexes = new std::set<SyncObject*>;
    return *mutexes;
}

// Tries without waiting and returns false when the lock is held elsewhere. The lock belongs to the
// open file description, not to the process or thread, so any thread may release it and closing
// the last descriptor drops it. Length 0 covers the file to its end, however long it is.
bool FileLock(int fd, short type)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void WriteMarker(int fd, char value)
{
    // A failed marker write only loses the abandonment hint.
    if (pwrite(fd, &value, 1, 0) != 1) {
    }
}

// Marks the mutexes that a finishing thread still owns as abandoned.
struct ThreadExitGuard
{
    // Runs when a thread that has taken a mutex ends. It clears the ownership first and wakes the
    // waiters after the scan, so that one of them takes the mutex with wrAbandoned.
    ~ThreadExitGuard()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::lock_guard<std::mutex> lock(SyncLock());
        bool any = false;
        for (SyncObject* m : LiveMutexes()) {
            if (m->Recursion > 0 && m->Owner == self) {
                m->Recursion = 0;
                m->Owner = std::thread::id();
                m->Abandoned = true;
                if (m->LockFd >= 0)
                    FileLock(m->LockFd, F_UNLCK); // the marker stays 1
                any = true;
            }
        }
        if (any)
            SyncCondition().notify_all();
    }
};

void RegisterThreadExit()
{
    // Constructed when a thread first comes through here, which also schedules its destructor for
    // the end of that thread. Later calls from the same thread cost next to nothing.
    thread_local ThreadExitGuard guard;
    (void)guard;
}

// The folder of the lock files: the user's runtime folder, or a private
// folder of the user in the temporary folder. Empty when neither is safe
// (another owner, a link in its place).
QString LockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString folder = QDir::tempPath() + QStringLiteral("/ondo-locks-%1").arg(geteuid());
    const QByteArray name = QFile::encodeName(folder);
    // The result is ignored because the folder usually exists already; the check below decides
    // whether it can be used.
    mkdir(name.constData(), 0700);
    struct stat st = {};
    // lstat looks at the entry itself, where stat would follow a link and describe its target.
    if (lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return QString();
    return folder;
}

// The lock file of a named mutex: the name is hashed, so that no name can
// point outside the folder; links are not followed.
int OpenLockFile(const QString& name)
{
    const QString folder = LockFolder();
    if (folder.isEmpty()) {
        // No system call need have failed at this point, so errno is set by hand for the caller
        // that reads it.
        errno = EACCES;
        return -1;
    }
    // The hex form has 40 characters whatever the length of the name, so a long name cannot exceed
    // the limit for file names.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/ondo-mutex-") + QString::fromLatin1(hash)
                                              + QStringLiteral(".lock"));
    // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy would
    // keep the lock held after this process has ended.
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    struct stat st = {};
    // Checks the opened descriptor, not the path, so the answer is about the very file that will
    // be locked.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        // close may change errno, so the code is set after it.
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

} // namespace

// Tries once, without blocking, to take the object for the calling thread, and changes the state
// on success: an auto-reset event is reset, a semaphore loses one count, a mutex gets its owner.
// After No the object is as before.
TakeResult SyncObject::TryTake(uint64_t StartGeneration)
{
    switch (Kind) {
    case SyncKind::Event:
        if (Signaled) {
            if (!ManualReset)
                Signaled = false;
            return TakeResult::Yes;
        }
        // The event is not signalled, but it was pulsed since this wait began. With two waiters on
        // an auto-reset event that both started at generation 0, a pulse gives generation 1 and
        // one token: the first to wake takes the token, the second gets No and sleeps on.
        if (PulseGeneration != StartGeneration) {
            if (ManualReset)
                return TakeResult::Yes;
            if (PulseTokens > 0) {
                --PulseTokens;
                return TakeResult::Yes;
            }
        }
        return TakeResult::No;
    case SyncKind::Semaphore:
        if (Count > 0) {
            --Count;
            return TakeResult::Yes;
        }
        return TakeResult::No;
    case SyncKind::Mutex: {
        const std::thread::id self = std::this_thread::get_id();
        // Held inside this process. The file lock is already in place, so a nested take by the
        // owner only counts up.
        if (Recursion > 0) {
            if (Owner != self)
                return TakeResult::No;
            ++Recursion;
            return TakeResult::Yes;
        }
        bool abandoned = Abandoned;
        if (LockFd >= 0) {
            if (!FileLock(LockFd, F_WRLCK))
                return TakeResult::No;
            char marker = 0;
            // The file could be locked although its marker still says owned: the last holder ended
            // without Release.
            if (pread(LockFd, &marker, 1, 0) == 1 && marker == 1)
                abandoned = true;
            // Written only while the file lock is held, so it cannot overwrite the marker of
            // another owner.
            WriteMarker(LockFd, 1);
        }
        RegisterThreadExit();
        Abandoned = false;
        Owner = self;
        Recursion = 1;
        return abandoned ? TakeResult::Abandoned : TakeResult::Yes;
    }
    }
    return TakeResult::No;
}

namespace {

// Opens the object of that name or creates it through make(); under SyncLock.
// A name already used by another kind of object fails with code 6.
template <typename Make>
SyncObject* OpenObject(SyncKind kind, const QString& name, Make make, bool& existed)
{
    existed = false;
    // Unnamed objects are not entered in the map, so each call makes a separate one.
    if (name.isEmpty())
        return make();
    auto& named = NamedObjects();
    auto it = named.find(name);
    if (it != named.end()) {
        if (it->second->Kind != kind)
            return nullptr;
        ++it->second->References;
        existed = true;
        return it->second;
    }
    SyncObject* object = make();
    object->Name = name;
    named.emplace(name, object);
    return object;
}

// Gives back one reference and destroys the object with the last. No thread may still wait on it
// then, because Wait touches the object again after waking.
void CloseObject(SyncObject* object)
{
    if (!object)
        return;
    std::lock_guard<std::mutex> lock(SyncLock());
    if (--object->References > 0)
        return;
    if (!object->Name.isEmpty())
        NamedObjects().erase(object->Name);
    if (object->Kind == SyncKind::Mutex) {
        LiveMutexes().erase(object);
        if (object->LockFd >= 0) {
            // Closing a mutex that is still owned counts as a release: the marker is cleared so
            // that the next process does not see it as abandoned, and close drops the lock.
            if (object->Recursion > 0)
                WriteMarker(object->LockFd, 0);
            close(object->LockFd);
        }
    }
    delete object;
}

// The common wait loop: try the own object, then the abort object, then check the time, then
// sleep. As the time is checked after the tries, a timeout of 0 still makes one full attempt.
TMarletWaitResult Wait(SyncObject* own, SyncObject* abort, uint32_t timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    std::unique_lock<std::mutex> lock(SyncLock());
    // Read under the lock, before the first sleep releases it, so any pulse from now on counts for
    // this wait.
    const uint64_t ownStart = own->PulseGeneration;
    const uint64_t abortStart = abort ? abort->PulseGeneration : 0;
    ++own->Waiters;
    if (abort)
        ++abort->Waiters;
    TMarletWaitResult result = TMarletWaitResult::wrTimeout;
    for (;;) {
        const TakeResult taken = own->TryTake(ownStart);
        if (taken != TakeResult::No) {
            result = taken == TakeResult::Yes ? TMarletWaitResult::wrSignaled
                                              : TMarletWaitResult::wrAbandoned;
            break;
        }
        // This is a real take: an auto-reset abort event is reset by the one wait it aborts.
        if (abort && abort->TryTake(abortStart) != TakeResult::No) {
            result = TMarletWaitResult::wrAborted;
            break;
        }
        const auto now = Clock::now();
        if (timeout != INFINITE && now >= deadline)
            break;
        // A lock file held by another process gives no signal here: poll it.
        const bool poll = own->NeedsPolling() || (abort && abort->NeedsPolling());
        if (poll) {
            // Short steps, cut off at the deadline. A notification from this process still ends
            // the sleep early.
            auto until = now + std::chrono::milliseconds(5);
            if (timeout != INFINITE)
                until = std::min(until, deadline);
            SyncCondition().wait_until(lock, until);
        } else if (timeout == INFINITE) {
            SyncCondition().wait(lock);
        } else {
            SyncCondition().wait_until(lock, deadline);
        }
    }
    --own->Waiters;
    if (abort)
        --abort->Waiters;
    return result;
}

} // namespace
} // namespace platform

using platform::SyncKind;
using platform::SyncLock;
using platform::SyncObject;

// ---------------------------------------------------------------------------

TMarletCriticalSection::TMarletCriticalSection() = default;
TMarletCriticalSection::~TMarletCriticalSection() = default;

// Each Enter, and each TryEnter that returned true, needs its own Leave from the same thread.
void TMarletCriticalSection::Enter()
{
    FSection.lock();
}

void TMarletCriticalSection::Leave()
{
    FSection.unlock();
}

bool TMarletCriticalSection::TryEnter()
{
    return FSection.try_lock();
}

// ---------------------------------------------------------------------------

TMarletEvent::TMarletEvent(bool ManualReset, bool InitialState, const QString& Name)
{
    std::lock_guard<std::mutex> lock(SyncLock());
    bool existed = false;
    // The lambda runs only when a new object is needed; for an existing name both flags are
    // ignored.
    FHandle = platform::OpenObject(SyncKind::Event, Name, [&] {
        auto* o = new SyncObject;
        o->Kind = SyncKind::Event;
        o->ManualReset = ManualReset;
        o->Signaled = InitialState;
        return o;
    }, existed);
    if (!FHandle)
        throw EMarletEventError(6);
}

TMarletEvent::~TMarletEvent()
{
    platform::CloseObject(FHandle);
}

// A manual-reset event stays signalled until ResetEvent; an auto-reset event does so until one
// wait takes it.
void TMarletEvent::SetEvent()
{
    std::lock_guard<std::mutex> lock(SyncLock());
    FHandle->Signaled = true;
    platform::SyncCondition().notify_all();
}

void TMarletEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lock(SyncLock());
    FHandle->Signaled = false;
}

void TMarletEvent::PulseEvent()
{
    std::lock_guard<std::mutex> lock(SyncLock());
    FHandle->Signaled = false;
    // Without a waiter the pulse is lost, and a wait that starts later sees only a reset event.
    if (FHandle->Waiters > 0) {
        ++FHandle->PulseGeneration;
        FHandle->PulseTokens = FHandle->ManualReset ? 0 : 1;
        platform::SyncCondition().notify_all();
    }
}

TMarletWaitResult TMarletEvent::WaitFor(uint32_t Timeout)
{
    return platform::Wait(FHandle, nullptr, Timeout);
}

TMarletWaitResult TMarletEvent::WaitFor(uint32_t Timeout, TMarletEvent* AbortSignal)
{
    return platform::Wait(FHandle, AbortSignal ? AbortSignal->FHandle : nullptr, Timeout);
}

// ---------------------------------------------------------------------------

TMarletSemaphore::TMarletSemaphore(int32_t InitialCount, int32_t AMaxCount, const QString& AName)
{
    // The parameter check of the system: a maximum of at least 1 and an
    // initial count within it.
    if (AMaxCount <= 0 || InitialCount < 0 || InitialCount > AMaxCount)
        throw EMarletSemaphoreError(87);
    std::lock_guard<std::mutex> lock(SyncLock());
    bool existed = false;
    FHandle = platform::OpenObject(SyncKind::Semaphore, AName, [&] {
        auto* o = new SyncObject;
        o->Kind = SyncKind::Semaphore;
        o->Count = InitialCount;
        o->MaxCount = AMaxCount;
        return o;
    }, existed);
    if (!FHandle)
        throw EMarletSemaphoreError(6);
    // Read from the object because an existing semaphore keeps its own maximum, whatever AMaxCount
    // says.
    FMaxCount = FHandle->MaxCount;
}

TMarletSemaphore::~TMarletSemaphore()
{
    platform::CloseObject(FHandle);
}

TMarletWaitResult TMarletSemaphore::Aquire(uint32_t TimeOut)
{
    return platform::Wait(FHandle, nullptr, TimeOut);
}

TMarletWaitResult TMarletSemaphore::Aquire(uint32_t TimeOut, TMarletEvent* AbortSignal)
{
    return platform::Wait(FHandle, AbortSignal ? AbortSignal->FHandle : nullptr, TimeOut);
}

int32_t TMarletSemaphore::Release(int32_t ReleaseCount)
{
    std::lock_guard<std::mutex> lock(SyncLock());
    const int32_t previous = FHandle->Count;
    // Compared with the free room rather than by adding, which could overflow. With a maximum of
    // 10 and a count of 8, a release of 2 gives 10, while 3 changes nothing; both return 8.
    if (ReleaseCount <= 0 || ReleaseCount > FHandle->MaxCount - previous)
        return previous;
    FHandle->Count += ReleaseCount;
    platform::SyncCondition().notify_all();
    return previous;
}

// ---------------------------------------------------------------------------

TMarletMutex::TMarletMutex(const QString& AName)
    : TMarletMutex(false, AName)
{
}

TMarletMutex::TMarletMutex(bool InitialOwner, const QString& AName)
{
    {
        std::lock_guard<std::mutex> lock(SyncLock());
        bool existed = false;
        int error = 0;
        // Opens the lock file only for a new name. Further wrappers of that name in this process
        // share the one descriptor.
        FHandle = platform::OpenObject(SyncKind::Mutex, AName, [&]() -> SyncObject* {
            int fd = -1;
            if (!AName.isEmpty()) {
                fd = platform::OpenLockFile(AName);
                if (fd < 0) {
                    error = errno;
                    return nullptr;
                }
            }
            auto* o = new SyncObject;
            o->Kind = SyncKind::Mutex;
            o->LockFd = fd;
            platform::LiveMutexes().insert(o);
            return o;
        }, existed);
        if (!FHandle) {
            if (error != 0) {
                errno = error;
                throw EMarletMutexError();
            }
            throw EMarletMutexError(6);
        }
        // An existing mutex is opened, not taken over.
        if (existed)
            InitialOwner = false;
    }
    // A single try without waiting, made after the block has released SyncLock, which Wait locks
    // again. If another process holds the lock file, the mutex is opened but not owned.
    if (InitialOwner)
        Aquire(0);
}

TMarletMutex::~TMarletMutex()
{
    platform::CloseObject(FHandle);
}

TMarletWaitResult TMarletMutex::Aquire(uint32_t TimeOut)
{
    return platform::Wait(FHandle, nullptr, TimeOut);
}

TMarletWaitResult TMarletMutex::Aquire(uint32_t TimeOut, TMarletEvent* AbortSignal)
{
    return platform::Wait(FHandle, AbortSignal ? AbortSignal->FHandle : nullptr, TimeOut);
}

void TMarletMutex::Release()
{
    std::lock_guard<std::mutex> lock(SyncLock());
    if (FHandle->Recursion == 0 || FHandle->Owner != std::this_thread::get_id())
        throw EMarletMutexError(288);
    if (--FHandle->Recursion > 0)
        return;
    FHandle->Owner = std::thread::id();
    if (FHandle->LockFd >= 0) {
        // The marker goes before the lock. The other way round, the next owner could read a stale
        // 1, or have its own 1 overwritten.
        platform::WriteMarker(FHandle->LockFd, 0);
        platform::FileLock(FHandle->LockFd, F_UNLCK);
    }
    platform::SyncCondition().notify_all();
}

// ---------------------------------------------------------------------------

TMarletReadWriteMutex::TMarletReadWriteMutex(int32_t AMaxReaderCount)
    : TMarletReadWriteMutex(AMaxReaderCount, QString(), QString())
{
}

// The semaphore starts full, with one count per reader slot. A reader takes one slot and a writer
// takes them all.
TMarletReadWriteMutex::TMarletReadWriteMutex(int32_t AMaxReaderCount, const QString& AMutexName,
                                             const QString& ASemaphoreName)
{
    FMutex = new TMarletMutex(AMutexName);
    try {
        FSemaphore = new TMarletSemaphore(AMaxReaderCount, AMaxReaderCount, ASemaphoreName);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the mutex is deleted here.
        delete FMutex;
        throw;
    }
}

TMarletReadWriteMutex::~TMarletReadWriteMutex()
{
    delete FSemaphore;
    delete FMutex;
}

TMarletWaitResult TMarletReadWriteMutex::BeginRead(uint32_t Timeout)
{
    return FSemaphore->Aquire(Timeout);
}

void TMarletReadWriteMutex::EndRead()
{
    FSemaphore->Release(1);
}

// Only wrSignaled grants the write lock; after any other result EndWrite must not be called. The
// mutex lets one writer at a time collect slots: two collecting at once could each hold some and
// wait for the rest.
TMarletWaitResult TMarletReadWriteMutex::BeginWrite(uint32_t Timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(Timeout);
    TMarletWaitResult result = FMutex->Aquire(Timeout);
    if (result != TMarletWaitResult::wrSignaled) {
        if (result == TMarletWaitResult::wrAbandoned)
            FMutex->Release();
        return result;
    }
    // Take every reader slot, so that no new reader gets in while the
    // writer waits; give them back when the time runs out.
    int32_t taken = 0;
    try {
        // With 10 slots and 2 active readers, 8 are taken at once and the last 2 as those readers
        // leave.
        while (taken < MaxReaderCount()) {
            uint32_t remaining = INFINITE;
            if (Timeout != INFINITE) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                // Clamped because a negative rest would turn into a huge unsigned timeout.
                remaining = uint32_t(std::max<long long>(0, left));
            }
            if (FSemaphore->Aquire(remaining) != TMarletWaitResult::wrSignaled) {
                result = TMarletWaitResult::wrTimeout;
                break;
            }
            ++taken;
        }
    } catch (...) {
        if (taken > 0)
            FSemaphore->Release(taken);
        FMutex->Release();
        throw;
    }
    if (result != TMarletWaitResult::wrSignaled && taken > 0)
        FSemaphore->Release(taken);
    // Also released on success: from here on the held slots alone keep readers and other writers
    // out, so EndWrite only has to return them.
    FMutex->Release();
    return result;
}

void TMarletReadWriteMutex::EndWrite()
{
    FSemaphore->Release(MaxReaderCount());
}
