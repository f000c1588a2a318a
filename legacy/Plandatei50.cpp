/*
 * Reads a version-5 plan file into the model that TPlandatei50 owns. Load fetches the whole file
 * into memory through TSecureFileStream, tests the header and the check value, then hands one
 * TZetValueReader from section to section. The sections are built empty beforehand and freed
 * together, as their nodes share the process-wide registry. While Load runs, a global pointer
 * names the file being read, so that section readers can ask its release. A failure while reading
 * leaves an empty plan and is thrown on to the caller.
 */
#include "legacy/Plandatei50.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletFileStreams.h"
#include "foundation/MarletUtils.h"
#include "legacy/Zet5Format.h"
#include "legacy/ZetValueReader.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstring>

namespace {

const char* const SPlandatei5NotAPlan = "Die Datei \"%1\" ist keine Plandatei der Version 5";
const char* const SPlandatei5Newer = "%1: sie stammt von einer neueren Version (Release %2).";
const char* const SPlandatei5BadCheck = "%1: ihre Kennung stimmt nicht.";
const char* const SPlandatei5TooShort = "%1: sie ist kürzer als ihr Kopf.";
const char* const SPlandatei5TooLarge = "Die Datei \"%1\" ist zu groß für eine Plandatei der Version 5.";

// Not owned. The destructor of the file it names sets it back to null.
TPlandatei50* gCurrentFile5 = nullptr;

QString Plandatei5NotAPlan(const QString& fileName)
{
    return QString::fromUtf8(SPlandatei5NotAPlan).arg(fileName);
}

// A file time through the packed file date (local time, two-second steps)
// into a day number; 0 when there is none.
double Plandatei5FileDate(const QDateTime& t)
{
    if (!t.isValid())
        return 0;
    const QDateTime local = t.toLocalTime();
    const QTime time = local.time();
    const QDate date = local.date();
    // An odd second drops to the even one below: 45 - 45 % 2 = 44.
    return platform::EncodeDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                          time.second() - time.second() % 2, 0);
}

template<class T> std::unique_ptr<TStammdaten5> Plandatei5List()
{
    // ID, number, abbreviation and name: at least 10 bytes.
    return std::make_unique<TStammdaten5>([] { return new T; }, 10);
}

} // namespace

EVersionError::EVersionError(const QString& AFileName, int ARelease)
    : ENotAZet5Plan(QString::fromUtf8(SPlandatei5Newer).arg(Plandatei5NotAPlan(AFileName)).arg(ARelease))
{
}

EPasswordError::EPasswordError(const QString& AFileName)
    : ENotAZet5Plan(QString::fromUtf8(SPlandatei5BadCheck).arg(Plandatei5NotAPlan(AFileName)))
{
}

TSecureFileStream::TSecureFileStream(const QString& AFileName)
    : FName(AFileName)
{
    TMarletFileStream file(AFileName, TMarletFileOpenMode::fomOpenRead, TMarletFileAccessMode::famShareDenyNone);
    const int64_t size = file.Size();
    if (size > kMaxZetFileBytes)
        throw EReadError(QString::fromUtf8(SPlandatei5TooLarge).arg(AFileName));
    FBytes.resize(qsizetype(size));
    int64_t done = 0;
    while (done < size) {
        // Steps of at most 16 MiB, so 40 MiB takes 16, 16 and 8.
        const int32_t chunk = int32_t(std::min<int64_t>(size - done, 1 << 24));
        const int32_t got = file.Read(FBytes.data() + done, chunk);
        if (got <= 0)
            break;
        done += got;
    }
    // Other programs may change the file meanwhile, so it can end early; the buffer is cut to the
    // bytes really read.
    FBytes.resize(qsizetype(done));
}

QByteArray TSecureFileStream::Read(int64_t N)
{
    TZetValueReader reader(FBytes, FPos);
    QByteArray out = reader.ReadRaw(N);
    // Reached only if the read succeeded; after an error the position is unchanged.
    FPos = reader.Position();
    return out;
}

void TSecureFileStream::ReadTimeStamp()
{
    TZetValueReader reader(FBytes, FPos);
    FTimeStamp.FirstWriting = reader.ReadRawDouble();
    FTimeStamp.LastWriting = reader.ReadRawDouble();
    FTimeStamp.Dummy = reader.ReadRaw4();
    FPos = reader.Position();
}

void TSecureFileStream::ReadCheckSum()
{
    // Tested here because Read would report a short file as a read error; this way a missing check
    // value and a wrong one give the same exception.
    if (FPos + 8 > int64_t(FBytes.size()))
        throw EPasswordError(FName);
    const QByteArray check = Read(8);
    if (std::memcmp(check.constData(), zet5::kCheckValue, 8) != 0)
        throw EPasswordError(FName);
}

