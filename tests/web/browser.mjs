// The browser side of the web tests: a static server for build-web/ on 127.0.0.1 (a port the
// OS picks) and Debian's chromium, headless, with WebGL 2 on the software rasteriser.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import os from "node:os";
import puppeteer from "puppeteer-core";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".jsonl": "text/plain", ".png": "image/png" };

// Serves root; /scripts/NAME from the extra table (scripts a test writes) or scriptDirs.
export function serve(root, { extra = {}, scriptDirs = [] } = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const name = decodeURIComponent(url.pathname);
    if (name.startsWith("/scripts/") && !extra[name]) {
      const file = scriptDirs.map((d) => path.join(d, path.basename(name))).find((f) => fs.existsSync(f));
      if (file) { res.writeHead(200, { "content-type": "text/plain" }); res.end(fs.readFileSync(file)); return; }
    }
    if (extra[name]) {
      const { status, body, type } = extra[name];
      res.writeHead(status, { "content-type": type || "text/plain" });
      res.end(body);
      return;
    }
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ""));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end("not found"); return; }
      res.writeHead(200, { "content-type": TYPES[path.extname(file)] || "application/octet-stream" });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, port: server.address().port })));
}

export function chromiumPath() {
  if (process.env.NIGHTCHASE_CHROMIUM) return process.env.NIGHTCHASE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error("no chromium on PATH (set NIGHTCHASE_CHROMIUM)");
}

export async function launch(userDataDir) {
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding", "--autoplay-policy=no-user-gesture-required",
    `--user-data-dir=${userDataDir || fs.mkdtempSync(path.join(os.tmpdir(), "nightchase-chromium-"))}`];
  // Chromium does not start as root without this; our users are not root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: chromiumPath(), args, headless: true, protocolTimeout: 600000 });
}

// Collects the page's console lines; waitFor resolves on the first line matching re, and
// rejects at once on a line matching unless (the game's exit, say) or after ms.
export function consoleLines(page) {
  const lines = [];
  const waiters = [];
  page.on("console", (m) => {
    const text = m.text();
    lines.push(text);
    for (const w of waiters.slice()) {
      if (w.re.test(text)) w.settle(null, text);
      else if (w.unless?.test(text)) w.settle(new Error(`${text} before a console line ${w.re}; last lines:\n` + lines.slice(-25).join("\n")));
    }
  });
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  return {
    lines,
    waitFor(re, ms, { unless } = {}) {
      const seen = lines.find((l) => re.test(l));
      if (seen) return Promise.resolve(seen);
      // The time limit is cleared once the line comes: a pending timer would keep the test
      // runner alive for the rest of its minutes after the last test.
      return new Promise((resolve, reject) => {
        const w = { re, unless };
        const timer = setTimeout(() => w.settle(new Error(`no console line ${re} within ${ms / 1000} s; last lines:\n` +
          lines.slice(-25).join("\n"))), ms);
        w.settle = (error, text) => {
          clearTimeout(timer);
          waiters.splice(waiters.indexOf(w), 1);
          if (error) reject(error); else resolve(text);
        };
        waiters.push(w);
      });
    }
  };
}
