// Serializer streams: every class describes its fields once, in routines that exchange each
// field with a stream; the stream decides whether the field is read or written. Fields carry a
// name (text or token) that is written when the stream's encoding keeps names, but never
// compared on loading: a reader exchanges exactly the fields, in the order, that the writer did.
#pragma once

#include "engine/foundation/rtpenum.h"

#include <cstddef>
#include <type_traits>

class REFTAB;
class REFTAB32;
class zstring;
class ISerializerStream;
class IInputSerializerStream;
class IOutputSerializerStream;

// A field name as a number of the stream's name dictionary.
class ZToken {
public:
    static constexpr int Void = -1;      // no name: the field is written without one
    static constexpr int Unknown = -2;   // a name the reader's dictionary does not hold
    static constexpr int Joker = -3;     // any name (what a reader answers for a null name)

    constexpr ZToken(int value = Void) : m_iValue(value) {}
    constexpr operator int() const { return m_iValue; }

    int m_iValue;
};

// One 32-bit word of flags of an enumeration's single-bit enumerators.
struct ZBitfieldBase {
    unsigned m_lBits = 0;
};

template <class E>
struct ZBitfield : ZBitfieldBase {};

// The plain base of records whose fields are described by run-time properties.
struct ZSerializableBase {};

// The polymorphic base of everything exchanged as an object.
class ZSerializable {
public:
    virtual ~ZSerializable() = default;
    virtual void PreSave(ISerializerStream&) {}
    virtual void PostSave(ISerializerStream&) {}
    virtual void PreLoad(ISerializerStream&) {}
    // False defers the object to post-processing.
    virtual bool PostLoad(ISerializerStream&) { return true; }
    virtual bool PostProcess(unsigned /*kindBit*/, unsigned /*pass*/) { return true; }
    virtual void LoadSave(ISerializerStream&, bool /*saving*/) {}
    virtual void LoadObject(IInputSerializerStream& stream);
    virtual void SaveObject(IOutputSerializerStream& stream);
    virtual void ExchangeObject(ISerializerStream&) {}
    virtual void SetToDefault() {}
    virtual int GetTypeID() { return 0; }
};

// Receives the items of an input stream walked with Visit. Every operation does nothing here.
class ISerializerVisitor {
public:
    virtual ~ISerializerVisitor() = default;
    virtual void Data(ZToken, void*, unsigned) {}
    virtual void Data(ZToken, bool&) {}
    virtual void Data(ZToken, char&) {}
    virtual void Data(ZToken, unsigned short&) {}
    virtual void Data(ZToken, short&) {}
    virtual void Data(ZToken, unsigned int&) {}
    virtual void Data(ZToken, int&) {}
    virtual void Data(ZToken, float&) {}
    virtual void Data(ZToken, double&) {}
    virtual void Data(ZToken, const char*) {}
    virtual void Bitfield(ZToken, const char* (&)[32]) {}
    virtual void Reference(ZToken, unsigned) {}
    virtual void Container(ZToken, unsigned) {}
    virtual void BeginObject(ZToken) {}
    virtual void EndObject() {}
    virtual void BeginArray(ZToken, unsigned) {}
    virtual void EndArray() {}
    virtual void Skip() {}
    virtual void End() {}
};

class ZSerializerVisitor_Skip : public ISerializerVisitor {
public:
    void BeginObject(ZToken) override { ++m_iDepth; }
    void EndObject() override { --m_iDepth; }
    int m_iDepth = 0;
};

class ZSerializerVisitor_SkipObject : public ISerializerVisitor {
public:
    void BeginObject(ZToken) override { ++m_iDepth; }
    void EndObject() override { --m_iDepth; }
    int m_iDepth = 0;
};

class ZSerializerVisitor_SkipToNextMark : public ISerializerVisitor {
public:
    void BeginObject(ZToken) override { ++m_iDepth; }
    void EndObject() override { --m_iDepth; }
    void Skip() override { m_bFound = 1; }
    int m_iDepth = 1;
    unsigned char m_bFound = 0;
};

// Remembers the token of one field name for the stream it was last used with.
class ZTokenCache {
public:
    explicit constexpr ZTokenCache(const char* name) : m_pName(name) {}

    ZTokenCache* m_pNextLink = nullptr;   // in the bound stream's list
    ZTokenCache* m_pPrevLink = nullptr;
    ZToken m_Token = ZToken::Void;
    const char* m_pName;
    ISerializerStream* m_pStream = nullptr;
};

