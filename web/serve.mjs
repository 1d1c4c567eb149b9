// A static server for the web edition on the loopback interface only, with
// the headers a real host should send: the types; gzip for what compresses,
// the build's own gzip copy where there is one; a year's keeping for a file
// named after its content (app.3f2a9c1e.js), which never changes; and
// revalidation on every load for any other, so that every reload shows a
// fresh build.
//
//   node web/serve.mjs SITE_FOLDER [PORT]   (PORT 8080 unless given; 0 picks one)
import {createServer} from 'node:http';
import {readFile, stat} from 'node:fs/promises';
import {extname, join, normalize, resolve, sep} from 'node:path';
import {fileURLToPath} from 'node:url';
import {createHash} from 'node:crypto';
import {gunzipSync, gzipSync} from 'node:zlib';

// As the build names them: eight hex digits of the content's SHA-256.
const NAMED_BY_CONTENT = /\.[0-9a-f]{8}\.[^./]+$/;
// The pages carry their Content-Security-Policy themselves, as the static
// site does on any host; the host adds only what a page cannot, for what a
// browser may show as a document. The referrer policy counts where the
// response fetches more: a page, a worker, a style sheet.
const FRAMED = new Set(['.html', '.svg']);
const REFERRING = new Set(['.html', '.js', '.css']);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

// The build's gzip copy beside a file, if it holds that very file: one
// left from before the file was changed is not.
async function builtGzip(path, body) {
  const copy = await readFile(`${path}.gz`).catch(() => null);
  try {
    return copy && gunzipSync(copy).equals(body) ? copy : null;
  } catch {
    return null;
  }
}

// mounts: URL path prefix ("/" or "/bench/") to folder. The server keeps
// count of what it sends: traffic() gives every response's path, status and
// bytes on the wire, headers included, since the last resetTraffic().
export function serve(mounts, port = 0) {
  const roots = Object.entries(mounts)
    .map(([prefix, folder]) => [prefix, resolve(folder)])
    .sort((a, b) => b[0].length - a[0].length);
  let responses = [];
  const counted = (request, response) => {
    const socket = response.socket;
    const start = socket?.bytesWritten ?? 0;
    response.once('finish', () => {
      responses.push({path: new URL(request.url, 'http://127.0.0.1').pathname, status: response.statusCode,
        bytes: (socket?.bytesWritten ?? start) - start});
    });
  };
  const server = createServer(async (request, response) => {
    counted(request, response);
    try {
      const url = new URL(request.url, 'http://127.0.0.1');
      const [prefix, root] = roots.find(([p]) => url.pathname.startsWith(p)) ?? [];
      if (!root || (request.method !== 'GET' && request.method !== 'HEAD')) {
        response.writeHead(root ? 405 : 404).end();
        return;
      }
      // A path that does not decode, or names a NUL, is the client's error.
      let name;
      try {
        name = decodeURIComponent(url.pathname.slice(prefix.length));
      } catch {
        name = '\0';
      }
      if (name.includes('\0')) {
        response.writeHead(400).end();
        return;
      }
      let path = normalize(join(root, name));
      if (path !== root && !path.startsWith(root + sep)) {
        response.writeHead(403).end();
        return;
      }
      if ((await stat(path).catch(() => null))?.isDirectory()) {
        path = join(path, 'index.html');
      }
      let body = await readFile(path);
      const cacheControl = NAMED_BY_CONTENT.test(path) ? 'max-age=31536000, immutable' : 'no-cache';
      // Revalidated when not named by content, and answered with 304 when
      // unchanged: the service worker's copy of the page then costs next to
      // nothing after a first load.
      const tag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, {ETag: tag, 'Cache-Control': cacheControl}).end();
        return;
      }
      const type = TYPES[extname(path)] ?? 'application/octet-stream';
      const headers = {
        'Content-Type': type,
        ...(FRAMED.has(extname(path)) ? {'Content-Security-Policy': "frame-ancestors 'none'"} : {}),
        'X-Content-Type-Options': 'nosniff',
        ...(REFERRING.has(extname(path)) ? {'Referrer-Policy': 'no-referrer'} : {}),
        'Cache-Control': cacheControl,
        ETag: tag,
      };
      if (type !== 'image/png' && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
        body = (await builtGzip(path, body)) ?? gzipSync(body, {level: 9});
        headers['Content-Encoding'] = 'gzip';
        headers.Vary = 'Accept-Encoding';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      // A file's name with a folder's slash after it is as missing as one
      // that is not there.
      response.writeHead(['ENOENT', 'ENOTDIR', 'EISDIR'].includes(error.code) ? 404 : 500).end();
    }
  });
  // No Keep-Alive header on every response, which a host on HTTP/2 does not
  // send either; idle connections are closed by the browser, or by close().
  server.keepAliveTimeout = 0;
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      const address = `http://127.0.0.1:${server.address().port}/`;
      done({server, address, traffic: () => [...responses], resetTraffic: () => {
        responses = [];
      }, close: () => new Promise((closed) => {
        server.closeAllConnections();
        server.close(closed);
      })});
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = process.env.PORT ?? '8080'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs SITE_FOLDER [PORT]');
    process.exit(2);
  }
  const {address} = await serve({'/': folder}, Number(port));
  console.log(`Tallyvane's web edition: ${address} (Ctrl+C stops)`);
}
