// The page on a phone. Controls stay big enough for a finger: on a touch screen the module's
// hit areas are grown to at least 44 CSS pixels (the usual floor for a fingertip) at the page's
// scale from the start, set again whenever the scale changes (each finger's press sets it too,
// and a mouse's press turns it off: shutterbid.js). The first tap on a touch screen asks for
// full screen (where the browser allows it; an installed app already has the screen) and,
// there, for landscape. Held upright, the page asks to turn the phone (index.html's style, in
// the bars above and below the game, which it does not cover).
const kFingerCssPx = 44;
const game = window.shutterbid;

let appliedScale = 0;
function applyHitSize() {
  const m = game && game.module();
  const scale = game ? game.scale() : 0;
  if (!m || !(scale > 0) || scale === appliedScale) return;
  appliedScale = scale;
  if (typeof m.sb_min_target_size === "function") m.sb_min_target_size(kFingerCssPx / scale);
}
const touchScreen = () => matchMedia("(pointer: coarse)").matches;
if (game && touchScreen()) {
  const wait = setInterval(() => {
    if (!game.started()) return;
    clearInterval(wait);
    applyHitSize();
  }, 100);
  window.addEventListener("resize", () => requestAnimationFrame(applyHitSize));
}

const installed = () => matchMedia("(display-mode: standalone), (display-mode: fullscreen)").matches;
const canvas = document.getElementById("game");
let asked = false;
if (canvas) {
  canvas.addEventListener("pointerdown", (e) => {
    if (asked || e.pointerType !== "touch" || !touchScreen() || installed() || document.fullscreenElement) return;
    asked = true;
    const page = document.documentElement;
    if (!document.fullscreenEnabled || !page.requestFullscreen) return;
    page.requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock("landscape") : null)
      .catch(() => {});  // refused (no gesture left, a browser that never allows it): the page stays as it is
  }, { passive: true });
}
