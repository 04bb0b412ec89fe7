// The browser build's data folder survives a killed browser: chromium is started on one profile
// folder, files are saved into the app's data folder, and the browser is killed (SIGKILL, the whole
// process group this script started) at several moments after a reload and after a save; each next
// start reads IndexedDB directly, from a blank page of the same origin before the app runs, and every
// stored file must be the old or the new one, never gone. A file the app removed itself must be gone
// once its push has finished, and a save made just before the tab closes must be kept.
//
// Usage: node web/test/persist_test.mjs BUILD_DIR     (exit status 0 when every check passed)
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { emulatePhone, launch } from "./phone.mjs";
import { startServer } from "../serve.mjs";

const build = resolve(process.argv[2] || "build-web");
const server = await startServer(build, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const profile = mkdtempSync(join(tmpdir(), "huebloom-persist-"));
const folder = "/libsdl/Huebloom/Huebloom/persist-check";
// Sizes from a settings file to a brush page.
const files = { "Saves/0.json": 900, "Saves/1.json": 40, "Saves/brush-a.jpg": 1500000, "Saves/brush-b.jpg": 900000,
  "icons/brush-a.jpg": 60000, "icons/brush-b.jpg": 55000, "icons/0.png": 12000, "state.json": 300 };
const figures = {};
let failed = 0, passed = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  ok ? passed++ : failed++;
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The content of version `v` of a file: its length and a hash, as the page computes them.
function expected(name, v) {
  return `${files[name]}:${fnv(bytesOf(name, v))}`;
}
function bytesOf(name, v) {
  const out = new Uint8Array(files[name]);
  let x = (v * 7919 + name.length * 131 + name.charCodeAt(name.length - 5)) >>> 0 || 1;
  for (let i = 0; i < out.length; i++) { x ^= x << 13; x ^= x >>> 17; x ^= x << 5; x >>>= 0; out[i] = x & 255; }
  return out;
}
function fnv(bytes) {
  let h = 0x811c9dc5;
  for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
  return h.toString(16);
}

let browser = null, pid = 0, page = null;
const consoleNotes = [];
async function start() {
  browser = await launch(profile);
  pid = browser.process().pid;
  page = await browser.newPage();
  await emulatePhone(page);
  page.on("console", (m) => { if (/syncfs|IndexedDB/i.test(m.text())) consoleNotes.push(m.text()); });
  await page.setRequestInterception(true);
  // A page of the same origin that runs no app, to read IndexedDB as the last browser left it.
  page.on("request", (r) => r.url() === `${origin}/blank` ? r.respond({ status: 200, contentType: "text/html", body: "<!doctype html>" }) : r.continue());
}

// Ends the browser as a crash would: SIGKILL to its process group, then waits until it is gone.
async function kill() {
  browser.removeAllListeners();
  process.kill(-pid, "SIGKILL");
  for (let i = 0; i < 1000; i++) {
    try { process.kill(-pid, 0); } catch { break; }
    await sleep(10);
  }
  browser = page = null;
}

// The stored files under the test folder: name -> "length:hash".
async function stored() {
  await page.goto(`${origin}/blank`);
  return page.evaluate((folder, fnvSource) => new Promise((done, fail) => {
    const fnv = new Function(`return ${fnvSource}`)();
    const open = indexedDB.open("/libsdl");
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result, out = {};
      if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); return done(out); }
      const cursor = db.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); return done(out); }
        if (String(c.key).startsWith(folder + "/") && c.value.contents)
          out[String(c.key).slice(folder.length + 1)] = `${c.value.contents.length}:${fnv(c.value.contents)}`;
        c.continue();
      };
      cursor.onerror = () => fail(cursor.error);
    };
  }), folder, fnv.toString());
}

// Opens the app and waits until main() runs (so the populate is over).
async function openApp() {
  await page.goto(`${origin}/huebloom.html`, { waitUntil: "load" });
  await page.waitForFunction(() => window.Module && Module.calledRun && typeof Module.huebloomPersistIdle === "function",
    { timeout: 60000, polling: 20 });
}

// Saves version `v` of every file the way the app's atomic write does (a temporary file, then the
// rename), optionally removing one file; returns at once.
function save(v, remove) {
  return page.evaluate((folder, names, v, remove, bytesSource) => {
    const bytesOf = new Function("files", `return ${bytesSource}`)(Object.fromEntries(names));
    for (const [name] of names) {
      const path = `${folder}/${name}`;
      FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
      FS.writeFile(path + ".tmp", bytesOf(name, v));
      FS.rename(path + ".tmp", path);
    }
    if (remove) FS.unlink(`${folder}/${remove}`);
  }, folder, Object.entries(files), v, remove, bytesOf.toString());
}