class ISerializerStream {
public:
    // Encoding bits of one stream (the packed format defines them).
    enum EType : unsigned {
        TYPE_TAGS = 1,          // items start with a tag; end markers; counts and sizes stored
        TYPE_NAMES = 2,         // named items carry their token; the names dictionary is stored
        TYPE_ENUMNAMES = 4,     // enumerations and bit fields by enumerator name
        TYPE_STRINGTABLE = 8,   // texts as indices into a stored table
    };
    // Content kind, 0 to 31: which run-time properties take part.
    enum EContent : unsigned {
        CONTENT_SCENEPROPERTIES = 0,
        CONTENT_SAVEGAME = 1,
    };
    enum EPropertyType : unsigned {
        PROPERTY_RAW = 0,
        PROPERTY_CHAR = 1,
        PROPERTY_BOOL = 2,
        PROPERTY_INT8 = 3,
        PROPERTY_UINT8 = 4,
        PROPERTY_INT16 = 5,
        PROPERTY_UINT16 = 6,
        PROPERTY_INT32 = 7,
        PROPERTY_UINT32 = 8,
        PROPERTY_FLOAT32 = 9,
        PROPERTY_FLOAT64 = 10,
        PROPERTY_STRING = 11,
        PROPERTY_ENUM = 12,
        PROPERTY_BITFIELD = 13,
        PROPERTY_OBJECT = 14,
        PROPERTY_REFERENCE = 15,
        PROPERTY_CONTAINER = 16,
    };

    class IREFConverter {
    public:
        virtual unsigned GetRef() const = 0;
        virtual void SetRef(unsigned ref) const = 0;

    protected:
        ~IREFConverter() = default;
    };

    // A ref converter over a pointer variable of class T, through T::GetRef and T::RefToPtr;
    // classes whose refs work otherwise specialise it.
    template <class T>
    class ZREFConverter : public IREFConverter {
    public:
        explicit ZREFConverter(T*& pointer) : m_rPointer(pointer) {}
        unsigned GetRef() const override { return m_rPointer ? static_cast<unsigned>(m_rPointer->GetRef()) : 0; }
        void SetRef(unsigned ref) const override { m_rPointer = T::RefToPtr(ref); }

    private:
        T*& m_rPointer;
    };

    ISerializerStream() = default;
    ISerializerStream(const ISerializerStream&) = delete;
    ISerializerStream& operator=(const ISerializerStream&) = delete;
    virtual ~ISerializerStream();

    virtual void Skip() = 0;
    virtual void End() { m_bEnded = 1; }
    virtual bool IsSaving() const = 0;
    virtual void ExchangeContainer(ZToken token, unsigned& count) = 0;
    virtual void ExchangeRaw(ZToken token, void* data, unsigned size) = 0;
    virtual void ExchangeREF(ZToken token, IREFConverter& converter) = 0;
    virtual void ExchangeReftab(ZToken token, REFTAB& table) = 0;
    virtual ZToken GetToken(const char* name) = 0;
    virtual void BeginArray(ZToken token, unsigned count) = 0;
    virtual void EndArray() = 0;
    virtual void ExchangeHeader(ZToken token, EPropertyType type) = 0;
    virtual void ExchangeFooter(EPropertyType type) = 0;
    virtual void ExchangeData(bool& value) = 0;
    virtual void ExchangeData(int& value) = 0;
    virtual void ExchangeData(unsigned int& value) = 0;
    virtual void ExchangeData(short& value) = 0;
    virtual void ExchangeData(unsigned short& value) = 0;
    virtual void ExchangeData(char& value) = 0;
    virtual void ExchangeData(unsigned char& value) = 0;
    virtual void ExchangeData(float& value) = 0;
    virtual void ExchangeData(double& value) = 0;
    virtual void ExchangeData(const char*& value) = 0;
    virtual void ExchangeData(zstring& value) = 0;
    virtual void ExchangeData(void* value, const ZEnumInfo& info) = 0;
    virtual void ExchangeData(ZBitfieldBase& value, const ZEnumInfo& info) = 0;
    virtual void ExchangeData(ZSerializable& value) = 0;

    // One field under a name, a token or a token cache.
    template <class T>
    void Exchange(const char* name, T& value) { Exchange(GetToken(name), value); }
    template <class T>
    void Exchange(ZTokenCache& cache, T& value) { Exchange(GetToken(cache), value); }
    template <class T>
    void Exchange(ZToken token, T& value);

    // A fixed array: BeginArray, each element with its own header, EndArray.
    template <class T>
    void ExchangeArray(const char* name, T* values, unsigned count) { ExchangeArray(GetToken(name), values, count); }
    template <class T>
    void ExchangeArray(ZToken token, T* values, unsigned count);
    void ExchangeArray(ZToken token, REFTAB* tables, unsigned count);
    void ExchangeArray(ZToken token, REFTAB32* tables, unsigned count);

    void ExchangeEnum(ZToken token, void* values, unsigned count, const ZEnumInfo& info);
    void ExchangeBitfield(ZToken token, ZBitfieldBase& bits, const ZEnumInfo& info);
    ZToken GetToken(ZTokenCache& cache);

    EType GetType() const { return m_eType; }
    EContent GetContent() const { return m_eContent; }
    bool IsEnded() const { return m_bEnded != 0; }

protected:
    template <class T>
    void ExchangeElement(ZToken token, T& value);

    EType m_eType = EType(0);
    EContent m_eContent = CONTENT_SCENEPROPERTIES;
    unsigned char m_bEnded = 0;
    ZTokenCache* m_pTokenCaches = nullptr;   // caches bound to this stream
};

