#include "game/campaign/saves/savetest.h"

#include "engine/scene/enginedatabase.h"
#include "engine/scene/enginesave.h"
#include "game/campaign/saveprofile.h"
#include "game/campaign/saves/quicksave.h"
#include "game/campaign/saves/savestreams.h"
#include "host/memcardstream.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdint>

namespace {

constexpr int32_t kControlFill = 25600;
constexpr int32_t kDataFill = 689152;

bool s_bTargetRead = false;
int32_t s_lTarget = -1;
int32_t s_lFrame = 0;
bool s_bResaveDue = false;
alignas(ZLoadGameInfoPS2) unsigned char s_aLoadGameInfo[kLoadGameInfoStorage];

void Fill(ZMCOutputStream& stream, int32_t size)
{
    static const unsigned char kZeros[1024] = {};
    while (!stream.Failed() && stream.m_lWritten < size) {
        const int32_t n = size - stream.m_lWritten > 1024 ? 1024 : size - stream.m_lWritten;
        stream.Write(kZeros, unsigned(n));
    }
}

}  // namespace

int32_t SaveTestTarget()
{
    if (!s_bTargetRead) {
        s_bTargetRead = true;
        // A frame number the counter reaches with the one after it: 0..2^31 - 2; anything
        // outside that turns the test off rather than wrapping to another frame.
        const char* text = SDL_getenv("KELVANE_SAVE_TEST_FRAME");
        const long long v = text ? SDL_strtoll(text, nullptr, 10) : -1;
        s_lTarget = v >= 0 && v < INT32_MAX ? int32_t(v) : -1;
        if (text && v != s_lTarget)
            SDL_Log("save test: KELVANE_SAVE_TEST_FRAME \"%s\" is not a frame number; the test is off", text);
    }
    return s_lTarget;
}

void SaveTestReset()
{
    s_bTargetRead = false;
    s_lFrame = 0;
    s_bResaveDue = false;
}

void SaveTestWrite(const char* controlName, const char* dataName)
{
    ZMCOutputStream control(0, 0, controlName);
    ZMCOutputStream data(0, 0, dataName);
    SaveEngineImage(control, data);
    SDL_Log("save test: %s %d bytes, %s %d bytes", controlName, int(control.m_lWritten), dataName, int(data.m_lWritten));
    if (control.m_lWritten > kControlFill || data.m_lWritten > kDataFill)
        SDL_Log("save test: save larger than the load buffers");
    Fill(control, kControlFill);
    Fill(data, kDataFill);
}

bool SaveTestFrame()
{
    const int32_t target = SaveTestTarget();
    if (target < 0)
        return false;
    const int32_t c = s_lFrame;
    if (s_lFrame < INT32_MAX)
        ++s_lFrame;
    const char* resave = SDL_getenv("KELVANE_SAVE_TEST_RESAVE");
    if (c == target + 1 && resave) {
        // "load": straight after the load, before anything of the restored scene runs.
        if (SDL_strcmp(resave, "load") == 0)
            SaveTestWrite("savetest2.control", "savetest2.data");
        else
            s_bResaveDue = true;
        return false;
    }
    if (c != target)
        return false;
    // Taken before the frame's step: the image holds the clock of the last frame that ran, so
    // the loaded scene's first frame steps to the clock the saving run's next frame had.
    SaveTestWrite("savetest.control", "savetest.data");
    SaveMakeLoadGameInfo(s_aLoadGameInfo, "savetest.control", "savetest.data");
    if (g_pEngineData)
        g_pEngineData->LoadGame();
    return true;
}

void SaveTestFrameStepped()
{
    if (!s_bResaveDue)
        return;
    s_bResaveDue = false;
    SaveTestWrite("savetest2.control", "savetest2.data");
}
