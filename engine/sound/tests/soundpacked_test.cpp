/*
 * Exercises the sound module on small generated blocks of packed sound data: saving and loading,
 * lookups, groups, containers, playing sounds and frame updates. A test first installs a copy of a
 * block (most through InstallKit), because At turns a record's name into its byte offset and the
 * module's lookups work on such offsets. Records are read and changed through typed ZPacked views,
 * while playing sounds live in the module's pool and are followed by reference number, which
 * SRefToPtr turns into a pointer, or null once the sound is gone. The volume and memory stream
 * tests need no block and run without the fixture.
 */
#include "engine/foundation/zstring.h"
#include "engine/objects/soundobject.h"
#include "engine/sound/frameupdate.h"
#include "engine/sound/memstream.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <climits>
#include <cstdio>
#include <limits>
#include <set>

namespace {

using kvntest::SoundTest;

std::string Hex(const MD5_t& digest)
{
    // 32 digits and the terminating zero. Each snprintf writes two digits and a zero that the next
    // pass overwrites; the last one starts at 30 and puts its zero in text[32].
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest.m_aBytes[i]);
    return text;
}

// Saves just the block, with 0 as the second argument where other tests take the default. The size
// comparisons below count single bytes, so both saves of a pair have to go through here.
std::string SavePacked(Audio::ZPackedData& data)
{
    return kvntest::SaveToString([&](ISerializerStream& s) { data.Serialize(s); }, 0);
}

TEST_F(SoundTest, ChunkDigestsMatchPythonAndOnlyChangedChunksAreSaved)
{
    // The block is split into 1000 chunks: 999 of q bytes and a last one with the rest. The
    // numbers fit q = size / 999 rounded down: 2001 gives q = 2 and 2001 - 999 * 2 = 3 bytes at
    // the end, while 1998 divides evenly and leaves an empty last chunk. With whole set, the block
    // is stored in one piece whether or not it changed.
    struct SCase {
        uint32_t size;
        uint32_t q;
        uint32_t last;
        bool whole;
    };
    for (const SCase& c : {SCase{1998, 2, 0, true}, SCase{1000, 1, 1, true}, SCase{2001, 2, 3, false},
                           SCase{100000, 100, 100, false}}) {
        SCOPED_TRACE(c.size);
        kvntest::SKitBlock block = kvntest::MakeBlock(m_Dir, {"size", std::to_string(c.size)});
        ASSERT_EQ(block.data.size(), c.size);
        Audio::ZPackedData& data = m_Sound.m_PackedData;
        // The module gets its own copy, so block.data stays unchanged for the comparisons and for
        // the second install.
        m_Sound.InstallSounds(kvntest::CopyBlock(block.data), c.size);
        ASSERT_EQ(data.CheckSum().Count(), 1000u);
        for (unsigned k = 0; k < 1000; ++k)
            ASSERT_EQ(Hex(data.CheckSum().m_aEntries[k]), block.md5[k]) << k;
        // Chunk 0 stands for the full-sized chunks; chunk 999 is the one whose length differs.
        uint32_t begin = 0, length = 0;
        data.Chunk(0, begin, length);
        EXPECT_EQ(length, c.q);
        data.Chunk(999, begin, length);
        EXPECT_EQ(length, c.last);

        const std::string unchanged = SavePacked(data);
        // Flipping the lowest bit changes the byte whatever its value was. The byte belongs to
        // chunk 999, except at size 1998, where that chunk is empty and chunk 998 holds it; that
        // case is saved whole, so its size check doesn't depend on the chunk.
        data.Block()[c.size - 1] ^= 1;
        const std::string changed = SavePacked(data);
        // Bare encoding: the whole block once, or one flag a chunk plus the changed chunk.
        if (c.whole) {
            EXPECT_EQ(changed.size(), unchanged.size());
        } else {
            // Both saves carry the same flags, so only the changed chunk's bytes differ: 3 more
            // for 2001, 100 more for 100000.
            EXPECT_EQ(unchanged.size() + c.last, changed.size());
        }
        // The saved change reaches a fresh copy of the same block.
        m_Sound.InstallSounds(kvntest::CopyBlock(block.data), c.size);
        // The load has to run over the same base block, since unchanged chunks aren't in the
        // stream and keep the bytes already installed.
        ASSERT_TRUE(kvntest::LoadFromString(changed, [&](IInputSerializerStream& s) { data.Serialize(s); }));
        EXPECT_EQ(static_cast<uint8_t>(data.Block()[c.size - 1]), static_cast<uint8_t>(block.data[c.size - 1] ^ 1));
    }
}

