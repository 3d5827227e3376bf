// The dialogue control's speakers in the world (turning and the player's place before the
// talk), a speaker removed in mid-conversation, the 2 s minimum of a played line, over-long line
// names, values a saved game brings back out of range, and a stop handed to a cut sequence that
// answers "Ready" later.
#include "engine/events/cutsequence.h"
#include "engine/events/cutsequenceplayer.h"
#include "engine/scene/listgroup.h"
#include "engine/objects/soundobject.h"
#include "game/actors/tests/tk3actorspeechtestsupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

using kvntest::STestTesker;

class TK3DialogControl : public kvntest::TK3SpeechTest {
protected:
    int DialogLines() const
    {
        int lines = 0;
        for (const auto& line : m_pCapture->m_Lines)
            lines += line.second.find("dialog:") == 0;
        return lines;
    }
    // The dialogue control saved and read back into a fresh one on another object.
    ZTK3DialogControl* SavedAndLoaded(const char* object)
    {
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
            writer.Exchange("Dialog", *m_pDialog);
            writer.End();
        }
        auto* loaded = static_cast<ZTK3DialogControl*>(Object(m_pRoot, object)->AddEvent("DialogControl"));
        ZMemoryInputStream in(out.data.data(), unsigned(out.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Dialog", *loaded);
        reader.End();
        return loaded;
    }
};

// Speakers stand in groups at different places: a speaker asked to turn faces the other's place
// in the world (the facing row points away from the target, as ForceFacing builds it), and
// looks at the other's head there; the player is put at the asked place keeping his turn.
TEST_F(TK3DialogControl, SpeakersTurnAndStandByTheirWorldPlaces)
{
    Place(m_pA, 100.0f, 0.0f, 0.0f);
    Place(m_pB, 100.0f, 0.0f, 300.0f);
    m_pDialog->StartDialog(m_pA, m_pB, "KvDlg", "A", "B", 1, true, false, false, false);
    ASSERT_TRUE(m_pDialog->IsPlaying());
    float m[9], p[3];
    m_pA->GetRootTM(m, p);
    EXPECT_NEAR(p[0], 100.0f, 1e-3f);
    EXPECT_NEAR(m[0], 0.0f, 1e-4f) << "z row";
    EXPECT_NEAR(m[2], -1.0f, 1e-4f) << "z row: facing (100, 0, 300) from (100, 0, 0)";
    float bm[9], bp[3];
    m_pB->GetRootTM(bm, bp);
    EXPECT_NEAR(bm[2], 1.0f, 1e-4f) << "speaker 2 was not asked to turn";
    // The look-at target is bravo's head in the world, not inside his group.
    float head[9], hp[3];
    ASSERT_TRUE(m_pB->GetBoneMatPos(head, hp, m_pB->GetBoneNrFromId(7)));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(m_pA->m_AnimModel.m_vLookAt[k], hp[k], 1e-2f) << "bravo's head in the world, " << k;
    EXPECT_GT(hp[2], 250.0f);
    m_pDialog->StopDialog();

    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    float turn[9];
    const float axis[3] = {0.0f, 1.0f, 0.0f};
    LoadRotationAxisAngle(turn, axis, 0.7f);
    Place(hero, -40.0f, 0.0f, 25.0f, turn);
    const float asked[3] = {60.0f, 0.0f, -80.0f};
    m_pDialog->SetTeskerPosBeforeDialog(asked);
    m_pDialog->StartDialog(hero, m_pA, "KvDlg", "A", "B", 1, false, false, false, false);
    hero->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], asked[k], 1e-3f) << k;
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], turn[k], 1e-4f) << "the player's own turn, " << k;
    m_pDialog->StopDialog();
}

// A speaker deleted while the conversation runs ends it at the next frame, with the player's
// controls back (no line of his can report its end any more).
TEST_F(TK3DialogControl, ASpeakerRemovedEndsTheConversation)
{
    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    m_pDialog->StartDialog(hero, m_pB, "KvDlg", "A", "B", 2, false, false, true, true);
    ASSERT_TRUE(m_pDialog->IsPlaying());
    ASSERT_EQ(m_pDialog->CurrentSpeaker(), m_pB);
    EXPECT_FALSE(hero->ControlsEnabled());
    m_pB->Delete();
    m_pB = nullptr;
    Frames(1, 0.1f);
    EXPECT_FALSE(m_pDialog->IsPlaying());
    EXPECT_TRUE(hero->ControlsEnabled());
}

