// Start-up on a PC installation opened as the disc, and the hub's own converter table there.
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcdrawsetup.h"

#include "host/settings.h"
#include "host/tests/disctestsupport.h"

#include "engine/foundation/iofilesystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

class OneArchive : public IOLegacyFilesystem_t {
public:
    std::map<std::string, std::string> m_Members;
    int m_lLoads = 0;
    int32_t GetSize(const char* name) override
    {
        auto it = m_Members.find(name);
        return it == m_Members.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    bool Exists(const char* name) override { return m_Members.count(name) != 0; }
    int32_t Load(const char* name, void* buffer, int32_t length, int32_t) override
    {
        ++m_lLoads;
        auto it = m_Members.find(name);
        if (it == m_Members.end() || length > static_cast<int32_t>(it->second.size()))
            return -1;
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(length));
        return length;
    }
};

class PcDataStartUp : public hosttest::DiscSandbox {};

TEST_F(PcDataStartUp, ForcesSettingsAndConvertsByTheTable)
{
    SSettingsSDL* settings = Settings();
    settings->m_lVersion = 2;
    settings->m_bPcAudio = false;
    settings->m_bPcShading = true;
    PcPrimsSetPcShading(false);
    PcDataStart(m_install.c_str());
    EXPECT_TRUE(PcPrimsPcShading());   // the shading setting reaches the prim conversion
    EXPECT_TRUE(PcDataActive());
    EXPECT_EQ(std::string(settings->m_szPcInstall), m_install);
    EXPECT_EQ(settings->m_lVersion, 0);
    EXPECT_TRUE(settings->m_bPcAudio);
    settings->m_bPcShading = false;
    PcDataStart(settings->m_szPcInstall);   // its own field: left as it is
    EXPECT_FALSE(PcPrimsPcShading());
    EXPECT_EQ(std::string(settings->m_szPcInstall), m_install);

    OneArchive archive;
    const std::string crowd(100, '\x01');
    archive.m_Members["S\\Crowd.BUF"] = crowd;
    archive.m_Members["S\\Mesh.prm"] = "mesh";
    archive.m_Members["S\\Menu.xml"] = "<Gui/>";
    size_t size = 0;
    const uint8_t* data = PcDataMember(&archive, "S\\Crowd.BUF", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), crowd);
    data = PcDataMember(&archive, "s/crowd.buf", &size);   // the same entry: read once
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(archive.m_lLoads, 1);
    PcDataReleaseMember(&archive, "S\\Crowd.BUF");
    data = PcDataMember(&archive, "S\\Menu.xml", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "<Gui/>");
    const int loads = archive.m_lLoads;
    // A mesh member the prim conversion rejects is read, logged and used as it is.
    EXPECT_EQ(PcDataMember(&archive, "S\\Mesh.prm", &size), nullptr);
    EXPECT_EQ(PcDataMember(&archive, "S\\Mesh", &size), nullptr);
    EXPECT_EQ(archive.m_lLoads, loads + 1);
    PcDataReleaseArchive(&archive);

    // A console disc hands only ANM members to the animation merge, which keeps the console's
    // member when the PC installation has no scene for it.
    DiscClose();
    EXPECT_FALSE(PcDataActive());
    EXPECT_STREQ(PcDataSaveFolder(), "");
    settings->m_bPcAnimations = true;
    archive.m_Members["S\\A.anm"] = "anim";
    hosttest::LogCapture log;
    EXPECT_EQ(PcDataMember(&archive, "S\\A.anm", &size), nullptr);
    EXPECT_TRUE(log.Has("pc animations: no PC scene for S\\A.anm")) << log.All();
    EXPECT_EQ(PcDataMember(&archive, "S\\Crowd.BUF", &size), nullptr);
    EXPECT_EQ(archive.m_lLoads, loads + 2);
}

}  // namespace
