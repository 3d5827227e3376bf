// A guard's access denials: the frisk box's and the clothes' warnings step 1, 2, 3, then a silent
// fourth, and start over; the event camera only outside one.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "tests/support/testsupport.h"

#include <string>

namespace {

class GuardAccess : public kvntest::GuardBench {
protected:
    // The trace rows from `from` on that start with `prefix`, joined.
    std::string Since(const std::string& prefix, size_t from) const
    {
        std::string out;
        for (size_t i = from; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].rfind(prefix, 0) == 0)
                out += m_pWorld->m_Trace[i];
        }
        return out;
    }
};

TEST_F(GuardAccess, DenialsWarnThreeTimesThenStartOver)
{
    struct SStep {
        const char* m_pSpeech;  // null: no speech
        const char* m_pAnim;    // null: no animation
    };
    const SStep steps[] = {{"37", "/AI/Deny_Access_01"}, {"36", "/AI/Deny_Access_02"}, {"35", "/AI/Deny_Access_03"},
                           {nullptr, nullptr},           {"37", "/AI/Deny_Access_01"}};
    m_pWorld->Word("Zgeom__Getcontroller", 600);
    int n = 0;
    for (uint32_t kind : {static_cast<uint32_t>(AccessDenied), static_cast<uint32_t>(InvalidClothDenied)}) {
        ZScriptC* g = NewGuard(("Y" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 0, 0});
        for (const SStep& k : steps) {
            const size_t from = m_pWorld->m_Trace.size();
            SCvEventArgs args{Rec(kind, 3, 77), 0, 0, 0};
            PcCallSlot<GdReactToPerceivedEvent>(Root(g), args);
            const std::string speech = Since("Ztk3Actor__Playactorspeech(", from);
            const std::string anim = Since("Zlink__Getanim(", from);
            const std::string step = std::to_string(kind) + " " + (k.m_pSpeech ? k.m_pSpeech : "-");
            EXPECT_EQ(speech, k.m_pSpeech ? "Ztk3Actor__Playactorspeech(" + G(g) + ", " + k.m_pSpeech + ", 0)" : "")
                << step;
            EXPECT_EQ(anim.find(k.m_pAnim ? k.m_pAnim : "/AI/") != std::string::npos, k.m_pAnim != nullptr)
                << step << " " << anim;
            // Subject the guard, priority 1, 3 s, type 4, no look-at.
            EXPECT_EQ(Since("camera ", from), "camera 1 1077936128 0 " + G(g) + " 4") << step;
        }
    }
    // Inside an event camera no second one starts; the warning still comes.
    ZScriptC* g = NewGuard("Y9", {500, 1, -1, 700, 0, 0});
    PcVars(Root(g))->m_lPerceptionFlags |= kPcInEventCamera;
    const size_t from = m_pWorld->m_Trace.size();
    SCvEventArgs args{Rec(AccessDenied, 3, 77), 0, 0, 0};
    PcCallSlot<GdReactToPerceivedEvent>(Root(g), args);
    EXPECT_EQ(Since("camera ", from), "");
    EXPECT_EQ(Since("Ztk3Actor__Playactorspeech(", from), "Ztk3Actor__Playactorspeech(" + G(g) + ", 37, 0)");
}

}  // namespace
