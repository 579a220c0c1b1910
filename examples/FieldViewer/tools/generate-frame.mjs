// Writes the server's frame and message records (C#) and the page's types (TypeScript) from
// FrameSchema.json, so that what the server sends is declared once. Run by FieldViewer.csproj before it
// bundles the page and compiles: node tools/generate-frame.mjs SCHEMA CS_OUT TS_OUT.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname } from "node:path";

const [schemaPath, csPath, tsPath] = process.argv.slice(2);
if (!tsPath) {
  console.error("usage: generate-frame.mjs SCHEMA CS_OUT TS_OUT");
  process.exit(2);
}
const schema = JSON.parse(readFileSync(schemaPath, "utf8"));
const objects = schema.objects;
const messages = schema.messages ?? {};
const closes = schema.closes ?? [];
const scalars = new Set(["double", "float", "int", "long", "string", "vec2"]);
const conditions = new Set(["complete", "finite", "refused"]);

// Each mistake in the schema stops the build with the field it is in.
function fail(where, why) {
  console.error(`${schemaPath}: ${where}: ${why}`);
  process.exit(1);
}

function parseType(type, where) {
  const nullable = type.endsWith("?");
  const bare = nullable ? type.slice(0, -1) : type;
  const list = bare.endsWith("[]");
  const map = bare.endsWith("{}");
  const element = list || map ? bare.slice(0, -2) : bare;
  if (!scalars.has(element) && !(element in objects)) fail(where, `unknown type ${type}`);
  return { nullable, list, map, element };
}

for (const [name, object] of Object.entries(objects)) {
  const seen = new Set();
  for (const field of object.fields) {
    const where = `${name}.${field.name}`;
    if (seen.has(field.name)) fail(where, "declared twice");
    seen.add(field.name);
    parseType(field.type, where);
    for (const c of field.when ?? []) if (!conditions.has(c)) fail(where, `unknown condition ${c}`);
    if (field.values && field.type !== "string") fail(where, "only a string has named values");
  }
}
// A message is read by the page field by field, so its fields are plain values, named once each,
// and its kind is its "type" key.
const kinds = new Set();
for (const [name, message] of Object.entries(messages)) {
  if (name in objects) fail(name, "a message and an object of the same name");
  if (!/^[a-z][A-Za-z]*$/.test(message.type ?? "")) fail(name, "a message's type is a lower-case name");
  if (kinds.has(message.type)) fail(name, `message type ${message.type} declared twice`);
  kinds.add(message.type);
  const seen = new Set(["type"]);
  for (const field of message.fields) {
    const where = `${name}.${field.name}`;
    if (seen.has(field.name)) fail(where, field.name === "type" ? "the type key is the message's kind" : "declared twice");
    seen.add(field.name);
    if (!scalars.has(parseType(field.type, where).element)) fail(where, "a message's fields are values, lists or maps of values");
    if (field.when) fail(where, "every message of a kind carries all of its fields");
    if (field.values && field.type !== "string") fail(where, "only a string has named values");
  }
}
const closeCodes = new Set();
const closeNames = new Set();
for (const close of closes) {
  if (!/^[a-z][A-Za-z]*$/.test(close.name ?? "")) fail(`closes.${close.name}`, "a close's name is a lower-case name");
  if (closeNames.has(close.name)) fail(`closes.${close.name}`, "declared twice");
  closeNames.add(close.name);
  if (!(Number.isInteger(close.code) && close.code >= 1000 && close.code <= 4999)) fail(`closes.${close.name}`, "a close code is from 1000 to 4999");
  if (closeCodes.has(close.code)) fail(`closes.${close.name}`, `code ${close.code} declared twice`);
  closeCodes.add(close.code);
}
const arrayNames = new Set();
for (const array of schema.arrays) {
  if (arrayNames.has(array.name)) fail(array.name, "declared twice");
  arrayNames.add(array.name);
  if (array.type !== "f32" && array.type !== "i32") fail(array.name, `unknown array type ${array.type}`);
  if (!(Number.isInteger(array.group) && array.group >= 1)) fail(array.name, "group must be a whole number from 1");
  for (const c of array.when ?? []) if (!conditions.has(c)) fail(array.name, `unknown condition ${c}`);
}

const pascal = (name) => name[0].toUpperCase() + name.slice(1);
const about = (item) => item.about + (item.unit ? ` (${item.unit})` : "") + (item.when ? `; only when ${item.when.join(" and ")}` : "");
const xml = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const banner = "Generated from FrameSchema.json by tools/generate-frame.mjs: edit that file, not this one.";

// C#: one sealed record per object. A field every frame carries is required, so a frame that
// leaves one out does not compile; a conditional one is nullable and left out when null.
function csType({ nullable, list, map, element }, conditional) {
  const names = { double: "double", float: "float", int: "int", long: "long", string: "string", vec2: "Vec2" };
  let t = names[element] ?? element;
  if (list) t = `IReadOnlyList<${t}>`;
  if (map) t = `IReadOnlyDictionary<string, ${t}>`;
  return t + (nullable || conditional ? "?" : "");
}

const cs = [`// <auto-generated>${banner}</auto-generated>`, "#nullable enable", "using System.Net.WebSockets;", "using System.Text.Json.Serialization;", "",
  "namespace FieldViewer;", ""];
