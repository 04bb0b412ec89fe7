/*
 * Checks the planning of frames, the fitting of sizes and whole exports, by feeding synthetic
 * pictures through the job and looking at what comes out. The sources draw the same pixels for the
 * same index and size, so an expected frame can be drawn again and compared with what a separate
 * decoder reads from the written file. Most exports go through one helper that polls the job as a
 * frame loop would; the cancel test drives the job itself. Tests that decode files need Python
 * with Pillow and skip themselves without it.
 */
#include "platform/media/animation.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// A page filling in: a white picture whose 4 × 5 cells take a colour of their own, one cell a frame.
struct FillingSource : AnimationFrameSource {
    // Twenty frames match the twenty cells, so the last frame of a default source is the full
    // page.
    int frames = 20;
    // Both sides are under the default 480 limit, so an export keeps this size unless an over-cap
    // encode is made again smaller.
    int width = 96, height = 64;
    int delayMs = 100;
    // The index at which Frame fails; -1 matches no index, so by default every frame succeeds.
    int failAt = -1;
    Threading threading = Threading::MainThread;
    // Frames drawn so far; a failed request returns before the count goes up. The cancel test
    // reads it to see that the job stopped early.
    int rendered = 0;

    int FrameCount() const override { return frames; }
    int NativeWidth() const override { return width; }
    int NativeHeight() const override { return height; }
    int FrameDelayMs(int) const override { return delayMs; }
    Threading FrameThreading() const override { return threading; }
    Outcome<> Frame(int index, int w, int h, AnimationFrame& out) override {
        if (index == failAt) return Outcome<>::Failure("the replay could not draw this step");
        ++rendered;
        Draw(index, w, h, out);
        return Outcome<>::Success();
    }
    // Static and free of the counter, so a test can redraw the expected picture without a source.
    // The whole buffer starts at 255, and only the three colour bytes of a pixel are changed
    // later, so alpha stays opaque.
    static void Draw(int index, int w, int h, AnimationFrame& out) {
        out.width = w, out.height = h;
        out.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Cells are numbered 0 to 19, row by row from the top left. At 96 × 64, the pixel
                // x = 50, y = 20 has row 20 * 4 / 64 = 1 and column 50 * 5 / 96 = 2, so it is in
                // cell 7. Multiplying before dividing keeps the integer maths right for sizes that
                // 4 or 5 do not divide.
                const int cell = (y * 4 / h) * 5 + x * 5 / w;
                // Cells up to the index are painted, the others stay white. The modulo starts a
                // new page every 20 frames: frame 20 shows cell 0 alone, while frame 899 is a full
                // page again.
                if (cell > index % 20) continue;
                uint8_t* p = &out.rgba[(static_cast<size_t>(y) * w + x) * 4];
                // Each channel stays within a byte for all cells: cell 19 gives 230, 29 and 228,
                // and cell 7 gives 110, 137 and 84.
                p[0] = static_cast<uint8_t>(40 + cell * 10), p[1] = static_cast<uint8_t>(200 - cell * 9),
                p[2] = static_cast<uint8_t>(cell * 12);
            }
    }
};

