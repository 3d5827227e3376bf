// A cut-sequence command's number as a compiled behaviour script hears it: KVTEST's
// Kvtest_HeardLog sits on the target and keeps what arrives. A message with a body gets the
// number in the body's first bytes (cut to a one-byte body, a layout's REF field narrowed for the
// script), the rest zero; a message without a body comes without data.
#include "engine/events/cutsequence.h"
#include "engine/events/cutsequencelist.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "host/settings.h"
#include "script/scriptmsgids.h"
#include "scripts/kvtest/scripttestheardlog.h"
#include "tests/support/heardlogscripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Plays a cut sequence whose commands all address one target geom, then compares what the target's
// script logged with a table of expected payloads. The fixture attaches the script log after the
// base scene is set up and detaches it before that scene is torn down. The test builds the
// sequence and its list, adds one command per table row, starts the list and updates it twice. The
// log is global to KvTest, so its count is checked before the start as well as after.
class CutSequenceCommandData : public kvntest::EventsTest {
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check Attach would run on a fixture that failed to set up.
        if (HasFatalFailure())
            return;
        m_HeardLog.Attach();
    }
    void TearDown() override
    {
        m_HeardLog.Detach();
        EventsTest::TearDown();
    }
    ZLIST* List(const char* name)
    {
        return static_cast<ZLIST*>(m_pRoot->CreateGeom(name, ZLIST::m_OldClassInfo.m_lKey, false));
    }

    kvntest::HeardLogScripts m_HeardLog;
};

TEST_F(CutSequenceCommandData, TheNumberReachesAScriptAsTheMessagesBody)
{
    struct SCase {
        unsigned short m_nId;
        int32_t m_iData;
        bool m_bPayload;
        std::vector<uint8_t> m_Bytes;  // the heard payload's first bytes, the rest zero
    };
    // Bytes are listed lowest first: 0x12345678 is heard as 78 56 34 12 and -2 as fe ff ff ff.
    // With a one-byte body, 0x1ff keeps only ff.
    const SCase cases[] = {
        {kScriptMsg_lnkanimend, 0x12345678, true, {0x78, 0x56, 0x34, 0x12}},
        {kScriptMsg_lnkanimend, -2, true, {0xfe, 0xff, 0xff, 0xff}},
        {kScriptMsg_stungunfinished, 0x1ff, true, {0xff}},
        {kScriptMsg_dooropen, 0x00abcdef, true, {0xef, 0xcd, 0xab, 0x00}},
        {kScriptMsg_activate, 77, false, {}},
    };
    // The rows below rest on these sizes; a changed message layout stops the test here instead of
    // showing up as a byte mismatch.
    ASSERT_EQ(GetMessageBodySize(kScriptMsg_lnkanimend), 4);
    ASSERT_EQ(GetMessageBodySize(kScriptMsg_stungunfinished), 1);
    ASSERT_EQ(GetMessageBodySize(kScriptMsg_activate), 0);

    ZLIST* cut = List("Cut");
    ZLIST* sequence = List("Seq");
    Add<CCutSequence>(sequence, "CutSequence", [](CCutSequence& s) {
        s.m_fStartFrame = 0.0f;
        s.m_fEndFrame = 50.0f;
    });
    cut->AddGeom(sequence);
    auto* list = Add<CCutSequenceList>(cut, "CutSequenceList");
    ASSERT_NE(list, nullptr);
    kvntest::STestGeom* target = Object(m_pRoot, "Target");
    m_HeardLog.Listen(target);
    for (const SCase& c : cases) {
        auto* command = Add<CCutSequenceCommand>(cut, "CutSequenceCommand", [&](CCutSequenceCommand& e) {
            // Frame 0 lies inside the sequence's 0 to 50 range, so every command falls due at its
            // start.
            e.m_iFrameNr = 0;
            e.m_Msg = c.m_nId;
            e.m_rTarget = target->GetRef();
            e.m_iData = c.m_iData;
        });
        ASSERT_NE(command, nullptr);
    }
    ASSERT_EQ(KvTest::g_iHeardLog, 0);
    At(0);
    list->Command(CutMsg::Start.Id(), nullptr);
    list->FrameUpdate();
    At(1);
    list->FrameUpdate();

    // An exact count also catches a command sent again by the second update.
    ASSERT_EQ(KvTest::g_iHeardLog, int(std::size(cases)));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_nId);
        const KvTest::SHeardLog* heard = nullptr;
        // Two rows share kScriptMsg_lnkanimend, so the id alone is ambiguous; the first byte, 0x78
        // or 0xfe, tells them apart. A row without bytes matches on id only, and arrival order
        // doesn't matter.
        for (int i = 0; i < KvTest::g_iHeardLog && !heard; ++i)
            if (KvTest::g_aHeardLog[i].m_nId == c.m_nId &&
                (c.m_Bytes.empty() || KvTest::g_aHeardLog[i].m_aBytes[0] == c.m_Bytes[0]))
                heard = &KvTest::g_aHeardLog[i];
        ASSERT_NE(heard, nullptr);
        EXPECT_EQ(heard->m_rGeom, uint32_t(target->GetRef()));
        EXPECT_EQ(heard->m_bPayload, c.m_bPayload);
        // Zero-filled to the full logged size, so stray bytes after the body fail the comparison
        // too.
        uint8_t want[sizeof heard->m_aBytes] = {};
        std::copy(c.m_Bytes.begin(), c.m_Bytes.end(), want);
        EXPECT_EQ(std::vector<uint8_t>(heard->m_aBytes, heard->m_aBytes + sizeof want),
                  std::vector<uint8_t>(want, want + sizeof want));
    }
}

}  // namespace
