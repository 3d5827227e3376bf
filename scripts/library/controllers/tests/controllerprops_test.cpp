// The four controllers' property lists and Imports against tests/fixtures/controller_props.py,
// written with Python's struct: the kinds in read order, the block the scene hands over, and the
// instance variables a new instance has after Imports (flag bytes give bit 0 only).
#include "scripts/library/controllers/tests/controllerstestsupport.h"

#include "tests/support/testsupport.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

using kvntest::ControllersBench;

std::vector<uint8_t> PropsFromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The kinds a property list gives, as letters.
std::string PropKinds(const uint16_t* list)
{
    static const char letters[] = "bsifTgE";
    std::string out;
    for (const uint16_t* e = list; e && (*e & 7u) != 6; ++e) {
        for (uint32_t n = *e >> 3; n > 0; --n) {
            if (!out.empty())
                out += ' ';
            out += letters[*e & 7u];
        }
    }
    return out.empty() ? "-" : out;
}

class ControllerProps : public ControllersBench {};

TEST_F(ControllerProps, EveryClassReadsItsStreamAsTheStructOracleWritesIt)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("controller_props.py")});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    std::istringstream lines(py.out);
    std::string line;
    int classes = 0;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::string word, name, kinds, blockHex, varsHex;
        in >> word >> name >> word;
        ASSERT_EQ(word, "kinds") << line;
        for (in >> word; word != "block"; in >> word)
            kinds += (kinds.empty() ? "" : " ") + word;
        in >> blockHex >> word >> varsHex;
        SCOPED_TRACE(name);
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::vector<uint8_t> block = PropsFromHex(blockHex);
        const std::vector<uint8_t> vars = PropsFromHex(varsHex);
        ZScriptC* s = NewScript(("Props" + std::to_string(classes)).c_str(), lower.c_str(), block);
        ASSERT_NE(s->m_pClass, nullptr);
        EXPECT_EQ(PropKinds(s->m_pClass->m_pProperties), kinds);
        ASSERT_EQ(s->m_pClass->m_lInstanceSize, vars.size());
        EXPECT_EQ(std::vector<uint8_t>(Root(s)->m_pInstanceVars, Root(s)->m_pInstanceVars + vars.size()), vars);
        ++classes;
    }
    EXPECT_EQ(classes, 4);
}

}  // namespace
