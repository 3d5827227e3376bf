// Property templates: what Load and Save of a run-time property do for each kind of value type.
//
// RTP::Exchanger<T> exchanges one variable of type T under a name; the data properties (member
// in place), the virtual properties (through a getter and a setter) and the container
// elements all go through it. The kinds of type:
//   scalars            the field of their representation (TIMETYPE as a signed 32-bit value)
//   pooled strings     a text field
//   fixed arrays       BeginArray, each element under the name (records inline), EndArray
//   records            their property list, inline (a type with a static ZPropertyInfo Info)
//   objects            an object field (ZSerializable)
//   bit fields         by value or by enumerator names, as the stream says
//   stack, block and simple arrays: an unnamed container count, then the elements
//   ref tables         embedded or by pointer; raw entries in saved games, geom names otherwise
//   raw data           a container count and one raw block; load only
//   variation handles  an unsigned 16-bit field; saved games only
//   geom refs          saved games: the number; scene properties: the object's path
//   pointers to scene objects, their records and events: the ref, converted (null when stale)
//   message ids        saved games: the number; scene properties: the message's name
// A value type outside these does not compile. Counts read from a stream are followed only
// while the stream is sound, and never written past a fixed capacity.
#pragma once

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/rtp.h"
#include "engine/foundation/rtstring.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/animvariation.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstddef>
#include <type_traits>

namespace RTP {

// The representation of a scalar of rule A: the field type it is exchanged as.
template <class T, class = void>
struct ZScalar : std::false_type {};
template <class T>
struct ZScalar<T, std::enable_if_t<std::is_arithmetic_v<T>>> : std::true_type {
    using Repr = T;
    static Repr& Get(T& value) { return value; }
};
template <>
struct ZScalar<TIMETYPE> : std::true_type {
    using Repr = int;
    static Repr& Get(TIMETYPE& value) { return value.secs; }
};

// A record: plain data described by its own property list.
template <class T, class = void>
struct ZIsRecord : std::false_type {};
template <class T>
struct ZIsRecord<T, std::enable_if_t<std::is_base_of_v<ZSerializableBase, T> &&
                                     std::is_same_v<std::remove_cv_t<decltype(T::Info)>, ZPropertyInfo>>>
    : std::true_type {};

template <class T>
inline constexpr bool kIsPooledString = std::is_base_of_v<ZRTString, T>;

// Helpers shared by the exchangers (proptemplate.cpp).
[[noreturn]] void ImpossibleSave(const char* what, ISerializerStream& stream);
// Whether a load may go on reading items: a sound input stream.
bool StreamSound(ISerializerStream& stream);
// One line, once per kind of damage.
void ReportCapacity(const char* what, unsigned count, unsigned capacity);

// Refs of scene objects, records and events (proptemplategeom.cpp). A ref is exchanged as an
// unsigned 32-bit field; LoadGeomRef reads a saved game's number or a scene property's path.
unsigned long LoadGeomRef(ISerializerStream& stream, const char* name);
unsigned long LoadRef(ISerializerStream& stream, const char* name);
void SaveRef(ISerializerStream& stream, const char* name, unsigned long ref);
ZGEOM* GeomFromRef(unsigned long ref);
ZBaseGeom* RecordFromRef(unsigned long ref);
unsigned long RefOfRecord(const ZBaseGeom* record);
ZEventBase* EventFromRef(unsigned long ref);

template <class T>
struct Exchanger;

// Everything but the specialisations below.
template <class T>
struct Exchanger {
    static void Load(ISerializerStream& stream, const char* name, T& value) { Exchange(stream, name, value); }
    static void Save(ISerializerStream& stream, const char* name, T& value) { Exchange(stream, name, value); }

private:
    static void Exchange(ISerializerStream& stream, const char* name, T& value)
    {
        if constexpr (ZScalar<T>::value) {
            stream.Exchange(name, ZScalar<T>::Get(value));
        } else if constexpr (kIsPooledString<T>) {
            if (stream.IsSaving())
                SaveConstString(stream, name, value);
            else
                LoadConstString(stream, name, value);
        } else if constexpr (ZIsRecord<T>::value) {
            if (stream.IsSaving())
                SaveSerializable(value, T::Info, stream);
            else
                LoadSerializable(value, T::Info, stream);
        } else if constexpr (std::is_base_of_v<ZSerializable, T> || ZSerializerIsBitfield<T>::value) {
            stream.Exchange(name, value);
        } else {
            static_assert(sizeof(T) == 0, "no property rule for this type");
        }
    }
};

// Fixed arrays, multi-dimensional ones flattened: one array item, each element under the name.
template <class T, std::size_t N>
struct Exchanger<T[N]> {
    using Element = std::remove_all_extents_t<T>;
    static constexpr unsigned kCount = static_cast<unsigned>(sizeof(T[N]) / sizeof(Element));

