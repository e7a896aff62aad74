// The stand-in host of the page: the web twin of the game's substitute host. It is the page's
// host object (window.VesperPlatformHost) when the address asks for it with ?standin=1 (with
// set=host.kind=web): it keeps the channel information, shows stand-in ad screens for the
// screen events (rewarded video 5, splash 6, interstitial 8) and answers every request as the
// substitute host does: {"iMsgId": id, "iPararm1": code}, after a short delay or a tap on the
// screen's buttons. A quick-game runtime puts its own host object there instead.
(function () {
  var query = new URLSearchParams(window.location.search);
  if (query.get("standin") !== "1") return;
  var settings = {
    channel: Number(query.get("standin.channel") || 0),
    serverType: query.get("standin.serverType") || "Release",
    company: query.get("standin.company") || "",
    qq: query.get("standin.qq") || "",
    delay: Number(query.get("standin.replyDelay") || 1.5),
    replies: {}
  };
  // standin.reply.5=0 answers rewarded videos with 0 (not watched); none leaves them unanswered.
  query.forEach(function (value, key) {
    var m = /^standin\.reply\.(\d+)$/.exec(key);
    if (m) settings.replies[Number(m[1])] = value === "none" ? null : Number(value);
  });
  var kinds = { 3: "横幅广告", 4: "原生广告", 10: "原生广告", 5: "激励视频", 6: "开屏广告", 8: "插屏视频" };
  function defaultReply(event) {
    return [1, 2, 5, 7, 8].indexOf(event) >= 0 ? 1 : null;
  }
  function replyFor(event) {
    return Object.prototype.hasOwnProperty.call(settings.replies, event) ? settings.replies[event] : defaultReply(event);
  }
  function deliver(id, code) {
    var text = JSON.stringify({ iMsgId: id, iPararm1: code });
    window.VesperPlatformHost.replies.push(text);
    if (window.Module && Module.ccall) Module.ccall("nightchase_host_reply", null, ["string"], [text]);
  }
  function screen(id, event, placement, code) {
    var div = document.createElement("div");
    div.className = "standin-ad";
    div.style.cssText = "position:fixed;inset:0;background:rgba(5,5,12,.88);color:#fff;display:flex;flex-direction:column;" +
      "align-items:center;justify-content:center;font:20px sans-serif;z-index:10";
    var left = settings.delay;
    div.innerHTML = "<div style='font-size:28px'>" + kinds[event] + "（替身）</div><div>广告位: " +
      String(placement || "").replace(/[<>&]/g, "") + "</div><div class='standin-count'></div>" +
      "<div><button class='standin-close' style='font-size:20px;margin:12px'>关闭</button>" +
      "<button class='standin-skip' style='font-size:20px;margin:12px'>跳过</button></div>";
    document.body.appendChild(div);
    var done = false;
    function finish(answer) {
      if (done) return;
      done = true;
      clearInterval(timer);
      div.remove();
      if (answer !== null && answer !== undefined) deliver(id, answer);
    }
    div.querySelector(".standin-close").onclick = function () { finish(1); };
    div.querySelector(".standin-skip").onclick = function () { finish(0); };
    var count = div.querySelector(".standin-count");
    count.textContent = Math.ceil(left) + " 秒";
    var timer = setInterval(function () {
      left -= 0.25;
      if (left <= 0) finish(code); else count.textContent = Math.ceil(left) + " 秒";
    }, 250);
  }
  window.VesperPlatformHost = {
    requests: [],
    replies: [],
    SendVesperMessageToPlatform: function (id, text) {
      this.requests.push({ id: id, text: text });
      var event = id % 100;
      var code = replyFor(event);
      if (event === 5 || event === 6 || event === 8) { screen(id, event, text, code); return; }
      if (code === null || code === undefined) return;
      setTimeout(function () { deliver(id, code); }, settings.delay * 1000);
    },
    getInfo: function () {
      return JSON.stringify({ mServertype: settings.serverType, mChannel: settings.channel,
        mCompany: settings.company, mQQ: settings.qq });
    }
  };
})();
