// Polylines of the XZ plane: the surface trace, the field lines and the pattern.
import type { NumArray, Plot } from "../types";
import { COLORS } from "./colours";

export interface LineStyle { color?: string; width?: number; dash?: number[] }

// Each line a flat array x0, z0, x1, z1, …. Points closer than half a pixel to the last drawn
// one are skipped.
export function drawPolylinesXZ(p: Plot, polylines: ArrayLike<number>[], { color = COLORS.surface, width = 1.5, dash = [] }: LineStyle = {}): void {
  const { ctx } = p;
  ctx.strokeStyle = color; ctx.lineWidth = width; ctx.setLineDash(dash);
  ctx.beginPath();
  for (const line of polylines) {
    let lx = NaN, ly = NaN;
    for (let i = 0; i + 1 < line.length; i += 2) {
      const x = p.px(line[i]), y = p.py(line[i + 1]);
      if (i === 0) { ctx.moveTo(x, y); lx = x; ly = y; continue; }
      if (Math.abs(x - lx) + Math.abs(y - ly) < 0.5 && i + 3 < line.length) continue;
      ctx.lineTo(x, y); lx = x; ly = y;
    }
  }
  ctx.stroke();
  ctx.setLineDash([]);
}

// The field lines a frame carries as one flat array of points and the starts of its lines, as
// one view per line for drawPolylinesXZ.
export function polylines(points: NumArray | undefined, starts: NumArray | undefined): NumArray[] {
  const lines: NumArray[] = [];
  if (!points || !starts) return lines;
  for (let k = 0; k + 1 < starts.length; k++) lines.push(points.subarray(2 * starts[k], 2 * starts[k + 1]));
  return lines;
}
