// The painter's worker: the page hands it the canvas once, then each frame's drawing and the
// pictures the module made (painter.js); it answers after each frame how the canvas was
// painted, so that the page's main thread spends no time painting. Once asked, it also ticks
// the page's frames from its own animation frames: one tick at a time, the next only after the
// page handed over the frame it ticked, so that a slow frame skips ticks instead of piling them.
import { startPainting, takeTextSizes } from "./painter.js";

let painter = null;
let waiting = false;
function tick(now) {
  if (!waiting) {
    waiting = true;
    postMessage({ tick: now + performance.timeOrigin });
  }
  requestAnimationFrame(tick);
}
onmessage = ({ data }) => {
  if (data.canvas) painter = startPainting(data.canvas, data.opNames);
  else if (data.picture) painter.addPicture(data.picture, data.w, data.h, data.pixels);
  else if (data.drop) painter.dropPicture(data.drop);
  else if (data.tick) {
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(tick);
    else postMessage({ noTicks: true });
  }
  else if (data.textSizes) postMessage({ textSizes: takeTextSizes() });
  else if (data.frame) {
    painter.paint(data.frame);
    waiting = false;
    postMessage({ painted: { ...painter.stats }, number: data.frame.number });
  }
};
