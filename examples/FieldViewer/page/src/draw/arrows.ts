// Arrows, the ⊗/⊙ markers of a field across the drawing, and the marks along field lines.
import type { Plot } from "../types";
import { viewer } from "../state";

export const ARROW_REFERENCE_PX = 30;   // drawn length of the reference amplitude
export const ARROW_MAX_PX = 46;         // no arrow is drawn longer; longer ones are cut and marked
export const VECTOR_PX = 80;            // the charge's vectors at their largest over the period
export const ARROW_MIN_PX = 12;         // no arrow is drawn shorter, so that its head reads

// An arrow from (x, y) along (dx, dy) pixels, cut to maxLength; a cut arrow gets a bar across its tail.
// A field arrow shorter than ARROW_MIN_PX is drawn at that length (minLength), so that its
// direction reads; its head is in proportion to the drawn length. Returns the drawn length.
export function arrow(ctx: CanvasRenderingContext2D, x: number, y: number, dx: number, dy: number, color: string,
  width = 1.6, maxLength = Infinity, minLength = 0): number {
  let length = Math.hypot(dx, dy);
  if (!(length > 0)) return 0;
  if (length < minLength) { dx *= minLength / length; dy *= minLength / length; length = minLength; }
  if (!(length > 0.5)) return 0;
  let cut = false;
  if (length > maxLength) {
    dx *= maxLength / length; dy *= maxLength / length; length = maxLength; cut = true;
  }
  const ux = dx / length, uy = dy / length;
  const head = Math.min(Math.max(0.3 * length, 4.5), 10, 0.6 * length);
  ctx.strokeStyle = color; ctx.fillStyle = color; ctx.lineWidth = width;
  ctx.beginPath();
  ctx.moveTo(x, y); ctx.lineTo(x + dx - ux * head * 0.8, y + dy - uy * head * 0.8);
  if (cut) { ctx.moveTo(x - uy * 4, y + ux * 4); ctx.lineTo(x + uy * 4, y - ux * 4); }
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(x + dx, y + dy);
  ctx.lineTo(x + dx - ux * head - uy * head * 0.45, y + dy - uy * head + ux * head * 0.45);
  ctx.lineTo(x + dx - ux * head + uy * head * 0.45, y + dy - uy * head - ux * head * 0.45);
  ctx.closePath();
  ctx.fill();
  viewer.arrowsDrawn.push(length);
  return length;
}

// ⊗ (into the page) or ⊙ (out of it) for a field perpendicular to the drawing.
// A white disk under the sign keeps it readable on either colour of the map.
export function marker(ctx: CanvasRenderingContext2D, x: number, y: number, r: number, into: boolean, color: string): void {
  ctx.fillStyle = "rgba(255,255,255,0.9)";
  ctx.beginPath(); ctx.arc(x, y, r, 0, 2 * Math.PI); ctx.fill();
  ctx.strokeStyle = color; ctx.fillStyle = color; ctx.lineWidth = 1.3;
  ctx.beginPath(); ctx.arc(x, y, r, 0, 2 * Math.PI); ctx.stroke();
  if (into) {
    const d = r * 0.62;
    ctx.beginPath(); ctx.moveTo(x - d, y - d); ctx.lineTo(x + d, y + d); ctx.moveTo(x + d, y - d); ctx.lineTo(x - d, y + d); ctx.stroke();
  } else {
    ctx.beginPath(); ctx.arc(x, y, Math.max(1, r * 0.28), 0, 2 * Math.PI); ctx.fill();
  }
}

// Small arrowheads along field lines: x, z, ux, uz per mark (the unit direction of E along the
// line), or at a given canvas point for the legend.
export function directionMarks(p: Plot, marks: ArrayLike<number> | undefined, color: string, at: [number, number] | null = null): void {
  if (!marks) return;
  const { ctx } = p;
  ctx.fillStyle = color;
  for (let k = 0; k + 3 < marks.length; k += 4) {
    const x = at ? at[0] : p.px(marks[k]), y = at ? at[1] : p.py(marks[k + 1]);
    const ux = marks[k + 2], uy = at ? marks[k + 3] : -marks[k + 3];
    const h = 6;
    ctx.beginPath();
    ctx.moveTo(x + ux * h, y + uy * h);
    ctx.lineTo(x - ux * h - uy * h * 0.6, y - uy * h + ux * h * 0.6);
    ctx.lineTo(x - ux * h + uy * h * 0.6, y - uy * h - ux * h * 0.6);
    ctx.closePath();
    ctx.fill();
  }
}
