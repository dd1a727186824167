// scripts/install-deps against a stand-in apt-get: it waits for the dpkg lock with apt's own
// option and, when the lock stays held, fails with one clear line.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class InstallDepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("install-deps-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        // Nothing is installed, and we are root, so the script goes straight to apt-get.
        tool("dpkg-query", "exit 1");
        tool("pkg-config", "exit 1");
        tool("id", "echo 0");
    }
    void TearDown() override { fs::remove_all(dir); }

    void tool(const std::string& name, const std::string& body) {
        const fs::path p = dir / "bin" / name;
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // Runs the script; returns its exit status, its standard error in `err`.
    int run(std::string& err) {
        const fs::path errFile = dir / "stderr";
        const std::string cmd = "PATH='" + (dir / "bin").string() + ":/usr/bin:/bin' bash '" COURSEBOOK_SOURCE_DIR
                                "/scripts/install-deps' >/dev/null 2>'" + errFile.string() + "'";
        const int status = std::system(cmd.c_str());
        std::ifstream in(errFile);
        err.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string calls() {
        std::ifstream in(dir / "calls");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

TEST_F(InstallDepsTest, WaitsForTheLockThenFailsWithAClearLine) {
    tool("apt-get", "echo \"$@\" >> '" + (dir / "calls").string() +
                        "'\n"
                        "echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42 (apt)' >&2\n"
                        "exit 100");
    std::string err;
    EXPECT_EQ(run(err), 1);
    // apt is asked to wait for the lock, and is not run again after it gave up.
    EXPECT_EQ(calls(), "-o DPkg::Lock::Timeout=300 update -q\n");
    EXPECT_NE(err.find("E: Could not get lock /var/lib/dpkg/lock-frontend"), std::string::npos) << err;
    EXPECT_NE(err.find("install-deps: another package manager run still holds the dpkg lock after 5 minutes; run "
                       "this again when it has finished\n"),
              std::string::npos)
        << err;
}

TEST_F(InstallDepsTest, OtherFailuresNameTheStepThatFailed) {
    tool("apt-get", "echo \"$@\" >> '" + (dir / "calls").string() +
                        "'\n"
                        "case \"$*\" in *install*) echo 'E: Unable to locate package x' >&2; exit 100;; esac");
    std::string err;
    EXPECT_EQ(run(err), 1);
    const std::string c = calls();
    EXPECT_EQ(c.rfind("-o DPkg::Lock::Timeout=300 update -q\n-o DPkg::Lock::Timeout=300 install -y -q ", 0), 0u) << c;
    EXPECT_NE(err.find("install-deps: apt-get install failed (status 100)\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("dpkg lock"), std::string::npos) << err;
}

TEST_F(InstallDepsTest, SucceedsWhenAptDoes) {
    tool("apt-get", "echo \"$@\" >> '" + (dir / "calls").string() + "'");
    std::string err;
    EXPECT_EQ(run(err), 0) << err;
    EXPECT_NE(calls().find("install -y -q --no-install-recommends cmake"), std::string::npos);
}

}  // namespace