TEST_F(SoundTest, RawBlockOfTheWrongLengthIsRefused)
{
    // 1000 bytes is one of the sizes stored whole, so the stream holds the complete block with its
    // length in front, which the test can then edit.
    kvntest::SKitBlock small = kvntest::MakeBlock(m_Dir, {"size", "1000"});
    m_Sound.InstallSounds(kvntest::CopyBlock(small.data), 1000);
    // Makes the saved block differ from small.data in its last byte, so a load that was taken can
    // be told from one that was refused.
    m_Sound.m_PackedData.Block()[999] ^= 1;
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { m_Sound.m_PackedData.Serialize(s); });
    // The same block with a stored length one short: refused, the block keeps its bytes.
    std::string shorter = saved;
    // The first 64 bytes of the block serve as a search key to find where the raw data starts in
    // the stream; the four bytes before that are the stored length. The assertion on 1000 confirms
    // that the right spot was found before it is overwritten.
    const size_t data = shorter.find(std::string(m_Sound.m_PackedData.Block(), 64));
    ASSERT_NE(data, std::string::npos);
    uint32_t stored = 0;
    // memcpy, because the length can sit at an odd position in the string and a direct uint32_t
    // read there could be misaligned.
    std::memcpy(&stored, shorter.data() + data - 4, 4);
    ASSERT_EQ(stored, 1000u);
    stored = 999;
    std::memcpy(&shorter[data - 4], &stored, 4);
    // Puts the original bytes back; otherwise byte 999 would still carry the flipped bit and a
    // refused load would look like an accepted one.
    m_Sound.InstallSounds(kvntest::CopyBlock(small.data), 1000);
    kvntest::LoadFromString(shorter, [&](IInputSerializerStream& s) { m_Sound.m_PackedData.Serialize(s); });
    EXPECT_TRUE(std::string(m_Sound.m_PackedData.Block(), 1000) == small.data);
    // The unchanged stream is taken.
    kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { m_Sound.m_PackedData.Serialize(s); });
    EXPECT_NE(m_Sound.m_PackedData.Block()[999], small.data[999]);

    // The opposite mismatch: an intact stream of 1000 bytes meets an installed block of 1500. It
    // must not overwrite even the first 1000 bytes.
    kvntest::SKitBlock bigger = kvntest::MakeBlock(m_Dir, {"size", "1500"});
    m_Sound.InstallSounds(kvntest::CopyBlock(bigger.data), 1500);
    kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { m_Sound.m_PackedData.Serialize(s); });
    EXPECT_TRUE(std::string(m_Sound.m_PackedData.Block(), 1500) == bigger.data);
}

TEST_F(SoundTest, LookupsStayInsideTheBlockAndRefuseOtherTypes)
{
    InstallKit();
    const uint32_t size = m_Sound.m_PackedData.Size();
    // Offset 0 means no record. The offset at size lies just past the block, and at size - 2 only
    // two bytes remain, too few for even one 32-bit field.
    EXPECT_EQ(m_Sound.GetPackedObject(0), nullptr);
    EXPECT_EQ(m_Sound.GetPackedObject(size), nullptr);
    EXPECT_EQ(m_Sound.GetPackedObject(size - 2), nullptr);
    EXPECT_EQ(m_Sound.GetPackedObject(At("type30")), nullptr);
    EXPECT_NE(m_Sound.GetPackedObject(At("sound_a")), nullptr);
    EXPECT_STREQ(m_Sound.GetPackedObject(At("sound_a"))->GetResourceName(), "SoundA");
    EXPECT_STREQ(m_Sound.GetPackedObject(At("sound_b"))->GetResourceName(), "N/A");
    zstring stream;
    m_Sound.GetStreamFilename(stream);
    EXPECT_STREQ(stream.c_str(), "scene_stream.str");
    EXPECT_FLOAT_EQ(m_Sound.GetWaveDuration(static_cast<int>(At("sound_a"))), 2.5f);
    EXPECT_FLOAT_EQ(m_Sound.GetWaveDuration(static_cast<int>(At("sound_nowave"))), 0.0f);
    EXPECT_TRUE(m_Sound.IsPlayingMono(At("sound_a")));
    EXPECT_FALSE(m_Sound.IsPlayingMono(At("sound_b")));
    // Mapping over the two type-18 and one type-19 records; others answer 0.
    EXPECT_EQ(m_Sound.GetMapping(At("map_a"), At("map_b")), At("sound_b"));
    EXPECT_EQ(m_Sound.GetMapping(At("map_b"), At("map_a")), At("sound_b"));
    EXPECT_EQ(m_Sound.GetMapping(At("map_c"), At("map_c")), At("container1"));
    EXPECT_EQ(m_Sound.GetMapping(At("map_a"), At("sound_a")), 0u);
    // Seven sound records have indices 0 to 6, so index 7 is the first one out of range.
    EXPECT_EQ(m_Sound.GetPackedObjectTypeCount(ZAudioTypes::eSound), 7u);
    EXPECT_EQ(m_Sound.GetPackedObjectTypeAt(ZAudioTypes::eSound, 7), nullptr);
    // Playable sounds through containers; a container naming itself ends with none.
    EXPECT_EQ(m_Sound.GetPlayableSound(static_cast<int>(At("sequence")), nullptr),
              m_Sound.GetPackedObject(At("sequence")));
    EXPECT_EQ(m_Sound.GetPlayableSound(static_cast<int>(At("container_loop")), nullptr), nullptr);
    // With a sound object passed in, the walk also notes a container in it. Asked for
    // container_nested, it returns a plain sound record and leaves the index of container4 in the
    // holder, not that of the sound or of container_nested.
    ZSoundObject* holder = m_Sound.AllocateObject();
    ZAudioTypeBase::ZPackedBase* nested = m_Sound.GetPlayableSound(static_cast<int>(At("container_nested")), holder);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->GetType(), uint32_t(ZAudioTypes::eSound));
    EXPECT_EQ(holder->m_iSoundIdx, static_cast<int>(At("container4")));
}

