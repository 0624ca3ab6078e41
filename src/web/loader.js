// The page's loader: what the game needs first, what follows once it runs,
// and the copy kept for playing offline. Loaded by index.html after its own
// script (whose Module it fills in) and open.js; the build writes
// BRAKKEL_BUILD in front of it (make_site.py): the names of the game's files,
// which carry their content's hash, and their sizes.
//
// First, all at once: the game's script, its WebAssembly (compiled while it
// downloads) and one package of the data that level 1 needs (the images,
// fonts, sounds, levels and texts), whose files are put in the game's file
// system before it starts. The loading bar counts their bytes, in MB. Then,
// with the game running, the later files (the music) one at a time: first a
// track the game is waiting on (the one that abandons a track on its way that
// is not), then in the order the game asked for them. The game asks for a
// track that is not there yet as for any other (platform.cpp): it gets one
// that plays in silence until the file lands here, and then for real.
//
// Once everything has come, the service worker (sw.js) is registered, which
// keeps a copy of the whole site, so that the next visit starts from it,
// offline too. When a newer version of the site has been copied in the
// background, the page offers to reload into it.
"use strict";
(() => {
  const build = BRAKKEL_BUILD;
  const MB = 1e6;  // as the sizes of downloads are given
  const loading = document.getElementById("loading");

  // -------------------------------------------------------------------------
  // The loading bar: the bytes of the first files, as they come.
  // -------------------------------------------------------------------------

  const FIRST = ["script", "wasm", "data"];
  const firstTotal = FIRST.reduce((sum, what) => sum + build[what].size, 0);
  const counts = {script: 0, wasm: 0, data: 0};
  let broken = false;

  function amountLine() {
    let line = loading.querySelector(".amount");
    if (!line) {
      line = document.createElement("div");
      line.className = "amount";
      loading.insertBefore(line, loading.querySelector(".bar"));
    }
    return line;
  }

  function megabytes(bytes) {
    return (bytes / MB).toFixed(1);
  }

  function counted(what, bytes) {
    counts[what] = Math.min(bytes, build[what].size);
    if (broken) return;
    const loaded = FIRST.reduce((sum, part) => sum + counts[part], 0);
    amountLine().textContent = megabytes(loaded) + " of " + megabytes(firstTotal) + " MB";
    const fill = loading.querySelector(".fill");
    if (fill) fill.style.width = (100 * loaded / firstTotal).toFixed(1) + "%";
  }
  counted("script", 0);

  function failed(error) {
    if (broken) return;
    broken = true;
    console.error("Brakkel did not load: " + (error && error.message || error));
    amountLine().textContent = "The game did not load (" + (error && error.message || error) +
      "). Reload the page to try again.";
  }

  // A file fetched with its bytes counted as they come; the response handed
  // on is one of the same bytes, of the type given (or the server's).
  async function fetchCounted(url, onBytes, options = {}) {
    const response = await fetch(url, {signal: options.signal});
    if (!response.ok) throw new Error(url + ": " + response.status + " " + response.statusText);
    const type = options.type || response.headers.get("Content-Type") || "";
    if (!response.body) {
      const whole = await response.arrayBuffer();
      onBytes(whole.byteLength);
      return new Response(whole, {headers: {"Content-Type": type}});
    }
    const reader = response.body.getReader();
    let bytes = 0;
    const body = new ReadableStream({
      async pull(controller) {
        const step = await reader.read();
        if (step.done) return controller.close();
        bytes += step.value.length;
        onBytes(bytes);
        controller.enqueue(step.value);
      },
      cancel(reason) {
        return reader.cancel(reason);
      },
    });
    return new Response(body, {headers: {"Content-Type": type}});
  }

  // -------------------------------------------------------------------------
  // The first files: the WebAssembly, the data package and the script.
  // -------------------------------------------------------------------------

  const wasmCompiled = fetchCounted(build.wasm.url, (n) => counted("wasm", n), {type: "application/wasm"})
    .then((response) => WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
                        : response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
  wasmCompiled.catch(failed);
  const dataArrived = fetchCounted(build.data.url, (n) => counted("data", n)).then((r) => r.arrayBuffer());
  dataArrived.catch(failed);

  Module.locateFile = (path, prefix) =>
    ({"brakkel.wasm": build.wasm.url, "brakkel.data": build.data.url})[path] || prefix + path;

  // Emscripten instantiates what was compiled here, when the script asks.
  Module.instantiateWasm = (imports, receive) => {
    wasmCompiled.then((compiled) => WebAssembly.instantiate(compiled, imports)
      .then((instance) => receive(instance, compiled))).catch(failed);
    return {};
  };

  // The package's files go into the game's file system before it starts, as
  // Emscripten's own package loader puts them: through its preload plugins,
  // which decode the images the game's SDL takes.
  Module.preRun.push(() => {
    Module.addRunDependency("data");
    dataArrived.then((buffer) => {
      const bytes = new Uint8Array(buffer);
      const FS = Module.FS;
      for (const [name, start, end] of build.data.files) {
        const slash = name.lastIndexOf("/");
        const folder = name.slice(0, slash) || "/";
        FS.mkdirTree(folder);
        FS.createPreloadedFile(folder, name.slice(slash + 1), bytes.subarray(start, end), true, true,
                               null, () => console.warn("Brakkel: " + name + " could not be prepared"),
                               false, true);
      }
      Module.removeRunDependency("data");
    }, () => {});
  });

  const script = document.createElement("script");
  script.src = build.script.url;
  script.onload = () => counted("script", build.script.size);
  script.onerror = () => failed(new Error(build.script.url + " did not load"));
  document.body.appendChild(script);

  // -------------------------------------------------------------------------
  // The later files: the music, once the game runs.
  // -------------------------------------------------------------------------

  const later = new Map();
  for (const file of build.later) {
    const entry = Object.assign({landed: false, failed: false}, file);
    entry.arrived = new Promise((resolve, reject) => {
      entry.resolve = resolve;
      entry.reject = reject;
    });
    entry.arrived.catch(() => {});  // a file that never comes is silence, not an error
    later.set(file.name, entry);
  }
  const asked = [];   // the game's order of asking
  const wanted = [];  // what the game waits on, the latest first
  let fetching = null;  // {entry, controller}
  let laterStarted = false;

  // The game asks for a file of the data (a full path in its file system):
  // a promise of its bytes if it is one of the later files still on its way.
  Module.fileOnItsWay = (name) => {
    const entry = later.get(name);
    if (!entry || entry.landed || entry.failed) return null;
    if (!asked.includes(name)) asked.push(name);
    return entry.arrived;
  };

  // The game waits on a file: it comes next, whatever else was on its way.
  Module.fileWanted = (name) => {
    const entry = later.get(name);
    if (!entry || entry.landed || entry.failed) return;
    if (wanted[0] !== name) {
      const i = wanted.indexOf(name);
      if (i >= 0) wanted.splice(i, 1);
      wanted.unshift(name);
    }
    if (fetching && fetching.entry !== entry) fetching.controller.abort();
    if (laterStarted) nextLater();
  };

  function land(entry, bytes) {
    const FS = Module.FS;
    FS.mkdirTree(entry.name.slice(0, entry.name.lastIndexOf("/")) || "/");
    FS.writeFile(entry.name, bytes);
    entry.landed = true;
    entry.resolve(bytes);
  }

  function nextLater() {
    if (fetching) return;
    const entry = [...wanted, ...asked, ...later.keys()].map((name) => later.get(name))
      .find((e) => !e.landed && !e.failed);
    if (!entry) return laterDone();
    const controller = new AbortController();
    fetching = {entry, controller};
    fetchCounted(entry.url, () => {}, {signal: controller.signal})
      .then((response) => response.arrayBuffer())
      .then((buffer) => land(entry, new Uint8Array(buffer)), (error) => {
        if (controller.signal.aborted) return;  // fetched again later
        entry.failed = true;
        entry.reject(error);
        console.warn("Brakkel: " + entry.url + " did not load, and the game plays without it (" +
                     error.message + ")");
      })
      .finally(() => {
        fetching = null;
        nextLater();
      });
  }

  Module.postRun = Module.postRun || [];
  Module.postRun.push(() => {
    laterStarted = true;
    nextLater();
  });

  // -------------------------------------------------------------------------
  // The copy for offline play, and new versions
  // -------------------------------------------------------------------------

  const workers = "serviceWorker" in navigator && window.isSecureContext ? navigator.serviceWorker : null;
  const watched = new WeakSet();
  let reloading = false;
  let registered = false;

  function offerUpdate(worker) {
    if (!workers.controller || document.getElementById("update")) return;
    const note = document.createElement("div");
    note.id = "update";
    note.className = "note";
    note.setAttribute("role", "status");
    note.style.background = "rgba(30,90,50,.92)";
    const line = document.createElement("p");
    line.textContent = "A new version is ready: ";
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = "reload";
    button.style.cssText = "font-size: inherit; text-decoration: underline; padding: 0;";
    button.addEventListener("click", () => {
      reloading = true;
      worker.postMessage({type: "skip-waiting"});
    });
    line.appendChild(button);
    note.appendChild(line);
    (document.getElementById("notes") || document.body).appendChild(note);
  }

  function watch(registration) {
    if (!registration || watched.has(registration)) return;
    watched.add(registration);
    if (registration.waiting) offerUpdate(registration.waiting);
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") offerUpdate(worker);
      });
    });
  }

  if (workers) {
    workers.addEventListener("controllerchange", () => {
      if (reloading) location.reload();
    });
    workers.getRegistration().then(watch, () => {});
  }

  // Everything has come (or what did not come never will): the whole site
  // is copied, from the browser's cache, into the service worker's.
  function laterDone() {
    if (!workers || registered) return;
    registered = true;
    workers.register("sw.js").then((registration) => {
      watch(registration);
      // A game played for hours hears of a new version too.
      setInterval(() => registration.update().catch(() => {}), 60 * 60 * 1000);
    }, (error) => console.warn("Brakkel keeps no copy for offline play: " + error.message));
  }
})();
