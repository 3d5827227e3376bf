/*
 * Moves typed values to and from a binary stream, with the sequence of exchange calls as the only
 * schema. The writer emits a header at construction, gathers names and texts while items are
 * exchanged, and finishes the control stream in End, once the tables are complete. The reader
 * loads those tables in its constructor, then either repeats the writer's calls in the same order
 * or, for a tagged stream, walks the items with Visit. The type bits decide on both sides which
 * extra bytes surround a value, so a change to a writing method needs the same change in its
 * reading counterpart.
 */
#include "engine/foundation/packed.h"

#include "engine/foundation/dictionarysorted.h"
#include "engine/foundation/fataltrap.h"
#include "engine/foundation/zstring.h"

#include <SDL3/SDL_log.h>

#include <bit>
#include <cstring>

namespace {

// Tags of field types 0 to 16.
const unsigned char s_aHeaderTags[17] = {
    ZPackedStream::TAG_RawData, ZPackedStream::TAG_Char,     ZPackedStream::TAG_Bool,
    ZPackedStream::TAG_Int8,    ZPackedStream::TAG_Int8,     ZPackedStream::TAG_Int16,
    ZPackedStream::TAG_Int16,   ZPackedStream::TAG_Int32,    ZPackedStream::TAG_Int32,
    ZPackedStream::TAG_Float32, ZPackedStream::TAG_Float64,  ZPackedStream::TAG_String,
    ZPackedStream::TAG_Enum,    ZPackedStream::TAG_Bitfield, ZPackedStream::TAG_BeginObject,
    ZPackedStream::TAG_Reference, ZPackedStream::TAG_Container,
};

// Row is the tag's low seven bits, column is 0 for the plain and 1 for the named form: tag 137 is
// 128 + 9, so it picks row 9, column 1. The rows depend on the numeric values in ETag and have to
// move with them.
const char* const s_apTagNames[16][2] = {
    {"ZPackedStream::TAG_UNKNOWN", "ZPackedStream::TAG_UNKNOWN"},
    {"ZPackedStream::TAG_Array", "ZPackedStream::TAG_NamedArray"},
    {"ZPackedStream::TAG_BeginObject", "ZPackedStream::TAG_BeginNamedObject"},
    {"ZPackedStream::TAG_Reference", "ZPackedStream::TAG_NamedReference"},
    {"ZPackedStream::TAG_Container", "ZPackedStream::TAG_NamedContainer"},
    {"ZPackedStream::TAG_Char", "ZPackedStream::TAG_NamedChar"},
    {"ZPackedStream::TAG_Bool", "ZPackedStream::TAG_NamedBool"},
    {"ZPackedStream::TAG_Int8", "ZPackedStream::TAG_NamedInt8"},
    {"ZPackedStream::TAG_Int16", "ZPackedStream::TAG_NamedInt16"},
    {"ZPackedStream::TAG_Int32", "ZPackedStream::TAG_NamedInt32"},
    {"ZPackedStream::TAG_Float32", "ZPackedStream::TAG_NamedFloat32"},
    {"ZPackedStream::TAG_Float64", "ZPackedStream::TAG_NamedFloat64"},
    {"ZPackedStream::TAG_String", "ZPackedStream::TAG_NamedString"},
    {"ZPackedStream::TAG_RawData", "ZPackedStream::TAG_NamedRawData"},
    {"ZPackedStream::TAG_UNKNOWN", "ZPackedStream::TAG_UNKNOWN"},
    {"ZPackedStream::TAG_Bitfield", "ZPackedStream::TAG_NamedBitfield"},
};

// Stands in for a text that could not be read, so exchanged pointers are not null after a fault.
// It has static storage and, unlike the other texts handed out, outlives the reader.
const char s_EmptyText[1] = "";

// An enumeration value of 1, 2 or 4 bytes, sign-extended.
int LoadEnumValue(const void* value, unsigned size)
{
    switch (size) {
    case 1: return *static_cast<const signed char*>(value);
    // memcpy makes no assumption about the alignment or the real type behind the void pointer.
    case 2: {
        short v;
        std::memcpy(&v, value, 2);
        return v;
    }
    case 4: {
        int v;
        std::memcpy(&v, value, 4);
        return v;
    }
    default: ZFatalTrap("enumeration of %u bytes", size);
    }
}

// Keeps only the low bytes of the 32-bit value, which undoes the sign extension of LoadEnumValue.
// A one-byte -1 is loaded as 0xFFFFFFFF, travels as four bytes and is stored again as 0xFF.
void StoreEnumValue(void* value, unsigned size, unsigned bits)
{
    switch (size) {
    case 1: *static_cast<unsigned char*>(value) = static_cast<unsigned char>(bits); break;
    case 2: {
        unsigned short v = static_cast<unsigned short>(bits);
        std::memcpy(value, &v, 2);
        break;
    }
    case 4: std::memcpy(value, &bits, 4); break;
    default: ZFatalTrap("enumeration of %u bytes", size);
    }
}

}  // namespace