class IInputSerializerStream : public ISerializerStream {
public:
    IInputSerializerStream();
    ~IInputSerializerStream() override;

    void Skip() override;
    void End() override;
    bool IsSaving() const override { return false; }
    void ExchangeREF(ZToken token, IREFConverter& converter) override;
    void ExchangeReftab(ZToken token, REFTAB& table) override;
    // Reads one item and reports it; false at the end of the stream or at an unknown item.
    virtual bool Visit(ISerializerVisitor& visitor) = 0;
    // True once the stream found its data damaged or cut short; loops over counts read from
    // the stream stop then.
    virtual bool IsFailed() const { return false; }
    // The length the stream stored with the last raw block it read; false when the encoding
    // stores none (the caller's length is then all there is).
    virtual bool LastRawSize(unsigned& /*size*/) const { return false; }

    // Consumes one item, or an object item through its matching end of object.
    void SkipObject();
    // Runs the deferred objects' PostProcess in passes until all have completed.
    void PostProcess();
    void _ExchangeObject(ZSerializable& object);

protected:
    // Room for `count` deferred objects up front (more are taken as they come).
    void ReservePostProcess(unsigned count);

    ZSerializable** m_ppPostProcess = nullptr;
    unsigned m_lPostProcessCapacity = 0;
    unsigned m_lPostProcessCount = 0;
};

class IOutputSerializerStream : public ISerializerStream {
public:
    bool IsSaving() const override { return true; }
    void ExchangeREF(ZToken token, IREFConverter& converter) override;
    void ExchangeReftab(ZToken token, REFTAB& table) override;
    void _ExchangeObject(ZSerializable& object);
};

// The field type of a value type; a value type outside this list does not compile.
template <class T, class = void>
struct ZSerializerFieldType;

#define KVN_FIELD_TYPE(T, kind) \
    template <> \
    struct ZSerializerFieldType<T> { \
        static constexpr ISerializerStream::EPropertyType value = ISerializerStream::kind; \
    }
KVN_FIELD_TYPE(bool, PROPERTY_BOOL);
KVN_FIELD_TYPE(char, PROPERTY_CHAR);
KVN_FIELD_TYPE(unsigned char, PROPERTY_UINT8);
KVN_FIELD_TYPE(short, PROPERTY_INT16);
KVN_FIELD_TYPE(unsigned short, PROPERTY_UINT16);
KVN_FIELD_TYPE(int, PROPERTY_INT32);
KVN_FIELD_TYPE(unsigned int, PROPERTY_UINT32);
KVN_FIELD_TYPE(float, PROPERTY_FLOAT32);
KVN_FIELD_TYPE(double, PROPERTY_FLOAT64);
KVN_FIELD_TYPE(const char*, PROPERTY_STRING);
KVN_FIELD_TYPE(zstring, PROPERTY_STRING);
#undef KVN_FIELD_TYPE

template <class T>
struct ZSerializerFieldType<T, std::enable_if_t<std::is_base_of_v<ZSerializable, T>>> {
    static constexpr ISerializerStream::EPropertyType value = ISerializerStream::PROPERTY_OBJECT;
};

template <class T>
struct ZSerializerIsBitfield : std::false_type {};
template <class E>
struct ZSerializerIsBitfield<ZBitfield<E>> : std::true_type {
    using Enum = E;
};

template <class T>
void ISerializerStream::ExchangeElement(ZToken token, T& value)
{
    if constexpr (std::is_enum_v<T>) {
        ExchangeEnum(token, &value, 1, GetEnumInfo<T>());
    } else if constexpr (ZSerializerIsBitfield<T>::value) {
        ExchangeBitfield(token, value, GetEnumInfo<typename ZSerializerIsBitfield<T>::Enum>());
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        // Exchanged as 32 bits: the high half is dropped on saving, zero-extended on loading.
        unsigned int low = static_cast<unsigned int>(value);
        ExchangeHeader(token, PROPERTY_UINT32);
        ExchangeData(low);
        ExchangeFooter(PROPERTY_UINT32);
        if (!IsSaving()) {
            value = low;
        }
    } else {
        constexpr EPropertyType type = ZSerializerFieldType<T>::value;
        ExchangeHeader(token, type);
        if constexpr (type == PROPERTY_OBJECT) {
            ExchangeData(static_cast<ZSerializable&>(value));
        } else {
            ExchangeData(value);
        }
        ExchangeFooter(type);
    }
}

template <class T>
void ISerializerStream::Exchange(ZToken token, T& value)
{
    if constexpr (std::is_array_v<T>) {
        using Element = std::remove_all_extents_t<T>;
        ExchangeArray(token, reinterpret_cast<Element*>(&value), static_cast<unsigned>(sizeof(T) / sizeof(Element)));
    } else {
        ExchangeElement(token, value);
    }
}

template <class T>
void ISerializerStream::ExchangeArray(ZToken token, T* values, unsigned count)
{
    BeginArray(token, count);
    for (unsigned i = 0; i < count; ++i) {
        ExchangeElement(token, values[i]);
    }
    EndArray();
}
