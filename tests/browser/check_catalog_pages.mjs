// Opens a catalogue from file:// in headless Chromium (Debian's, driven by puppeteer-core) and
// checks what a visitor sees.
// Usage: node check_catalog_pages.mjs SITE PACKAGES SCREENSHOT_DIR
//   SITE: the catalogue's folder; PACKAGES: how many packages it holds; SCREENSHOT_DIR: where
//   index.png and package.png are kept for a look.
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const [site, packageCount, shots] = process.argv.slice(2);
const failures = [];
function check(condition, what) {
  console.log(`${condition ? "ok" : "FAILED"}: ${what}`);
  if (!condition) failures.push(what);
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  // A busy machine (the test suite runs beside builds) can take long over a page.
  protocolTimeout: 240000,
  args: ["--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
         "--allow-file-access-from-files"],
});

// A page whose console errors, failed requests, uncaught errors and dialogs (alert) are kept.
async function open(url) {
  const page = await browser.newPage();
  page.setDefaultTimeout(120000);
  page.setDefaultNavigationTimeout(120000);
  await page.setViewport({ width: 1200, height: 900 });
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push("console: " + m.text()); });
  page.on("pageerror", (e) => problems.push("error: " + e.message));
  page.on("requestfailed", (r) => problems.push("request failed: " + r.url()));
  page.on("dialog", async (d) => { problems.push("dialog: " + d.message()); await d.dismiss(); });
  await page.goto(url, { waitUntil: "load" });
  return { page, problems };
}

// The canvas's pixels as a screenshot, and the share of pixels that differ between two.
async function canvasShot(page) {
  const canvas = await page.$("#viewer");
  return canvas.screenshot({ encoding: "binary", type: "png" });
}
async function differingShare(page, a, b) {
  return page.evaluate(async (a64, b64) => {
    async function pixels(b64png) {
      const image = new Image();
      image.src = "data:image/png;base64," + b64png;
      await image.decode();
      const c = document.createElement("canvas");
      c.width = image.width; c.height = image.height;
      const g = c.getContext("2d");
      g.drawImage(image, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    }
    const p = await pixels(a64), q = await pixels(b64);
    if (p.length !== q.length) return 1;
    let differing = 0;
    for (let i = 0; i < p.length; i += 4) {
      if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 24) {
        ++differing;
      }
    }
    return differing / (p.length / 4);
  }, Buffer.from(a).toString("base64"), Buffer.from(b).toString("base64"));
}

// The index: a card per package, the filter, no console error, hostile names as text.
const indexUrl = pathToFileURL(path.join(site, "index.html")).href;
{
  const { page, problems } = await open(indexUrl);
  const cards = await page.$$eval(".card", (all) => all.length);
  check(cards === Number(packageCount), `the index has ${cards} cards for ${packageCount} packages`);
  await page.screenshot({ path: path.join(shots, "index.png"), fullPage: true });
  const names = await page.$$eval(".card .name", (all) => all.map((n) => n.textContent));
  check(names.includes("<script>alert(1)</script>"), "a hostile model name shows as its text");
  const files = await page.$$eval(".card .file", (all) => all.map((n) => n.textContent));
  check(files.some((f) => f.endsWith("<img src=x onerror=alert(1)>.pak")),
        "a hostile file name shows as its text");
  check(await page.$$eval("script", (all) => all.every((s) => s.src.endsWith("assets/index.js"))),
        "the index runs no script but its own");
  await page.type("#filter", "hostile");
  const visible = await page.$$eval(".card", (all) => all.filter((c) => !c.classList.contains("hidden")).length);
  check(visible === 1, `typing "hostile" in the filter leaves ${visible} card`);
  await page.select("#sort", "triangles");
  const order = await page.$$eval(".card", (all) => all.map((c) => Number(c.dataset.triangles)));
  check(order.every((t, i) => i === 0 || order[i - 1] >= t), "sorting by triangles orders the cards");
  check(problems.length === 0, "the index logs no error: " + problems.join("; "));
  await page.close();
}

// A package page of the demo: the 3D view shows the model, a group button changes it.
const catalog = JSON.parse(fs.readFileSync(path.join(site, "catalog.json"), "utf8"));
const demo = catalog.packages.find((p) => p.path.text === "demo.pak");
const demoUrl = pathToFileURL(path.join(site, "packages", demo.slug, "index.html")).href;
{
  const empty = await open(demoUrl + "?empty");
  await new Promise((r) => setTimeout(r, 500));
  const before = await canvasShot(empty.page);
  await empty.page.close();

  const { page, problems } = await open(demoUrl);
  await page.waitForFunction(() => document.body.dataset.shownGroup === "0", { timeout: 120000 });
  const group0 = await canvasShot(page);
  const shown = await differingShare(page, before, group0);
  check(shown >= 0.05, `the model changes ${(100 * shown).toFixed(1)}% of the canvas`);
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: path.join(shots, "package.png"), fullPage: false });
  const buttons = await page.$$(".groups button[data-script]");
  check(buttons.length === demo.groups.length, `a button per group (${buttons.length})`);
  await buttons[buttons.length - 1].click();
  await page.waitForFunction((g) => document.body.dataset.shownGroup === g, { timeout: 120000 },
                             String(buttons.length - 1));
  const other = await canvasShot(page);
  const changed = await differingShare(page, group0, other);
  check(changed > 0.005, `another group changes ${(100 * changed).toFixed(1)}% of the canvas`);
  check(problems.length === 0, "the package page logs no error: " + problems.join("; "));
  await page.close();
}

// The hostile packages' pages: the names are text, nothing of them runs.
for (const entry of catalog.packages.filter((p) => p.modelName.text.includes("<script>") ||
                                                   p.path.text.includes("<img"))) {
  const url = pathToFileURL(path.join(site, "packages", entry.slug, "index.html")).href;
  const { page, problems } = await open(url);
  await new Promise((r) => setTimeout(r, 500));
  const title = await page.$eval("h1", (h) => h.textContent);
  const where = await page.$eval(".path", (p) => p.textContent);
  check(title === (entry.modelName.text.trim() || entry.path.text) && where === entry.path.text,
        `the page of ${entry.path.text} shows its names as text`);
  check(problems.length === 0, `the page of ${entry.path.text} runs nothing of it: ` + problems.join("; "));
  await page.close();
}

await browser.close();
if (failures.length > 0) {
  console.log(`${failures.length} checks failed`);
  process.exit(1);
}
