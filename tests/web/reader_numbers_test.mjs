// The reader's numbers in the browser edition are the native program's: the
// same cases (tests/web/reader_numbers.cpp) run natively (glibc) and as
// emscripten built them (musl, run by Node), line for line.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { it } from 'node:test';
import { kRoot } from './browser.mjs';

const kNative = process.env.RETINADIAG_READER_NUMBERS ??
  path.join(kRoot, 'build-test/tests/reader_numbers');
const kWeb = path.join(kRoot, 'build-web/wasm/web/reader_numbers.js');

it('number words are read and reals written as the native program does', () => {
  const native = execFileSync(kNative, { encoding: 'utf8', maxBuffer: 1 << 26 }).split('\n');
  // This emscripten's loader needs Node's own fetch off.
  const web = execFileSync(process.execPath, ['--no-experimental-fetch', kWeb],
    { encoding: 'utf8', maxBuffer: 1 << 26 }).split('\n');
  assert.ok(native.length > 60000, `${native.length} lines`);
  for (let i = 0; i < Math.max(native.length, web.length); i++) {
    if (native[i] !== web[i]) assert.fail(`line ${i + 1}: native "${native[i]}", web "${web[i]}"`);
  }
});
