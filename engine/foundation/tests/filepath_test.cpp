/*
 * Checks how a path is normalised, split into name and extension, and joined within a fixed length
 * limit. Backslashes become slashes on the way in, and operations that would exceed 259 characters
 * fail and leave the path as it was.
 */
#include "engine/foundation/filepath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FoundationFilePath, PartsAndExtensions)
{
    ZFilePath path("dir\\sub\\file.txt");
    EXPECT_STREQ(path.GetValue(), "dir/sub/file.txt");
    EXPECT_EQ(path.Length(), 16u);
    // With onlyExt set, a name without an extension gives an empty result. Only the last extension
    // is cut, so "file.tar.gz" becomes "file.tar".
    struct { const char* path; bool onlyExt; const char* name; const char* noExt; } cases[] = {
        {"dir/sub/file.txt", false, "file.txt", "dir/sub/file"},
        {"dir/sub/file.txt", true, "file.txt", "dir/sub/file"},
        {"dir/readme", true, "", "dir/readme"},
        {"dir/readme", false, "readme", "dir/readme"},
        {"file.tar.gz", false, "file.tar.gz", "file.tar"},
        {"dir.d/file", false, "file", "dir.d/file"},     // the dot of a folder is no extension
        {"/abs", false, "/abs", "/abs"},                  // the first character is not examined
        {".profile", true, "", ".profile"},
        {"", false, "", ""},
        {"a/", false, "", "a/"},
    };
    for (const auto& c : cases) {
        ZFilePath p(c.path);
        EXPECT_STREQ(p.FileNamePart(c.onlyExt).GetValue(), c.name) << c.path;
        EXPECT_STREQ(p.WithoutExtension().GetValue(), c.noExt) << c.path;
    }
}

TEST(FoundationFilePath, AppendAndLimits)
{
    // A join has one slash whichever side brings it. An empty side adds none, so "" and "/b" give
    // "b".
    struct { const char* base; const char* other; const char* result; } cases[] = {
        {"a", "/b", "a/b"}, {"a/", "b", "a/b"}, {"", "/b", "b"}, {"a", "", "a"}, {"a", "b\\c", "a/b/c"},
    };
    for (const auto& c : cases) {
        ZFilePath p(c.base);
        EXPECT_TRUE(p.Append(ZFilePath(c.other)));
        EXPECT_STREQ(p.GetValue(), c.result) << c.base << " + " << c.other;
    }
    ZFilePath p;
    EXPECT_TRUE(p.IsEmpty());
    std::string max(259, 'm');
    EXPECT_TRUE(p.SetValue(max.c_str()));
    EXPECT_EQ(p.Length(), 259u);
    std::string tooLong(260, 'x');
    EXPECT_FALSE(p.SetValue(tooLong.c_str()));
    EXPECT_STREQ(p.GetValue(), max.c_str());  // unchanged
    // A constructor cannot return false, so a refused text shows as an empty path.
    ZFilePath refused(tooLong.c_str());
    EXPECT_TRUE(refused.IsEmpty());

    ZFilePath base(std::string(200, 'b').c_str());
    EXPECT_FALSE(base.Append(std::string(59, 'c').c_str()));  // 200 + 1 + 59 = 260
    EXPECT_EQ(base.Length(), 200u);
    // The added slash counts towards the limit: 200 + 1 + 58 = 259 just fits.
    EXPECT_TRUE(base.Append(std::string(58, 'c').c_str()));
    EXPECT_EQ(base.Length(), 259u);
    base.Clear();
    EXPECT_TRUE(base.IsEmpty());
    EXPECT_STREQ(base.GetValue(), "");
}

}  // namespace
