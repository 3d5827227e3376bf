// Writes small ZIP archives for tests with Python's zipfile module.
#pragma once

#include "tests/support/testsupport.h"

#include <string>
#include <utility>
#include <vector>

namespace hosttest {

// Archives to write: a path and the names of its members (each holding "x").
using ZipSpecs = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Writes every archive with one Python run; false when Python failed.
inline bool MakeZips(const ZipSpecs& specs)
{
    std::vector<std::string> args = {"-c",
                                     "import sys, zipfile\n"
                                     "args = sys.argv[1:]\n"
                                     "while args:\n"
                                     "    path, count = args[0], int(args[1])\n"
                                     "    with zipfile.ZipFile(path, 'w') as z:\n"
                                     "        for n in args[2:2 + count]:\n"
                                     "            z.writestr(n, 'x')\n"
                                     "    args = args[2 + count:]\n"};
    for (const auto& archive : specs) {
        args.push_back(archive.first);
        args.push_back(std::to_string(archive.second.size()));
        args.insert(args.end(), archive.second.begin(), archive.second.end());
    }
    kvntest::SProcessResult r = kvntest::RunPython(args);
    return r.exitCode == 0;
}

inline bool MakeZip(const std::string& path, const std::vector<std::string>& members)
{
    return MakeZips({{path, members}});
}

}  // namespace hosttest
