// The site's service worker (sw.js, made by Workbox at build time) keeps every file of the site,
// so that after one visit the game loads and plays with no network. The page waits for it before
// it fetches the module and the content: on a first visit the worker's precache is then the only
// download of them (the page reads them from it), and on a later visit a new build that the
// check finds takes over before the game loads, so the visit plays the new build. Without
// service workers (an insecure origin, a browser without them) or when the worker cannot be had
// in time, the page loads the files itself.
const kWaitMs = 8000;

function within(ms, promise) {
  return Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(null), ms))]);
}

function controlled() {
  if (navigator.serviceWorker.controller) return Promise.resolve(true);
  return new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", () => resolve(true), { once: true }));
}

// Resolves when the page may load the game: the worker in charge, or given up on.
export async function siteCached() {
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return "none";
  try {
    const registration = await within(kWaitMs, navigator.serviceWorker.register("sw.js"));
    if (!registration) return "timed out";
    // A worker already in charge: ask once whether a new build is out (an offline page is told
    // at once that it cannot be asked), and wait for it to take over if so.
    if (navigator.serviceWorker.controller) {
      await within(3000, registration.update().catch(() => null));
      if (!registration.installing && !registration.waiting) return "cached";
      const before = navigator.serviceWorker.controller;
      const changed = await within(kWaitMs, new Promise((resolve) => {
        if (navigator.serviceWorker.controller !== before) return resolve(true);
        navigator.serviceWorker.addEventListener("controllerchange", () => resolve(true), { once: true });
      }));
      if (!changed) return "cached";
      location.reload();
      return new Promise(() => {});  // the page goes
    }
    return (await within(kWaitMs, controlled())) ? "installed" : "timed out";
  } catch (e) {
    console.warn("The site cannot be kept for offline play: " + e.message);
    return "failed";
  }
}
