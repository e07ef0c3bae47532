// SPDX-License-Identifier: GPL-2.0-or-later
// Serves the page's folder for playing and testing: on this machine only by default, or on every
// address of it (HOST 0.0.0.0) for a tablet or a phone in the house.
//   node web/tools/serve.mjs [FOLDER] [PORT] [HOST]   (defaults: build/web/site, 8080, 127.0.0.1;
//                                                       port 0: any)
// Prints the address on its first line of output.
import { createServer } from 'node:http';
import { networkInterfaces } from 'node:os';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

export function serve(folder, port = 0, host = '127.0.0.1') {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) throw new Error('outside');
      if ((await stat(file)).isDirectory()) file = join(file, 'index.html');
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const folder = process.argv[2] || 'build/web/site';
  const port = Number(process.argv[3] ?? 8080);
  const host = process.argv[4] || '127.0.0.1';
  const server = await serve(folder, port, host);
  const at = server.address().port;
  const local = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host;
  console.log(`Serving ${folder} at http://${local}:${at}/ (Ctrl-C stops)`);
  if (local !== host) {
    const others = Object.values(networkInterfaces()).flat()
        .filter((a) => a.family === 'IPv4' && !a.internal).map((a) => `http://${a.address}:${at}/`);
    if (others.length > 0) console.log(`On the local network: ${others.join(' ')}`);
    console.log('Plain HTTP from another address: the page plays, but offline use and installing ' +
                'need localhost or HTTPS.');
  }
}
