// The brush canvas of one page: paper, a paint layer painted by libmypaint brushes, and the page's
// outline over the paint, shown as two sprites of canvas size (one world unit a pixel, centred on
// its object). It draws lines (begin, continue, end, cut at the canvas edge), undoes and redoes
// whole lines and clears, shows the stretch of a line (or the press) not painted yet ahead of its
// paint on screen only (wetink.h), restores the page's save when it opens and saves it after every change
// off the frame (pagesaver.h), and gives the artwork picture. Writes still running when the page
// closes go on in the background and their results are still reported; the page reopened meanwhile
// shows what they will leave on disk. Only the tiles a change touched are
// converted and uploaded. It does not read pointers or move cameras (brushinputcontroller.h,
// screencameracontroller.h). Relies on the page selection, textures, sprites, storage and codecs.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/brushcanvas/brushcanvas.h"
#include "platform/brushcanvas/brushengine.h"
#include "platform/brushcanvas/brushline.h"
#include "platform/brushcanvas/pagesaver.h"
#include "platform/brushcanvas/paintsurface.h"
#include "platform/brushcanvas/undohistory.h"
#include "platform/brushcanvas/wetink.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {

class BrushConfiguration;
class Fields;
class Texture2D;

class BrushPageCanvas : public Component {
public:
    static constexpr int kWidth = 2048;
    static constexpr int kHeight = 1448;
    static constexpr const char* kSaveFolder = "Saves";
    static constexpr const char* kIconFolder = "icons";
    static constexpr uint64_t kMaxSaveBytes = 32u << 20;
    // More changed tiles than this that fill at least half the rectangle around them (an undo, a
    // redo, a clear) are uploaded as that one rectangle, more that do not (a mirrored frame's) as
    // runs of side-by-side tiles; fewer, one upload a tile where small uploads pay.
    static constexpr size_t kTilesUploadedApart = 64;
    // Going to the background or quitting waits this long at most for the page being written.
    static constexpr std::chrono::milliseconds kSaveWait{3000};
    // kSaveWait, unless a test has set another.
    static std::chrono::milliseconds ExitWait();
    static void SetExitWaitForTesting(std::optional<std::chrono::milliseconds> wait);
    // Waits for the writes of closed pages that were still running and reports their results (at
    // quit; each frame reports those finished so far).
    static void FinishRetiredSaves();
    // Whether such writes (or results not yet reported) remain.
    static bool HasRetiredSaves();

    static Ref<BrushPageCanvas> Instance;

    Color paperColor = Color::White();
    int canvasLayer = 0;            // object layer of the shown sprites
    PageConfiguration defaultPage;  // opened when the gallery selected none
    bool wetInk = true;             // the line's unpainted stretch shows ahead of its paint (wetink.h)

    // Where every save result goes, on the main thread, after it has been logged.
    using SaveListener = std::function<void(const PageSaveResult&)>;
    static void SetSaveListener(SaveListener listener);
    // The one place a save's outcome is reported: logs it, tells the listener, answers ok.
    static bool ReportSave(const PageSaveResult& result);
    // Bytes a save path should hold that are not on disk yet (kept after a failed write), read in
    // place of the file when the page opens; nothing when none are kept.
    using KeptSaveReader = std::function<std::optional<std::vector<uint8_t>>(const std::filesystem::path&)>;
    static void SetKeptSaveReader(KeptSaveReader reader);

    // What the page went through, told once the shown layer holds its result: the page opened, a
    // line ended, an undo, a redo or a clear. `tiles` are those it may have changed (none when the
    // page opened); Changes() already counts it.
    enum class Change { Opened, Line, Undo, Redo, Clear };
    using ChangeListener = std::function<void(BrushPageCanvas&, Change, std::span<const int> tiles)>;
    static void SetChangeListener(ChangeListener listener);
    // Changes made on any page since the app started: a save's companion is given the count it was
    // handed over at, so no two pages' saves share one.
    static uint64_t Changes();
    // Gives each save its companion (see PageSaver) as the page is handed over, `changes` being
    // Changes() then.
    using SaveCompanionMaker = std::function<std::shared_ptr<SaveCompanion>(const BrushPageCanvas&, uint64_t changes)>;
    static void SetSaveCompanionMaker(SaveCompanionMaker maker);

    static void Describe(Fields& f);

