/*
 * Appends calls to one process-wide journal as "who.what", for example "Player.start".
 */
#include "platform/testing/recorder.h"

#include <cstring>

namespace platform::testing {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void Recorder::Note(const char* what) {
    // Per-frame calls are left out unless recordUpdates is set, or they would swamp the list.
    if (!recordUpdates && (std::strcmp(what, "update") == 0 || std::strcmp(what, "late") == 0)) return;
    std::string who = label.empty() ? (Owner() ? Owner()->name : std::string("?")) : label;
    Journal().push_back(who + "." + what);
}

}  // namespace platform::testing