    static void Load(ISerializerStream& stream, const char* name, T (&value)[N]) { Run(stream, name, value, false); }
    static void Save(ISerializerStream& stream, const char* name, T (&value)[N]) { Run(stream, name, value, true); }

private:
    static void Run(ISerializerStream& stream, const char* name, T (&value)[N], bool saving)
    {
        Element* elements = reinterpret_cast<Element*>(&value);
        stream.BeginArray(stream.GetToken(name), kCount);
        for (unsigned i = 0; i < kCount; ++i) {
            if constexpr (std::is_same_v<Element, ZGEOMREF>) {
                // Geom refs in arrays are numbers in every kind of stream.
                if (saving)
                    SaveRef(stream, name, elements[i]);
                else
                    elements[i] = LoadRef(stream, name);
            } else if (saving) {
                Exchanger<Element>::Save(stream, name, elements[i]);
            } else {
                Exchanger<Element>::Load(stream, name, elements[i]);
            }
        }
        stream.EndArray();
    }
};

// Stack arrays: an unnamed count, then the elements without names. A stored count above the
// capacity keeps the stream in step: the extra elements are read and dropped.
template <int N, class T>
struct Exchanger<ZStackArray<N, T>> {
    static void Load(ISerializerStream& stream, const char* /*name*/, ZStackArray<N, T>& value)
    {
        unsigned count = 0;
        stream.ExchangeContainer(ZToken::Void, count);
        unsigned i = 0;
        for (; i < count && StreamSound(stream); ++i) {
            if (i < unsigned(N)) {
                Exchanger<T>::Load(stream, nullptr, value.m_aItems[i]);
            } else {
                T dropped{};
                Exchanger<T>::Load(stream, nullptr, dropped);
            }
            if (!StreamSound(stream))
                break;  // the element was cut short: not counted
        }
        if (count > unsigned(N))
            ReportCapacity("stack array", count, N);
        value.m_iCount = static_cast<int32_t>(i < unsigned(N) ? i : unsigned(N));
    }
    static void Save(ISerializerStream& stream, const char* /*name*/, ZStackArray<N, T>& value)
    {
        unsigned count = value.m_iCount < 0 ? 0u : value.m_iCount > N ? unsigned(N) : unsigned(value.m_iCount);
        stream.ExchangeContainer(ZToken::Void, count);
        for (unsigned i = 0; i < count; ++i)
            Exchanger<T>::Save(stream, nullptr, value.m_aItems[i]);
    }
};

// Block arrays: an unnamed count, then the elements inline. The array grows as elements
// arrive rather than by the stored count at once.
template <class T>
struct Exchanger<ZArray<T>> {
    static constexpr unsigned kFirstSetup = 256;

