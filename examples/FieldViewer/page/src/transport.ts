// The socket to the server: one request in flight at a time, two during Play when an answer
// comes too late for the next display frame, each named by its id; and the connection's states
// with their retries.
import type { ArrayName, Frame, FrameArrays, FrameHeader, NumArray, ServerMessage } from "./types";
import { CLOSES, FRAME_ARRAYS, MESSAGES } from "./generated/frame";
import { $ } from "./dom";
import { page, settings, viewer } from "./state";
import { PAGE_ONLY, clearReasons } from "./settings";
import { drawSoon, drawWaiting } from "./render";

let socket: WebSocket | null = null;
let socketReady = false;
let requestId = 0;
// The requests sent and not yet answered, oldest first; the server answers them in that order.
const inFlight: { id: number; sentAt: number }[] = [];
let depth = 1;          // how many may be in flight: 1, or 2 during Play (setDepth)
let dirty = false;
let answered = 0;       // the newest request id answered
let lastArrival = 0;
let latency = 0;        // a running mean of an answer's time, from its request or the answer before

// Nothing asked, nothing on its way and nothing waiting to be drawn.
viewer.idle = () => socketReady && inFlight.length === 0 && !dirty && !drawWaiting();

export const busy = (): boolean => inFlight.length >= depth;

// The id of the newest request sent: an answer with a smaller one was asked before now.
export const lastRequestId = (): number => requestId;

// The time a request takes to be answered, in ms: from its sending, or, when it waited behind the
// one before (which the server computes first), from that one's answer.
export const answerTime = (): number => latency;

// At most two in flight, so nothing piles up on the server, which keeps two waiting at most.
export function setDepth(n: number): void {
  depth = Math.min(Math.max(Math.round(n), 1), 2);
}

// The connection's states, each shown as one line: connecting, connected, full (the server
// turned the session away: retried after a pause that grows), idle (the server ended a silent
// session: any use of the page reconnects) and lost (retried as full is).
let retryDelay = 1000;
let retryTimer: ReturnType<typeof setTimeout> | null = null;

export function setConnection(state: string, text: string): void {
  document.body.dataset.connection = state;
  $("status").textContent = text;
}

export function connect(): void {
  if (retryTimer !== null) { clearTimeout(retryTimer); retryTimer = null; }
  const url = (location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws";
  setConnection("connecting", "connecting…");
  socket = new WebSocket(url);
  socket.binaryType = "arraybuffer";
  socket.onopen = () => { socketReady = true; setConnection("connected", "connected"); request(); };
  socket.onclose = (event) => {
    const wasOpen = socketReady;
    socketReady = false;
    socket = null;
    inFlight.length = 0;
    if (event.code === CLOSES.idle) {
      setConnection("idle", "idle: the server ended this silent session; moving the pointer or any change reconnects");
      return;
    }
    if (event.code !== CLOSES.full && wasOpen) retryDelay = 1000;
    const seconds = Math.round(retryDelay / 1000);
    if (event.code === CLOSES.full) {
      setConnection("full", `server full (${event.reason || "no free session"}): retrying in ${seconds} s`);
    } else {
      setConnection("lost", `connection lost: retrying in ${seconds} s`);
    }
    retryTimer = setTimeout(() => { retryTimer = null; if (!socket) connect(); }, retryDelay);
    retryDelay = Math.min(2 * retryDelay, 30000);
  };
  socket.onmessage = (event: MessageEvent<ArrayBuffer | string>) => { retryDelay = 1000; receive(event.data); };
}

export function request(): void {
  if (!socket) { if (retryTimer === null) connect(); return; }
  if (!socketReady) return;
  if (inFlight.length >= depth) { dirty = true; return; }
  dirty = false;
  const body: Record<string, unknown> = { frame: ++requestId };
  for (const [key, value] of Object.entries(settings)) {
    if (!PAGE_ONLY.has(key)) body[key] = value;
  }
  const probe = page.probe;
  body.probeX = probe ? probe.x : null;
  body.probeZ = probe ? probe.z : null;
  inFlight.push({ id: requestId, sentAt: performance.now() });
  socket.send(JSON.stringify(body));
}

// Each answer names its request. Answers come in the order asked; one older than an answer
// already seen is dropped. The reasons on show are those of the newest answer:
// a refusal sets them and marks the views as showing the last accepted settings, a frame clears
// them, and drawing, which may come later, leaves them alone.
function receive(data: ArrayBuffer | string): void {
  const arrived = performance.now();
  const sent = inFlight.shift() ?? null;
  if (sent) {
    const sample = arrived - Math.max(sent.sentAt, lastArrival);
    latency = latency > 0 ? 0.8 * latency + 0.2 * sample : sample;
  }
  lastArrival = arrived;
  let answer: { message: ServerMessage } | { frame: Frame };
  try {
    answer = typeof data === "string" ? { message: readMessage(data) } : { frame: decode(data) };
  } catch (e) {
    // A server and page of different builds: said once, in place of a picture drawn wrong.
    $("message").textContent = `this page cannot read the server's ${typeof data === "string" ? "message" : "frame"} (${(e as Error).message}); reload the page`;
    document.body.dataset.unreadable = String((Number(document.body.dataset.unreadable) || 0) + 1);
    if (dirty) request();
    return;
  }
  if ("message" in answer) {
    const message = answer.message;
    // A request the server could not read at all is answered as frame 0: it is the one in flight.
    const id = message.frame || (sent ? sent.id : 0);
    forget(id);
    if (id >= answered) {
      answered = id;
      clearReasons();
      if (message.type === "refused") {
        for (const [key, text] of Object.entries(message.errors)) {
          const target = document.querySelector(`.reason[data-for="${key}"]`);
          if (target) target.textContent = text; else $("message").textContent = `${key}: ${text}`;
        }
      } else {
        $("message").textContent = `the server could not compute this frame: ${message.reason}`;
      }
      document.body.dataset.stale = "yes";
      $("stale").textContent = "The views show the last settings the server accepted.";
      document.body.dataset.refused = String((Number(document.body.dataset.refused) || 0) + 1);
    }
  } else {
    const frame = answer.frame;
    forget(frame.header.frame);
    if (frame.header.frame >= answered) {
      answered = frame.header.frame;
      clearReasons();
      document.body.dataset.stale = "no";
      $("stale").textContent = "";
      frame.roundTrip = sent ? arrived - sent.sentAt : 0;
      // Drawn in the next display frame, where Play also asks for the one after it.
      drawSoon(frame);
    }
  }
  if (dirty) request();
}

// An answer also answers any older request still listed (one the server passed over).
function forget(id: number): void {
  while (inFlight.length > 0 && inFlight[0].id <= id) inFlight.shift();
}

// A text message is read by the kinds the server's schema declares: one of another kind, one that
// lacks a declared field or carries an undeclared one, or a field of another type, is unreadable
// rather than shown as something it is not.
export function readMessage(text: string): ServerMessage {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new Error("it is not JSON");
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) throw new Error("it is not a JSON object");
  const message = value as Record<string, unknown>;
  const kind = message.type;
  if (typeof kind !== "string" || !Object.prototype.hasOwnProperty.call(MESSAGES, kind)) {
    throw new Error(`a message of a kind the schema does not declare: ${JSON.stringify(kind)}`);
  }
  const fields = MESSAGES[kind as ServerMessage["type"]];
  for (const key of Object.keys(message)) {
    if (key !== "type" && !Object.prototype.hasOwnProperty.call(fields, key)) throw new Error(`a ${kind} message carries an undeclared ${key}`);
  }
  for (const [name, field] of Object.entries(fields)) {
    if (!(name in message)) throw new Error(`a ${kind} message lacks its ${name}`);
    if (!holds(message[name], field.type, field.values)) throw new Error(`a ${kind} message's ${name} is not a ${field.type}`);
  }
  return message as unknown as ServerMessage;
}

