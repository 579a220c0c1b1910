// A drawing context that records what a view draws as SVG instead of pixels: the subset of the
// canvas' 2D context the views use, so that a view is drawn once and leaves the page as pixels or
// as vectors. Every point is taken to the canvas' pixels by the current transform, as the canvas
// does, and written rounded to 0.01 px; one <path> per fill or stroke. Images are copied when drawn
// (their canvas may be drawn again before the SVG is written) and embedded as PNG data URLs.
// Anything else the views might ask of it throws: a picture that leaves something out silently
// would pass for the view.
import type { Context2D } from "../types";

type Matrix = [number, number, number, number, number, number];
const IDENTITY: Matrix = [1, 0, 0, 1, 0, 0];

// A path's commands in the coordinates they were given in: M x y, L x y, Z, and arcs.
type Command =
  | { op: "M" | "L"; x: number; y: number }
  | { op: "Z" }
  | { op: "A"; x: number; y: number; r: number; from: number; to: number; ccw: boolean };

// Path2D's stand-in while a view draws into an SvgContext: it only records.
export class SvgPath {
  readonly commands: Command[] = [];
  moveTo(x: number, y: number): void { this.commands.push({ op: "M", x, y }); }
  lineTo(x: number, y: number): void { this.commands.push({ op: "L", x, y }); }
  closePath(): void { this.commands.push({ op: "Z" }); }
  arc(x: number, y: number, r: number, from: number, to: number, ccw = false): void {
    if (!(r >= 0)) throw new RangeError(`an arc's radius must not be negative: ${r}`);
    this.commands.push({ op: "A", x, y, r, from, to, ccw });
  }
  rect(x: number, y: number, w: number, h: number): void {
    this.moveTo(x, y); this.lineTo(x + w, y); this.lineTo(x + w, y + h); this.lineTo(x, y + h); this.closePath();
  }
}

interface State {
  matrix: Matrix;
  fillStyle: string;
  strokeStyle: string;
  lineWidth: number;
  lineCap: CanvasLineCap;
  lineJoin: CanvasLineJoin;
  globalAlpha: number;
  dash: number[];
  font: string;
  textAlign: CanvasTextAlign;
  textBaseline: CanvasTextBaseline;
  imageSmoothingEnabled: boolean;
  groups: number;   // <g clip-path> opened at this level, closed by restore
}

const fresh = (): State => ({
  matrix: [...IDENTITY], fillStyle: "#000", strokeStyle: "#000", lineWidth: 1, lineCap: "butt", lineJoin: "miter",
  globalAlpha: 1, dash: [], font: "10px sans-serif", textAlign: "start", textBaseline: "alphabetic",
  imageSmoothingEnabled: true, groups: 0,
});

const num = (v: number): string => {
  const r = Math.round(v * 100) / 100;
  return Object.is(r, -0) ? "0" : String(r);
};

const escapeXml = (s: string): string =>
  s.replace(/[&<>"']/g, (ch) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&apos;" })[ch]!);

// A CSS colour as SVG's colour and opacity, rgba() split so that any SVG reader takes it.
function paint(color: string, alpha: number): { color: string; opacity: number } {
  const m = /^rgba\(\s*([^,]+),([^,]+),([^,]+),([^)]+)\)$/.exec(color.replace(/\s+/g, ""));
  if (m) return { color: `rgb(${m[1]},${m[2]},${m[3]})`, opacity: alpha * Number(m[4]) };
  return { color, opacity: alpha };
}

const TEXT_ANCHOR: Record<string, string> = { left: "start", start: "start", center: "middle", right: "end", end: "end" };
const BASELINE: Record<string, string | null> = {
  alphabetic: null, top: "text-before-edge", hanging: "hanging", middle: "central", ideographic: "ideographic", bottom: "text-after-edge",
};

interface PendingImage { marker: string; source: OffscreenCanvas }

export class SvgContext {
  readonly canvas: { width: number; height: number };
  private state: State = fresh();
  private readonly stack: State[] = [];
  private path: string[] = [];
  private body: string[] = [];
  private defs: string[] = [];
  private images: PendingImage[] = [];
  private clips = 0;

  // ids: a prefix for the clip paths' ids, so that layers recorded apart join into one document.
  constructor(width: number, height: number, private readonly ids = "c") {
    this.canvas = { width, height };
  }

