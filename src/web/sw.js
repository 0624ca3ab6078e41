// The service worker: a copy of the whole site, so that the game starts from
// it on every visit after the first, and offline. The build writes
// BRAKKEL_VERSION and BRAKKEL_FILES in front of it (make_site.py): the files
// of the site, and a version made of all their contents, which names the
// cache. A new build is a new worker: it copies the new version in beside
// the old one and waits; the page offers to reload into it, and asks it to
// take over ("skip-waiting"). Taking over, it removes the older copies.
//
// Every file is answered from the copy, the page itself for any address of
// the site's folder (with a query or not: ?classic); what the copy lacks is
// asked of the network.
"use strict";
const CACHE = "brakkel-" + BRAKKEL_VERSION;
const PREFIX = "brakkel-";
const SCOPE = new URL("./", self.location.href);
const PAGE = new URL("index.html", SCOPE).href;
// A file whose name carries its content's hash is the same wherever it
// comes from, the browser's cache too; the others are asked of the server.
const HASHED = /\.[0-9a-f]{10}\.[A-Za-z0-9]+$/;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(BRAKKEL_FILES.map(async (name) => {
    const url = new URL(name, SCOPE).href;
    const response = await fetch(new Request(url, {cache: HASHED.test(name) ? "default" : "no-cache"}));
    if (!response.ok) throw new Error(url + ": " + response.status);
    await cache.put(url, response);
  }))));
});

self.addEventListener("message", (event) => {
  if (event.data && event.data.type === "skip-waiting") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== SCOPE.origin) return;
  const page = request.mode === "navigate" && (url.pathname === SCOPE.pathname || url.href.split(/[?#]/)[0] === PAGE);
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(page ? PAGE : url.href.split("#")[0]))
    .then((copy) => copy || fetch(request)));
});