// Map counts and indices near 2^32 from the data: the entries that a 32-bit offset reaches read
// as before, the others answer 0 (also where the entry's arithmetic would overflow).
TEST_F(SoundTest, MapTablesWithHugeCountsAnswerOnlyEntriesInReach)
{
    InstallKit();
    Audio::ZPackedData& data = m_Sound.m_PackedData;
    // Both answers are taken while the counts are still the real ones, as the reference for the
    // reads after the change.
    const uint32_t aa = m_Sound.GetMapping(At("map_a"), At("map_a"));
    const uint32_t ab = m_Sound.GetMapping(At("map_a"), At("map_b"));
    // The directory keeps one 32-bit count per type from byte 12 on, so type 18 has its count at
    // 12 + 72 = 84 and type 19 at 88. Added in 32 bits, the two new counts would wrap.
    const uint32_t counts = data.Directory() + 12;
    data.SetU32(counts + 4 * 18, 0xFFFFFFF0u);
    data.SetU32(counts + 4 * 19, 0xFFFFFFF0u);
    EXPECT_EQ(m_Sound.GetMapping(At("map_a"), At("map_a")), aa);   // entry 0
    EXPECT_EQ(m_Sound.GetMapping(At("map_b"), At("map_a")), ab);   // entry 1
    EXPECT_EQ(m_Sound.GetMapping(At("map_b"), At("map_c")), 0u);   // entry 2 + n, beyond any offset
    // Byte 20 of a map record holds its index in the table. 0xF0000000 is still below the count
    // 0xFFFFFFF0, so a check against the count alone lets it through; the entry's offset has to be
    // refused as well.
    data.SetU32(At("map_b") + 20, 0xF0000000u);
    data.SetU32(At("map_c") + 20, 0xF0000001u);
    EXPECT_EQ(m_Sound.GetMapping(At("map_b"), At("map_c")), 0u);
    EXPECT_EQ(m_Sound.GetMapping(At("map_c"), At("map_b")), 0u);
    EXPECT_EQ(m_Sound.GetMapping(At("map_c"), At("map_c")), 0u);
    // The entry at the start of the table still answers after the refusals.
    EXPECT_EQ(m_Sound.GetMapping(At("map_a"), At("map_a")), aa);
}

TEST_F(SoundTest, AddSoundLeavesNoObjectForMissingRecords)
{
    InstallKit();
    // No record, records of types that can't be played, and an offset 8 bytes beyond the block.
    // The pool is counted after each one, so an object allocated before the record was checked and
    // then forgotten would show at once.
    for (uint32_t index : {0u, At("type0"), At("type30"), m_Sound.m_PackedData.Size() + 8}) {
        EXPECT_EQ(m_Sound.AddSound(static_cast<int>(index), nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(m_Sound.m_Pool.Count(), 0);
    }
    // The same call path with a valid record. The time left is the wave duration of sound_a, 2.5
    // s, and the two room flags stay clear for a sound started in 2d.
    const uint32_t ref = m_Sound.AddSound2d(static_cast<int>(At("sound_a")));
    ZSoundObject* sound = m_Sound.SRefToPtr(ref);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->m_lState, uint32_t(ZSoundObject::eStateStarting));
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->m_fTimeLeft, 2.5f);
    EXPECT_EQ(sound->m_lFlags & (ZSoundObject::kGraphTested | ZSoundObject::kOutsideRooms), 0u);
    EXPECT_FLOAT_EQ(sound->m_fMinDist, 10000.0f);
}

