// Serves the browser build for trying it out (`make web-serve`): the app's own files from the build
// folder and nothing else there (that folder also holds the CMake cache, the compile database and the
// libraries, which name paths of this machine), with the MIME types a browser insists on for
// WebAssembly, no caching of a build that changes under it, and the isolation headers that a threaded
// build would need. `make web` writes a brotli and a gzip copy beside each file; one of them goes out
// when the browser accepts it. Usage: node serve.mjs DIR [PORT] [HOST]
// HOST defaults to 127.0.0.1; give 0.0.0.0 to reach it from a phone on the same network.
import { createServer } from "node:http";
import { constants, createReadStream } from "node:fs";
import { open, realpath } from "node:fs/promises";
import { join } from "node:path";

// The page and what it loads, by the name in the address; then what makes it an installable web
// app (web/pwa/: the service worker, its manifest and icons).
const appFiles = new Map([
  ["huebloom.html", "text/html; charset=utf-8"],
  ["huebloom.js", "text/javascript; charset=utf-8"],
  ["huebloom.wasm", "application/wasm"],
  ["huebloom.data", "application/octet-stream"],
  ["sw.js", "text/javascript; charset=utf-8"],
  ["manifest.webmanifest", "application/manifest+json"],
  ["icon-192.png", "image/png"],
  ["icon-512.png", "image/png"],
]);

// Precompressed copies, best first, by the suffix `make web` gives them.
const encodings = [["br", ".br"], ["gzip", ".gz"]];

// The codings an Accept-Encoding header allows (a q of 0 refuses one; "*" stands for the rest).
export function acceptedEncodings(header) {
  const allowed = new Set(), refused = new Set();
  let any = false;
  for (const part of String(header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    const ok = !q || Number(q.slice(2)) > 0;
    if (name === "*") any = ok;
    else (ok ? allowed : refused).add(name);
  }
  return encodings.map(([name]) => name).filter((name) => allowed.has(name) || (any && !refused.has(name)));
}

// Opens a regular file that is not a link (O_NOFOLLOW: a link fails with ELOOP); null when there is none.
async function openPlain(path) {
  let handle;
  try {
    handle = await open(path, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
    const info = await handle.stat();
    if (info.isFile()) return { handle, info };
  } catch (e) {
    if (!["ENOENT", "ELOOP", "ENOTDIR", "EACCES"].includes(e.code)) throw e;
  }
  await handle?.close();
  return null;
}

function refuse(res, status, text) {
  res.writeHead(status, { "Content-Type": "text/plain; charset=utf-8", "X-Content-Type-Options": "nosniff" });
  res.end(text + "\n");
}

async function answer(root, req, res) {
  if (req.method !== "GET" && req.method !== "HEAD") {
    res.setHeader("Allow", "GET, HEAD");
    return refuse(res, 405, "method not allowed");
  }
  let path;
  try {
    // An address is a path ("/x") or, to a proxy, a whole URL; a path is never read as a host ("//x").
    const url = req.url.startsWith("/") ? new URL("http://local" + req.url) : new URL(req.url);
    path = decodeURIComponent(url.pathname);
  } catch {
    return refuse(res, 400, "bad address");
  }
  // Control characters (a NUL above all) never name one of the files.
  if (/[\u0000-\u001f\u007f]/.test(path)) return refuse(res, 400, "bad address");
  const name = path === "/" ? "huebloom.html" : path.slice(1);
  const type = appFiles.get(name);
  if (!type) return refuse(res, 404, "not found");

  const plain = await openPlain(join(root, name));
  if (!plain) return refuse(res, 404, "not found");
  let chosen = plain, coding = null;
  for (const accepted of acceptedEncodings(req.headers["accept-encoding"])) {
    const suffix = encodings.find(([n]) => n === accepted)[1];
    const packed = await openPlain(join(root, name + suffix));
    // A copy older than its file is left from an earlier build.
    if (packed && packed.info.mtimeMs >= plain.info.mtimeMs) {
      chosen = packed;
      coding = accepted;
      break;
    }
    await packed?.handle.close();
  }
  if (chosen !== plain) await plain.handle.close();

  res.writeHead(200, {
    "Content-Type": type,
    "Content-Length": chosen.info.size,
    ...(coding ? { "Content-Encoding": coding } : {}),
    Vary: "Accept-Encoding",
    "Cache-Control": "no-cache",
    "X-Content-Type-Options": "nosniff",
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
  });
  if (req.method === "HEAD") {
    await chosen.handle.close();
    return res.end();
  }
  // Streamed: a slow client holds one buffer of the file, not all of it.
  const stream = createReadStream(null, { fd: chosen.handle, autoClose: true });
  stream.on("error", () => res.destroy());
  res.on("close", () => stream.destroy());
  stream.pipe(res);
}

export async function startServer(dir, port = 8080, host = "127.0.0.1") {
  // The folder itself may be a link; only what lies in it is held to the rules above.
  const root = await realpath(dir);
  const server = createServer((req, res) => {
    answer(root, req, res).catch((e) => {
      console.error(`serve: ${req.url}: ${e.message}`);
      if (res.headersSent) res.destroy();
      else refuse(res, 500, "error");
    });
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir = "build-web", port = "8080", host = "127.0.0.1"] = process.argv.slice(2);
  const server = await startServer(dir, Number(port), host);
  const { port: bound } = server.address();
  if (host !== "127.0.0.1" && host !== "::1" && host !== "localhost")
    console.log(`Listening on ${host}: every machine that can reach this one can load the app.`);
  console.log(`Serving ${await realpath(dir)} at http://${host}:${bound}/ (Ctrl-C to stop)`);
}