constexpr char ZPackedStream::kSignature[14];

const char* ZPackedStream::GetName(unsigned tag)
{
    // The end tags and the skip mark come first because they have no named form and lie outside
    // the name table.
    switch (tag) {
    case TAG_EndArray: return "ZPackedStream::TAG_EndArray";
    case TAG_SkipMark: return "ZPackedStream::TAG_SkipMark";
    case TAG_EndObject: return "ZPackedStream::TAG_EndObject";
    case TAG_EndOfStream: return "ZPackedStream::TAG_EndOfStream";
    default: break;
    }
    // The range test looks at the whole tag, since the mask alone would let larger numbers
    // through: 265 & 0x7F is 9 and would pass for an Int32. A bare 128 leaves 0 here and is
    // unknown too.
    unsigned plain = tag & 0x7F;
    if (tag > 0xFF || plain == 0 || plain > 15) {
        return "ZPackedStream::TAG_UNKNOWN";
    }
    return s_apTagNames[plain][(tag & TAG_Named) ? 1 : 0];
}

// Several field types share one tag, so a tag cannot be turned back into its field type: types 7
// and 8 both give 9. The 0 for a type above 16 is no valid tag, and Visit stops at it.
unsigned char ZPackedStream::GetHeaderTag(unsigned type)
{
    return type <= 16 ? s_aHeaderTags[type] : 0;
}

// The named form is the plain tag with the top bit set, for example 9 | 128 = 137 for type 7.
// Visit relies on that bit to know that a token follows.
unsigned char ZPackedStream::GetNamedHeaderTag(unsigned type)
{
    return type <= 16 ? static_cast<unsigned char>(s_aHeaderTags[type] | TAG_Named) : 0;
}

// Arrays also have a closing tag, but it comes from EndArray and not from a property footer.
unsigned char ZPackedStream::GetFooterTag(unsigned type)
{
    return type == ISerializerStream::PROPERTY_OBJECT ? TAG_EndObject : 0;
}

// ---------------------------------------------------------------------------------------------
// Writer

ZPackedOutput::ZPackedOutput(IOutputStream& control, IOutputStream* data, EType type, EContent content,
                             bool reverseBytes)
    : m_Control(control, reverseBytes)
{
    m_eType = type;
    m_eContent = content;
    // Both branches leave an owned stream in m_pData, so the rest of the class writes without
    // asking where the data goes. m_pMemory is a second pointer to the same object, kept for the
    // copy in End, and must not be deleted separately.
    if (data) {
        m_pData = new ZOutputStream(*data, reverseBytes);
        m_pMemory = nullptr;
    } else {
        m_pMemory = new ZMemoryOutputStream;
        m_pMemory->m_bReverse = reverseBytes ? 1 : 0;
        m_pData = m_pMemory;
    }
    // The signature's 14 bytes include the terminating NUL. The flag after it is a single byte and
    // reads the same in either byte order, which lets the reader set its order before the first
    // 4-byte number.
    m_Control.WriteRaw(ZPackedStream::kSignature, sizeof ZPackedStream::kSignature);
    unsigned char flag = reverseBytes ? 1 : 0;
    m_Control.WriteRaw(reinterpret_cast<const char*>(&flag), 1);
    unsigned word = m_eType;
    m_Control.WriteNumber(&word, 4);
    word = m_eContent;
    m_Control.WriteNumber(&word, 4);
    m_pNames = new ZFastDictionary;
    // Both dictionaries are used through the same interface and saved with SaveAsTokenTable, so
    // the choice made here does not matter to WriteText or End.
    if (m_eContent == CONTENT_SAVEGAME) {
        m_pStrings = new ZDictionary_Serializerlib;
    } else {
        m_pStrings = new ZFastDictionary_Serializerlib;
    }
}

// Writes no trailer of its own: tables, object count and in-memory data reach the control stream
// only through End. Destroying a one-stream writer without calling End loses its items.
ZPackedOutput::~ZPackedOutput()
{
    delete m_pStrings;
    delete m_pData;   // a ZOutputStream flushes into the data target first
    delete m_pNames;
    m_Control.FlushBuffer();
}

