// Arrows gathered per colour and width and drawn with one stroke of their shafts and one fill of
// their heads: a view draws hundreds of arrows a frame, two canvas calls each when drawn one by one.
import type { Context2D } from "../types";
import { viewer } from "../state";

export const EDGE_PX = 1.2;

interface Pen { color: string; width: number; shafts: Path2D; heads: Path2D }

export class ArrowBatch {
  private readonly pens = new Map<string, Pen>();

  // With an edge colour, every arrow is drawn over a band of it EDGE_PX wide on either side, so
  // that it reads on a map whatever the map's colour, even one close to the arrow's own.
  constructor(private readonly edge: string | null = null) {}

  // An arrow from (x, y) along (dx, dy) pixels, cut to maxLength; a cut arrow gets a bar across its
  // tail. A field arrow shorter than minLength is drawn at that length, so that its direction
  // reads; its head is in proportion to the drawn length. Returns the drawn length.
  add(x: number, y: number, dx: number, dy: number, color: string, width = 1.6, maxLength = Infinity, minLength = 0): number {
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
    const key = `${color} ${width}`;
    let pen = this.pens.get(key);
    if (!pen) { pen = { color, width, shafts: new Path2D(), heads: new Path2D() }; this.pens.set(key, pen); }
    const { shafts, heads } = pen;
    shafts.moveTo(x, y); shafts.lineTo(x + dx - ux * head * 0.8, y + dy - uy * head * 0.8);
    if (cut) { shafts.moveTo(x - uy * 4, y + ux * 4); shafts.lineTo(x + uy * 4, y - ux * 4); }
    heads.moveTo(x + dx, y + dy);
    heads.lineTo(x + dx - ux * head - uy * head * 0.45, y + dy - uy * head + ux * head * 0.45);
    heads.lineTo(x + dx - ux * head + uy * head * 0.45, y + dy - uy * head - ux * head * 0.45);
    heads.closePath();
    viewer.arrowsDrawn.push(length);
    return length;
  }

  // Draws every arrow added, in the order their colours first came, and empties the batch. The
  // edges go first, all of them, so that no arrow's edge covers another arrow.
  draw(ctx: Context2D): void {
    if (this.edge) {
      ctx.save();
      // A head's edge is its outline stroked twice EDGE_PX wide: the head's fill covers the inner half.
      ctx.strokeStyle = this.edge; ctx.lineJoin = "round"; ctx.lineCap = "round";
      for (const { width, shafts, heads } of this.pens.values()) {
        ctx.lineWidth = width + 2 * EDGE_PX;
        ctx.stroke(shafts);
        ctx.lineWidth = 2 * EDGE_PX;
        ctx.stroke(heads);
      }
      ctx.restore();
    }
    for (const { color, width, shafts, heads } of this.pens.values()) {
      ctx.strokeStyle = color; ctx.fillStyle = color; ctx.lineWidth = width;
      ctx.stroke(shafts);
      ctx.fill(heads);
    }
    this.pens.clear();
  }
}
