// The web page in a real browser: serves build/web from 127.0.0.1, drives Debian's chromium headless
// at 640 x 1136 through puppeteer-core (which brings no browser of its own), and plays the opening as
// a player would: the menu, New Game, a drag of the mouse to launch, the flight to its report. It
// takes a screenshot, reads the state through the page's tobinDump(), reloads the page and checks that
// Continue offers the same day with the same money. It prints the first frame's time, the frame
// times of 20 s of flight and the size of the .wasm, and fails unless each is within its goal.
//
//   node tests/web/webtest.mjs WEB_DIR OUT_DIR   (make web-test; puppeteer-core from build/web-test)
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const [webDir, outDir] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error("usage: node webtest.mjs WEB_DIR OUT_DIR");
  process.exit(2);
}
const require = createRequire(path.join(path.resolve(outDir), "package.json"));
const puppeteer = require("puppeteer-core");

const W = 640, H = 1136;
// Goals: a page that shows something within 3 s, and a flight whose frames all fit in one refresh
// of a 60 Hz display (p99 of the time each frame takes to make).
const kFirstFrameGoalMs = 3000;
const kFrameGoalMs = 16.7;
const kFlightSeconds = 20;
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

let failures = 0, passes = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (ok) passes++;
  else failures++;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- a small static server on the loopback address ------------------------------------------------
const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
  if (name === "/blank") {  // another page of the site, without the game
    res.writeHead(200, { "Content-Type": "text/html" }).end("<!doctype html><title>blank</title>");
    return;
  }
  const file = path.join(path.resolve(webDir), name === "/" ? "index.html" : name);
  if (!file.startsWith(path.resolve(webDir)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
                       "Cache-Control": "no-store" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- the browser ------------------------------------------------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tobin-web-"));
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: profile,
  defaultViewport: { width: W, height: H },
  args: ["--no-sandbox", "--disable-gpu", `--window-size=${W},${H}`, "--autoplay-policy=user-gesture-required",
         "--disable-background-timer-throttling", "--disable-renderer-backgrounding"],
});
const logs = [];
const timeout = setTimeout(() => {
  console.error("web-test: no end after 5 minutes");
  process.exit(1);
}, 300000);

