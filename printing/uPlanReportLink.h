#pragma once
// The settings side of the report links that print plans and event lists:
// what a print format moves into a link and takes back. The links own copies
// of the format's settings objects; their setters copy with Assign.
#include "printing/MarletDxReportLink.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"

// A link whose cells and headings follow name patterns.
class TZETNamePatternLink : public TMarletDxReportLink
{
public:
    const QString& NamePatternHeader() const { return FNamePatternHeader; }
    virtual void SetNamePatternHeader(const QString& Value) { FNamePatternHeader = Value; }
    const QString& NamePatternCell() const { return FNamePatternCell; }
    void SetNamePatternCell(const QString& Value) { FNamePatternCell = Value; }

private:
    QString FNamePatternHeader;
    QString FNamePatternCell;
};

// A settings object the link owns: read it, or copy another into it.
#define ZET_LINK_OWNED(Type, Name)                                                            \
public:                                                                                       \
    Type* Name() const { return F##Name.get(); }                                              \
    void Set##Name(const Type* Value)                                                         \
    {                                                                                         \
        if (Value && Value != F##Name.get())                                                  \
            F##Name->Assign(Value);                                                           \
    }                                                                                         \
                                                                                              \
private:                                                                                      \
    TMarletDataPtr<Type> F##Name{NewDataObject<Type>()};

#define ZET_LINK_VALUE(Type, Name, ...)                                                       \
public:                                                                                       \
    Type Name() const { return F##Name; }                                                     \
    void Set##Name(Type Value) { F##Name = Value; }                                           \
                                                                                              \
private:                                                                                      \
    Type F##Name{__VA_ARGS__};

class TZETPlanReportLink : public TZETNamePatternLink
{
    ZET_LINK_OWNED(TZETPlanBemerkung, Bemerkung)
    ZET_LINK_OWNED(TZETPlanInfos, Infos)
    ZET_LINK_OWNED(TZETPlanTrennlinie, Mittagstrennlinie)
    ZET_LINK_OWNED(TZETPlanTagesachse, Tagesachse)
    ZET_LINK_OWNED(TZETPlanTrennlinie, Tagestrennlinie)
    ZET_LINK_OWNED(TZETPlanTermin, Termin)
    ZET_LINK_OWNED(TZETPlanTitel, Titel)
    ZET_LINK_OWNED(TZETPlanTrennlinie, Trennlinien)
    ZET_LINK_OWNED(TZETPlanZeitachse, Zeitachse)
public:
    TZETPlanReportLink();
};

class TZETEinzelplanReportLink : public TZETPlanReportLink
{
    ZET_LINK_VALUE(bool, Zusatzinfos, true)
    ZET_LINK_VALUE(TZETUeberschriftLayout, UeberschriftLayout, TZETUeberschriftLayout::hKuerzel)
    ZET_LINK_VALUE(TZETVeranstaltungslisteDruckformat*, Veranstaltungsliste, nullptr)
    ZET_LINK_VALUE(bool, VeranstaltungslisteAufNeuerSeite, false)
    ZET_LINK_VALUE(bool, Legende, false)
    ZET_LINK_VALUE(bool, LegendeNextPage, false)
};

class TZETLehrerEinzelplanReportLink : public TZETEinzelplanReportLink
{
    ZET_LINK_OWNED(TZETPlanAufsichten, Aufsichten)
    ZET_LINK_VALUE(TZETLehrerSollIstVergleichDruckformat*, LehrerSollIstVergleich, nullptr)
    ZET_LINK_VALUE(bool, LehrerSollIstVergleichAufNeuerSeite, false)
};

class TZETGesamtplanReportLink : public TZETPlanReportLink
{
    ZET_LINK_VALUE(TZETGesamtplanFormat, Format, TZETGesamtplanFormat::gpfTageStdLinks)
    ZET_LINK_VALUE(bool, Zusatzinfos, true)
};

class TZETLehrerGesamtplanReportLink : public TZETGesamtplanReportLink
{
    ZET_LINK_OWNED(TZETPlanAufsichten, Aufsichten)
};

class TZETLehrerSollIstVergleichReportLink : public TMarletDxReportLink
{
    ZET_LINK_OWNED(TZETLehrerSollIstVergleichInfos, Infos)
    ZET_LINK_OWNED(TZETLehrerSollIstVergleichTabelle, Tabelle)
    ZET_LINK_OWNED(TZETLehrerSollIstVergleichTitel, Titel)
    ZET_LINK_VALUE(QString, NamePatternHeader)
};

class TZETVeranstaltungslisteReportLink : public TZETNamePatternLink
{
    ZET_LINK_OWNED(TZETVeranstaltungslisteInfos, Infos)
    ZET_LINK_OWNED(TZETVeranstaltungslisteTabelle, Tabelle)
    ZET_LINK_OWNED(TZETVeranstaltungslisteTitel, Titel)
    ZET_LINK_VALUE(bool, Zusatzinfos, false)
};

class TZETLehrerVeranstaltungslisteReportLink : public TZETVeranstaltungslisteReportLink
{
    ZET_LINK_VALUE(TZETLehrerSollIstVergleichDruckformat*, Zeitkonto, nullptr)
    ZET_LINK_VALUE(bool, ZeitkontoAufNeuerSeite, false)
};

class TZETVertretungslisteReportLink : public TMarletDxReportLink
{
    ZET_LINK_OWNED(TZETPlanBemerkung, Bemerkung)
    ZET_LINK_OWNED(TZETVertretungslisteInfos, Infos)
    ZET_LINK_VALUE(bool, HeuteMorgen, false)
    ZET_LINK_VALUE(QString, NamePatternHeader)
    ZET_LINK_VALUE(QString, NamePatternCell)
    ZET_LINK_OWNED(TZETVertretungslisteTabelle, Tabelle)
    ZET_LINK_OWNED(TZETVertretungslisteTitel, Titel)
};
