// The app's data folder in the browser: SDL names it /libsdl/Huebloom/Huebloom/, and /libsdl is an
// IndexedDB-backed folder here. Before main() runs, the saved files are read back from IndexedDB;
// after every change under it (a write, the rename that ends an atomic write, a removal) one sync to
// IndexedDB follows once the current frame is over. A sync is one IndexedDB transaction, which
// commits whole or not at all: after a crash or a closed tab the browser holds the files as of the
// last finished sync, each one old or new, never torn. A change counts as on disk once the sync that
// follows it has finished (Module.huebloomPersistIdle() answers true again).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = "/libsdl";
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  addRunDependency("huebloom-data");
  FS.syncfs(true, function (err) {
    if (err) console.error("Huebloom: the saved data could not be read from IndexedDB: " + err);
    removeRunDependency("huebloom-data");
  });

  var running = false, again = false, timer = 0;
  Module.huebloomSyncs = 0;
  function persist() {
    timer = 0;
    // IDBFS must not run two syncs at once: a change during a sync gets one more afterwards.
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.error("Huebloom: saving the data folder to IndexedDB failed: " + err);
      else Module.huebloomSyncs++;
      if (again) { again = false; persist(); }
    });
  }
  Module.huebloomPersist = function () { if (!timer) timer = setTimeout(persist, 0); };
  Module.huebloomPersistIdle = function () { return !timer && !running && !again; };
  function touched(path) {
    if (typeof path === "string" && path.indexOf(root + "/") === 0) Module.huebloomPersist();
  }
  // Every change to the file system passes through these FS calls (the C library's rename, unlink,
  // rmdir, mkdir and write end in them), so wrapping them sees each one.
  ["rename", "unlink", "rmdir", "mkdir", "write"].forEach(function (name) {
    var original = FS[name];
    FS[name] = function (first, second) {
      var result = original.apply(this, arguments);
      if (name === "write") touched(first && first.path);
      else { touched(first); touched(second); }
      return result;
    };
  });
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") Module.huebloomPersist();
  });
});
