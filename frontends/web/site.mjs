// Finishes the laid-out site for serving (tools/web.sh, after the files are in place):
//   node frontends/web/site.mjs SITE
// 1. sw.js, the service worker (Workbox's generateSW): it precaches every file of the site under
//    its revision, so that after one visit the game loads and plays with no network, and answers
//    from that cache first. A new build changes the revisions, hence sw.js: the browser installs
//    the new worker on the next visit's check, which takes over at once (skipWaiting,
//    clientsClaim); the page waits for that check before it loads the game (offline.js).
// 2. NAME.br and NAME.gz beside every file that shrinks by it, for a server that sends the
//    precompressed copy the browser accepts (tools/serve.py).
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const require = createRequire(path.join(root, "tests/web/package.json"));
const { generateSW } = require("workbox-build");

const site = process.argv[2];
if (!site || !fs.statSync(site, { throwIfNoEntry: false })?.isDirectory()) {
  console.error("usage: node frontends/web/site.mjs SITE");
  process.exit(2);
}

const compressed = /\.(br|gz)$/;
for (const name of fs.readdirSync(site, { recursive: true })) {
  if (compressed.test(name)) fs.rmSync(path.join(site, name));
}

const { count, size, warnings } = await generateSW({
  globDirectory: site,
  globPatterns: ["**/*.{html,js,mjs,wasm,json,webmanifest,png}"],
  globIgnores: ["sw.js"],
  swDest: path.join(site, "sw.js"),
  mode: "production",
  sourcemap: false,
  inlineWorkboxRuntime: true,
  skipWaiting: true,
  clientsClaim: true,
  cleanupOutdatedCaches: true,
  // The module is the largest file (about 2 MB before compression).
  maximumFileSizeToCacheInBytes: 16 << 20,
  // The page's own parameters (?seed, ?start, ?steps) name no other file.
  ignoreURLParametersMatching: [/.*/],
  directoryIndex: "index.html",
  navigateFallback: "index.html",
});
for (const w of warnings) console.warn("site.mjs: " + w);

let raw = 0, sent = 0;
for (const name of fs.readdirSync(site, { recursive: true })) {
  const file = path.join(site, name);
  if (compressed.test(name) || !fs.statSync(file).isFile()) continue;
  const data = fs.readFileSync(file);
  raw += data.length;
  let smallest = data.length;
  const br = zlib.brotliCompressSync(data, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
    },
  });
  const gz = zlib.gzipSync(data, { level: 9 });
  if (br.length < data.length) fs.writeFileSync(file + ".br", br), (smallest = Math.min(smallest, br.length));
  if (gz.length < data.length) fs.writeFileSync(file + ".gz", gz), (smallest = Math.min(smallest, gz.length));
  sent += smallest;
}
console.error(
  `site.mjs: ${count} files precached (${(size / 1e6).toFixed(2)} MB); ` +
    `${(raw / 1e6).toFixed(2)} MB, ${(sent / 1e6).toFixed(2)} MB as sent with Brotli`,
);