// A played line goes on no earlier than 2 s, even when its sound reported the stop at 0.5 s:
// the same line at 1.75 s, the next at 2.0 s.
TEST_F(TK3DialogControl, APlayedLineLastsAtLeastTwoSeconds)
{
    m_pDialog->StartDialog(m_pA, m_pB, "KvDlg", "A", "B", 1, false, false, false, false);
    ASSERT_EQ(m_pDialog->CurrentSpeaker(), m_pA);
    Frames(2, 0.25f);
    SoundStopped();
    Frames(5, 0.25f);
    EXPECT_EQ(m_pDialog->CurrentSpeaker(), m_pA) << "1.75 s";
    EXPECT_EQ(m_pDialog->m_iLine, 2);
    Frames(1, 0.25f);
    EXPECT_EQ(m_pDialog->CurrentSpeaker(), m_pB) << "2.0 s";
    EXPECT_EQ(m_pDialog->m_iLine, 3);
    m_pDialog->StopDialog();
}

// A prefix whose line names are too long for both speakers is refused with one line, and the
// conversation does not start.
TEST_F(TK3DialogControl, AnOverLongLineNameLogsOneLine)
{
    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    m_pCapture->m_Lines.clear();
    const std::string prefix(262, 'p');
    m_pDialog->StartDialog(hero, m_pA, prefix.c_str(), "A", "B", 1, false, false, false, false);
    EXPECT_FALSE(m_pDialog->IsPlaying());
    EXPECT_TRUE(hero->ControlsEnabled());
    EXPECT_EQ(DialogLines(), 1);
}

// Values out of range in a saved game: a timer that is not a number (or huge) is held within
// 0..5 s so the loaded conversation goes on, one run out below 0 while its line played on comes
// back as saved (a restored game saves it again alike); a line number at the end of the int range ends it
// instead of overflowing; a one-line conversation past its line ends; one saved while waiting for
// a "Ready" whose sender is not saved finishes its stop at the first frame.
TEST_F(TK3DialogControl, SavedValuesOutOfRangeComeBackBounded)
{
    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float timer;
        int32_t line;
        uint16_t addFlags;
        bool playsAfterFrame;  // speaker bravo's line 2 starts
        float loadedTimer;
    } cases[] = {
        {"nan", nan, 2, ZTK3DialogControl::kLineFinished, true, 0.0f},
        {"huge", 1e30f, 2, ZTK3DialogControl::kLineFinished, true, 5.0f},
        {"run out while the line plays on", -0.25f, 2, ZTK3DialogControl::kLineFinished, true, -0.25f},
        {"intmax", 0.0f, INT_MAX, ZTK3DialogControl::kLineFinished, false, 0.0f},
        {"oneline", 0.0f, 5, ZTK3DialogControl::kLineFinished | ZTK3DialogControl::kOneLine, false, 0.0f},
        {"waiting", 0.0f, 2, ZTK3DialogControl::kWaitingReady, false, 0.0f},
    };
    ZTK3DialogControl* original = m_pDialog;
    int n = 0;
    for (const auto& c : cases) {
        m_pDialog = original;
        m_pDialog->StartDialog(hero, m_pB, "KvDlg", "A", "B", 1, false, false, false, false);
        ASSERT_TRUE(m_pDialog->IsPlaying()) << c.name;
        m_pDialog->m_rCurrentSpeaker = hero->GetRef();
        m_pDialog->m_fTimer = c.timer;
        m_pDialog->m_iLine = c.line;
        m_pDialog->m_Flags |= c.addFlags;
        const std::string object = "Loaded" + std::to_string(n++);
        ZTK3DialogControl* loaded = SavedAndLoaded(object.c_str());
        m_pDialog->m_Flags &= uint16_t(~(ZTK3DialogControl::kWaitingReady | ZTK3DialogControl::kOneLine));
        m_pDialog->DoStopDialog();
        ASSERT_TRUE(loaded->IsPlaying()) << c.name;
        EXPECT_EQ(loaded->m_fTimer, c.loadedTimer) << c.name;
        hero->DisableControls(0);
        m_pDialog = loaded;  // the frames below step the loaded one
        for (int f = 0; f < 60 && loaded->IsPlaying() && loaded->CurrentSpeaker() != m_pB; ++f)
            Frames(1, 0.1f);
        if (c.playsAfterFrame) {
            EXPECT_EQ(loaded->CurrentSpeaker(), m_pB) << c.name;
            EXPECT_EQ(loaded->m_iLine, 3) << c.name;
        } else {
            EXPECT_FALSE(loaded->IsPlaying()) << c.name;
            EXPECT_TRUE(hero->ControlsEnabled()) << c.name;
        }
        loaded->DoStopDialog();
    }
    m_pDialog = original;
}