void ZPackedOutput::WriteByte(unsigned char byte)
{
    m_pData->WriteRaw(reinterpret_cast<const char*>(&byte), 1);
}

// A null text is stored like an empty one, so the difference between the two does not survive a
// round trip.
void ZPackedOutput::WriteText(const char* text)
{
    // Only the index goes into the data here. The text itself stays in m_pStrings until End saves
    // the table.
    if (Has(TYPE_STRINGTABLE)) {
        int index = m_pStrings->GetToken(text ? text : "");
        m_pData->WriteNumber(&index, 4);
        return;
    }
    unsigned length = text ? static_cast<unsigned>(std::strlen(text)) : 0;
    m_pData->WriteNumber(&length, 4);
    if (length) {
        m_pData->WriteRaw(text, length);
    }
}

// A value without an enumerator name is written under the empty name (it loads as 0).
void ZPackedOutput::WriteEnumeratorName(const char* name)
{
    WriteText(name ? name : "");
}

// Returning Void when names are off keeps unused names out of the dictionary, and it also makes
// the header methods leave out the token.
ZToken ZPackedOutput::GetToken(const char* name)
{
    if (!Has(TYPE_NAMES)) {
        return ZToken::Void;
    }
    return m_pNames->GetToken(name ? name : "");
}

// Writes what precedes a value: an optional tag byte, then an optional 4-byte token. An int of
// type 7 takes 1 + 4 + 4 = 9 bytes with tags and names, and just its own 4 bytes with neither.
void ZPackedOutput::ExchangeHeader(ZToken token, EPropertyType type)
{
    bool named = Has(TYPE_NAMES) && token != ZToken::Void;
    if (Has(TYPE_TAGS)) {
        WriteByte(named ? ZPackedStream::GetNamedHeaderTag(type) : ZPackedStream::GetHeaderTag(type));
    }
    if (named) {
        int value = token;
        m_pData->WriteNumber(&value, 4);
    }
}

void ZPackedOutput::ExchangeFooter(EPropertyType type)
{
    if (Has(TYPE_TAGS) && type == PROPERTY_OBJECT) {
        WriteByte(ZPackedStream::TAG_EndObject);
    }
}

// Unlike a container's count, an array's count is stored only along with tags. In an untagged
// stream the reading side has to know the number of elements by itself.
void ZPackedOutput::BeginArray(ZToken token, unsigned count)
{
    bool named = Has(TYPE_NAMES) && token != ZToken::Void;
    if (Has(TYPE_TAGS)) {
        WriteByte(named ? ZPackedStream::TAG_Array | ZPackedStream::TAG_Named : ZPackedStream::TAG_Array);
    }
    if (named) {
        int value = token;
        m_pData->WriteNumber(&value, 4);
    }
    if (Has(TYPE_TAGS)) {
        m_pData->WriteNumber(&count, 4);
    }
}

void ZPackedOutput::EndArray()
{
    if (Has(TYPE_TAGS)) {
        WriteByte(ZPackedStream::TAG_EndArray);
    }
}

void ZPackedOutput::Skip()
{
    if (Has(TYPE_TAGS)) {
        WriteByte(ZPackedStream::TAG_SkipMark);
    }
}

void ZPackedOutput::ExchangeContainer(ZToken token, unsigned& count)
{
    // The count is written whatever the type bits say, because the reader takes it from the stream
    // to learn how many elements follow.
    ExchangeHeader(token, PROPERTY_CONTAINER);
    m_pData->WriteNumber(&count, 4);
}

void ZPackedOutput::ExchangeRaw(ZToken token, void* data, unsigned size)
{
    ExchangeHeader(token, PROPERTY_RAW);
    // The size is stored only in tagged streams, where Visit needs it to get past a block of
    // unknown length. The bytes themselves are written unchanged, with no reversal.
    if (Has(TYPE_TAGS)) {
        m_pData->WriteNumber(&size, 4);
    }
    m_pData->WriteRaw(static_cast<const char*>(data), size);
}

void ZPackedOutput::ExchangeData(bool& value)
{
    // Written as an explicit 1 or 0, so the stored form does not depend on how the platform
    // represents a bool.
    WriteByte(value ? 1 : 0);
}

