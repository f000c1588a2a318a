/*
 * Holds the user accounts, their roles and their stored form. TZETBenutzerdaten owns the account
 * list, creates it together with a first "admin" account, and reads and writes it under the key
 * "User"; each account reads and writes its own fields. The setters report a change only when a
 * value differs, while initializing and reading write the fields directly. One shared storage
 * exists between InitializeBenutzerdaten and FinalizeBenutzerdaten, and the initial admin password
 * has to be set before it is created.
 */
#include "remote/uBenutzerdaten.h"

#include "foundation/MarletI18n.h"
#include "remote/RemoteDataSetters.h"
#include "remote/RemotePasswords.h"
#include "remote/uServerConfiguration.h"

namespace uBenutzerdaten_ {

MARLET_RESOURCESTRING(SBenutzer, "Benutzer");
MARLET_RESOURCESTRING(SMasterplaner, "Masterplaner");
MARLET_RESOURCESTRING(SKollegium, "Kollegium");
MARLET_RESOURCESTRING(SSchulleitung, "Schulleitung");
MARLET_RESOURCESTRING(STerminplaner, "Terminplaner");
MARLET_RESOURCESTRING(SStundenplaner, "Stundenplaner");
MARLET_RESOURCESTRING(SGruppenStundenplaner, "Team-Stundenplaner");
MARLET_RESOURCESTRING(SVertretungsplaner, "Vertretungsplaner");
MARLET_RESOURCESTRING(SGruppenVertretungsplaner, "Team-Vertretungsplaner");
MARLET_RESOURCESTRING(SKursplaner, "Kursplaner");
MARLET_RESOURCESTRING(SPersonal, "Personal");
MARLET_RESOURCESTRING(SGast, "Gast");
MARLET_RESOURCESTRING(SGruppenleiter, "Teamleiter");
MARLET_RESOURCESTRING(SPersonalchef, "Personalchef");
MARLET_RESOURCESTRING(SRessourcenSelfService, "Ressourcen-Self-Service");
MARLET_RESOURCESTRING(STeamRessourcenSelfService, "Teamressourcen-Self-Service");
MARLET_RESOURCESTRING(SRessourcenplaner, "Ressourcenplaner");
MARLET_RESOURCESTRING(SAufgabenplaner, "Aufgabenplaner");

// Indexed by the numeric value of TZETBenutzerrolle, so the order must follow the enum. A new role
// needs its text at the matching place, because an entry left out would be a null pointer that
// BenutzerrolleAsString dereferences.
const platform::ResString* const kRollenTexts[BenutzerrolleCount] = {
    &SMasterplaner,   &SKollegium,          &SSchulleitung, &STerminplaner,
    &SStundenplaner,  &SGruppenStundenplaner, &SVertretungsplaner, &SGruppenVertretungsplaner,
    &SKursplaner,     &SPersonal,           &SGast,         &SGruppenleiter,
    &SPersonalchef,   &SRessourcenSelfService, &STeamRessourcenSelfService, &SRessourcenplaner,
    &SAufgabenplaner};

TZETBenutzerdaten* GBenutzerdaten = nullptr;
// Read while a storage initializes its properties; a later change does not reach an admin account
// that already exists.
QString GInitialAdminPassword;

} // namespace uBenutzerdaten_

QString BenutzerrolleAsString(TZETBenutzerrolle ARolle)
{
    // Works on the number, so a value outside the enum gives an empty text and does not read past
    // the table.
    const int index = int(ARolle);
    if (index < 0 || index >= BenutzerrolleCount)
        return QString();
    return platform::ResStr(*uBenutzerdaten_::kRollenTexts[index]);
}

// ---------------------------------------------------------------------------
// TZETBenutzer

void TZETBenutzer::SetName(const QString& Value) { RemoteSetField(this, FName, Value); }
// Takes the plain password and stores only a verifier made from it. Setting the password that is
// already in force keeps the old verifier, so the account does not count as changed.
void TZETBenutzer::SetKennwort(const QString& APassword)
{
    if (!CheckKennwort(APassword))
        SetKennwortVerifier(platform::MakePasswordVerifier(APassword));
}
// Expects a finished verifier, as Assign passes it. A plain password given here would be stored as
// it is, so that belongs in SetKennwort.
void TZETBenutzer::SetKennwortVerifier(const QString& AVerifier) { RemoteSetField(this, FKennwort, AVerifier); }
bool TZETBenutzer::CheckKennwort(const QString& APassword) const
{
    return platform::CheckAccountPassword(FKennwort, APassword);
}
void TZETBenutzer::SetNachname(const QString& Value) { RemoteSetField(this, FNachname, Value); }
void TZETBenutzer::SetVorname(const QString& Value) { RemoteSetField(this, FVorname, Value); }
void TZETBenutzer::SetEMail(const QString& Value) { RemoteSetField(this, FEMail, Value); }
void TZETBenutzer::SetRollen(TZETBenutzerrollen Value)
{
    // Compares the role sets by their bits, so assigning an equal set does not call Change.
    if (FRollen.Bits() == Value.Bits())
        return;
    FRollen = Value;
    Change();
}
void TZETBenutzer::SetLehrerID(const TMarletGuid& Value) { RemoteSetField(this, FLehrerID, Value); }
void TZETBenutzer::SetLehrerKuerzel(const QString& Value) { RemoteSetField(this, FLehrerKuerzel, Value); }
void TZETBenutzer::SetMandantID(const TMarletGuid& Value) { RemoteSetField(this, FMandantID, Value); }
void TZETBenutzer::SetMandantKuerzel(const QString& Value) { RemoteSetField(this, FMandantKuerzel, Value); }
void TZETBenutzer::SetAktiviert(bool Value) { RemoteSetField(this, FAktiviert, Value); }

