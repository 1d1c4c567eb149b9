// A static host as many are set up: every answer may be kept by the
// browser's HTTP cache for ten minutes. The folder it serves can be swapped
// for another build while it runs, as a deployment does, and the network
// taken away.
import {createHash} from 'node:crypto';
import {readFile, stat} from 'node:fs/promises';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve, sep} from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

export function serveCached(folder, maxAge = 600) {
  let root = resolve(folder);
  let offline = false;
  const answered = [];
  const server = createServer(async (request, response) => {
    if (offline) {
      request.socket.destroy();
      return;
    }
    try {
      const url = new URL(request.url, 'http://127.0.0.1');
      answered.push(url.pathname);
      let path = normalize(join(root, decodeURIComponent(url.pathname)));
      if (path !== root && !path.startsWith(root + sep)) {
        response.writeHead(403).end();
        return;
      }
      if ((await stat(path).catch(() => null))?.isDirectory()) {
        path = join(path, 'index.html');
      }
      const body = await readFile(path);
      const tag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
      const headers = {'Cache-Control': `max-age=${maxAge}`, ETag: tag};
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      response.writeHead(200, {...headers, 'Content-Type': TYPES[extname(path)] ?? 'application/octet-stream',
        'Content-Length': body.length});
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      response.writeHead(error.code === 'ENOENT' ? 404 : 500).end();
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => done({
      address: `http://127.0.0.1:${server.address().port}/`,
      answered,
      deploy(next) {
        root = resolve(next);
      },
      // Off, every connection is dropped unanswered, as with no network.
      setOffline(off) {
        offline = off;
      },
      close: () => new Promise((closed) => {
        server.closeAllConnections();
        server.close(closed);
      }),
    }));
  });
}
