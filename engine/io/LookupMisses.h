#pragma once
// The record of names the game looked up and did not find: resources asked
// for by name and section, constants asked for by name. Each miss is written
// to the debug output, and so to the game's log, the first time it happens;
// the list of them lets a long run of the game's own data fail on any.
// Lookups that may miss by design ask with the finders that record nothing.
#include <string>
#include <vector>

namespace ZQ2 {

class LookupMisses {
public:
    struct Miss {
        std::string sKind;     // "resource", "image", "integer", "string"...
        std::string sName;
        std::string sSection;  // the resource section, or "constants"
        std::string sReason;   // why nothing was found, for the log
    };

    // Any thread. A miss already recorded since the last Clear is not
    // written or kept again.
    static void Note(const std::string& kind, const std::string& name, const std::string& section,
                     const std::string& reason);
    // The misses since the last Clear, in the order they happened.
    static std::vector<Miss> Get();
    static void Clear();
    // One line for each miss, as the log has it.
    static std::string Describe(const Miss& miss);
};

}  // namespace ZQ2
