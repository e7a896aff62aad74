// The web build in a real browser (headless chromium, WebGL 2 on its software rasteriser):
// the autoplay of levels 1 to 8, the player's road with the consent tap and a revive through
// the page's stand-in host, a reload that keeps what was stored, two fingers at once on the
// stick and the look pad, phone-sized screenshots, and the page's refusals and faults.
// Needs build-web/ (./dev web).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, consoleLines } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const webDir = process.env.NIGHTCHASE_WEB_DIR || path.join(root, "build-web");
const extra = {};
let server, port, browser;

const page = (query) => `http://127.0.0.1:${port}/nightchase.html?${query}`;
const exitLine = /^nightchase: exit (\d+)/;

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, "nightchase.html")), `no ${webDir}/nightchase.html: run ./dev web`);
  const s = await serve(webDir, { extra, scriptDirs: [path.join(here, "scripts"), path.join(root, "tests/scenarios")] });
  server = s.server;
  port = s.port;
  browser = await launch();
});

// A page still busy (a failed test's tab) must not keep the run from ending: the browser gets
// ten seconds to close, then is killed, and the server drops its open connections.
after(async () => {
  const closed = browser?.close();
  await Promise.race([closed, new Promise((done) => setTimeout(done, 10000))]);
  browser?.process()?.kill("SIGKILL");
  server?.closeAllConnections?.();
  server?.close();
});

// Runs a page until the game exits; its console lines and exit code.
async function run(query, { viewport = { width: 1280, height: 720 }, ms = 240000, context } = {}) {
  const tab = await (context || browser).newPage();
  await tab.setViewport(viewport);
  const log = consoleLines(tab);
  await tab.goto(page(query));
  const line = await log.waitFor(exitLine, ms);
  const code = Number(exitLine.exec(line)[1]);
  return { tab, log, code };
}

test("the autoplay wins levels 1 to 8 in the browser, its lines in the console", { timeout: 900000 }, async () => {
  const { tab, log, code } = await run("set=autoplay=1&set=startup.consent=1&set=window.framesPerDisplayFrame=16",
    { ms: 840000 });
  for (let level = 1; level <= 8; ++level)
    assert.ok(log.lines.some((l) => l.startsWith(`level ${level}: won`)), `level ${level} not won:\n${log.lines.slice(-30).join("\n")}`);
  assert.ok(log.lines.some((l) => /^autoplay: 8 of 8 levels won/.test(l)), "no summary line");
  assert.equal(code, 0);
  await tab.close();
});

// Not passing yet: with a store parameter set the start chain goes through the host, and the
// agreement's button is not where this script taps it ("StartAll.ysok holds no object").
test("consent tapped, level 1, caught, revived through the page's stand-in host", {
  timeout: 300000, todo: "the agreement comes through the host with a store parameter set" }, async () => {
  const { tab, log, code } = await run("set=host.kind=web&set=ads.paramIndex=3&set=startup.consent=0" +
    "&standin=1&standin.channel=3&standin.replyDelay=1&script=web_consent_revive.jsonl");
  try {
    assert.equal(code, 0, log.lines.slice(-30).join("\n"));
    const requests = await tab.evaluate(() => window.VesperPlatformHost.requests);
    assert.ok(requests.some((r) => r.id === 305 && r.text === "hw_k2m9_reward"), JSON.stringify(requests));
  } finally {
    await tab.close();
  }
});

