// coursebook lint over the bad-content corpus: every hostile or broken pack is checked to its
// end, and the spoiled file is reported as an error wherever the app cannot use it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/PackLint.h"
#include "platform/core/Log.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/Resources.h"

using namespace cb;

namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

bool run(const std::string& cmd, std::string& out) {
    out.clear();
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    return ::pclose(p) == 0;
}

TEST(PackLintCorpus, EveryBadPackIsCheckedAndItsSpoiledFileReported) {
    const fs::path dir = fs::temp_directory_path() / ("cb-lint-corpus-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string tool = quoted(std::string(COURSEBOOK_SOURCE_DIR) + "/tools/make-bad-content");
    std::string list, ignored;
    ASSERT_TRUE(run("python3 " + tool + " --list", list));
    ASSERT_TRUE(run("python3 " + tool + " --out " + quoted(dir.string()), ignored));
    Log::setStderr(false);
    Log::setStdout(false);

    int cases = 0;
    for (size_t start = 0; start < list.size();) {
        const size_t end = std::min(list.find('\n', start), list.size());
        const std::string line = list.substr(start, end - start);
        start = end + 1;
        const std::string name = line.substr(0, line.find('\t'));
        std::string spoiled = line.substr(line.find('\t') + 1);
        SCOPED_TRACE(name);
        ++cases;
        // The pack folder is the one beside "outside".
        fs::path pack;
        for (auto& e : fs::directory_iterator(dir / name))
            if (e.is_directory() && e.path().filename() != "outside") pack = e.path();
        ASSERT_FALSE(pack.empty());

        Resources::setProvider(std::make_shared<DirectoryProvider>(pack.string()));
        LintReport r = PackLint::run();
        Resources::setProvider(nullptr);

        // What the app reads all the same: nothing to report as an error.
        const bool fine = spoiled == "-" || name == "lesson-document-deep" || name == "lesson-document-huge" ||
                          (name.ends_with("-chmod-000") && ::geteuid() == 0);
        if (fine) {
            EXPECT_EQ(r.errors(), 0) << (r.findings.empty() ? "" : r.findings[0].text());
            continue;
        }
        // The resource path of the spoiled file (a folder is its own path).
        if (auto dot = spoiled.rfind('.'); dot != std::string::npos && dot > spoiled.rfind('/')) spoiled.resize(dot);
        bool named = false;
        for (const auto& f : r.findings)
            if (f.level == LintFinding::Level::Error && f.text().find(spoiled) != std::string::npos) named = true;
        EXPECT_TRUE(named) << "no error names " << spoiled << "; " << r.summary()
                           << (r.findings.empty() ? "" : ", first: " + r.findings[0].text());
    }
    EXPECT_GT(cases, 40);
    Log::setStderr(true);
    fs::remove_all(dir);
}

}  // namespace
