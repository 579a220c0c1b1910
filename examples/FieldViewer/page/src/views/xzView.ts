// The dipole in the XZ plane: the map of By, the surface line, the field lines or the radiation
// terms' arrows and markers, and the probe's cross.
import type { Context2D, Frame, DrawnArrow, DrawnMarker, PlotShape } from "../types";
import { fmt } from "../format";
import { page, viewer } from "../state";
import { COLORS } from "../draw/colours";
import { clear, heading, plot, text } from "../draw/canvas";
import { frameAndTicks } from "../draw/axes";
import { ARROW_MAX_PX, ARROW_MIN_PX, ARROW_REFERENCE_PX, type Marker, ZERO_FIELD, arrow, directionMarks, fieldShows, marker, markers } from "../draw/arrows";
import { ArrowBatch } from "../draw/arrowBatch";
import { drawPolylinesXZ, polylines } from "../draw/polylines";
import { mapScale, paintMap } from "../draw/colourMap";
import { mapBar } from "../draw/legend";
import { periodText, pixelsPerUnit, surfaceText } from "./dipoleText";

// The map's own canvas and pixels, kept from frame to frame while its size stays.
let mapCanvas: OffscreenCanvas | null = null;
let mapContext: Context2D | null = null;
let mapImage: ImageData | null = null;
let mapWords: Uint32Array | null = null;

// The XZ view is two canvases, one over the other, each drawn by a worker of its own, so that the
// two halves of its work run side by side: below, the white ground, the map of By and its colour
// bar; above, on a clear canvas, everything else.
export function drawXZMap(ctx: Context2D, frame: Frame): void {
  const { header, arrays } = frame;
  const d = header.dipole;
  clear(ctx);
  const p = plot(ctx, d.extent);
  const complete = header.model === "complete";

  // The map: one pixel per grid point, row 0 at the bottom (z = lowest), scaled onto the plot.
  const n = d.mapSize;
  const values = arrays.fieldMap;
  const scale = mapScale(values);
  viewer.mapScale = scale;
  if (!mapCanvas || !mapContext || !mapImage || mapImage.width !== n) {
    mapCanvas = new OffscreenCanvas(n, n);
    mapContext = mapCanvas.getContext("2d") as Context2D;
    mapImage = mapContext.createImageData(n, n);
    mapWords = new Uint32Array(mapImage.data.buffer);
  }
  paintMap(values, n, scale, mapWords!);
  mapContext.putImageData(mapImage, 0, 0);
  ctx.imageSmoothingEnabled = true;
  ctx.drawImage(mapCanvas, p.left, p.top, p.size, p.size);

  const y = mapBarTop(p, complete), x0 = 16;
  mapBar(ctx, x0, y, scale);
  text(ctx, `map: ${complete ? "complete" : "radiation terms'"} By at t,`, x0 + 250, y + 4, { size: 11, color: COLORS.tick });
  text(ctx, "symmetric log, scaled by its own field", x0 + 250, y + 17, { size: 11, color: COLORS.tick });
}

// The colour bar's place: below the legend's lines of the canvas above (drawXZ).
function mapBarTop(p: PlotShape, complete: boolean): number {
  return p.top + p.size + 34 + (complete ? 16 : 34) + 14;
}

