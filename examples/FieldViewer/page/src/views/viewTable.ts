// Every view the page draws: its canvas, its drawing and the frame's arrays it reads. Each view
// is drawn by a worker of its own, which gets only those arrays.
import type { ArrayName, Context2D, Frame } from "../types";
import { drawXZ } from "./xzView";
import { drawXY } from "./xyView";
import { drawPattern } from "./polarView";
import { drawChargeOblique, drawChargePlane } from "./chargeView";

export interface ViewEntry {
  name: string;
  canvas: string;
  draw: (ctx: Context2D, frame: Frame) => void;
  arrays: readonly ArrayName[];
}

export const VIEWS: readonly ViewEntry[] = [
  { name: "xz", canvas: "view-xz", draw: drawXZ, arrays: ["fieldMap", "dipoleLines", "dipoleLinesStarts", "dipoleLineMarks", "xzLine", "xzLineStarts", "xzSamplePoints", "xzElectric", "xzMagnetic"] },
  { name: "xy", canvas: "view-xy", draw: drawXY, arrays: ["xyOrigins", "xyElectric", "xyMagnetic"] },
  { name: "pattern", canvas: "view-pattern", draw: drawPattern, arrays: ["pattern"] },
  { name: "oblique", canvas: "view-charge-oblique", draw: drawChargeOblique, arrays: [] },
  { name: "plane", canvas: "view-charge-plane", draw: drawChargePlane, arrays: ["chargeGridPoints", "chargeGrid", "chargeLines", "chargeLinesStarts"] },
];