  // The styles, as the canvas has them.
  get fillStyle(): string { return this.state.fillStyle; }
  set fillStyle(v: string) { this.state.fillStyle = this.colour(v); }
  get strokeStyle(): string { return this.state.strokeStyle; }
  set strokeStyle(v: string) { this.state.strokeStyle = this.colour(v); }
  get lineWidth(): number { return this.state.lineWidth; }
  set lineWidth(v: number) { if (v > 0 && Number.isFinite(v)) this.state.lineWidth = v; }
  get lineCap(): CanvasLineCap { return this.state.lineCap; }
  set lineCap(v: CanvasLineCap) { this.state.lineCap = v; }
  get lineJoin(): CanvasLineJoin { return this.state.lineJoin; }
  set lineJoin(v: CanvasLineJoin) { this.state.lineJoin = v; }
  get globalAlpha(): number { return this.state.globalAlpha; }
  set globalAlpha(v: number) { if (v >= 0 && v <= 1) this.state.globalAlpha = v; }
  get font(): string { return this.state.font; }
  set font(v: string) { this.state.font = v; }
  get textAlign(): CanvasTextAlign { return this.state.textAlign; }
  set textAlign(v: CanvasTextAlign) { this.state.textAlign = v; }
  get textBaseline(): CanvasTextBaseline { return this.state.textBaseline; }
  set textBaseline(v: CanvasTextBaseline) { this.state.textBaseline = v; }
  get imageSmoothingEnabled(): boolean { return this.state.imageSmoothingEnabled; }
  set imageSmoothingEnabled(v: boolean) { this.state.imageSmoothingEnabled = v; }
  setLineDash(dash: number[]): void { this.state.dash = [...dash]; }
  getLineDash(): number[] { return [...this.state.dash]; }

  private colour(v: string): string {
    if (typeof v !== "string") throw new TypeError("the SVG export draws only plain colours, no gradients or patterns");
    return v;
  }

  // Transforms.
  reset(): void {
    this.state = fresh(); this.stack.length = 0; this.path = [];
    this.body = []; this.defs = []; this.images = []; this.clips = 0;
  }
  setTransform(a: number, b: number, c: number, d: number, e: number, f: number): void { this.state.matrix = [a, b, c, d, e, f]; }
  getTransform(): { a: number; b: number; c: number; d: number; e: number; f: number } {
    const [a, b, c, d, e, f] = this.state.matrix;
    return { a, b, c, d, e, f };
  }
  translate(x: number, y: number): void { this.transform(1, 0, 0, 1, x, y); }
  scale(x: number, y: number): void { this.transform(x, 0, 0, y, 0, 0); }
  transform(a: number, b: number, c: number, d: number, e: number, f: number): void {
    const [A, B, C, D, E, F] = this.state.matrix;
    this.state.matrix = [A * a + C * b, B * a + D * b, A * c + C * d, B * c + D * d, A * e + C * f + E, B * e + D * f + F];
  }
  save(): void {
    this.stack.push({ ...this.state, matrix: [...this.state.matrix], dash: [...this.state.dash] });
    this.state.groups = 0;
  }
  restore(): void {
    const previous = this.stack.pop();
    if (!previous) return;
    for (let k = 0; k < this.state.groups; k++) this.body.push("</g>");
    this.state = previous;
  }

  // The current path, in the canvas' pixels at the time of each call.
  beginPath(): void { this.path = []; }
  moveTo(x: number, y: number): void { this.path.push(this.segment({ op: "M", x, y }, this.state.matrix)); }
  lineTo(x: number, y: number): void { this.path.push(this.segment({ op: "L", x, y }, this.state.matrix)); }
  closePath(): void { this.path.push("Z"); }
  arc(x: number, y: number, r: number, from: number, to: number, ccw = false): void {
    if (!(r >= 0)) throw new RangeError(`an arc's radius must not be negative: ${r}`);
    this.path.push(this.segment({ op: "A", x, y, r, from, to, ccw }, this.state.matrix));
  }
  rect(x: number, y: number, w: number, h: number): void { this.path.push(this.pathData(rectPath(x, y, w, h))); }

