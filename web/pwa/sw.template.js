// The app's service worker: it keeps one version of the app (its page, code, WebAssembly and packed
// resources) in one cache, answers from that cache whether or not there is a network, and replaces it
// whole. A new version is fetched into a cache of its own while the old one keeps serving; it takes
// over only when no page of the old one is open any more (the next start), so a page never mixes the
// files of two versions. The build writes VERSION and FILES (web/pwa/stamp.mjs).
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = `huebloom-${VERSION}`;

self.addEventListener("install", (event) => {
  // Every file or none: addAll fails whole when one request fails, and then this version never
  // installs and the old one goes on.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("huebloom-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const name = url.pathname.slice(url.pathname.lastIndexOf("/") + 1) || "huebloom.html";
  if (!FILES.includes(name)) return;
  // Only this version's cache answers: never a file of another version, never the network's newer one.
  event.respondWith(caches.open(CACHE).then(async (cache) => (await cache.match(name)) || fetch(event.request)));
});

self.addEventListener("message", (event) => {
  if (event.data === "version") event.source.postMessage({ version: VERSION });
});