void ZPackedOutput::ExchangeData(int& value) { m_pData->WriteNumber(&value, 4); }
void ZPackedOutput::ExchangeData(unsigned int& value) { m_pData->WriteNumber(&value, 4); }
void ZPackedOutput::ExchangeData(short& value) { m_pData->WriteNumber(&value, 2); }
void ZPackedOutput::ExchangeData(unsigned short& value) { m_pData->WriteNumber(&value, 2); }
void ZPackedOutput::ExchangeData(char& value) { m_pData->WriteRaw(&value, 1); }
void ZPackedOutput::ExchangeData(unsigned char& value) { WriteByte(value); }
void ZPackedOutput::ExchangeData(float& value) { m_pData->WriteNumber(&value, 4); }
void ZPackedOutput::ExchangeData(double& value) { m_pData->WriteNumber(&value, 8); }

// A text goes to the string table when the stream has one; without it, it is written as its
// length and bytes, as a zstring is: an index that no stored table resolves would lose it.
void ZPackedOutput::ExchangeData(const char*& value)
{
    WriteText(value);
}

void ZPackedOutput::ExchangeData(zstring& value)
{
    if (Has(TYPE_STRINGTABLE)) {
        WriteText(value.c_str());
        return;
    }
    // The stored length comes from the string itself and not from a search for a NUL, and the
    // reader rebuilds the string with that same length.
    unsigned length = static_cast<unsigned>(value.length());
    m_pData->WriteNumber(&length, 4);
    m_pData->WriteRaw(value.data(), length);
}

void ZPackedOutput::ExchangeData(void* value, const ZEnumInfo& info)
{
    int number = LoadEnumValue(value, info.m_lSize);
    if (Has(TYPE_ENUMNAMES)) {
        WriteEnumeratorName(info.FindItem(static_cast<unsigned>(number)));
    } else {
        m_pData->WriteNumber(&number, 4);
    }
}

void ZPackedOutput::ExchangeData(ZBitfieldBase& value, const ZEnumInfo& info)
{
    unsigned bits = value.m_lBits;
    // Without enumerator names the whole mask goes out as one number, including bits that have no
    // name.
    if (!Has(TYPE_ENUMNAMES)) {
        m_pData->WriteNumber(&bits, 4);
        return;
    }
    // One name follows per set bit, lowest first: bits 0x0A give a count of 2, then the names for
    // 2 and 8. The count cannot exceed 32, which is the bound the reader checks.
    unsigned count = static_cast<unsigned>(std::popcount(bits));
    m_pData->WriteNumber(&count, 4);
    for (unsigned bit = 0; bit < 32; ++bit) {
        if (bits & (1u << bit)) {
            WriteEnumeratorName(info.FindItem(1u << bit));
        }
    }
}

void ZPackedOutput::ExchangeData(ZSerializable& value)
{
    // Counted before the object's own exchange runs, so nested objects that pass through here add
    // to the same total. End stores it for the reader's constructor.
    ++m_lObjectCount;
    _ExchangeObject(value);
}

// Completes the stream in the order in which the reader's constructor consumes it: names, string
// table, object count, then data. Items exchanged after this call would miss the tables and the
// memory copy.
void ZPackedOutput::End()
{
    // The end tag belongs to the data, so it must be written before the memory stream is copied
    // below.
    if (Has(TYPE_TAGS)) {
        WriteByte(ZPackedStream::TAG_EndOfStream);
    }
    if (Has(TYPE_NAMES)) {
        ZPackedDictionary_Serializerlib names(*m_pNames);
        names.Save(m_Control);
    }
    if (Has(TYPE_STRINGTABLE)) {
        m_pStrings->SaveAsTokenTable(m_Control);
    }
    m_Control.WriteNumber(&m_lObjectCount, 4);
    if (m_pMemory) {
        m_pMemory->CopyTo(m_Control);
    }
    ISerializerStream::End();
}

// ---------------------------------------------------------------------------------------------
// Reader

