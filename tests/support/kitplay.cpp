/*
 * Writes kit installations and mods, plays kit scenes in the program under a controlled
 * environment, and turns the logs into lines, steps and numbers that tests can compare. The
 * functions returning an SKitPlay choose the variables to set, those to unset and the time limit;
 * a caller may add to it before PlayKitScene makes process options of it. Log readers work on the
 * returned text alone. LogLines is the general search, with a quicker path chosen by the two
 * pattern helpers above it, and GoldenLinesDiffer compares lines with a fixture or, in update
 * mode, rewrites that fixture.
 */
#include "tests/support/kitplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace kvntest {

SProcessResult RunKitInstall(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{FixturePath("scenekit/kitinstall.py")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunPython(argv);
}

bool WriteKitFolderMod(const TempDir& home, const std::string& folder, const std::string& id, const std::string& name,
                       const std::string& lua)
{
    const std::string root = home / ("mods/" + folder);
    // The folders must exist before the files are written, and the first failure stops the rest.
    // The id and name are pasted in as they are, so they have to be text that can stand inside a
    // JSON string.
    return MakeDirs(root + "/scripts") &&
           WriteFile(root + "/mod.json", "{\"id\": \"" + id + "\", \"name\": \"" + name + "\"}") &&
           WriteFile(root + "/scripts/main.lua", lua);
}

SKitPlay KitScriptTracePlay(int timeoutSeconds)
{
    // The second list removes capture, camera and mod switches that the caller's shell may hold,
    // since an inherited one would make the run differ from machine to machine.
    return SKitPlay{{{"SDL_VIDEO_DRIVER", "dummy"},
                     {"SDL_LOGGING", "app=debug"},
                     {"KELVANE_DUMP_OBJECTS", "1"},
                     {"KELVANE_TRACE_SCRIPT_CALLS", "1"},
                     {"KELVANE_TRACE_SCRIPT_MESSAGES", "1"}},
                    {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY", "KELVANE_CAMERA", "KELVANE_HIDE_ENTRY",
                     "KELVANE_MODS_DIR", "KELVANE_BUILTIN_MODS_DIR", "KELVANE_NO_MODS", "KELVANE_ENABLE_MOD",
                     "KELVANE_ONLY_MODS"},
                    timeoutSeconds};
}

SKitPlay KitMissionPlay(int timeoutSeconds, bool drawn)
{
    SKitPlay play = KitScriptTracePlay(timeoutSeconds);
    if (drawn) {
        // Both steps are needed for a drawn run: erasing stops the dummy driver from being set
        // here, and the unset entry stops an inherited one. erase returns the next element, so the
        // loop steps on only when it keeps one.
        for (auto it = play.env.begin(); it != play.env.end();)
            it = it->first == "SDL_VIDEO_DRIVER" ? play.env.erase(it) : it + 1;
        play.unsetEnv.push_back("SDL_VIDEO_DRIVER");
    }
    return play;
}

SKitPlay KitDiskAudioPlay(const std::string& disk, const std::vector<std::string>& unset)
{
    // SDL's disk driver writes raw samples to the file. At 48000 Hz, two channels and two bytes a
    // sample, one second of sound is 192000 bytes, which lets a test turn file offsets into times.
    SKitPlay play{{{"SDL_VIDEO_DRIVER", "dummy"},
                   {"SDL_AUDIO_DRIVER", "disk"},
                   {"SDL_AUDIO_DISK_OUTPUT_FILE", disk},
                   {"SDL_AUDIO_FORMAT", "S16LE"},
                   {"SDL_AUDIO_FREQUENCY", "48000"},
                   {"SDL_AUDIO_CHANNELS", "2"}},
                  {"KELVANE_DETERMINISTIC", "KELVANE_SOUND_DUMP", "SDL_AUDIO_DISK_TIMESCALE", "KELVANE_CAPTURE_DIR",
                   "KELVANE_CAPTURE_EVERY"},
                  240};
    play.unsetEnv.insert(play.unsetEnv.end(), unset.begin(), unset.end());
    return play;
}

SProcessResult PlayKitScene(const TempDir& home, const std::string& install, const std::string& scene,
                            const std::vector<std::string>& args, const SKitPlay& play)
{
    SProcessOptions options;
    // HOME and the user folder both point into the temporary home, so a run neither reads nor
    // changes the real user's files there.
    options.env = {{"HOME", home.path()}};
    options.env.insert(options.env.end(), play.env.begin(), play.env.end());
    options.unsetEnv = {"KELVANE_USER_DIR", "KELVANE_CONFIG", "KELVANE_SETTINGS", "KELVANE_FRAMES"};
    options.unsetEnv.insert(options.unsetEnv.end(), play.unsetEnv.begin(), play.unsetEnv.end());
    options.timeoutSeconds = play.timeoutSeconds;
    std::vector<std::string> argv{"--user-dir", home / "user", "--play", "--pc-install", install, "--scene", scene};
    // The caller's arguments follow the fixed ones.
    argv.insert(argv.end(), args.begin(), args.end());
    return RunKelvane(argv, options);
}

namespace {

// Whether no match of `pattern` can hold or touch a line's end: no anchor, lookahead or escape that may stand for one, and every class either excludes the newline (a negated one
// naming it) or cannot hold it. Such a pattern finds in each line alone what it finds in the log.
bool MatchesWithinLines(const std::string& pattern)
{
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // A line searched alone has a start and an end of its own, where an anchor could match
        // although it would not in the whole log. Every "(?" is refused, so a pattern with a
        // non-capturing group is also searched the slow way.
        if (c == '\n' || c == '\r' || c == '^' || c == '$' || (c == '(' && pattern[i + 1] == '?'))
            return false;
        if (c == '\\') {
            // Some of these can match a newline (\s, \S, \D, \W), some can spell one by its code,
            // and \b looks at the neighbouring characters. \d and \w pass.
            if (std::string("nrsSDWxuc0bB").find(pattern[i + 1]) != std::string::npos)
                return false;
            // Steps over the escaped character, so that "\[" does not open a class and "\$" is not
            // taken for an anchor.
            ++i;
            continue;
        }
        if (c != '[')
            continue;
        const bool negated = pattern[i + 1] == '^';
        bool newline = false;
        size_t j = i + (negated ? 2 : 1);
        // A ']' in first place is a member and not the end: in "[^]x]" j starts at 2 on a ']',
        // goes on past the x and stops at 4.
        for (bool first = true; j < pattern.size() && (pattern[j] != ']' || first); ++j, first = false) {
            if (pattern[j] == '\\' && j + 1 < pattern.size()) {
                const char e = pattern[++j];
                if (e == 'n')
                    newline = true;
                else if (std::string("rsSDWxuc0").find(e) != std::string::npos)
                    return false;
            } else if (pattern[j] == '\n') {
                newline = true;
            } else if (pattern[j] == '\r') {
                return false;
            }
        }
        // The two flags must agree. "[0-9]" is neither negated nor names a newline, and "[^\n]" is
        // both, so they pass; "[^a]" would match a newline and "[\n]" names one, so they are
        // refused, as is a class that is never closed.
        if (j == pattern.size() || newline != negated)
            return false;
        i = j;
    }
    return true;
}

// The longest text every match of `pattern` holds: a run of plain or escaped characters outside
// groups and classes, none of them made optional by a quantifier ("" when there is none, or when
// the pattern is an alternation).
std::string RequiredText(const std::string& pattern)
{
    std::string best, run;
    // Closes the current run and keeps it if it is longer than the best so far; of equally long
    // runs the first stays.
    auto end = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    int depth = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // The branches need share no text. An alternation inside a group does no harm, because
        // nothing within a group is collected.
        if (c == '|' && depth == 0)
            return "";
        if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
            end();
        } else if (c == '[') {
            // A class's first character, after a negation, may be its own ']'.
            i += pattern[i + 1] == '^' ? 2 : 1;
            for (bool first = true; i < pattern.size() && (pattern[i] != ']' || first); ++i, first = false)
                i += pattern[i] == '\\';
            end();
        } else if (c == '*' || c == '?' || c == '{') {
            // The quantifier belongs to the last character alone, which may then be absent. In
            // "save test: savetest2?\.control [0-9]+ bytes" the 2 is dropped, leaving "save test:
            // savetest", the longest run of that pattern.
            if (!run.empty())
                run.pop_back();
            end();
            // Jumps to the closing brace so that the counts inside are not taken for text.
            if (c == '{')
                i = pattern.find('}', i) == std::string::npos ? pattern.size() : pattern.find('}', i);
        } else if (c == '+' || c == '.') {
            // A '+' keeps its character, which occurs at least once, but ends the run: "ab+c"
            // gives "ab" and not "abc", because "abbbc" matches too.
            end();
        } else if (c == '\\' && i + 1 < pattern.size()) {
            const char e = pattern[++i];
            // An escaped punctuation mark stands for itself and joins the run unless a quantifier
            // follows that could make it optional. Other escapes, such as \d, name a class and end
            // the run.
            if (depth == 0 && std::string(".*+?()[]{}|^$\\/-").find(e) != std::string::npos && pattern[i + 1] != '*' &&
                pattern[i + 1] != '?' && pattern[i + 1] != '{')
                run += e;
            else
                end();
        } else if (depth == 0) {
            run += c;
        }
    }
    end();
    return best;
}

}  // namespace

