/*
 * Checks that eng::WriteWholeFile either puts the full contents at a path or fails with a reason
 * and leaves what was there. Table rows each set up a fresh temporary folder, and the result is
 * compared with a fingerprint taken beforehand. Two more tests cover device files and a write
 * stopped by a file-size limit.
 */
#include "platform/core/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/DiskFiles.h"

namespace {

namespace fs = std::filesystem;

// What stands at `path` and beside it, and what a write to it must leave.
struct Case {
    const char* name;
    void (*make)(const disk::TempDir& dir);
    const char* path;
    bool written;
    const char* reason;  // part of the system's reason when not written
};

const std::string kOld = "the previous dump";
// Far longer than the 4096-byte limit set in the last test, so that write cannot fit.
const std::string kNew = std::string(100000, 'n');

const Case kCases[] = {
    {"a new file", [](const disk::TempDir&) {}, "out.json", true, ""},
    {"an old file replaced", [](const disk::TempDir& d) { disk::WriteBytes(d.File("out.json"), kOld); }, "out.json",
     true, ""},
    {"through a link to a file",
     [](const disk::TempDir& d) {
         disk::WriteBytes(d.File("real.json"), kOld);
         fs::create_symlink("real.json", d.File("out.json"));
     },
     "out.json", true, ""},
    {"a folder that is not there", [](const disk::TempDir&) {}, "missing/out.json", false, "No such file or directory"},
    {"a folder in the way", [](const disk::TempDir& d) { fs::create_directory(d.File("out.json")); }, "out.json", false,
     "Is a directory"},
};

TEST(WholeFile, IsWrittenWholeOrNotAtAllAndSaysWhy) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        disk::TempDir dir;
        c.make(dir);
        const std::string path = dir.File(c.path);
        // Taken before the write: a "link" prefix tells that the path was a link, and after a
        // failure the value must be unchanged.
        const std::string before = disk::Fingerprint(path);
        std::string error;
        EXPECT_EQ(eng::WriteWholeFile(path, kNew, error), c.written);
        if (c.written) {
            EXPECT_EQ(disk::ReadBytes(path), kNew);
            EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), before.rfind("link", 0) == 0) << "a link stays one";
        } else {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            EXPECT_EQ(disk::Fingerprint(path), before);
        }
        for (const std::string& name : disk::Names(dir.path))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "a temporary file was left: " << name;
    }
}

TEST(WholeFile, DevicesAreWrittenDirectly) {
    std::string error;
    EXPECT_TRUE(eng::WriteWholeFile("/dev/null", kNew, error)) << error;
    // On Linux, writes to /dev/full fail with ENOSPC, the reason checked next.
    EXPECT_FALSE(eng::WriteWholeFile("/dev/full", kNew, error));
    EXPECT_EQ(error, "No space left on device");
}

TEST(WholeFile, AWriteCutShortLeavesTheOldFile) {
    // A file-size limit stops the write part-way, as a disk that fills up does.
    disk::TempDir dir;
    const std::string path = dir.File("out.csv");
    disk::WriteBytes(path, kOld);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, the write fails with EFBIG instead.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The hard limit stays as it was, so the soft one can be raised back without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = eng::WriteWholeFile(path, kNew, error);
    // Restored before the checks, because the limit holds for the whole process, later tests
    // included.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(disk::ReadBytes(path), kOld);
    EXPECT_EQ(disk::Names(dir.path), std::vector<std::string>{"out.csv"}) << "no partial file is left";
}

}  // namespace
