// The profile's button configuration applied to the input's actions, with rows a hand-edited
// profile may hold.
#include "game/campaign/levellinking.h"
#include "host/hostalloc.h"
#include "host/input/tests/actiontestsupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class ReassignButtons : public inputtest::ActionTest {};

TEST_F(ReassignButtons, RowsOverrideUnbindOrAreSkipped)
{
    ASSERT_TRUE(Manager()->AddBindings("MoveLeft=tap(gc,cross);MoveRight=tap(gc,cross);MoveUp=tap(gc,cross);"
                                       "MoveDown=tap(gc,cross);DropItem=tap(gc,cross);ThrowItem=tap(gc,cross);"));
    ZLevelLinking linking;
    sProfileHeader::sButton* rows = linking.m_Profile.button_config;
    rows[0] = {0, 5};             // the pad's circle
    rows[1] = {0, 70000};         // no such control
    rows[2] = {INT_MIN, 6};       // an unbinding that would negate INT_MIN
    rows[3] = {9, 1};             // no such device
    rows[10] = {-2, 6};           // cross unbound on the pad for both of the row's actions
    linking.ReassignButtons();
    EXPECT_STREQ(Manager()->GetKeyName("MoveLeft"), "circle");
    EXPECT_EQ(rows[0].device, 0);
    EXPECT_EQ(rows[0].control_id, 5);
    for (const char* untouched : {"MoveRight", "MoveUp", "MoveDown"}) {
        EXPECT_STREQ(Manager()->GetKeyName(untouched), "cross") << untouched;
        EXPECT_FALSE(Manager()->GetMapping(untouched)->m_nFlags & ZActionMapTree::kFlagOverridden) << untouched;
    }
    EXPECT_EQ(rows[1].control_id, 70000) << "a skipped row keeps what the profile says";
    for (const char* unbound : {"DropItem", "ThrowItem"})
        EXPECT_STREQ(Manager()->GetKeyName(unbound), "") << unbound;
}

// A device with more axes than buttons: overrides and give-ups name buttons only.
class ReassignAxesDevice : public inputtest::TestMouse {
public:
    ReassignAxesDevice() { setControlCount(2, 8); }
};

TEST_F(ReassignButtons, ControlsAreCheckedAgainstTheButtonsNotTheAxes)
{
    ASSERT_TRUE(Manager()->AddBindings("MoveLeft=tap(gc,cross);DropItem=tap(gc,cross);ThrowItem=tap(gc,cross);"));
    auto* wide = HostNew<ReassignAxesDevice>();
    ASSERT_TRUE(m_Input.m_pInput->AddDevice(wide));
    const int device = wide->m_nDeviceNr;
    ZLevelLinking linking;
    sProfileHeader::sButton* rows = linking.m_Profile.button_config;
    rows[0] = {device, 5};         // button 5 of a device with 2 buttons (and 8 axes)
    rows[10] = {-2 - device, 5};   // its give-up
    linking.ReassignButtons();
    EXPECT_STREQ(Manager()->GetKeyName("MoveLeft"), "cross");
    EXPECT_FALSE(Manager()->GetMapping("MoveLeft")->m_nFlags & ZActionMapTree::kFlagOverridden);
    for (const char* kept : {"DropItem", "ThrowItem"})
        EXPECT_STREQ(Manager()->GetKeyName(kept), "cross") << kept;
    // Its real buttons still bind.
    rows[0] = {device, 1};
    linking.ReassignButtons();
    EXPECT_TRUE(Manager()->GetMapping("MoveLeft")->m_nFlags & ZActionMapTree::kFlagOverridden);
}

}  // namespace
