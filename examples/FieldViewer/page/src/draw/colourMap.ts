// The colour scales: the XZ map's symmetric logarithm and the charge view's strength scale.
import type { MapScale } from "../types";

// The map's scale, from its own values so that each model is scaled by its own field: the top
// is the 98th percentile of |B| (the few cells at the dipole saturate), and the colour follows
// a symmetric logarithm over three decades below it, so that the far fronts, whose field
// falls as 1/r, still show.
const MAP_DECADES = 3;
export function mapScale(values: ArrayLike<number>): MapScale {
  const stride = Math.max(1, Math.floor(values.length / 4096));
  const sample: number[] = [];
  for (let i = 0; i < values.length; i += stride) sample.push(Math.abs(values[i]));
  sample.sort((a, b) => a - b);
  const top = sample.length ? sample[Math.min(sample.length - 1, Math.floor(0.98 * sample.length))] : 0;
  return { top, floor: top / Math.pow(10, MAP_DECADES) };
}

// A value's place on the map's scale, from −1 to 1.
export function mapFraction(v: number, scale: MapScale): number {
  if (!(scale.top > 0)) return 0;
  const f = Math.log10(1 + Math.abs(v) / scale.floor) / Math.log10(1 + scale.top / scale.floor);
  return Math.sign(v) * Math.min(f, 1);
}

// The value at a place on the scale, for the numbers on the colour bar.
export function mapValue(f: number, scale: MapScale): number {
  return Math.sign(f) * scale.floor * (Math.pow(1 + scale.top / scale.floor, Math.abs(f)) - 1);
}

// The map's colours: blue for negative, red for positive, deeper with the fraction.
export function mapColor(f: number): [number, number, number] {
  const s = Math.max(-1, Math.min(1, f));
  const a = Math.abs(s) * 0.85;
  return s >= 0
    ? [255 - a * (255 - 214), 255 - a * (255 - 39), 255 - a * (255 - 40)]
    : [255 - a * (255 - 31), 255 - a * (255 - 119), 255 - a * (255 - 180)];
}

export function strengthColor(f: number): string {
  const stops = [[0, 158, 197, 232], [0.3, 46, 134, 193], [0.55, 108, 52, 131], [0.8, 192, 57, 43], [1, 110, 26, 18]];
  f = Math.min(Math.max(Number.isFinite(f) ? f : 0, 0), 1);
  let i = 1;
  while (i < stops.length - 1 && stops[i][0] < f) i++;
  const a = stops[i - 1], b = stops[i];
  const t = (f - a[0]) / (b[0] - a[0]);
  return `rgb(${[1, 2, 3].map((k) => Math.round(a[k] + (b[k] - a[k]) * t)).join(",")})`;
}
