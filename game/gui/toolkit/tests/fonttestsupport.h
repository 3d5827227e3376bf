// Font blocks made by tests/fixtures/fontblock.py from a face of the build's fonts folder, with
// the metrics PIL gave for each variant.
#pragma once

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

struct SFontFixture {
    struct SVariant {
        float tag = 0.0f;
        std::map<uint32_t, int> advance;
        std::map<std::pair<uint32_t, uint32_t>, int> kerning;
    };
    std::string block;   // in a string; copied to aligned memory by the users
    std::vector<SVariant> variants;
};

inline std::string FontFace()
{
    const char* dir = std::getenv("KVN_FONT_DIR");
    return std::string(dir ? dir : "") + "/Barlow_400Regular.ttf";
}

inline SFontFixture FontBlock(const std::vector<std::string>& args)
{
    SFontFixture f;
    TempDir dir;
    std::vector<std::string> all = {FixturePath("fontblock.py"), dir / "font.bin", "--face", FontFace()};
    all.insert(all.end(), args.begin(), args.end());
    SProcessResult r = RunPython(all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    ReadFile(dir / "font.bin", &f.block);
    std::istringstream lines(r.out);
    std::string kind;
    while (lines >> kind) {
        if (kind == "variant") {
            f.variants.emplace_back();
            lines >> f.variants.back().tag;
        } else if (kind == "char") {
            uint32_t code;
            int advance, w, h;
            lines >> code >> advance >> w >> h;
            f.variants.back().advance[code] = advance;
        } else if (kind == "kern") {
            uint32_t a, b;
            int amount;
            lines >> a >> b >> amount;
            f.variants.back().kerning[{a, b}] = amount;
        }
    }
    return f;
}

// Block bytes in 4-byte aligned memory, as prims lie.
struct SAlignedBlock {
    explicit SAlignedBlock(const std::string& bytes) : words((bytes.size() + 3) / 4 + 1), size(uint32_t(bytes.size()))
    {
        std::memcpy(words.data(), bytes.data(), bytes.size());
    }
    const void* data() const { return words.data(); }
    std::vector<uint32_t> words;
    uint32_t size;
};

}  // namespace kvntest