// Every pixel new every frame: nothing compresses.
struct NoiseSource : FillingSource {
    Outcome<> Frame(int index, int w, int h, AnimationFrame& out) override {
        // Seeding with the index makes a frame repeatable: an encode made again at the same size
        // gets the same noise.
        std::mt19937 random(static_cast<unsigned>(index));
        out.width = w, out.height = h;
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
        // Every fourth byte is alpha and held at 255; the other three take the low eight bits of a
        // fresh random number.
        for (size_t i = 0; i < out.rgba.size(); ++i) out.rgba[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(random());
        return Outcome<>::Success();
    }
};

fs::path FreshFolder() {
    // mkdtemp overwrites the six X characters in place, so the template must be a writable string
    // and not a literal.
    std::string tmpl = (fs::temp_directory_path() / "huebloom-animation-XXXXXX").string();
    const char* made = ::mkdtemp(tmpl.data());
    // A function that returns a value cannot use ASSERT, so a failure is recorded here and the
    // unfilled template path is returned.
    EXPECT_NE(made, nullptr);
    return made ? fs::path(made) : fs::path(tmpl);
}

// Returns what the command prints to standard output. Its exit status is dropped and a pipe that
// cannot be opened gives an empty string, so callers judge by the text alone.
std::string RunTool(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

bool HavePillow() { return std::system("/usr/bin/python3 -c 'import PIL.Image, PIL.WebPImagePlugin' >/dev/null 2>&1") == 0; }

// What an independent decoder (Pillow) reads from a file: its frames' count, size and durations,
// and the first and last frames as RGBA, rows from the top.
struct Decoded {
    int frames = 0, width = 0, height = 0;
    std::vector<int> durations;
    std::vector<uint8_t> first, last;
};

// Runs a small script that prints the counts, size and durations as JSON and writes the first and
// last frames as raw RGBA bytes beside the input. With a single frame, both files hold the same
// picture.
Decoded DecodeWithPillow(const fs::path& file) {
    const fs::path first = file.string() + ".first", last = file.string() + ".last";
    const std::string script =
        "import json, sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1])\n"
        "durations = []\n"
        "for i in range(im.n_frames):\n"
        "    im.seek(i)\n"
        "    im.load()\n"
        "    durations.append(im.info.get('duration', 0))\n"
        "    if i == 0: open(sys.argv[2], 'wb').write(im.convert('RGBA').tobytes())\n"
        "    if i == im.n_frames - 1: open(sys.argv[3], 'wb').write(im.convert('RGBA').tobytes())\n"
        "print(json.dumps({'frames': im.n_frames, 'size': im.size, 'durations': durations}))\n";
    const fs::path scriptFile = file.string() + ".py";
    // The temporary stream is closed at the end of this statement, so the script is fully on disk
    // before Python opens it.
    std::ofstream(scriptFile) << script;
    // Error output is merged in, so a Python traceback ends up in the text that the failed parse
    // below reports.
    const std::string out = RunTool("/usr/bin/python3 '" + scriptFile.string() + "' '" + file.string() + "' '" + first.string() +
                                    "' '" + last.string() + "' 2>&1");
    Decoded decoded;
    // The last argument turns exceptions off: text that is not JSON gives a discarded value, and
    // the caller gets a Decoded of zeros and empty lists.
    const nlohmann::json json = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << out;
    if (json.is_discarded()) return decoded;
    decoded.frames = json["frames"];
    decoded.width = json["size"][0];
    decoded.height = json["size"][1];
    decoded.durations = json["durations"].get<std::vector<int>>();
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    decoded.first = read(first), decoded.last = read(last);
    return decoded;
}

// Averages the difference over all bytes, alpha included. Buffers of unequal size, or empty ones
// such as a frame file that could not be read, give 1e9, which no tolerance here accepts. A
// tolerance of 0 therefore demands identical bytes.
double MeanError(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int{a[i]} - int{b[i]});
    return sum / static_cast<double>(a.size());
}

AnimationExportResult Export(AnimationFrameSource& source, AnimationFormat format, AnimationExportJob::Mode mode,
                             AnimationLimits limits = {}, std::optional<fs::path> writeTo = std::nullopt) {
    AnimationExportSettings settings;
    settings.format = format;
    settings.limits = limits;
    settings.writeTo = std::move(writeTo);
    // The job is local while the source belongs to the caller, so the job's destructor has waited
    // for its worker before the source can go away.
    AnimationExportJob job(source, settings, mode);
    // Polled as the frame loop would; the bound only stops a job that never ends.
    for (int poll = 0; poll < 200000; ++poll) {
        if (std::optional<AnimationExportResult> result = job.Poll()) {
            // Only a successful export has to stand at 1; for a failed one the value is compared
            // with itself, so any progress passes.
            EXPECT_FLOAT_EQ(job.Progress(), result->ok ? 1.0f : job.Progress());
            return std::move(*result);
        }
        EXPECT_LE(job.Progress(), 1.0f);
        // These polls do not sleep, so with a worker the loop could use up its bound while the
        // encode is still running. After about a hundred polls, Wait takes over and blocks until
        // the end.
        if (mode == AnimationExportJob::Mode::Thread && poll > 100) return job.Wait();
    }
    ADD_FAILURE() << "the export did not end";
    return AnimationExportResult::Failure("did not end");
}

// The last frame's own delay gives way to the 2000 ms hold, which leaves 13000 ms for the others.
// With 131 frames that is 130 * 100 = 13000, an exact fit. With 300, 29900 ms shrink to 13000,
// about 43.5 ms each, and the first rounds to 40. With 1000, a frame gets about 13 ms, so the
// first two merge to 26 ms, which rounds to 30.
TEST(AnimationPlan, KeepsShortSequencesAndThinsLongOnesEvenly) {
    struct Case {
        int frames, delayMs;
        size_t planned;    // frames in the plan
        int firstDelayMs;  // the first frame's time
    } cases[] = {
        {1, 100, 1, 2000},     // only the held picture
        {20, 100, 20, 100},    // fits: its own timing
        {131, 100, 131, 100},  // 13 s and the hold: just fits
        {300, 100, 300, 40},   // shrunk to 13 s: about 43 ms a frame
        {1000, 100, 602, 30},  // shrunk to 13 ms a frame: frames merged to 20 ms or more
        {50, 0, 1, 2000},      // no time between them: all merged into the last
    };
    for (const Case& c : cases) {
        const std::vector<int> delays(static_cast<size_t>(c.frames), c.delayMs);
        const std::vector<AnimationFramePlan> plan = PlanAnimationFrames(delays, AnimationLimits{});
        SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.delayMs) + " ms");
        // Stops the test here on a wrong count, because front() and back() below need a plan that
        // is not empty.
        ASSERT_EQ(plan.size(), c.planned);
        EXPECT_EQ(plan.front().delayMs, c.firstDelayMs);
        EXPECT_EQ(plan.back().sourceIndex, c.frames - 1) << "the finished picture ends it";
        EXPECT_EQ(plan.back().delayMs, 2000);
        int total = 0, previous = -1;
        for (const AnimationFramePlan& p : plan) {
            EXPECT_GT(p.sourceIndex, previous);
            EXPECT_EQ(p.delayMs % 10, 0);
            EXPECT_GE(p.delayMs, 20);
            previous = p.sourceIndex, total += p.delayMs;
        }
        EXPECT_LE(total, 15000);
    }
    EXPECT_TRUE(PlanAnimationFrames({}, AnimationLimits{}).empty());
}

