// What the browser tests and the benchmark share: the site served from
// 127.0.0.1, and Debian's chromium, headless, driven by playwright-core.
import { execFileSync } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const kSite = path.join(kRoot, 'build-web/site');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
};

// A static server on 127.0.0.1 for the files of `folders`, searched in turn;
// `extra` maps further paths to contents made by the caller.
export async function serve(folders, extra = {}) {
  const server = http.createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = name === '/' ? '/index.html' : name;
    const type = kTypes[path.extname(file)] ?? 'application/octet-stream';
    if (file in extra) {
      response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
      response.end(extra[file]);
      return;
    }
    for (const folder of folders) {
      const full = path.join(folder, path.normalize(file));
      if (!full.startsWith(folder + path.sep)) break;
      try {
        const body = await readFile(full);
        response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
        response.end(body);
        return;
      } catch {}
    }
    response.writeHead(404);
    response.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// The browser: RETINADIAG_CHROMIUM if set, else chromium on PATH.
export function chromiumPath() {
  if (process.env.RETINADIAG_CHROMIUM) return process.env.RETINADIAG_CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('no chromium on PATH: install Debian\'s chromium or set RETINADIAG_CHROMIUM');
  }
}

// Headless, with nothing of its own going out (no updates, no sync).
export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--no-first-run', '--disable-gpu'],
  });
}
