// The crowd's states and scheduler: the walkers' turn table, the countdown's round per frame,
// panic, death and beer stands, and a 2,000-frame run of 500 walkers against the committed
// trace in hflowwalk.trace (write it anew with KELVANE_UPDATE_TRACE=1 after a deliberate change).
#include "game/actors/hflowstates.h"
#include "game/actors/tests/hflowtestsupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kvntest::CrowdBlocks;

// A crowd over a map whose every cell is `cell`, 32 x 32 (the parade map with its cells set).
class HFlowStates : public kvntest::HFlowTest {
protected:
    void SetUp() override
    {
        HFlowTest::SetUp();
        m_pSys->SRand(131, __FILE__, __LINE__);
    }
    ZHFlow* Uniform(uint32_t cell, uint32_t count)
    {
        std::string block = CrowdBlocks().at("parade.flow");
        for (int i = 0; i < 32 * 32; ++i)
            std::memcpy(&block[24 + 4 * i], &cell, 4);
        const auto at = SetStatic({block});
        return Crowd(at[0], count, {Template("Walker")}, 32.0f, 32.0f);
    }
    // Runs the instance's own state once with the random byte given.
    static int Run(ZHFlow& crowd, ZHFlow::ZFlowInstance& f, uint8_t randomByte, float frames = 1.0f)
    {
        return crowd.m_apStates[f.m_eState]->ScheduledUpdate(crowd, f, randomByte, frames);
    }
    static void Place(ZHFlow::ZFlowInstance& f, float x, float y, int heading)
    {
        f.m_vPos[0] = x;
        f.m_vPos[1] = y;
        f.m_nHeading = int16_t(uint16_t(heading));
    }
};

// Quadrant clearances (q0, q1, q2, q3) as a cell.
uint32_t Cell(int q0, int q1, int q2, int q3, int height = 0)
{
    return uint32_t(q0 | q1 << 4 | q2 << 8 | q3 << 12) | uint32_t(height) << 24;
}

TEST_F(HFlowStates, WalkersTurnByTheClearancesOfTheirCell)
{
    struct SCase {
        uint32_t cell;
        int heading;
        uint8_t randomByte;  // spread x 32, threshold 2 + low bit
        int after;
    } const cases[] = {
        // All ones: towards the middle of the neighbour quadrant on the heading's side, by 2,048.
        {Cell(1, 1, 1, 1), 1000, 0, 1000 - 2048},    // first half of quadrant 0: to quadrant 3
        {Cell(1, 1, 1, 1), 9000, 0, 9000 + 2048},    // second half: to quadrant 1
        {Cell(1, 1, 1, 1), 24576 - 100, 0, 24576 - 100 - 2048},  // first half of quadrant 1: to 0
        // Wide open: the heading is kept.
        {Cell(9, 9, 9, 9), 5000, 0, 5000},
        // Quadrant 1 tight and seen through the spread (512) from 16,000: the heading lies in the
        // second half of quadrant 0, so the target is the middle of quadrant 2; by 256, as the
        // heading's own quadrant is open.
        {Cell(9, 2, 9, 9), 16000, 16, 16000 + 256},
        {Cell(9, 2, 9, 9), 16000, 0, 16000},  // no spread: quadrant 0 alone, kept
        // The tight quadrant's neighbour is open: its middle.
        {Cell(2, 2, 3, 7), 2000, 0, 2000 - 256},
        // The neighbour is tight too: the widest quadrant (1), found after the neighbour (3).
        {Cell(2, 9, 3, 2), 2000, 0, 2000 + 256},
        // An odd random byte raises the threshold to 3.
        {Cell(3, 9, 9, 9), 2000, 1, 2000 - 256},
        {Cell(3, 9, 9, 9), 2000, 0, 2000},
    };
    ZHFlow* crowd = Uniform(Cell(9, 9, 9, 9), 1);
    ZHFlow::ZFlowInstance& f = crowd->m_pInstances[0];
    for (const SCase& c : cases) {
        uint32_t cell = c.cell;
        for (int i = 0; i < 32 * 32; ++i)
            std::memcpy(const_cast<uint8_t*>(crowd->m_Flow.m_pCells) + 4 * i, &cell, 4);
        Place(f, 10.5f, 10.5f, c.heading);
        f.m_eState = ZHFlowState::WALK;
        EXPECT_EQ(Run(*crowd, f, c.randomByte), 1);
        EXPECT_EQ(uint16_t(f.m_nHeading), uint16_t(c.after)) << std::hex << c.cell << std::dec << " " << c.heading;
    }
}

