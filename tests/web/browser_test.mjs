// The browser edition in Debian's chromium, headless, served from 127.0.0.1:
// typed sessions whose every screen is the native program's screen for the
// same keys, cell by cell (text, width, attributes, colours) and cursor; the
// blinking highlight in magenta, or in reverse video without motion; the end
// and a new start; and that nothing is asked of the network after load,
// nothing stored, and no error raised.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';
import { kRoot, kSite, launch, serve } from './browser.mjs';
import { differences, nativeScreen, readTerminal, screenText } from './page_screen.mjs';

const kScreens = path.join(kRoot, 'build-web/test-screens');

const kDegrees = ['0.8.', 'Enter', '0.6.', 'Enter', '0.4.', 'Enter', '1.0.', 'Enter', '0.9.',
  'Enter', '0.5.', 'Enter'];
// To the agreement table: title, questions, six degrees, the name, review.
const kToTable = ['n', 'n', ...kDegrees, 'pemo.', 'Enter', 'n', 'n'];

let server;
let browser;

before(async () => {
  mkdirSync(kScreens, { recursive: true });
  server = await serve([kSite]);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page in a context of its own (no storage shared), with what it does
// after load recorded: requests, page errors, console errors and warnings
// (a refused Content-Security-Policy is one).
async function openPage({ reducedMotion = 'no-preference', url = server.url } = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 900 }, reducedMotion });
  const page = await context.newPage();
  const session = {
    context, page, problems: [], requests: [], fromElsewhere: [], loaded: false, typed: [],
  };
  page.on('pageerror', (error) => session.problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      session.problems.push(`console ${message.type()}: ${message.text()}`);
    }
  });
  const origin = new URL(url).origin;
  page.on('request', (request) => {
    if (session.loaded) session.requests.push(request.url());
    const from = new URL(request.url());
    if (from.origin !== origin && from.protocol !== 'data:') session.fromElsewhere.push(from.href);
  });
  await page.goto(url, { waitUntil: 'load' });
  session.loaded = true;
  return session;
}

// Types the steps on the page's keyboard: text as it is, named keys pressed.
async function type(session, steps) {
  for (const step of steps) {
    if (/^(Enter|Backspace|Control\+.)$/.test(step)) await session.page.keyboard.press(step);
    else await session.page.keyboard.type(step);
  }
  session.typed.push(...steps);
}

// Waits until the page shows the native program's screen after all the keys
// typed in this run, or fails naming the differences.
async function expectNativeScreen(session, options = {}) {
  const native = nativeScreen(session.typed, options);
  const deadline = Date.now() + 5000;
  for (;;) {
    const shown = await session.page.evaluate(readTerminal);
    const found = differences(shown, native);
    if (found.length === 0) return shown;
    if (Date.now() > deadline) {
      assert.fail(`after ${JSON.stringify(session.typed)}:\n${found.slice(0, 12).join('\n')}\n` +
        `page:\n${screenText(shown)}\nnative:\n${screenText(native)}`);
    }
    await session.page.waitForTimeout(50);
  }
}

async function endedShown(page) {
  return page.evaluate(() => !document.getElementById('ended').hidden);
}

// Nothing asked of the network after load, nothing stored, no error.
async function expectNothingLeft(session) {
  assert.deepEqual(session.requests, [], 'requests after load');
  assert.deepEqual(session.fromElsewhere, [], 'loaded from another site');
  assert.deepEqual(session.problems, [], 'errors and warnings');
  assert.deepEqual(await session.context.cookies(), [], 'cookies');
  const stored = await session.page.evaluate(async () => ({
    cookie: document.cookie,
    local: localStorage.length,
    session: sessionStorage.length,
    databases: (await indexedDB.databases()).length,
    caches: (await caches.keys()).length,
  }));
  assert.deepEqual(stored, { cookie: '', local: 0, session: 0, databases: 0, caches: 0 });
  await session.context.close();
}