// Lists the role names in enum order, whatever order they were granted in. An account with roles
// 10 and 0 gives "Masterplaner, Gast" in the untranslated texts; an account without roles gives an
// empty string.
QString TZETBenutzer::RollenAsString() const
{
    QStringList texts;
    for (int i = 0; i < BenutzerrolleCount; ++i)
        if (FRollen.Contains(TZETBenutzerrolle(i)))
            texts.append(BenutzerrolleAsString(TZETBenutzerrolle(i)));
    return texts.join(QStringLiteral(", "));
}

// Copies an account field by field through the setters, so only fields that differ report a
// change. Any other source, null included, is left to the base class. A new field has to be added
// here as well as in InitProperties, ReadProperties and WriteProperties.
void TZETBenutzer::Assign(const TMarletObject* AnObject)
{
    const auto* source = dynamic_cast<const TZETBenutzer*>(AnObject);
    if (!source) {
        TMarletDataObject::Assign(AnObject);
        return;
    }
    SetName(source->FName);
    // The verifier is copied as it stands; SetKennwort would treat it as a plain password and make
    // a verifier of the verifier.
    SetKennwortVerifier(source->FKennwort);
    SetNachname(source->FNachname);
    SetVorname(source->FVorname);
    SetEMail(source->FEMail);
    SetRollen(source->FRollen);
    SetLehrerID(source->FLehrerID);
    SetLehrerKuerzel(source->FLehrerKuerzel);
    SetMandantID(source->FMandantID);
    SetMandantKuerzel(source->FMandantKuerzel);
    SetAktiviert(source->FAktiviert);
}

QString TZETBenutzer::GetDisplayName() const
{
    return platform::ResStr(uBenutzerdaten_::SBenutzer) + QStringLiteral(" \"%1\"").arg(FName);
}

// Sets the state of a new account: empty texts and IDs, the Masterplaner role, and active. The
// fields are written directly, so no change is reported for them.
void TZETBenutzer::InitProperties()
{
    TMarletDataObject::InitProperties();
    for (QString* field : {&FName, &FKennwort, &FNachname, &FVorname, &FEMail, &FLehrerKuerzel, &FMandantKuerzel})
        field->clear();
    FRollen = TZETBenutzerrollen{TZETBenutzerrolle::brMasterplaner};
    FLehrerID = TMarletGuid();
    FMandantID = TMarletGuid();
    FAktiviert = true;
}

// Name, Roles and Active are read without a default. The other fields pass the same default here
// as in WriteProperties, and both methods must keep the same keys and defaults.
void TZETBenutzer::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataObject::ReadProperties(AReader);
    const QString none;
    FName = AReader.ReadString(QStringLiteral("Name"));
    // Older files hold the scrambled password: it becomes a verifier here
    // and is stored as one on the next save.
    FKennwort = platform::StoredPasswordToVerifier(AReader.ReadString(QStringLiteral("Password"), none));
    FNachname = AReader.ReadString(QStringLiteral("Surname"), none);
    FVorname = AReader.ReadString(QStringLiteral("Firstname"), none);
    FEMail = AReader.ReadString(QStringLiteral("Email"), none);
    // The role set is stored as a signed 32-bit number. The casts here and in WriteProperties keep
    // the bit pattern, so a mask with the top bit set is written as a negative number and comes
    // back unchanged.
    FRollen = TZETBenutzerrollen::FromBits(uint32_t(AReader.ReadLongInt(QStringLiteral("Roles"))));
    FLehrerID = AReader.ReadGuid(QStringLiteral("TeacherID"), TMarletGuid());
    FLehrerKuerzel = AReader.ReadString(QStringLiteral("TeacherCode"), none);
    FMandantID = AReader.ReadGuid(QStringLiteral("ClientID"), TMarletGuid());
    FMandantKuerzel = AReader.ReadString(QStringLiteral("ClientCode"), none);
    FAktiviert = AReader.ReadBoolean(QStringLiteral("Active"));
}

