// Writes a brotli (.br) and a gzip (.gz) copy beside each of the browser build's files, for
// web/serve.mjs to send to a browser that accepts them. A copy newer than its file is kept; each one
// is written to a temporary name and renamed, so that the server never sends half of one.
// Usage: node web/compress.mjs BUILD_DIR
import { readFileSync, renameSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const build = process.argv[2] || "build-web";
const files = ["huebloom.html", "huebloom.js", "huebloom.wasm", "huebloom.data"];
const coders = [
  [".br", (bytes) => brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_LGWIN]: constants.BROTLI_MAX_WINDOW_BITS,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  })],
  [".gz", (bytes) => gzipSync(bytes, { level: 9 })],
];

const newer = (a, b) => { try { return statSync(a).mtimeMs >= statSync(b).mtimeMs; } catch { return false; } };

for (const name of files) {
  const source = join(build, name);
  let bytes = null;
  for (const [suffix, encode] of coders) {
    const target = source + suffix;
    if (newer(target, source)) continue;
    bytes ??= readFileSync(source);
    const packed = encode(bytes);
    writeFileSync(target + ".tmp", packed);
    renameSync(target + ".tmp", target);
    console.log(`compress: ${name}${suffix} ${bytes.length} -> ${packed.length} bytes`);
  }
}
