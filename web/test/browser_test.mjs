// The browser build in a real browser: Debian's chromium, headless, driven through the DevTools
// protocol, emulating a 2400 x 1080 touch phone in landscape (960 x 432 CSS pixels at a device pixel
// ratio of 2.5). It walks the bucket mode with real touch events — gallery, page, fill with a tap,
// back, Yes, the thumbnail shows the fill, reopen, restored — then reloads the page and finds the
// fill again (so it came back from IndexedDB) and its replay, pinches to zoom, and goes offline to open the page
// once more (every file from the service worker's cache). Screenshots go to
// <build>/test-web/; the figures it measured are printed at the end.
//
// Usage: node web/test/browser_test.mjs BUILD_DIR     (exit status 0 when every check passed)
// Positions are the phone's pixels from the top-left corner, as in the app's own scripts.
import { mkdirSync } from "node:fs";
import { join, resolve } from "node:path";
import { check, failed, hexOf, near, openPhone, ratio, results, sleep } from "./phone.mjs";

const build = resolve(process.argv[2] || "build-web");
const shots = join(build, "test-web");
mkdirSync(shots, { recursive: true });
const figures = {};

const phone = await openPhone(build);
const { page, cdp, tap, expectColour } = phone;

// The coding each of the page's files came in.
const codings = {};
page.on("response", (r) => { if (r.url().startsWith("http")) codings[r.url().split("/").pop().split("?")[0]] = r.headers()["content-encoding"] || "none"; });
// What the page says about its WebGL context, which the browser may take away and give back.
const contextNotes = [];
page.on("console", (m) => { if (/context was (lost|restored)/i.test(m.text())) contextNotes.push(m.text()); });
// What the app logs of a replay's export, which runs in slices between the page's frames.
const exportNotes = [];
page.on("console", (m) => { if (/The replay (was exported|could not be exported)/.test(m.text())) exportNotes.push(m.text()); });
await page.evaluateOnNewDocument(() => {
  const watch = (c) => {
    c.addEventListener("webglcontextlost", () => console.warn("Huebloom page: the WebGL context was lost"));
    c.addEventListener("webglcontextrestored", () => console.warn("Huebloom page: the WebGL context was restored"));
  };
  document.addEventListener("DOMContentLoaded", () => { const c = document.getElementById("canvas"); if (c) watch(c); });
});

// ---- seeing and touching -------------------------------------------------------------------

// Pixels of a region whose colour is within `tolerance` of `hex`.
async function countNear(hex, [x, y, w, h], tolerance) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data, hex, x, y, w, h, tol) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(x, y, w, h).data;
    const want = [0, 2, 4].map((i) => parseInt(hex.substr(i, 2), 16));
    let n = 0;
    for (let i = 0; i < d.length; i += 4)
      if (Math.abs(d[i] - want[0]) <= tol && Math.abs(d[i + 1] - want[1]) <= tol && Math.abs(d[i + 2] - want[2]) <= tol) n++;
    return n;
  }, png, hex, x, y, w, h, tolerance);
}

async function shot(name) { await page.screenshot({ path: join(shots, name) }); }

async function pinch(cx, cy, from, to, steps = 12) {
  const at = (d) => [{ x: (cx - d / 2) / ratio, y: cy / ratio, id: 1 }, { x: (cx + d / 2) / ratio, y: cy / ratio, id: 2 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(from) });
  for (let i = 1; i <= steps; i++) {
    await sleep(35);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(from + ((to - from) * i) / steps) });
  }
  await sleep(60);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// A moment for a screen's entrance animation, so that its buttons take touches.
const settle = () => sleep(1200);

// ---- the walk ------------------------------------------------------------------------------

const YELLOW = "FFD84D";
const P = {
  splashTile: [1837, 612], galleryArrow: [1535, 944], bucketTile: [944, 704], garden: [1198, 582],
  helpClose: [1786, 118], helpCloseColour: [1760, 118], palette: [122, 957], yellowSwatch: [1271, 957],
  sun: [738, 176], white: [1700, 300], back: [122, 119], yes: [952, 756], yesColour: [900, 756], thumbSun: [1010, 456],
  replay: [2277, 957], replayFast: [1979, 958], replaySun: [761, 187], replayClose: [1976, 115], replayExport: [422, 116], shareOk: [1198, 727],
};

