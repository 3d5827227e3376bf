// CSharedCom: a store of typed values under case-insensitive names, packed into one fixed
// buffer. This is the interface with all typed setters and getters; CGlobalCom (globalcom.h)
// and CCom (ccom.h) manage the buffer.
//
// Value types carry a type code ("b", "l", "f", "str", "fv3", ...). The untyped setters take the
// type from the name: the longest code that begins the name. Each type accepts some value
// kinds (bool, char, integer, float); a setter or getter of another kind is a fatal trap.
//
// Getters never copy more than the destination holds: single-value getters copy at most the
// size of the destination type unless a larger destination size is given (for arrays and
// texts), and return the stored data length.
#pragma once

#include <cstddef>
#include <cstdint>

class REFTAB;

enum CCOMType : uint32_t {
    eCOMTypeBool = 0,     // "b"
    eCOMTypeChar = 1,     // "c"
    eCOMTypeLong = 2,     // "l"
    eCOMTypeFloat = 3,    // "f"
    eCOMTypeRef = 4,      // "r"
    eCOMTypePointer = 5,  // "p"
    eCOMTypeVec3 = 6,     // "v3"
    eCOMTypeFVec3 = 7,    // "fv3"
    eCOMTypeMat33 = 9,    // "m33"
    eCOMTypeFMat33 = 10,  // "fm33"
    eCOMTypeString = 12,  // "str"
    eCOMTypeBlock = 13,   // "blk"
    eCOMTypeFile = 14,    // "file"
    eCOMTypeData = 15,    // "data"
    eCOMTypeGRef = 16,    // "gref"
    eCOMTypeGRefTab = 17, // "grft"
    eCOMTypeMessage = 18, // "zmsg"
    eCOMTypeSRef = 19,    // "sref"
};

// Value kinds, as bits.
enum CCOMFormat : uint32_t {
    eCOMFormatBool = 1,
    eCOMFormatChar = 2,
    eCOMFormatInt = 4,
    eCOMFormatFloat = 8,
    eCOMFormatPointer = 32,  // accepted by "p"; no setter passes it
};

struct CCOMTypeCast {
    uint32_t m_lCode;        // the code's bytes, read backward from the fourth
    uint32_t m_lCodeLength;
    CCOMType m_eType;
    uint32_t m_lDefaultSize;  // 0: taken from the value (or, for "blk", required)
    uint32_t m_lFormats;      // accepted CCOMFormat bits

    char CodeChar(uint32_t i) const { return static_cast<char>((m_lCode >> (24 - 8 * i)) & 0xFF); }
};

extern const CCOMTypeCast CCOMTypeTable[18];

// One value: its header, then the name bytes, then the data bytes, packed without gaps.
struct __attribute__((packed)) ComValueInfo {
    uint32_t m_lNameLength;  // includes the terminating zero when the name had no explicit length
    const CCOMTypeCast* m_pTypeCast;
    uint32_t m_lDataLength;

    char* Name() { return reinterpret_cast<char*>(this + 1); }
    const char* Name() const { return reinterpret_cast<const char*>(this + 1); }
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1) + m_lNameLength; }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(this + 1) + m_lNameLength; }
};
static_assert(sizeof(ComValueInfo) == 16);

class CSharedCom {
public:
    // Pairs a store with a name.
    class Accessor {
    public:
        Accessor(CSharedCom* store, const char* name) : m_pStore(store), m_pName(name) {}
        template <class T>
        Accessor& operator=(T value)
        {
            m_pStore->SetVal(m_pName, value);
            return *this;
        }
        template <class T>
        int Get(T* destination) const { return m_pStore->GetVal(m_pName, destination); }
        bool Exists() const { return m_pStore->Exists(m_pName, 0); }

    private:
        CSharedCom* m_pStore;
        const char* m_pName;
    };

    CSharedCom() = default;
    virtual ~CSharedCom() = default;
    CSharedCom(const CSharedCom&) = delete;
    CSharedCom& operator=(const CSharedCom&) = delete;

    virtual void Clear() = 0;

    // Typed setters.
    virtual void SetVal(const char* name, bool value, CCOMType type);
    virtual void SetVal(const char* name, char value, CCOMType type);
    virtual void SetVal(const char* name, unsigned value, CCOMType type);
    virtual void SetVal(const char* name, int value, CCOMType type);
    virtual void SetVal(const char* name, float value, CCOMType type);
    // Untyped setters: the type comes from the name.
    virtual void SetVal(const char* name, bool value);
    virtual void SetVal(const char* name, char value);
    virtual void SetVal(const char* name, int value);
    virtual void SetVal(const char* name, float value);

