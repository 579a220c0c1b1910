// What the modules share: the settings, the probe and what the page shows of itself.
import type { Settings, Viewer } from "./types";
import { drawPolylinesXZ } from "./draw/polylines";

export const settings: Settings = {};

export const viewer: Viewer = {
  stats: [], frames: 0, lastFrame: null, drawPolylinesXZ, settings, arrowsDrawn: [], markersDrawn: [],
};

export const page = {
  probe: null as { x: number; z: number } | null,   // in the XZ plane
};
