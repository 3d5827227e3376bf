// The crowd's raw-bones block: the checks on each field, name lookup, and the
// interpolated bone sets against a numpy model of the keys.
#include "game/actors/hflowrawbones.h"
#include "tests/support/rawbonesblock.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

// The pointer looks into the string without a copy, so the string must outlive any header made
// from it and must not be resized meanwhile.
const uint8_t *Bytes(const std::string &s) {
  return reinterpret_cast<const uint8_t *>(s.data());
}

// Passes the string's real length as the limit, so a shortened block is seen as short. The offset
// is signed to let a test hand in a negative one.
bool Check(const std::string &block, int64_t offset = 0) {
  return HFlowCheckRawBones(Bytes(block), uint32_t(block.size()), offset, "T");
}

} // namespace

TEST(HFlowRawBones, EachFieldIsChecked) {
  // The damage below relies on this layout: parents from byte 4, the two table offsets at 44 and
  // 48, and the first track at 52. A track has a 28-byte header, with the name at 0, frames at 16,
  // bones at 18, loop at 19 and frame time at 20, then 14 bytes per bone and frame. Walk has 3 * 2
  // keys, so the second track starts at 52 + 28 + 84 = 164.
  const std::string good =
      kvntest::RawBonesBlock({kvntest::RawTrack("Walk", 3, 2),
                              kvntest::RawTrack("Stand_Relaxed", 1, 9, 0)});
  ASSERT_TRUE(Check(good));
  struct SCase {
    const char *what;
    std::function<void(std::string &)> damage;
  } cases[] = {
      {"no animations", [](std::string &b) { b[0] = 0; }},
      {"65 animations", [](std::string &b) { b[0] = 65; }},
      {"version 2", [](std::string &b) { b[2] = 2; }},
      {"first offset past the table", [](std::string &b) { b[44] += 4; }},
      {"second offset not contiguous", [](std::string &b) { b[48] -= 14; }},
      {"name without end",
       [](std::string &b) { std::memset(&b[52], 'A', 16); }},
      {"no frames", [](std::string &b) { b[52 + 16] = 0; }},
      {"2,001 frames",
       [](std::string &b) {
         const int16_t f = 2001;
         std::memcpy(&b[52 + 16], &f, 2);
       }},
      {"no bones", [](std::string &b) { b[52 + 18] = 0; }},
      {"ten bones",
       [](std::string &b) { b[44 + 8 + 28 + 3 * 2 * 14 + 18] = 10; }},
      {"loop 2", [](std::string &b) { b[52 + 19] = 2; }},
      {"frame time 0.0005",
       [](std::string &b) {
         const float t = 0.0005f;
         std::memcpy(&b[52 + 20], &t, 4);
       }},
      {"frame time 1.5",
       [](std::string &b) {
         const float t = 1.5f;
         std::memcpy(&b[52 + 20], &t, 4);
       }},
      {"frame time NaN",
       [](std::string &b) {
         const float t = std::nanf("");
         std::memcpy(&b[52 + 20], &t, 4);
       }},
      {"keys past the end", [](std::string &b) { b.resize(b.size() - 1); }},
      {"header past the end", [](std::string &b) { b.resize(43); }},
  };
  for (const SCase &c : cases) {
    // Every case starts from a fresh copy of the good block, so no damage carries over to the
    // next.
    std::string bad = good;
    c.damage(bad);
    EXPECT_FALSE(Check(bad)) << c.what;
  }
  EXPECT_FALSE(Check(good, -1));
  // Eight bytes in front leave the block valid, so its table offsets do not count from the start
  // of the buffer.
  EXPECT_TRUE(Check(std::string(8, '\0') + good, 8));

  std::string parents = good;
  EXPECT_TRUE(HFlowRawBonesParentsOrdered(Bytes(parents)))
      << "zeros as in the file";
  const int32_t minus = -1, late = 4;
  // A parent of -1 marks a bone without one, and bones 0 and 3 may both be such. Otherwise a
  // parent has to come before its child. Bone 0 naming itself passes, as the zeros above show, but
  // bone 4 naming itself does not.
  std::memcpy(&parents[4], &minus, 4);
  std::memcpy(&parents[4 + 4 * 3], &minus, 4);
  EXPECT_TRUE(HFlowRawBonesParentsOrdered(Bytes(parents)));
  std::memcpy(&parents[4 + 4 * 4], &late, 4);
  EXPECT_FALSE(HFlowRawBonesParentsOrdered(Bytes(parents)))
      << "bone 4 its own parent";
}