std::vector<std::string> LogLines(const std::string& log, const std::string& pattern)
{
    std::vector<std::string> lines;
    // Built before the helpers run, so a malformed pattern throws std::regex_error here and they
    // see only patterns the library accepts.
    const std::regex line(pattern);
    // A regular expression over a whole run's log is slow; a pattern whose matches lie within
    // lines and hold a known text of some length is searched only in the lines holding it.
    const std::string text = MatchesWithinLines(pattern) ? RequiredText(pattern) : std::string();
    // A text of under four characters would occur in too many lines to narrow the search; an empty
    // one means the pattern does not qualify.
    if (text.size() < 4) {
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
            lines.push_back(it->str());
        return lines;
    }
    for (size_t at = 0; at < log.size();) {
        const size_t hit = log.find(text, at);
        if (hit == std::string::npos)
            break;
        // Widens the hit to its whole line, without the newline. The first line has no newline
        // before it, and the last may have none after it, where npos is brought down to the log's
        // size.
        const size_t from = log.rfind('\n', hit) == std::string::npos ? 0 : log.rfind('\n', hit) + 1;
        const size_t to = std::min(log.find('\n', hit), log.size());
        for (auto it = std::sregex_iterator(log.begin() + long(from), log.begin() + long(to), line);
             it != std::sregex_iterator(); ++it)
            lines.push_back(it->str());
        // Goes on after this line, not after the hit, so a line holding the text twice is searched
        // once and its matches are not listed double.
        at = to + 1;
    }
    return lines;
}

