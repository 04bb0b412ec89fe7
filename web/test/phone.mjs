// Debian's chromium, headless, as a 2400 x 1080 touch phone in landscape (960 x 432 CSS pixels at a
// device pixel ratio of 2.5), for the scripts that drive the browser build: the browser on a page of
// the build served on loopback, its checks, and how it is seen and touched.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { startServer } from "../serve.mjs";

export const ratio = 2.5;

function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error("chromium is not on PATH: run scripts/install-deps.sh --web");
}

// A browser on the profile folder `profile` (kept between launches when the caller keeps it).
export function launch(profile) {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
    // WebGL on the CPU: without a GPU, chromium offers it only when asked.
    "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, protocolTimeout: 120000 });
}

export function emulatePhone(page) {
  return page.emulate({
    userAgent: "Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36",
    viewport: { width: 960, height: 432, deviceScaleFactor: ratio, isMobile: true, hasTouch: true, isLandscape: true },
  });
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const near = (rgb, hex, tol) => [0, 2, 4].every((i, k) => Math.abs(rgb[k] - parseInt(hex.substr(i, 2), 16)) <= tol);

// The colour at a phone pixel. Screenshots just that pixel, which costs a few milliseconds instead of
// a whole frame's, decoded by the page itself.
export async function pixelAt(page, x, y) {
  const png = await page.screenshot({ encoding: "base64", clip: { x: x / ratio, y: y / ratio, width: 1, height: 1 } });
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    return Array.from(g.getImageData(0, 0, 1, 1).data.slice(0, 3));
  }, png);
}

// A finger down and up at a phone pixel, through the DevTools session `cdp`.
export async function tap(cdp, x, y) {
  const point = { x: x / ratio, y: y / ratio, id: 1 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
  await sleep(60);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

// The checks of one script, each printed as it is made; the script's exit status is failed() > 0.
export const results = [];
export const failed = () => results.filter((r) => r.startsWith("FAIL")).length;
export function check(ok, what) {
  const line = `${ok ? "ok  " : "FAIL"} ${what}`;
  results.push(line);
  console.log(line);
  return ok;
}

export const hexOf = (rgb) => "#" + rgb.map((v) => v.toString(16).padStart(2, "0")).join("");

// The build in `build` served on loopback and a fresh browser profile with one phone page on it
// (page errors collected); close() ends all three. The address is the app's page.
export async function openPhone(build) {
  const server = await startServer(build, 0);
  const address = `http://127.0.0.1:${server.address().port}/huebloom.html`;
  const profile = mkdtempSync(join(tmpdir(), "huebloom-chromium-"));
  const browser = await launch(profile);
  const page = await browser.newPage();
  const pageErrors = [];
  page.on("pageerror", (e) => pageErrors.push(e.message));
  await emulatePhone(page);
  const cdp = await page.createCDPSession();
  const phone = {
    address, browser, page, cdp, pageErrors,
    pixelAt: (x, y) => pixelAt(page, x, y),
    tap: (x, y) => tap(cdp, x, y),
    // The wall time (ms) until the pixel came near `hex`, or -1 after `timeoutMs` (the browser is
    // the slow part, not the app's checks) with the colour it last had.
    async waitForColour(x, y, hex, tol, timeoutMs = 30000) {
      const start = Date.now();
      let rgb = [0, 0, 0];
      while (Date.now() - start < timeoutMs) {
        rgb = await phone.pixelAt(x, y);
        if (near(rgb, hex, tol)) return { took: Date.now() - start, rgb };
        await sleep(10);
      }
      return { took: -1, rgb };
    },
    // A check that the pixel comes near `hex`; the time it took, or -1.
    async expectColour(x, y, hex, tol, what, timeoutMs) {
      const { took, rgb } = await phone.waitForColour(x, y, hex, tol, timeoutMs);
      check(took >= 0, took >= 0 ? what : `${what}: (${x}, ${y}) is ${hexOf(rgb)}, expected #${hex}`);
      return took;
    },
    noPageErrors: () => check(pageErrors.length === 0, `no page errors${pageErrors.length ? ": " + pageErrors.join(" | ") : ""}`),
    async close() {
      await browser.close();
      server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
  return phone;
}
