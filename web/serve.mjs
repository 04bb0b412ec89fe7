// Serves the browser build for trying it out (`make web-serve`): static files from one folder, with
// the MIME types a browser insists on for WebAssembly, no caching of a build that changes under it,
// and the isolation headers that a threaded build would need. Usage: node serve.mjs DIR [PORT] [HOST]
// HOST defaults to 127.0.0.1; give 0.0.0.0 to reach it from a phone on the same network.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".ico": "image/x-icon",
};

export function startServer(dir, port = 8080, host = "127.0.0.1") {
  const root = resolve(dir);
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, "http://local").pathname);
      const file = normalize(join(root, path === "/" ? "huebloom.html" : path));
      // Never a file outside the served folder, whatever the address says.
      if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error("outside"), { code: "ENOENT" });
      if (!(await stat(file)).isFile()) throw Object.assign(new Error("not a file"), { code: "ENOENT" });
      const body = await readFile(file);
      res.writeHead(200, {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Content-Length": body.length,
        "Cache-Control": "no-cache",
        "X-Content-Type-Options": "nosniff",
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
      });
      res.end(req.method === "HEAD" ? undefined : body);
    } catch (e) {
      res.writeHead(e.code === "ENOENT" ? 404 : 500, { "Content-Type": "text/plain" });
      res.end(e.code === "ENOENT" ? "not found\n" : "error\n");
    }
  });
  return new Promise((done) => server.listen(port, host, () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dir = "build-web", port = "8080", host = "127.0.0.1"] = process.argv.slice(2);
  const server = await startServer(dir, Number(port), host);
  const { port: bound } = server.address();
  console.log(`Serving ${resolve(dir)} at http://${host}:${bound}/ (Ctrl-C to stop)`);
}
