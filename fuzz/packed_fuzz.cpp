// The packed serializer reader on arbitrary bytes. The first byte picks the road the rest takes:
// 0 a plain one-stream file, 1 through zlib, 2 through CRC frames, 3 a control and a data stream
// (split at the second byte's share of the rest). The reader then walks the items with Visit
// and, on a second reader, exchanges fields of every kind.
#include "engine/foundation/crcframe.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/zstream.h"
#include "engine/foundation/zstring.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The enumerators are single bits, so one table can serve both ExchangeEnum and ExchangeBitfield.
// The items chain backwards, C to B to A, and s_Info points at the tail.
enum EFuzzEnum : short { FUZZ_A = 1, FUZZ_B = 2, FUZZ_C = 4 };
const ZEnumItem s_A = {nullptr, 1, "A"};
const ZEnumItem s_B = {&s_A, 2, "B"};
const ZEnumItem s_C = {&s_B, 4, "C"};
const ZEnumInfo s_Info = {&s_C, "EFuzzEnum", 2};

class SVisitor : public ISerializerVisitor {
public:
    // Touching the last byte of the reported run makes a length that overshoots its buffer show as
    // a bad read. A zero length must not be dereferenced, hence the test on n.
    void Data(ZToken, void* data, unsigned n) override { m_lSum += n ? static_cast<unsigned char*>(data)[n - 1] : 0; }
    void Data(ZToken, const char* text) override { m_lSum += std::strlen(text); }
    void Bitfield(ZToken, const char* (&names)[32]) override
    {
        // Bits without a name may arrive as null.
        for (const char* name : names) {
            m_lSum += name ? std::strlen(name) : 0;
        }
    }
    size_t m_lSum = 0;
};

class SLeaf : public ZSerializable {
public:
    void ExchangeObject(ISerializerStream& stream) override
    {
        stream.Exchange("m_iA", m_iA);
        stream.Exchange("m_dB", m_dB);
    }
    // The loaded value picks the result, so the input can reach both outcomes: 6 gives true, 7
    // gives false.
    bool PostLoad(ISerializerStream&) override { return m_iA % 2 == 0; }
    // Passes 0 and 1 answer false and later ones true, so the answer changes as the passes go on.
    bool PostProcess(unsigned, unsigned pass) override { return pass >= 2; }
    int m_iA = 0;
    double m_dB = 0;
};

class SAll : public ZSerializable {
public:
    void ExchangeObject(ISerializerStream& stream) override
    {
        stream.Exchange("m_bA", m_bA);
        stream.Exchange("m_cB", m_cB);
        stream.Exchange("m_sC", m_sC);
        stream.Exchange("m_uD", m_uD);
        stream.Exchange("m_fE", m_fE);
        stream.Exchange("m_pText", m_pText);
        stream.Exchange("m_Text", m_Text);
        stream.ExchangeEnum(stream.GetToken("m_eEnum"), &m_eEnum, 1, s_Info);
        stream.ExchangeBitfield(stream.GetToken("m_Bits"), m_Bits, s_Info);
        stream.Exchange("m_Leaf", m_Leaf);
        stream.Exchange("m_aArray", m_aArray);
        stream.ExchangeRaw(stream.GetToken("m_aRaw"), m_aRaw, sizeof m_aRaw);
        // The count read is dropped; no storage is sized from it.
        unsigned count = 0;
        stream.ExchangeContainer(stream.GetToken("count"), count);
        stream.ExchangeReftab(stream.GetToken("m_Refs"), m_Refs);
        // These casts hold only because ReadPacked hands SAll to a ZPackedInput. Exchanging it
        // with an output stream would be undefined behaviour.
        static_cast<IInputSerializerStream&>(stream).Skip();
        static_cast<IInputSerializerStream&>(stream).SkipObject();
        // Read after both skips, so the reader has to carry on from wherever they left it.
        stream.Exchange("m_Leaf2", m_Leaf2);
    }
    bool m_bA = false;
    char m_cB = 0;
    short m_sC = 0;
    unsigned m_uD = 0;
    float m_fE = 0;
    const char* m_pText = nullptr;
    zstring m_Text;
    EFuzzEnum m_eEnum = FUZZ_A;
    ZBitfieldBase m_Bits;
    SLeaf m_Leaf;
    SLeaf m_Leaf2;
    int m_aArray[3] = {};
    char m_aRaw[5] = {};
    REFTAB32 m_Refs;
};

// A null data pointer selects the one-stream form. Visit consumes its streams, so the second
// reader gets fresh ones that start again at the first byte.
void ReadPacked(const std::string& control, const std::string* data)
{
    {
        ZMemoryInputStream controlIn(control.data(), static_cast<unsigned>(control.size()));
        ZMemoryInputStream dataIn(data ? data->data() : nullptr, data ? static_cast<unsigned>(data->size()) : 0);
        ZPackedInput reader(controlIn, data ? &dataIn : nullptr);
        SVisitor visitor;
        // The cap ends the walk even if Visit keeps returning true.
        for (int i = 0; i < 100000 && reader.Visit(visitor); ++i) {
        }
    }
    ZMemoryInputStream controlIn(control.data(), static_cast<unsigned>(control.size()));
    ZMemoryInputStream dataIn(data ? data->data() : nullptr, data ? static_cast<unsigned>(data->size()) : 0);
    ZPackedInput reader(controlIn, data ? &dataIn : nullptr);
    SAll all;
    reader.Exchange("all", all);
    reader.End();
}

std::string ReadAll(IInputStream& in)
{
    std::string out;
    char chunk[4096];
    for (;;) {
        long got = in.Read(chunk, sizeof chunk);
        // Compressed input can expand enormously, so reading stops once out exceeds 8 MiB. The
        // test comes before the append, so out can pass that limit by at most one 4096-byte chunk.
        // An error returns what was decoded so far.
        if (got <= 0 || out.size() > (8u << 20)) {
            return out;
        }
        out.append(chunk, static_cast<size_t>(got));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20)) {
        return 0;
    }
    // The second byte is dropped on every road, though only the split uses it.
    std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    switch (data[0] & 3) {
    case 0:
        ReadPacked(rest, nullptr);
        break;
    case 1: {
        ZMemoryInputStream source(rest.data(), static_cast<unsigned>(rest.size()));
        ZCompressedInputStream zip(source);
        ReadPacked(ReadAll(zip), nullptr);
        break;
    }
    case 2: {
        ZMemoryInputStream source(rest.data(), static_cast<unsigned>(rest.size()));
        ZCRCInputStream crc(source);
        ReadPacked(ReadAll(crc), nullptr);
        break;
    }
    default: {
        // For 100 bytes and a share of 51, the control stream gets 100 * 51 / 255 = 20 bytes and
        // the data stream 80. A share of 0 leaves control empty, 255 leaves data empty. The size
        // limit above keeps the product small.
        size_t split = rest.size() * data[1] / 255;
        std::string control = rest.substr(0, split);
        std::string second = rest.substr(split);
        // An empty second string still passes a non-null pointer, so the reader stays in
        // two-stream form.
        ReadPacked(control, &second);
        break;
    }
    }
    return 0;
}