TPlandatei50::TPlandatei50()
{
    CreateSections();
}

TPlandatei50::~TPlandatei50()
{
    FreeSections();
    FStream.reset();
    if (gCurrentFile5 == this)
        gCurrentFile5 = nullptr;
}

void TPlandatei50::CreateSections()
{
    Schluessel = std::make_unique<TSchluessel5>();
    ESTATSchluessel = std::make_unique<TESTATSchluessel5>();
    Kalender = std::make_unique<TKalender5>();
    Eigenschaft = std::make_unique<TEigenschaft5>();
    VOption = std::make_unique<TVOptionen5>();
    Blockliste = std::make_unique<TBlockliste5>();
    Klassenliste = Plandatei5List<TKlasse5>();
    LehrerListe = Plandatei5List<TLehrer5>();
    FachListe = Plandatei5List<TFach5>();
    RaumListe = Plandatei5List<TRaum5>();
    AbteilungsListe = Plandatei5List<TAbteilung5>();
    GebaeudeListe = Plandatei5List<TGebaeude5>();
    BereicheListe = Plandatei5List<TBereich5>();
    LehrerSListe = Plandatei5List<TLehrer5Schluessel>();
    PeriodenListe = Plandatei5List<TPeriode5>();
    StundentafelListe = Plandatei5List<TStundentafel5>();
    Fachkombinationen = Plandatei5List<TFachkombination5>();
    ElementListe = std::make_unique<TElementListe5>();
    // Record part (ID from 42, two strings) and the fields after it.
    LehrerVEListe = std::make_unique<TLehrerVEListe5>(20);
    KlassenVEListe = std::make_unique<TKlassenVEListe5>(26);
    ZurueckVEListe = std::make_unique<TZurueckVEListe5>(14);
    RaumVEListe = std::make_unique<TRaumVEListe5>(24);
    AnrechenStunden = std::make_unique<TAnrechenStunden5>(16);
}

// ClearNodes at the end is process-wide, so no other plan's nodes may still be needed when this
// runs.
void TPlandatei50::FreeSections()
{
    {
        // Freed nodes then skip TLinks::DeleteID, which would walk the whole link list for each of
        // them. The block ends the scope before the code tables are freed.
        const TReleasingNodesScope releasing;
        Blockliste.reset();
        for (auto* list : {&Klassenliste, &LehrerListe, &FachListe, &RaumListe, &AbteilungsListe, &GebaeudeListe,
                           &BereicheListe, &LehrerSListe, &PeriodenListe, &StundentafelListe, &Fachkombinationen})
            list->reset();
        ElementListe.reset();
        LehrerVEListe.reset();
        KlassenVEListe.reset();
        ZurueckVEListe.reset();
        RaumVEListe.reset();
        AnrechenStunden.reset();
        VOption.reset();
        Eigenschaft.reset();
        Kalender.reset();
    }
    // The code-table containers switch the node switches themselves.
    ESTATSchluessel.reset();
    Schluessel.reset();
    // Nothing that was registered lives on: the registry and the link list
    // must not keep what was freed.
    ClearNodes();
}

void TPlandatei50::SetName(const QString& AName)
{
    // An empty name stays empty, which Load takes as no file.
    FName = AName.isEmpty() ? QString() : QFileInfo(AName).absoluteFilePath();
}

void TPlandatei50::NewName()
{
    FName = QStringLiteral("NeueDatei.zet");
}

void TPlandatei50::New()
{
    FStream.reset();
    Reset();
    FStreamFileName.clear();
    FSharing = false;
    Schluessel->Initialisieren();
}

void TPlandatei50::Reset()
{
    const TMarletWaitCursorScope waitCursor;
    // The old sections must go first: assigning new ones over them in CreateSections would free
    // their nodes outside the releasing scope.
    FreeSections();
    CreateSections();
    FStamp = TSecurityTimeStamp();
    FPassword.clear();
    FAppointmentCounter = 100000;
}

void TPlandatei50::ResetVPlandaten()
{
    // The containers remain and ClearNodes is not called, because the nodes of the other sections
    // must stay registered. A node freed here takes out its own entry.
    const TReleasingNodesScope releasing;
    for (TObjectContainer* list : std::initializer_list<TObjectContainer*>{
             KlassenVEListe.get(), LehrerVEListe.get(), RaumVEListe.get(), ZurueckVEListe.get(),
             AnrechenStunden.get()})
        list->EraseAll();
}

