// Touch-control presets: selecting, adding and deleting keep the live layout and the presets
// consistent.
#include "host/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lists the names in slot order up to the stored count, so one comparison checks count, order and
// names together.
std::vector<std::string> Names(const SSettingsSDL& s)
{
    std::vector<std::string> names;
    for (int i = 0; i < s.m_lTouchPresetCount; ++i)
        names.emplace_back(s.m_aTouchPresets[i].m_szName);
    return names;
}

// Marks the live layout so that presets can be told apart: control 0 at (tag, -tag).
void Tag(SSettingsSDL* s, float tag)
{
    s->m_afTouchPos[0][0] = tag;
    s->m_afTouchPos[0][1] = -tag;
    // Scale and hidden flag follow the tag too: 0.9 gives scale 1.9 and hides control 1, while 0.1
    // gives 1.1 and leaves it visible.
    s->m_afTouchScale[0] = 1.0f + tag;
    s->m_abTouchHidden[1] = tag > 0.5f;
}

using Names_t = std::vector<std::string>;

TEST(HostTouchPreset, AddSelectAndDelete)
{
    SSettingsSDL s;
    SettingsDefaults(&s);
    Tag(&s, 0.1f);
    // Adding first stores the live layout in the current preset, then makes the new preset
    // current. The live layout itself does not change.
    ASSERT_TRUE(SettingsAddTouchPreset(&s));
    EXPECT_EQ(s.m_lTouchPreset, 1);
    EXPECT_FLOAT_EQ(s.m_aTouchPresets[0].m_afPos[0][0], 0.1f);   // stored before adding
    Tag(&s, 0.2f);
    ASSERT_TRUE(SettingsAddTouchPreset(&s));
    EXPECT_EQ(Names(s), (Names_t{"Default", "Custom 1", "Custom 2"}));
    Tag(&s, 0.9f);

    // Selecting stores the live layout into the current preset and loads the new one.
    SettingsSelectTouchPreset(&s, 0);
    // Preset 0 still holds the 0.1 stored by the first add, and the live 0.9 went to preset 2,
    // which was current until now.
    EXPECT_FLOAT_EQ(s.m_afTouchPos[0][0], 0.1f);
    EXPECT_FLOAT_EQ(s.m_aTouchPresets[2].m_afPos[0][0], 0.9f);
    EXPECT_EQ(s.m_aTouchPresets[2].m_abHidden[1], 1);
    // An index out of range is clamped: 20 becomes the last preset, 2, and -3 below becomes 0.
    SettingsSelectTouchPreset(&s, 20);
    EXPECT_EQ(s.m_lTouchPreset, 2);
    EXPECT_FLOAT_EQ(s.m_afTouchPos[0][1], -0.9f);
    EXPECT_FLOAT_EQ(s.m_afTouchScale[0], 1.9f);
    SettingsSelectTouchPreset(&s, -3);
    EXPECT_EQ(s.m_lTouchPreset, 0);

    // Deleting "Custom 1" frees its number for the next preset.
    SettingsSelectTouchPreset(&s, 1);
    // The current preset is removed, the later ones move down a slot, and the preset before it is
    // loaded: index 0 with its 0.1.
    SettingsDeleteTouchPreset(&s);
    EXPECT_EQ(Names(s), (Names_t{"Default", "Custom 2"}));
    EXPECT_EQ(s.m_lTouchPreset, 0);
    EXPECT_FLOAT_EQ(s.m_afTouchPos[0][0], 0.1f);
    ASSERT_TRUE(SettingsAddTouchPreset(&s));
    // The new preset takes the lowest free number but goes to the end, so slot order and number
    // order can differ.
    EXPECT_EQ(Names(s), (Names_t{"Default", "Custom 2", "Custom 1"}));
}

TEST(HostTouchPreset, EightIsTheLimit)
{
    SSettingsSDL s;
    SettingsDefaults(&s);
    // The defaults already hold one preset, so the loop starts at 1 and adds seven.
    for (int i = 1; i < kTouchPresetMax; ++i)
        ASSERT_TRUE(SettingsAddTouchPreset(&s));
    EXPECT_EQ(s.m_lTouchPresetCount, 8);
    // An index past the last slot shows that the call repairs the index even when it then refuses
    // to add.
    s.m_lTouchPreset = 12;
    Tag(&s, 0.4f);
    const Names_t before = Names(s);
    EXPECT_FALSE(SettingsAddTouchPreset(&s));
    EXPECT_EQ(s.m_lTouchPreset, 7);   // only the clamping happened
    EXPECT_EQ(Names(s), before);
    EXPECT_FLOAT_EQ(s.m_afTouchPos[0][0], 0.4f);
    EXPECT_FLOAT_EQ(s.m_aTouchPresets[7].m_afPos[0][0], 0.0f);   // not stored either
}

