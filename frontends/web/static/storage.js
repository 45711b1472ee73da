// The player's data folder in the browser's IndexedDB: one record per file, under the file's
// name, holding its bytes exactly as the game wrote them (same names, same formats as on disk).
//
// The module's storage backend (WebStorage.cpp) reads and changes the copy held here at once;
// after every frame, the files that changed in it are committed in ONE IndexedDB transaction
// (their new bytes, or their removal). A transaction lands whole or not at all, also when the
// tab is killed during it, so the files a step of play changes together land together, or the
// state before the frame stays. A commit that fails is tried again with the next frame's.
const dec = new TextDecoder();
const enc = new TextEncoder();

// One tab per data folder: the tab that holds the folder's Web Lock is its only writer, for the
// page's whole life (the browser lets the lock go when the tab closes or dies). Another tab of
// the same folder waits for it and, meanwhile, neither opens nor writes the storage at all, so
// two copies of the game can never interleave their saves.
export function lockName(name = "shutterbid") {
  return "shutterbid-data-folder:" + name;
}

// Resolves true once this page holds the folder; `onWaiting` is called first when another tab
// holds it (the page then waits, and resolves when that tab lets go). Browsers without Web Locks
// resolve at once: they cannot tell tabs apart, and the game runs as it always has.
export function holdDataFolder(name = "shutterbid", onWaiting = () => {}) {
  if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
  return new Promise((resolve, reject) => {
    const hold = () => new Promise(() => {});  // never settles: held until the page goes
    navigator.locks
      .request(lockName(name), { ifAvailable: true }, (lock) => {
        if (!lock) return false;
        resolve(true);
        return hold();
      })
      .then((held) => {
        if (held === true) return;
        onWaiting();
        return navigator.locks.request(lockName(name), () => {
          resolve(true);
          return hold();
        });
      })
      .catch(reject);
  });
}

export class BrowserStorage {
  constructor(db, onError) {
    this.db = db;
    this.files = new Map();
    this.dirty = new Set();
    this.onError = onError;
    this.commits = 0;
    this.pending = 0;
    this.memory = null;
  }

  static open({ name = "shutterbid", onError = console.error } = {}) {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(name, 1);
      request.onupgradeneeded = () => request.result.createObjectStore("files");
      request.onerror = () => reject(request.error);
      request.onsuccess = () => resolve(new BrowserStorage(request.result, onError));
    });
  }

  // Reads every stored file, before the game starts.
  load() {
    return new Promise((resolve, reject) => {
      const tx = this.db.transaction("files", "readonly");
      const store = tx.objectStore("files");
      const keys = store.getAllKeys();
      const values = store.getAll();
      tx.oncomplete = () => {
        keys.result.forEach((name, i) => {
          const v = values.result[i];
          // A record that is not bytes is handed over as the text it shows, so that the game's
          // own checks find it unreadable and keep it aside.
          this.files.set(String(name), v instanceof Uint8Array ? v : enc.encode(String(v)));
        });
        resolve(keys.result.length);
      };
      tx.onerror = () => reject(tx.error);
    });
  }

  // The module's imports ("storage"): names and contents as (pointer, length) in its memory.
  imports() {
    const bytes = () => new Uint8Array(this.memory.buffer);
    const str = (p, n) => dec.decode(bytes().subarray(p, p + n));
    const set = (name, data) => {
      this.files.set(name, data);
      this.dirty.add(name);
      return 1;
    };
    return {
      stat: (p, n) => (this.files.has(str(p, n)) ? 1 : 0),
      size: (p, n) => {
        const f = this.files.get(str(p, n));
        return f ? f.length : -1;
      },
      read: (p, n, to, length) => {
        const f = this.files.get(str(p, n));
        if (!f || f.length !== length) return 0;
        bytes().set(f, to);
        return 1;
      },
      replace: (p, n, data, length) => set(str(p, n), bytes().slice(data, data + length)),
      append: (p, n, data, length) => {
        const name = str(p, n), old = this.files.get(name) || new Uint8Array(0);
        const joined = new Uint8Array(old.length + length);
        joined.set(old);
        joined.set(bytes().subarray(data, data + length), old.length);
        return set(name, joined);
      },
      remove: (p, n) => {
        const name = str(p, n);
        if (this.files.delete(name)) this.dirty.add(name);
        return 1;
      },
      rename: (p, n, q, m) => {
        const from = str(p, n), to = str(q, m), f = this.files.get(from);
        if (!f) return 0;
        this.files.delete(from);
        this.dirty.add(from);
        return set(to, f);
      },
      list_size: () => enc.encode([...this.files.keys()].join("\0")).length,
      list: (to, length) => bytes().set(enc.encode([...this.files.keys()].join("\0")).subarray(0, length), to),
    };
  }

  // Commits what changed since the last commit, as one transaction.
  commit() {
    if (this.dirty.size === 0) return;
    const names = [...this.dirty];
    this.dirty.clear();
    const tx = this.db.transaction("files", "readwrite", { durability: "strict" });
    const store = tx.objectStore("files");
    for (const name of names) {
      const f = this.files.get(name);
      if (f) store.put(f, name);
      else store.delete(name);
    }
    this.pending++;
    tx.oncomplete = () => {
      this.pending--;
      this.commits++;
    };
    tx.onabort = () => {
      this.pending--;
      for (const n of names) this.dirty.add(n);
      this.onError("Saving " + names.join(", ") + " failed: " + (tx.error ? tx.error.message : "aborted"));
    };
  }

  // Resolves once every change so far has landed.
  settled() {
    return new Promise((resolve) => {
      const check = () => (this.pending === 0 && this.dirty.size === 0 ? resolve() : setTimeout(check, 5));
      check();
    });
  }

  text(name) {
    const f = this.files.get(name);
    return f ? dec.decode(f) : null;
  }
}