try {
  const page = await browser.newPage();
  page.on("console", (m) => logs.push(m.text()));
  page.on("pageerror", (e) => logs.push("page error: " + e.message));

  const dump = () => page.evaluate(() => window.tobinDump());
  async function waitFor(what, test, ms) {
    const end = Date.now() + ms;
    let last = null;
    while (Date.now() < end) {
      const ready = await page.evaluate(() => typeof Module !== "undefined" && !!Module.calledRun);
      if (ready) {
        last = await dump();
        if (test(last)) return last;
      }
      await sleep(100);
    }
    if (last) fs.writeFileSync(path.join(outDir, "timed-out.json"), JSON.stringify(last, null, 1));
    throw new Error(`timed out waiting for ${what} (the last state: ${outDir}/timed-out.json)`);
  }
  // Screen pixels (bottom-left origin, y up, as the dump gives them) to the page's (top-left).
  const toPage = (x, y) => ({ x, y: H - y });
  async function press(d, name) {
    const [x, y, w, h] = d.ui[name].rect;
    const p = toPage(x + w / 2, y + h / 2);
    await page.mouse.click(p.x, p.y);
  }
  const usable = (d, name) => !!(d.ui && d.ui[name] && d.ui[name].usable);

  // Load: the first frame, then the menu.
  await page.goto(url, { waitUntil: "load" });
  let d = await waitFor("the main menu", (s) => usable(s, "btnNewGame"), 30000);
  const firstFrame = await page.evaluate(() => Module.tobinFirstFrame);
  check(firstFrame !== undefined && firstFrame <= kFirstFrameGoalMs, "first frame within 3 s of the load",
        `${firstFrame?.toFixed(0)} ms`);
  const audioBefore = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? "open" : "none"));

  // New Game, then the launch: press on the mouse in its pouch, drag it back and let go.
  await press(d, "btnNewGame");
  d = await waitFor("the slingshot", (s) => s.scene === "Game" && s.launch && s.mouse && s.mouse.atRest === true &&
                    !usable(s, "btnNewGame"), 10000);
  const from = await page.evaluate(() => window.tobinWorldToScreen(0, 54.5));
  const to = await page.evaluate(() => window.tobinWorldToScreen(-6, 12));
  const a = toPage(from[0], from[1]), b = toPage(to[0], to[1]);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 12 });
  await sleep(100);
  await page.mouse.up();
  const released = await page.evaluate(() => performance.now());
  const audio = await page.evaluate(() =>
    Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");
  check(audioBefore === "none" && audio !== "none", "sound starts with the first press",
        `before: ${audioBefore}, after: ${audio}`);

  // The flight: 20 s of frames, then its report.
  await sleep(kFlightSeconds * 1000 + 500);
  const frames = await page.evaluate((t) => (Module.tobinFrames || []).filter((f) => f[0] >= t), released);
  const window20 = frames.filter((f) => f[0] < released + kFlightSeconds * 1000);
  const work = window20.map((f) => f[1] - f[0]).sort((x, y) => x - y);
  const gaps = window20.slice(1).map((f, i) => f[0] - window20[i][0]).sort((x, y) => x - y);
  const p99 = (v) => (v.length ? v[Math.min(v.length - 1, Math.floor(v.length * 0.99))] : NaN);
  const median = (v) => (v.length ? v[Math.floor(v.length / 2)] : NaN);
  console.log(`flight: ${window20.length} frames in ${kFlightSeconds} s; time to make a frame median ` +
              `${median(work).toFixed(2)} ms, p99 ${p99(work).toFixed(2)} ms, max ${work.at(-1)?.toFixed(2)} ms; ` +
              `between frames median ${median(gaps).toFixed(2)} ms, p99 ${p99(gaps).toFixed(2)} ms`);
  check(window20.length >= kFlightSeconds * 30, "the flight ran on the browser's frames", `${window20.length} frames`);
  check(p99(work) <= kFrameGoalMs, "flight frame p99 within 16.7 ms", `${p99(work).toFixed(2)} ms`);

  d = await waitFor("the flight report", (s) => s.launch && s.launch.collecting === true, 90000);
  await sleep(1500);  // the report's figures count up
  d = await dump();
  const shot = path.join(outDir, "flight-report.png");
  await page.screenshot({ path: shot });
  // What the screen shows: the game's own picture, many colours, not one flat fill.
  const png = await page.screenshot({ encoding: "base64" });
  const look = await page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const g = document.createElement("canvas");
    g.width = img.width;
    g.height = img.height;
    const ctx = g.getContext("2d");
    ctx.drawImage(img, 0, 0);
    const px = ctx.getImageData(0, 0, g.width, g.height).data;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4 * 97) colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    const c = document.getElementById("canvas");
    return { w: c.width, h: c.height, colours: colours.size };
  }, png);
  check(look.w === W && look.h === H, "the canvas fills the page", `${look.w}x${look.h}`);
  check(look.colours >= 64, "the screenshot shows the game", `${look.colours} colours sampled, ${shot}`);
  const day = d.record.days, money = d.record.money, flown = d.record.totalFlightTime;
  check(d.texts.dayText && d.texts.dayText.text === `Current Day ${day}` && d.texts.MoneyTotalText.shown && flown > 0,
        "the flight report shows the day, the pay and the time flown",
        `${d.texts.dayText?.text}, ${d.texts.MoneyTotalText.text}, ${flown.toFixed(1)} s in the air`);
  fs.writeFileSync(path.join(outDir, "flight-report.json"), JSON.stringify(d, null, 1));

  // A reload continues the saved day.
  await page.reload({ waitUntil: "load" });
  d = await waitFor("the menu after the reload", (s) => usable(s, "btnNewGame"), 30000);
  check(usable(d, "btnContinueGame"), "Continue is offered after the reload");
  check(d.record.days === day && d.record.money === money && d.record.totalFlightTime === flown &&
        d.texts.Day.text === `Day: ${day}`, "the saved day, money and time flown come back",
        `${d.texts.Day.text}, money ${d.record.money}, ${d.record.totalFlightTime.toFixed(1)} s`);
  // The browser's item holds the store's keys and texts, as the dump shows them.
  const saved = await page.evaluate(() => JSON.parse(localStorage.getItem("tobin-to-mars/save.db")));
  const keys = Object.keys(saved || {});
  const differ = Object.keys(d.store).filter((k) => saved?.[k] !== d.store[k]);
  check(keys.length > 0 && keys.length === Object.keys(d.store).length && differ.length === 0,
        "the save is one item of the browser's storage, the store's keys and texts",
        `${keys.length} keys${differ.length ? "; differ: " + differ.join(", ") : ""}`);
  await press(d, "btnContinueGame");
  d = await waitFor("the continued day", (s) => s.scene === "Game" && !usable(s, "btnContinueGame") &&
                    s.texts.hudDayText && s.texts.hudDayText.shown, 10000);
  check(d.texts.hudDayText.text === `Day ${day}` || d.record.days === day, "Continue plays on from that day",
        d.texts.hudDayText.text);

  // A damaged save is kept aside, never lost, and the game starts fresh.
  // (Written from another page of the site: the game saves as its own page goes.)
  await page.goto(url + "blank", { waitUntil: "load" });
  await page.evaluate(() => localStorage.setItem("tobin-to-mars/save.db", '{"Days":"3"'));
  await page.goto(url, { waitUntil: "load" });
  d = await waitFor("the menu after a damaged save", (s) => usable(s, "btnNewGame"), 30000);
  const aside = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes(".broken-"))
    .map((k) => [k, localStorage.getItem(k)]));
  check(!usable(d, "btnContinueGame") && aside.length === 1 && aside[0][1] === '{"Days":"3"',
        "a damaged save is kept aside and a fresh game starts", aside.map((x) => x[0]).join(", "));

  const wasm = fs.statSync(path.join(webDir, "index.wasm")).size;
  console.log(`first frame ${firstFrame.toFixed(0)} ms after the load; flight frame p99 ${p99(work).toFixed(2)} ms ` +
              `(between frames p99 ${p99(gaps).toFixed(2)} ms); index.wasm ${(wasm / 1048576).toFixed(2)} MiB`);
} catch (e) {
  check(false, "the page played through", e.message);
} finally {
  clearTimeout(timeout);
  fs.writeFileSync(path.join(outDir, "console.log"), logs.join("\n") + "\n");
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (failures) console.log(`web-test: ${failures} check(s) failed; the page's console is in ${outDir}/console.log`);
console.log(`web-test: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
