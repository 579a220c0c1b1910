// Export: the XZ view as PNG, and a WebM film of it while it plays.
import { $ } from "./dom";
import { settings } from "./state";
import { setPlaying } from "./play";

let recorder: MediaRecorder | null = null;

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
    $<HTMLCanvasElement>("view-xz").toBlob((blob) => { if (blob) save(blob, `velora-xz-t${settings.t}.png`); }, "image/png");
  });
  $("record").addEventListener("click", () => {
    if (recorder) { recorder.stop(); return; }
    if (typeof MediaRecorder === "undefined") { $("message").textContent = "this browser cannot record (no MediaRecorder)"; return; }
    const chunks: Blob[] = [];
    recorder = new MediaRecorder($<HTMLCanvasElement>("view-xz").captureStream(30), { mimeType: "video/webm" });
    recorder.ondataavailable = (event) => { if (event.data.size > 0) chunks.push(event.data); };
    recorder.onstop = () => {
      recorder = null;
      $("record").textContent = "Record";
      save(new Blob(chunks, { type: "video/webm" }), "velora-xz.webm");
    };
    recorder.start(250);
    $("record").textContent = "Stop recording";
    setPlaying(true);
  });
}

document.body.dataset.frame = "0";
