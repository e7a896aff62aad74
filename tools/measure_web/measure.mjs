// The browser build's figures beside the desktop build's, each the median of RUNS runs (default
// 3), with the machine's load (uptime) beside each: the page's download (raw and gzip, and what
// the content package holds by kind), the time from opening the page to the menu on a later
// start (consent stored), and level 1's frame times on the software renderers (chromium's
// SwiftShader, Mesa's llvmpipe under Xvfb). Run by tools/measure_web.sh.
//   node tools/measure_web/measure.mjs sizes|menu|frames [--runs N] [--desktop BIN]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { spawn, execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { serve, launch, consoleLines } from "../../tests/web/browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const webDir = process.env.NIGHTCHASE_WEB_DIR || path.join(root, "build-web");
const args = process.argv.slice(2);
const what = args[0] || "sizes";
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const runs = Number(option("--runs", 3));
const desktop = option("--desktop", path.join(root, "build-release/nightchase"));

const load = () => os.loadavg().map((x) => x.toFixed(2)).join(" ");
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const ms = (x) => `${x.toFixed(1)} ms`;

function sizes() {
  console.log("file                 raw        gzip -9");
  let total = 0, totalGz = 0;
  for (const name of ["nightchase.html", "nightchase.js", "nightchase.wasm", "nightchase.data", "standin-host.js"]) {
    const data = fs.readFileSync(path.join(webDir, name));
    const gz = zlib.gzipSync(data, { level: 9 }).length;
    total += data.length; totalGz += gz;
    console.log(`${name.padEnd(20)} ${kb(data.length).padStart(9)} ${kb(gz).padStart(10)}`);
  }
  console.log(`${"all".padEnd(20)} ${kb(total).padStart(9)} ${kb(totalGz).padStart(10)}`);
  // The package's file table, as the loader in nightchase.js reads it.
  const js = fs.readFileSync(path.join(webDir, "nightchase.js"), "utf8");
  const data = fs.readFileSync(path.join(webDir, "nightchase.data"));
  const files = [...js.matchAll(/"filename":\s*"([^"]+)",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/g)]
    .map((m) => ({ name: m[1], start: Number(m[2]), end: Number(m[3]) }));
  const kind = (f) => {
    const n = f.name.replace(/^\/content\//, "");
    if (/^Scenes\/[01]_/.test(n) || n === "Scenes/BuildList.json") return "start and menu scenes";
    if (n === "Scenes/2_Level1.json") return "level 1 scene";
    if (/^Scenes\//.test(n)) return "levels 2-8 scenes";
    if (/Audio\/音乐_菜单/.test(n)) return "menu music";
    if (/Audio\/音乐_关卡/.test(n)) return "level music";
    if (/Audio\/点击/.test(n)) return "click sound (menu)";
    if (/Audio\//.test(n)) return "level sound effects";
    if (/^Fonts\//.test(n)) return "font";
    if (/Models\//.test(n)) return "models";
    if (/\.(png|jpg)$/.test(n)) return "textures and icons";
    return "other (UI templates, data)";
  };
  const groups = {};
  for (const f of files) {
    const g = (groups[kind(f)] ||= { raw: 0, gz: 0, n: 0 });
    g.raw += f.end - f.start;
    g.gz += zlib.gzipSync(data.subarray(f.start, f.end), { level: 9 }).length;
    g.n += 1;
  }
  console.log(`\ncontent package (${files.length} files), by kind:      raw     gzip -9`);
  for (const [name, g] of Object.entries(groups).sort((a, b) => b[1].raw - a[1].raw))
    console.log(`${(name + ` (${g.n})`).padEnd(36)} ${kb(g.raw).padStart(9)} ${kb(g.gz).padStart(10)}`);
  // What the start and the menu never touch, and could come in a second package while the
  // menu is up: the levels' music, sounds and scenes.
  const later = ["level music", "level sound effects", "levels 2-8 scenes", "level 1 scene"]
    .map((k) => groups[k] || { raw: 0, gz: 0 }).reduce((a, g) => ({ raw: a.raw + g.raw, gz: a.gz + g.gz }), { raw: 0, gz: 0 });
  const all = Object.values(groups).reduce((a, g) => ({ raw: a.raw + g.raw, gz: a.gz + g.gz }), { raw: 0, gz: 0 });
  console.log(`could come later (level music, sounds, scenes): ${kb(later.raw)} raw, ${kb(later.gz)} gzip; ` +
    `the first package would keep ${kb(all.raw - later.raw)} raw, ${kb(all.gz - later.gz)} gzip`);
}

// A desktop run of the game windowed under Xvfb with a script; resolves with its lines and the
// wall-clock milliseconds from the spawn to each line.
function desktopRun(script, extra = []) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "nightchase-measure-"));
  const gameArgs = [desktop, "--data-dir", dataDir, "--content", path.join(root, "content"), "--script", script,
    "--set", "startup.consent=1", "--set", "window.maxFps=0", "--set", "window.vsync=false", ...extra];
  return new Promise((resolve, reject) => {
    const start = Date.now();
    const child = spawn("xvfb-run", ["-a", "-s", "-screen 0 1280x720x24", ...gameArgs],
      { env: { ...process.env, ALSOFT_DRIVERS: "null", SDL_AUDIODRIVER: "dummy" } });
    const lines = [];
    // The game's log goes to stdout and stderr (by level); both are read, each by whole lines.
    for (const stream of [child.stdout, child.stderr]) {
      let rest = "";
      stream.on("data", (d) => {
        const parts = (rest + d).split("\n");
        rest = parts.pop();
        for (const l of parts) lines.push({ text: l, at: Date.now() - start });
      });
    }
    child.on("error", reject);
    child.on("exit", (code) => { fs.rmSync(dataDir, { recursive: true, force: true }); resolve({ code, lines, start }); });
  });
}

const printedOf = (lines) => lines.map((l) => l.text ?? l).map((t) => /scenario print: (.*)$/.exec(t)).filter(Boolean)
  .map((m) => JSON.parse(m[1]));

async function withBrowser(body) {
  const { server, port } = await serve(webDir, { scriptDirs: [here] });
  const browser = await launch();
  try {
    return await body(browser, (query) => `http://127.0.0.1:${port}/nightchase.html?${query}`);
  } finally {
    await browser.close();
    server.close();
  }
}

async function menu() {
  await withBrowser(async (browser, page) => {
    const context = await browser.createBrowserContext();
    // The first start stores the consent; the measured ones are later starts.
    const first = await context.newPage();
    const firstLog = consoleLines(first);
    await first.goto(page("set=startup.consent=1&script=menu.jsonl"));
    await firstLog.waitFor(/^nightchase: exit/, 180000);
    await first.evaluate(() => new Promise((done) => Module.FS.syncfs(false, done)));
    await first.close();
    const toFrame = [], toMenu = [];
    for (let i = 0; i < runs; ++i) {
      const tab = await context.newPage();
      await tab.setViewport({ width: 1280, height: 720 });
      const log = consoleLines(tab);
      const start = Date.now();
      await tab.goto(page("script=menu.jsonl"));
      await log.waitFor(/scenario print: /, 180000);
      const menuAt = Date.now() - start;
      // The page's own clock: when the game's first line came (the wasm and the content are in
      // and main has run).
      const mainAt = await tab.evaluate(() => window.nightchaseMainAt ?? null);
      toMenu.push(menuAt);
      if (mainAt !== null) toFrame.push(mainAt);
      console.log(`browser run ${i + 1}: menu after ${menuAt} ms${mainAt !== null ? `, main after ${mainAt.toFixed(0)} ms` : ""} (load ${load()})`);
      await log.waitFor(/^nightchase: exit/, 60000);
      await tab.close();
    }
    await context.close();
    console.log(`browser: page opened to menu, median of ${runs}: ${median(toMenu)} ms` +
      (toFrame.length ? `; to the game's main ${median(toFrame).toFixed(0)} ms` : ""));
  });
  const desk = [];
  for (let i = 0; i < runs; ++i) {
    const r = await desktopRun(path.join(here, "menu.jsonl"));
    const line = r.lines.find((l) => /scenario print: /.test(l.text));
    if (!line) throw new Error(`desktop run ${i + 1} never reached the menu (exit ${r.code})`);
    desk.push(line.at);
    console.log(`desktop run ${i + 1}: menu after ${line.at} ms (Xvfb start included; load ${load()})`);
  }
  console.log(`desktop: process started to menu, median of ${runs}: ${median(desk)} ms`);
}

async function frames() {
  const summary = (p) => p[1]["frameTimes"];
  const browserRuns = await withBrowser(async (browser, page) => {
    const out = [];
    for (let i = 0; i < runs; ++i) {
      const context = await browser.createBrowserContext();
      const tab = await context.newPage();
      await tab.setViewport({ width: 1280, height: 720 });
      const log = consoleLines(tab);
      await tab.goto(page("set=startup.consent=1&script=level1_frames.jsonl"));
      await log.waitFor(/^nightchase: exit/, 300000);
      const p = printedOf(log.lines);
      if (p.length < 2) throw new Error("browser frame run printed nothing:\n" + log.lines.slice(-20).join("\n"));
      out.push(summary(p));
      console.log(`browser run ${i + 1}: ${JSON.stringify(summary(p))} (load ${load()})`);
      await tab.close();
      await context.close();
    }
    return out;
  });
  const deskRuns = [];
  for (let i = 0; i < runs; ++i) {
    const r = await desktopRun(path.join(here, "level1_frames.jsonl"), ["--set", "window.width=1280", "--set", "window.height=720"]);
    const p = printedOf(r.lines);
    if (p.length < 2) throw new Error(`desktop frame run printed nothing (exit ${r.code})`);
    deskRuns.push(summary(p));
    console.log(`desktop run ${i + 1}: ${JSON.stringify(summary(p))} (load ${load()})`);
  }
  const row = (name, v) => console.log(`${name.padEnd(34)} interval mean ${ms(median(v.map((x) => x.intervalMeanMs)))}, ` +
    `p95 ${ms(median(v.map((x) => x.intervalP95Ms)))}; work mean ${ms(median(v.map((x) => x.workMeanMs)))}, ` +
    `p95 ${ms(median(v.map((x) => x.workP95Ms)))}; frames ${median(v.map((x) => x.frames))}`);
  console.log(`level 1 at 1280 x 720, 10 s, median of ${runs}:`);
  row("browser (chromium, SwiftShader)", browserRuns);
  row("desktop (Xvfb, Mesa llvmpipe)", deskRuns);
  try { console.log("desktop GL: " + execFileSync("sh", ["-c", "xvfb-run -a glxinfo -B 2>/dev/null | grep -i 'renderer string'"]).toString().trim()); }
  catch { /* glxinfo is optional */ }
}

const jobs = { sizes, menu, frames };
if (!jobs[what]) { console.error("usage: measure.mjs sizes|menu|frames [--runs N] [--desktop BIN]"); process.exit(1); }
await jobs[what]();
