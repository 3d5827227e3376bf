// The start record's time left, read from the mixer voice that plays the sound.
#include "host/sound/dllsoundsdl.h"

#include "host/sound/mixervoices.h"
#include "host/sound/wavecache.h"

#include <gtest/gtest.h>

namespace {

// Checks VoiceTimeLeft against a table: each row fills mixer voice 0 and a decoded wave, then asks
// for the time left of ref 7 and the row's wave id.
struct SVoiceCase {
    const char* name;
    uint32_t voiceRef;
    uint32_t waveId;
    bool loop;
    bool complete;
    double step;
    double position;
    bool found;
    float seconds;
};

// Seconds are the frames left divided by the step and by 48,000: (144,000 - 48,000) / 48,000 = 2
// while incomplete, (96,000 - 48,000) / 48,000 = 1 once complete. A position past the end gives
// zero, not a negative time.
TEST(SoundVoiceTimeLeft, ReadsTheVoicePlayingTheRefAndWave)
{
    // 96,000 frames decoded of 144,000 expected.
    const SVoiceCase cases[] = {
        {"incomplete wave counts its expected total", 7, 0x40, false, false, 1.0, 48000.0, true, 2.0f},
        {"complete wave counts what was decoded", 7, 0x40, false, true, 1.0, 48000.0, true, 1.0f},
        {"a faster step shortens it", 7, 0x40, false, true, 2.0, 0.0, true, 1.0f},
        {"past the end is zero", 7, 0x40, false, true, 1.0, 100000.0, true, 0.0f},
        {"a looping voice says nothing", 7, 0x40, true, true, 1.0, 0.0, false, 0.0f},
        {"another wave says nothing", 7, 0x44, false, true, 1.0, 0.0, false, 0.0f},
        {"another ref says nothing", 8, 0x40, false, true, 1.0, 0.0, false, 0.0f},
        {"a zero step says nothing", 7, 0x40, false, true, 0.0, 0.0, false, 0.0f},
    };
    ZDllSoundSDL sound;
    for (const SVoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SDecodedWave wave{};
        wave.m_lId = 0x40;
        wave.m_lReady = 96000;
        wave.m_lTotal = 144000;
        wave.m_bComplete = c.complete;
        // Leaves voice 0 as the only one that can match.
        MixerClearVoices();
        SMixerVoice& voice = s_aVoices[0];
        voice.m_bState = 1;
        voice.m_lRef = c.voiceRef;
        voice.m_pWave = &wave;
        voice.m_bLoop = c.loop;
        voice.m_dStep = c.step;
        voice.m_dPosition = c.position;
        float seconds = -1.0f;
        EXPECT_EQ(sound.VoiceTimeLeft(7, c.waveId, seconds), c.found);
        // Where nothing is found only the return value is checked.
        if (c.found)
            EXPECT_FLOAT_EQ(seconds, c.seconds);
        // The wave lives for one pass of the loop, so the voice must let go of its pointer before
        // the next.
        MixerClearVoices();
    }
}

}  // namespace
