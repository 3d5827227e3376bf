#include "tests/support/kitplay.h"

namespace kvntest {

SProcessResult RunKitInstall(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{FixturePath("scenekit/kitinstall.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunPython(argv);
}

SProcessResult PlayKitScene(const TempDir& home, const std::string& install, const std::string& scene,
                            const std::vector<std::string>& args, const SKitPlay& play)
{
    SProcessOptions options;
    options.env = {{"HOME", home.path()}};
    options.env.insert(options.env.end(), play.env.begin(), play.env.end());
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES"};
    options.unsetEnv.insert(options.unsetEnv.end(), play.unsetEnv.begin(), play.unsetEnv.end());
    options.timeoutSeconds = play.timeoutSeconds;
    std::vector<std::string> argv{"--user-dir", home / "user", "--play", "--pc-install", install, "--scene", scene};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunKelvane(argv, options);
}

}  // namespace kvntest
