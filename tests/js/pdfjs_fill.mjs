// Fills form fields of a PDF the way a browser viewer does and prints every field value.
// Usage: node pdfjs_fill.mjs [--no-document-scripts] FILE.pdf '{"EP_1":"12,50","USt_Satz":"7"}'
//        ['{"GP_4":"1.234,5"}'] [SAVED.pdf]
// The fields are typed in the order given: focus, one keystroke per character, commit on
// leaving the field, blur. The scripting sandbox runs the document's own scripts and
// recalculates in the document's calculation order. Output: {"name": "value", ...} with
// each value as the sandbox holds it (numbers in JavaScript notation, empty string for none).
// The optional third argument holds values stored in the fields before the scripts start, as
// in a file saved with them; they are not typed. A fourth argument names a file the filled
// document is saved to, the way the browser viewer saves it (an incremental update).
import { readFileSync, writeFileSync } from "node:fs";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";
import { QuickJSSandbox } from "pdfjs-dist/legacy/build/pdf.sandbox.mjs";

const args = process.argv.slice(2);
const skipDocumentScripts = args[0] === "--no-document-scripts";
if (skipDocumentScripts) args.shift();
const [pdfPath, typedJson, storedJson, savePath] = args;
if (!pdfPath) {
  console.error("usage: node pdfjs_fill.mjs [--no-document-scripts] FILE.pdf [JSON]");
  process.exit(2);
}
const typed = JSON.parse(typedJson || "{}");
const stored = JSON.parse(storedJson || "{}");

// The sandbox talks to its host window; a bare event target stands in for it.
const host = new EventTarget();
const errors = [];
globalThis.window = Object.assign(host, {
  CustomEvent,
  URL,
  console,
  setTimeout,
  clearTimeout,
  setInterval,
  clearInterval,
  alert: (msg) => errors.push(`alert: ${msg}`),
  confirm: () => false,
  prompt: () => null,
});

const data = new Uint8Array(readFileSync(pdfPath));
const pdf = await getDocument({ data, isEvalSupported: false, useSystemFonts: false }).promise;
const [objects, calculationOrder, docActions] = await Promise.all([
  pdf.getFieldObjects(),
  pdf.getCalculationOrderIds(),
  pdf.getJSActions(),
]);
if (!objects) {
  console.log("{}");
  process.exit(0);
}

const idOf = new Map();
const values = new Map();
for (const [name, objs] of Object.entries(objects)) {
  for (const o of objs) {
    if (name in stored) o.value = stored[name];
    if (o.type !== "") {
      idOf.set(name, o.id);
      values.set(o.id, { name, value: o.value ?? "" });
    }
  }
}

host.addEventListener("updatefromsandbox", (ev) => {
  const d = ev.detail;
  if (d.command === "error") errors.push(d.value);
  if (d.id && values.has(d.id) && "value" in d) values.get(d.id).value = d.value;
});

const sandbox = await QuickJSSandbox();
sandbox.create({
  objects,
  calculationOrder,
  appInfo: { platform: "Linux x86_64", language: "de-DE" },
  docInfo: { actions: docActions, numPages: pdf.numPages, filename: pdfPath },
});

const send = (detail) => sandbox.dispatchEvent(detail);
// As the viewer does once the sandbox is made: the document opens, which runs its
// document-level scripts (unless --no-document-scripts, standing for a viewer that skips them).
if (!skipDocumentScripts) send({ id: "doc", name: "Open" });
for (const [name, text] of Object.entries(typed)) {
  const id = idOf.get(name);
  if (!id) {
    errors.push(`no field ${name}`);
    continue;
  }
  send({ id, name: "Focus", value: values.get(id).value });
  // Select all, then type the text character by character (an empty text deletes the
  // selection). The field shows what the sandbox echoes back after each keystroke, so a
  // rejected character leaves the text as it was.
  const shown = () => String(values.get(id).value ?? "");
  let current = shown();
  if (text === "" || current !== "") {
    send({ id, name: "Keystroke", value: current, change: "", willCommit: false,
           selStart: 0, selEnd: current.length });
    current = shown();
  }
  for (const ch of text) {
    send({ id, name: "Keystroke", value: current, change: ch, willCommit: false,
           selStart: current.length, selEnd: current.length });
    current = shown();
  }
  send({ id, name: "Keystroke", value: current, willCommit: true, commitKey: 2,
         selStart: current.length, selEnd: current.length });
  send({ id, name: "Blur", value: current });
}

const out = {};
for (const { name, value } of values.values()) out[name] = value === null ? "" : String(value);
sandbox.nukeSandbox();
if (savePath) {
  for (const [id, { value }] of values)
    pdf.annotationStorage.setValue(id, { value: value === null ? "" : String(value) });
  writeFileSync(savePath, await pdf.saveDocument());
}
await pdf.destroy();
if (errors.length) {
  console.error(errors.join("\n"));
  console.log(JSON.stringify(out));
  process.exit(1);
}
console.log(JSON.stringify(out));
