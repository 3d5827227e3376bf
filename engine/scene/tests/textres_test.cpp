// Scene texts: key-path lookups over a .loc tree written by the scene kit's independent writer.
#include "engine/scene/textres.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Writes the tree with the scene kit and loads it into `texts`.
void LoadKitTexts(ResourceCollection& texts)
{
    kvntest::TempDir dir;
    // With -c, sys.argv[0] is "-c" itself, so argv[1] is the scenekit folder and argv[2] the
    // output file. Nested dicts become nodes, a bare string stands for an entry with just a text,
    // and a list becomes numbered elements.
    std::string script = "import sys; sys.path.insert(0, sys.argv[1]); import scenekit; "
                         "open(sys.argv[2], 'wb').write(scenekit.loc_node({"
                         "'Menu': {'Title': {'text': 'Synthetic', 'sound': 7}, "
                         "         'Help': {'text': 'Press', 'text2': 'second', 'sound': 0x01020304}, "
                         "         'Mute': {'sound': 9}, 'Items': ['One', 'Two', 'Three']}, "
                         "'Hello': 'Hi', 'hellos': 'many', 'Alpha': 'a', 'Zulu': 'z'}))";
    kvntest::SProcessResult r =
        kvntest::RunPython({"-c", script, kvntest::FixturePath("scenekit"), dir / "t.loc"});
    // ASSERT_ macros need a function that returns void, so the result goes back through texts.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data;
    ASSERT_TRUE(kvntest::ReadFile(dir / "t.loc", &data));
    // The buffer dies when this function returns, while the callers go on looking texts up; the
    // lookups hold only if the collection does not depend on this memory.
    ASSERT_TRUE(texts.SetTable(data.data(), static_cast<uint32_t>(data.size())));
}

}  // namespace

TEST(SceneTextRes, KeyPaths)
{
    ResourceCollection texts;
    LoadKitTexts(texts);
    // The cases fix the path rules: letter case is ignored, empty segments between slashes are
    // skipped, and a key must match whole, so "Hell" does not find "Hello". An entry that exists
    // without a text, such as "Menu/Mute", gives "" and not null; a path with no segments at all
    // gives null.
    struct {
        const char* key;
        const char* text;   // null: not found
    } cases[] = {
        {"Menu/Title", "Synthetic"}, {"/Menu//Title/", "Synthetic"}, {"menu/TITLE", "Synthetic"},
        {"Hello", "Hi"}, {"hellos", "many"}, {"Hell", nullptr}, {"Men/Title", nullptr},
        {"Hello/x", nullptr}, {"Menu/Mute", ""}, {"Menu/Items", ""}, {"", nullptr}, {"///", nullptr},
        {"Alpha", "a"}, {"Zulu", "z"}, {"Zulu2", nullptr},
    };
    for (const auto& c : cases) {
        const char* text = texts.GetResourceText(c.key);
        if (!c.text)
            EXPECT_EQ(text, nullptr) << c.key;
        else
            EXPECT_STREQ(text, c.text) << c.key;
    }
    EXPECT_STREQ(texts.GetResourceText("Menu", "Title"), "Synthetic");
    // An empty first part adds no segment, so this finds the same entry as "Hello".
    EXPECT_STREQ(texts.GetResourceText("", "Hello"), "Hi");
    const char* missing = "Nothing/Here";
    // This compares pointers: when the two-part lookup fails, it returns its second argument
    // itself instead of null.
    EXPECT_EQ(texts.GetResourceText("Menu", missing), missing);
}

TEST(SceneTextRes, ResourcesSoundIdsAndElements)
{
    ResourceCollection texts;
    LoadKitTexts(texts);
    Resource r;
    ASSERT_EQ(texts.GetResource("//Menu///Help", &r), &r);
    // The stored key is the cleaned path, with the extra slashes of "//Menu///Help" gone, and the
    // sound file name is that key plus ".wav".
    EXPECT_STREQ(r.GetKey(), "Menu/Help");
    EXPECT_STREQ(r.m_szSoundFile, "Menu/Help.wav");
    EXPECT_STREQ(r.GetText(), "Press");
    EXPECT_EQ(r.GetSoundResourceId(), 0x01020304u);
    ASSERT_TRUE(texts.GetResource("Menu/Mute", &r));
    EXPECT_EQ(r.GetSoundResourceId(), 9u);
    ASSERT_TRUE(texts.GetResource("Hello", &r));
    EXPECT_EQ(r.GetSoundResourceId(), 0u);
    // r still describes "Hello" from the lookup above, so a failed lookup must also reset m_pData.
    EXPECT_EQ(texts.GetResource("", &r), nullptr);
    EXPECT_EQ(r.m_pData, nullptr);

    EXPECT_EQ(texts.GetNumElements("Menu/Items"), 3);
    // The count tells the cases apart: -1 for an entry that is a plain text, 0 for a key that is
    // not found.
    EXPECT_EQ(texts.GetNumElements("Hello"), -1);
    EXPECT_EQ(texts.GetNumElements("Nope"), 0);
    char* name = nullptr;
    ASSERT_NE(texts.LookupElement("Menu/Items", &name, 2), nullptr);
    // Elements count from 0 and are named by their index in two digits, so index 2 is "02" and
    // index 1 holds "Two".
    EXPECT_STREQ(name, "02");
    EXPECT_STREQ(texts.GetElementText("Menu/Items", 1), "Two");
    EXPECT_EQ(texts.GetElementText("Menu/Items", 3), nullptr);
    EXPECT_EQ(texts.GetElementText("Menu/Items", -1), nullptr);
    EXPECT_EQ(texts.GetElementText("Hello", 0), nullptr);
    ASSERT_TRUE(texts.GetElementResource("/Menu/Items/", 0, &r));
    EXPECT_STREQ(r.GetKey(), "Menu/Items/00");
}

TEST(SceneTextRes, NoTableAndDamagedTables)
{
    ResourceCollection none;
    EXPECT_EQ(none.GetResourceText("Hello"), nullptr);
    EXPECT_EQ(none.GetNumElements("Hello"), 0);
    EXPECT_FALSE(none.SetTable("", 0));

    // A count promising entries the table does not hold, offsets past the end, names without
    // their NUL: every lookup ends in "not found".
    const std::string damaged[] = {
        std::string("\x05", 1),
        std::string("\x02\xff\xff\xff\x7f" "A\0\x01x", 9),
        std::string("\x01" "Abc", 4),
        std::string("\x01" "A\0\x10\x09", 5),
    };
    for (const std::string& t : damaged) {
        ResourceCollection texts;
        // SetTable accepts these non-empty tables, so the bounds checks are left to the lookups.
        ASSERT_TRUE(texts.SetTable(t.data(), static_cast<uint32_t>(t.size())));
        EXPECT_EQ(texts.GetResourceText("A/B"), nullptr);
        EXPECT_EQ(texts.GetResourceText("Abc"), nullptr);
        // The results for "A" are not compared; these calls just have to return on each damaged
        // table.
        texts.GetResourceText("A");
        texts.GetNumElements("A");
        texts.GetElementText("A", 3);
    }
}