TEST_F(SoundTest, GroupValuesFollowTheParentChain)
{
    InstallKit();
    auto* root = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(At("group_root"));
    auto* mid = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(At("group_mid"));
    auto* leaf = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(At("group_leaf"));
    // Values worked out from the parents are filled in by this call, so it comes before the first
    // reads. The numbers fit a product down the chain that stops at 1: with the root at 0.25, mid
    // is 0.125 (factor 0.5) and leaf 0.5 (factor 4). With mid at 0.4 the leaf would reach 1.6 and
    // is held at 1.0.
    root->RecalculateValues();
    EXPECT_FLOAT_EQ(leaf->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(mid->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(leaf->PitchOffset(), 150.0f);
    EXPECT_EQ(leaf->GetMaster(), mid);
    EXPECT_STREQ(mid->GetName(), "mid");
    ZAudioType<23>::ZValues values;
    values.m_fVolume = 0.25f;
    // SetValues passes the change on to the groups below by itself; no second RecalculateValues is
    // needed.
    root->SetValues(values);
    EXPECT_FLOAT_EQ(mid->Volume(), 0.125f);
    EXPECT_FLOAT_EQ(leaf->Volume(), 0.5f);
}

// Child lists that name groups many times and lead back up the tree: every group is recomputed
// once, to the values the plain tree gives (a walk of every path would take for ever).
TEST_F(SoundTest, GroupListsLeadingBackUpTheTreeAreWalkedOnce)
{
    InstallKit();
    Audio::ZPackedData& data = m_Sound.m_PackedData;
    const uint32_t root = At("group_root"), mid = At("group_mid"), leaf = At("group_leaf");
    // Overwrites a group's child list in place: the table's offset is at byte 20 and its 16-bit
    // entry count at byte 24. The table isn't moved or enlarged, so the kit must leave room for
    // the eight entries written here.
    const auto list = [&](uint32_t group, std::initializer_list<uint32_t> entries) {
        const uint32_t table = data.U32(group + 20);
        uint32_t k = 0;
        for (uint32_t entry : entries)
            data.SetU32(table + 4 * k++, entry);
        data.SetU16(group + 24, static_cast<uint16_t>(k));
    };
    // Root names mid eight times and mid names root four times, so a walk without a memory of
    // visited groups would keep coming back to root. The expected values are those of the plain
    // three-group chain in the test above.
    list(root, {mid, mid, mid, mid, mid, mid, mid, mid});
    list(mid, {root, root, leaf, leaf, root, root, leaf, leaf});
    list(leaf, {mid, mid, mid, mid, root, root, root, root});
    auto* group = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(root);
    group->RecalculateValues();
    auto* midGroup = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(mid);
    auto* leafGroup = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(leaf);
    EXPECT_FLOAT_EQ(midGroup->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(leafGroup->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(leafGroup->PitchOffset(), 150.0f);
    ZAudioType<23>::ZValues values;
    values.m_fVolume = 0.25f;
    group->SetValues(values);
    EXPECT_FLOAT_EQ(midGroup->Volume(), 0.125f);
    EXPECT_FLOAT_EQ(leafGroup->Volume(), 0.5f);
}

// A tree of 341 groups, each named once: every group below the root is recomputed (no count of
// groups a recomputation reaches cuts it short).
TEST_F(SoundTest, ALargeGroupTreeIsRecomputedWhole)
{
    const kvntest::SKitBlock tree = kvntest::MakeBlock(m_Dir, {"tree", "20", "16"});
    // The map holds the directory, the root, 20 groups and 16 more under each of those: 2 + 20 +
    // 320 = 342 names, 341 of them groups.
    ASSERT_EQ(tree.at.size(), 2u + 20 + 20 * 16);   // the directory and the groups
    m_Sound.InstallSounds(kvntest::CopyBlock(tree.data), static_cast<unsigned>(tree.data.size()));
    auto* root = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(tree.at.at("group_root"));
    ASSERT_NE(root, nullptr);
    // Checks the 340 groups below the root for one volume. The directory and the root are skipped
    // by name, and the final count shows that the loop really met all the others. A failed
    // ASSERT_NE only leaves the lambda, not the test.
    const auto below = [&](float volume) {
        int groups = 0;
        for (const auto& [name, at] : tree.at) {
            if (name.rfind("group_", 0) != 0 || name == "group_root")
                continue;
            auto* group = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(at);
            ASSERT_NE(group, nullptr) << name;
            EXPECT_FLOAT_EQ(group->Volume(), volume) << name;
            ++groups;
        }
        EXPECT_EQ(groups, 20 + 20 * 16);
    };
    root->RecalculateValues();
    below(0.5f);
    ZAudioType<23>::ZValues values;
    values.m_fVolume = 0.25f;
    root->SetValues(values);
    below(0.25f);
}

// A playing sound of the kit registered with a group directly.
ZSoundObject* Playing(ZDllSound& sound, uint32_t index, float priority)
{
    // Takes an object straight from the pool instead of going through AddSound, so the test itself
    // decides when it meets a group. The fade volume starts at 0, the state of a sound not yet
    // heard; a victim is raised to 1 by its test.
    ZSoundObject* object = sound.AllocateObject();
    object->SetOrigSoundIdx(static_cast<int>(index));
    sound.AddNewPlayBuffer(object);
    object->m_fPriority = priority;
    object->m_fFadeVolume = 0.0f;
    return object;
}

TEST_F(SoundTest, GroupLimitsAndCrossFades)
{
    InstallKit();
    auto group = [&](const char* name) { return m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(At(name)); };
    ZSoundObject* a = Playing(m_Sound, At("sound_b"), 5.0f);
    // Three kinds of limit: group_limit0 takes nothing, group_open takes the sound but doesn't
    // count it, and group_limit1 takes one. Offering the same sound to the full group again is
    // refused and leaves the count at 1.
    EXPECT_FALSE(group("group_limit0")->RegisterSound(*a));
    EXPECT_TRUE(group("group_open")->RegisterSound(*a));
    EXPECT_EQ(group("group_open")->RegisteredCount(), 0);
    EXPECT_TRUE(group("group_limit1")->RegisterSound(*a));
    EXPECT_FALSE(group("group_limit1")->RegisterSound(*a));
    EXPECT_EQ(group("group_limit1")->RegisteredCount(), 1);

    struct SCase {
        const char* group;
        float newPriority;
        bool victimFading;
        bool accepted;
        bool newFadesIn;
        bool victimFadesOut;
        bool victimAlive;
    };
    const SCase cases[] = {
        {"group_limit1", 1.0f, false, false, false, false, true},   // lower priority: refused
        {"group_limit1", 9.0f, false, true, false, false, true},    // higher: the looping victim stops
        {"group_xfade", 1.0f, true, true, true, true, true},        // victim already fading: fade in
        {"group_xfade", 9.0f, false, true, true, true, true},       // cross-fade 1.2 s / 1.3 s
        {"group_xshort", 9.0f, false, true, true, true, true},      // cross-fade 3.2 s / 2.0 s
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.newPriority));
        ZAudioType<23>::ZPacked* g = group(c.group);
        ZSoundObject* victim = Playing(m_Sound, At("sound_b"), 5.0f);
        // Clears what earlier steps left in the same group; group_limit1, for example, still holds
        // the sound registered above the table. The list entry and the 16-bit field at 68 are
        // reset together, so that the victim is accepted as the group's only sound.
        g->Registered().RemoveEntry(g->Registered().GetPackedEntry(0));
        g->SetField16(68, 0);
        ASSERT_TRUE(g->RegisterSound(*victim));
        victim->m_fFadeVolume = 1.0f;
        if (c.victimFading)
            victim->SetFadeOut(5.0f, 0.0f, 0.0f);
        ZSoundObject* incoming = Playing(m_Sound, At("sound_b"), c.newPriority);
        // References are noted before the registration, because it may end a sound; afterwards the
        // victim is looked up by reference, never through the old pointer.
        const uint32_t incomingRef = incoming->m_rSelf;
        const uint32_t victimRef = victim->m_rSelf;
        // Priority decides only against a victim at full level: 1 against 5 is refused in
        // group_limit1 but accepted in group_xfade, where the victim is already fading out.
        EXPECT_EQ(g->RegisterSound(*incoming), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(g->Registered().Exists(incomingRef));
            EXPECT_EQ((incoming->m_lFlags & ZSoundObject::kFadingIn) != 0, c.newFadesIn);
        }
        ZSoundObject* v = m_Sound.SRefToPtr(victimRef);
        EXPECT_EQ(v != nullptr, c.victimAlive);
        if (v)
            EXPECT_EQ((v->m_lFlags & ZSoundObject::kFadingOut) != 0, c.victimFadesOut);
        // In all five cases one sound stays registered: the victim after a refusal, the incoming
        // one otherwise. A victim that is fading out no longer takes up a place.
        EXPECT_EQ(g->RegisteredCount(), 1);
    }
}

TEST_F(SoundTest, RandomWithoutRepetitionPlaysEveryEntryOncePerRound)
{
    InstallKit();
    auto* c4 = m_Sound.GetPackedObjectAs<ZAudioType<2>::ZPacked>(At("container4"));
    // 0 is no valid record offset, so the first round can't clash with it.
    uint32_t previousLast = 0;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        std::set<uint32_t> seen;
        uint32_t first = 0, last = 0;
        // Four picks make one round of container4. The set has four members only if no pick was
        // repeated, and the first pick must also differ from the last one of the round before, so
        // no sound is heard twice in a row across the border. The order is random, hence the 1000
        // rounds.
        for (int i = 0; i < 4; ++i) {
            ZAudioTypeBase::ZPackedBase* next = c4->GetNextEntry();
            ASSERT_NE(next, nullptr);
            last = next->AsIndex();
            if (i == 0)
                first = last;
            seen.insert(last);
        }
        ASSERT_EQ(seen.size(), 4u) << cycle;
        ASSERT_NE(first, previousLast) << cycle;
        previousLast = last;
    }
    auto* c1 = m_Sound.GetPackedObjectAs<ZAudioType<2>::ZPacked>(At("container1"));
    EXPECT_EQ(c1->GetNextEntry()->AsIndex(), At("sound_b"));
    EXPECT_EQ(c1->Mode(), 0u);
    auto* c33 = m_Sound.GetPackedObjectAs<ZAudioType<2>::ZPacked>(At("container33"));
    EXPECT_EQ(c33->GetNextEntry()->AsIndex(), At("sound_a"));
    EXPECT_EQ(c33->Mode(), 1u);
}

TEST_F(SoundTest, ModuleVolumesPauseAndListeners)
{
    // Pitch is given in hundredths of a semitone: 1200 is one octave and doubles the rate, -1200
    // halves it.
    EXPECT_FLOAT_EQ(ZDllSound::GetPitchChange(1200), 2.0f);
    EXPECT_NEAR(ZDllSound::GetPitchChange(-1200), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(ZDllSound::GetPitchChange(0), 1.0f);
    // Listener slots run from 0 to 3; both sides of the range are tried.
    for (int slot : {-1, 4, 5})
        EXPECT_FALSE(m_Sound.ListenerEnable(slot, 0, 9)) << slot;
    EXPECT_TRUE(m_Sound.ListenerEnable(3, 0, 9));
    EXPECT_FALSE(m_Sound.ListenerDisable(4));

    InstallKit();
    m_System.SetTime(4096);
    m_Sound.Pause(true, false);
    EXPECT_FALSE(m_Sound.IsPaused());
    // Pausing twice and resuming once must leave the module running, so pauses aren't counted.
    m_Sound.Pause(true, true);
    m_Sound.Pause(true, true);
    EXPECT_TRUE(m_Sound.IsPaused());
    ZSoundObject* sound = m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(At("sound_b"))));
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->m_lFlags & ZSoundObject::kPaused, 0u);
    m_System.SetTime(4096 + 2048);
    m_Sound.Pause(false, true);
    EXPECT_EQ(sound->m_lFlags & ZSoundObject::kPaused, 0u);
    // The sound was added at 4096 during the pause, and the resume comes 2048 ticks later. Its
    // start time now reads 6144, so the paused time doesn't count as played.
    EXPECT_EQ(sound->m_tStart.secs, 4096 + 2048);
}

