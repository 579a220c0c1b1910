// Arrows, the ⊗/⊙ markers of a field across the drawing, and the marks along field lines.
import type { Context2D, Plot } from "../types";
import { ArrowBatch } from "./arrowBatch";

export const ARROW_REFERENCE_PX = 30;   // drawn length of the reference amplitude
export const ARROW_MAX_PX = 46;         // no arrow is drawn longer; longer ones are cut and marked
export const VECTOR_PX = 80;            // the charge's vectors at their largest over the period
export const ARROW_MIN_PX = 12;         // no arrow is drawn shorter, so that its head reads

// A field below this fraction of a view's reference amplitude is taken as zero: it gets no arrow
// and no marker, rather than one stretched to ARROW_MIN_PX that shows a direction of rounding.
export const ZERO_FIELD = 1e-3;
export const fieldShows = (magnitude: number, reference: number): boolean => magnitude > ZERO_FIELD * reference;

// One arrow drawn at once (see ArrowBatch.add), with an edge if one is given; returns the drawn length.
export function arrow(ctx: Context2D, x: number, y: number, dx: number, dy: number, color: string,
  width = 1.6, maxLength = Infinity, minLength = 0, edge: string | null = null): number {
  const batch = new ArrowBatch(edge);
  const length = batch.add(x, y, dx, dy, color, width, maxLength, minLength);
  batch.draw(ctx);
  return length;
}

export interface Marker { x: number; y: number; r: number; into: boolean }

// ⊗ (into the page) or ⊙ (out of it) for a field perpendicular to the drawing, all of one colour
// in four canvas calls. A white disk under the sign keeps it readable on either colour of the map.
export function markers(ctx: Context2D, list: readonly Marker[], color: string): void {
  if (list.length === 0) return;
  const disks = new Path2D(), rims = new Path2D(), crosses = new Path2D(), dots = new Path2D();
  for (const { x, y, r, into } of list) {
    disks.moveTo(x + r, y); disks.arc(x, y, r, 0, 2 * Math.PI);
    rims.moveTo(x + r, y); rims.arc(x, y, r, 0, 2 * Math.PI);
    if (into) {
      const d = r * 0.62;
      crosses.moveTo(x - d, y - d); crosses.lineTo(x + d, y + d); crosses.moveTo(x + d, y - d); crosses.lineTo(x - d, y + d);
    } else {
      const s = Math.max(1, r * 0.28);
      dots.moveTo(x + s, y); dots.arc(x, y, s, 0, 2 * Math.PI);
    }
  }
  ctx.fillStyle = "rgba(255,255,255,0.9)";
  ctx.fill(disks);
  ctx.strokeStyle = color; ctx.fillStyle = color; ctx.lineWidth = 1.3;
  ctx.stroke(rims);
  ctx.stroke(crosses);
  ctx.fill(dots);
}

export function marker(ctx: Context2D, x: number, y: number, r: number, into: boolean, color: string): void {
  markers(ctx, [{ x, y, r, into }], color);
}

// Small arrowheads along field lines: x, z, ux, uz per mark (the unit direction of E along the
// line), or at a given canvas point for the legend; one fill for them all.
export function directionMarks(p: Plot, marks: ArrayLike<number> | undefined, color: string, at: [number, number] | null = null): void {
  if (!marks) return;
  const { ctx } = p;
  const heads = new Path2D();
  for (let k = 0; k + 3 < marks.length; k += 4) {
    const x = at ? at[0] : p.px(marks[k]), y = at ? at[1] : p.py(marks[k + 1]);
    const ux = marks[k + 2], uy = at ? marks[k + 3] : -marks[k + 3];
    const h = 6;
    heads.moveTo(x + ux * h, y + uy * h);
    heads.lineTo(x - ux * h - uy * h * 0.6, y - uy * h + ux * h * 0.6);
    heads.lineTo(x - ux * h + uy * h * 0.6, y - uy * h - ux * h * 0.6);
    heads.closePath();
  }
  ctx.fillStyle = color;
  ctx.fill(heads);
}
