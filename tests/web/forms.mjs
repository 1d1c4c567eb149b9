// The desktop windows' forms (gui/*.ui), read for what the page must show
// as they do: captions, texts, accessible names, initial values and the tab
// order. The forms are the one place these are written.
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {SOURCE_DIR} from './browser.mjs';

const ENTITIES = {amp: '&', lt: '<', gt: '>', quot: '"', apos: '\''};
function decode(text) {
  return text.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (whole, name) => {
    if (name[0] === '#') {
      return String.fromCodePoint(name[1] === 'x' ? parseInt(name.slice(2), 16) : Number(name.slice(1)));
    }
    return ENTITIES[name] ?? whole;
  });
}

// Enough XML for Qt Designer's files: elements, attributes and text; no
// processing instructions, comments or CDATA beyond skipping them.
export function parseXml(source) {
  const root = {tag: '#root', attributes: {}, children: [], text: ''};
  const stack = [root];
  const attributePattern = String.raw`(?:\s+[\w:.-]+\s*=\s*(?:"[^"]*"|'[^']*'))*`;
  const token = new RegExp(String.raw`<!--[\s\S]*?-->|<\?[\s\S]*?\?>|<!\[CDATA\[([\s\S]*?)\]\]>|` +
    String.raw`<(\/?)([\w:.-]+)(${attributePattern})\s*(\/?)>|([^<]+)`, 'g');
  for (const [, cdata, closing, tag, attributeText, selfClosing, text] of source.matchAll(token)) {
    const top = stack.at(-1);
    if (cdata !== undefined) {
      top.text += cdata;
    } else if (text !== undefined) {
      top.text += decode(text);
    } else if (tag && closing) {
      if (top.tag !== tag) {
        throw new Error(`</${tag}> closes <${top.tag}>`);
      }
      stack.pop();
    } else if (tag) {
      const attributes = {};
      for (const [, name, value] of (attributeText ?? '').matchAll(/([\w:.-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g)) {
        attributes[name] = decode(value ?? '');
      }
      const element = {tag, attributes, children: [], text: ''};
      top.children.push(element);
      if (!selfClosing) {
        stack.push(element);
      }
    }
  }
  return root;
}

function properties(widget) {
  const found = {};
  for (const property of widget.children.filter((child) => child.tag === 'property')) {
    const value = property.children[0];
    found[property.attributes.name] = value?.tag === 'bool' ? value.text.trim() === 'true' : value?.text ?? '';
  }
  return found;
}

// Every widget of a form, depth first, with its class, name, properties and
// the group box it sits in.
function widgets(element, frame = null, found = []) {
  for (const child of element.children.filter((c) => c.tag === 'widget')) {
    const widget = {class: child.attributes.class, name: child.attributes.name, frame, ...properties(child)};
    found.push(widget);
    widgets(child, widget.class === 'QGroupBox' ? widget : frame, found);
  }
  return found;
}

export function readForm(name) {
  const ui = parseXml(readFileSync(join(SOURCE_DIR, 'gui', `${name}.ui`), 'utf8'));
  const form = ui.children.find((child) => child.tag === 'ui');
  const all = widgets(form).slice(1); // the window itself first
  const tabstops = form.children.find((child) => child.tag === 'tabstops');
  return {
    widgets: all,
    tabOrder: tabstops ? tabstops.children.map((stop) => stop.text.trim()) : [],
  };
}

// What the calculator's page must show, from the main window's form. Names
// are the widgets' object names, which the page keeps as element ids.
export function calculatorForm() {
  const {widgets: all, tabOrder} = readForm('mainform');
  const byName = new Map(all.map((widget) => [widget.name, widget]));
  const nameOf = (widget) => widget.accessibleName || widget.text;
  const boxes = all.filter((widget) => widget.class === 'QLineEdit');
  // In a browser a group of radio buttons is one stop in the tab order: the
  // checked one.
  const webTabOrder = [];
  for (const name of tabOrder) {
    const widget = byName.get(name);
    if (widget.class === 'QRadioButton' && !widget.checked) {
      continue;
    }
    webTabOrder.push(nameOf(widget));
  }
  return {
    frames: all.filter((widget) => widget.class === 'QGroupBox').map((frame) => ({id: frame.name, title: frame.title})),
    // Column heads and other captions, by id.
    labels: all.filter((widget) => widget.class === 'QLabel' && widget.text).map((label) => [label.name, label.text]),
    pictures: all.filter((widget) => widget.class === 'QLabel' && widget.toolTip)
      .map((picture) => ({id: picture.name, name: picture.accessibleName, toolTip: picture.toolTip})),
    boxes: boxes.map((box) => ({id: box.name, name: box.accessibleName, text: box.text ?? '',
      output: Boolean(box.readOnly), maxLength: box.maxLength ? Number(box.maxLength) : null})),
    inputs: boxes.filter((box) => !box.readOnly).map((box) => box.accessibleName),
    outputs: boxes.filter((box) => box.readOnly).map((box) => box.accessibleName),
    radios: all.filter((widget) => widget.class === 'QRadioButton')
      .map((radio) => ({id: radio.name, name: radio.accessibleName, text: radio.text,
        checked: Boolean(radio.checked)})),
    comboBoxes: all.filter((widget) => widget.class === 'QComboBox')
      .map((box) => ({id: box.name, name: box.accessibleName})),
    buttons: all.filter((widget) => widget.class === 'QPushButton')
      .map((button) => ({id: button.name, text: button.text})),
    tabOrder: webTabOrder,
  };
}

export function splashForm() {
  const {widgets: all} = readForm('splashscreen');
  return {buttons: all.filter((widget) => widget.class === 'QPushButton').map((button) => ({id: button.name,
    text: button.text}))};
}

// The About window's texts, by the page's ids: its labels share their names
// with the calculator's, so the page gives them an About prefix.
export function aboutForm() {
  const {widgets: all, tabOrder} = readForm('aboutform');
  return {
    frames: all.filter((widget) => widget.class === 'QGroupBox' && widget.title).map((frame) => frame.title),
    labels: all.filter((widget) => widget.class === 'QLabel' && widget.text).map((label) => [`About${label.name}`,
      label.text]),
    links: all.filter((widget) => widget.class.endsWith('LinkLabel')).map((link) => [link.name, link.text]),
    tabOrder,
  };
}