// Attenuations in hundredths of decibels; a listener on the sound or a volume of no level is
// still a number.
TEST(SoundVolumes, AttenuationsStayNumbers)
{
    // With one argument the results fit 3000 * log10(volume / 100): 10 gives -3000. Zero and
    // negative volumes have no logarithm and end at the floor of -10000.
    EXPECT_EQ(ZDllSound::CalcVolume(100.0f), 0);
    EXPECT_EQ(ZDllSound::CalcVolume(10.0f), -3000);
    EXPECT_EQ(ZDllSound::CalcVolume(0.0f), -10000);
    EXPECT_EQ(ZDllSound::CalcVolume(-5.0f), -10000);
    // With three arguments a distance and a minimum distance come before the volume; inside the
    // minimum nothing is taken off. Distance 0 fits being counted as 1: 1 / 0.5 is the same ratio
    // 2 as 200 / 100 and costs the same 40, and volume 50 costs the other 5000.
    EXPECT_EQ(ZDllSound::CalcVolume(100.0f, 200.0f, 100.0f), 0);
    EXPECT_EQ(ZDllSound::CalcVolume(0.0f, 0.5f, 50.0f), -5040);
    EXPECT_EQ(ZDllSound::CalcVolume(200.0f, 100.0f, 100.0f), -40);
    // A minimum of 0 or a huge ratio gives a value no int can hold. Converting it directly would
    // be undefined, so the result is pinned to INT_MIN.
    EXPECT_EQ(ZDllSound::CalcVolume(100.0f, 0.0f, 100.0f), INT_MIN);
    EXPECT_EQ(ZDllSound::CalcVolume(1.0e6f, 1.0e-6f, 100.0f), INT_MIN);
}

