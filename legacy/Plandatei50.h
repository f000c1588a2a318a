#pragma once
// A version-5 plan file (".zet"): its header, the file stream and the file
// object that owns the version-5 model while one import runs. The program
// reads such a file once and never writes one.
#include "foundation/MarletExceptions.h"
#include "legacy/Eigenschaften50.h"
#include "legacy/Kalenderdaten50.h"
#include "legacy/Plandaten50.h"
#include "legacy/Stammdaten50.h"
#include "legacy/Toolbox.h"
#include "legacy/VElemente50.h"
#include "legacy/VOptionen50.h"
#include "legacy/unitSchluessel50.h"
#include "legacy/unitSchluesselESTAT50.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

// The largest version-5 file the reader takes (the plan file's limit).
inline constexpr int64_t kMaxZetFileBytes = int64_t(1) << 30;

// A file that is no version-5 plan of this product family.
class ENotAZet5Plan : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// A release newer than the reader knows.
class EVersionError : public ENotAZet5Plan
{
public:
    EVersionError(const QString& AFileName, int ARelease);
};

// A check value that is not the program's.
class EPasswordError : public ENotAZet5Plan
{
public:
    explicit EPasswordError(const QString& AFileName);
};

// The file header, 21 bytes.
struct TVersion
{
    QByteArray Name; // short string of at most 10 characters
    uint16_t ReleaseID = 0;
    double ReleaseDate = 0;
};

struct TSecurityTimeStamp
{
    double FirstWriting = -1.0;
    double LastWriting = -1.0;
    int32_t Dummy = 0;
};

// The file's bytes, read whole (up to the size limit) when it opens, shared
// with other programs.
class TSecureFileStream
{
public:
    explicit TSecureFileStream(const QString& AFileName);

    const QString& Name() const { return FName; }
    const QByteArray& Bytes() const { return FBytes; }
    int64_t Position() const { return FPos; }
    void SetPosition(int64_t APos) { FPos = APos; }

    // Reads N bytes; fewer left is a read error.
    QByteArray Read(int64_t N);
    void ReadTimeStamp();
    // Reads 8 bytes and compares them with the program's check value.
    void ReadCheckSum();
    void SetPassword(const QString& APassword) { FPassword = APassword.left(40); }

    TSecurityTimeStamp FTimeStamp;

private:
    QString FName;
    QString FPassword;
    QByteArray FBytes;
    int64_t FPos = 0;
};

class TPlandatei50
{
public:
    TPlandatei50();
    ~TPlandatei50();
    TPlandatei50(const TPlandatei50&) = delete;
    TPlandatei50& operator=(const TPlandatei50&) = delete;

    void SetName(const QString& AName);
    const QString& Name() const { return FName; }
    void NewName();
    void New();
    void Reset();
    void ResetVPlandaten();
    void Load(bool AReadOnly);

    uint16_t Release() const { return FVersion.ReleaseID; }
    const TVersion& Version() const { return FVersion; }
    // For tests that read one section alone.
    void SetRelease(uint16_t ARelease) { FVersion.ReleaseID = ARelease; }
    bool Encrypted() const { return FEncrypted; }
    const TSecurityTimeStamp& Stamp() const { return FStamp; }
    int64_t Size() const { return FSize; }
    double DateOfCreation() const { return FDateOfCreation; }
    double DateOfLastWriting() const { return FDateOfLastWriting; }
    bool HasStream() const { return FStream != nullptr; }
    // The numbers of appointments stored without an ID, from 100001 on.
    int32_t NextAppointmentID() { return ++FAppointmentCounter; }

    std::unique_ptr<TSchluessel5> Schluessel;
    std::unique_ptr<TESTATSchluessel5> ESTATSchluessel;
    std::unique_ptr<TKalender5> Kalender;
    std::unique_ptr<TEigenschaft5> Eigenschaft;
    std::unique_ptr<TVOptionen5> VOption;
    // The list sections. Klassenliste and Jahrgangsliste are one list.
    std::unique_ptr<TBlockliste5> Blockliste;
    std::unique_ptr<TStammdaten5> Klassenliste, LehrerListe, FachListe, RaumListe, AbteilungsListe,
        GebaeudeListe, BereicheListe, LehrerSListe, PeriodenListe, StundentafelListe, Fachkombinationen;
    std::unique_ptr<TElementListe5> ElementListe;
    std::unique_ptr<TLehrerVEListe5> LehrerVEListe;
    std::unique_ptr<TKlassenVEListe5> KlassenVEListe;
    std::unique_ptr<TZurueckVEListe5> ZurueckVEListe;
    std::unique_ptr<TRaumVEListe5> RaumVEListe;
    std::unique_ptr<TAnrechenStunden5> AnrechenStunden;
    TStammdaten5& Jahrgangsliste() { return *Klassenliste; }

private:
    void CreateSections();
    void FreeSections();
    void ReadSections(TZetValueReader& Reader);

    QString FName;
    QString FStreamFileName;
    bool FSharing = false;
    std::unique_ptr<TSecureFileStream> FStream;
    int64_t FSize = 0;
    TSecurityTimeStamp FStamp;
    double FDateOfCreation = 0, FDateOfLastWriting = 0;
    bool FEncrypted = false;
    QString FPassword;
    bool FResetTimeStamp = false;
    QString FProgramVersion, FProgramBuildDateStamp;
    TVersion FVersion;
    int32_t FAppointmentCounter = 100000;
};

// The file being read; the section readers take its release.
TPlandatei50* CurrentFile5();
void SetCurrentFile5(TPlandatei50* AFile);
// The current file's release, the newest one when no file is current.
int CurrentRelease5();

// Makes a file current for its lifetime, then the previous one again.
class TCurrentFile5Scope
{
public:
    explicit TCurrentFile5Scope(TPlandatei50* AFile);
    ~TCurrentFile5Scope();
    TCurrentFile5Scope(const TCurrentFile5Scope&) = delete;
    TCurrentFile5Scope& operator=(const TCurrentFile5Scope&) = delete;

private:
    TPlandatei50* FPrevious;
};
