// One range's plan, level by level: a chart of the amount each level costs
// with the running total, drawn here as SVG, and the table it is drawn
// from, which is also its accessible form, with a CSV copy to download.
// Loaded when a plan is first opened, so that a first visit does not wait
// for it.

// What a level costs, by range; the skills count tries.
const AMOUNTS = {magic: 'Mana', level: 'Experience'};
const AMOUNT = 'Tries';
// The times a row may carry, as the answer names them, with their headings
// in the table and for their seconds in the CSV.
const TIMES = [['seconds', 'Time', 'Seconds'], ['minSeconds', 'Minimum time', 'Minimum seconds'],
  ['maxSeconds', 'Maximum time', 'Maximum seconds']];
const SVG = 'http://www.w3.org/2000/svg';

let view = null;
// The plan's view, once asked for: made once, however many plans open
// while its styles are on their way.
let viewMade = null;
// The latest plan asked for; an earlier one still on its way gives way.
let opening = 0;

// A stretch of work on a slow phone ends here, so that the page answers
// between the module's answer, the styles' arrival and the first rows.
const nextTask = () => new Promise((done) => setTimeout(done));
// After the next frame, in which the browser styles the page anew for the
// plan's newly arrived styles; a hidden page, which draws no frames, waits
// no longer than a moment.
const nextFrame = () => new Promise((done) => {
  const timer = setTimeout(done, 100);
  requestAnimationFrame(() => setTimeout(() => {
    clearTimeout(timer);
    done();
  }));
});

// The answer with the plan's figures kept as the text the calculator wrote
// them in: its totals run to 64 bits, past what a JavaScript number holds
// exactly.
function parseAnswer(text) {
  return JSON.parse(text.replace(/("(?:level|amount|total|seconds|minSeconds|maxSeconds)":)(-?[0-9][0-9.eE+-]*)/g,
    '$1"$2"'));
}

// HH:MM as the calculator writes a duration: whole hours, at least two
// digits, and whole minutes.
export function durationText(seconds) {
  let whole = BigInt(seconds);
  const sign = whole < 0n ? '-' : '';
  whole = whole < 0n ? -whole : whole;
  return `${sign}${String(whole / 3600n).padStart(2, '0')}:${String(whole / 60n % 60n).padStart(2, '0')}`;
}

// The table's columns for rows of this range: [heading, text of a row] and
// for the CSV also the seconds beside each time.
function columns(option, rows) {
  const amount = AMOUNTS[option] ?? AMOUNT;
  const table = [['Level', (row) => row.level], [amount, (row) => row.amount],
    [`Total ${amount.toLowerCase()}`, (row) => row.total]];
  const csv = [...table];
  for (const [key, heading, seconds] of TIMES) {
    if (rows.length > 0 && rows[0][key] !== undefined) {
      table.push([heading, (row) => durationText(row[key])]);
      csv.push([seconds, (row) => row[key]], [heading, (row) => durationText(row[key])]);
    }
  }
  return {amount, table, csv};
}

export function csvText(option, rows) {
  const {csv} = columns(option, rows);
  const lines = [csv.map(([heading]) => heading).join(',')];
  for (const row of rows) {
    lines.push(csv.map(([, text]) => text(row)).join(','));
  }
  return `${lines.join('\r\n')}\r\n`;
}

function element(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    made.setAttribute(name, value);
  }
  made.textContent = text;
  return made;
}

function svgElement(tag, attributes) {
  const made = document.createElementNS(SVG, tag);
  for (const [name, value] of Object.entries(attributes)) {
    made.setAttribute(name, value);
  }
  return made;
}

function stylesheet() {
  return new Promise((done) => {
    const link = element('link', {rel: 'stylesheet', href: 'later/plan.css'});
    link.addEventListener('load', done);
    // Without its styles the plan still reads, as a plain table.
    link.addEventListener('error', done);
    document.head.append(link);
  });
}

