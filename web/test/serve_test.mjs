// web/serve.mjs on loopback, over a small fixture folder laid out like a build folder: what it serves,
// what it refuses, which copy it sends, and that a slow client does not make it read a whole file.
// Run with: node --test web/test/serve_test.mjs
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, truncateSync, utimesSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from "node:zlib";
import { acceptedEncodings, startServer } from "../serve.mjs";

let dir, outside, server, port;
const page = "<!doctype html><p>page</p>\n".repeat(50);
const script = "console.log('app');\n".repeat(200);

before(async () => {
  const base = mkdtempSync(join(tmpdir(), "huebloom-serve-"));
  dir = join(base, "build");
  outside = join(base, "outside");
  mkdirSync(dir);
  mkdirSync(outside);
  mkdirSync(join(dir, "test-web"));
  writeFileSync(join(dir, "huebloom.html"), page);
  writeFileSync(join(dir, "huebloom.html.br"), brotliCompressSync(page));
  writeFileSync(join(dir, "huebloom.html.gz"), gzipSync(page));
  writeFileSync(join(dir, "huebloom.js"), script);
  writeFileSync(join(dir, "huebloom.js.gz"), gzipSync(script));
  // A brotli copy left from an earlier build: older than its file, so never sent.
  writeFileSync(join(dir, "huebloom.js.br"), brotliCompressSync("stale"));
  utimesSync(join(dir, "huebloom.js.br"), new Date(2000, 0, 1), new Date(2000, 0, 1));
  for (const f of ["CMakeCache.txt", "compile_commands.json", "build.ninja", "libplatform.a", "test-web/web-1-menu.png"])
    writeFileSync(join(dir, f), "/home/someone/machine/path\n");
  writeFileSync(join(outside, "secret.wasm"), "secret");
  symlinkSync(join(outside, "secret.wasm"), join(dir, "huebloom.wasm"));
  // A large file, sparse, for the slow clients.
  writeFileSync(join(dir, "huebloom.data"), "");
  truncateSync(join(dir, "huebloom.data"), 256 * 1048576);
  server = await startServer(dir, 0);
  port = server.address().port;
});

after(() => {
  server?.close();
  server?.closeAllConnections();
  rmSync(join(dir, ".."), { recursive: true, force: true });
});

// One request with the address sent exactly as given (fetch would normalise it).
function raw(target, { method = "GET", headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, "127.0.0.1");
    const chunks = [];
    socket.on("data", (c) => chunks.push(c));
    socket.on("error", reject);
    socket.on("end", () => {
      const all = Buffer.concat(chunks);
      const split = all.indexOf("\r\n\r\n");
      const head = all.subarray(0, split).toString("latin1").split("\r\n");
      const status = Number(head[0].split(" ")[1]);
      const fields = Object.fromEntries(head.slice(1).map((l) => [l.slice(0, l.indexOf(":")).toLowerCase(), l.slice(l.indexOf(":") + 1).trim()]));
      resolve({ status, headers: fields, body: all.subarray(split + 4) });
    });
    const extra = Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join("");
    socket.write(`${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n${extra}\r\n`);
  });
}

test("the app's files are served with their types, and the page at /", async () => {
  for (const [target, type, body] of [["/", "text/html; charset=utf-8", page], ["/huebloom.html", "text/html; charset=utf-8", page],
    ["/huebloom.js", "text/javascript; charset=utf-8", script], ["/huebloom.js?v=2", "text/javascript; charset=utf-8", script]]) {
    const r = await raw(target);
    assert.equal(r.status, 200, target);
    assert.equal(r.headers["content-type"], type, target);
    assert.equal(r.headers["content-encoding"], undefined, target);
    assert.equal(Number(r.headers["content-length"]), Buffer.byteLength(body), target);
    assert.equal(r.body.toString(), body, target);
  }
  const head = await raw("/huebloom.js", { method: "HEAD" });
  assert.equal(head.status, 200);
  assert.equal(Number(head.headers["content-length"]), Buffer.byteLength(script));
  assert.equal(head.body.length, 0);
  assert.equal((await raw("/huebloom.js", { method: "POST" })).status, 405);
});