TEST_F(HFlowStates, ALongFrameVisitsAtMostOneRound)
{
    ZHFlow* crowd = Uniform(Cell(9, 9, 9, 9), 50);
    for (uint32_t i = 0; i < 50; ++i)
        crowd->m_pInstances[i].m_nStateTimer = 100;
    crowd->m_pScheduler->SchedulerfNumSecondUpdate = 0.9f;
    Frame(*crowd, 2.0f);
    for (uint32_t i = 0; i < 50; ++i)
        EXPECT_EQ(crowd->m_pInstances[i].m_nStateTimer, 99) << "once each, " << i;
    EXPECT_EQ(crowd->m_pScheduler->SchedulerlCurrentSecondUpdate, 0);
    Frame(*crowd, 0.5f);
    int visited = 0;
    for (uint32_t i = 0; i < 50; ++i)
        visited += crowd->m_pInstances[i].m_nStateTimer == 98;
    EXPECT_EQ(visited, 25) << "half a second, half the crowd (0.9 + 25 visits, 0.9 kept)";
    EXPECT_NEAR(crowd->m_pScheduler->SchedulerfNumSecondUpdate, 0.9f, 1e-5f);
}

TEST_F(HFlowStates, BlockedPanicTurnsAndEndsAtTheSecondVisitFarFromThePlayer)
{
    // Quadrant 2 (fleeing towards -x) is blocked; the player at the origin of the map.
    ZHFlow* crowd = Uniform(Cell(5, 5, 1, 5), 1);
    ZHFlow::ZFlowInstance& f = crowd->m_pInstances[0];
    Place(f, 10.0f, 0.5f, 0);
    crowd->ChangeState(f, ZHFlowState::PANIC);
    ASSERT_EQ(f.m_eState, ZHFlowState::PANIC);
    EXPECT_EQ(f.m_nStateTimer, 15);
    SetSpeeds(*crowd, 0.5f);
    crowd->m_vPlayerMapPos[0] = crowd->m_vPlayerMapPos[1] = 0.0f;
    // The flee heading is towards +x (away from the player): quadrant 0 is open, so it runs.
    EXPECT_EQ(Run(*crowd, f, 0), 1);
    EXPECT_GT(f.m_vPos[0], 10.0f);
    // Player on the far side: the flee heading points into quadrant 2, which is blocked.
    crowd->m_vPlayerMapPos[0] = 30.0f;
    crowd->m_vPlayerMapPos[1] = 1.5f;
    f.m_nHeading = 0;
    const float x = f.m_vPos[0];
    Run(*crowd, f, 0);
    EXPECT_EQ(f.m_vPos[0], x) << "it stands";
    EXPECT_EQ(uint16_t(f.m_nHeading), 65536 - 64) << "turning towards 32,768 by 64, the short way";
    EXPECT_TRUE(f.m_nFlags & ZHFlow::kStateMark);
    EXPECT_EQ(f.m_nStateTimer, 1) << "more than 4 cells from the player";
    // The countdown: the first visit takes the timer to 0, the second ends the panic.
    m_pSys->m_fDeltaFrameTime = 1.0f;
    crowd->m_pScheduler->Update(*crowd);
    EXPECT_EQ(f.m_eState, ZHFlowState::PANIC);
    crowd->m_pScheduler->Update(*crowd);
    EXPECT_EQ(f.m_eState, ZHFlowState::WALK);
}

TEST_F(HFlowStates, TheDeadNeverLeave)
{
    ZHFlow* crowd = Uniform(Cell(9, 9, 9, 9), 4);
    ZHFlow::ZFlowInstance& f = crowd->m_pInstances[2];
    crowd->ChangeState(f, ZHFlowState::DEAD);
    ASSERT_EQ(f.m_eState, ZHFlowState::DEAD);
    EXPECT_EQ(Run(*crowd, f, 0), 32);
    for (uint8_t state : {ZHFlowState::WALK, ZHFlowState::PANIC, ZHFlowState::STAND, ZHFlowState::NONE})
        crowd->ChangeState(f, state);
    crowd->CalculateNewState(f);
    for (int s = 0; s < 300; ++s)
        Frame(*crowd, 0.1f);
    EXPECT_EQ(f.m_eState, ZHFlowState::DEAD);
}

