// The game's option set without a player or an event camera: its three options in the
// configuration under their keys, and the fourteen-integer record of the save profile.
#include "engine/foundation/configuration.h"
#include "game/gui/menus/tk3options.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the options against a private configuration. Some engine options are static members of
// CConfiguration, so a test's writes would reach later tests; SetUp keeps their values and
// TearDown puts them back.
class TK3OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_bSubtitles = CConfiguration::m_bSubtitles;
        m_bInvertVertical = CConfiguration::m_bInvertVertical[0];
        m_bInvertHorizontal = CConfiguration::m_bInvertHorizontal[0];
        m_fMouseSpeed = CConfiguration::m_fMouseSpeed;
        // Attached before the options are created and initialised: their values go through the
        // system interface to m_Configuration, where Key reads them.
        m_Sys.m_pConfiguration = &m_Configuration;
        m_pOptions = new ZTK3Options();
        m_pOptions->Init();
    }
    void TearDown() override
    {
        // The options are deleted while the configuration is still attached. The pointer is then
        // cleared because m_Configuration, declared after m_Sys, is destroyed before it.
        delete m_pOptions;
        m_Sys.m_pConfiguration = nullptr;
        CConfiguration::m_bSubtitles = m_bSubtitles;
        CConfiguration::m_bInvertVertical[0] = m_bInvertVertical;
        CConfiguration::m_bInvertHorizontal[0] = m_bInvertHorizontal;
        CConfiguration::m_fMouseSpeed = m_fMouseSpeed;
    }
    std::string Key(const char* name)
    {
        // A missing key gives a null pointer, which must not be turned into a std::string.
        // "(none)" keeps it apart from an empty value.
        const char* value = m_Configuration.GetGenericOption(name);
        return value ? value : "(none)";
    }
    kvntest::TestSysInterface m_Sys;
    CConfiguration m_Configuration;
    ZTK3Options* m_pOptions = nullptr;
    bool m_bSubtitles = false, m_bInvertVertical = false, m_bInvertHorizontal = false;
    float m_fMouseSpeed = 1.0f;
};

TEST_F(TK3OptionsTest, OnlyOneTurnsThePictureCameraOnAndAnyOtherValueAutoAim)
{
    ASSERT_EQ(ZTK3CameraEventCameraClass::Instance(), nullptr);
    // The value 2 separates the two rules: for PipCam it is stored as "0", because only 1 means
    // on, while for AutoAim below it is stored as "1".
    m_pOptions->SetOption(ZTK3Options::PipCam, 2, 0);
    EXPECT_EQ(Key("PipCamEnabled"), "0");
    // The event camera reads the same option.
    const char* engine = nullptr;
    ASSERT_TRUE(m_Sys.GetOption("PipCamEnabled", &engine));
    EXPECT_STREQ(engine, "0");
    m_pOptions->SetOption(ZTK3Options::PipCam, 1, 0);
    EXPECT_EQ(Key("PipCamEnabled"), "1");

    m_pOptions->SetOption(ZTK3Options::AutoAim, 2, 0);
    EXPECT_EQ(Key("AutoAim"), "1");
    EXPECT_EQ(m_pOptions->GetOptionValue("AutoAim", 0), 1);
    m_pOptions->SetOptionValue("AutoCrouchWhenTighteningFiberWire", 0, 0);
    EXPECT_EQ(Key("AutoCrouchWhenTighteningFiberWire"), "0");
    EXPECT_EQ(m_pOptions->GetOptionValue("AutoCrouchWhenTighteningFiberWire", 0), 0);
}

TEST_F(TK3OptionsTest, NamesAndAbsentKeys)
{
    // Absent keys read as on.
    EXPECT_EQ(m_pOptions->GetOption(ZTK3Options::AutoAim, 0), 1);
    EXPECT_EQ(m_pOptions->GetOptionValue("PipCam", 0), 1);
    EXPECT_EQ(ZTK3Options::GetEnum("PipCam"), 1);
    // The option is named "PipCam" but stored under "PipCamEnabled". Looking up the key as a name
    // gives 3, one past the last option, which is also where GetName returns null.
    EXPECT_EQ(ZTK3Options::GetEnum("PipCamEnabled"), 3);
    EXPECT_STREQ(ZTK3Options::GetName(2), "AutoCrouchWhenTighteningFiberWire");
    EXPECT_EQ(ZTK3Options::GetName(3), nullptr);
    EXPECT_EQ(m_pOptions->GetSize(), 14);
    // Other names are the engine's.
    m_pOptions->SetOptionValue("Subtitles", 0, 0);
    EXPECT_EQ(m_pOptions->GetOptionValue("Subtitles", 0), 0);
    m_pOptions->SetOptionValue("Subtitles", 1, 0);
    EXPECT_EQ(m_pOptions->GetOptionValue("Subtitles", 0), 1);
}

TEST_F(TK3OptionsTest, FourteenIntsRoundTripAndAShortRecordChangesNothing)
{
    // The five values from 40 to 80 differ from each other, so two swapped fields would show in
    // the round trip.
    const std::vector<int> record = {0, 1, 0, 40, 50, 60, 70, 80, 5, 1, 0, 1, 1, 0};
    m_pOptions->LoadOptions(record.data(), 14, 0);
    // -9 occurs nowhere in the record, so an entry that SaveOptions leaves unwritten fails the
    // comparison.
    std::vector<int> saved(14, -9);
    m_pOptions->SaveOptions(saved.data(), 14, 0);
    EXPECT_EQ(saved, record);
    EXPECT_EQ(Key("AutoAim"), "0");

    // Thirteen: the game options would be set and the engine's left as they were.
    const std::vector<int> other = {1, 0, 1, 10, 10, 10, 10, 10, 3, 0, 1, 0, 0};
    // Each of the thirteen values differs from the one loaded before, so even a single field taken
    // from the short record would show in the save below.
    m_pOptions->LoadOptions(other.data(), 13, 0);
    std::vector<int> after(14, -9);
    m_pOptions->SaveOptions(after.data(), 14, 0);
    EXPECT_EQ(after, record);
    std::vector<int> shortOut(13, -9);
    // Saving follows the same rule: a buffer of thirteen is left wholly untouched, not filled as
    // far as it goes.
    m_pOptions->SaveOptions(shortOut.data(), 13, 0);
    EXPECT_EQ(shortOut, std::vector<int>(13, -9));
}

}  // namespace
