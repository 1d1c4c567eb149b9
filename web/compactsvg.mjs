// Usage: node compactsvg.mjs IN.svg OUT.svg
//
// Writes the picture with every path's absolute commands (M, L, H, V, C, Z)
// as relative ones, which compress to well under half: the start-up
// picture's outlined text is most of the first load. Exact: the deltas of
// coordinates with at most two decimals have at most two decimals. A path
// with any other command is left as it is.
import {readFileSync, writeFileSync} from 'node:fs';

const ARGUMENTS = {M: 2, L: 2, H: 1, V: 1, C: 6};

// A coordinate with at most two decimals, written as briefly as SVG allows.
function number(value) {
  let text = (Math.round(value * 100) / 100).toFixed(2).replace(/\.?0+$/, '');
  if (text === '-0') {
    text = '0';
  }
  return text.replace(/^(-?)0\./, '$1.');
}

function numbers(values) {
  let text = '';
  for (const value of values) {
    const written = number(value);
    // A sign, or a point after a number that has one, separates by itself.
    const joins = written.startsWith('-') || (written.startsWith('.') && /\.\d*$/.test(text));
    text += (text && !joins ? ' ' : '') + written;
  }
  return text;
}

function compactPath(d) {
  const tokens = d.match(/[A-Za-z]|-?(?:\d+\.?\d*|\.\d+)/g) ?? [];
  if (tokens.some((token) => /[A-Za-z]/.test(token) && !(token in ARGUMENTS) && token !== 'Z')) {
    return d;
  }
  if (tokens.some((token) => /\.\d{3,}/.test(token))) {
    return d; // more than two decimals: relative deltas would not be exact
  }
  let x = 0;
  let y = 0;
  let startX = 0;
  let startY = 0;
  let command = null;
  let out = '';
  for (let i = 0; i < tokens.length;) {
    if (/[A-Za-z]/.test(tokens[i])) {
      command = tokens[i++];
      if (command === 'Z') {
        out += 'z';
        [x, y] = [startX, startY];
      }
      continue;
    }
    const v = tokens.slice(i, i + ARGUMENTS[command]).map(Number);
    i += ARGUMENTS[command];
    switch (command) {
      case 'M':
        out += `m${numbers([v[0] - x, v[1] - y])}`;
        [x, y] = v;
        [startX, startY] = v;
        command = 'L'; // further pairs are lines
        break;
      case 'L':
        out += `l${numbers([v[0] - x, v[1] - y])}`;
        [x, y] = v;
        break;
      case 'H':
        out += `h${numbers([v[0] - x])}`;
        x = v[0];
        break;
      case 'V':
        out += `v${numbers([v[0] - y])}`;
        y = v[0];
        break;
      case 'C':
        out += `c${numbers([v[0] - x, v[1] - y, v[2] - x, v[3] - y, v[4] - x, v[5] - y])}`;
        [x, y] = [v[4], v[5]];
        break;
    }
  }
  return out;
}

const [input, output] = process.argv.slice(2);
const svg = readFileSync(input, 'utf8').replace(/ d="([^"]*)"/g, (_, d) => ` d="${compactPath(d)}"`);
writeFileSync(output, svg);
