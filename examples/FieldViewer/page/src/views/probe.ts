// The probe's table: the field at the point under the pointer in the XZ view.
import type { Frame } from "../types";
import { $ } from "../dom";
import { fmt } from "../format";
import { lastRequestId } from "../transport";

// Answers to requests up to this id were asked before the probe was last cleared (by Reset):
// they may still come in, with the old settings' values, and must not bring them back.
let clearedAfter = 0;
let hinted = true;      // the table shows the hint, as the page starts: then left as it is, not laid out anew each frame

export function clearProbe(): void {
  clearedAfter = lastRequestId();
  showHint();
}

function showHint(): void {
  if (hinted) return;
  hinted = true;
  const cell = document.createElement("td");
  cell.textContent = "Move the pointer over the XZ view.";
  const row = document.createElement("tr");
  row.append(cell);
  $("probe").replaceChildren(row);
}

// The frame's probe, or, in a frame without one, the hint in place of values of another frame.
export function showProbe(frame: Frame): void {
  if (frame.header.frame <= clearedAfter) return;
  const pr = frame.header.probe;
  const table = $("probe");
  if (!pr) { showHint(); return; }
  const rows: [string, string][] = [["point (x, z)", `(${fmt(pr.x)}, ${fmt(pr.z)}), y = 0`], ["t", fmt(frame.header.dipole.t)]];
  if (pr.refused) {
    rows.push(["", pr.refused]);
  } else {
    const v = (a: number[] | undefined) => (a ? `(${fmt(a[0])}, ${fmt(a[1])})` : "–");
    const model = pr.model === "complete" ? "complete field" : "radiation terms";
    const terms = pr.model === "complete" ? " (radiation terms)" : "";
    rows.push(
      ["model", model],
      ["E(t) (x, z)", v(pr.electric)], ["By(t)", fmt(pr.magnetic)]);
    if (pr.model === "complete") rows.push(["stream function Ψ", fmt(pr.streamFunction)]);
    rows.push(
      ["E normalised (x, z)" + terms, v(pr.electricNormalized)], ["By normalised" + terms, fmt(pr.magneticNormalized)],
      ["E amplitude (x, z)" + terms, v(pr.electricAmplitude)], ["By amplitude" + terms, fmt(pr.magneticAmplitude)],
      ["intensity I" + terms, fmt(pr.intensity)], ["travel time r/c", fmt(pr.travelTime)]);
  }
  hinted = false;
  table.replaceChildren(...rows.map(([k, value]) => {
    const tr = document.createElement("tr");
    const a = document.createElement("td"); a.textContent = k;
    const b = document.createElement("td"); b.textContent = value;
    tr.append(a, b);
    return tr;
  }));
}
