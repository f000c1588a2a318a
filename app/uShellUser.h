#pragma once
// What the main window asks about the current user: rights on the open
// plan, whether the own password may be changed, and the plan teacher or
// student the user is. The plan-server connection installs its own answer;
// without it the user is offline, where every right is granted, the own
// password cannot be changed and the teacher is found by the option
// UserKey.
#include <QString>

#include <cstdint>

class TZETLehrer;
class TZETSchueler;

class TShellUser
{
public:
    virtual ~TShellUser() = default;
    virtual bool HasRight(const QString& APolicyName, int32_t APolicyValue) const = 0;
    virtual bool MayChangeOwnPassword() const = 0;
    virtual void UpdateCurrentUser() = 0;
    virtual TZETLehrer* CurrentLehrer() const = 0;
    virtual TZETSchueler* CurrentSchueler() const = 0;
};

// The offline user.
class TOfflineShellUser : public TShellUser
{
public:
    bool HasRight(const QString&, int32_t) const override { return true; }
    bool MayChangeOwnPassword() const override { return false; }
    void UpdateCurrentUser() override;
    TZETLehrer* CurrentLehrer() const override { return FLehrer; }
    TZETSchueler* CurrentSchueler() const override { return nullptr; }

private:
    TZETLehrer* FLehrer = nullptr;
};

// The user by the plan-server rights: offline every right is granted and
// the teacher is the one of the option UserKey; connected the rights and
// the teacher come from the login profile. Also recomputes the enabled
// views from the view options.
class TRightsShellUser : public TShellUser
{
public:
    bool HasRight(const QString& APolicyName, int32_t APolicyValue) const override;
    bool MayChangeOwnPassword() const override;
    void UpdateCurrentUser() override;
    TZETLehrer* CurrentLehrer() const override;
    TZETSchueler* CurrentSchueler() const override;
};
// The process-wide rights user.
TRightsShellUser* RightsShellUser();

// The installed user (the offline one unless another is installed; not
// owned); nullptr restores the offline one.
TShellUser* ShellUser();
void SetShellUser(TShellUser* AUser);
