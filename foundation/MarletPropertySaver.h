#pragma once
// The two collections with which a form lists which published properties of
// which of its components are stored, and under which key and name.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class TMarletComponentLink;
class TMarletStorage;

class TMarletPropertyLink
{
public:
    QString Path;       // the property path in the component, e.g. "Font\Size"
    QString StoredKey;
    QString StoredName;

    // StoredKey and StoredName joined by "\" (either alone when the other is empty).
    QString StoredPath() const;
    void Assign(const TMarletPropertyLink& Source);
};

class TMarletPropertyLinks
{
public:
    explicit TMarletPropertyLinks(TMarletComponentLink* AOwner = nullptr) : FOwner(AOwner) {}
    ~TMarletPropertyLinks();
    TMarletPropertyLinks(const TMarletPropertyLinks&) = delete;
    TMarletPropertyLinks& operator=(const TMarletPropertyLinks&) = delete;

    TMarletComponentLink* Owner() const { return FOwner; }
    TMarletPropertyLink* Add();
    void Clear();
    int32_t Count() const { return int32_t(FItems.size()); }
    // The first link whose Path equals APath, ignoring the case of a to z.
    TMarletPropertyLink* FindProperty(const QString& APath) const;
    TMarletPropertyLink* GetItem(int32_t Index) const;
    // Copies the given link's content into the link at Index.
    void SetItem(int32_t Index, const TMarletPropertyLink& Value);
    void Assign(const TMarletPropertyLinks& Source);

private:
    TMarletComponentLink* FOwner;
    QList<TMarletPropertyLink*> FItems;
};

class TMarletComponentLinks;

class TMarletComponentLink
{
public:
    explicit TMarletComponentLink(TMarletComponentLinks* ACollection = nullptr);
    // Takes itself out of its collection.
    ~TMarletComponentLink();
    TMarletComponentLink(const TMarletComponentLink&) = delete;
    TMarletComponentLink& operator=(const TMarletComponentLink&) = delete;

    // Not owned; becomes nil when the component is freed.
    QObject* Component() const { return FComponent.data(); }
    void SetComponent(QObject* Value) { FComponent = Value; }
    TMarletPropertyLinks& Properties() { return FProperties; }
    const TMarletPropertyLinks& Properties() const { return FProperties; }
    // Writing the property copies the given links.
    void SetProperties(const TMarletPropertyLinks& Value) { FProperties.Assign(Value); }
    void Assign(const TMarletComponentLink& Source);

private:
    friend class TMarletComponentLinks;
    TMarletComponentLinks* FCollection;
    QPointer<QObject> FComponent;
    TMarletPropertyLinks FProperties;
};

class TMarletComponentLinks
{
public:
    explicit TMarletComponentLinks(QObject* AOwner = nullptr) : FOwner(AOwner) {}
    ~TMarletComponentLinks();
    TMarletComponentLinks(const TMarletComponentLinks&) = delete;
    TMarletComponentLinks& operator=(const TMarletComponentLinks&) = delete;

    QObject* Owner() const { return FOwner; }
    TMarletComponentLink* Add();
    int32_t Count() const { return int32_t(FItems.size()); }
    // The first link of that very component.
    TMarletComponentLink* FindComponent(const QObject* AComponent) const;
    TMarletPropertyLink* FindProperty(const QObject* AComponent, const QString& APath) const;
    // Frees that component's link.
    void RemoveComponent(const QObject* AComponent);
    TMarletComponentLink* GetItem(int32_t Index) const;
    void SetItem(int32_t Index, const TMarletComponentLink& Value);

private:
    friend class TMarletComponentLink;
    QObject* FOwner;
    QList<TMarletComponentLink*> FItems;
};

// What a form does with its links: ReadProperty (after it was shown) or
// WriteProperty (when it closes) for every property link, under the key of
// the form's storage key and the link's StoredKey. Links whose component
// has gone are skipped.
void ReadComponentLinks(TMarletStorage* AStorage, const QString& AFormKey, const TMarletComponentLinks& Links);
void WriteComponentLinks(TMarletStorage* AStorage, const QString& AFormKey, const TMarletComponentLinks& Links);