    static void Load(ISerializerStream& stream, const char* /*name*/, ZArray<T>& value)
    {
        unsigned count = 0;
        stream.ExchangeContainer(ZToken::Void, count);
        LoadElements(stream, value, count);
    }
    // Empties the array, then reads up to `count` elements while the stream is sound.
    static void LoadElements(ISerializerStream& stream, ZArray<T>& value, unsigned count)
    {
        value.Cleanup();
        value.Setup(count < kFirstSetup ? count : kFirstSetup);
        unsigned i = 0;
        for (; i < count && StreamSound(stream); ++i) {
            if (i >= value.Count())
                value.Resize(i + 1);
            Exchanger<T>::Load(stream, nullptr, value[i]);
            if (!StreamSound(stream))
                break;  // the element was cut short: not counted
        }
        if (i < value.Count())
            value.Resize(i);
    }
    static void Save(ISerializerStream& stream, const char* /*name*/, ZArray<T>& value)
    {
        unsigned count = value.Count();
        stream.ExchangeContainer(ZToken::Void, count);
        for (unsigned i = 0; i < count; ++i)
            Exchanger<T>::Save(stream, nullptr, value[i]);
    }
};

// Simple arrays: an unnamed count, Reset to it, then the elements inline. A count larger than
// the stream can hold is not allocated up front: the elements are gathered first.
template <class T>
struct Exchanger<ZSimpleArray<T>> {
    static constexpr unsigned kTrustedCount = 4096;

    static void Load(ISerializerStream& stream, const char* /*name*/, ZSimpleArray<T>& value)
    {
        unsigned count = 0;
        stream.ExchangeContainer(ZToken::Void, count);
        if (count <= kTrustedCount) {
            value.Reset(count);
            for (unsigned i = 0; i < count && StreamSound(stream); ++i)
                Exchanger<T>::Load(stream, nullptr, value[i]);
            return;
        }
        ZArray<T> gathered;
        Exchanger<ZArray<T>>::LoadElements(stream, gathered, count);
        value.Reset(gathered.Count());
        for (unsigned i = 0; i < gathered.Count(); ++i)
            value[i] = gathered[i];
    }
    static void Save(ISerializerStream& stream, const char* /*name*/, ZSimpleArray<T>& value)
    {
        unsigned count = value.Count();
        stream.ExchangeContainer(ZToken::Void, count);
        for (unsigned i = 0; i < count; ++i)
            Exchanger<T>::Save(stream, nullptr, value[i]);
    }
};

// Ref tables (REFTAB32 goes through the REFTAB exchanger).
template <>
struct Exchanger<REFTAB> {
    static void Load(ISerializerStream& stream, const char* name, REFTAB& table);
    static void Save(ISerializerStream& stream, const char* name, REFTAB& table);
};
template <>
struct Exchanger<REFTAB32> {
    static void Load(ISerializerStream& stream, const char* name, REFTAB32& table) { Exchanger<REFTAB>::Load(stream, name, table); }
    static void Save(ISerializerStream& stream, const char* name, REFTAB32& table) { Exchanger<REFTAB>::Save(stream, name, table); }
};
template <>
struct Exchanger<REFTAB*> {
    static void Load(ISerializerStream& stream, const char* name, REFTAB*& table);
    static void Save(ISerializerStream& stream, const char* name, REFTAB*& table);
};

template <>
struct Exchanger<ZRawData> {
    static void Load(ISerializerStream& stream, const char* name, ZRawData& value);
    static void Save(ISerializerStream& stream, const char* name, ZRawData& value);
};

template <>
struct Exchanger<ZAnimVariationHandle> {
    static void Load(ISerializerStream& stream, const char* name, ZAnimVariationHandle& value);
    static void Save(ISerializerStream& stream, const char* name, ZAnimVariationHandle& value);
};

template <>
struct Exchanger<ZGEOMREF> {
    static void Load(ISerializerStream& stream, const char* name, ZGEOMREF& value) { value = LoadGeomRef(stream, name); }
    static void Save(ISerializerStream& stream, const char* name, ZGEOMREF& value);
};

template <>
struct Exchanger<ZMsg> {
    static void Load(ISerializerStream& stream, const char* name, ZMsg& value);
    static void Save(ISerializerStream& stream, const char* name, ZMsg& value);
};

// Pointers to scene objects (no class check), to their records and to events: the ref.
template <class T>
struct Exchanger<T*> {
    static void Load(ISerializerStream& stream, const char* name, T*& value)
    {
        const unsigned long ref = LoadGeomRef(stream, name);
        if constexpr (std::is_same_v<T, ZBaseGeom>)
            value = RecordFromRef(ref);
        else if constexpr (std::is_base_of_v<ZGEOM, T>)
            value = dynamic_cast<T*>(GeomFromRef(ref));   // a ref to another class reads as none
        else if constexpr (std::is_base_of_v<ZEventBase, T>)
            value = dynamic_cast<T*>(EventFromRef(ref));
        else
            static_assert(sizeof(T) == 0, "no property rule for pointers to this type");
    }
    static void Save(ISerializerStream& stream, const char* name, T*& value)
    {
        unsigned long ref = 0;
        if constexpr (std::is_same_v<T, ZBaseGeom>)
            ref = RefOfRecord(value);
        else if constexpr (std::is_base_of_v<ZGEOM, T>)
            ref = value ? value->GetRef() : 0;
        else if constexpr (std::is_base_of_v<ZEventBase, T>)
            ref = value ? value->m_rEvent : 0;
        else
            static_assert(sizeof(T) == 0, "no property rule for pointers to this type");
        SaveRef(stream, name, ref);
    }
};

// The object of a virtual property: the owning class within the whole object. Polymorphic
// owners are found from the object's run-time properties base; plain records are the object.
template <class C>
C& PropertyOwner(ZSerializableBase& object)
{
    if constexpr (std::is_base_of_v<cBase, C>) {
        C* owner = dynamic_cast<C*>(reinterpret_cast<cBase*>(&object));
        if (!owner)
            ZFatalTrap("properties: virtual property on an object of another class");
        return *owner;
    } else {
        return reinterpret_cast<C&>(object);
    }
}

// Operations of the property kinds.
template <class T>
void ZDataProperty<T>::Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    const auto& property = static_cast<const ZDataProperty<T>&>(node);
    T& member = *reinterpret_cast<T*>(reinterpret_cast<char*>(&object) + property.m_lOffset);
    Exchanger<T>::Load(stream, property.m_pName, member);
}

