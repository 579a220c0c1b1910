// A frame on the page: every view, the loop's slider, the warnings and the figures of its timing.
import type { DipoleHeader, Frame } from "./types";
import { $, input } from "./dom";
import { fmt } from "./format";
import { viewer } from "./state";
import { syncSlider } from "./settings";
import { showProbe } from "./views/probe";
import { drawBusy, show, startViewWorkers } from "./viewWorkers";

// Each frame goes to the views' workers the moment it arrives: they draw it off the page's main
// thread, every view every frame, and only the newest frame waits while they draw the one before.
// Once all have drawn it, the page shows the rest of the frame (the probe's values, the loop, the
// warnings) and counts it.
export const drawWaiting = (): boolean => drawBusy();

export function startDrawing(): void {
  startViewWorkers(drawn);
}

export function drawSoon(frame: Frame): void {
  show(frame);
}

function drawn(frame: Frame, ms: number, start: number): void {
  performance.measure("draw", { start, end: start + ms });
  showLoop(frame.header.dipole);
  showWarnings([...frame.header.dipole.warnings, ...frame.header.charge.warnings]);
  showProbe(frame);
  viewer.lastFrame = frame;
  viewer.frames += 1;
  setText($("frame-number"), String(viewer.frames));
  document.body.dataset.frame = String(viewer.frames);
  const compute = frame.header.computeMs;
  viewer.stats.push({ compute, transfer: Math.max((frame.roundTrip ?? 0) - compute, 0), draw: ms, at: start,
    t: frame.header.dipole.t, moment: frame.header.dipole.moment, chargeZ: frame.header.charge.z });
  if (viewer.stats.length > 20000) viewer.stats.splice(0, 10000);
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