TEST_F(HFlowStates, AReturningBeerDrinkerHasArrived)
{
    ZHFlow* crowd = Uniform(Cell(1, 9, 9, 9, 40), 1);
    crowd->m_apStates[ZHFlowState::BEERSTAND] = new ZHFlow::ZStateBeerStand();
    ZHFlow::ZFlowInstance& f = crowd->m_pInstances[0];
    Place(f, 5.5f, 5.5f, 1000);  // heading into the blocked quadrant 0
    f.m_nFlags &= uint8_t(~ZHFlow::kStateMark);
    crowd->ChangeState(f, ZHFlowState::BEERSTAND);
    EXPECT_EQ(Run(*crowd, f, 0), 1);
    EXPECT_TRUE(f.m_nFlags & ZHFlow::kStateMark) << "arrived at the stand";
    EXPECT_EQ(f.m_vPos[2], 40.0f) << "at the cell's height";
    EXPECT_EQ(Run(*crowd, f, 0), 60);
    // Panic and back: the mark stays, so it counts as arrived at once.
    crowd->ChangeState(f, ZHFlowState::PANIC);
    crowd->ChangeState(f, ZHFlowState::WALK);
    crowd->ChangeState(f, ZHFlowState::BEERSTAND);
    EXPECT_EQ(Run(*crowd, f, 0), 60);
}

TEST_F(HFlowStates, ParadersFollowThePlane)
{
    ZHFlow* crowd = Uniform(Cell(9, 9, 9, 9), 1);
    ZHFlow::ZFlowInstance& f = crowd->m_pInstances[0];
    Place(f, 16.0f, 16.0f, 0);
    crowd->ChangeState(f, ZHFlowState::PARADE);
    Run(*crowd, f, 3);
    EXPECT_EQ(uint16_t(f.m_nHeading), 128) << "towards 2 x 512 + 3 x 8, by 128";
    for (int i = 0; i < 10; ++i)
        Run(*crowd, f, 3);
    EXPECT_EQ(uint16_t(f.m_nHeading), 1048);
}

TEST_F(HFlowStates, FiveHundredWalkersFollowTheCommittedTrace)
{
    const auto at = SetStatic({CrowdBlocks().at("walk.flow")});
    ZHFlow* crowd = Crowd(at[0], 500, {Template("Walker"), Template("Female_Walker")});
    ASSERT_EQ(crowd->m_lInstanceCount, 500u);
    SetSpeeds(*crowd, 0.08f);
    std::vector<std::string> trace;
    std::vector<uint8_t> records(500 * ZHFlow::kRecordSize);
    int onZero = 0;
    for (int frame = 1; frame <= 2000; ++frame) {
        // 30 Hz with every seventh frame long, so fractions carry.
        Frame(*crowd, frame % 7 ? 1.0f / 30.0f : 0.1f);
        for (uint32_t i = 0; i < 500; ++i)
            onZero += (crowd->CellAt(crowd->m_pInstances[i].m_vPos) & 0xFFFFu) == 0;
        if (frame % 100 == 0) {
            crowd->FillRecords(records.data());
            char line[160];
            const ZHFlow::ZFlowInstance& a = crowd->m_pInstances[0];
            const ZHFlow::ZFlowInstance& b = crowd->m_pInstances[499];
            std::snprintf(line, sizeof line, "frame %d crc %08lx first %.3f %.3f %u last %.3f %.3f %u", frame,
                          crc32(0L, records.data(), uInt(records.size())), double(a.m_vPos[0]), double(a.m_vPos[1]),
                          unsigned(uint16_t(a.m_nHeading)), double(b.m_vPos[0]), double(b.m_vPos[1]),
                          unsigned(uint16_t(b.m_nHeading)));
            trace.push_back(line);
        }
    }
    EXPECT_EQ(onZero, 0) << "no walker ever stands on a blocked cell";
    float moved = 0.0f;
    for (uint32_t i = 0; i < 500; ++i)
        moved += crowd->m_pInstances[i].m_vPos[2];
    EXPECT_GT(moved, 0.0f) << "heights follow the cells";

    const std::string path = kvntest::SourceDir() + "/game/actors/tests/hflowwalk.trace";
    if (const char* update = std::getenv("KELVANE_UPDATE_TRACE"); update && *update == '1') {
        std::ofstream out(path);
        out << "# 500 crowd walkers on pcbuffers.py's walk map (game/actors/tests/hflowstates_test.cpp),\n"
               "# every 100 frames. Written by the test with KELVANE_UPDATE_TRACE=1.\n";
        for (const std::string& line : trace)
            out << line << "\n";
        return;
    }
    std::ifstream in(path);
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            golden.push_back(line);
    EXPECT_EQ(trace, golden) << path;
}

}  // namespace
