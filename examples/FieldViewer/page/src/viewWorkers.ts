// The page's side of the views' workers: each view's canvas is handed to a worker of its own,
// which draws every frame into it. A frame goes to all of them at once, each with only the
// arrays it reads (copied once, then moved, not cloned); the next frame waits until all have
// drawn, and only the newest waits, so nothing piles up behind a slow view.
import type { Frame, FrameArrays, NumArray } from "./types";
import type { DrawnState, FromWorker, ToWorker } from "./viewWorker";
import { $ } from "./dom";
import { page, viewer } from "./state";
import { VIEWS } from "./views/viewTable";
import { plotShape } from "./draw/canvas";
import { svgDocument } from "./draw/svgContext";

interface Drawer {
  worker: Worker;
  canvas: string;
  under?: string;
  state: DrawnState | null;
}

interface Drawing { frame: Frame; id: number; start: number; left: number }

const drawers: Drawer[] = [];
let drawing: Drawing | null = null;
let waiting: Frame | null = null;
let drawId = 0;
let onDrawn: (frame: Frame, ms: number, at: number) => void = () => {};

// Answers to the page's questions to a worker (a view's pixels, its PNG), by their number.
const asked = new Map<number, (answer: FromWorker) => void>();
let askId = 0;

export const drawBusy = (): boolean => drawing !== null || waiting !== null;

export function startViewWorkers(drawn: (frame: Frame, ms: number, at: number) => void): void {
  onDrawn = drawn;
  // The page's own script, in its worker role (main.ts).
  const script = (document.querySelector("script[type=module]") as HTMLScriptElement).src;
  for (const view of VIEWS) {
    const worker = new Worker(script, { type: "module", name: view.name });
    const drawer: Drawer = { worker, canvas: view.canvas, under: view.under, state: null };
    const offscreen = $<HTMLCanvasElement>(view.canvas).transferControlToOffscreen();
    post(drawer, { kind: "start", view: view.name, canvas: offscreen }, [offscreen]);
    worker.onmessage = (event: MessageEvent<FromWorker>) => answer(drawer, event.data);
    worker.onerror = (event) => console.error(`the ${view.name} view's worker failed: ${event.message}`);
    drawers.push(drawer);
  }
  viewer.copyOf = copyOf;
}

function post(drawer: Drawer, message: ToWorker, transfer: Transferable[] = []): void {
  drawer.worker.postMessage(message, transfer);
}

// Drawn now if the workers are free, else once they are, unless a newer frame comes first.
export function show(frame: Frame): void {
  if (drawing) { waiting = frame; return; }
  drawing = { frame, id: ++drawId, start: performance.now(), left: drawers.length };
  const density = window.devicePixelRatio;
  VIEWS.forEach((view, k) => {
    const arrays: Partial<Record<keyof FrameArrays, NumArray>> = {};
    const moved: Transferable[] = [];
    for (const name of view.arrays) {
      const array = frame.arrays[name];
      if (!array) continue;
      const copy = array.slice();
      arrays[name] = copy;
      moved.push(copy.buffer);
    }
    post(drawers[k], { kind: "draw", id: drawing!.id, density, probe: page.probe,
      frame: { header: frame.header, arrays: arrays as FrameArrays } }, moved);
  });
}

function answer(drawer: Drawer, message: FromWorker): void {
  if (message.kind !== "drawn") {
    const reply = asked.get(message.ask);
    asked.delete(message.ask);
    if (reply) reply(message);
    return;
  }
  if (message.error) console.error(message.error);
  drawer.state = message.state;
  if (!drawing || message.id !== drawing.id || --drawing.left > 0) return;
  const done = drawing;
  drawing = null;
  publish();
  onDrawn(done.frame, performance.now() - done.start, done.start);
  for (const film of films) film();
  if (waiting) {
    const next = waiting;
    waiting = null;
    show(next);
  }
}

// What the workers drew, on window.viewer as the page drew it before: the arrows of every view
// in their order, the texts on each canvas, the XZ view's arrows, markers, map scale and plot,
// the oblique view's plot.
function publish(): void {
  viewer.arrowsDrawn = drawers.flatMap((d) => d.state ? d.state.arrowsDrawn : []);
  viewer.textsDrawn = Object.fromEntries(drawers.map((d) => [d.canvas, d.state ? d.state.texts : []]));
  for (const { state } of drawers) {
    if (!state) continue;
    if (state.mapScale) viewer.mapScale = state.mapScale;
    if (state.xzPlot) {
      viewer.xzPlot = plotShape(state.xzPlot);
      viewer.xzArrows = state.xzArrows;
      viewer.xzMarkers = state.xzMarkers;
    }
    if (state.obliquePlot) {
      viewer.obliquePlot = plotShape(state.obliquePlot);
      viewer.obliqueCharge = state.obliqueCharge;
    }
  }
}

