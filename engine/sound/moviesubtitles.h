// The timing of movie subtitles and of a movie's date caption.
#pragma once

#include <cstdint>

// A subtitle resource key ("…/SSSS-EEEE", frames at 30 per second): its start and end in ticks of
// 1/1024 s; false for a name of more than 32 characters, one without a '-' within them, or an end
// before the start.
bool MovieSubtitleTimes(const char* key, int32_t* start, int32_t* end);
// The caption's opacity at movie time `ticks`: fading in over the second second, full until
// 6,144 ticks, fading out after (hidden at 0 or below), 0 from 8,193 on.
float MovieCaptionOpacity(int32_t ticks);
