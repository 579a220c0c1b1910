// The colour scales: the XZ map's symmetric logarithm and the charge view's strength scale.
import type { MapScale } from "../types";

// The map's scale, from its own values so that each model is scaled by its own field: the top
// is the 98th percentile of |B| (the few cells at the dipole saturate), and the colour follows
// a symmetric logarithm over three decades below it, so that the far fronts, whose field
// falls as 1/r, still show.
const MAP_DECADES = 3;
export function mapScale(values: ArrayLike<number>): MapScale {
  const stride = Math.max(1, Math.floor(values.length / 4096));
  const sample = new Float64Array(Math.ceil(values.length / stride));
  for (let i = 0, k = 0; i < values.length; i += stride) sample[k++] = Math.abs(values[i]);
  sample.sort();
  const top = sample.length ? sample[Math.min(sample.length - 1, Math.floor(0.98 * sample.length))] : 0;
  return { top, floor: top / Math.pow(10, MAP_DECADES) };
}

// The value at a place on the scale, for the numbers on the colour bar.
export function mapValue(f: number, scale: MapScale): number {
  return Math.sign(f) * scale.floor * (Math.pow(1 + scale.top / scale.floor, Math.abs(f)) - 1);
}

// An opaque colour as ImageData's bytes r, g, b, a read as one little-endian word (the byte
// order of every machine the page runs on), its channels rounded as ImageData rounds them.
const channels = new Uint8ClampedArray(4);
const word = new Uint32Array(channels.buffer);
function packRgba(r: number, g: number, b: number): number {
  channels[0] = r; channels[1] = g; channels[2] = b; channels[3] = 255;
  return word[0];
}

// The map's pixels from an n × n grid of values (row 0 at the bottom, z lowest) into RGBA words
// (row 0 at the top), one table look-up a pixel: the colours of MAP_LEVELS fractions evenly from
// −1 to 1, finer than the 8 bits of a colour channel can tell apart.
const MAP_LEVELS = 4097;
const MAP_HALF = (MAP_LEVELS - 1) / 2;
const NAN_WORD = packRgba(0, 0, 0);
let mapTable: Uint32Array | null = null;

export function paintMap(values: ArrayLike<number>, n: number, scale: MapScale, out: Uint32Array): void {
  const table = mapTable ??= buildMapTable();
  const zero = table[MAP_HALF];
  // A value's place on the scale, from −1 to 1: log(1 + |v|/floor) / log(1 + top/floor).
  const perFloor = 1 / scale.floor;
  const norm = scale.top > 0 && scale.top < Infinity ? MAP_HALF / Math.log(1 + scale.top * perFloor) : 0;
  for (let j = 0; j < n; j++) {
    const row = (n - 1 - j) * n, from = j * n;
    for (let i = 0; i < n; i++) {
      const v = values[from + i];
      if (norm === 0) { out[row + i] = zero; continue; }
      const f = Math.min(Math.log(1 + Math.abs(v) * perFloor) * norm, MAP_HALF);
      out[row + i] = f === f ? table[v < 0 ? MAP_HALF - Math.round(f) : MAP_HALF + Math.round(f)] : NAN_WORD;
    }
  }
}

function buildMapTable(): Uint32Array {
  const table = new Uint32Array(MAP_LEVELS);
  for (let k = 0; k < MAP_LEVELS; k++) table[k] = packRgba(...mapColor(k / MAP_HALF - 1));
  return table;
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

// The strength scale in 64 steps, as strings ready for the canvas: arrows of one step share one
// colour, and so one stroke and one fill (a step is at most 4 of 255 in any channel, too little
// to see on a thin arrow).
const STRENGTH_STEPS = 63;
let strengthTable: string[] | null = null;
export function strengthColorStep(f: number): string {
  const table = strengthTable ??= Array.from({ length: STRENGTH_STEPS + 1 }, (_, k) => strengthColor(k / STRENGTH_STEPS));
  f = Math.min(Math.max(Number.isFinite(f) ? f : 0, 0), 1);
  return table[Math.round(f * STRENGTH_STEPS)];
}
