#include "app/Probes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "game/launch/Launch.h"
#include "game/state/GameManager.h"
#include "game/state/RecordFields.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/StateDump.h"

namespace {

struct ProbeState {
    int traceFd = -1;
    long long writes = 0;
    long long killAtWrite = -1;
    long long killAtFrame = -1;
    long long frames = 0;  // frames run by the script, over every scene
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~ProbeState() {
        if (traceFd >= 0) ::close(traceFd);
    }
};

[[noreturn]] void Die() {
    std::raise(SIGKILL);
    std::_Exit(137);  // not reached
}

long long ResidentKb() {
    long long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void TraceLine(const ProbeState& state, const std::string& json) {
    const std::string line = json + "\n";
    // One write(2) per line: once it returns the line is the kernel's, and a kill cannot lose it.
    if (::write(state.traceFd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        eng::Log::Write("probe: cannot write the save trace");
}

// Processor time of this process: unlike the wall clock, it does not grow when other programs
// share the machine.
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::string CountArg(const std::vector<std::string>& a, const char* name) {
    if (a.size() != 1) return std::string("'") + name + "' takes one argument";
    auto n = eng::ScriptRunner::WholeNumber(a[0]);
    return n && *n >= 0 ? "" : std::string("'") + name + "' needs a whole number, 0 or more";
}

}  // namespace

void AddProbeCommands(eng::ScriptRunner& runner, const std::function<eng::Scene&()>& currentScene,
                      const std::function<eng::KeyValueStore*()>& store) {
    auto scene = currentScene;  // each command keeps its own copy
    auto state = std::make_shared<ProbeState>();
    // Installed once, on the first probe command: a game run without probes has no hooks at all.
    auto hook = [state, store]() {
        eng::KeyValueStore* s = store();
        if (!s || s->beforeWrite) return;
        s->beforeWrite = [state]() {
            ++state->writes;
            if (state->writes == state->killAtWrite) Die();
        };
        s->beforeCommit = [state, s]() {
            if (state->traceFd < 0) return;
            // What the store will hold once this commit is through, every key of it, and the record
            // as the game holds it then (what a save writes). A commit that reached the disk only in
            // part leaves a store that matches no line of the trace.
            eng::JsonWriter w;
            w.BeginObject().Field("frame", state->frames).Field("writes", state->writes);
            w.Key("store");
            eng::DumpStore(w, *s);
            w.Key("record").BeginObject();
            for (const RecordField& f : SavedRecordFields()) {
                w.Key(f.key).String(f.number ? Launch::DoubleToString(*f.number) : *f.flag ? "True" : "False");
            }
            w.EndObject().EndObject();
            TraceLine(*state, w.Str());
        };
    };
    runner.AddCommand(
        "probe-save-trace",
        [](const std::vector<std::string>& a) -> std::string {
            return a.size() == 1 ? "" : "'probe-save-trace' takes a file";
        },
        [state, hook](const std::vector<std::string>& a) {
            hook();
            if (state->traceFd >= 0) ::close(state->traceFd);
            state->traceFd = ::open(a[0].c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (state->traceFd < 0) {
                eng::Log::Write("probe: cannot open '" + a[0] + "'");
                return;
            }
            // The record's store keys: what a save writes, and what a kill must never leave mixed.
            eng::JsonWriter w;
            w.BeginObject().Key("recordKeys").BeginArray();
            for (const RecordField& f : SavedRecordFields()) w.String(f.key);
            w.EndArray().EndObject();
            TraceLine(*state, w.Str());
        },
        false);
    runner.AddCommand(
        "probe-note",
        [](const std::vector<std::string>& a) -> std::string {
            return a.size() == 1 ? "" : "'probe-note' takes one word";
        },
        [state](const std::vector<std::string>& a) {
            if (state->traceFd < 0) return;
            // Marks the trace: the writes after this line and up to the next commit belong to what
            // the script does next (a New Game, say).
            eng::JsonWriter w;
            w.BeginObject()
                .Field("note", a[0])
                .Field("frame", state->frames)
                .Field("writes", state->writes)
                .EndObject();
            TraceLine(*state, w.Str());
        });
    runner.AddCommand(
        "probe-kill-write", [](const std::vector<std::string>& a) { return CountArg(a, "probe-kill-write"); },
        [state, hook](const std::vector<std::string>& a) {
            hook();
            state->killAtWrite = *eng::ScriptRunner::WholeNumber(a[0]);
        },
        false);
    runner.AddCommand(
        "probe-kill-frame", [](const std::vector<std::string>& a) { return CountArg(a, "probe-kill-frame"); },
        [state](const std::vector<std::string>& a) {
            state->killAtFrame = *eng::ScriptRunner::WholeNumber(a[0]);
            if (state->frames >= state->killAtFrame) Die();
        },
        false);
    auto previous = runner.afterFrame;
    runner.afterFrame = [state, previous]() {
        if (previous) previous();
        ++state->frames;
        if (state->killAtFrame >= 0 && state->frames >= state->killAtFrame) Die();
    };
    runner.AddCommand(
        "probe-stats",
        [](const std::vector<std::string>& a) -> std::string {
            return a.empty() ? "" : "'probe-stats' takes no arguments";
        },
        [state, scene](const std::vector<std::string>&) {
            const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - state->start);
            std::printf("stats frame=%lld days=%.0f rss_kb=%lld objects=%zu ms=%.1f cpu_ms=%.1f\n", state->frames,
                        GameManager::days, ResidentKb(), scene().Objects().size(), ms.count(), CpuMs());
            std::fflush(stdout);
        },
        false);
}
