// serve_folder: a plain static web server for the site folder, on 127.0.0.1 only.
//
//   import {serveFolder} from './serve_folder.mjs';
//   const server = await serveFolder(dir);   // server.url: http://127.0.0.1:PORT/
//   server.close();
//
//   node serve_folder.mjs DIR [PORT]         // serves until interrupted (web.sh)
//
// It serves files as they are, with their types, as any static host would: the
// page needs nothing else. PORT 0 (or QM_WEB_PORT unset) picks a free port.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// A plain static server on the loopback address, as any static host would serve the folder.
export function serveFolder(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.resolve(root, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end('not found');
      return;
    }
    response.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port === undefined ? Number(process.env.QM_WEB_PORT || 0) : port, '127.0.0.1', () => {
      resolve({url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()});
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1] || '').href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node serve_folder.mjs SITE_FOLDER [PORT]  (the folder holds index.html)');
    process.exit(2);
  }
  serveFolder(folder, port === undefined ? undefined : Number(port)).then((server) => {
    console.log(`serving ${path.resolve(folder)} at ${server.url} (Ctrl+C stops)`);
  });
}
