// Play, Step and the time: Play advances t by its speed in wall-clock time, a frame at a time.
import { input } from "./dom";
import { trim } from "./format";
import { settings, viewer } from "./state";
import { pushUrl, speed, syncSlider, urlFor } from "./settings";
import { answerTime, busy, request, setDepth } from "./transport";

let playing = false;
let lastTick = 0;
let lastDisplay = 0;
let display = 1000 / 60;     // a running mean of the display frame's interval, in ms
let late = false;

export const isPlaying = (): boolean => playing;

// The loop the server names spans whole periods of the dipole and of the charge, so wrapping
// at its end changes nothing drawn but the fronts, which have left the view by then. Without a
// loop, time runs on.
function loopSpan(): number | null {
  const loop = viewer.lastFrame ? viewer.lastFrame.header.dipole.loop : null;
  return loop ? loop.span : null;
}

function setTime(t: number): void {
  const span = loopSpan();
  if (span !== null && (t >= span || t < 0)) t -= span * Math.floor(t / span);
  t = Math.min(Math.max(t, 0), 1e6);
  settings.t = trim(t);
  input("t").value = settings.t;
  syncSlider();
  request();
}

// One frame of Play: a sixtieth of a second of its speed, or a 48th of the dipole's period.
export function step(direction: number): void {
  setPlaying(false);
  let t = Number(settings.t);
  if (!Number.isFinite(t)) t = 0;
  const s = speed();
  const d = viewer.lastFrame ? viewer.lastFrame.header.dipole : null;
  const dt = s !== null ? s / 60 : d ? d.period / 48 : 0.1;
  setTime(t + direction * dt);
  pushUrl();
}

// Pausing records the time reached in the URL, unless the URL itself is what changed.
export function setPlaying(on: boolean, record = true): void {
  if (on && speed() === null) return;
  const was = playing;
  playing = on;
  input("play").textContent = on ? "Pause" : "Play";
  document.body.dataset.playing = on ? "yes" : "no";
  if (on) {
    lastTick = performance.now();
    lastDisplay = 0;
    requestAnimationFrame(tick);
  } else {
    setDepth(1);
    if (was && record) history.replaceState(null, "", urlFor());
  }
}

// Each display frame asks for the next frame once the last is in, while the views' workers draw
// the last, so the server computes while the page draws. When an answer takes longer than most
// of a display frame, it would miss the next one: then a second request goes out a display frame
// after the first, so that one answer comes in each display frame. Never more than two, and back
// to one once answers are quick again (a margin between the two, so it does not flip to and fro).
function tick(now: number): void {
  if (!playing) return;
  const s = speed();
  if (s === null) { setPlaying(false); return; }
  if (lastDisplay > 0) display = 0.9 * display + 0.1 * Math.min(Math.max(now - lastDisplay, 4), 100);
  lastDisplay = now;
  const answer = answerTime();
  late = late ? answer > 0.5 * display : answer > 0.7 * display;
  setDepth(late ? 2 : 1);
  if (!busy()) advancePlay(now);
  requestAnimationFrame(tick);
}

// Play's next time, by the wall-clock time since the last one (at most a quarter of a second).
function advancePlay(now: number): void {
  const s = speed();
  if (s === null) return;
  const dt = Math.min(Math.max(now - lastTick, 0) / 1000, 0.25);
  lastTick = now;
  let t = Number(settings.t);
  if (!Number.isFinite(t)) t = 0;
  setTime(t + s * dt);
}