std::vector<std::string> SelfTestLines(const std::string& log)
{
    // The group gives no required text, but " test: " after it does, so this takes the quick path.
    return LogLines(log, "(models|pcanim|pcfixes|pclayout|pctext|pctuning|scenefx) test: [^\n]*");
}

std::vector<std::string> FixtureLines(const std::string& rel)
{
    std::string text;
    std::vector<std::string> lines;
    if (!ReadFile(FixturePath(rel), &text))
        return lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

namespace {

// The decimal numbers of a line, and the line with each of them replaced by '#'.
std::vector<double> GoldenNumbers(const std::string& line, std::string& shape)
{
    // Only numbers with a decimal point match. "frame 12 at -1.50" becomes "frame 12 at #" with
    // -1.5 in the list, so whole numbers stay in the shape and have to be equal exactly.
    static const std::regex number(R"(-?[0-9]+\.[0-9]+)");
    std::vector<double> out;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stod(it->str()));
    shape = std::regex_replace(line, number, "#");
    return out;
}

}  // namespace

int FindLine(const std::vector<std::string>& lines, int from, const std::string& text)
{
    // A negative start counts as 0, so the -1 of an earlier failed search starts this one from the
    // beginning.
    for (int i = from < 0 ? 0 : from; i < int(lines.size()); ++i)
        if (lines[i].find(text) != std::string::npos)
            return i;
    return -1;
}

std::vector<std::string> GuideSteps(const std::vector<std::string>& lines)
{
    std::vector<std::string> steps;
    for (const std::string& line : lines) {
        const size_t at = line.find(": move ");
        const size_t root = line.find(" root ");
        if (line.rfind("player guide ", 0) != 0 || at == std::string::npos || root == std::string::npos)
            continue;
        // The 2 skips the colon and space, so a step starts with "move " and ends before " root ":
        // the frame number and the root's values are left out, and the same step looks alike on
        // every frame.
        std::string step = line.substr(at + 2, root - at - 2);
        const size_t anim = line.find(" anim ");
        if (anim != std::string::npos)
            step += line.substr(anim);
        // Only neighbours are merged: steps A A B A give A B A.
        if (steps.empty() || steps.back() != step)
            steps.push_back(step);
    }
    return steps;
}

