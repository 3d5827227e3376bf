// The whole program drawing a human shield (tests/fixtures/scenekit/kitshieldlevel.py): the
// close-combat variant's input script takes the hostage, whose human body of more than 50 bones
// stands through a state stream, walks a little with him and lets him go, drawn under Xvfb
// through a fixed camera beside them. While held, his drawn pelvis (its own paint) stands 0.8 of
// the way from his stand to the shield's place ahead of the player's drawn pelvis, less 30 in
// height, and goes with the player's step; let go, it is back in his stand. The captures are
// read through the camera's projection; the player's, the camera's and the fight's trace lines
// and the end's object dump give the places and the field of view.
#include "engine/foundation/zmathvector.h"
#include "tests/support/kitplay.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace teskershieldplaytest {

// kitshieldlevel.RUN_FPS and RUN_FRAMES, and the captures: held before the walk (the grab is over
// at 9.1 s, the walk starts at 9.4 s), held after it (it ends at 10.1 s), let go (the release is
// over at 13.9 s).
const char* const kFps = "30";
const char* const kFrames = "440";
const char* const kEvery = "40";
constexpr int kHeldFrame = 280;
constexpr int kSteppedFrame = 320;
constexpr int kLetGoFrame = 440;
// The drawn camera, beside the two of them west of the player, looking east, level with his
// step's end: the hostage held ahead of him stands between it and the player, and no wall lies
// between (east of them one would hide his front).
const float kEye[3] = {-120.0f, 100.0f, -80.0f};
const float kTarget[3] = {120.0f, 100.0f, -80.0f};
// The fit's figures: the shield's place in the player's pelvis frame (rows x, y, z), the pull,
// the drop; the player's pelvis above his root and the hostage's stand (kitshieldlevel.py).
const float kShieldPos[3] = {-3.314f, -2.996f, 28.991f};
// The player's pelvis frame, its conversion matrix (the torso frame: x up, y to his +x side, z
// ahead of him, stored rows z, y, x); his pelvis bone itself stays unturned in his root frame.
const float kPelvisFrame[9] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
constexpr float kPull = 0.8f;
constexpr float kDrop = 30.0f;
constexpr float kPlayerPelvis = 50.0f;
constexpr float kStandPelvis = 110.0f;
// How far the outline of the drawn pelvis may lie from the projected box's (pixels of 597 x 448;
// a unit is about 1.7 pixels at their distance).
const char* const kTolerance = "3";

struct SPlace {
    float m_afRoot[3];
    float m_afFacing[2];  // the root matrix's z row, x and z
};

bool PlayerAt(const std::vector<std::string>& lines, int frame, SPlace* out)
{
    static const std::regex trace(
        R"(player trace ([0-9]+): .* root ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) facing ([-0-9.]+) ([-0-9.]+) .*)");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, trace) && std::stoi(m[1]) == frame) {
            for (int k = 0; k < 3; ++k)
                out->m_afRoot[k] = std::stof(m[2 + k]);
            out->m_afFacing[0] = std::stof(m[5]);
            out->m_afFacing[1] = std::stof(m[6]);
            return true;
        }
    }
    return false;
}

// The held body's root as the fight's trace line of `frame` gives it.
bool VictimAt(const std::vector<std::string>& lines, int frame, float* at)
{
    static const std::regex fight(R"(player fight ([0-9]+): .* victim Hostage .* at ([-0-9.]+) ([-0-9.]+) ([-0-9.]+))");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, fight) && std::stoi(m[1]) == frame) {
            for (int k = 0; k < 3; ++k)
                at[k] = std::stof(m[2 + k]);
            return true;
        }
    }
    return false;
}

// The camera object's field of view in the camera trace line of `frame`.
std::string FovAt(const std::vector<std::string>& lines, int frame)
{
    static const std::regex trace(R"(camera trace ([0-9]+): .* fov ([0-9.]+) .*)");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, trace) && std::stoi(m[1]) == frame)
            return m[2];
    }
    return "";
}

// Where the fit puts the held body's pelvis: the shield's place in the player's drawn pelvis
// frame (the torso frame of his pelvis bone, unturned in his root frame), pulled 0.8 of the way
// from the stand above the body's root, less the drop.
void HeldPelvis(const SPlace& player, const float* victim, float* out)
{
    const float fx = player.m_afFacing[0], fz = player.m_afFacing[1];
    const float rot[9] = {fx, 0.0f, fz, 0.0f, 1.0f, 0.0f, fz, 0.0f, -fx};  // rows z, y, x
    float inBody[3], offset[3];
    vmmul(inBody, kShieldPos, kPelvisFrame);
    vmmul(offset, inBody, rot);
    for (int k = 0; k < 3; ++k) {
        const float target = player.m_afRoot[k] + (k == 1 ? kPlayerPelvis - kDrop : 0.0f) + offset[k];
        const float stand = victim[k] + (k == 1 ? kStandPelvis : 0.0f);
        out[k] = stand * (1.0f - kPull) + target * kPull;
    }
}