ZPackedInput::ZPackedInput(ZInputStreamBase& control, ZInputStreamBase* data)
    : m_pControl(&control), m_pData(data ? data : &control)
{
    char signature[sizeof ZPackedStream::kSignature];
    unsigned char flag = 0;
    unsigned type = 0;
    unsigned content = 0;
    // Signature and flag are read raw, before any number, because the byte order is not known yet.
    if (control.ReadRaw(signature, sizeof signature) != sizeof signature ||
        std::memcmp(signature, ZPackedStream::kSignature, sizeof signature) != 0) {
        Fail("not a packed stream");
        return;
    }
    if (control.ReadRaw(reinterpret_cast<char*>(&flag), 1) != 1) {
        Fail("header cut short");
        return;
    }
    // Both streams get the stored order before the next ReadNumber. When no separate data stream
    // was given, the two pointers are the same and the second assignment changes nothing.
    m_bReverse = flag != 0 ? 1 : 0;
    m_pControl->m_bReverse = m_bReverse;
    m_pData->m_bReverse = m_bReverse;
    if (!control.ReadNumber(&type, 4) || !control.ReadNumber(&content, 4)) {
        Fail("header cut short");
        return;
    }
    // Kinds are 0 to 31; a larger one would pick the properties of its low bits while the
    // readers' checks, which ask for the exact kind, pass it by.
    if (content > 31) {
        Fail("content kind out of range");
        return;
    }
    m_eType = EType(type);
    m_eContent = EContent(content);
    // Each table is present only if its type bit is set, and the load order has to match End of
    // the writer. In a one-stream file the data begins right after the object count, so these
    // reads also position the stream on the first item.
    if (Has(TYPE_NAMES) && !m_Names.Load(control)) {
        Fail("names dictionary unreadable");
        return;
    }
    if (Has(TYPE_STRINGTABLE) && !m_Strings.Load(control)) {
        Fail("string table unreadable");
        return;
    }
    if (!control.ReadNumber(&m_lObjectCount, 4)) {
        Fail("header cut short");
        return;
    }
    // The stated count sizes the post-process list, but only up to a bound: the list grows
    // when a stream really holds more deferred objects.
    ReservePostProcess(m_lObjectCount < 4096 ? m_lObjectCount : 4096);
    m_bReaderEnded = 0;
}

// Ends the life of the texts handed out as const char*, both those in the owned list and those in
// the string table. Whoever needs one longer must copy it first.
ZPackedInput::~ZPackedInput()
{
    delete[] m_pVisitText;
    while (SOwnedText* owned = m_pOwnedTexts) {
        m_pOwnedTexts = owned->m_pNext;
        delete[] owned->m_pText;
        delete owned;
    }
}

// Only the first fault is logged, since later ones are mostly its consequences. The flag is not
// cleared again, and a stream already marked through MarkFailed logs nothing here.
void ZPackedInput::Fail(const char* what)
{
    if (!m_bFailed) {
        SDL_Log("serializer: packed stream damaged: %s", what);
    }
    m_bFailed = 1;
}

// Fills the destination in every case, so callers may use it without testing the result. If 4
// bytes are asked for and 1 arrives, that byte stays and the other 3 become zero; once the stream
// has failed, all 4 are zero.
bool ZPackedInput::ReadBytes(void* dst, unsigned n)
{
    if (n == 0) {
        return !m_bFailed;
    }
    unsigned got = m_bFailed ? 0 : m_pData->ReadRaw(static_cast<char*>(dst), n);
    if (got != n) {
        std::memset(static_cast<char*>(dst) + got, 0, n - got);
        Fail("data cut short");
        return false;
    }
    return true;
}

bool ZPackedInput::ReadNumber(void* dst, unsigned size)
{
    // A number that is cut short is cleared as a whole, so no half-read value is delivered.
    if (m_bFailed || !m_pData->ReadNumber(dst, size)) {
        std::memset(dst, 0, size);
        Fail("data cut short");
        return false;
    }
    return true;
}

unsigned char ZPackedInput::ReadByte()
{
    unsigned char byte = 0;
    ReadBytes(&byte, 1);
    return byte;
}

// Returns 0 on failure, which is also a valid value. Callers for whom the difference matters test
// m_bFailed afterwards.
unsigned ZPackedInput::ReadUnsigned()
{
    unsigned value = 0;
    ReadNumber(&value, 4);
    return value;
}

const char* ZPackedInput::TableText(unsigned index)
{
    if (m_bFailed) {
        return nullptr;
    }
    const char* text = m_Strings.GetText(static_cast<int>(index));
    // An index above 0x7FFFFFFF becomes negative in the cast to int, so it is refused whatever the
    // lookup returned.
    if (!text || index > 0x7FFFFFFF) {
        Fail("text index outside the string table");
        return nullptr;
    }
    return text;
}

// The caller owns the returned block and frees it with delete[]. The length is left as stored even
// when the result is null, so it means something only together with a text.
char* ZPackedInput::ReadCountedText(unsigned& length)
{
    length = ReadUnsigned();
    if (m_bFailed) {
        return nullptr;
    }
    char* text = ByteStreamReadBlock(*m_pData, length);
    if (!text) {
        Fail("text cut short");
    }
    return text;
}

