// What the kit's save comparison counts as a restore's own change (tests/support/kitsave.h): a
// record's box grown to hold its old one, with its bounds-changed bit, an actor's program pair
// switched by the load, and a sleep's time left shortened by the clock's step; a box that shrank
// or moved, a pair with a path, and a time left that ran out before its time stay unexplained.
#include "tests/support/kitsave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void PutFloats(std::string& image, size_t at, std::initializer_list<float> values)
{
    for (float v : values) {
        std::memcpy(&image[at], &v, 4);
        at += 4;
    }
}

// An image with a record's box at 40 (its control word at 80) and an actor's "pathIsValid" and
// program pair at 100; the saved one's clock at 1000, the restored one's a frame of 17 later.
std::string Image(float centreX, float halfX, uint32_t control, bool path, int8_t action0, int8_t action1,
                  uint32_t clock = 1017)
{
    std::string image(128, '\0');
    std::memcpy(&image[0], &clock, 4);
    const float half[3] = {halfX, 200.0f, 751.5f};
    PutFloats(image, 40, {centreX, 150.0f, 551.5f, half[0], half[1], half[2],
                          std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]) + 1.0f});
    std::memcpy(&image[80], &control, 4);
    image[100] = path ? 1 : 0;
    image[101] = static_cast<char>(action0);
    image[102] = static_cast<char>(action1);
    image[103] = image[104] = static_cast<char>(0xFF);
    return image;
}

TEST(HarnessKitSave, RestoreChangesNameGrownBoxesAndSwitchedProgramsOnly)
{
    const std::string saved = Image(22.5f, 343.5f, 0x090000B1u, false, 0, 5, 1000);
    struct {
        const char* what;
        std::string restored;
        char kind;  // what every differing byte is named
    } cases[] = {
        {"the box grown on +x, its bit set", Image(29.074f, 350.074f, 0x091000B1u, false, 0, 5), 'G'},
        {"the pair switched to idle", Image(22.5f, 343.5f, 0x090000B1u, false, 5, -1), 'A'},
        {"the box shrunk", Image(22.5f, 300.0f, 0x090000B1u, false, 0, 5), '?'},
        {"the box moved", Image(40.0f, 343.5f, 0x090000B1u, false, 0, 5), '?'},
        {"the bit set without a grown box", Image(22.5f, 343.5f, 0x091000B1u, false, 0, 5), '?'},
    };
    for (const auto& c : cases) {
        const std::string changes = kvntest::KitRestoreChanges(saved, c.restored);
        EXPECT_FALSE(changes.empty()) << c.what;
        EXPECT_EQ(changes, std::string(changes.size(), c.kind)) << c.what;
    }
    // With a path the pair is not what the load's switch writes.
    EXPECT_NE(kvntest::KitRestoreChanges(Image(22.5f, 343.5f, 0, true, 0, 5, 1000), Image(22.5f, 343.5f, 0, true, 5, -1))
                  .find('?'),
              std::string::npos);
}

// A thread's sleep time left (seconds) at 112 of an image otherwise as Image() makes it; the
// restored image's clock is 17 ticks on.
TEST(HarnessKitSave, RestoreChangesNameASleepShortenedByTheClocksStep)
{
    auto image = [](float left, uint32_t clock) {
        std::string i = Image(22.5f, 343.5f, 0x090000B1u, false, 0, 5, clock);
        PutFloats(i, 112, {left});
        return i;
    };
    struct {
        const char* what;
        float saved, restored;
        char kind;
    } cases[] = {
        {"102 ticks left, then 85", 102.0f / 1024.0f, 85.0f / 1024.0f, 'S'},
        {"8 ticks left, run out within the step", 8.0f / 1024.0f, 0.0f, 'S'},
        {"17 ticks left, run out with the step", 17.0f / 1024.0f, 0.0f, 'S'},
        {"40 ticks left, told 0", 40.0f / 1024.0f, 0.0f, '?'},
        {"8 ticks left, then 2", 8.0f / 1024.0f, 2.0f / 1024.0f, '?'},
    };
    for (const auto& c : cases) {
        const std::string changes = kvntest::KitRestoreChanges(image(c.saved, 1000), image(c.restored, 1017));
        EXPECT_FALSE(changes.empty()) << c.what;
        if (c.kind == '?')
            EXPECT_NE(changes.find('?'), std::string::npos) << c.what << ": " << changes;
        else
            EXPECT_EQ(changes, std::string(changes.size(), c.kind)) << c.what;
    }
}

}  // namespace
