// The packed binary serializer format ("IOPacked v0.1"): ZPackedOutput writes it, ZPackedInput
// reads it. A stream's EType bits choose the encoding: with none set it is a bare sequence of
// values in exchange order; tags, name tokens, enumerations by name and a string table make it
// self-describing.
//
// Control stream: signature (14) | byte-order flag (1) | EType (4) | EContent (4) |
//   [names dictionary] | [string table] | object count (4) | [the data, in a one-stream file]
// Data stream: the items in exchange order, then tag 127 when tags are on.
//
// Everything read is outside input: the reader checks the signature and every size and index
// it reads; at the first fault it logs one line, marks itself failed (IsFailed) and from then on
// delivers zeros and empty texts without reading further.
#pragma once

#include "engine/foundation/bytestream.h"
#include "engine/foundation/dictionary.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packeddictionary.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/tokentable.h"

class ZPackedStream {
public:
    enum ETag : unsigned char {
        TAG_Array = 1,
        TAG_BeginObject = 2,
        TAG_Reference = 3,
        TAG_Container = 4,
        TAG_Char = 5,
        TAG_Bool = 6,
        TAG_Int8 = 7,
        TAG_Int16 = 8,
        TAG_Int32 = 9,
        TAG_Float32 = 10,
        TAG_Float64 = 11,
        TAG_String = 12,
        TAG_RawData = 13,
        TAG_Enum = 14,
        TAG_Bitfield = 15,
        TAG_EndArray = 124,
        TAG_SkipMark = 125,
        TAG_EndObject = 126,
        TAG_EndOfStream = 127,
        TAG_Named = 128,   // added to a field's tag when the item carries its token
    };

    static constexpr char kSignature[14] = "IOPacked v0.1";

    static const char* GetName(unsigned tag);
    // Plain and named tags of field types 0 to 16 (0 for a larger type); the footer tag is 126
    // for objects and 0 otherwise.
    static unsigned char GetHeaderTag(unsigned type);
    static unsigned char GetNamedHeaderTag(unsigned type);
    static unsigned char GetFooterTag(unsigned type);
};

class ZPackedOutput : public IOutputSerializerStream {
public:
    // Writes the header at once. Without a data stream the data is kept in memory and follows
    // the trailer in the control stream (a one-stream file).
    ZPackedOutput(IOutputStream& control, IOutputStream* data, EType type, EContent content, bool reverseBytes);
    ~ZPackedOutput() override;

    void Skip() override;
    void End() override;
    void ExchangeContainer(ZToken token, unsigned& count) override;
    void ExchangeRaw(ZToken token, void* data, unsigned size) override;
    using ISerializerStream::GetToken;
    ZToken GetToken(const char* name) override;
    void BeginArray(ZToken token, unsigned count) override;
    void EndArray() override;
    void ExchangeHeader(ZToken token, EPropertyType type) override;
    void ExchangeFooter(EPropertyType type) override;
    void ExchangeData(bool& value) override;
    void ExchangeData(int& value) override;
    void ExchangeData(unsigned int& value) override;
    void ExchangeData(short& value) override;
    void ExchangeData(unsigned short& value) override;
    void ExchangeData(char& value) override;
    void ExchangeData(unsigned char& value) override;
    void ExchangeData(float& value) override;
    void ExchangeData(double& value) override;
    void ExchangeData(const char*& value) override;
    void ExchangeData(zstring& value) override;
    void ExchangeData(void* value, const ZEnumInfo& info) override;
    void ExchangeData(ZBitfieldBase& value, const ZEnumInfo& info) override;
    void ExchangeData(ZSerializable& value) override;

    unsigned GetObjectCount() const { return m_lObjectCount; }

private:
    bool Has(unsigned bit) const { return (m_eType & bit) != 0; }
    void WriteByte(unsigned char byte);
    void WriteText(const char* text);   // index, or length and bytes, as the stream says
    void WriteEnumeratorName(const char* name);

