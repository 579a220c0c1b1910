// The oscillating charge: the oblique view of its path, P and the vectors at P, and its electric
// field in the XZ plane.
import type { ChargeHeader, Context2D, Frame, Plot, Vec2 } from "../types";
import { fmt } from "../format";
import { viewer } from "../state";
import { COLORS } from "../draw/colours";
import { clear, heading, plot, text } from "../draw/canvas";
import { frameAndTicks } from "../draw/axes";
import { ARROW_MIN_PX, VECTOR_PX, arrow } from "../draw/arrows";
import { drawPolylinesXZ, polylines } from "../draw/polylines";
import { strengthColor, strengthColorStep } from "../draw/colourMap";
import { ArrowBatch } from "../draw/arrowBatch";
import { colourBar } from "../draw/legend";

function chargeSubtitle(c: ChargeHeader, t: number): string {
  return `q = ${fmt(c.q)}, A = ${fmt(c.amplitude)}, ω = ${fmt(c.omega)} · T = 2π/ω = ${fmt(c.period)}, t/T = ${fmt(t / c.period)} · charge at z = ${fmt(c.z)}`;
}

function chargeMarker(ctx: Context2D, x: number, y: number, q: number): void {
  ctx.strokeStyle = "#111"; ctx.lineWidth = 1.5;
  ctx.fillStyle = q > 0 ? "#f2c94c" : q < 0 ? "#7fb3d5" : "#ddd";
  ctx.beginPath(); ctx.arc(x, y, 9, 0, 2 * Math.PI); ctx.fill(); ctx.stroke();
  text(ctx, q > 0 ? "+" : q < 0 ? "−" : "0", x, y + 5, { size: 14, bold: true, align: "center", color: "#111" });
}

// The oblique view frames the axes, the path and P, with room around P for its vectors.
function obliquePlot(ctx: Context2D, c: ChargeHeader): Plot & { axisLength: number } {
  const o = c.observation;
  const axisLength = 1.25 * Math.max(c.amplitude, Math.abs(o[0]), Math.abs(o[1]), Math.abs(o[2]), 0.5);
  const points = [c.center, c.observer, c.pathTop, c.pathBottom,
    ...[c.xAxis, c.yAxis, c.zAxis].map((a) => [c.center[0] + 1.1 * axisLength * a[0], c.center[1] + 1.1 * axisLength * a[1]])];
  const xs = points.map((q) => q[0]), ys = points.map((q) => q[1]);
  const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
  const half = Math.max(x1 - x0, y1 - y0) / 2;
  const room = VECTOR_PX + 12;
  const p = plot(ctx, half / (1 - room / 220), 64, 56, 440, [(x0 + x1) / 2, (y0 + y1) / 2]) as Plot & { axisLength: number };
  p.axisLength = axisLength;
  return p;
}

// The library's oblique drawing has y up and z to the lower left; turned by −120° as a whole it
// has z up, as the plane view beside it, x to the lower left and y to the lower right. A turn
// keeps every length and angle of the drawing.
const TURN = [-0.5, -Math.sqrt(3) / 2];
const turned = (v: Vec2): Vec2 => [v[0] * TURN[0] - v[1] * TURN[1], v[0] * TURN[1] + v[1] * TURN[0]];
function uprightCharge(c: ChargeHeader): ChargeHeader {
  const u = { ...c };
  for (const key of (["center", "xAxis", "yAxis", "zAxis", "position", "pathTop", "pathBottom", "observer", "observerFoot",
    "observerOnXAxis", "magnetic", "derivative", "flux"] as const)) u[key] = turned(c[key]);
  return u;
}

