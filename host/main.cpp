// Program entry. For now the program only knows how to describe itself; start-up, the
// launcher-and-game session loop and the engine run are not wired in yet.
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>

static void MainPrintUsage()
{
    std::printf("Kelvane - Tesker: Ashen Tally (SDL3 Port)\n"
                "\n"
                "Usage:\n"
                "  kelvane [options] [pc_install_path] [EngineOption=Value ...]\n");
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            MainPrintUsage();
            return 0;
        }
    }
    if (argc > 1) {
        std::fprintf(stderr, "kelvane: unknown option '%s'\n", argv[1]);
        return 1;
    }
    if (!SDL_Init(SDL_INIT_EVENTS)) {
        SDL_Log("SDL_Init failed: %s", SDL_GetError());
        return 1;
    }
    SDL_Quit();
    return 0;
}
