// Drives Debian's firefox-esr, headless, over WebDriver BiDi (puppeteer-core), for the web
// page's tests: one browser with one page, commanded one JSON line at a time on stdin
// ({"id", "cmd", "args"}), each answered with one JSON line on stdout ({"id", "value"} or
// {"id", "error"}). tests/support/browser.py speaks to it.
//
//   node driver.mjs FIREFOX DPR [PREF=VALUE...]
import readline from "node:readline";
import puppeteer from "puppeteer-core";

const [firefox, dprArg, ...prefArgs] = process.argv.slice(2);
const prefs = Object.fromEntries(prefArgs.map((arg) => {
  const [name, value] = arg.split("=");
  return [name, value === "true" ? true : value === "false" ? false : value];
}));

// A headless window never has the system's focus: Firefox's test mode lets a page have it
// once brought to the front, as the window a user opens the page in does (the tab Firefox
// starts with never gets it).
const browser = await puppeteer.launch({
  browser: "firefox", executablePath: firefox, headless: true,
  extraPrefsFirefox: { "focusmanager.testmode": true, ...prefs },
});
let page = await browser.newPage();
await page.bringToFront();
let viewport = { width: 1280, height: 720, deviceScaleFactor: Number(dprArg) };
await page.setViewport(viewport);
// What the page printed as errors, and what it threw, as Chromium's log reports them.
const log = [];
page.on("console", (m) => {
  if (m.type() === "error") log.push({ level: "SEVERE", message: m.text() });
});
page.on("pageerror", (e) => log.push({ level: "SEVERE", message: String(e) }));
// Elements found, by number.
const elements = new Map();
let nextElement = 0;
// A page opened over the test's, to hide it, and closed to show it again.
let cover = null;

// Runs `body` in the page as a function of `args` (a script's body, as WebDriver runs it;
// {"element": N} stands for an element found).
const handles = (args) => args.map((a) => (a !== null && typeof a === "object" && "element" in a
  ? elements.get(a.element) : a));
const run = (body, args) => page.evaluate(
  (source, ...values) => new Function(source).apply(null, values), body, ...handles(args));

const commands = {
  async goto(url) {
    elements.clear();
    await page.goto(url);
  },
  title: () => page.title(),
  run: (body, args) => run(body, args),
  runAsync: (body, args) => page.evaluate((source, ...values) => new Promise(
    (done) => new Function(source).apply(null, [...values, done])), body, ...handles(args)),
  screenshot: () => page.screenshot({ encoding: "base64", captureBeyondViewport: false }),
  async viewport(width, height) {
    viewport = { ...viewport, width, height };
    await page.setViewport(viewport);
  },
  async find(xpath, within) {
    const root = within === null ? page : elements.get(within);
    const found = await root.$$(`xpath/${xpath}`);
    return found.map((handle) => {
      elements.set(nextElement, handle);
      return nextElement++;
    });
  },
  property: (element, name) => elements.get(element).evaluate((e, n) => e[n], name),
  move: (x, y) => page.mouse.move(x, y),
  click: (x, y) => page.mouse.click(x, y),
  keyDown: (key) => page.keyboard.down(key),
  keyUp: (key) => page.keyboard.up(key),
  press: (key) => page.keyboard.press(key),
  async hide() {
    cover = await browser.newPage();
    await cover.bringToFront();
  },
  async show() {
    await cover.close();
    cover = null;
    await page.bringToFront();
  },
  log: () => log.splice(0),
};

const lines = readline.createInterface({ input: process.stdin });
for await (const line of lines) {
  const { id, cmd, args } = JSON.parse(line);
  let answer;
  try {
    answer = { id, value: (await commands[cmd](...args)) ?? null };
  } catch (e) {
    answer = { id, error: `${cmd}: ${e.message}` };
  }
  process.stdout.write(JSON.stringify(answer) + "\n");
}
await browser.close();