export function drawChargeOblique(ctx: Context2D, frame: Frame): void {
  const c = uprightCharge(frame.header.charge);
  viewer.obliqueCharge = c;
  const t = frame.header.dipole.t;
  clear(ctx);
  const p = obliquePlot(ctx, c);
  viewer.obliquePlot = p;
  heading(ctx, `Oscillating charge, oblique view at t = ${fmt(t)}`, chargeSubtitle(c, t));
  ctx.strokeStyle = "#bbb"; ctx.strokeRect(p.left, p.top, p.size, p.size);
  p.clip();
  const P = (v: Vec2): Vec2 => [p.px(v[0]), p.py(v[1])];
  const [cx, cy] = P(c.center);
  for (const [dir, name] of [[c.xAxis, "x"], [c.yAxis, "y"], [c.zAxis, "z"]] as [Vec2, string][]) {
    const dx = dir[0] * p.axisLength * p.scale, dy = -dir[1] * p.axisLength * p.scale;
    ctx.setLineDash([4, 4]); ctx.strokeStyle = COLORS.grid; ctx.lineWidth = 1;
    ctx.beginPath(); ctx.moveTo(cx, cy); ctx.lineTo(cx - 0.6 * dx, cy - 0.6 * dy); ctx.stroke();
    ctx.setLineDash([]);
    arrow(ctx, cx, cy, dx, dy, COLORS.axis, 1.2);
    text(ctx, name, cx + 1.08 * dx, cy + 1.08 * dy + 5, { size: 14, bold: true, align: "center", color: COLORS.axis });
  }
  const [tx, ty] = P(c.pathTop), [bx, by] = P(c.pathBottom);
  ctx.strokeStyle = COLORS.dipole; ctx.lineWidth = 4; ctx.beginPath(); ctx.moveTo(tx, ty); ctx.lineTo(bx, by); ctx.stroke();
  const [qx, qy] = P(c.position);
  chargeMarker(ctx, qx, qy, c.q);
  const [ox, oy] = P(c.observer), [fx, fy] = P(c.observerFoot), [ax, ay] = P(c.observerOnXAxis);
  ctx.strokeStyle = COLORS.ring; ctx.lineWidth = 1;
  ctx.beginPath(); ctx.moveTo(ox, oy); ctx.lineTo(fx, fy); ctx.lineTo(ax, ay); ctx.stroke();
  const vectors = [
    [c.magnetic, c.magneticMax, COLORS.magnetic],
    [c.derivative, c.derivativeMax, COLORS.derivative],
    [c.flux, c.fluxMax, COLORS.flux],
  ] as [Vec2, number, string][];
  for (const [v, max, color] of vectors) {
    if (max > 0) arrow(ctx, ox, oy, v[0] / max * VECTOR_PX, -v[1] / max * VECTOR_PX, color, 2.4, Infinity, ARROW_MIN_PX);
  }
  ctx.fillStyle = "#fff"; ctx.strokeStyle = COLORS.axis; ctx.lineWidth = 1.5;
  ctx.beginPath(); ctx.arc(ox, oy, 5, 0, 2 * Math.PI); ctx.fill(); ctx.stroke();
  p.unclip();
  text(ctx, "P: observation point", p.left + p.size + 8, p.top + 12, { size: 11, bold: true });
  text(ctx, `(${c.observation.map(fmt).join(", ")})`, p.left + p.size + 8, p.top + 27, { size: 11, color: COLORS.tick });
  text(ctx, "drag it, or type", p.left + p.size + 8, p.top + 42, { size: 11, color: COLORS.tick });
  text(ctx, "x, y, z", p.left + p.size + 8, p.top + 55, { size: 11, color: COLORS.tick });
  text(ctx, "path: z = ±A", p.left + p.size + 8, p.top + 80, { size: 11, color: COLORS.dipole });

  const len = (v: Vec2) => Math.hypot(v[0], v[1]);
  let y = p.top + p.size + 36;
  const names = ["B, magnetic field", "q·∂E/∂t, the field's rate of change", "q·∂E/∂t × B, energy flux (goes with q²)"];
  if (c.q === 0) {
    text(ctx, "q = 0: no field, so no vectors at P.", 16, y, { size: 12, bold: true });
    return;
  }
  vectors.forEach(([v, max, color], k) => {
    arrow(ctx, 16, y - 4, 30, 0, color, 2.4);
    text(ctx, `${names[k]}: size ${fmt(len(v))}; ${VECTOR_PX} px = ${fmt(max)}, its largest over T`, 54, y);
    y += 18;
  });
  text(ctx, "Physical vectors (with q) projected at P; each has its own scale.", 16, y, { size: 11, color: COLORS.tick });
}

