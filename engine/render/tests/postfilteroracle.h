// Helpers of the post-filter tests that ask tests/fixtures/postfilter.py (numpy) for palette
// blocks and mixes: hex text, the flat JSON answers and a record's oracle form.
#pragma once

#include "engine/render/postfilterdata.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

inline std::string PFHex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = static_cast<const uint8_t*>(data)[i];
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::vector<uint8_t> PFUnhex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

// The string value of "key" in a flat JSON answer.
inline std::string PFJsonString(const std::string& json, const std::string& key)
{
    const size_t at = json.find("\"" + key + "\": \"");
    if (at == std::string::npos)
        return {};
    const size_t b = at + key.size() + 5;
    return json.substr(b, json.find('"', b) - b);
}

inline double PFJsonNumber(const std::string& json, const std::string& key)
{
    const size_t at = json.find("\"" + key + "\": ");
    return at == std::string::npos ? -99.0 : std::stod(json.substr(at + key.size() + 4));
}

inline std::string PFOracle(const char* command, const std::string& input)
{
    SProcessOptions options;
    options.input = input;
    SProcessResult r = RunPython({FixturePath("postfilter.py"), command}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

inline std::string PFRecordJson(const ZPostFilterData& d)
{
    std::ostringstream s;
    s << "\"palettes\": [";
    for (int i = 0; i < 37; ++i)
        s << (i ? ", " : "") << d.m_anPalettes[i];
    s << "], \"depth\": " << d.m_fDepthBlurriness;
    return s.str();
}

}  // namespace kvntest
