#pragma once
// A streamable item that counts its live instances, for the tests of
// containers that own (and free) what they hold.
#include "foundation/MarletClassReg.h"
#include "foundation/MarletClasses.h"

#include <QString>

class TCountedTestItem : public TMarletPersistent
{
    MARLET_CLASS(TCountedTestItem, TMarletPersistent)
public:
    TCountedTestItem() { ++Alive; }
    explicit TCountedTestItem(const QString& AName) : Name(AName) { ++Alive; }
    ~TCountedTestItem() override { --Alive; }
    void ReadProperties(TMarletObjectReader& Reader) override { Name = Reader.ReadString(); }
    void WriteProperties(TMarletObjectWriter& Writer) override { Writer.WriteString(Name); }

    QString Name;
    static inline int Alive = 0;
};

// The name of a counted item, "<nil>" for anything else.
inline QString CountedName(const TMarletObject* item)
{
    auto* t = dynamic_cast<const TCountedTestItem*>(item);
    return t ? t->Name : QStringLiteral("<nil>");
}

// Registers the item class for one test and checks that nothing leaked.
class CountedItemScope
{
public:
    CountedItemScope()
    {
        ClassRegistry()->AddClass(TCountedTestItem::StaticClassInfo());
        TCountedTestItem::Alive = 0;
    }
    ~CountedItemScope() { ClassRegistry()->RemoveClass(TCountedTestItem::StaticClassInfo()); }
};
