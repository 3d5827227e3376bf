// The XML reader on arbitrary bytes: a copy of exactly the input's size, so that any read or
// write past the buffer shows up under AddressSanitizer.
#include "engine/foundation/xmlreader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class FuzzXML : public SimpleXML {
public:
    void startElement(const char* name, const char** attributes) override
    {
        m_lSum += std::strlen(name);
        for (int i = 0; attributes[i]; i += 2) {
            m_lSum += std::strlen(attributes[i]) + std::strlen(attributes[i + 1]);
        }
        if (GetAttr(attributes, "x")) {
            ++m_lSum;
        }
    }
    void endElement(const char* name) override { m_lSum += std::strlen(name); }

    size_t m_lSum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    std::vector<char> buffer(data, data + size);
    FuzzXML xml;
    xml.XML_Parse(buffer.data(), static_cast<int>(buffer.size()), 0);
    return 0;
}