kvntest::SProcessResult Shows(const std::string& capture, const std::string& fov, const float* pelvis)
{
    auto vec = [](const float* v) {
        char text[96];
        std::snprintf(text, sizeof text, "%g,%g,%g", double(v[0]), double(v[1]), double(v[2]));
        return std::string(text);
    };
    return kvntest::RunPython({kvntest::FixturePath("scenekit/kitshieldlevel.py"), "pelvis", capture, vec(kEye),
                               vec(kTarget), fov, std::to_string(pelvis[0]), std::to_string(pelvis[1]),
                               std::to_string(pelvis[2]), kTolerance});
}

TEST(TeskerShieldPlay, AHeldHostagesDrawnPelvisFollowsThePlayerAndIsBackInHisStandOnceLetGo)
{
    kvntest::TempDir dir;
    const kvntest::SProcessResult made = kvntest::RunKitInstall({"shieldlevel", dir / "pc"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string captures = dir / "captures";
    char camera[128];
    std::snprintf(camera, sizeof camera, "%g,%g,%g,%g,%g,%g", double(kEye[0]), double(kEye[1]), double(kEye[2]),
                  double(kTarget[0]), double(kTarget[1]), double(kTarget[2]));
    kvntest::SKitPlay play;
    play.env = {{"KELVANE_TRACE_PLAYER", "1"},
                {"KELVANE_TRACE_CAMERA", "1"},
                {"KELVANE_DUMP_OBJECTS", "1"},
                {"KELVANE_CAMERA", camera}};
    play.unsetEnv = {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "SDL_VIDEO_DRIVER", "KELVANE_HIDE_ENTRY",
                     "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS"};
    play.timeoutSeconds = 240;
    const kvntest::SProcessResult r = kvntest::PlayKitScene(
        dir, dir / "pc", "KITSHIELDLEVEL/KitShieldLevel",
        {"--deterministic", "--fps", kFps, "--frames", kFrames, "--width", "320", "--height", "240", "--aa", "off",
         "--capture-dir", captures, "--capture-every", kEvery, "--input-script", dir / "pc/shield.txt"},
        play);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines =
        kvntest::LogLines(r.err, "(player (trace|fight)|camera trace|objects at end:) [^\n]*");
    auto capture = [&](int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame%05d.png", frame);
        return captures + name;
    };

    // Held, before and after his step: the lock-spine bit (0x1000) set in the weapons control's
    // word, the hostage's root on the player's, and the drawn pelvis where the fit puts it.
    float before[3] = {}, after[3] = {};
    for (int frame : {kHeldFrame, kSteppedFrame}) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        SPlace player;
        float victim[3];
        ASSERT_TRUE(PlayerAt(lines, frame, &player)) << r.err;
        ASSERT_TRUE(VictimAt(lines, frame, victim)) << "the hostage is held";
        const int fight = kvntest::FindLine(lines, 0, "player fight " + std::to_string(frame) + ":");
        ASSERT_GE(fight, 0);
        EXPECT_NE(lines[size_t(fight)].find("move 9 sub 0"), std::string::npos) << lines[size_t(fight)];
        const size_t word = lines[size_t(fight)].find(" weapons ");
        ASSERT_NE(word, std::string::npos);
        EXPECT_NE(std::stoul(lines[size_t(fight)].substr(word + 9), nullptr, 16) & 0x1000u, 0u) << lines[size_t(fight)];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(victim[k], player.m_afRoot[k], 0.5f) << "axis " << k;
        float* pelvis = frame == kHeldFrame ? before : after;
        HeldPelvis(player, victim, pelvis);
        const std::string fov = FovAt(lines, frame);
        ASSERT_FALSE(fov.empty());
        const kvntest::SProcessResult shows = Shows(capture(frame), fov, pelvis);
        EXPECT_EQ(shows.exitCode, 0) << shows.out << shows.err;
    }
    EXPECT_GT(after[2] - before[2], 30.0f) << "the step with him";
    // In front of him: the shield's place lies ahead of the player (his forward is his root's -z).
    {
        SPlace player;
        ASSERT_TRUE(PlayerAt(lines, kHeldFrame, &player));
        const float ahead = -((before[0] - player.m_afRoot[0]) * player.m_afFacing[0] +
                              (before[2] - player.m_afRoot[2]) * player.m_afFacing[1]);
        EXPECT_GT(ahead, 15.0f);
    }

    // Let go: his pelvis back in the stand, 110 above where he stands at the end.
    SPlace player;
    ASSERT_TRUE(PlayerAt(lines, kLetGoFrame, &player));
    const int end = kvntest::FindLine(lines, 0, "Hostage ZTK3Actor");
    ASSERT_GE(end, 0) << r.err;
    float stood[3];
    ASSERT_EQ(std::sscanf(lines[size_t(end)].c_str() + lines[size_t(end)].find("world ("), "world (%f, %f, %f)",
                          &stood[0], &stood[1], &stood[2]),
              3)
        << lines[size_t(end)];
    stood[1] += kStandPelvis;
    const std::string fov = FovAt(lines, kLetGoFrame);
    ASSERT_FALSE(fov.empty());
    const kvntest::SProcessResult back = Shows(capture(kLetGoFrame), fov, stood);
    EXPECT_EQ(back.exitCode, 0) << back.out << back.err;
}

}  // namespace teskershieldplaytest