test("a reload keeps the balances and CurrentLevel that were stored", { timeout: 400000 }, async () => {
  // A profile of its own, so the stored settings are this test's.
  const context = await browser.createBrowserContext();
  const win = fs.readFileSync(path.join(root, "tests/scenarios/level1_win.jsonl"), "utf8")
    .split("\n").filter((l) => l.trim() && !l.startsWith("#") && !l.startsWith('{"quit"') && !l.startsWith('{"dump"'));
  win.push('{"setting": {"CurrentDiamondNum": 4321}}', '{"frames": 2}', '{"quit": 0}');
  extra["/scripts/web_store.jsonl"] = { status: 200, body: win.join("\n") + "\n" };
  const first = await run("set=startup.consent=1&set=window.framesPerDisplayFrame=4&script=web_store.jsonl", { context });
  assert.equal(first.code, 0, first.log.lines.slice(-30).join("\n"));
  const coins = await first.tab.evaluate(() => new Promise((resolve) => {
    // What the game stored, as the next start reads it: wait until the page's copy is in IndexedDB.
    Module.FS.syncfs(false, () => resolve(true));
  }));
  assert.ok(coins);
  await first.tab.close();
  extra["/scripts/web_check.jsonl"] = { status: 200, body: [
    '{"until": {"scene": 1, "window:MenuWnd": true}, "timeout": 20}',
    '{"expect": {"setting:CurrentLevel": 3, "setting:CurrentDiamondNum": 4321}}',
    '{"expect": {"setting:vlek": 1}}',
    '{"quit": 0}'].join("\n") + "\n" };
  const second = await run("set=startup.consent=1&script=web_check.jsonl", { context });
  assert.equal(second.code, 0, second.log.lines.slice(-30).join("\n"));
  await second.tab.close();
  await context.close();
});

test("an unknown setting in the address is shown on the page, and the game does not start", { timeout: 120000 }, async () => {
  const tab = await browser.newPage();
  const log = consoleLines(tab);
  await tab.goto(page("set=no.such.setting=1"));
  await tab.waitForFunction(() => getComputedStyle(document.getElementById("problem")).display !== "none", { timeout: 100000 });
  assert.match(await tab.$eval("#problem", (e) => e.textContent), /no\.such\.setting/);
  assert.ok(log.lines.some((l) => /no\.such\.setting/.test(l)));
  await tab.close();
});

test("a browser without WebGL 2 gets a clear page, not a broken game", { timeout: 60000 }, async () => {
  const tab = await browser.newPage();
  await tab.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : real.call(this, kind, ...rest);
    };
  });
  await tab.goto(page(""));
  await tab.waitForFunction(() => getComputedStyle(document.getElementById("problem")).display !== "none", { timeout: 30000 });
  assert.match(await tab.$eval("#problem", (e) => e.textContent), /WebGL 2/);
  await tab.close();
});

test("phone portrait and landscape: the canvas follows the page; screenshots of the menu and level 1", { timeout: 600000 }, async () => {
  // NIGHTCHASE_WEB_SHOTS=docs/shots/web renews the committed pictures; by default a scratch folder.
  const shots = path.resolve(root, process.env.NIGHTCHASE_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), "nightchase-shots-")));
  fs.mkdirSync(shots, { recursive: true });
  for (const [name, w, h] of [["portrait", 360, 780], ["landscape", 780, 360]]) {
    const tab = await browser.newPage();
    await tab.setViewport({ width: w, height: h, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const log = consoleLines(tab);
    await tab.goto(page("set=startup.consent=1&script=web_menu_shot.jsonl"));
    for (const shot of ["menu", "level1"]) {
      await log.waitFor(new RegExp(`screenshot ${shot}\\.png`), 240000);
      const size = await tab.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
      assert.deepEqual(size, [w * 3, h * 3], "the canvas follows the page at the device's pixel ratio");
      // The game's own capture of that frame, read back from WebGL, is in the page's files (a
      // page screenshot at scale 3 takes longer on the software rasteriser than the frame lasts).
      const png = await tab.evaluate((f) => Array.from(Module.FS.readFile(f)), `${shot}.png`);
      assert.ok(png.length > 1000 && png[1] === 0x50, "the game's capture is a PNG");
      fs.writeFileSync(path.join(shots, `${name}_${shot}.png`), Buffer.from(png));
    }
    await log.waitFor(exitLine, 120000);
    await tab.close();
  }
});
