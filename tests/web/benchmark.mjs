// The browser edition's speed beside a floor, in headless chromium: the page
// loaded and its title drawn, against the same terminal given the native
// program's bytes for the title with no program (tests/web/floor.*); a typed
// key to its echo in the terminal; the size of the site, gzip-compressed.
// Figures in docs/performance.md.
//
//   node tests/web/benchmark.mjs [LOADS]
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { kSite, launch, serve } from './browser.mjs';
import { nativeBytes } from './page_screen.mjs';

const kHere = path.dirname(fileURLToPath(import.meta.url));
const loads = Number(process.argv[2] ?? 10);

// The title's last line, drawn last.
const kTitleDrawn = '問診の内容は次の通りです。';

const titleBytes = nativeBytes([]);
const server = await serve([kSite, kHere], {
  '/floor-bytes.js': `window.kTitleBytes = new Uint8Array([${[...titleBytes].join(',')}]);\n`,
});
const browser = await launch();

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Milliseconds from the start of navigation until the title's last line is
// in the terminal's rendered rows (checked every frame), in a fresh context:
// nothing cached.
async function titleTime(url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 900 } });
  const page = await context.newPage();
  await page.goto(url, { waitUntil: 'commit' });
  const drawn = await page.waitForFunction((text) => {
    const rows = document.querySelector('.xterm-rows');
    return rows !== null && rows.textContent.includes(text) && performance.now();
  }, kTitleDrawn, { polling: 'raf', timeout: 10000 });
  const ms = await drawn.jsonValue();
  return { ms, context, page };
}

// Milliseconds from each key's keydown to the terminal's render that shows
// it at the cursor's left, over `keys` typed one by one (Enter not timed).
async function echoTimes(page, steps) {
  await page.evaluate(() => {
    window.echo = { samples: [], pending: null };
    document.addEventListener('keydown', (event) => {
      if (event.key.length === 1) window.echo.pending = { key: event.key, t0: event.timeStamp };
    }, true);
    term.onRender(() => {
      const pending = window.echo.pending;
      if (!pending) return;
      const buffer = term.buffer.active;
      const cell = buffer.getLine(buffer.viewportY + buffer.cursorY)?.getCell(buffer.cursorX - 1);
      if (cell?.getChars() === pending.key) {
        window.echo.samples.push(performance.now() - pending.t0);
        window.echo.pending = null;
      }
    });
  });
  for (const step of steps) {
    if (step === 'Enter') {
      await page.keyboard.press('Enter');
      await page.waitForTimeout(50);
      continue;
    }
    await page.keyboard.press(step);
    await page.waitForFunction(() => window.echo.pending === null, null, { timeout: 5000 });
  }
  return page.evaluate(() => window.echo.samples);
}

// 20 keys: four degrees typed at the answer input, each then entered.
const kEchoSteps = [];
for (const degree of ['0.8.', '0.6.', '0.4.', '1.0.', '0.9.']) kEchoSteps.push(...degree, 'Enter');

const pageTimes = [];
const floorTimes = [];
let pageEcho = [];
let floorEcho = [];
for (let i = 0; i < loads; i++) {
  const onPage = await titleTime(server.url);
  pageTimes.push(onPage.ms);
  if (i === loads - 1) {
    await onPage.page.keyboard.press('n');
    await onPage.page.keyboard.press('n');
    await onPage.page.waitForTimeout(300);
    pageEcho = await echoTimes(onPage.page, kEchoSteps);
  }
  await onPage.context.close();
  const onFloor = await titleTime(`${server.url}floor.html`);
  floorTimes.push(onFloor.ms);
  if (i === loads - 1) floorEcho = await echoTimes(onFloor.page, kEchoSteps);
  await onFloor.context.close();
}

const files = readdirSync(kSite).sort();
const sizes = files.map((file) => {
  const bytes = readFileSync(path.join(kSite, file));
  return { file, bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
});

const f = (ms) => ms.toFixed(1);
console.log(`load and title drawn, median of ${loads} (ms): page ${f(median(pageTimes))}, ` +
  `floor ${f(median(floorTimes))}, ratio ${(median(pageTimes) / median(floorTimes)).toFixed(2)}`);
console.log(`  page:  ${pageTimes.map(f).join(' ')}`);
console.log(`  floor: ${floorTimes.map(f).join(' ')}`);
console.log(`key to echo, median of ${pageEcho.length} keys (ms): page ${f(median(pageEcho))} ` +
  `(max ${f(Math.max(...pageEcho))}), floor ${f(median(floorEcho))} (max ${f(Math.max(...floorEcho))})`);
console.log('site, gzip -9:');
for (const s of sizes) console.log(`  ${s.file.padEnd(16)} ${String(s.bytes).padStart(8)} B  ${String(s.gzip).padStart(7)} B`);
const total = sizes.reduce((sum, s) => sum + s.gzip, 0);
console.log(`  ${'total'.padEnd(16)} ${' '.repeat(10)}  ${String(total).padStart(7)} B (${(total / 1024).toFixed(1)} KB)`);

await browser.close();
server.close();
