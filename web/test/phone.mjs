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
