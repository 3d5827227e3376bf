// The dialogue natives called through their interface rows (the adapters, as a compiled script's
// import slot reaches them) on the level's dialogue control, two game actors and the player's
// camera: which conversations start with which flags, the notify target, stopping, the player's
// place, the dialogue camera, and the next line an actor says by prefix, number and suffix.
#include "game/actors/tests/tk3actorspeechtestsupport.h"

#include "engine/objects/soundobject.h"
#include "engine/scene/textres.h"
#include "game/actors/tk3dialogcontrol.h"
#include "game/player/cameras/tk3camera.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

// A game actor that notes the speech it is asked to say.
class SDialogLineActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201501;

    uint32_t PlaySpeechResource(uint32_t sound, int parameter) override
    {
        m_Said.push_back(sound);
        m_lLast = ZTK3Actor::PlaySpeechResource(sound, parameter);
        return m_lLast;
    }
    std::vector<uint32_t> m_Said;
    uint32_t m_lLast = 0;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SDialogLineActor, kvntest::SDialogLineActor::kClass, "ZTK3Actor")

namespace {

const bool s_bDialogLineActorRegistered = ZRegisterGeomClass<kvntest::SDialogLineActor>();

uint32_t Ref(const ZGEOM* g)
{
    return g ? uint32_t(g->GetRef()) : 0u;
}

class DialogNatives : public kvntest::TK3SpeechTest {
protected:
    void SetUp() override
    {
        TK3SpeechTest::SetUp();
        ASSERT_TRUE(s_bDialogLineActorRegistered);
        m_pSpeaker = Actor<kvntest::SDialogLineActor>("speaker");
        ASSERT_TRUE(m_pSpeaker);
        m_pSpeaker->SetActorState(ZActor::ACTORSTATE_AWAKE);
    }
    // Lines of the next-line row: P03S with a sound, P123S with text only, and P3S, which a
    // number printed without its leading zero would find.
    void LoadLines()
    {
        m_lSoundA = m_Block.at.at("sound_a");
        m_lSoundC = m_Block.at.at("sound_c");
        std::ostringstream tree;
        tree << "{'KvP03S': {'text': 'three', 'sound': " << m_lSoundA << "}, 'KvP123S': {'text': 'many'}, "
             << "'KvP3S': {'text': 'short', 'sound': " << m_lSoundC << "}, "
             << "'KvD" << std::string(257, 'D') << "03S': {'text': 'edge'}}";
        const std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                                   "open(sys.argv[2], 'wb').write(scenekit.loc_node(" + tree.str() + "))";
        kvntest::SProcessResult r =
            kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), m_Dir / "lines.loc"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string data;
        ASSERT_TRUE(kvntest::ReadFile(m_Dir / "lines.loc", &data));
        ASSERT_TRUE(m_Texts.SetTable(data.data(), static_cast<uint32_t>(data.size())));
    }
    kvntest::SDialogLineActor* m_pSpeaker = nullptr;
    uint32_t m_lSoundA = 0, m_lSoundC = 0;
};