export function drawXZ(ctx: Context2D, frame: Frame): void {
  const { header, arrays } = frame;
  const d = header.dipole;
  clear(ctx, false);
  const p = plot(ctx, d.extent);
  viewer.xzPlot = p;
  const complete = header.model === "complete";
  heading(ctx, `Dipole, XZ plane: ${surfaceText(d)} · ${complete ? "complete field" : "radiation terms"}`,
    `ω = ${fmt(d.omega)}, c = ${fmt(d.c)} · ${periodText(d)} · p(t) = ${fmt(d.moment)}`);
  const ref = d.reference > 0 ? d.reference : 1;
  frameAndTicks(p, "x", "z");

  p.clip();
  if (complete) {
    drawPolylinesXZ(p, polylines(arrays.dipoleLines, arrays.dipoleLinesStarts), { color: COLORS.fieldLine, width: 1 });
    directionMarks(p, arrays.dipoleLineMarks, COLORS.fieldLine);
    // Inside a few source radii the lines crowd into ink: the disk is left clear.
    ctx.fillStyle = "rgba(255,255,255,0.92)";
    ctx.beginPath(); ctx.arc(p.px(0), p.py(0), Math.max(6, 2.5 * (d.sourceRadius ?? 0) * p.scale), 0, 2 * Math.PI); ctx.fill();
  }
  if (Math.abs(d.height) <= d.extent) {
    drawPolylinesXZ(p, [[-d.extent, d.height, d.extent, d.height]], { color: COLORS.plane, width: 1.3, dash: [7, 5] });
  }
  // The surface line as the library gives it, straight between its points: the server sends
  // only the visible pieces, thinned to the pixels.
  drawPolylinesXZ(p, polylines(arrays.xzLine, arrays.xzLineStarts), { color: COLORS.surface, width: 1.6 });

  // Arrows and markers at the points the server sampled, up to 8 per quarter of the line. With
  // the complete field they would cross its lines, and they are the radiation terms only: left out.
  const points = arrays.xzSamplePoints;
  const ppu = pixelsPerUnit(d);
  const electric = arrays.xzElectric;
  const magnetic = arrays.xzMagnetic;
  const count = magnetic.length;
  let spacing = Infinity;
  for (let k = 1; k < count; k++) {
    spacing = Math.min(spacing, Math.hypot(p.px(points[2 * k]) - p.px(points[2 * k - 2]), p.py(points[2 * k + 1]) - p.py(points[2 * k - 1])));
  }
  const limit = Math.max(ARROW_MIN_PX + 4, Math.min(ARROW_MAX_PX, 0.9 * spacing));
  const xzArrows: DrawnArrow[] = [], xzMarkers: DrawnMarker[] = [];
  const markerRadius = (b: number) => 4 + 4 * Math.min(1, Math.abs(b) / ref);
  if (!complete) {
    // Where the field vanishes (on the axis) no marker and no arrow, at the view's own scale; each
    // arrow starts at its marker's rim, and a marker that would cover another arrow's tail is left out.
    const hasMarker = (b: number) => fieldShows(Math.abs(b), ref);
    const tails: ({ x: number; y: number; ex: number; ey: number; ux: number; uy: number; gap: number } | null)[] = [];
    for (let k = 0; k < count; k++) {
      const ex = electric[2 * k] * ppu, ey = -electric[2 * k + 1] * ppu;
      const length = Math.hypot(ex, ey);
      if (!(length > 0) || !fieldShows(Math.hypot(electric[2 * k], electric[2 * k + 1]), ref)) { tails.push(null); continue; }
      const gap = hasMarker(magnetic[k]) ? markerRadius(magnetic[k]) + 1.5 : 0;
      const ux = ex / length, uy = ey / length;
      tails.push({ x: p.px(points[2 * k]) + ux * gap, y: p.py(points[2 * k + 1]) + uy * gap, ex, ey, ux, uy, gap });
    }
    const shown: Marker[] = [];
    for (let k = 0; k < count; k++) {
      const b = magnetic[k];
      if (!hasMarker(b)) continue;
      const x = p.px(points[2 * k]), y = p.py(points[2 * k + 1]);
      const r = markerRadius(b);
      if (tails.some((t, i) => t && i !== k && Math.hypot(t.x - x, t.y - y) < r + 1)) continue;
      shown.push({ x, y, r, into: b > 0 });
      xzMarkers.push({ x, y, r });
    }
    markers(ctx, shown, COLORS.marker);
    const batch = new ArrowBatch(COLORS.edge);
    tails.forEach((t, k) => {
      if (!t) return;
      const drawn = batch.add(t.x, t.y, t.ex, t.ey, COLORS.electric, 1.8, limit, ARROW_MIN_PX);
      if (drawn > 0) xzArrows.push({ x: t.x, y: t.y, length: drawn, ux: t.ux, uy: t.uy, gap: t.gap, sample: k });
    });
    batch.draw(ctx);
  }
  viewer.xzArrows = xzArrows;
  viewer.xzMarkers = xzMarkers;
  // The dipole: its moment p(t) along z.
  const ox = p.px(0), oy = p.py(0);
  ctx.fillStyle = COLORS.dipole; ctx.beginPath(); ctx.arc(ox, oy, 3, 0, 2 * Math.PI); ctx.fill();
  if (Math.abs(d.moment) > 0.05) arrow(ctx, ox, oy + 12 * d.moment, 0, -24 * d.moment, COLORS.dipole, 2.5, Infinity, ARROW_MIN_PX);
  const probe = page.probe;
  if (probe) {
    const x = p.px(probe.x), y = p.py(probe.z);
    ctx.strokeStyle = "#000"; ctx.lineWidth = 1;
    ctx.beginPath(); ctx.moveTo(x - 6, y); ctx.lineTo(x + 6, y); ctx.moveTo(x, y - 6); ctx.lineTo(x, y + 6); ctx.stroke();
  }
  p.unclip();
  if (d.warnings.length > 0) {
    ctx.fillStyle = "rgba(255,255,255,0.85)"; ctx.fillRect(p.left, p.top, p.size, 18);
    text(ctx, "⚠ aliased: see the warning above the views", p.left + 6, p.top + 13, { size: 12, bold: true, color: COLORS.warning });
  }

  // Right margin: the plane's trace, named at its height but clear of the x axis's name.
  let traceY = Math.min(Math.max(p.py(d.height), p.top + 50), p.top + p.size - 4);
  if (Math.abs(traceY - p.py(0)) < 30) traceY = p.py(0) + (d.height >= 0 ? -18 : 32);
  text(ctx, "XY plane", p.left + p.size + 8, traceY - 2, { size: 11, color: COLORS.plane });
  text(ctx, `z = ${fmt(d.height)}`, p.left + p.size + 8, traceY + 11, { size: 11, color: COLORS.plane });
  text(ctx, "surface", p.left + p.size + 8, p.top + 12, { size: 11, bold: true, color: COLORS.surface });
  text(ctx, d.surface === "phase" ? `front r = c·t` : "circles of", p.left + p.size + 8, p.top + 26, { size: 11, color: COLORS.surface });
  text(ctx, d.surface === "phase" ? `= ${fmt(d.radius)}` : `radius R = ${fmt(d.radius)}`, p.left + p.size + 8, p.top + 40, { size: 11, color: COLORS.surface });

  // Legend, below the plot, above the map's colour bar (mapBarTop).
  let y = p.top + p.size + 34;
  const x0 = 16;
  if (complete) {
    ctx.strokeStyle = COLORS.fieldLine; ctx.lineWidth = 1; ctx.beginPath(); ctx.moveTo(x0, y - 4); ctx.lineTo(x0 + 30, y - 4); ctx.stroke();
    directionMarks(p, [x0 + 18, 0, 1, 0], COLORS.fieldLine, [x0 + 18, y - 4]);
    text(ctx, `electric field lines (${d.lineCount} lines, Ψ = ±k·${fmt(d.levelStep)}); marks point along E`, x0 + 38, y);
    y += 16;
    text(ctx, "The radiation terms' arrows and markers are left out here: choose “radiation terms” to see them.", x0, y, { size: 11, color: COLORS.tick });
  } else {
    arrow(ctx, x0, y - 4, ARROW_REFERENCE_PX, 0, COLORS.electric, 1.8, Infinity, 0, COLORS.edge);
    text(ctx, `electric amplitude, dark-edged; this length = ${fmt(d.reference)} (|E| at x = ${fmt(d.referenceX)}, z = ${fmt(d.referenceZ)})`, x0 + ARROW_REFERENCE_PX + 8, y);
    y += 16;
    text(ctx, `Arrows: ${ARROW_MIN_PX} – ${ARROW_MAX_PX} px or the gap to the next (cut: bar at the tail); none below ${fmt(ZERO_FIELD)} of this length.`, x0, y, { size: 11, color: COLORS.tick });
    y += 18;
    marker(ctx, x0 + 6, y - 4, 6, true, COLORS.marker);
    marker(ctx, x0 + 24, y - 4, 6, false, COLORS.marker);
    text(ctx, `magnetic amplitude along y: ⊗ into the page, ⊙ out; full size at ${fmt(ref)}. Far out |B| = |E|.`, x0 + 38, y);
  }
}

