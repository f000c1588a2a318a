#pragma once
// The user accounts of the plan-server role with their roles, kept in
// "Tesmar.users" beside the server's data. Passwords are kept as salted
// verifiers (remote/RemotePasswords.h).
#include <QString>
#include <QStringList>

#include <cstdint>

#include "foundation/MarletDataObjects.h"
#include "platform/TSet.h"

enum class TZETBenutzerrolle {
    brMasterplaner, brKollegium, brSchulleitung, brTerminplaner, brStundenplaner, brGruppenStundenplaner,
    brVertretungsplaner, brGruppenVertretungsplaner, brKursplaner, brPersonal, brGast, brGruppenleiter,
    brPersonalchef, brRessourcenSelfService, brTeamRessourcenSelfService, brRessourcenplaner, brAufgabenplaner
};
constexpr int BenutzerrolleCount = 17;
// Stored as a 32-bit integer, bit n for the role of ordinal n.
using TZETBenutzerrollen = TSet<TZETBenutzerrolle, uint32_t>;

// The display text of a role (translatable).
QString BenutzerrolleAsString(TZETBenutzerrolle ARolle);

class TZETBenutzer : public TMarletDataObject
{
    MARLET_DATA_CLASS(TZETBenutzer, TMarletDataObject, "Benutzer")
public:
    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    // The stored verifier of the password, never the password.
    const QString& Kennwort() const { return FKennwort; }
    // Sets the password (kept as a new verifier).
    void SetKennwort(const QString& APassword);
    void SetKennwortVerifier(const QString& AVerifier);
    bool CheckKennwort(const QString& APassword) const;
    const QString& Nachname() const { return FNachname; }
    void SetNachname(const QString& Value);
    const QString& Vorname() const { return FVorname; }
    void SetVorname(const QString& Value);
    const QString& EMail() const { return FEMail; }
    void SetEMail(const QString& Value);
    TZETBenutzerrollen Rollen() const { return FRollen; }
    void SetRollen(TZETBenutzerrollen Value);
    const TMarletGuid& LehrerID() const { return FLehrerID; }
    void SetLehrerID(const TMarletGuid& Value);
    const QString& LehrerKuerzel() const { return FLehrerKuerzel; }
    void SetLehrerKuerzel(const QString& Value);
    const TMarletGuid& MandantID() const { return FMandantID; }
    void SetMandantID(const TMarletGuid& Value);
    const QString& MandantKuerzel() const { return FMandantKuerzel; }
    void SetMandantKuerzel(const QString& Value);
    bool Aktiviert() const { return FAktiviert; }
    void SetAktiviert(bool Value);

    bool IsLehrer() const { return !FLehrerID.IsEmpty(); }
    // The role texts in ordinal order, joined by ", ".
    QString RollenAsString() const;

    void Assign(const TMarletObject* AnObject) override;
    QString GetDisplayName() const override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETBenutzer() = default;

private:
    QString FName;
    QString FKennwort;
    QString FNachname;
    QString FVorname;
    QString FEMail;
    TZETBenutzerrollen FRollen{TZETBenutzerrolle::brMasterplaner};
    TMarletGuid FLehrerID;
    QString FLehrerKuerzel;
    TMarletGuid FMandantID;
    QString FMandantKuerzel;
    bool FAktiviert = true;
};

class TZETBenutzerliste : public TMarletDataList
{
    MARLET_DATA_CLASS(TZETBenutzerliste, TMarletDataList, "TZETBenutzerliste")
public:
    TZETBenutzer* Items(int32_t Index) const;
    // The account of that name, letter case ignored; nil if none.
    TZETBenutzer* Find(const QString& AName) const;

protected:
    TZETBenutzerliste() = default;
};

class TZETBenutzerdaten : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETBenutzerdaten, TMarletDataStorage, "TZETBenutzerdaten")
public:
    TZETBenutzerliste* Benutzer() const { return FBenutzer; }

    // The initial password of the account "admin" that a new storage holds:
    // a setting of the server installation, empty by default.
    static QString InitialAdminPassword();
    static void SetInitialAdminPassword(const QString& APassword);

    void InitProperties() override;
    void FreeProperties() override;
    // Clears the list: a loaded file holds exactly the accounts in it.
    void Reset() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // UsersFile of the process-wide server configuration.
    QString GetDefaultFileName() const override;

protected:
    TZETBenutzerdaten() = default;

private:
    TZETBenutzerliste* FBenutzer = nullptr;
};

// The process-wide accounts with their default content; never loaded here.
TZETBenutzerdaten* Benutzerdaten();

void InitializeBenutzerdaten();
void FinalizeBenutzerdaten();
