// What the page plays besides the game's own levels: a level shared by a
// link, and level files or a pack's .zip opened with the Open button or
// dropped on the page. Loaded after the page's own script (index.html),
// whose Module, HOME and saved state it uses, and before the game.
//
// A link's address ends in "#level=" and the level file's bytes compressed
// with raw DEFLATE (RFC 1951) in base64url without padding (RFC 4648 §5);
// "&demo=" adds a demo of that level in the same encoding. The link is
// untrusted: whatever it holds, the page says what was wrong with it and
// the game starts as usual. Its files are written to LINK_FOLDER, which the
// page does not keep: the link itself is what keeps them.
//
// What is opened is kept with the saved state, as level packs in the folder
// where the desktop keeps the packs a player adds ($XDG_DATA_HOME/brakkel/
// packs), so that the game's list of levels shows them after. The game is
// running when a file is opened, so the page keeps the pack, then loads
// itself again with "#open=FOLDER", and the game starts with it.
//
// "#edit" starts the level editor instead, on EDIT_LEVEL, which is kept with
// the saved state: the level edited last time, or a new one. "#edit&level="
// writes a link's level there first, and a level file opened in the editor
// is written there too; the editor's autosave beside it stays, so unsaved
// work of before is offered back by the editor, never lost to the link.
"use strict";
(() => {
  const MB = 1 << 20;
  const LEVEL_LIMIT = 64 * MB;  // a level file's largest size, as the game reads it
  const DEMO_LIMIT = 4 * MB;    // a demo's, as the game reads it
  // A pack's .zip is unpacked as the desktop unpacks one: at most this much
  // in all, in at most so many entries.
  const ZIP_LIMIT = 64 * MB;
  const ZIP_ENTRIES = 1200;
  const MOST_LEVELS = 999;      // level001.txt to level999.txt
  const LINK_FOLDER = HOME + "/shared";  // not kept: in memory only
  const EDIT_LEVEL = HOME + "/.local/share/brakkel/edit/level.txt";
  const PACKS = HOME + "/.local/share/brakkel/packs";
  // A browser that keeps nothing in IndexedDB carries what was opened
  // across the reload in the tab's own storage instead.
  const CARRIED = "brakkel.opened";
  // What the page has to say after it has loaded itself again.
  const NOTE = "brakkel.note";

  class Refusal extends Error {}

  // -------------------------------------------------------------------------
  // What the page says: a problem, or the result of a demo.
  // -------------------------------------------------------------------------

  const message = document.getElementById("message");
  const digest = document.getElementById("digest");

  function say(text) {
    const line = document.createElement("p");
    line.textContent = text;
    message.querySelector(".lines").appendChild(line);
    message.hidden = false;
  }
  message.querySelector("button").addEventListener("click", (e) => {
    e.currentTarget.blur();
    message.hidden = true;
    message.querySelector(".lines").replaceChildren();
  });

  // -------------------------------------------------------------------------
  // Bytes: base64url, raw DEFLATE, and whether they are a level or a demo.
  // -------------------------------------------------------------------------

  function fromBase64url(text) {
    const bare = text.replace(/=+$/, "");
    if (!/^[A-Za-z0-9_-]*$/.test(bare) || bare.length % 4 === 1) throw new Refusal("it is not base64url text");
    const raw = atob(bare.replace(/-/g, "+").replace(/_/g, "/") + "==".slice(0, (4 - bare.length % 4) % 4));
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    // Bits set past the last byte: a text that no writer of base64url makes.
    if (toBase64url(bytes) !== bare) throw new Refusal("it is not base64url text (bits past its last byte)");
    return bytes;
  }

  function toBase64url(bytes) {
    let raw = "";
    for (let i = 0; i < bytes.length; i += 8192) raw += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(raw).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  // Inflates raw DEFLATE with the browser's own decompressor, stopping as
  // soon as the output passes the limit: a few bytes may inflate to gigabytes.
  async function inflate(bytes, limit) {
    if (typeof DecompressionStream === "undefined")
      throw new Refusal("this browser cannot decompress it (it has no DecompressionStream)");
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw")).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      let step;
      try {
        step = await reader.read();
      } catch (error) {
        throw new Refusal("it is not one whole raw DEFLATE stream (a bad block, cut short, or bytes after its end)");
      }
      if (step.done) break;
      size += step.value.length;
      if (size > limit) {
        reader.cancel().catch(() => {});
        throw new Refusal("it inflates to more than " + limit / MB + " MB, the most the game reads");
      }
      parts.push(step.value);
    }
    return join(parts, size);
  }

  function join(parts, size) {
    const whole = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }

  // Plain text: no control characters but tabs and line ends.
  function isText(bytes) {
    for (let i = 0; i < bytes.length; i++) {
      const b = bytes[i];
      if ((b < 0x20 && b !== 9 && b !== 10 && b !== 13) || b === 0x7f) return false;
    }
    return true;
  }

  // Why the bytes cannot be edited, or "": the editor opens any text, a
  // level without a start included.
  function notText(bytes) {
    return isText(bytes) ? "" : "it is not a level: a level is plain text";
  }

  // Why the bytes are not a level, or "": a level is text with the hero's
  // start, a "!", on a map row (comment lines start with '"', settings with
  // '='). The game reads any other byte as a cell it reports.
  function notALevel(bytes) {
    if (!bytes.length) return "it is empty";
    if (!isText(bytes)) return "it is not a level: a level is plain text";
    let lineStart = true, mapRow = false;
    for (let i = 0; i < bytes.length; i++) {
      const b = bytes[i];
      if (lineStart) mapRow = b !== 0x22 && b !== 0x3d;
      lineStart = b === 10;
      if (b === 0x21 && mapRow) return "";
    }
    return "it is not a level: it has no start for the hero (\"!\")";
  }

  // The game judges a demo line by line; what is not even a demo's text is
  // refused here, before the game starts.
  function notADemo(bytes) {
    if (!bytes.length) return "it is empty";
    if (!isText(bytes)) return "it is not a demo: a demo is plain text";
    for (const line of new TextDecoder().decode(bytes).split("\n")) {
      const words = line.replace(/#.*/, "").trim().split(/\s+/);
      if (words[0] === "") continue;
      return words[0] === "demo" ? "" : "it is not a demo: it does not start with its \"demo 1\" line";
    }
    return "it is not a demo: it has no \"demo 1\" line";
  }

  async function unpack(encoded, limit, check) {
    const bytes = await inflate(fromBase64url(encoded), limit);
    const why = check(bytes);
    if (why) throw new Refusal(why);
    return bytes;
  }

  // -------------------------------------------------------------------------
  // What the page starts the game with
  // -------------------------------------------------------------------------

  const asked = new URLSearchParams(location.hash.slice(1));
  // The original flow has no editor (argumentsFor says so).
  const editing = asked.has("edit") && !classic;
  const asUsual = editing ? "The editor opens the level it had." : "The game starts as usual.";

  // The link's level and demo, read while the game downloads: {level, demo}
  // with the bytes of each that is good, and the page's word on the others.
  async function readLink() {
    const link = {level: null, demo: null};
    if (!asked.has("level")) return link;
    if (asked.getAll("level").length > 1 || asked.getAll("demo").length > 1) {
      say("The link names its level or its demo twice. " + asUsual);
      return link;
    }
    try {
      link.level = await unpack(asked.get("level"), LEVEL_LIMIT, editing ? notText : notALevel);
    } catch (error) {
      if (!(error instanceof Refusal)) throw error;
      if (!asked.get("level")) say("The link holds no level (nothing follows #level=). " + asUsual);
      else say("The link's level cannot be " + (editing ? "edited: " : "played: ") + error.message + ". " + asUsual);
      return link;
    }
    if (!asked.has("demo")) return link;
    if (editing) {
      say("The editor plays no demo: the link's level is opened without it.");
      return link;
    }
    try {
      link.demo = await unpack(asked.get("demo"), DEMO_LIMIT, notADemo);
    } catch (error) {
      if (!(error instanceof Refusal)) throw error;
      say("The link's demo cannot be played: " + error.message + ". The level plays without it.");
    }
    return link;
  }
  const linkRead = readLink().catch((error) => {
    say("The link cannot be read: " + error + ". The game starts as usual.");
    return {level: null, demo: null};
  });

  function writeFile(path, bytes) {
    Module.FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
    Module.FS.writeFile(path, bytes);
  }

  function isFolder(path) {
    const found = Module.FS.analyzePath(path);
    return found.exists && Module.FS.isDir(found.object.mode);
  }

  function levelsIn(folder) {
    return Module.FS.readdir(folder).filter((name) => /^level\d{3}\.txt$/.test(name)).sort();
  }

  // A pack carried across the reload in the tab's storage, written back into
  // the page's file system.
  function bringCarried(folder) {
    let carried = null;
    try {
      carried = JSON.parse(sessionStorage.getItem(CARRIED) || "null");
    } catch (error) {
      return false;
    }
    if (!carried || carried.folder !== folder) return false;
    for (const [name, text] of carried.files) writeFile(PACKS + "/" + folder + "/" + name, fromBase64url(text));
    return true;
  }

  // The game's arguments for what the address asks for. The original flow
  // (?classic) has no title menu to come back to: it plays a level file as
  // it always has, every level number on it, and no pack.
  function argumentsFor(link) {
    if (editing) return editArguments(link);
    if (classic && asked.has("edit")) say("The original flow (?classic) has no editor: Edit opens it without it.");
    if (link.level) {
      const level = LINK_FOLDER + "/shared-level.txt";
      writeFile(level, link.level);
      if (!link.demo) return classic ? ["--level-file", level] : [level];
      const demo = LINK_FOLDER + "/shared.demo";
      writeFile(demo, link.demo);
      playingDemo = true;
      return ["--play", demo, "--level-file", level];
    }
    const folder = asked.get("open");
    if (folder === null) return [];
    if (!folder || folder.includes("/") || folder === "." || folder === "..") {
      say("The address names no pack to open. The game starts as usual.");
      return [];
    }
    const path = PACKS + "/" + folder;
    if (!isFolder(path) && !bringCarried(folder)) {
      say("\"" + folder + "\" is not kept in this browser any more: open it again. The game starts as usual.");
      return [];
    }
    const levels = levelsIn(path);
    if (levels.length === 1) return classic ? ["--level-file", path + "/" + levels[0]] : [path + "/" + levels[0]];
    if (!classic) return [path];
    say("The original flow (?classic) plays no pack: \"" + folder + "\" is in Levels without it.");
    return [];
  }

  // The editor on the level kept for it, a link's level written there first
  // and kept at once. A reload after edits the level as it is by then: the
  // address no longer names the link.
  function editArguments(link) {
    if (link.level) {
      writeFile(EDIT_LEVEL, link.level);
      storeSavedState();
    }
    // The editor makes a new level's file, but not the folders it goes in.
    Module.FS.mkdirTree(EDIT_LEVEL.slice(0, EDIT_LEVEL.lastIndexOf("/")));
    history.replaceState(null, "", location.pathname + location.search + "#edit");
    if (!savesKept) say("This browser keeps nothing for the page: the level lives until the page is closed. " +
                        "Ctrl+S saves it as a download.");
    return ["--edit", EDIT_LEVEL];
  }

  let playingDemo = false;
  Module.preRun.push(() => {
    Module.addRunDependency("opened");
    try {
      const note = sessionStorage.getItem(NOTE);
      if (note) say(note);
      sessionStorage.removeItem(NOTE);
    } catch (error) {  // a browser may refuse the tab's storage
    }
    Promise.all([linkRead, savedStateRead]).then(([link]) => {
      try {
        Module.arguments.push(...argumentsFor(link));
      } catch (error) {
        say("What the address asks for cannot be played: " + error + ". The game starts as usual.");
      }
    }).finally(() => Module.removeRunDependency("opened"));
  });

  // A demo's last line is its digest; a demo the game refuses ends the game
  // at once, and the page then plays the link's level alone, saying why.
  const refusals = [];
  const printed = Module.print, printedErr = Module.printErr;
  Module.print = (text) => {
    if (playingDemo && text.startsWith("digest:")) {
      digest.querySelector(".line").textContent = text;
      digest.hidden = false;
    }
    printed(text);
  };
  Module.printErr = (text) => {
    const refused = /^brakkel: --play [^:]*: (.*)$/.exec(text);
    if (refused) refusals.push(refused[1]);
    const unopened = editing && /^brakkel: --edit [^:]*: (.*)$/.exec(text);
    if (unopened) say("The editor cannot open its level: " + unopened[1] + ".");
    printedErr(text);
  };
  const exited = Module.onExit;
  Module.onExit = (status) => {
    // The editor quit, as its window closes on the desktop: the game
    // follows, once the storage has what the editor left (an autosave it
    // removed on the way out).
    if (editing && status === 0) return storeSavedState(() => loadWith(""));
    if (playingDemo && status !== 0 && refusals.length) {
      try {
        sessionStorage.setItem(NOTE, "The link's demo cannot be played: " + refusals.join("; ") +
                               ". The level plays without it.");
      } catch (error) {  // the page then says nothing of it
      }
      loadWith("#level=" + asked.get("level"));
      return;
    }
    exited(status);
  };

  // -------------------------------------------------------------------------
  // Opening files: the Open button and files dropped on the page
  // -------------------------------------------------------------------------

  // A name for a pack's folder and its list entry, from a file's name.
  function folderName(fileName) {
    const name = fileName.replace(/\.(txt|zip)$/i, "").replace(/[^A-Za-z0-9 ._()+-]+/g, "_")
      .replace(/^[. ]+|[ ]+$/g, "").slice(0, 60);
    return name || "level";
  }

  async function bytesOf(file, limit) {
    if (file.size > limit)
      throw new Refusal(file.name + " is larger than " + limit / MB + " MB, the most the game reads");
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      throw new Refusal(file.name + " cannot be read (a folder? open the files in it, or its .zip)");
    }
  }

  function isZip(file, bytes) {
    return /\.zip$/i.test(file.name) || (bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b &&
                                         bytes[2] === 3 && bytes[3] === 4);
  }

  // The pack.txt of a pack the page makes: the list of levels shows its
  // name, which says that the player opened it.
  function packText(name) {
    return new TextEncoder().encode("Name: Opened: " + name + "\n");
  }

  function checkedLevel(name, bytes) {
    const why = notALevel(bytes);
    if (why) throw new Refusal(name + " cannot be played: " + why);
    return bytes;
  }

  // The zip reader, fflate (src/web/fflate), loaded when a zip is first opened.
  let zipReaderLoaded = null;
  function zipReader() {
    zipReaderLoaded = zipReaderLoaded || new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = "fflate.js";
      script.onload = resolve;
      script.onerror = () => {
        zipReaderLoaded = null;
        reject(new Refusal("The page's zip reader did not load: try again"));
      };
      document.head.appendChild(script);
    });
    return zipReaderLoaded;
  }

  // A pack's .zip, as the desktop reads one: its files at its top, or in the
  // one folder that holds them all (as zipping a pack's folder makes it).
  // Only the files a pack has are taken (pack.txt, tips.txt, playlist.txt
  // and the levels), and no more is inflated than ZIP_LIMIT: fflate writes
  // each file into a buffer of the size its entry gives, and no further.
  const PACK_FILE = /^(pack\.txt|tips\.txt|playlist\.txt|level\d{3}\.txt)$/;
  async function unzipPack(file, bytes) {
    await zipReader();
    let entries;
    try {
      const names = [];
      fflate.unzipSync(bytes, {filter: (entry) => { names.push(entry.name); return false; }});
      if (names.length > ZIP_ENTRIES) throw new Refusal(file.name + " holds more files than a pack has");
      const files = names.filter((name) => !name.endsWith("/"));
      const tops = new Set(files.map((name) => name.slice(0, name.indexOf("/") + 1)));
      const folder = tops.size === 1 ? [...tops][0] : "";
      let total = 0;
      entries = fflate.unzipSync(bytes, {filter: (entry) => {
        if (!entry.name.startsWith(folder) || !PACK_FILE.test(entry.name.slice(folder.length))) return false;
        total += entry.originalSize;
        if (total > ZIP_LIMIT) throw new Refusal(file.name + " unpacks to more than " + ZIP_LIMIT / MB + " MB");
        return true;
      }});
      entries = Object.entries(entries).map(([name, data]) => [name.slice(folder.length), data]);
    } catch (error) {
      if (error instanceof Refusal) throw error;
      throw new Refusal(file.name + " cannot be unpacked: " + (error.message || error));
    }
    return wholePack(file.name, entries);
  }

  // A pack's files, [name, bytes], from a zip or a folder: its levels from
  // level001.txt on with none missing, each a level.
  function wholePack(source, entries) {
    const files = new Map(entries.sort(([a], [b]) => a.localeCompare(b)));
    const levels = [...files.keys()].filter((name) => name.startsWith("level"));
    if (!files.has("level001.txt")) throw new Refusal(source + " is not a level pack: it holds no level001.txt");
    levels.forEach((name, i) => {
      const expected = "level" + String(i + 1).padStart(3, "0") + ".txt";
      if (name !== expected) throw new Refusal(source + " is not a whole level pack: " + expected + " is missing");
      checkedLevel(source + ": " + name, files.get(name));
    });
    const name = folderName(source);
    if (!files.has("pack.txt")) files.set("pack.txt", packText(name));
    return {folder: name, files};
  }

  // A pack's folder dropped on the page: the files a pack has at its top,
  // within the limits of a zip.
  async function folderPack(folder) {
    const found = await new Promise((resolve, reject) => {
      const reader = folder.createReader(), all = [];
      const more = () => reader.readEntries((batch) => {
        if (!batch.length) return resolve(all);
        all.push(...batch);
        if (all.length > ZIP_ENTRIES) return reject(new Refusal(folder.name + " holds more files than a pack has"));
        more();
      }, reject);
      more();
    }).catch((error) => {
      throw error instanceof Refusal ? error : new Refusal(folder.name + " cannot be read");
    });
    const entries = [];
    let total = 0;
    for (const entry of found.filter((f) => f.isFile && PACK_FILE.test(f.name))) {
      const file = await new Promise((resolve, reject) => entry.file(resolve, reject))
        .catch(() => { throw new Refusal(folder.name + "/" + entry.name + " cannot be read"); });
      total += file.size;
      if (total > ZIP_LIMIT) throw new Refusal(folder.name + " holds more than " + ZIP_LIMIT / MB + " MB");
      entries.push([entry.name, await bytesOf(file, LEVEL_LIMIT)]);
    }
    return wholePack(folder.name, entries);
  }

  // What the files opened make: a pack of one level, of several (in the
  // order of their names, with numbers in them counted: "2" before "10"),
  // or a pack's .zip unpacked. A pack.txt among them names the pack.
  async function packOf(files) {
    if (files.length === 1) {
      const [file] = files;
      const bytes = await bytesOf(file, Math.max(LEVEL_LIMIT, ZIP_LIMIT));
      if (isZip(file, bytes)) return unzipPack(file, bytes);
      const name = folderName(file.name);
      return {folder: name, files: new Map([["pack.txt", packText(name)],
                                            ["level001.txt", checkedLevel(file.name, bytes)]])};
    }
    const levels = files.filter((f) => f.name !== "pack.txt")
      .sort((a, b) => a.name.localeCompare(b.name, undefined, {numeric: true}));
    const described = files.find((f) => f.name === "pack.txt");
    if (levels.some((f) => /\.zip$/i.test(f.name)))
      throw new Refusal("A pack's .zip is opened alone, not with other files");
    if (levels.length > MOST_LEVELS) throw new Refusal("A pack has at most " + MOST_LEVELS + " levels");
    if (!levels.length) throw new Refusal("A pack.txt alone holds no level");
    const name = folderName(levels[0].name) + " +" + (levels.length - 1);
    const pack = {folder: name, files: new Map()};
    pack.files.set("pack.txt", described ? await bytesOf(described, MB) : packText(name));
    let total = 0;
    for (const [i, file] of levels.entries()) {
      total += file.size;
      if (total > LEVEL_LIMIT) throw new Refusal("These levels hold more than " + LEVEL_LIMIT / MB + " MB in all");
      const number = String(i + 1).padStart(3, "0");
      pack.files.set("level" + number + ".txt", checkedLevel(file.name, await bytesOf(file, LEVEL_LIMIT)));
    }
    return pack;
  }

  function removeTree(path) {
    const FS = Module.FS;
    for (const name of FS.readdir(path)) {
      if (name === "." || name === "..") continue;
      const inside = path + "/" + name;
      if (FS.isDir(FS.stat(inside).mode)) {
        removeTree(inside);
        FS.rmdir(inside);
      } else {
        FS.unlink(inside);
      }
    }
  }

  // The pack in the page's file system, in place of one of the same name.
  function writePack(pack) {
    const path = PACKS + "/" + pack.folder;
    if (isFolder(path)) removeTree(path);
    for (const [name, bytes] of pack.files) writeFile(path + "/" + name, bytes);
  }

  // Kept in IndexedDB with the saved state; where that keeps nothing, carried
  // across the reload in the tab's storage, and said to be gone after.
  function keepPack(pack) {
    return new Promise((resolve) => storeSavedState(resolve)).then((error) => {
      if (!error) return;
      try {
        sessionStorage.setItem(CARRIED, JSON.stringify({
          folder: pack.folder, files: Array.from(pack.files, ([name, bytes]) => [name, toBase64url(bytes)])}));
      } catch (error) {
        throw new Refusal("This browser keeps nothing for the page, and the files are too large to carry over");
      }
    });
  }

  function loadWith(fragment) {
    history.replaceState(null, "", location.pathname + location.search + fragment);
    location.reload();
  }

  // The game must have read the saved state before a pack is written beside
  // it: the copy in from IndexedDB replaces the folder's contents.
  const gameStarted = new Promise((resolve) => {
    const initialized = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = () => {
      initialized();
      resolve();
    };
  });

  // Makes the pack, keeps it, and starts the page again with it.
  let opening = false;
  async function open(makePack) {
    if (opening) return;
    opening = true;
    try {
      await gameStarted;
      const pack = await makePack();
      writePack(pack);
      await keepPack(pack);
      loadWith("#open=" + encodeURIComponent(pack.folder));
    } catch (error) {
      say(error instanceof Refusal ? error.message + "." : "The files cannot be opened: " + error);
      opening = false;
    }
  }

  // In the editor, one level file opened takes the place of the level
  // edited; the autosave of unsaved work beside it stays, and is offered back.
  async function editFile(files) {
    if (files.length !== 1) throw new Refusal("The editor opens one level file at a time");
    const [file] = files;
    const bytes = await bytesOf(file, LEVEL_LIMIT);
    if (isZip(file, bytes)) throw new Refusal("The editor opens a level file, not a pack's .zip");
    const why = notText(bytes);
    if (why) throw new Refusal(file.name + " cannot be edited: " + why);
    await gameStarted;
    writeFile(EDIT_LEVEL, bytes);
    await new Promise((resolve) => storeSavedState(resolve));
    loadWith("#edit");
  }

  async function openFiles(files) {
    if (!editing) return open(() => packOf(files));
    if (opening) return;
    opening = true;
    try {
      await editFile(files);
    } catch (error) {
      say(error instanceof Refusal ? error.message + "." : "The file cannot be opened: " + error);
      opening = false;
    }
  }

  const picker = document.getElementById("open-file");
  const openButton = document.getElementById("open");
  openButton.addEventListener("click", (e) => {
    e.currentTarget.blur();
    picker.click();
  });
  picker.addEventListener("change", () => {
    const files = Array.from(picker.files);
    if (files.length) openFiles(files);
    picker.value = "";
  });

  // Files dragged over the page: the page shows where they go.
  const dropHint = document.getElementById("drop");
  const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes("Files");
  addEventListener("dragover", (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = "copy";
    dropHint.hidden = false;
  });
  addEventListener("dragleave", (e) => { if (!e.relatedTarget) dropHint.hidden = true; });
  // A folder dropped is a pack's; its entries can be had only while the
  // drop is handled.
  addEventListener("drop", (e) => {
    dropHint.hidden = true;
    if (!carriesFiles(e)) return;
    e.preventDefault();
    const items = Array.from(e.dataTransfer.items || []);
    const entries = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
    const folders = entries.filter((entry) => entry.isDirectory);
    const files = Array.from(e.dataTransfer.files);
    if (editing && folders.length) say("The editor opens one level file at a time.");
    else if (folders.length === 1 && entries.length === 1) open(() => folderPack(folders[0]));
    else if (folders.length) say("A pack's folder is dropped alone, not with other files or folders.");
    else if (files.length) openFiles(files);
  });

  // -------------------------------------------------------------------------
  // The editor in the page: its button, its keys and its controls
  // -------------------------------------------------------------------------

  // Edit starts the editor, on the link's level when a link's level plays
  // (without ?classic, whose flow has no editor); in the editor the button
  // is Play, which leaves it as closing its window does on the desktop.
  // (Its id is not "edit": the address #edit would scroll to it and focus
  // it, and Enter would then press it.)
  const editButton = document.getElementById("editor");
  if (editing) {
    editButton.textContent = "Play";
    editButton.title = "Leave the editor for the game";
    openButton.title = "Edit a level file in place of this one";
    dropHint.textContent = "Drop a level file to edit it";
  }
  editButton.addEventListener("click", (e) => {
    e.currentTarget.blur();
    if (!editing) {
      const level = asked.get("level");
      location.href = location.pathname + "#edit" + (level ? "&level=" + level : "");
    } else if (Module.calledRun && !ended) {
      Module._web_close();
    } else {
      loadWith("");
    }
  });

  // The editor's keys are the editor's, not the browser's: Tab, Escape,
  // Delete, Home, the function keys, and Ctrl or Alt with any key (Ctrl+S
  // saves the level, not the page). A plain character is left alone: the
  // palette's search reads it from the browser's keypress that follows.
  // The browser keeps its reload and its developer tools.
  const BROWSER_KEYS = new Set(["F5", "F12", "Ctrl+r", "Ctrl+Shift+R", "Ctrl+Shift+I", "Ctrl+Shift+J",
                                "Ctrl+Shift+C"]);
  if (editing) {
    addEventListener("keydown", (e) => {
      const ctrl = e.ctrlKey || e.metaKey;
      if (e.key.length === 1 && !ctrl && !e.altKey) return;
      if (BROWSER_KEYS.has((ctrl ? "Ctrl+" : "") + (e.shiftKey ? "Shift+" : "") + e.key)) return;
      e.preventDefault();
    });
    // The mouse and the keyboard edit; the touch controls of play would
    // only cover the map. Menu (Escape) stays.
    for (const controls of document.querySelectorAll("#touch .pad, #touch .buttons")) controls.remove();
  }

  // A link pasted into the address of the page as it runs: the page starts
  // again with it, as it would in a new tab.
  addEventListener("hashchange", () => location.reload());
})();
