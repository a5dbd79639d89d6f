// Opens a PDF the way a browser viewer does, prints the text of every page (one line per page,
// the text items joined) and, when asked, draws one page into a PNG file.
// Usage: node pdfjs_text.mjs FILE.pdf [PAGE OUT.png]
// Fonts the file embeds are used as embedded (no system fonts), so what the PNG shows is what
// the file holds. Warnings of pdf.js go to standard error.
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { getDocument } from "pdfjs-dist/legacy/build/pdf.mjs";

const [pdfPath, pageArg, pngPath] = process.argv.slice(2);
if (!pdfPath) {
  console.error("usage: node pdfjs_text.mjs FILE.pdf [PAGE OUT.png]");
  process.exit(2);
}
const data = new Uint8Array(readFileSync(pdfPath));
// The standard fonts (Helvetica) come from pdf.js's own font data, as in a browser.
const pdfjsRoot = dirname(createRequire(import.meta.url).resolve("pdfjs-dist/package.json"));
const standardFontDataUrl = join(pdfjsRoot, "standard_fonts") + "/";
const pdf = await getDocument({ data, isEvalSupported: false, useSystemFonts: false,
                                standardFontDataUrl }).promise;
for (let n = 1; n <= pdf.numPages; n++) {
  const page = await pdf.getPage(n);
  const content = await page.getTextContent();
  console.log(content.items.map((item) => item.str).join(""));
}
if (pageArg && pngPath) {
  const page = await pdf.getPage(Number(pageArg));
  const viewport = page.getViewport({ scale: 1.5 });
  const canvasAndContext = pdf.canvasFactory.create(viewport.width, viewport.height);
  await page.render({ canvasContext: canvasAndContext.context, viewport }).promise;
  writeFileSync(pngPath, canvasAndContext.canvas.toBuffer("image/png"));
}
await pdf.destroy();
