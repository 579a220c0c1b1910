// A view's canvas: its size, its fresh state per frame, its plots and its text.
import type { Context2D, DrawnText, Plot, PlotPlace, PlotShape } from "../types";
import { COLORS } from "./colours";

export const CANVAS_PX = 640;           // every view's size in CSS pixels

// Where a square plot of a plane lies: (x, y) of the plane to canvas pixels, y up. It holds no
// canvas, so the page can map the pointer onto a plot that a worker drew.
export function plotShape({ extent, left = 64, top = 56, size = 440, centre = [0, 0] }: PlotPlace): PlotShape {
  const scale = size / (2 * extent);
  const [ux, uy] = centre;
  return {
    extent, left, top, size, scale, centre: [ux, uy],
    px: (x) => left + (x - ux + extent) * scale,
    py: (y) => top + (extent - y + uy) * scale,
    toPlane(cx, cy) { return { x: (cx - left) / scale - extent + ux, y: extent - (cy - top) / scale + uy }; },
    inside(cx, cy) { return cx >= left && cx <= left + size && cy >= top && cy <= top + size; },
  };
}

// A plot drawn on a canvas.
export function plot(ctx: Context2D, extent: number, left = 64, top = 56, size = 440, centre: [number, number] = [0, 0]): Plot {
  const shape = plotShape({ extent, left, top, size, centre });
  return {
    ...shape, ctx,
    clip() { ctx.save(); ctx.beginPath(); ctx.rect(left, top, size, size); ctx.clip(); },
    unclip() { ctx.restore(); },
  };
}

// The screen's density, which the page sends with each frame: a worker has no window of its own.
let density = 1;
export function setDensity(d: number): void { density = Math.min(Math.max(d || 1, 1), 3); }
export const canvasDensity = (): number => density;

// Each frame starts from a fresh drawing state, so what is drawn depends on this frame alone.
// The views are laid out in CSS pixels on a canvas of the screen's own density, so that lines
// and text stay sharp on high-density screens. A canvas laid over another is left clear.
export function clear(ctx: Context2D, ground = true): void {
  texts.get(ctx)?.splice(0);
  const size = Math.round(CANVAS_PX * density);
  if (ctx.canvas.width !== size) { ctx.canvas.width = size; ctx.canvas.height = size; }
  ctx.reset();
  ctx.setTransform(size / CANVAS_PX, 0, 0, size / CANVAS_PX, 0, 0);
  if (!ground) return;
  ctx.fillStyle = "#fff";
  ctx.fillRect(0, 0, CANVAS_PX, CANVAS_PX);
}

// The texts on a view's canvas since it was last cleared, each where it stands in CSS pixels:
// what the page's tests read of what a view wrote. Recorded at the context, so that no view can
// write past it.
const texts = new WeakMap<Context2D, DrawnText[]>();

export function recordTexts(ctx: Context2D): void {
  const list: DrawnText[] = [];
  texts.set(ctx, list);
  const fill = ctx.fillText.bind(ctx);
  ctx.fillText = (s: string, x: number, y: number, maxWidth?: number): void => {
    const m = ctx.getTransform(), k = ctx.canvas.width / CANVAS_PX;
    list.push({ text: s, x: (m.a * x + m.c * y + m.e) / k, y: (m.b * x + m.d * y + m.f) / k });
    if (maxWidth === undefined) fill(s, x, y); else fill(s, x, y, maxWidth);
  };
}

export const textsOn = (ctx: Context2D): DrawnText[] => texts.get(ctx) ?? [];

export interface TextStyle {
  size?: number;
  color?: string;
  align?: CanvasTextAlign;
  bold?: boolean;
  baseline?: CanvasTextBaseline;
}

export function text(ctx: Context2D, s: string, x: number, y: number,
  { size = 12, color = "#222", align = "left", bold = false, baseline = "alphabetic" }: TextStyle = {}): void {
  ctx.font = `${bold ? "600 " : ""}${size}px system-ui, sans-serif`;
  ctx.fillStyle = color;
  ctx.textAlign = align;
  ctx.textBaseline = baseline;
  ctx.fillText(s, x, y);
}

export function heading(ctx: Context2D, title: string, subtitle: string): void {
  text(ctx, title, 16, 22, { size: 15, bold: true });
  text(ctx, subtitle, 16, 40, { size: 12, color: COLORS.tick });
}
