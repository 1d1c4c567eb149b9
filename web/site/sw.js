// Keeps the calculator for offline use: what it needs is fetched into a
// cache of this build's own when the worker installs, and answered from
// there afterwards. Licences and sources are left to the network. A new
// build's worker waits until the page asks it to take over, and then drops
// the caches of the builds before it.
const CACHE = 'tallyvane-@CACHE_NAME@';
// Named after their content, so whatever copy the browser's HTTP cache
// holds under such a name is this build's: taken from there when it has
// one, which spares a first visit from fetching them twice.
const NAMED = [
@FILES@];
// What only the plan and the characters need, also named after their
// content: kept once a page of this build has started under the worker, or
// when first fetched, so that a first visit waits for none of it and the
// next one leaves it offline.
const LATER = [
@LATER@];
// The page and the manifest keep their addresses, so the build writes
// their SHA-256 here. Checked with the server, never taken from the HTTP
// cache unseen: a copy kept from an older build must not enter this one's.
// Unchanged, each costs a 304.
const CHECKED = {
@SUMS@};

// A deploy under way may serve a file cut short, or an older one under a
// kept name. Each is held to its hash: the one in its name, or the build's
// sum. A file the HTTP cache holds wrongly is asked for again past it.
async function verified(file, mode) {
  const expected = CHECKED[file] ?? /\.([0-9a-f]{8})\.[^./]+$/.exec(file)[1];
  for (const cache of mode === 'default' ? ['default', 'reload'] : [mode]) {
    const response = await fetch(file, {cache});
    const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    const hex = Array.from(sum, (byte) => byte.toString(16).padStart(2, '0')).join('');
    if (response.ok && hex.startsWith(expected)) {
      return response;
    }
  }
  throw new Error(`${file} is not this build's`);
}

// A build that does not arrive whole is not installed, and leaves no cache:
// the one before stays in use, online and offline.
self.addEventListener('install', (event) => {
  const files = [...Object.keys(CHECKED).map((file) => [file, 'no-cache']), ...NAMED.map((file) => [file, 'default'])];
  event.waitUntil(Promise.all(files.map(async ([file, mode]) => [file, await verified(file, mode)]))
    .then(async (responses) => {
      const cache = await caches.open(CACHE);
      try {
        await Promise.all(responses.map(([file, response]) => cache.put(file, response)));
      } catch (error) {
        await caches.delete(CACHE);
        throw error;
      }
    }));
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

// A later file enters the cache only whole: its content must have the hash
// its name carries.
async function keepLater(cache, file, response) {
  const hash = file.match(/\.([0-9a-f]{8})\.[^./]+$/)?.[1];
  const body = await response.clone().arrayBuffer();
  const digest = [...new Uint8Array(await crypto.subtle.digest('SHA-256', body))]
    .map((byte) => byte.toString(16).padStart(2, '0')).join('');
  if (response.ok && hash && digest.startsWith(hash)) {
    await cache.put(file, response);
  }
}

async function keepAllLater() {
  const cache = await caches.open(CACHE);
  for (const file of LATER) {
    if (!(await cache.match(file))) {
      await fetch(file).then((response) => keepLater(cache, file, response)).catch(() => {});
    }
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) {
    return;
  }
  const scope = new URL('./', self.location.href).pathname;
  const key = url.pathname === `${scope}index.html` ? './' : request;
  const later = LATER.find((file) => new URL(file, self.location.href).pathname === url.pathname);
  if (request.mode === 'navigate') {
    event.waitUntil(keepAllLater());
  }
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(key, {ignoreSearch: true}).then((cached) => cached ||
        fetch(request).then((response) => {
          if (later) {
            event.waitUntil(keepLater(cache, later, response.clone()));
          }
          return response;
        }))));
});
