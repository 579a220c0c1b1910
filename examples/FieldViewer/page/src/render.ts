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

let drawPending: Frame | null = null;

export const drawWaiting = (): boolean => drawPending !== null;

export function drawSoon(frame: Frame): void {
  drawPending = frame;
  drawNow();
}

function drawNow(): void {
  const frame = drawPending;
  drawPending = null;
  if (!frame) return;
  const start = performance.now();
  draw(frame);
  const drawn = performance.now() - start;
  viewer.lastFrame = frame;
  viewer.frames += 1;
  input("frame-number").value = String(viewer.frames);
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
  drawXZ(frame);
  drawXY(frame);
  drawPattern(frame);
  drawChargeOblique(frame);
  drawChargePlane(frame);
  showProbe(frame);
}

// The slider spans Play's loop, labelled with its length in periods; without a loop it spans
// a little beyond t, and says that Play does not wrap.
function showLoop(d: DipoleHeader): void {
  const slider = input("t-slider");
  const t = d.t;
  const loop = d.loop;
  slider.max = String(loop ? loop.span : Math.max(2 * t, 10 * d.period, 1));
  syncSlider();
  $("loop-start").textContent = "0";
  $("loop-end").textContent = loop ? fmt(loop.span) : fmt(Number(slider.max));
  $("loop-label").textContent = loop
    ? `Play loops over 0 – ${fmt(loop.span)}: ${fmt(loop.dipolePeriods)} dipole periods (T = ${fmt(d.period)}), ${fmt(loop.chargePeriods)} of the charge`
    : `Play runs on without a loop: the dipole's and the charge's periods share no small multiple`;
}

function showWarnings(list: string[]): void {
  const box = $("warnings");
  box.replaceChildren(...list.map((w) => { const li = document.createElement("li"); li.textContent = w; return li; }));
  box.hidden = list.length === 0;
}
