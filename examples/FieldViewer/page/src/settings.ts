// The settings: the server's schema (/settings.json) gives their names, labels, units, ranges,
// defaults, controls and boxes, and the page builds its controls from it. The page keeps the
// page-only ones (the speed of Play) and sends the rest, which the server checks. Each setting's
// text is held as typed, shown in its control and kept in the URL.
import type { Setting, SettingGroup, SettingsSchema } from "./types";
import { $, input } from "./dom";
import { fmt, trim } from "./format";
import { page, settings } from "./state";
import { request } from "./transport";
import { isPlaying, setPlaying, step } from "./play";
import { clearProbe } from "./views/probe";

export const DEFAULTS: Record<string, string> = {};
export const SCHEMA: Record<string, Setting> = {};
export const PAGE_ONLY = new Set<string>();
let GROUPS: SettingGroup[] = [];

export async function loadSchema(): Promise<void> {
  const response = await fetch("/settings.json");
  if (!response.ok) throw new Error(`the settings' schema: HTTP ${response.status}`);
  GROUPS = (await response.json() as SettingsSchema).groups;
  for (const setting of GROUPS.flatMap((group) => group.settings)) {
    SCHEMA[setting.name] = setting;
    DEFAULTS[setting.name] = setting.default;
    if (setting.pageOnly) PAGE_ONLY.add(setting.name);
  }
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, props: Partial<HTMLElementTagNameMap[K]> = {}, ...children: (Node | string)[]): HTMLElementTagNameMap[K] {
  const el = Object.assign(document.createElement(tag), props);
  el.append(...children);
  return el;
}

function reasonFor(key: string): HTMLElement {
  const el = element("span", { className: "reason" });
  el.dataset.for = key;
  return el;
}

// What a number's field says of it on hover: its range, unit and default, from the schema.
function describe(setting: Setting): string {
  const whole = setting.kind === "even" ? "an even whole number" : setting.kind === "whole" ? "a whole number" : "a number";
  const unit = setting.unit ? `, in units of ${setting.unit}` : "";
  const help = setting.help ? `${setting.help}; ` : "";
  return `${setting.label}: ${help}${whole} from ${fmt(setting.min)} to ${fmt(setting.max)}${unit}; default ${setting.default}`;
}

// One setting's control with its label, unit and the place of its refusal's reason.
function controlOf(setting: Setting): Node[] {
  const title = setting.help ? { title: setting.help } : {};
  if (setting.control === "radios") {
    const radios = (setting.options ?? []).map((option) =>
      element("label", title, element("input", { type: "radio", name: setting.name, value: option.value }), ` ${option.label}`));
    return [...radios, reasonFor(setting.name)];
  }
  let control: HTMLElement;
  if (setting.control === "select") {
    control = element("select", { id: setting.name, name: setting.name },
      ...(setting.options ?? []).map((option) => element("option", { value: option.value }, option.label)));
  } else {
    const field = element("input", { id: setting.name, name: setting.name, type: "text", inputMode: setting.inputMode ?? "decimal", title: describe(setting) });
    field.dataset.min = String(setting.min);
    field.dataset.max = String(setting.max);
    field.dataset.step = String(setting.step ?? "any");
    control = field;
  }
  const label = element("label", title, `${setting.label} `, control);
  if (setting.unit) label.append(" ", element("span", { className: "unit" }, setting.unit));
  return [label, reasonFor(setting.name)];
}

// Each box of the schema fills the form's box of its name (the time's, which also holds Play and
// Step, at its slot of settings) or a new one among the others.
export function buildControls(): void {
  const boxes = $("setting-groups");
  for (const group of GROUPS) {
    let box = document.querySelector<HTMLFieldSetElement>(`fieldset[data-group="${group.name}"]`);
    if (!box) {
      box = element("fieldset", {}, element("legend"));
      box.dataset.group = group.name;
      boxes.append(box);
    }
    box.querySelector("legend")!.textContent = group.legend;
    const slot = box.querySelector(".settings") ?? box;
    slot.append(...group.settings.flatMap(controlOf), ...group.checks.map(reasonFor));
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

const radiosOf = (key: string) => document.querySelectorAll<HTMLInputElement>(`input[type=radio][name="${key}"]`);

export function showSettings(): void {
  for (const key of Object.keys(DEFAULTS)) {
    if (SCHEMA[key].control === "radios") {
      for (const radio of radiosOf(key)) radio.checked = radio.value === settings[key];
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
  const ok = settings.speed.trim() !== "" && Number.isFinite(s) && s >= setting.min! && s <= setting.max!;
  reason("speed", ok ? "" : setting.reason);
  return ok ? s : null;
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
  for (const key of Object.keys(DEFAULTS).filter((key) => SCHEMA[key].control === "radios")) {
    for (const radio of radiosOf(key)) radio.addEventListener("change", () => { settings[key] = radio.value; request(); pushUrl(); });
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
