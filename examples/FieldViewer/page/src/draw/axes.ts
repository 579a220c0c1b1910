// The frame, ticks and axis names of a plot.
import type { Plot } from "../types";
import { fmt } from "../format";
import { COLORS } from "./colours";
import { text } from "./canvas";

function niceStep(span: number): number {
  const raw = span / 5;
  const p = Math.pow(10, Math.floor(Math.log10(raw)));
  const m = raw / p;
  return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * p;
}

// Every label lies outside the plotted square.
export function frameAndTicks(p: Plot, xName: string, yName: string): void {
  const { ctx } = p;
  ctx.strokeStyle = "#999";
  ctx.lineWidth = 1;
  ctx.strokeRect(p.left, p.top, p.size, p.size);
  const step = niceStep(2 * p.extent);
  ctx.strokeStyle = COLORS.grid;
  for (let v = Math.ceil(-p.extent / step) * step; v <= p.extent + 1e-9 * step; v += step) {
    const x = p.px(v);
    const y = p.py(v);
    text(ctx, fmt(v), x, p.top + p.size + 14, { size: 10, color: COLORS.tick, align: "center" });
    text(ctx, fmt(v), p.left - 5, y + 3, { size: 10, color: COLORS.tick, align: "right" });
  }
  ctx.beginPath();
  ctx.moveTo(p.px(0), p.top); ctx.lineTo(p.px(0), p.top + p.size);
  ctx.moveTo(p.left, p.py(0)); ctx.lineTo(p.left + p.size, p.py(0));
  ctx.stroke();
  // Axis names beside the frame, at the ends of the axes through the origin.
  text(ctx, xName, p.left + p.size + 6, p.py(0) + 5, { size: 13, bold: true, color: COLORS.axis });
  text(ctx, yName, p.px(0) + 6, p.top - 5, { size: 13, bold: true, color: COLORS.axis });
}
