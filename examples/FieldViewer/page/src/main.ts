// The field viewer's page. It asks the server for frames over one socket and draws them; every
// value it draws comes from the library through the server, the page only lays them out. The same
// script runs in the views' workers, where it draws (viewWorker.ts): a worker has no document.
import { viewer } from "./state";
import { bindControls, buildControls, loadSchema, readUrl, showSettings, speed } from "./settings";
import { bindWake, connect, setConnection } from "./transport";
import { bindPointer } from "./pointer";
import { bindExport } from "./export";
import { startDrawing } from "./render";
import { startViewWorker } from "./viewWorker";

if (typeof document === "undefined") {
  startViewWorker();
} else {
  window.viewer = viewer;
  document.body.dataset.frame = "0";
  document.body.dataset.playing = "no";
  startDrawing();
  loadSchema().then(() => {
    buildControls();
    readUrl();
    showSettings();
    speed();
    bindControls();
    bindPointer();
    bindExport();
    bindWake();
    connect();
  }).catch((error: Error) => setConnection("lost", `the page could not start: ${error.message}; reload to try again`));
}
