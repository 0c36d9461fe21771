// Plays the browser build in Debian's headless chromium from a loopback server:
//   node tests/web/run.mjs BUILD_WEB_DIR [SHOTS_DIR]
// 1. a first visit: the consent screen and the main menu are drawn (screenshots checked
//    for their colours at known widget rectangles), a driver script clicks into level 0;
// 2. the autopilot wins level 0 in the page (?autopilot=level:0);
// 3. a reload finds the coins and the unlock that win wrote.
// Talks to chromium over its DevTools pipe, so it needs nothing beyond node itself.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

const webDir = path.resolve(process.argv[2] || "build/web");
const shots = path.resolve(process.argv[3] || path.join(webDir, "..", "web-shots"));
const here = path.dirname(new URL(import.meta.url).pathname);
const width = 1280, height = 720;
fs.mkdirSync(shots, { recursive: true });

function fail(why) {
  console.error(`web test: FAILED: ${why}`);
  process.exitCode = 1;
  throw new Error(why);
}

// --- a static server on 127.0.0.1: the build, and the test scripts under /tests/
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream", ".txt": "text/plain" };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://127.0.0.1");
  const [root, rel] = url.pathname.startsWith("/tests/") ? [here, url.pathname.slice(7)] : [webDir, url.pathname.slice(1) || "index.html"];
  const file = path.join(root, path.normalize(rel));
  if (!file.startsWith(root) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const origin = `http://127.0.0.1:${server.address().port}`;

// --- chromium with its DevTools protocol on fds 3 (to it) and 4 (from it)
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "furrow-web-"));
const chrome = spawn(process.env.CHROMIUM || "chromium", [
  "--headless=new", "--remote-debugging-pipe", "--no-sandbox", "--no-first-run", "--no-default-browser-check",
  `--user-data-dir=${profile}`, `--window-size=${width},${height}`, "--autoplay-policy=no-user-gesture-required",
  // WebGL2 without a GPU: ANGLE on SwiftShader.
  "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
  "about:blank",
], { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
let chromeErr = "";
chrome.stderr.on("data", (d) => (chromeErr += d).length > 20000 && (chromeErr = chromeErr.slice(-10000)));
const toChrome = chrome.stdio[3], fromChrome = chrome.stdio[4];
let nextId = 1, pending = new Map(), listeners = [], inbox = "";
fromChrome.on("data", (chunk) => {
  inbox += chunk.toString("utf8");
  let end;
  while ((end = inbox.indexOf("\0")) >= 0) {
    const msg = JSON.parse(inbox.slice(0, end));
    inbox = inbox.slice(end + 1);
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject } = pending.get(msg.id);
      pending.delete(msg.id);
      msg.error ? reject(new Error(JSON.stringify(msg.error))) : resolve(msg.result);
    } else if (msg.method) {
      for (const l of listeners) l(msg);
    }
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  toChrome.write(JSON.stringify({ id, method, params, sessionId }) + "\0");
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

const { targetId } = await send("Target.createTarget", { url: "about:blank" });
const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
const page = (method, params) => send(method, params, sessionId);
await page("Runtime.enable");
await page("Page.enable");
await page("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });

// Console lines of the page, in order; JSON lines parsed.
let lines = [];
listeners.push((msg) => {
  if (msg.sessionId !== sessionId) return;
  if (msg.method === "Runtime.consoleAPICalled") {
    const text = msg.params.args.map((a) => a.value ?? a.description ?? "").join(" ");
    lines.push(text);
    if (process.env.FURROW_WEB_VERBOSE) console.log(`  page: ${text}`);
  } else if (msg.method === "Runtime.exceptionThrown") {
    lines.push(`exception: ${msg.params.exceptionDetails.exception?.description ?? msg.params.exceptionDetails.text}`);
  }
});
const json = (text) => { try { return JSON.parse(text); } catch { return null; } };

async function waitFor(what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    for (const l of lines) {
      const found = test(l, json(l));
      if (found) return found;
    }
    const died = lines.find((l) => l.startsWith("exception:") || l.includes("furrow: aborted"));
    if (died) fail(`${what}: the page failed: ${died}`);
    if (Date.now() > until) fail(`${what}: not seen within ${seconds} s; last lines:\n${lines.slice(-15).join("\n")}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function visit(query) {
  lines = [];
  await page("Page.navigate", { url: `${origin}/index.html${query}` });
}

// --- screenshots and their colours
function decodePng(buf) {
  let pos = 8, w = 0, h = 0, idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString("ascii", pos + 4, pos + 8);
    if (type === "IHDR") { w = buf.readUInt32BE(pos + 8); h = buf.readUInt32BE(pos + 12); if (buf[pos + 16] !== 8 || buf[pos + 17] !== 6 && buf[pos + 17] !== 2) fail("unexpected PNG format"); var channels = buf[pos + 17] === 6 ? 4 : 3; }
    if (type === "IDAT") idat.push(buf.subarray(pos + 8, pos + 8 + len));
    pos += len + 12;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = w * channels, out = Buffer.alloc(w * h * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      line[i] = (line[i] + [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f]) & 255;
    }
    for (let x = 0; x < w; x++) for (let k = 0; k < 3; k++) out[(y * w + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return { w, h, rgb: out };
}

async function screenshot(name) {
  const { data } = await page("Page.captureScreenshot", { format: "png" });
  const buf = Buffer.from(data, "base64");
  fs.writeFileSync(path.join(shots, `${name}.png`), buf);
  return decodePng(buf);
}

// The mean colour of a rectangle given in top-left pixels of the page.
function mean(img, [x0, y0, x1, y1]) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++, n++) for (let k = 0; k < 3; k++) sum[k] += img.rgb[(y * img.w + x) * 3 + k];
  return sum.map((s) => Math.round(s / n));
}

const offBy = (got, want) => Math.max(...got.map((g, k) => Math.abs(g - want[k])));

function expectColour(img, shot, what, rect, want, tolerance) {
  const got = mean(img, rect);
  const off = offBy(got, want);
  console.log(`web test: ${shot} ${what} at [${rect}]: rgb(${got}) against rgb(${want}) ${off <= tolerance ? "ok" : "WRONG"}`);
  if (off > tolerance) fail(`${shot}: ${what} is rgb(${got}), expected about rgb(${want})`);
}

const levelOf = (text, j) => j && j.level === 0 && j.outcome ? j : null;
async function plan() {
  // 1. A first visit: consent, main menu, the menus into level 0.
  // The low preset: SwiftShader rasterises on the CPU, and the checked widgets look the same.
  await visit("?script=/tests/to-level0.txt&args=--stats+--graphics+low");
  await waitFor("the consent screen", (l, j) => j && j.log === "consent drawn", 300);
  const consent = await screenshot("web-consent");
  // Rectangles inside widgets (clear of their text) and the colours the desktop draws there.
  expectColour(consent, "consent", "OK button", [545, 540, 600, 552], [52, 132, 61], 30);
  expectColour(consent, "consent", "panel", [140, 70, 480, 90], [244, 245, 239], 30);
  expectColour(consent, "consent", "unticked box", [300, 448, 342, 488], [255, 255, 255], 30);
  await waitFor("the main menu", (l, j) => j && j.log === "main menu drawn", 600);
  // A shine sweeps across the Play button now and then: the first of a few screenshots
  // it is not crossing is the one checked (the script clicks Play 3 s after the log).
  const play = [66, 226, 150, 274], playColour = [46, 125, 50];
  let menu = await screenshot("web-menu");
  for (let retry = 0; retry < 3 && offBy(mean(menu, play), playColour) > 30; retry++) {
    console.log("web test: main menu: the Play button's shine is crossing the checked rectangle, again");
    await new Promise((r) => setTimeout(r, 250));
    menu = await screenshot("web-menu");
  }
  expectColour(menu, "main menu", "Play button", play, playColour, 30);
  expectColour(menu, "main menu", "Garage button", [66, 298, 140, 346], [21, 101, 192], 30);
  expectColour(menu, "main menu", "Rate Us button", [66, 514, 140, 562], [249, 168, 37], 30);
  expectColour(menu, "main menu", "Exit button", [66, 586, 150, 634], [198, 40, 40], 30);
  const level = await waitFor("level 0 reached", (l, j) => j && j.pref === "CurrentLevel" ? j : null, 900);
  if (level.value !== 0) fail(`the menus led to level ${level.value}, not 0`);
  await waitFor("the gameplay scene", (l, j) => j && j.scene === "GamePlay", 5);
  await waitFor("level 0 running", (l, j) => j && j.log === "level 0 running", 300);
  await screenshot("web-level0");
  const end = await waitFor("the script's end", (l, j) => j && "exit" in j ? j : null, 300);
  if (end.exit !== 0) fail(`the script ended with status ${end.exit}`);
  const stats = await waitFor("the frame figures", (l) => l.includes("median") ? l : null, 5);
  console.log(`web test: ${stats}`);

  // 2. The autopilot wins level 0 in the page (low preset as above: the win does not
  // depend on it, and chromium's CPU for the run is a third less).
  await visit("?autopilot=level:0&args=--graphics+low");
  const won = await waitFor("the autopilot's outcome", levelOf, 600);
  console.log(`web test: autopilot ${JSON.stringify(won)}`);
  if (won.outcome !== "won") fail(`the autopilot did not win level 0: ${JSON.stringify(won)}`);
  await waitFor("the autopilot's end", (l, j) => j && j.exit === 0, 120);

  // 3. A reload keeps what the win wrote.
  await visit("?script=/tests/saved.txt&args=--graphics+low");
  const money = await waitFor("money", (l, j) => j && j.pref === "money" ? j : null, 300);
  const unlocked = await waitFor("unlockedlevel", (l, j) => j && j.pref === "unlockedlevel" ? j : null, 10);
  console.log(`web test: after the reload money ${money.value}, unlockedlevel ${unlocked.value}`);
  if (money.value !== won.coins) fail(`money after the reload is ${money.value}, the win left ${won.coins}`);
  if (!(unlocked.value >= 2)) fail(`unlockedlevel after the reload is ${unlocked.value}: level 1 is not open`);
}

let status = 0;
try {
  await plan();
  console.log("web test: passed");
} catch (e) {
  status = 1;
  if (!process.exitCode) console.error(`web test: FAILED: ${e.stack || e}`);
  if (process.env.FURROW_WEB_VERBOSE) console.error(chromeErr.slice(-3000));
} finally {
  // The browser's own CPU time (its processes are not this script's to wait for).
  let ticks = 0;
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes(profile)) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
      ticks += Number(stat[11]) + Number(stat[12]);
    } catch {}
  }
  console.log(`web test: chromium used ${(ticks / 100).toFixed(1)} s of CPU`);
  const exited = new Promise((r) => chrome.once("exit", r));
  chrome.kill();
  await Promise.race([exited, new Promise((r) => setTimeout(r, 5000))]);
  server.close();
  // Chromium's helpers may still be writing into the profile as they go: a folder left
  // in the temporary directory is not a failed test.
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  } catch (e) {
    console.warn(`web test: could not remove ${profile}: ${e.code}`);
  }
  process.exit(status || process.exitCode || 0);
}