test("nothing else in the folder, nothing outside it and no link is served", async () => {
  for (const target of ["/CMakeCache.txt", "/compile_commands.json", "/build.ninja", "/libplatform.a", "/test-web/web-1-menu.png",
    "/huebloom.js.gz", "/huebloom.html.br", "/huebloom.wasm", "/../outside/secret.wasm", "/%2e%2e/outside/secret.wasm",
    "/..%2foutside%2fsecret.wasm", "//huebloom.js", "/huebloom.js/", "/HUEBLOOM.JS", "/test-web/"]) {
    const r = await raw(target);
    assert.equal(r.status, 404, target);
    assert.ok(!r.body.includes("machine") && !r.body.includes("secret"), target);
  }
});

test("bad escapes and control characters in the address are bad requests", async () => {
  for (const target of ["/%", "/%zz", "/huebloom%E0%A4%A.js", "/%C0%AE%C0%AE/x", "/huebloom.js%00", "/huebloom.js%00.png", "/a%0d%0ab"]) {
    assert.equal((await raw(target)).status, 400, target);
  }
});

test("a precompressed copy goes out when the browser accepts it, else the file itself", async () => {
  const cases = [
    // header, file, expected coding
    ["gzip, deflate, br", "/", "br"],
    ["br;q=0, gzip", "/", "gzip"],
    ["gzip;q=0.5", "/", "gzip"],
    ["*", "/", "br"],
    ["*, br;q=0", "/", "gzip"],
    ["br;q=0, gzip;q=0", "/", undefined],
    ["identity", "/", undefined],
    [undefined, "/", undefined],
    // The brotli copy of the script is stale, so the gzip copy is next.
    ["br, gzip", "/huebloom.js", "gzip"],
    ["br", "/huebloom.js", undefined],
  ];
  for (const [accept, target, coding] of cases) {
    const r = await raw(target, { headers: accept ? { "Accept-Encoding": accept } : {} });
    const what = `${target} with Accept-Encoding ${accept}`;
    assert.equal(r.status, 200, what);
    assert.equal(r.headers["content-encoding"], coding, what);
    assert.equal(r.headers.vary, "Accept-Encoding", what);
    assert.equal(Number(r.headers["content-length"]), r.body.length, what);
    const plain = coding === "br" ? brotliDecompressSync(r.body) : coding === "gzip" ? gunzipSync(r.body) : r.body;
    assert.equal(plain.toString(), target === "/" ? page : script, what);
  }
  assert.deepEqual(acceptedEncodings("gzip;q=1.0, BR;q=0.9"), ["br", "gzip"]);
  assert.deepEqual(acceptedEncodings("deflate"), []);
});

test("slow clients of a large file cost the server a buffer each, not the file", async () => {
  const sockets = [];
  const start = process.memoryUsage().rss;
  // Each client reads the first bytes and then stops reading.
  await Promise.all(Array.from({ length: 8 }, () => new Promise((resolve, reject) => {
    const s = connect(port, "127.0.0.1", () => s.write("GET /huebloom.data HTTP/1.1\r\nHost: x\r\n\r\n"));
    s.once("data", () => { s.pause(); resolve(); });
    s.on("error", reject);
    sockets.push(s);
  })));
  // A server that reads whole files has read all 8 before it sends the first byte.
  const grown = (process.memoryUsage().rss - start) / 1048576;
  for (const s of sockets) s.destroy();
  assert.ok(grown < 128, `the server grew by ${grown.toFixed(0)} MB for 8 stalled clients of a 256 MB file`);
});

test("it listens on loopback unless told otherwise", () => {
  assert.equal(server.address().address, "127.0.0.1");
});