  fill(path?: SvgPath): void { this.paintPath(path ? this.pathData(path) : this.path.join(""), "fill"); }
  stroke(path?: SvgPath): void { this.paintPath(path ? this.pathData(path) : this.path.join(""), "stroke"); }
  fillRect(x: number, y: number, w: number, h: number): void { this.fill(rectPath(x, y, w, h)); }
  strokeRect(x: number, y: number, w: number, h: number): void { this.stroke(rectPath(x, y, w, h)); }

  // What is drawn after this, until the state is restored, is clipped to the current path.
  clip(): void {
    const id = `${this.ids}${++this.clips}`;
    this.defs.push(`<clipPath id="${id}"><path d="${this.path.join("")}"/></clipPath>`);
    this.body.push(`<g clip-path="url(#${id})">`);
    this.state.groups++;
  }

  fillText(s: string, x: number, y: number): void {
    const [a, b, c, d, e, f] = this.state.matrix;
    if (b !== 0 || c !== 0) throw new Error("the SVG export draws text only under scaling and translation");
    const font = parseFont(this.state.font);
    const { color, opacity } = paint(this.state.fillStyle, this.state.globalAlpha);
    const anchor = TEXT_ANCHOR[this.state.textAlign] ?? "start";
    const baseline = BASELINE[this.state.textBaseline];
    this.body.push(`<text x="${num(a * x + e)}" y="${num(d * y + f)}" font-family="${escapeXml(font.family)}" font-size="${num(font.size * a)}"`
      + (font.weight !== "normal" ? ` font-weight="${font.weight}"` : "")
      + (anchor !== "start" ? ` text-anchor="${anchor}"` : "")
      + (baseline ? ` dominant-baseline="${baseline}"` : "")
      + ` fill="${escapeXml(color)}"${opacity < 1 ? ` fill-opacity="${num(opacity)}"` : ""}>${escapeXml(s)}</text>`);
  }

  // An image (a canvas) drawn into the rectangle (x, y, w, h), or at its own size.
  drawImage(source: OffscreenCanvas, x: number, y: number, w = source.width, h = source.height): void {
    if (!(source instanceof OffscreenCanvas)) throw new TypeError("the SVG export draws only canvases as images");
    const [a, b, c, d, e, f] = this.state.matrix;
    if (b !== 0 || c !== 0) throw new Error("the SVG export draws images only under scaling and translation");
    const copy = new OffscreenCanvas(source.width, source.height);
    (copy.getContext("2d") as Context2D).drawImage(source, 0, 0);
    const marker = `\u0000image${this.images.length}\u0000`;
    this.images.push({ marker, source: copy });
    const alpha = this.state.globalAlpha;
    this.body.push(`<image x="${num(a * x + e)}" y="${num(d * y + f)}" width="${num(a * w)}" height="${num(d * h)}" preserveAspectRatio="none"`
      + (this.state.imageSmoothingEnabled ? "" : ` image-rendering="pixelated"`)
      + (alpha < 1 ? ` opacity="${num(alpha)}"` : "")
      + ` href="${marker}"/>`);
  }

  // The SVG document's inside (its defs and drawing), its images embedded: for one layer, or
  // for layers joined in the one document written by svgDocument.
  async content(): Promise<string> {
    let text = (this.defs.length ? `<defs>${this.defs.join("")}</defs>` : "") + this.body.join("");
    for (let k = 0; k < this.stack.length; k++) text += "</g>".repeat(this.stack[k].groups);
    text += "</g>".repeat(this.state.groups);
    for (const { marker, source } of this.images) {
      const url = await dataUrl(await source.convertToBlob({ type: "image/png" }));
      text = text.replace(marker, () => url);
    }
    return text;
  }

  private pathData(p: SvgPath): string {
    const m = this.state.matrix;
    return p.commands.map((c) => this.segment(c, m)).join("");
  }

