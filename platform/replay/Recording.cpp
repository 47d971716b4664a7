/*
 * Defines the bytes of a recording and reads them back with checks. A file is the magic text, a
 * header block, blocks of records and an end block, each block with its length and checksum in
 * front. ReadRecording loads the file, ParseRecording checks the blocks and joins their records,
 * and RecordReader then walks through these one at a time. The reader carries the last time step,
 * step count and input along, so records have to be read in order from the first. ReadSideNote
 * instead fetches a single block by its offset.
 */
#include "platform/replay/Recording.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/scene/Scene.h"

namespace eng::replay {

namespace {

// The layout of the header block; a change of it is a change of the build, which refuses the old
// files on their version anyway. Kept so that a reader can tell a damaged header from a new one.
constexpr std::uint64_t kHeaderLayout = 1;

// Frame flags: bit 0 the time step is the last frame's, bit 1 the input is; steps from bit 2 up,
// all ones meaning that the count follows.
constexpr unsigned kSameDt = 1, kSameInput = 2, kStepsShift = 2, kStepsEscape = 63;
// How a new time step is kept: the fixed step, whole ticks of the window's clock, or its bits.
enum class DtForm : std::uint8_t { FixedStep = 0, Ticks = 1, Bits = 2 };

// Lowest byte first on any machine: 0x01020304 is stored as 04 03 02 01.
void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}
std::uint32_t GetU32(std::string_view s, std::size_t at) {
    std::uint32_t v = 0;
    // The cast to unsigned char matters: a plain char of 0x80 or more may be negative and would
    // then set all the higher bits too. The caller makes sure that four bytes are there.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}

// Compares before the values are narrowed to int. Zero passes, as a Resize may record it; the
// header check refuses zero itself.
bool SaneSize(std::uint64_t w, std::uint64_t h) {
    return w <= static_cast<std::uint64_t>(kMaxScreenSide) && h <= static_cast<std::uint64_t>(kMaxScreenSide);
}

}  // namespace

// The checksum covers the payload but not the length, so a 5-byte payload gives 13 bytes.
std::string Block(std::string_view payload) {
    std::string out;
    out.reserve(payload.size() + 8);
    PutU32(out, static_cast<std::uint32_t>(payload.size()));
    PutU32(out, Crc32(payload));
    out.append(payload);
    return out;
}

// The order of the fields has to match DecodeHeader. The version comes first so that a reader can
// refuse another version before it interprets the rest.
std::string EncodeHeader(const Header& h) {
    ByteWriter w;
    w.Text(h.version);
    w.Varint(kHeaderLayout);
    w.Text(h.kind);
    w.Signed(h.startedAt);
    w.U32(h.seed);
    w.U32(h.cryptoSeed);
    w.Varint(static_cast<std::uint64_t>(h.screenW));
    w.Varint(static_cast<std::uint64_t>(h.screenH));
    // One bit each: lockstep with servicesOffline gives 1 + 4 = 5.
    w.U8(static_cast<std::uint8_t>((h.lockstep ? 1 : 0) | (h.gameClock ? 2 : 0) | (h.servicesOffline ? 4 : 0)));
    w.Varint(h.tickFrequency);
    w.Varint(h.store.size());
    for (const KeyValueStore::Entry& e : h.store) {
        w.Text(e.key);
        w.U8(e.isInt ? 1 : 0);
        if (e.isInt)
            w.Signed(e.number);
        else
            w.Text(e.text);
    }
    // Each list is preceded by its count, which the reader checks against a limit before it loops.
    w.Varint(h.startLog.size());
    for (const std::string& line : h.startLog) w.Text(line);
    return w.Data();
}

namespace {

// Fills `h` as it goes, so after a false return `h` may be partly set and is not to be used.
bool DecodeHeader(std::string_view payload, const std::string& ownVersion, Header& h, std::string& error) {
    ByteReader r(payload);
    h.version = r.Text(kMaxNameBytes);
    if (r.Failed()) {
        error = "its header is damaged";
        return false;
    }
    // Comes before the layout check, so that a recording from another version gets this message
    // and not one about damage.
    if (h.version != ownVersion) {
        error = "it was made by version " + h.version + " of the game, and this is version " + ownVersion +
                "; a recording replays only in the version that made it";
        return false;
    }
    if (r.Varint() != kHeaderLayout || r.Failed()) {
        error = "its header is damaged";
        return false;
    }
    h.kind = r.Text(kMaxNameBytes);
    h.startedAt = r.Signed();
    h.seed = r.U32();
    h.cryptoSeed = r.U32();
    const std::uint64_t w = r.Varint(), ht = r.Varint();
    const unsigned flags = r.U8();
    h.tickFrequency = r.Varint();
    const std::uint64_t entries = r.Varint();
    // Three flag bits are defined, so a value above 7 is damage. The sizes are checked here,
    // before they are cast to int.
    if (r.Failed() || !SaneSize(w, ht) || w == 0 || ht == 0 || flags > 7 || entries > kMaxStoreEntries) {
        error = "its header is damaged";
        return false;
    }
    h.screenW = static_cast<int>(w);
    h.screenH = static_cast<int>(ht);
    h.lockstep = (flags & 1) != 0;
    h.gameClock = (flags & 2) != 0;
    h.servicesOffline = (flags & 4) != 0;
    h.store.clear();
    for (std::uint64_t i = 0; i < entries && !r.Failed(); ++i) {
        KeyValueStore::Entry e{r.Text(kMaxWordBytes), false, "", 0};
        const unsigned isInt = r.U8();
        // Failing the reader here also stops the loop and reaches the common check at the end.
        if (isInt > 1) r.Fail();
        e.isInt = isInt == 1;
        if (e.isInt)
            e.number = r.Signed();
        else
            e.text = r.Text(kMaxPayloadBytes);
        h.store.push_back(std::move(e));
    }
    const std::uint64_t lines = r.Varint();
    // Too many lines fail the reader, so the loop below does not run at all.
    if (lines > kMaxLogLines) r.Fail();
    h.startLog.clear();
    for (std::uint64_t i = 0; i < lines && !r.Failed(); ++i) h.startLog.push_back(r.Text(kMaxWordBytes));
    // Bytes left over after the last line count as damage too.
    if (r.Failed() || !r.AtEnd()) {
        error = "its header is damaged";
        return false;
    }
    return true;
}

}  // namespace

// Checks kind and size before it allocates, so a folder or an oversized file is refused without
// being loaded.
bool ReadRecording(const std::string& path, const std::string& ownVersion, Blocks& out, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        error = "cannot read recording '" + path + "': no such file";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = "recording '" + path + "' is not a file";
        return false;
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        error = "cannot read recording '" + path + "': " + ec.message();
        return false;
    }
    if (size > kMaxFileBytes) {
        error = "recording '" + path + "' is " + std::to_string(size) + " bytes; recordings are limited to " +
                std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    std::string data(static_cast<std::size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    // A file that became shorter since its size was taken fails here, because the full count
    // cannot be read.
    if (!in || !in.read(data.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read recording '" + path + "'";
        return false;
    }
    return ParseRecording(data, path, ownVersion, out, error);
}

// Walks the blocks from the front and stops at the first fault, naming its byte. `out` may then
// hold the blocks before it, so use it only after true.
bool ParseRecording(std::string_view data, const std::string& path, const std::string& ownVersion, Blocks& out,
                    std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "recording '" + path + "' cannot be replayed: " + why;
        return false;
    };
    if (data.size() < kMagic.size() || std::string_view(data).substr(0, kMagic.size()) != kMagic)
        return fail("it is not a recording of this game");

    out = Blocks{};
    std::size_t at = kMagic.size();
    bool first = true, ended = false;
    while (at < data.size()) {
        // Tested when another block begins, so the end block itself passes and whatever follows it
        // does not.
        if (ended) return fail("there is more after its end (byte " + std::to_string(at) + ")");
        // A block starts with 8 bytes, 4 of length and 4 of checksum. This check also keeps the
        // subtraction below from wrapping around.
        if (data.size() - at < 8) return fail("it is cut off at byte " + std::to_string(data.size()));
        const std::uint32_t length = GetU32(data, at), crc = GetU32(data, at + 4);
        // A length beyond the limit is called damage before it is compared with what is left,
        // which would otherwise make it look like a cut-off file.
        if (length > kMaxBlockBytes) return fail("it is damaged at byte " + std::to_string(at));
        if (data.size() - at - 8 < length)
            return fail("it is cut off at byte " + std::to_string(data.size()) + ", inside a block");
        const std::string_view payload = std::string_view(data).substr(at + 8, length);
        if (Crc32(payload) != crc) return fail("it is damaged at byte " + std::to_string(at));
        if (first) {
            std::string why;
            if (!DecodeHeader(payload, ownVersion, out.header, why)) return fail(why);
            first = false;
        } else {
            out.records.append(payload);
            // Record payloads of 10 and 4 bytes give ends at 10 and 14. These count within the
            // joined records, not within the file.
            out.blockEnds.push_back(out.records.size());
            // The end record stands alone in the last block.
            ended = payload.size() == 1 && payload[0] == static_cast<char>(Tag::End);
        }
        at += 8 + length;
    }
    if (first) return fail("it has no header");
    // A file that stops between two blocks is still accepted, with cutOff set. One that stops
    // inside a block was refused above.
    out.cutOff = !ended;
    return true;
}

// Reads what Recorder::Frame wrote: the flags, a long step count if any, then the time step and
// the input where they changed. What is left out keeps its value from the frame before.
bool RecordReader::ReadFrame(Record& r) {
    const unsigned flags = in_.U8();
    unsigned steps = flags >> kStepsShift;
    if (steps == kStepsEscape) {
        const std::uint64_t n = in_.Varint();
        // Refused before it is narrowed, so a huge count cannot wrap into a small one.
        if (n > static_cast<std::uint64_t>(kMaxStepsPerFrame)) return false;
        steps = static_cast<unsigned>(n);
    }
    if ((flags & kSameDt) == 0) {
        const auto form = static_cast<DtForm>(in_.U8());
        if (form == DtForm::FixedStep) {
            dt_ = Scene::kFixedStep;
        } else if (form == DtForm::Ticks) {
            const std::uint64_t ticks = in_.Varint();
            // Ticks mean nothing without a frequency, and the division would give infinity or NaN.
            if (tickFrequency_ == 0) return false;
            dt_ = static_cast<double>(ticks) / static_cast<double>(tickFrequency_);
        } else if (form == DtForm::Bits) {
            dt_ = in_.F64();
        } else {
            return false;
        }
        // An unchanged time step skips this, since it was checked when it was first read.
        if (!std::isfinite(dt_) || dt_ < 0 || dt_ > kMaxFrameSeconds) return false;
    }
    if ((flags & kSameInput) == 0) {
        // Read into a separate value, because the change is relative to input_, which has to stay
        // whole while it is read.
        InputState next;
        if (!ReadInputChange(in_, input_, next)) return false;
        input_ = std::move(next);
    }
    steps_ = static_cast<int>(steps);
    r.dt = dt_;
    r.steps = steps_;
    r.input = input_;
    return !in_.Failed();
}

// False means either the end or damage. At the end `error` is left as it was, so pass it in empty
// and test it afterwards. Only the fields that belong to the tag are set; others may hold values
// of an earlier record.
bool RecordReader::Next(Record& r, std::string& error) {
    if (in_.AtEnd()) return false;
    const std::size_t at = in_.Position();
    const unsigned tag = in_.U8();
    r.tag = static_cast<Tag>(tag);
    bool ok = true;
    switch (r.tag) {
        case Tag::End: break;
        case Tag::Frame: ok = ReadFrame(r); break;
        case Tag::Repeat:
            r.count = in_.Varint();
            // Hands out the last frame again with a count of how often it repeats, so the caller
            // loops and no records are made up here. A count of zero is damage, as the recorder
            // does not write one.
            r.dt = dt_;
            r.steps = steps_;
            r.input = input_;
            ok = r.count > 0;
            break;
        case Tag::Resize: {
            const std::uint64_t w = in_.Varint(), h = in_.Varint();
            // The narrowed values below are not to be used if this fails, as the call then returns
            // false.
            ok = SaneSize(w, h);
            r.w = static_cast<int>(w);
            r.h = static_cast<int>(h);
            break;
        }
        case Tag::Focus:
        case Tag::AppPaused:
        case Tag::Background:
        case Tag::Fullscreen: {
            const unsigned on = in_.U8();
            ok = on <= 1;
            r.on = on == 1;
            break;
        }
        case Tag::CloseScreens:
        case Tag::SceneSwitch: break;
        case Tag::Click: r.name = in_.Text(kMaxNameBytes); break;
        case Tag::Slider:
            r.name = in_.Text(kMaxNameBytes);
            r.value = in_.F32();
            ok = std::isfinite(r.value);
            break;
        case Tag::Command: {
            const std::uint64_t n = in_.Varint();
            ok = n >= 1 && n <= kMaxCommandWords;
            // The caller may pass the same Record again, with the words of an earlier command in
            // it.
            r.words.clear();
            for (std::uint64_t i = 0; ok && i < n && !in_.Failed(); ++i) r.words.push_back(in_.Text(kMaxWordBytes));
            break;
        }
        case Tag::Clock: r.clock = in_.Signed(); break;
        case Tag::SignIn: r.bytes = in_.Text(kMaxPayloadBytes); break;
        case Tag::Outside:
        case Tag::Side:
            r.name = in_.Text(kMaxNameBytes);
            r.bytes = in_.Text(kMaxPayloadBytes);
            break;
        default: ok = false; break;
    }
    if (!ok || in_.Failed()) {
        error = "it is damaged (a bad record at byte " + std::to_string(at) + " of its records)";
        return false;
    }
    return true;
}

// Field order and counts have to match DecodeSignIn. The result travels as one text inside a
// SignIn record.
std::string EncodeSignIn(const SignInState& s) {
    ByteWriter w;
    w.U8(s.opened ? 1 : 0);
    w.Text(s.failure);
    w.Varint(s.achievements.size());
    for (const AchievementState& a : s.achievements) {
        w.Text(a.id);
        w.U8(a.unlocked ? 1 : 0);
        w.Signed(a.firstUnlock);
    }
    w.Varint(s.boards.size());
    for (const LeaderboardState& b : s.boards) {
        w.Text(b.id);
        w.U8(b.hasBest ? 1 : 0);
        w.Signed(b.best);
        w.Varint(b.recent.size());
        for (const ScoreRecord& r : b.recent) {
            w.Signed(r.score);
            w.Signed(r.time);
        }
    }
    return w.Data();
}

bool DecodeSignIn(std::string_view bytes, SignInState& out) {
    // A service defines tens of achievements and boards; this is far beyond any console.
    constexpr std::uint64_t kMaxDefinitions = 1000;
    ByteReader r(bytes);
    out = SignInState{};
    const unsigned opened = r.U8();
    out.opened = opened == 1;
    out.failure = r.Text(kMaxWordBytes);
    std::uint64_t n = r.Varint();
    // A count beyond the limit is refused before the loop, so damaged bytes cannot make the lists
    // grow without bound.
    if (opened > 1 || n > kMaxDefinitions) return false;
    for (std::uint64_t i = 0; i < n && !r.Failed(); ++i) {
        AchievementState a;
        a.id = r.Text(kMaxNameBytes);
        a.unlocked = r.U8() == 1;
        a.firstUnlock = r.Signed();
        out.achievements.push_back(std::move(a));
    }
    n = r.Varint();
    if (n > kMaxDefinitions) return false;
    for (std::uint64_t i = 0; i < n && !r.Failed(); ++i) {
        LeaderboardState b;
        b.id = r.Text(kMaxNameBytes);
        b.hasBest = r.U8() == 1;
        b.best = r.Signed();
        const std::uint64_t recent = r.Varint();
        // A board keeps at most kRecentScores scores, so a larger count cannot come from a sound
        // state.
        if (recent > kRecentScores) return false;
        for (std::uint64_t k = 0; k < recent && !r.Failed(); ++k) {
            ScoreRecord s;
            s.score = r.Signed();
            s.time = r.Signed();
            b.recent.push_back(s);
        }
        out.boards.push_back(std::move(b));
    }
    // A read that failed anywhere above is caught here, as are bytes left over. On false, `out`
    // may be partly filled.
    return !r.Failed() && r.AtEnd();
}

// Reads one block and not the whole file. It checks neither the magic text nor the version, so a
// note can be read from a recording that would be refused for replay. `bytes` changes only on
// success.
bool ReadSideNote(const std::string& path, std::uint64_t offset, std::string_view kind, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in || offset > kMaxFileBytes) return false;
    in.seekg(static_cast<std::streamoff>(offset));
    char head[8];
    if (!in.read(head, sizeof head)) return false;
    const std::string_view h(head, sizeof head);
    const std::uint32_t length = GetU32(h, 0), crc = GetU32(h, 4);
    // The payload is a tag, a kind and the bytes, each text with its length. Twice the name limit
    // leaves room for all but the bytes, and the check comes before the allocation.
    if (length > kMaxPayloadBytes + 2 * kMaxNameBytes) return false;
    std::string payload(length, '\0');
    if (!in.read(payload.data(), static_cast<std::streamsize>(length)) || Crc32(payload) != crc) return false;
    // The tick frequency can be 0 because a side note holds no frame.
    RecordReader reader(payload, 0);
    Record r;
    std::string error;
    // The offset may come from the notes file, so the block has to prove to be a note, and one of
    // the kind asked for.
    if (!reader.Next(r, error) || r.tag != Tag::Side || r.name != kind) return false;
    bytes = std::move(r.bytes);
    return true;
}

}  // namespace eng::replay