ZToken ZPackedInput::GetToken(const char* name)
{
    // A null name gives Joker, which CheckName accepts against any stored token.
    if (!name) {
        return ZToken::Joker;
    }
    return m_Names.GetToken(name);
}

// Steps over the tag and token without comparing them; the exchanges rely on being called in the
// writer's order. The token passed in still matters: it must be Void exactly where the writer's
// was, or the 4 token bytes are skipped wrongly and later items shift.
void ZPackedInput::ExchangeHeader(ZToken token, EPropertyType)
{
    if (Has(TYPE_TAGS)) {
        ReadByte();
    }
    if (Has(TYPE_NAMES) && token != ZToken::Void) {
        ReadUnsigned();
    }
}

void ZPackedInput::ExchangeFooter(EPropertyType type)
{
    if (Has(TYPE_TAGS) && type == PROPERTY_OBJECT) {
        ReadByte();
    }
}

void ZPackedInput::BeginArray(ZToken token, unsigned)
{
    // Only the number of bytes consumed counts here, since ExchangeHeader ignores the property
    // type. The stored element count is read just to step past it.
    ExchangeHeader(token, PROPERTY_CONTAINER);
    if (Has(TYPE_TAGS)) {
        ReadUnsigned();
    }
}

void ZPackedInput::EndArray()
{
    if (Has(TYPE_TAGS)) {
        ReadByte();
    }
}

void ZPackedInput::ExchangeContainer(ZToken token, unsigned& count)
{
    ExchangeHeader(token, PROPERTY_CONTAINER);
    // After a fault the count is 0, so a caller looping over the elements does nothing.
    count = ReadUnsigned();
}

void ZPackedInput::ExchangeRaw(ZToken token, void* data, unsigned size)
{
    ExchangeHeader(token, PROPERTY_RAW);
    m_bRawSizeKnown = Has(TYPE_TAGS) ? 1 : 0;
    if (m_bRawSizeKnown) {
        m_lLastRawSize = ReadUnsigned();   // the stored size; the caller's size rules
    }
    // The caller's size decides how many bytes are consumed, so it has to equal the stored one for
    // the next item to start in the right place. LastRawSize lets the caller compare the two
    // afterwards.
    ReadBytes(data, size);
}

bool ZPackedInput::LastRawSize(unsigned& size) const
{
    if (!m_bRawSizeKnown)
        return false;
    size = m_lLastRawSize;
    return true;
}

void ZPackedInput::ExchangeData(bool& value) { value = ReadByte() != 0; }
void ZPackedInput::ExchangeData(int& value) { ReadNumber(&value, 4); }
void ZPackedInput::ExchangeData(unsigned int& value) { ReadNumber(&value, 4); }
void ZPackedInput::ExchangeData(short& value) { ReadNumber(&value, 2); }
void ZPackedInput::ExchangeData(unsigned short& value) { ReadNumber(&value, 2); }
void ZPackedInput::ExchangeData(char& value) { ReadBytes(&value, 1); }
void ZPackedInput::ExchangeData(unsigned char& value) { ReadBytes(&value, 1); }
void ZPackedInput::ExchangeData(float& value) { ReadNumber(&value, 4); }
void ZPackedInput::ExchangeData(double& value) { ReadNumber(&value, 8); }

void ZPackedInput::ExchangeData(const char*& value)
{
    if (Has(TYPE_STRINGTABLE)) {
        const char* text = TableText(ReadUnsigned());
        value = text ? text : s_EmptyText;
        return;
    }
    unsigned length = 0;
    char* text = ReadCountedText(length);
    if (!text) {
        value = s_EmptyText;
        return;
    }
    // The new node goes to the front of the list, which takes over the block. The pointer given to
    // the caller therefore stays valid until the reader is destroyed.
    m_pOwnedTexts = new SOwnedText{m_pOwnedTexts, text};
    value = text;
}

void ZPackedInput::ExchangeData(zstring& value)
{
    if (Has(TYPE_STRINGTABLE)) {
        const char* text = TableText(ReadUnsigned());
        value = text ? text : s_EmptyText;
        return;
    }
    unsigned length = 0;
    char* text = ReadCountedText(length);
    if (!text) {
        value = s_EmptyText;
        return;
    }
    // The text is rebuilt with its stored length, and the block is freed at once instead of
    // joining the owned list.
    value = zstring(text, length);
    delete[] text;
}

