// Characters kept on this device, in the browser's local storage and
// nowhere else: the last request, which the page opens with, and requests
// saved under a name, to pick again, rename, delete, export and import.
//
// Each entry is JSON with a version. One the page cannot read (another
// build's, or damaged) is set aside under a key of its own rather than
// dropped, and the page starts as if there were none.
//
// A request is kept as the boxes' texts, exactly as typed:
// {"vocation":"Knight","promotion":"yes","fist":{"start":"10","end":"80","percent":"37.5"},...}

const VERSION = 1;
const LAST = 'tallyvane.last';
const CHARACTERS = 'tallyvane.characters';

// Why the last entry could not be read, for the dialog to say.
let setAside = [];

function storage() {
  try {
    return localStorage;
  } catch {
    return null;
  }
}

function write(key, value) {
  try {
    storage()?.setItem(key, JSON.stringify({version: VERSION, ...value}));
    return true;
  } catch {
    return false; // full, or refused: the page goes on without it
  }
}

// Keeps an entry the page cannot read under a key of its own, so that
// whatever wrote it can still have it.
function putAside(key, raw) {
  const aside = `${key}.unreadable.${Date.now()}`;
  try {
    storage().setItem(aside, raw);
    setAside.push(aside);
  } catch {
    return; // no room for the copy: the entry stays where it is
  }
  storage().removeItem(key);
}

// The entry's object, or null when there is none; one of another version
// or shape is put aside.
function read(key, readable) {
  let raw = null;
  try {
    raw = storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
  if (raw === null) {
    return null;
  }
  let entry = null;
  try {
    entry = JSON.parse(raw);
  } catch {
    entry = null;
  }
  if (entry?.version !== VERSION || !readable(entry)) {
    putAside(key, raw);
    return null;
  }
  return entry;
}

const isObject = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);
const isText = (value) => typeof value === 'string';

// A request as the page keeps it: texts where it has any.
function isRequest(request) {
  return isObject(request) && Object.values(request).every((value) => isText(value) ||
    (isObject(value) && Object.values(value).every(isText)));
}

function isCharacter(character) {
  return isObject(character) && isText(character.name) && character.name.trim() !== '' && isRequest(character.request);
}

// The boxes' request.
export function boxes(page) {
  const {fields} = page.calls();
  const request = {
    [fields.vocation.option]: page.byId(fields.vocation.id).value,
    [fields.promotionNo.option]: page.byId(fields.promotionNo.id).checked ? 'no' : 'yes',
  };
  for (const {option, start, end} of fields.ranges) {
    request[option] = {start: page.byId(start.id).value, end: page.byId(end.id).value,
      percent: page.byId(start.id.replace('Start', 'Done')).value};
  }
  return request;
}

// Fills the boxes from a request; what it lacks keeps its box's text. A
// range may also be written "START:END:PERCENT", as a request to the
// command line's batch is.
export function fillBoxes(page, request) {
  const {fields} = page.calls();
  const vocation = page.byId(fields.vocation.id);
  if ([...vocation.options].some((option) => option.value === request[fields.vocation.option])) {
    vocation.value = request[fields.vocation.option];
  }
  const promotion = request[fields.promotionNo.option];
  if (promotion === 'yes' || promotion === 'no') {
    page.byId(promotion === 'yes' ? 'optPromoYes' : fields.promotionNo.id).checked = true;
  }
  for (const {option, start, end} of fields.ranges) {
    let range = request[option];
    if (isText(range)) {
      const [startText, endText, ...percent] = range.split(':');
      range = endText === undefined ? {} : {start: startText, end: endText, percent: percent.join(':')};
    }
    if (!isObject(range)) {
      continue;
    }
    for (const [id, text] of [[start.id, range.start], [end.id, range.end],
      [start.id.replace('Start', 'Done'), range.percent]]) {
      if (isText(text)) {
        page.fill(id, text);
      }
    }
  }
}

// After each calculation: the boxes become the request the page opens with.
export function remember(page) {
  write(LAST, {request: boxes(page)});
}

// Fills the boxes with the last request kept; returns whether there was one.
export function restore(page) {
  const last = read(LAST, (entry) => isRequest(entry.request));
  if (!last) {
    return false;
  }
  fillBoxes(page, last.request);
  return true;
}

