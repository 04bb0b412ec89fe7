// Writes the installable web app's files beside a browser build: the manifest and icons, and the
// service worker with the build's version (a hash of every file it caches, so any change to any of
// them is a new version) and its file list. Run by the build after linking.
//
// Usage: node web/pwa/stamp.mjs BUILD_DIR
import { createHash } from "node:crypto";
import { copyFileSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const build = process.argv[2];
if (!build) {
  console.error("usage: node web/pwa/stamp.mjs BUILD_DIR");
  process.exit(2);
}
const assets = ["manifest.webmanifest", "icon-192.png", "icon-512.png"];
for (const f of assets) copyFileSync(join(here, f), join(build, f));

const app = ["huebloom.html", "huebloom.js", "huebloom.wasm", "huebloom.data"];
const files = [...app, ...assets];
const hash = createHash("sha256");
for (const f of files) hash.update(f).update(readFileSync(join(build, f)));
const version = hash.digest("hex").slice(0, 16);
const worker = readFileSync(join(here, "sw.template.js"), "utf8")
  .replace("@VERSION@", version)
  .replace("@FILES@", JSON.stringify(files));
writeFileSync(join(build, "sw.js"), worker);
writeFileSync(join(build, "version.txt"), version + "\n");
console.log(`pwa: version ${version}, ${files.length} files cached by sw.js`);
