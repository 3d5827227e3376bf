// The mod system's part in movie starts.
#pragma once

// Whether a starting movie is skipped: an intro while intros are skipped (the user's setting
// `defaultSkip` unless a mod chose), or any movie a "movie_start" listener skips.
bool PortModMovieStart(const char* path, bool intro, bool defaultSkip);
