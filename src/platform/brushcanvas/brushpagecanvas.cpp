#include "platform/brushcanvas/brushpagecanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/brushcanvas/brushconfiguration.h"
#include "platform/core/framehooks.h"
#include "platform/core/layout.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/data/storage.h"
#include "platform/media/codecs.h"
#include "platform/render/gpu.h"
#include "platform/render/linerenderer.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "platform/render/spriterenderer.h"
#include "platform/render/texture.h"

namespace platform {

Ref<BrushPageCanvas> BrushPageCanvas::Instance;

namespace {

BrushPageCanvas::SaveListener& Listener() {
    static BrushPageCanvas::SaveListener listener;
    return listener;
}

BrushPageCanvas::KeptSaveReader& KeptReader() {
    static BrushPageCanvas::KeptSaveReader reader;
    return reader;
}

BrushPageCanvas::ChangeListener& ChangeHeard() {
    static BrushPageCanvas::ChangeListener listener;
    return listener;
}

BrushPageCanvas::SaveCompanionMaker& CompanionMaker() {
    static BrushPageCanvas::SaveCompanionMaker maker;
    return maker;
}

uint64_t& ChangeCount() {
    static uint64_t count = 0;
    return count;
}

std::optional<std::chrono::milliseconds>& ExitWaitOverride() {
    static std::optional<std::chrono::milliseconds> wait;
    return wait;
}

// A saver whose page was closed while it was still writing: it goes on, and its results are
// reported here, since no canvas is left to collect them.
struct RetiredSaver {
    std::string pageId;
    std::unique_ptr<PageSaver> saver;
    std::vector<uint8_t> newest;  // the page as its last queued write leaves it
};

std::vector<RetiredSaver>& Retired() {
    static std::vector<RetiredSaver> retired;
    return retired;
}

void ReportRetired(bool wait) {
    std::vector<RetiredSaver>& retired = Retired();
    for (size_t i = 0; i < retired.size();) {
        PageSaver& saver = *retired[i].saver;
        if (wait) {
            while (!saver.WaitIdle(std::chrono::seconds(1))) {
            }
        }
        // Idle first: every result of a saver found idle is already among those taken next.
        const bool idle = saver.Idle();
        for (const PageSaveResult& r : saver.TakeResults()) BrushPageCanvas::ReportSave(r);
        if (idle) retired.erase(retired.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

// The page's buffers (paint tiles, the shown page, undo steps: tens of megabytes) go when the
// screen's objects are destroyed, but the allocator keeps the freed pages for itself, and the
// process grows visit after visit. They are handed back at the end of the next frame: the textures
// stay alive until the draw list of the frame that showed them is replaced.
void GiveMemoryBackSoon() {
#if defined(__GLIBC__)
    static int framesToGo = 0;
    static const bool hooked = [] {
        AddFrameHook(FramePhase::EndOfFrame, "brush page memory", [] {
            if (framesToGo == 0 || --framesToGo > 0) return;
            malloc_trim(0);
        });
        return true;
    }();
    (void)hooked;
    framesToGo = 2;  // this frame's end, then the next one's
#endif
}

}  // namespace

std::chrono::milliseconds BrushPageCanvas::ExitWait() { return ExitWaitOverride().value_or(kSaveWait); }

void BrushPageCanvas::SetExitWaitForTesting(std::optional<std::chrono::milliseconds> wait) { ExitWaitOverride() = wait; }

void BrushPageCanvas::FinishRetiredSaves() { ReportRetired(true); }

bool BrushPageCanvas::HasRetiredSaves() { return !Retired().empty(); }

void BrushPageCanvas::SetSaveListener(SaveListener listener) { Listener() = std::move(listener); }

void BrushPageCanvas::SetKeptSaveReader(KeptSaveReader reader) { KeptReader() = std::move(reader); }

void BrushPageCanvas::SetChangeListener(ChangeListener listener) { ChangeHeard() = std::move(listener); }

uint64_t BrushPageCanvas::Changes() { return ChangeCount(); }

void BrushPageCanvas::SetSaveCompanionMaker(SaveCompanionMaker maker) { CompanionMaker() = std::move(maker); }

void BrushPageCanvas::Tell(Change change, std::vector<int> tiles) {
    if (change != Change::Opened) ++ChangeCount();
    if (!ChangeHeard()) return;
    // The listener reads the shown layer, so what the change left must be in it first.
    std::vector<int> pending = surface_.TakeChangedTiles();
    PresentTiles(pending);
    if (change != Change::Line) tiles.insert(tiles.end(), pending.begin(), pending.end());
    if (change == Change::Opened) tiles.clear();
    ChangeHeard()(*this, change, tiles);
}

bool BrushPageCanvas::ReportSave(const PageSaveResult& result) {
    if (result.ok) LogInfo("Brush page '" + result.pageId + "' saved");
    else LogError("Brush page '" + result.pageId + "' could not be saved: " + result.error);
    if (Listener()) Listener()(result);
    return result.ok;
}

void BrushPageCanvas::Describe(Fields& f) {
    f.Field("paperColor", &BrushPageCanvas::paperColor)
        .Field("canvasLayer", &BrushPageCanvas::canvasLayer)
        .Field("defaultPage", &BrushPageCanvas::defaultPage)
        .Field("wetInk", &BrushPageCanvas::wetInk)
        .Method("ClearCanvas", &BrushPageCanvas::ClearCanvas);
}

void BrushPageCanvas::OnCreate() {
    Instance = this;
    saver_ = std::make_unique<PageSaver>();
}

void BrushPageCanvas::OnEnable() {
    // Enabling the object again must not open the page a second time: that would add a second set
    // of sprites and load the save over the current paint.
    if (!opened_) OpenPage();
}

void BrushPageCanvas::OpenPage() {
    opened_ = true;
    if (const auto& selected = PageSelection::Selected()) page_ = *selected;
    else if (!defaultPage.uniqueId.empty()) page_ = defaultPage;
    else LogError("No page is selected for the brush screen; it opens a blank page that is not saved");
    std::optional<std::vector<uint8_t>> newest = AdoptRetiredSaver();
    BuildDisplay();
    LoadSave(newest);
    Present();
    Tell(Change::Opened, {});
}

std::optional<std::vector<uint8_t>> BrushPageCanvas::AdoptRetiredSaver() {
    if (!page_) return std::nullopt;
    std::vector<RetiredSaver>& retired = Retired();
    auto it = std::find_if(retired.begin(), retired.end(), [&](const RetiredSaver& r) { return r.pageId == page_->uniqueId; });
    if (it == retired.end()) return std::nullopt;
    // The page's own writes are still going: this canvas writes after them, through the same saver,
    // and opens on the page they are writing rather than on the older file.
    saver_ = std::move(it->saver);
    std::vector<uint8_t> newest = std::move(it->newest);
    retired.erase(it);
    return newest;
}

void BrushPageCanvas::RetireSaver() {
    if (!saver_ || saver_->Idle()) return;
    static const bool hooked = [] {
        AddFrameHook(FramePhase::EndOfFrame, "retired brush saves", [] { ReportRetired(false); });
        AddFrameHook(FramePhase::Shutdown, "retired brush saves", [] { ReportRetired(true); });
        return true;
    }();
    (void)hooked;
    RetiredSaver r;
    r.pageId = page_ ? page_->uniqueId : std::string();
    if (composed_) r.newest.assign(composed_->GetRawTextureData().begin(), composed_->GetRawTextureData().end());
    r.saver = std::move(saver_);
    LogInfo("Brush page '" + r.pageId + "' is still being written; the write goes on after the page has closed");
    Retired().push_back(std::move(r));
}

namespace {

// The page is shown as a grid of pieces of one texture: the software renderer keeps each piece
// scaled to its size on screen and scales again only the pieces whose texels a frame changed, so a
// painting frame scales a piece or two, not the page.
constexpr int kPiecesX = 8;
constexpr int kPiecesY = 4;

SceneObject* AddPieces(SceneObject* parent, const char* name, const std::shared_ptr<Texture2D>& texture, int layer,
                       int sortingOrder) {
    SceneObject* holder = CreateObject(name, parent);
    holder->layer = layer;
    const float sx = static_cast<float>(texture->width()) / BrushPageCanvas::kWidth;
    const float sy = static_cast<float>(texture->height()) / BrushPageCanvas::kHeight;
    for (int j = 0; j < kPiecesY; ++j) {
        for (int i = 0; i < kPiecesX; ++i) {
            const int x0 = i * BrushPageCanvas::kWidth / kPiecesX, x1 = (i + 1) * BrushPageCanvas::kWidth / kPiecesX;
            const int y0 = j * BrushPageCanvas::kHeight / kPiecesY, y1 = (j + 1) * BrushPageCanvas::kHeight / kPiecesY;
            SceneObject* piece = CreateObject(std::string(name) + "_" + std::to_string(j * kPiecesX + i), holder);
            piece->layer = layer;
            piece->transform.localPosition = {(x0 + x1) * 0.5f - BrushPageCanvas::kWidth * 0.5f,
                                              (y0 + y1) * 0.5f - BrushPageCanvas::kHeight * 0.5f, 0};
            auto* renderer = piece->AddComponent<SpriteRenderer>();
            const Rect texels{x0 * sx, y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy};
            renderer->sprite = Sprite::Create(texture, texels, {0.5f, 0.5f}, sx);
            renderer->sortingOrder = sortingOrder;
        }
    }
    return holder;
}

}  // namespace

void BrushPageCanvas::BuildDisplay() {
    composed_ = std::make_shared<Texture2D>(kWidth, kHeight);
    composed_->name = "BrushPage";
    composed_->filterMode = FilterMode::Bilinear;
    AddPieces(Owner(), "Paint", composed_, canvasLayer, 0);
    wetInk_.Attach(Owner(), canvasLayer, Size());
    // The whole page is shown at once: nothing of it may stay transparent until first painted.
    surface_.MarkAllChanged();

    // The blank page keeps its outline file for the gallery only: it has no lines to paint around.
    if (page_ && page_->isColoringPage) {
        outline_ = page_->Outline();
        if (!outline_) LogError("Brush page '" + page_->uniqueId + "' has no outline drawing at '" + page_->outlinePath + "'");
    }
    if (outline_ && (outline_->width() != kWidth || outline_->height() != kHeight))
        LogWarning("The outline of brush page '" + page_->uniqueId + "' is " + std::to_string(outline_->width()) + " x " +
                   std::to_string(outline_->height()) + "; it is stretched over the " + std::to_string(kWidth) + " x " +
                   std::to_string(kHeight) + " page");
    if (outline_) {
        AddPieces(Owner(), "Outline", outline_, canvasLayer, 1);
        iconOutline_ = std::make_shared<const std::vector<uint8_t>>(PageSaver::Scale(
            outline_->GetRawTextureData(), outline_->width(), outline_->height(), PageSaver::kIconWidth, PageSaver::kIconHeight));
    }
}

std::optional<PageSaveTarget> BrushPageCanvas::SaveTarget() const {
    if (!page_) return std::nullopt;
    if (!Storage::IsSafeFileName(page_->uniqueId)) {
        LogError("Page identifier '" + page_->uniqueId.substr(0, 64) +
                 "' is not a plain file name; the page is neither read nor saved");
        return std::nullopt;
    }
    PageSaveTarget target;
    target.pageId = page_->uniqueId;
    target.pagePath = std::filesystem::path(kSaveFolder) / (page_->uniqueId + ".jpg");
    target.iconPath = std::filesystem::path(kIconFolder) / (page_->uniqueId + ".jpg");
    target.width = kWidth;
    target.height = kHeight;
    target.iconOutline = iconOutline_;
    return target;
}

void BrushPageCanvas::LoadSave(const std::optional<std::vector<uint8_t>>& newest) {
    const std::optional<PageSaveTarget> target = SaveTarget();
    if (!target) return;
    if (newest && newest->size() == size_t{kWidth} * kHeight * 4) {
        surface_.LoadComposed(*newest, Color32::From(paperColor));
        return;
    }
    // A page whose last write failed opens as it was left, not as the older file on disk.
    std::optional<std::vector<uint8_t>> kept = KeptReader() ? KeptReader()(target->pagePath) : std::nullopt;
    if (!kept && !Storage::Exists(target->pagePath)) return;
    const std::string name = target->pagePath.generic_string();
    std::optional<std::string> bytes = kept ? std::optional<std::string>(std::string(kept->begin(), kept->end()))
                                            : Storage::ReadFile(target->pagePath, kMaxSaveBytes);
    if (!bytes) {
        LogWarning("Brush save " + name + " could not be read; the page starts clear");
        return;
    }
    std::optional<DecodedImage> image = DecodeImage(*bytes, RowOrder::BottomUp);
    if (!image) {
        LogWarning("Brush save " + name + " is damaged; the page starts clear");
        return;
    }
    if (image->width != kWidth || image->height != kHeight) {
        LogWarning("Brush save " + name + " is " + std::to_string(image->width) + " x " + std::to_string(image->height) +
                   ", not " + std::to_string(kWidth) + " x " + std::to_string(kHeight) + "; the page starts clear");
        return;
    }
    surface_.LoadComposed(image->rgba, Color32::From(paperColor));
}

// Undoes the owner's transform, then moves the origin from the page's centre to its lower left
// corner: local (0, 0) becomes (1024, 724). Points off the page are not clamped, because a line
// may leave the page and come back.
Vector2 BrushPageCanvas::WorldToCanvas(Vector3 world) const {
    const Vector3 local = Owner()->transform.InverseTransformPoint(world);
    return {local.x + kWidth * 0.5f, local.y + kHeight * 0.5f};
}

void BrushPageCanvas::BeginLine(const BrushConfiguration& tool, int lineId, Vector3 world, MirrorMode mirror) {
    if (line_) EndLine(line_->id, world);
    const BrushKind kind = tool.Kind();
    if (!engine_.Configure(kind, tool.color, tool.Radius())) return;
    surface_.BeginStep();
    line_.emplace(ActiveLine{lineId, BrushLine(engine_, surface_, PresetOf(kind).steadyPressure, tool.Radius(), mirror),
                             LookOf(tool), mirror});
    line_->line.Begin(WorldToCanvas(world), Time::timeAsDouble());
}

void BrushPageCanvas::ContinueLine(int lineId, Vector3 world, EdgeCheck check) {
    if (!line_ || line_->id != lineId) return;
    line_->line.Continue(WorldToCanvas(world), Time::timeAsDouble(), check);
}

void BrushPageCanvas::EndLine(int lineId, Vector3 world) {
    if (!line_ || line_->id != lineId) return;
    line_->line.End(WorldToCanvas(world), Time::timeAsDouble());
    line_.reset();
    std::vector<PaintSurface::TileImage> step = surface_.EndStep();
    if (step.empty()) return;  // the line never touched the page
    std::vector<int> tiles;
    for (const PaintSurface::TileImage& t : step) tiles.push_back(t.index);
    history_.Push(std::move(step));
    Tell(Change::Line, std::move(tiles));
    SavePage();
}

WetInk::Look BrushPageCanvas::LookOf(const BrushConfiguration& tool) const {
    const BrushKind kind = tool.Kind();
    return {kind, kind == BrushKind::Eraser ? paperColor : tool.color, tool.Radius()};
}

void BrushPageCanvas::ShowPress(const BrushConfiguration& tool, Vector3 world) {
    const Vector2 at = WorldToCanvas(world);
    if (line_ || at.x < 0 || at.y < 0 || at.x > kWidth || at.y > kHeight) return;
    press_ = Press{LookOf(tool), at, Time::frameCount()};
}

void BrushPageCanvas::ShowWetInk() {
    if (wetInk && line_) {
        const BrushLine::Unpainted path = line_->line.UnpaintedPath();
        wetInk_.Show(path.points, line_->look, line_->mirror, path.fromPaint);
    } else if (wetInk && press_ && press_->frame == Time::frameCount()) {
        wetInk_.Show(std::span<const Vector2>(&press_->at, 1), press_->look, mirror_);
    } else {
        wetInk_.Hide();
    }
}

bool BrushPageCanvas::Undo() {
    if (line_) EndLine(line_->id, {});
    if (!history_.Undo(surface_)) return false;
    Tell(Change::Undo, {});
    SavePage();
    return true;
}

bool BrushPageCanvas::Redo() {
    if (line_) EndLine(line_->id, {});
    if (!history_.Redo(surface_)) return false;
    Tell(Change::Redo, {});
    SavePage();
    return true;
}

void BrushPageCanvas::ClearCanvas() {
    if (line_) {
        line_.reset();
        history_.Push(surface_.EndStep());
    }
    std::vector<PaintSurface::TileImage> cleared = surface_.TakeAllTiles();
    std::vector<int> tiles;
    for (const PaintSurface::TileImage& t : cleared) tiles.push_back(t.index);
    history_.Push(std::move(cleared));
    Tell(Change::Clear, std::move(tiles));
    SavePage();
}

namespace {

// Faint enough to paint over without hiding the paint, wide enough to see on a phone.
constexpr Color kGuideColor{0.35f, 0.3f, 0.6f, 0.35f};
constexpr float kGuideWidth = 5.f;

}  // namespace

std::vector<std::pair<Vector2, Vector2>> BrushPageCanvas::GuideLines(const MirrorMode& mirror) {
    const Vector2 c{kWidth * 0.5f, kHeight * 0.5f};
    std::vector<std::pair<Vector2, Vector2>> lines;
    const bool vertical = mirror.kind == MirrorKind::Vertical || mirror.kind == MirrorKind::Both;
    const bool horizontal = mirror.kind == MirrorKind::Horizontal || mirror.kind == MirrorKind::Both;
    if (vertical) lines.push_back({{c.x, 0}, {c.x, kHeight}});
    if (horizontal) lines.push_back({{0, c.y}, {kWidth, c.y}});
    if (mirror.kind == MirrorKind::Rotational || mirror.kind == MirrorKind::Snowflake) {
        // Spokes from the centre to the page edge: the borders of the turned copies, and for the
        // snowflake its mirror lines between them as well.
        const int spokes = mirror.kind == MirrorKind::Snowflake ? 2 * mirror.Ways() : mirror.Ways();
        for (int i = 0; i < spokes; ++i) {
            const float a = std::numbers::pi_v<float> * (0.5f + 2.f * static_cast<float>(i) / static_cast<float>(spokes));
            const Vector2 d{std::cos(a), std::sin(a)};
            const float reach =
                std::min(std::abs(d.x) > 1e-6f ? c.x / std::abs(d.x) : 1e9f, std::abs(d.y) > 1e-6f ? c.y / std::abs(d.y) : 1e9f);
            lines.push_back({c, c + d * reach});
        }
    }
    return lines;
}

void BrushPageCanvas::SetMirror(const MirrorMode& mirror) {
    mirror_ = mirror;
    if (SceneObject* old = guide_.Get()) Destroy(old);
    guide_.Reset();
    const auto lines = GuideLines(mirror);
    if (lines.empty()) return;
    SceneObject* guide = CreateObject("MirrorGuide", Owner());
    guide->layer = canvasLayer;
    guide_ = guide;
    const Vector2 half = Size() * 0.5f;
    for (const auto& [from, to] : lines) {
        SceneObject* o = CreateObject("MirrorAxis", guide);
        o->layer = canvasLayer;
        auto* r = o->AddComponent<LineRenderer>();
        r->useWorldSpace = false;
        r->material = std::make_shared<Material>(MaterialKind::Sprite, "MirrorGuide");
        r->SetColors(kGuideColor, kGuideColor);
        r->SetWidth(kGuideWidth, kGuideWidth);
        r->sortingOrder = 2;  // over the paint and the outline
        r->SetPositions(std::vector<Vector3>{{from.x - half.x, from.y - half.y, 0}, {to.x - half.x, to.y - half.y, 0}});
    }
}

void BrushPageCanvas::Present() { PresentTiles(surface_.TakeChangedTiles()); }

void BrushPageCanvas::PresentTiles(const std::vector<int>& tiles) {
    if (tiles.empty() || !composed_) return;
    const Color32 paper = Color32::From(paperColor);
    if (!sdl::SmallUploadsPay() || TilesFillTheirRectangle(tiles)) {
        surface_.ComposeTiles(tiles, *composed_, paper);
        composed_->Apply();
        return;
    }
    // With the software renderer a painting frame's tiles travel apart: the rectangle around them
    // (a diagonal stroke's tiles, a mirrored stroke's copies, span much of the page) would upload,
    // and scale again on screen, everything between. More tiles than the backend remembers changes
    // for (a mirrored frame's) travel as runs of side-by-side tiles, so that the page's pieces that
    // no run touched keep their scaled copies.
    surface_.ComposeTiles(tiles, *composed_, paper, PaintSurface::TexelMarking::ByCaller);
    std::vector<PixelRect> pieces;
    if (tiles.size() > kTilesUploadedApart) pieces = surface_.TileRuns(tiles);
    else
        for (int index : tiles) pieces.push_back(surface_.TileRect(index));
    for (const PixelRect& piece : pieces) {
        composed_->EditRawTextureRect(piece);
        composed_->Apply();
    }
}

bool BrushPageCanvas::TilesFillTheirRectangle(const std::vector<int>& tiles) const {
    if (tiles.size() <= kTilesUploadedApart) return false;
    int x0 = surface_.TilesX(), y0 = surface_.TilesY(), x1 = 0, y1 = 0;
    for (int index : tiles) {
        const int x = index % surface_.TilesX(), y = index / surface_.TilesX();
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
    }
    return tiles.size() * 2 >= static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0);
}

void BrushPageCanvas::OnLateUpdate() {
    Present();
    ShowWetInk();
    // Where saves run in slices (the browser), each frame gives them this much of its time.
    if (saver_) saver_->Advance(std::chrono::milliseconds(3));
    DeliverSaveResults();
    SubmitPendingSave();
}

void BrushPageCanvas::SavePage() {
    if (!saver_ || !SaveTarget()) return;
    // While a write runs, later saves become one more write, copied when the running one is done:
    // the page is then copied once instead of for every change, and one buffer is ever alive.
    savePending_ = true;
    SubmitPendingSave();
}

void BrushPageCanvas::SubmitPendingSave() {
    if (!savePending_ || !saver_ || !saver_->Idle()) return;
    savePending_ = false;
    SubmitSave();
}

void BrushPageCanvas::SubmitSave() {
    std::optional<PageSaveTarget> target = SaveTarget();
    if (!target) return;
    Present();
    if (CompanionMaker()) target->companion = CompanionMaker()(*this, ChangeCount());
    saver_->Submit(*target, composed_->GetRawTextureData());
}

void BrushPageCanvas::DeliverSaveResults() {
    if (!saver_) return;
    for (const PageSaveResult& r : saver_->TakeResults()) ReportSave(r);
}

bool BrushPageCanvas::FinishSaves(std::chrono::milliseconds limit) {
    if (!saver_) return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool done = saver_->WaitIdle(limit);
    if (done && savePending_) {
        SubmitPendingSave();
        done =
            saver_->WaitIdle(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    }
    if (!done) {
        LogWarning("The brush page is still being written after " + std::to_string(limit.count()) +
                   " ms; it goes on in the background");
        // The change made meanwhile waits behind the running write instead of being dropped.
        if (savePending_) {
            savePending_ = false;
            SubmitSave();
        }
    }
    DeliverSaveResults();
    return done;
}

void BrushPageCanvas::OnPause(bool paused) {
    if (!paused) return;
    if (line_) EndLine(line_->id, {});
    FinishSaves(ExitWait());
}

void BrushPageCanvas::OnDestroy() {
    if (line_) EndLine(line_->id, {});
    FinishSaves(ExitWait());
    RetireSaver();
    saver_.reset();
    GiveMemoryBackSoon();
    if (Instance.Get() == this) Instance = nullptr;
}

std::optional<std::vector<uint8_t>> BrushPageCanvas::ArtworkJpeg() const {
    if (!composed_) return std::nullopt;
    std::vector<uint8_t> art(composed_->GetRawTextureData().begin(), composed_->GetRawTextureData().end());
    if (outline_) {
        // Decoded afresh from the packed picture: the shown outline texture need not keep its
        // pixels on the CPU once they are on the GPU.
        std::optional<DecodedImage> lines;
        if (auto bytes = Resources::ReadText(page_->outlinePath, kMaxEncodedImageBytes))
            lines = DecodeImage(*bytes, RowOrder::BottomUp);
        if (!lines) {
            LogError("The outline of brush page '" + page_->uniqueId + "' could not be read for the artwork");
            return std::nullopt;
        }
        const bool same = lines->width == kWidth && lines->height == kHeight;
        if (!same) lines->rgba = PageSaver::Scale(lines->rgba, lines->width, lines->height, kWidth, kHeight);
        const std::vector<uint8_t>& line = lines->rgba;
        for (size_t i = 0; i < art.size(); i += 4) {
            const uint32_t a = line[i + 3];
            for (size_t c = 0; c < 3; ++c)
                art[i + c] = static_cast<uint8_t>((line[i + c] * a + art[i + c] * (255 - a) + 127) / 255);
        }
    }
    return EncodeJpeg(art, kWidth, kHeight, PixelLayout::Rgba, RowOrder::BottomUp, PageSaver::kJpegQuality);
}

}  // namespace platform
