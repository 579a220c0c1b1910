// The pointer: the probe under it in the XZ view, and P dragged in the charge's oblique view.
import { $, input } from "./dom";
import { page, settings, viewer } from "./state";
import { pushUrl } from "./settings";
import { request } from "./transport";
import { CANVAS_PX } from "./draw/canvas";

let dragging = false;

function canvasPoint(canvas: HTMLElement, event: PointerEvent): [number, number] {
  const box = canvas.getBoundingClientRect();
  return [(event.clientX - box.left) * CANVAS_PX / box.width, (event.clientY - box.top) * CANVAS_PX / box.height];
}

export function bindPointer(): void {
  const xz = $("view-xz");
  xz.addEventListener("pointermove", (event) => {
    const p = viewer.xzPlot;
    if (!p) return;
    const [cx, cy] = canvasPoint(xz, event);
    if (!p.inside(cx, cy)) return;
    const q = p.toPlane(cx, cy);
    page.probe = { x: Number(q.x.toPrecision(6)), z: Number(q.y.toPrecision(6)) };
    request();
  });

  const oblique = $("view-charge-oblique");
  oblique.addEventListener("pointerdown", (event) => {
    const p = viewer.obliquePlot, c = viewer.obliqueCharge;
    if (!p || !c) return;
    const [cx, cy] = canvasPoint(oblique, event);
    const o = c.observer;
    if (Math.hypot(cx - p.px(o[0]), cy - p.py(o[1])) <= 14) {
      dragging = true;
      oblique.setPointerCapture(event.pointerId);
    }
  });
  oblique.addEventListener("pointermove", (event) => {
    const p = viewer.obliquePlot, c = viewer.obliqueCharge;
    if (!dragging || !p || !c) return;
    const [cx, cy] = canvasPoint(oblique, event);
    const q = p.toPlane(cx, cy);
    // Keep y; find x and z whose drawing is under the pointer (the x and z axes span the plane).
    const y = Number(settings.obsY) || 0;
    const u = q.x - c.center[0] - y * c.yAxis[0], v = q.y - c.center[1] - y * c.yAxis[1];
    const det = c.xAxis[0] * c.zAxis[1] - c.zAxis[0] * c.xAxis[1];
    if (Math.abs(det) < 1e-9) return;
    settings.obsX = String(Number(((u * c.zAxis[1] - c.zAxis[0] * v) / det).toPrecision(4)));
    settings.obsZ = String(Number(((c.xAxis[0] * v - u * c.xAxis[1]) / det).toPrecision(4)));
    input("obsX").value = settings.obsX; input("obsZ").value = settings.obsZ;
    request();
  });
  const stop = () => { if (dragging) { dragging = false; pushUrl(); } };
  oblique.addEventListener("pointerup", stop);
  oblique.addEventListener("pointercancel", stop);
}