    ZOutputStream m_Control;
    ZOutputStreamBase* m_pData;
    ZMemoryOutputStream* m_pMemory;   // the data when it goes to memory, else null
    unsigned m_lObjectCount = 0;
    ZFastDictionary* m_pNames;
    ISerializerlibDictionary* m_pStrings;
};

class ZPackedInput : public IInputSerializerStream {
public:
    // Reads header, tables and object count at once. Without a data stream the items follow
    // in the control stream.
    ZPackedInput(ZInputStreamBase& control, ZInputStreamBase* data);
    ~ZPackedInput() override;

    void End() override;
    void ExchangeContainer(ZToken token, unsigned& count) override;
    void ExchangeRaw(ZToken token, void* data, unsigned size) override;
    using ISerializerStream::GetToken;
    ZToken GetToken(const char* name) override;
    void BeginArray(ZToken token, unsigned count) override;
    void EndArray() override;
    void ExchangeHeader(ZToken token, EPropertyType type) override;
    void ExchangeFooter(EPropertyType type) override;
    void ExchangeData(bool& value) override;
    void ExchangeData(int& value) override;
    void ExchangeData(unsigned int& value) override;
    void ExchangeData(short& value) override;
    void ExchangeData(unsigned short& value) override;
    void ExchangeData(char& value) override;
    void ExchangeData(unsigned char& value) override;
    void ExchangeData(float& value) override;
    void ExchangeData(double& value) override;
    void ExchangeData(const char*& value) override;
    void ExchangeData(zstring& value) override;
    void ExchangeData(void* value, const ZEnumInfo& info) override;
    void ExchangeData(ZBitfieldBase& value, const ZEnumInfo& info) override;
    void ExchangeData(ZSerializable& value) override;
    bool Visit(ISerializerVisitor& visitor) override;

    // Read one tag (or token) and compare; true when the feature is off or the value matches
    // (a token also matches Joker). The exchanges do not use them.
    bool CheckTag(unsigned char tag);
    bool CheckName(ZToken token);

    // True once a fault was found: wrong signature, a stream that ended early, a damaged
    // table, an index outside the string table or more than 32 names in a bit field.
    bool IsFailed() const override { return m_bFailed != 0; }
    // Marks the stream failed without a line of its own: a reader that refused what it read
    // (and logged why) makes the whole stream count as damaged.
    void MarkFailed() { m_bFailed = 1; }
    bool LastRawSize(unsigned& size) const override;
    unsigned GetObjectCount() const { return m_lObjectCount; }

private:
    bool Has(unsigned bit) const { return (m_eType & bit) != 0; }
    void Fail(const char* what);
    // Delivers n bytes from the data stream; zeros (and failure) when it ends first.
    bool ReadBytes(void* dst, unsigned n);
    bool ReadNumber(void* dst, unsigned size);
    unsigned char ReadByte();
    unsigned ReadUnsigned();
    // The string table's text for an index read from the stream, or null (failed).
    const char* TableText(unsigned index);
    // A length and that many bytes, into a new[] block with a NUL after them, or null.
    char* ReadCountedText(unsigned& length);
    const char* VisitStringTable();
    bool VisitStringTableBitfield(const char* (&names)[32], char* (&owned)[32], unsigned count);
    bool VisitBitfield(ISerializerVisitor& visitor, ZToken token);

    ZInputStreamBase* m_pControl;
    ZInputStreamBase* m_pData;
    ZPackedDictionary_Serializerlib m_Names;
    ZTokenTable_Serializerlib m_Strings;
    unsigned char m_bReverse = 0;
    unsigned char m_bReaderEnded = 0;
    unsigned char m_bFailed = 0;
    unsigned char m_bRawSizeKnown = 0;
    unsigned m_lLastRawSize = 0;
    unsigned m_lObjectCount = 0;
    char* m_pVisitText = nullptr;   // the text of the last visited item, when not from the table
    // Texts read without a string table, kept (like the table's) while the reader exists.
    struct SOwnedText {
        SOwnedText* m_pNext;
        char* m_pText;
    };
    SOwnedText* m_pOwnedTexts = nullptr;
};
