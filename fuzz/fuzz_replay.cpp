// libFuzzer target for the replay record reader: any bytes give a record that fits its page or
// nothing, never a crash, a hang or an over-read. The input is read with its checksum put right
// (appended), so that mutations reach the steps instead of all failing the checksum; the seeds are
// records without it. A record read is also played to its end, which must stay inside the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/core/log.h"
#include "shell/ReplayPlayer.h"
#include "shell/ReplayRecord.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetLogLevel(platform::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    const uint64_t hash = huebloom::ReplayRecord::Hash(bytes);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(hash >> (8 * i)));
    std::optional<huebloom::ReplayRecord> record = huebloom::ReplayRecord::Decode(bytes, "fuzz");
    if (!record) return 0;
    if (record->width <= 0 || record->height <= 0 || record->width > huebloom::ReplayRecord::kMaxSide ||
        record->height > huebloom::ReplayRecord::kMaxSide)
        std::abort();
    if (!record->start.empty() && record->start.size() != static_cast<size_t>(record->width) * record->height * 4) std::abort();
    huebloom::ReplayPlayer player(*record);
    player.ShowSteps(player.StepCount());
    if (player.Pixels().size() != static_cast<size_t>(record->width) * record->height * 4) std::abort();
    return 0;
}
