/*
 * Packs a run's recording, save files, log and a text dump of its key-value store into one tar
 * archive in the save folder. ReportThisRun drives it: it flushes the open recording, picks an
 * unused path, lists the contents as items, then has WriteTar stream them out. An item with a file
 * path is copied from disk; one with an empty path carries its content in its text. The archive is
 * built under a temporary name and renamed only once complete, so a failure leaves no partial file
 * under the final name.
 */
#include "platform/replay/BugReport.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/replay/Folder.h"
#include "platform/replay/Recorder.h"
#include "platform/store/Prefs.h"

namespace eng::replay {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kTarBlock = 512;

// One line per entry: numbers bare, text in quotes but not escaped. With onlyPrefix unset the
// prefix is ignored and settings are listed along with the rest.
std::string StoreText(const std::vector<KeyValueStore::Entry>& entries, std::string_view prefix, bool onlyPrefix) {
    std::string out;
    for (const KeyValueStore::Entry& e : entries) {
        // rfind with position 0 can match only at the start, so this is a starts-with test.
        if (onlyPrefix && e.key.rfind(prefix, 0) != 0) continue;
        out += e.key + " = " + (e.isInt ? std::to_string(e.number) : "\"" + e.text + "\"") + "\n";
    }
    return out;
}

void Octal(char* field, std::size_t width, std::uint64_t value) {
    // Digits, then a NUL: `width - 1` octal digits with leading zeros.
    std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
}

// Builds one 512-byte header block. Fields sit at fixed offsets and unset bytes stay NUL; a name
// is cut at 99 bytes so that a NUL always ends it.
std::string TarHeader(const std::string& name, std::uint64_t size, std::time_t mtime) {
    std::string h(kTarBlock, '\0');
    std::memcpy(h.data(), name.data(), std::min<std::size_t>(name.size(), 99));
    Octal(h.data() + 100, 8, 0644);
    Octal(h.data() + 108, 8, 0);
    Octal(h.data() + 116, 8, 0);
    Octal(h.data() + 124, 12, size);
    Octal(h.data() + 136, 12, static_cast<std::uint64_t>(mtime));
    std::memset(h.data() + 148, ' ', 8);  // the checksum counts its own field as spaces
    h[156] = '0';                         // a regular file
    std::memcpy(h.data() + 257, "ustar", 6);
    std::memcpy(h.data() + 263, "00", 2);
    unsigned sum = 0;
    // The bytes must be summed as unsigned. The largest possible sum, 512 * 255 = 130560, is
    // 377000 in octal, so six digits are enough.
    for (unsigned char c : h) sum += c;
    std::snprintf(h.data() + 148, 8, "%06o", sum);
    // snprintf wrote six digits and a NUL; this restores the space as the field's eighth byte.
    h[155] = ' ';
    return h;
}

// Writes exactly `size` bytes, whatever happens to the source: a log that grew since it was
// measured is cut there. The result reflects the output stream only, not read errors.
bool CopyInto(std::ofstream& out, const std::string& file, std::uint64_t size) {
    std::ifstream in(file, std::ios::binary);
    char chunk[1 << 16];
    std::uint64_t left = size;
    while (left > 0 && in) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof chunk));
        in.read(chunk, static_cast<std::streamsize>(want));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        out.write(chunk, static_cast<std::streamsize>(got));
        left -= got;
    }
    // A file that shrank while it was copied is padded to the size its header gave.
    for (; left > 0; --left) out.put('\0');
    return static_cast<bool>(out);
}

}  // namespace

std::string NewReportPath(const std::string& saveDir) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const fs::path base = fs::path(saveDir) / (std::string("bug-report-") + stamp);
    std::error_code ec;
    fs::path path = base.string() + ".tar";
    // A second report within the same second gets "-2", the next "-3". If the existence check
    // itself fails, it yields false and the loop ends.
    for (int n = 2; fs::exists(path, ec); ++n) path = base.string() + "-" + std::to_string(n) + ".tar";
    return path.string();
}