// The short side follows the long one: 1448 * 480 / 2048 = 339.4 gives 339. For 4000 × 2 it would
// be 0.24, which is raised to 1 so that the frame still has a row.
TEST(AnimationPlan, FitsTheLongSideWithoutEnlarging) {
    const struct {
        int w, h, longSide, fitW, fitH;
    } cases[] = {{2048, 1448, 480, 480, 339}, {1448, 2048, 480, 339, 480}, {96, 64, 480, 96, 64}, {4000, 2, 480, 480, 1}};
    for (const auto& c : cases) {
        const AnimationSize fit = FitAnimationSize(c.w, c.h, c.longSide);
        EXPECT_EQ(fit.width, c.fitW) << c.w << " x " << c.h;
        EXPECT_EQ(fit.height, c.fitH) << c.w << " x " << c.h;
    }
}

TEST(AnimationExport, FilesDecodeWithAnIndependentDecoder) {
    if (!HavePillow()) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
    using Mode = AnimationExportJob::Mode;
    using Threading = AnimationFrameSource::Threading;
    const struct {
        AnimationFormat format;
        Mode mode;
        Threading threading;
        double tolerance;  // mean error a channel: GIF keeps a flat page's colours exactly
    } cases[] = {{AnimationFormat::WebP, Mode::Thread, Threading::MainThread, 3.0},
                 {AnimationFormat::WebP, Mode::Slices, Threading::MainThread, 3.0},
                 {AnimationFormat::Gif, Mode::Thread, Threading::AnyThread, 0.0},
                 {AnimationFormat::Gif, Mode::Slices, Threading::MainThread, 0.0}};
    const fs::path folder = FreshFolder();
    for (const auto& c : cases) {
        const bool webp = c.format == AnimationFormat::WebP;
        SCOPED_TRACE(std::string(webp ? "WebP" : "GIF") + (c.mode == Mode::Thread ? " on a worker" : " in slices"));
        FillingSource source;
        source.threading = c.threading;
        // Each case has its own file name, so a file left by an earlier case cannot satisfy the
        // checks of a later one.
        const fs::path file = folder / (std::string("replay") + (webp ? ".webp" : ".gif") + (c.mode == Mode::Thread ? "1" : "2"));
        const AnimationExportResult result = Export(source, c.format, c.mode, {}, file);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.frames, 20);
        EXPECT_EQ(result.durationMs, 19 * 100 + 2000);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(fs::file_size(file), result.bytes.size());

        const Decoded decoded = DecodeWithPillow(file);
        EXPECT_EQ(decoded.frames, 20);
        EXPECT_EQ(decoded.width, 96);
        EXPECT_EQ(decoded.height, 64);
        // front() and back() on an empty list are undefined, so a failed decode has to end the
        // test here.
        ASSERT_EQ(decoded.durations.size(), 20u);
        EXPECT_EQ(decoded.durations.front(), 100);
        EXPECT_EQ(decoded.durations.back(), 2000) << "the finished picture is held";
        AnimationFrame first, last;
        // The source is smaller than the limit, so the export keeps 96 × 64 and the expected
        // frames can be drawn at that size.
        FillingSource::Draw(0, 96, 64, first);
        FillingSource::Draw(19, 96, 64, last);
        EXPECT_LE(MeanError(decoded.first, first.rgba), c.tolerance);
        EXPECT_LE(MeanError(decoded.last, last.rgba), c.tolerance);
        // A second opinion on the frame count, taken only where the webpmux tool is installed.
        if (webp && std::system("command -v webpmux >/dev/null 2>&1") == 0) {
            EXPECT_NE(RunTool("webpmux -info '" + file.string() + "'").find("Number of frames: 20"), std::string::npos);
        }
    }
    fs::remove_all(folder);
}

