// The app's data folder in the browser: SDL names it /libsdl/Huebloom/Huebloom/, and /libsdl is an
// IndexedDB-backed folder here. Before main() runs, the saved files are read back from IndexedDB (the
// populate); after every change under it (a write, the rename that ends an atomic write, a removal)
// one push to IndexedDB follows once the current frame is over, and another at once when the page is
// hidden or goes away. A push is one IndexedDB transaction, which commits whole or not at all: after a
// crash or a closed tab the browser holds the files as of the last finished push, each one old or
// new, never torn. A change counts as on disk once the push that follows it has finished
// (Module.huebloomPersistIdle() answers true again).
//
// Three rules keep stored files from being lost:
// - nothing is pushed before the populate has finished: the populate's own writes pass through the
//   same file-system calls, and a push then would compare a half-loaded tree with IndexedDB;
// - one push at a time (IDBFS cannot run two); a change during a push gets one more push afterwards;
// - a push removes from IndexedDB only what the app itself removed since the populate (an unlink, a
//   rmdir, the old name of a rename): a file the tree lacks for any other reason (a populate that
//   failed half-way) stays stored.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = "/libsdl";
  FS.mkdir(root);
  var mount = FS.mount(IDBFS, {}, root).mount;
  var populated = false, running = false, again = false, timer = 0;
  // What IndexedDB holds, path -> { timestamp }, as of the populate and then of each finished push:
  // a push compares the tree with this instead of reading the stored set again (which takes one
  // round trip per file between frames), so that it starts at once. After a failed push it is read.
  var stored = null, db = null;
  // Paths the app removed that the stored copy may still hold, until a push has removed them too.
  var removed = Object.create(null);
  Module.huebloomSyncs = 0;

  addRunDependency("huebloom-data");
  IDBFS.getRemoteSet(mount, function (err, remote) {
    if (err) return populatedWith(err);
    db = remote.db;
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return populatedWith(err);
      IDBFS.reconcile(remote, local, function (err) { populatedWith(err, err ? null : remote.entries); });
    });
  });
  function populatedWith(err, entries) {
    if (err) console.error("Huebloom: the saved data could not be read from IndexedDB: " + err);
    stored = entries || null;
    populated = true;
    removeRunDependency("huebloom-data");
  }

  // Whether `path` or a folder above it is in `set`.
  function within(set, path) {
    for (var p = path; p.length > root.length; p = p.slice(0, p.lastIndexOf("/")))
      if (p in set) return true;
    return false;
  }

  function persist() {
    clearTimeout(timer);
    timer = 0;
    if (!populated) return;
    if (running) { again = true; return; }
    running = true;
    if (stored && db) return push();
    IDBFS.getRemoteSet(mount, function (err, remote) {
      if (err) return finished(err, null);
      db = remote.db;
      stored = remote.entries;
      push();
    });
  }

  // Compares, writes and commits in one go: no frame can change the tree between what is compared
  // and what is written, and the transaction is committed as soon as its last write is queued.
  function push() {
    var batch = removed, next = Object.create(null), path;
    removed = Object.create(null);
    IDBFS.getLocalSet(mount, function (err, local) {
      if (err) return finished(err, batch);
      var target = Object.create(null);
      for (path in stored) {
        if (path in local.entries || within(batch, path)) target[path] = stored[path];
        else next[path] = stored[path];  // not the app's removal: it stays stored
      }
      for (path in local.entries) next[path] = local.entries[path];
      var transaction = null, open = db.transaction;
      db.transaction = function () { return (transaction = open.apply(db, arguments)); };
      try {
        IDBFS.reconcile(local, { type: "remote", db: db, entries: target }, function (err) {
          if (!err) stored = next;
          finished(err, batch);
        });
      } finally {
        delete db.transaction;
      }
      if (transaction && transaction.commit) transaction.commit();
    });
  }

  function finished(err, batch) {
    running = false;
    if (err) {
      console.error("Huebloom: saving the data folder to IndexedDB failed: " + err);
      stored = null;  // what it holds now is read again
      for (var p in batch) removed[p] = true;  // its removals are still to be done
    } else {
      Module.huebloomSyncs++;
    }
    if (again) { again = false; persist(); }
  }
  Module.huebloomPersist = function () { if (!timer) timer = setTimeout(persist, 0); };
  Module.huebloomPersistIdle = function () { return populated && !timer && !running && !again; };

  function pathOf(target) {
    if (typeof target === "number") target = FS.getStream(target);
    if (target && typeof target === "object") target = target.path || (target.name !== undefined ? FS.getPath(target) : "");
    if (typeof target !== "string") return "";
    return PATH.normalize(target.charAt(0) === "/" ? target : FS.cwd() + "/" + target);
  }
  function touched(target) {
    var path = pathOf(target);
    if (populated && path.indexOf(root + "/") === 0) Module.huebloomPersist();
    return path;
  }
  function gone(target) {
    var path = touched(target);
    if (populated && path.indexOf(root + "/") === 0) removed[path] = true;
  }
  // Every change to the file system passes through these FS calls (the C library's open, rename,
  // unlink, rmdir, mkdir, truncate and write end in them), so wrapping them sees each one.
  var changes = {
    rename: function (from, to) { gone(from); touched(to); },
    unlink: gone, rmdir: gone,
    mkdir: touched, mknod: touched, symlink: function (target, link) { touched(link); },
    write: touched, truncate: touched, ftruncate: touched,
  };
  Object.keys(changes).forEach(function (name) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(this, arguments);
      changes[name].apply(null, arguments);
      return result;
    };
  });
  // A hidden page may be closed, or its process ended, without another frame: push at once.
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") persist();
  });
  window.addEventListener("pagehide", persist);
});