void ZPackedInput::ExchangeData(void* value, const ZEnumInfo& info)
{
    unsigned bits = 0;
    // Three stored forms are possible: a number, a string table index, or a counted text. Every
    // path ends in StoreEnumValue, so the target is written even after a fault, with 0 for a name
    // that could not be read.
    if (!Has(TYPE_ENUMNAMES)) {
        bits = ReadUnsigned();
    } else if (Has(TYPE_STRINGTABLE)) {
        const char* name = TableText(ReadUnsigned());
        bits = name ? info.FindItem(name, 0) : 0;
    } else {
        unsigned length = 0;
        char* name = ReadCountedText(length);
        bits = name ? info.FindItem(name, length, 0) : 0;
        delete[] name;
    }
    StoreEnumValue(value, info.m_lSize, bits);
}

void ZPackedInput::ExchangeData(ZBitfieldBase& value, const ZEnumInfo& info)
{
    if (!Has(TYPE_ENUMNAMES)) {
        value.m_lBits = ReadUnsigned();
        return;
    }
    unsigned count = ReadUnsigned();
    if (count > 32) {
        Fail("bit field with more than 32 names");
        value.m_lBits = 0;
        return;
    }
    unsigned bits = 0;
    // The failure test ends the loop early on a damaged stream. The bits gathered up to then are
    // still stored below.
    for (unsigned i = 0; i < count && !m_bFailed; ++i) {
        if (Has(TYPE_STRINGTABLE)) {
            const char* name = TableText(ReadUnsigned());
            bits |= name ? info.FindItem(name, 0) : 0;
        } else {
            unsigned length = 0;
            char* name = ReadCountedText(length);
            bits |= name ? info.FindItem(name, length, 0) : 0;
            delete[] name;
        }
    }
    value.m_lBits = bits;
}

void ZPackedInput::ExchangeData(ZSerializable& value)
{
    _ExchangeObject(value);
}

void ZPackedInput::End()
{
    m_bReaderEnded = 1;
    IInputSerializerStream::End();
}

// The byte is consumed even if it does not match, so a failed check cannot be repeated with
// another tag.
bool ZPackedInput::CheckTag(unsigned char tag)
{
    if (!Has(TYPE_TAGS)) {
        return true;
    }
    return ReadByte() == tag;
}

bool ZPackedInput::CheckName(ZToken token)
{
    if (!Has(TYPE_NAMES)) {
        return true;
    }
    int stored = static_cast<int>(ReadUnsigned());
    return token == ZToken::Joker || stored == token;
}

// The returned text is borrowed: the next call frees it if it did not come from the string table.
// A visitor that wants to keep it has to copy it.
const char* ZPackedInput::VisitStringTable()
{
    delete[] m_pVisitText;
    m_pVisitText = nullptr;
    if (Has(TYPE_STRINGTABLE)) {
        return TableText(ReadUnsigned());
    }
    unsigned length = 0;
    m_pVisitText = ReadCountedText(length);
    return m_pVisitText;
}

// names holds what the visitor sees, owned only the blocks to be freed, because table texts belong
// to the table. On failure the blocks read so far remain in owned for the caller to release.
bool ZPackedInput::VisitStringTableBitfield(const char* (&names)[32], char* (&owned)[32], unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        if (Has(TYPE_STRINGTABLE)) {
            names[i] = TableText(ReadUnsigned());
        } else {
            unsigned length = 0;
            owned[i] = ReadCountedText(length);
            names[i] = owned[i];
        }
        if (!names[i]) {
            return false;
        }
    }
    return true;
}

bool ZPackedInput::VisitBitfield(ISerializerVisitor& visitor, ZToken token)
{
    unsigned count = ReadUnsigned();
    if (m_bFailed) {
        return false;
    }
    if (count > 32) {
        Fail("bit field with more than 32 names");
        return false;
    }
    // Entries past the count stay null, so with 3 names names[3] marks the end; with all 32 in use
    // there is no null entry. The zeroed owned array lets the cleanup loop run over all 32 slots,
    // as delete[] on null does nothing.
    const char* names[32] = {};
    char* owned[32] = {};
    bool ok = VisitStringTableBitfield(names, owned, count);
    if (ok) {
        visitor.Bitfield(token, names);
    }
    for (char* text : owned) {
        delete[] text;
    }
    return ok;
}