int FirstGuideFrame(const std::vector<std::string>& lines, const std::string& what)
{
    for (const std::string& line : lines)
        if (line.rfind("player guide ", 0) == 0 && line.find(what) != std::string::npos)
            return std::stoi(line.substr(13));
    return -1;
}

std::string GoldenLinesDiffer(const std::vector<std::string>& lines, const std::string& rel, const std::string& header,
                              double tolerance)
{
    const char* update = std::getenv("KELVANE_UPDATE_TRACE");
    // Unset, empty or starting with '0' means compare; anything else rewrites the fixture.
    if (update && update[0] && update[0] != '0') {
        std::ofstream out(FixturePath(rel), std::ios::binary);
        out << header;
        for (const std::string& line : lines)
            out << line << '\n';
        return out ? "" : "cannot write " + rel;
    }
    std::vector<std::string> golden;
    for (const std::string& line : FixtureLines(rel))
        if (!line.empty() && line[0] != '#')
            golden.push_back(line);
    // Without this a missing fixture would pass against a run that gave no lines.
    if (golden.empty())
        return "no lines in " + rel;
    // Runs to the longer of the two lists, so surplus lines on either side are reported.
    for (size_t i = 0; i < golden.size() || i < lines.size(); ++i) {
        if (i >= golden.size())
            return "line " + std::to_string(i) + " is not in " + rel + ": " + lines[i];
        if (i >= lines.size())
            return "line " + std::to_string(i) + " of " + rel + " is missing: " + golden[i];
        std::string a, b;
        const std::vector<double> x = GoldenNumbers(lines[i], a), y = GoldenNumbers(golden[i], b);
        // The text around the numbers must be identical; only the numbers may differ. With a
        // tolerance of 0.05, "at 1.50" matches "at 1.52" but not "at 1.60".
        bool same = a == b && x.size() == y.size();
        for (size_t k = 0; same && k < x.size(); ++k)
            same = std::fabs(x[k] - y[k]) <= tolerance;
        if (!same)
            return "line " + std::to_string(i) + ": " + lines[i] + "\n  golden: " + golden[i];
    }
    return "";
}

std::vector<std::vector<double>> DumpedBones(const std::string& log, const std::string& name)
{
    std::vector<std::vector<double>> bones;
    // The space at the end keeps a name from matching a longer one that starts with it.
    const std::string prefix = "bones at end: " + name + " ";
    const std::regex number(R"([-0-9.e+]+)");
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at + prefix.size(), end == std::string::npos ? end : end - at - prefix.size());
        std::vector<double> values;
        for (auto n = std::sregex_iterator(line.begin(), line.end(), number); n != std::sregex_iterator(); ++n)
            values.push_back(std::stod(n->str()));
        // The bone's index, then nine matrix floats and the position.
        if (values.size() != 13 || values[0] != static_cast<double>(bones.size()))
            return {};
        bones.emplace_back(values.begin() + 1, values.end());
    }
    return bones;
}

std::vector<std::string> EndDump(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    // Object lines are known by their start, while the bones text may stand anywhere in its line.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("objects at end", 0) == 0 || line.rfind("object events at end", 0) == 0 ||
            line.find("bones at end") != std::string::npos)
            lines.push_back(line);
    return lines;
}

SProcessResult PlayKitDumpingObjects(const TempDir& home, const std::vector<std::string>& kitArgs,
                                     const std::string& scene, const std::string& frames, bool drawn)
{
    // The kit's command comes first, then the output folder, then the rest, so kitArgs must hold
    // at least the command.
    std::vector<std::string> install{kitArgs.front(), home / "pc"};
    install.insert(install.end(), kitArgs.begin() + 1, kitArgs.end());
    SProcessResult made = RunKitInstall(install);
    // A failed installation is returned in place of a run, so the caller's exit code check covers
    // both.
    if (made.exitCode != 0)
        return made;
    SKitPlay play{{{"KELVANE_DUMP_OBJECTS", "1"}}, {"KELVANE_CAPTURE_DIR", "KELVANE_CAPTURE_EVERY"}, 120};
    if (drawn)
        play.unsetEnv.push_back("SDL_VIDEO_DRIVER");
    else
        play.env.push_back({"SDL_VIDEO_DRIVER", "dummy"});
    // Only the dump is read: the picture's anti-aliasing pass, most of a software renderer's frame, is left out.
    return PlayKitScene(home, home / "pc", scene,
                        {"--deterministic", "--frames", frames, "--width", "320", "--height", "240", "--aa", "off"},
                        play);
}

}  // namespace kvntest
