// Runs before the game: the settings folder (/data) lives in the browser's IndexedDB and is
// read back before main; the page writes it out when it is hidden or closed.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mkdir("/scripts");
  var stored = true;
  try {
    FS.mount(IDBFS, {}, "/data");
  } catch (e) {
    stored = false;
    console.error("settings store: the browser gives no storage (" + e + "); nothing will be kept after this page");
  }
  if (stored) {
    addRunDependency("nightchase-settings");
    FS.syncfs(true, function (err) {
      if (err) console.error("settings store: the browser refused its storage (" + err + "); nothing will be kept after this page");
      removeRunDependency("nightchase-settings");
    });
  }
  // A scenario script named in the address is fetched beside the page.
  if (Module.scriptFile) {
    var name = Module.scriptFile.replace(/[^A-Za-z0-9_.-]/g, "_");
    addRunDependency("nightchase-script");
    fetch("scripts/" + Module.scriptFile).then(function (r) {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.text();
    }).then(function (text) {
      FS.writeFile("/scripts/" + name, text);
    }).catch(function (e) {
      console.error("scenario script " + Module.scriptFile + " could not be fetched: " + e);
    }).finally(function () { removeRunDependency("nightchase-script"); });
  }
});
function nightchaseFlush() {
  try { if (Module._nightchase_flush_settings && runtimeInitialized) Module._nightchase_flush_settings(); }
  catch (e) { console.error("settings store: " + e); }
}
document.addEventListener("visibilitychange", function () { if (document.visibilityState === "hidden") nightchaseFlush(); });
window.addEventListener("pagehide", nightchaseFlush);