TEST(HFlowRawBones, NamesMatchIgnoringCaseAndFifteenCharactersMatchAPrefix) {
  const std::string block = kvntest::RawBonesBlock(
      {kvntest::RawTrack("Walk"), kvntest::RawTrack("walk"),
       kvntest::RawTrack("Walk_Wave_Right"), kvntest::RawTrack("Stand")});
  const ZRawBonesHeader h(Bytes(block));
  EXPECT_EQ(h.FindRawAnimIndex("WALK"), 0) << "the first match";
  // A name field holds 15 characters and its end, so a stored name that fills it may be a longer
  // one cut short. It therefore matches any query that begins with it, while a query of 14
  // characters finds nothing and gives 255.
  EXPECT_EQ(h.FindRawAnimIndex("walk_wave_right_longer"), 2)
      << "a stored name of 15 characters";
  EXPECT_EQ(h.FindRawAnimIndex("Walk_Wave_Righ"), 255);
  EXPECT_EQ(h.FindRawAnimIndex("Stand_Relaxed"), 255)
      << "shorter names must be equal";
  EXPECT_EQ(h.FindRawAnimIndex("Stan"), 255);
  // The block has animations 0 to 3, so 4 is the first index past the end and gives an animation
  // that is not valid.
  EXPECT_FALSE(h.GetAnim(4).Valid());
}

// Frame 9.5 of ten: a held animation stays on frame 9, a looping one goes half
// way to frame 0.
TEST(HFlowRawBones, TheLastFrameHoldsOrWraps) {
  // Each key is a position and then a rotation, seven 16-bit values. Positions are in 1/32 units,
  // so frame f puts x at f, and 32767 in the last place is the rotation that turns nothing.
  std::vector<int16_t> keys;
  for (int f = 0; f < 10; ++f)
    keys.insert(keys.end(), {int16_t(f * 32), 0, 0, 0, 0, 0, 32767});
  for (uint8_t loop : {0, 1}) {
    const std::string block = kvntest::RawBonesBlock(
        {kvntest::RawTrack("Walk", 10, 1, loop, 0.1f, 0.0f, keys)});
    float bones[kHFlowBoneSetFloats];
    ZRawBonesHeader(Bytes(block))
        .GetAnim(0)
        .CalculateInterpolatedBones(bones, 9.5f);
    // A bone takes 12 floats, nine of rotation and then the position, so 12 + 9 is the x of the
    // second bone in the set. The track's single bone lands there, and the first stays unrotated.
    // Looping gives (9 + 0) / 2 = 4.5.
    EXPECT_FLOAT_EQ(bones[12 + 9], loop ? 4.5f : 9.0f) << int(loop);
    EXPECT_FLOAT_EQ(bones[0], 1.0f);
    EXPECT_FLOAT_EQ(bones[12 + 0], 1.0f);
    ZRawBonesHeader(Bytes(block))
        .GetAnim(0)
        .CalculateInterpolatedBones(bones, 13.25f);
    // 13.25 modulo 10 frames is 3.25, a quarter of the way from frame 3 to frame 4, whether the
    // animation loops or not.
    EXPECT_FLOAT_EQ(bones[12 + 9], 3.25f) << "taken modulo the frame count";
  }
}

TEST(HFlowRawBones, InterpolatedBonesAgreeWithNumpy) {
  kvntest::TempDir dir;
  const std::string block = dir / "bones.raw", out = dir / "sets.bin";
  kvntest::SProcessResult r = kvntest::RunPython(
      {kvntest::FixturePath("rawbones_oracle.py"), "107", "1000", block, out});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string bytes, sets;
  ASSERT_TRUE(kvntest::ReadFile(block, &bytes));
  ASSERT_TRUE(kvntest::ReadFile(out, &sets));
  ASSERT_TRUE(Check(bytes));
  // Each record is a 4-byte animation index, a 4-byte frame and the expected floats. The size
  // check below makes sure that the loop reads 1000 whole records.
  const size_t record = 8 + 4 * kHFlowBoneSetFloats;
  ASSERT_EQ(sets.size(), 1000 * record);
  const ZRawBonesHeader h(Bytes(bytes));
  double worst = 0.0;
  for (size_t at = 0; at < sets.size(); at += record) {
    uint32_t anim;
    float frame, expected[kHFlowBoneSetFloats], got[kHFlowBoneSetFloats];
    std::memcpy(&anim, &sets[at], 4);
    std::memcpy(&frame, &sets[at + 4], 4);
    std::memcpy(expected, &sets[at + 8], sizeof expected);
    h.GetAnim(int(anim)).CalculateInterpolatedBones(got, frame);
    for (int i = 0; i < kHFlowBoneSetFloats; ++i) {
      // Positions are in units up to 100; compare them relative to that size.
      const double scale = i % 12 >= 9 ? 100.0 : 1.0;
      worst = std::fmax(worst, std::fabs(double(got[i]) - expected[i]) / scale);
    }
  }
  // The bound is 1e-5 for rotation entries. Positions were divided by 100 first, so for them it
  // allows a difference of 0.001 units.
  EXPECT_LT(worst, 1e-5);
}
