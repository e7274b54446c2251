// The browser build in a real browser: Debian's Chromium, headless, drawing WebGL 2 with
// SwiftShader, opens build/web/ from a server on the loopback address and plays the first level
// of levels/build.json by its solution, with real pointer events (mouse and touch in turn) where
// the game says the objects are; checks the trace, the canvas's pixels and that the stored
// progress and sound setting survive a reload.
//
//   node tests/web/browser_test.mjs build/web [screenshot.png]
import { createServer } from "node:http";
import { readFile, writeFile } from "node:fs/promises";
import { dirname, extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { PNG } from "pngjs";

const pageDir = resolve(process.argv[2] ?? "build/web");
const screenshotFile = process.argv[3];
const chromiumPath = process.env.CUBEPRESS_CHROMIUM ?? "/usr/bin/chromium";
const levels = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "levels");
// Game frames in SwiftShader on a busy machine come slowly: waits are long, and counted in
// the page's frames where it matters, never in wall time.
const SETTLE_TIMEOUT_MS = 120000;

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream" };

function serve(dir) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
    const file = join(dir, path === "/" ? "index.html" : path);
    if (!file.startsWith(dir + "/")) return res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "application/octet-stream" }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
  return ok;
}

const state = (page) => page.evaluate(() => (window.Module && Module.cubepressState ? Module.cubepressState() : null));
const trace = (page, from) => page.evaluate((f) => Module.cubepressTrace(f), from);

async function waitFor(page, what, test, timeout = SETTLE_TIMEOUT_MS) {
  const start = Date.now();
  for (;;) {
    const s = await state(page);
    if (s && s.error) throw new Error(`the game did not start: ${s.error}`);
    if (s && test(s)) return s;
    if (Date.now() - start > timeout) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}

// Waits until the trace from line `from` holds an event `match` accepts; returns it or null.
async function waitForEvent(page, from, match, frames = 300) {
  const until = (await state(page)).frame + frames;
  for (;;) {
    const found = (await trace(page, from)).find(match);
    if (found) return found;
    if ((await state(page)).frame > until) return null;
    await page.waitForTimeout(50);
  }
}

// The page's own count of the pointer events that reached it.
async function events(page) {
  return page.evaluate(() => {
    if (!window.pointerEventCount) {
      window.pointerEventCount = { mousedown: 0, touchstart: 0 };
      for (const type of ["mousedown", "touchstart"])
        window.addEventListener(type, () => window.pointerEventCount[type]++, true);
    }
    return { ...window.pointerEventCount };
  });
}

async function locate(page, name, widget = false) {
  const p = await page.evaluate(([n, w]) => (w ? Module.cubepressLocateWidget(n) : Module.cubepressLocate(n)), [name, widget]);
  if (p.error) throw new Error(p.error);
  const box = await page.locator("#canvas").boundingBox();
  return { x: box.x + p.x, y: box.y + p.y };
}

// A tap where the game projects the object; the trace must show the picker taking it, and for
// a button (mustGoDown), its pressed sprite fading in.
async function tapObject(page, name, how, offset, mustGoDown) {
  const from = (await state(page)).traceLines;
  const at = await locate(page, name);
  at.x += offset.x;
  at.y += offset.y;
  const before = await events(page);
  if (how === "touch") await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y);
  const path = (e) => typeof e.path === "string" && (e.path === name || e.path.endsWith("/" + name));
  const pick = await waitForEvent(page, from, (e) => e.type === "pick" && path(e));
  check(pick && (pick.result === "direct" || pick.result === "detector"),
        `${how} tap on ${name} at (${at.x.toFixed(1)}, ${at.y.toFixed(1)}) is taken: ${JSON.stringify(pick)}`);
  // A touch the game takes whole makes no mouse events, so the press came through the touch path.
  const after = await events(page);
  if (how === "touch")
    check(after.touchstart === before.touchstart + 1 && after.mousedown === before.mousedown,
          `the touch reached the page as a touch only (${JSON.stringify(before)} then ${JSON.stringify(after)})`);
  if (!mustGoDown) return;
  const down = await waitForEvent(page, from, (e) => e.type === "fade" && e.to === "in" && path(e));
  check(down !== null, `${name} went down (its pressed sprite fades in)`);
}

