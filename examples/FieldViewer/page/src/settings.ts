// The settings: the server's schema (/settings.json) gives their names, labels, units, ranges and
// defaults. The page keeps the page-only ones (the speed of Play) and sends the rest, which the
// server checks. Each setting's text is held as typed, shown in its control and kept in the URL.
import type { Setting } from "./types";
import { $, input } from "./dom";
import { fmt, trim } from "./format";
import { page, settings } from "./state";
import { request } from "./transport";
import { isPlaying, setPlaying, step } from "./play";
import { clearProbe } from "./views/probe";

export const DEFAULTS: Record<string, string> = {};
export const SCHEMA: Record<string, Setting> = {};
export const PAGE_ONLY = new Set<string>();

export async function loadSchema(): Promise<void> {
  const response = await fetch("/settings.json");
  if (!response.ok) throw new Error(`the settings' schema: HTTP ${response.status}`);
  const schema = await response.json() as Setting[];
  for (const setting of schema) {
    SCHEMA[setting.name] = setting;
    DEFAULTS[setting.name] = setting.default;
    if (setting.pageOnly) PAGE_ONLY.add(setting.name);
  }
}

export function readUrl(): void {
  const params = new URLSearchParams(location.search);
  for (const key of Object.keys(DEFAULTS)) {
    settings[key] = params.get(key) ?? DEFAULTS[key];
  }
}

export function urlFor(): string {
  const params = new URLSearchParams();
  for (const key of Object.keys(DEFAULTS)) {
    if (settings[key] !== DEFAULTS[key]) params.set(key, settings[key]);
  }
  const query = params.toString();
  return location.pathname + (query ? "?" + query : "");
}

export function pushUrl(): void {
  const url = urlFor();
  if (url !== location.pathname + location.search) history.pushState(null, "", url);
}

export function showSettings(): void {
  for (const key of Object.keys(DEFAULTS)) {
    if (key === "surface") {
      for (const radio of document.querySelectorAll<HTMLInputElement>("input[name=surface]")) radio.checked = radio.value === settings.surface;
    } else if ($(key)) {
      input(key).value = settings[key];
    }
  }
  const t = Number(settings.t);
  if (Number.isFinite(t)) {
    const slider = input("t-slider");
    if (t > Number(slider.max)) slider.max = String(t);
    slider.value = String(t);
  }
}

export function speed(): number | null {
  const setting = SCHEMA.speed;
  const s = Number(settings.speed);
  const ok = settings.speed.trim() !== "" && Number.isFinite(s) && s >= setting.min && s <= setting.max;
  reason("speed", ok ? "" : setting.reason);
  return ok ? s : null;
}

// Each control's title names its setting's unit and range, from the schema.
export function describeControls(): void {
  for (const setting of Object.values(SCHEMA)) {
    const el = $(setting.name);
    if (!el || setting.kind === "choice") continue;
    const unit = setting.unit ? `, in units of ${setting.unit}` : "";
    const whole = setting.kind === "even" ? "an even whole number" : setting.kind === "whole" ? "a whole number" : "a number";
    el.title = `${setting.label}: ${whole} from ${fmt(setting.min)} to ${fmt(setting.max)}${unit}; default ${setting.default}`;
  }
}

function reason(key: string, text: string): void {
  for (const el of document.querySelectorAll(`.reason[data-for="${key}"]`)) el.textContent = text;
}

export function clearReasons(): void {
  for (const el of document.querySelectorAll<HTMLElement>(".reason[data-for]")) {
    if (el.dataset.for !== "speed") el.textContent = "";
  }
  $("message").textContent = "";
}

export function bindControls(): void {
  for (const key of Object.keys(DEFAULTS)) {
    const el = input(key);
    if (!el) continue;
    el.addEventListener("input", () => {
      settings[key] = el.value;
      if (key === "t") syncSlider();
      if (key === "speed") speed(); else request();
    });
    el.addEventListener("change", pushUrl);
  }
  for (const radio of document.querySelectorAll<HTMLInputElement>("input[name=surface]")) {
    radio.addEventListener("change", () => { settings.surface = radio.value; request(); pushUrl(); });
  }
  const slider = input("t-slider");
  slider.addEventListener("input", () => { settings.t = trim(Number(slider.value)); input("t").value = settings.t; request(); });
  slider.addEventListener("change", pushUrl);
  $("play").addEventListener("click", () => setPlaying(!isPlaying()));
  $("step").addEventListener("click", () => step(1));
  // Space plays or pauses and the arrows step one frame, unless a text field has the keys.
  window.addEventListener("keydown", (event) => {
    const target = event.target;
    if (target instanceof HTMLInputElement && target.type === "text" || target instanceof HTMLSelectElement) return;
    if (event.key === " ") { event.preventDefault(); setPlaying(!isPlaying()); }
    else if (event.key === "ArrowRight") { event.preventDefault(); step(1); }
    else if (event.key === "ArrowLeft") { event.preventDefault(); step(-1); }
  });
  $("reset").addEventListener("click", () => {
    setPlaying(false, false);
    Object.assign(settings, DEFAULTS);
    page.probe = null;
    clearProbe();
    showSettings();
    speed();
    request();
    pushUrl();
  });
  window.addEventListener("popstate", () => { setPlaying(false, false); readUrl(); showSettings(); speed(); request(); });
}

export function syncSlider(): void {
  const t = Number(settings.t);
  if (Number.isFinite(t)) input("t-slider").value = String(t);
}
