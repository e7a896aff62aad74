// The web build in a real browser (headless chromium, WebGL 2 on its software rasteriser):
// the autoplay of levels 1 to 8; a store build's first start with the consent tap, a revive
// through the page's stand-in host and a next visit that keeps what was stored; a reload that
// keeps the balances; two real touches at once on the stick and the look pad; phone-sized
// screenshots; and the page's refusals and faults (an unknown setting, no WebGL 2, no storage,
// a host that is missing, throws or garbles, a content package that does not come). Every
// test that stores anything opens its pages in a browser profile of its own.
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

// Opens a page in a browser profile of its own (stored settings are the test's, whatever ran
// before) unless given one; resolves once the game exits, with its console lines and exit code.
async function open(query, { viewport = { width: 1280, height: 720 }, context } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const tab = await ctx.newPage();
  await tab.setViewport(viewport);
  const log = consoleLines(tab);
  await tab.goto(page(query));
  return { tab, log, context: ctx, close: async () => { await tab.close(); if (!context) await ctx.close(); } };
}

async function run(query, { ms = 240000, ...options } = {}) {
  const opened = await open(query, options);
  try {
    const line = await opened.log.waitFor(exitLine, ms);
    return { ...opened, code: Number(exitLine.exec(line)[1]) };
  } catch (e) {
    await opened.close();
    throw e;
  }
}

// The values of a script's "print" step, in the order they were logged.
// (The game's log lines come with their level in front: "[info] scenario print: {...}".)
const printLine = /scenario print: (\{.*\})$/;
const printed = (log) => log.lines.map((l) => printLine.exec(l)).filter(Boolean).map((m) => JSON.parse(m[1]));

test("the autoplay wins levels 1 to 8 in the browser, its lines in the console", { timeout: 900000 }, async () => {
  const { log, code, close } = await run("set=autoplay=1&set=startup.consent=1&set=window.framesPerDisplayFrame=16",
    { ms: 840000 });
  try {
    for (let level = 1; level <= 8; ++level)
      assert.ok(log.lines.some((l) => l.startsWith(`level ${level}: won`)), `level ${level} not won:\n${log.lines.slice(-30).join("\n")}`);
    assert.ok(log.lines.some((l) => /^autoplay: 8 of 8 levels won/.test(l)), "no summary line");
    assert.equal(code, 0);
  } finally {
    await close();
  }
});

// A store build's first start through the page's host: the agreement tapped, level 1, caught,
// revived by the stand-in host's rewarded video, won; then the page opened again in the same
// profile comes to the menu without the agreement, with what the first visit stored.
test("consent tapped, level 1, caught, revived through the page's stand-in host, won; the next visit keeps it", {
  timeout: 600000 }, async () => {
  const context = await browser.createBrowserContext();
  try {
    const first = await run("set=host.kind=web&set=ads.paramIndex=3&set=startup.consent=0&set=window.framesPerDisplayFrame=4" +
      "&standin=1&standin.channel=3&standin.replyDelay=1&script=web_consent_revive.jsonl", { context, ms: 480000 });
    assert.equal(first.code, 0, first.log.lines.slice(-30).join("\n"));
    const requests = await first.tab.evaluate(() => window.VesperPlatformHost.requests);
    assert.ok(requests.some((r) => r.id === 305 && r.text === "hw_k2m9_reward"), JSON.stringify(requests));
    const replies = await first.tab.evaluate(() => window.VesperPlatformHost.replies);
    assert.ok(replies.includes('{"iMsgId":305,"iPararm1":1}'), JSON.stringify(replies));
    const [stored] = printed(first.log);
    assert.equal(stored["setting:CurrentLevel"], 3);
    assert.equal(stored["setting:vlek"], 1);
    await first.tab.evaluate(() => new Promise((resolve) => Module.FS.syncfs(false, resolve)));
    await first.tab.close();
    extra["/scripts/web_consent_again.jsonl"] = { status: 200, body: [
      '{"until": {"scene": 1, "window:MenuWnd": true}, "timeout": 30}',
      `{"expect": ${JSON.stringify(stored)}}`,
      '{"expect": {"logcount:GameEntry: waiting for the privacy consent": 0}}',
      '{"quit": 0}'].join("\n") + "\n" };
    const second = await run("set=host.kind=web&set=ads.paramIndex=3&set=startup.consent=0" +
      "&standin=1&standin.channel=3&script=web_consent_again.jsonl", { context });
    assert.equal(second.code, 0, second.log.lines.slice(-30).join("\n"));
    await second.tab.close();
  } finally {
    await context.close();
  }
});

