// The screens the browser tests compare: the page's xterm.js terminal read
// cell by cell, and the native program's screen for the same keys
// (native_screen, rendered by libvterm).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { kRoot } from './browser.mjs';

// The native helper: RETINADIAG_NATIVE_SCREEN if set, else the test build's.
export const kNativeScreen = process.env.RETINADIAG_NATIVE_SCREEN ??
  path.join(kRoot, 'build-test/tests/native_screen');

// The bytes a terminal sends for each step of typing: text as it is, and
// the keys named as Playwright names them.
const kKeyBytes = { Enter: '\r', 'Control+c': '\x03', 'Control+l': '\x0c', Backspace: '\x7f' };

export function keyBytes(steps) {
  return steps.map((step) => kKeyBytes[step] ?? step).join('');
}

const work = mkdtempSync(path.join(os.tmpdir(), 'retinadiag-web-'));
let files = 0;

function nativeRun(steps, options) {
  const keys = path.join(work, `keys-${files++}`);
  writeFileSync(keys, keyBytes(steps), 'latin1');
  return execFileSync(kNativeScreen, [...options, keys], { maxBuffer: 1 << 24 });
}

// The native program's screen while it waits after the keys of `steps`.
export function nativeScreen(steps, { noColour = false } = {}) {
  return JSON.parse(nativeRun(steps, noColour ? ['--no-colour'] : []).toString('utf8'));
}

// What the native program writes up to that wait, as bytes.
export function nativeBytes(steps) {
  return nativeRun(steps, ['--bytes']);
}

// Runs in the page: its terminal as native_screen writes a screen.
export function readTerminal() {
  const buffer = term.buffer.active;
  const cell = buffer.getNullCell();
  const colour = (isDefault, isPalette, value) => (isDefault ? -1 : isPalette ? value : -2);
  const rows = [];
  for (let y = 0; y < term.rows; y++) {
    const line = buffer.getLine(buffer.viewportY + y);
    const row = [];
    for (let x = 0; x < term.cols; x++) {
      line.getCell(x, cell);
      const w = cell.getWidth();
      row.push({
        t: w === 0 ? '' : cell.getChars() || ' ',
        w,
        bold: !!cell.isBold(),
        blink: !!cell.isBlink(),
        inverse: !!cell.isInverse(),
        fg: colour(cell.isFgDefault(), cell.isFgPalette(), cell.getFgColor()),
        bg: colour(cell.isBgDefault(), cell.isBgPalette(), cell.getBgColor()),
      });
    }
    rows.push(row);
  }
  return { cursor: { row: buffer.cursorY + 1, col: buffer.cursorX + 1 }, rows };
}

const kStar = '\u2606';

// What of a cell shows: of a glyph all its attributes; of a blank its
// background and reverse video, and only in reverse video its foreground and
// blinking (libvterm keeps the foreground in force in erased cells, xterm.js
// does not, and neither shows it).
function shownAttributes(cell) {
  if (cell.t !== ' ') return ['bold', 'blink', 'inverse', 'fg', 'bg'];
  return cell.inverse ? ['blink', 'inverse', 'fg', 'bg'] : ['inverse', 'bg'];
}

// The differences between the page's screen and the native one, in words:
// text and width of every cell, what shows of the attributes of every cell
// but the right half of a wide glyph, and the cursor. The page draws the star
// one column wide, so the column after it may be blank there.
export function differences(page, native) {
  const found = [];
  for (let r = 0; r < native.rows.length; r++) {
    for (let c = 0; c < native.rows[r].length; c++) {
      const want = native.rows[r][c];
      const got = page.rows[r][c];
      const where = `row ${r + 1} column ${c + 1}`;
      const afterStar = c > 0 && page.rows[r][c - 1].t === kStar && native.rows[r][c - 1].t === kStar;
      if (afterStar && got.t === ' ' && got.w === 1) continue;
      if (got.t !== want.t || got.w !== want.w) {
        found.push(`${where}: page "${got.t}" (width ${got.w}), native "${want.t}" (width ${want.w})`);
      } else if (want.w !== 0) {
        for (const a of shownAttributes(want)) {
          if (got[a] !== want[a]) found.push(`${where} "${want.t}": page ${a} ${got[a]}, native ${want[a]}`);
        }
      }
    }
  }
  if (page.cursor.row !== native.cursor.row || page.cursor.col !== native.cursor.col) {
    found.push(`cursor: page ${JSON.stringify(page.cursor)}, native ${JSON.stringify(native.cursor)}`);
  }
  return found;
}

// A screen's text, for failure messages.
export function screenText(screen) {
  return screen.rows.map((row, i) => `${String(i + 1).padStart(2)}|${row.map((c) => c.t).join('')}`).join('\n');
}