    // Stores a 32-bit word holding the byte length (4 + 4 per ref), then each ref as a 32-bit
    // value in the table's walk order.
    virtual void SetVal(const char* name, const REFTAB* table, CCOMType type);
    virtual void SetVal(const char* name, const char* text, CCOMType type);
    virtual void SetVal(const char* name, const int* values, CCOMType type);
    virtual void SetVal(const char* name, const char* text, uint32_t length, CCOMType type);
    virtual void SetVal(const char* name, const int* values, uint32_t count, CCOMType type);
    virtual void SetVal(const char* name, const float* values, uint32_t count, CCOMType type);
    virtual void SetVal(const char* name, const char* text, uint32_t length);
    virtual void SetVal(const char* name, const int* values, uint32_t count);
    virtual void SetVal(const char* name, const float* values, uint32_t count);
    virtual void SetVal(const char* name, const char* text);
    virtual void SetVal(const char* name, const int* values);
    virtual void SetVal(const char* name, const float* values);

    // Getters into a value; 0 when absent (the destination is left as it was).
    virtual int GetVal(const char* name, bool* destination);
    virtual int GetVal(const char* name, char* destination, uint32_t destinationSize = 1);
    virtual int GetVal(const char* name, int* destination, uint32_t destinationSize = sizeof(int));
    virtual int GetVal(const char* name, float* destination, uint32_t destinationSize = sizeof(float));

    Accessor Get(const char* name) { return Accessor(this, name); }
    Accessor operator[](const char* name) { return Accessor(this, name); }

    // The stored data (for a "p" value, the pointer itself) into a pointer variable.
    virtual int GetVal(const char* name, bool** destination);
    virtual int GetVal(const char* name, char** destination);
    virtual int GetVal(const char* name, int** destination);
    virtual int GetVal(const char* name, float** destination);

    // The text stored under the name, or null.
    virtual const char* GetVal(const char* name);
    virtual void* GetValPtr(const char* name, CCOMFormat format);

    virtual void RemoveVal(const char* name, uint32_t nameLength) = 0;
    virtual bool Exists(const char* name, uint32_t nameLength) = 0;
    virtual uint32_t GetDataLen(const char* name);

    // A "blk" value under a name of explicit length, and its reader (returns the data length,
    // copies at most destinationSize bytes; 0 when absent).
    virtual void SetVal(const char* name, uint32_t nameLength, const void* data, uint32_t dataLength);
    virtual uint32_t GetVal(void* destination, uint32_t destinationSize, const char* name, uint32_t nameLength);

    virtual void AddValOfType(const char* name, uint32_t nameLength, const CCOMTypeCast* typeCast,
                              uint32_t dataLength, const void* data) = 0;
    virtual ComValueInfo* GetpVal(const char* name, uint32_t nameLength) = 0;

    void AddVal(const char* name, CCOMFormat format, const void* data, uint32_t length);
    void AddValOfType(const char* name, CCOMFormat format, CCOMType type, const void* data, uint32_t length);
    void AddValOfType(const char* name, uint32_t nameLength, CCOMType type, uint32_t dataLength, const void* data);
    int GetVal(void* destination, uint32_t destinationSize, const char* name, CCOMFormat format);
    static const CCOMTypeCast* GetTypeCast(CCOMType type);
    // The row whose code is the longest prefix of the name; null when none is.
    static const CCOMTypeCast* GetTypeCast(const char* name);
    // Case-insensitive (ASCII) match over exactly `length` bytes (0: the text length + 1).
    static bool SameName(const char* name, uint32_t length, const ComValueInfo* record);
    static uint32_t NameLength(const char* name, uint32_t length);

private:
    // `value` is the value itself for single values (a 32-bit word) and the address of the
    // text or array otherwise.
    void Store(const char* name, CCOMFormat format, const CCOMTypeCast* cast, const void* value, uint32_t length,
               bool singleValue);
    void SetWord(const char* name, CCOMFormat format, const CCOMTypeCast* cast, uint32_t word);
    const ComValueInfo* Checked(const char* name, CCOMFormat format);
};
