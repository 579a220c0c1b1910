// The dipole's radiation pattern, sin²θ in polar form.
import type { Context2D, Frame } from "../types";
import { fmt } from "../format";
import { COLORS } from "../draw/colours";
import { canvasDensity, clear, heading, plot, text } from "../draw/canvas";
import { drawPolylinesXZ } from "../draw/polylines";

// The pattern is the same for every setting: drawn again only when the screen's density changes.
let patternDensity = 0;
export function drawPattern(ctx: Context2D, frame: Frame): void {
  const { arrays } = frame;
  if (patternDensity === canvasDensity()) return;
  patternDensity = canvasDensity();
  clear(ctx);
  const p = plot(ctx, 1.25);
  const points = arrays.pattern;
  heading(ctx, "Dipole, radiation pattern", `the intensity factor sin²θ, θ from the dipole axis · ${points.length / 2} samples · the same for every t, ω and c`);
  const cx = p.px(0), cy = p.py(0);
  ctx.strokeStyle = COLORS.grid; ctx.lineWidth = 1;
  for (const r of [0.25, 0.5, 0.75, 1]) { ctx.beginPath(); ctx.arc(cx, cy, r * p.scale, 0, 2 * Math.PI); ctx.stroke(); }
  for (let deg = 0; deg < 360; deg += 30) {
    const th = deg * Math.PI / 180;
    ctx.beginPath(); ctx.moveTo(cx, cy); ctx.lineTo(p.px(Math.sin(th)), p.py(Math.cos(th))); ctx.stroke();
    // Angle names sit beyond the unit circle, outside the curve, which never leaves it.
    text(ctx, `${deg <= 180 ? deg : 360 - deg}°`, p.px(1.13 * Math.sin(th)), p.py(1.13 * Math.cos(th)) + 4, { size: 11, color: COLORS.tick, align: "center" });
  }
  for (const r of [0.5, 1]) text(ctx, fmt(r), cx + r * p.scale + 3, cy + 13, { size: 10, color: COLORS.tick });
  drawPolylinesXZ(p, [points], { color: COLORS.pattern, width: 2.2 });
  ctx.fillStyle = COLORS.dipole; ctx.beginPath(); ctx.arc(cx, cy, 3, 0, 2 * Math.PI); ctx.fill();
  let y = p.top + p.size + 36;
  ctx.strokeStyle = COLORS.pattern; ctx.lineWidth = 2.2; ctx.beginPath(); ctx.moveTo(16, y - 4); ctx.lineTo(46, y - 4); ctx.stroke();
  text(ctx, "distance from the centre = relative intensity radiated in that direction", 54, y);
  y += 18;
  text(ctx, "The dipole axis z points up (θ = 0); the grid circles are 0.25, 0.5, 0.75 and 1.", 16, y, { size: 11, color: COLORS.tick });
}