// The key is prefix, number as at least two digits, suffix; a key no resource has answers 0,
// an existing one 1 whether or not anything is said; the actor says the resource's sound and is
// the sound's notify target.
TEST_F(DialogNatives, TheNextLineIsLookedUpByItsJoinedKey)
{
    LoadLines();
    const std::string longPrefix(300, 'K');
    const std::string edgePrefix = "KvD" + std::string(257, 'D');  // with 03 and S: 263 characters
    const struct {
        const char* what;
        std::string prefix;
        int number;
        bool audio;
        bool resolves;
        int answer;
        uint32_t said;  // 1: sound a, 2: none
        const char* suffix = "S";
    } cases[] = {
        {"P03S", "KvP", 3, true, true, 1, 1},
        {"P123S, no sound", "KvP", 123, true, true, 1, 2},
        {"P04S missing", "KvP", 4, true, true, 0, 2},
        {"audio off", "KvP", 3, false, true, 1, 2},
        {"actor gone", "KvP", 3, true, false, 1, 2},
        {"over 263 characters", longPrefix, 3, true, true, 0, 2},
        {"exactly 263 characters", edgePrefix, 3, true, true, 1, 2},
        {"264 characters whose first 263 name a line", edgePrefix, 3, true, true, 0, 2, "SX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pSpeaker->m_Said.clear();
        m_pSpeaker->m_lLast = 0;
        m_pSys->m_pSoundModule = c.audio ? &m_Sound : nullptr;
        const uint32_t actor = c.resolves ? Ref(m_pSpeaker) : 0x7777u;
        EXPECT_EQ(ScriptAdapter_Dialog__Actorplaynextdialog(actor, c.prefix.c_str(), c.number, c.suffix), c.answer);
        if (c.said == 1) {
            ASSERT_EQ(m_pSpeaker->m_Said, std::vector<uint32_t>{m_lSoundA});
            ZSoundObject* sound = m_Sound.SRefToPtr(m_pSpeaker->m_lLast);
            ASSERT_NE(sound, nullptr);
            EXPECT_NE(sound->m_lNotifyTargets, 0u) << "the actor is told when the line ends";
        } else {
            EXPECT_TRUE(m_pSpeaker->m_Said.empty());
        }
        m_pSpeaker->StopSpeech(true);
    }
    m_pSys->m_pSoundModule = &m_Sound;
}

// Starting, stopping and the controller's settings, row by row.
TEST_F(DialogNatives, ConversationRowsDriveTheDialogueControl)
{
    const uint32_t a = Ref(m_pA), b = Ref(m_pB);
    // Idle: nothing plays and stopping does nothing.
    EXPECT_EQ(ScriptAdapter_Dialog__Isplaying(), 0);
    const uint16_t idle = m_pDialog->m_Flags;
    ScriptAdapter_Dialog__Stopdialog();
    EXPECT_EQ(m_pDialog->m_Flags, idle);
    EXPECT_EQ(ScriptAdapter_Dialog__Isplaying(), 0);

    // A speaker or listener that does not resolve, or is no body with hands: no dialogue.
    kvntest::STestGeom* stone = Object(m_pRoot, "Stone");
    for (uint32_t wrong : {0u, 0x7777u, Ref(stone)}) {
        ScriptAdapter_Dialog__Startdialog(a, wrong, "KvDlg", "A", "B");
        ScriptAdapter_Dialog__Startdialog(wrong, b, "KvDlg", "A", "B");
        EXPECT_EQ(ScriptAdapter_Dialog__Isplaying(), 0) << wrong;
    }

    // The notify target keeps the event's id; its payload is not kept.
    uint8_t payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ScriptAdapter_Dialog__Setnotifytarget(b, _ZSC_EVENT{2050, payload});
    EXPECT_EQ(m_pDialog->m_rNotifyTarget, b);
    EXPECT_EQ(m_pDialog->m_NotifyMsg, 2050);
    ScriptAdapter_Dialog__Setnotifytarget(0, _ZSC_EVENT{0, nullptr});

    // The conversation: line 1, every flag on; then stopped. (The control says its first line at
    // once and counts on to the next.)
    ScriptAdapter_Dialog__Startdialog(a, b, "KvDlg", "A", "B");
    EXPECT_EQ(ScriptAdapter_Dialog__Isplaying(), 1);
    EXPECT_EQ(m_pDialog->m_iLine, 2);
    EXPECT_EQ(std::string(m_pDialog->m_Prefix), "KvDlg");
    EXPECT_EQ(std::string(m_pDialog->m_Suffix2), "B");
    EXPECT_EQ(m_pDialog->m_rSpeaker1, a);
    const uint16_t all = ZTK3DialogControl::kFace1 | ZTK3DialogControl::kFace2 | ZTK3DialogControl::kGestures1 |
                         ZTK3DialogControl::kGestures2;
    EXPECT_EQ(m_pDialog->m_Flags & all, all);
    ScriptAdapter_Dialog__Stopdialog();
    EXPECT_EQ(ScriptAdapter_Dialog__Isplaying(), 0);

    // One line, turning or not; the extended start with its four flags as bytes.
    ScriptAdapter_Dialog__Startonelinerdialog(a, b, "KvOne");
    EXPECT_EQ(m_pDialog->m_iLine, 0) << "the one line, said";
    EXPECT_NE(m_pDialog->m_Flags & ZTK3DialogControl::kOneLine, 0);
    EXPECT_EQ(m_pDialog->m_Flags & all, all);
    ScriptAdapter_Dialog__Stopdialog();
    ScriptAdapter_Dialog__Startonelinerdialognoturn(a, b, "KvOne");
    EXPECT_EQ(m_pDialog->m_Flags & all, ZTK3DialogControl::kGestures1 | ZTK3DialogControl::kGestures2);
    ScriptAdapter_Dialog__Stopdialog();
    ScriptAdapter_Dialog__Startdialogex(a, b, "KvDlg", "A", "B", 2, 1, 0x100, 0x100, 7);
    EXPECT_EQ(m_pDialog->m_iLine, 3) << "line 2 said";
    EXPECT_EQ(m_pDialog->m_Flags & all, ZTK3DialogControl::kFace1 | ZTK3DialogControl::kGestures2);
    ScriptAdapter_Dialog__Stopdialog();

    // Skipping (the whole word) and the player's place before the next dialogue.
    ScriptAdapter_Dialog__Setdialogskipable(0);
    EXPECT_EQ(m_pDialog->m_Flags & ZTK3DialogControl::kSkippable, 0);
    ScriptAdapter_Dialog__Setdialogskipable(0x100);
    EXPECT_NE(m_pDialog->m_Flags & ZTK3DialogControl::kSkippable, 0);
    const float place[3] = {10.0f, 20.0f, 30.0f};
    ScriptAdapter_Dialog__Settkposbeforedialog(place);
    EXPECT_NE(m_pDialog->m_Flags & ZTK3DialogControl::kMovePlayer, 0);
    EXPECT_EQ(std::vector<float>(m_pDialog->m_vTeskerPos, m_pDialog->m_vTeskerPos + 3),
              std::vector<float>(place, place + 3));

    // Without a dialogue control every row does nothing.
    m_Game.m_pDialogControl = nullptr;
    ScriptAdapter_Dialog__Startdialog(a, b, "KvDlg", "A", "B");
    EXPECT_EQ(ScriptAdapter_Dialog__Isplaying(), 0);
    ScriptAdapter_Dialog__Stopdialog();
    ScriptAdapter_Dialog__Settkposbeforedialog(place);
    m_Game.m_pDialogControl = m_pDialog;
    EXPECT_EQ(ScriptAdapter_Dialog__Isplaying(), 0);
}

// The dialogue camera goes on the player's camera controller and comes off again.
TEST_F(DialogNatives, TheDialogueCameraIsPushedAndPopped)
{
    ScriptAdapter_Dialog__Pushdialogcamera(Ref(m_pA), Ref(m_pB));  // no player: nothing
    kvntest::STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    const int before = camera.GetCameraMode();
    ScriptAdapter_Dialog__Pushdialogcamera(Ref(m_pA), Ref(m_pB));
    EXPECT_EQ(camera.GetCameraMode(), int(ZTK3Camera::eDialog));
    EXPECT_EQ(uint32_t(camera.m_rDialogListener), Ref(m_pA));
    EXPECT_EQ(uint32_t(camera.m_rDialogSpeaker), Ref(m_pB));
    ScriptAdapter_Dialog__Popdialogcamera();
    EXPECT_EQ(camera.GetCameraMode(), before);
    hero->m_pCameraController = nullptr;
}

}  // namespace
