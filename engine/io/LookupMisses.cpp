#include "engine/io/LookupMisses.h"

#include <mutex>
#include <set>
#include <tuple>

#include "engine/core/Platform.h"

namespace ZQ2 {

namespace {

// The loader thread may look names up too.
std::mutex g_MissesMutex;
std::vector<LookupMisses::Miss> g_Misses;
std::set<std::tuple<std::string, std::string, std::string>> g_Seen;

}  // namespace

void LookupMisses::Note(const std::string& kind, const std::string& name, const std::string& section,
                        const std::string& reason) {
    Miss miss{kind, name, section, reason};
    {
        std::lock_guard<std::mutex> lock(g_MissesMutex);
        if (!g_Seen.insert({kind, name, section}).second)
            return;
        g_Misses.push_back(miss);
    }
    // Written outside the lock: the log may look up its own constants.
    Platform::OutputDebugString(Describe(miss) + "\n");
}

std::vector<LookupMisses::Miss> LookupMisses::Get() {
    std::lock_guard<std::mutex> lock(g_MissesMutex);
    return g_Misses;
}

void LookupMisses::Clear() {
    std::lock_guard<std::mutex> lock(g_MissesMutex);
    g_Misses.clear();
    g_Seen.clear();
}

std::string LookupMisses::Describe(const Miss& miss) {
    return "Missing " + miss.sKind + " \"" + miss.sName + "\" in \"" + miss.sSection + "\": " + miss.sReason;
}

}  // namespace ZQ2