// Reports one item per call and returns true while the caller should go on. It needs a stream
// written with tags, since it takes the next byte as a tag without asking the type bits. False
// means stop: the end tag, a read fault or a tag it does not handle.
bool ZPackedInput::Visit(ISerializerVisitor& visitor)
{
    if (m_bFailed) {
        return false;
    }
    unsigned char tag = 0;
    if (m_pData->ReadRaw(reinterpret_cast<char*>(&tag), 1) != 1) {
        Fail("data cut short");
        return false;
    }
    ZToken token = ZToken::Void;
    // A named tag is split here, so the switch sees plain tags only: 137 reads a token and
    // continues as 9, an Int32.
    if (tag & ZPackedStream::TAG_Named) {
        if ((tag & 0x7F) >= ZPackedStream::TAG_EndArray) {
            return false;   // the end tags have no named form
        }
        token = static_cast<int>(ReadUnsigned());
        if (m_bFailed) {
            return false;
        }
        tag &= 0x7F;
    }
    switch (tag) {
    case ZPackedStream::TAG_Array: {
        unsigned count = ReadUnsigned();
        if (m_bFailed) return false;
        visitor.BeginArray(token, count);
        return true;
    }
    case ZPackedStream::TAG_BeginObject:
        visitor.BeginObject(token);
        return true;
    case ZPackedStream::TAG_Reference: {
        unsigned value = ReadUnsigned();
        if (m_bFailed) return false;
        visitor.Reference(token, value);
        return true;
    }
    case ZPackedStream::TAG_Container: {
        unsigned count = ReadUnsigned();
        if (m_bFailed) return false;
        visitor.Container(token, count);
        return true;
    }
    case ZPackedStream::TAG_Char:
    case ZPackedStream::TAG_Int8: {
        char value = 0;
        if (!ReadBytes(&value, 1)) return false;
        visitor.Data(token, value);
        return true;
    }
    case ZPackedStream::TAG_Bool: {
        bool value = ReadByte() != 0;
        if (m_bFailed) return false;
        visitor.Data(token, value);
        return true;
    }
    // Field types 5 and 6 share this tag and the visitor receives a signed short, so a stored
    // 65535 arrives as -1.
    case ZPackedStream::TAG_Int16: {
        short value = 0;
        if (!ReadNumber(&value, 2)) return false;
        visitor.Data(token, value);
        return true;
    }
    case ZPackedStream::TAG_Int32: {
        int value = 0;
        if (!ReadNumber(&value, 4)) return false;
        visitor.Data(token, value);
        return true;
    }
    case ZPackedStream::TAG_Float32: {
        float value = 0;
        if (!ReadNumber(&value, 4)) return false;
        visitor.Data(token, value);
        return true;
    }
    case ZPackedStream::TAG_Float64: {
        double value = 0;
        if (!ReadNumber(&value, 8)) return false;
        visitor.Data(token, value);
        return true;
    }
    case ZPackedStream::TAG_String: {
        const char* text = VisitStringTable();
        if (!text) return false;
        visitor.Data(token, text);
        return true;
    }
    case ZPackedStream::TAG_RawData: {
        unsigned length = 0;
        // Raw data has the same shape as a counted text, a length and then the bytes. The block is
        // freed right after the call, so the visitor may use it only during the call.
        char* data = ReadCountedText(length);
        if (!data) return false;
        visitor.Data(token, data, length);
        delete[] data;
        return true;
    }
    case ZPackedStream::TAG_Enum: {
        // An enumeration reaches the visitor as a text or as an int, depending on how the stream
        // stores it, so a visitor has to accept both.
        if (Has(TYPE_ENUMNAMES)) {
            const char* text = VisitStringTable();
            if (!text) return false;
            visitor.Data(token, text);
            return true;
        }
        int value = 0;
        if (!ReadNumber(&value, 4)) return false;
        visitor.Data(token, value);
        return true;
    }
    case ZPackedStream::TAG_Bitfield: {
        if (Has(TYPE_ENUMNAMES)) {
            return VisitBitfield(visitor, token);
        }
        int value = 0;
        if (!ReadNumber(&value, 4)) return false;
        visitor.Data(token, value);
        return true;
    }
    case ZPackedStream::TAG_EndArray:
        visitor.EndArray();
        return true;
    case ZPackedStream::TAG_SkipMark:
        visitor.Skip();
        return true;
    case ZPackedStream::TAG_EndObject:
        visitor.EndObject();
        return true;
    case ZPackedStream::TAG_EndOfStream:
        // The visitor is told about the end before the false result stops the caller's loop.
        visitor.End();
        return false;
    default:
        return false;
    }
}