    void OnCreate() override;
    void OnEnable() override;
    void OnLateUpdate() override;
    void OnPause(bool paused) override;
    void OnDestroy() override;

    // Lines in world points (the canvas' object at the origin of its parent maps world x in
    // [-1024, 1024] and y in [-724, 724] onto the page). One line at a time; another id ends it.
    // `mirror` repeats the line about the page centre; the whole of it is one undo step.
    void BeginLine(const BrushConfiguration& tool, int lineId, Vector3 world, MirrorMode mirror = {});
    void ContinueLine(int lineId, Vector3 world, EdgeCheck check);
    void EndLine(int lineId, Vector3 world);
    bool LineInProgress() const { return line_.has_value(); }
    // A press that may still become a line (or a dot when lifted): its touch-down point shows as
    // the brush's mark on this frame only, and nothing is painted.
    void ShowPress(const BrushConfiguration& tool, Vector3 world);
    // What this frame shows ahead of the paint (up to date after the frame's late update).
    const WetInk& Ink() const { return wetInk_; }

    // The screen's mirror, which its painting input passes to each line; while it is on, faint lines
    // over the page show its axes (never part of the picture).
    void SetMirror(const MirrorMode& mirror);
    const MirrorMode& Mirror() const { return mirror_; }
    // The guide's lines in canvas pixels (none while the mirror is off).
    static std::vector<std::pair<Vector2, Vector2>> GuideLines(const MirrorMode& mirror);

    bool Undo();
    bool Redo();
    bool CanUndo() const { return history_.UndoCount() > 0; }
    bool CanRedo() const { return history_.RedoCount() > 0; }
    // A blank page as one undoable step, then saved.
    void ClearCanvas();

    // The outline over paint and paper, canvas size, as a quality-100 JPEG.
    std::optional<std::vector<uint8_t>> ArtworkJpeg() const;

    // Hands the page to the saver (done after every line, clear, undo and redo): at once when no
    // write is running, else after it, once for all the changes made meanwhile.
    void SavePage();
    // Waits (bounded) for the queued saves and reports their results. A change not yet handed over
    // when the limit passes is queued behind the running write all the same.
    bool FinishSaves(std::chrono::milliseconds limit = kSaveWait);

    Vector2 WorldToCanvas(Vector3 world) const;
    Vector2 Size() const { return {static_cast<float>(kWidth), static_cast<float>(kHeight)}; }
    const PaintSurface& Surface() const { return surface_; }
    const UndoHistory& History() const { return history_; }
    // The shown paint over paper (rows from the bottom), up to date after the frame's late update.
    const Texture2D* Composed() const { return composed_.get(); }
    const PageConfiguration* Page() const { return page_ ? &*page_ : nullptr; }
    // Brings the shown layer up to date with the paint now (the late update does it every frame).
    void Present();

private:
    // Whether more than kTilesUploadedApart tiles cover at least half the rectangle around them.
    bool TilesFillTheirRectangle(const std::vector<int>& tiles) const;
    struct ActiveLine {
        int id;
        BrushLine line;
        WetInk::Look look;
        MirrorMode mirror;
    };
    struct Press {
        WetInk::Look look;
        Vector2 at;
        int64_t frame;
    };
    WetInk::Look LookOf(const BrushConfiguration& tool) const;
    void ShowWetInk();
    void OpenPage();
    void BuildDisplay();
    void LoadSave(const std::optional<std::vector<uint8_t>>& newest);
    std::optional<std::vector<uint8_t>> AdoptRetiredSaver();
    void RetireSaver();
    std::optional<PageSaveTarget> SaveTarget() const;
    void DeliverSaveResults();
    void SubmitPendingSave();
    void SubmitSave();
    void PresentTiles(const std::vector<int>& tiles);
    void Tell(Change change, std::vector<int> tiles);

    PaintSurface surface_{kWidth, kHeight};
    BrushEngine engine_;
    UndoHistory history_;
    std::unique_ptr<PageSaver> saver_;
    std::optional<ActiveLine> line_;
    std::optional<Press> press_;
    WetInk wetInk_;
    std::optional<PageConfiguration> page_;
    std::shared_ptr<Texture2D> composed_;
    std::shared_ptr<Texture2D> outline_;
    std::shared_ptr<const std::vector<uint8_t>> iconOutline_;
    bool opened_ = false;
    bool savePending_ = false;
    MirrorMode mirror_;
    Ref<SceneObject> guide_;
};

}  // namespace platform