// A group's pitch offset is data: any value of it gives the sound a play time.
TEST_F(SoundTest, GroupPitchOffsetsOfAnySizeGiveAPlayTime)
{
    InstallKit();
    auto* group = m_Sound.GetPackedObjectAs<ZAudioType<23>::ZPacked>(At("group_root"));
    auto* record = m_Sound.GetPackedObjectAs<ZAudioType<1>::ZPacked>(At("sound_a"));
    // Values whose conversion to int would be undefined, NaN among them; 2.5e9 lies just above the
    // int limit of about 2.147e9. 1200 is an ordinary octave for comparison.
    for (float pitch : {3.0e38f, -3.0e38f, std::numeric_limits<float>::quiet_NaN(), 2.5e9f, 1200.0f}) {
        SCOPED_TRACE(pitch);
        group->SetFieldF(52, pitch);
        ZSoundObject* sound = m_Sound.AllocateObject();
        ASSERT_NE(sound, nullptr);
        sound->m_pAudioGroup = group;
        sound->PlayFrom(*record);
        // A comparison with NaN is false, so this also fails if the play time is not a number.
        EXPECT_GE(sound->m_fTimeLeft, 0.3f);
        // The group was set by hand and never registered the sound, so the link is cut before the
        // sound is deleted.
        sound->m_pAudioGroup = nullptr;
        m_Sound.DeleteSoundPtr(sound);
    }
}

TEST_F(SoundTest, ReadyWaitsGiveUpOnASilentSynthesizer)
{
    m_Sound.m_Sent.clear();
    m_Sound.m_bReady = false;
    // The command is dropped, not queued: after the synthesizer becomes ready, only 0x81 is in the
    // list.
    m_Sound.SendSynthCmd(0x80);
    EXPECT_TRUE(m_Sound.m_Sent.empty());
    EXPECT_FALSE(m_Sound.InstallWaves(1, "scene.wav"));
    m_Sound.m_bReady = true;
    m_Sound.SendSynthCmd(0x81);
    EXPECT_EQ(m_Sound.m_Sent, (std::vector<uint32_t>{0x81}));
}

