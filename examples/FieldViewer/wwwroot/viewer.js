// The field viewer's page. It asks the server for frames over one socket and draws them; every
// value it draws comes from the library through the server, the page only lays them out.
"use strict";

(() => {
  // The settings come from the server's schema (/settings.json): names, labels, units, ranges and
  // defaults. The page keeps the page-only ones (the speed of Play) and sends the rest, which the
  // server checks.
  const DEFAULTS = {};
  const SCHEMA = {};
  const PAGE_ONLY = new Set();
  const COLORS = {
    electric: "#d62728", magnetic: "#1f77b4", derivative: "#e08a00", flux: "#2ca02c", surface: "#333",
    plane: "#8c564b", pattern: "#7b3fa0", dipole: "#111", axis: "#333", tick: "#555", grid: "#d9d9d9", ring: "#888",
    fieldLine: "#1b1b1b", marker: "#0b2a5b", warning: "#b00020",
  };
  const ARROW_REFERENCE_PX = 30;   // drawn length of the reference amplitude
  const ARROW_MAX_PX = 46;         // no arrow is drawn longer; longer ones are cut and marked
  const VECTOR_PX = 80;            // the charge's vectors at their largest over the period
  const ARROW_MIN_PX = 12;         // no arrow is drawn shorter, so that its head reads
  const CANVAS_PX = 640;           // every view's size in CSS pixels

  const $ = (id) => document.getElementById(id);
  const settings = {};
  const viewer = {
    stats: [], frames: 0, lastFrame: null, drawPolylinesXZ, settings, arrowsDrawn: [], markersDrawn: [],
  };
  window.viewer = viewer;
  // Nothing asked, nothing on its way and nothing waiting to be drawn.
  viewer.idle = () => socketReady && !inFlight && !dirty && drawPending === null;

  let socket = null;
  let socketReady = false;
  let requestId = 0;
  let inFlight = null;     // { id, sentAt }
  let dirty = false;
  let probe = null;        // { x, z } in the XZ plane
  let playing = false;
  let lastTick = 0;
  let drawPending = null;
  let dragging = false;
  let opened = false;
  let answered = 0;       // the newest request id answered

  // ---------- settings, URL and controls ----------

  function readUrl() {
    const params = new URLSearchParams(location.search);
    for (const key of Object.keys(DEFAULTS)) {
      settings[key] = params.has(key) ? params.get(key) : DEFAULTS[key];
    }
  }

  function urlFor() {
    const params = new URLSearchParams();
    for (const key of Object.keys(DEFAULTS)) {
      if (settings[key] !== DEFAULTS[key]) params.set(key, settings[key]);
    }
    const query = params.toString();
    return location.pathname + (query ? "?" + query : "");
  }

  function pushUrl() {
    const url = urlFor();
    if (url !== location.pathname + location.search) history.pushState(null, "", url);
  }

  function showSettings() {
    for (const key of Object.keys(DEFAULTS)) {
      if (key === "surface") {
        for (const radio of document.querySelectorAll("input[name=surface]")) radio.checked = radio.value === settings.surface;
      } else if ($(key)) {
        $(key).value = settings[key];
      }
    }
    const t = Number(settings.t);
    if (Number.isFinite(t)) {
      const slider = $("t-slider");
      if (t > Number(slider.max)) slider.max = String(t);
      slider.value = String(t);
    }
  }

  function speed() {
    const setting = SCHEMA.speed;
    const s = Number(settings.speed);
    const ok = settings.speed.trim() !== "" && Number.isFinite(s) && s >= setting.min && s <= setting.max;
    reason("speed", ok ? "" : setting.reason);
    return ok ? s : null;
  }

  // Each control's title names its setting's unit and range, from the schema.
  function describeControls() {
    for (const setting of Object.values(SCHEMA)) {
      const el = $(setting.name);
      if (!el || setting.kind === "choice") continue;
      const unit = setting.unit ? `, in units of ${setting.unit}` : "";
      const whole = setting.kind === "even" ? "an even whole number" : setting.kind === "whole" ? "a whole number" : "a number";
      el.title = `${setting.label}: ${whole} from ${fmt(setting.min)} to ${fmt(setting.max)}${unit}; default ${setting.default}`;
    }
  }

  function reason(key, text) {
    for (const el of document.querySelectorAll(`.reason[data-for="${key}"]`)) el.textContent = text;
  }

  function clearReasons() {
    for (const el of document.querySelectorAll(".reason[data-for]")) {
      if (el.dataset.for !== "speed") el.textContent = "";
    }
    $("message").textContent = "";
  }

  function bindControls() {
    for (const key of Object.keys(DEFAULTS)) {
      const el = $(key);
      if (!el) continue;
      el.addEventListener("input", () => {
        settings[key] = el.value;
        if (key === "t") syncSlider();
        if (key === "speed") speed(); else request();
      });
      el.addEventListener("change", pushUrl);
    }
    for (const radio of document.querySelectorAll("input[name=surface]")) {
      radio.addEventListener("change", () => { settings.surface = radio.value; request(); pushUrl(); });
    }
    const slider = $("t-slider");
    slider.addEventListener("input", () => { settings.t = trim(Number(slider.value)); $("t").value = settings.t; request(); });
    slider.addEventListener("change", pushUrl);
    $("play").addEventListener("click", () => setPlaying(!playing));
    $("step").addEventListener("click", () => step(1));
    // Space plays or pauses and the arrows step one frame, unless a text field has the keys.
    window.addEventListener("keydown", (event) => {
      const target = event.target;
      if (target instanceof HTMLInputElement && target.type === "text" || target instanceof HTMLSelectElement) return;
      if (event.key === " ") { event.preventDefault(); setPlaying(!playing); }
      else if (event.key === "ArrowRight") { event.preventDefault(); step(1); }
      else if (event.key === "ArrowLeft") { event.preventDefault(); step(-1); }
    });
    $("reset").addEventListener("click", () => {
      setPlaying(false, false);
      Object.assign(settings, DEFAULTS);
      probe = null;
      clearProbe();
      showSettings();
      speed();
      request();
      pushUrl();
    });
    window.addEventListener("popstate", () => { setPlaying(false, false); readUrl(); showSettings(); speed(); request(); });
  }

  function clearProbe() {
    const cell = document.createElement("td");
    cell.textContent = "Move the pointer over the XZ view.";
    const row = document.createElement("tr");
    row.append(cell);
    $("probe").replaceChildren(row);
  }

  function syncSlider() {
    const t = Number(settings.t);
    if (Number.isFinite(t)) $("t-slider").value = String(t);
  }

  function trim(x) {
    return String(Number(x.toPrecision(7)));
  }

  // The loop the server names spans whole periods of the dipole and of the charge, so wrapping
  // at its end changes nothing drawn but the fronts, which have left the view by then. Without a
  // loop, time runs on.
  function loopSpan() {
    const loop = viewer.lastFrame ? viewer.lastFrame.header.dipole.loop : null;
    return loop ? loop.span : null;
  }

  function setTime(t) {
    const span = loopSpan();
    if (span !== null && (t >= span || t < 0)) t -= span * Math.floor(t / span);
    t = Math.min(Math.max(t, 0), 1e6);
    settings.t = trim(t);
    $("t").value = settings.t;
    syncSlider();
    request();
  }

  // One frame of Play: a sixtieth of a second of its speed, or a 48th of the dipole's period.
  function step(direction) {
    setPlaying(false);
    let t = Number(settings.t);
    if (!Number.isFinite(t)) t = 0;
    const s = speed();
    const d = viewer.lastFrame ? viewer.lastFrame.header.dipole : null;
    const dt = s !== null ? s / 60 : d ? d.period / 48 : 0.1;
    setTime(t + direction * dt);
    pushUrl();
  }

  // Pausing records the time reached in the URL, unless the URL itself is what changed.
  function setPlaying(on, record = true) {
    if (on && speed() === null) return;
    const was = playing;
    playing = on;
    $("play").textContent = on ? "Pause" : "Play";
    document.body.dataset.playing = on ? "yes" : "no";
    if (on) {
      lastTick = performance.now();
      requestAnimationFrame(tick);
    } else if (was && record) {
      history.replaceState(null, "", urlFor());
    }
  }

  function tick(now) {
    if (!playing) return;
    const s = speed();
    if (s === null) { setPlaying(false); return; }
    // Frames are asked for only when the previous one is in, so a slow frame never queues.
    if (!inFlight) advancePlay(now);
    requestAnimationFrame(tick);
  }

  // Play's next time, by the wall-clock time since the last one (at most a quarter of a second).
  function advancePlay(now) {
    const s = speed();
    if (s === null) return;
    const dt = Math.min(Math.max(now - lastTick, 0) / 1000, 0.25);
    lastTick = now;
    let t = Number(settings.t);
    if (!Number.isFinite(t)) t = 0;
    setTime(t + s * dt);
  }

  // ---------- transport ----------

  // The connection's states, each shown as one line: connecting, connected, full (the server
  // turned the session away: retried after a pause that grows), idle (the server ended a silent
  // session: any use of the page reconnects) and lost (retried as full is).
  const IDLE_CLOSE = 4000, FULL_CLOSE = 1013;
  let retryDelay = 1000;
  let retryTimer = null;

  function setConnection(state, text) {
    document.body.dataset.connection = state;
    $("status").textContent = text;
  }

  function connect() {
    if (retryTimer !== null) { clearTimeout(retryTimer); retryTimer = null; }
    const url = (location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws";
    setConnection("connecting", "connecting…");
    socket = new WebSocket(url);
    socket.binaryType = "arraybuffer";
    socket.onopen = () => { socketReady = true; opened = true; setConnection("connected", "connected"); request(); };
    socket.onclose = (event) => {
      const wasOpen = socketReady;
      socketReady = false;
      socket = null;
      inFlight = null;
      if (event.code === IDLE_CLOSE) {
        setConnection("idle", "idle: the server ended this silent session; moving the pointer or any change reconnects");
        return;
      }
      if (event.code !== FULL_CLOSE && wasOpen) retryDelay = 1000;
      const seconds = Math.round(retryDelay / 1000);
      if (event.code === FULL_CLOSE) {
        setConnection("full", `server full (${event.reason || "no free session"}): retrying in ${seconds} s`);
      } else {
        setConnection("lost", `connection lost: retrying in ${seconds} s`);
      }
      retryTimer = setTimeout(() => { retryTimer = null; if (!socket) connect(); }, retryDelay);
      retryDelay = Math.min(2 * retryDelay, 30000);
    };
    socket.onmessage = (event) => { retryDelay = 1000; receive(event.data); };
  }

  function request() {
    if (!socket) { if (retryTimer === null) connect(); return; }
    if (!socketReady) return;
    if (inFlight) { dirty = true; return; }
    dirty = false;
    const body = { frame: ++requestId };
    for (const [key, value] of Object.entries(settings)) {
      if (!PAGE_ONLY.has(key)) body[key] = value;
    }
    body.probeX = probe ? probe.x : null;
    body.probeZ = probe ? probe.z : null;
    inFlight = { id: requestId, sentAt: performance.now() };
    socket.send(JSON.stringify(body));
  }

  // Each answer names its request. Answers come in the order asked, one at a time; one older
  // than an answer already seen is dropped. The reasons on show are those of the newest answer:
  // a refusal sets them and marks the views as showing the last accepted settings, a frame clears
  // them, and drawing, which may come later, leaves them alone.
  function receive(data) {
    const arrived = performance.now();
    const sent = inFlight;
    inFlight = null;
    if (typeof data === "string") {
      const message = JSON.parse(data);
      const id = Number(message.frame) || (sent ? sent.id : 0);
      if (id >= answered) {
        answered = id;
        clearReasons();
        if (message.type === "refused") {
          for (const [key, text] of Object.entries(message.errors)) {
            const target = document.querySelector(`.reason[data-for="${key}"]`);
            if (target) target.textContent = text; else $("message").textContent = `${key}: ${text}`;
          }
        } else {
          $("message").textContent = message.reason || "the server could not compute this frame";
        }
        document.body.dataset.stale = "yes";
        $("stale").textContent = "The views show the last settings the server accepted.";
        document.body.dataset.refused = String((Number(document.body.dataset.refused) || 0) + 1);
      }
    } else {
      const frame = decode(data);
      if (frame.header.frame >= answered) {
        answered = frame.header.frame;
        clearReasons();
        document.body.dataset.stale = "no";
        $("stale").textContent = "";
        frame.roundTrip = sent ? arrived - sent.sentAt : 0;
        // While playing, the next frame is asked for before this one is drawn, so that the
        // server computes it meanwhile; the frame is drawn at once, not at the next display
        // refresh, which would cost a refresh of waiting for each frame.
        if (playing && !dirty) advancePlay(arrived);
        drawPending = frame;
        drawNow();
      }
    }
    if (dirty) request();
  }

  function decode(buffer) {
    const view = new DataView(buffer);
    const headerLength = view.getUint32(0, true);
    const header = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, headerLength)));
    let offset = 4 + headerLength;
    offset += (4 - offset % 4) % 4;
    const arrays = {};
    for (const { name, type, length } of header.arrays) {
      arrays[name] = type === "i32" ? new Int32Array(buffer, offset, length) : new Float32Array(buffer, offset, length);
      offset += 4 * length;
    }
    return { header, arrays };
  }

  function drawNow() {
    const frame = drawPending;
    drawPending = null;
    if (!frame) return;
    const start = performance.now();
    draw(frame);
    const drawn = performance.now() - start;
    viewer.lastFrame = frame;
    viewer.frames += 1;
    $("frame-number").value = String(viewer.frames);
    document.body.dataset.frame = String(viewer.frames);
    const compute = frame.header.computeMs;
    viewer.stats.push({ compute, transfer: Math.max(frame.roundTrip - compute, 0), draw: drawn, at: start,
      t: frame.header.dipole.t, moment: frame.header.dipole.moment, chargeZ: frame.header.charge.z });
    if (viewer.stats.length > 20000) viewer.stats.splice(0, 10000);
  }

  // ---------- drawing helpers ----------

  function fmt(x) {
    if (!Number.isFinite(x)) return String(x);
    if (x === 0) return "0";
    const a = Math.abs(x);
    if (a >= 1e5 || a < 1e-3) return x.toExponential(3).replace(/\.?0+e/, "e");
    return String(Number(x.toPrecision(4)));
  }

  // Two significant figures, for the numbers of a colour bar.
  function fmt2(x) {
    if (!Number.isFinite(x) || x === 0) return fmt(x);
    const a = Math.abs(x);
    if (a >= 1e4 || a < 1e-2) return x.toExponential(1).replace(/\.0e/, "e");
    return String(Number(x.toPrecision(2)));
  }

  function niceStep(span) {
    const raw = span / 5;
    const p = Math.pow(10, Math.floor(Math.log10(raw)));
    const m = raw / p;
    return (m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10) * p;
  }

  // A square plot of a plane: (x, y) of the plane to canvas pixels, y up.
  function plot(ctx, extent, left = 64, top = 56, size = 440, centre = [0, 0]) {
    const scale = size / (2 * extent);
    const [ux, uy] = centre;
    return {
      ctx, extent, left, top, size, scale,
      px: (x) => left + (x - ux + extent) * scale,
      py: (y) => top + (extent - y + uy) * scale,
      clip() { ctx.save(); ctx.beginPath(); ctx.rect(left, top, size, size); ctx.clip(); },
      unclip() { ctx.restore(); },
      toPlane(cx, cy) { return { x: (cx - left) / scale - extent + ux, y: extent - (cy - top) / scale + uy }; },
      inside(cx, cy) { return cx >= left && cx <= left + size && cy >= top && cy <= top + size; },
    };
  }

  // Each frame starts from a fresh drawing state, so what is drawn depends on this frame alone.
  // The views are laid out in CSS pixels on a canvas of the screen's own density, so that lines
  // and text stay sharp on high-density screens.
  function clear(ctx) {
    const dpr = Math.min(Math.max(window.devicePixelRatio || 1, 1), 3);
    const size = Math.round(CANVAS_PX * dpr);
    if (ctx.canvas.width !== size) { ctx.canvas.width = size; ctx.canvas.height = size; }
    ctx.reset();
    ctx.setTransform(size / CANVAS_PX, 0, 0, size / CANVAS_PX, 0, 0);
    ctx.fillStyle = "#fff";
    ctx.fillRect(0, 0, CANVAS_PX, CANVAS_PX);
  }

  function text(ctx, s, x, y, { size = 12, color = "#222", align = "left", bold = false, baseline = "alphabetic" } = {}) {
    ctx.font = `${bold ? "600 " : ""}${size}px system-ui, sans-serif`;
    ctx.fillStyle = color;
    ctx.textAlign = align;
    ctx.textBaseline = baseline;
    ctx.fillText(s, x, y);
  }

  function heading(ctx, title, subtitle) {
    text(ctx, title, 16, 22, { size: 15, bold: true });
    text(ctx, subtitle, 16, 40, { size: 12, color: COLORS.tick });
  }

  // The frame, ticks and axis names of a plot; every label lies outside the plotted square.
  function frameAndTicks(p, xName, yName) {
    const { ctx } = p;
    ctx.strokeStyle = "#999";
    ctx.lineWidth = 1;
    ctx.strokeRect(p.left, p.top, p.size, p.size);
    const step = niceStep(2 * p.extent);
    ctx.strokeStyle = COLORS.grid;
    for (let v = Math.ceil(-p.extent / step) * step; v <= p.extent + 1e-9 * step; v += step) {
      const x = p.px(v);
      const y = p.py(v);
      text(ctx, fmt(v), x, p.top + p.size + 14, { size: 10, color: COLORS.tick, align: "center" });
      text(ctx, fmt(v), p.left - 5, y + 3, { size: 10, color: COLORS.tick, align: "right" });
    }
    ctx.beginPath();
    ctx.moveTo(p.px(0), p.top); ctx.lineTo(p.px(0), p.top + p.size);
    ctx.moveTo(p.left, p.py(0)); ctx.lineTo(p.left + p.size, p.py(0));
    ctx.stroke();
    // Axis names beside the frame, at the ends of the axes through the origin.
    text(ctx, xName, p.left + p.size + 6, p.py(0) + 5, { size: 13, bold: true, color: COLORS.axis });
    text(ctx, yName, p.px(0) + 6, p.top - 5, { size: 13, bold: true, color: COLORS.axis });
  }

  // An arrow from (x, y) along (dx, dy) pixels, cut to maxLength; a cut arrow gets a bar across its tail.
  // A field arrow shorter than ARROW_MIN_PX is drawn at that length (minLength), so that its
  // direction reads; its head is in proportion to the drawn length. Returns the drawn length.
  function arrow(ctx, x, y, dx, dy, color, width = 1.6, maxLength = Infinity, minLength = 0) {
    let length = Math.hypot(dx, dy);
    if (!(length > 0)) return 0;
    if (length < minLength) { dx *= minLength / length; dy *= minLength / length; length = minLength; }
    if (!(length > 0.5)) return 0;
    let cut = false;
    if (length > maxLength) {
      dx *= maxLength / length; dy *= maxLength / length; length = maxLength; cut = true;
    }
    const ux = dx / length, uy = dy / length;
    const head = Math.min(Math.max(0.3 * length, 4.5), 10, 0.6 * length);
    ctx.strokeStyle = color; ctx.fillStyle = color; ctx.lineWidth = width;
    ctx.beginPath();
    ctx.moveTo(x, y); ctx.lineTo(x + dx - ux * head * 0.8, y + dy - uy * head * 0.8);
    if (cut) { ctx.moveTo(x - uy * 4, y + ux * 4); ctx.lineTo(x + uy * 4, y - ux * 4); }
    ctx.stroke();
    ctx.beginPath();
    ctx.moveTo(x + dx, y + dy);
    ctx.lineTo(x + dx - ux * head - uy * head * 0.45, y + dy - uy * head + ux * head * 0.45);
    ctx.lineTo(x + dx - ux * head + uy * head * 0.45, y + dy - uy * head - ux * head * 0.45);
    ctx.closePath();
    ctx.fill();
    viewer.arrowsDrawn.push(length);
    return length;
  }

  // ⊗ (into the page) or ⊙ (out of it) for a field perpendicular to the drawing.
  // A white disk under the sign keeps it readable on either colour of the map.
  function marker(ctx, x, y, r, into, color) {
    ctx.fillStyle = "rgba(255,255,255,0.9)";
    ctx.beginPath(); ctx.arc(x, y, r, 0, 2 * Math.PI); ctx.fill();
    ctx.strokeStyle = color; ctx.fillStyle = color; ctx.lineWidth = 1.3;
    ctx.beginPath(); ctx.arc(x, y, r, 0, 2 * Math.PI); ctx.stroke();
    if (into) {
      const d = r * 0.62;
      ctx.beginPath(); ctx.moveTo(x - d, y - d); ctx.lineTo(x + d, y + d); ctx.moveTo(x + d, y - d); ctx.lineTo(x - d, y + d); ctx.stroke();
    } else {
      ctx.beginPath(); ctx.arc(x, y, Math.max(1, r * 0.28), 0, 2 * Math.PI); ctx.fill();
    }
  }

  // Polylines of the XZ plane, each a flat array x0, z0, x1, z1, …: the surface trace and the
  // field lines. Points closer than half a pixel to the last drawn one are skipped.
  function drawPolylinesXZ(p, polylines, { color = COLORS.surface, width = 1.5, dash = [] } = {}) {
    const { ctx } = p;
    ctx.strokeStyle = color; ctx.lineWidth = width; ctx.setLineDash(dash);
    ctx.beginPath();
    for (const line of polylines) {
      let lx = NaN, ly = NaN;
      for (let i = 0; i + 1 < line.length; i += 2) {
        const x = p.px(line[i]), y = p.py(line[i + 1]);
        if (i === 0) { ctx.moveTo(x, y); lx = x; ly = y; continue; }
        if (Math.abs(x - lx) + Math.abs(y - ly) < 0.5 && i + 3 < line.length) continue;
        ctx.lineTo(x, y); lx = x; ly = y;
      }
    }
    ctx.stroke();
    ctx.setLineDash([]);
  }

  // The field lines a frame carries as one flat array of points and the starts of its lines, as
  // one view per line for drawPolylinesXZ.
  function polylines(points, starts) {
    const lines = [];
    if (!points || !starts) return lines;
    for (let k = 0; k + 1 < starts.length; k++) lines.push(points.subarray(2 * starts[k], 2 * starts[k + 1]));
    return lines;
  }

  // The map's scale, from its own values so that each model is scaled by its own field: the top
  // is the 98th percentile of |B| (the few cells at the dipole saturate), and the colour follows
  // a symmetric logarithm over three decades below it, so that the far fronts, whose field
  // falls as 1/r, still show.
  const MAP_DECADES = 3;
  function mapScale(values) {
    const stride = Math.max(1, Math.floor(values.length / 4096));
    const sample = [];
    for (let i = 0; i < values.length; i += stride) sample.push(Math.abs(values[i]));
    sample.sort((a, b) => a - b);
    const top = sample.length ? sample[Math.min(sample.length - 1, Math.floor(0.98 * sample.length))] : 0;
    return { top, floor: top / Math.pow(10, MAP_DECADES) };
  }

  // A value's place on the map's scale, from −1 to 1.
  function mapFraction(v, scale) {
    if (!(scale.top > 0)) return 0;
    const f = Math.log10(1 + Math.abs(v) / scale.floor) / Math.log10(1 + scale.top / scale.floor);
    return Math.sign(v) * Math.min(f, 1);
  }

  // The value at a place on the scale, for the numbers on the colour bar.
  function mapValue(f, scale) {
    return Math.sign(f) * scale.floor * (Math.pow(1 + scale.top / scale.floor, Math.abs(f)) - 1);
  }

  // The map's colours: blue for negative, red for positive, deeper with the fraction.
  function mapColor(f) {
    const s = Math.max(-1, Math.min(1, f));
    const a = Math.abs(s) * 0.85;
    return s >= 0
      ? [255 - a * (255 - 214), 255 - a * (255 - 39), 255 - a * (255 - 40)]
      : [255 - a * (255 - 31), 255 - a * (255 - 119), 255 - a * (255 - 180)];
  }

  function strengthColor(f) {
    const stops = [[0, 158, 197, 232], [0.3, 46, 134, 193], [0.55, 108, 52, 131], [0.8, 192, 57, 43], [1, 110, 26, 18]];
    f = Math.min(Math.max(Number.isFinite(f) ? f : 0, 0), 1);
    let i = 1;
    while (i < stops.length - 1 && stops[i][0] < f) i++;
    const a = stops[i - 1], b = stops[i];
    const t = (f - a[0]) / (b[0] - a[0]);
    return `rgb(${[1, 2, 3].map((k) => Math.round(a[k] + (b[k] - a[k]) * t)).join(",")})`;
  }

  function colourBar(ctx, x, y, w, h, colorAt) {
    for (let i = 0; i < w; i++) {
      ctx.fillStyle = colorAt(i / (w - 1));
      ctx.fillRect(x + i, y, 1, h);
    }
    ctx.strokeStyle = "#999"; ctx.lineWidth = 1; ctx.strokeRect(x, y, w, h);
  }

  // ---------- the views ----------

  const mapCanvas = document.createElement("canvas");

  function draw(frame) {
    viewer.arrowsDrawn = [];
    showLoop(frame.header.dipole);
    showWarnings([...frame.header.dipole.warnings, ...frame.header.charge.warnings]);
    drawXZ(frame);
    drawXY(frame);
    drawPattern(frame);
    drawChargeOblique(frame);
    drawChargePlane(frame);
    showProbe(frame);
  }

  // The slider spans Play's loop, labelled with its length in periods; without a loop it spans
  // a little beyond t, and says that Play does not wrap.
  function showLoop(d) {
    const slider = $("t-slider");
    const t = d.t;
    const loop = d.loop;
    slider.max = String(loop ? loop.span : Math.max(2 * t, 10 * d.period, 1));
    syncSlider();
    $("loop-start").textContent = "0";
    $("loop-end").textContent = loop ? fmt(loop.span) : fmt(Number(slider.max));
    $("loop-label").textContent = loop
      ? `Play loops over 0 – ${fmt(loop.span)}: ${fmt(loop.dipolePeriods)} dipole periods (T = ${fmt(d.period)}), ${fmt(loop.chargePeriods)} of the charge`
      : `Play runs on without a loop: the dipole's and the charge's periods share no small multiple`;
  }

  function showWarnings(list) {
    const box = $("warnings");
    box.replaceChildren(...list.map((w) => { const li = document.createElement("li"); li.textContent = w; return li; }));
    box.hidden = list.length === 0;
  }

  function pixelsPerUnit(d) {
    return d.reference > 0 ? ARROW_REFERENCE_PX / d.reference : 0;
  }

  function surfaceText(d) {
    return d.surface === "phase" ? `phase surface at t = ${fmt(d.t)}` : `equal-intensity surface I = ${fmt(d.intensity)}`;
  }

  function periodText(d) {
    return `T = 2π/ω = ${fmt(d.period)}, t/T = ${fmt(d.t / d.period)}`;
  }

  function drawXZ(frame) {
    const { header, arrays } = frame;
    const d = header.dipole;
    const ctx = $("view-xz").getContext("2d");
    clear(ctx);
    const p = plot(ctx, d.extent);
    viewer.xzPlot = p;
    const complete = header.model === "complete";
    heading(ctx, `Dipole, XZ plane: ${surfaceText(d)} · ${complete ? "complete field" : "radiation terms"}`,
      `ω = ${fmt(d.omega)}, c = ${fmt(d.c)} · ${periodText(d)} · p(t) = ${fmt(d.moment)}`);

    // The map: one pixel per grid point, row 0 at the bottom (z = lowest), scaled onto the plot.
    const n = d.mapSize;
    const values = arrays.fieldMap;
    mapCanvas.width = n; mapCanvas.height = n;
    const mctx = mapCanvas.getContext("2d");
    const image = mctx.createImageData(n, n);
    const ref = d.reference > 0 ? d.reference : 1;
    const scale = mapScale(values);
    viewer.mapScale = scale;
    for (let j = 0; j < n; j++) {
      for (let i = 0; i < n; i++) {
        const [r, g, b] = mapColor(mapFraction(values[j * n + i], scale));
        const k = 4 * ((n - 1 - j) * n + i);
        image.data[k] = r; image.data[k + 1] = g; image.data[k + 2] = b; image.data[k + 3] = 255;
      }
    }
    mctx.putImageData(image, 0, 0);
    ctx.imageSmoothingEnabled = true;
    ctx.drawImage(mapCanvas, p.left, p.top, p.size, p.size);
    frameAndTicks(p, "x", "z");

    p.clip();
    if (complete) {
      drawPolylinesXZ(p, polylines(arrays.dipoleLines, arrays.dipoleLinesStarts), { color: COLORS.fieldLine, width: 1 });
      directionMarks(p, arrays.dipoleLineMarks, COLORS.fieldLine);
      // Inside a few source radii the lines crowd into ink: the disk is left clear.
      ctx.fillStyle = "rgba(255,255,255,0.92)";
      ctx.beginPath(); ctx.arc(p.px(0), p.py(0), Math.max(6, 2.5 * d.sourceRadius * p.scale), 0, 2 * Math.PI); ctx.fill();
    }
    if (Math.abs(d.height) <= d.extent) {
      drawPolylinesXZ(p, [[-d.extent, d.height, d.extent, d.height]], { color: COLORS.plane, width: 1.3, dash: [7, 5] });
    }
    // The surface line as the library gives it, straight between its points: the server sends
    // only the visible pieces, thinned to the pixels.
    drawPolylinesXZ(p, polylines(arrays.xzLine, arrays.xzLineStarts), { color: COLORS.surface, width: 1.6 });

    // Arrows and markers at the points the server sampled, up to 8 per quarter of the line. With
    // the complete field they would cross its lines, and they are the radiation terms only: left out.
    const points = arrays.xzSamplePoints;
    const ppu = pixelsPerUnit(d);
    const electric = arrays.xzElectric;
    const magnetic = arrays.xzMagnetic;
    const count = magnetic.length;
    let spacing = Infinity;
    for (let k = 1; k < count; k++) {
      spacing = Math.min(spacing, Math.hypot(p.px(points[2 * k]) - p.px(points[2 * k - 2]), p.py(points[2 * k + 1]) - p.py(points[2 * k - 1])));
    }
    const limit = Math.max(ARROW_MIN_PX + 4, Math.min(ARROW_MAX_PX, 0.9 * spacing));
    const xzArrows = [], xzMarkers = [];
    const markerRadius = (b) => 4 + 4 * Math.min(1, Math.abs(b) / ref);
    if (!complete) {
      // Where the field vanishes (on the axis) no marker, at the view's own scale; each arrow
      // starts at its marker's rim, and a marker that would cover another arrow's tail is left out.
      const hasMarker = (b) => Math.abs(b) > 1e-3 * ref;
      const tails = [];
      for (let k = 0; k < count; k++) {
        const ex = electric[2 * k] * ppu, ey = -electric[2 * k + 1] * ppu;
        const length = Math.hypot(ex, ey);
        if (!(length > 0)) { tails.push(null); continue; }
        const gap = hasMarker(magnetic[k]) ? markerRadius(magnetic[k]) + 1.5 : 0;
        tails.push({ x: p.px(points[2 * k]) + ex / length * gap, y: p.py(points[2 * k + 1]) + ey / length * gap, ex, ey, gap });
      }
      for (let k = 0; k < count; k++) {
        const b = magnetic[k];
        if (!hasMarker(b)) continue;
        const x = p.px(points[2 * k]), y = p.py(points[2 * k + 1]);
        const r = markerRadius(b);
        if (tails.some((t, i) => t && i !== k && Math.hypot(t.x - x, t.y - y) < r + 1)) continue;
        marker(ctx, x, y, r, b > 0, COLORS.marker);
        xzMarkers.push({ x, y, r });
      }
      tails.forEach((t) => {
        if (!t) return;
        const drawn = arrow(ctx, t.x, t.y, t.ex, t.ey, COLORS.electric, 1.8, limit, ARROW_MIN_PX);
        if (drawn > 0) xzArrows.push({ x: t.x, y: t.y, length: drawn, gap: t.gap });
      });
    }
    viewer.xzArrows = xzArrows;
    viewer.xzMarkers = xzMarkers;
    // The dipole: its moment p(t) along z.
    const ox = p.px(0), oy = p.py(0);
    ctx.fillStyle = COLORS.dipole; ctx.beginPath(); ctx.arc(ox, oy, 3, 0, 2 * Math.PI); ctx.fill();
    if (Math.abs(d.moment) > 0.05) arrow(ctx, ox, oy + 12 * d.moment, 0, -24 * d.moment, COLORS.dipole, 2.5, Infinity, ARROW_MIN_PX);
    if (probe) {
      const x = p.px(probe.x), y = p.py(probe.z);
      ctx.strokeStyle = "#000"; ctx.lineWidth = 1;
      ctx.beginPath(); ctx.moveTo(x - 6, y); ctx.lineTo(x + 6, y); ctx.moveTo(x, y - 6); ctx.lineTo(x, y + 6); ctx.stroke();
    }
    p.unclip();
    if (d.warnings.length > 0) {
      ctx.fillStyle = "rgba(255,255,255,0.85)"; ctx.fillRect(p.left, p.top, p.size, 18);
      text(ctx, "⚠ aliased: see the warning above the views", p.left + 6, p.top + 13, { size: 12, bold: true, color: COLORS.warning });
    }

    // Right margin: the plane's trace, named at its height but clear of the x axis's name.
    let traceY = Math.min(Math.max(p.py(d.height), p.top + 50), p.top + p.size - 4);
    if (Math.abs(traceY - p.py(0)) < 30) traceY = p.py(0) + (d.height >= 0 ? -18 : 32);
    text(ctx, "XY plane", p.left + p.size + 8, traceY - 2, { size: 11, color: COLORS.plane });
    text(ctx, `z = ${fmt(d.height)}`, p.left + p.size + 8, traceY + 11, { size: 11, color: COLORS.plane });
    text(ctx, "surface", p.left + p.size + 8, p.top + 12, { size: 11, bold: true, color: COLORS.surface });
    text(ctx, d.surface === "phase" ? `front r = c·t` : "circles of", p.left + p.size + 8, p.top + 26, { size: 11, color: COLORS.surface });
    text(ctx, d.surface === "phase" ? `= ${fmt(d.radius)}` : `radius R = ${fmt(d.radius)}`, p.left + p.size + 8, p.top + 40, { size: 11, color: COLORS.surface });

    // Legend, below the plot.
    let y = p.top + p.size + 34;
    const x0 = 16;
    if (complete) {
      ctx.strokeStyle = COLORS.fieldLine; ctx.lineWidth = 1; ctx.beginPath(); ctx.moveTo(x0, y - 4); ctx.lineTo(x0 + 30, y - 4); ctx.stroke();
      directionMarks(p, [x0 + 18, 0, 1, 0], COLORS.fieldLine, [x0 + 18, y - 4]);
      text(ctx, `electric field lines (${d.lineCount} lines, Ψ = ±k·${fmt(d.levelStep)}); marks point along E`, x0 + 38, y);
      y += 16;
      text(ctx, "The radiation terms' arrows and markers are left out here: choose “radiation terms” to see them.", x0, y, { size: 11, color: COLORS.tick });
    } else {
      arrow(ctx, x0, y - 4, ARROW_REFERENCE_PX, 0, COLORS.electric, 1.8);
      text(ctx, `electric amplitude; this length = ${fmt(d.reference)} (|E| at x = ${fmt(d.referenceX)}, z = ${fmt(d.referenceZ)})`, x0 + ARROW_REFERENCE_PX + 8, y);
      y += 16;
      text(ctx, `Arrows: at least ${ARROW_MIN_PX} px, at most ${ARROW_MAX_PX} px or the gap to the next (cut ones have a bar at the tail).`, x0, y, { size: 11, color: COLORS.tick });
      y += 18;
      marker(ctx, x0 + 6, y - 4, 6, true, COLORS.marker);
      marker(ctx, x0 + 24, y - 4, 6, false, COLORS.marker);
      text(ctx, `magnetic amplitude along y: ⊗ into the page, ⊙ out; full size at ${fmt(ref)}. Far out |B| = |E|.`, x0 + 38, y);
    }
    y += 14;
    mapBar(ctx, x0, y, scale);
    text(ctx, `map: ${complete ? "complete" : "radiation terms'"} By at t,`, x0 + 250, y + 4, { size: 11, color: COLORS.tick });
    text(ctx, "symmetric log, scaled by its own field", x0 + 250, y + 17, { size: 11, color: COLORS.tick });
  }

  // The map's colour bar with numbers: from −top to top through 0, symmetric-logarithmic.
  function mapBar(ctx, x, y, scale) {
    const w = 230, h = 10;
    colourBar(ctx, x, y, w, h, (f) => { const [r, g, b] = mapColor(2 * f - 1); return `rgb(${r},${g},${b})`; });
    for (const f of [-1, -0.5, 0, 0.5, 1]) {
      const px = x + (f + 1) / 2 * (w - 1);
      ctx.strokeStyle = "#555"; ctx.lineWidth = 1; ctx.beginPath(); ctx.moveTo(px, y + h); ctx.lineTo(px, y + h + 3); ctx.stroke();
      text(ctx, fmt2(mapValue(f, scale)), px, y + h + 13, { size: 10, color: COLORS.tick, align: f === -1 ? "left" : f === 1 ? "right" : "center" });
    }
  }

  // Small arrowheads along field lines: x, z, ux, uz per mark (the unit direction of E along the
  // line), or at a given canvas point for the legend.
  function directionMarks(p, marks, color, at = null) {
    if (!marks) return;
    const { ctx } = p;
    ctx.fillStyle = color;
    for (let k = 0; k + 3 < marks.length; k += 4) {
      const x = at ? at[0] : p.px(marks[k]), y = at ? at[1] : p.py(marks[k + 1]);
      const ux = marks[k + 2], uy = at ? marks[k + 3] : -marks[k + 3];
      const h = 6;
      ctx.beginPath();
      ctx.moveTo(x + ux * h, y + uy * h);
      ctx.lineTo(x - ux * h - uy * h * 0.6, y - uy * h + ux * h * 0.6);
      ctx.lineTo(x - ux * h + uy * h * 0.6, y - uy * h - ux * h * 0.6);
      ctx.closePath();
      ctx.fill();
    }
  }

  function drawXY(frame) {
    const { header, arrays } = frame;
    const d = header.dipole;
    const ctx = $("view-xy").getContext("2d");
    clear(ctx);
    const p = plot(ctx, d.extent);
    const radii = d.ringRadii;
    heading(ctx, `Dipole, XY plane at z = ${fmt(d.height)}: ${surfaceText(d)}`,
      `ω = ${fmt(d.omega)}, c = ${fmt(d.c)} · ${periodText(d)}${d.surface === "phase" ? " · the ring moves with t" : ""}`);
    frameAndTicks(p, "x", "y");
    p.clip();
    const origins = arrays.xyOrigins;
    const electric = arrays.xyElectric;
    const magnetic = arrays.xyMagnetic;
    const ring = radii.length > 0 && origins.length > 0 ? origins.length / 2 / radii.length : 0;
    ctx.setLineDash([5, 4]); ctx.strokeStyle = COLORS.ring; ctx.lineWidth = 1.2;
    if (origins.length > 0) {
      for (const r of radii) {
        if (r > 0) { ctx.beginPath(); ctx.arc(p.px(0), p.py(0), r * p.scale, 0, 2 * Math.PI); ctx.stroke(); }
      }
    }
    ctx.setLineDash([]);
    const ppu = pixelsPerUnit(d);
    // Per ring: arrows at most every 14 px around it, each no longer than the gap to the next,
    // and an electric one no longer than 0.8 of the radius, so that none crosses the centre.
    const strides = radii.map((r) => {
      const around = 2 * Math.PI * Math.abs(r) * p.scale;
      return ring === 0 ? 1 : Math.max(1, Math.ceil(ring / 48), Math.ceil(ring * 14 / Math.max(around, 1e-9)));
    });
    for (let i = 0; i < origins.length / 2; i++) {
      const k = Math.floor(i / ring);
      if (ring === 0 || (i % ring) % strides[k] !== 0) continue;
      const x = p.px(origins[2 * i]), y = p.py(origins[2 * i + 1]);
      const rho = Math.hypot(origins[2 * i], origins[2 * i + 1]) * p.scale;
      const gap = 2 * Math.PI * rho * strides[k] / ring;
      const limit = Math.min(ARROW_MAX_PX, Math.max(ARROW_MIN_PX, 0.9 * gap));
      arrow(ctx, x, y, electric[2 * i] * ppu, -electric[2 * i + 1] * ppu, COLORS.electric, 1.8, Math.min(limit, 0.8 * rho), ARROW_MIN_PX);
      arrow(ctx, x, y, magnetic[2 * i] * ppu, -magnetic[2 * i + 1] * ppu, COLORS.magnetic, 1.8, limit, ARROW_MIN_PX);
    }
    ctx.fillStyle = COLORS.dipole; ctx.beginPath(); ctx.arc(p.px(0), p.py(0), 3.5, 0, 2 * Math.PI); ctx.fill();
    p.unclip();

    let ry = p.top + 12;
    text(ctx, "rings", p.left + p.size + 8, ry, { size: 11, bold: true, color: COLORS.ring });
    radii.forEach((r, k) => {
      ry += 15;
      text(ctx, `ρ = ${fmt(r)}`, p.left + p.size + 8, ry, { size: 11, color: COLORS.tick });
      if (ring > 0 && strides[k] > 1) { ry += 13; text(ctx, `arrows every ${strides[k]}th`, p.left + p.size + 8, ry, { size: 10, color: COLORS.tick }); }
    });

    let y = p.top + p.size + 36;
    arrow(ctx, 16, y - 4, ARROW_REFERENCE_PX, 0, COLORS.electric, 1.6);
    text(ctx, "electric amplitude, projected (along the radius)", 16 + ARROW_REFERENCE_PX + 8, y);
    y += 18;
    arrow(ctx, 16, y - 4, ARROW_REFERENCE_PX, 0, COLORS.magnetic, 1.6);
    text(ctx, `magnetic amplitude (around the ring); this length = ${fmt(d.reference)}, as in the XZ view`, 16 + ARROW_REFERENCE_PX + 8, y);
    y += 18;
    text(ctx, `Arrows are cut to the gap between them (at most ${ARROW_MAX_PX} px), electric ones to 0.8 of their ring's radius;`, 16, y, { size: 11, color: COLORS.tick });
    y += 14;
    text(ctx, "a cut arrow has a bar at its tail. The dot is the dipole axis.", 16, y, { size: 11, color: COLORS.tick });
    y += 16;
    if (origins.length === 0) {
      text(ctx, `The sampled surface line does not reach the plane z = ${fmt(d.height)}: no ring.`, 16, y, { size: 12, color: COLORS.electric });
    } else {
      text(ctx, `${ring} points per ring.`, 16, y, { size: 11, color: COLORS.tick });
    }
  }

  // The pattern is the same for every setting: drawn again only when the screen's density changes.
  let patternDensity = 0;
  function drawPattern(frame) {
    const { arrays } = frame;
    if (patternDensity === window.devicePixelRatio) return;
    patternDensity = window.devicePixelRatio;
    const ctx = $("view-pattern").getContext("2d");
    clear(ctx);
    const p = plot(ctx, 1.25);
    const points = arrays.pattern;
    heading(ctx, "Dipole, radiation pattern", `the intensity factor sin²θ, θ from the dipole axis · ${points.length / 2} samples · the same for every t, ω and c`);
    const cx = p.px(0), cy = p.py(0);
    ctx.strokeStyle = COLORS.grid; ctx.lineWidth = 1;
    for (const r of [0.25, 0.5, 0.75, 1]) { ctx.beginPath(); ctx.arc(cx, cy, r * p.scale, 0, 2 * Math.PI); ctx.stroke(); }
    for (let deg = 0; deg < 360; deg += 30) {
      const th = deg * Math.PI / 180;
      ctx.beginPath(); ctx.moveTo(cx, cy); ctx.lineTo(p.px(Math.sin(th)), p.py(Math.cos(th))); ctx.stroke();
      // Angle names sit beyond the unit circle, outside the curve, which never leaves it.
      text(ctx, `${deg <= 180 ? deg : 360 - deg}°`, p.px(1.13 * Math.sin(th)), p.py(1.13 * Math.cos(th)) + 4, { size: 11, color: COLORS.tick, align: "center" });
    }
    for (const r of [0.5, 1]) text(ctx, fmt(r), cx + r * p.scale + 3, cy + 13, { size: 10, color: COLORS.tick });
    drawPolylinesXZ(p, [points], { color: COLORS.pattern, width: 2.2 });
    ctx.fillStyle = COLORS.dipole; ctx.beginPath(); ctx.arc(cx, cy, 3, 0, 2 * Math.PI); ctx.fill();
    let y = p.top + p.size + 36;
    ctx.strokeStyle = COLORS.pattern; ctx.lineWidth = 2.2; ctx.beginPath(); ctx.moveTo(16, y - 4); ctx.lineTo(46, y - 4); ctx.stroke();
    text(ctx, "distance from the centre = relative intensity radiated in that direction", 54, y);
    y += 18;
    text(ctx, "The dipole axis z points up (θ = 0); the grid circles are 0.25, 0.5, 0.75 and 1.", 16, y, { size: 11, color: COLORS.tick });
  }

  function chargeSubtitle(c, t) {
    return `q = ${fmt(c.q)}, A = ${fmt(c.amplitude)}, ω = ${fmt(c.omega)} · T = 2π/ω = ${fmt(c.period)}, t/T = ${fmt(t / c.period)} · charge at z = ${fmt(c.z)}`;
  }

  function chargeMarker(ctx, x, y, q) {
    ctx.strokeStyle = "#111"; ctx.lineWidth = 1.5;
    ctx.fillStyle = q > 0 ? "#f2c94c" : q < 0 ? "#7fb3d5" : "#ddd";
    ctx.beginPath(); ctx.arc(x, y, 9, 0, 2 * Math.PI); ctx.fill(); ctx.stroke();
    text(ctx, q > 0 ? "+" : q < 0 ? "−" : "0", x, y + 5, { size: 14, bold: true, align: "center", color: "#111" });
  }

  // The oblique view frames the axes, the path and P, with room around P for its vectors.
  function obliquePlot(ctx, c) {
    const o = c.observation;
    const axisLength = 1.25 * Math.max(c.amplitude, Math.abs(o[0]), Math.abs(o[1]), Math.abs(o[2]), 0.5);
    const points = [c.center, c.observer, c.pathTop, c.pathBottom,
      ...[c.xAxis, c.yAxis, c.zAxis].map((a) => [c.center[0] + 1.1 * axisLength * a[0], c.center[1] + 1.1 * axisLength * a[1]])];
    const xs = points.map((q) => q[0]), ys = points.map((q) => q[1]);
    const [x0, x1, y0, y1] = [Math.min(...xs), Math.max(...xs), Math.min(...ys), Math.max(...ys)];
    const half = Math.max(x1 - x0, y1 - y0) / 2;
    const room = VECTOR_PX + 12;
    const p = plot(ctx, half / (1 - room / 220), 64, 56, 440, [(x0 + x1) / 2, (y0 + y1) / 2]);
    p.axisLength = axisLength;
    return p;
  }

  // The library's oblique drawing has y up and z to the lower left; turned by −120° as a whole it
  // has z up, as the plane view beside it, x to the lower left and y to the lower right. A turn
  // keeps every length and angle of the drawing.
  const TURN = [-0.5, -Math.sqrt(3) / 2];
  const turned = (v) => [v[0] * TURN[0] - v[1] * TURN[1], v[0] * TURN[1] + v[1] * TURN[0]];
  function uprightCharge(c) {
    const u = { ...c };
    for (const key of ["center", "xAxis", "yAxis", "zAxis", "position", "pathTop", "pathBottom", "observer", "observerFoot",
      "observerOnXAxis", "magnetic", "derivative", "flux"]) u[key] = turned(c[key]);
    return u;
  }

  function drawChargeOblique(frame) {
    const c = uprightCharge(frame.header.charge);
    viewer.obliqueCharge = c;
    const t = frame.header.dipole.t;
    const ctx = $("view-charge-oblique").getContext("2d");
    clear(ctx);
    const p = obliquePlot(ctx, c);
    viewer.obliquePlot = p;
    heading(ctx, `Oscillating charge, oblique view at t = ${fmt(t)}`, chargeSubtitle(c, t));
    ctx.strokeStyle = "#bbb"; ctx.strokeRect(p.left, p.top, p.size, p.size);
    p.clip();
    const P = (v) => [p.px(v[0]), p.py(v[1])];
    const [cx, cy] = P(c.center);
    for (const [dir, name] of [[c.xAxis, "x"], [c.yAxis, "y"], [c.zAxis, "z"]]) {
      const dx = dir[0] * p.axisLength * p.scale, dy = -dir[1] * p.axisLength * p.scale;
      ctx.setLineDash([4, 4]); ctx.strokeStyle = COLORS.grid; ctx.lineWidth = 1;
      ctx.beginPath(); ctx.moveTo(cx, cy); ctx.lineTo(cx - 0.6 * dx, cy - 0.6 * dy); ctx.stroke();
      ctx.setLineDash([]);
      arrow(ctx, cx, cy, dx, dy, COLORS.axis, 1.2);
      text(ctx, name, cx + 1.08 * dx, cy + 1.08 * dy + 5, { size: 14, bold: true, align: "center", color: COLORS.axis });
    }
    const [tx, ty] = P(c.pathTop), [bx, by] = P(c.pathBottom);
    ctx.strokeStyle = COLORS.dipole; ctx.lineWidth = 4; ctx.beginPath(); ctx.moveTo(tx, ty); ctx.lineTo(bx, by); ctx.stroke();
    const [qx, qy] = P(c.position);
    chargeMarker(ctx, qx, qy, c.q);
    const [ox, oy] = P(c.observer), [fx, fy] = P(c.observerFoot), [ax, ay] = P(c.observerOnXAxis);
    ctx.strokeStyle = COLORS.ring; ctx.lineWidth = 1;
    ctx.beginPath(); ctx.moveTo(ox, oy); ctx.lineTo(fx, fy); ctx.lineTo(ax, ay); ctx.stroke();
    const vectors = [
      [c.magnetic, c.magneticMax, COLORS.magnetic],
      [c.derivative, c.derivativeMax, COLORS.derivative],
      [c.flux, c.fluxMax, COLORS.flux],
    ];
    for (const [v, max, color] of vectors) {
      if (max > 0) arrow(ctx, ox, oy, v[0] / max * VECTOR_PX, -v[1] / max * VECTOR_PX, color, 2.4, Infinity, ARROW_MIN_PX);
    }
    ctx.fillStyle = "#fff"; ctx.strokeStyle = COLORS.axis; ctx.lineWidth = 1.5;
    ctx.beginPath(); ctx.arc(ox, oy, 5, 0, 2 * Math.PI); ctx.fill(); ctx.stroke();
    p.unclip();
    text(ctx, "P: observation point", p.left + p.size + 8, p.top + 12, { size: 11, bold: true });
    text(ctx, `(${c.observation.map(fmt).join(", ")})`, p.left + p.size + 8, p.top + 27, { size: 11, color: COLORS.tick });
    text(ctx, "drag it, or type", p.left + p.size + 8, p.top + 42, { size: 11, color: COLORS.tick });
    text(ctx, "x, y, z", p.left + p.size + 8, p.top + 55, { size: 11, color: COLORS.tick });
    text(ctx, "path: z = ±A", p.left + p.size + 8, p.top + 80, { size: 11, color: COLORS.dipole });

    const len = (v) => Math.hypot(v[0], v[1]);
    let y = p.top + p.size + 36;
    const names = ["B, magnetic field", "q·∂E/∂t, the field's rate of change", "q·∂E/∂t × B, energy flux (goes with q²)"];
    if (c.q === 0) {
      text(ctx, "q = 0: no field, so no vectors at P.", 16, y, { size: 12, bold: true });
      return;
    }
    vectors.forEach(([v, max, color], k) => {
      arrow(ctx, 16, y - 4, 30, 0, color, 2.4);
      text(ctx, `${names[k]}: size ${fmt(len(v))}; ${VECTOR_PX} px = ${fmt(max)}, its largest over T`, 54, y);
      y += 18;
    });
    text(ctx, "Physical vectors (with q) projected at P; each has its own scale.", 16, y, { size: 11, color: COLORS.tick });
  }

  function drawChargePlane(frame) {
    const c = frame.header.charge;
    const t = frame.header.dipole.t;
    const { arrays } = frame;
    const ctx = $("view-charge-plane").getContext("2d");
    clear(ctx);
    const p = plot(ctx, c.gridExtent * 1.05);
    const complete = c.model === "complete";
    heading(ctx, `Oscillating charge, ${complete ? "exact retarded" : "instantaneous"} electric field in the XZ plane at t = ${fmt(t)}`,
      chargeSubtitle(c, t) + (complete ? ` · c = ${fmt(c.c)}, Aω/c = ${fmt(c.speedRatio)}` : ""));
    frameAndTicks(p, "x", "z");
    const points = arrays.chargeGridPoints;
    const field = arrays.chargeGrid;
    const count = field.length / 2;
    let lo = Infinity, hi = 0;
    const sizes = new Float64Array(count);
    for (let i = 0; i < count; i++) {
      const s = Math.hypot(field[2 * i], field[2 * i + 1]);
      sizes[i] = s;
      if (s > 0) { lo = Math.min(lo, s); hi = Math.max(hi, s); }
    }
    const logLo = Math.log(lo), logHi = Math.log(hi);
    const fraction = (s) => (hi > lo ? (Math.log(s) - logLo) / (logHi - logLo) : 1);
    const cell = 2 * c.gridExtent / c.gridCells * p.scale;
    p.clip();
    for (let i = 0; i < count; i++) {
      if (!(sizes[i] > 0)) continue;
      const ux = field[2 * i] / sizes[i], uy = -field[2 * i + 1] / sizes[i];
      const half = 0.4 * cell;
      arrow(ctx, p.px(points[2 * i]) - ux * half, p.py(points[2 * i + 1]) - uy * half, 2 * ux * half, 2 * uy * half, strengthColor(fraction(sizes[i])), 1.5);
    }
    if (complete) drawPolylinesXZ(p, polylines(arrays.chargeLines, arrays.chargeLinesStarts), { color: COLORS.fieldLine, width: 1 });
    ctx.strokeStyle = COLORS.dipole; ctx.lineWidth = 4;
    ctx.beginPath(); ctx.moveTo(p.px(0), p.py(c.amplitude)); ctx.lineTo(p.px(0), p.py(-c.amplitude)); ctx.stroke();
    chargeMarker(ctx, p.px(0), p.py(c.z), c.q);
    p.unclip();
    let y = p.top + p.size + 36;
    if (hi > 0) {
      colourBar(ctx, 16, y - 10, 160, 10, strengthColor);
      text(ctx, fmt(lo), 16, y + 12, { size: 10, color: COLORS.tick });
      text(ctx, fmt(Math.sqrt(lo * hi)), 96, y + 12, { size: 10, color: COLORS.tick, align: "center" });
      text(ctx, fmt(hi), 176, y + 12, { size: 10, color: COLORS.tick, align: "right" });
      text(ctx, "|E|, logarithmic", 184, y);
      y += 12;
    } else {
      text(ctx, "q = 0: the field is zero everywhere.", 16, y, { size: 12, bold: true });
    }
    y += 18;
    text(ctx, complete
      ? "Arrows: the direction of the exact retarded E (RetardedChargeField), all of one length."
      : "Arrows: the direction of E with the sign of q (ElectricField), all of one length.", 16, y, { size: 11, color: COLORS.tick });
    if (complete) {
      y += 16;
      ctx.strokeStyle = COLORS.fieldLine; ctx.lineWidth = 1; ctx.beginPath(); ctx.moveTo(16, y - 4); ctx.lineTo(46, y - 4); ctx.stroke();
      text(ctx, `its electric field lines: ${c.lineCount} traced from a circle of radius ${fmt(c.seedRadius)} to the edge`, 54, y, { size: 11, color: COLORS.tick });
    }
  }

  function showProbe(frame) {
    const pr = frame.header.probe;
    const table = $("probe");
    if (!pr) return;
    const rows = [["point (x, z)", `(${fmt(pr.x)}, ${fmt(pr.z)}), y = 0`], ["t", fmt(frame.header.dipole.t)]];
    if (pr.refused) {
      rows.push(["", pr.refused]);
    } else {
      const v = (a) => `(${fmt(a[0])}, ${fmt(a[1])})`;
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
    table.replaceChildren(...rows.map(([k, value]) => {
      const tr = document.createElement("tr");
      const a = document.createElement("td"); a.textContent = k;
      const b = document.createElement("td"); b.textContent = value;
      tr.append(a, b);
      return tr;
    }));
  }

  // ---------- pointer: the probe and dragging P ----------

  function canvasPoint(canvas, event) {
    const box = canvas.getBoundingClientRect();
    return [(event.clientX - box.left) * CANVAS_PX / box.width, (event.clientY - box.top) * CANVAS_PX / box.height];
  }

  function bindPointer() {
    const xz = $("view-xz");
    xz.addEventListener("pointermove", (event) => {
      const p = viewer.xzPlot;
      if (!p) return;
      const [cx, cy] = canvasPoint(xz, event);
      if (!p.inside(cx, cy)) return;
      const q = p.toPlane(cx, cy);
      probe = { x: Number(q.x.toPrecision(6)), z: Number(q.y.toPrecision(6)) };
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
      if (!dragging) return;
      const p = viewer.obliquePlot, c = viewer.obliqueCharge;
      const [cx, cy] = canvasPoint(oblique, event);
      const q = p.toPlane(cx, cy);
      // Keep y; find x and z whose drawing is under the pointer (the x and z axes span the plane).
      const y = Number(settings.obsY) || 0;
      const u = q.x - c.center[0] - y * c.yAxis[0], v = q.y - c.center[1] - y * c.yAxis[1];
      const det = c.xAxis[0] * c.zAxis[1] - c.zAxis[0] * c.xAxis[1];
      if (Math.abs(det) < 1e-9) return;
      settings.obsX = String(Number(((u * c.zAxis[1] - c.zAxis[0] * v) / det).toPrecision(4)));
      settings.obsZ = String(Number(((c.xAxis[0] * v - u * c.xAxis[1]) / det).toPrecision(4)));
      $("obsX").value = settings.obsX; $("obsZ").value = settings.obsZ;
      request();
    });
    const stop = () => { if (dragging) { dragging = false; pushUrl(); } };
    oblique.addEventListener("pointerup", stop);
    oblique.addEventListener("pointercancel", stop);
  }

  // ---------- export: the XZ view as PNG, and a WebM film of it while it plays ----------

  function save(blob, name) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  let recorder = null;
  // An idle page comes back by itself as soon as someone looks at it or moves the pointer.
  function bindWake() {
    const wake = () => { if (document.body.dataset.connection === "idle" && !socket && document.visibilityState === "visible") request(); };
    document.addEventListener("visibilitychange", wake);
    window.addEventListener("focus", wake);
    window.addEventListener("pointermove", wake, { passive: true });
  }

  function bindExport() {
    $("export-png").addEventListener("click", () => {
      $("view-xz").toBlob((blob) => { if (blob) save(blob, `velora-xz-t${settings.t}.png`); }, "image/png");
    });
    $("record").addEventListener("click", () => {
      if (recorder) { recorder.stop(); return; }
      if (typeof MediaRecorder === "undefined") { $("message").textContent = "this browser cannot record (no MediaRecorder)"; return; }
      const chunks = [];
      recorder = new MediaRecorder($("view-xz").captureStream(30), { mimeType: "video/webm" });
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
  document.body.dataset.playing = "no";
  fetch("/settings.json").then((response) => {
    if (!response.ok) throw new Error(`the settings' schema: HTTP ${response.status}`);
    return response.json();
  }).then((schema) => {
    for (const setting of schema) {
      SCHEMA[setting.name] = setting;
      DEFAULTS[setting.name] = setting.default;
      if (setting.pageOnly) PAGE_ONLY.add(setting.name);
    }
    describeControls();
    readUrl();
    showSettings();
    speed();
    bindControls();
    bindPointer();
    bindExport();
    bindWake();
    connect();
  }).catch((error) => setConnection("lost", `the page could not start: ${error.message}; reload to try again`));
})();
