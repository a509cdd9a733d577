// The service worker: keeps the game's files so it starts without a network after the first
// visit. scripts/web-build writes the build's version below (a hash of the files), so a new
// build is a new worker with a cache of its own; the old cache goes once the new one is ready.
'use strict';

const VERSION = '@METRODRIVE_VERSION@';
const CACHE = 'metrodrive-' + VERSION;
const FILES = ['./', 'index.html', 'metrodrive.js', 'metrodrive.wasm', 'metrodrive.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
      // Revalidated against the server: the page has just fetched them, so mostly a 304 each.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names
          .filter((n) => n.startsWith('metrodrive-') && n !== CACHE)
          .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// The game's own files from the cache (the page's address may carry ?scene= and the like);
// anything else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
