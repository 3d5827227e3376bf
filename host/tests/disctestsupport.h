// A PC installation folder opened as the emulated disc, in a sandbox with its own user
// directory, for the disc, file object and memory card tests.
#pragma once

#include "engine/foundation/globalcom.h"
#include "engine/foundation/inifile.h"
#include "host/disc.h"

#include "engine/foundation/tests/archivetestsupport.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace hosttest {

class DiscSandbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_install = m_sandbox.root() + "install";
        ASSERT_TRUE(kvntest::ZipFixture({"install", m_install}));
        ASSERT_TRUE(DiscOpen(m_install.c_str()));
        g_GlobalCom.Clear();
        ResetIniFiles();
    }
    void TearDown() override
    {
        DiscClose();
        g_GlobalCom.Clear();
        ResetIniFiles();
    }
    std::string Source(const std::string& relative) const
    {
        std::string data;
        EXPECT_TRUE(kvntest::ReadFile(m_install + "/" + relative, &data)) << relative;
        return data;
    }

    SettingsSandbox m_sandbox;
    std::string m_install;
};

}  // namespace hosttest
