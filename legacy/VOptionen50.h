#pragma once
// The substitution options of a version-5 plan: remark texts for teachers,
// classes and rooms, and two colours.
#include <QStringList>

#include <cstdint>

class TZetValueReader;
class TZETPlan;

class TVOptionen5
{
public:
    QStringList FLehrerBemerkung, FKlassenBemerkung, FRaumbemerkung;
    uint32_t FRaumAenderungFarbe = 0xFFFF00, FKlasseFehltFarbe = 0xFFFF00;

    void Load(TZetValueReader& Reader);
    // The remarks as absence reasons of the plan's code tables.
    void CreateConvertTo6(TZETPlan* APlan) const;
};
