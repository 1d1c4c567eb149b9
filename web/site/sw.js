// Keeps the calculator for offline use: what it needs is fetched into a
// cache of this build's own when the worker installs, and answered from
// there afterwards. Licences and sources are left to the network. A new
// build's worker waits until the page asks it to take over, and then drops
// the caches of the builds before it.
const CACHE = 'tallyvane-@CACHE_NAME@';
const FILES = [
  './',
@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map(async (file) => {
    // Checked with the server, never taken from the browser's HTTP cache
    // unseen: a copy kept from an older build must not enter this one's.
    // Unchanged, it costs a 304 and is not fetched twice.
    const response = await fetch(file, {cache: 'no-cache'});
    if (!response.ok) {
      throw new Error(`${file}: ${response.status}`);
    }
    await cache.put(file, response);
  }))));
});

self.addEventListener('message', (event) => {
  if (event.data?.type === 'SKIP_WAITING') {
    self.skipWaiting();
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(
        names.filter((name) => name.startsWith('tallyvane-') && name !== CACHE)
          .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) {
    return;
  }
  const scope = new URL('./', self.location.href).pathname;
  const key = url.pathname === `${scope}index.html` ? './' : request;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(key, {ignoreSearch: true}))
      .then((cached) => cached || fetch(request)));
});
