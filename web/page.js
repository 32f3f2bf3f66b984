// The page of the browser edition: an 80x25 xterm.js terminal (window.term)
// that runs the program (retinadiag.js, createRetinadiag) and hands it the
// keys typed; the text size; the end of the questionnaire and a new start.
'use strict';

(() => {
  // Japanese monospace fonts whose full-width glyphs are exactly two cells:
  // BIZ UDGothic (Windows 10 and later, a universal-design face made for
  // legibility), Noto Sans Mono CJK JP (Debian, many Linux systems), Osaka
  // monospace (macOS), MS Gothic (older Windows); then the system's own.
  const kFonts =
    '"BIZ UDGothic", "Noto Sans Mono CJK JP", "Osaka-Mono", "MS Gothic", monospace';
  // The text sizes the control steps through, in CSS pixels.
  const kSizes = [10, 12, 14, 16, 18, 20, 24, 28, 32, 40];
  // The palette of the screen pictures (docs/screens), on black.
  const kTheme = {
    background: '#000000',
    foreground: '#dddddd',
    cursor: '#dddddd',
    black: '#000000',
    red: '#cc0000',
    green: '#00cc00',
    yellow: '#cccc00',
    blue: '#0000ee',
    magenta: '#cc00cc',
    cyan: '#00cccc',
    white: '#dddddd',
  };

  // Where the browser asks for reduced motion nothing blinks, and the
  // program marks values in reverse video instead of magenta, as with
  // NO_COLOR.
  const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;

  let sizeIndex = kSizes.indexOf(16);
  const term = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    fontFamily: kFonts,
    fontSize: kSizes[sizeIndex],
    theme: kTheme,
    cursorBlink: false,
    blinkIntervalDuration: reducedMotion ? 0 : 500,
    drawBoldTextInBrightColors: false,
  });
  window.term = term;
  term.open(document.getElementById('terminal'));

  const ended = document.getElementById('ended');
  const again = document.getElementById('again');

  // Typed keys as UTF-8 bytes, waiting for the program; the program's one
  // wait for them, if it waits.
  const encoder = new TextEncoder();
  let typed = new Uint8Array(0);
  let waiting = null;

  function take(most) {
    const keys = typed.slice(0, most);
    typed = typed.slice(keys.length);
    return keys;
  }

  term.onData((data) => {
    const bytes = encoder.encode(data);
    const joined = new Uint8Array(typed.length + bytes.length);
    joined.set(typed);
    joined.set(bytes, typed.length);
    typed = joined;
    if (waiting && typed.length > 0) {
      const wait = waiting;
      waiting = null;
      wait.resolve(take(wait.most));
    }
  });

  function start() {
    ended.hidden = true;
    typed = new Uint8Array(0);
    waiting = null;
    term.reset();
    term.focus();
    createRetinadiag({
      preRun: [(module) => {
        if (reducedMotion) module.ENV.NO_COLOR = '1';
      }],
      show: (bytes) => term.write(bytes),
      awaitKeys: (most) => new Promise((resolve) => {
        if (typed.length > 0) resolve(take(most));
        else waiting = { most, resolve };
      }),
      ended: () => {
        ended.hidden = false;
        again.focus();
      },
    }).catch((error) => {
      term.write(`retinadiag: the program cannot start: ${error}\r\n`);
      throw error;
    });
  }

  function resize(step) {
    sizeIndex = Math.min(kSizes.length - 1, Math.max(0, sizeIndex + step));
    term.options.fontSize = kSizes[sizeIndex];
    document.getElementById('smaller').disabled = sizeIndex === 0;
    document.getElementById('larger').disabled = sizeIndex === kSizes.length - 1;
  }

  document.getElementById('smaller').addEventListener('click', () => resize(-1));
  document.getElementById('larger').addEventListener('click', () => resize(1));
  again.addEventListener('click', start);
  start();
})();
