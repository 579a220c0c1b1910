// A view's worker: it holds the view's canvas, handed over by the page, draws each frame the page
// posts into it, off the page's main thread, and tells the page what it drew. Chromium rasterises
// an OffscreenCanvas on the thread that draws it, so the views raster in parallel.
import type { Context2D, DrawnText, Frame, PlotPlace, PlotShape } from "./types";
import { VIEWS, type ViewEntry } from "./views/viewTable";
import { recordTexts, setDensity, textsOn } from "./draw/canvas";
import { recordSvg } from "./draw/svgContext";
import { page, viewer } from "./state";

// What the page posts to a view's worker, and what the worker answers.
export type ToWorker =
  | { kind: "start"; view: string; canvas: OffscreenCanvas }
  | { kind: "draw"; id: number; density: number; probe: { x: number; z: number } | null; frame: Frame }
  | { kind: "read"; ask: number }
  | { kind: "png"; ask: number; under: ImageBitmap[] }
  | { kind: "svg"; ask: number };

export interface DrawnState {
  arrowsDrawn: number[];
  texts: DrawnText[];
  xzArrows?: typeof viewer.xzArrows;
  xzMarkers?: typeof viewer.xzMarkers;
  mapScale?: typeof viewer.mapScale;
  xzPlot?: PlotPlace;
  obliqueCharge?: typeof viewer.obliqueCharge;
  obliquePlot?: PlotPlace;
}

export type FromWorker =
  | { kind: "drawn"; id: number; ms: number; state: DrawnState; error?: string }
  | { kind: "read"; ask: number; bitmap?: ImageBitmap; error?: string }
  | { kind: "png"; ask: number; blob?: Blob; error?: string }
  | { kind: "svg"; ask: number; content?: string; width?: number; height?: number; error?: string };

// A dedicated worker's global scope, in the few members used here (the page's TypeScript library
// is the DOM's, whose postMessage is a window's).
interface WorkerScope {
  onmessage: ((event: MessageEvent<ToWorker>) => void) | null;
  postMessage(message: FromWorker, transfer?: Transferable[]): void;
}

const place = (p: PlotShape | undefined): PlotPlace | undefined =>
  p && { extent: p.extent, left: p.left, top: p.top, size: p.size, centre: p.centre };

// The drawing state a frame is drawn in: the screen's density and the probe it was asked with,
// and no arrows counted yet. Set before each drawing, to the canvas or as SVG.
function drawingStateOf(frame: Extract<ToWorker, { kind: "draw" }>): void {
  viewer.arrowsDrawn = [];
  setDensity(frame.density);
  page.probe = frame.probe;
}

export function startViewWorker(): void {
  const scope = self as unknown as WorkerScope;
  let view: ViewEntry | null = null;
  let canvas: OffscreenCanvas | null = null;
  let ctx: Context2D | null = null;
  // The frame last drawn, kept so that it can be drawn again as SVG.
  let last: Extract<ToWorker, { kind: "draw" }> | null = null;
  scope.onmessage = ({ data }) => {
    if (data.kind === "start") {
      view = VIEWS.find((v) => v.name === data.view) ?? null;
      canvas = data.canvas;
      ctx = canvas.getContext("2d") as Context2D;
      recordTexts(ctx);
    } else if (data.kind === "draw") {
      if (!view || !ctx) return;
      last = data;
      const start = performance.now();
      let error: string | undefined;
      drawingStateOf(data);
      try {
        view.draw(ctx, data.frame);
      } catch (e) {
        error = `the ${view.name} view could not be drawn: ${(e as Error).message}`;
      }
      // In the browser's performance timeline (and so in its traces), under the view's name.
      performance.measure(view.name, { start, end: performance.now() });
      const state: DrawnState = {
        arrowsDrawn: viewer.arrowsDrawn, texts: textsOn(ctx).slice(), xzArrows: viewer.xzArrows, xzMarkers: viewer.xzMarkers, mapScale: viewer.mapScale,
        xzPlot: place(viewer.xzPlot), obliqueCharge: viewer.obliqueCharge, obliquePlot: place(viewer.obliquePlot),
      };
      // Answered in a task of its own, after the one that drew: the canvas is rasterised and
      // handed to the compositor when that task ends, so the time taken includes it.
      const id = data.id;
      setTimeout(() => scope.postMessage({ kind: "drawn", id, ms: performance.now() - start, state, error }), 0);
    } else if (data.kind === "svg") {
      const { ask } = data;
      const failed = (e: Error) => scope.postMessage({ kind: "svg", ask, error: e.message });
      if (!view || !last) { failed(new Error("no frame has been drawn yet")); return; }
      const shown = view, frame = last;
      try {
        drawingStateOf(frame);
        // Ids of its own, so that the layers of a view join into one document.
        const svg = recordSvg(canvas ? canvas.width : 0, canvas ? canvas.height : 0, `${shown.name}-`, (c) => shown.draw(c, frame.frame));
        const { width, height } = svg.canvas;
        svg.content().then((content) => scope.postMessage({ kind: "svg", ask, content, width, height }), failed);
      } catch (e) {
        failed(new Error(`the ${shown.name} view could not be drawn as SVG: ${(e as Error).message}`));
      }
    } else if (canvas) {
      const { ask, kind } = data;
      const failed = (e: Error) => scope.postMessage({ kind, ask, error: e.message });
      if (kind === "read") {
        createImageBitmap(canvas).then((bitmap) => scope.postMessage({ kind, ask, bitmap }, [bitmap]), failed);
      } else {
        // The layers under the view first, then the view, in one picture.
        const picture = new OffscreenCanvas(canvas.width, canvas.height);
        const pc = picture.getContext("2d") as Context2D;
        for (const layer of data.under) { pc.drawImage(layer, 0, 0); layer.close(); }
        pc.drawImage(canvas, 0, 0);
        picture.convertToBlob({ type: "image/png" }).then((blob) => scope.postMessage({ kind, ask, blob }), failed);
      }
    }
  };
}
