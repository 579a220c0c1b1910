// Export: the XZ view as PNG and as SVG, and a WebM film of it while it plays.
import { $ } from "./dom";
import { settings } from "./state";
import { setPlaying } from "./play";
import { film, viewPng, viewSvg } from "./viewWorkers";

let recorder: MediaRecorder | null = null;
let starting = false;

function save(blob: Blob, name: string): void {
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}


export function bindExport(): void {
  $("export-png").addEventListener("click", () => {
    const t = settings.t;
    viewPng("view-xz").then((blob) => save(blob, `velora-xz-t${t}.png`),
      (e: Error) => { $("message").textContent = `the PNG could not be made: ${e.message}`; });
  });
  $("export-svg").addEventListener("click", () => {
    const t = settings.t;
    viewSvg("view-xz").then((svg) => save(new Blob([svg], { type: "image/svg+xml" }), `velora-xz-t${t}.svg`),
      (e: Error) => { $("message").textContent = `the SVG could not be made: ${e.message}`; });
  });
  $("record").addEventListener("click", async () => {
    if (recorder) { recorder.stop(); return; }
    if (typeof MediaRecorder === "undefined") { $("message").textContent = "this browser cannot record (no MediaRecorder)"; return; }
    if (starting) return;
    const chunks: Blob[] = [];
    starting = true;
    let filmed;
    try {
      filmed = await film("view-xz");
    } catch (e) {
      $("message").textContent = `the recording could not start: ${(e as Error).message}`;
      return;
    } finally {
      starting = false;
    }
    recorder = new MediaRecorder(filmed.canvas.captureStream(30), { mimeType: "video/webm" });
    recorder.ondataavailable = (event) => { if (event.data.size > 0) chunks.push(event.data); };
    recorder.onstop = () => {
      filmed.stop();
      recorder = null;
      $("record").textContent = "Record";
      save(new Blob(chunks, { type: "video/webm" }), "velora-xz.webm");
    };
    recorder.start(250);
    $("record").textContent = "Stop recording";
    setPlaying(true);
  });
}