// Two fingers at once, as a phone sends them: one touch event carries both points, the stick's
// finger pushes forward while the look pad's drags sideways; the player walks and turns.
test("two real touches at once: the stick moves the player while the look pad turns it", { timeout: 300000 }, async () => {
  const [w, h] = [780, 360];
  const { tab, log, close } = await open("set=startup.consent=1&set=input.touch=1&script=web_touch.jsonl",
    { viewport: { width: w, height: h, isMobile: true, hasTouch: true } });
  try {
    const frames = (n) => tab.evaluate((k) => new Promise((done) => {
      const step = () => (--k <= 0 ? done() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
    await log.waitFor(printLine, 180000, { unless: exitLine });
    const cdp = await tab.createCDPSession();
    const stick = { x: Math.round(w * 0.2), y: Math.round(h * 0.7), id: 1 };
    const pad = { x: Math.round(w * 0.7), y: Math.round(h * 0.35), id: 2 };
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    await touch("touchStart", [stick, pad]);
    await frames(2);
    // Ten moves of both fingers together: the stick's finger goes 15 px up, the pad's 8 px
    // right each time.
    for (let i = 1; i <= 10; ++i) {
      await touch("touchMove", [{ ...stick, y: stick.y - 15 * i }, { ...pad, x: pad.x + 8 * i }]);
      await frames(2);
    }
    await log.waitFor(/scenario print: .*"MoveStick.isDragging":true/, 120000, { unless: exitLine });
    // Held a moment longer, still turning, so the walk is plain to see.
    for (let i = 11; i <= 30; ++i) {
      await touch("touchMove", [{ ...stick, y: stick.y - 150 }, { ...pad, x: pad.x + 8 * i }]);
      await frames(2);
    }
    await touch("touchEnd", []);
    const line = await log.waitFor(exitLine, 180000);
    assert.equal(Number(exitLine.exec(line)[1]), 0, log.lines.slice(-30).join("\n"));
    const [before, both, after] = printed(log);
    assert.equal(both["MoveStick.isDragging"], true);
    assert.equal(both["LookDelta.isDragging"], true);
    const [x0, , z0] = before["position:Player"];
    const [x1, , z1] = after["position:Player"];
    assert.ok(Math.hypot(x1 - x0, z1 - z0) > 1, `the player walked: ${JSON.stringify([before, after])}`);
    const turned = Math.abs(((after["PlayerController.currentYaw"] - before["PlayerController.currentYaw"] + 540) % 360) - 180);
    assert.ok(turned > 5, `the player turned: ${JSON.stringify([before, after])}`);
    assert.deepEqual(after["PlayerController.moveInput"], [0, 0], "both fingers up, the stick lets go");
  } finally {
    await close();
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

// Private browsing, or a disk that is full: the browser gives no IndexedDB. The console says
// nothing will be kept, and the game plays on with its settings in memory.
test("a browser that refuses storage: said in the console, and the game goes on", { timeout: 240000 }, async () => {
  extra["/scripts/web_no_store.jsonl"] = { status: 200, body: [
    '{"until": {"scene": 1, "window:MenuWnd": true}, "timeout": 60}',
    '{"setting": {"CurrentDiamondNum": 77}}',
    '{"frames": 3}',
    '{"expect": {"setting:CurrentDiamondNum": 77, "setting:vlek": 1}}',
    '{"quit": 0}'].join("\n") + "\n" };
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException("storage refused", "SecurityError"); };
      Object.defineProperty(window, "indexedDB", { get: () => ({ open: refuse, deleteDatabase: refuse }) });
    });
    const log = consoleLines(tab);
    await tab.goto(page("set=startup.consent=1&script=web_no_store.jsonl"));
    const line = await log.waitFor(exitLine, 200000);
    assert.equal(Number(exitLine.exec(line)[1]), 0, log.lines.slice(-30).join("\n"));
    assert.ok(log.lines.some((l) => /settings store: the browser (refused|gives no storage)/.test(l)),
      log.lines.slice(-30).join("\n"));
  } finally {
    await context.close();
  }
});

// The page's host failing in each way a quick-game runtime might: none there, one that throws,
// one whose answers are not JSON. A revive is never granted, and the console says why.
test("a missing, throwing or garbling host object grants no revive, and the console says why", { timeout: 600000 }, async () => {
  const cases = [
    { name: "no host object", host: null, says: /web host: the page has no host object/ },
    { name: "a host that throws", says: /web host: request \d+ failed: the host object threw/,
      host: () => { window.VesperPlatformHost = {
        getInfo: () => JSON.stringify({ mServertype: "Release", mChannel: 3, mCompany: "", mQQ: "" }),
        SendVesperMessageToPlatform: () => { throw new Error("the runtime is gone"); } }; } },
    { name: "a host answering with text that is not JSON", says: /host message is not a JSON object; dropped: \{"iMsgId":3/,
      host: () => { window.VesperPlatformHost = {
        getInfo: () => JSON.stringify({ mServertype: "Release", mChannel: 3, mCompany: "", mQQ: "" }),
        SendVesperMessageToPlatform: (id) => setTimeout(() =>
          Module.ccall("nightchase_host_reply", null, ["string"], [`{"iMsgId":${id},"iPararm1":1`]), 100) }; } },
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    try {
      const tab = await context.newPage();
      await tab.setViewport({ width: 1280, height: 720 });
      if (c.host) await tab.evaluateOnNewDocument(c.host);
      const log = consoleLines(tab);
      await tab.goto(page("set=host.kind=web&set=ads.paramIndex=3&set=startup.consent=1&set=window.framesPerDisplayFrame=4" +
        "&script=web_bad_host.jsonl"));
      const line = await log.waitFor(exitLine, 240000);
      assert.equal(Number(exitLine.exec(line)[1]), 0, `${c.name}:\n${log.lines.slice(-30).join("\n")}`);
      assert.ok(log.lines.some((l) => c.says.test(l)), `${c.name}: no line ${c.says}:\n${log.lines.slice(-30).join("\n")}`);
    } finally {
      await context.close();
    }
  }
});

// A part of the game that does not come (a content package the server lost): the page says so
// instead of a loading bar that never ends.
test("a content package that fails to download is said on the page", { timeout: 120000 }, async () => {
  extra["/nightchase.data"] = { status: 404, body: "not found" };
  const context = await browser.createBrowserContext();
  try {
    const tab = await context.newPage();
    await tab.goto(page(""));
    await tab.waitForFunction(() => getComputedStyle(document.getElementById("problem")).display !== "none", { timeout: 100000 });
    assert.match(await tab.$eval("#problem", (e) => e.textContent), /could not load[\s\S]*nightchase\.data/);
  } finally {
    delete extra["/nightchase.data"];
    await context.close();
  }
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