// The first line closes an open in-game map; later lines leave it.
TEST_F(TK3DialogControl, TheFirstLineClosesTheMap)
{
    ZOSD* osd = ZOSD::Instance();
    ASSERT_TRUE(osd);
    osd->ShowMap(true);
    m_pDialog->StartDialog(m_pA, m_pB, "KvDlg", "A", "B", 1, false, false, false, false);
    ASSERT_TRUE(m_pDialog->IsPlaying());
    EXPECT_FALSE(osd->IsMapShown());
    osd->ShowMap(true);
    SoundStopped();
    Frames(21, 0.1f);
    EXPECT_EQ(m_pDialog->CurrentSpeaker(), m_pB);
    EXPECT_TRUE(osd->IsMapShown()) << "only the first";
    m_pDialog->StopDialog();
}

// A conversation stopped with a notify target: the target hears the notify message and is asked
// to reply when ready. A cut-sequence player takes the request (it clears the ref) and starts its
// scene once its sound has started; until its "Ready" the conversation stays stopped half-way
// (no line goes on, the player gets no controls back) and then ends. A target that leaves the
// ref in place (nothing answers for it) ends the conversation at once.
TEST_F(TK3DialogControl, AStopHandedToACutSequenceEndsAtItsReady)
{
    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    auto* cut = static_cast<ZLIST*>(m_pRoot->CreateGeom("CutPlayer", ZLIST::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(cut);
    auto* play = static_cast<ZCutSequencePlayer*>(cut->AddEvent("CutSequencePlayer"));
    ASSERT_TRUE(play);
    play->Init();
    play->m_rSound = m_Block.at.at("sound_a");

    m_pDialog->StartDialog(hero, m_pB, "KvDlg", "A", "B", 1, false, false, false, false);
    ASSERT_TRUE(m_pDialog->IsPlaying());
    ASSERT_FALSE(hero->ControlsEnabled());
    m_pDialog->SetNotifyTarget(cut->GetRef(), CutMsg::StartScene.Id());
    m_pDialog->StopDialog();
    EXPECT_TRUE(play->m_bWaitForSound) << "the notify message started the scene, which waits for its sound";
    EXPECT_EQ(play->m_rReadyReceiver, uint32_t(m_pDialog->m_pGeom->GetRef()));
    EXPECT_TRUE(m_pDialog->m_Flags & ZTK3DialogControl::kWaitingReady);
    EXPECT_EQ(m_pDialog->m_rNotifyTarget, 0u) << "the target is forgotten";
    const int line = m_pDialog->m_iLine;
    const ZLNKWHANDS* speaker = m_pDialog->CurrentSpeaker();
    SoundStopped();
    Frames(30, 0.1f);
    EXPECT_EQ(m_pDialog->m_iLine, line) << "no line goes on while waiting";
    EXPECT_EQ(m_pDialog->CurrentSpeaker(), speaker);
    EXPECT_FALSE(hero->ControlsEnabled());

    ZSoundObject* sound = m_Sound.SRefToPtr(play->m_rSoundObject);
    ASSERT_TRUE(sound);
    play->FrameUpdate();
    EXPECT_FALSE(hero->ControlsEnabled()) << "the sound has not started: no Ready yet";
    sound->m_lState = ZSoundObject::eStatePlaying;
    play->FrameUpdate();
    EXPECT_FALSE(play->m_bWaitForSound);
    EXPECT_EQ(play->m_rReadyReceiver, 0u);
    EXPECT_FALSE(m_pDialog->IsPlaying());
    EXPECT_FALSE(m_pDialog->m_Flags & ZTK3DialogControl::kWaitingReady);
    EXPECT_TRUE(hero->ControlsEnabled());
    Frames(2, 0.1f);
    EXPECT_FALSE(m_pDialog->IsPlaying());

    // A target with nothing that answers for it: the stop is done at once.
    ZGEOM* mute = Object(m_pRoot, "NoAnswer");
    m_pDialog->StartDialog(hero, m_pB, "KvDlg", "A", "B", 1, false, false, false, false);
    ASSERT_TRUE(m_pDialog->IsPlaying());
    m_pDialog->SetNotifyTarget(mute->GetRef(), CutMsg::StartScene.Id());
    m_pDialog->StopDialog();
    EXPECT_FALSE(m_pDialog->IsPlaying());
    EXPECT_FALSE(m_pDialog->m_Flags & ZTK3DialogControl::kWaitingReady);
    EXPECT_TRUE(hero->ControlsEnabled());
}

}  // namespace
