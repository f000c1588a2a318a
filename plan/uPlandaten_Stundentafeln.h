#pragma once
// Curricula and subject combinations.
//
// Skeleton: classes, bases, lists and the fields that other areas use;
// the stored fields, reading and writing are filled in by the master-data issue.
#include "plan/uPlandaten_Basis.h"

class TZETStundentafel : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETStundentafel, TZETStammobjekt, "LessonsTable")
public:
    TZETTeam* Team() const { return FTeam; }
    void SetTeam(TZETTeam* Value) { ZETSetField(this, FTeam, Value); }
    TZETStundentafelEintragsliste* Eintraege() const { return FEintraege; }
    void SetEintraege(const TZETStundentafelEintragsliste* Value);

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETStundentafel() = default;

private:
    TZETTeam* FTeam = nullptr;
    TZETStundentafelEintragsliste* FEintraege = nullptr;
};

class TZETStundentafelEintrag : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETStundentafelEintrag, TZETBasisObject, "LessonsTableEntry")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETStundentafelEintrag() = default;
};

class TZETFachkombination : public TZETStammobjekt
{
    MARLET_DATA_CLASS(TZETFachkombination, TZETStammobjekt, "SubjectCombination")
public:
    TZETFachkombinationeintragliste* Faecher() const { return FFaecher; }
    void SetFaecher(const TZETFachkombinationeintragliste* Value);

    void InitProperties() override;
    void FreeProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETFachkombination() = default;

private:
    TZETFachkombinationeintragliste* FFaecher = nullptr;
};

class TZETFachkombinationEintrag : public TZETBasisObject
{
    MARLET_DATA_CLASS(TZETFachkombinationEintrag, TZETBasisObject, "SubjectCombinationItem")
public:

    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETFachkombinationEintrag() = default;
};

class TZETStundentafelliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETStundentafelliste, TZETStammobjektliste, "TZETStundentafelliste")
public:
    TZETStundentafel* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETStundentafelliste() = default;
};

class TZETStundentafelEintragsliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETStundentafelEintragsliste, TZETDataList, "TZETStundentafelEintragsliste")
public:
    TZETStundentafelEintrag* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETStundentafelEintragsliste() = default;
};

class TZETFachkombinationeintragliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETFachkombinationeintragliste, TZETDataList, "TZETFachkombinationeintragliste")
public:
    TZETFachkombinationEintrag* GetItem(int32_t Index) const override;
    QString GetListDisplayName() const override;

protected:
    TZETFachkombinationeintragliste() = default;
};
