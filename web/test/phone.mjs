// Debian's chromium, headless, as a 2400 x 1080 touch phone in landscape (960 x 432 CSS pixels at a
// device pixel ratio of 2.5), for the scripts that drive the browser build.
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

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