void TPlandatei50::ReadSections(TZetValueReader& r)
{
    // The reader has only a position, so the calls must follow the file's order, and a section the
    // release lacks must not be read. Such a section stays as CreateSections made it. Release 50,
    // for example, has all but the two code tables and AnrechenStunden.
    const int rel = Release();
    Eigenschaft->Load(r);
    if (rel >= 101) {
        Schluessel->Load(r);
        ESTATSchluessel->Load(r);
    }
    Kalender->Load(r);
    Klassenliste->Load(r);
    LehrerListe->Load(r);
    RaumListe->Load(r);
    FachListe->Load(r);
    Blockliste->Load(r);
    AbteilungsListe->Load(r);
    GebaeudeListe->Load(r);
    BereicheListe->Load(r);
    LehrerSListe->Load(r);
    PeriodenListe->Load(r);
    StundentafelListe->Load(r);
    ElementListe->Load(r);
    if (rel >= 5)
        Fachkombinationen->Load(r);
    if (rel >= 26) {
        VOption->Load(r);
        KlassenVEListe->Load(r);
        LehrerVEListe->Load(r);
        RaumVEListe->Load(r);
    }
    if (rel >= 45)
        ZurueckVEListe->Load(r);
    if (rel >= 75)
        AnrechenStunden->Load(r);
}

void TPlandatei50::Load(bool AReadOnly)
{
    FStream.reset();
    // Runs before the name is tested, so loading without a name gives an empty plan.
    Reset();
    if (FName.isEmpty())
        return;
    const TMarletWaitCursorScope waitCursor;
    // Must stand before the first section is read: CurrentRelease5 would otherwise answer for
    // another file or with the newest release.
    const TCurrentFile5Scope current(this);
    try {
        FStream = std::make_unique<TSecureFileStream>(FName);
        FStreamFileName = FName;
        const QFileInfo info(FName);
        // Not every file system records a creation time; the last change stands in then.
        FDateOfCreation = Plandatei5FileDate(info.birthTime().isValid() ? info.birthTime() : info.lastModified());
        FDateOfLastWriting = Plandatei5FileDate(info.lastModified());
        FSize = int64_t(FStream->Bytes().size());

        if (FSize < 21)
            throw ENotAZet5Plan(QString::fromUtf8(SPlandatei5TooShort).arg(Plandatei5NotAPlan(FName)));
        TZetValueReader header(FStream->Bytes());
        const uint8_t nameLength = header.ReadRaw1();
        // Ten bytes are taken whatever the length says, so the next field stays aligned. A length
        // of 4 keeps four characters, one above 10 keeps all ten.
        FVersion.Name = header.ReadRaw(10).left(nameLength);
        FVersion.ReleaseID = header.ReadRaw2();
        FVersion.ReleaseDate = header.ReadRawDouble();
        FStream->SetPosition(header.Position());
        if (FVersion.ReleaseID > zet5::kNewestRelease)
            throw EVersionError(FName, FVersion.ReleaseID);

        // From release 24 on, a flag byte and the 8-byte check value precede the 20-byte time
        // stamp, so the data after it starts at offset 21 + 1 + 8 + 20 = 50; in older files it
        // starts at 21 + 20 = 41.
        if (Release() >= 24) {
            if (FStream->Position() >= FSize)
                throw EPasswordError(FName);
            FEncrypted = uint8_t(FStream->Read(1)[0]) != 0;
            if (FEncrypted) {
                // The flag changes nothing else: the bytes are the same.
                FPassword.clear();
                FStream->SetPassword(FPassword);
            }
            FStream->ReadCheckSum();
        }
        FStream->ReadTimeStamp();
        FStamp = FStream->FTimeStamp;

        TZetValueReader reader(FStream->Bytes(), FStream->Position());
        // Release 29 has one more string here; it is read only to move the position past it.
        if (Release() == 29)
            reader.ReadStr();
        ReadSections(reader);
        // Must wait for the last section: by then TNode::Load has raised the counter to the
        // highest ID it read, so the fresh IDs do not meet one from the file.
        InvertNodes();
        Eigenschaft->InitZeitraum();
        // Drops the copy of the file's bytes; otherwise it stays in memory with the plan.
        if (AReadOnly)
            FStream.reset();
    } catch (...) {
        FStream.reset();
        // Clears the sections already filled; the bare throw then passes on the original exception
        // with its type.
        New();
        throw;
    }
}

TPlandatei50* CurrentFile5()
{
    return gCurrentFile5;
}

void SetCurrentFile5(TPlandatei50* AFile)
{
    gCurrentFile5 = AFile;
}

int CurrentRelease5()
{
    return gCurrentFile5 != nullptr ? gCurrentFile5->Release() : zet5::kNewestRelease;
}

TCurrentFile5Scope::TCurrentFile5Scope(TPlandatei50* AFile)
    : FPrevious(gCurrentFile5)
{
    gCurrentFile5 = AFile;
}

// Restoring the saved pointer lets scopes nest. The previous file must outlive the scope, or the
// restored pointer would dangle.
TCurrentFile5Scope::~TCurrentFile5Scope()
{
    gCurrentFile5 = FPrevious;
}
