#pragma once
// The library's own small JSON object model: a tree of values (null, true,
// false, string, number, object, array) with name/value pairs, a parser from
// bytes or text and two writers, one into compact text and one into plain
// ASCII bytes. Values added to an object or array belong to it unless their
// Owned flag was cleared; the root of a parse belongs to the caller.
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <string>

#include "foundation/MarletExceptions.h"
#include "foundation/PlatformErrors.h"

// Malformed UTF-8 in the parser's input.
class EMarletJSONError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

class TMarletJSONString;
class TMarletJSONValue;
class TMarletJSONObject;
class TMarletJSONArray;
class TMarletJSONNumber;
namespace platform { class JsonParser; }

class TMarletJSONAncestor
{
public:
    TMarletJSONAncestor();
    virtual ~TMarletJSONAncestor();
    TMarletJSONAncestor(const TMarletJSONAncestor&) = delete;
    TMarletJSONAncestor& operator=(const TMarletJSONAncestor&) = delete;

    bool Owned() const { return FOwned; }
    void SetOwned(bool Value) { FOwned = Value; }

    virtual bool Null() const;
    // A new, independent copy of the whole subtree, owned by the caller.
    virtual TMarletJSONAncestor* Clone() const = 0;
    // An upper bound of the bytes ToBytes writes.
    virtual int EstimatedByteSize() const = 0;
    // Writes the ASCII form into Data from Offset on and returns the position
    // behind the last byte. Data grows when the caller sized it too small.
    virtual int ToBytes(QByteArray& Data, int Offset) const = 0;
    virtual QString Value() const;
    virtual QString ToString() const = 0;

    // The ASCII form as a byte array of its own.
    QByteArray ToByteArray() const;

protected:
    friend class platform::JsonParser;
    // Takes a child built by the parser; the child is then owned.
    virtual void AddDescendant(TMarletJSONAncestor* Descendant);

private:
    bool FOwned = true;
};

class TMarletJSONValue : public TMarletJSONAncestor
{
public:
    TMarletJSONValue* Clone() const override = 0;
};

class TMarletJSONNull : public TMarletJSONValue
{
public:
    bool Null() const override;
    TMarletJSONNull* Clone() const override;
    int EstimatedByteSize() const override;
    int ToBytes(QByteArray& Data, int Offset) const override;
    QString ToString() const override;
};

class TMarletJSONTrue : public TMarletJSONValue
{
public:
    TMarletJSONTrue* Clone() const override;
    int EstimatedByteSize() const override;
    int ToBytes(QByteArray& Data, int Offset) const override;
    QString ToString() const override;
};

class TMarletJSONFalse : public TMarletJSONValue
{
public:
    TMarletJSONFalse* Clone() const override;
    int EstimatedByteSize() const override;
    int ToBytes(QByteArray& Data, int Offset) const override;
    QString ToString() const override;
};

// A string; one created without a value has no buffer and is the JSON null
// string (Null() is true, ToString is empty, ToBytes writes null).
class TMarletJSONString : public TMarletJSONValue
{
public:
    TMarletJSONString();
    explicit TMarletJSONString(const QString& Value);

    virtual void AddChar(QChar Ch);
    bool Null() const override;
    TMarletJSONString* Clone() const override;
    int EstimatedByteSize() const override;
    int ToBytes(QByteArray& Data, int Offset) const override;
    QString Value() const override;
    QString ToString() const override;

    // The upper-case hexadecimal character of 0 to 15.
    static QChar Hex(int Digit);

protected:
    QString FStrBuilder;
    bool FHasBuffer = false;
};

// A number kept as its text, exactly as parsed or created.
class TMarletJSONNumber : public TMarletJSONString
{
public:
    TMarletJSONNumber();
    explicit TMarletJSONNumber(double Value);
    explicit TMarletJSONNumber(const QString& Value);
    explicit TMarletJSONNumber(const char* Value) : TMarletJSONNumber(QString::fromUtf8(Value)) {}
    explicit TMarletJSONNumber(int Value);

    // Both raise platform::EConvertError for a text that is no number of that kind.
    double AsDouble() const;
    int32_t AsInt() const;
    TMarletJSONNumber* Clone() const override;
    int EstimatedByteSize() const override;
    int ToBytes(QByteArray& Data, int Offset) const override;
    // The number written back in the user's locale (1.5 gives "1,5" in German).
    QString Value() const override;
    QString ToString() const override;
};

class TMarletJSONPair : public TMarletJSONAncestor
{
public:
    TMarletJSONPair();
    TMarletJSONPair(TMarletJSONString* Str, TMarletJSONValue* Value);
    TMarletJSONPair(const QString& Str, TMarletJSONValue* Value);
    TMarletJSONPair(const QString& Str, const QString& Value);
    TMarletJSONPair(const QString& Str, const char* Value)
        : TMarletJSONPair(Str, QString::fromUtf8(Value)) {}
    TMarletJSONPair(const QString& Str, int Value);
    TMarletJSONPair(const QString& Str, bool Value);
    ~TMarletJSONPair() override;

    TMarletJSONString* JsonString() const { return FJsonString; }
    TMarletJSONValue* JsonValue() const { return FJsonValue; }
    // Setting nil is ignored; the previous name or owned value is freed.
    void SetJsonString(TMarletJSONString* Value);
    void SetJsonValue(TMarletJSONValue* Value);

    TMarletJSONPair* Clone() const override;
    int EstimatedByteSize() const override;
    int ToBytes(QByteArray& Data, int Offset) const override;
    QString ToString() const override;

protected:
    void AddDescendant(TMarletJSONAncestor* Descendant) override;

private:
    TMarletJSONString* FJsonString = nullptr;
    TMarletJSONValue* FJsonValue = nullptr;
};