// The texts of the cells that blink in magenta, by row, as "row: text".
async function blinkingMagenta(page) {
  const shown = await page.evaluate(readTerminal);
  return marked(shown, (cell) => cell.blink && cell.fg === 5 && !cell.inverse);
}

function marked(screen, test) {
  const found = [];
  screen.rows.forEach((row, r) => {
    const text = row.filter((cell) => cell.w !== 0 && test(cell)).map((cell) => cell.t).join('');
    if (text) found.push(`${r + 1}: ${text}`);
  });
  return found;
}

// Pictures of the terminal over 1.5 seconds (three blink intervals): how
// many of them differ.
async function distinctPictures(page) {
  const pictures = new Set();
  for (let i = 0; i < 6; i++) {
    pictures.add((await page.locator('#terminal').screenshot()).toString('base64'));
    await page.waitForTimeout(250);
  }
  return pictures.size;
}

// B1, B2, B4 and B5 are answered above the expert's degree (0.7, 0.5, 0.8,
// 0.8), which the table shows in rows 8, 9, 11 and 12.
const kExpertsMarked = ['8: 0.7', '9: 0.5', '11: 0.8', '12: 0.8'];

describe('the browser edition', () => {
  it('starts on load with the keyboard on the terminal, 80x25, as the native title, and each wait '
    + 'hands over its output once', async () => {
    const session = await openPage();
    await expectNativeScreen(session);
    const shape = await session.page.evaluate(() => ({
      focused: document.activeElement === term.textarea,
      cols: term.cols,
      rows: term.rows,
      background: getComputedStyle(document.body).backgroundColor,
    }));
    assert.deepEqual(shape, { focused: true, cols: 80, rows: 25, background: 'rgb(0, 0, 0)' });
    // A wrong key draws the title again: its output comes in one piece.
    await session.page.evaluate(() => {
      const write = term.write.bind(term);
      window.writes = 0;
      term.write = (data, callback) => {
        window.writes++;
        return write(data, callback);
      };
    });
    await type(session, ['x']);
    await expectNativeScreen(session);
    assert.equal(await session.page.evaluate(() => window.writes), 1);
    await expectNothingLeft(session);
  });

  it('a whole pass shows every screen as the native program does, the table blinking in magenta',
    async () => {
      const session = await openPage();
      const steps = [['n'], ['n'], kDegrees.slice(0, 4), kDegrees.slice(4), ['pemo.', 'Enter'],
        ['n'], ['n']];
      for (const step of steps) {
        await type(session, step);
        await expectNativeScreen(session);
      }
      assert.deepEqual(await blinkingMagenta(session.page), kExpertsMarked);
      assert.equal(await session.page.evaluate(() => term.options.blinkIntervalDuration), 500);
      assert.ok(await distinctPictures(session.page) > 1, 'the marked values blink on the page');
      // The picture at the start of a phase where the marked values show.
      const hidden = '.xterm-rows .xterm-blink-hidden';
      await session.page.waitForFunction((s) => document.querySelector(s) !== null, hidden,
        { polling: 'raf' });
      await session.page.waitForFunction((s) => document.querySelector(s) === null, hidden,
        { polling: 'raf' });
      await session.page.locator('main').screenshot({ path: path.join(kScreens, 'agreement-table.png') });
      assert.equal(await endedShown(session.page), false);
      await type(session, ['b']);  // the advice of case b, then the closing line
      await expectNativeScreen(session);
      await type(session, ['m.', 'Enter']);
      await expectNativeScreen(session);
      await session.page.waitForFunction(() => !document.getElementById('ended').hidden);
      assert.equal(await session.page.evaluate(() => document.activeElement.id), 'again');
      await session.page.keyboard.press('Enter');  // the offered new start
      session.typed = [];
      await expectNativeScreen(session);
      assert.equal(await endedShown(session.page), false);
      await type(session, ['n']);
      await expectNativeScreen(session);
      await expectNothingLeft(session);
    });

  it('a reader error shows its message and the entry asked again, as natively', async () => {
    const session = await openPage();
    for (const step of [['n', 'n'], ['0.5 0.6.', 'Enter'], ['(0.5.', 'Enter'], ['0.7.', 'Enter']]) {
      await type(session, step);
      await expectNativeScreen(session);
    }
    await expectNothingLeft(session);
  });

  const breaks = [
    { reason: 'at a single-key wait', steps: ['n'] },
    { reason: 'inside a typed entry', steps: ['n', 'n', '0.8.', 'Enter', '0.4'] },
  ];
  for (const { reason, steps } of breaks) {
    it(`Ctrl-C ${reason} ends through the abort exit and offers a new start`, async () => {
      const session = await openPage();
      await type(session, steps);
      await expectNativeScreen(session);
      assert.equal(await endedShown(session.page), false);
      await type(session, ['Control+c']);
      await expectNativeScreen(session);
      await session.page.waitForFunction(() => !document.getElementById('ended').hidden);
      await session.page.click('#again');
      session.typed = [];
      await expectNativeScreen(session);
      await expectNothingLeft(session);
    });
  }

  it('Ctrl-L draws the screen again as it stands', async () => {
    const session = await openPage();
    await type(session, ['n', 'n', '0.8.', 'Enter', '0.', 'Control+l']);
    await expectNativeScreen(session);
    await type(session, ['6.', 'Enter']);
    await expectNativeScreen(session);
    await expectNothingLeft(session);
  });

  it('with reduced motion nothing blinks and the marked values are in reverse video', async () => {
    const session = await openPage({ reducedMotion: 'reduce' });
    await type(session, kToTable);
    const shown = await expectNativeScreen(session, { noColour: true });
    assert.deepEqual(await blinkingMagenta(session.page), []);
    assert.deepEqual(marked(shown, (cell) => cell.inverse), kExpertsMarked);
    assert.equal(await session.page.evaluate(() => term.options.blinkIntervalDuration), 0);
    assert.equal(await distinctPictures(session.page), 1, 'nothing moves on the page');
    await session.page.locator('main').screenshot({
      path: path.join(kScreens, 'agreement-table-reduced-motion.png'),
    });
    await expectNothingLeft(session);
  });

  it('the text size control makes the terminal larger and smaller, still 80x25', async () => {
    const session = await openPage();
    const measure = () => session.page.evaluate(() => ({
      size: term.options.fontSize,
      width: document.querySelector('#terminal .xterm-screen').getBoundingClientRect().width,
      cols: term.cols,
      rows: term.rows,
    }));
    const start = await measure();
    await session.page.click('#larger');
    await session.page.click('#larger');
    const larger = await measure();
    await session.page.click('#smaller');
    await session.page.click('#smaller');
    await session.page.click('#smaller');
    const smaller = await measure();
    assert.deepEqual([start.size, larger.size, smaller.size], [16, 20, 14]);
    assert.ok(larger.width > start.width && smaller.width < start.width,
      `widths ${start.width}, ${larger.width}, ${smaller.width}`);
    for (const m of [larger, smaller]) assert.deepEqual([m.cols, m.rows], [80, 25]);
    // The keyboard goes back to the terminal after a click on the control.
    await session.page.evaluate(() => term.focus());
    await type(session, ['n']);
    await expectNativeScreen(session);
    await expectNothingLeft(session);
  });

  it('opened as a file, the page runs the questionnaire all the same', async () => {
    const session = await openPage({ url: pathToFileURL(path.join(kSite, 'index.html')).href });
    await expectNativeScreen(session);
    await type(session, ['n', 'n', '0.8.', 'Enter']);
    await expectNativeScreen(session);
    assert.deepEqual(session.requests, []);
    assert.deepEqual(session.problems, []);
    await session.context.close();
  });
});
