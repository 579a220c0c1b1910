// The colour bars of the legends, with their numbers.
import type { Context2D, MapScale } from "../types";
import { fmt2 } from "../format";
import { COLORS } from "./colours";
import { text } from "./canvas";
import { mapColor, mapValue } from "./colourMap";

// A bar's strip of colours is the same in every frame: painted once per size and screen density
// into a canvas of its own and copied, rather than as a rectangle per pixel column each frame.
const strips = new Map<(f: number) => string, { key: string; canvas: OffscreenCanvas }>();

function strip(colorAt: (f: number) => string, w: number, h: number, density: number): OffscreenCanvas {
  const key = `${w} ${h} ${density}`;
  const cached = strips.get(colorAt);
  if (cached && cached.key === key) return cached.canvas;
  const canvas = new OffscreenCanvas(Math.ceil(w * density), Math.ceil(h * density));
  const ctx = canvas.getContext("2d") as Context2D;
  ctx.setTransform(density, 0, 0, density, 0, 0);
  for (let i = 0; i < w; i++) {
    ctx.fillStyle = colorAt(i / (w - 1));
    ctx.fillRect(i, 0, 1, h);
  }
  strips.set(colorAt, { key, canvas });
  return canvas;
}

export function colourBar(ctx: Context2D, x: number, y: number, w: number, h: number, colorAt: (f: number) => string): void {
  const density = ctx.getTransform().a;
  const image = strip(colorAt, w, h, density);
  ctx.drawImage(image, x, y, image.width / density, image.height / density);
  ctx.strokeStyle = "#999"; ctx.lineWidth = 1; ctx.strokeRect(x, y, w, h);
}

const mapBarColor = (f: number): string => { const [r, g, b] = mapColor(2 * f - 1); return `rgb(${r},${g},${b})`; };

// The map's colour bar with numbers: from −top to top through 0, symmetric-logarithmic.
export function mapBar(ctx: Context2D, x: number, y: number, scale: MapScale): void {
  const w = 230, h = 10;
  colourBar(ctx, x, y, w, h, mapBarColor);
  const ticks = new Path2D();
  for (const f of [-1, -0.5, 0, 0.5, 1]) {
    const px = x + (f + 1) / 2 * (w - 1);
    ticks.moveTo(px, y + h); ticks.lineTo(px, y + h + 3);
  }
  ctx.strokeStyle = "#555"; ctx.lineWidth = 1; ctx.stroke(ticks);
  for (const f of [-1, -0.5, 0, 0.5, 1]) {
    const px = x + (f + 1) / 2 * (w - 1);
    text(ctx, fmt2(mapValue(f, scale)), px, y + h + 13, { size: 10, color: COLORS.tick, align: f === -1 ? "left" : f === 1 ? "right" : "center" });
  }
}
