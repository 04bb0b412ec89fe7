// Measures the brush mode in the browser build: the longest frame of app work (App::Step inside the
// module) while a scripted session paints strokes with the largest airbrush on the first brush page
// of a 2400 x 1080 phone at a device pixel ratio of 2.5, in headless chromium. Each stroke ends in a
// save of the page; the figures per stroke are the longest frame while painting (to the frame after
// the finger lifts, which hands the page to the saver) and the longest after it, until that save is
// in IndexedDB.
//
// Usage: node web/test/brush_frames.mjs BUILD_DIR [STROKES]     (a measurement, not a test)
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { emulatePhone, launch, near, pixelAt, ratio } from "./phone.mjs";
import { startServer } from "../serve.mjs";

const build = resolve(process.argv[2] || "build-web");
const strokes = Number(process.argv[3] || 12);
const server = await startServer(build, 0);
const profile = mkdtempSync(join(tmpdir(), "huebloom-brush-"));
const browser = await launch(profile);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
try {
  const page = await browser.newPage();
  await emulatePhone(page);
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points.map(([x, y]) => ({ x: x / ratio, y: y / ratio, id: 1 })) });
  const tap = async (x, y) => { await touch("touchStart", [[x, y]]); await sleep(60); await touch("touchEnd", []); };
  // Frames the page has shown, counted by the page; waits are counted in frames, not time.
  const frames = (n) => page.evaluate((n) => new Promise((done) => { let k = 0; const f = () => (++k >= n ? done() : requestAnimationFrame(f)); requestAnimationFrame(f); }), n);
  const sceneFrames = 90;
  // Screens are waited for by a pixel of theirs (the start screen's own time is seconds, not frames).
  const showing = async (x, y, hex, what) => {
    for (let k = 0; k < 600; k++) {
      if (near(await pixelAt(page, x, y), hex, 10)) return frames(30);
      await frames(5);
    }
    throw new Error(`${what} never showed`);
  };

  await page.goto(`http://127.0.0.1:${server.address().port}/huebloom.html`, { waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000, polling: 50 });
  await showing(1837, 612, "E2D7F8", "the main menu");
  await tap(441, 704);  // the brush tile of the main menu
  await showing(1535, 944, "C2ECD3", "the brush gallery");
  await frames(sceneFrames);
  await tap(1198, 582);  // the first page of the brush gallery
  await showing(1816, 118, "FFBDCF", "the first-visit tutorial");
  await tap(1786, 118);  // closes it
  await frames(30);
  await tap(1215, 973);  // the airbrush
  await frames(10);
  await tap(2048, 973);  // its largest size
  await frames(10);

  const perStroke = [];
  for (let i = 0; i < strokes; i++) {
    const y = 300 + (i % 6) * 90, x0 = 800 + (i % 3) * 60;
    const synced = await page.evaluate(() => Module.huebloomSyncs);
    await page.evaluate(() => Module._HuebloomTakeStepMs());
    await touch("touchStart", [[x0, y]]);
    for (let s = 1; s <= 20; s++) {
      await frames(1);
      await touch("touchMove", [[x0 + s * 30, y + (s % 2) * 20]]);
    }
    await touch("touchEnd", []);
    await frames(1);
    const paint = await page.evaluate(() => Module._HuebloomStepMaxMs());
    await page.evaluate(() => Module._HuebloomTakeStepMs());
    // Until the save of this stroke has reached IndexedDB, then a few frames more.
    await page.waitForFunction((n) => Module.huebloomSyncs > n && Module.huebloomPersistIdle(), { timeout: 60000, polling: "raf" }, synced)
      .catch((e) => { throw new Error(`stroke ${i + 1} was not saved: ${e.message}`); });
    await frames(10);
    const save = await page.evaluate(() => Module._HuebloomStepMaxMs());
    perStroke.push({ paint, save });
  }
  const longest = (key) => Math.max(...perStroke.map((s) => s[key])).toFixed(2);
  // The pictures the saves wrote and the page's replay record, as the page's file system holds them.
  const written = await page.evaluate(() => {
    const out = [];
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = `${dir}/${name}`, st = FS.stat(path);
        if (FS.isDir(st.mode)) walk(path);
        else if (/\.(jpg|replay)$/.test(name)) out.push(`${path.slice(26)} ${st.size} bytes`);
      }
    };
    walk("/libsdl/Huebloom/Huebloom");
    return out;
  });
  console.log(`Saved files: ${written.join(", ")}`);
  console.log("Brush session, headless chromium, 2400 x 1080 at ratio 2.5, app work per frame (App::Step):");
  perStroke.forEach((s, i) => console.log(`  stroke ${i + 1}: longest frame painting ${s.paint.toFixed(2)} ms, then until saved ${s.save.toFixed(2)} ms`));
  console.log(`  longest frame over ${strokes} strokes: painting (up to the frame after the finger lifts) ${longest("paint")} ms, ` +
    `then until each save is in IndexedDB ${longest("save")} ms`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
