/*
 * Keeps the light switch notices a geom receives and checks their memory layout against an
 * independent packer. Command copies each body into one list shared by all instances. TakeChecked
 * empties that list, writes each notice's fields out as decimal text, has Python pack them and
 * compares the bytes.
 */
#include "game/objects/tests/lightnoticewatch.h"

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kvntest {

namespace {

const ZRoutineRegistration<CNoticeWatch> s_WatchRegistration("ZGEOM_SwitchNoticeWatch", "SwitchNoticeWatch", "ZGEOM",
                                                             0x20);

std::string Hex(const void* data, size_t size)
{
    std::string out;
    char byte[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof(byte), "%02x", static_cast<const unsigned char*>(data)[i]);
        out += byte;
    }
    return out;
}

}  // namespace

int CNoticeWatch::Command(unsigned short id, void* data)
{
    if (id == ZLightSwitch::kMsgLevelCtrlLightSwitchChanged && data)
        Notices().push_back(*static_cast<const SLightSwitchNotice*>(data));
    return 0;
}

std::vector<SLightSwitchNotice>& CNoticeWatch::Notices()
{
    static std::vector<SLightSwitchNotice> s_Notices;
    return s_Notices;
}

std::vector<SLightSwitchNotice> CNoticeWatch::TakeChecked()
{
    std::vector<SLightSwitchNotice> notices;
    // Swapping empties the shared list before the checks, so a failed one leaves nothing behind.
    notices.swap(Notices());
    for (const SLightSwitchNotice& notice : notices) {
        std::string args;
        for (uint64_t ref : notice.m_arActors)
            args += std::to_string(ref) + ",";
        for (uint64_t ref : notice.m_arSwitches)
            args += std::to_string(ref) + ",";
        // Sixteen 8-byte refs, a 4-byte state and 4 pad bytes make 136. The x packs zeros, so the
        // notice's tail padding must be zero too.
        const SProcessResult oracle = RunPython(
            {"-c", "import struct,sys; print(struct.pack('<8Q8QI4x', *(int(v) for v in sys.argv[1].split(','))).hex())",
             args + std::to_string(notice.m_lLightState)});
        EXPECT_EQ(oracle.exitCode, 0) << oracle.err;
        EXPECT_EQ(Hex(&notice, sizeof(notice)) + "\n", oracle.out);
    }
    return notices;
}

}  // namespace kvntest
