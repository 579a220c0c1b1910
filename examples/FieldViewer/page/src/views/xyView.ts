// The dipole in the XY plane at height z: the rings where the surface line meets the plane, with
// the radiation terms' arrows around them.
import type { Context2D, Frame } from "../types";
import { fmt } from "../format";
import { COLORS } from "../draw/colours";
import { clear, heading, plot, text } from "../draw/canvas";
import { frameAndTicks } from "../draw/axes";
import { ARROW_MAX_PX, ARROW_MIN_PX, ARROW_REFERENCE_PX, ZERO_FIELD, arrow, fieldShows } from "../draw/arrows";
import { ArrowBatch } from "../draw/arrowBatch";
import { periodText, pixelsPerUnit, surfaceText } from "./dipoleText";

export function drawXY(ctx: Context2D, frame: Frame): void {
  const { header, arrays } = frame;
  const d = header.dipole;
  clear(ctx);
  const p = plot(ctx, d.extent);
  const radii = d.ringRadii;
  heading(ctx, `Dipole, XY plane at z = ${fmt(d.height)}: ${surfaceText(d)}`,
    `ω = ${fmt(d.omega)}, c = ${fmt(d.c)} · ${periodText(d)}${d.surface === "phase" ? " · the ring moves with t" : ""}`);
  frameAndTicks(p, "x", "y");
  p.clip();
  const origins = arrays.xyOrigins;
  const electric = arrays.xyElectric;
  const magnetic = arrays.xyMagnetic;
  const ring = radii.length > 0 && origins.length > 0 ? origins.length / 2 / radii.length : 0;
  ctx.setLineDash([5, 4]); ctx.strokeStyle = COLORS.ring; ctx.lineWidth = 1.2;
  if (origins.length > 0) {
    for (const r of radii) {
      if (r > 0) { ctx.beginPath(); ctx.arc(p.px(0), p.py(0), r * p.scale, 0, 2 * Math.PI); ctx.stroke(); }
    }
  }
  ctx.setLineDash([]);
  const ppu = pixelsPerUnit(d);
  const ref = d.reference > 0 ? d.reference : 1;
  // Per ring: arrows at most every 14 px around it, each no longer than the gap to the next,
  // and an electric one no longer than 0.8 of the radius, so that none crosses the centre.
  const strides = radii.map((r) => {
    const around = 2 * Math.PI * Math.abs(r) * p.scale;
    return ring === 0 ? 1 : Math.max(1, Math.ceil(ring / 48), Math.ceil(ring * 14 / Math.max(around, 1e-9)));
  });
  const batch = new ArrowBatch();
  for (let i = 0; i < origins.length / 2; i++) {
    const k = Math.floor(i / ring);
    if (ring === 0 || (i % ring) % strides[k] !== 0) continue;
    const x = p.px(origins[2 * i]), y = p.py(origins[2 * i + 1]);
    const rho = Math.hypot(origins[2 * i], origins[2 * i + 1]) * p.scale;
    const gap = 2 * Math.PI * rho * strides[k] / ring;
    const limit = Math.min(ARROW_MAX_PX, Math.max(ARROW_MIN_PX, 0.9 * gap));
    // Near the plane z = 0 the electric field is along z and its part in the plane all but vanishes.
    if (fieldShows(Math.hypot(electric[2 * i], electric[2 * i + 1]), ref)) {
      batch.add(x, y, electric[2 * i] * ppu, -electric[2 * i + 1] * ppu, COLORS.electric, 1.8, Math.min(limit, 0.8 * rho), ARROW_MIN_PX);
    }
    if (fieldShows(Math.hypot(magnetic[2 * i], magnetic[2 * i + 1]), ref)) {
      batch.add(x, y, magnetic[2 * i] * ppu, -magnetic[2 * i + 1] * ppu, COLORS.magnetic, 1.8, limit, ARROW_MIN_PX);
    }
  }
  batch.draw(ctx);
  ctx.fillStyle = COLORS.dipole; ctx.beginPath(); ctx.arc(p.px(0), p.py(0), 3.5, 0, 2 * Math.PI); ctx.fill();
  p.unclip();

  let ry = p.top + 12;
  text(ctx, "rings", p.left + p.size + 8, ry, { size: 11, bold: true, color: COLORS.ring });
  radii.forEach((r, k) => {
    ry += 15;
    text(ctx, `ρ = ${fmt(r)}`, p.left + p.size + 8, ry, { size: 11, color: COLORS.tick });
    if (ring > 0 && strides[k] > 1) { ry += 13; text(ctx, `arrows every ${strides[k]}th`, p.left + p.size + 8, ry, { size: 10, color: COLORS.tick }); }
  });

  let y = p.top + p.size + 36;
  arrow(ctx, 16, y - 4, ARROW_REFERENCE_PX, 0, COLORS.electric, 1.6);
  text(ctx, "electric amplitude, projected (along the radius)", 16 + ARROW_REFERENCE_PX + 8, y);
  y += 18;
  arrow(ctx, 16, y - 4, ARROW_REFERENCE_PX, 0, COLORS.magnetic, 1.6);
  text(ctx, `magnetic amplitude (around the ring); this length = ${fmt(d.reference)}, as in the XZ view`, 16 + ARROW_REFERENCE_PX + 8, y);
  y += 18;
  text(ctx, `Arrows are cut to the gap between them (at most ${ARROW_MAX_PX} px), electric ones to 0.8 of their ring's radius;`, 16, y, { size: 11, color: COLORS.tick });
  y += 14;
  text(ctx, `a cut arrow has a bar at its tail; none below ${fmt(ZERO_FIELD)} of this length. The dot is the dipole axis.`, 16, y, { size: 11, color: COLORS.tick });
  y += 16;
  if (origins.length === 0) {
    text(ctx, `The sampled surface line does not reach the plane z = ${fmt(d.height)}: no ring.`, 16, y, { size: 12, color: COLORS.electric });
  } else {
    text(ctx, `${ring} points per ring.`, 16, y, { size: 11, color: COLORS.tick });
  }
}
