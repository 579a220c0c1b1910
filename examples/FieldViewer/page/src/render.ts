// A frame on the page: every view, the loop's slider, the warnings and the figures of its timing.
import type { DipoleHeader, Frame } from "./types";
import { $, input } from "./dom";
import { fmt } from "./format";
import { viewer } from "./state";
import { syncSlider } from "./settings";
import { drawXZ } from "./views/xzView";
import { drawXY } from "./views/xyView";
import { drawPattern } from "./views/polarView";
import { drawChargeOblique, drawChargePlane } from "./views/chargeView";
import { showProbe } from "./views/probe";

// Frames are drawn in the display's frame (requestAnimationFrame), only the newest one that came
// in since the last: a frame drawn the moment it arrives would hold up the page's event loop,
// and with it the next answer, for as long as the drawing takes, and two frames arriving within
// one display frame would both be drawn though only one is seen.
let drawPending: Frame | null = null;
let drawScheduled = false;

export const drawWaiting = (): boolean => drawPending !== null;

export function drawSoon(frame: Frame): void {
  drawPending = frame;
  if (!drawScheduled) {
    drawScheduled = true;
    requestAnimationFrame(drawNow);
  }
}

function drawNow(): void {
  drawScheduled = false;
  const frame = drawPending;
  drawPending = null;
  if (!frame) return;
  const start = performance.now();
  draw(frame);
  const drawn = performance.now() - start;
  performance.measure("draw", { start, end: start + drawn });
  viewer.lastFrame = frame;
  viewer.frames += 1;
  setText($("frame-number"), String(viewer.frames));
  document.body.dataset.frame = String(viewer.frames);
  const compute = frame.header.computeMs;
  viewer.stats.push({ compute, transfer: Math.max((frame.roundTrip ?? 0) - compute, 0), draw: drawn, at: start,
    t: frame.header.dipole.t, moment: frame.header.dipole.moment, chargeZ: frame.header.charge.z });
  if (viewer.stats.length > 20000) viewer.stats.splice(0, 10000);
}

function draw(frame: Frame): void {
  viewer.arrowsDrawn = [];
  showLoop(frame.header.dipole);
  showWarnings([...frame.header.dipole.warnings, ...frame.header.charge.warnings]);
  timed("xz", drawXZ, frame);
  drawIfSeen("view-xy", "xy", drawXY, frame);
  timed("pattern", drawPattern, frame);
  drawIfSeen("view-charge-oblique", "oblique", drawChargeOblique, frame);
  drawIfSeen("view-charge-plane", "plane", drawChargePlane, frame);
  showProbe(frame);
}

// During Play a view scrolled out of the window is not drawn: Chromium paints a canvas on the
// page's main thread, a few milliseconds each, and that is the frame rate's bound. It is drawn
// again with the frame that comes once it shows, and with the last frame when Play stops. The XZ
// view is always drawn (it is exported and recorded), and the pattern is drawn once.
const outOfSight = new Set<string>();
const behind = new Set<string>();
const sight = new IntersectionObserver((entries) => {
  for (const entry of entries) {
    if (entry.isIntersecting) outOfSight.delete(entry.target.id); else outOfSight.add(entry.target.id);
  }
});
for (const id of ["view-xy", "view-charge-oblique", "view-charge-plane"]) {
  const canvas = document.getElementById(id);
  if (canvas) sight.observe(canvas);
}

function drawIfSeen(id: string, name: string, view: (frame: Frame) => void, frame: Frame): void {
  if (document.body.dataset.playing === "yes" && outOfSight.has(id)) { behind.add(id); return; }
  behind.delete(id);
  timed(name, view, frame);
}

// Play has stopped: the views left out while it ran are drawn with the last frame.
export function drawLeftOut(): void {
  const frame = viewer.lastFrame;
  if (!frame || behind.size === 0) return;
  if (behind.has("view-xy")) timed("xy", drawXY, frame);
  if (behind.has("view-charge-oblique")) timed("oblique", drawChargeOblique, frame);
  if (behind.has("view-charge-plane")) timed("plane", drawChargePlane, frame);
  behind.clear();
}

// Each view's drawing as a mark in the browser's performance timeline (and so in its traces).
function timed(name: string, view: (frame: Frame) => void, frame: Frame): void {
  const start = performance.now();
  view(frame);
  performance.measure(name, { start, end: performance.now() });
}

// Text set only when it changes: each change costs the page a layout, and with it a hit test
// of the pointer, in every display frame of Play.
function setText(element: HTMLElement, text: string): void {
  if (element.textContent !== text) element.textContent = text;
}

// The slider spans Play's loop, labelled with its length in periods; without a loop it spans
// a little beyond t, and says that Play does not wrap.
function showLoop(d: DipoleHeader): void {
  const slider = input("t-slider");
  const t = d.t;
  const loop = d.loop;
  const max = String(loop ? loop.span : Math.max(2 * t, 10 * d.period, 1));
  if (slider.max !== max) slider.max = max;
  syncSlider();
  setText($("loop-start"), "0");
  setText($("loop-end"), loop ? fmt(loop.span) : fmt(Number(slider.max)));
  setText($("loop-label"), loop
    ? `Play loops over 0 – ${fmt(loop.span)}: ${fmt(loop.dipolePeriods)} dipole periods (T = ${fmt(d.period)}), ${fmt(loop.chargePeriods)} of the charge`
    : `Play runs on without a loop: the dipole's and the charge's periods share no small multiple`);
}

let warningsShown = "";
function showWarnings(list: string[]): void {
  const key = JSON.stringify(list);
  if (key === warningsShown) return;
  warningsShown = key;
  const box = $("warnings");
  box.replaceChildren(...list.map((w) => { const li = document.createElement("li"); li.textContent = w; return li; }));
  box.hidden = list.length === 0;
}