async function makeView(page) {
  await stylesheet();
  await nextFrame();
  const dialog = element('dialog', {id: 'Planform', class: 'window plan', 'aria-labelledby': 'Planform-title'});
  const caption = element('div', {class: 'caption'});
  const close = element('button', {type: 'button', class: 'close', id: 'PlanClose', 'aria-label': 'Close'}, '\u2715');
  caption.append(element('h2', {id: 'Planform-title'}), close);
  const figure = element('figure', {id: 'PlanChart'});
  const area = element('div', {class: 'area'});
  const legend = element('p', {class: 'legend', id: 'PlanLegend'});
  figure.append(area, legend);
  const download = element('button', {type: 'button', id: 'PlanCsv'}, 'Download CSV');
  const empty = element('p', {id: 'PlanEmpty', class: 'empty'});
  const table = element('table', {id: 'PlanTable'});
  table.append(element('caption', {id: 'PlanTable-caption'}), element('thead'), element('tbody'));
  const actions = element('div', {class: 'actions'});
  actions.append(download);
  dialog.append(caption, empty, figure, actions, table);
  document.body.append(dialog);
  const shown = {dialog, figure, area, legend, table, empty, rows: [], option: '', returnTo: null, width: 0};
  close.addEventListener('click', () => dialog.close());
  dialog.addEventListener('close', () => {
    page.planShown('');
    if (shown.returnTo?.isConnected) {
      shown.returnTo.focus();
    }
  });
  download.addEventListener('click', () => downloadCsv(page, shown));
  // The chart is drawn for the width it has, so that its text keeps the
  // page's size at any zoom: a new width draws it again.
  new ResizeObserver(() => {
    if (dialog.open && area.clientWidth !== shown.width) {
      drawChart(shown);
    }
  }).observe(figure);
  return shown;
}

