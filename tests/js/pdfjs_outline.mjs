// Prints the outline of a PDF as a browser viewer reads it: one line per entry, indented two
// spaces per level, "title -> page N" with N counted from 1.
// Usage: node pdfjs_outline.mjs FILE.pdf
import { readFileSync } from "node:fs";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";

const [pdfPath] = process.argv.slice(2);
if (!pdfPath) {
  console.error("usage: node pdfjs_outline.mjs FILE.pdf");
  process.exit(2);
}
const doc = await getDocument({ data: new Uint8Array(readFileSync(pdfPath)) }).promise;

async function show(items, depth) {
  for (const item of items) {
    const dest = typeof item.dest === "string" ? await doc.getDestination(item.dest) : item.dest;
    const page = (await doc.getPageIndex(dest[0])) + 1;
    console.log(`${"  ".repeat(depth)}${item.title} -> page ${page}`);
    await show(item.items, depth + 1);
  }
}
await show((await doc.getOutline()) || [], 0);
