// The field viewer's page. It asks the server for frames over one socket and draws them; every
// value it draws comes from the library through the server, the page only lays them out.
import { viewer } from "./state";
import { bindControls, describeControls, loadSchema, readUrl, showSettings, speed } from "./settings";
import { bindWake, connect, setConnection } from "./transport";
import { bindPointer } from "./pointer";
import { bindExport } from "./export";

window.viewer = viewer;
document.body.dataset.frame = "0";
document.body.dataset.playing = "no";
loadSchema().then(() => {
  describeControls();
  readUrl();
  showSettings();
  speed();
  bindControls();
  bindPointer();
  bindExport();
  bindWake();
  connect();
}).catch((error: Error) => setConnection("lost", `the page could not start: ${error.message}; reload to try again`));
