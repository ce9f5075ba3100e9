"""A small client of the browser's DevTools protocol over a pipe.

Chromium started with --remote-debugging-pipe reads commands on its file
descriptor 3 and writes answers and events on 4, each message JSON ended by
a NUL byte. This module starts Debian's chromium headless that way (a fresh
profile, its stderr kept in a file for failure messages) and offers
commands, event waits and a page helper. Standard library only, so CI needs
nothing beyond Debian's chromium and python3.
"""
import base64
import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time


class DevToolsError(Exception):
    pass


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium_flags(profile_dir, extra=()):
    flags = [
        "--headless",
        "--remote-debugging-pipe",
        "--user-data-dir=" + profile_dir,
        # WebGL through the software rasteriser: no GPU on CI.
        "--use-angle=swiftshader",
        "--enable-unsafe-swiftshader",
        "--ignore-gpu-blocklist",
        # Containers often have a small /dev/shm, where chromium would crash.
        "--disable-dev-shm-usage",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--disable-default-apps",
        "--disable-extensions",
        "--no-first-run",
        "--no-default-browser-check",
        "--mute-audio",
        # A hidden headless window must still draw and run timers at full rate.
        "--disable-background-timer-throttling",
        "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows",
        "--password-store=basic",
        "--use-mock-keychain",
    ]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        flags.append("--no-sandbox")  # chromium refuses to start as root otherwise
    flags.extend(extra)
    return flags


