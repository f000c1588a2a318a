#pragma once
// The participants of one calendar entry or task as the rows of the
// editors' participant grids; rows are the participants themselves.
#include "calendar/uCustomDataSource.h"

class TZETKalendereintrag;
class TZETTeilnehmer;

class TTeilnehmerDataSource : public platform::TCustomDataSource
{
public:
    // Items: 0 the conflict icon, 1 the kind, 2 the name, 3 the e-mail
    // address, 4 the role (index in the plan's roles).
    enum TItem { tiKonflikt = 0, tiArt = 1, tiName = 2, tiEmail = 3, tiRolle = 4 };

    explicit TTeilnehmerDataSource(QObject* AParent = nullptr);

    TZETKalendereintrag* Termin() const { return FTermin; }
    void SetTermin(TZETKalendereintrag* Value);

    int32_t GetRecordCount() const override;
    TZETTeilnehmer* GetRecordHandleByIndex(int32_t Index) const;
    QVariant GetValue(int32_t ARecord, int32_t AItem) const override;
    void SetValue(int32_t ARecord, int32_t AItem, const QVariant& AValue) override;
    QStringList Captions() const override;

    TZETTeilnehmer* AppendRecord();
    TZETTeilnehmer* InsertRecord(TZETTeilnehmer* ABefore);
    void DeleteRecord(TZETTeilnehmer* AParticipant);

private:
    TZETKalendereintrag* FTermin = nullptr;
};
