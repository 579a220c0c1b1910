// What the dipole's two views say alike.
import type { DipoleHeader } from "../types";
import { fmt } from "../format";
import { ARROW_REFERENCE_PX } from "../draw/arrows";

export function pixelsPerUnit(d: DipoleHeader): number {
  return d.reference > 0 ? ARROW_REFERENCE_PX / d.reference : 0;
}

export function surfaceText(d: DipoleHeader): string {
  return d.surface === "phase" ? `phase surface at t = ${fmt(d.t)}` : `equal-intensity surface I = ${fmt(d.intensity)}`;
}

export function periodText(d: DipoleHeader): string {
  return `T = 2π/ω = ${fmt(d.period)}, t/T = ${fmt(d.t / d.period)}`;
}

