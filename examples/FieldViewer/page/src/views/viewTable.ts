// Every view the page draws: its canvas, its drawing and the frame's arrays it reads. Each view
// is drawn by a worker of its own, which gets only those arrays. A layer lies under the view it
// names, in the order listed: the view's pixels are the layers' and its own, drawn in that order.
import type { ArrayName, Context2D, Frame } from "../types";
import { drawXZ, drawXZMap } from "./xzView";
import { drawXY } from "./xyView";
import { drawPattern } from "./polarView";
import { drawChargeOblique, drawChargePlane } from "./chargeView";

export interface ViewEntry {
  name: string;
  canvas: string;
  draw: (ctx: Context2D, frame: Frame) => void;
  arrays: readonly ArrayName[];
  under?: string;
}

export const VIEWS: readonly ViewEntry[] = [
  { name: "map", canvas: "view-xz-map", draw: drawXZMap, arrays: ["fieldMap"], under: "view-xz" },
  { name: "xz", canvas: "view-xz", draw: drawXZ, arrays: ["dipoleLines", "dipoleLinesStarts", "dipoleLineMarks", "xzLine", "xzLineStarts", "xzSamplePoints", "xzElectric", "xzMagnetic"] },
  { name: "xy", canvas: "view-xy", draw: drawXY, arrays: ["xyOrigins", "xyElectric", "xyMagnetic"] },
  { name: "pattern", canvas: "view-pattern", draw: drawPattern, arrays: ["pattern"] },
  { name: "oblique", canvas: "view-charge-oblique", draw: drawChargeOblique, arrays: [] },
  { name: "plane", canvas: "view-charge-plane", draw: drawChargePlane, arrays: ["chargeGridPoints", "chargeGrid", "chargeLines", "chargeLinesStarts"] },
];