async function clickWidget(page, name) {
  const at = await locate(page, name, true);
  await page.mouse.click(at.x, at.y);
}

// The canvas is drawn: many colours, none of which covers nearly all of it.
async function checkPicture(page) {
  const png = PNG.sync.read(await page.locator("#canvas").screenshot());
  if (screenshotFile) await writeFile(screenshotFile, PNG.sync.write(png));
  const counts = new Map();
  for (let i = 0; i < png.data.length; i += 4) {
    const key = (png.data[i] >> 3) << 10 | (png.data[i + 1] >> 3) << 5 | png.data[i + 2] >> 3;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  const pixels = png.width * png.height;
  const top = Math.max(...counts.values());
  check(counts.size >= 16 && top < 0.97 * pixels,
        `the canvas shows the level: ${counts.size} colours, the commonest covers ${(100 * top / pixels).toFixed(1)} %`);
}

const KEYS = { escape: "Escape", r: "r", u: "u", "ctrl+z": "Control+z" };

// Plays a solution script as a player would: `tap NAME [DX DY]` alternates mouse and touch,
// `ui NAME` clicks the widget, `key NAME` presses the key, `wait S` waits S seconds of the page's
// time, `settle` waits for the level to be idle, `expect-complete` for the level's finish. The
// other expectations are the headless replays' (their scene numbers are a one-level build's).
async function playSolution(page, file) {
  const text = await readFile(file, "utf8");
  let taps = 0;
  for (const raw of text.split("\n")) {
    const line = raw.replace(/#.*/, "").trim();
    if (!line) continue;
    if (line.includes("+")) throw new Error(`${file}: "${line}": a step with keys is not played here`);
    const [step, ...rest] = line.split(/\s+/);
    const arg = rest.join(" ");
    const s = await state(page);
    if (step === "settle") {
      await waitFor(page, "the level to settle", (st) => st.settled);
    } else if (step === "tap") {
      const how = taps % 2 === 0 ? "mouse" : "touch";
      const m = /^(.*?)(?:\s+(-?[\d.]+)\s+(-?[\d.]+))?$/.exec(arg);
      if (/^-?[\d.]+\s+-?[\d.]+$/.test(arg)) throw new Error(`${file}: "${line}": a tap at a pixel is not played here`);
      // Offsets are the runner's pixels, y up; the page's are CSS pixels, y down.
      const offset = m[2] ? { x: +m[2] / s.pixelRatio, y: -m[3] / s.pixelRatio } : { x: 0, y: 0 };
      await tapObject(page, m[1], how, offset, taps === 0);
      taps++;
    } else if (step === "ui") {
      await clickWidget(page, arg);
    } else if (step === "key") {
      await page.keyboard.press(KEYS[arg] ?? arg);
    } else if (step === "wait") {
      await page.waitForTimeout(1000 * Number(arg));
    } else if (step === "expect-complete") {
      const done = await waitForEvent(page, 0, (e) => e.type === "complete");
      check(done !== null, "the level is complete");
    } else if (!step.startsWith("expect-") && step !== "dump") {
      throw new Error(`${file}: "${line}": unknown step`);
    }
  }
  return taps;
}

const build = JSON.parse(await readFile(join(levels, "build.json"), "utf8"));
const firstLevel = build.scenes[1];
const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await chromium.launch({
  executablePath: chromiumPath,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required"],
});
try {
  // A pixel ratio above 1 and a touch screen, as on a phone; the mouse still works.
  const context = await browser.newContext({ viewport: { width: 800, height: 500 }, deviceScaleFactor: 1.5, hasTouch: true });
  const page = await context.newPage();
  page.on("pageerror", (e) => check(false, `no error on the page: ${e.message}`));
  page.on("console", (m) => { if (m.type() === "warning" || m.type() === "error") console.log(`page: ${m.text()}`); });

  await page.goto(url);
  let s = await waitFor(page, "the first level to settle", (st) => st.scene > 0 && st.settled);
  check(s.scene === 1, `a first visit starts at level 1 (scene ${s.scene})`);
  check(s.width === 1200 && s.height === 750, `the canvas has the page's size times its pixel ratio (${s.width}x${s.height})`);
  // SwiftShader draws here: the page must see it, as the window sees llvmpipe.
  check(s.software === true, `the page takes its SwiftShader canvas for a software renderer ("${s.renderer}")`);
  console.log(`first frame drawn ${s.firstFrameMs.toFixed(0)} ms after the page's start, first level ${s.firstLevelMs.toFixed(0)} ms`);

  await checkPicture(page);

  // The sound setting: the menu's mute toggle.
  // A click lands in a later frame: wait for a few, then for the menu's fades to end.
  const clickAndSettle = async (name) => {
    const clicked = (await state(page)).frame;
    await clickWidget(page, name);
    await waitFor(page, `${name} to take the click`, (st) => st.frame > clicked + 3 && st.settled);
  };
  const from = (await state(page)).traceLines;
  await clickAndSettle("MenuButton");
  await clickAndSettle("MuteButton");
  const muted = (await trace(page, from)).find((e) => e.type === "bus" && e.bus === "sfx" && e.muted === true);
  check(muted !== undefined, "the menu's sound switch mutes the sounds");
  await clickAndSettle("MenuButton");

  // The first level by its solution; finishing it stores the progress and the next level starts.
  const solution = join(levels, firstLevel.replace(/\.json$/, ".solution"));
  console.log(`playing ${firstLevel} by ${solution}`);
  const taps = await playSolution(page, solution);
  check(taps >= 2, `the solution's taps were played with the mouse and by touch (${taps} taps)`);
  s = await waitFor(page, "the second level to settle", (st) => st.scene === 2 && st.settled);
  check(s.prefs.level_progress === 2 && s.prefs.last_level === 2 && s.prefs.mute_state === 1,
        `progress and the sound setting are stored: ${JSON.stringify(s.prefs)}`);

  await page.reload();
  s = await waitFor(page, "the level after the reload to settle", (st) => st.scene > 0 && st.settled);
  check(s.scene === 2, `after a reload the game goes on at level 2 (scene ${s.scene})`);
  check(s.prefs.level_progress === 2 && s.prefs.mute_state === 1, `the stored values survived: ${JSON.stringify(s.prefs)}`);
  const bus = (await trace(page, 0)).filter((e) => e.type === "bus" && e.bus === "sfx");
  check(bus.length > 0 && bus[bus.length - 1].muted === true, "the sounds start muted after the reload");
  check(s.storage, "the browser's storage took every write");

  // Turned to portrait: the canvas follows the page's new size.
  await page.setViewportSize({ width: 400, height: 640 });
  s = await waitFor(page, "the canvas to follow the page's size", (st) => st.width === 600 && st.height === 960, 20000);
  check(true, `the canvas follows a resized page (${s.width}x${s.height})`);

  // A lost WebGL context (a reset graphics driver): the page starts again where the player was.
  const reloaded = page.waitForEvent("load");
  await page.evaluate(() => document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context").loseContext());
  await reloaded;
  s = await waitFor(page, "the level after a lost context to settle", (st) => st.scene > 0 && st.settled && st.drawn > 0);
  check(s.scene === 2, `after a lost graphics context the page starts again at level 2 (scene ${s.scene})`);
} catch (e) {
  check(false, e.message);
} finally {
  await browser.close();
  server.close();
}
if (failures) {
  console.log(`browser test: ${failures} failed`);
  process.exit(1);
}
console.log("browser test: all passed");
