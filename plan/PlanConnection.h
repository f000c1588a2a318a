#pragma once
// What plan logic reads of the plan-server connection and the signed-in
// user. The connection itself lives above the plan library; it installs its
// implementation of this interface with SetConnectionInfo once it exists.
// Until then (and in tests that install nothing) the program is offline and
// no user is signed in, so every object counts as the user's own.
#include <QString>

class TMarletDataAbstractObject;
class TZETDataObject;

namespace platform {

class TConnectionInfo
{
public:
    virtual ~TConnectionInfo();

    // Whether the program is connected to the plan server.
    virtual bool Connected() const;
    // The name the user signed in with; empty when offline.
    virtual QString UserName() const;
    // The teacher, class or student that the signed-in user is; none when
    // the user has none (not owned).
    virtual TZETDataObject* OwnPlanObject() const;
};

// Installs the connection (not owned); nullptr goes back to offline.
void SetConnectionInfo(TConnectionInfo* AnInfo);
// The installed connection, else the offline one; never nullptr.
TConnectionInfo* ConnectionInfo();

} // namespace platform

// True when offline, when the object names neither a changing nor a creating
// user, or when its last changing user (else its creating user) is the
// signed-in user, compared without regard to case.
bool IsOwnDataObject(const TMarletDataAbstractObject* Objekt);
