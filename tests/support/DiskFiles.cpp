/*
 * Gives disk tests a scratch folder and the means to fill it and describe its contents. WriteBytes
 * lays out a file, and Fingerprint turns a path into text that can be compared before and after a
 * step. For that it walks folders through Names and takes file contents from ReadBytes.
 */
#include "support/DiskFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/Log.h"

namespace disk {

TempDir::TempDir() {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char name[] = "/tmp/tobin-disk-test-XXXXXX";
    const char* made = mkdtemp(name);
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path = made ? made : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Names(const fs::path& dir, const std::vector<std::string>& skipped) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a folder that can't be opened yields no names instead of throwing.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (std::find(skipped.begin(), skipped.end(), name) == skipped.end()) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Fingerprint(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    // The status is the link's own, so a dangling link is not "absent".
    if (!fs::exists(status)) return "absent";
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, ec).string();
    if (fs::is_directory(status)) {
        std::string out = "folder [";
        for (const std::string& name : Names(path)) out += name + ": " + Fingerprint(path / name) + "; ";
        return out + "]";
    }
    return "file " + ReadBytes(path.string());
}

bool LogHasLineWith(const std::string& a, const std::string& b) {
    for (const std::string& line : eng::Log::Recent()) {
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    }
    return false;
}

}  // namespace disk
