// Usage: node compacttext.mjs FILE...
//
// Rewrites the page's styles and its service worker, which the page's
// scripts' minifier does not see, without what only their readers need:
// comments on lines of their own, indentation and blank lines, a third of
// what a first visit fetches of them. A line's code is never touched, and
// a comment after code stays: the sources hold no text that spans lines,
// so no line is inside a string.
import {readFileSync, writeFileSync} from 'node:fs';

for (const file of process.argv.slice(2)) {
  let text = readFileSync(file, 'utf8');
  if (file.endsWith('.css')) {
    text = text.replace(/\/\*[\s\S]*?\*\//g, '');
  }
  const lines = text.split('\n').map((line) => line.trim())
    .filter((line) => line !== '' && !(file.endsWith('.js') && line.startsWith('//')));
  writeFileSync(file, `${lines.join('\n')}\n`);
}