template <class T>
void ZDataProperty<T>::Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    const auto& property = static_cast<const ZDataProperty<T>&>(node);
    T& member = *reinterpret_cast<T*>(reinterpret_cast<char*>(&object) + property.m_lOffset);
    Exchanger<T>::Save(stream, property.m_pName, member);
}

template <class T>
const ZPropertyOps ZDataProperty<T>::s_Ops = {&ZDataProperty<T>::Load, &ZDataProperty<T>::Save};

template <class C, class T>
void ZVirtualProperty<C, T>::Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    const auto& property = static_cast<const ZVirtualProperty<C, T>&>(node);
    T value{};
    Exchanger<T>::Load(stream, property.m_pName, value);
    (PropertyOwner<C>(object).*property.m_pSetter)(value);
    if constexpr (std::is_same_v<T, ZRawData>)
        delete[] value.m_pData;  // the setter took a copy
}

template <class C, class T>
void ZVirtualProperty<C, T>::Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    const auto& property = static_cast<const ZVirtualProperty<C, T>&>(node);
    T value{};
    (PropertyOwner<C>(object).*property.m_pGetter)(value);
    Exchanger<T>::Save(stream, property.m_pName, value);
}

template <class C, class T>
const ZPropertyOps ZVirtualProperty<C, T>::s_Ops = {&ZVirtualProperty<C, T>::Load, &ZVirtualProperty<C, T>::Save};

template <class C, class E>
void ZVirtualEnumProperty<C, E>::Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    const auto& property = static_cast<const ZVirtualEnumProperty<C, E>&>(node);
    E value{};
    stream.ExchangeEnum(stream.GetToken(property.m_pName), &value, 1, *property.m_pEnumInfo);
    (PropertyOwner<C>(object).*property.m_pSetter)(value);
}

template <class C, class E>
void ZVirtualEnumProperty<C, E>::Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    const auto& property = static_cast<const ZVirtualEnumProperty<C, E>&>(node);
    E value{};
    (PropertyOwner<C>(object).*property.m_pGetter)(value);
    stream.ExchangeEnum(stream.GetToken(property.m_pName), &value, 1, *property.m_pEnumInfo);
}

template <class C, class E>
const ZPropertyOps ZVirtualEnumProperty<C, E>::s_Ops = {&ZVirtualEnumProperty<C, E>::Load, &ZVirtualEnumProperty<C, E>::Save};

}  // namespace RTP
