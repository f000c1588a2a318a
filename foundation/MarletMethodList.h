#pragma once
// A list of bound method pointers: each entry is a code address and the
// object it runs on, compared as a pair. Listener lists of the sibling data
// framework are kept in these lists; a listener added twice is called twice.
#include <QList>

#include <cstdint>
#include <type_traits>

// One bound method: the code to run and the object it is bound to.
struct TMarletMethod
{
    void* Code = nullptr;
    void* Data = nullptr;

    friend bool operator==(const TMarletMethod& A, const TMarletMethod& B)
    {
        return A.Code == B.Code && A.Data == B.Data;
    }
};

class TMarletMethodList
{
public:
    TMarletMethodList();
    ~TMarletMethodList();
    TMarletMethodList(const TMarletMethodList&) = delete;
    TMarletMethodList& operator=(const TMarletMethodList&) = delete;

    // Appends, also when the same method is already in the list.
    void Add(const TMarletMethod& AnItem);
    void Clear();
    bool Contains(const TMarletMethod& AnItem) const;
    void Delete(int32_t Index);
    int32_t IndexOf(const TMarletMethod& AnItem) const;
    // Deletes the first entry equal to AnItem, if there is one.
    void Remove(const TMarletMethod& AnItem);
    TMarletMethod GetItem(int32_t Index) const;
    int32_t Count() const { return int32_t(FCodeList.size()); }

private:
    void CheckIndex(int32_t Index) const;

    QList<void*> FCodeList;
    QList<void*> FDataList;
};

// A typed bound method: the object and a trampoline that calls one of its
// member functions. Two events are equal when both object and member are.
template <class... TArgs>
class TMarletEventMethod
{
public:
    using TCode = void (*)(void*, TArgs...);

    TMarletEventMethod() = default;
    TMarletEventMethod(TCode ACode, void* AData) : FCode(ACode), FData(AData) {}

    // Binds the member function Member of AnObject.
    template <auto Member, class TObject>
    static TMarletEventMethod Bind(TObject* AnObject)
    {
        return TMarletEventMethod(&Trampoline<Member, TObject>, static_cast<void*>(AnObject));
    }

    // Wraps a plain function; the data pointer is handed to it first.
    static TMarletEventMethod FromFunction(TCode AFunction, void* AData = nullptr)
    {
        return TMarletEventMethod(AFunction, AData);
    }

    explicit operator bool() const { return FCode != nullptr; }
    void operator()(TArgs... Args) const { FCode(FData, Args...); }

    TMarletMethod AsMethod() const
    {
        return TMarletMethod{reinterpret_cast<void*>(FCode), FData};
    }
    static TMarletEventMethod FromMethod(const TMarletMethod& AMethod)
    {
        return TMarletEventMethod(reinterpret_cast<TCode>(AMethod.Code), AMethod.Data);
    }

    friend bool operator==(const TMarletEventMethod& A, const TMarletEventMethod& B)
    {
        return A.FCode == B.FCode && A.FData == B.FData;
    }

private:
    template <auto Member, class TObject>
    static void Trampoline(void* AData, TArgs... Args)
    {
        (static_cast<TObject*>(AData)->*Member)(Args...);
    }

    TCode FCode = nullptr;
    void* FData = nullptr;
};
