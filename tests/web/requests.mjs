// Seeded random requests in the form of a batch line: fractions, exponents,
// garbage, over-limit ends and huge negative starts, the same every run.
export function random(seed) {
  let state = seed >>> 0;
  return () => {
    // mulberry32
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const GARBAGE = ['', ' ', 'abc', '1_0', 'nan', 'inf', '-inf', '0x10', '1e', '1.2.3', '+', '-', '.',
  '10,5', '\u0663', '\u00e9', '\ud83d\ude00', '1 0', '\t7\t', ' 12 ', 'e5', '--1', '1e99999',
  '1e-99999', '\u00a0', '"', '\\', '\n', '{', 'Knight'];

export function makeRequests(count, seed) {
  const next = random(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const int = (low, high) => low + Math.floor(next() * (high - low + 1));
  const number = (low, high) => {
    // One field in thirty is garbage and one in forty beyond the limits, so
    // that most requests get through the checks to the arithmetic.
    switch (next() < 0.25 ? int(0, 8) : 99) {
      case 0: return String(int(low, high) + pick([0.5, 0.25, 0.1, 0.75, 0.999]));
      case 1: return `${int(1, 9)}e${int(0, 2)}`;
      case 2: return `${(int(low * 10, high * 10) / 10).toFixed(1)}E+0`;
      case 3: return next() < 0.4 ? pick(GARBAGE) : String(int(low, high));
      case 4: return String(-int(1, 1e9) * 10 ** int(0, 20));
      case 5: return `-${int(1, 9)}e${int(3, 320)}`;
      case 6: return ` ${int(low, high)} `;
      case 7: return next() < 0.4 ? String(int(high, high + 60)) : String(int(low, high));
      case 8: return `${int(low, high)}.${'0'.repeat(int(0, 30))}${int(0, 9)}`;
      default: return String(int(low, high));
    }
  };
  // The highest end each vocation accepts.
  const limits = {
    Knight: {magic: 12, fist: 150, sword: 150, shielding: 150, distance: 59},
    Paladin: {magic: 38, fist: 93, sword: 93, shielding: 150, distance: 150},
    Sorcerer: {magic: 99, fist: 34, sword: 34, shielding: 34, distance: 34},
    Druid: {magic: 99, fist: 34, sword: 34, shielding: 34, distance: 34},
  };
  const vocations = Object.keys(limits);
  const requests = [];
  for (let i = 0; i < count; ++i) {
    const vocation = pick(vocations);
    const request = {vocation: next() < 0.02 ? vocation.toLowerCase() : vocation,
      promotion: next() < 0.5 ? 'yes' : 'no'};
    const ranges = Object.entries(limits[vocation]).map(([key, high]) => [key, [0, high]]);
    ranges.push(['level', [-10, 600]]);
    for (const [key, [low, high]] of ranges) {
      if (next() < 0.85) {
        // Mostly a start below the end, as players type them.
        const start = number(low, (low + high) >> 1);
        const end = next() < 0.2 ? number(low, high) : number((low + high) >> 1, high);
        request[key] = `${start}:${end}`;
      }
    }
    requests.push(JSON.stringify(request));
  }
  // Requests the binding must refuse the same way: broken JSON, unknown
  // keys, a range without its colon.
  requests.push('', '{', '{"vocation":"Knight"', '{"speed":"1:2"}', '{"magic":"12"}',
    '{"magic":"1:2:3"}', '{"vocation":"Elf"}', '{"promotion":"maybe"}', '[]', '{"magic":1}',
    '{"magic":"\\ud800:1"}', '{"magic":"0:5"} x');
  return requests;
}
