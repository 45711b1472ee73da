// The player's data folder (/data) kept in the browser's IndexedDB, one record per file under
// its path, holding the file's bytes as the game wrote them (same names, same formats).
//
// The game writes its files into memory (wasi.js); after every frame, the files of /data that
// changed in it are committed in ONE IndexedDB transaction: their new bytes, or their removal.
// A transaction lands whole or not at all, also when the tab is killed during it, so the files
// a step of play changes together (money and an item, an item and a slot) change together in
// storage too, and a temporary file renamed over its target within the frame never reaches
// storage at all. A commit that fails is tried again with the next frame's.
export class BrowserStorage {
  constructor(db, files, onError) {
    this.db = db;
    this.files = files;
    this.dirty = new Set();
    this.onError = onError;
    this.commits = 0;
    this.pending = 0;
  }

  static open(files, { name = "shutterbid", onError = console.error } = {}) {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(name, 1);
      request.onupgradeneeded = () => request.result.createObjectStore("files");
      request.onerror = () => reject(request.error);
      request.onsuccess = () => resolve(new BrowserStorage(request.result, files, onError));
    });
  }

  // Lays the stored files into memory, before the game starts.
  load() {
    return new Promise((resolve, reject) => {
      const tx = this.db.transaction("files", "readonly");
      const store = tx.objectStore("files");
      const keys = store.getAllKeys();
      const values = store.getAll();
      tx.oncomplete = () => {
        keys.result.forEach((path, i) => {
          const v = values.result[i];
          // A record that is not bytes is laid out as the text it holds, so that the game's
          // own check finds it unreadable and keeps it aside.
          const bytes = v instanceof Uint8Array ? v : new TextEncoder().encode(String(v));
          this.files.write(path, bytes);
        });
        resolve(keys.result.length);
      };
      tx.onerror = () => reject(tx.error);
    });
  }

  changed(path) {
    if (path.startsWith("/data/")) this.dirty.add(path);
  }

  // Commits what changed since the last commit, as one transaction.
  commit() {
    if (this.dirty.size === 0) return;
    const paths = [...this.dirty];
    this.dirty.clear();
    const tx = this.db.transaction("files", "readwrite", { durability: "strict" });
    const store = tx.objectStore("files");
    for (const path of paths) {
      const node = this.files.nodes.get(path);
      if (node && !node.dir) store.put(node.data.slice(0, node.size), path);
      else store.delete(path);
    }
    this.pending++;
    tx.oncomplete = () => {
      this.pending--;
      this.commits++;
    };
    const failed = () => {
      this.pending--;
      for (const p of paths) this.dirty.add(p);
      this.onError("Saving " + paths.join(", ") + " failed: " + (tx.error ? tx.error.message : "aborted"));
    };
    tx.onabort = failed;
  }

  // Resolves once every commit begun so far has landed.
  settled() {
    return new Promise((resolve) => {
      const check = () => (this.pending === 0 && this.dirty.size === 0 ? resolve() : setTimeout(check, 5));
      check();
    });
  }
}
