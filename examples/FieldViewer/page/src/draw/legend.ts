// The colour bars of the legends, with their numbers.
import type { MapScale } from "../types";
import { fmt2 } from "../format";
import { COLORS } from "./colours";
import { text } from "./canvas";
import { mapColor, mapValue } from "./colourMap";

export function colourBar(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, colorAt: (f: number) => string): void {
  for (let i = 0; i < w; i++) {
    ctx.fillStyle = colorAt(i / (w - 1));
    ctx.fillRect(x + i, y, 1, h);
  }
  ctx.strokeStyle = "#999"; ctx.lineWidth = 1; ctx.strokeRect(x, y, w, h);
}

// The map's colour bar with numbers: from −top to top through 0, symmetric-logarithmic.
export function mapBar(ctx: CanvasRenderingContext2D, x: number, y: number, scale: MapScale): void {
  const w = 230, h = 10;
  colourBar(ctx, x, y, w, h, (f) => { const [r, g, b] = mapColor(2 * f - 1); return `rgb(${r},${g},${b})`; });
  for (const f of [-1, -0.5, 0, 0.5, 1]) {
    const px = x + (f + 1) / 2 * (w - 1);
    ctx.strokeStyle = "#555"; ctx.lineWidth = 1; ctx.beginPath(); ctx.moveTo(px, y + h); ctx.lineTo(px, y + h + 3); ctx.stroke();
    text(ctx, fmt2(mapValue(f, scale)), px, y + h + 13, { size: 10, color: COLORS.tick, align: f === -1 ? "left" : f === 1 ? "right" : "center" });
  }
}
