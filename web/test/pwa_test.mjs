// The installable web app in a real browser: Debian's chromium, headless, over the DevTools protocol.
// It loads the page once, checks that chromium finds nothing in the way of installing it, goes offline
// and reloads (the service worker serves every file and the app starts), then deploys a changed build
// beside it: the running page keeps its own version, is told that a new one is ready, and the next
// start runs the new one, every file of it.
//
// Usage: node web/test/pwa_test.mjs BUILD_DIR     (exit status 0 when every check passed)
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { startServer } from "../serve.mjs";
import { launch as launchChromium } from "./phone.mjs";

const build = resolve(process.argv[2] || "build-web");
let failed = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failed++;
  return ok;
}
// Waits for a page condition, checked every 100 ms; the last-resort limit is generous, the page's own
// state is what ends the wait.
async function until(page, fn, what, arg, seconds = 180) {
  try {
    await page.waitForFunction(fn, { polling: 100, timeout: seconds * 1000 }, arg);
    return true;
  } catch {
    return check(false, `${what} (not seen)`);
  }
}

// A copy of the build that the test can "deploy" a new version into.
const site = mkdtempSync(join(tmpdir(), "huebloom-pwa-site-"));
for (const f of ["huebloom.html", "huebloom.js", "huebloom.wasm", "huebloom.data", "sw.js", "manifest.webmanifest",
                 "icon-192.png", "icon-512.png", "version.txt"])
  cpSync(join(build, f), join(site, f));
const firstVersion = readFileSync(join(site, "version.txt"), "utf8").trim();

const server = await startServer(site, 0);
const address = `http://127.0.0.1:${server.address().port}/huebloom.html`;
const profile = mkdtempSync(join(tmpdir(), "huebloom-pwa-chromium-"));
// The same profile for both starts: the second finds the first one's service worker and caches.
const launch = () => launchChromium(profile);

const appStarted = () => (window.huebloomLog || []).some((l) => l.includes("Crash reporting started"));
const controlled = () => !!navigator.serviceWorker.controller;
const workerVersion = (page) => page.evaluate(() => new Promise((done) => {
  navigator.serviceWorker.addEventListener("message", (e) => done(e.data.version), { once: true });
  navigator.serviceWorker.controller.postMessage("version");
}));

try {
  let browser = await launch();
  let page = await browser.newPage();
  await page.setViewport({ width: 960, height: 432 });
  await page.goto(address);
  await until(page, appStarted, "the app starts");
  await until(page, () => navigator.serviceWorker.ready.then(() => true), "the service worker is ready");
  await page.reload();
  await until(page, controlled, "the page is served by the service worker");
  check(await workerVersion(page) === firstVersion, `the worker keeps version ${firstVersion}`);

  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  check(installabilityErrors.length === 0,
        `chromium finds the app installable (${installabilityErrors.map((e) => e.errorId).join(", ") || "no errors"})`);
  const manifest = await cdp.send("Page.getAppManifest");
  check(manifest.errors.length === 0 && /"display": "fullscreen"/.test(manifest.data),
        "the manifest is read without errors and asks for full screen");

  // Offline: every file from the worker's cache, and the app starts.
  await page.setOfflineMode(true);
  await page.reload();
  check(await until(page, appStarted, "the app starts offline"), "offline, the page reloads and the app starts");
  await page.setOfflineMode(false);

  // A new version deployed: any file changed is a new version.
  appendFileSync(join(site, "huebloom.js"), "\n// a new build\n");
  execFileSync("node", [resolve("web/pwa/stamp.mjs"), site]);
  const secondVersion = readFileSync(join(site, "version.txt"), "utf8").trim();
  check(secondVersion !== firstVersion, `a changed file is a new version (${secondVersion})`);
  await page.reload();
  await until(page, appStarted, "the app starts while the new version installs");
  check(await until(page, () => window.huebloomUpdateReady === true, "the update note"), "the page is told that a new version is ready");
  const running = await page.evaluate(() => fetch("huebloom.js").then((r) => r.text()));
  check(!running.includes("// a new build") && await workerVersion(page) === firstVersion,
        "the running page keeps every file of its own version");
  await browser.close();

  // The next start: the new version, whole.
  browser = await launch();
  page = await browser.newPage();
  await page.setViewport({ width: 960, height: 432 });
  await page.goto(address);
  await until(page, controlled, "the next start is served by the worker");
  await until(page, appStarted, "the new version starts");
  const code = await page.evaluate(() => fetch("huebloom.js").then((r) => r.text()));
  check(code.includes("// a new build") && await workerVersion(page) === secondVersion,
        "the next start runs the new version, every file of it");
  const caches = await page.evaluate(() => caches.keys());
  check(caches.length === 1 && caches[0] === `huebloom-${secondVersion}`, `only the new version is kept (${caches.join(", ")})`);
  await browser.close();
} finally {
  server.close();
  rmSync(profile, { recursive: true, force: true });
  rmSync(site, { recursive: true, force: true });
}
console.log(failed ? `pwa test: ${failed} check(s) failed` : "pwa test: every check passed");
process.exit(failed ? 1 : 0);
