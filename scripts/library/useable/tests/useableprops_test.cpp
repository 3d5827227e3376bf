// Every class's property list, its Imports and the root's reset against
// tests/fixtures/useable_props.py, written with Python's struct: the kinds in read order, the
// block the scene hands over and the instance variables it leaves, with empty and long texts.
#include "scripts/library/useable/tests/useabletestsupport.h"

#include "tests/support/testsupport.h"

#include <map>
#include <sstream>

namespace {

using kvntest::SUsePropBlock;
using kvntest::UseableBench;

std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const uint8_t* p, size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

class UseableProps : public UseableBench {};

TEST_F(UseableProps, EveryClassReadsItsStreamAsTheStructOracleWritesIt)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("useable_props.py")});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::map<uint64_t, std::string> texts;
    std::istringstream lines(py.out);
    std::string line;
    int classes = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word;
        in >> word;
        if (word == "text") {
            uint64_t n = 0;
            std::string hex;
            in >> n >> hex;
            const std::vector<uint8_t> bytes = FromHex(hex);
            texts[n] = std::string(bytes.begin(), bytes.end());
            continue;
        }
        ASSERT_EQ(word, "class");
        std::string name, kindsWord;
        in >> name >> kindsWord;
        std::vector<char> kinds;
        for (in >> word; word != "block"; in >> word)
            kinds.push_back(word[0]);
        std::string blockHex, varsWord, varsHex, textsWord;
        in >> blockHex >> varsWord >> varsHex >> textsWord;
        std::vector<size_t> textAt;
        while (in >> word) {
            if (word != "-")
                textAt.push_back(std::stoul(word));
        }
        int cls = kUseClasses;
        for (int c = 0; c < kUseClasses; ++c) {
            if (name == Cls(static_cast<EUseableClass>(c)).m_szName)
                cls = c;
        }
        ASSERT_NE(cls, kUseClasses) << name;
        ++classes;
        // The list's kinds, in read order.
        std::string own, oracle;
        for (const uint16_t* e = Cls(static_cast<EUseableClass>(cls)).m_aProperties; (*e & 7) != 6; ++e)
            own += std::string(*e >> 3, "b?ifsg"[*e & 7]);
        oracle.assign(kinds.begin(), kinds.end());
        EXPECT_EQ(own, oracle) << name;
        // The block with the texts' numbers turned into pointers to one shared copy each.
        std::vector<uint8_t> block = FromHex(blockHex);
        std::map<const char*, uint64_t> numberOf;
        size_t at = 0;
        for (char k : kinds) {
            const size_t width = k == 'b' ? 1 : k == 's' ? 8 : 4;
            if (k == 's') {
                uint64_t n = 0;
                std::memcpy(&n, &block[at], 8);
                const char* p = texts[n].c_str();
                numberOf[p] = n;
                std::memcpy(&block[at], &p, 8);
            }
            at += width;
        }
        ASSERT_EQ(at, block.size()) << name;
        SUsePropBlock props;
        props.m_aBytes = block;
        ZScriptC* point = NewPoint(static_cast<EUseableClass>(cls), props, name.c_str());
        // The variables with their pointers turned back into the texts' numbers.
        const uint32_t size = Cls(static_cast<EUseableClass>(cls)).m_Class.m_lInstanceSize;
        std::vector<uint8_t> vars(Root(point)->m_pInstanceVars, Root(point)->m_pInstanceVars + size);
        for (size_t off : textAt) {
            ASSERT_LE(off + 8, vars.size()) << name;
            const char* p = nullptr;
            std::memcpy(&p, &vars[off], 8);
            ASSERT_TRUE(numberOf.count(p)) << name << " at " << off;
            EXPECT_STREQ(p, texts[numberOf[p]].c_str()) << name;
            const uint64_t n = numberOf[p];
            std::memcpy(&vars[off], &n, 8);
        }
        EXPECT_EQ(ToHex(vars.data(), vars.size()), varsHex) << name;
    }
    // Every class but the base and the table point, which have none.
    EXPECT_EQ(classes, kUseClasses - 2) << "every class with properties";
}

}  // namespace