// The characters kept, each {name, request}. Those of a damaged entry that
// can be read are kept, and the whole entry is put aside as well.
function characters() {
  const entry = read(CHARACTERS, (found) => Array.isArray(found.characters));
  if (!entry) {
    return [];
  }
  const readable = entry.characters.filter(isCharacter);
  if (readable.length !== entry.characters.length) {
    putAside(CHARACTERS, JSON.stringify(entry));
    write(CHARACTERS, {characters: readable});
  }
  return readable;
}

function keep(list) {
  return write(CHARACTERS, {characters: list});
}

// Characters from a file of an export: each one whose name is taken by a
// different request comes in under a numbered name, so none is lost.
export function merged(list, imported) {
  const result = [...list];
  for (const character of imported) {
    const same = (other) => JSON.stringify(other.request) === JSON.stringify(character.request);
    if (result.some((other) => other.name === character.name && same(other))) {
      continue;
    }
    let name = character.name;
    for (let n = 2; result.some((other) => other.name === name); ++n) {
      name = `${character.name} (${n})`;
    }
    result.push({name, request: character.request});
  }
  return result;
}

function element(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    made.setAttribute(name, value);
  }
  made.textContent = text;
  return made;
}

function download(name, text) {
  const url = URL.createObjectURL(new Blob([text], {type: 'application/json'}));
  const link = element('a', {href: url, download: name});
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

let view = null;

function stylesheet() {
  return new Promise((done) => {
    const link = element('link', {rel: 'stylesheet', href: 'later/characters.css'});
    link.addEventListener('load', done);
    link.addEventListener('error', done);
    document.head.append(link);
  });
}

async function makeView(page) {
  await stylesheet();
  const dialog = element('dialog', {id: 'Charactersform', class: 'window characters',
    'aria-labelledby': 'Charactersform-title'});
  const caption = element('div', {class: 'caption'});
  const close = element('button', {type: 'button', class: 'close', id: 'CharactersClose', 'aria-label': 'Close'},
    '\u2715');
  caption.append(element('h2', {id: 'Charactersform-title'}, 'Characters'), close);
  const save = element('form', {id: 'CharacterSave', class: 'save'});
  const name = element('input', {id: 'CharacterName', type: 'text', maxlength: '60', autocomplete: 'off',
    spellcheck: 'false', enterkeyhint: 'done'});
  save.append(element('label', {for: 'CharacterName'}, 'Name'), name,
    element('button', {type: 'submit', id: 'CharacterSaveButton'}, 'Save'));
  const note = element('p', {class: 'note'},
    'Saves the vocation, the promotion and every range with its share, on this device only.');
  const list = element('ul', {id: 'CharacterList', 'aria-label': 'Saved characters'});
  const none = element('p', {id: 'CharactersNone', class: 'note'}, 'No characters saved yet.');
  const files = element('div', {class: 'files'});
  const exporter = element('button', {type: 'button', id: 'CharactersExport'}, 'Export');
  const importer = element('button', {type: 'button', id: 'CharactersImport'}, 'Import');
  const file = element('input', {type: 'file', id: 'CharactersFile', accept: '.json,application/json',
    'aria-label': 'Characters file to import'});
  file.hidden = true;
  files.append(exporter, importer, file);
  const status = element('p', {id: 'CharactersStatus', role: 'status'});
  const undo = element('button', {type: 'button', id: 'CharactersUndo'}, 'Undo');
  undo.hidden = true;
  const statusLine = element('div', {class: 'status'});
  statusLine.append(status, undo);
  dialog.append(caption, save, note, list, none, files, statusLine);
  document.body.append(dialog);

  const shown = {dialog, list, none, name, status, undo, deleted: null, returnTo: null};
  const say = (text, canUndo = false) => {
    status.textContent = text;
    undo.hidden = !canUndo;
  };
  shown.say = say;
  close.addEventListener('click', () => dialog.close());
  dialog.addEventListener('close', () => shown.returnTo?.focus());
  save.addEventListener('submit', (event) => {
    event.preventDefault();
    const chosen = name.value.trim();
    if (!chosen) {
      say('Type a name to save the character under.');
      name.focus();
      return;
    }
    const all = characters();
    const at = all.findIndex((character) => character.name === chosen);
    const character = {name: chosen, request: boxes(page)};
    if (at >= 0) {
      all[at] = character;
    } else {
      all.push(character);
    }
    say(keep(all) ? `Saved \u201C${chosen}\u201D.` : 'This browser would not keep it: its storage is full or off.');
    showList(page, shown);
  });
  undo.addEventListener('click', () => {
    if (shown.deleted) {
      const all = characters();
      all.splice(Math.min(shown.deleted.at, all.length), 0, shown.deleted.character);
      keep(all);
      say(`\u201C${shown.deleted.character.name}\u201D is back.`);
      shown.deleted = null;
      showList(page, shown);
    }
  });
  exporter.addEventListener('click', () => {
    download('tallyvane-characters.json', `${JSON.stringify({version: VERSION, characters: characters()}, null, 1)}\n`);
  });
  importer.addEventListener('click', () => file.click());
  file.addEventListener('change', async () => {
    const chosen = file.files?.[0];
    file.value = '';
    if (!chosen) {
      return;
    }
    let entry = null;
    try {
      entry = JSON.parse(await chosen.text());
    } catch {
      entry = null;
    }
    const found = entry?.version === VERSION && Array.isArray(entry.characters)
      ? entry.characters.filter(isCharacter) : [];
    if (found.length === 0) {
      say(`\u201C${chosen.name}\u201D holds no characters this page can read.`);
      return;
    }
    const before = characters();
    const after = merged(before, found);
    keep(after);
    say(`Imported ${after.length - before.length} of the ${found.length} characters in \u201C${chosen.name}\u201D.`);
    showList(page, shown);
  });
  return shown;
}

function showList(page, shown) {
  const all = characters();
  shown.none.hidden = all.length > 0;
  shown.list.hidden = all.length === 0;
  shown.list.replaceChildren(...all.map((character, at) => {
    const item = element('li');
    const pick = element('button', {type: 'button', class: 'pick'}, character.name);
    const rename = element('button', {type: 'button', class: 'rename', 'aria-label': `Rename ${character.name}`},
      'Rename');
    const remove = element('button', {type: 'button', class: 'delete', 'aria-label': `Delete ${character.name}`},
      'Delete');
    item.append(pick, rename, remove);
    pick.addEventListener('click', () => {
      fillBoxes(page, character.request);
      shown.dialog.close();
      page.calculate();
    });
    rename.addEventListener('click', () => renameIn(page, shown, item, character));
    remove.addEventListener('click', () => {
      const list = characters();
      const index = list.findIndex((other) => other.name === character.name);
      if (index >= 0) {
        shown.deleted = {at: index, character: list[index]};
        list.splice(index, 1);
        keep(list);
      }
      shown.say(`Deleted \u201C${character.name}\u201D.`, true);
      showList(page, shown);
      (shown.list.querySelectorAll('.pick')[Math.min(at, all.length - 2)] ?? shown.name).focus();
    });
    return item;
  }));
  if (setAside.length > 0) {
    shown.say(`Stored entries this page could not read were kept aside, under ${setAside.join(', ')}.`);
    setAside = [];
  }
}

// A name's own little form in its row: Enter or OK renames, Escape or
// Cancel leaves it.
function renameIn(page, shown, item, character) {
  const form = element('form', {class: 'rename'});
  const box = element('input', {type: 'text', maxlength: '60', value: character.name, autocomplete: 'off',
    spellcheck: 'false', 'aria-label': `New name for ${character.name}`});
  const ok = element('button', {type: 'submit'}, 'OK');
  const cancel = element('button', {type: 'button'}, 'Cancel');
  form.append(box, ok, cancel);
  item.replaceChildren(form);
  box.select();
  box.focus();
  const back = () => {
    showList(page, shown);
    [...shown.list.querySelectorAll('.pick')].find((pick) => pick.textContent === character.name)?.focus();
  };
  cancel.addEventListener('click', back);
  box.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault(); // not the dialog's: only the renaming ends
      event.stopPropagation();
      back();
    }
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const chosen = box.value.trim();
    const list = characters();
    if (!chosen) {
      shown.say('Type a name to save the character under.');
      return;
    }
    if (chosen !== character.name && list.some((other) => other.name === chosen)) {
      shown.say(`There is a character named \u201C${chosen}\u201D already.`);
      return;
    }
    const found = list.find((other) => other.name === character.name);
    if (found) {
      found.name = chosen;
      keep(list);
    }
    shown.say(`Renamed \u201C${character.name}\u201D to \u201C${chosen}\u201D.`);
    character.name = chosen;
    back();
  });
}

export async function open(page) {
  view ??= await makeView(page);
  view.returnTo = document.activeElement;
  view.say('');
  showList(page, view);
  if (!view.dialog.open) {
    view.dialog.showModal();
  }
  view.name.focus();
}