TEST(HostTouchPreset, DeletingTheDefaultResetsItOnly)
{
    SSettingsSDL s;
    SettingsDefaults(&s);
    Tag(&s, 0.3f);
    ASSERT_TRUE(SettingsAddTouchPreset(&s));
    ASSERT_TRUE(SettingsAddTouchPreset(&s));
    SettingsSelectTouchPreset(&s, 0);
    EXPECT_FLOAT_EQ(s.m_afTouchPos[0][0], 0.3f);
    // The first preset cannot be removed. Its slot and the live layout go back to the default
    // values, and the other presets keep their names and contents.
    SettingsDeleteTouchPreset(&s);
    EXPECT_EQ(Names(s), (Names_t{"Default", "Custom 1", "Custom 2"}));
    EXPECT_EQ(s.m_afTouchPos[0][0], 0.0f);
    EXPECT_EQ(s.m_afTouchScale[0], 1.0f);
    EXPECT_EQ(s.m_abTouchHidden[1], 0);
    EXPECT_EQ(s.m_aTouchPresets[0].m_afPos[0][0], 0.0f);
    // The second add stored the live 0.3 here, which shows that the layout was carried over from
    // the first add.
    EXPECT_FLOAT_EQ(s.m_aTouchPresets[1].m_afPos[0][0], 0.3f);
}

TEST(HostTouchPreset, DeletingTheThirdOfFour)
{
    SSettingsSDL s;
    SettingsDefaults(&s);
    // Each add stores the tag in the preset that was current, so slots 0, 1 and 2 get 0.1, 0.2 and
    // 0.3. Slot 3 is current afterwards.
    for (int i = 0; i < 3; ++i) {
        Tag(&s, 0.1f * float(i + 1));
        ASSERT_TRUE(SettingsAddTouchPreset(&s));
    }
    Tag(&s, 0.7f);
    // Stores 0.7 in slot 3 before loading slot 2. After the delete that 0.7 is found in slot 2,
    // moved down together with its name.
    SettingsSelectTouchPreset(&s, 2);
    SettingsDeleteTouchPreset(&s);
    EXPECT_EQ(Names(s), (Names_t{"Default", "Custom 1", "Custom 3"}));
    EXPECT_EQ(s.m_lTouchPreset, 1);
    EXPECT_FLOAT_EQ(s.m_afTouchPos[0][0], 0.2f);
    EXPECT_FLOAT_EQ(s.m_aTouchPresets[2].m_afPos[0][0], 0.7f);
}

TEST(HostTouchPreset, InvalidCountsAreReset)
{
    // Valid counts run from 1 to 8. With any of these three the presets cannot be relied on, so
    // each call first goes back to the single default preset.
    for (int count : {0, 9, -4}) {
        SSettingsSDL s;
        SettingsDefaults(&s);
        Tag(&s, 0.6f);
        s.m_lTouchPresetCount = count;
        SettingsSelectTouchPreset(&s, 3);
        EXPECT_EQ(Names(s), (Names_t{"Default"})) << count;
        EXPECT_EQ(s.m_lTouchPreset, 0);
        // The repair touches the presets but not the layout in use.
        EXPECT_FLOAT_EQ(s.m_afTouchPos[0][0], 0.6f);
        // The call before has repaired the count, so it is broken again for each function under
        // test.
        s.m_lTouchPresetCount = count;
        SettingsDeleteTouchPreset(&s);
        EXPECT_EQ(s.m_lTouchPresetCount, 1);
        EXPECT_EQ(s.m_afTouchPos[0][0], 0.0f);
        s.m_lTouchPresetCount = count;
        EXPECT_TRUE(SettingsAddTouchPreset(&s));
        EXPECT_EQ(Names(s), (Names_t{"Default", "Custom 1"})) << count;
    }
}

}  // namespace
