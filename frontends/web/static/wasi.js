// The WebAssembly system interface the module is built against, for the page: a file system
// held in memory (the content, under /content), the clocks, random bytes and the standard
// streams to the browser's console. Only the calls the module imports are here. (The player's
// data does not live here but in storage.js, through the module's own storage backend.)

const ERR = { SUCCESS: 0, BADF: 8, EXIST: 20, INVAL: 28, ISDIR: 31, NOENT: 44, NOSYS: 52, NOTDIR: 54 };
const FILETYPE = { CHAR: 2, DIR: 3, FILE: 4 };
const ALL_RIGHTS = 0xffffffffffffffffn;
const enc = new TextEncoder();
const dec = new TextDecoder();

function normalise(path) {
  const parts = [];
  for (const p of path.split("/")) {
    if (p === "" || p === ".") continue;
    if (p === "..") parts.pop();
    else parts.push(p);
  }
  return "/" + parts.join("/");
}

export class MemoryFiles {
  constructor() {
    this.nodes = new Map([["/", { dir: true }]]);
  }
  mkdirs(path) {
    let at = "";
    for (const p of normalise(path).split("/").filter(Boolean)) {
      at += "/" + p;
      if (!this.nodes.has(at)) this.nodes.set(at, { dir: true });
    }
  }
  write(path, bytes) {
    path = normalise(path);
    this.mkdirs(path.slice(0, path.lastIndexOf("/")) || "/");
    this.nodes.set(path, { dir: false, data: bytes, size: bytes.length });
  }
  read(path) {
    const n = this.nodes.get(normalise(path));
    return n && !n.dir ? n.data.subarray(0, n.size) : null;
  }
}