class TMarletJSONObject : public TMarletJSONValue
{
public:
    TMarletJSONObject();
    explicit TMarletJSONObject(TMarletJSONPair* Pair);
    ~TMarletJSONObject() override;

    TMarletJSONObject* AddPair(TMarletJSONPair* Pair);
    TMarletJSONObject* AddPair(TMarletJSONString* Str, TMarletJSONValue* Val);
    TMarletJSONObject* AddPair(const QString& Str, TMarletJSONValue* Val);
    TMarletJSONObject* AddPair(const QString& Str, const QString& Val);
    TMarletJSONObject* AddPair(const QString& Str, const char* Val)
    {
        return AddPair(Str, QString::fromUtf8(Val));
    }
    TMarletJSONObject* AddPair(const QString& Str, int Val);
    TMarletJSONObject* AddPair(const QString& Str, bool Val);

    int Size() const { return int(FMembers.size()); }
    TMarletJSONPair* Get(int I) const;
    TMarletJSONPair* Get(const QString& PairName) const;
    bool Get(const QString& PairName, TMarletJSONArray*& AnArray) const;
    bool Get(const QString& PairName, TMarletJSONObject*& AnObject) const;
    bool Get(const QString& PairName, TMarletJSONValue*& AValue) const;
    bool Get(const QString& PairName, TMarletJSONString*& AValue) const;
    bool Get(const QString& PairName, TMarletJSONNumber*& AValue) const;
    // Takes the first pair of that name out of the object.
    std::unique_ptr<TMarletJSONPair> RemovePair(const QString& PairName);

    QString ToString() const override;
    QString ContentToString() const;
    int ToBytes(QByteArray& Data, int Offset) const override;
    int EstimatedByteSize() const override;
    TMarletJSONObject* Clone() const override;

    // Parsers. The result is owned by the caller, or nil on a syntax error;
    // malformed UTF-8 raises EMarletJSONError. Count is the end position
    // (exclusive) at which the one value must end.
    static std::unique_ptr<TMarletJSONValue> ParseJSONValue(const QString& Data);
    static std::unique_ptr<TMarletJSONValue> ParseJSONValue(const std::string& Utf8Data);
    static std::unique_ptr<TMarletJSONValue> ParseJSONValue(const QByteArray& Data, int Offset,
                                                            bool IsUTF8);
    static std::unique_ptr<TMarletJSONValue> ParseJSONValue(const QByteArray& Data, int Offset,
                                                            int Count, bool IsUTF8);
    // Reads an object text into this object. The end position, or a negative
    // position where reading stopped (-1 for bad arguments). On failure the
    // object keeps the members it had.
    int Parse(const QByteArray& Data, int Pos, int Count);
    int Parse(const QByteArray& Data, int Pos);

protected:
    void AddDescendant(TMarletJSONAncestor* Descendant) override;

private:
    QList<TMarletJSONPair*> FMembers;
};

class TMarletJSONArray : public TMarletJSONValue
{
public:
    TMarletJSONArray();
    explicit TMarletJSONArray(TMarletJSONValue* FirstElem);
    TMarletJSONArray(TMarletJSONValue* FirstElem, TMarletJSONValue* SecondElem);
    TMarletJSONArray(const QString& FirstElem, const QString& SecondElem);
    ~TMarletJSONArray() override;

    TMarletJSONArray* AddElement(TMarletJSONValue* Element);
    TMarletJSONArray* Add(const QString& Element);
    TMarletJSONArray* Add(const char* Element) { return Add(QString::fromUtf8(Element)); }
    TMarletJSONArray* Add(int Element);
    TMarletJSONArray* Add(double Element);
    TMarletJSONArray* Add(bool Element);
    TMarletJSONArray* Add(TMarletJSONObject* Element);
    TMarletJSONArray* Add(TMarletJSONArray* Element);

    int Size() const { return int(FElements.size()); }
    TMarletJSONValue* Get(int Index) const;
    bool Get(int Index, TMarletJSONObject*& AnObject) const;
    bool Get(int Index, TMarletJSONValue*& AValue) const;
    bool Get(int Index, TMarletJSONString*& AValue) const;
    bool Get(int Index, TMarletJSONNumber*& AValue) const;

    QString ToString() const override;
    int ToBytes(QByteArray& Data, int Offset) const override;
    int EstimatedByteSize() const override;
    TMarletJSONArray* Clone() const override;

protected:
    void AddDescendant(TMarletJSONAncestor* Descendant) override;

private:
    QList<TMarletJSONValue*> FElements;
};

// Delivers the parser's input byte by byte. With UTF-8 decoding every
// multi-byte sequence is handed on as the escape text "\uXXXX" (two escapes
// for characters outside the basic plane).
class TMarletJSONByteReader
{
public:
    // Detects a UTF-8 byte-order mark and then decodes UTF-8.
    TMarletJSONByteReader(const QByteArray& Data, int Offset, int Range);
    // Keeps IsUTF8; with it set a byte-order mark is skipped.
    TMarletJSONByteReader(const QByteArray& Data, int Offset, int Range, bool IsUTF8);

    uint8_t PeekByte();
    uint8_t ConsumeByte();
    bool Empty();
    bool HasMore(int Size);
    // The next byte's position; while an escape of a decoded sequence is
    // being delivered, the position of that sequence.
    int Offset() const { return FPendingOffset < FPendingLength ? FPendingStart : FOffset; }
    bool IsUTF8() const { return FIsUTF8; }

private:
    void SkipByteOrderMark();
    void FillPending();

    QByteArray FData;
    int FOffset = 0;
    int FRange = 0;
    bool FIsUTF8 = false;
    char FPending[12] = {};
    int FPendingOffset = 0;
    int FPendingLength = 0;
    int FPendingStart = 0;
};
