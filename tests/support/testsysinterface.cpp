/*
 * Moves the test clocks: StepTime advances actual and system time but not frame time, while
 * SetTime sets all three.
 */
#include "tests/support/testsysinterface.h"

namespace kvntest {

TIMETYPE TestSysInterface::StepTime()
{
    m_PrevActualTime = m_ActualTime;
    m_ActualTime.secs += m_lStepTicks;
    m_SystemTime = m_ActualTime;
    return m_SystemTime;
}

void TestSysInterface::SetTime(int32_t ticks)
{
    m_SystemTime.secs = ticks;
    m_ActualTime.secs = ticks;
    m_FrameTime.secs = ticks;
}

}  // namespace kvntest
