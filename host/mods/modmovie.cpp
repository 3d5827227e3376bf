// Stands in for the mods' "movie_start" event: no mod hears it or changes the answer yet.
#include "host/mods/modmovie.h"

bool PortModMovieStart(const char* /*path*/, bool intro, bool skipIntros)
{
    return intro && skipIntros;
}
