// A saved game taken between two perceptions: the converter's instance (its stored perception,
// its reaction states as module records, the state it is in) restores and saves again byte for
// byte, and goes on perceiving.
#include "scripts/library/perception/tests/perceptiontestsupport.h"

#include "engine/script/scriptsave.h"

#include <string>

namespace {

class SPerceptionSink final : public IScriptSaveSink {
public:
    void Put(const void* data, uint32_t size) override { m_Bytes.append(static_cast<const char*>(data), size); }
    std::string m_Bytes;
};

class SPerceptionSource final : public IScriptSaveSource {
public:
    explicit SPerceptionSource(const std::string& bytes) : m_rBytes(bytes) {}
    bool Get(void* data, uint32_t size) override
    {
        if (size > m_rBytes.size() - m_lAt)
            return false;
        std::memcpy(data, m_rBytes.data() + m_lAt, size);
        m_lAt += size;
        return true;
    }
    size_t m_lAt = 0;

private:
    const std::string& m_rBytes;
};

class PerceptionSave : public kvntest::PerceptionBench {};

TEST_F(PerceptionSave, ASaveBetweenTwoPerceptionsRestoresAndSavesAgainByteForByte)
{
    ZScriptC* a = NewConverter("A", 1, 1);
    ZScriptC* b = NewConverter("B");
    RecordReactions();
    PerceptionRecord first{};
    first.m_lKind = SeenBody;
    first.m_lLevel = 2;
    first.m_rSource = 77;
    first.m_fTime = 10.0f;
    Perceive(a, first);
    // Reaction states are module records; B is paused.
    Vars(a)->m_pStrangeState = &Records().m_ScriptPaused;
    Alllevels_Perceptionconverter_SaveThenSetAllBehaviorStates(Root(a), &Records().m_Idle);
    Vars(b)->m_lPerceptionFlags |= kPcPausable;
    b->Command(2066, nullptr);
    b->SchedUpdate();
    ASSERT_EQ(Root(b)->m_pCurrent, &Records().m_ScriptPaused);
    const SPerceptionconverterVars before = *Vars(a);

    auto save = [&] {
        SPerceptionSink sink;
        for (ZScriptC* s : {a, b})
            s->PreSaveGame();
        for (ZScriptC* s : {a, b})
            ScriptSaveWrite(*s, sink);
        return sink.m_Bytes;
    };
    const std::string saved = save();
    // The game goes on before the load: a stronger perception changes A.
    PerceptionRecord second = first;
    second.m_lLevel = 4;
    second.m_rSource = 78;
    Perceive(a, second);
    ASSERT_EQ(Vars(a)->m_StoredPerception.m_rSource, 78u);
    // And the class statics change: the load gives back the saved ones.
    SPerceptionconverterStatics& statics = Records().m_Statics;
    const SPerceptionconverterStatics savedStatics = statics;
    statics.m_fStatic11 += 100.0f;
    statics.m_aBloodTrails[2].m_lSightings += 2;
    statics.m_aBloodTrails[2].m_bHandled ^= 1;
    {
        SPerceptionSource source(saved);
        ASSERT_TRUE(ScriptLoadTable(source));
        ASSERT_TRUE(ScriptLoadThreads(*a, source));
        ASSERT_TRUE(ScriptLoadThreads(*b, source));
        ScriptLoadForget();
        EXPECT_EQ(source.m_lAt, saved.size());
    }
    EXPECT_EQ(std::memcmp(Vars(a), &before, sizeof before), 0);
    EXPECT_EQ(statics.m_fStatic11, savedStatics.m_fStatic11);
    EXPECT_EQ(statics.m_aBloodTrails[2].m_lSightings, savedStatics.m_aBloodTrails[2].m_lSightings);
    EXPECT_EQ(statics.m_aBloodTrails[2].m_bHandled, savedStatics.m_aBloodTrails[2].m_bHandled);
    EXPECT_EQ(Vars(a)->m_pSavedStrangeState, &Records().m_ScriptPaused);
    EXPECT_EQ(Root(b)->m_pCurrent, &Records().m_ScriptPaused);
    const std::string again = save();
    EXPECT_EQ(again.size(), saved.size());
    EXPECT_TRUE(again == saved) << "the restored scripts save as they were saved";
    // The second perception takes the road again after the load.
    KvLib::g_iNotes = 0;
    Perceive(a, second);
    EXPECT_EQ(NotedSlots(), (std::vector<uint32_t>{7}));
}

}  // namespace
