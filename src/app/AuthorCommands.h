#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace cb {

// The commands for the people who write content packs: `coursebook lint` checks a pack,
// `coursebook render` draws every step of it into pictures and a contact sheet.
bool isAuthorCommand(const std::string& word);

// args: the words after the program name, the command first. Returns the exit status.
int runAuthorCommand(const std::vector<std::string>& args, const std::string& executable, std::ostream& out,
                     std::ostream& err);

// `coursebook lint` exit statuses.
inline constexpr int kLintClean = 0;
inline constexpr int kLintFindings = 1;
inline constexpr int kLintUnreadable = 2;

}  // namespace cb