async function openMenu(label) {
  const start = Date.now();
  await page.goto(phone.address, { waitUntil: "load" });
  const took = await expectColour(...P.splashTile, "E2D7F8", 10, `${label}: the main menu shows`, 60000);
  if (took >= 0) figures[`${label}: start to main menu (ms)`] = Date.now() - start;
  await settle();
}

async function openGarden(label) {
  await tap(...P.bucketTile);
  await expectColour(...P.galleryArrow, "C2ECD3", 10, `${label}: the bucket gallery shows`);
  await settle();
  await tap(...P.garden);
}

// What the page fetched, as the browser counts it: the bytes of each body on the wire (compressed
// when the server sent a compressed copy) and after decoding.
async function download() {
  return page.evaluate(() => performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
    .map((e) => ({ name: e.name.split("/").pop(), wire: e.encodedBodySize, body: e.decodedBodySize })));
}

try {
  await openMenu("first visit");
  await shot("web-1-menu.png");
  const fetched = await download();
  const wire = fetched.reduce((n, e) => n + e.wire, 0), body = fetched.reduce((n, e) => n + e.body, 0);
  for (const e of fetched) figures[`download ${e.name}: ${(e.body / 1048576).toFixed(2)} MB, on the wire (MB)`] = +(e.wire / 1048576).toFixed(2);
  figures["download total on the wire (MB)"] = +(wire / 1048576).toFixed(2);
  figures["content codings"] = Object.entries(codings).map(([n, c]) => `${n} ${c}`).join(", ");
  check(fetched.some((e) => e.name === "huebloom.wasm") && wire < body * 0.8,
    `the page's files come compressed (${(wire / 1048576).toFixed(2)} MB on the wire for ${(body / 1048576).toFixed(2)} MB)`);
  check(wire <= 15 * 1048576, `the download is at most 15 MB on the wire (${(wire / 1048576).toFixed(2)} MB)`);
  const scale = await page.evaluate(() => ({ dpr: devicePixelRatio, w: document.getElementById("canvas").width,
    h: document.getElementById("canvas").height }));
  check(scale.w === 2400 && scale.h === 1080, `the canvas is sharp: ${scale.w} x ${scale.h} pixels at ratio ${scale.dpr}`);

  await openGarden("first visit");
  await expectColour(...P.helpCloseColour, "FFBDCF", 10, "the page opens with its first-visit tutorial");
  await settle();
  await tap(...P.helpClose);
  await sleep(800);
  await tap(...P.palette);
  await expectColour(...P.yellowSwatch, YELLOW, 8, "the palette strip opens");
  await tap(...P.yellowSwatch);
  await sleep(500);
  await shot("web-2-palette.png");
  await page.evaluate(() => Module._HuebloomTakeStepMs());
  const fillStart = Date.now();
  await tap(...P.sun);
  const fillTook = await expectColour(...P.sun, YELLOW, 6, "a tap fills the sun yellow", 10000);
  if (fillTook >= 0) figures["fill latency, touch end to pixels on screen (ms)"] = Date.now() - fillStart;
  figures["fill: the longest App::Step around the tap (ms)"] = +(await page.evaluate(() => Module._HuebloomStepMaxMs())).toFixed(2);
  const white = await phone.pixelAt(...P.white);
  check(near(white, "FFFFFF", 6), `the rest of the page stays white (${hexOf(white)})`);
  await shot("web-3-filled.png");

  // Frame cost on the bucket page while nothing moves.
  await page.evaluate(() => Module._HuebloomTakeStepMs());
  const frames0 = await page.evaluate(() => new Promise((done) => {
    let n = 0; const t0 = performance.now();
    const tick = () => { if (++n < 120) requestAnimationFrame(tick); else done((performance.now() - t0) / n); };
    requestAnimationFrame(tick);
  }));
  figures["bucket page: page frame interval (ms)"] = +frames0.toFixed(2);
  figures["bucket page: App::Step inside the module (ms)"] = +(await page.evaluate(() => Module._HuebloomTakeStepMs())).toFixed(2);

  await tap(...P.back);
  await expectColour(...P.yesColour, "C0ECD1", 10, "back asks whether to save and leave");
  await settle();
  await shot("web-4-exit.png");
  await page.evaluate(() => Module._HuebloomTakeStepMs());
  await tap(...P.yes);
  await expectColour(...P.galleryArrow, "C2ECD3", 10, "Yes goes back to the gallery");
  // Yes saves the page and its icon on the main thread, in the frame of the tap.
  figures["save on Yes: the longest App::Step (ms)"] = +(await page.evaluate(() => Module._HuebloomStepMaxMs())).toFixed(2);
  await expectColour(...P.thumbSun, YELLOW, 48, "the gallery thumbnail shows the fill");
  await shot("web-5-thumbnail.png");
  await settle();
  await tap(...P.garden);
  await expectColour(...P.sun, YELLOW, 8, "the page reopens with its fill");
  await shot("web-6-restored.png");

  // Everything written is in IndexedDB once the sync after it has finished; then a reload must find it.
  const synced = await page.waitForFunction(() => Module.huebloomPersistIdle() && Module.huebloomSyncs > 0,
    { timeout: 20000, polling: 100 }).then(() => true, () => false);
  check(synced, "the data folder was synced to IndexedDB");
  await openMenu("after a reload");
  await openGarden("after a reload");
  await expectColour(...P.sun, YELLOW, 8, "after a reload the page comes back filled from IndexedDB");
  await settle();
  await shot("web-7-after-reload.png");

  // The page's replay record came back from IndexedDB with it: played at x16, it ends on the fill.
  await tap(...P.replay);
  await sleep(1500);
  await tap(...P.replayFast);
  await expectColour(...P.replaySun, YELLOW, 8, "after a reload the replay plays the fill again", 15000);
  await shot("web-7b-replay.png");
  await tap(...P.replayExport);
  const exportStart = Date.now();
  while (exportNotes.length === 0 && Date.now() - exportStart < 60000) await sleep(50);
  check(exportNotes.some((n) => n.includes("was exported")), `the replay exports as an animation in the browser (${exportNotes[0] || "nothing logged"})`);
  if (exportNotes.length) figures["replay export in slices (ms)"] = Date.now() - exportStart;
  await sleep(800);
  await shot("web-7c-exported.png");
  // The share's message, if the browser's share gives one, is closed with its button, then the replay.
  await tap(...P.shareOk);
  await sleep(800);
  await tap(...P.replayClose);
  await sleep(1200);

  // Pinch: the app zooms the page; the browser itself must not zoom.
  const before = await countNear(YELLOW, [0, 0, 2400, 1080], 8);
  // Both fingers stay on the page, about the sun, so that the sun stays inside the page window.
  await pinch(...P.sun, 100, 190);
  await sleep(1000);
  const after = await countNear(YELLOW, [0, 0, 2400, 1080], 8);
  const viewportScale = await page.evaluate(() => (window.visualViewport ? visualViewport.scale : 1));
  await shot("web-8-pinched.png");
  check(after > before * 1.5, `a pinch zooms the page in (yellow pixels ${before} before, ${after} after)`);
  check(viewportScale === 1, `the browser's own zoom stays off (visual viewport scale ${viewportScale})`);

  // Offline: the service worker serves every file of the app, and the saved page opens with its fill.
  check(await page.waitForFunction(() => !!navigator.serviceWorker.controller, { timeout: 60000, polling: 100 })
    .then(() => true, () => false), "the page is served by its service worker");
  await page.setOfflineMode(true);
  await openMenu("offline");
  await openGarden("offline");
  await expectColour(...P.sun, YELLOW, 8, "offline, the saved page opens with its fill");
  await shot("web-9-offline.png");
  await page.setOfflineMode(false);
  phone.noPageErrors();
} catch (e) {
  check(false, `the walk stopped: ${e.stack || e}`);
} finally {
  await phone.close();
}

if (contextNotes.length) console.log("WebGL notes:\n  " + contextNotes.slice(0, 20).join("\n  "));
console.log("\nFigures (headless chromium, software WebGL):");
for (const [k, v] of Object.entries(figures)) console.log(`  ${k}: ${v}`);
console.log(`\nScreenshots in ${shots}`);
console.log(`${results.length - failed()} passed, ${failed()} failed`);
process.exit(failed() ? 1 : 0);