TEST(SoundMemStream, NeverHandsOutMoreThanIsBuffered)
{
    ZMemStream stream(16, 0);
    const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_TRUE(stream.PushData(data, 12));
    EXPECT_TRUE(stream.PushData(data, 2));   // ready from here
    const uint8_t *a, *b;
    int32_t na, nb;
    // 14 bytes are held and 10 asked for. The answer may come in two pieces, a and b, when the
    // data runs over the end of the buffer, so only the sum of both lengths is fixed.
    EXPECT_TRUE(stream.GetData(10, &a, &na, &b, &nb));
    EXPECT_EQ(na + nb, 10);
    EXPECT_EQ(a[0], 1);
    EXPECT_TRUE(stream.PushData(data, 8));   // wraps
    // Asks for more than there is: 14 - 10 + 8 = 12 bytes are held. The request empties the
    // stream, and neither length may turn negative.
    EXPECT_TRUE(stream.GetData(40, &a, &na, &b, &nb));
    EXPECT_LE(na + nb, 16);
    EXPECT_EQ(stream.m_iBuffered, 0);
    EXPECT_GE(na, 0);
    EXPECT_GE(nb, 0);
}

// A stream fed for hours: the count of bytes pushed stops at its top and the stream stays ready.
TEST(SoundMemStream, KeepsStreamingPastTwoGibibytes)
{
    ZMemStream stream(16, 8);
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(stream.PushData(data, 8));
    // Set just below the top instead of pushing two gibibytes: the next 8 bytes would overflow the
    // signed count. Each pass then takes out as much as it puts in, so the 16-byte buffer never
    // runs full.
    stream.m_iTotalPushed = INT32_MAX - 4;
    const uint8_t *a, *b;
    int32_t na, nb;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(stream.PushData(data, 8));
        ASSERT_TRUE(stream.GetData(8, &a, &na, &b, &nb));
        EXPECT_EQ(na + nb, 8);
        EXPECT_EQ(stream.m_iTotalPushed, INT32_MAX);
    }
}

TEST_F(SoundTest, SoundSetsPlayByEnumeration)
{
    InstallKit();
    ZSDOwner owner;
    owner.m_lSet = At("set");
    EXPECT_EQ(owner.GetEnumSize(), 3u);
    EXPECT_EQ(owner.GetSoundFromEnumIndex(1), At("sound_b"));
    EXPECT_EQ(owner.PlaySound(3), nullptr);
    // In mode 1 a played sound blocks further ones until AllowSounds or a stop; the second call
    // returns null although the index is valid.
    owner.m_bMode = 1;
    ASSERT_NE(owner.PlaySound(0), nullptr);
    EXPECT_EQ(owner.PlaySound(0), nullptr);
    owner.AllowSounds();
    EXPECT_NE(owner.PlaySound(0), nullptr);
    const uint32_t current = owner.m_lCurrentSound;
    owner.StopCurrentSound();
    EXPECT_EQ(m_Sound.SRefToPtr(current), nullptr);
    // Mode 0: stopping unblocks and stops nothing.
    owner.m_bMode = 0;
    ZSoundObject* kept = owner.PlaySound(1);
    ASSERT_NE(kept, nullptr);
    owner.StopCurrentSound();
    EXPECT_TRUE(kept->IsPlaying());
    // An offset that names no set is no set.
    owner.m_lSet = At("sound_a");
    EXPECT_EQ(owner.GetEnumSize(), 0u);
    EXPECT_EQ(owner.PlaySound(0), nullptr);
    unsigned ref = kept->m_rSelf;
    // DeleteSound takes the reference variable itself and sets it to 0, so the caller can't go on
    // using a stale number.
    Audio::DeleteSound(ref);
    EXPECT_EQ(ref, 0u);
    EXPECT_EQ(m_Sound.SRefToPtr(kept->m_rSelf), nullptr);
}

// A frame-update call that logs its number, so that the log shows which calls ran and in what
// order. With m_bStop set it asks the event to end the walk after it.
struct SCounting : IStructEventCall {
    SCounting(std::vector<int>& log, int id, bool stop) : m_rLog(log), m_iId(id), m_bStop(stop) {}
    void operator()(const StructEvent::empty&) override
    {
        m_rLog.push_back(m_iId);
        if (m_bStop)
            Audio::Events::Event_FrameUpdate.m_bStopRequest = 1;
    }
    std::vector<int>& m_rLog;
    int m_iId;
    bool m_bStop;
};

