// The shapes the server sends: the settings' schema (/settings.json) and the header of a frame.

export interface Setting {
  name: string;
  label: string;
  kind: "number" | "whole" | "even" | "choice";
  unit?: string;
  min: number;
  max: number;
  default: string;
  reason: string;
  pageOnly?: boolean;
}

/** The settings as the page holds them: each one's text, as typed or read from the URL. */
export type Settings = Record<string, string>;

export type Vec2 = [number, number];
export type NumArray = Float32Array | Int32Array;

export interface Loop {
  span: number;
  dipolePeriods: number;
  chargePeriods: number;
}

export interface DipoleHeader {
  t: number;
  omega: number;
  c: number;
  period: number;
  moment: number;
  extent: number;
  height: number;
  surface: string;
  intensity: number;
  radius: number;
  reference: number;
  referenceX: number;
  referenceZ: number;
  mapSize: number;
  sourceRadius: number;
  lineCount: number;
  levelStep: number;
  ringRadii: number[];
  loop: Loop | null;
  warnings: string[];
}

export interface ChargeHeader {
  q: number;
  amplitude: number;
  omega: number;
  period: number;
  z: number;
  c: number;
  speedRatio: number;
  model: string;
  gridExtent: number;
  gridCells: number;
  lineCount: number;
  seedRadius: number;
  observation: number[];
  center: Vec2;
  xAxis: Vec2;
  yAxis: Vec2;
  zAxis: Vec2;
  position: Vec2;
  pathTop: Vec2;
  pathBottom: Vec2;
  observer: Vec2;
  observerFoot: Vec2;
  observerOnXAxis: Vec2;
  magnetic: Vec2;
  derivative: Vec2;
  flux: Vec2;
  magneticMax: number;
  derivativeMax: number;
  fluxMax: number;
  warnings: string[];
}

export interface ProbeHeader {
  x: number;
  z: number;
  refused?: string;
  model: string;
  electric: number[];
  magnetic: number;
  streamFunction: number;
  electricNormalized: number[];
  magneticNormalized: number;
  electricAmplitude: number[];
  magneticAmplitude: number;
  intensity: number;
  travelTime: number;
}

export interface ArrayEntry {
  name: string;
  type: "f32" | "i32";
  length: number;
}

export interface FrameHeader {
  frame: number;
  model: string;
  computeMs: number;
  dipole: DipoleHeader;
  charge: ChargeHeader;
  probe: ProbeHeader | null;
  arrays: ArrayEntry[];
}

export interface Frame {
  header: FrameHeader;
  arrays: Record<string, NumArray>;
  roundTrip?: number;
}

/** A refusal or a failure, sent as text instead of a frame. */
export interface Refusal {
  type: string;
  frame?: number;
  errors: Record<string, string>;
  reason?: string;
}

/** A square plot of a plane, mapped onto canvas pixels. */
export interface Plot {
  ctx: CanvasRenderingContext2D;
  extent: number;
  left: number;
  top: number;
  size: number;
  scale: number;
  axisLength?: number;
  px(x: number): number;
  py(y: number): number;
  clip(): void;
  unclip(): void;
  toPlane(cx: number, cy: number): { x: number; y: number };
  inside(cx: number, cy: number): boolean;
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

export interface DrawnArrow { x: number; y: number; length: number; gap: number }
export interface DrawnMarker { x: number; y: number; r: number }

/** What the page shows of itself on window.viewer, for its tests and for a look from the console. */
export interface Viewer {
  stats: Stat[];
  frames: number;
  lastFrame: Frame | null;
  drawPolylinesXZ: unknown;
  settings: Settings;
  arrowsDrawn: number[];
  markersDrawn: unknown[];
  idle?: () => boolean;
  xzPlot?: Plot;
  mapScale?: MapScale;
  xzArrows?: DrawnArrow[];
  xzMarkers?: DrawnMarker[];
  obliqueCharge?: ChargeHeader;
  obliquePlot?: Plot;
}

declare global {
  interface Window { viewer: Viewer }
}
