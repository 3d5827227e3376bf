// The game actor's natives of tension, vision, needs and bodies through their interface rows:
// what they change on a game actor, what they answer for a REF that names none.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/events/checkvisible.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

namespace {

// Calls the script adapters directly and compares the actor's fields and flag words before and
// after. The fixture adds nothing to its base and only names the suite. The steps within a test
// build on each other, as later calls start from the values earlier ones left behind. REF 0 stands
// for a missing actor, and the answer to it differs between natives.
class TK3ActorNatives : public kvntest::TK3ActorTest {};

TEST_F(TK3ActorNatives, TensionVisionNeedsAndBodies)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("guard");
    ZTK3Actor* body = Actor<ZTK3Actor>("body");
    ASSERT_TRUE(a && body);
    // The adapters take REFs as 32-bit values, so the actor's REF is narrowed once here.
    const uint32_t ref = uint32_t(a->GetRef());
    // The second argument is a level, not an amount: level 3 sets a tension of 60.
    ScriptAdapter_Ztk3Actor__Settension(ref, 3);
    EXPECT_EQ(a->m_fTension, 60.0f);
    EXPECT_EQ(m_pOsd->m_fTension, 60.0f) << "the display shows it";
    a->m_fTension = 90.5f;
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Gettension(ref), 90.0f) << "truncated";
    // The actor stands at 90.5 here, close enough to the limit for the increase to run into the
    // cap of 100.
    ScriptAdapter_Ztk3Actor__Increasetension(ref, 4, 25.0f);
    EXPECT_EQ(a->m_fTension, 100.0f) << "capped";
    // Releasing starts the decay by setting a flag; the tension itself is not checked here.
    ScriptAdapter_Ztk3Actor__Releasetension(ref, 4);
    EXPECT_TRUE(a->m_bTensionDecay);

    // The arguments are the relaxed range and field of view, then the alert pair, so 1000 lands in
    // the relaxed range and 90 in the alert field of view.
    ScriptAdapter_Ztk3Actor__Setvisionrangesandfovs(ref, 1000.0f, 50.0f, 2000.0f, 90.0f);
    EXPECT_EQ(a->m_fRelaxedVisionRange, 1000.0f);
    EXPECT_EQ(a->m_fAlertFOV, 90.0f);
    ScriptAdapter_Ztk3Actor__Setvisionrangeandfov(ref, 700.0f, 30.0f);
    EXPECT_EQ(a->m_fRelaxedVisionRange, 1000.0f) << "the stored settings stay";

    ScriptAdapter_Ztk3Actor__Setneed(ref, 2, 70.0f);
    // Needs are numbered from 1 to 4, with need 2 stored at index 1. Number 5 is outside, so
    // setting it is ignored and reading it below gives 0.
    ScriptAdapter_Ztk3Actor__Setneed(ref, 5, 99.0f);
    ScriptAdapter_Ztk3Actor__Setneedtime(ref, 2, 4.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getneed(ref, 2), 70.0f);
    // A time of 4 becomes a rate of 25, which is 100 / 4: the rate comes from the full scale and
    // not from the current 70.
    EXPECT_EQ(a->m_aNeeds[1].m_fRate, 25.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getneed(ref, 5), 0.0f);
    // Gives the other needs a low value, so that need 2 with 70 is clearly the largest.
    for (int n : {1, 3, 4})
        ScriptAdapter_Ztk3Actor__Setneed(ref, n, 10.0f);
    // The second argument is a threshold. The largest need, 70, passes 50 and its number 2 is
    // returned; against 71 nothing passes and the answer is 0, which is no need's number.
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getmaxneed(ref, 50.0f), 2);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getmaxneed(ref, 71.0f), 0);

    const uint32_t bodyRef = uint32_t(body->GetRef());
    // Asked before registering, to show that the later 1 comes from Registerdeadbody.
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Isbodyknownandunchanged(ref, bodyRef), 0);
    ScriptAdapter_Ztk3Actor__Registerdeadbody(ref, bodyRef);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Isbodyknownandunchanged(ref, bodyRef), 1);
    EXPECT_EQ(a->m_nKnownBodies, 1);

    // A REF that names no game actor: neutral answers, nothing changed.
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Gettension(0), 0.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getneed(0, 1), 0.0f);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getmaxneed(0, 0.0f), 0);
    // Here the neutral answer is 1, the opposite of what a real actor gives for an unregistered
    // body.
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Isbodyknownandunchanged(0, bodyRef), 1);
    ScriptAdapter_Ztk3Actor__Settension(0, 3);
    ScriptAdapter_Ztk3Actor__Registerdeadbody(0, bodyRef);
    // The output pointer is null, so the native must return before it writes a position.
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getflankingpos(0, bodyRef, 1, nullptr), 0);
}