void TZETBenutzer::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataObject::WriteProperties(AWriter);
    const QString none;
    AWriter.WriteString(QStringLiteral("Name"), FName);
    AWriter.WriteString(QStringLiteral("Password"), FKennwort, none);
    AWriter.WriteString(QStringLiteral("Surname"), FNachname, none);
    AWriter.WriteString(QStringLiteral("Firstname"), FVorname, none);
    AWriter.WriteString(QStringLiteral("Email"), FEMail, none);
    AWriter.WriteLongInt(QStringLiteral("Roles"), int32_t(FRollen.Bits()));
    AWriter.WriteGuid(QStringLiteral("TeacherID"), FLehrerID, TMarletGuid());
    AWriter.WriteString(QStringLiteral("TeacherCode"), FLehrerKuerzel, none);
    AWriter.WriteGuid(QStringLiteral("ClientID"), FMandantID, TMarletGuid());
    AWriter.WriteString(QStringLiteral("ClientCode"), FMandantKuerzel, none);
    AWriter.WriteBoolean(QStringLiteral("Active"), FAktiviert);
}

// ---------------------------------------------------------------------------
// TZETBenutzerliste

TZETBenutzer* TZETBenutzerliste::Items(int32_t Index) const
{
    return CheckedDataCast<TZETBenutzer>(Item(Index));
}

// Searches from the front and ignores case, so "ADMIN" finds "admin"; if two names differ only in
// case, the earlier one wins. Entries of another type are passed over, and no match gives null.
TZETBenutzer* TZETBenutzerliste::Find(const QString& AName) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (TZETBenutzer* account = DataCast<TZETBenutzer>(Item(i)))
            if (account->Name().compare(AName, Qt::CaseInsensitive) == 0)
                return account;
    return nullptr;
}

// ---------------------------------------------------------------------------
// TZETBenutzerdaten

QString TZETBenutzerdaten::InitialAdminPassword()
{
    return uBenutzerdaten_::GInitialAdminPassword;
}

void TZETBenutzerdaten::SetInitialAdminPassword(const QString& APassword)
{
    uBenutzerdaten_::GInitialAdminPassword = APassword;
}

// The base class is set up first, then the list, then the first account. A new storage therefore
// already holds "admin", with the password that InitialAdminPassword returns at this moment.
void TZETBenutzerdaten::InitProperties()
{
    TMarletDataStorage::InitProperties();
    FBenutzer = NewDataList<TZETBenutzerliste>(this, true);
    FBenutzer->SetItemClass(TZETBenutzer::StaticDataClass());
    auto* admin = NewDataObject<TZETBenutzer>(this);
    admin->SetName(QStringLiteral("admin"));
    admin->SetKennwort(InitialAdminPassword());
    FBenutzer->Add(admin);
}

// Undoes InitProperties in reverse order. The pointer is set to null because Reset tests it.
void TZETBenutzerdaten::FreeProperties()
{
    Release(FBenutzer);
    FBenutzer = nullptr;
    TMarletDataStorage::FreeProperties();
}

void TZETBenutzerdaten::Reset()
{
    TMarletDataStorage::Reset();
    // Removes the accounts, "admin" included, and does not put that one back. The list may be
    // missing here, as after FreeProperties.
    if (FBenutzer)
        FBenutzer->Clear();
}

void TZETBenutzerdaten::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
    // Fills the list that InitProperties created, so that has to run first. The key must match the
    // one in WriteProperties.
    AReader.ReadDataList(QStringLiteral("User"), FBenutzer);
}

void TZETBenutzerdaten::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
    AWriter.WriteDataList(QStringLiteral("User"), FBenutzer);
}

// The file comes from the server configuration; without a configuration the name is empty.
QString TZETBenutzerdaten::GetDefaultFileName() const
{
    return ServerConfiguration() ? ServerConfiguration()->UsersFile() : QString();
}

TZETBenutzerdaten* Benutzerdaten()
{
    return uBenutzerdaten_::GBenutzerdaten;
}

// Registers the account class before creating the storage, whose initialization already makes an
// account. FinalizeBenutzerdaten has to run before a second call, because the pointer is simply
// overwritten.
void InitializeBenutzerdaten()
{
    GetDataClassRegistry()->AddClass(TZETBenutzer::StaticDataClass());
    uBenutzerdaten_::GBenutzerdaten = NewDataObject<TZETBenutzerdaten>();
}

// Goes in the opposite order: the storage is released while its account class is still registered,
// and Benutzerdaten returns null afterwards.
void FinalizeBenutzerdaten()
{
    TMarletDataAbstractObject::Release(uBenutzerdaten_::GBenutzerdaten);
    uBenutzerdaten_::GBenutzerdaten = nullptr;
    GetDataClassRegistry()->RemoveClass(TZETBenutzer::StaticDataClass());
}