TEST_F(SoundTest, StopRequestEndsTheFrameUpdateWalk)
{
    std::vector<int> log;
    auto& event = Audio::Events::Event_FrameUpdate;
    event.Add(new SCounting(log, 1, false));
    event.Add(new SCounting(log, 2, true));
    event.Add(new SCounting(log, 3, false));
    m_Sound.RenderFrame();
    m_Sound.RenderFrame();
    // Call 3 is never reached. That call 1 runs again in the second frame shows that the stop
    // request lasts for one walk only.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1, 2}));
    // Index 1 is the call with number 2. It no longer stops the walk and is taken out after its
    // next run: the third frame logs 1, 2, 3 and the fourth 1, 3. Removing it in the middle of the
    // walk must not make the walk skip call 3.
    event.m_apCalls[1]->m_bRemoveAfterCall = 1;
    static_cast<SCounting*>(event.m_apCalls[1])->m_bStop = false;
    m_Sound.RenderFrame();
    m_Sound.RenderFrame();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1, 2, 1, 2, 3, 1, 3}));
}

// Sounds destroyed or stopped between frames leave the source list at the next frame's update,
// so it (and the saved "Sources") holds only sounds that play; the gone ones are stopped.
TEST_F(SoundTest, GoneAndStoppedSoundsLeaveTheSourceList)
{
    InstallKit();
    const uint32_t kept = m_Sound.AddSound2d(static_cast<int>(At("sound_b")));
    for (int i = 0; i < 50; ++i) {
        ZSoundObject* sound = m_Sound.SRefToPtr(m_Sound.AddSound2d(static_cast<int>(At("sound_b"))));
        ASSERT_NE(sound, nullptr);
        // Odd passes destroy the sound, even ones only clear its playing flag, 25 of each. Neither
        // touches the source list, which still counts 51 before the update.
        if (i % 2)
            ZSoundObject::Destroy(sound);
        else
            sound->m_lFlags &= ~ZSoundObject::kPlaying;
    }
    EXPECT_EQ(m_Sound.m_Sources.Count(), 51);
    REFTAB32 stops;
    m_Sound.GetDeletedSounds(m_Sound.m_Sources, stops);
    EXPECT_EQ(m_Sound.m_Sources.Count(), 1);
    EXPECT_EQ(stops.Count(), 25);
    EXPECT_TRUE(m_Sound.m_Sources.Exists(kept));
    // The kept sound and the 25 stopped ones: leaving the source list doesn't free a sound's
    // object.
    EXPECT_EQ(m_Sound.m_Pool.Count(), 26);
    for (int i = 0; i < ZSoundObjectManager::kObjects; ++i) {
        // The loop goes over all slots of the pool; a slot without an own reference holds no
        // sound.
        ZSoundObject* sound = m_Sound.m_Pool.Object(i);
        if (sound->m_rSelf && sound->m_rSelf != kept)
            EXPECT_EQ(sound->m_lFlags & (ZSoundObject::kPlaying | ZSoundObject::kInSources), 0u);
    }
}

TEST_F(SoundTest, ModuleSaveAfterLoadIsIdentical)
{
    InstallKit();
    const uint32_t a = m_Sound.AddSound2d(static_cast<int>(At("sound_a")));
    const uint32_t b = m_Sound.AddSound2d(static_cast<int>(At("sound_b")));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    // Several notify targets and a pick from a container give the save more to carry than two
    // freshly started sounds.
    m_Sound.SRefToPtr(a)->AddNotifyTarget(5);
    m_Sound.SRefToPtr(a)->AddNotifyTarget(6);
    m_Sound.SRefToPtr(a)->AddNotifyTarget(7);
    auto* c4 = m_Sound.GetPackedObjectAs<ZAudioType<2>::ZPacked>(At("container4"));
    c4->GetNextEntry();
    const std::string saved = kvntest::SaveToString([&](ISerializerStream& s) { m_Sound.ExchangeObject(s); });

    kvntest::TestSynthSound other;
    // The second module takes the first one's place in the system while it loads, for code that
    // finds the sound module through the system.
    m_System.m_pSoundModule = &other;
    other.Initialize();
    other.PushScene("other");
    // The same kit has to be in place before the load, because the save may hold only the chunks
    // that changed against it.
    other.InstallSounds(kvntest::CopyBlock(m_Kit.data), static_cast<unsigned>(m_Kit.data.size()));
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) { other.ExchangeObject(s); }));
    EXPECT_TRUE(std::string(other.m_PackedData.Block(), other.m_PackedData.Size()) ==
                std::string(m_Sound.m_PackedData.Block(), m_Sound.m_PackedData.Size()));
    ASSERT_NE(other.SRefToPtr(b), nullptr);
    EXPECT_EQ(other.SRefToPtr(b)->m_iSoundIdx, static_cast<int>(At("sound_b")));
    const std::string again = kvntest::SaveToString([&](ISerializerStream& s) { other.ExchangeObject(s); });
    // Comparing the second save byte for byte also covers state that the checks above don't look
    // at.
    EXPECT_TRUE(again == saved);
    other.PopScene();
    // other is a local object, so the system must point to the fixture's module again before other
    // goes out of scope.
    m_System.m_pSoundModule = &m_Sound;
}

}  // namespace