function downloadCsv(page, shown) {
  const {start} = page.calls().fields.ranges.find(({option}) => option === shown.option);
  const startText = page.byId(start.id).value;
  const endText = page.byId(start.id.replace('Start', 'End')).value;
  const name = `tallyvane-${[shown.option, startText, endText].join('-').replace(/[^\w.-]+/g, '_')}.csv`;
  const url = URL.createObjectURL(new Blob([csvText(shown.option, shown.rows)], {type: 'text/csv;charset=utf-8'}));
  const link = element('a', {href: url, download: name});
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// Round steps (1, 2 or 5 times a power of ten) that part 0..top in about
// count pieces.
function niceStep(top, count) {
  const rough = top / Math.max(count, 1);
  const power = 10 ** Math.floor(Math.log10(rough));
  return [1, 2, 5, 10].map((factor) => factor * power).find((step) => step >= rough) ?? rough;
}

// An axis label as English writes a large number short: 950, 1.5K, 12M,
// at most one decimal. Written out rather than asked of Intl, whose compact
// formatter takes over 100 ms to make on a slow phone.
const SHORT_UNITS = ['', 'K', 'M', 'B', 'T'];
function compactText(value) {
  const tenths = (number) => Math.round(number * 10) / 10;
  let unit = 0;
  let scaled = value;
  while (unit < SHORT_UNITS.length - 1 && Math.abs(tenths(scaled)) >= 1000) {
    scaled /= 1000;
    ++unit;
  }
  const text = String(tenths(scaled));
  // Past 9999 of the largest unit, its thousands are grouped: 12,000T.
  return `${Math.abs(scaled) >= 10000 ? text.replace(/\B(?=(\d{3})+(?!\d))/g, ',') : text}${SHORT_UNITS[unit]}`;
}

// Half as tall as wide, within 11 and 18 lines of text.
function chartHeight(area) {
  const em = parseFloat(getComputedStyle(area).fontSize);
  return Math.round(Math.min(Math.max(area.clientWidth * 0.5, 11 * em), 18 * em));
}

function drawChart(shown) {
  const {area, rows} = shown;
  area.querySelector('svg')?.remove();
  if (rows.length === 0) {
    return;
  }
  const width = area.clientWidth;
  shown.width = width;
  const em = parseFloat(getComputedStyle(area).fontSize);
  const height = chartHeight(area);
  const amounts = rows.map((row) => Number(row.amount));
  const totals = rows.map((row) => Number(row.total));
  const topAmount = Math.max(...amounts, 1);
  const topTotal = Math.max(...totals, 1);
  const amountStep = niceStep(topAmount, Math.min(4, height / (3 * em)));
  const totalStep = niceStep(topTotal, Math.min(4, height / (3 * em)));
  const amountTop = Math.ceil(topAmount / amountStep) * amountStep;
  const totalTop = Math.ceil(topTotal / totalStep) * totalStep;
  const ticks = (top, step) => Array.from({length: Math.round(top / step) + 1}, (_, i) => i * step);
  const amountTicks = ticks(amountTop, amountStep);
  const totalTicks = ticks(totalTop, totalStep);
  // Room for the widest label on each side, at about 0.6 of the labels'
  // size a character (they are three quarters of the page's).
  const labelWidth = (values) => Math.max(...values.map((value) => compactText(value).length)) * 0.45 * em;
  const left = labelWidth(amountTicks) + 0.5 * em;
  const right = labelWidth(totalTicks) + 0.5 * em;
  const top = 0.8 * em;
  const bottom = 2 * em;
  const plotWidth = Math.max(width - left - right, 1);
  const plotHeight = Math.max(height - top - bottom, 1);
  const band = plotWidth / rows.length;
  const x = (i) => left + i * band;
  const yAmount = (value) => top + plotHeight * (1 - value / amountTop);
  const yTotal = (value) => top + plotHeight * (1 - value / totalTop);
  const round = (value) => Math.round(value * 10) / 10;

  const svg = svgElement('svg', {width, height, viewBox: `0 0 ${width} ${height}`, 'aria-hidden': 'true'});
  const grid = svgElement('path', {class: 'grid', d: amountTicks.map((value) =>
    `M${round(left)} ${round(yAmount(value))}H${round(left + plotWidth)}`).join('')});
  const base = round(top + plotHeight);
  let bars = '';
  let line = '';
  if (band > 3) {
    // Bars a little apart where there is room for it.
    const gap = Math.min(band * 0.2, 2);
    bars = amounts.map((value, i) => `M${round(x(i) + gap / 2)} ${round(yAmount(value))}h${round(band - gap)}` +
      `V${base}h${round(gap - band)}Z`).join('');
    line = totals.map((value, i) => `${i ? 'L' : 'M'}${round(x(i) + band / 2)} ${round(yTotal(value))}`).join('');
  } else {
    // Narrower than that, the bars are one outline, a step a pixel at most:
    // each pixel shows the highest of its levels and the total at its last.
    const columns = Math.min(rows.length, Math.floor(plotWidth));
    const step = plotWidth / columns;
    bars = `M${round(left)} ${base}`;
    for (let column = 0; column < columns; ++column) {
      const from = Math.floor(column * rows.length / columns);
      const to = Math.floor((column + 1) * rows.length / columns);
      let highest = 0;
      for (let i = from; i < to; ++i) {
        highest = Math.max(highest, amounts[i]);
      }
      bars += `V${round(yAmount(highest))}H${round(left + (column + 1) * step)}`;
      line += `${column ? 'L' : 'M'}${round(left + (column + 0.5) * step)} ${round(yTotal(totals[to - 1]))}`;
    }
    bars += `V${base}Z`;
  }
  bars = svgElement('path', {class: 'bars', d: bars});
  line = svgElement('path', {class: 'total', d: line});
  svg.append(grid, bars, line);
  const label = (text, attributes) => {
    const made = svgElement('text', attributes);
    made.textContent = text;
    svg.append(made);
  };
  for (const value of amountTicks) {
    label(compactText(value), {x: round(left - 0.3 * em), y: round(yAmount(value)), class: 'amount-axis',
      'text-anchor': 'end', 'dominant-baseline': 'middle'});
  }
  for (const value of totalTicks) {
    label(compactText(value), {x: round(left + plotWidth + 0.3 * em), y: round(yTotal(value)), class: 'total-axis',
      'dominant-baseline': 'middle'});
  }
  // The levels along the bottom, a round step apart, as many as fit: at
  // whole multiples of the step where the levels are whole.
  const every = Math.max(1, Math.ceil(niceStep(rows.length, Math.max(1, plotWidth / (5 * em)))));
  const first = Number(rows[0].level);
  const from = Number.isInteger(first) ? (every - (first % every + every) % every) % every : 0;
  for (let i = from; i < rows.length; i += every) {
    label(rows[i].level, {x: round(x(i) + band / 2), y: round(top + plotHeight + 1.3 * em), 'text-anchor': 'middle'});
  }
  svg.append(svgElement('path', {class: 'axis', d: `M${round(left)} ${round(top + plotHeight)}H${round(left + plotWidth)}`}));
  area.append(svg);
}

// Rows a task: the first ones show at once, and the rest follow a batch at
// a time, so that no stretch of work holds the page up where a plan runs to
// thousands of rows. The table is busy until the last one is in.
const FIRST_ROWS = 80;
const MORE_ROWS = 100;
let filling = 0;

function fillTable(shown, option) {
  const {table, rows} = shown;
  const {table: wanted} = columns(option, rows);
  const head = table.tHead;
  head.replaceChildren(element('tr'));
  for (const [heading] of wanted) {
    head.rows[0].append(element('th', {scope: 'col'}, heading));
  }
  // A string for many rows at once: the figures are digits, signs and
  // points, and the browser builds rows from it faster than one by one.
  const html = (from, to) => rows.slice(from, to).map((row) =>
    `<tr><th scope="row">${row.level}</th>${wanted.slice(1).map(([, text]) => `<td>${text(row)}</td>`).join('')}</tr>`)
    .join('');
  const body = table.tBodies[0];
  body.innerHTML = html(0, FIRST_ROWS);
  const fill = ++filling;
  table.setAttribute('aria-busy', String(rows.length > FIRST_ROWS));
  const more = (from) => {
    if (fill !== filling) {
      return; // another plan has taken the table
    }
    body.insertAdjacentHTML('beforeend', html(from, from + MORE_ROWS));
    if (from + MORE_ROWS < rows.length) {
      setTimeout(() => more(from + MORE_ROWS));
    } else {
      table.setAttribute('aria-busy', 'false');
    }
  };
  if (rows.length > FIRST_ROWS) {
    setTimeout(() => more(FIRST_ROWS));
  }
}

// Shows the plan of the range with that option for the boxes as they are.
// An answer without levels is a refusal (a plan too long, a share that is
// none), and one with a limit's warning lists none: each is shown as the
// calculation shows it, unless told says it was shown already. One with levels may also carry the calculation's general
// error, which its 32 bits end in where the plan's 64 do not.
export async function openPlan(page, option, told = false) {
  const mine = ++opening;
  // The styles are fetched while the module answers; a refusal, which
  // needs no view, does not wait for them.
  viewMade ??= makeView(page);
  await nextTask();
  if (mine !== opening) {
    return;
  }
  let answer = null;
  try {
    answer = parseAnswer(page.calls().answer(page.request({levels: true})) ?? 'null');
  } catch {
    answer = null;
  }
  if (!answer || !Array.isArray(answer.levels) || answer.status === 'warning') {
    if (!told) {
      page.showMessage(answer?.message?.text && answer.message.code !== 'usage' ? answer.message
        : page.calls().generalError);
    }
    return;
  }
  const returnTo = document.activeElement;
  view = await viewMade;
  // The rows, the table and the chart each in a task of their own.
  await nextTask();
  if (mine !== opening) {
    return;
  }
  const rows = answer.levels.filter((row) => row.range === option);
  const {start, end} = page.calls().fields.ranges.find((range) => range.option === option);
  // The range's name as its button says it: "Level by level: Fist fighting".
  const name = page.byId(start.id.replace('Start', 'Plan')).getAttribute('aria-label').replace(/^[^:]*:\s*/, '');
  const span = `${name} from ${page.byId(start.id).value} to ${page.byId(end.id).value}`;
  Object.assign(view, {rows, option, returnTo});
  view.dialog.querySelector('h2').textContent = `Level by level: ${name}`;
  const {amount} = columns(option, rows);
  const empty = rows.length === 0;
  view.empty.hidden = !empty;
  view.empty.textContent = `${span}: no levels to train, since the start is not below the end.`;
  for (const part of [view.figure, view.table, view.dialog.querySelector('.actions')]) {
    part.hidden = empty;
  }
  const key = (kind, text) => {
    const item = element('span', {class: 'item'}, text);
    item.prepend(element('span', {class: `key ${kind}`}));
    return item;
  };
  view.legend.replaceChildren(key('bars', `${amount} per level`), key('total', `Total ${amount.toLowerCase()}`));
  view.table.caption.textContent = `${span}: ${rows.length === 1 ? '1 level' : `${rows.length} levels`}, ` +
    'each row from its level to the next';
  fillTable(view, option);
  if (!view.dialog.open) {
    view.dialog.showModal();
  }
  view.dialog.scrollTop = 0;
  // The table's heads stay in sight just below the title, which stays too.
  view.dialog.style.setProperty('--plan-caption', `${view.dialog.querySelector('.caption').offsetHeight}px`);
  // The chart in a task of its own, in room kept for it, after the first
  // frame with the table.
  view.area.style.minHeight = `${chartHeight(view.area)}px`;
  view.width = view.area.clientWidth;
  const shownRows = rows;
  setTimeout(() => {
    if (view.rows === shownRows && view.dialog.open) {
      drawChart(view);
    }
  });
  view.dialog.querySelector('#PlanClose').focus();
  page.planShown(option);
}
