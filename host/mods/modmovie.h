// The mod system's part in movie starts.
#pragma once

// Whether a starting movie is skipped: an intro while intros are skipped.
bool PortModMovieStart(const char* path, bool intro, bool skipIntros);