// Whether a JSON value is of a field type of the schema: a value, T? (or null), T[] or T{}.
function holds(value: unknown, type: string, values?: readonly string[]): boolean {
  if (type.endsWith("?")) return value === null || holds(value, type.slice(0, -1), values);
  if (type.endsWith("[]")) return Array.isArray(value) && value.every((v) => holds(v, type.slice(0, -2), values));
  if (type.endsWith("{}")) {
    return typeof value === "object" && value !== null && !Array.isArray(value)
      && Object.values(value).every((v) => holds(v, type.slice(0, -2), values));
  }
  switch (type) {
    case "double": case "float": return typeof value === "number" && Number.isFinite(value);
    case "int": case "long": return Number.isSafeInteger(value);
    case "string": return typeof value === "string" && (!values || values.includes(value));
    case "vec2": return Array.isArray(value) && value.length === 2 && value.every((v) => typeof v === "number");
    default: return false;
  }
}

// The arrays are read by the names and element types the server's schema declares: an array it
// does not declare, one of another type or of a length that is not a whole number of items, and a
// missing array every frame carries, make the frame unreadable rather than drawn wrong.
export function decode(buffer: ArrayBuffer): Frame {
  const view = new DataView(buffer);
  const headerLength = view.getUint32(0, true);
  const header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headerLength))) as FrameHeader;
  let offset = 4 + headerLength;
  offset += (4 - offset % 4) % 4;
  const arrays: Partial<Record<ArrayName, NumArray>> = {};
  for (const { name, type, length } of header.arrays) {
    const declared = Object.prototype.hasOwnProperty.call(FRAME_ARRAYS, name) ? FRAME_ARRAYS[name as ArrayName] : undefined;
    if (!declared) throw new Error(`the frame carries an array the schema does not declare: ${name}`);
    if (type !== declared.type) throw new Error(`the frame's array ${name} is ${type}, declared ${declared.type}`);
    if (!(Number.isInteger(length) && length >= 0 && length % declared.group === 0)) {
      throw new Error(`the frame's array ${name} has ${length} values, not a whole number of ${declared.group}-value items`);
    }
    if (offset + 4 * length > buffer.byteLength) throw new Error(`the frame ends inside its array ${name}`);
    arrays[name as ArrayName] = declared.type === "i32" ? new Int32Array(buffer, offset, length) : new Float32Array(buffer, offset, length);
    offset += 4 * length;
  }
  for (const [name, declared] of Object.entries(FRAME_ARRAYS)) {
    if (declared.always && !(name in arrays)) throw new Error(`the frame lacks its array ${name}`);
  }
  return { header, arrays: arrays as FrameArrays };
}

// An idle page comes back by itself as soon as someone looks at it or moves the pointer.
export function bindWake(): void {
  const wake = () => { if (document.body.dataset.connection === "idle" && !socket && document.visibilityState === "visible") request(); };
  document.addEventListener("visibilitychange", wake);
  window.addEventListener("focus", wake);
  window.addEventListener("pointermove", wake, { passive: true });
}