export function drawChargePlane(ctx: Context2D, frame: Frame): void {
  const c = frame.header.charge;
  const t = frame.header.dipole.t;
  const { arrays } = frame;
  clear(ctx);
  const p = plot(ctx, c.gridExtent * 1.05);
  const complete = c.model === "complete";
  heading(ctx, `Oscillating charge, ${complete ? "exact retarded" : "instantaneous"} electric field in the XZ plane at t = ${fmt(t)}`,
    chargeSubtitle(c, t) + (complete ? ` · c = ${fmt(c.c)}, Aω/c = ${fmt(c.speedRatio)}` : ""));
  frameAndTicks(p, "x", "z");
  const points = arrays.chargeGridPoints;
  const field = arrays.chargeGrid;
  const count = field.length / 2;
  let lo = Infinity, hi = 0;
  const sizes = new Float64Array(count);
  for (let i = 0; i < count; i++) {
    const s = Math.hypot(field[2 * i], field[2 * i + 1]);
    sizes[i] = s;
    if (s > 0) { lo = Math.min(lo, s); hi = Math.max(hi, s); }
  }
  const logLo = Math.log(lo), logHi = Math.log(hi);
  const fraction = (s: number) => (hi > lo ? (Math.log(s) - logLo) / (logHi - logLo) : 1);
  const cell = 2 * c.gridExtent / c.gridCells * p.scale;
  p.clip();
  const batch = new ArrowBatch();
  for (let i = 0; i < count; i++) {
    if (!(sizes[i] > 0)) continue;
    const ux = field[2 * i] / sizes[i], uy = -field[2 * i + 1] / sizes[i];
    const half = 0.4 * cell;
    batch.add(p.px(points[2 * i]) - ux * half, p.py(points[2 * i + 1]) - uy * half, 2 * ux * half, 2 * uy * half, strengthColorStep(fraction(sizes[i])), 1.5);
  }
  batch.draw(ctx);
  if (complete) drawPolylinesXZ(p, polylines(arrays.chargeLines, arrays.chargeLinesStarts), { color: COLORS.fieldLine, width: 1 });
  ctx.strokeStyle = COLORS.dipole; ctx.lineWidth = 4;
  ctx.beginPath(); ctx.moveTo(p.px(0), p.py(c.amplitude)); ctx.lineTo(p.px(0), p.py(-c.amplitude)); ctx.stroke();
  chargeMarker(ctx, p.px(0), p.py(c.z), c.q);
  p.unclip();
  let y = p.top + p.size + 36;
  if (hi > 0) {
    colourBar(ctx, 16, y - 10, 160, 10, strengthColor);
    text(ctx, fmt(lo), 16, y + 12, { size: 10, color: COLORS.tick });
    text(ctx, fmt(Math.sqrt(lo * hi)), 96, y + 12, { size: 10, color: COLORS.tick, align: "center" });
    text(ctx, fmt(hi), 176, y + 12, { size: 10, color: COLORS.tick, align: "right" });
    text(ctx, "|E|, logarithmic", 184, y);
    y += 12;
  } else {
    text(ctx, "q = 0: the field is zero everywhere.", 16, y, { size: 12, bold: true });
  }
  y += 18;
  text(ctx, complete
    ? "Arrows: the direction of the exact retarded E (RetardedChargeField), all of one length."
    : "Arrows: the direction of E with the sign of q (ElectricField), all of one length.", 16, y, { size: 11, color: COLORS.tick });
  if (complete) {
    y += 16;
    ctx.strokeStyle = COLORS.fieldLine; ctx.lineWidth = 1; ctx.beginPath(); ctx.moveTo(16, y - 4); ctx.lineTo(46, y - 4); ctx.stroke();
    text(ctx, `its electric field lines: ${c.lineCount} traced from a circle of radius ${fmt(c.seedRadius)} to the edge`, 54, y, { size: 11, color: COLORS.tick });
  }
}
