// Property nodes for scene-object classes: a member exchanged in place, an enumeration member,
// and a value passed through accessor functions. Each names its owning class so the member is
// found in the whole object, whatever the class's place in the hierarchy.
#pragma once

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/rtpenum.h"

namespace RTP {

// Masks of the two stream kinds scene objects take part in.
enum : unsigned { kSceneStream = 1u << ISerializerStream::CONTENT_SCENEPROPERTIES,
                  kSaveStream = 1u << ISerializerStream::CONTENT_SAVEGAME };

template <class C, class T, T C::*Member>
struct ZMemberOps {
    static void Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        Exchanger<T>::Load(stream, node.m_pName, PropertyOwner<C>(object).*Member);
    }
    static void Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        Exchanger<T>::Save(stream, node.m_pName, PropertyOwner<C>(object).*Member);
    }
    static constexpr ZPropertyOps s_Ops = {&Load, &Save};
};

template <class C, class E, E C::*Member, const ZEnumInfo& Enum>
struct ZEnumMemberOps {
    static void Exchange(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &(PropertyOwner<C>(object).*Member), 1, Enum);
    }
    static constexpr ZPropertyOps s_Ops = {&Exchange, &Exchange};
};

template <class C, class T, void (*Get)(C&, T&), void (*Set)(C&, const T&)>
struct ZAccessorOps {
    static void Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        T value{};
        Exchanger<T>::Load(stream, node.m_pName, value);
        Set(PropertyOwner<C>(object), value);
        if constexpr (std::is_same_v<T, ZRawData>)
            delete[] value.m_pData;
    }
    static void Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        T value{};
        Get(PropertyOwner<C>(object), value);
        Exchanger<T>::Save(stream, node.m_pName, value);
    }
    static constexpr ZPropertyOps s_Ops = {&Load, &Save};
};

// The operations of a member, of an enumeration member and of accessor functions, found from
// the member pointer or the functions: kMember<&C::m_x>, kEnum<&C::m_e, info>,
// kAccessor<Get, Set>.
template <class P>
struct ZMemberPointer;
template <class C, class T>
struct ZMemberPointer<T C::*> {
    using Class = C;
    using Type = T;
};
template <auto M>
constexpr const ZPropertyOps* kMember =
    &ZMemberOps<typename ZMemberPointer<decltype(M)>::Class, typename ZMemberPointer<decltype(M)>::Type, M>::s_Ops;
template <auto M, const ZEnumInfo& E>
constexpr const ZPropertyOps* kEnum =
    &ZEnumMemberOps<typename ZMemberPointer<decltype(M)>::Class, typename ZMemberPointer<decltype(M)>::Type, M, E>::s_Ops;
template <class C, class T>
C ClassOfAccessor(void (*)(C&, T&));
template <class C, class T>
T TypeOfAccessor(void (*)(C&, T&));
template <auto Get, auto Set>
constexpr const ZPropertyOps* kAccessor =
    &ZAccessorOps<decltype(ClassOfAccessor(Get)), decltype(TypeOfAccessor(Get)), Get, Set>::s_Ops;

// The getter of a property that the scene stream only ever writes into the object.
[[noreturn]] inline void WriteOnlyProperty(const char* what)
{
    ZFatalTrap("properties: %s cannot be read back", what);
}

}  // namespace RTP