  // One command in the canvas' pixels. An arc is drawn from its start, joined by a line to where
  // the path was (as the canvas does, except at a path's start); a whole turn as two halves.
  private segment(cmd: Command, m: Matrix): string {
    const at = (x: number, y: number) => `${num(m[0] * x + m[2] * y + m[4])} ${num(m[1] * x + m[3] * y + m[5])}`;
    if (cmd.op === "Z") return "Z";
    if (cmd.op !== "A") return `${cmd.op}${at(cmd.x, cmd.y)}`;
    const { x, y, r, from, ccw } = cmd;
    if (m[1] !== 0 || m[2] !== 0 || m[0] !== m[3]) throw new Error("the SVG export draws arcs only under even scaling and translation");
    let sweep = ccw ? from - cmd.to : cmd.to - from;
    const whole = sweep >= 2 * Math.PI;
    if (!whole) sweep = ((sweep % (2 * Math.PI)) + 2 * Math.PI) % (2 * Math.PI);
    const R = num(r * Math.abs(m[0]));
    const point = (angle: number) => at(x + r * Math.cos(angle), y + r * Math.sin(angle));
    const dir = ccw ? -1 : 1;
    const flag = ccw ? 0 : 1;
    const start = `L${point(from)}`;
    if (whole) {
      return `${start}A${R} ${R} 0 0 ${flag} ${point(from + dir * Math.PI)}A${R} ${R} 0 0 ${flag} ${point(from)}`;
    }
    return `${start}A${R} ${R} 0 ${sweep > Math.PI ? 1 : 0} ${flag} ${point(from + dir * sweep)}`;
  }

  private paintPath(d: string, kind: "fill" | "stroke"): void {
    if (d === "") return;
    // A path that starts with a line (an arc first in it) starts at that line's end.
    if (d.startsWith("L")) d = "M" + d.slice(1);
    const s = this.state;
    const { color, opacity } = paint(kind === "fill" ? s.fillStyle : s.strokeStyle, s.globalAlpha);
    const alpha = opacity < 1 ? ` ${kind}-opacity="${num(opacity)}"` : "";
    if (kind === "fill") {
      this.body.push(`<path d="${d}" fill="${escapeXml(color)}"${alpha}/>`);
      return;
    }
    const scale = Math.sqrt(Math.abs(s.matrix[0] * s.matrix[3] - s.matrix[1] * s.matrix[2]));
    this.body.push(`<path d="${d}" fill="none" stroke="${escapeXml(color)}" stroke-width="${num(s.lineWidth * scale)}"${alpha}`
      + (s.lineCap !== "butt" ? ` stroke-linecap="${s.lineCap}"` : "")
      + (s.lineJoin !== "miter" ? ` stroke-linejoin="${s.lineJoin}"` : "")
      + (s.dash.length ? ` stroke-dasharray="${s.dash.map((v) => num(v * scale)).join(" ")}"` : "")
      + "/>");
  }
}

function rectPath(x: number, y: number, w: number, h: number): SvgPath {
  const p = new SvgPath();
  p.rect(x, y, w, h);
  return p;
}

// The parts of a CSS font the views set: "[600 ]12px family, …".
function parseFont(font: string): { weight: string; size: number; family: string } {
  const m = /^\s*(?:(normal|bold|[1-9]00)\s+)?([\d.]+)px\s+(.+)$/.exec(font);
  if (!m) throw new Error(`the SVG export cannot read the font "${font}"`);
  return { weight: m[1] ?? "normal", size: Number(m[2]), family: m[3] };
}

function dataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error("an image could not be read"));
    reader.readAsDataURL(blob);
  });
}

// The standalone document of layers recorded apart, bottom first, at the canvas' pixel size.
export function svgDocument(width: number, height: number, layers: readonly string[]): string {
  return `<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}"`
    + ` stroke-miterlimit="10">${layers.join("")}</svg>\n`;
}

// A view drawn into an SvgContext: its Path2D objects are recorded paths while it draws, and
// anything it asks of the context that is not above fails with the name of what it asked.
export function recordSvg(width: number, height: number, ids: string, draw: (ctx: Context2D) => void): SvgContext {
  const svg = new SvgContext(width, height, ids);
  const strict = new Proxy(svg, {
    get(target, key, receiver) {
      if (!(key in target)) throw new Error(`the SVG export does not draw ${String(key)}`);
      const value = Reflect.get(target, key, receiver);
      return typeof value === "function" ? value.bind(target) : value;
    },
    set(target, key, value) {
      if (!(key in target)) throw new Error(`the SVG export does not draw ${String(key)}`);
      return Reflect.set(target, key, value, target);
    },
  });
  const scope = globalThis as { Path2D: unknown };
  const real = scope.Path2D;
  scope.Path2D = SvgPath;
  try {
    draw(strict as unknown as Context2D);
  } finally {
    scope.Path2D = real;
  }
  return svg;
}
