// The main() every bench program shares: it runs the benchmarks with a reporter that fails a
// benchmark which logged an error, and returns non-zero if any did. A bench that works through
// errors measures the error path (and the printing of its lines), not what its name says.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace platform::bench {

class ErrorCheckingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        const size_t errors = log_.Count(LogLevel::Error);
        if (errors == 0) {
            ConsoleReporter::ReportRuns(reports);
            return;
        }
        std::string first;
        for (const LogLine& line : log_.Lines())
            if (line.level == LogLevel::Error) {
                first = line.text;
                break;
            }
        log_.Clear();
        failed_ = true;
        std::vector<Run> marked = reports;
        for (Run& run : marked) {
            run.error_occurred = true;
            run.error_message = "logged " + std::to_string(errors) + " error(s), the first: " + first;
        }
        ConsoleReporter::ReportRuns(marked);
    }
    bool Failed() const { return failed_; }

private:
    LogCapture log_;
    bool failed_ = false;
};

inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ErrorCheckingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Failed() ? 1 : 0;
}

}  // namespace platform::bench

#define HUEBLOOM_BENCHMARK_MAIN() \
    int main(int argc, char** argv) { return platform::bench::RunBenchmarks(argc, argv); }
