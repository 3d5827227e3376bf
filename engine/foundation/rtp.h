// Run-time properties: the serialisable fields of a class (or a plain record) as static data,
// one list per class chained to its base class's list. Each property carries a mask of the
// content kinds it takes part in (bit k: streams of kind k). The lists are the file format:
// fields are exchanged in list order, base classes first, and matched by position on loading.
#pragma once

#include "engine/foundation/rtpenum.h"
#include "engine/foundation/serializer.h"

class ZRTString;

namespace RTP {

struct ZPropertyBase;

// The two operations of a property kind.
struct ZPropertyOps {
    void (*Load)(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    void (*Save)(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
};

// The fields every property node starts with.
struct ZPropertyBase {
    const ZPropertyBase* m_pNext;   // the next property of the same class, or null
    const char* m_pName;            // exchanged under this name (null throughout this system)
    unsigned m_lMask;               // bit k: takes part in streams of content kind k
    const ZPropertyOps* m_pOps;
};

// A member read and written in place, `m_lOffset` bytes into the object. The operations of
// each value type are in proptemplate.h.
template <class T>
struct ZDataProperty : ZPropertyBase {
    unsigned long long m_lOffset;

    static void Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    static void Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    static const ZPropertyOps s_Ops;
};

// An enumeration member.
struct ZEnumProperty : ZPropertyBase {
    unsigned long long m_lOffset;
    const ZEnumInfo* m_pEnumInfo;

    static void Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    static void Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    static const ZPropertyOps s_Ops;
};

// A value passed through a getter and a setter of class C.
template <class C, class T>
struct ZVirtualProperty : ZPropertyBase {
    void (C::*m_pGetter)(T& value);
    void (C::*m_pSetter)(const T& value);

    static void Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    static void Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    static const ZPropertyOps s_Ops;
};

template <class C, class E>
struct ZVirtualEnumProperty : ZPropertyBase {
    void (C::*m_pGetter)(E& value);
    void (C::*m_pSetter)(const E& value);
    const ZEnumInfo* m_pEnumInfo;

    static void Load(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    static void Save(const ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object);
    static const ZPropertyOps s_Ops;
};

// One described class or record.
struct ZPropertyInfo {
    const ZPropertyBase* m_pFirst;   // the class's own properties, or null
    const ZPropertyInfo* m_pBase;    // the base class's description, or null at a root
    const char* m_pClassName;
};

// Walk a description: the base class's properties first, then the class's own, each when
// its mask has the bit of the stream's content kind (modulo 32).
void LoadSerializable(ZSerializableBase& object, const ZPropertyInfo& info, ISerializerStream& stream);
void SaveSerializable(ZSerializableBase& object, const ZPropertyInfo& info, ISerializerStream& stream);

// A pooled string exchanged as a text field (an empty string is saved as the empty text).
void LoadConstString(ISerializerStream& stream, const char* name, ZRTString& string);
void SaveConstString(ISerializerStream& stream, const char* name, ZRTString& string);

// An object described by its property list. Member offsets count from the start of the most
// derived object.
class cBase : public ZSerializable {
public:
    void LoadObject(IInputSerializerStream& stream) override;
    void SaveObject(IOutputSerializerStream& stream) override;
    int GetTypeID() override { return 0; }
    virtual const ZPropertyInfo& GetProperties() const { return Info; }

    static const ZPropertyInfo Info;

protected:
    ZSerializableBase& WholeObject();
};

}  // namespace RTP
