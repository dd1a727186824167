#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace cb::test {

struct ProcessResult {
    int status = -1;
    std::string out, err;
};

// Runs the built coursebook program as a child process, its standard output and error kept in
// dir/out and dir/err. Arguments are single-quoted for the shell; none of them holds a quote. A
// run that does not end is stopped (exit 124) rather than holding up the suite.
inline ProcessResult runCoursebook(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    std::string cmd = "timeout 60 '" + std::string(COURSEBOOK_BINARY) + "'";
    for (auto& a : args) cmd += " '" + a + "'";
    cmd += " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "' </dev/null";
    ProcessResult r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(dir / "out");
    r.err = readFile(dir / "err");
    return r;
}

}  // namespace cb::test
