/*
 * Expands packed property codes into plain kinds and holds classes against expectations with gtest
 * checks. A code list runs until an entry whose low three bits are kMpEnd. The kit check goes
 * through MissionPropertyKinds for the C++ side and runs a Python script for the other, so both
 * sides meet as one kind per property.
 */
#include "tests/support/missionmodule.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kvntest {

std::vector<int> MissionPropertyKinds(const _SCRIPTCREATOR* c)
{
    std::vector<int> out;
    // The bits above the kind are a repeat count: (3 << 3) | kind adds that kind three times. A
    // null class or null list gives an empty result.
    for (const uint16_t* e = c ? c->m_pProperties : nullptr; e && (*e & 7u) != kMpEnd; ++e)
        for (uint32_t n = *e >> 3; n > 0; --n)
            out.push_back(*e & 7u);
    return out;
}

void ExpectMissionLeastForm(const SMissionLeastForm& f, const _SCRIPTCREATOR* base, const std::vector<uint16_t>& own)
{
    SCOPED_TRACE(f.m_Class.m_pName);
    EXPECT_EQ(f.m_Class.m_pBase, base);
    std::vector<uint16_t> props;
    if (base)
        for (const uint16_t* e = base->m_pProperties; (*e & 7u) != kMpEnd; ++e)
            props.push_back(*e);
    props.insert(props.end(), own.begin(), own.end());
    props.push_back(kMpEnd);
    EXPECT_EQ(std::vector<uint16_t>(f.m_Class.m_pProperties, f.m_Class.m_pProperties + props.size()), props);
    const uint32_t baseSize = base ? base->m_lInstanceSize : 0;
    // Rounds up to a multiple of four: a base of 45 bytes puts the own part at 48, one of 48
    // leaves it there.
    EXPECT_EQ(f.m_lOwnAt, (baseSize + 3u) & ~3u);
    EXPECT_GE(f.m_Class.m_lInstanceSize,
              f.m_lOwnAt + static_cast<uint32_t>(MissionPropertyBytes(own.data(), own.size())));
    EXPECT_EQ(f.m_Class.m_pRootState->m_nClassLevel, base ? base->m_pRootState->m_nClassLevel + 1 : 1);
    EXPECT_EQ(f.m_Class.m_pRootState->m_ppFunctions, base ? base->m_pRootState->m_ppFunctions : nullptr);
}

void ExpectKitPropertyTables(const std::vector<std::pair<const char*, const _SCRIPTCREATOR*>>& classes)
{
    for (const auto& [name, c] : classes) {
        SCOPED_TRACE(name);
        const SProcessResult r = RunPython({FixturePath("missionprops.py"), name});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::vector<int> table;
        std::istringstream in(r.out);
        // Reading stops at the first token that is not a number.
        for (int k; in >> k;)
            table.push_back(k);
        EXPECT_EQ(table, MissionPropertyKinds(c));
    }
}

}  // namespace kvntest
