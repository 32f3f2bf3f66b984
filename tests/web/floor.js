// The floor's terminal: the options of web/page.js, the recorded title
// bytes (floor-bytes.js, made by the benchmark) written at once, keys echoed.
'use strict';
const term = new Terminal({
  cols: 80,
  rows: 25,
  scrollback: 0,
  fontFamily: '"BIZ UDGothic", "Noto Sans Mono CJK JP", "Osaka-Mono", "MS Gothic", monospace',
  fontSize: 16,
  cursorBlink: false,
  blinkIntervalDuration: 500,
  drawBoldTextInBrightColors: false,
});
window.term = term;
term.open(document.getElementById('terminal'));
term.focus();
term.write(window.kTitleBytes);
term.onData((data) => term.write(data));