class Browser:
    """One chromium process and its pipe."""

    def __init__(self, extra_flags=(), executable=None):
        self.executable = executable or find_chromium()
        if not self.executable:
            raise DevToolsError("chromium is not installed")
        self.profile = tempfile.mkdtemp(prefix="zq-chromium-")
        self.stderr_path = os.path.join(self.profile, "chromium-stderr.txt")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        stderr = open(self.stderr_path, "wb")
        # The shell puts the two pipe ends on the descriptors chromium expects. bash, not
        # sh: dash takes one-digit descriptors only, and a test process holding a few
        # files and pipes (a service, a proxy) gets pipes numbered 10 and up.
        cmd = ["/bin/bash", "-c",
               'exec "$0" "$@" 3<&%d 4>&%d' % (to_browser_r, from_browser_w),
               self.executable] + chromium_flags(self.profile, extra_flags) + ["about:blank"]
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.process = subprocess.Popen(cmd, pass_fds=(to_browser_r, from_browser_w),
                                        stdin=subprocess.DEVNULL, stdout=stderr, stderr=stderr,
                                        env=env, start_new_session=True)
        stderr.close()
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next_id = 0
        self._lock = threading.Lock()
        self._answers = {}
        self._answer_ready = threading.Condition(self._lock)
        self._listeners = []  # (session or None, callback)
        self._closed = False
        self._reader = threading.Thread(target=self._read_loop, daemon=True)
        self._reader.start()
        self.send("Browser.getVersion", timeout=30)

    # -- the pipe -------------------------------------------------------

    def _read_loop(self):
        buffer = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._closed = True
                    self._answer_ready.notify_all()
                return
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                try:
                    message = json.loads(raw.decode("utf-8"))
                except ValueError:
                    continue
                self._dispatch(message)

    def _dispatch(self, message):
        if "id" in message:
            with self._lock:
                self._answers[message["id"]] = message
                self._answer_ready.notify_all()
            return
        session = message.get("sessionId")
        for want, callback in list(self._listeners):
            if want is None or want == session:
                callback(message.get("method"), message.get("params", {}))

    def listen(self, callback, session=None):
        self._listeners.append((session, callback))

    def send(self, method, params=None, session=None, timeout=30):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode("utf-8") + b"\0"
        try:
            os.write(self._to_browser, data)
        except OSError as e:
            raise DevToolsError("chromium is gone (%s)%s" % (e, self.stderr_tail()))
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._answers:
                if self._closed:
                    raise DevToolsError("chromium closed the pipe during %s%s" % (method, self.stderr_tail()))
                left = deadline - time.monotonic()
                if left <= 0:
                    raise DevToolsError("no answer to %s within %g s%s" % (method, timeout, self.stderr_tail()))
                self._answer_ready.wait(left)
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise DevToolsError("%s failed: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def stderr_tail(self, lines=25):
        try:
            with open(self.stderr_path, "rb") as f:
                text = f.read().decode("utf-8", "replace").strip().splitlines()
        except OSError:
            return ""
        return ("\n--- chromium's stderr (last lines) ---\n" + "\n".join(text[-lines:])) if text else ""

    def new_page(self, width=320, height=480, scale=2, fresh_storage=True, context=None):
        """A new tab; with fresh_storage in a browser context of its own, so
        its storage (IndexedDB) starts empty and is not shared. With context
        (from new_context) a tab of that profile: tabs of one context share
        their storage, as a player's tabs and installed app do."""
        params = {"url": "about:blank"}
        owned = None
        if context:
            # A window of its own: a tab behind another is hidden and draws nothing.
            params["browserContextId"] = context
            params["newWindow"] = True
        elif fresh_storage:
            owned = self.send("Target.createBrowserContext")["browserContextId"]
            params["browserContextId"] = owned
        target = self.send("Target.createTarget", params)["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, target, session, width, height, scale, owned)

    def new_context(self):
        """A fresh profile's storage, for several tabs (new_page(context=...))."""
        return self.send("Target.createBrowserContext")["browserContextId"]

    def dispose_context(self, context):
        try:
            self.send("Target.disposeBrowserContext", {"browserContextId": context})
        except DevToolsError:
            pass

    def close(self):
        try:
            if self.process.poll() is None:
                try:
                    self.send("Browser.close", timeout=5)
                except DevToolsError:
                    pass
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(self.process.pid, 9)
                    self.process.wait(timeout=10)
        finally:
            for fd in (self._to_browser, self._from_browser):
                try:
                    os.close(fd)
                except OSError:
                    pass
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    """One tab: its console, its errors, and what a test does to it."""

    def __init__(self, browser, target, session, width, height, scale, context=None):
        self.browser = browser
        self.context = context
        self.target = target
        self.session = session
        # (type, text, arrival time.monotonic(), execution context) in arrival order
        self.console = []
        self.errors = []       # uncaught exceptions and error-level log entries
        self._cond = threading.Condition()
        self._loaded = None
        browser.listen(self._on_event, session)
        for domain in ("Page", "Runtime", "Log"):
            self.send(domain + ".enable")
        self.send("Page.setLifecycleEventsEnabled", {"enabled": True})
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True})
        self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def close(self):
        try:
            self.browser.send("Target.closeTarget", {"targetId": self.target})
            if self.context:
                self.browser.send("Target.disposeBrowserContext", {"browserContextId": self.context})
        except DevToolsError:
            pass

    def _on_event(self, method, params):
        with self._cond:
            if method == "Runtime.consoleAPICalled":
                text = " ".join(_remote_text(a) for a in params.get("args", []))
                self.console.append((params.get("type"), text, time.monotonic(),
                                     params.get("executionContextId")))
                if params.get("type") == "error":
                    self.errors.append("console.error: " + text)
            elif method == "Runtime.exceptionThrown":
                d = params.get("exceptionDetails", {})
                ex = d.get("exception", {})
                frames = d.get("stackTrace", {}).get("callFrames", [])[:8]
                where = " <- ".join("%s@%s:%s" % (f.get("functionName") or "?", f.get("url", "").rsplit("/", 1)[-1],
                                                  f.get("lineNumber")) for f in frames)
                self.errors.append("exception: %s %s%s" % (d.get("text", ""), ex.get("description", ""),
                                                          (" at " + where) if where else ""))
            elif method == "Page.lifecycleEvent" and params.get("name") == "DOMContentLoaded":
                self._loaded = params.get("loaderId")
            elif method == "Log.entryAdded":
                entry = params.get("entry", {})
                if entry.get("level") == "error":
                    self.errors.append("log: %s (%s)" % (entry.get("text"), entry.get("url", "")))
            self._cond.notify_all()

    # -- waiting --------------------------------------------------------

    def wait_console(self, predicate, timeout, what, start=0):
        """Waits for a console message (from index start on) that satisfies
        predicate(text); returns (index, text)."""
        deadline = time.monotonic() + timeout
        with self._cond:
            i = start
            while True:
                while i < len(self.console):
                    text = self.console[i][1]
                    if predicate(text):
                        return i, text
                    i += 1
                left = deadline - time.monotonic()
                if left <= 0:
                    raise DevToolsError("waited %g s for %s; last console lines:\n  %s" % (
                        timeout, what, "\n  ".join(c[1] for c in self.console[-15:])))
                self._cond.wait(min(left, 0.5))

    def traces(self, start=0):
        """The game's trace lines (parsed) from console index start on."""
        out = []
        with self._cond:
            lines = [c[1] for c in self.console[start:]]
        for text in lines:
            if text.startswith("trace "):
                try:
                    out.append(json.loads(text[6:]))
                except ValueError:
                    pass
        return out

    def wait_trace(self, predicate, timeout, what, start=0):
        def match(text):
            if not text.startswith("trace "):
                return False
            try:
                return predicate(json.loads(text[6:]))
            except ValueError:
                return False
        i, text = self.wait_console(match, timeout, what, start)
        return i, json.loads(text[6:])

    def wait_scene(self, first_layer, timeout, start=0):
        return self.wait_trace(lambda t: t.get("kind") == "scene" and t.get("layers", [None])[0] == first_layer,
                               timeout, "the scene " + first_layer, start)

    def arrival(self, index):
        with self._cond:
            return self.console[index][2]

    def mark(self):
        with self._cond:
            return len(self.console)

    # -- doing ----------------------------------------------------------

    def navigate(self, url, timeout=30):
        """Loads url and waits until its document is there; returns the
        console index from which its messages start."""
        with self._cond:
            self._loaded = None
        mark = self.mark()
        answer = self.send("Page.navigate", {"url": url}, timeout)
        if answer.get("errorText"):
            raise DevToolsError("cannot load %s: %s" % (url, answer["errorText"]))
        self._wait_loaded(answer.get("loaderId"), timeout, url)
        return mark

    def reload(self, timeout=30):
        with self._cond:
            self._loaded = None
        mark = self.mark()
        self.send("Page.reload", {"ignoreCache": True}, timeout)
        self._wait_loaded(None, timeout, "the reload")
        return mark

    def _wait_loaded(self, loader, timeout, what):
        deadline = time.monotonic() + timeout
        with self._cond:
            while not (self._loaded and (loader is None or self._loaded == loader)):
                left = deadline - time.monotonic()
                if left <= 0:
                    raise DevToolsError("%s did not load within %g s" % (what, timeout))
                self._cond.wait(min(left, 0.5))

    def evaluate(self, expression, await_promise=False, timeout=30):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": await_promise}, timeout)
        if "exceptionDetails" in result:
            d = result["exceptionDetails"]
            raise DevToolsError("evaluating %r threw: %s" % (
                expression[:80], d.get("exception", {}).get("description", d.get("text"))))
        return result.get("result", {}).get("value")

    def wait_true(self, expression, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            if self.evaluate(expression):
                return
            if time.monotonic() > deadline:
                raise DevToolsError("waited %g s for %s" % (timeout, what))
            time.sleep(0.05)

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def touch(self, kind, x=None, y=None):
        """kind: touchStart, touchMove or touchEnd; x, y in CSS pixels."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y, hold=0.05):
        self.touch("touchStart", x, y)
        time.sleep(hold)
        self.touch("touchEnd")

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})

    def key(self, key, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": key_code,
                                                 "nativeVirtualKeyCode": key_code})


def _remote_text(arg):
    if "value" in arg:
        v = arg["value"]
        return v if isinstance(v, str) else json.dumps(v)
    return arg.get("description", arg.get("type", ""))
