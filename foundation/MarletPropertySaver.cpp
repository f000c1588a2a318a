/*
 * Keeps a form's links between properties of its components and the places where they are stored,
 * and runs them against a storage. A component link holds one component and its own list of
 * property links. Both kinds of list own their items, so a pointer got from Add, FindProperty or
 * GetItem is good only until its item is freed. Reading and writing share one walk, ForEachLink,
 * which turns a property link into a ReadProperty or WriteProperty call on the storage.
 */
#include "foundation/MarletPropertySaver.h"

#include "foundation/MarletClasses.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletStrUtils.h"

namespace {

QString JoinKey(const QString& A, const QString& B)
{
    return AppendWithSeparator(A, B, QStringLiteral("\\"));
}

[[noreturn]] void RaiseIndex(int32_t Index)
{
    throw EMarletCollectionError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
}

} // namespace

QString TMarletPropertyLink::StoredPath() const
{
    return JoinKey(StoredKey, StoredName);
}

void TMarletPropertyLink::Assign(const TMarletPropertyLink& Source)
{
    Path = Source.Path;
    StoredKey = Source.StoredKey;
    StoredName = Source.StoredName;
}

TMarletPropertyLinks::~TMarletPropertyLinks()
{
    Clear();
}

TMarletPropertyLink* TMarletPropertyLinks::Add()
{
    FItems.append(new TMarletPropertyLink());
    return FItems.last();
}

void TMarletPropertyLinks::Clear()
{
    // qDeleteAll frees the links but leaves their pointers in the list, so the list has to be
    // emptied as well.
    qDeleteAll(FItems);
    FItems.clear();
}

TMarletPropertyLink* TMarletPropertyLinks::FindProperty(const QString& APath) const
{
    const QString Wanted = UpperCaseAscii(APath);
    for (TMarletPropertyLink* Link : FItems)
        if (UpperCaseAscii(Link->Path) == Wanted)
            return Link;
    return nullptr;
}

TMarletPropertyLink* TMarletPropertyLinks::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseIndex(Index);
    return FItems[Index];
}

void TMarletPropertyLinks::SetItem(int32_t Index, const TMarletPropertyLink& Value)
{
    GetItem(Index)->Assign(Value);
}

void TMarletPropertyLinks::Assign(const TMarletPropertyLinks& Source)
{
    // Clear would free the very links to be copied if a list were assigned to itself.
    if (&Source == this)
        return;
    Clear();
    for (const TMarletPropertyLink* Link : Source.FItems)
        Add()->Assign(*Link);
}

TMarletComponentLink::TMarletComponentLink(TMarletComponentLinks* ACollection)
    : FCollection(ACollection), FProperties(this)
{
}

TMarletComponentLink::~TMarletComponentLink()
{
    if (FCollection)
        FCollection->FItems.removeOne(this);
}

// FCollection is left as it is, so the link stays in its own list whatever list the source belongs
// to.
void TMarletComponentLink::Assign(const TMarletComponentLink& Source)
{
    FComponent = Source.FComponent;
    FProperties.Assign(Source.FProperties);
}

TMarletComponentLinks::~TMarletComponentLinks()
{
    // The link's destructor takes it out of FItems, which is what ends this loop; qDeleteAll would
    // walk a list that shrinks under it.
    while (!FItems.isEmpty())
        delete FItems.last();
}

TMarletComponentLink* TMarletComponentLinks::Add()
{
    auto* Link = new TMarletComponentLink(this);
    FItems.append(Link);
    return Link;
}

// A link whose component was freed or not yet set holds null, so a null argument finds the first
// such link and RemoveComponent(nullptr) frees it.
TMarletComponentLink* TMarletComponentLinks::FindComponent(const QObject* AComponent) const
{
    for (TMarletComponentLink* Link : FItems)
        if (Link->Component() == AComponent)
            return Link;
    return nullptr;
}

TMarletPropertyLink* TMarletComponentLinks::FindProperty(const QObject* AComponent, const QString& APath) const
{
    TMarletComponentLink* Link = FindComponent(AComponent);
    return Link ? Link->Properties().FindProperty(APath) : nullptr;
}

void TMarletComponentLinks::RemoveComponent(const QObject* AComponent)
{
    // The destructor also unlists the link; when none is found, delete gets null and does nothing.
    delete FindComponent(AComponent);
}

TMarletComponentLink* TMarletComponentLinks::GetItem(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseIndex(Index);
    return FItems[Index];
}

void TMarletComponentLinks::SetItem(int32_t Index, const TMarletComponentLink& Value)
{
    GetItem(Index)->Assign(Value);
}

namespace {

// Only the keys are joined, the name is passed on its own: form key "Main", StoredKey "Grid" and
// StoredName "Width" give the key "Main\Grid" and the name "Width".
template <class F>
void ForEachLink(const QString& AFormKey, const TMarletComponentLinks& Links, F Apply)
{
    for (int32_t i = 0; i < Links.Count(); ++i) {
        const TMarletComponentLink* Link = Links.GetItem(i);
        if (!Link->Component())
            continue;
        for (int32_t j = 0; j < Link->Properties().Count(); ++j) {
            const TMarletPropertyLink* Property = Link->Properties().GetItem(j);
            Apply(JoinKey(AFormKey, Property->StoredKey), Property->StoredName, Link->Component(), Property->Path);
        }
    }
}

} // namespace

void ReadComponentLinks(TMarletStorage* AStorage, const QString& AFormKey, const TMarletComponentLinks& Links)
{
    // Without an active storage nothing is read and the properties keep their values.
    if (!AStorage || !AStorage->Active())
        return;
    ForEachLink(AFormKey, Links, [AStorage](const QString& K, const QString& N, QObject* C, const QString& P) {
        AStorage->ReadProperty(K, N, C, P);
    });
}

void WriteComponentLinks(TMarletStorage* AStorage, const QString& AFormKey, const TMarletComponentLinks& Links)
{
    if (!AStorage || !AStorage->Active())
        return;
    ForEachLink(AFormKey, Links, [AStorage](const QString& K, const QString& N, QObject* C, const QString& P) {
        AStorage->WriteProperty(K, N, C, P);
    });
}
