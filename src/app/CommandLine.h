#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Screen.h"

namespace cb {

// What `coursebook [options]` asked for.
struct CommandLineOptions {
    std::string contentDir;  // empty: the bundled content/ folder
    // The interactive lessons open first until the start-up video and main menu exist.
    std::string scene = "IntroScene";
    bool headless = false;
    int fps = 60;
    int width = 1440, height = 900;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    // Seed of the random numbers (shuffled choices and rows, display order); none: a fresh
    // one each run. A seed makes a scripted run repeat itself exactly.
    std::optional<uint32_t> seed = std::nullopt;
    std::string scriptFile;
    // Random actions to run on the headless engine (0: none).
    uint64_t monkeyActions = 0;
    std::string dumpFile;
    std::string screenshotFile;
    // Reload the open lesson when its files change on disk.
    bool watch = false;
    bool help = false;
};

struct CommandLineResult {
    bool ok = false;
    CommandLineOptions options;
    std::string error;  // one sentence, without the program name
};

// Parses the arguments after the program name. Options take their value as the next
// argument or after "=" (`--fps 30`, `--fps=30`); the last of a repeated option wins.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help and after an error.
std::string commandLineUsage();

// The bundled content/ folder: looked for next to the executable and up to two folders
// above it (the build folder sits inside the project), then in the working directory and
// its parent. Empty when none is found.
std::string findBundledContent(const std::string& executablePath, const std::string& workingDirectory);
// Every such folder that is there, in that order.
std::vector<std::string> bundledContentFolders(const std::string& executablePath, const std::string& workingDirectory);

// The running executable's path (from /proc/self/exe, else argv0).
std::string executablePath(const char* argv0);

// Exit code of a command line that cannot be used.
inline constexpr int kUsageExitCode = 2;

}  // namespace cb