export function makeWasi(files, { onStdout = console.log, onStderr = console.warn } = {}) {
  let memory = null;
  const view = () => new DataView(memory.buffer);
  const bytes = () => new Uint8Array(memory.buffer);
  const str = (ptr, len) => dec.decode(bytes().subarray(ptr, ptr + len));
  const fds = new Map([
    [0, { stream: true }],
    [1, { stream: true, out: onStdout, pending: "" }],
    [2, { stream: true, out: onStderr, pending: "" }],
    [3, { path: "/", dir: true, preopen: true }],
  ]);
  let nextFd = 4;

  const resolve = (fd, ptr, len) => {
    const base = fds.get(fd);
    if (!base || !base.dir) return null;
    const rel = str(ptr, len);
    return normalise(rel.startsWith("/") ? rel : base.path + "/" + rel);
  };
  const parentOf = (path) => path.slice(0, path.lastIndexOf("/")) || "/";
  const grow = (node, size) => {
    if (node.data.length >= size) return;
    const bigger = new Uint8Array(Math.max(size, node.data.length * 2, 256));
    bigger.set(node.data.subarray(0, node.size));
    node.data = bigger;
  };
  const filestat = (ptr, node) => {
    const v = view();
    for (let i = 0; i < 64; i += 8) v.setBigUint64(ptr + i, 0n, true);
    v.setUint8(ptr + 16, node.dir ? FILETYPE.DIR : FILETYPE.FILE);
    v.setBigUint64(ptr + 24, 1n, true);
    v.setBigUint64(ptr + 32, BigInt(node.dir ? 0 : node.size), true);
  };

  const wasi = {
    environ_get: () => ERR.SUCCESS,
    environ_sizes_get: (countPtr, sizePtr) => {
      view().setUint32(countPtr, 0, true);
      view().setUint32(sizePtr, 0, true);
      return ERR.SUCCESS;
    },
    args_get: () => ERR.SUCCESS,
    args_sizes_get: (countPtr, sizePtr) => {
      view().setUint32(countPtr, 0, true);
      view().setUint32(sizePtr, 0, true);
      return ERR.SUCCESS;
    },
    clock_time_get: (id, _precision, outPtr) => {
      // 0: the wall clock; the others: the page's monotonic clock.
      const ns = id === 0 ? BigInt(Date.now()) * 1000000n : BigInt(Math.round(performance.now() * 1e6));
      view().setBigUint64(outPtr, ns, true);
      return ERR.SUCCESS;
    },
    random_get: (ptr, len) => {
      for (let at = 0; at < len; at += 65536)
        crypto.getRandomValues(bytes().subarray(ptr + at, ptr + Math.min(len, at + 65536)));
      return ERR.SUCCESS;
    },
    proc_exit: (code) => {
      throw new Error("the module exited with status " + code);
    },
    fd_prestat_get: (fd, ptr) => {
      const f = fds.get(fd);
      if (!f || !f.preopen) return ERR.BADF;
      view().setUint8(ptr, 0);
      view().setUint32(ptr + 4, enc.encode(f.path).length, true);
      return ERR.SUCCESS;
    },
    fd_prestat_dir_name: (fd, ptr, len) => {
      const f = fds.get(fd);
      if (!f || !f.preopen) return ERR.BADF;
      bytes().set(enc.encode(f.path).subarray(0, len), ptr);
      return ERR.SUCCESS;
    },
    fd_fdstat_get: (fd, ptr) => {
      const f = fds.get(fd);
      if (!f) return ERR.BADF;
      const v = view();
      v.setUint8(ptr, f.stream ? FILETYPE.CHAR : f.dir ? FILETYPE.DIR : FILETYPE.FILE);
      v.setUint16(ptr + 2, f.append ? 1 : 0, true);
      v.setBigUint64(ptr + 8, ALL_RIGHTS, true);
      v.setBigUint64(ptr + 16, ALL_RIGHTS, true);
      return ERR.SUCCESS;
    },
    path_open: (dirFd, _dirflags, pathPtr, pathLen, oflags, _rb, _ri, fdflags, outPtr) => {
      const path = resolve(dirFd, pathPtr, pathLen);
      if (!path) return ERR.BADF;
      const CREAT = 1, DIRECTORY = 2, EXCL = 4, TRUNC = 8, APPEND = 1;
      let node = files.nodes.get(path);
      if (node && (oflags & EXCL) && (oflags & CREAT)) return ERR.EXIST;
      if (!node) {
        if (!(oflags & CREAT)) return ERR.NOENT;
        const parent = files.nodes.get(parentOf(path));
        if (!parent) return ERR.NOENT;
        if (!parent.dir) return ERR.NOTDIR;
        node = { dir: false, data: new Uint8Array(0), size: 0 };
        files.nodes.set(path, node);
      }
      if ((oflags & DIRECTORY) && !node.dir) return ERR.NOTDIR;
      if (!node.dir && (oflags & TRUNC)) {
        node.size = 0;
      }
      const fd = nextFd++;
      fds.set(fd, { path, node, dir: node.dir, pos: 0, append: (fdflags & APPEND) !== 0 });
      view().setUint32(outPtr, fd, true);
      return ERR.SUCCESS;
    },
    fd_close: (fd) => {
      const f = fds.get(fd);
      if (!f || f.stream) return f ? ERR.SUCCESS : ERR.BADF;
      fds.delete(fd);
      return ERR.SUCCESS;
    },
    fd_read: (fd, iovs, iovsLen, nreadPtr) => {
      const f = fds.get(fd);
      if (!f) return ERR.BADF;
      if (f.dir) return ERR.ISDIR;
      let total = 0;
      if (!f.stream) {
        const v = view();
        for (let i = 0; i < iovsLen; i++) {
          const buf = v.getUint32(iovs + i * 8, true), len = v.getUint32(iovs + i * 8 + 4, true);
          const n = Math.max(0, Math.min(len, f.node.size - f.pos));
          bytes().set(f.node.data.subarray(f.pos, f.pos + n), buf);
          f.pos += n;
          total += n;
          if (n < len) break;
        }
      }
      view().setUint32(nreadPtr, total, true);
      return ERR.SUCCESS;
    },
    fd_write: (fd, iovs, iovsLen, nwrittenPtr) => {
      const f = fds.get(fd);
      if (!f) return ERR.BADF;
      if (f.dir) return ERR.ISDIR;
      const v = view();
      let total = 0;
      for (let i = 0; i < iovsLen; i++) {
        const buf = v.getUint32(iovs + i * 8, true), len = v.getUint32(iovs + i * 8 + 4, true);
        const chunk = bytes().subarray(buf, buf + len);
        if (f.stream) {
          if (f.out) {
            f.pending += dec.decode(chunk);
            const lines = f.pending.split("\n");
            f.pending = lines.pop();
            for (const line of lines) f.out(line);
          }
        } else {
          if (f.append) f.pos = f.node.size;
          grow(f.node, f.pos + len);
          f.node.data.set(chunk, f.pos);
          f.pos += len;
          f.node.size = Math.max(f.node.size, f.pos);
        }
        total += len;
      }
      view().setUint32(nwrittenPtr, total, true);
      return ERR.SUCCESS;
    },
    fd_seek: (fd, offset, whence, outPtr) => {
      const f = fds.get(fd);
      if (!f || f.stream) return ERR.BADF;
      const base = whence === 0 ? 0 : whence === 1 ? f.pos : f.node.size;
      const pos = base + Number(offset);
      if (pos < 0) return ERR.INVAL;
      f.pos = pos;
      view().setBigUint64(outPtr, BigInt(pos), true);
      return ERR.SUCCESS;
    },
    // Memory is where the files live; what reaches the browser's storage, and when, is storage.js's.
    fd_readdir: () => ERR.NOSYS,
    fd_sync: (fd) => (fds.has(fd) ? ERR.SUCCESS : ERR.BADF),
    fd_datasync: (fd) => (fds.has(fd) ? ERR.SUCCESS : ERR.BADF),
    path_filestat_get: (dirFd, _flags, pathPtr, pathLen, outPtr) => {
      const path = resolve(dirFd, pathPtr, pathLen);
      if (!path) return ERR.BADF;
      const node = files.nodes.get(path);
      if (!node) return ERR.NOENT;
      filestat(outPtr, node);
      return ERR.SUCCESS;
    },
    path_create_directory: (dirFd, pathPtr, pathLen) => {
      const path = resolve(dirFd, pathPtr, pathLen);
      if (!path) return ERR.BADF;
      if (files.nodes.has(path)) return ERR.EXIST;
      if (!files.nodes.get(parentOf(path))) return ERR.NOENT;
      files.nodes.set(path, { dir: true });
      return ERR.SUCCESS;
    },
    path_rename: (fromFd, fromPtr, fromLen, toFd, toPtr, toLen) => {
      const from = resolve(fromFd, fromPtr, fromLen), to = resolve(toFd, toPtr, toLen);
      if (!from || !to) return ERR.BADF;
      const node = files.nodes.get(from);
      if (!node) return ERR.NOENT;
      if (node.dir) return ERR.NOSYS;
      const target = files.nodes.get(to);
      if (target && target.dir) return ERR.ISDIR;
      if (!files.nodes.get(parentOf(to))) return ERR.NOENT;
      files.nodes.delete(from);
      files.nodes.set(to, node);
      for (const f of fds.values()) if (f.node === node) f.path = to;
      return ERR.SUCCESS;
    },
    path_unlink_file: (dirFd, pathPtr, pathLen) => {
      const path = resolve(dirFd, pathPtr, pathLen);
      if (!path) return ERR.BADF;
      const node = files.nodes.get(path);
      if (!node) return ERR.NOENT;
      if (node.dir) return ERR.ISDIR;
      files.nodes.delete(path);
      return ERR.SUCCESS;
    },
  };
  return {
    imports: wasi,
    setMemory: (m) => {
      memory = m;
    },
  };
}
