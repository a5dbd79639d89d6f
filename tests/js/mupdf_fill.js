// Fills form fields of a PDF with MuPDF's JavaScript engine and prints every field value.
// Usage: mutool run mupdf_fill.js FILE.pdf '{"EP_1":"12,50","USt_Satz":"7"}' ['{"GP_4":"1.234,5"}']
//        [SAVED.pdf [OPTIONS]]
// Each field is set in the order given through the engine's text entry, which runs the
// field's keystroke check; updating the pages recalculates the form in the document's
// calculation order. Output: {"name": "value", ...} as the engine holds the values.
//
// MuPDF's built-in number keystroke check refuses to commit an empty text, so a field given
// as "" is cleared first, before the document's scripts are switched on; the calculations
// that follow then see it empty. The optional third argument holds values stored in the
// fields before the scripts start, as in a file saved with them; they are not typed.
// With a fourth argument the filled document is saved to that file, with MuPDF's save
// options from the fifth ("incremental" when not given; e.g. "garbage,compress" rewrites it).
var pdfPath = scriptArgs[0];
var typed = JSON.parse(scriptArgs[1] || "{}");
var stored = JSON.parse(scriptArgs[2] || "{}");
var savePath = scriptArgs[3] || "";
var saveOptions = scriptArgs[4] || "incremental";
var doc = new PDFDocument(pdfPath);

var widgets = {};
var order = [];
var pages = [];
for (var p = 0; p < doc.countPages(); ++p) {
  var page = doc.loadPage(p);
  pages.push(page);
  var ws = page.getWidgets();
  for (var i = 0; i < ws.length; ++i) {
    var name = ws[i].getLabel();
    widgets[name] = ws[i];
    order.push(name);
  }
}

function updateAll() {
  for (var k = 0; k < pages.length; ++k) pages[k].update();
}

var failed = [];
var key;
for (key in stored) {
  if (!widgets[key]) { failed.push("no field " + key); continue; }
  widgets[key].setTextValue(String(stored[key]));
}
for (key in typed) {
  if (String(typed[key]) !== "") continue;
  if (!widgets[key]) { failed.push("no field " + key); continue; }
  widgets[key].setTextValue("");
}
updateAll();
doc.enableJS();
for (key in typed) {
  var text = String(typed[key]);
  if (text === "" || !widgets[key]) continue;
  widgets[key].setTextValue(text);
  updateAll();
  if (String(widgets[key].getValue()) !== text) failed.push("rejected " + key + ": " + text);
}
updateAll();

var out = {};
for (var j = 0; j < order.length; ++j) out[order[j]] = String(widgets[order[j]].getValue());
if (savePath) doc.save(savePath, saveOptions);
print(JSON.stringify(out));
if (failed.length) throw new Error(failed.join("; "));
