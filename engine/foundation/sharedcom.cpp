/*
 * Keeps named, typed values and converts between them and C++ variables. A value's type is either
 * given or read from the start of its name, and CCOMTypeTable says how long such a value is and
 * which value kinds it takes. Nearly all setters pass through Store, which settles the type, kind
 * and length before AddValOfType receives the bytes. Getters find the record by name, and most
 * check the kind through Checked. An absent name gives 0 or null, while a wrong kind ends in
 * ZFatalTrap.
 */
#include "engine/foundation/sharedcom.h"

#include "engine/foundation/fataltrap.h"

#include <cstring>

namespace {

// The code's characters from the top byte down, zero after its end.
constexpr uint32_t Code(const char* s)
{
    uint32_t v = 0;
    bool end = false;
    for (int i = 0; i < 4; ++i) {
        v <<= 8;
        // Once the end is met, s is not read again and the rest stays zero: "v3" becomes
        // 0x76330000.
        if (!end && s[i])
            v |= static_cast<uint8_t>(s[i]);
        else
            end = true;
    }
    return v;
}

constexpr uint32_t kB = eCOMFormatBool;
constexpr uint32_t kC = eCOMFormatChar;
constexpr uint32_t kI = eCOMFormatInt;
constexpr uint32_t kF = eCOMFormatFloat;
constexpr uint32_t kP = eCOMFormatPointer;

// Folds A to Z alone, whatever the locale; other bytes compare as they are.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// Each row holds the code, its length, the type, the default size in bytes and the accepted value
// kinds. A default size of 0 means that Store must get the length from the caller or from the
// value itself. Row order does not matter to the lookup by name, because the longest code wins.
const CCOMTypeCast CCOMTypeTable[18] = {
    {Code("b"), 1, eCOMTypeBool, 4, kB},
    {Code("c"), 1, eCOMTypeChar, 4, kC},
    {Code("l"), 1, eCOMTypeLong, 4, kI},
    {Code("f"), 1, eCOMTypeFloat, 4, kF},
    {Code("r"), 1, eCOMTypeRef, 4, kI},
    {Code("p"), 1, eCOMTypePointer, sizeof(void*), kC | kI | kF | kP},
    {Code("v3"), 2, eCOMTypeVec3, 12, kF},
    {Code("fv3"), 3, eCOMTypeFVec3, 12, kF},
    {Code("m33"), 3, eCOMTypeMat33, 36, kF},
    {Code("fm33"), 4, eCOMTypeFMat33, 36, kF},
    {Code("str"), 3, eCOMTypeString, 0, kC},
    {Code("blk"), 3, eCOMTypeBlock, 0, kC},
    {Code("file"), 4, eCOMTypeFile, 0, kC},
    {Code("data"), 4, eCOMTypeData, 0, kI},
    {Code("gref"), 4, eCOMTypeGRef, 4, kI},
    {Code("grft"), 4, eCOMTypeGRefTab, 0, kI},
    {Code("zmsg"), 4, eCOMTypeMessage, 2, kI},
    {Code("sref"), 4, eCOMTypeSRef, 4, kI},
};

// An unknown type ends in ZFatalTrap, whereas the lookup by name below answers null.
const CCOMTypeCast* CSharedCom::GetTypeCast(CCOMType type)
{
    for (const CCOMTypeCast& row : CCOMTypeTable)
        if (row.m_eType == type)
            return &row;
    ZFatalTrap("named values: unknown type %u", static_cast<unsigned>(type));
}

// Finds the longest code that starts the name: "fv3Pos" matches both "f" and "fv3" and gets "fv3",
// while "speed" matches none and gives null. Any name that happens to start with a code gets that
// type, so "force" is a float. The name is not case-folded here, although SameName ignores case.
const CCOMTypeCast* CSharedCom::GetTypeCast(const char* name)
{
    const CCOMTypeCast* best = nullptr;
    for (const CCOMTypeCast& row : CCOMTypeTable) {
        uint32_t i = 0;
        // A short name stops the loop at its terminator, which equals no code character.
        while (i < row.m_lCodeLength && name[i] == row.CodeChar(i))
            ++i;
        if (i == row.m_lCodeLength && (!best || row.m_lCodeLength > best->m_lCodeLength))
            best = &row;
    }
    return best;
}

// Length 0 means a zero-terminated name, and the terminator is counted: "abc" gives 4. A caller
// that passes a length must count it too, or the name will not match one stored as text.
uint32_t CSharedCom::NameLength(const char* name, uint32_t length)
{
    return length ? length : static_cast<uint32_t>(std::strlen(name) + 1);
}

bool CSharedCom::SameName(const char* name, uint32_t length, const ComValueInfo* record)
{
    uint32_t n = NameLength(name, length);
    if (record->m_lNameLength != n)
        return false;
    const char* stored = record->Name();
    for (uint32_t i = 0; i < n; ++i)
        if (FoldAscii(stored[i]) != FoldAscii(name[i]))
            return false;
    return true;
}

// With singleValue set, value points to one 32-bit word; otherwise it points to the data, except
// that for a "p" type the address itself is what gets stored.
void CSharedCom::Store(const char* name, CCOMFormat format, const CCOMTypeCast* cast, const void* value,
                       uint32_t length, bool singleValue)
{
    // The cast is null when the type was sought by name and no code starts that name.
    if (!cast)
        ZFatalTrap("named values: %s has no type", name);
    // This stops, for example, an int being stored under "fSpeed", whose type takes floats alone.
    if (!(cast->m_lFormats & format))
        ZFatalTrap("named values: %s does not take value kind %u", name, static_cast<unsigned>(format));
    uint32_t word = 0;
    if (singleValue)
        std::memcpy(&word, value, sizeof word);

    // The caller's length comes first, then the type's default size, then a length found in the
    // value. An explicit 0 therefore counts as no length.
    uint32_t dataLength = length;
    if (!dataLength)
        dataLength = cast->m_lDefaultSize;
    if (!dataLength) {
        switch (cast->m_eType) {
        case eCOMTypeString:
        case eCOMTypeFile:
            // The terminator is included. Text held in a single word is searched no further than
            // its four bytes; if none is zero the length is 5, and the zero-filled buffer below
            // supplies the terminator.
            dataLength = static_cast<uint32_t>(
                (singleValue ? strnlen(reinterpret_cast<const char*>(&word), sizeof word)
                             : std::strlen(static_cast<const char*>(value))) + 1);
            break;
        case eCOMTypeData:
        case eCOMTypeGRefTab:
            // These types begin with their own length in bytes, that word included: the ints {12,
            // a, b} are stored as 12 bytes. As a single value the word is both length and content,
            // so 16 gives the word and 12 zero bytes.
            if (singleValue)
                dataLength = word;
            else
                std::memcpy(&dataLength, value, sizeof dataLength);
            break;
        default:
            ZFatalTrap("named values: %s needs an explicit length", name);
        }
    }

    uint32_t nameLength = NameLength(name, 0);
    if (singleValue || cast->m_eType == eCOMTypePointer) {
        // A single value is one 32-bit word, and a "p" value is the pointer itself: the data
        // is that word or pointer, zero-extended to the data length.
        uint8_t bytes[64] = {};
        uintptr_t pointer = reinterpret_cast<uintptr_t>(value);
        const void* source = singleValue ? static_cast<const void*>(&word) : static_cast<const void*>(&pointer);
        size_t sourceSize = singleValue ? sizeof word : sizeof pointer;
        // The check must come before the copy, since dataLength may come from the value itself.
        if (dataLength > sizeof bytes)
            ZFatalTrap("named values: %s is %u bytes long, a single value at most %zu", name, dataLength, sizeof bytes);
        // Shorter types keep just the first bytes of the word, longer ones are padded with zeros:
        // the single float 1 under "v3Dir" becomes (1, 0, 0).
        std::memcpy(bytes, source, sourceSize < dataLength ? sourceSize : dataLength);
        AddValOfType(name, nameLength, cast, dataLength, bytes);
        return;
    }
    AddValOfType(name, nameLength, cast, dataLength, value);
}

// Length 0 lets Store take the size from the type, so a word can fill a type of another size.
void CSharedCom::SetWord(const char* name, CCOMFormat format, const CCOMTypeCast* cast, uint32_t word)
{
    Store(name, format, cast, &word, 0, true);
}

void CSharedCom::SetVal(const char* name, bool value, CCOMType type)
{
    SetWord(name, eCOMFormatBool, GetTypeCast(type), value ? 1u : 0u);
}

void CSharedCom::SetVal(const char* name, char value, CCOMType type)
{
    // The char is widened through a signed int, so a negative char fills the upper bytes with
    // ones.
    SetWord(name, eCOMFormatChar, GetTypeCast(type), static_cast<uint32_t>(static_cast<int32_t>(value)));
}

void CSharedCom::SetVal(const char* name, unsigned value, CCOMType type)
{
    SetWord(name, eCOMFormatInt, GetTypeCast(type), value);
}

void CSharedCom::SetVal(const char* name, int value, CCOMType type)
{
    SetWord(name, eCOMFormatInt, GetTypeCast(type), static_cast<uint32_t>(value));
}

void CSharedCom::SetVal(const char* name, float value, CCOMType type)
{
    uint32_t word;
    // The bits are copied, not converted: 1.0f travels as 0x3F800000.
    std::memcpy(&word, &value, sizeof word);
    SetWord(name, eCOMFormatFloat, GetTypeCast(type), word);
}

// This and the other setters without a type argument rely on the name's leading code; a name
// without one is trapped in Store.
void CSharedCom::SetVal(const char* name, bool value)
{
    SetWord(name, eCOMFormatBool, GetTypeCast(name), value ? 1u : 0u);
}

void CSharedCom::SetVal(const char* name, char value)
{
    SetWord(name, eCOMFormatChar, GetTypeCast(name), static_cast<uint32_t>(static_cast<int32_t>(value)));
}

void CSharedCom::SetVal(const char* name, int value)
{
    SetWord(name, eCOMFormatInt, GetTypeCast(name), static_cast<uint32_t>(value));
}

void CSharedCom::SetVal(const char* name, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    SetWord(name, eCOMFormatFloat, GetTypeCast(name), word);
}

void CSharedCom::SetVal(const char* name, const char* text, CCOMType type)
{
    // Only string and file types measure the text. A type with a default size copies that many
    // bytes, so the text must hold them, and a block needs the overload with a length.
    Store(name, eCOMFormatChar, GetTypeCast(type), text, 0, false);
}

void CSharedCom::SetVal(const char* name, const int* values, CCOMType type)
{
    // With no count, the type decides how many ints are read; the self-sized types take it from
    // the first one.
    Store(name, eCOMFormatInt, GetTypeCast(type), values, 0, false);
}

void CSharedCom::SetVal(const char* name, const char* text, uint32_t length, CCOMType type)
{
    Store(name, eCOMFormatChar, GetTypeCast(type), text, length, false);
}

void CSharedCom::SetVal(const char* name, const int* values, uint32_t count, CCOMType type)
{
    // count is in elements and becomes bytes here; a count of 0 falls back to the type's own
    // length.
    Store(name, eCOMFormatInt, GetTypeCast(type), values, count * 4, false);
}

void CSharedCom::SetVal(const char* name, const float* values, uint32_t count, CCOMType type)
{
    Store(name, eCOMFormatFloat, GetTypeCast(type), values, count * 4, false);
}

void CSharedCom::SetVal(const char* name, const char* text, uint32_t length)
{
    Store(name, eCOMFormatChar, GetTypeCast(name), text, length, false);
}

void CSharedCom::SetVal(const char* name, const int* values, uint32_t count)
{
    Store(name, eCOMFormatInt, GetTypeCast(name), values, count * 4, false);
}

void CSharedCom::SetVal(const char* name, const float* values, uint32_t count)
{
    Store(name, eCOMFormatFloat, GetTypeCast(name), values, count * 4, false);
}

void CSharedCom::SetVal(const char* name, const char* text)
{
    Store(name, eCOMFormatChar, GetTypeCast(name), text, 0, false);
}

void CSharedCom::SetVal(const char* name, const int* values)
{
    Store(name, eCOMFormatInt, GetTypeCast(name), values, 0, false);
}

void CSharedCom::SetVal(const char* name, const float* values)
{
    // Suits types of fixed size: "v3Pos" reads three floats, "m33Rot" nine.
    Store(name, eCOMFormatFloat, GetTypeCast(name), values, 0, false);
}

// Separates a missing value, which is normal and gives null, from one read as the wrong kind,
// which is trapped.
const ComValueInfo* CSharedCom::Checked(const char* name, CCOMFormat format)
{
    const ComValueInfo* record = GetpVal(name, 0);
    if (record && !(record->m_pTypeCast->m_lFormats & format))
        ZFatalTrap("named values: %s is not of value kind %u", name, static_cast<unsigned>(format));
    return record;
}

int CSharedCom::GetVal(void* destination, uint32_t destinationSize, const char* name, CCOMFormat format)
{
    const ComValueInfo* record = Checked(name, format);
    if (!record)
        return 0;
    // Copies no more than fits but returns the full stored length, so a result above
    // destinationSize tells the caller that data was cut. If the name is absent the destination is
    // left untouched.
    uint32_t n = record->m_lDataLength < destinationSize ? record->m_lDataLength : destinationSize;
    std::memcpy(destination, record->Data(), n);
    return static_cast<int>(record->m_lDataLength);
}

int CSharedCom::GetVal(const char* name, bool* destination)
{
    const ComValueInfo* record = Checked(name, eCOMFormatBool);
    if (!record)
        return 0;
    // The word starts at zero so that data shorter than four bytes still compares correctly.
    uint32_t word = 0;
    std::memcpy(&word, record->Data(), record->m_lDataLength < 4 ? record->m_lDataLength : 4);
    *destination = word != 0;
    return static_cast<int>(record->m_lDataLength);
}

// destinationSize is in bytes here and in the int and float forms, unlike the element counts of
// the setters. Cut text gets no terminator: "abcdef" read into 4 bytes leaves "abcd" and returns
// 7.
int CSharedCom::GetVal(const char* name, char* destination, uint32_t destinationSize)
{
    return GetVal(destination, destinationSize, name, eCOMFormatChar);
}

int CSharedCom::GetVal(const char* name, int* destination, uint32_t destinationSize)
{
    return GetVal(destination, destinationSize, name, eCOMFormatInt);
}

int CSharedCom::GetVal(const char* name, float* destination, uint32_t destinationSize)
{
    return GetVal(destination, destinationSize, name, eCOMFormatFloat);
}

int CSharedCom::GetVal(const char* name, bool** destination)
{
    return GetVal(destination, sizeof *destination, name, eCOMFormatBool);
}

// Reads a stored address back into the caller's pointer, as for "p" values. What it points to is
// not copied, so it must still exist when used.
int CSharedCom::GetVal(const char* name, char** destination)
{
    return GetVal(destination, sizeof *destination, name, eCOMFormatChar);
}

int CSharedCom::GetVal(const char* name, int** destination)
{
    return GetVal(destination, sizeof *destination, name, eCOMFormatInt);
}

int CSharedCom::GetVal(const char* name, float** destination)
{
    return GetVal(destination, sizeof *destination, name, eCOMFormatFloat);
}

// Returns the record's own bytes, not a copy, without checking the kind; they read as text only if
// text was stored.
const char* CSharedCom::GetVal(const char* name)
{
    ComValueInfo* record = GetpVal(name, 0);
    return record ? reinterpret_cast<const char*>(record->Data()) : nullptr;
}

// The pointer leads into the record, so writing through it changes the stored value; writes must
// stay within GetDataLen bytes.
void* CSharedCom::GetValPtr(const char* name, CCOMFormat format)
{
    const ComValueInfo* record = Checked(name, format);
    return record ? const_cast<uint8_t*>(record->Data()) : nullptr;
}

// Counts the terminator of stored text; 0 is also the answer for an absent name.
uint32_t CSharedCom::GetDataLen(const char* name)
{
    ComValueInfo* record = GetpVal(name, 0);
    return record ? record->m_lDataLength : 0;
}

// Stores a block whatever code the name starts with, and skips Store, so a dataLength of 0 is
// passed on as it is.
void CSharedCom::SetVal(const char* name, uint32_t nameLength, const void* data, uint32_t dataLength)
{
    AddValOfType(name, nameLength, GetTypeCast(eCOMTypeBlock), dataLength, data);
}

// The counterpart for names with an explicit length: no kind is checked, and the full stored
// length is returned even when the copy is cut.
uint32_t CSharedCom::GetVal(void* destination, uint32_t destinationSize, const char* name, uint32_t nameLength)
{
    ComValueInfo* record = GetpVal(name, nameLength);
    if (!record)
        return 0;
    uint32_t n = record->m_lDataLength < destinationSize ? record->m_lDataLength : destinationSize;
    std::memcpy(destination, record->Data(), n);
    return record->m_lDataLength;
}

// Takes the type from the name and leaves a length of 0 to Store's rules; the form below differs
// in naming the type.
void CSharedCom::AddVal(const char* name, CCOMFormat format, const void* data, uint32_t length)
{
    Store(name, format, GetTypeCast(name), data, length, false);
}

void CSharedCom::AddValOfType(const char* name, CCOMFormat format, CCOMType type, const void* data, uint32_t length)
{
    Store(name, format, GetTypeCast(type), data, length, false);
}

// Goes past Store: no kind check, no derived length, and for a pointer type data must point to the
// pointer's bytes rather than be the pointer.
void CSharedCom::AddValOfType(const char* name, uint32_t nameLength, CCOMType type, uint32_t dataLength,
                              const void* data)
{
    AddValOfType(name, nameLength, GetTypeCast(type), dataLength, data);
}