const synced = () => page.waitForFunction(() => Module.huebloomPersistIdle(), { timeout: 30000, polling: 5 });

// Checks that each file is one of the versions it may be; returns the versions found.
function judge(state, allowed, what) {
  const found = {}, bad = [];
  for (const name of Object.keys(files)) {
    const v = allowed[name].find((a) => state[name] === expected(name, a));
    if (v === undefined) bad.push(`${name} ${state[name] ? `is not version ${allowed[name].join(" or ")}` : "is gone"}`);
    else found[name] = v;
  }
  check(bad.length === 0, `${what}: ${bad.length ? bad.join(", ") : `all ${Object.keys(files).length} files are there`}`);
  return found;
}

const names = Object.keys(files);
const all = (v) => Object.fromEntries(names.map((n) => [n, v]));
try {
  // The first visit saves version 1 and waits for its push.
  await start();
  await openApp();
  const t0 = Date.now();
  await save(1);
  await synced();
  figures["a save of 8 files (4.5 MB) is in IndexedDB after (ms)"] = Date.now() - t0;
  await kill();

  // Kills at moments after a reload, counted from the navigation or from the moment main() starts
  // (the populate has just finished): nothing changes, so every file must still be version 1.
  let versions = all(1);
  const reloadKills = [["navigation", 0], ["navigation", 400], ["main", 0], ["main", 30], ["main", 100], ["main", 250],
    ["main", 500], ["main", 800], ["main", 1200], ["main", 1800], ["main", 3000]];
  for (const [event, ms] of reloadKills) {
    await start();
    judge(await stored(), Object.fromEntries(names.map((n) => [n, [versions[n]]])), `before a reload killed ${ms} ms after ${event}`);
    await page.goto(`${origin}/huebloom.html`, { waitUntil: "domcontentloaded" });
    if (event === "main") await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000, polling: 5 });
    await sleep(ms);
    await kill();
  }
  await start();
  judge(await stored(), Object.fromEntries(names.map((n) => [n, [1]])), `after a browser killed ${reloadKills.length} times while loading`);

  // Kills at moments after a save: each file is then the old version or the new one.
  const saveKills = [0, 2, 5, 10, 20, 40, 80, 150, 300, 600];
  let v = 1;
  const newest = [];
  for (const ms of saveKills) {
    await openApp();
    await save(++v);
    await sleep(ms);
    await kill();
    await start();
    versions = judge(await stored(), Object.fromEntries(names.map((n) => [n, [versions[n], v]])), `a save killed after ${ms} ms`);
    newest.push(`${ms} ms ${names.filter((n) => versions[n] === v).length}`);
  }
  figures[`files of ${names.length} in their new version, by the time from the save to the kill`] = newest.join(", ");

  // A removal the app made is pushed too; the other files are the new save.
  await openApp();
  await save(++v, "Saves/1.json");
  await synced();
  await kill();
  await start();
  const after = await stored();
  check(!("Saves/1.json" in after), "a file the app removed is gone from IndexedDB once its push has finished");
  delete files["Saves/1.json"];
  judge(after, Object.fromEntries(Object.keys(files).map((n) => [n, [v]])), "the rest of that save");

  // The tab is closed right after a save: the push on pagehide keeps it.
  await openApp();
  await save(++v);
  await page.close();
  page = await browser.newPage();
  judge(await stored(), Object.fromEntries(Object.keys(files).map((n) => [n, [v]])), "a save made just before its tab was closed");

  const inFlight = consoleNotes.filter((t) => /in flight/.test(t));
  check(inFlight.length === 0, `never two syncs of the file system at once${inFlight.length ? ": " + inFlight[0] : ""}`);
  const errors = consoleNotes.filter((t) => /failed|could not/i.test(t));
  check(errors.length === 0, `no IndexedDB errors${errors.length ? ": " + errors.join(" | ") : ""}`);
} catch (e) {
  check(false, `the run stopped: ${e.stack || e}`);
} finally {
  if (browser) await kill();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

console.log("\nFigures (headless chromium):");
for (const [k, val] of Object.entries(figures)) console.log(`  ${k}: ${val}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