// The natives that set and read the actor's flags, by the bit each one owns; a flag argument
// counts by its low byte.
TEST_F(TK3ActorNatives, FlagsOfTheSavedWords)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("guard");
    ASSERT_TRUE(a);
    const uint32_t ref = uint32_t(a->GetRef());
    using Setter = void (*)(uint32_t, int);
    // Lambdas without captures convert to plain function pointers, which lets one loop drive every
    // setter. A new flag needs only a row with its bit.
    const struct {
        Setter set;
        int bit;
    } actorFlags[] = {
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setleavebloodtrail(r, on); }, 23},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Lockubanim(r, on); }, 6},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setneardeath(r, on); }, 16},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Userigidbodyonpush(r, on); }, 15},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Useubragdoll(r, on); }, 13},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setmaybebodybagged(r, on); }, 17},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setignorehelprequests(r, on); }, 19},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setissearching(r, on); }, 28},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setignoredisguise(r, on); }, 21},
    };
    for (const auto& f : actorFlags) {
        // Holds the word with only the tested bit cleared. Comparing whole words then also catches
        // a setter that disturbs a neighbouring bit.
        const uint32_t before = a->m_lMFlagsLoadSaveMask & ~(1u << f.bit);
        f.set(ref, 1);
        EXPECT_EQ(a->m_lMFlagsLoadSaveMask, before | (1u << f.bit)) << f.bit;
        // The low byte of 0x100 is zero, so this call clears the bit set just before.
        f.set(ref, 0x100);
        EXPECT_EQ(a->m_lMFlagsLoadSaveMask, before) << f.bit << ": 0x100 is false";
        // Asks for the bit to be set while it is clear, so a call that reached this actor by
        // mistake would show.
        f.set(0, 1);
        EXPECT_EQ(a->m_lMFlagsLoadSaveMask, before) << f.bit;
    }
    using Getter = int (*)(uint32_t);
    // The third column is the answer for a REF that names no actor: 1 for Isignoredisguise and 0
    // for the rest. Where a getter takes two arguments, the actor asked about is the second, and
    // the 7 in front does not affect the result.
    const struct {
        Getter get;
        int bit;
        int failure;
    } readers[] = {
        {[](uint32_t r) { return ScriptAdapter_Ztk3Actor__Isubanimlocked(r); }, 6, 0},
        {[](uint32_t r) { return ScriptAdapter_Ztk3Actor__Isactorbeingkilled(7, r); }, 24, 0},
        {[](uint32_t r) { return ScriptAdapter_Ztk3Actor__Isbodybag(7, r); }, 18, 0},
        {[](uint32_t r) { return ScriptAdapter_Ztk3Actor__Maybebodybagged(7, r); }, 17, 0},
        {[](uint32_t r) { return ScriptAdapter_Ztk3Actor__Isteskervisible(r); }, 20, 0},
        {[](uint32_t r) { return ScriptAdapter_Ztk3Actor__Isignoredisguise(r); }, 21, 1},
        {[](uint32_t r) { return ScriptAdapter_Ztk3Actor__Isaccidentkilled(r); }, 27, 0},
    };
    for (const auto& g : readers) {
        // Sets the bit both ways, so a getter that returns a constant cannot pass.
        a->m_lMFlagsLoadSaveMask &= ~(1u << g.bit);
        EXPECT_EQ(g.get(ref), 0) << g.bit;
        a->m_lMFlagsLoadSaveMask |= 1u << g.bit;
        EXPECT_EQ(g.get(ref), 1) << g.bit;
        EXPECT_EQ(g.get(0), g.failure) << g.bit;
    }

    // The "loadSaveMask2" word's flags, numbered in the saved word.
    const struct {
        Setter set;
        int bit;
    } savedFlags[] = {
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setisholdingshootableiteml(r, on); }, 22},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setisholdingshootableitemr(r, on); }, 23},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setdisableragdollforshots(r, on); }, 14},
        {[](uint32_t r, int on) { ScriptAdapter_Ztk3Actor__Setwantbloodonhit(r, on); }, 24},
    };
    for (const auto& f : savedFlags) {
        // This word is packed anew on each call, so a setter's effect is read through
        // PackLoadSaveMask2 and not from a field.
        const uint32_t before = a->PackLoadSaveMask2() & ~(1u << f.bit);
        f.set(ref, 1);
        EXPECT_EQ(a->PackLoadSaveMask2(), before | (1u << f.bit)) << f.bit;
        f.set(ref, 0);
        EXPECT_EQ(a->PackLoadSaveMask2(), before) << f.bit;
    }
    // Unpacking zero clears these flags first, so the exact comparison with 1 << 9, or 512, shows
    // that the call sets that bit alone.
    a->UnpackLoadSaveMask2(0);
    ScriptAdapter_Ztk3Actor__Disableragdollanddieanim(ref);
    EXPECT_EQ(a->PackLoadSaveMask2(), 1u << 9);
    EXPECT_TRUE(a->TestMore2(ZTK3Actor::kMore2SkipRagdollOrDieAnim));
    // Die only records a request in m_lLoadSaveMask, a different word from the two tested above.
    ScriptAdapter_Ztk3Actor__Die(ref);
    EXPECT_TRUE(a->m_lLoadSaveMask & ZTK3Actor::kTrackDieRequested);
}