std::vector<ReportItem> BugReportItems(const std::string& saveDir, const std::string& recording,
                                       const std::vector<KeyValueStore::Entry>& store,
                                       std::string_view settingsPrefix) {
    std::vector<ReportItem> items;
    const std::string name = recording.empty() ? "" : fs::path(recording).filename().string();
    std::string note =
        "A bug report of Tobin to Mars.\n\n"
        "The run's recording replays the run exactly, in the version of the game that made it:\n";
    note += name.empty()
                ? "  (this report has no recording)\n"
                : "  tobin --replay " + name + "\n  tobin --replay " + name + " --headless --dump state.json\n";
    note +=
        "save.db is the saved game and settings as the run left them (with save.db-wal, its latest writes);\n"
        "store.txt and settings.txt show the same as text; log.txt is the run's log.\n";
    items.push_back({"README.txt", "", note});
    if (!name.empty()) items.push_back({name, recording, ""});
    for (const char* f : {"save.db", "save.db-wal"}) items.push_back({f, (fs::path(saveDir) / f).string(), ""});
    items.push_back({"store.txt", "", StoreText(store, settingsPrefix, false)});
    items.push_back({"settings.txt", "", StoreText(store, settingsPrefix, true)});
    items.push_back({"log.txt", (fs::path(saveDir) / "log.txt").string(), ""});
    return items;
}

bool WriteTar(const std::string& path, const std::vector<ReportItem>& items, std::string& error) {
    const std::string temp = path + ".part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write '" + temp + "'";
        return false;
    }
    const std::time_t now = std::time(nullptr);
    std::string left;
    for (const ReportItem& item : items) {
        std::uint64_t size = item.text.size();
        if (!item.file.empty()) {
            std::error_code ec;
            if (!fs::is_regular_file(item.file, ec)) continue;
            size = fs::file_size(item.file, ec);
            // Files that are absent or can't be measured are skipped silently, before any header
            // is written, since a header must be followed by its data.
            if (ec) continue;
            if (size > kMaxReportFileBytes) {
                left += item.name + " (" + std::to_string(size) + " bytes)\n";
                continue;
            }
        }
        out << TarHeader(item.name, size, now);
        if (item.file.empty())
            out << item.text;
        else
            CopyInto(out, item.file, size);
        // Content is padded to a whole block: 700 bytes need 324 more. The outer modulo makes it
        // 0, not 512, when the size is already a multiple.
        out << std::string((kTarBlock - size % kTarBlock) % kTarBlock, '\0');
    }
    if (!left.empty()) {
        const std::string text = "Left out for their size:\n" + left;
        out << TarHeader("left-out.txt", text.size(), now) << text
            << std::string((kTarBlock - text.size() % kTarBlock) % kTarBlock, '\0');
    }
    // Two zero blocks mark the end of a tar archive.
    out << std::string(2 * kTarBlock, '\0');
    // Closing flushes buffered bytes, so a full disk may show up only here; the stream is tested
    // afterwards.
    out.close();
    std::error_code ec;
    if (!out) {
        error = "cannot write '" + temp + "'";
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is built before the remove, which overwrites ec.
        error = "cannot write '" + path + "': " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<std::string> ReportThisRun(std::string_view settingsPrefix, std::string& error) {
    const std::string& saveDir = SaveFolder();
    if (saveDir.empty()) {
        error = "this run keeps no save folder";
        return std::nullopt;
    }
    std::string recording;
    if (Recorder* r = Recording(); r && r->IsOpen()) {
        // The archive reads the recording back from disk, so what is still buffered has to be
        // written first.
        r->Flush();
        recording = r->Path();
    }
    const std::string path = NewReportPath(saveDir);
    if (!WriteTar(path, BugReportItems(saveDir, recording, Prefs::Store().All(), settingsPrefix), error))
        return std::nullopt;
    return path;
}

}  // namespace eng::replay
