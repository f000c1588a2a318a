#pragma once
// The setter rule of the remote data objects: assign and call Change only
// when the new value differs.

template <class O, class T, class V>
inline bool RemoteSetField(O* AnObject, T& AField, const V& Value)
{
    if (AField == Value)
        return false;
    AField = Value;
    AnObject->Change();
    return true;
}