TEST_F(TK3ActorNatives, CharacterTypeSpeciesBlinkingAndSuspectedSuit)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("guard");
    ASSERT_TRUE(a);
    const uint32_t ref = uint32_t(a->GetRef());
    ScriptAdapter_Ztk3Actor__Setcharactertype(ref, 5);
    // The REF asked about is the second argument. Without an actor the answer is type 1, so a
    // caller cannot tell it from a real type 1.
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getcharactertype(0, ref), 5);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getcharactertype(0, 0), 1);

    // Set by hand first: species 0 has to leave the flag alone, while species 2 has to clear it.
    a->m_lMFlagsLoadSaveMask |= ZTK3Actor::kFlagMaybeBodyBagged;
    ScriptAdapter_Ztk3Actor__Setactorspecies(ref, 0);
    EXPECT_TRUE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagMaybeBodyBagged) << "a human may be bagged";
    ScriptAdapter_Ztk3Actor__Setactorspecies(ref, 2);
    EXPECT_EQ(a->m_eActorSpecies, 2u);
    EXPECT_FALSE(a->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagMaybeBodyBagged) << "a rat is not";

    // The field holds the opposite of the argument: 0 disables blinking and 1 allows it again.
    ScriptAdapter_Ztk3Actor__Setblinking(ref, 0);
    EXPECT_TRUE(a->m_bBlinkingDisabled);
    ScriptAdapter_Ztk3Actor__Setblinking(ref, 1);
    EXPECT_FALSE(a->m_bBlinkingDisabled);

    // A suit REF naming no disguise records none; a REF of 0 changes nothing.
    a->m_pSuspectedSuit = reinterpret_cast<ZTK3TkAs*>(a);
    // The pointer set above is only a non-null marker that the test compares. This call has to
    // come before the next one, which clears it.
    ScriptAdapter_Ztk3Actor__Setsuspectedsuit(ref, 0);
    EXPECT_EQ(a->m_pSuspectedSuit, reinterpret_cast<ZTK3TkAs*>(a));
    // The actor's own REF is valid but names no disguise, so the suspected suit becomes null,
    // unlike with REF 0.
    ScriptAdapter_Ztk3Actor__Setsuspectedsuit(ref, ref);
    EXPECT_EQ(a->m_pSuspectedSuit, nullptr);
}

}  // namespace
