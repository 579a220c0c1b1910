// The shapes the server sends: the settings' schema (/settings.json) and a frame.

export interface SettingOption {
  value: string;
  label: string;
}

export interface Setting {
  name: string;
  label: string;
  unit: string;
  kind: "number" | "whole" | "even" | "choice";
  control: "text" | "select" | "radios";
  // A number's range, its step and the keyboard its field asks for.
  min?: number;
  max?: number;
  step?: number | "any";
  inputMode?: "decimal" | "numeric";
  // A choice's values with their labels.
  options?: SettingOption[];
  default: string;
  help: string;
  reason: string;
  pageOnly: boolean;
}

/** A box of controls: its settings, and the checks across them whose reasons show at its end. */
export interface SettingGroup {
  name: string;
  legend: string;
  checks: string[];
  settings: Setting[];
}

export interface SettingsSchema {
  groups: SettingGroup[];
}

/** The settings as the page holds them: each one's text, as typed or read from the URL. */
export type Settings = Record<string, string>;

export type NumArray = Float32Array | Int32Array;

// The frame's header and arrays, and the server's other messages, are declared once, on the
// server (FrameSchema.json); these types are generated from it at build time.
export type { Vec2, Loop, DipoleHeader, ChargeHeader, ProbeHeader, ArrayEntry, FrameHeader, FrameArrays, ArrayName } from "./generated/frame";
export type { RefusedMessage, ErrorMessage, ServerMessage } from "./generated/frame";
import type { ChargeHeader, FrameArrays, FrameHeader } from "./generated/frame";

export interface Frame {
  header: FrameHeader;
  arrays: FrameArrays;
  roundTrip?: number;
}

/** The views draw on a worker's OffscreenCanvas. */
export type Context2D = OffscreenCanvasRenderingContext2D;

/** Where a square plot lies on its canvas: what a worker tells the page of a plot it drew. */
export interface PlotPlace {
  extent: number;
  left?: number;
  top?: number;
  size?: number;
  centre?: [number, number];
}

/** A square plot of a plane, mapped onto canvas pixels. */
export interface PlotShape {
  extent: number;
  left: number;
  top: number;
  size: number;
  scale: number;
  centre: [number, number];
  axisLength?: number;
  px(x: number): number;
  py(y: number): number;
  toPlane(cx: number, cy: number): { x: number; y: number };
  inside(cx: number, cy: number): boolean;
}

/** A plot drawn on a canvas. */
export interface Plot extends PlotShape {
  ctx: Context2D;
  clip(): void;
  unclip(): void;
}

export interface MapScale {
  top: number;
  floor: number;
}

export interface Stat {
  compute: number;
  transfer: number;
  draw: number;
  at: number;
  t: number;
  moment: number;
  chargeZ: number;
}

/** An arrow the XZ view drew: its tail, drawn length, unit direction (canvas pixels, y down), the
    gap left for its marker and the sample it stands for. */
export interface DrawnArrow { x: number; y: number; length: number; ux: number; uy: number; gap: number; sample: number }
export interface DrawnMarker { x: number; y: number; r: number }
/** A text written on a canvas, where it stands in CSS pixels. */
export interface DrawnText { text: string; x: number; y: number }

/** What the page shows of itself on window.viewer, for its tests and for a look from the console. */
export interface Viewer {
  stats: Stat[];
  frames: number;
  lastFrame: Frame | null;
  drawPolylinesXZ: unknown;
  settings: Settings;
  arrowsDrawn: number[];
  /** The texts on each view's canvas, by the canvas' id, where they stand in CSS pixels. */
  textsDrawn?: Record<string, DrawnText[]>;
  markersDrawn: unknown[];
  idle?: () => boolean;
  xzPlot?: PlotShape;
  mapScale?: MapScale;
  xzArrows?: DrawnArrow[];
  xzMarkers?: DrawnMarker[];
  obliqueCharge?: ChargeHeader;
  obliquePlot?: PlotShape;
  /** A copy of a view's pixels as its worker holds them, by the canvas' id (for tests); alone,
   *  without the layers under it. */
  copyOf?: (id: string, alone?: boolean) => Promise<HTMLCanvasElement>;
}

declare global {
  interface Window { viewer: Viewer }
}
