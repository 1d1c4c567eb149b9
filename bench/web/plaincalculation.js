// The calculation as web training calculators write it: parseFloat on the
// texts, Math.pow in the loops, JavaScript numbers throughout. The in-page
// benchmark's peer; nothing else uses it.
'use strict';

(() => {
  const MESSAGES = {
    endSkill: {text: 'Warning: End-skill too high', title: 'Tallyvane 1.0 - Error', style: 'Warning'},
    knightMagic: {text: 'Warning: Magic level end-skill too high.', title: 'Ledgerwick', style: 'Plain'},
    knightDistance: {text: 'Warning: Distance fighting end-skill too high.', title: 'Ledgerwick', style: 'Plain'},
    paladinMagic: {text: 'Warning: Magic level end-skill too high', title: 'Tallyvane 1.0 - Error', style: 'Warning'},
    error: {text: 'An error occured. This might be caused by invalid form values.',
      title: 'Tallyvane 1.0 - Error', style: 'Warning'},
  };

  function number(text) {
    const value = parseFloat(text);
    if (!Number.isFinite(value)) {
      throw new Error('not a number');
    }
    return value;
  }

  function round(value) {
    let rounded = Math.round(value);
    if (rounded - value === 0.5 && rounded % 2 !== 0) {
      rounded -= 1; // ties to even
    }
    if (!(rounded >= -2147483648 && rounded <= 2147483647)) {
      throw new Error('outside 32 bits');
    }
    return rounded;
  }

  function add(a, b) {
    const sum = a + b;
    if (sum < -2147483648 || sum > 2147483647) {
      throw new Error('outside 32 bits');
    }
    return sum;
  }

  function duration(seconds) {
    const hours = Math.floor(seconds / 60 / 60);
    const minutes = Math.floor(seconds / 60) % 60;
    return `${hours < 10 ? '0' : ''}${hours}:${minutes < 10 ? '0' : ''}${minutes}`;
  }

  const PROFILES = {
    Knight: [12, 3, [1.1, 1.1, 1.1, 1.4]],
    Paladin: [6, 1.4, [1.2, 1.2, 1.1, 1.1]],
    Sorcerer: [4, 1.1, [1.8, 2, 1.5, 2]],
    Druid: [4, 1.1, [1.8, 1.8, 1.5, 1.8]],
  };
  const BASE_TRIES = [50, 50, 100, 30];

  // fields: the texts of the window's boxes by control name.
  function plainCalculate(f) {
    const outputs = {};
    try {
      for (const end of f.skillEnd) {
        if (number(end) > 150) {
          return {outputs, message: MESSAGES.endSkill};
        }
      }
      if (number(f.distEnd) > 150) {
        return {outputs, message: MESSAGES.endSkill};
      }
      const [baseRegeneration, magicBase, multiplier] = PROFILES[f.vocation];
      let regeneration = baseRegeneration;
      if (f.vocation === 'Knight') {
        if (number(f.magEnd) > 12) {
          return {outputs, message: MESSAGES.knightMagic};
        }
        if (number(f.distEnd) > 59) {
          return {outputs, message: MESSAGES.knightDistance};
        }
      } else if (f.vocation === 'Paladin') {
        if (number(f.magEnd) > 38) {
          return {outputs, message: MESSAGES.paladinMagic};
        }
        for (let row = 0; row < 2; ++row) {
          if (number(f.skillEnd[row]) > 93) {
            return {outputs, message: MESSAGES.endSkill};
          }
        }
      } else {
        regeneration = f.promotionNo ? 6 : 4;
        for (const end of f.skillEnd) {
          if (number(end) > 34) {
            return {outputs, message: MESSAGES.endSkill};
          }
        }
        if (number(f.distEnd) > 34) {
          return {outputs, message: MESSAGES.endSkill};
        }
      }
      let mana = 0;
      const magEnd = number(f.magEnd) - 1;
      for (let i = number(f.magStart); i <= magEnd; i += 1) {
        let p = round(Math.pow(magicBase, i) * 400);
        const r = p % 20;
        p = p - r + (r >= 10 ? 20 : 0);
        mana = add(mana, p);
      }
      const regen = round(regeneration * mana);
      outputs.magMana = `${mana} Mana`;
      outputs.magDuration = duration(regen);
      for (let row = 0; row < 3; ++row) {
        let tries = 0;
        const end = number(f.skillEnd[row]) - 1;
        for (let s = number(f.skillStart[row]); s <= end; s += 1) {
          tries += round(BASE_TRIES[row] * Math.pow(multiplier[row], s - 10));
        }
        outputs[`skillDuration${row}`] = duration(round(tries * 2));
      }
      let distance = 0;
      const distEnd = number(f.distEnd) - 1;
      for (let d = number(f.distStart); d <= distEnd; d += 1) {
        distance = add(distance, round(BASE_TRIES[3] * Math.pow(multiplier[3], d - 10)));
      }
      const minSeconds = round(distance * 1.1);
      const maxSeconds = round(29 / 30 * 2 * distance);
      outputs.minDuration = duration(minSeconds);
      outputs.maxDuration = duration(maxSeconds);
      const experience = (level) =>
        round(((50 / 3) * Math.pow(level, 3) - 100 * Math.pow(level, 2)) + (850 / 3) * level - 200);
      const start = experience(number(f.expStart));
      outputs.experience = String(add(experience(number(f.expEnd)), -start));
      return {outputs, message: null};
    } catch {
      return {outputs, message: MESSAGES.error};
    }
  }

  globalThis.plainCalculate = plainCalculate;
})();