function csRecord(name, declaration, kind) {
  cs.push(`/// <summary>${xml(declaration.about)}</summary>`, `internal sealed record ${name}`, "{");
  // A message's kind is fixed by its record, and written first so that a reader sees it first.
  if (kind) cs.push("    /// <summary>This message's kind.</summary>", '    [JsonPropertyName("type")]', "    [JsonPropertyOrder(-1)]", `    public string Type => "${kind}";`, "");
  for (const field of declaration.fields) {
    const conditional = (field.when ?? []).length > 0;
    cs.push(`    /// <summary>${xml(about(field))}</summary>`, `    [JsonPropertyName("${field.name}")]`);
    if (conditional) cs.push("    [JsonIgnore(Condition = JsonIgnoreCondition.WhenWritingNull)]");
    const type = csType(parseType(field.type, field.name), conditional);
    cs.push(`    public ${conditional ? "" : "required "}${type} ${pascal(field.name)} { get; init; }`, "");
  }
  cs[cs.length - 1] = "}";
  cs.push("");
}
for (const [name, object] of Object.entries(objects)) csRecord(name, object);
for (const [name, message] of Object.entries(messages)) csRecord(name, message, message.type);
cs.push("/// <summary>The codes a session is closed with, each sent with a one-line reason.</summary>", "internal static class SessionCloses", "{");
for (const close of closes) {
  cs.push(`    /// <summary>${xml(close.about)}</summary>`, `    public const WebSocketCloseStatus ${pascal(close.name)} = (WebSocketCloseStatus)${close.code};`, "");
}
cs[cs.length - 1] = "}";
cs.push("");
cs.push("/// <summary>The frame's arrays, each with its element type and the values in one item.</summary>", "internal static class FrameArrays", "{");
for (const array of schema.arrays) {
  const t = array.type === "i32" ? "int" : "float";
  cs.push(`    /// <summary>${xml(about(array))}</summary>`, `    public static readonly FrameArray<${t}> ${pascal(array.name)} = new("${array.name}", ${array.group});`, "");
}
cs[cs.length - 1] = "}";
cs.push("", `/// <summary>The header's and the messages' serialisation, generated at compile time.</summary>`,
  `[JsonSerializable(typeof(${schema.root}))]`, ...Object.keys(messages).map((name) => `[JsonSerializable(typeof(${name}))]`),
  "internal sealed partial class FrameJsonContext : JsonSerializerContext;", "");

// TypeScript: an interface per object, the arrays' typed views, and the arrays' table the page
// decodes by.
function tsType({ nullable, list, map, element }) {
  const names = { double: "number", float: "number", int: "number", long: "number", string: "string", vec2: "Vec2" };
  let t = names[element] ?? element;
  if (list) t = `${t}[]`;
  if (map) t = `Record<string, ${t}>`;
  return nullable ? `${t} | null` : t;
}
const ts = [`// ${banner}`, "", "export type Vec2 = [number, number];", ""];
for (const [name, object] of Object.entries(objects)) {
  ts.push(`/** ${object.about} */`, `export interface ${name} {`);
  for (const field of object.fields) {
    const type = field.values ? field.values.map((v) => JSON.stringify(v)).join(" | ") : tsType(parseType(field.type, field.name));
    ts.push(`  /** ${about(field)} */`, `  ${field.name}${field.when ? "?" : ""}: ${type};`);
  }
  ts.push("}", "");
}
ts.push("/** The arrays after the header, by name. */", "export interface FrameArrays {");
for (const array of schema.arrays) {
  ts.push(`  /** ${about(array)} */`, `  ${array.name}${array.when ? "?" : ""}: ${array.type === "i32" ? "Int32Array" : "Float32Array"};`);
}
ts.push("}", "", "export type ArrayName = keyof FrameArrays;", "",
  "/** Each array's element type, values per item, and whether every frame carries it. */",
  "export const FRAME_ARRAYS: Readonly<Record<ArrayName, { type: \"f32\" | \"i32\"; group: number; always: boolean }>> = {");
for (const array of schema.arrays) {
  ts.push(`  ${array.name}: { type: "${array.type}", group: ${array.group}, always: ${!array.when} },`);
}
ts.push("};", "");

for (const [name, message] of Object.entries(messages)) {
  ts.push(`/** ${message.about} */`, `export interface ${name} {`, `  type: ${JSON.stringify(message.type)};`);
  for (const field of message.fields) {
    const type = field.values ? field.values.map((v) => JSON.stringify(v)).join(" | ") : tsType(parseType(field.type, field.name));
    ts.push(`  /** ${about(field)} */`, `  ${field.name}: ${type};`);
  }
  ts.push("}", "");
}
ts.push("/** Any of the server's text messages, told apart by type. */",
  `export type ServerMessage = ${Object.keys(messages).join(" | ") || "never"};`, "",
  "/** Each message kind's fields, by the kind's type: the field's declared type and its named values. */",
  "export const MESSAGES: Readonly<Record<ServerMessage[\"type\"], Readonly<Record<string, { type: string; values?: readonly string[] }>>>> = {");
for (const message of Object.values(messages)) {
  const fields = message.fields.map((f) => `${f.name}: { type: ${JSON.stringify(f.type)}${f.values ? `, values: ${JSON.stringify(f.values)}` : ""} }`);
  ts.push(`  ${message.type}: { ${fields.join(", ")} },`);
}
ts.push("};", "", "/** The codes a session is closed with, by name. */", "export const CLOSES = {");
for (const close of closes) ts.push(`  /** ${close.about} */`, `  ${close.name}: ${close.code},`);
ts.push("} as const;", "");

for (const [path, lines] of [[csPath, cs], [tsPath, ts]]) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, lines.join("\n"));
}