TEST(AnimationExport, StaysWithinItsTimeAndByteLimits) {
    if (!HavePillow()) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
    const fs::path folder = FreshFolder();
    for (AnimationFormat format : {AnimationFormat::WebP, AnimationFormat::Gif}) {
        SCOPED_TRACE(format == AnimationFormat::WebP ? "WebP" : "GIF");
        FillingSource longSource;  // 90 s of steps
        longSource.frames = 900;
        longSource.width = 48, longSource.height = 32;
        AnimationExportResult thinned = Export(longSource, format, AnimationExportJob::Mode::Slices);
        ASSERT_TRUE(thinned.ok) << thinned.error;
        EXPECT_LT(thinned.frames, 900);
        EXPECT_LE(thinned.durationMs, 15000);

        NoiseSource noise;
        AnimationLimits small;
        // Twenty frames of 96 × 64 × 3 random bytes hold 368640 bytes against a cap of 49152,
        // which forces the job through its smaller attempts.
        small.maxBytes = 48u << 10;
        AnimationExportResult capped = Export(noise, format, AnimationExportJob::Mode::Slices, small, folder / "noise");
        ASSERT_TRUE(capped.ok) << capped.error;
        EXPECT_GT(capped.attempts, 1) << "the first encode is over the cap";
        EXPECT_LE(capped.bytes.size(), small.maxBytes);
        const Decoded decoded = DecodeWithPillow(folder / "noise");
        // Neighbouring noise frames differ, so none are joined into one longer frame and the
        // decoded count must equal the planned one. Both count and width may be below the
        // source's, as later attempts drop frames and then shrink them.
        EXPECT_EQ(decoded.frames, capped.frames);
        EXPECT_EQ(decoded.width, capped.width);
    }
    fs::remove_all(folder);
}

TEST(AnimationExport, CancelStopsTheJobAndWritesNothing) {
    const fs::path folder = FreshFolder();
    for (AnimationExportJob::Mode mode : {AnimationExportJob::Mode::Thread, AnimationExportJob::Mode::Slices}) {
        FillingSource source;
        // A plan for 400 frames keeps them all: 39900 ms shrink to 13000, about 32.6 ms each,
        // above the 20 ms minimum. A finished encode would therefore render 400, which gives the
        // check on the rendered count its meaning.
        source.frames = 400;
        AnimationExportSettings settings;
        settings.writeTo = folder / "cancelled.webp";
        AnimationExportJob job(source, settings, mode);
        // The first Poll starts the job and must return without a result, so the cancel below
        // reaches an export already under way.
        EXPECT_FALSE(job.Poll());
        job.Cancel();
        // Wait takes the one result the job gives, which is why the Poll after it must come back
        // empty.
        const AnimationExportResult result = job.Wait();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.cancelled);
        EXPECT_LT(source.rendered, 400);
        EXPECT_FALSE(job.Poll()) << "the result is given once";
        EXPECT_FALSE(fs::exists(*settings.writeTo));
    }
    fs::remove_all(folder);
}

TEST(AnimationExport, AFailingSourceEndsItWithTheReason) {
    using Mode = AnimationExportJob::Mode;
    using Threading = AnimationFrameSource::Threading;
    const struct {
        Mode mode;
        Threading threading;
    } cases[] = {
        {Mode::Thread, Threading::MainThread}, {Mode::Thread, Threading::AnyThread}, {Mode::Slices, Threading::MainThread}};
    for (const auto& c : cases) {
        LogCapture log;
        FillingSource source;
        // All twenty frames are planned from index 0, so five frames succeed before this one
        // fails, and its number must appear in the error and in the log.
        source.failAt = 5;
        source.threading = c.threading;
        const AnimationExportResult result = Export(source, AnimationFormat::Gif, c.mode);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.cancelled);
        EXPECT_EQ(result.error, "frame 5: the replay could not draw this step");
        EXPECT_TRUE(log.Contains("export failed: frame 5"));
    }
    FillingSource empty;
    // A source without frames gives an empty plan, and the export must then fail instead of
    // producing an empty file.
    empty.frames = 0;
    EXPECT_FALSE(Export(empty, AnimationFormat::WebP, AnimationExportJob::Mode::Slices).ok);
}

}  // namespace
}  // namespace platform