function drawerOf(canvas: string): Drawer {
  const drawer = drawers.find((d) => d.canvas === canvas);
  if (!drawer) throw new Error(`no view draws the canvas ${canvas}`);
  return drawer;
}

function ask(drawer: Drawer, message: { kind: "read" } | { kind: "svg" } | { kind: "png"; under: ImageBitmap[] }): Promise<FromWorker> {
  return new Promise((resolve, reject) => {
    const id = ++askId;
    asked.set(id, (reply) => ("error" in reply && reply.error ? reject(new Error(reply.error)) : resolve(reply)));
    post(drawer, { ...message, ask: id }, message.kind === "png" ? message.under : []);
  });
}

// The drawers of a canvas' layers (unless alone) and, with withOwn, of the canvas, bottom first.
function layersOf(canvas: string, withOwn = true, alone = false): Drawer[] {
  const layers = alone ? [] : drawers.filter((d) => d.under === canvas);
  if (withOwn) layers.push(drawerOf(canvas));
  return layers;
}

// A canvas' pixels, and those of the layers under it (unless alone), bottom first.
async function bitmaps(canvas: string, withOwn = true, alone = false): Promise<ImageBitmap[]> {
  const layers = layersOf(canvas, withOwn, alone);
  const replies = await Promise.all(layers.map((d) => ask(d, { kind: "read" })));
  return replies.map((reply) => {
    if (reply.kind !== "read" || !reply.bitmap) throw new Error(`no pixels of ${canvas}`);
    return reply.bitmap;
  });
}

// The view as a person sees it (its layers and itself) drawn into a canvas of the page's, or
// only its own canvas, clear where it drew nothing.
async function paintInto(target: HTMLCanvasElement, canvas: string, alone = false): Promise<void> {
  const layers = await bitmaps(canvas, true, alone);
  if (target.width !== layers[0].width) { target.width = layers[0].width; target.height = layers[0].height; }
  const ctx = target.getContext("2d", { willReadFrequently: true }) as CanvasRenderingContext2D;
  for (const layer of layers) { ctx.drawImage(layer, 0, 0); layer.close(); }
}

// A copy of a view's pixels in a canvas of the page's, ready to be read.
async function copyOf(canvas: string, alone = false): Promise<HTMLCanvasElement> {
  const copy = document.createElement("canvas");
  await paintInto(copy, canvas, alone);
  return copy;
}

// A view as a PNG file, encoded by its worker, over the layers under it.
export async function viewPng(canvas: string): Promise<Blob> {
  const reply = await ask(drawerOf(canvas), { kind: "png", under: await bitmaps(canvas, false) });
  if (reply.kind !== "png" || !reply.blob) throw new Error(`no PNG of ${canvas}`);
  return reply.blob;
}

// A view as an SVG document: each of its layers, and the view, drawn again by its worker into a
// recording context, bottom first.
export async function viewSvg(canvas: string): Promise<string> {
  const replies = await Promise.all(layersOf(canvas).map((d) => ask(d, { kind: "svg" })));
  const parts = replies.map((reply) => {
    if (reply.kind !== "svg" || reply.content === undefined || !reply.width || !reply.height) throw new Error(`no SVG of ${canvas}`);
    return reply;
  });
  return svgDocument(parts[0].width!, parts[0].height!, parts.map((p) => p.content!));
}

// A canvas of the page's that follows a view, frame by frame, while it is filmed: a canvas drawn
// by a worker is filmed without the layers under it.
const films = new Set<() => void>();
export async function film(canvas: string): Promise<{ canvas: HTMLCanvasElement; stop: () => void }> {
  const target = document.createElement("canvas");
  // Chromium films a canvas as it is painted: one out of the document never is.
  target.className = "film";
  document.body.append(target);
  await paintInto(target, canvas);
  let busy = false;
  const follow = () => {
    if (busy) return;
    busy = true;
    paintInto(target, canvas).catch((e: Error) => console.error(`the film missed a frame: ${e.message}`)).finally(() => { busy = false; });
  };
  films.add(follow);
  return { canvas: target, stop: () => { films.delete(follow); target.remove(); } };
}
